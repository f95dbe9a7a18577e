/*
 * Supplies the default release hook: a listener that ignores scene, world-object and surface
 * releases.
 */
#include "scene/SceneReleaseHook.h"

namespace {

class CNoSceneReleaseHook final : public CSceneReleaseHook {
 public:
  void OnSceneReleased(CSceneInterface*) override {}
  void OnWorldObjectReleased(CWorldObjectInterface*) override {}
  void OnSurfaceReleased(CSurfaceInterface*) override {}
};

}  // namespace

CSceneReleaseHook& CSceneReleaseHook::Default() {
  // One shared instance, made on the first call.
  static CNoSceneReleaseHook none;
  return none;
}
