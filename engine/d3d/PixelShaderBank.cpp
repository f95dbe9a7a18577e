/*
 * Creates pixel shaders through a shared shader table and keeps the one last set on the device.
 * The constructor reads the card workaround settings once, turning them into macro records that
 * every creation passes to the table. SetShader skips unchanged requests and counts real changes
 * in the profiler. ReleaseDeviceObjects forgets the current shader and has the table drop every
 * device shader at once.
 */
#include "d3d/PixelShaderBank.h"

#include "core/CopyName.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/Profiler.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"

namespace {

const char* const kSource = CPixelShaderBank::kLogSource;
const char kTitle[] = "Error While Creating Pixel Shader";

// The pixel kind's log source, error titles, message formats and log levels, handed to the table
// so that its creation and failure reports name this kind.
const ShaderKind kPixelKind = {
    "Pixel",
    CPixelShaderBank::kLogSource,
    kTitle,
    "Can't Compile: %s\n(%s - %s)\n",
    "Can't Compile: %s\n(%s - %s)\n",
    CEngineLog::kLevelError,
    CEngineLog::kLevelInfo,
    false,
    true,
    kTitle,
    "Not Enuff PS Table Entries",
    "Can't Allocate Memory (%s)\n",
};

// The settings that switch on a workaround of a card family, and the macro each gives the
// high-level sources.
struct CardMacro {
  const char* setting;
  const char* macro;
};
const CardMacro kCardMacros[] = {
    {"fx_ps20_halfway_bug", "FX_PS20_HALFWAY_BUG"},
    {"fx_ps20_favour_speed", "FX_PS20_FAVOUR_SPEED"},
    {"r8500_ps14_favour_speed", "R8500_PS14_FAVOUR_SPEED"},
};

}  // namespace

CPixelShaderBank::CPixelShaderBank(CEngineRenderer* renderer, CEngineLog* log, const char* shadersDirectory,
                                   CSettings* settings)
    : m_pRenderer(renderer), m_pLog(log), m_Table(log, shadersDirectory, kPixelKind) {
  for (const CardMacro& row : kCardMacros) {
    // A missing settings object or setting leaves that macro out entirely rather than defining it
    // as zero.
    CSettingEntry* entry = settings ? settings->GetSetting(row.setting) : nullptr;
    if (!entry) continue;
    ShaderParameter macro = {};
    macro.dwValue = static_cast<DWORD>(entry->GetNumber());
    CopyName(macro.szParameterName, row.macro);
    m_CardMacros.push_back(macro);
  }
}

CPixelShaderBank::~CPixelShaderBank() = default;

CPixelShaderInterface* CPixelShaderBank::CreateShader(const char* fileName, const char* profile,
                                                      ShaderParameter* parameters, UINT count) {
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "Parameters: %i\n", static_cast<int>(count));
  // A null profile becomes an empty one here, so a null profile reaches the table only from the
  // overload that takes no profile.
  return Create(fileName, profile ? profile : "", parameters, count);
}

CPixelShaderInterface* CPixelShaderBank::CreateShader(const char* fileName, ShaderParameter* parameters, UINT count) {
  return Create(fileName, nullptr, parameters, count);
}

// A full table refuses the request as the vertex bank's does rather than write past it.
CPixelShader* CPixelShaderBank::Create(const char* fileName, const char* profile, const ShaderParameter* parameters,
                                       UINT count) {
  return m_Table.FindOrCreate(fileName, profile, parameters, count, m_CardMacros.data(),
                              static_cast<UINT>(m_CardMacros.size()),
                              [&](const DWORD* code, const char* name, UINT kept, const char* title,
                                  const char* failure) {
                                // The table supplies the compiled code, the name, how many of the
                                // parameters to keep, and the title and message that a failed
                                // allocation reports.
                                return NewNamedOrFatal<CPixelShader>(title, failure, name, this, m_pRenderer, m_pLog,
                                                                  code, name, parameters, kept);
                              });
}

void CPixelShaderBank::SetShader(CPixelShaderInterface* requested) {
  // A shader of any other class casts to null and so unsets the device's pixel shader.
  auto* shader = dynamic_cast<CPixelShader*>(requested);
  if (shader == m_pCurrentShader) return;
  // The request is recorded even with no device or after a failed set, so repeating the same
  // request returns early above.
  m_pCurrentShader = shader;
  if (IDirect3DDevice9* device = m_pRenderer->GetDevice()) {
    const HRESULT result = device->SetPixelShader(shader ? shader->GetDirect3DShader() : nullptr);
    if (FAILED(result))
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR! - Can't Set Pixel Shader: %s\n(%s - %s)\n",
            shader ? shader->GetShaderName() : "NULL", D3DResultName(result), D3DResultDescription(result));
  }
  // Counted only on a change, because an unchanged request has already returned.
  if (CProfiler* profiler = GetEngineContext()->pProfiler) profiler->AddToCounter(CProfiler::kSetPixelShader, 1);
}

UINT CPixelShaderBank::ClearCurrentShader() {
  SetShader(nullptr);
  return 1;
}

void CPixelShaderBank::ReleaseDeviceObjects() {
  // Forgetting the current shader makes the first set after the device objects come back reach the
  // device instead of being skipped as unchanged.
  m_pCurrentShader = nullptr;
  m_Table.ReleaseDeviceObjects();
}
