/*
 * The default stream release: one function-local instance, made on first use, whose LetGo only
 * stops the stream.
 */
#include "script/ScriptStreamRelease.h"

#include "TonarisInterface.h"

namespace {

class CStopOnly final : public CScriptStreamRelease {
 public:
  void LetGo(TonarisStream* stream) override { stream->Stop(); }
};

}  // namespace

CScriptStreamRelease& CScriptStreamRelease::Default() {
  static CStopOnly stop;
  return stop;
}
