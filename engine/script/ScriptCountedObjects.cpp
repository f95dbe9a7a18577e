/*
 * Default hands out one function-local static built on first use, whose two ReleaseOf overloads
 * return empty functions whatever object they get.
 */
#include "script/ScriptCountedObjects.h"

namespace {

class CNoCountedObjects final : public CScriptCountedObjects {
 public:
  std::function<void()> ReleaseOf(CMaterialInterface*) override { return {}; }
  std::function<void()> ReleaseOf(CVertexBufferInterface*) override { return {}; }
};

}  // namespace

CScriptCountedObjects& CScriptCountedObjects::Default() {
  static CNoCountedObjects none;
  return none;
}
