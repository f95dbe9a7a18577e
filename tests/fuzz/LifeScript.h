#pragma once
// The life target's script: a module on the engine's real bindings that keeps handles to
// meshes, lights, cameras, nulls, scenes, world objects, a key and the parts of meshes (a
// surface, a box, an envelope, a channel, a key) in its globals, as scripts keep them across
// frames, and calls through them, passes them to live objects and moves the key in and out of a
// channel whenever the program says. Each call runs as the script host runs a script, so what
// the host keeps for it goes once the module no longer names it. One script engine serves the
// process (registering every engine type costs more than an input); Forget clears what the
// module keeps at the end of each input.
#include <angelscript.h>

#include <cstdint>

#include "RecordingEngineLog.h"
#include "ScriptTestEngine.h"
#include "script/ScriptReachability.h"
#include "script/ScriptRegistrar.h"

class CChannelEnvelopeInterface;
class CSceneInterface;

class LifeScript {
 public:
  static LifeScript& Instance();

  // Keeps the scene's object of `kind` (mesh, light, camera, null, the scene as a mesh names
  // it, any object of its list) at `index`.
  void Hold(CSceneInterface* scene, uint32_t kind, uint32_t index);
  // Calls through the handle of `kind`.
  void Call(uint32_t kind);
  // Links an object of the scene to a kept one, or a kept one to an object of the scene.
  void Link(CSceneInterface* scene, uint32_t kind, uint32_t index);
  // Holds, removes, adds back, changes or makes the kept key of `channel`.
  void Key(CChannelEnvelopeInterface* channel, uint32_t step, uint32_t index);
  // Keeps a part of the scene's mesh at `index`: a surface, its box, its dissolve envelope, that
  // envelope's channel or a key of it (`kind`).
  void HoldPart(CSceneInterface* scene, uint32_t kind, uint32_t index);
  // Calls through the part of `kind`.
  void CallPart(uint32_t kind);
  void Forget();
  // What the module names, for the registries of what scripts hold.
  CScriptReachability& Reachability() { return m_reachability; }

  LifeScript(const LifeScript&) = delete;
  LifeScript& operator=(const LifeScript&) = delete;

 private:
  LifeScript();
  AngelScript::asIScriptFunction* Function(const char* declaration) const;
  // Runs the prepared function; a script exception (a released object, a null handle) only
  // ends the call.
  void Execute();

  ScriptTestEngine m_script;
  CRecordingEngineLog m_log;
  CScriptRegistrar m_registrar{m_script.engine, &m_log};
  AngelScript::asIScriptModule* m_module = nullptr;
  AngelScript::asIScriptFunction* m_hold = nullptr;
  AngelScript::asIScriptFunction* m_call = nullptr;
  AngelScript::asIScriptFunction* m_link = nullptr;
  AngelScript::asIScriptFunction* m_key = nullptr;
  AngelScript::asIScriptFunction* m_forget = nullptr;
  AngelScript::asIScriptFunction* m_holdPart = nullptr;
  AngelScript::asIScriptFunction* m_callPart = nullptr;
  // Each call runs as the script host runs a script.
  CScriptReachability m_reachability{m_script.engine, {m_script.context}};
};
