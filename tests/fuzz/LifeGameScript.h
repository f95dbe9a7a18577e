#pragma once
// The life target's game script: a module of the game's own script engine, on the game's real
// registration of the engine's scenes, meshes, lights and cameras and its handles for them
// (geCScriptEngineHandles), that keeps them in its globals as a game script keeps a level's
// scene or meshes, and calls through them whenever the program says, also after the program
// let their scene go. The program's scenes reach it through two functions standing in for the
// game's level accessors (GetLevelScene, a node's GetMesh): the game's core and nodes are not
// part of the target. One script engine serves the process; Forget clears the module's globals
// at the end of each input.
#include <angelscript.h>

#include <cstdint>

class CSceneInterface;

class LifeGameScript {
 public:
  static LifeGameScript& Instance();

  // The scenes the level accessors hand out, until the next call.
  void SetScenes(CSceneInterface* first, CSceneInterface* second);
  // Keeps the scene, one of its meshes, lights or cameras (`kind`) at `index`.
  void Hold(uint32_t scene, uint32_t kind, uint32_t index);
  // Calls through the handle of `kind`.
  void Call(uint32_t kind);
  void Forget();

  LifeGameScript(const LifeGameScript&) = delete;
  LifeGameScript& operator=(const LifeGameScript&) = delete;

 private:
  LifeGameScript();
  // Prepares the module's function, with up to three numbers as its arguments, and runs it; a
  // script exception (a released object, a null handle) only ends the call.
  void Execute(AngelScript::asIScriptFunction* function, uint32_t a = 0, uint32_t b = 0,
               uint32_t c = 0);

  AngelScript::asIScriptEngine* m_engine = nullptr;
  AngelScript::asIScriptContext* m_context = nullptr;
  AngelScript::asIScriptModule* m_module = nullptr;
  AngelScript::asIScriptFunction* m_hold = nullptr;
  AngelScript::asIScriptFunction* m_call = nullptr;
  AngelScript::asIScriptFunction* m_forget = nullptr;
};
