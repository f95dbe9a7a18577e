/*
 * Builds one AngelScript engine for the process, registers the game's strings, its engine types
 * and two level accessors on it, and compiles a small module whose four globals hold handles to a
 * scene, a mesh, a light and a camera. SetScenes fills a two-slot table that the accessors read
 * each time the script calls them, so a Hold sees whatever scenes were set last. Hold, Call and
 * Forget each run one module function through a single shared context in Execute, which accepts a
 * finished call or a script exception and aborts the run on any other outcome.
 */
#include "LifeGameScript.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZKDXInterface.h"
#include "framework/EngineGlobals.h"
#include "framework/ScriptEngineTypes.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"
#include "framework/ScriptStrings.h"

using namespace AngelScript;

namespace {

// Both slots stay null until SetScenes; LifeScene then hands the script a null handle, and a call
// through it raises a script exception.
CSceneInterface* g_scenes[2] = {};

// Any number maps to one of the two slots: 5 picks the second.
CSceneInterface* LifeScene(asUINT scene) { return g_scenes[scene % 2]; }

CMeshInterface* LifeMesh(asUINT scene, asUINT index) {
  CSceneInterface* from = g_scenes[scene % 2];
  // No scene, or a scene without meshes, gives a null handle and avoids a modulo by zero; with 3
  // meshes, index 7 picks mesh 1.
  const UINT count = from != nullptr ? from->GetNumberOfMeshes() : 0;
  return count > 0 ? from->GetMesh(index % count) : nullptr;
}

// A kind the scene has none of leaves a null handle, and a call through that stops the script.
constexpr const char* kModule = R"(
CSceneInterface@ g_scene;
CMeshInterface@ g_mesh;
CLightInterface@ g_light;
CCameraInterface@ g_camera;

void Hold(uint scene, uint kind, uint index) {
  switch (kind % 4) {
    case 0: @g_scene = LifeScene(scene); break;
    case 1: @g_mesh = LifeMesh(scene, index); break;
    case 2: @g_light = LifeScene(scene).GetLight(index % 4); break;
    default: @g_camera = LifeScene(scene).GetCamera(index % 4); break;
  }
}

void Call(uint kind) {
  switch (kind % 4) {
    case 0: g_scene.GetName(); g_scene.GetFrame(); g_scene.GetCamera(0); break;
    case 1: g_mesh.GetName(); g_mesh.GetPosition(0); g_mesh.CheckCollisionWith(g_mesh); break;
    case 2: g_light.SetIsActive(g_light.GetIsActive()); break;
    default: g_camera.GetPosition(0); g_camera.SetRotation(0, 1, 0); break;
  }
}

void Forget() { @g_scene = null; @g_mesh = null; @g_light = null; @g_camera = null; }
)";

// Prints what failed, then every message the engine reported while building, and ends the process.
[[noreturn]] void Fail(const char* what, const std::string& messages) {
  std::fprintf(stderr, "life game script: %s\n%s", what, messages.c_str());
  std::abort();
}

// The engine's message callback: appends each message as a line to the string passed as its user
// pointer, which Fail prints.
void Collect(const asSMessageInfo* message, void* messages) {
  *static_cast<std::string*>(messages) += std::string(message->message) + "\n";
}

}  // namespace

LifeGameScript& LifeGameScript::Instance() {
  static LifeGameScript script;
  return script;
}

LifeGameScript::LifeGameScript() {
  // Static so that the pointer given to the callback stays valid for the engine's whole life.
  static std::string messages;
  m_engine = asCreateScriptEngine();
  m_engine->SetMessageCallback(asFUNCTION(Collect), &messages, asCALL_CDECL);
  // The game's registrations go to its one script engine.
  g_pScriptEngine = m_engine;
  // These registrations run after the global is set, as they go to that engine.
  geRegisterScriptStrings();
  geRegisterScriptEngineTypes();
  geCheckedFunction("CSceneInterface@ LifeScene( uint )", geScriptFunction<&LifeScene>());
  geCheckedFunction("CMeshInterface@ LifeMesh( uint, uint )", geScriptFunction<&LifeMesh>());
  // Always a fresh module, built once because the constructor runs once.
  m_module = m_engine->GetModule("life game", asGM_ALWAYS_CREATE);
  if (m_module->AddScriptSection("life game", kModule) < 0 || m_module->Build() < 0)
    Fail("the module", messages);
  // One context serves every call; Execute prepares it again each time.
  m_context = m_engine->CreateContext();
  m_hold = m_module->GetFunctionByDecl("void Hold(uint, uint, uint)");
  m_call = m_module->GetFunctionByDecl("void Call(uint)");
  m_forget = m_module->GetFunctionByDecl("void Forget()");
  // A function the module lacks aborts here, at construction, and not at its first call.
  if (m_hold == nullptr || m_call == nullptr || m_forget == nullptr) Fail("a function", messages);
}

void LifeGameScript::SetScenes(CSceneInterface* first, CSceneInterface* second) {
  g_scenes[0] = first;
  g_scenes[1] = second;
}

// Arguments are set only up to the function's parameter count, in the order a, b, c: Hold gets all
// three, Call only a, Forget none.
void LifeGameScript::Execute(asIScriptFunction* function, uint32_t a, uint32_t b, uint32_t c) {
  m_context->Prepare(function);
  for (asUINT i = 0; i < function->GetParamCount(); ++i)
    m_context->SetArgDWord(i, i == 0 ? a : i == 1 ? b : c);
  const int result = m_context->Execute();
  // An exception (a null handle or a released object) only ends the call; a suspended or aborted
  // run stops the process.
  if (result != asEXECUTION_FINISHED && result != asEXECUTION_EXCEPTION)
    Fail("a call that neither finished nor stopped", "");
}

void LifeGameScript::Hold(uint32_t scene, uint32_t kind, uint32_t index) {
  Execute(m_hold, scene, kind, index);
}

void LifeGameScript::Call(uint32_t kind) { Execute(m_call, kind); }

void LifeGameScript::Forget() { Execute(m_forget); }
