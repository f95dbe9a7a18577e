/*
 * Creates, shares and sets vertex shaders. Creation goes through the shader table, which compiles
 * the file and calls back to build a CVertexShader with the parameter count it kept. Setting
 * checks the shader's input semantics against the current declaration and skips the device when
 * the shader is already current. Each change is counted in the profiler. Releasing device objects
 * forgets the current shader, so the next set reaches the device.
 */
#include "d3d/VertexShaderBank.h"

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/EngineSampleScope.h"
#include "core/FatalError.h"
#include "core/Profiler.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/VertexInputSource.h"

namespace {

const char* const kSource = CVertexShaderBank::kLogSource;

// Messages and log levels the table uses when it compiles and creates vertex shaders.
const ShaderKind kVertexKind = {
    "Vertex",
    CVertexShaderBank::kLogSource,
    "Error While Creating Shader",
    "Can't Compile (ASM) VS: %s (%s - %s)\n",
    "Can't Compile (HLSL) VS: %s (%s - %s)\n",
    CEngineLog::kLevelInfo,
    CEngineLog::kLevelInfo,
    true,
    false,
    "Error While Creating Vertex Shader",
    "Not Enuff VS Table Entries",
    "Can't Allocate Memory",
};

}  // namespace

CVertexShaderBank::CVertexShaderBank(CVertexInputSource* declarations, CEngineRenderer* renderer, CEngineLog* log,
                                     const char* shadersDirectory)
    : m_Table(log, shadersDirectory, kVertexKind),
      m_pRenderer(renderer),
      m_pLog(log),
      m_pDeclarations(declarations) {}

CVertexShaderBank::~CVertexShaderBank() = default;

CVertexShaderInterface* CVertexShaderBank::CreateShader(const char* fileName, const char* profile,
                                                        ShaderParameter* parameters, UINT count) {
  // A null profile becomes an empty string, so only the overload without a profile hands the table
  // a null one.
  return Create(fileName, profile ? profile : "", parameters, count);
}

CVertexShaderInterface* CVertexShaderBank::CreateShader(const char* fileName, ShaderParameter* parameters,
                                                        UINT count) {
  return Create(fileName, nullptr, parameters, count);
}

CVertexShader* CVertexShaderBank::Create(const char* fileName, const char* profile,
                                         const ShaderParameter* parameters, UINT count) {
  return m_Table.FindOrCreate(fileName, profile, parameters, count, nullptr, 0,
                              [&](const DWORD* code, const char* name, UINT kept, const char* title,
                                  const char* failure) {
                                // The shader is built with `kept`, the count the table passes
                                // back, not with `count`.
                                return NewNamedOrFatal<CVertexShader>(title, failure, name, this, m_pRenderer, m_pLog,
                                                                  code, name, parameters, kept);
                              });
}

bool CVertexShaderBank::SuppliesInputs(CVertexShader* shader) {
  const UINT inputs = shader->GetNumberOfInputRegisters();
  // A shader that reads no inputs fits any declaration, even none.
  if (inputs == 0) return true;
  // Without a declaration nothing supplies the inputs the shader reads.
  return m_pDeclarations && m_pDeclarations->CurrentDeclarationHasUsages(shader->GetSemantics(), inputs) != 0;
}

void CVertexShaderBank::SetShader(CVertexShaderInterface* requested) {
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  // A shader of another implementation becomes null here and is set as none.
  auto* shader = dynamic_cast<CVertexShader*>(requested);
  if (shader && !SuppliesInputs(shader)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR! - Shader Setting Error!!\nIncompatible Input Registers: %s\n",
          shader->GetShaderName());
    shader = nullptr;
  }
  // The early return also skips the device call and the profiler counter, so a refused shader
  // requested while none is current costs only the log line.
  if (shader == m_pCurrentShader) return;
  m_pCurrentShader = shader;
  // Without a device the shader is still remembered as current.
  if (IDirect3DDevice9* device = m_pRenderer->GetDevice()) {
    const HRESULT result = device->SetVertexShader(shader ? shader->GetD3DShader() : nullptr);
    if (FAILED(result))
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Set Vertex Shader: %s - %s\n%s\n",
            shader ? shader->GetShaderName() : "NULL", D3DResultName(result), D3DResultDescription(result));
  }
  if (CProfiler* profiler = GetEngineContext()->pProfiler) profiler->AddToCounter(CProfiler::kSetVertexShader, 1);
}

UINT CVertexShaderBank::ClearCurrentShader() {
  SetShader(nullptr);
  // Always 1, whatever the device returned.
  return 1;
}

void CVertexShaderBank::ReleaseDeviceObjects() {
  // Forgotten before the table releases, so the next SetShader of any shader reaches the device
  // again.
  m_pCurrentShader = nullptr;
  m_Table.ReleaseDeviceObjects();
}
