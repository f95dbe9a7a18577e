/*
 * Wraps one Direct3D pixel shader made from compiled code, and keeps its name and parameter
 * records even when the device refuses the code. Setting the shader goes through the bank, which
 * tracks the shader that is on the device.
 */
#include "d3d/PixelShader.h"

#include "core/EngineLog.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/PixelShaderBank.h"
#include "d3d/ShaderCreation.h"

namespace {

const char* const kSource = CPixelShaderBank::kLogSource;

}  // namespace

CPixelShader::CPixelShader(CPixelShaderBank* bank, CEngineRenderer* renderer, CEngineLog* log, const DWORD* code,
                           const char* name, const ShaderParameter* parameters, UINT count)
    : m_Record(name, parameters, count), m_pLog(log), m_pBank(bank) {
  IDirect3DDevice9* device = renderer->GetDevice();
  // With no device, creation counts as an invalid call, so it follows the same logged refusal path
  // as a device error.
  const HRESULT created = device ? device->CreatePixelShader(code, &m_pShader) : D3DERR_INVALIDCALL;
  if (FAILED(created)) {
    m_pShader = nullptr;
    CShaderCreation::LogRefusal(m_pLog, kSource, "Error While Creating Pixel Shader", "Can't Create: %s\n(%s - %s)\n",
                                name, D3DResultName(created), D3DResultDescription(created));
    return;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Pixel Shader (%s) Successfully Created\n", name);
}

CPixelShader::~CPixelShader() { ReleaseDeviceObject(); }

void CPixelShader::SetShader() { m_pBank->SetShader(this); }

ShaderParameter* CPixelShader::GetShaderParameter(UINT index) {
  return m_Record.GetParameter(index, m_pLog, kSource,
                               "ERROR!!! - Trying To Get Pixel Shader Parameter Using Index "
                               "Exceeding The Number Of All Parameters\n");
}

void CPixelShader::ReleaseDeviceObject() {
  // Nulling the pointer makes a second call, including the one from the destructor, do nothing.
  if (m_pShader) m_pShader->Release();
  m_pShader = nullptr;
}
