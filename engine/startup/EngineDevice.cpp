/*
 * Holds the process's one renderer, its device settings, rendering profile and scene passes, all
 * reached through Instance. Start-up calls CreateRenderer, then CreateDevice, then
 * CreateFlareTexture, because the later steps use the renderer the first one made.
 * ChangeConfiguration and ResetDevice reset the device from m_Settings, and Release undoes the
 * device side, clearing the context pointers and ports it filled.
 */
#include "startup/EngineDevice.h"

#include "ZKDXGlobals.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3D9Renderer.h"
#include "d3d/TextureBank.h"
#include "input/WindowProcedure.h"
#include "scene/ScenePasses.h"
#include "startup/EngineWindow.h"

namespace {

const char kSource[] = "ZKDXGlobals";

}  // namespace

CEngineDevice& CEngineDevice::Instance() {
  static CEngineDevice device;
  return device;
}

void CEngineDevice::CreateRenderer(CEngineContext* context) {
  m_pRenderer.reset(NewOrFatal<CD3D9Renderer>("Error While Initializing",
                                              "Can't Get D3D Renderer Interface", context));
  // The context only borrows the pointer; m_pRenderer keeps ownership.
  context->pRenderer = m_pRenderer.get();
  CDeviceChoice(context->pLog).EnumerateDevices(m_pRenderer->GetAdapters(), *context->pDescriptor);
}

void CEngineDevice::CreateDevice(CEngineContext* context) {
  CDeviceChoice choice(context->pLog);
  ZeKorbConfig& config = *context->pConfig;
  const DWORD scheme = choice.ChooseForInit(config, *context->pDescriptor, *m_pRenderer->GetAdapterEnumeration(0),
                                            m_Settings, context->hWnd);
  choice.LoadRenderingProfile(config, scheme, m_pRenderer.get(), m_Profile);
  context->pRenderingProfile = m_Profile.pProfile;
  // Set after the choice, so the window mode follows the context rather than anything the choice
  // wrote.
  m_Settings.dwWindowed = context->dwWindowed;
  if (!m_pRenderer->Initialize(&m_Settings)) FatalError("Can't Initialize D3D");
  m_Passes.Attach(context, m_pRenderer.get());
  context->ports.scenePasses.Set(&m_Passes);
  // From here the window procedure can call ResetDevice on this object; Release clears it again.
  CEngineWindow::GetWindowProcedure()->SetDeviceReset(this);
}

UINT CEngineDevice::ChangeConfiguration(CEngineContext* context) {
  CDeviceChoice(context->pLog)
      .ChooseForChange(*context->pConfig, *context->pDescriptor, *m_pRenderer->GetAdapterEnumeration(0), m_Settings,
                       context->hWnd);
  m_Settings.dwWindowed = context->dwWindowed;
  return m_pRenderer->Reset();
}

HRESULT CEngineDevice::ResetDevice() {
  // Before CreateDevice or after Release, a reset request is refused with D3DERR_INVALIDCALL.
  if (!m_pRenderer || !m_pRenderer->GetDevice()) return D3DERR_INVALIDCALL;
  m_Settings.dwWindowed = GetEngineContext()->dwWindowed;
  m_pRenderer->Reset();
  return D3D_OK;
}

void CEngineDevice::CreateFlareTexture() {
  CTextureBank* bank = m_pRenderer ? m_pRenderer->GetTextureBank() : nullptr;
  CTexture* flare = bank ? bank->CreateTextureKeepFormat("flare.jpg", 0, 0) : nullptr;
  if (!flare) FatalErrorWithTitle("Error While Initializing", "Can't Creat Flare Texture");
  m_Passes.SetFlareTexture(flare);
}

void CEngineDevice::Release(CEngineContext* context) {
  // The port is cleared only while it still points at these passes, so a pass set installed
  // elsewhere stays in place.
  if (context->ports.scenePasses.Get() == &m_Passes) context->ports.scenePasses.Reset();
  m_Passes.Attach(nullptr, nullptr);
  m_Passes.SetFlareTexture(nullptr);
  CEngineWindow::GetWindowProcedure()->SetDeviceReset(nullptr);
  if (!m_pRenderer) return;
  // Only the device is released; the renderer object stays in m_pRenderer.
  m_pRenderer->ReleaseDevice();
  context->pRenderer = nullptr;
  if (context->pLog) context->pLog->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- D3D deinitialized\n");
  context->pRenderingProfile = nullptr;
  CDeviceChoice::UnloadRenderingProfile(m_Profile);
}
