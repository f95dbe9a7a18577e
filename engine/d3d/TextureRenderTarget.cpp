/*
 * Creates a colour render target whose surface is a one-level texture in the default pool. The
 * same texture is also registered in the texture bank, so it can be set on samplers like any other
 * texture. Creation failures end in a fatal error. Activation goes through the render-target bank.
 * The bank entry and the Direct3D texture are released separately on destruction.
 */
#include "d3d/TextureRenderTarget.h"

#include <atomic>
#include <cstdio>

#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetBank.h"
#include "d3d/RenderTargetLog.h"
#include "d3d/TextureBank.h"

namespace {

const char kCreationTitle[] = "Error While Creating Render Target";
const CColourRenderTarget::Messages kMessages = {
    "WARNING!!! - Can't Unlock RenderTarget Which Was Not Previously Locked\n",
    "ERROR! - Can't Get Surface Level\n%s - %s\n"};

// Names stay unique in the texture bank across device resets: targets made again get new ones.
std::atomic<int> g_nextTargetNumber{0};

}  // namespace

CTextureRenderTarget::CTextureRenderTarget(CRenderTargetBank* bank, CEngineRenderer* renderer, CEngineLog* log,
                                           D3DFORMAT format, WORD width, WORD height)
    : CColourRenderTarget(bank, renderer, log, format, width, height, kMessages) {
  const WORD larger = width > height ? width : height;
  const WORD smaller = width > height ? height : width;
  // This only checks that the larger side is a multiple of the smaller one. For example, 512x256
  // logs nothing, while 640x480 is logged because 640 % 480 = 160. A zero side is also logged,
  // which keeps the modulo from dividing by zero.
  if (smaller == 0 || larger % smaller != 0)
    LogD3D(m_pLog, kRenderTargetSource, __LINE__, CEngineLog::kLevelInfo,
           "- Creating A-Non-Power-Of-2 Render Texture: %i - %i\n", width, height);
  const HRESULT result = m_pRenderer->GetDevice()->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format,
                                                                 D3DPOOL_DEFAULT, &m_pTexture, nullptr);
  if (FAILED(result))
    FatalErrorWithTitle(kCreationTitle, "Can't Create\n%s - %s\n", D3DResultName(result), D3DResultDescription(result));
  char name[32];
  // The counter is read then incremented, so the first target is named "PlainRenderTarget0".
  std::snprintf(name, sizeof name, "PlainRenderTarget%i", g_nextTargetNumber++);
  m_pBankTexture = bank->GetTextureBank()->CreateTextureFromD3DTexture(name, m_pTexture, width, height, format, 1);
  if (m_pBankTexture == nullptr) {
    // The texture is released and nulled before the fatal error, so the destructor does not
    // release it a second time.
    m_pTexture->Release();
    m_pTexture = nullptr;
    FatalErrorWithTitle(kCreationTitle, "Can't Create ZK Texture\n");
  }
}

CTextureRenderTarget::~CTextureRenderTarget() {
  // The bank entry is released before the Direct3D texture this object holds.
  if (m_pBankTexture != nullptr) m_pBankTexture->Release();
  if (m_pTexture != nullptr) m_pTexture->Release();
}

CTextureInterface* CTextureRenderTarget::GetTexture() const { return m_pBankTexture; }

UINT CTextureRenderTarget::SetAsRenderTarget(UINT index, UINT lockDepth) {
  // The bank is never reached when preparation fails; the call returns 0.
  if (!PrepareActivation(index)) return 0;
  return LockActivated(m_pBank->SetTextureRenderTarget(index, this, &m_pDepthBuffer, lockDepth));
}

HRESULT CTextureRenderTarget::GetTargetSurface(IDirect3DSurface9** surface) {
  // Only level 0 exists, because the texture is made with a single level.
  return m_pTexture->GetSurfaceLevel(0, surface);
}
