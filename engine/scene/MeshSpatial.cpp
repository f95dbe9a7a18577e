/*
 * Supplies the fallback returned by Default, used when no spatial subsystem is set. Each create or
 * build call reports nothing: null volumes and shadow volumes, kNoGeometry, no collider and no
 * octree, while draws, transforms and octree updates do nothing. ReleaseCollider is the only
 * method that acts on its argument.
 */
#include "scene/MeshSpatial.h"

#include "spatial/Collider.h"

namespace {

// Without the spatial subsystem a mesh has no volumes, no collider and no octree.
class CNoMeshSpatial final : public CMeshSpatial {
 public:
  CMeshBoundVolumeInterface* CreateBoundVolume(CMesh*) override { return nullptr; }
  void ReleaseBoundVolume(CMeshBoundVolumeInterface*) override {}
  void TransformBoundVolume(CMeshBoundVolumeInterface*, const CMatrix&) override {}
  void DrawBoundVolume(CMeshBoundVolumeInterface*, void*, const CMatrix&) override {}
  void DrawBone(CBone*, void*, float, const CMatrix&) override {}
  CMeshShadowVolume* CreateShadowVolume(void*, CMesh*) override { return nullptr; }
  void ReleaseShadowVolume(CMeshShadowVolume*) override {}
  UINT HasShadowGeometry(CMeshShadowVolume*) override { return 0; }
  Vertex* GetShadowVolumeBlock(CMeshShadowVolume*, UINT, UINT* count) override {
    // The count is zeroed so a caller reading it sees an empty block; a null count is allowed.
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  void CopyShadowVolume(CMeshShadowVolume*, CMeshShadowVolume*) override {}
  void ResetShadowVolume(CMeshShadowVolume*) override {}
  ShadowGeometryBuild BuildShadowVolumeGeometry(CMeshShadowVolume*, CMesh*,
                                                const ShadowGeometrySource&, UINT*,
                                                UINT*) override {
    return ShadowGeometryBuild::kNoGeometry;
  }
  // collider must point to writable storage; it is set to null so the caller holds no collider.
  bool CreateCollider(CMesh*, void*, CEngineLog*, CCollider** collider) override {
    *collider = nullptr;
    return false;
  }
  // A collider shared from a mesh made while the spatial subsystem was there still goes back.
  void ReleaseCollider(CCollider* collider) override {
    if (collider != nullptr) collider->Release();
  }
  COctree* GetSceneOctree(CScene*) override { return nullptr; }
  void RemoveMeshFromOctree(COctree*, UINT, CMesh*) override {}
  void InsertMeshIntoOctree(COctree*, CMesh*) override {}
};

}  // namespace

CMeshSpatial& CMeshSpatial::Default() {
  // Constructed on the first call and the same object is shared by every caller afterwards.
  static CNoMeshSpatial none;
  return none;
}
