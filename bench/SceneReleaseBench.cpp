// Letting go of objects that many links name: a scene of meshes hung under one root null
// released whole, the root alone released from under its meshes, and every mesh moved from one
// parent null to another and back. Building the scene is not measured.
#include <benchmark/benchmark.h>

#include <vector>

#include "EngineContextScope.h"
#include "RecordingDrawRenderer.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Scene.h"

namespace {

// No log: what is measured is the scene and its links, not the lines a log keeps.
class HangingScene {
 public:
  explicit HangingScene(UINT count) {
    m_pRoot = m_pScene->AddNull();
    m_pOtherRoot = m_pScene->AddNull();
    m_Meshes.reserve(count);
    for (UINT i = 0; i < count; ++i) {
      CMeshInterface* mesh = m_pScene->AddMesh(0);
      mesh->SetParentObject(m_pRoot);
      m_Meshes.push_back(mesh);
    }
  }
  ~HangingScene() {
    if (m_pScene != nullptr) m_pScene->Release();
  }
  HangingScene(const HangingScene&) = delete;
  HangingScene& operator=(const HangingScene&) = delete;

  void ReleaseScene() {
    m_pScene->Release();
    m_pScene = nullptr;
  }
  void ReleaseRoot() { m_pRoot->Release(); }
  // Every mesh to the other root, or back.
  void Reparent(bool toOther) {
    CNullInterface* parent = toOther ? m_pOtherRoot : m_pRoot;
    for (CMeshInterface* mesh : m_Meshes) mesh->SetParentObject(parent);
  }

 private:
  EngineContextScope m_context;
  RecordingDrawRenderer m_renderer;
  CScene* m_pScene = new CScene(&m_renderer, nullptr);
  CNullInterface* m_pRoot = nullptr;
  CNullInterface* m_pOtherRoot = nullptr;
  std::vector<CMeshInterface*> m_Meshes;
};

// A scene of the benchmark's size is built for each iteration; only `release` is measured.
template <class Release>
void MeasureEachRelease(benchmark::State& state, Release release) {
  const UINT count = static_cast<UINT>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* scene = new HangingScene(count);
    state.ResumeTiming();
    release(*scene);
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReleaseHangingScene(benchmark::State& state) {
  MeasureEachRelease(state, [](HangingScene& scene) { scene.ReleaseScene(); });
}
BENCHMARK(ReleaseHangingScene)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void ReleaseRootOfMeshes(benchmark::State& state) {
  MeasureEachRelease(state, [](HangingScene& scene) { scene.ReleaseRoot(); });
}
BENCHMARK(ReleaseRootOfMeshes)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// One iteration moves every mesh once.
void ReparentMeshes(benchmark::State& state) {
  HangingScene scene(static_cast<UINT>(state.range(0)));
  bool toOther = true;
  for (auto _ : state) {
    scene.Reparent(toOther);
    toOther = !toOther;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReparentMeshes)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
