// What the script host keeps of released objects its scripts were handed: levels of meshes that
// a script walks (each mesh handed to it) and that are then released, one after the other. The
// counters give the bytes kept after the last level: with nothing named, and with one mesh of
// each level kept in a script global (an array). The time is that of the whole round.
#include <benchmark/benchmark.h>

#include "EngineContextScope.h"
#include "RecordingDrawRenderer.h"
#include "ScriptTestEngine.h"
#include "TestScene.h"
#include "script/BasicTypes.h"
#include "script/ScriptHandles.h"
#include "script/ScriptReachability.h"
#include "script/ScriptRegistrar.h"
#include "spatial/MeshSpatialServices.h"

using namespace AngelScript;

namespace {

void LevelsWalkedByAScript(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const UINT meshes = static_cast<UINT>(state.range(1));
  const bool keepOne = state.range(2) != 0;
  EngineContextScope context;
  RecordingDrawRenderer renderer;
  CMeshSpatialServices services(nullptr, nullptr);
  context->ports.meshSpatial.Set(&services);
  ScriptTestEngine script;
  CScriptRegistrar registrar(script.engine, nullptr);
  if (!RegisterBasicTypes(registrar)) state.SkipWithError("registration");
  CSceneInterface* level = nullptr;
  script.engine->RegisterGlobalProperty("CSceneInterface@ g_level", &level);
  CScriptReachability reachability(script.engine, {script.context});
  CScriptHandles& handles = CScriptHandles::Instance();
  context->ports.releasedObjects.Set(&handles);
  handles.SetReachability(&reachability);
  asIScriptModule* module = script.engine->GetModule("kept", asGM_ALWAYS_CREATE);
  module->AddScriptSection("kept", R"(
array<CMeshInterface@> g_kept;
void Walk(bool keep) {
  for (uint i = 0; i < g_level.GetNumberOfMeshes(); ++i) g_level.GetMesh(i).GetName();
  if (keep) g_kept.insertLast(g_level.GetMesh(0));
}
void Forget() { g_kept.resize(0); })");
  if (module->Build() < 0) state.SkipWithError(script.messages.c_str());
  asIScriptFunction* walk = module->GetFunctionByDecl("void Walk(bool)");
  asIScriptFunction* forget = module->GetFunctionByDecl("void Forget()");
  size_t kept = 0;
  for (auto _ : state) {
    for (int l = 0; l < levels; ++l) {
      auto* scene = new TestScene(&renderer, nullptr);
      for (UINT m = 0; m < meshes; ++m) scene->AddMesh(0);
      level = scene;
      {
        const CScriptReachability::RunScope run(reachability);
        script.context->Prepare(walk);
        script.context->SetArgByte(0, keepOne ? 1 : 0);
        script.context->Execute();
      }
      level = nullptr;
      scene->Release();
    }
    kept = handles.KeptBytes();
    const CScriptReachability::RunScope run(reachability);
    script.context->Prepare(forget);
    script.context->Execute();
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.counters["meshes_walked"] = static_cast<double>(levels) * meshes;
  handles.SetReachability(nullptr);
  handles.FreeAll();
  context->ports.releasedObjects.Reset();
}
BENCHMARK(LevelsWalkedByAScript)
    ->ArgNames({"levels", "meshes", "keep_one"})
    ->Args({20, 500, 0})
    ->Args({20, 500, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
