/*
 * Adapts an engine scene to the CBuiltInPassScene interface that the built-in passes use. Object
 * handles are the scene's world objects, cast back with dynamic_cast to a light, a light interface
 * or a mesh as each call needs. Camera calls ask the scene for its active camera at each call, so
 * they follow whichever camera is active at that moment; all camera calls except the name and
 * HasActiveCamera expect one to exist. The shadow-map calls go to the pass object's single
 * CLightShadowMap, and the begin, end and give-back calls act only for the light whose map was
 * taken last.
 */
#include "shaders/SceneBuiltInPassView.h"

#include "ZKDXInterface.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "shaders/LightShadowMap.h"
#include "shaders/ShaderLibrary.h"

namespace {

// Handles are the scene's world objects.
CWorldObject* ObjectOf(CBuiltInPassScene::Object handle) { return static_cast<CWorldObject*>(handle); }
// Each cast yields null for a handle of another class, which the callers below turn into empty
// answers.
CLight* LightOf(CBuiltInPassScene::Object handle) { return dynamic_cast<CLight*>(ObjectOf(handle)); }
CMesh* MeshOf(CBuiltInPassScene::Object handle) { return dynamic_cast<CMesh*>(ObjectOf(handle)); }
CLightInterface* LightInterfaceOf(CBuiltInPassScene::Object handle) {
  return dynamic_cast<CLightInterface*>(ObjectOf(handle));
}

}  // namespace

CSceneBuiltInPassView::CSceneBuiltInPassView(CSceneInterface* scene, CShaderLibrary* library,
                                             CLightShadowMap* shadowMap)
    : m_pScene(scene), m_pLibrary(library), m_pShadowMap(shadowMap) {}

CCamera* CSceneBuiltInPassView::Camera() {
  // Without a scene there is no camera.
  return m_pScene != nullptr ? m_pScene->GetActiveCameraObject() : nullptr;
}

const char* CSceneBuiltInPassView::GetName() {
  // An empty name when there is no scene.
  return m_pScene != nullptr ? m_pScene->GetName() : "";
}

bool CSceneBuiltInPassView::HasActiveCamera() { return Camera() != nullptr; }

void CSceneBuiltInPassView::SetCamera() { Camera()->Set(); }

CVector3 CSceneBuiltInPassView::GetCameraPosition() { return *Camera()->GetPositionVector(); }

UINT CSceneBuiltInPassView::GetNumberOfVisibleMeshes() {
  return Camera()->GetNumberOfVisibleMeshes();
}

CBuiltInPassScene::Object CSceneBuiltInPassView::GetVisibleMesh(UINT index) {
  // The call goes through a const pointer, so a const overload of GetVisibleMesh is chosen
  // wherever one exists; the same holds for lights.
  return static_cast<const CCamera*>(Camera())->GetVisibleMesh(index);
}

UINT CSceneBuiltInPassView::GetNumberOfVisibleLights() {
  return Camera()->GetNumberOfVisibleLights();
}

CBuiltInPassScene::Object CSceneBuiltInPassView::GetVisibleLight(UINT index) {
  return static_cast<const CCamera*>(Camera())->GetVisibleLight(index);
}

// A light that is not one of the engine's reads as an unknown type, so no walk handles it.
WORD CSceneBuiltInPassView::GetLightType(Object light) {
  CLightInterface* found = LightInterfaceOf(light);
  return found != nullptr ? found->GetType() : 0xFFFF;
}

D3DLIGHT9 CSceneBuiltInPassView::GetLightProperties(Object light) {
  CLightInterface* found = LightInterfaceOf(light);
  // A handle that is not a light interface gives a zero-initialised D3DLIGHT9.
  return found != nullptr ? *found->GetD3DLightProperties() : D3DLIGHT9{};
}

CVector3 CSceneBuiltInPassView::GetLightDirection(Object light) {
  CVector3 direction;
  // The direction stays default-constructed when the handle is not a CLight.
  if (CLight* found = LightOf(light)) found->GetDirection(&direction);
  return direction;
}

CVector3 CSceneBuiltInPassView::GetLightPosition(Object light) {
  CVector3 position;
  if (CLightInterface* found = LightInterfaceOf(light)) found->GetPosition(&position, 0);
  return position;
}

UINT CSceneBuiltInPassView::GetNumberOfLitMeshes(Object light) {
  CLight* found = LightOf(light);
  // A non-light gives 0 meshes, so the walk over its lit meshes draws nothing.
  return found != nullptr ? found->GetNumberOfVisibleMeshes() : 0;
}

CBuiltInPassScene::Object CSceneBuiltInPassView::GetLitMesh(Object light, UINT index) {
  return LightOf(light)->GetVisibleMesh(index);
}

UINT CSceneBuiltInPassView::GetNumberOfShadowVolumes(Object light) {
  CLight* found = LightOf(light);
  // The same 0 for shadow volumes, so no volume of a non-light is drawn.
  return found != nullptr ? found->GetNumberOfVisibleShadowVolumes() : 0;
}

CBuiltInPassScene::Object CSceneBuiltInPassView::GetShadowVolume(Object light, UINT index) {
  return LightOf(light)->GetVisibleShadowVolume(index);
}

void CSceneBuiltInPassView::SetCurrentLight(Object light) {
  // Only a scene that is a concrete CScene takes the current light; any other scene interface
  // ignores the call.
  if (auto* scene = dynamic_cast<CScene*>(m_pScene)) scene->SetCurrentLight(ObjectOf(light));
}

UINT CSceneBuiltInPassView::IsNestedMesh(Object mesh) {
  // Without a library no mesh counts as nested.
  return m_pLibrary != nullptr ? m_pLibrary->IsNestedMesh(MeshOf(mesh)) : 0;
}

void CSceneBuiltInPassView::RenderMesh(Object mesh, const char* passName, UINT passKind) {
  // A handle that is not a mesh renders nothing.
  if (CMesh* found = MeshOf(mesh)) found->Render(passName, passKind);
}

UINT CSceneBuiltInPassView::TakeShadowMap(Object light) {
  // Returns what Take answers, or 0 when the view was made without a shadow map.
  return m_pShadowMap != nullptr ? m_pShadowMap->Take(LightOf(light)) : 0;
}

// The map calls act on the light whose map was taken last, the one the lighting pass handles.
bool CSceneBuiltInPassView::BeginShadowMapFace(Object light, UINT face) {
  // The && short-circuits, so BeginFace is never called for a light other than the one that holds
  // the map.
  return m_pShadowMap != nullptr && m_pShadowMap->GetLight() == LightOf(light) &&
         m_pShadowMap->BeginFace(face);
}

void CSceneBuiltInPassView::EndShadowMapFaces(Object light) {
  if (m_pShadowMap != nullptr && m_pShadowMap->GetLight() == LightOf(light))
    m_pShadowMap->EndFaces();
}

void CSceneBuiltInPassView::GiveBackShadowMap(Object light) {
  if (m_pShadowMap != nullptr && m_pShadowMap->GetLight() == LightOf(light))
    m_pShadowMap->GiveBack();
}

UINT CSceneBuiltInPassView::GetNumberOfSprites() {
  return m_pScene != nullptr ? m_pScene->GetNumberOfSprites() : 0;
}

void CSceneBuiltInPassView::DrawSprite(UINT index) {
  // Sprites are drawn by index; one that the scene does not return is skipped.
  if (CSpriteInterface* sprite = m_pScene->GetSprite(index)) sprite->Draw(-1.0f);
}
