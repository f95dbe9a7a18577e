/*
 * Keeps one counted handle for each engine object that scripts hold, found by the object's address
 * in m_Live. HandOut creates a handle or adds a reference to it, and Release frees the handle at
 * zero. Gone clears a handle's object pointer and drops its map entry. geReleaseEngineScene runs
 * this for the scene's contents before the engine releases the scene.
 */
#include "framework/ScriptEngineHandles.h"

#include "ZKDXInterface.h"

void geCScriptEngineHandle::Release() {
  if (--m_nReferences == 0) geCScriptEngineHandles::Instance().Free(this);
}

geCScriptEngineHandles& geCScriptEngineHandles::Instance() {
  static geCScriptEngineHandles handles;
  return handles;
}

geCScriptEngineHandle* geCScriptEngineHandles::HandOut(void* pObject) {
  if (!pObject) return nullptr;
  // operator[] makes a null slot for a new address, which is then filled with a fresh handle whose
  // count starts at 1.
  geCScriptEngineHandle*& pHandle = m_Live[pObject];
  if (pHandle)
    pHandle->AddRef();
  else
    pHandle = new geCScriptEngineHandle(pObject);
  return pHandle;
}

void geCScriptEngineHandles::Gone(const void* pObject) {
  auto found = m_Live.find(pObject);
  if (found == m_Live.end()) return;
  found->second->m_pObject = nullptr;
  m_Live.erase(found);
}

void geCScriptEngineHandles::Free(geCScriptEngineHandle* pHandle) {
  // A handle that Gone already cleared has left the map, so only a live handle is erased here.
  if (pHandle->m_pObject) m_Live.erase(pHandle->m_pObject);
  delete pHandle;
}

void geCScriptEngineHandles::SceneGoing(CSceneInterface* pScene) {
  if (!pScene || m_Live.empty()) return;
  for (UINT i = 0; i < pScene->GetNumberOfMeshes(); ++i) Gone(pScene->GetMesh(i));
  for (UINT i = 0; i < pScene->GetNumberOfLights(); ++i) Gone(pScene->GetLight(i));
  for (UINT i = 0; i < pScene->GetNumberOfCameras(); ++i) Gone(pScene->GetCamera(i));
  Gone(pScene);
}

void geReleaseEngineScene(CSceneInterface* pScene) {
  if (!pScene) return;
  // The handles forget the scene first, while its mesh, light and camera lists can still be read.
  geCScriptEngineHandles::Instance().SceneGoing(pScene);
  pScene->Release();
}
