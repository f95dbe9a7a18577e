/*
 * Implements the fixed-function path declared in the header. Preparation gives each mesh a static
 * buffer made compatible with one declaration of GenericVertexElements, which is created on first
 * use and shared by every mesh. RenderScene sets the frame's states, then sends each visible mesh,
 * by its blending value and dissolve, to RenderMesh, to the deferred blended list, or to both. The
 * surface functions split a mesh's surfaces by the blended flag, so any surface is drawn by at
 * most one of them. Morphing and skinned blended meshes are rebuilt on the CPU into the renderer's
 * dynamic vertex buffer; the others draw from their own static streams.
 */
#include "shaders/GenericPass.h"

#include <algorithm>
#include <cstring>

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/EngineRenderer.h"
#include "d3d/MeshVertexBuffer.h"
#include "d3d/VertexElements.h"
#include "scene/Bone.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "scene/ScenePasses.h"
#include "scene/Surface.h"

// All elements are in stream 0, and each offset is the sum of the sizes before it: 0, 12, 24, 32,
// 40, 52. VertexSize adds them back up to 64 bytes.
const D3DVERTEXELEMENT9 GenericVertexElements[7] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 40, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 52, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END()};

namespace {

const char kSource[] = "GenericPass";
// A bone slot holding this value contributes nothing to skinning. A vertex whose four slots all
// hold it keeps its own position and normal.
constexpr WORD kNoBone = 0xFFFF;
// Surfaces with this flag are drawn only by RenderBlendedSurface, and surfaces without it only by
// RenderSurface.
constexpr WORD kFlagBlended = 0x0001;
// Picks additive blending (destination ONE) over INVSRCALPHA for a blended surface.
constexpr WORD kFlagAddBlend = 0x0002;
// Turns culling off for the surface; otherwise counter-clockwise faces are culled.
constexpr WORD kFlagTwoSided = 0x0004;
// Lets a surface that has a colour-0 texture also take the reflection program. A surface without
// one takes reflection whenever it is possible.
constexpr WORD kFlagReflection = 0x0100;
// The edge lines' vertex: position, diffuse, specular, one texture pair (FVF 0x1C2).
constexpr DWORD kEdgeFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
struct EdgeVertex {
  float x, y, z;
  D3DCOLOR diffuse, specular;
  float u, v;
};
// 3 position floats (12 bytes), plus two colours (8), plus one texture pair (8), gives 28. This
// must match the stride given to DrawIndexedPrimitiveUP.
static_assert(sizeof(EdgeVertex) == 28);

// One stage of a fixed texture-stage program; 0 leaves an argument alone.
struct StageProgram {
  // Each field is a value for the texture-stage state of the same name. colorOp and alphaOp are
  // always written.
  UINT colorOp, colorArg0, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// Reflection over a colour-0 texture, and reflection without one (stages 0 to 2).
const StageProgram kReflectionOverTexture[3] = {
    {D3DTOP_SELECTARG1, 0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_CURRENT},
    {D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT, 0},
    {D3DTOP_MODULATE, 0, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_DIFFUSE,
     D3DTA_CURRENT}};
// Stage 1 multiplies the current colour by the reflection texture.
const StageProgram kReflectionAlone[3] = {
    {D3DTOP_SELECTARG1, 0, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, 0, D3DTOP_SELECTARG1,
     D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, 0},
    {D3DTOP_MODULATE, 0, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
     D3DTA_TEXTURE},
    {D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
     0}};

// A missing envelope reads as 0, so a mesh without a dissolve envelope counts as fully opaque.
float EnvelopeValue(CEnvelopeInterface* envelope) {
  return envelope != nullptr ? envelope->GetValue() : 0.0f;
}

// A null slot gives a null texture, which every caller treats as "no texture in this slot".
CTextureInterface* SlotTexture(SurfaceTexture* slot) {
  return slot != nullptr ? slot->pTextureImage : nullptr;
}

// Any positive specular channel enables the specular stage. A null material never does.
bool HasSpecular(CMaterialInterface* material) {
  if (material == nullptr) return false;
  const D3DCOLORVALUE& specular = material->GetD3DMaterial()->Specular;
  return specular.r > 0.0f || specular.g > 0.0f || specular.b > 0.0f;
}

}  // namespace

// What a surface is drawn with, as the surface functions decide it.
struct CGenericPass::SurfaceTextures {
  CTextureInterface* color0;
  CTextureInterface* color1;
  // Kept beside color1 because its wOpacity is used as the stage-1 operation.
  SurfaceTexture* color1Slot;
  CTextureInterface* reflection;

  explicit SurfaceTextures(CSurface* surface)
      : color0(SlotTexture(surface->GetColor0Texture())),
        color1(SlotTexture(surface->GetColor1Texture())),
        color1Slot(surface->GetColor1Texture()),
        reflection(SlotTexture(surface->GetReflectionTexture())) {}
};

// The three storage interfaces are fetched once here, so the renderer must already provide them
// when the pass is built.
CGenericPass::CGenericPass(CEngineRenderer* renderer, CEngineLog* log)
    : m_pRenderer(renderer),
      m_pLog(log),
      m_pVertexShaders(renderer->GetVertexShaderStorageInterface()),
      m_pVertexBuffers(renderer->GetVertexBufferStorageInterface()),
      m_pPixelShaders(renderer->GetPixelShaderStorageInterface()) {}

// --- preparation ---

void CGenericPass::PrepareScene(CSceneInterface* scene) {
  if (scene == nullptr) return;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo,
        "- Preparing Scene: %s For Default Coded Rendering Path\n", scene->GetName());
  // Meshes that are not CMesh are skipped without a log line.
  for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i)
    if (auto* mesh = dynamic_cast<CMesh*>(scene->GetMesh(i))) PrepareMesh(mesh);
}

void CGenericPass::PrepareMesh(CMesh* mesh) {
  if (mesh == nullptr) return;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo,
        "- Preparing Mesh: %s For Default Coded Rendering Path\n", mesh->GetName());
  // The morph target's vertices go into the bank together with the mesh's own, for the same vertex
  // count.
  CMesh* target = mesh->GetMorphTargetObject();
  // The bank reads as many target vertices as the mesh has: a smaller target is left out.
  Vertex* targetVertices = target != nullptr && target->GetNumberOfVertices() >= mesh->GetNumberOfVertices()
                               ? target->GetVertices()
                               : nullptr;
  // The flag argument asks the bank for a dynamic buffer when the mesh reports dynamic buffers.
  CVertexBufferInterface* buffer = m_pVertexBuffers->CreateVertexBuffer(
      mesh->GetVertices(), targetVertices, mesh->GetNumberOfVertices(), mesh->GetName(), 0,
      mesh->GetHasDynamicBuffers());
  auto* meshBuffer = dynamic_cast<CMeshVertexBuffer*>(buffer);
  // Reached when the bank returns nothing or a buffer that is not a CMeshVertexBuffer.
  if (meshBuffer == nullptr) FatalErrorWithTitle("Error While Creating VB", "Can't Create");
  // The bank hands out the buffer the mesh holds when its vertices are the same, with a
  // reference more that the mesh does not take.
  if (meshBuffer == mesh->GetVertexBuffer(0))
    meshBuffer->Release();
  else
    mesh->SetGenericPathData(meshBuffer);
  // Declaration is called here only after the buffer exists. Its first call creates the shared
  // declaration, and a failure names this mesh.
  meshBuffer->CreateCompatibleWith(Declaration(mesh)->GetVertexElement());
}

// Builds the declaration once and returns the cached one afterwards. A failed creation stays null
// and is fatal on every call.
CVertexDeclarationInterface* CGenericPass::Declaration(CMesh* mesh) {
  if (m_pDeclaration == nullptr)
    m_pDeclaration = m_pRenderer->GetVertexDeclarationStorageInterface()->CreateVertexDeclaration(
        const_cast<D3DVERTEXELEMENT9*>(GenericVertexElements));
  if (m_pDeclaration == nullptr)
    FatalErrorWithTitle("Error While Creating VS", "Can't Create: %s", mesh->GetName());
  return m_pDeclaration;
}

// --- one frame ---

UINT CGenericPass::RenderScene(CScene* scene) {
  if (scene == nullptr) return 0;
  CCamera* camera = scene->GetActiveCameraObject();
  if (camera == nullptr) {
    // The warning is printed once per run of frames without a camera. The flag clears as soon as a
    // camera is found again.
    if (!m_bMissingCameraLogged)
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - No Active Camera, Not Drawing The Scene: %s\n", scene->GetName());
    m_bMissingCameraLogged = true;
    return 0;
  }
  m_bMissingCameraLogged = false;
  CEngineRenderer* r = m_pRenderer;
  // Every frame starts from the renderer's default states. Only the states changed below differ
  // from them.
  r->SetDefaultStates();
  r->SetRenderState(D3DRS_LIGHTING, TRUE);
  camera->Set();

  const ColorByte* color = scene->GetColor();
  const float intensity = EnvelopeValue(scene->GetAmbLightIntensityEnvelope());
  // Each channel is scaled by the envelope and keeps only its low 8 bits. For example, 200 at
  // intensity 0.5 gives 100, while 200 at intensity 2 gives 400, stored as 144.
  const auto channel = [intensity](BYTE value) {
    return static_cast<UINT>(static_cast<int>(value * intensity)) & 0xFF;
  };
  r->SetRenderState(D3DRS_AMBIENT, (channel(color->cRed) << 16) + (channel(color->cGreen) << 8) +
                                       channel(color->cBlue));

  // At most kMaxLights lights are enabled. Slot i follows the camera's visible-light index, so a
  // light that is not a CLight leaves its slot unset.
  const UINT lights = std::min(kMaxLights, camera->GetNumberOfVisibleLights());
  for (UINT i = 0; i < lights; ++i)
    if (auto* light = dynamic_cast<CLight*>(camera->GetVisibleLight(i))) {
      r->SetLightEnable(static_cast<WORD>(i), 1);
      r->SetLight(i, light->GetD3DLightProperties());
    }

  // Only fog type 3 turns on linear vertex fog; any other value switches fog off.
  if (scene->GetFogType() == 3) {
    const float start = scene->GetMinimumFogDistance(), end = scene->GetMaximumFogDistance();
    DWORD startBits, endBits;
    // Fog start and end are float render states passed as DWORD bits. For example, 1.0f is passed
    // as 0x3F800000.
    std::memcpy(&startBits, &start, sizeof startBits);
    std::memcpy(&endBits, &end, sizeof endBits);
    r->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Without a fog mode Direct3D computes no fog: linear fog needs its mode set.
    r->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    r->SetRenderState(D3DRS_FOGSTART, startBits);
    r->SetRenderState(D3DRS_FOGEND, endBits);
    r->SetRenderState(D3DRS_FOGCOLOR, scene->GetFogColor());
  } else {
    r->SetRenderState(D3DRS_FOGENABLE, FALSE);
  }

  m_BlendedMeshes.clear();
  m_BlendedMeshes.reserve(scene->GetNumberOfMeshes());
  // Blending 0 without dissolve draws only here; blending 1 or any positive dissolve goes only to
  // the blended list. Another blending value with no dissolve does both, and its surfaces then
  // split by the blended flag.
  for (UINT i = 0; i < camera->GetNumberOfVisibleMeshes(); ++i) {
    auto* mesh = dynamic_cast<CMesh*>(camera->GetVisibleMesh(i));
    if (mesh == nullptr) continue;
    const UINT blending = mesh->GetIsBlended();
    const float dissolve = EnvelopeValue(mesh->GetDissolveEnvelope());
    if (blending != 1 && dissolve == 0.0f) RenderMesh(mesh);
    if (blending != 0 || dissolve > 0.0f) m_BlendedMeshes.push_back(mesh);
  }

  for (UINT i = 0; i < scene->GetNumberOfSprites(); ++i)
    if (CSpriteInterface* sprite = scene->GetSprite(i)) sprite->Draw(-1.0f);

  // The camera's view and projection are set again after the sprites, so the blended meshes use
  // them whatever the sprites' drawing left in place.
  r->SetTransform(D3DTS_VIEW, camera->GetWorld2CameraMatrix(camera->GetFrame()));
  r->SetTransform(D3DTS_PROJECTION, camera->GetProjectionMatrix());

  // Blended meshes are drawn back to front as listed, with source alpha over the frame and no
  // depth writes, so they cannot hide each other.
  r->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  r->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  r->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  r->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  for (CMesh* mesh : m_BlendedMeshes) RenderBlendedMesh(mesh);

  // The flares are added on top (ONE, ONE) without lighting.
  r->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  r->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  r->SetRenderState(D3DRS_LIGHTING, FALSE);
  r->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  CTextureInterface* flare = GetEngineContext()->ports.scenePasses->GetFlareTexture();
  for (UINT i = 0; i < scene->GetNumberOfLights(); ++i)
    if (auto* light = dynamic_cast<CLight*>(scene->GetLightObject(i)))
      light->RenderFlare(*camera, flare);

  // The blend, depth and stencil states are left as the next frame's opaque drawing expects them.
  // The list is cleared so no mesh pointer is kept between frames.
  r->SetRenderState(D3DRS_LIGHTING, FALSE);
  r->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  r->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  r->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  r->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  r->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  r->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  m_BlendedMeshes.clear();
  return 1;
}

// --- meshes ---

void CGenericPass::SetWorld(CMesh* mesh) {
  // The mesh's matrix is taken at its first scene's frame, or at its own frame when it has no
  // scene.
  CSceneInterface* scene = mesh->GetScene(0);
  m_pRenderer->SetTransform(D3DTS_WORLD,
                            mesh->GetMatrix(scene != nullptr ? scene->GetFrame() : mesh->GetFrame()));
}

void CGenericPass::UseFixedPipeline() {
  m_pPixelShaders->SetShader(nullptr);
  m_pVertexShaders->SetShader(nullptr);
}

// Sets the world-independent stream state in the required order: layout check, then declaration,
// then streams, then no shaders.
bool CGenericPass::SetStaticStreams(CMesh* mesh) {
  // A mesh made in code after its scene was prepared has no buffer on this path yet: it gets
  // one when first drawn. Without vertices it is not drawn: its surfaces would read the stream
  // of the mesh drawn before it.
  if (mesh->GetVertexBuffer(0) == nullptr && mesh->GetNumberOfVertices() > 0) PrepareMesh(mesh);
  auto* buffer = dynamic_cast<CMeshVertexBuffer*>(mesh->GetVertexBuffer(0));
  if (buffer == nullptr) return false;
  // A mesh that keeps the shader its scene could not use has buffers laid out for that
  // shader's declarations only (a merge or the shader made them): this path's layout is made
  // when it is first drawn here.
  CVertexDeclarationInterface* declaration = Declaration(mesh);
  // The declaration is set only after the buffer has this layout. A mesh without room is skipped
  // each frame and logged once.
  if (!buffer->MakeCompatibleWith(declaration->GetVertexElement())) {
    WarnOnce(m_NoLayoutLogged, mesh,
             "WARNING!!! - No Room For The Coded Path's Vertex Layout, Not Drawn: %s\n");
    return false;
  }
  declaration->Set();
  // Streams that could not be set leave nothing to draw from: the mesh waits for the next frame.
  const bool set = buffer->SetCurrentStreams();
  UseFixedPipeline();
  return set;
}

// Only surfaces without the blended flag draw here. Each RenderSurface call ends with ResetStages,
// so the next surface starts from the same stage states.
UINT CGenericPass::RenderMesh(CMesh* mesh) {
  SetWorld(mesh);
  if (!SetStaticStreams(mesh)) return 0;
  for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i)
    if (auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(i))) RenderSurface(surface);
  // Edges are drawn only for meshes without shadow-volume geometry.
  if (mesh->GetHasShadowVolumeGeometry() == 0) DrawEdges(mesh);
  return 1;
}

// Edges shared by more than two faces, drawn as white lines over everything.
void CGenericPass::DrawEdges(CMesh* mesh) {
  CEngineRenderer* r = m_pRenderer;
  // Lines are drawn with depth test ALWAYS, unlit and unculled. The three states are put back at
  // the end to the values the surface code expects.
  r->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  r->SetRenderState(D3DRS_LIGHTING, FALSE);
  r->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const UINT vertices = mesh->GetNumberOfVertices();
  static const WORD kLine[2] = {0, 1};
  for (UINT i = 0; i < mesh->GetNumberOfEdges(); ++i) {
    const Edge* edge = mesh->GetEdge(i);
    // Only edges whose dwOvershared is exactly 1 are drawn. Edges with an index outside the vertex
    // array are skipped.
    if (edge == nullptr || edge->dwOvershared != 1) continue;
    if (edge->wIndex1 >= vertices || edge->wIndex2 >= vertices) continue;
    EdgeVertex line[2] = {};
    for (int end = 0; end < 2; ++end) {
      const CVector3& p = mesh->GetVertex(end == 0 ? edge->wIndex1 : edge->wIndex2)->vecPosition;
      line[end] = {p.x, p.y, p.z, 0xFFFFFFFF, 0, 0.0f, 0.0f};
    }
    // The FVF replaces the generic declaration. SetStaticStreams and FillDynamicBuffer set the
    // declaration again before the next mesh draws.
    r->GetVertexDeclarationStorageInterface()->SetFVF(kEdgeFVF);
    // One line per call: 2 vertices, 1 primitive, indices 0 and 1, from the 28-byte EdgeVertex
    // array.
    r->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 2, 1, kLine, D3DFMT_INDEX16, line,
                              sizeof(EdgeVertex));
  }
  r->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  r->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  r->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// Sums the element sizes up to the end marker: 12+12+8+8+12+12 gives 64 for the generic layout.
UINT CGenericPass::VertexSize() const {
  const D3DVERTEXELEMENT9* elements =
      m_pDeclaration != nullptr ? m_pDeclaration->GetVertexElement() : GenericVertexElements;
  UINT size = 0;
  for (const D3DVERTEXELEMENT9* e = elements; !IsEndMarker(*e); ++e) size += GetVertexElementSize(e->Type);
  return size;
}

// True only when the layout has texture coordinate 1 and at least one surface of the mesh has a
// colour-1 texture.
bool CGenericPass::WantsSecondTexturePair(CMesh* mesh) const {
  const D3DVERTEXELEMENT9* elements =
      m_pDeclaration != nullptr ? m_pDeclaration->GetVertexElement() : GenericVertexElements;
  bool hasPair = false;
  for (const D3DVERTEXELEMENT9* e = elements; !IsEndMarker(*e); ++e)
    hasPair |= e->Usage == D3DDECLUSAGE_TEXCOORD && e->UsageIndex == 1;
  if (!hasPair) return false;
  for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i)
    if (CSurfaceInterface* surface = mesh->GetSurface(i); surface && surface->GetColor1Texture())
      return true;
  return false;
}

// Writes 8 floats (32 bytes), or 10 (40 bytes) with the second pair. The rest of the vertex's slot
// of VertexSize bytes is not written.
void CGenericPass::WriteVertex(BYTE* out, const CVector3& position, const CVector3& normal,
                               const Vertex& source, bool secondPair) const {
  const float values[10] = {position.x,     position.y,     position.z,     normal.x,
                            normal.y,       normal.z,       source.fTU[0],  source.fTV[0],
                            source.fTU[1],  source.fTV[1]};
  std::memcpy(out, values, (secondPair ? 10 : 8) * sizeof(float));
}

void CGenericPass::WarnOnce(std::unordered_set<const CMesh*>& logged, const CMesh* mesh,
                            const char* format) {
  // insert returns false for a mesh already in the set, so a repeat fault stays silent.
  if (!logged.insert(mesh).second) return;
  LogTo(m_pLog, kSource, CEngineLog::kLevelError, format,
        const_cast<CMesh*>(mesh)->GetName());
}

bool CGenericPass::FillDynamicBuffer(CMesh* mesh, bool skinned) {
  const UINT count = mesh->GetNumberOfVertices();
  const UINT size = VertexSize();
  // Division avoids overflow in count times size. With 64-byte vertices, at most 524288 / 64 =
  // 8192 vertices fit.
  if (size == 0 || kDynamicBufferBytes / size < count) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Not Enuff Space In Dynamic Vertex Buffer: %s\n", mesh->GetName());
    return false;
  }
  IDirect3DVertexBuffer9* buffer = m_pVertexBuffers->GetDynamicVertexBuffer();
  void* locked = nullptr;
  if (buffer == nullptr ||
      FAILED(buffer->Lock(0, 0, &locked, skinned ? 0 : D3DLOCK_DISCARD)) || locked == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Lock The Dynamic Vertex Buffer: %s\n", mesh->GetName());
    return false;
  }
  auto* out = static_cast<BYTE*>(locked);
  const bool secondPair = WantsSecondTexturePair(mesh);
  const Vertex* vertices = mesh->GetVertices();
  if (skinned) {
    CBone* bones = mesh->GetBones();
    const UINT boneCount = mesh->GetNumberOfBones();
    const float frame = mesh->GetFrame();
    for (UINT i = 0; i < count; ++i) {
      const Vertex& v = vertices[i];
      CVector3 position = v.vecPosition, normal = v.vecNormal;
      bool anyBone = false;
      for (WORD index : v.wBonesIndices) anyBone |= index != kNoBone;
      // The skinned vertex is the weighted sum of its bones' transforms. With weights 0.75 and
      // 0.25, it is three quarters of the first bone's result plus one quarter of the second's.
      if (anyBone) {
        position = normal = CVector3(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; ++k) {
          const WORD index = v.wBonesIndices[k];
          if (index == kNoBone) continue;
          // An index past the bone array is skipped with its weight, so the remaining weights sum
          // to less than one.
          if (index >= boneCount) {
            WarnOnce(m_BadBoneLogged, mesh,
                     "WARNING!!! - Bone Index Out Of Range, Ignored: %s\n");
            continue;
          }
          const CVector3 p = v.vecPosition * *bones[index].GetBoneMatrix(frame);
          const CVector3 n = v.vecNormal * *bones[index].GetBoneRotationMatrix(frame);
          position = position + p * v.fWeights[k];
          normal = normal + n * v.fWeights[k];
        }
      }
      WriteVertex(out + i * size, position, normal, v, secondPair);
    }
  } else {
    CMesh* target = mesh->GetMorphTargetObject();
    const Vertex* targetVertices =
        target != nullptr && target->GetNumberOfVertices() >= count ? target->GetVertices() : nullptr;
    if (targetVertices == nullptr)
      WarnOnce(m_BadMorphLogged, mesh,
               "WARNING!!! - Morph Target Missing Or Smaller, Drawn Unmorphed: %s\n");
    // The blend amount is channel 0 of the mesh's second motion. It stays 0 when the target is
    // unusable.
    CChannelEnvelope* channel = mesh->GetSecondMotion()->GetChannel(0);
    const float t = targetVertices != nullptr && channel != nullptr ? channel->GetValue() : 0.0f;
    for (UINT i = 0; i < count; ++i) {
      const Vertex& v = vertices[i];
      CVector3 position = v.vecPosition, normal = v.vecNormal;
      if (targetVertices != nullptr) {
        const Vertex& q = targetVertices[i];
        // Linear blend toward the target: t of 0.5 puts a vertex halfway, and t of 1 puts it on
        // the target vertex.
        position = position + (q.vecPosition - v.vecPosition) * t;
        normal = normal + (q.vecNormal - v.vecNormal) * t;
      }
      WriteVertex(out + i * size, position, normal, v, secondPair);
    }
  }
  buffer->Unlock();
  // The declaration and the stream are bound only after Unlock, with a stride of VertexSize bytes.
  if (m_pDeclaration != nullptr) m_pDeclaration->Set();
  m_pVertexBuffers->SetStreamSource(buffer, size, count);
  return true;
}

UINT CGenericPass::RenderBlendedMesh(CMesh* mesh) {
  SetWorld(mesh);
  // A morphing mesh is filled first. A skinned mesh is then filled again into the same buffer,
  // overwriting the morph.
  if (mesh->GetIsMorph() == 1) {
    if (!FillDynamicBuffer(mesh, false)) return 0;
    UseFixedPipeline();
  }
  // A mesh that both morphs and has bones ends up skinned.
  const bool skinned = mesh->GetNumberOfBones() > 0 && mesh->GetBones() != nullptr;
  if (skinned && !FillDynamicBuffer(mesh, true)) return 0;
  // Only a mesh that neither morphs nor is skinned draws from its static streams.
  if (mesh->GetIsMorph() != 1 && !skinned && !SetStaticStreams(mesh)) return 0;
  for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i)
    if (auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(i))) RenderBlendedSurface(surface);
  return 1;
}

// --- surfaces ---

void CGenericPass::SetStage(UINT stage, UINT type, UINT value) {
  m_pRenderer->SetTextureStageState(stage, type, value);
}

// A material with dissolve is copied, so the stored material keeps its alpha. For example, alpha 1
// with dissolve 0.3 draws with alpha 0.7.
void CGenericPass::SetMaterial(CSurface* surface) {
  CMaterialInterface* material = surface->GetMaterial(0);
  if (material == nullptr) return;
  CMesh* mesh = surface->GetParentMeshObject();
  const float dissolve = mesh != nullptr ? EnvelopeValue(mesh->GetDissolveEnvelope()) : 0.0f;
  if (dissolve > 0.0f) {
    m_pRenderer->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pRenderer->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    D3DMATERIAL9 copy = *material->GetD3DMaterial();
    // The blend states above let the reduced alpha show through what is behind.
    copy.Diffuse.a *= 1.0f - dissolve;
    copy.Ambient.a *= 1.0f - dissolve;
    m_pRenderer->GetMaterialStorageInterface()->SetMaterial(&copy);
  } else {
    material->Set(0);
  }
}

void CGenericPass::DrawSurface(CSurface* surface) {
  CIndexBufferInterface* indices = surface->GetIndexBuffer();
  if (indices == nullptr) return;
  indices->Set();
  // One draw of index count / 3 triangles: for example, 36 indices draw 12 triangles. A surface
  // without an index buffer draws nothing.
  m_pRenderer->DrawIndexedPrimitive(surface->GetIndexCount() / 3);
}

UINT CGenericPass::RenderSurface(CSurface* surface) {
  const WORD flags = surface->GetFlags();
  if (flags & kFlagBlended) return 0;
  CEngineRenderer* r = m_pRenderer;
  const float parameter = surface->GetSurfaceParameter();
  // Alpha testing is used only when the parameter is not 1. For example, 0.5 keeps pixels with
  // alpha above 127, and ResetStages turns the test off again.
  if (parameter != 1.0f) {
    r->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    r->SetRenderState(D3DRS_ALPHAREF, static_cast<UINT>(static_cast<int>(parameter * 255.0f)));
    r->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  }
  r->SetRenderState(D3DRS_CULLMODE, flags & kFlagTwoSided ? D3DCULL_NONE : D3DCULL_CCW);
  const SurfaceTextures textures(surface);
  if (textures.color0) textures.color0->Set(0);
  if (textures.color1) textures.color1->Set(1);

  const CD3D9Enumeration* enumeration = r->GetEnumeration();
  // Reflection needs at least four simultaneous textures. Without an enumeration it is never used.
  const bool fourTextures = enumeration != nullptr && enumeration->GetMaxSimultaneousTextures() >= 4;
  const bool reflectionPossible = textures.reflection != nullptr && fourTextures;
  // A colour-1 texture always rules reflection out. A colour-0 texture allows it only with the
  // reflection flag.
  const bool reflection =
      reflectionPossible && !textures.color1 && (!textures.color0 || (flags & kFlagReflection));
  if (reflection) {
    const StageProgram* program = textures.color0 ? kReflectionOverTexture : kReflectionAlone;
    for (UINT stage = 0; stage < 3; ++stage) {
      const StageProgram& p = program[stage];
      SetStage(stage, D3DTSS_COLOROP, p.colorOp);
      if (p.colorArg0) SetStage(stage, D3DTSS_COLORARG0, p.colorArg0);
      if (p.colorArg1) SetStage(stage, D3DTSS_COLORARG1, p.colorArg1);
      if (p.colorArg2) SetStage(stage, D3DTSS_COLORARG2, p.colorArg2);
      SetStage(stage, D3DTSS_ALPHAOP, p.alphaOp);
      if (p.alphaArg1) SetStage(stage, D3DTSS_ALPHAARG1, p.alphaArg1);
      if (p.alphaArg2) SetStage(stage, D3DTSS_ALPHAARG2, p.alphaArg2);
    }
    textures.reflection->Set(1);
    CMaterialInterface* material = surface->GetMaterial(0);
    // Stage 1 lerps the current colour and the reflection by this factor. z of 0.25 gives 191 in
    // each channel, so the result is 75% current colour and 25% reflection.
    const float z = material != nullptr ? material->GetAdditionalMaterial1()->z : 0.0f;
    const UINT grey = static_cast<UINT>(static_cast<int>((1.0f - z) * 255.0f)) & 0xFF;
    r->SetRenderState(D3DRS_TEXTUREFACTOR, grey * 0x010101);
    // The reflection's coordinates come from the camera-space reflection vector instead of the
    // mesh's texture pair.
    SetStage(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
  }

  SetMaterial(surface);

  if (HasSpecular(surface->GetMaterial(0))) {
    r->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    UINT stage = 0;
    // Specular goes on the first stage after those in use. For example, colour 0 alone gives stage
    // 1, colour 0 with reflection on gives stage 3, and colour 0 with reflection possible but not
    // flagged gives stage 2.
    if (textures.color1 || (reflectionPossible && textures.color0))
      stage = reflection ? 3 : 2;
    else if (textures.color0)
      stage = 1;
    else if (reflectionPossible)
      stage = 3;
    // Stage 0 has no earlier output, so it adds specular to the diffuse colour instead of the
    // current one.
    AddSpecular(stage, D3DTOP_DISABLE, stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
  }

  r->SetRenderState(D3DRS_SHADEMODE, surface->GetShadeType());

  if (textures.color1) {
    DrawOverSecondTexture(surface, textures.color1Slot->wOpacity);
  } else if (textures.color0) {
    // A colour-0 texture with alpha sets the source-alpha blend factors for this draw.
    if (textures.color0->HasAlphaChannel()) {
      r->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      r->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    DrawSurface(surface);
  } else {
    CTextureStorageInterface* bank = r->GetTextureStorageInterface();
    bank->SetD3DTexture(nullptr, 0);
    const bool oldPixelShaders =
        enumeration == nullptr || (enumeration->GetPixelShaderVersion() >> 16) <= 1;
    // Without textures, stage 0's alpha is taken from its first argument alone for this draw, then
    // goes back to MODULATE.
    if (!textures.reflection && oldPixelShaders) {
      bank->SetD3DTexture(nullptr, 1);
      SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    DrawSurface(surface);
    SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  ResetStages();
  return 1;
}

void CGenericPass::DrawOverSecondTexture(CSurface* surface, UINT operation) {
  SetStage(1, D3DTSS_TEXCOORDINDEX, 1);
  // The slot's wOpacity is passed unchanged as the stage-1 colour and alpha operation.
  SetStage(1, D3DTSS_COLOROP, operation);
  SetStage(1, D3DTSS_ALPHAOP, operation);
  SetStage(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetStage(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  SetStage(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  SetStage(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  DrawSurface(surface);
}

// The stage's colour and alpha are firstArgument plus the specular colour, with alphaOp choosing
// whether alpha is added too.
void CGenericPass::AddSpecular(UINT stage, UINT alphaOp, UINT firstArgument) {
  SetStage(stage, D3DTSS_COLOROP, D3DTOP_ADD);
  SetStage(stage, D3DTSS_ALPHAOP, alphaOp);
  SetStage(stage, D3DTSS_COLORARG1, firstArgument);
  SetStage(stage, D3DTSS_COLORARG2, D3DTA_SPECULAR);
  SetStage(stage, D3DTSS_ALPHAARG1, firstArgument);
  SetStage(stage, D3DTSS_ALPHAARG2, D3DTA_SPECULAR);
}

void CGenericPass::ModulateTextureAlpha() {
  SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  SetStage(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  SetStage(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
}

// Returns stage 0 to diffuse times texture and disables stages 1 to 3, together with specular,
// alpha testing and the default coordinate sets.
void CGenericPass::ResetStages() {
  m_pRenderer->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  for (UINT stage = 0; stage < 4; ++stage) {
    const UINT first = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
    const UINT op = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    SetStage(stage, D3DTSS_COLOROP, op);
    SetStage(stage, D3DTSS_ALPHAOP, op);
    SetStage(stage, D3DTSS_COLORARG1, first);
    SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    SetStage(stage, D3DTSS_ALPHAARG1, first);
    SetStage(stage, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  }
  SetStage(0, D3DTSS_TEXCOORDINDEX, 0);
  SetStage(1, D3DTSS_TEXCOORDINDEX, 1);
  m_pRenderer->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

UINT CGenericPass::RenderBlendedSurface(CSurface* surface) {
  const WORD flags = surface->GetFlags();
  if (!(flags & kFlagBlended)) return 0;
  CEngineRenderer* r = m_pRenderer;
  // Disabling stage 1 also ends every later stage, so the stage program starts from one stage.
  r->SetTextureStageStateVerbose(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  r->SetTextureStageStateVerbose(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // The source factor stays SRCALPHA from RenderScene unless SetMaterial sets it again for a
  // dissolving mesh.
  r->SetRenderState(D3DRS_DESTBLEND, flags & kFlagAddBlend ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
  r->SetRenderState(D3DRS_CULLMODE, flags & kFlagTwoSided ? D3DCULL_NONE : D3DCULL_CCW);
  const SurfaceTextures textures(surface);
  if (textures.color0) textures.color0->Set(0);
  if (textures.color1) textures.color1->Set(1);
  SetMaterial(surface);
  if (HasSpecular(surface->GetMaterial(0))) {
    r->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // With two textures in stages 0 and 1, specular goes on stage 2. Otherwise it goes on stage 1.
    if (textures.color1)
      AddSpecular(2, D3DTOP_ADD, D3DTA_CURRENT);
    else
      AddSpecular(1, D3DTOP_DISABLE, D3DTA_CURRENT);
  }
  r->SetRenderState(D3DRS_SHADEMODE, surface->GetShadeType());
  if (textures.color1) {
    DrawOverSecondTexture(surface, textures.color1Slot->wOpacity);
  } else if (textures.color0) {
    if (textures.color0->HasAlphaChannel()) {
      // The texture's alpha scales the surface's, set before the draw and again after it.
      ModulateTextureAlpha();
      DrawSurface(surface);
      ModulateTextureAlpha();
    } else {
      DrawSurface(surface);
    }
  } else {
    CTextureStorageInterface* bank = r->GetTextureStorageInterface();
    bank->SetD3DTexture(nullptr, 0);
    bank->SetD3DTexture(nullptr, 1);
    // Without textures, stage 0 passes its first argument through for the draw, then goes back to
    // MODULATE.
    SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    DrawSurface(surface);
    SetStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  // Turning specular off and stage 1 off again ends any stage program set above before the next
  // surface.
  r->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  r->SetTextureStageStateVerbose(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  r->SetTextureStageStateVerbose(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  return 1;
}
