#include "shaders/ObjectCamera.h"

#include <new>

#include "core/EngineLog.h"
#include "d3d/BackBufferRenderTarget.h"
#include "d3d/CubeRenderTarget.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetStorageInterface.h"
#include "d3d/TextureRenderTarget.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"

namespace {
const char kSource[] = "ShaderProgram";
}  // namespace

CCamera* CObjectCamera::ForLight(CLight* light) {
  auto* camera = dynamic_cast<CCamera*>(light->GetCamera());
  if (camera != nullptr) return camera;
  camera = Make(light, "ERROR!!! - Can't Allocate Memory For Light's Camera\n");
  if (camera != nullptr) light->SetCamera(camera);
  return camera;
}

CCamera* CObjectCamera::ForMesh(CMesh* mesh) {
  CCamera* camera = mesh->GetCamera();
  if (camera != nullptr) return camera;
  camera = Make(mesh, "ERROR!!! - Can't Allocate Memory For Mesh's Camera\n");
  if (camera != nullptr) mesh->SetCamera(camera);
  return camera;
}

CCamera* CObjectCamera::Make(CWorldObject* object, const char* failure) {
  auto* camera = new (std::nothrow) CCamera(m_pRenderer, m_pLog, object->GetOwnerScene());
  if (camera == nullptr) LogTo(m_pLog, kSource, CEngineLog::kLevelError, "%s", failure);
  return camera;
}

CVector3 CObjectCamera::CubeTarget(const CVector3& eye, UINT direction) {
  CVector3 target = eye;
  const float step = direction < 3 ? 1.0f : -1.0f;
  float* axes[3] = {&target.x, &target.y, &target.z};
  *axes[direction % 3] += step;
  return target;
}

void CObjectCamera::ScreenSize(float* width, float* height) {
  *width = *height = 512.0f;
  CRenderTargetStorageInterface* targets = m_pRenderer->GetRenderTargetStorageInterface();
  CRenderTargetInterface* current =
      targets != nullptr ? targets->GetCurrentRenderTarget() : nullptr;
  if (current == nullptr) return;
  UINT w = 0, h = 0;
  if (auto* texture = dynamic_cast<CTextureRenderTarget*>(current)) {
    w = texture->GetWidth();
    h = texture->GetHeight();
  } else if (auto* cube = dynamic_cast<CCubeRenderTarget*>(current)) {
    w = h = cube->GetEdgeLength();
  } else if (auto* back = dynamic_cast<CBackBufferRenderTarget*>(current)) {
    w = back->GetWidth();
    h = back->GetHeight();
  }
  // A target that knows no size of its own draws into the viewport; a 0 x 0 screen would give
  // the camera a degenerate projection.
  if (w == 0 || h == 0) {
    const D3DVIEWPORT9* viewport = m_pRenderer->GetViewport();
    if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0) return;
    w = viewport->Width;
    h = viewport->Height;
  }
  *width = static_cast<float>(w);
  *height = static_cast<float>(h);
}

void CObjectCamera::Settle(CCamera* camera) {
  // The camera follows no motion of its own and no scene's matrix pass reaches it: its
  // hierarchy update runs once, before its first placement, so that the view it is asked for at
  // a frame afterwards (the passes ask at theirs) is the one placed, not one made of its motion.
  if (camera->GetFrame() == -1.0f) camera->UpdateHierarchy(0.0f);
}

void CObjectCamera::Place(CScene* scene, CCamera* camera, const CVector3& eye,
                          const CVector3& target, float zoom, float bank, UINT refresh) {
  Settle(camera);
  float width = 0.0f, height = 0.0f;
  ScreenSize(&width, &height);
  // A target is drawn whole, so the lens takes the target's shape, not the letterboxed screen's.
  camera->SetScreenSize(width, height);
  camera->SetAspect(height / width);
  camera->GetZoomEnvelope(0)->SetValue(zoom);
  CVector3 from = eye, to = target;
  camera->LookAt(&from, &to, bank);
  if (refresh == 1) {
    camera->ClearVisibleLights();
    camera->ClearVisibleMeshes();
  }
  scene->UpdateVisibility(camera, refresh);
}
