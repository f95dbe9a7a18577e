/*
 * A cube-map render target built on the shared colour-target code. The constructor accepts only a
 * fixed list of edge sizes and creates a one-level, default-pool cube texture; either failure is
 * fatal. SetAsRenderTarget runs the shared preparation, stores the face to draw to, lets the bank
 * bind the target and fill in the paired depth buffer, and then locks both when the bank reports
 * success. GetTargetSurface always returns the surface of the face stored last.
 */
#include "d3d/CubeRenderTarget.h"

#include "core/FatalError.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetBank.h"

namespace {

const char kCreationTitle[] = "Error While Creating Cube Render Target";
// The texts that mark this target's unlock warning and surface error in the log.
const CColourRenderTarget::Messages kMessages = {
    "WARNING!!! - Can't Unlock CubeRenderTarget Which Was Not Previously Locked\n",
    "ERROR! - Can't Get Cube Surface Level\n%s - %s\n"};

// Six edges pass, 32 to 1024 in powers of two. For example, 256 is accepted, while 300 or 2048
// makes the constructor stop with a fatal error.
bool IsCubeEdge(WORD edge) {
  for (WORD allowed : {1024, 512, 256, 128, 64, 32})
    if (edge == allowed) return true;
  return false;
}

}  // namespace

CCubeRenderTarget::CCubeRenderTarget(CRenderTargetBank* bank, CEngineRenderer* renderer, CEngineLog* log,
                                     D3DFORMAT format, WORD edge)
    : CColourRenderTarget(bank, renderer, log, format, edge, edge, kMessages) {
  if (!IsCubeEdge(edge)) FatalErrorWithTitle(kCreationTitle, "Incorrect Render Target Size (%i)", edge);
  // One mip level with render-target usage in the default pool. Direct3D 9 does not keep such a
  // texture across a device reset.
  const HRESULT result = m_pRenderer->GetDevice()->CreateCubeTexture(edge, 1, D3DUSAGE_RENDERTARGET, format,
                                                                     D3DPOOL_DEFAULT, &m_pTexture, nullptr);
  if (FAILED(result))
    FatalErrorWithTitle(kCreationTitle, "Can't Create\n%s - %s\n", D3DResultName(result), D3DResultDescription(result));
}

CCubeRenderTarget::~CCubeRenderTarget() {
  // The release only happens when creation stored a texture.
  if (m_pTexture != nullptr) m_pTexture->Release();
}

UINT CCubeRenderTarget::SetAsRenderTarget(UINT index, UINT face, UINT lockDepth) {
  if (!PrepareActivation(index)) return 0;
  // The face is stored before the bank call, so the surface taken from now on belongs to that
  // face.
  m_wFace = static_cast<WORD>(face);
  // The bank writes the depth buffer it pairs with this target into m_pDepthBuffer. LockActivated
  // locks only when the bank's result says the target was activated.
  return LockActivated(m_pBank->SetCubeRenderTarget(index, this, &m_pDepthBuffer, face, lockDepth));
}

HRESULT CCubeRenderTarget::GetTargetSurface(IDirect3DSurface9** surface) {
  // Level 0 of the stored face. The caller gets a new reference and must release it.
  return m_pTexture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(m_wFace), 0, surface);
}
