#pragma once
// The life target's script: a module on the engine's real bindings that keeps handles to
// meshes, lights, cameras, nulls, scenes, world objects, a key and the parts of meshes (a
// surface, a box, an envelope, a channel, a key) in its globals, as scripts keep them across
// frames, and calls through them, passes them to live objects and moves the key in and out of a
// channel whenever the program says. It also loads a sound stream through the top interface, as
// a game script reaches the sound server, plays and releases it and calls through the released
// handle. Each call runs as the script host runs a script, so what the host keeps for it goes
// once the module no longer names it. One script engine and one sound server (on OpenAL Soft's
// null output) serve the process (registering every engine type and opening the output cost
// more than an input); Forget clears what the module keeps at the end of each input.
#include <angelscript.h>

#include <cstdint>
#include <unordered_map>

#include "RecordingEngineLog.h"
#include "ScriptTestEngine.h"
#include "TonarisInterface.h"
#include "ZKDXGlobals.h"
#include "script/ScriptReachability.h"
#include "script/ScriptRegistrar.h"
#include "startup/SoundStreamRelease.h"

class CChannelEnvelopeInterface;
class CEngineContext;
class CSceneInterface;
class CTonaris;

class LifeScript {
 public:
  // The sound files the script's streams play, in the working folder.
  static constexpr const char* kStreamFiles[] = {"stream.ogg", "stream.wav"};

  static LifeScript& Instance();

  // Gives the engine context what start-up gives it for scripts to reach the sound server: the
  // top interface, a configuration with sound on, and the server.
  void Serve(CEngineContext* context);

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
  // Loads a stream (a file, and streamed, whole, placed or with the wave controls, by `choice`),
  // plays it, releases it or calls through it (`step`), or has the server refill its streams a
  // quarter second on. A call through a stream the script released must raise the script
  // exception that says so.
  void Stream(uint32_t step, uint32_t choice);
  // Clears the module's globals and releases the streams the script left unreleased.
  void Forget();
  // Once the script host freed what scripts released: the server's voice cache, which would
  // keep what each input loaded.
  void ReleaseVoices();
  // What the module names, for the registries of what scripts hold.
  CScriptReachability& Reachability() { return m_reachability; }

  LifeScript(const LifeScript&) = delete;
  LifeScript& operator=(const LifeScript&) = delete;

 private:
  LifeScript();
  AngelScript::asIScriptFunction* Function(const char* declaration) const;
  // Runs the prepared function; a script exception (a released object, a null handle) only
  // ends the call. The context's state.
  int Execute();
  // What the module's g_stream names.
  TonarisStream* KeptStream() const;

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
  AngelScript::asIScriptFunction* m_stream = nullptr;
  int m_streamVariable = -1;
  // Loading a stream costs more than the rest of an input.
  static constexpr int kMostLoads = 3;
  int m_loads = 0;
  // Every stream the script loaded this input, and whether the script released it.
  std::unordered_map<TonarisStream*, bool> m_streams;
  CTonaris* m_pServer = nullptr;
  // How start-up has the server's streams let go of what they hold when a script releases them.
  CSoundStreamRelease m_streamRelease;
  TonarisConfig m_soundConfig{};
  ZeKorbConfig m_config{};
  // Each call runs as the script host runs a script.
  CScriptReachability m_reachability{m_script.engine, {m_script.context}};
};
