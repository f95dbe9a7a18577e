/*
 * Collects the objects that are being released into one set of pointers, which Holds looks up. A
 * scene brings itself and everything it holds at the moment of the call: its meshes with their
 * surfaces, its nulls, lights and cameras. A world object brings only itself (a mesh with its
 * surfaces), and a surface brings only itself.
 */
#include "console/ReleasedObjects.h"

#include "ZKDXInterface.h"

CReleasedObjects CReleasedObjects::OfScene(CSceneInterface* scene) {
  CReleasedObjects released;
  // A null scene gives an empty set with no scene.
  if (scene == nullptr) return released;
  released.m_pScene = scene;
  released.m_Objects.insert(scene);
  for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i) released.AddMesh(scene->GetMesh(i));
  for (UINT i = 0; i < scene->GetNumberOfNullObjects(); ++i) released.m_Objects.insert(scene->GetNull(i));
  for (UINT i = 0; i < scene->GetNumberOfLights(); ++i) released.m_Objects.insert(scene->GetLight(i));
  for (UINT i = 0; i < scene->GetNumberOfCameras(); ++i) released.m_Objects.insert(scene->GetCamera(i));
  return released;
}

CReleasedObjects CReleasedObjects::OfWorldObject(CWorldObjectInterface* object) {
  CReleasedObjects released;
  // Each kind is stored through its own interface pointer, the one the windows keep; an object of
  // none of these kinds gives an empty set.
  if (auto* mesh = dynamic_cast<CMeshInterface*>(object))
    released.AddMesh(mesh);
  else if (auto* null = dynamic_cast<CNullInterface*>(object))
    released.m_Objects.insert(null);
  else if (auto* light = dynamic_cast<CLightInterface*>(object))
    released.m_Objects.insert(light);
  else if (auto* camera = dynamic_cast<CCameraInterface*>(object))
    released.m_Objects.insert(camera);
  return released;
}

CReleasedObjects CReleasedObjects::OfSurface(CSurfaceInterface* surface) {
  CReleasedObjects released;
  released.m_Objects.insert(surface);
  return released;
}

void CReleasedObjects::AddMesh(CMeshInterface* mesh) {
  // A null mesh adds nothing.
  if (mesh == nullptr) return;
  m_Objects.insert(mesh);
  for (UINT j = 0; j < mesh->GetNumberOfSurfaces(); ++j) m_Objects.insert(mesh->GetSurface(j));
}
