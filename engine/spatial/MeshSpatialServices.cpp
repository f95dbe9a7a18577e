/*
 * Implements the mesh-facing spatial calls by passing each one on to the bound-volume,
 * shadow-volume, collider and octree classes. Most calls first check for null and turn a missing
 * object into a no-op or a null or zero result. Bound volumes are created through CBoundVolumeMesh
 * and calculated at once, and every later call casts the interface back to CMeshBoundVolume.
 * Shadow volumes are allocated through NewOrFatal and disposed of with Release followed by delete.
 * Colliders can only be made when a collision manager was given at construction.
 */
#include "spatial/MeshSpatialServices.h"

#include <memory>

#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "scene/Bone.h"
#include "spatial/BoundVolumeDrawing.h"
#include "spatial/BoundVolumeMesh.h"
#include "spatial/Collider.h"
#include "spatial/MeshBoundVolume.h"
#include "spatial/MeshShadowVolume.h"
#include "spatial/Octree.h"
#include "spatial/ShadowVolumeGeometry.h"
#include "scene/CountedIndexBuffer.h"

namespace {
// Every volume handed to meshes is one of ours.
CMeshBoundVolume* Ours(CMeshBoundVolumeInterface* volume) {
  // The cast is unchecked, so only volumes returned by CreateBoundVolume may be passed to the
  // calls that use it.
  return static_cast<CMeshBoundVolume*>(volume);
}
}  // namespace

CMeshBoundVolumeInterface* CMeshSpatialServices::CreateBoundVolume(CMesh* mesh) {
  if (mesh == nullptr) return nullptr;
  // The box is calculated before it is returned, so callers never receive a volume that has not
  // been computed.
  CMeshBoundVolume* volume = CBoundVolumeMesh::NewVolume(mesh, m_pLog);
  volume->Calculate();
  return volume;
}

void CMeshSpatialServices::ReleaseBoundVolume(CMeshBoundVolumeInterface* volume) {
  // Deletes through the concrete type. A null volume casts to null, and deleting null does
  // nothing.
  delete Ours(volume);
}

void CMeshSpatialServices::TransformBoundVolume(CMeshBoundVolumeInterface* volume,
                                                const CMatrix& matrix) {
  if (volume == nullptr) return;
  // TransformBox takes a pointer to a non-const matrix, so it gets a local copy and nothing it
  // does can reach the caller's const matrix.
  CMatrix world = matrix;
  Ours(volume)->TransformBox(&world);
}

void CMeshSpatialServices::DrawBoundVolume(CMeshBoundVolumeInterface* volume,
                                           void* rendererContext, const CMatrix& matrix) {
  if (volume == nullptr) return;
  // Same copy as in TransformBoundVolume; the renderer context is taken to be the D3D9 renderer
  // interface.
  CMatrix world = matrix;
  Ours(volume)->DrawFrameBox(static_cast<CD3D9RendererInterface*>(rendererContext), &world);
}

void CMeshSpatialServices::DrawBone(CBone* bone, void* rendererContext, float frame,
                                    const CMatrix& meshMatrix) {
  if (bone == nullptr) return;
  // The bone's own rest length is passed as the length to draw.
  CBoundVolumeDrawing::DrawBone(static_cast<CD3D9RendererInterface*>(rendererContext), bone, frame,
                                meshMatrix, bone->GetRestLength());
}

CMeshShadowVolume* CMeshSpatialServices::CreateShadowVolume(void* /*rendererContext*/,
                                                            CMesh* mesh) {
  // The renderer context is unused. The mesh and the services' log go to the shadow volume's
  // constructor.
  return NewOrFatal<CMeshShadowVolume>(
      kNoMemoryTitle, "Can't Allocate Memory For Shadow Volume Manager", mesh, m_pLog);
}

void CMeshSpatialServices::ReleaseShadowVolume(CMeshShadowVolume* shadowVolume) {
  if (shadowVolume == nullptr) return;
  // Release is called before delete, so the volume still exists while Release runs.
  shadowVolume->Release();
  delete shadowVolume;
}

UINT CMeshSpatialServices::HasShadowGeometry(CMeshShadowVolume* shadowVolume) {
  // Returns 1 only for a non-null volume whose HasGeometry is true; a null volume gives 0.
  return shadowVolume != nullptr && shadowVolume->HasGeometry() ? 1 : 0;
}

Vertex* CMeshSpatialServices::GetShadowVolumeBlock(CMeshShadowVolume* shadowVolume, UINT block,
                                                   UINT* count) {
  UINT size = 0;
  Vertex* data = nullptr;
  // Block 0 is the dynamic vertices and block 1 the static ones. Any other block, or a null
  // volume, yields null with a count of 0.
  if (shadowVolume != nullptr && block == 0) {
    data = shadowVolume->GetDynamicVertices();
    size = shadowVolume->GetNumberOfDynamicVertices();
  } else if (shadowVolume != nullptr && block == 1) {
    data = shadowVolume->GetStaticVertices();
    size = shadowVolume->GetNumberOfStaticVertices();
  }
  // The count is optional; a null pointer only skips reporting it.
  if (count != nullptr) *count = size;
  return data;
}

void CMeshSpatialServices::CopyShadowVolume(CMeshShadowVolume* source, CMeshShadowVolume* target) {
  if (source != nullptr) source->Copy(target);
}

void CMeshSpatialServices::ResetShadowVolume(CMeshShadowVolume* shadowVolume) {
  if (shadowVolume != nullptr) shadowVolume->ResetLightFlags();
}

ShadowGeometryBuild CMeshSpatialServices::BuildShadowVolumeGeometry(
    CMeshShadowVolume* shadowVolume, CMesh* mesh, const ShadowGeometrySource& source,
    UINT* indexCount, UINT* vertexCount) {
  // Builds into a local geometry object. Any result other than kBuilt is returned at once, leaving
  // *indexCount and *vertexCount untouched. On success both pointers are written without a check.
  CShadowVolumeGeometry geometry(source.szName, source.pLog);
  CCountedIndexBuffer* indexBuffer = nullptr;
  const ShadowGeometryBuild built = geometry.BuildForMesh(mesh, source, &indexBuffer);
  if (built != ShadowGeometryBuild::kBuilt) return built;
  *indexCount = static_cast<UINT>(geometry.m_Indices.size());
  *vertexCount = static_cast<UINT>(geometry.m_DynamicVertices.size());
  // SetGeometry receives the index buffer's reference. With no volume to take it, the reference is
  // released here.
  if (shadowVolume != nullptr)
    shadowVolume->SetGeometry(geometry, indexBuffer);
  else
    indexBuffer->Release();  // nobody to take over the reference
  return built;
}

bool CMeshSpatialServices::CreateCollider(CMesh* mesh, void* rendererContext, CEngineLog* log,
                                          CCollider** collider) {
  *collider = nullptr;
  // With no collision manager, *collider stays null and false is returned. Otherwise true means
  // only that a manager existed; *collider is whatever CCollider::Create returned.
  if (m_pCollisions == nullptr) return false;
  *collider = CCollider::Create(m_pCollisions, static_cast<CD3D9RendererInterface*>(rendererContext),
                                log, mesh);
  return true;
}

void CMeshSpatialServices::ReleaseCollider(CCollider* collider) {
  if (collider != nullptr) collider->Release();
}

COctree* CMeshSpatialServices::GetSceneOctree(CScene* scene) {
  return scene != nullptr ? scene->GetOctree() : nullptr;
}

void CMeshSpatialServices::RemoveMeshFromOctree(COctree* cell, UINT entry, CMesh* mesh) {
  // entry is the slot that PlaceMesh reported to the mesh for this cell. RemoveMesh checks that
  // the slot still holds this mesh.
  if (cell != nullptr) cell->RemoveMesh(mesh, entry);
}

void CMeshSpatialServices::InsertMeshIntoOctree(COctree* octree, CMesh* mesh) {
  if (octree != nullptr && mesh != nullptr) octree->InsertMesh(mesh);
}
