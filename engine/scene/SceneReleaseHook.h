#pragma once
// What a released scene or world object tells those that may still show it (the console's tool
// windows): it is about to go. The call comes while the scene or object is still whole, before
// anything of it is released, so a listener can tell which of the objects it holds are the
// scene's or the object's (a mesh's surfaces). An object released with its whole scene is told
// of through the scene only. A surface that goes while its mesh stays (an object loaded into the
// mesh replaces every surface) is told of on its own, still whole. The console implements it; by
// default nobody listens.
class CSceneInterface;
class CSurfaceInterface;
class CWorldObjectInterface;

class CSceneReleaseHook {
 public:
  virtual void OnSceneReleased(CSceneInterface* scene) = 0;
  virtual void OnWorldObjectReleased(CWorldObjectInterface* object) = 0;
  virtual void OnSurfaceReleased(CSurfaceInterface* surface) = 0;

  static CSceneReleaseHook& Default();

 protected:
  ~CSceneReleaseHook() = default;
};
