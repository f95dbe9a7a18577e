#pragma once
// A shader bank's table: 2048 slots filled from the first upward and never emptied, the shared
// find-or-create over it, and the release of every Direct3D shader at shutdown.
#include <memory>
#include <string>

#include "d3d/ShaderCreation.h"

template <class Shader>
class TShaderTable {
 public:
  static constexpr UINT kCapacity = 2048;

  TShaderTable(CEngineLog* log, const char* shadersDirectory, const ShaderKind& kind)
      : m_pLog(log), m_Creation(log, shadersDirectory, kind) {}

  // The stored shader that may stand for the request, or a new one that `make` (compiled code,
  // lower-cased name, parameter count, the title and text of an allocation failure) builds from
  // the file, with `extra` macros after the parameters of a high-level compile. Null, with the
  // reason logged, when the program cannot be made: a name too long, a file that cannot be read
  // or does not compile, code the device refuses, a full table.
  template <class Make>
  Shader* FindOrCreate(const char* fileName, const char* profile, const ShaderParameter* parameters, UINT count,
                       const ShaderParameter* extra, UINT extraCount, Make make) {
    const bool hlsl = profile != nullptr;
    if (!parameters) count = 0;
    std::string name;
    if (!m_Creation.BeginRequest(fileName, parameters, count, hlsl, &name)) return nullptr;
    for (UINT i = 0; i < m_dwCount; ++i) {
      if (!m_Creation.Matches(m_Table[i]->GetRecord(), name, parameters, count, hlsl)) continue;
      m_Creation.LogReuse(name, hlsl);
      return m_Table[i].get();
    }
    const ShaderKind& kind = m_Creation.Kind();
    if (m_dwCount == kCapacity) {
      CShaderCreation::LogRefusal(m_pLog, kind.logSource, kind.objectTitle, "%s", kind.tableFull);
      return nullptr;
    }
    ID3DXBuffer* code = m_Creation.Compile(name, profile, parameters, count, extra, hlsl ? extraCount : 0);
    if (code == nullptr) return nullptr;
    Shader* shader = make(static_cast<const DWORD*>(code->GetBufferPointer()), name.c_str(), count, kind.objectTitle,
                          kind.allocationFailure);
    code->Release();
    // The shader logged why the device would not take its code.
    if (!shader->HasDeviceObject()) {
      delete shader;
      return nullptr;
    }
    m_Table[m_dwCount++].reset(shader);
    m_Creation.LogCount(m_dwCount);
    return shader;
  }

  void ReleaseDeviceObjects() {
    for (UINT i = 0; i < m_dwCount; ++i) m_Table[i]->ReleaseDeviceObject();
  }
  UINT GetCount() const { return m_dwCount; }

 private:
  std::unique_ptr<Shader> m_Table[kCapacity];
  UINT m_dwCount = 0;
  CEngineLog* m_pLog;
  CShaderCreation m_Creation;
};
