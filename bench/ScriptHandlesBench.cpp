// What the script host keeps for its scripts, and what keeping it costs:
// - levels of meshes that a script walks (each mesh handed to it) and that are then released, one
//   after the other; the counters give the bytes kept after the last level, with nothing named
//   and with one mesh of each level kept in a script global (an array);
// - the end of a script run while the host keeps a key a script made and its scripts hold many
//   objects of their own, with nothing released since the last run: the key in a global, or in
//   one of those objects;
// - one line run by the script host (ExecuteString) in such a module, the key let go, kept in a
//   global, or kept by a dropped cycle of objects that only the garbage collector holds now, the
//   line doing nothing or making and dropping a collectable object, which the collector destroys;
// - a scene of meshes released inside a script run and outside one (building it is not
//   measured; the run's end, which frees what no script names, is), and inside one that then
//   calls the engine.
#include <benchmark/benchmark.h>

#include <string>

#include "EngineContextScope.h"
#include "RecordingDrawRenderer.h"
#include "ScriptTestEngine.h"
#include "TestScene.h"
#include "scene/ChannelEnvelope.h"
#include "scene/ScriptOutput.h"
#include "script/BasicTypes.h"
#include "script/ScriptHandles.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReachability.h"
#include "script/ScriptRegistrar.h"
#include "script/ScriptStorage.h"
#include "spatial/MeshSpatialServices.h"

using namespace AngelScript;

namespace {

// Script objects of their own, and a key made by a script (the host owns it) kept in a global or
// in one of the objects.
constexpr const char* kManyObjects = R"(
class Node { uint value; Node@ next; CKeyInterface@ key; }
array<Node@> g_nodes;
CKeyInterface@ g_key;
void Make(uint count, bool keyInObject) {
  g_nodes.resize(count);
  for (uint i = 0; i < count; ++i) { @g_nodes[i] = Node(); g_nodes[i].value = i; }
  CKeyInterface@ key = g_channel.CreateKey();
  if (keyInObject && count > 0) @g_nodes[count / 2].key = key; else @g_key = key;
}
void Nothing() {})";

// A script engine with every engine type, whose released objects go to the script handles as
// the engine's do, decided by what its scripts reach.
class ScriptBench {
 public:
  explicit ScriptBench(benchmark::State& state) {
    m_context->ports.meshSpatial.Set(&m_services);
    CScriptRegistrar registrar(script.engine, nullptr);
    if (!RegisterBasicTypes(registrar)) state.SkipWithError("registration");
    m_context->ports.releasedObjects.Set(&handles);
    handles.SetReachability(&reachability);
  }
  ~ScriptBench() {
    handles.SetReachability(nullptr);
    handles.FreeAll();
    CScriptOwnedObjects::Instance().FreeAll();
  }
  ScriptBench(const ScriptBench&) = delete;
  ScriptBench& operator=(const ScriptBench&) = delete;

  asIScriptModule* Build(benchmark::State& state, const char* code) {
    asIScriptModule* module = script.engine->GetModule("bench", asGM_ALWAYS_CREATE);
    module->AddScriptSection("bench", code);
    if (module->Build() < 0) state.SkipWithError(script.messages.c_str());
    return module;
  }
  // Runs `function` as the script host runs a script.
  void Run(asIScriptFunction* function) {
    const CScriptReachability::RunScope run(reachability);
    script.context->Prepare(function);
    script.context->Execute();
  }

  EngineContextScope m_context;
  RecordingDrawRenderer renderer;
  CMeshSpatialServices m_services{nullptr, nullptr};
  ScriptTestEngine script;
  CScriptReachability reachability{script.engine, {script.context}};
  CScriptHandles& handles = CScriptHandles::Instance();
};

void LevelsWalkedByAScript(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const UINT meshes = static_cast<UINT>(state.range(1));
  const bool keepOne = state.range(2) != 0;
  ScriptBench bench(state);
  CSceneInterface* level = nullptr;
  bench.script.engine->RegisterGlobalProperty("CSceneInterface@ g_level", &level);
  asIScriptModule* module = bench.Build(state, R"(
array<CMeshInterface@> g_kept;
void Walk(bool keep) {
  for (uint i = 0; i < g_level.GetNumberOfMeshes(); ++i) g_level.GetMesh(i).GetName();
  if (keep) g_kept.insertLast(g_level.GetMesh(0));
}
void Forget() { g_kept.resize(0); })");
  asIScriptFunction* walk = module->GetFunctionByDecl("void Walk(bool)");
  asIScriptFunction* forget = module->GetFunctionByDecl("void Forget()");
  size_t kept = 0;
  for (auto _ : state) {
    for (int l = 0; l < levels; ++l) {
      auto* scene = new TestScene(&bench.renderer, nullptr);
      for (UINT m = 0; m < meshes; ++m) scene->AddMesh(0);
      level = scene;
      {
        const CScriptReachability::RunScope run(bench.reachability);
        bench.script.context->Prepare(walk);
        bench.script.context->SetArgByte(0, keepOne ? 1 : 0);
        bench.script.context->Execute();
      }
      level = nullptr;
      scene->Release();
    }
    kept = bench.handles.KeptBytes();
    bench.Run(forget);
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.counters["meshes_walked"] = static_cast<double>(levels) * meshes;
}
BENCHMARK(LevelsWalkedByAScript)
    ->ArgNames({"levels", "meshes", "keep_one"})
    ->Args({20, 500, 0})
    ->Args({20, 500, 1})
    ->Unit(benchmark::kMillisecond);

// One empty run, its end included, with nothing released since the last one.
void RunEndWithScriptObjects(benchmark::State& state) {
  const auto objects = static_cast<asUINT>(state.range(0));
  const bool keyInObject = state.range(1) != 0;
  ScriptBench bench(state);
  CChannelEnvelope channel;
  CChannelEnvelopeInterface* handle = &channel;
  bench.script.engine->RegisterGlobalProperty("CChannelEnvelopeInterface@ g_channel", &handle);
  asIScriptModule* module = bench.Build(state, kManyObjects);
  {
    const CScriptReachability::RunScope run(bench.reachability);
    bench.script.context->Prepare(module->GetFunctionByDecl("void Make(uint, bool)"));
    bench.script.context->SetArgDWord(0, objects);
    bench.script.context->SetArgByte(1, keyInObject ? 1 : 0);
    bench.script.context->Execute();
  }
  asIScriptFunction* nothing = module->GetFunctionByDecl("void Nothing()");
  bench.Run(nothing);
  for (auto _ : state) bench.Run(nothing);
  if (!CScriptOwnedObjects::Instance().OwnsAny()) state.SkipWithError("the key is not kept");
  module->Discard();
}
BENCHMARK(RunEndWithScriptObjects)
    ->ArgNames({"objects", "key_in_object"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

struct NoOutput final : CScriptOutput {
  void Line(const char*) override {}
};

// One console line through the script host, whose console module holds 10,000 script objects;
// the key the host keeps for them let go (0), in a global (1), or in a dropped cycle of them the
// collector has not destroyed yet (2), which no way from a global leads to. The line does nothing
// (0), or makes and drops a collectable object (1), which the collector's steps destroy.
void ExecuteStringWithScriptObjects(benchmark::State& state) {
  const auto objects = static_cast<asUINT>(state.range(0));
  const auto key = state.range(1);
  const bool dropsObject = state.range(2) != 0;
  EngineContextScope context;
  CScriptStorage storage(nullptr);
  if (storage.Initialize() != 1) state.SkipWithError("the host does not start");
  CChannelEnvelope channel;
  CChannelEnvelopeInterface* handle = &channel;
  asIScriptEngine* engine = storage.GetScriptEngine();
  engine->RegisterGlobalProperty("CChannelEnvelopeInterface@ g_channel", &handle);
  asIScriptModule* module = engine->GetModule("ZeKorbConsole", asGM_ALWAYS_CREATE);
  module->AddScriptSection("console", kManyObjects);
  if (module->Build() < 0) state.SkipWithError("the module does not build");
  NoOutput output;
  const std::string make = "Make(" + std::to_string(objects) + ", false);";
  storage.ExecuteString({}, "ZeKorbConsole", make.c_str(), &output, 0);
  if (key == 0) storage.ExecuteString({}, "ZeKorbConsole", "@g_key = null;", &output, 0);
  // A lone dropped object goes at the collector's next step; a cycle waits for it to look
  // through all it holds.
  if (key == 2) {
    const char* drop = "Node a, b; @a.next = b; @b.next = a; @a.key = g_key; @g_key = null;";
    storage.ExecuteString({}, "ZeKorbConsole", drop, &output, 0);
  }
  const char* line = dropsObject ? "{ Node t; }" : "uint a = 1;";
  for (auto _ : state)
    benchmark::DoNotOptimize(storage.ExecuteString({}, "ZeKorbConsole", line, &output, 0));
  if (key != 0 && !CScriptOwnedObjects::Instance().OwnsAny())
    state.SkipWithError("the key is not kept");
}
BENCHMARK(ExecuteStringWithScriptObjects)
    ->ArgNames({"objects", "key", "drops_object"})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 1, 1})
    ->Unit(benchmark::kMicrosecond);
// The collector's automatic steps, which go on while lines run, destroy the cycle after some
// 70,000 lines here: fewer are measured, so that each finds it still held.
BENCHMARK(ExecuteStringWithScriptObjects)
    ->ArgNames({"objects", "key", "drops_object"})
    ->Args({10000, 2, 0})
    ->Args({10000, 2, 1})
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// A scene of meshes no script was handed, released outside a script run (0), inside one (1), or
// inside one that then calls the engine with a handle, which asks whether it was released (2).
void ReleaseSceneOfMeshes(benchmark::State& state) {
  const auto meshes = static_cast<UINT>(state.range(0));
  const auto where = state.range(1);
  ScriptBench bench(state);
  asIScriptModule* module = bench.Build(state, "CMeshInterface@ g_mesh; void Nothing() {}");
  bench.Run(module->GetFunctionByDecl("void Nothing()"));
  CChannelEnvelope live;
  for (auto _ : state) {
    state.PauseTiming();
    auto* scene = new TestScene(&bench.renderer, nullptr);
    for (UINT m = 0; m < meshes; ++m) scene->AddMesh(0);
    state.ResumeTiming();
    if (where == 0) {
      scene->Release();
    } else {
      const CScriptReachability::RunScope run(bench.reachability);
      scene->Release();
      if (where == 2) benchmark::DoNotOptimize(bench.handles.IsReleased(&live));
    }
  }
  state.SetItemsProcessed(state.iterations() * meshes);
}
BENCHMARK(ReleaseSceneOfMeshes)
    ->ArgNames({"meshes", "inside_run"})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Args({30000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
