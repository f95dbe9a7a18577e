/*
 * Turns a Direct3D 9-style device's resource creation, clears, draws, copies and presents into
 * OpenGL calls, using SDL for the window and context and libepoxy for GL entry points. Each entry
 * point first makes this backend's context current, then creates, uploads or binds GL objects. A
 * draw attaches its targets to one framebuffer, sends render states in cached groups and binds
 * samplers. It then finds or links a program from a fixed-function key and any translated shader
 * halves, uploads uniforms and shader constants, points the vertex attributes and issues the GL
 * draw. Many members record the last GL state sent (bindings, program, state groups, attachments,
 * samplers, vertex input, uniform bytes) so repeat calls skip GL, and code that changes GL state
 * behind a record must clear its valid flag or call ForgetAppliedStates.
 */
#include "GLBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../win32/CommandReader.h"
#include "../win32/SdlVideo.h"
#include "BaseTexture.h"
#include "Shader9.h"
#include "zkplatform/ZkWindow.h"
#include "VertexDeclaration9.h"

namespace {

// Which backend's context is current on this thread, so switching costs nothing when only one
// device draws.
thread_local CGLBackend* t_current = nullptr;

// Starts SDL's video; with no display to show on, the offscreen driver still renders.
bool HasRequiredFeatures() {
  // epoxy reports the version as major times ten plus minor, so 4.5 reads as 45. Version 3.3 is
  // the floor. Clip control and immutable texture storage must come either from the core version
  // (4.5 and 4.2) or from their extensions, because Initialize and CreateTexture call
  // glClipControl and glTexStorage2D without further checks.
  const int version = epoxy_gl_version();
  return version >= 33 && (version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) &&
         (version >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage"));
}

// D3DCOLOR packs A, R, G, B from the high byte down, while GL wants R, G, B, A in 0..1. For
// example 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.502.
void ColorOf(D3DCOLOR color, float* rgba) {
  rgba[0] = ((color >> 16) & 0xFF) / 255.f;
  rgba[1] = ((color >> 8) & 0xFF) / 255.f;
  rgba[2] = (color & 0xFF) / 255.f;
  rgba[3] = ((color >> 24) & 0xFF) / 255.f;
}

GLenum CompareFunction(DWORD value) {
  // Indexed by the Direct3D compare value, which starts at 1 for NEVER, so slot 0 is filler and
  // the value can index the table directly. Anything above 8 falls back to always passing.
  static const GLenum kFunctions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return value < 9 ? kFunctions[value] : GL_ALWAYS;
}

GLenum StencilOperation(DWORD value) {
  // Laid out like the compare table: slot 0 is filler, then KEEP through DECR in Direct3D's order.
  // The saturating INCRSAT and DECRSAT become GL_INCR and GL_DECR, and the wrapping INCR and DECR
  // become the _WRAP forms.
  static const GLenum kOperations[] = {GL_KEEP, GL_KEEP, GL_ZERO,      GL_REPLACE,  GL_INCR,
                                       GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return value < 9 ? kOperations[value] : GL_KEEP;
}

// Unknown factors blend as one. The BOTH* values only give the source side here; BlendPair then
// replaces the destination side.
GLenum BlendFactor(DWORD value) {
  switch (value) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
    case D3DBLEND_BOTHSRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
    case D3DBLEND_BOTHINVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

// The BOTH* source factors also decide the destination factor.
void BlendPair(DWORD source, DWORD dest, GLenum* glSource, GLenum* glDest) {
  *glSource = BlendFactor(source);
  *glDest = BlendFactor(dest);
  // Example: SRCBLEND = BOTHSRCALPHA yields source alpha and one minus source alpha whatever
  // DESTBLEND holds.
  if (source == D3DBLEND_BOTHSRCALPHA) *glDest = GL_ONE_MINUS_SRC_ALPHA;
  if (source == D3DBLEND_BOTHINVSRCALPHA) *glDest = GL_SRC_ALPHA;
}

// Any operation other than the four listed, ADD included, gives addition.
GLenum BlendEquation(DWORD value) {
  switch (value) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// WRAP and unknown values repeat. BORDER samples the border colour that ApplySampler sets from
// D3DSAMP_BORDERCOLOR.
GLenum AddressMode(DWORD value) {
  switch (value) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRROR_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// TRIANGLELIST and any unknown type draw separate triangles. The count that Draw passes with the
// mode is the caller's vertex count, not a primitive count.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

// The arguments glVertexAttribPointer needs: the component count, the component type, and whether
// integers are scaled to 0..1 or -1..1.
struct SAttributeFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// D3DCOLOR passes GL_BGRA as its size, which makes GL read the four bytes in B, G, R, A memory
// order and hand the shader R, G, B, A, the same unpacking ColorOf does. The DEC3 types pass four
// components with the packed 2_10_10_10 types. Unlisted types read as four half floats.
SAttributeFormat AttributeFormat(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
      return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2:
      return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3:
      return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4:
      return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR:
      return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4:
      return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2:
      return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4:
      return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N:
      return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N:
      return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N:
      return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N:
      return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N:
      return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3:
      return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N:
      return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2:
      return {2, GL_HALF_FLOAT, GL_FALSE};
    default:
      return {4, GL_HALF_FLOAT, GL_FALSE};
  }
}

// Cube faces count from GL's POSITIVE_X target in the order +X, -X, +Y, -Y, +Z, -Z, so face 3
// becomes GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
GLenum FaceTarget(const STargetRef& target) {
  return target.isCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + target.face : GL_TEXTURE_2D;
}

// Row-major 3x3 inverse-transpose of the upper part of a matrix, for normals.
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
  // a to i are the upper-left 3x3 in row order; A, B and C are the cofactors of the first row, so
  // the determinant is expanded along that row.
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A determinant this close to zero is replaced by one so the division stays finite; the result
  // is then the plain cofactor matrix.
  if (std::fabs(det) < 1e-20f) det = 1.f;
  const float inv = 1.f / det;
  // The inverse's transpose is the cofactor matrix over the determinant.
  const float cof[9] = {A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g), b * f - c * e, -(a * f - c * d),
                        a * e - b * d};
  // out holds the result row by row, in the same order as cof.
  for (int k = 0; k < 9; ++k) out[k] = cof[k] * inv;
}

// Row-major product of x then y. With Direct3D's row vectors, v times Multiply(world, view)
// applies world first, then view.
D3DMATRIX Multiply(const D3DMATRIX& x, const D3DMATRIX& y) {
  D3DMATRIX r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0.f;
      for (int k = 0; k < 4; ++k) sum += x.m[row][k] * y.m[k][col];
      r.m[row][col] = sum;
    }
  return r;
}

// Row vector times the matrix with w taken as 1, so the fourth row adds the translation. The
// fourth column is ignored and no perspective divide happens.
void TransformPoint(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
}

// w is taken as 0, so translation drops out. The result is normalised; a zero-length result stays
// at zero.
void TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c];
  const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (length > 0.f)
    for (int c = 0; c < 3; ++c) out[c] /= length;
}

}  // namespace

CGLBackend::CGLBackend() = default;

// GL names are deleted only when a context was made, and it must be current so the deletes reach
// the right context. GL ignores deletes of name 0, so objects never created cost nothing.
CGLBackend::~CGLBackend() {
  if (m_context) {
    MakeCurrent();
    for (auto& entry : m_linkedPrograms) glDeleteProgram(entry.second.name);
    for (auto& entry : m_shaderObjects) glDeleteShader(entry.second);
    for (auto& entry : m_translatedObjects) glDeleteShader(entry.second.name);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteFramebuffers(1, &m_readFramebuffer);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_streamVertices);
    glDeleteBuffers(1, &m_streamIndices);
    glDeleteSamplers(kMaxSamplers, m_samplers);
    // Leaving t_current at a destroyed backend would let a later backend at the same address skip
    // its MakeCurrent.
    if (t_current == this) {
      SDL_GL_MakeCurrent(m_window, nullptr);
      t_current = nullptr;
    }
    SDL_GL_DeleteContext(m_context);
  }
  // A window borrowed from the application stays open.
  if (m_window && m_ownsWindow) SDL_DestroyWindow(m_window);
}

SDL_Window* CGLBackend::DeviceWindow(HWND window, UINT width, UINT height, bool* owned) {
  // The device draws into the application's window when it has one of ours; a device without
  // a window (tests, tools) gets a hidden window of its own to carry the context.
  if (SDL_Window* existing = ZkSdlWindowFromHwnd(window)) {
    *owned = false;
    return existing;
  }
  *owned = true;
  // The hidden window is sized like the back buffer; because owned is set, Configure may resize it
  // later.
  return SDL_CreateWindow("Direct3D", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                          static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// Makes a throwaway 16x16 hidden window and context to check the driver and read its limits; every
// field stays zero unless the check passes. The texture size is capped at 16384, and anisotropy
// stays 1 when the driver lacks it.
bool CGLBackend::Probe(SGLLimits* limits) {
  memset(limits, 0, sizeof *limits);
  if (!SdlVideo::Ensure()) return false;
  bool ok = false;
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window) {
    // SDL makes a new context current on this thread, replacing whichever backend context was
    // current.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context) {
      if (HasRequiredFeatures()) {
        snprintf(limits->renderer, sizeof limits->renderer, "%s",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        limits->maxTextureSize = static_cast<unsigned>(size > 16384 ? 16384 : size);
        GLfloat anisotropy = 1.f;
        if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
          glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
        limits->maxAnisotropy = static_cast<unsigned>(anisotropy);
        limits->hasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        ok = true;
      }
      // The context is unbound before it is deleted.
      SDL_GL_MakeCurrent(window, nullptr);
      SDL_GL_DeleteContext(context);
      // No backend context is current any more, so clearing t_current makes the next MakeCurrent
      // of any backend really bind.
      t_current = nullptr;
    }
    SDL_DestroyWindow(window);
  }
  return ok;
}

// Returns false at the first failure; members already set stay set so the destructor can release
// them.
bool CGLBackend::Initialize(HWND window, UINT width, UINT height) {
  if (!SdlVideo::Ensure()) return false;
  m_window = DeviceWindow(window, width, height, &m_ownsWindow);
  if (!m_window) return false;
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) return false;
  // SDL_GL_CreateContext already made the new context current. If t_current still named another
  // backend, that backend's MakeCurrent would skip and draw into this context; clearing it forces
  // a real bind.
  t_current = nullptr;
  MakeCurrent();
  if (!HasRequiredFeatures()) return false;
  m_width = width;
  m_height = height;
  // Direct3D clip-space depth runs 0 to 1, so with GL_ZERO_TO_ONE projection matrices work
  // unchanged. The lower-left origin keeps GL's usual y direction; rows are turned over only when
  // Present blits to the window.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // Flat shading takes the colour of a primitive's first vertex, as in Direct3D, instead of GL's
  // default last vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glFrontFace(GL_CCW);  // Direct3D's clockwise, seen through the flipped rows
  glGenFramebuffers(1, &m_framebuffer);
  glGenFramebuffers(1, &m_readFramebuffer);
  glGenVertexArrays(1, &m_vertexArray);
  // Attribute pointers and the index buffer binding live in this vertex array, which is why
  // BindVertexInput and BindIndices can keep their records across draws.
  glBindVertexArray(m_vertexArray);  // the only one: every draw reads its attributes from it
  glGenBuffers(1, &m_streamVertices);
  glGenBuffers(1, &m_streamIndices);
  glGenSamplers(kMaxSamplers, m_samplers);
  if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m_maxAnisotropy);
  // Alignment 1 lets rows of any byte width, such as a three-pixel RGB row, go up and down without
  // padding; row lengths are set per call in pixels.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

// Every entry point that touches GL calls this first; the SDL call is skipped when this context is
// already current on the thread.
void CGLBackend::MakeCurrent() {
  if (t_current == this) return;
  SDL_GL_MakeCurrent(m_window, m_context);
  t_current = this;
}

// Only an owned window is resized, since a borrowed one belongs to the application. The swap
// interval applies to the context MakeCurrent just ensured.
void CGLBackend::Configure(UINT width, UINT height, bool vsync) {
  MakeCurrent();
  m_width = width;
  m_height = height;
  if (m_window && m_ownsWindow) SDL_SetWindowSize(m_window, static_cast<int>(width), static_cast<int>(height));
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

// Storage is immutable, so size, level count and format are fixed for the texture's life, and
// later calls only fill levels. The returned handle is the GL texture name.
uintptr_t CGLBackend::CreateTexture(bool isCube, const SFormatInfo& format, UINT width, UINT height, UINT levels) {
  MakeCurrent();
  const GLenum target = isCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  // Binding here changes the active unit's texture behind the record ApplySamplers keeps, so the
  // next draw rebinds every unit.
  m_samplersValid = false;
  glTexStorage2D(target, static_cast<GLsizei>(levels), format.glInternal, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height));
  // Capping the top level at levels - 1 keeps a texture with a short chain complete; for example 3
  // levels give a max level of 2, so only levels 0 to 2 are sampled.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  if (format.swizzle[3] != 0) {  // every swizzle names its alpha source; GL_ZERO is 0
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, format.swizzle[0]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, format.swizzle[1]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, format.swizzle[2]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, format.swizzle[3]);
  }
  // m_textures tracks live names for CountObjects.
  m_textures.Add(name);
  return name;
}

void CGLBackend::UploadTextureLevel(uintptr_t texture, bool isCube, UINT face, UINT level, const SFormatInfo& format,
                                    UINT width, UINT height, const void* data, UINT pitch) {
  MakeCurrent();
  const GLenum target = isCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  const GLenum image = isCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
  glBindTexture(target, static_cast<GLuint>(texture));
  m_samplersValid = false;
  // Block-compressed formats go up whole, with the level's byte size from CFormatTable; pitch
  // plays no part for them.
  if (format.blockSize > 1) {
    glCompressedTexSubImage2D(image, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height), format.glInternal,
                              static_cast<GLsizei>(CFormatTable::LevelBytes(format, width, height)), data);
    return;
  }
  // Row length is in pixels: a pitch of 1040 bytes with 4-byte pixels gives 260, so padding at the
  // end of each source row is skipped. It is reset to 0 so later transfers assume tightly packed
  // rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / format.blockBytes));
  glTexSubImage2D(image, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                  format.glFormat, format.glType, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void CGLBackend::GenerateMipmaps(uintptr_t texture, bool isCube) {
  MakeCurrent();
  const GLenum target = isCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glBindTexture(target, static_cast<GLuint>(texture));
  // Fills the levels below 0 from level 0, down to the max level set at creation. The bind
  // disturbs the active unit as in CreateTexture.
  m_samplersValid = false;
  glGenerateMipmap(target);
}

void CGLBackend::DestroyTexture(uintptr_t texture) {
  MakeCurrent();
  GLuint name = static_cast<GLuint>(texture);
  glDeleteTextures(1, &name);
  // The texture may have been attached to the draw framebuffer, and GL may hand its name out
  // again; attachment and sampler records compare by name, so both must be rebuilt.
  m_attachmentsValid = false;
  m_samplersValid = false;
  m_textures.Remove(texture);
}

uintptr_t CGLBackend::CreateDepthBuffer(const SFormatInfo& format, UINT width, UINT height) {
  MakeCurrent();
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  // A renderbuffer can only be attached, not sampled; BindTargets attaches it as depth or
  // depth-stencil by format.
  glRenderbufferStorage(GL_RENDERBUFFER, format.glInternal, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  m_depthBuffers.Add(name);
  return name;
}

void CGLBackend::DestroyDepthBuffer(uintptr_t buffer) {
  MakeCurrent();
  GLuint name = static_cast<GLuint>(buffer);
  glDeleteRenderbuffers(1, &name);
  m_depthBuffers.Remove(buffer);
  // As with textures, a reused name would otherwise match the attachment record.
  m_attachmentsValid = false;
}

uintptr_t CGLBackend::CreateBuffer(UINT size) {
  MakeCurrent();
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(GL_ARRAY_BUFFER, name);
  // Space is reserved with no contents; UploadBuffer fills it in parts. GL_DYNAMIC_DRAW is only a
  // usage hint to the driver.
  glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
  m_buffers.Add(name);
  return name;
}

void CGLBackend::UploadBuffer(uintptr_t buffer, UINT offset, UINT size, const void* data) {
  MakeCurrent();
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
  // The range must lie inside the size given at creation, or GL raises GL_INVALID_VALUE and writes
  // nothing.
  glBufferSubData(GL_ARRAY_BUFFER, offset, size, data);
}

void CGLBackend::DestroyBuffer(uintptr_t buffer) {
  MakeCurrent();
  GLuint name = static_cast<GLuint>(buffer);
  glDeleteBuffers(1, &name);
  m_buffers.Remove(buffer);
  // Deleting a buffer unhooks it from the attributes and the indices, and its name may come back.
  m_vertexInputValid = false;
  if (m_boundIndices == name) m_boundIndices = 0;
}

void CGLBackend::BindFramebuffer(unsigned target, unsigned framebuffer) {
  // GL_FRAMEBUFFER binds both draw and read, so the call is skipped only when both records already
  // match. For example, after binding r for reading only, binding r to GL_FRAMEBUFFER still calls
  // GL when the draw binding differs.
  const bool draw = target != GL_READ_FRAMEBUFFER, read = target != GL_DRAW_FRAMEBUFFER;
  if ((!draw || m_boundDrawFramebuffer == framebuffer) &&
      (!read || m_boundReadFramebuffer == framebuffer))
    return;
  glBindFramebuffer(target, framebuffer);
  if (draw) m_boundDrawFramebuffer = framebuffer;
  if (read) m_boundReadFramebuffer = framebuffer;
}

// The record must never hold a deleted name, which is why DeleteTranslatedObject stops using a
// program before deleting it.
void CGLBackend::UseProgram(unsigned program) {
  if (m_usedProgram == program) return;
  glUseProgram(program);
  m_usedProgram = program;
}

void CGLBackend::BindIndices(unsigned buffer) {
  if (m_boundIndices == buffer) return;
  // The element buffer binding is part of the single vertex array, so the record stays correct
  // from draw to draw.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  m_boundIndices = buffer;
}

// glFramebufferTexture2D acts on the framebuffer bound to GL_FRAMEBUFFER, hence the bind first. A
// cube face attaches through its face target, and target.level picks the mip level.
void CGLBackend::AttachColor(unsigned framebuffer, unsigned attachment, const STargetRef& target) {
  BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, FaceTarget(target), static_cast<GLuint>(target.handle),
                         static_cast<GLint>(target.level));
}

// Attaches up to kMaxRenderTargets colour targets and one depth buffer to the one draw framebuffer
// and leaves it bound for drawing and reading. Empty slots are detached and get GL_NONE in the
// draw buffer list, so shader output to them is dropped.
void CGLBackend::BindTargets(const STargetRef* targets, const STargetRef& depth) {
  BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  // Most draws go to the targets of the draw before; attaching again would cost every time.
  bool same = m_attachmentsValid && m_attachedDepth == depth;
  for (UINT i = 0; same && i < kMaxRenderTargets; ++i) same = m_attachedTargets[i] == targets[i];
  if (same) return;
  for (UINT i = 0; i < kMaxRenderTargets; ++i) m_attachedTargets[i] = targets[i];
  m_attachedDepth = depth;
  m_attachmentsValid = true;
  GLenum buffers[kMaxRenderTargets];
  for (UINT i = 0; i < kMaxRenderTargets; ++i) {
    if (targets[i].handle) {
      AttachColor(m_framebuffer, GL_COLOR_ATTACHMENT0 + i, targets[i]);
      buffers[i] = GL_COLOR_ATTACHMENT0 + i;
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
      buffers[i] = GL_NONE;
    }
  }
  // The draw buffer list is framebuffer state, so it is set only when attachments change.
  glDrawBuffers(kMaxRenderTargets, buffers);
  const bool stencil = depth.handle && depth.format && depth.format->glInternal == GL_DEPTH24_STENCIL8;
  // Detaching at the depth-stencil point clears both the depth and the stencil points, so neither
  // a depth-only nor a combined buffer from before can linger.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  // Only a D24S8 buffer also serves as stencil; any other depth format attaches as depth alone.
  if (depth.handle)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, static_cast<GLuint>(depth.handle));
}

// The cleared area is the viewport, narrowed by the scissor rectangle when the scissor test is on.
void CGLBackend::Clear(const CDeviceState& state, const SClearCall& clear) {
  MakeCurrent();
  ForgetAppliedStates();  // the masks and the scissor are the clear's own
  BindTargets(clear.targets, clear.depthStencil);
  const D3DVIEWPORT9& vp = state.viewport;
  RECT area = {static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
               static_cast<LONG>(vp.Y + vp.Height)};
  if (state.renderStates[D3DRS_SCISSORTESTENABLE]) {
    const RECT& s = state.scissor;
    area = {std::max(area.left, s.left), std::max(area.top, s.top), std::min(area.right, s.right),
            std::min(area.bottom, s.bottom)};
  }
  GLbitfield mask = 0;
  if (clear.flags & D3DCLEAR_TARGET) {
    float rgba[4];
    ColorOf(clear.color, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    // glClear obeys the write masks, so they are opened fully here; because the applied states
    // were forgotten, the next draw restores the masks from its render states.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (clear.flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(clear.z);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear.flags & D3DCLEAR_STENCIL) {
    // Only the low 8 bits of the stencil value are used.
    glClearStencil(static_cast<GLint>(clear.stencil & 0xFF));
    glStencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // glClear has no rectangle of its own, so the scissor limits it to each one. Coordinates go to
  // GL as given, like the viewport's.
  glEnable(GL_SCISSOR_TEST);
  // Each rectangle is clipped to the area and empty ones are skipped. For example, area
  // 0,0,640,480 and rectangle 600,400,700,500 give a 40 by 80 scissor at 600,400.
  auto clearRect = [&](RECT r) {
    r = {std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
         std::min(r.bottom, area.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glClear(mask);
  };
  // No rectangles means the whole area.
  if (clear.rectCount == 0) {
    clearRect(area);
  } else {
    for (DWORD i = 0; i < clear.rectCount; ++i)
      clearRect({clear.rects[i].x1, clear.rects[i].y1, clear.rects[i].x2, clear.rects[i].y2});
  }
}

// Compares a group's inputs with those recorded when it was last applied, then records them.
// Returns true when the group was never applied, was forgotten, or any input differs, so the
// caller sends its GL calls. Inputs beyond the record's array length are neither compared nor
// kept. Example: the same viewport twice in a row returns true, then false.
bool CGLBackend::StateGroupChanged(EStateGroup group, std::initializer_list<DWORD> inputs) {
  SStateGroupInputs& applied = m_stateGroups[group];
  const size_t count = std::min(inputs.size(), std::size(applied.values));
  if (m_stateGroupsValid[group] && applied.count == count &&
      std::equal(inputs.begin(), inputs.begin() + count, applied.values))
    return false;
  std::copy(inputs.begin(), inputs.begin() + count, applied.values);
  applied.count = count;
  m_stateGroupsValid[group] = true;
  return true;
}

// Called after code that sets GL state outside the groups (clears, blits, presents), so the next
// draw sends every group again.
void CGLBackend::ForgetAppliedStates() {
  for (bool& valid : m_stateGroupsValid) valid = false;
}

// hasDepth says whether a depth buffer is attached; without one the depth test stays off whatever
// ZENABLE says. preTransformed turns every user clip plane off.
void CGLBackend::ApplyRenderStates(const CDeviceState& state, bool hasDepth, bool preTransformed) {
  // Each group of GL state is set again only when the render states it comes from changed.
  const DWORD* rs = state.renderStates;
  const D3DVIEWPORT9& vp = state.viewport;
  if (StateGroupChanged(GROUP_VIEWPORT, {vp.X, vp.Y, vp.Width, vp.Height, FloatBits(vp.MinZ), FloatBits(vp.MaxZ)})) {
    glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
               static_cast<GLsizei>(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
  }

  if (StateGroupChanged(GROUP_DEPTH, {hasDepth, rs[D3DRS_ZENABLE], rs[D3DRS_ZFUNC], rs[D3DRS_ZWRITEENABLE],
                                      rs[D3DRS_SLOPESCALEDEPTHBIAS], rs[D3DRS_DEPTHBIAS]})) {
    // The depth test needs both an attached depth buffer and ZENABLE; depth writes follow
    // ZWRITEENABLE on their own.
    if (hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    const float slope = state.RenderStateFloat(D3DRS_SLOPESCALEDEPTHBIAS);
    const float bias = state.RenderStateFloat(D3DRS_DEPTHBIAS);
    if (slope != 0.f || bias != 0.f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Direct3D's depth bias is a fraction of the depth range, while GL's units are steps of the
      // depth buffer; 16777215 is 2^24 - 1, the steps of a 24-bit buffer. A bias of 0.0001 becomes
      // about 1678 units. The slope scale passes unchanged.
      glPolygonOffset(slope, bias * 16777215.f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }

  // Culling on or off, and which face, apart: draws that flip the face leave culling on.
  const DWORD cull = rs[D3DRS_CULLMODE];
  // D3DCULL_NONE and unknown values turn culling off.
  const bool culling = cull == D3DCULL_CW || cull == D3DCULL_CCW;
  if (StateGroupChanged(GROUP_CULL, {culling})) {
    if (culling) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
  }
  if (culling && StateGroupChanged(GROUP_CULL_FACE, {cull}))
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  if (StateGroupChanged(GROUP_RASTER, {rs[D3DRS_FILLMODE], rs[D3DRS_SHADEMODE], rs[D3DRS_POINTSIZE]})) {
    const DWORD fill = rs[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK,
                  fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    // Values outside the card's range (the instancing switch writes a FOURCC here) are clamped.
    const float pointSize = state.RenderStateFloat(D3DRS_POINTSIZE);
    // Example: 0.5 becomes 1 and 100 becomes 64.
    glPointSize(pointSize >= 1.f && pointSize <= 64.f ? pointSize : pointSize > 64.f ? 64.f : 1.f);
  }

  if (StateGroupChanged(GROUP_ALPHA_TEST, {rs[D3DRS_ALPHATESTENABLE], rs[D3DRS_ALPHAFUNC], rs[D3DRS_ALPHAREF]})) {
    if (rs[D3DRS_ALPHATESTENABLE]) {
      glEnable(GL_ALPHA_TEST);
      // Only the low byte of ALPHAREF counts, scaled to 0..1: 128 becomes 128/255.
      glAlphaFunc(CompareFunction(rs[D3DRS_ALPHAFUNC]), (rs[D3DRS_ALPHAREF] & 0xFF) / 255.f);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
  }

  if (StateGroupChanged(GROUP_BLEND, {rs[D3DRS_ALPHABLENDENABLE], rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND],
                                      rs[D3DRS_BLENDOP], rs[D3DRS_SEPARATEALPHABLENDENABLE], rs[D3DRS_SRCBLENDALPHA],
                                      rs[D3DRS_DESTBLENDALPHA], rs[D3DRS_BLENDOPALPHA], rs[D3DRS_BLENDFACTOR]})) {
    if (rs[D3DRS_ALPHABLENDENABLE]) {
      glEnable(GL_BLEND);
      GLenum src, dst, srcAlpha, dstAlpha;
      // Colour factors go through BlendPair so BOTH* sources also set the destination.
      BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &src, &dst);
      GLenum equation = BlendEquation(rs[D3DRS_BLENDOP]), equationAlpha = equation;
      // Without separate alpha blending, alpha uses the colour factors and the colour equation.
      if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &srcAlpha, &dstAlpha);
        equationAlpha = BlendEquation(rs[D3DRS_BLENDOPALPHA]);
      } else {
        srcAlpha = src;
        dstAlpha = dst;
      }
      glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
      glBlendEquationSeparate(equation, equationAlpha);
      float factor[4];
      ColorOf(rs[D3DRS_BLENDFACTOR], factor);
      // This constant colour feeds the BLENDFACTOR and INVBLENDFACTOR factors.
      glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    } else {
      glDisable(GL_BLEND);
    }
  }

  if (StateGroupChanged(GROUP_STENCIL,
                        {rs[D3DRS_STENCILENABLE], rs[D3DRS_STENCILREF], rs[D3DRS_STENCILMASK], rs[D3DRS_STENCILFUNC],
                         rs[D3DRS_STENCILFAIL], rs[D3DRS_STENCILZFAIL], rs[D3DRS_STENCILPASS],
                         rs[D3DRS_TWOSIDEDSTENCILMODE], rs[D3DRS_CCW_STENCILFUNC], rs[D3DRS_CCW_STENCILFAIL],
                         rs[D3DRS_CCW_STENCILZFAIL], rs[D3DRS_CCW_STENCILPASS], rs[D3DRS_STENCILWRITEMASK]})) {
    if (rs[D3DRS_STENCILENABLE]) {
      glEnable(GL_STENCIL_TEST);
      // The reference is cut to 8 bits; the read mask goes in full.
      const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
      const GLuint mask = rs[D3DRS_STENCILMASK];
      // GL's front faces are Direct3D's clockwise ones (see glFrontFace above).
      glStencilFuncSeparate(GL_FRONT, CompareFunction(rs[D3DRS_STENCILFUNC]), ref, mask);
      glStencilOpSeparate(GL_FRONT, StencilOperation(rs[D3DRS_STENCILFAIL]),
                          StencilOperation(rs[D3DRS_STENCILZFAIL]), StencilOperation(rs[D3DRS_STENCILPASS]));
      if (rs[D3DRS_TWOSIDEDSTENCILMODE]) {
        glStencilFuncSeparate(GL_BACK, CompareFunction(rs[D3DRS_CCW_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOperation(rs[D3DRS_CCW_STENCILFAIL]),
                            StencilOperation(rs[D3DRS_CCW_STENCILZFAIL]), StencilOperation(rs[D3DRS_CCW_STENCILPASS]));
      } else {
        // Without two-sided mode, back faces use the same function and operations as front faces.
        glStencilFuncSeparate(GL_BACK, CompareFunction(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOperation(rs[D3DRS_STENCILFAIL]),
                            StencilOperation(rs[D3DRS_STENCILZFAIL]), StencilOperation(rs[D3DRS_STENCILPASS]));
      }
      // One write mask serves both faces.
      glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
  }

  // Each of the four render targets has its own colour write render state.
  static const D3DRENDERSTATETYPE kWriteMasks[4] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                    D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
  if (StateGroupChanged(GROUP_COLOR_MASK, {rs[kWriteMasks[0]], rs[kWriteMasks[1]], rs[kWriteMasks[2]],
                                           rs[kWriteMasks[3]]})) {
    for (GLuint i = 0; i < 4; ++i) {
      const DWORD m = rs[kWriteMasks[i]];
      // Bits 1, 2, 4 and 8 enable red, green, blue and alpha, so 0x7 writes colour but not alpha.
      glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
  }

  const RECT& scissor = state.scissor;
  if (StateGroupChanged(GROUP_SCISSOR, {rs[D3DRS_SCISSORTESTENABLE], static_cast<DWORD>(scissor.left),
                                        static_cast<DWORD>(scissor.top), static_cast<DWORD>(scissor.right),
                                        static_cast<DWORD>(scissor.bottom)})) {
    if (rs[D3DRS_SCISSORTESTENABLE]) {
      glEnable(GL_SCISSOR_TEST);
      // An inverted rectangle gives zero size, so nothing passes the scissor.
      glScissor(scissor.left, scissor.top, std::max<LONG>(0, scissor.right - scissor.left),
                std::max<LONG>(0, scissor.bottom - scissor.top));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
  // Planes are given with an identity modelview, so GL keeps them as they are and compares them
  // with the world-space clip vertex. Screen-space vertices are not clipped by them.
  const DWORD planesUsed = preTransformed ? 0 : rs[D3DRS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1);
  // When the enable mask changes, every plane is either disabled or sent again below.
  bool planesChanged = StateGroupChanged(GROUP_CLIP_ENABLE, {planesUsed});
  for (UINT i = 0; i < kMaxClipPlanes; ++i) {
    if (!(planesUsed & (1u << i))) {
      if (planesChanged) glDisable(GL_CLIP_PLANE0 + i);
      continue;
    }
    const float* p = state.clipPlanes[i];
    // The plane's values are checked, and recorded, before planesChanged, so its record stays
    // current; the plane is sent when its values changed or the mask changed.
    if (!StateGroupChanged(static_cast<EStateGroup>(GROUP_CLIP_PLANE0 + i),
                           {FloatBits(p[0]), FloatBits(p[1]), FloatBits(p[2]), FloatBits(p[3])}) &&
        !planesChanged)
      continue;
    const GLdouble plane[4] = {p[0], p[1], p[2], p[3]};
    glClipPlane(GL_CLIP_PLANE0 + i, plane);
    glEnable(GL_CLIP_PLANE0 + i);
  }
}

// A kind of TEXTURE_NONE treats a slot as empty even when a texture is set. Each unit's record
// holds the texture's handle, cube flag, mip flag and all sampler states, compared as one block of
// bytes.
void CGLBackend::ApplySamplers(const CDeviceState& state, const ETextureKind* kinds) {
  // Texture unit n serves sampler slot n: the pixel samplers, then the vertex samplers. A unit
  // is set again only when its texture or sampler states differ from what it was given last.
  bool changed = false;
  for (UINT stage = 0; stage < kMaxSamplers; ++stage) {
    const CBaseTexture* texture = kinds[stage] == TEXTURE_NONE ? nullptr : state.textures[stage];
    // Zero-initialised, so any two empty slots compare equal.
    SAppliedSampler wanted{};
    if (texture) {
      wanted.handle = texture->Handle();
      wanted.cube = texture->IsCube();
      wanted.mipmapped = texture->Levels() > 1;
      memcpy(wanted.states, state.samplerStates[stage], sizeof wanted.states);
    }
    SAppliedSampler& applied = m_appliedSamplers[stage];
    // After a texture was created, uploaded, given mipmaps or deleted, the flag is false and every
    // unit is sent again.
    if (m_samplersValid && memcmp(&applied, &wanted, sizeof wanted) == 0) continue;
    applied = wanted;
    changed = true;
    glActiveTexture(GL_TEXTURE0 + stage);
    // A unit can hold a 2D and a cube texture at once, so both are cleared; the one not rebound
    // would otherwise remain.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (texture) ApplySampler(stage, *texture, state.samplerStates[stage]);
  }
  m_samplersValid = true;
  // Unit 0 is left active, so binds made between draws land on unit 0, which those methods cover
  // by clearing m_samplersValid.
  if (changed) glActiveTexture(GL_TEXTURE0);
}

// One sampler object per unit carries the Direct3D sampler states, while level range and swizzle
// set at creation stay on the texture.
void CGLBackend::ApplySampler(UINT stage, const CBaseTexture& texture, const DWORD* ss) {
  glBindTexture(texture.IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, static_cast<GLuint>(texture.Handle()));
  const GLuint sampler = m_samplers[stage];
  glBindSampler(stage, sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(ss[D3DSAMP_ADDRESSW]));
  float border[4];
  ColorOf(ss[D3DSAMP_BORDERCOLOR], border);
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
  // POINT and NONE filter as nearest; LINEAR, ANISOTROPIC and any higher value filter linearly.
  const bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  const bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  // A single-level texture ignores the mip filter, so its minifying filter never asks for levels
  // it lacks.
  const DWORD mip = texture.Levels() > 1 ? ss[D3DSAMP_MIPFILTER] : static_cast<DWORD>(D3DTEXF_NONE);
  GLenum minFilter;
  // LINEAR and higher mip filters blend between levels; for example min LINEAR with mip POINT
  // gives GL_LINEAR_MIPMAP_NEAREST.
  if (mip == D3DTEXF_NONE)
    minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
  else if (mip == D3DTEXF_POINT)
    minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  else
    minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
  const bool anisotropic = ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
  // Set only when the driver allows more than 1. With a maximum of 16, MAXANISOTROPY 8 gives 8 and
  // 0 gives 1; a filter that is not anisotropic always gets 1.
  if (m_maxAnisotropy > 1.f)
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY,
                        anisotropic ? std::min<float>(m_maxAnisotropy, std::max<DWORD>(1, ss[D3DSAMP_MAXANISOTROPY]))
                                    : 1.f);
  float bias;
  // The state holds a float's bits in a DWORD, so the bits are copied, not converted.
  memcpy(&bias, &ss[D3DSAMP_MIPMAPLODBIAS], sizeof bias);
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
  // Direct3D's largest mip level to use is GL's smallest level of detail.
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
}

// Points each declaration element at its buffer and location, either from the bound streams or
// from client vertices copied into the streaming buffer.
void CGLBackend::BindVertexInput(const CDeviceState& state, const SDrawCall& draw,
                                 const CShaderTranslation* vertexProgram) {
  // Draws from the same buffers with the same layout keep the attributes they had: pointing
  // them again makes the driver check the whole vertex layout anew.
  const std::vector<D3DVERTEXELEMENT9>& elements = draw.declaration->Elements();
  // One record per stream used by the declaration: buffer, offset and stride. Streams it does not
  // use stay zero.
  SAppliedStream streams[kMaxStreams] = {};
  if (!draw.userVertices) {
    for (const D3DVERTEXELEMENT9& e : elements) {
      // Elements naming a stream past kMaxStreams are left out of the record.
      if (e.Stream >= kMaxStreams) continue;
      streams[e.Stream] = {draw.streamBuffers[e.Stream], state.streams[e.Stream].offset,
                           state.streams[e.Stream].stride};
    }
    const uint64_t programId = vertexProgram ? vertexProgram->Id() : 0;
    const bool sameElements =
        m_appliedElements.size() == elements.size() &&
        memcmp(m_appliedElements.data(), elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
    // The pointers are kept only when the program, the element list and every stream record match
    // the last draw's.
    if (m_vertexInputValid && m_appliedVertexProgram == programId && sameElements &&
        memcmp(m_appliedStreams, streams, sizeof streams) == 0)
      return;
    m_vertexInputValid = true;
    m_appliedVertexProgram = programId;
    m_appliedElements = elements;
    memcpy(m_appliedStreams, streams, sizeof streams);
  } else {
    // Client vertices are uploaded on every draw and replace the array buffer binding, so the next
    // buffered draw must point its attributes again.
    m_vertexInputValid = false;
  }
  // Every attribute array is turned off first, so ones used by the previous layout but not this
  // one stop reading.
  for (GLuint i = 0; i < ATTRIBUTE_COUNT; ++i) glDisableVertexAttribArray(i);
  if (draw.userVertices) {
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVertices);
    // Client memory is copied into the streaming buffer, so element offsets count from its start.
    glBufferData(GL_ARRAY_BUFFER, draw.userVertexBytes, draw.userVertices, GL_STREAM_DRAW);
  }
  for (const D3DVERTEXELEMENT9& e : elements) {
    // A vertex program reads the elements by usage and index at the places it was linked with.
    const int location =
        vertexProgram ? vertexProgram->InputLocation(e.Usage, e.UsageIndex) : CVertexDeclaration9::Location(e);
    // Elements that neither the vertex program nor the fixed-function layout reads are skipped.
    if (location == ATTRIBUTE_NONE) continue;
    size_t offset = e.Offset;
    GLsizei stride;
    if (draw.userVertices) {
      stride = static_cast<GLsizei>(draw.userStride);
    } else {
      const SStreamSource& stream = state.streams[e.Stream];
      // A pointer call records whichever buffer is bound to GL_ARRAY_BUFFER, so each element binds
      // its own stream's buffer first.
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(draw.streamBuffers[e.Stream]));
      stride = static_cast<GLsizei>(stream.stride);
      // The element offset adds to the stream offset: 12 plus 256 starts 268 bytes into the
      // buffer.
      offset += stream.offset;
    }
    const SAttributeFormat format = AttributeFormat(e.Type);
    // A stride of 0 repeats the first vertex; to GL it would mean tightly packed. One value for
    // every vertex is what a per-instance attribute gives in a draw of one instance.
    glVertexAttribDivisor(static_cast<GLuint>(location), stride == 0 ? 1 : 0);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // The byte offset into the bound buffer travels in the pointer argument, as GL expects for
    // buffer-backed attributes.
    glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized, stride,
                          reinterpret_cast<const void*>(offset));
  }
}

// The shader name is returned even when compilation fails; the failure then shows at link time as
// a program whose linked flag is false. The printed log is cut at 2048 bytes.
unsigned CGLBackend::CompileShader(unsigned type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    fprintf(stderr, "zkplatform: shader failed to compile:\n%s\n%s\n", log, text);
  }
  return shader;
}

unsigned CGLBackend::ShaderObject(unsigned type, const std::string& source) {
  // Keyed by the full source text, so fixed-function keys that generate the same text share one
  // shader object, deleted only by the destructor.
  auto found = m_shaderObjects.find(source);
  if (found != m_shaderObjects.end()) return found->second;
  const unsigned shader = CompileShader(type, source);
  m_shaderObjects.emplace(source, shader);
  return shader;
}

// m_translatedShaders maps a translation id to its entry in m_translatedObjects, which is keyed by
// source and counts the live translations using it. Two translations with the same source share
// one compiled object with a count of 2.
unsigned CGLBackend::TranslatedShaderObject(const CShaderTranslation& translation) {
  auto found = m_translatedShaders.find(translation.Id());
  // A translation already seen reuses its object without touching the count.
  if (found != m_translatedShaders.end()) return found->second->second.name;
  auto object = m_translatedObjects.find(translation.Source());
  if (object == m_translatedObjects.end()) {
    const unsigned type = translation.Kind() == SHADER_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const STranslatedObject compiled{CompileShader(type, translation.Source())};
    object = m_translatedObjects.emplace(translation.Source(), compiled).first;
  } else if (object->second.translations == 0) {
    // A count of 0 means the object waits in the released queue; taking it out keeps ReleaseShader
    // from deleting an object that is in use again.
    m_releasedObjects.erase(std::find(m_releasedObjects.begin(), m_releasedObjects.end(), object));
  }
  ++object->second.translations;
  // Recorded so ReleaseShader can find the object from the id alone.
  m_translatedShaders.emplace(translation.Id(), object);
  return object->second.name;
}

// Drops one translation's hold on its compiled object and forgets the mixed programs that name its
// id.
void CGLBackend::ReleaseShader(uint64_t translationId) {
  auto found = m_translatedShaders.find(translationId);
  if (found == m_translatedShaders.end()) return;  // never drawn with
  const TranslatedObjects::iterator object = found->second;
  m_translatedShaders.erase(found);
  // Cache entries naming this id can never match again, so they go; their linked programs stay in
  // m_linkedPrograms until the object itself is deleted.
  for (auto entry = m_mixedPrograms.begin(); entry != m_mixedPrograms.end();) {
    const uint64_t* ids = entry->second.ids;
    entry = ids[0] == translationId || ids[1] == translationId ? m_mixedPrograms.erase(entry) : std::next(entry);
  }
  // ProgramFor's fast path may point at a program reached through a dropped entry, so it is
  // cleared.
  m_lastProgram = nullptr;
  if (--object->second.translations > 0) return;
  // No live shader has this source any more. A shader made again from the same code (a reload,
  // the next level's copy) finds it compiled and linked while it is among the last few released;
  // older ones go.
  m_releasedObjects.push_back(object);
  // The queue is first in, first out: once it holds more than kKeptReleasedHalves objects, the
  // oldest is deleted.
  if (m_releasedObjects.size() <= kKeptReleasedHalves) return;
  const TranslatedObjects::iterator oldest = m_releasedObjects.front();
  m_releasedObjects.pop_front();
  DeleteTranslatedObject(oldest);
}

// The caller must already have taken the object out of the released queue, since the queue holds
// iterators to it.
void CGLBackend::DeleteTranslatedObject(TranslatedObjects::iterator object) {
  // The programs linked with the half go, then the half.
  MakeCurrent();
  const unsigned shader = object->second.name;
  for (auto linked = m_linkedPrograms.begin(); linked != m_linkedPrograms.end();) {
    if (linked->first.first != shader && linked->first.second != shader) {
      ++linked;
      continue;
    }
    // A program in use goes out of use first, so m_usedProgram never holds a deleted name that GL
    // could hand out again.
    if (m_usedProgram == linked->second.name) UseProgram(0);
    glDeleteProgram(linked->second.name);
    linked = m_linkedPrograms.erase(linked);
  }
  glDeleteShader(shader);
  m_translatedObjects.erase(object);
}

// Programs are cached by their pair of shader names; the returned reference is stored by the
// program caches, so entries must stay in place while cached.
CGLBackend::SProgram& CGLBackend::LinkedProgram(unsigned vertexShader, unsigned fragmentShader,
                                                const CShaderTranslation* vertexProgram) {
  const auto pair = std::make_pair(vertexShader, fragmentShader);
  auto found = m_linkedPrograms.find(pair);
  if (found != m_linkedPrograms.end()) return found->second;
  SProgram program;
  program.name = glCreateProgram();
  glAttachShader(program.name, vertexShader);
  glAttachShader(program.name, fragmentShader);
  // Attribute locations take effect only when bound before linking. A translated vertex program
  // gets the locations BindVertexInput will use for its inputs; a fixed-function half gets fixed
  // names.
  if (vertexProgram) {
    for (const SShaderInput& input : vertexProgram->Inputs()) {
      const int location = vertexProgram->InputLocation(input.usage, input.usageIndex);
      // A negative location means the input has no place, so it is not bound.
      if (location >= 0) glBindAttribLocation(program.name, static_cast<GLuint>(location), input.name.c_str());
    }
  } else {
    glBindAttribLocation(program.name, ATTRIBUTE_POSITION, "a_position");
    glBindAttribLocation(program.name, ATTRIBUTE_NORMAL, "a_normal");
    glBindAttribLocation(program.name, ATTRIBUTE_COLOR0, "a_color0");
    glBindAttribLocation(program.name, ATTRIBUTE_COLOR1, "a_color1");
    for (int i = 0; i < 8; ++i) {
      char name[16];
      snprintf(name, sizeof name, "a_texcoord%d", i);
      glBindAttribLocation(program.name, ATTRIBUTE_TEXCOORD0 + i, name);
    }
  }
  glLinkProgram(program.name);
  GLint linked = 0;
  glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
  // A program that fails to link is cached anyway with linked false, so it is not linked again
  // every draw; Draw skips draws with it.
  program.linked = linked != 0;
  if (!linked) {
    char log[2048];
    glGetProgramInfoLog(program.name, sizeof log, nullptr, log);
    fprintf(stderr, "zkplatform: program failed to link:\n%s\n", log);
  }
  return m_linkedPrograms.emplace(pair, std::move(program)).first->second;
}

// Returns the program for a fixed-function key and any translated halves, remembering the last
// answer for the next call.
CGLBackend::SProgram& CGLBackend::ProgramFor(const SFixedFunctionKey& key, const CShaderTranslation* vertexProgram,
                                             const CShaderTranslation* pixelProgram) {
  const uint64_t ids[2] = {vertexProgram ? vertexProgram->Id() : 0, pixelProgram ? pixelProgram->Id() : 0};
  // Draws in a row mostly share their program: the key is compared before it is hashed.
  // Translation ids start at 1, so 0 stands for no program.
  const bool sameAsLast = m_lastProgram && m_lastIds[0] == ids[0] && m_lastIds[1] == ids[1] &&
                          memcmp(&key, &m_lastKey, sizeof key) == 0;
  if (sameAsLast) return *m_lastProgram;
  SProgram& program = CachedProgramFor(key, vertexProgram, pixelProgram, ids);
  m_lastKey = key;
  m_lastIds[0] = ids[0];
  m_lastIds[1] = ids[1];
  // Points into m_linkedPrograms; ReleaseShader clears it when cache entries go.
  m_lastProgram = &program;
  return program;
}

// Pure fixed-function keys go in m_fixedFunctionPrograms, anything with a translated half in
// m_mixedPrograms, so ReleaseShader only scans the latter.
CGLBackend::SProgram& CGLBackend::CachedProgramFor(const SFixedFunctionKey& key,
                                                   const CShaderTranslation* vertexProgram,
                                                   const CShaderTranslation* pixelProgram, const uint64_t* ids) {
  std::string bytes = CFixedFunctionProgram::KeyBytes(key);
  auto& cache = vertexProgram || pixelProgram ? m_mixedPrograms : m_fixedFunctionPrograms;
  // Both ids are appended as raw bytes: a vertex translation with id 5 and fixed-function pixels
  // adds 5 and 0, so the same key with another shader gets another entry.
  if (vertexProgram || pixelProgram) bytes.append(reinterpret_cast<const char*>(ids), 2 * sizeof ids[0]);
  auto found = cache.find(bytes);
  if (found != cache.end()) return *found->second.program;
  // Each half is compiled once per distinct source, so a translated shader program can be
  // linked with the fixed-function half it is paired with.
  const unsigned vertex = vertexProgram ? TranslatedShaderObject(*vertexProgram)
                                        : ShaderObject(GL_VERTEX_SHADER, CFixedFunctionProgram::VertexSource(key));
  const unsigned fragment = pixelProgram
                                ? TranslatedShaderObject(*pixelProgram)
                                : ShaderObject(GL_FRAGMENT_SHADER, CFixedFunctionProgram::FragmentSource(key));
  SProgram& program = LinkedProgram(vertex, fragment, vertexProgram);
  // The entry keeps both ids so ReleaseShader can find it.
  cache.emplace(std::move(bytes), SCachedProgram{&program, {ids[0], ids[1]}});
  return program;
}

// Locations are cached per program by name, including -1 for names the program lacks, so each name
// is queried once; GL ignores uploads to location -1.
int CGLBackend::Uniform(SProgram& program, const char* name) {
  auto found = program.uniforms.find(name);
  if (found != program.uniforms.end()) return found->second;
  const int location = glGetUniformLocation(program.name, name);
  program.uniforms.emplace(name, location);
  return location;
}

namespace {

// Shapes of the fixed uniforms; kShapeFloats gives floats per element in the same order, so
// SHAPE_MAT3 holds 9.
enum EUniformShape : uint8_t { SHAPE_FLOAT, SHAPE_VEC2, SHAPE_VEC3, SHAPE_VEC4, SHAPE_MAT3, SHAPE_MAT4 };
constexpr int kShapeFloats[] = {1, 2, 3, 4, 9, 16};

// Pairs a fixed uniform's GLSL name with its shape, which SendFixed uses to pick the upload call
// and byte size.
struct SFixedUniformName {
  const char* name;
  EUniformShape shape;
};

// In the order of CGLBackend::EFixedUniform.
constexpr SFixedUniformName kFixedUniforms[] = {
    {"u_world", SHAPE_MAT4},          {"u_view", SHAPE_MAT4},          {"u_proj", SHAPE_MAT4},
    {"u_worldViewProj", SHAPE_VEC4},  {"u_normalMatrix", SHAPE_MAT3},  {"u_viewport", SHAPE_VEC4},
    {"u_depthRange", SHAPE_VEC2},     {"u_texMatrix", SHAPE_MAT4},     {"u_stageConstant", SHAPE_VEC4},
    {"u_bumpEnv", SHAPE_VEC4},        {"u_bumpLuminance", SHAPE_VEC2}, {"u_matDiffuse", SHAPE_VEC4},
    {"u_matAmbient", SHAPE_VEC4},     {"u_matSpecular", SHAPE_VEC4},   {"u_matEmissive", SHAPE_VEC4},
    {"u_matPower", SHAPE_FLOAT},      {"u_globalAmbient", SHAPE_VEC4}, {"u_lightDiffuse", SHAPE_VEC4},
    {"u_lightSpecular", SHAPE_VEC4},  {"u_lightAmbient", SHAPE_VEC4},  {"u_lightPosition", SHAPE_VEC3},
    {"u_lightDirection", SHAPE_VEC3}, {"u_lightAtten", SHAPE_VEC4},    {"u_lightSpot", SHAPE_VEC3},
    {"u_tfactor", SHAPE_VEC4},        {"u_fog", SHAPE_VEC4},           {"u_fogColor", SHAPE_VEC4},
    {"u_fogEyeDepth", SHAPE_FLOAT},
};

}  // namespace

// Runs on a program's first SetUniforms, when Draw has already made it current; glUniform1i sets
// sampler uniforms on the current program. Missing names store -1, which SendFixed skips.
void CGLBackend::FindFixedUniforms(SProgram& p) {
  // The assert keeps the table and enum the same length; matching order is kept by hand.
  static_assert(std::size(kFixedUniforms) == FIXED_UNIFORM_COUNT, "one name for each fixed uniform");
  for (size_t i = 0; i < std::size(kFixedUniforms); ++i)
    p.fixedLocations[i] = glGetUniformLocation(p.name, kFixedUniforms[i].name);
  // Sampler n reads texture unit n in every program of the back end, for good.
  static const char* const kSamplers[kMaxStages] = {"u_sampler0", "u_sampler1", "u_sampler2", "u_sampler3",
                                                    "u_sampler4", "u_sampler5", "u_sampler6", "u_sampler7"};
  for (UINT i = 0; i < kMaxStages; ++i) {
    const int location = glGetUniformLocation(p.name, kSamplers[i]);
    if (location >= 0) glUniform1i(location, static_cast<GLint>(i));
  }
  p.fixedLocationsKnown = true;
}

// count is in elements, so a MAT4 with count 1 is 64 bytes. The bytes last sent are kept per
// program and identical values are not sent again, which holds because a program keeps its uniform
// values while other programs are in use.
void CGLBackend::SendFixed(SProgram& p, EFixedUniform uniform, const float* values, int count) {
  const int location = p.fixedLocations[uniform];
  if (location < 0) return;
  const EUniformShape shape = kFixedUniforms[uniform].shape;
  const size_t bytes = static_cast<size_t>(count) * kShapeFloats[shape] * sizeof(float);
  std::vector<uint8_t>& sent = p.fixedSent[uniform];
  // A size mismatch, as on the first send, always uploads.
  if (sent.size() == bytes && memcmp(sent.data(), values, bytes) == 0) return;
  sent.assign(reinterpret_cast<const uint8_t*>(values), reinterpret_cast<const uint8_t*>(values) + bytes);
  switch (shape) {
    case SHAPE_FLOAT: glUniform1fv(location, count, values); break;
    case SHAPE_VEC2: glUniform2fv(location, count, values); break;
    case SHAPE_VEC3: glUniform3fv(location, count, values); break;
    case SHAPE_VEC4: glUniform4fv(location, count, values); break;
    // GL_FALSE reads the floats in memory order as columns, so a D3DMATRIX's rows become GLSL
    // columns.
    case SHAPE_MAT3: glUniformMatrix3fv(location, count, GL_FALSE, values); break;
    case SHAPE_MAT4: glUniformMatrix4fv(location, count, GL_FALSE, values); break;
  }
}

// Called every draw for the current program; SendFixed drops values that have not changed.
void CGLBackend::SetUniforms(SProgram& p, const CDeviceState& state, const SFixedFunctionKey& key) {
  if (!p.fixedLocationsKnown) FindFixedUniforms(p);
  auto has = [&](EFixedUniform uniform) { return p.fixedLocations[uniform] >= 0; };
  // A D3DMATRIX's 16 floats go up as they sit in memory.
  auto matrix = [&](EFixedUniform uniform, const D3DMATRIX& m) { SendFixed(p, uniform, &m.m[0][0], 1); };
  auto dwordColor = [&](EFixedUniform uniform, D3DCOLOR c) {
    float rgba[4];
    ColorOf(c, rgba);
    SendFixed(p, uniform, rgba, 1);
  };
  const D3DMATRIX& world = state.transforms[TRANSFORM_WORLD];
  const D3DMATRIX& view = state.transforms[TRANSFORM_VIEW];
  const D3DMATRIX& projection = state.transforms[TRANSFORM_PROJECTION];
  matrix(UNIFORM_WORLD, world);
  matrix(UNIFORM_VIEW, view);
  matrix(UNIFORM_PROJ, projection);
  // Matrices, light places and spot cones are worked out only for the uniforms the program has.
  if (has(UNIFORM_WORLD_VIEW_PROJ) || has(UNIFORM_NORMAL_MATRIX)) {
    // World then view, the order Direct3D's row vectors take them.
    const D3DMATRIX worldView = Multiply(world, view);
    if (has(UNIFORM_WORLD_VIEW_PROJ)) {
      // The combined matrix's columns, as a vertex shader's m4x4 reads them from four registers.
      const D3DMATRIX worldViewProj = Multiply(worldView, projection);
      float columns[4][4];
      // columns[c] is column c of world-view-projection, sent as four vec4 elements; columns[3]
      // holds _14, _24, _34 and _44.
      for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) columns[column][row] = worldViewProj.m[row][column];
      SendFixed(p, UNIFORM_WORLD_VIEW_PROJ, &columns[0][0], 4);
    }
    if (has(UNIFORM_NORMAL_MATRIX)) {
      float normal[9];
      // Normals go through the inverse transpose so non-uniform scaling keeps them perpendicular
      // to their surfaces.
      NormalMatrix(worldView, normal);
      SendFixed(p, UNIFORM_NORMAL_MATRIX, normal, 1);
    }
  }
  const D3DVIEWPORT9& vp = state.viewport;
  const float viewport[4] = {static_cast<float>(vp.X), static_cast<float>(vp.Y), static_cast<float>(vp.Width),
                             static_cast<float>(vp.Height)};
  SendFixed(p, UNIFORM_VIEWPORT, viewport, 1);
  const float depthRange[2] = {vp.MinZ, vp.MaxZ};
  SendFixed(p, UNIFORM_DEPTH_RANGE, depthRange, 1);
  // Per-stage values go up as one array each.
  if (has(UNIFORM_TEX_MATRIX)) {
    float textureMatrices[kMaxStages][16];
    // Each stage's texture transform in its memory layout, all kMaxStages matrices in one upload.
    for (UINT i = 0; i < kMaxStages; ++i)
      memcpy(textureMatrices[i], &state.transforms[TRANSFORM_TEXTURE0 + i], sizeof textureMatrices[i]);
    SendFixed(p, UNIFORM_TEX_MATRIX, &textureMatrices[0][0], kMaxStages);
  }
  if (has(UNIFORM_STAGE_CONSTANT)) {
    float constants[kMaxStages][4];
    // Each stage's constant colour is a D3DCOLOR unpacked to four floats.
    for (UINT i = 0; i < kMaxStages; ++i) ColorOf(state.stageStates[i][D3DTSS_CONSTANT], constants[i]);
    SendFixed(p, UNIFORM_STAGE_CONSTANT, &constants[0][0], kMaxStages);
  }
  if (has(UNIFORM_BUMP_ENV) || has(UNIFORM_BUMP_LUMINANCE)) {
    float bumpMatrices[kMaxStages][4];
    float bumpLuminance[kMaxStages][2];
    for (UINT i = 0; i < kMaxStages; ++i) {
      // The memcpy reads four DWORDs starting at BUMPENVMAT00, so the four matrix entries must sit
      // next to each other; they hold floats' bits and are copied, not converted.
      memcpy(bumpMatrices[i], &state.stageStates[i][D3DTSS_BUMPENVMAT00], sizeof bumpMatrices[i]);
      // Luminance scale and offset also hold floats' bits.
      memcpy(&bumpLuminance[i][0], &state.stageStates[i][D3DTSS_BUMPENVLSCALE], sizeof(float));
      memcpy(&bumpLuminance[i][1], &state.stageStates[i][D3DTSS_BUMPENVLOFFSET], sizeof(float));
    }
    SendFixed(p, UNIFORM_BUMP_ENV, &bumpMatrices[0][0], kMaxStages);
    SendFixed(p, UNIFORM_BUMP_LUMINANCE, &bumpLuminance[0][0], kMaxStages);
  }
  // Material and light values go up only for keys with lighting.
  if (key.lighting) {
    const D3DMATERIAL9& mat = state.material;
    SendFixed(p, UNIFORM_MAT_DIFFUSE, &mat.Diffuse.r, 1);
    SendFixed(p, UNIFORM_MAT_AMBIENT, &mat.Ambient.r, 1);
    SendFixed(p, UNIFORM_MAT_SPECULAR, &mat.Specular.r, 1);
    SendFixed(p, UNIFORM_MAT_EMISSIVE, &mat.Emissive.r, 1);
    SendFixed(p, UNIFORM_MAT_POWER, &mat.Power, 1);
    dwordColor(UNIFORM_GLOBAL_AMBIENT, state.renderStates[D3DRS_AMBIENT]);
    float diffuse[kMaxActiveLights][4], specular[kMaxActiveLights][4], ambient[kMaxActiveLights][4];
    float attenuation[kMaxActiveLights][4], position[kMaxActiveLights][3], direction[kMaxActiveLights][3];
    float spot[kMaxActiveLights][3];
    const bool placed = has(UNIFORM_LIGHT_POSITION), aimed = has(UNIFORM_LIGHT_DIRECTION);
    const bool cones = has(UNIFORM_LIGHT_SPOT);
    int count = 0;
    for (const SLightSlot& slot : state.lights) {
      // Enabled lights are packed from element 0 in the order of state.lights, at most
      // key.lightCount of them; with lights 0 and 3 enabled, light 3 fills element 1.
      if (!slot.enabled || count >= key.lightCount) continue;
      const D3DLIGHT9& light = slot.light;
      memcpy(diffuse[count], &light.Diffuse, sizeof diffuse[count]);
      memcpy(specular[count], &light.Specular, sizeof specular[count]);
      memcpy(ambient[count], &light.Ambient, sizeof ambient[count]);
      // Lights are given in world space; the program lights in view space.
      if (placed) TransformPoint(light.Position, view, position[count]);
      if (aimed) TransformDirection(light.Direction, view, direction[count]);
      // Range travels in w beside the three attenuation factors.
      const float a[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Range};
      memcpy(attenuation[count], a, sizeof a);
      if (cones) {
        // Theta and Phi are full cone angles; the program gets cosines of the halves, so a Theta
        // of pi/2 gives cos(pi/4), about 0.707.
        spot[count][0] = std::cos(light.Theta / 2.f);
        spot[count][1] = std::cos(light.Phi / 2.f);
        spot[count][2] = light.Falloff;
      }
      ++count;
    }
    // With no enabled lights nothing goes up and the uniforms keep their last values. Arrays left
    // unfilled because their uniform is missing are never read: SendFixed returns on a missing
    // location before touching values.
    if (count > 0) {
      SendFixed(p, UNIFORM_LIGHT_DIFFUSE, &diffuse[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_SPECULAR, &specular[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_AMBIENT, &ambient[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_POSITION, &position[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_DIRECTION, &direction[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_ATTEN, &attenuation[0][0], count);
      SendFixed(p, UNIFORM_LIGHT_SPOT, &spot[0][0], count);
    }
  }
  dwordColor(UNIFORM_TFACTOR, state.renderStates[D3DRS_TEXTUREFACTOR]);
  // Fog start, end and density, with 0 as the fourth component.
  const float fog[4] = {state.RenderStateFloat(D3DRS_FOGSTART), state.RenderStateFloat(D3DRS_FOGEND),
                        state.RenderStateFloat(D3DRS_FOGDENSITY), 0.f};
  SendFixed(p, UNIFORM_FOG, fog, 1);
  dwordColor(UNIFORM_FOG_COLOR, state.renderStates[D3DRS_FOGCOLOR]);
  // The flag is 1 when the projection puts z into w through _34, as a perspective projection does,
  // and 0 for an orthographic one.
  const float eyeDepth = projection._34 != 0.f ? 1.f : 0.f;
  SendFixed(p, UNIFORM_FOG_EYE_DEPTH, &eyeDepth, 1);
}

namespace {

// The values of a compiled program's uniform in component order (columns, then elements),
// read from its registers; false when the registers run past the file.
bool GatherRegisters(const SBlobConstant& c, const SShaderRegisterFiles& files, std::vector<double>* values) {
  // Bounds on rows, columns and elements keep the shape within what the upload functions handle.
  if (c.rows < 1 || c.rows > 4 || c.columns < 1 || c.columns > 4 || c.elements == 0 || c.elements > 256)
    return false;
  // Written as a subtraction so firstRegister + registerCount cannot overflow; with size 256 and
  // first 250, a count of 8 fails since only 6 remain.
  auto fits = [&](UINT size) { return c.firstRegister <= size && c.registerCount <= size - c.firstRegister; };
  switch (c.registerSet) {
    case BLOB_REGISTERS_FLOAT:
      // Each column (or vector) takes its first `rows` components from one register.
      if (c.registerCount != c.columns * c.elements || !fits(files.floatCount)) return false;
      for (UINT r = 0; r < c.registerCount; ++r)
        for (UINT k = 0; k < c.rows; ++k) values->push_back(files.floats[c.firstRegister + r][k]);
      return true;
    case BLOB_REGISTERS_INTEGER:
      // Integer constants are vectors only, one register per element.
      if (c.columns != 1 || c.registerCount != c.elements || !fits(kShaderIntegerConstants)) return false;
      for (UINT r = 0; r < c.registerCount; ++r)
        for (UINT k = 0; k < c.rows; ++k) values->push_back(files.integers[c.firstRegister + r][k]);
      return true;
    case BLOB_REGISTERS_BOOLEAN:
      // Each Boolean component has a register of its own, so a bool3 needs 3 registers.
      if (c.columns != 1 || c.registerCount != c.rows * c.elements || !fits(kShaderBooleanConstants)) return false;
      for (UINT r = 0; r < c.registerCount; ++r) values->push_back(files.booleans[c.firstRegister + r] ? 1 : 0);
      return true;
    default:
      return false;
  }
}

// Values are truncated to integers; rows picks the vector width, and any value above 3 uploads as
// four.
void UploadIntegers(GLint location, UINT rows, GLsizei count, const std::vector<double>& values) {
  std::vector<GLint> data;
  for (double v : values) data.push_back(static_cast<GLint>(v));
  switch (rows) {
    case 1:
      glUniform1iv(location, count, data.data());
      break;
    case 2:
      glUniform2iv(location, count, data.data());
      break;
    case 3:
      glUniform3iv(location, count, data.data());
      break;
    default:
      glUniform4iv(location, count, data.data());
      break;
  }
}

// A Boolean is any register value other than zero.
void UploadBooleans(GLint location, UINT rows, GLsizei count, const std::vector<double>& values) {
  std::vector<GLuint> data;
  for (double v : values) data.push_back(v != 0 ? 1u : 0u);
  switch (rows) {
    case 1:
      glUniform1uiv(location, count, data.data());
      break;
    case 2:
      glUniform2uiv(location, count, data.data());
      break;
    case 3:
      glUniform3uiv(location, count, data.data());
      break;
    default:
      glUniform4uiv(location, count, data.data());
      break;
  }
}

// With one column, rows gives the vector width. Otherwise the code columns * 10 + rows picks GL's
// columns-by-rows matrix call, so 3 columns of 4 rows give 34 and glUniformMatrix3x4fv; the
// gathered values are already column by column, the order GL reads without transposing.
void UploadFloats(GLint location, UINT columns, UINT rows, GLsizei count, const std::vector<double>& values) {
  const std::vector<float> floats(values.begin(), values.end());
  const float* data = floats.data();
  if (columns == 1) {
    switch (rows) {
      case 1:
        glUniform1fv(location, count, data);
        break;
      case 2:
        glUniform2fv(location, count, data);
        break;
      case 3:
        glUniform3fv(location, count, data);
        break;
      default:
        glUniform4fv(location, count, data);
        break;
    }
    return;
  }
  switch (columns * 10 + rows) {
    case 22:
      glUniformMatrix2fv(location, count, GL_FALSE, data);
      break;
    case 23:
      glUniformMatrix2x3fv(location, count, GL_FALSE, data);
      break;
    case 24:
      glUniformMatrix2x4fv(location, count, GL_FALSE, data);
      break;
    case 32:
      glUniformMatrix3x2fv(location, count, GL_FALSE, data);
      break;
    case 33:
      glUniformMatrix3fv(location, count, GL_FALSE, data);
      break;
    case 34:
      glUniformMatrix3x4fv(location, count, GL_FALSE, data);
      break;
    case 42:
      glUniformMatrix4x2fv(location, count, GL_FALSE, data);
      break;
    case 43:
      glUniformMatrix4x3fv(location, count, GL_FALSE, data);
      break;
    default:
      glUniformMatrix4fv(location, count, GL_FALSE, data);
      break;
  }
}

}  // namespace

// A constant whose registers do not fit or whose shape is out of range is skipped. Integer and
// unsigned values go up only as vectors; every other value type uploads as floats.
void CGLBackend::UploadNamedConstant(SProgram& p, const SBlobConstant& c, const SShaderRegisterFiles& files) {
  std::vector<double> values;
  if (!GatherRegisters(c, files, &values)) return;
  const GLint location = Uniform(p, c.name.c_str());
  const GLsizei count = static_cast<GLsizei>(c.elements);
  switch (c.valueType) {
    case BLOB_VALUE_INT:
      if (c.columns == 1) UploadIntegers(location, c.rows, count, values);
      break;
    case BLOB_VALUE_UINT:
      if (c.columns == 1) UploadBooleans(location, c.rows, count, values);
      break;
    default:
      UploadFloats(location, c.columns, c.rows, count, values);
      break;
  }
}

// Uploads a translated program's register files as arrays, then its named constants and sampler
// slots, on every draw without comparing to earlier values.
void CGLBackend::SetShaderConstants(SProgram& p, const CShaderTranslation& shader, const SShaderRegisterFiles& files) {
  const float (*floats)[4] = files.floats;
  const int (*integers)[4] = files.integers;
  const BOOL* booleans = files.booleans;
  const UINT floatCount = files.floatCount;
  // Each register file goes up as one array, gathered from the ranges the program reads.
  const SRegisterFile& f = shader.FloatRegisters();
  if (f.arraySize > 0) {
    std::vector<float> values(static_cast<size_t>(f.arraySize) * 4, 0.f);
    // Each range maps registers from firstRegister onward to array slots from slot: first 10,
    // count 3, slot 0 puts c10 to c12 in slots 0 to 2. Registers past the device's file are
    // skipped and their slots stay zero.
    for (const SRegisterRange& r : f.ranges)
      for (UINT i = 0; i < r.count && r.firstRegister + i < floatCount; ++i)
        memcpy(&values[(r.slot + i) * 4], floats[r.firstRegister + i], sizeof floats[0]);
    glUniform4fv(Uniform(p, f.arrayName.c_str()), static_cast<GLsizei>(f.arraySize), values.data());
  }
  const SRegisterFile& n = shader.IntegerRegisters();
  if (n.arraySize > 0) {
    std::vector<GLint> values(static_cast<size_t>(n.arraySize) * 4, 0);
    for (const SRegisterRange& r : n.ranges)
      for (UINT i = 0; i < r.count && r.firstRegister + i < kShaderIntegerConstants; ++i)
        memcpy(&values[(r.slot + i) * 4], integers[r.firstRegister + i], sizeof integers[0]);
    glUniform4iv(Uniform(p, n.arrayName.c_str()), static_cast<GLsizei>(n.arraySize), values.data());
  }
  const SRegisterFile& b = shader.BooleanRegisters();
  if (b.arraySize > 0) {
    std::vector<GLint> values(b.arraySize, 0);
    for (const SRegisterRange& r : b.ranges)
      for (UINT i = 0; i < r.count && r.firstRegister + i < kShaderBooleanConstants; ++i)
        values[r.slot + i] = booleans[r.firstRegister + i] ? 1 : 0;
    glUniform1iv(Uniform(p, b.arrayName.c_str()), static_cast<GLsizei>(b.arraySize), values.data());
  }
  for (const SBlobConstant& c : shader.NamedConstants()) UploadNamedConstant(p, c, files);
  // Each sampler uniform reads the texture unit for its slot, the same unit ApplySamplers bound
  // for that slot.
  for (const SShaderSampler& sampler : shader.Samplers())
    glUniform1i(Uniform(p, sampler.name.c_str()), static_cast<GLint>(sampler.slot));
}

// The steps run in an order the later ones rely on: targets, render states, samplers, program,
// uniforms and constants, then vertex input and the GL draw.
void CGLBackend::Draw(const CDeviceState& state, const SDrawCall& draw) {
  MakeCurrent();
  BindTargets(draw.targets, draw.depthStencil);
  // Any attached depth buffer allows the depth test; a pre-transformed declaration turns the clip
  // planes off.
  ApplyRenderStates(state, draw.depthStencil.handle != 0, draw.declaration->IsPreTransformed());
  ETextureKind kinds[kMaxSamplers];
  for (UINT i = 0; i < kMaxSamplers; ++i) {
    const CBaseTexture* texture = state.textures[i];
    // These kinds decide both the bound units and the program key, so the program is built for the
    // textures actually set.
    kinds[i] = !texture ? TEXTURE_NONE : texture->IsCube() ? TEXTURE_CUBE : TEXTURE_2D;
  }
  ApplySamplers(state, kinds);
  const CShaderTranslation* vertexProgram = state.vertexShader ? &state.vertexShader->Translation() : nullptr;
  const CShaderTranslation* pixelProgram = state.pixelShader ? &state.pixelShader->Translation() : nullptr;
  const SFixedFunctionKey key = CFixedFunctionProgram::BuildKey(state, *draw.declaration, kinds,
                                                                vertexProgram != nullptr, pixelProgram != nullptr);
  SProgram& program = ProgramFor(key, vertexProgram, pixelProgram);
  if (!program.linked) return;  // reported when it failed; nothing sensible to draw with
  // The program must be current before SetUniforms, which also sets its sampler uniforms on first
  // use.
  UseProgram(program.name);
  SetUniforms(program, state, key);
  if (vertexProgram)
    SetShaderConstants(program, *vertexProgram,
                       {state.vertexConstantsF, kVertexShaderFloatConstants, state.vertexConstantsI,
                        state.vertexConstantsB});
  if (pixelProgram)
    SetShaderConstants(program, *pixelProgram,
                       {state.pixelConstantsF, kPixelShaderFloatConstants, state.pixelConstantsI,
                        state.pixelConstantsB});
  // Comes after the program is chosen, since the vertex program's input locations decide where
  // attributes go.
  BindVertexInput(state, draw, vertexProgram);
  const GLenum mode = PrimitiveMode(draw.type);
  const GLsizei count = static_cast<GLsizei>(draw.vertexCount);
  if (!draw.indexed) {
    // startVertex counts vertices from the start of the streams.
    glDrawArrays(mode, static_cast<GLint>(draw.startVertex), count);
    return;
  }
  const GLenum indexType = draw.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // Byte offset of the first index: startIndex 6 with 2-byte indices starts 12 bytes in.
  size_t offset = static_cast<size_t>(draw.startIndex) * draw.indexSize;
  if (draw.userIndices) {
    BindIndices(m_streamIndices);
    // Client indices are copied from their first byte, so the draw starts at offset 0.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, draw.userIndexBytes, draw.userIndices, GL_STREAM_DRAW);
    offset = 0;
  } else {
    BindIndices(static_cast<GLuint>(draw.indexBuffer));
  }
  // baseVertex is added to every index before vertices are fetched.
  glDrawElementsBaseVertex(mode, count, indexType, reinterpret_cast<const void*>(offset), draw.baseVertex);
}

// Reads only uncompressed colour targets and returns false for depth buffers, missing handles or
// formats, and compressed formats. It uses the separate read framebuffer, so the draw
// framebuffer's attachments and their record stay as they were.
bool CGLBackend::ReadTarget(const STargetRef& target, void* data, UINT pitch) {
  if (!target.handle || target.isDepthBuffer || !target.format || target.format->blockSize > 1) return false;
  MakeCurrent();
  BindFramebuffer(GL_FRAMEBUFFER, m_readFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FaceTarget(target), static_cast<GLuint>(target.handle),
                         static_cast<GLint>(target.level));
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Row length in pixels, as for uploads, so a pitch wider than the row leaves gaps in the
  // caller's memory.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / target.format->blockBytes));
  // Rows come bottom first in GL's terms, which is Direct3D's top row first here; the upload
  // description of the format is also its layout in memory.
  glReadPixels(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height),
               target.format->glFormat, target.format->glType, data);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The texture is detached so the read framebuffer does not keep it.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  // Any GL error raised since the last check turns the result into false.
  return glGetError() == GL_NO_ERROR;
}

void CGLBackend::CopyTarget(const STargetRef& source, const RECT& sourceRect, const STargetRef& dest,
                            const RECT& destRect, bool linear) {
  MakeCurrent();
  BindFramebuffer(GL_FRAMEBUFFER, m_readFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FaceTarget(source), static_cast<GLuint>(source.handle),
                         static_cast<GLint>(source.level));
  STargetRef targets[kMaxRenderTargets];
  targets[0] = dest;
  // BindTargets puts the destination alone in slot 0 of the draw framebuffer with no depth and
  // updates its record, so the next draw reattaches its own targets.
  BindTargets(targets, STargetRef());
  // The bindings are then split: reading from the source's framebuffer, drawing into the
  // destination's.
  BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  ForgetAppliedStates();
  // The scissor and colour mask are set outside the cached groups, which were forgotten just
  // before.
  glDisable(GL_SCISSOR_TEST);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Both rectangles pass as left, top, right, bottom; when their sizes differ the picture is
  // scaled with the chosen filter.
  glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, destRect.left, destRect.top,
                    destRect.right, destRect.bottom, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
  // Both bindings go back to 0 and the record says so, so the next draw binds its framebuffer
  // again.
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads from whichever read framebuffer and buffer the caller set up. On a zero size or a GL
// error, shown is left untouched.
void CGLBackend::ReadShown(int width, int height, bool bottomRowFirst, ScreenPixels& shown) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  if (glGetError() != GL_NO_ERROR) return;
  shown.width = static_cast<unsigned>(width);
  shown.height = static_cast<unsigned>(height);
  shown.rgba.resize(rows.size());
  for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
    // With bottomRowFirst and a height of 4, output rows 0 to 3 come from read rows 3 down to 0.
    const size_t from = bottomRowFirst ? static_cast<size_t>(height) - 1 - row : row;
    std::memcpy(&shown.rgba[row * rowBytes], &rows[from * rowBytes], rowBytes);
  }
  // A screen has no alpha.
  for (size_t alpha = 3; alpha < shown.rgba.size(); alpha += 4) shown.rgba[alpha] = 0xFF;
}

void CGLBackend::Present(const STargetRef& backBuffer, ScreenPixels* shown) {
  MakeCurrent();
  BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
  // The back buffer's level 0 is read through the read framebuffer.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         static_cast<GLuint>(backBuffer.handle), 0);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Drawing into the default framebuffer targets its back buffer, which the swap then shows.
  glDrawBuffer(GL_BACK);
  ForgetAppliedStates();
  glDisable(GL_SCISSOR_TEST);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  int width = 0, height = 0;
  // The drawable size is in pixels and can differ from the window's size in screen units; the blit
  // fills it.
  SDL_GL_GetDrawableSize(m_window, &width, &height);
  // Memory row 0 is the top of the picture; the window's row 0 is its bottom.
  glBlitFramebuffer(0, 0, static_cast<GLint>(backBuffer.width), static_cast<GLint>(backBuffer.height), 0, height, width,
                    0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (shown) {
    // The window shows the back buffer as it is when their sizes agree: the picture is read from
    // the back buffer then, since an offscreen window's surface keeps the size it was made with
    // when the window is resized later. Otherwise the window is read, its row 0 at the bottom.
    const bool backBufferShown = width == static_cast<int>(backBuffer.width) &&
                                 height == static_cast<int>(backBuffer.height);
    if (backBufferShown) {
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
      BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
    }
    // The picture is read before the swap, after which the back buffer's contents are undefined.
    ReadShown(width, height, !backBufferShown, *shown);
  }
  SDL_GL_SwapWindow(m_window);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Adds to the counters instead of setting them, so several backends can be summed into one struct.
void CGLBackend::CountObjects(ZkTestD3DBackendObjects* objects) const {
  objects->textures += m_textures.Count();
  objects->depthBuffers += m_depthBuffers.Count();
  objects->buffers += m_buffers.Count();
  objects->shaderObjects += m_shaderObjects.size() + m_translatedObjects.size();
  objects->linkedPrograms += m_linkedPrograms.size();
  objects->fixedFunctionPrograms += m_fixedFunctionPrograms.size();
  objects->mixedPrograms += m_mixedPrograms.size();
  objects->translatedShaders += m_translatedShaders.size();
}
