// What a mirror costs every frame: SETCAMERA CURRENT_MESH_MIRROR places the mesh's camera at the
// active camera's image in the mesh's plane, the plane of its mirroring surface that shows the
// camera the most. A flat grid, whose triangles all lie in one plane, against a rippled one (water
// given plane reflections: next to no two triangles in one plane), each of about 10 k and 100 k
// triangles, seen from an eye that moves a little every frame; and the same mirrors with one vertex
// moved every frame, as a script rippling water moves it, so that the mirror's planes never stay as
// they were. No drawing: the scene shader only places the camera, on a renderer that draws nothing.
//   build/bench/mirror_plane_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShaderSceneFixture.h"
#include "scene/Camera.h"
#include "scene/Motion.h"

namespace {

// A grid of `quads` x `quads` squares across x and y from -1 to 1, two triangles each, clockwise
// seen from -z; `rippled` raises it in waves, steep enough that neighbouring triangles turn apart.
std::vector<Vertex> GridVertices(int quads, bool rippled) {
  std::vector<Vertex> vertices;
  for (int row = 0; row <= quads; ++row)
    for (int column = 0; column <= quads; ++column) {
      Vertex v = {};
      const float x = -1.0f + 2.0f * column / quads, y = -1.0f + 2.0f * row / quads;
      v.vecPosition = CVector3(x, y, rippled ? 0.025f * std::sin(20.0f * x) * std::sin(20.0f * y) : 0.0f);
      v.vecNormal = CVector3(0.0f, 0.0f, -1.0f);
      vertices.push_back(v);
    }
  return vertices;
}

std::vector<WORD> GridIndices(int quads) {
  std::vector<WORD> indices;
  const auto at = [quads](int row, int column) {
    return static_cast<WORD>(row * (quads + 1) + column);
  };
  for (int row = 0; row < quads; ++row)
    for (int column = 0; column < quads; ++column) {
      const WORD corners[4] = {at(row, column), at(row + 1, column), at(row + 1, column + 1),
                               at(row, column + 1)};
      for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(corners[i]);
    }
  return indices;
}

// The shading-language suites' scene, shader library and recording renderer, outside a test.
class MirrorScene final : public ShaderSceneFixture {
 public:
  MirrorScene(int quads, bool rippled) {
    camera = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(camera);
    scene->SetActiveCamera(0);
    mirror = AddMesh("mirror", 1);
    std::vector<Vertex> vertices = GridVertices(quads, rippled);
    mirror->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 0);
    CMotion* motion = mirror->GetFirstMotion();
    motion->SetNumberOfChannels(MOTION_CHANNELS);
    for (UINT channel = MOTION_SCALE_X; channel < MOTION_CHANNELS; ++channel)
      motion->GetChannel(channel)->AddKeyData(1.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
    mirror->PrepareMatrices(0.0f);
    std::vector<WORD> indices = GridIndices(quads);
    CSurfaceInterface* surface = mirror->GetSurface(0);
    surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    surface->SetFlags(SURFACE_FLAG_PLANE_REFLECTION);
    triangles = indices.size() / 3;
    folder.Write("scene.ssh", "# TYPE SCENE\n" +
                                  Technique(Pass("MIRROR", "FOREACH MESH\nSETCAMERA "
                                                           "CURRENT_MESH_MIRROR\nENDFOR\n")));
    compiled = scene->CreateShader("scene.ssh", nullptr, 0, 1) == 1;
  }
  void TestBody() override {}

  // One frame: the camera a step further along its path, then the mirror's camera placed.
  void Frame(int step) {
    if (changing) MoveVertex(step);
    CVector3 eye(0.2f * std::sin(0.1f * step), 0.2f * std::cos(0.1f * step), -4.0f);
    CVector3 target(0.0f, 0.0f, 0.0f);
    camera->LookAt(&eye, &target, 0.0f);
    scene->SetActiveCamera(0);
    scene->GetShader()->ExecuteScenePasses(scene, 0.0f);
    renderer.transforms.clear();
    renderer.frameCalls.clear();
  }

  // Empty unless the mirror's camera stands behind the mirror, where the camera's image is.
  std::string Fault() {
    if (!compiled) return "the scene shader does not compile: " + log.TextAt(CEngineLog::kLevelError);
    // The surface keeps its indices without an index buffer, which this renderer has no bank for.
    log.entries.clear();
    Frame(0);
    if (!log.TextAt(CEngineLog::kLevelError).empty()) return log.TextAt(CEngineLog::kLevelError);
    if (mirror->GetCamera() == nullptr) return "no mirror camera";
    const CVector3 at = CVector3() * *mirror->GetCamera()->GetCurrentMatrix();
    if (!(at.z > 1.0f)) return "the mirror camera does not stand behind the mirror";
    return "";
  }

  // Each vertex in turn, far apart across the grid, is raised on one frame and put back where it
  // was on the next: the mesh changes every frame and stays the mirror it was.
  void MoveVertex(int step) {
    const UINT count = mirror->GetNumberOfVertices();
    Vertex* vertex = mirror->GetVertex(static_cast<UINT>((step + 1) / 2 * 7919ll % count));
    if (step % 2 != 0) {
      raisedFrom = vertex->vecPosition.z;
      vertex->vecPosition.z += 0.01f;
    } else {
      vertex->vecPosition.z = raisedFrom;
    }
  }

  CCamera* camera;
  CMesh* mirror;
  size_t triangles = 0;
  bool compiled = false;
  bool changing = false;
  float raisedFrom = 0.0f;
};

// range(0): quads along a side (71: 10 082 triangles; 224: 100 352); range(1): 1 rippled;
// range(2): 1 one vertex moved every frame.
void MirrorCameraPerFrame(benchmark::State& state) {
  MirrorScene world(static_cast<int>(state.range(0)), state.range(1) == 1);
  const std::string fault = world.Fault();
  if (!fault.empty()) return state.SkipWithError(fault.c_str());
  world.changing = state.range(2) == 1;
  int step = 0;
  for (auto _ : state) world.Frame(++step);
  state.counters["triangles"] = static_cast<double>(world.triangles);
}
BENCHMARK(MirrorCameraPerFrame)
    ->ArgNames({"quads", "rippled", "changing"})
    ->ArgsProduct({{71, 224}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
