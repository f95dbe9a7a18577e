// The scene's per-frame passes (SetFrame, the matrix pass and the hierarchy pass over every
// object) on cubes filed in an octree: cubes that stay where they are at one frame value, cubes
// moved once by SetPosition and then left at that value, and cubes whose motion moves them at
// every new frame. One iteration is one pass.
#include <benchmark/benchmark.h>

#include <vector>

#include "BoxGeometry.h"
#include "EngineContextScope.h"
#include "RecordingDrawRenderer.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "spatial/MeshSpatialServices.h"

namespace {

enum class Movement { kStill, kMovedOnce, kMoving };

// No log and no camera: what is measured is the two walks over the objects.
class PassesScene {
 public:
  PassesScene(UINT count, Movement movement) {
    context->ports.meshSpatial.Set(&m_services);
    std::vector<Vertex> vertices = BoxVertices({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    std::vector<Face> faces = BoxFaces();
    // A lattice with a gap of three edges between neighbours, 22 cubes along each axis.
    constexpr UINT kSide = 22;
    for (UINT i = 0; i < count; ++i) {
      auto* mesh = dynamic_cast<CMesh*>(m_pScene->AddMesh(0));
      mesh->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
      mesh->SetFaces(static_cast<UINT>(faces.size()), faces.data());
      const CVector3 at(float(i % kSide) * 4, float(i / kSide % kSide) * 4,
                        float(i / (kSide * kSide)) * 4);
      if (movement == Movement::kMoving)
        Slide(mesh, at);
      else
        mesh->SetPosition(at);
      m_Meshes.push_back(mesh);
    }
    // Building the tree runs the passes at frame 0, the one value still cubes are given.
    m_pScene->BuildOctree(4.0f, 0);
    if (movement == Movement::kMovedOnce) {
      for (CMesh* mesh : m_Meshes) {
        CVector3 at;
        mesh->GetPosition(&at, 1);
        mesh->SetPosition(at + CVector3(0, 1, 0));
      }
      // The pass that computes the move, apart from the measured ones.
      m_pScene->SetFrame(0.0f);
      m_pScene->PrepareMatrices();
      m_pScene->UpdateHierarchy();
    }
  }
  ~PassesScene() { m_pScene->Release(); }
  PassesScene(const PassesScene&) = delete;
  PassesScene& operator=(const PassesScene&) = delete;

  void Pass(float frame) {
    m_pScene->SetFrame(frame);
    m_pScene->PrepareMatrices();
    m_pScene->UpdateHierarchy();
  }

 private:
  // Moves along x from `at`, one unit in a thousand frames: it stays in the cells around its place.
  static void Slide(CMesh* mesh, const CVector3& at) {
    CMotion* motion = mesh->GetMotion(-100.0f);
    motion->SetNumberOfChannels(6);
    const float start[6] = {at.x, at.y, at.z, 0, 0, 0};
    for (UINT channel = 0; channel < 6; ++channel)
      motion->GetChannel(channel)->AddKeyData(start[channel], 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0,
                                              0);
    motion->GetChannel(MOTION_POSITION_X)
        ->AddKeyData(at.x + 1, 1000, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  }

  EngineContextScope context;
  RecordingDrawRenderer m_renderer;
  CMeshSpatialServices m_services{nullptr, nullptr};
  CScene* m_pScene = new CScene(&m_renderer, nullptr);
  std::vector<CMesh*> m_Meshes;
};

void ScenePasses(benchmark::State& state, Movement movement) {
  PassesScene scene(static_cast<UINT>(state.range(0)), movement);
  // Still cubes are asked at the one frame value they keep; moving ones at a new frame each pass.
  float frame = 0.0f;
  for (auto _ : state) {
    if (movement == Movement::kMoving) frame = frame < 999.0f ? frame + 1.0f : 1.0f;
    scene.Pass(frame);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(ScenePasses, still, Movement::kStill)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScenePasses, moved_once, Movement::kMovedOnce)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScenePasses, moving, Movement::kMoving)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
