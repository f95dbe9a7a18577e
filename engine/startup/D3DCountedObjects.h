#pragma once
// The Direct3D layer's counted objects as the script host keeps them: materials and vertex
// buffers from its banks give their reference back through their own release, which outlives
// the banks (an object whose bank is gone frees itself).
#include "script/ScriptCountedObjects.h"

class CD3DCountedObjects final : public CScriptCountedObjects {
 public:
  std::function<void()> ReleaseOf(CMaterialInterface* material) override;
  std::function<void()> ReleaseOf(CVertexBufferInterface* buffer) override;
};
