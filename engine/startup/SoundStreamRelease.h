#pragma once
// The sound server's streams as scripts release them: a sound of the server lets go of its file,
// decoder and buffers at once; another stream is only stopped.
#include "script/ScriptStreamRelease.h"

class CSoundStreamRelease final : public CScriptStreamRelease {
 public:
  void LetGo(TonarisStream* stream) override;
};
