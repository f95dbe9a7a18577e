// Saving a scene (its scene file and an object file for each mesh, written beside the earlier
// files and put in their place together once all are whole) against a plain write of the same
// bytes over the same files, for a scene of many small objects and one of a few large ones.
//
// The saves wait for the disk (the files are flushed before they take the earlier ones' place),
// so the figures are wall-clock times: run the pairs back to back, with repetitions, and compare
// the medians of each save with its plain write:
//   scene_save_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GridMeshWorld.h"
#include "TempDir.h"
#include "files/ZKSSceneExporter.h"

namespace {

// A saved scene of `meshes` grids of side x side quads, and the bytes and paths of its files.
struct SavedScene : GridMeshWorld {
  SavedScene(int meshes, int side) {
    scene = NewScene(dir.Path() + "/");
    scene->SetName("level");
    for (int i = 0; i < meshes; ++i) {
      const std::string name = "mesh" + std::to_string(i);
      Shape(AddMesh(scene, name.c_str()), side, float(i));
      paths.push_back(dir / ("Objects/" + name + ".zko"));
    }
    paths.push_back(dir / "level.zks");
    Require(Save(), "scene not saved");
    for (const std::string& path : paths) {
      std::ifstream in(path, std::ios::binary);
      contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      Require(!contents.back().empty(), "a file of the scene is missing");
    }
  }
  ~SavedScene() { scene->Release(); }

  bool Save() { return reader.GetSceneExporter()->SaveScene(scene); }
  int64_t Bytes() const {
    int64_t total = 0;
    for (const auto& bytes : contents) total += int64_t(bytes.size());
    return total;
  }

  TempDir dir;
  TestScene* scene = nullptr;
  std::vector<std::string> paths;
  std::vector<std::vector<char>> contents;
};

// 64 grids of 2 x 2 quads (a few hundred bytes each), and 4 grids of 120 x 120 quads (some
// 2.3 MB each).
SavedScene& Small() {
  static SavedScene scene(64, 2);
  return scene;
}
SavedScene& Large() {
  static SavedScene scene(4, 120);
  return scene;
}

void SceneSave(benchmark::State& state, SavedScene& (*which)()) {
  SavedScene& saved = which();
  for (auto _ : state) {
    if (!saved.Save()) return state.SkipWithError("save failed");
    state.PauseTiming();
    saved.log.entries.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * saved.Bytes());
}

void PlainWrite(benchmark::State& state, SavedScene& (*which)()) {
  SavedScene& saved = which();
  for (auto _ : state)
    for (size_t i = 0; i < saved.paths.size(); ++i) {
      FILE* out = std::fopen(saved.paths[i].c_str(), "wb");
      if (out == nullptr) return state.SkipWithError("file not opened");
      std::fwrite(saved.contents[i].data(), 1, saved.contents[i].size(), out);
      std::fclose(out);
    }
  state.SetBytesProcessed(state.iterations() * saved.Bytes());
}

BENCHMARK_CAPTURE(PlainWrite, SmallObjects, Small)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SceneSave, SmallObjects, Small)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainWrite, LargeObjects, Large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SceneSave, LargeObjects, Large)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
