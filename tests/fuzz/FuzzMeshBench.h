#pragma once
// What loading object files into meshes needs besides the file system: a recording renderer
// with buffer, material and texture banks, the real mesh spatial services (bound volumes,
// shadow volumes, colliders through one collision manager), the surface factory and the object
// file reader, wired into the engine context's ports (which the harness puts back after the
// input).
#include "FakeMeshVertexBuffer.h"
#include "FakeSurfaceBanks.h"
#include "FuzzFileBench.h"
#include "RecordingRenderer.h"
#include "files/ZKOMeshFileReader.h"
#include "files/ZKReader.h"
#include "scene/SurfaceFactory.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"

class FuzzMeshBench : public FuzzFileBench {
 public:
  FuzzMeshBench() {
    renderer.indexBufferStorage = &indexBuffers;
    renderer.vertexBufferStorage = &vertexBuffers;
    renderer.materialStorage = &materials;
    renderer.textureStorage = &textures;
    GetEngineContext()->ports.meshSpatial.Set(&services);
    GetEngineContext()->ports.surfaceFactory.Set(&surfaces);
    GetEngineContext()->ports.meshFiles.Set(&files);
  }

  RecordingRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  FakeVertexBufferStorage vertexBuffers;
  FakeMaterialStorage materials;
  FakeTextureStorage textures;
  CCollisionManager manager{&renderer, &log};
  CMeshSpatialServices services{&log, &manager};
  CSurfaceFactory surfaces;
  bool made = false;
  CZKReader reader{&renderer, &log, made};
  CZKOMeshFileReader files{&reader};
};
