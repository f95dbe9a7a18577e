/*
 * Gives each kind of Direct3D 9 object a pair of functions: one creates and fills the kind's
 * objects, the other binds them and draws with them. A make function pushes what it creates into a
 * list in creation order, and the matching draw function reads the list back by index, so the
 * order of the Keep calls in a make function fixes the indices its draw function uses.
 * RunD3DResourceRound takes one kind through make, draw, unbinding every slot, releasing the list
 * and presenting. The PNG picture and the assembled shaders are built once, on first use, and
 * later rounds reuse them.
 */
#include "D3DResourceRounds.h"

#include <string>
#include <utility>

#include "D3DTestDevice.h"
#include "ImageWriter.h"
#include "d3dx9.h"

namespace {

// Sizes as a game's: a 256 x 256 picture, a 96 KB vertex or index list.
constexpr UINT kTextureSide = 256;
// Six cube faces of 64 x 64 texels at 4 bytes each come to 98304 bytes, the same 96 KB as
// kBufferBytes.
constexpr UINT kCubeSide = 64;
// Side of the render-target texture and surfaces, the depth-stencil surface and the PNG picture
// that D3DX loads.
constexpr UINT kTargetSide = 128;
// 98304 bytes hold 4915 colour vertices of 20 bytes, which make 1638 triangles with one vertex
// left over, or 49152 16-bit indices, which make 16384 triangles.
constexpr UINT kBufferBytes = 96 * 1024;
constexpr float kScreen = 64.f;  // the drawn quads cover this much of the back buffer

// Field order must match kScreenFVF: pre-transformed position, diffuse colour, then one 2D texture
// coordinate.
struct SScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// s, t, r form one three-component texture coordinate, a direction into the cube;
// D3DFVF_TEXCOORDSIZE3(0) declares set 0 that wide.
struct SCubeVertex {
  float x, y, z, rhw;
  float s, t, r;
};
constexpr DWORD kCubeFVF = D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);

// 20 bytes, with the colour at offset 16, which is the layout MakeVertexDeclaration describes.
struct SColorVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
constexpr DWORD kColorFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Positions are not pre-transformed; they run from -1 to 1 so that the vertex shader's `mov oPos,
// v0` puts them straight into clip space.
struct SWorldVertex {
  float x, y, z;
  D3DCOLOR color;
};
constexpr DWORD kWorldFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The downcast is right only when the object really is a T, so each draw function relies on its
// make function's push order.
template <class T>
T* As(IUnknown* object) {
  return static_cast<T*>(object);
}

// Keeps what a create call made; read through its address, since the call fills it.
template <class T>
bool Keep(HRESULT result, T** object, std::vector<IUnknown*>* made) {
  if (FAILED(result) || !*object) return false;
  made->push_back(*object);
  return true;
}

// Texels that differ from their neighbours, so that no upload can be skipped as all alike.
void FillTexels(const D3DLOCKED_RECT& locked, UINT width, UINT height) {
  for (UINT y = 0; y < height; ++y) {
    DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                          static_cast<size_t>(y) * locked.Pitch);
    // Alpha is always opaque; the low 24 bits change with both x and y.
    for (UINT x = 0; x < width; ++x) row[x] = 0xFF000000u | ((x * 0x010307u) ^ (y * 0x070301u));
  }
}

bool FillTexture(IDirect3DTexture9* texture, UINT side) {
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
  FillTexels(locked, side, side);
  return SUCCEEDED(texture->UnlockRect(0));
}

// Brackets a kind's draws in a scene of their own.
template <class Draws>
bool InScene(IDirect3DDevice9* device, Draws draws) {
  if (FAILED(device->BeginScene())) return false;
  const bool drawn = draws();
  return SUCCEEDED(device->EndScene()) && drawn;
}

// kScreen equals CD3DTestDevice's 64 x 64 back buffer, so the quad covers it with texture
// coordinates 0..1.
bool DrawScreenQuad(IDirect3DDevice9* device, D3DCOLOR color = 0xFFFFFFFF) {
  const SScreenVertex quad[4] = {{0, 0, 0.5f, 1, color, 0, 0},
                                 {kScreen, 0, 0.5f, 1, color, 1, 0},
                                 {0, kScreen, 0.5f, 1, color, 0, 1},
                                 {kScreen, kScreen, 0.5f, 1, color, 1, 1}};
  device->SetFVF(kScreenFVF);
  return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
}

// The texture stays bound after this returns; UnbindD3DResources clears it.
bool DrawWithTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture) {
  if (FAILED(device->SetTexture(0, texture))) return false;
  return InScene(device, [&] { return DrawScreenQuad(device); });
}

// A vertex list of small triangles over the screen, as many as `bytes` hold.
bool FillColorVertices(IDirect3DVertexBuffer9* buffer, UINT bytes, DWORD lockFlags) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, lockFlags))) return false;
  SColorVertex* vertices = static_cast<SColorVertex*>(data);
  const UINT count = bytes / sizeof(SColorVertex);
  for (UINT i = 0; i < count; ++i) {
    const float x = static_cast<float>((i / 3) % 60), y = static_cast<float>((i / 180) % 60);
    const UINT corner = i % 3;
    // Opaque colour that changes with i.
    vertices[i] = {x + (corner == 1 ? 4.f : 0.f), y + (corner == 2 ? 4.f : 0.f), 0.5f, 1.f,
                   0xFF000000u | i * 2654435761u};
  }
  return SUCCEEDED(buffer->Unlock());
}

// Always draws a full kBufferBytes worth of vertices, so it suits only buffers created that large.
bool DrawColorBuffer(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer) {
  device->SetFVF(kColorFVF);
  if (FAILED(device->SetStreamSource(0, buffer, 0, sizeof(SColorVertex)))) return false;
  // 98304 / 20 / 3 = 1638 triangles.
  const UINT triangles = kBufferBytes / sizeof(SColorVertex) / 3;
  return InScene(
      device, [&] { return SUCCEEDED(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles)); });
}

// Draws into `target` (with no depth buffer), then binds the device's own targets again.
template <class Draws>
bool DrawInto(IDirect3DDevice9* device, IDirect3DSurface9* target, IDirect3DSurface9* depth,
              Draws draws) {
  IDirect3DSurface9* ownTarget = nullptr;
  IDirect3DSurface9* ownDepth = nullptr;
  if (FAILED(device->GetRenderTarget(0, &ownTarget))) return false;
  device->GetDepthStencilSurface(&ownDepth);
  // If SetRenderTarget fails the depth surface is never set, but the restore below still runs.
  bool drawn = SUCCEEDED(device->SetRenderTarget(0, target)) &&
               SUCCEEDED(device->SetDepthStencilSurface(depth));
  drawn = drawn && InScene(device, draws);
  device->SetRenderTarget(0, ownTarget);
  device->SetDepthStencilSurface(ownDepth);
  ownTarget->Release();
  if (ownDepth) ownDepth->Release();
  return drawn;
}

// The vertex shader passes position and colour through; the pixel shader outputs the interpolated
// diffuse colour.
const char kVertexShader[] = "vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1\n";
const char kPixelShader[] = "ps_1_1\nmov r0, v0\n";

// Encoded on the first call, as a function-local static; every later D3DX round loads the same
// bytes.
const std::string& PngPicture() {
  static const std::string png = EncodePng(RgbaImage::Pattern(kTargetSide, kTargetSide));
  return png;
}

// ---- the kinds ----

bool MakeTexture(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DTexture9* texture = nullptr;
  return Keep(device->CreateTexture(kTextureSide, kTextureSide, 1, 0, D3DFMT_A8R8G8B8,
                                    D3DPOOL_MANAGED, &texture, nullptr),
              &texture, made) &&
         FillTexture(texture, kTextureSide);
}

// A level count of 0 with D3DUSAGE_AUTOGENMIPMAP; only level 0 is filled here.
bool MakeAutoMipTexture(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DTexture9* texture = nullptr;
  return Keep(device->CreateTexture(kTextureSide, kTextureSide, 0, D3DUSAGE_AUTOGENMIPMAP,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              &texture, made) &&
         FillTexture(texture, kTextureSide);
}

// Shared by the Texture, AutoMipTexture and D3DXTexture kinds; for each of them made[0] is an
// IDirect3DTexture9.
bool DrawTexture(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  return DrawWithTexture(device, As<IDirect3DTexture9>(made[0]));
}

bool MakeCubeTexture(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DCubeTexture9* cube = nullptr;
  if (!Keep(device->CreateCubeTexture(kCubeSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube,
                                      nullptr),
            &cube, made))
    return false;
  // Face values 0..5 are the six D3DCUBEMAP_FACES in order.
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    if (FAILED(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0)))
      return false;
    FillTexels(locked, kCubeSide, kCubeSide);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  return true;
}

bool DrawCubeTexture(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  if (FAILED(device->SetTexture(0, As<IDirect3DCubeTexture9>(made[0])))) return false;
  // Each direction has a first component of 1 and t, r from -1 to 1, so across the quad it points
  // mostly into the +X face.
  const SCubeVertex quad[4] = {{0, 0, 0.5f, 1, 1, 1, -1},
                               {kScreen, 0, 0.5f, 1, 1, 1, 1},
                               {0, kScreen, 0.5f, 1, 1, -1, -1},
                               {kScreen, kScreen, 0.5f, 1, 1, -1, 1}};
  device->SetFVF(kCubeFVF);
  return InScene(device, [&] {
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
  });
}

// Render-target textures must live in the default pool; it is not filled here, because the draw
// step fills it by drawing into it.
bool MakeRenderTargetTexture(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DTexture9* texture = nullptr;
  return Keep(device->CreateTexture(kTargetSide, kTargetSide, 1, D3DUSAGE_RENDERTARGET,
                                    D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              &texture, made);
}

// Drawn into first (its fill), then drawn with.
bool DrawRenderTargetTexture(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  IDirect3DTexture9* texture = As<IDirect3DTexture9>(made[0]);
  IDirect3DSurface9* level = nullptr;
  // GetSurfaceLevel adds a reference, which is released once drawing into the level is done and
  // before the texture is used as a source.
  if (FAILED(texture->GetSurfaceLevel(0, &level))) return false;
  const bool filled = DrawInto(device, level, nullptr, [&] {
    return SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.f, 0)) &&
           DrawScreenQuad(device, 0xFFC0A000);
  });
  level->Release();
  return filled && DrawWithTexture(device, texture);
}

bool MakeD3DXTexture(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  const std::string& png = PngPicture();
  IDirect3DTexture9* texture = nullptr;
  // D3DX_DEFAULT takes the size from the image and builds a full mip chain; the format is forced
  // to A8R8G8B8 in the managed pool.
  return Keep(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<UINT>(png.size()),
                                                  D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              &texture, made);
}

bool MakeVertexBuffer(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  return Keep(device->CreateVertexBuffer(kBufferBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                         &buffer, nullptr),
              &buffer, made) &&
         FillColorVertices(buffer, kBufferBytes, 0);
}

// Dynamic buffers must be in the default pool, and D3DLOCK_DISCARD is the lock flag for writing a
// dynamic buffer whole.
bool MakeDynamicVertexBuffer(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  return Keep(device->CreateVertexBuffer(kBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                         D3DPOOL_DEFAULT, &buffer, nullptr),
              &buffer, made) &&
         FillColorVertices(buffer, kBufferBytes, D3DLOCK_DISCARD);
}

bool DrawVertexBuffer(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  return DrawColorBuffer(device, As<IDirect3DVertexBuffer9>(made[0]));
}

// The index list and the three vertices it draws over and over.
bool MakeIndexBuffer(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DIndexBuffer9* indices = nullptr;
  if (!Keep(device->CreateIndexBuffer(kBufferBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                      D3DPOOL_MANAGED, &indices, nullptr),
            &indices, made))
    return false;
  void* data = nullptr;
  if (FAILED(indices->Lock(0, 0, &data, 0))) return false;
  WORD* words = static_cast<WORD*>(data);
  for (UINT i = 0; i < kBufferBytes / sizeof(WORD); ++i) words[i] = static_cast<WORD>(i % 3);
  indices->Unlock();
  IDirect3DVertexBuffer9* vertices = nullptr;
  return Keep(device->CreateVertexBuffer(3 * sizeof(SColorVertex), D3DUSAGE_WRITEONLY, 0,
                                         D3DPOOL_MANAGED, &vertices, nullptr),
              &vertices, made) &&
         FillColorVertices(vertices, 3 * sizeof(SColorVertex), 0);
}

bool DrawIndexBuffer(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  device->SetFVF(kColorFVF);
  if (FAILED(device->SetIndices(As<IDirect3DIndexBuffer9>(made[0]))) ||
      FAILED(
          device->SetStreamSource(0, As<IDirect3DVertexBuffer9>(made[1]), 0, sizeof(SColorVertex))))
    return false;
  // 98304 / 2 / 3 = 16384 triangles.
  const UINT triangles = kBufferBytes / sizeof(WORD) / 3;
  return InScene(device, [&] {
    // Base vertex 0, lowest index 0, three vertices in use, starting at index 0.
    return SUCCEEDED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, triangles));
  });
}

bool MakeRenderTargetSurface(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DSurface9* surface = nullptr;
  // Not lockable (FALSE); it is only drawn into and copied from.
  return Keep(device->CreateRenderTarget(kTargetSide, kTargetSide, D3DFMT_A8R8G8B8,
                                         D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
              &surface, made);
}

// Drawn into, then copied onto the back buffer.
bool DrawRenderTargetSurface(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  // The 128 x 128 surface is cleared, drawn into, then scaled down onto the back buffer with
  // linear filtering.
  IDirect3DSurface9* surface = As<IDirect3DSurface9>(made[0]);
  const bool drawn = DrawInto(device, surface, nullptr, [&] {
    return SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF408020, 1.f, 0)) &&
           DrawScreenQuad(device);
  });
  IDirect3DSurface9* backBuffer = nullptr;
  if (!drawn || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
    return false;
  const bool copied =
      SUCCEEDED(device->StretchRect(surface, nullptr, backBuffer, nullptr, D3DTEXF_LINEAR));
  backBuffer->Release();
  return copied;
}

bool MakeDepthStencilSurface(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DSurface9* surface = nullptr;
  // D24S8 matches the device's automatic depth-stencil format.
  return Keep(device->CreateDepthStencilSurface(kTargetSide, kTargetSide, D3DFMT_D24S8,
                                                D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
              &surface, made);
}

bool DrawDepthStencilSurface(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return false;
  // Bound together with the back buffer, which a 128 x 128 depth buffer is large enough for. Only
  // depth and stencil are cleared, so the colour from earlier draws stays.
  const bool drawn = DrawInto(device, backBuffer, As<IDirect3DSurface9>(made[0]), [&] {
    return SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.f, 0)) &&
           DrawScreenQuad(device);
  });
  backBuffer->Release();
  return drawn;
}

bool MakeOffscreenSurface(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  IDirect3DSurface9* surface = nullptr;
  D3DSURFACE_DESC desc;
  IDirect3DSurface9* backBuffer = nullptr;
  // Takes the back buffer's size and format because GetRenderTargetData needs a system-memory
  // destination of the same size and format.
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return false;
  backBuffer->GetDesc(&desc);
  backBuffer->Release();
  return Keep(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                  D3DPOOL_SYSTEMMEM, &surface, nullptr),
              &surface, made);
}

// Filled from what was drawn: the back buffer read into it.
bool DrawOffscreenSurface(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  IDirect3DSurface9* backBuffer = nullptr;
  // The quad is drawn into the current render target, the back buffer, before it is read into the
  // system-memory surface.
  if (!InScene(device, [&] { return DrawScreenQuad(device, 0xFF80FF80); }) ||
      FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
    return false;
  const bool read =
      SUCCEEDED(device->GetRenderTargetData(backBuffer, As<IDirect3DSurface9>(made[0])));
  backBuffer->Release();
  return read;
}

bool MakeVertexDeclaration(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  // A 16-byte float4 pre-transformed position at offset 0 and a colour at offset 16, matching
  // SColorVertex.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  return Keep(device->CreateVertexDeclaration(elements, &declaration), &declaration, made);
}

bool DrawVertexDeclaration(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  // The declaration replaces the FVF, so no SetFVF call is needed before this draw.
  if (FAILED(device->SetVertexDeclaration(As<IDirect3DVertexDeclaration9>(made[0])))) return false;
  const SColorVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFF0000},
                                {kScreen, 0, 0.5f, 1, 0xFF00FF00},
                                {0, kScreen, 0.5f, 1, 0xFF0000FF},
                                {kScreen, kScreen, 0.5f, 1, 0xFFFFFFFF}};
  return InScene(device, [&] {
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
  });
}

bool MakeShaders(IDirect3DDevice9* device, std::vector<IUnknown*>* made) {
  // Assembled once, on the first call; an empty token list means the source did not assemble, and
  // every later call then fails the same way. made[0] is the vertex shader and made[1] the pixel
  // shader.
  static const std::vector<DWORD> vertexCode = AssembleD3DShader(kVertexShader);
  static const std::vector<DWORD> pixelCode = AssembleD3DShader(kPixelShader);
  if (vertexCode.empty() || pixelCode.empty()) return false;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  return Keep(device->CreateVertexShader(vertexCode.data(), &vertexShader), &vertexShader, made) &&
         Keep(device->CreatePixelShader(pixelCode.data(), &pixelShader), &pixelShader, made);
}

// The pair together, then each half with the fixed-function other half.
bool DrawShaders(IDirect3DDevice9* device, const std::vector<IUnknown*>& made) {
  IDirect3DVertexShader9* vertexShader = As<IDirect3DVertexShader9>(made[0]);
  IDirect3DPixelShader9* pixelShader = As<IDirect3DPixelShader9>(made[1]);
  const SWorldVertex quad[4] = {{-1, 1, 0.5f, 0xFFFF8000},
                                {1, 1, 0.5f, 0xFF00FF80},
                                {-1, -1, 0.5f, 0xFF8000FF},
                                {1, -1, 0.5f, 0xFFFFFFFF}};
  device->SetFVF(kWorldFVF);
  return InScene(device, [&] {
    // All three draws share one scene. Once one step fails, `&&` skips the steps after it, and a
    // null shader leaves that stage fixed-function.
    bool drawn = true;
    const std::pair<IDirect3DVertexShader9*, IDirect3DPixelShader9*> pairs[] = {
        {vertexShader, nullptr}, {nullptr, pixelShader}, {vertexShader, pixelShader}};
    for (const auto& [vertex, pixel] : pairs) {
      drawn = drawn && SUCCEEDED(device->SetVertexShader(vertex)) &&
              SUCCEEDED(device->SetPixelShader(pixel)) &&
              SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
    }
    return drawn;
  });
}

}  // namespace

const std::vector<SD3DResourceKind>& D3DResourceKinds() {
  // Built once; a kind's name is its string here, and several kinds share a draw function.
  static const std::vector<SD3DResourceKind> kinds = {
      {"Texture", MakeTexture, DrawTexture},
      {"AutoMipTexture", MakeAutoMipTexture, DrawTexture},
      {"CubeTexture", MakeCubeTexture, DrawCubeTexture},
      {"RenderTargetTexture", MakeRenderTargetTexture, DrawRenderTargetTexture},
      {"D3DXTexture", MakeD3DXTexture, DrawTexture},
      {"ManagedVertexBuffer", MakeVertexBuffer, DrawVertexBuffer},
      {"DynamicVertexBuffer", MakeDynamicVertexBuffer, DrawVertexBuffer},
      {"IndexBuffer", MakeIndexBuffer, DrawIndexBuffer},
      {"RenderTargetSurface", MakeRenderTargetSurface, DrawRenderTargetSurface},
      {"DepthStencilSurface", MakeDepthStencilSurface, DrawDepthStencilSurface},
      {"OffscreenSurface", MakeOffscreenSurface, DrawOffscreenSurface},
      {"VertexDeclaration", MakeVertexDeclaration, DrawVertexDeclaration},
      {"Shaders", MakeShaders, DrawShaders},
  };
  return kinds;
}

void UnbindD3DResources(IDirect3DDevice9* device) {
  // Clears all 8 texture stages but only stream 0, which is the only stream any kind uses.
  for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
  device->SetVertexDeclaration(nullptr);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
}

void ReleaseD3DResources(std::vector<IUnknown*>* made) {
  // The list holds one reference per object, taken by its create call; after this the list is
  // empty.
  for (IUnknown* object : *made) object->Release();
  made->clear();
}

bool RunD3DResourceRound(IDirect3DDevice9* device, const SD3DResourceKind& kind) {
  std::vector<IUnknown*> made;
  // `&&` skips the draw when make failed. Unbinding comes before release, so the device no longer
  // points at the released objects.
  bool done = kind.make(device, &made) && kind.draw(device, made);
  UnbindD3DResources(device);
  ReleaseD3DResources(&made);
  // Present runs even after a failed step, so each round ends with one Present; the round fails if
  // any step failed.
  return SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)) && done;
}
