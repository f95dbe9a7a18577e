#pragma once
// What a released scene tells those that may still show its objects (the console's tool
// windows): it is about to go. The call comes while the scene and its objects are still whole,
// before any of them is released, so a listener can tell which of the objects it holds are the
// scene's. The console implements it; by default nobody listens.
class CSceneInterface;

class CSceneReleaseHook {
 public:
  virtual void OnSceneReleased(CSceneInterface* scene) = 0;

  static CSceneReleaseHook& Default();

 protected:
  ~CSceneReleaseHook() = default;
};
