#pragma once
// The engine as the object and scene writers need it (a real file system, spatial services and
// a collision manager behind the meshes) and meshes shaped as grids of quads, for the benchmarks
// that load and save object and scene files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeMeshSpatial.h"
#include "FakeMeshVertexBuffer.h"
#include "FakeSurfaceBanks.h"
#include "RecordingAllocator.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "TestScene.h"
#include "files/ZKReader.h"
#include "scene/Mesh.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

// The files are made once for every benchmark: a fault there makes every figure meaningless.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
  std::exit(1);
}

struct GridMeshWorld {
  GridMeshWorld() {
    renderer.indexBufferStorage = &indexBuffers;
    renderer.vertexBufferStorage = &vertexBuffers;
    context->pVirtualFileSystem = &vfs;
    context->ports.meshSpatial.Set(&services);
  }

  // A scene whose files lie in `directory` (empty, or ending with a separator).
  TestScene* NewScene(const std::string& directory) {
    auto* scene = new TestScene(&renderer, &log);
    scene->SetDirectory(directory.c_str());
    return scene;
  }
  CMesh* AddMesh(TestScene* scene, const char* name) {
    auto* mesh = new CMesh(&renderer, &log, scene, 0);
    mesh->SetName(name);
    scene->AppendWorldObject(mesh);
    return mesh;
  }
  // A grid of side x side quads at `height`: (side + 1)^2 vertices, 2 side^2 triangles.
  static void Shape(CMesh* mesh, int side, float height) {
    std::vector<Vertex> vertices((side + 1) * (side + 1));
    for (int z = 0; z <= side; ++z)
      for (int x = 0; x <= side; ++x) {
        Vertex& v = vertices[z * (side + 1) + x];
        v.vecPosition = {float(x), height + 0.01f * float((x * z) % 7), float(z)};
        v.vecNormal = {0, 1, 0};
        v.fTU[0] = float(x) / float(side);
        v.fTV[0] = float(z) / float(side);
      }
    std::vector<Face> faces;
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) {
        const WORD a = WORD(z * (side + 1) + x), b = WORD(a + 1), c = WORD(a + side + 1),
                   d = WORD(c + 1);
        const WORD triangles[2][3] = {{a, c, b}, {b, c, d}};
        for (const WORD* t : triangles) {
          Face face{};
          face.vecNormal = {0, 1, 0};
          face.wIndex1 = t[0];
          face.wIndex2 = t[1];
          face.wIndex3 = t[2];
          face.wFaceIndex = WORD(faces.size());
          faces.push_back(face);
        }
      }
    Require(mesh->SetVertices(UINT(vertices.size()), vertices.data(), 1) != 0, "vertices refused");
    Require(mesh->SetFaces(UINT(faces.size()), faces.data()) != 0, "faces refused");
  }

  EngineContextScope context;
  CRecordingEngineLog log;
  RecordingRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  FakeVertexBufferStorage vertexBuffers;
  CCollisionManager manager{&renderer, &log};
  CMeshSpatialServices services{&log, &manager};
  FakeMeshSpatial standIns;
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&log, &allocator, nullptr};
  bool readerMade = false;
  CZKReader reader{&renderer, &log, readerMade};
};
