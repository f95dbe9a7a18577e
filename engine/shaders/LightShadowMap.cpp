#include "shaders/LightShadowMap.h"

#include <algorithm>
#include <cfloat>

#include "ZKDXInterface.h"
#include "core/EngineLog.h"
#include "d3d/CubeRenderTarget.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/DepthBufferRenderTarget.h"
#include "d3d/DeviceSettings.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetStorageInterface.h"
#include "d3d/TextureRenderTarget.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "shaders/ObjectCamera.h"

namespace {

const char kSource[] = "BuiltInPass";
// The depth a map is cleared to: nothing nearer the light than its farthest point.
constexpr D3DCOLOR kFarthest = 0xFFFFFFFF;
constexpr UINT kCubeFaces = 6;
// A fitted map reaches this share of its size beyond the meshes, so that no lit mesh ends at its
// last texel.
constexpr float kFitMargin = 0.02f;
// The nearest a point light's faces see, as a share of the farthest: for a light inside a
// caster's box, which could be anywhere from the light on.
constexpr float kNearestCubeDepth = 1.0f / 1024.0f;

// The axis-aligned box of points in the light's view space.
struct ViewBox {
  CVector3 low{FLT_MAX, FLT_MAX, FLT_MAX};
  CVector3 high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  bool empty = true;

  // The corners of the mesh's bounding box; a mesh without one adds nothing.
  void AddMesh(CWorldObject* object, const CMatrix& view) {
    auto* mesh = dynamic_cast<CMeshInterface*>(object);
    CMeshBoundVolumeInterface* volume = mesh != nullptr ? mesh->GetBoundingBox(1) : nullptr;
    const CVector4* corners = volume != nullptr ? volume->GetPoints() : nullptr;
    if (corners == nullptr) return;
    const CMatrix toView = *mesh->GetMatrix(mesh->GetFrame()) * view;
    for (UINT c = 0; c < 8; ++c) {
      const CVector3 p = CVector3(corners[c].x, corners[c].y, corners[c].z) * toView;
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      empty = false;
    }
  }

  // Through a cube face, a point lies as deep as its largest coordinate in size: the least and
  // the most depth of the box's points, seen from the origin.
  float NearestCubeDepth() const {
    const auto gap = [](float a, float b) { return std::max({0.0f, a, -b}); };
    return std::max({gap(low.x, high.x), gap(low.y, high.y), gap(low.z, high.z)});
  }
  float FarthestCubeDepth() const {
    return std::max({-low.x, high.x, -low.y, high.y, -low.z, high.z});
  }
};

// The cube direction of CObjectCamera::CubeTarget that looks through a cube face.
UINT FaceDirection(UINT face) { return face / 2 + (face % 2) * 3; }

}  // namespace

bool CLightShadowMap::CanMake(UINT kind) {
  UINT width = 0, height = 0, edge = 0, format = 0;
  if (m_pRenderer->GetRenderTargetDescription(kind, &width, &height, &edge, &format) != 1)
    return false;
  const CD3D9Enumeration* enumeration = m_pRenderer->GetEnumeration();
  const bool listed = enumeration != nullptr && (format & enumeration->GetRenderTargetFormats());
  // The bank's targets of a size or format it cannot make end the process; such a description
  // makes no maps instead.
  const bool sized = kind == SURFACE_KIND_FLOAT_CUBE
                         ? edge >= 32 && edge <= 1024 && (edge & (edge - 1)) == 0
                         : width > 0 && height > 0;
  if (listed && sized) return true;
  if (!m_bUnusableLogged)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING! - The Shadow Maps Described (%ix%i, Edge %i, Format 0x%x) Can't Be Made, "
          "Lights Cast No Shadows\n",
          static_cast<int>(width), static_cast<int>(height), static_cast<int>(edge), format);
  m_bUnusableLogged = true;
  return false;
}

UINT CLightShadowMap::Take(CLight* light) {
  if (m_pLight != nullptr) GiveBack();
  CRenderTargetStorageInterface* bank = m_pRenderer->GetRenderTargetStorageInterface();
  if (light == nullptr || bank == nullptr) return 0;
  const WORD type = light->GetType();
  if (type == LIGHT_POINT) {
    CCubeRenderTarget* cube = nullptr;
    if (!CanMake(SURFACE_KIND_FLOAT_CUBE) || !FitCubeDepths(light) ||
        bank->GetFloatCubeRenderTarget(&cube, SURFACE_KIND_FLOAT_CUBE) != 1 || cube == nullptr)
      return 0;
    m_pCube = cube;
    m_pSlotBefore = light->GetCubeRenderTarget(0);
    light->SetCubeRenderTarget(0, cube);
    cube->Lock();
    m_pLight = light;
    return kCubeFaces;
  }
  if (type != LIGHT_DISTANT && type != LIGHT_SPOT) return 0;
  if (!CanMake(SURFACE_KIND_FLOAT_RECTANGLE)) return 0;
  if (type == LIGHT_SPOT) {
    // A spot whose cone is a half-space or wider projects onto no square.
    if (!(light->GetProjectionMatrix()->_11 > 0.0f)) return 0;
  } else if (!FitDistantProjection(light)) {
    return 0;
  }
  CTextureRenderTarget* square = nullptr;
  if (bank->GetFloatPlainRenderTarget(&square, SURFACE_KIND_FLOAT_RECTANGLE) != 1 ||
      square == nullptr) {
    PutBackProjection(light);
    return 0;
  }
  m_pSquare = square;
  m_pSlotBefore = light->GetRenderTarget(0);
  light->SetRenderTarget(0, square);
  square->Lock();
  m_pLight = light;
  return 1;
}

bool CLightShadowMap::FitDistantProjection(CLight* light) {
  const CMatrix& view = *light->GetViewMatrix();
  ViewBox lit, casting;
  for (UINT i = 0; i < light->GetNumberOfVisibleMeshes(); ++i)
    lit.AddMesh(light->GetVisibleMesh(i), view);
  for (UINT i = 0; i < light->GetNumberOfVisibleShadowVolumes(); ++i)
    casting.AddMesh(light->GetVisibleShadowVolume(i), view);
  if (lit.empty) return false;
  // Across the light only what it lights needs the map; along it the map starts at the nearest
  // caster, which may stand outside the lit meshes' box.
  const CVector3 size = lit.high - lit.low;
  const float margin = std::max(size.x, size.y) * kFitMargin;
  CVector3 low(lit.low.x - margin, lit.low.y - margin, std::min(lit.low.z, casting.low.z));
  CVector3 high(lit.high.x + margin, lit.high.y + margin, lit.high.z);
  low.z -= margin;
  high.z += margin;
  // The fitted box serves the map and its mask; the rest of the frame sees the light's own.
  m_mtxOwnProjection = *light->GetProjectionMatrix();
  m_bProjectionFitted = true;
  light->SetDirectionalProjection(low, high);
  return true;
}

void CLightShadowMap::PutBackProjection(CLight* light) {
  if (m_bProjectionFitted) *light->GetProjectionMatrix() = m_mtxOwnProjection;
  m_bProjectionFitted = false;
}

bool CLightShadowMap::FitCubeDepths(CLight* light) {
  CVector3 eye;
  light->GetPosition(&eye, 0);
  CMatrix toLight;
  toLight.SetMove(-eye.x, -eye.y, -eye.z);
  // Each caster on its own: a box around casters on either side of the light would hold it.
  float nearest = FLT_MAX, farthest = 0.0f;
  for (UINT i = 0; i < light->GetNumberOfVisibleShadowVolumes(); ++i) {
    ViewBox caster;
    caster.AddMesh(light->GetVisibleShadowVolume(i), toLight);
    if (caster.empty) continue;
    nearest = std::min(nearest, caster.NearestCubeDepth());
    farthest = std::max(farthest, caster.FarthestCubeDepth());
  }
  if (!(farthest > 0.0f)) return false;
  const float margin = farthest * kFitMargin;
  m_fCubeFar = farthest + margin;
  m_fCubeNear = std::max(nearest - margin, m_fCubeFar * kNearestCubeDepth);
  return true;
}

bool CLightShadowMap::BeginFace(UINT face) {
  if (m_pLight == nullptr || (m_pCube != nullptr && face >= kCubeFaces)) return false;
  IDirect3DDevice9* device = m_pRenderer->GetDevice();
  IDirect3DSurface9* sceneDepth = nullptr;
  if (!m_bOnStack && device != nullptr) device->GetDepthStencilSurface(&sceneDepth);
  const UINT activated = m_pSquare != nullptr ? m_pSquare->SetAsRenderTarget(0, 0)
                                              : m_pCube->SetAsRenderTarget(0, face, 0);
  if (activated != 1) {
    if (sceneDepth != nullptr) sceneDepth->Release();
    return false;
  }
  m_bOnStack = true;
  CColourRenderTarget* target = m_pSquare;
  if (target == nullptr) target = m_pCube;
  CDepthBufferRenderTarget* depth = target->GetAssignedDepthBuffer();
  const bool sharesSceneDepth =
      sceneDepth != nullptr && depth != nullptr && depth->GetSurface() == sceneDepth;
  if (sceneDepth != nullptr) sceneDepth->Release();
  // A map of the scene's own size would be drawn with the depth the scene laid down and clear
  // it; such a map is not drawn.
  if (sharesSceneDepth) {
    const int side = m_pSquare != nullptr ? m_pSquare->GetWidth() : m_pCube->GetEdgeLength();
    if (!m_bSharedDepthLogged)
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING! - A Shadow Map Of Side %i Would Share The Scene's Depth Buffer, Not Drawn\n",
            side);
    m_bSharedDepthLogged = true;
    return false;
  }
  if (device != nullptr)
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFarthest, 1.0f, 0);
  if (m_pCube == nullptr) return true;
  CScene* scene = m_pLight->GetOwnerScene();
  if (scene == nullptr) return false;
  if (m_pCameraBefore == nullptr) m_pCameraBefore = scene->GetActiveCameraObject();
  CObjectCamera cameras(m_pRenderer, m_pLog);
  CCamera* camera = cameras.ForLight(m_pLight);
  if (camera == nullptr) return false;
  if (m_pFaceCamera == nullptr) {
    m_pFaceCamera = camera;
    m_fFaceCameraNear = camera->GetNearClipPlane();
    m_fFaceCameraFar = camera->GetFarClipPlane();
  }
  // Casters nearer than a camera's usual near plane still shadow.
  camera->SetNearClipPlane(m_fCubeNear);
  camera->SetFarClipPlane(m_fCubeFar);
  CVector3 eye;
  m_pLight->GetPosition(&eye, 0);
  // Seen through each face as the cube is looked up: a quarter turn wide and high.
  cameras.Place(scene, camera, eye, CObjectCamera::CubeTarget(eye, FaceDirection(face)), 1.0f, 0.0f,
                0);
  return true;
}

void CLightShadowMap::EndFaces() {
  if (m_bOnStack) {
    if (CRenderTargetStorageInterface* bank = m_pRenderer->GetRenderTargetStorageInterface())
      bank->RestoreRenderTarget();
    m_bOnStack = false;
  }
  if (m_pCameraBefore != nullptr && m_pLight != nullptr) {
    // Back without collecting the lists again: the lighting pass goes on walking them.
    if (CScene* scene = m_pLight->GetOwnerScene()) scene->UpdateVisibility(m_pCameraBefore, 0);
  }
  m_pCameraBefore = nullptr;
  if (m_pFaceCamera != nullptr) {
    // The shading language places the same camera with the planes it has of its own.
    m_pFaceCamera->SetNearClipPlane(m_fFaceCameraNear);
    m_pFaceCamera->SetFarClipPlane(m_fFaceCameraFar);
    m_pFaceCamera = nullptr;
  }
}

void CLightShadowMap::GiveBack() {
  if (m_pLight == nullptr) return;
  EndFaces();
  PutBackProjection(m_pLight);
  if (m_pSquare != nullptr) {
    m_pLight->SetRenderTarget(0, m_pSlotBefore);
    m_pSquare->Unlock();
  } else if (m_pCube != nullptr) {
    m_pLight->SetCubeRenderTarget(0, m_pSlotBefore);
    m_pCube->Unlock();
  }
  m_pLight = nullptr;
  m_pSquare = nullptr;
  m_pCube = nullptr;
  m_pSlotBefore = nullptr;
}
