#pragma once
// What surface suites share: the fake banks behind a renderer, a recording log, the fake shader
// library, and a scene whose meshes own the surfaces under test. Surfaces made with Make() are
// released by the bench unless a test released them already (Take()).
#include <algorithm>
#include <vector>

#include "EngineContextScope.h"
#include "FakeSurfaceBanks.h"
#include "FakeSurfaceShaderLibrary.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "TestScene.h"
#include "scene/Envelope.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"

// An envelope keyed linearly from `from` at frame 0 to `to` at frame 10, then holding.
inline CEnvelope* Ramp(float from, float to) {
  auto* envelope = new CEnvelope(1, nullptr, 0);
  envelope->Channel().AddKeyData(from, 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  envelope->Channel().AddKeyData(to, 10, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  return envelope;
}

class SurfaceTestBench {
 public:
  SurfaceTestBench() : scene(new TestScene(&renderer, &log)) {
    renderer.indexBufferStorage = &indexBuffers;
    renderer.materialStorage = &materials;
    renderer.textureStorage = &textures;
    context->ports.surfaceFactory.Set(&surfaces);
    context->ports.surfaceShaders.Set(&shaders);
  }
  ~SurfaceTestBench() {
    for (CSurface* surface : m_Surfaces) surface->Release();
    scene->Release();
  }
  SurfaceTestBench(const SurfaceTestBench&) = delete;
  SurfaceTestBench& operator=(const SurfaceTestBench&) = delete;

  // With `vertices` zeroed vertices: a surface's indices must name vertices of its mesh.
  CMesh* AddMesh(const char* name, UINT dynamicBuffers = 0, UINT vertices = 0) {
    auto* mesh = new CMesh(&renderer, &log, scene, dynamicBuffers);
    mesh->SetName(name);
    scene->AppendWorldObject(mesh);
    if (vertices > 0) {
      std::vector<Vertex> zeroed(vertices);
      mesh->SetVertices(vertices, zeroed.data(), 0);
    }
    return mesh;
  }
  // A surface of the mesh (or of none) that the bench releases at the end.
  CSurface* Make(const char* name, CMesh* mesh = nullptr) {
    auto* surface = new CSurface(&renderer, &log, mesh);
    surface->SetName(name);
    m_Surfaces.push_back(surface);
    return surface;
  }
  // The test takes over the bench's reference (to release it, or to hand it on).
  CSurface* Take(CSurface* surface) {
    m_Surfaces.erase(std::remove(m_Surfaces.begin(), m_Surfaces.end(), surface), m_Surfaces.end());
    return surface;
  }
  void Adopt(CSurface* surface) { m_Surfaces.push_back(surface); }

  EngineContextScope context;
  RecordingRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  FakeMaterialStorage materials;
  FakeTextureStorage textures;
  FakeSurfaceShaderLibrary shaders;
  CSurfaceFactory surfaces;
  CRecordingEngineLog log;
  TestScene* scene;

 private:
  std::vector<CSurface*> m_Surfaces;
};
