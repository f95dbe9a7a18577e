/*
 * Drives a Direct3D 9 device for the engine. Initialize picks the adapter's enumeration, fills the
 * present parameters and creates the device, retrying once with plainer flags. It then builds the
 * resource banks so that each bank exists before the banks that use it. A frame runs Clear,
 * BeginRendering, EndRendering and Flip in that order. A present that would block is repeated at
 * the next clear, and a lost device is rebuilt by Reset, which tells every bank and hook before
 * and after. State setters go through m_Cache, and SaveStates and LoadStates stack copies of its
 * arrays.
 */
#include "d3d/D3D9Renderer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <windows.h>

#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/PageAllocator.h"
#include "core/Profiler.h"
#include "core/ProfilerSample.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/D3DLog.h"
#include "d3d/DefaultStates.h"
#include "d3d/DeviceLossHook.h"
#include "d3d/DeviceSettings.h"
#include "d3d/EffectFiles.h"
#include "d3d/IndexBufferBank.h"
#include "d3d/MaterialBank.h"
#include "d3d/PixelShaderBank.h"
#include "d3d/RenderTargetBank.h"
#include "d3d/RenderTargetStorageInterface.h"
#include "d3d/RenderingProfileInterface.h"
#include "d3d/RenderingSchemes.h"
#include "d3d/SpriteBank.h"
#include "d3d/TextureBank.h"
#include "d3d/VertexBufferBank.h"
#include "d3d/VertexBufferBankInterface.h"
#include "d3d/VertexDeclarationBank.h"
#include "d3d/VertexShaderBank.h"
#include "core/EngineSampleScope.h"

namespace {

// The log source name for frame and draw messages.
const char kRendererSource[] = "D3DRenderer9";
// The log source name for device setup, reset and state-stack messages.
const char kInitializationSource[] = "D3DInitialization9";
constexpr int kError = CEngineLog::kLevelError;
constexpr int kInfo = CEngineLog::kLevelInfo;

// Whom the "Small problem" box asks for the log.
const char kSupportContact[] = "the ZeKorb developers";

// The title of the fatal box shown when a bank is asked for before it exists.
const char kUninitializedTitle[] = "An Attempt To Get Uninitialized Interface";

// The engine's own clear flag: it only skips the frame-rate limiter and is no Direct3D flag.
constexpr UINT kClearFlagMask = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

// A null bank is a fatal error under kUninitializedTitle that names the bank. Otherwise the bank
// comes back unchanged, so every accessor below shares the same check.
template <class Bank>
Bank* Required(Bank* bank, const char* name) {
  if (bank == nullptr) FatalErrorWithTitle(kUninitializedTitle, "%s", name);
  return bank;
}

// The names the stack messages give each stacked state: saving, and loading.
struct StackNames {
  const char* save;
  const char* load;
};
// Indexed by the stacked-state number in SaveStates and LoadStates. The rows follow the order of
// GetStateBlock's cases and must stay in step with them.
const StackNames kStackNames[] = {
    {"ScissorRect", "ScissorRect"},
    {"RenderState", "RenderStates"},
    {"VP", "ViewPort"},
    {"VertexShaderConstantF", "VertexShaderConstantF"},
    {"PixelShaderConstantF", "PixelShaderConstantF"},
    {"TextureStageStates", "TextureStates"},
    {"SamplerStageStates", "SamplerStates"},
};

// The stage and sampler types a restore gives back.
constexpr UINT kFirstRestoredType = 1;
// Type 0 of each stage or sampler is never given back by RestoreStates.
constexpr UINT kLastRestoredType = 31;

// Accepts point lists up to triangle fans, the Direct3D 9 primitive types. Any other number is
// refused before a buffer is touched.
bool IsPrimitiveType(UINT type) { return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN; }

// The byte size of a dynamic buffer; 0 when there is none.
uint64_t BufferSize(IDirect3DVertexBuffer9* buffer) {
  D3DVERTEXBUFFER_DESC desc;
  // A null buffer or a failed GetDesc gives 0, so any nonzero byte count then fails the callers'
  // fit checks.
  return buffer && SUCCEEDED(buffer->GetDesc(&desc)) ? desc.Size : 0;
}
uint64_t BufferSize(IDirect3DIndexBuffer9* buffer) {
  D3DINDEXBUFFER_DESC desc;
  return buffer && SUCCEEDED(buffer->GetDesc(&desc)) ? desc.Size : 0;
}

// Locks the start of a dynamic buffer with DISCARD, copies `bytes` into it and unlocks it.
template <class Buffer>
bool FillDynamicBuffer(Buffer* buffer, const void* data, uint64_t bytes) {
  void* target = nullptr;
  // DISCARD hands back a fresh region, so the data a pending draw reads is not overwritten. In
  // Direct3D 9 a size of 0 locks the whole buffer, and then nothing is copied.
  if (FAILED(buffer->Lock(0, static_cast<UINT>(bytes), &target, D3DLOCK_DISCARD))) return false;
  // Skipping the copy for zero bytes lets a caller pass null data with an empty draw.
  if (bytes) memcpy(target, data, bytes);
  // The unlock result is not checked; once the lock succeeds the function returns true.
  buffer->Unlock();
  return true;
}

}  // namespace

// Only records what the context provides; there is no device until Initialize runs.
CD3D9Renderer::CD3D9Renderer(CEngineContext* context)
    : m_Adapters(context->pLog),
      m_pContext(context),
      m_pLog(context->pLog),
      m_pAllocator(context->pAllocator),
      m_Cache(context->pLog) {}

CD3D9Renderer::~CD3D9Renderer() {
  // The owned banks go first, with the render targets ahead of the texture bank they wrap.
  FreeOwnedBanks();
  // The textures go before the device they were made on.
  m_pTextureBank.reset();
  // Each state stack gives its blocks back to the allocator taken from the context.
  for (CStateStack& stack : m_Stacks) stack.Release(m_pAllocator);
  // A device context still taken from a surface is returned before that surface and the device are
  // released.
  GiveBackBufferDCBack();
  // The banks' objects go before the device they were made on; the banks themselves go after.
  if (m_pDevice) {
    if (m_pPixelShaderBank) m_pPixelShaderBank->ReleaseDeviceObjects();
    if (m_pVertexShaderBank) m_pVertexShaderBank->ReleaseDeviceObjects();
    if (m_pIndexBufferBank) m_pIndexBufferBank->ReleaseDeviceObjects();
  }
  // The swap chain reference is dropped before the device reference.
  if (m_pSwapChain) m_pSwapChain->Release();
  if (m_pDevice) m_pDevice->Release();
}

// ---------------------------------------------------------------------------------------------
// The device

UINT CD3D9Renderer::Initialize(DeviceSettings* settings) {
  // Kept for Reset, PositionWindow and the render-target descriptions, which all read these
  // settings later.
  m_pSettings = settings;
  m_Adapters.SetDeviceSettings(settings);
  // A missing adapter is fatal here, before any window or device work starts.
  m_pSelectedEnumeration = m_Adapters.GetAdapterEnumeration(settings->dwAdapter);
  if (m_pSelectedEnumeration == nullptr)
    FatalErrorWithTitle("Error When Initializing D3D", "Can't Find Adapter %u", static_cast<unsigned>(settings->dwAdapter));
  // The formats must be set now, because FillPresentParameters reads the back-buffer and depth
  // formats back from the enumeration.
  m_pSelectedEnumeration->SetFormats(settings->TextureFormat, settings->SecondaryTextureFormat,
                                     settings->BackBufferFormat, settings->DepthStencilFormat);

  // Zeroed so that every field FillPresentParameters leaves alone, such as the multisample
  // quality, is 0.
  m_PresentParameters = {};
  PositionWindow();
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo,
         "- Initializing D3D9 Renderer Using Device No. %i - (%ix%i- FMT:%i; DEPTH:%i )\n",
         static_cast<int>(settings->dwAdapter), settings->wWidth, settings->wHeight,
         static_cast<int>(settings->BackBufferFormat), static_cast<int>(settings->DepthStencilFormat));
  // false selects the creation path: the vertical-sync setting is honoured and each choice is
  // logged.
  FillPresentParameters(false);
  CreateDevice();
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - D3D9 Device Successfully Created\n");
  // Takes swap chain 0, which Flip presents and BeginRendering reads the back buffer from.
  TakeSwapChain();

  // A texture bank already set in m_Banks is kept; only when none exists is one created and owned
  // here.
  if (m_Banks.pTextures == nullptr) {
    m_pTextureBank.reset(
        NewOrFatal<CTextureBank>("Error While Initializing", "Can't Create TextureShader Interface", this, m_pLog));
    m_Banks.pTextures = m_pTextureBank.get();
  }
  // Comes after the texture bank, because CreateRenderTargetBank needs the concrete texture bank.
  if (m_Banks.pRenderTargets == nullptr) CreateRenderTargetBank(settings);

  // Sets the full-screen viewport and scissor record and applies the creation defaults.
  SetUpFreshDevice(CDefaultStates::kDeviceCreation);

  // When the enumeration reports instancing and Direct3D accepts the instancing format as a
  // surface format on adapter 0, the D3DRS_POINTSIZE state is set to that format's value.
  if (m_pSelectedEnumeration->IsGeometryInstancingSupported() &&
      SUCCEEDED(GetDirect3D()->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE,
                                                 CD3D9Enumeration::kInstancingFormat)))
    SetRenderState(D3DRS_POINTSIZE, CD3D9Enumeration::kInstancingFormat);
  // Without stream-offset support, the caller's settings are changed so that CreateBanks builds
  // both buffer banks with resource management off. The change stays in the settings after this
  // call.
  if (!m_pSelectedEnumeration->IsStreamOffsetSupported()) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "- Disabling ZeKorb Resource Management...\n");
    settings->dwIndexBufferResourceManagement = 0;
    settings->dwVertexBufferResourceManagement = 0;
  }

  // Runs after the resource-management flags are final, because the buffer banks read them only
  // when they are constructed.
  CreateBanks(settings);
  // Only a texture bank owned here is initialised, and only after the other banks exist.
  if (m_pTextureBank && !m_pTextureBank->Initialize())
    FatalErrorWithTitle("Error While Initializing", "Can't Initialize TextureShader Interface");
  // Last, because the sprite bank takes the texture and index-buffer banks.
  CreateSpritesAndEffects();
  // Always 1: every failure above is fatal.
  return 1;
}

// The remaining banks in this order, each failure fatal ("Error While Initializing"): vertex
// declarations, index buffers (with the index-buffer resource management), vertex shaders,
// vertex buffers (with the vertex-buffer resource management), pixel shaders, materials, the
// texture bank's own initialisation, sprites, effect files.
void CD3D9Renderer::CreateBanks(DeviceSettings* settings) {
  const char title[] = "Error While Initializing";
  if (!m_Banks.pVertexDeclarations) {
    // The declaration bank is built first, because the vertex-shader and vertex-buffer banks are
    // constructed with it.
    m_pOwnedDeclarations.reset(NewOrFatal<CVertexDeclarationBank>(
        title, "Can't Create VertexDeclarations Interface", this, m_pLog));
    m_Banks.pVertexDeclarations = m_pOwnedDeclarations.get();
  }
  if (!m_Banks.pIndexBuffers) {
    // This bank object survives ReleaseDevice and is reused here, so the resource-management flag
    // it was first built with stays in force.
    if (!m_pIndexBufferBank)
      m_pIndexBufferBank.reset(NewOrFatal<CIndexBufferBank>(
          title, "Can't Create IndexBuffer Interface", this, m_pLog,
          settings->dwIndexBufferResourceManagement));
    m_Banks.pIndexBuffers = m_pIndexBufferBank.get();
  }
  // Without a descriptor the shader banks get a null directory.
  const char* shadersDirectory =
      m_pContext->pDescriptor ? m_pContext->pDescriptor->szShadersDirectory : nullptr;
  if (!m_Banks.pVertexShaders) {
    // Reused across ReleaseDevice in the same way as the index-buffer bank; only a missing one is
    // built.
    if (!m_pVertexShaderBank)
      m_pVertexShaderBank.reset(NewOrFatal<CVertexShaderBank>(
          title, "Can't Create VertexShader Interface", m_Banks.pVertexDeclarations, this, m_pLog,
          shadersDirectory));
    m_Banks.pVertexShaders = m_pVertexShaderBank.get();
  }
  if (!m_Banks.pVertexBuffers) {
    // Built anew each time, with the vertex-buffer resource-management flag as it stands now.
    m_pOwnedVertexBuffers.reset(NewOrFatal<CVertexBufferBank>(
        title, "Can't Create VertexBuffer Interface", m_Banks.pVertexDeclarations, this, m_pLog,
        settings->dwVertexBufferResourceManagement));
    m_Banks.pVertexBuffers = m_pOwnedVertexBuffers.get();
  }
  if (!m_Banks.pPixelShaders) {
    // Reused across ReleaseDevice; a new one also takes the context's settings.
    if (!m_pPixelShaderBank)
      m_pPixelShaderBank.reset(NewOrFatal<CPixelShaderBank>(
          title, "Can't Create PixelShader Interface", this, m_pLog, shadersDirectory,
          m_pContext->pSettings));
    m_Banks.pPixelShaders = m_pPixelShaderBank.get();
  }
  if (!m_Banks.pMaterials) {
    m_pOwnedMaterials.reset(
        NewOrFatal<CMaterialBank>(title, "Can't Create Material Interface", this, m_pLog));
    m_Banks.pMaterials = m_pOwnedMaterials.get();
  }
}

// After the texture bank, whose textures wrap the plain targets, and before the first viewport.
void CD3D9Renderer::CreateRenderTargetBank(DeviceSettings* settings) {
  const char title[] = "D3D9 Renderer Error";
  const char text[] = "Can't Initialize Render Targets";
  // The bank needs the concrete CTextureBank, not just the interface. Any other texture bank is
  // fatal.
  auto* textures = dynamic_cast<CTextureBank*>(m_Banks.pTextures);
  if (textures == nullptr) FatalErrorWithTitle(title, text);
  const SurfaceDescriptorList* lists = settings->Descriptors;
  // The seven descriptor lists are passed in the order 2, 0, 3, 1, 4, 5, 6, not in array order.
  // Keep this in step with the constructor's parameters.
  m_pOwnedRenderTargets.reset(NewOrFatal<CRenderTargetBank>(
      title, text, this, textures, m_pLog, lists[2], lists[0], lists[3], lists[1], lists[4], lists[5], lists[6]));
  m_Banks.pRenderTargets = m_pOwnedRenderTargets.get();
}

// Sprites and effects draw through the other banks, so they come last.
void CD3D9Renderer::CreateSpritesAndEffects() {
  const char title[] = "Error While Initializing";
  if (!m_Banks.pSprites) {
    // IndexBuffers() is fatal when the index-buffer bank is missing.
    m_pOwnedSprites.reset(NewOrFatal<CSpriteBank>(title, "Can't Create Sprite Interface", this, m_pLog,
                                                  m_Banks.pTextures, IndexBuffers()));
    m_Banks.pSprites = m_pOwnedSprites.get();
  }
  // Rebuilt on every call, which replaces and destroys any earlier effect-files object.
  m_pEffectFiles.reset(NewOrFatal<CEffectFiles>(title, "Can't Create EffectFiles Interface", this, m_pLog));
}

// Users of the vertex-declaration bank go before it; the render targets before the textures
// that wrap them.
void CD3D9Renderer::FreeOwnedBanks() {
  m_pOwnedRenderTargets.reset();
  m_pEffectFiles.reset();
  m_pOwnedSprites.reset();
  m_pOwnedMaterials.reset();
  m_pOwnedVertexBuffers.reset();
  m_pOwnedDeclarations.reset();
}

UINT CD3D9Renderer::Reset() {
  // Returns 0 when there is nothing to reset, for example after ReleaseDevice or before
  // Initialize.
  if (!m_pDevice || !m_pSettings) return 0;
  // Direct3D 9 resets a device only after every default-pool object is released. So the hooks, the
  // banks and the swap chain all let go first.
  for (CDeviceLossHook* hook : m_DeviceLossHooks) hook->OnDeviceLost();
  if (m_pTextureBank) m_pTextureBank->OnDeviceLost();
  // The current material, declaration and shaders are forgotten here by their banks; the index,
  // vertex and render-target banks hold default-pool objects the device cannot keep.
  if (m_Banks.pMaterials) m_Banks.pMaterials->OnDeviceLost();
  if (m_Banks.pIndexBuffers) m_Banks.pIndexBuffers->OnDeviceLost();
  if (m_Banks.pVertexBuffers) m_Banks.pVertexBuffers->OnDeviceLost();
  if (m_Banks.pVertexShaders) m_Banks.pVertexShaders->ClearCurrentShader();
  if (m_Banks.pPixelShaders) m_Banks.pPixelShaders->ClearCurrentShader();
  if (m_Banks.pVertexDeclarations) m_Banks.pVertexDeclarations->OnDeviceLost();
  if (m_Banks.pRenderTargets) m_Banks.pRenderTargets->OnDeviceLost();
  // The rendering profile and the GUI hook drop their own device objects.
  TellDeviceLost();
  // A device context still taken from the back buffer has to be returned before the reset.
  GiveBackBufferDCBack();

  if (m_pSwapChain) m_pSwapChain->Release();
  m_pSwapChain = nullptr;
  // Zeroed and then refilled on the reset path, which logs nothing and picks full-screen presents
  // without the vertical-sync setting.
  m_PresentParameters = {};
  PositionWindow();
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo,
         "- Initializing D3D9 Renderer Using Device No. %i - (%ix%i- FMT:%i)\n",
         static_cast<int>(m_pSettings->dwAdapter), m_pSettings->wWidth, m_pSettings->wHeight,
         static_cast<int>(m_pSettings->BackBufferFormat));
  FillPresentParameters(true);
  const HRESULT result = m_pDevice->Reset(&m_PresentParameters);
  // A failed reset is fatal, after the present parameters are written to the log for diagnosis.
  if (FAILED(result)) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "ERROR! - Can't Reset Device: %s\n%s\n",
           D3DResultName(result), D3DResultDescription(result));
    LogPresentParameters();
    FatalErrorWithTitle("Critical Error", "Can't Reset Device");
  }
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - D3D9 Device Successfully Reseted\n");
  TakeSwapChain();
  // The render targets are restored before the texture bank, whose textures wrap them.
  if (m_Banks.pRenderTargets) m_Banks.pRenderTargets->OnDeviceReset();
  if (m_pTextureBank) m_pTextureBank->OnDeviceReset();

  // A reset device is back at its default states, so the cache's values no longer match it.
  // Clearing the cache makes the defaults below reach the device.
  m_Cache.Clear();
  // Any frame in progress and any deferred present belong to the old device and are dropped.
  m_dwRenderingBegun = 0;
  m_dwPresentPending = 0;
  m_hPendingPresentWindow = nullptr;
  // With kDeviceReset the scissor rectangle is not counted as on the device, so the next one asked
  // for is sent.
  SetUpFreshDevice(CDefaultStates::kDeviceReset);

  // The buffer banks rebuild their default-pool buffers once the device and its states are back.
  if (m_Banks.pIndexBuffers) m_Banks.pIndexBuffers->OnDeviceReset();
  if (m_Banks.pVertexBuffers) m_Banks.pVertexBuffers->OnDeviceReset();
  TellDeviceReset();
  // Hooks are told last, after every engine object has returned.
  for (CDeviceLossHook* hook : m_DeviceLossHooks) hook->OnDeviceReset();
  return 1;
}

void CD3D9Renderer::AddDeviceLossHook(CDeviceLossHook* hook) {
  // Null and duplicate hooks are ignored, so each hook is told of each loss and reset once.
  if (hook != nullptr && std::find(m_DeviceLossHooks.begin(), m_DeviceLossHooks.end(), hook) ==
                             m_DeviceLossHooks.end())
    m_DeviceLossHooks.push_back(hook);
}

void CD3D9Renderer::RemoveDeviceLossHook(CDeviceLossHook* hook) {
  // Removes every copy of the hook; a hook that is not registered leaves the list unchanged.
  std::erase(m_DeviceLossHooks, hook);
}

UINT CD3D9Renderer::ReleaseDevice() {
  // The banks' objects belong to the device: they go first, in the reverse order of their
  // banks' creation, so that nothing the game still holds reaches a freed device.
  if (m_Banks.pRenderTargets) m_Banks.pRenderTargets->ReleaseDeviceObjects();
  if (m_pTextureBank) m_pTextureBank->ReleaseDeviceObjects();
  if (m_Banks.pPixelShaders) m_Banks.pPixelShaders->ReleaseDeviceObjects();
  if (m_Banks.pVertexBuffers) m_Banks.pVertexBuffers->ReleaseDeviceObjects();
  if (m_Banks.pVertexShaders) m_Banks.pVertexShaders->ReleaseDeviceObjects();
  if (m_Banks.pIndexBuffers) m_Banks.pIndexBuffers->ReleaseDeviceObjects();
  if (m_Banks.pVertexDeclarations) m_Banks.pVertexDeclarations->ReleaseDeviceObjects();
  // From here on every bank accessor is fatal until Initialize runs again. The texture,
  // index-buffer, vertex-shader and pixel-shader bank objects stay alive with their device objects
  // freed.
  m_Banks = Banks{};
  FreeOwnedBanks();
  GiveBackBufferDCBack();
  if (m_pSwapChain) m_pSwapChain->Release();
  m_pSwapChain = nullptr;
  if (m_pDevice) m_pDevice->Release();
  m_pDevice = nullptr;
  // The cache loses its device and its values, so a later device starts from an empty cache.
  m_Cache.SetDevice(nullptr);
  m_Cache.Clear();
  // The scissor rectangle is counted as off the device, so the first one a new device is asked for
  // is sent.
  m_bScissorRectOnDevice = false;
  m_dwRenderingBegun = 0;
  m_dwPresentPending = 0;
  m_hPendingPresentWindow = nullptr;
  // The settings and the enumeration are detached, so Initialize must be called with settings
  // before the device is used again.
  m_pSelectedEnumeration = nullptr;
  m_pSettings = nullptr;
  m_Adapters.SetDeviceSettings(nullptr);
  m_Adapters.Release();
  // Always 0, the same value Reset gives when there is no device.
  return 0;
}

void CD3D9Renderer::PositionWindow() {
  // Only the value 1 moves the window; any other value leaves the window and cursor as they are.
  if (m_pSettings->dwPositionWindow != 1) return;
  const HWND window = m_pSettings->hWnd;
  // A full-screen window is made topmost and a windowed one is not, in both cases sized to the
  // back buffer at the screen origin.
  SetWindowPos(window, m_pSettings->dwWindowed ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, m_pSettings->wWidth,
               m_pSettings->wHeight, SWP_SHOWWINDOW);
  // The old clip is lifted before the cursor is moved and the new clip is set.
  ClipCursor(nullptr);
  RECT client = {};
  GetClientRect(window, &client);
  POINT topLeft = {client.left, client.top};
  POINT bottomRight = {client.right, client.bottom};
  ClientToScreen(window, &topLeft);
  ClientToScreen(window, &bottomRight);
  // The cursor is moved to the client area's bottom-right corner.
  SetCursorPos(bottomRight.x, bottomRight.y);
  const RECT clip = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  // The clip is the client area in screen coordinates. For example, an 800×600 client area whose
  // corner sits at screen (100, 50) gives a clip from (100, 50) to (900, 650).
  ClipCursor(&clip);
}

void CD3D9Renderer::FillPresentParameters(bool reset) {
  D3DPRESENT_PARAMETERS& p = m_PresentParameters;
  p.BackBufferWidth = m_pSettings->wWidth;
  p.BackBufferHeight = m_pSettings->wHeight;
  p.BackBufferFormat = m_pSelectedEnumeration->GetBackBufferFormat();
  p.AutoDepthStencilFormat = m_pSelectedEnumeration->GetDepthStencilFormat();
  // A depth-stencil buffer is always created with the device, in the enumeration's depth format,
  // and without multisampling.
  p.EnableAutoDepthStencil = TRUE;
  p.MultiSampleType = D3DMULTISAMPLE_NONE;
  p.Flags = 0;
  p.FullScreen_RefreshRateInHz = 0;
  p.hDeviceWindow = m_pSettings->hWnd;
  // A windowed device uses discard, one back buffer and the default interval, on creation and on
  // reset alike.
  if (m_pSettings->dwWindowed) {
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.BackBufferCount = 1;
    p.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    if (!reset) LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Windowed\n");
    return;
  }
  p.Windowed = FALSE;
  // Whether the enumeration says the card can present immediately, which decides both the interval
  // and the buffer count below.
  const bool immediate = m_pSelectedEnumeration->CanPresentImmediately() != 0;
  if (reset) {
    // A reset keeps no vertical-sync choice: immediate presents when the card offers them.
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.PresentationInterval = immediate ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
    // One back buffer when presents are immediate, two otherwise.
    p.BackBufferCount = immediate ? 1 : 2;
    return;
  }
  // On creation a full-screen device flips, with three cases: vertical sync asked for, immediate
  // presents, or the driver's default interval.
  p.SwapEffect = D3DSWAPEFFECT_FLIP;
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Full-Screen\n");
  if (m_pSettings->dwVSync) {
    // Vertical sync asked for gives interval one with two back buffers, whatever the card offers.
    p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    p.BackBufferCount = 2;
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Synchronize With VSYNC\n");
  } else if (immediate) {
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    p.BackBufferCount = 1;
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Not Synchronizing With VSYNC\n");
  } else {
    p.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    p.BackBufferCount = 2;
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Synchronizing With VSYNC Driver Dependant\n");
  }
}

void CD3D9Renderer::LogPresentParameters() {
  const D3DPRESENT_PARAMETERS& p = m_PresentParameters;
  // Each value is cast to int for %i. Every line is logged at error level, because this dump only
  // follows a failure.
  auto line = [this](const char* format, long long value) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kError, format, static_cast<int>(value));
  };
  LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "Present Parameters Look Like:\n");
  line("AutoDepthStencilFormat %i:\n", p.AutoDepthStencilFormat);
  line("BackBufferCount: %i\n", p.BackBufferCount);
  line("BackBufferFormat: %i\n", p.BackBufferFormat);
  line("BackBufferHeight: %i\n", p.BackBufferHeight);
  line("BackBufferWidth: %i\n", p.BackBufferWidth);
  line("EnableAutoDepthStencil: %i\n", p.EnableAutoDepthStencil);
  line("Flags: %i\n", p.Flags);
  line("FullScreen_PresentationInterval: %i\n", p.PresentationInterval);
  line("FullScreen_RefreshRateInHz: %i\n", p.FullScreen_RefreshRateInHz);
  // A window handle is as wide as a pointer; the line shows its value cut to the width of %i.
  line("hDeviceWindow: %i\n", static_cast<long long>(reinterpret_cast<uintptr_t>(p.hDeviceWindow)));
  line("MultiSampleType: %i\n", p.MultiSampleType);
  line("SwapEffect: %i\n", p.SwapEffect);
  line("Windowed: %i\n", p.Windowed);
}

// Returns null after logging when creation fails, so the caller can try other flags. It reads
// m_PresentParameters, so FillPresentParameters must run first.
IDirect3DDevice9* CD3D9Renderer::TryCreateDevice(UINT adapter, D3DDEVTYPE type, DWORD behavior) {
  IDirect3DDevice9* device = nullptr;
  const HRESULT result =
      GetDirect3D()->CreateDevice(adapter, type, m_pSettings->hWnd, behavior, &m_PresentParameters, &device);
  if (FAILED(result)) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "ERROR! - Can't Create Device: %s\n%s\n",
           D3DResultName(result), D3DResultDescription(result));
    return nullptr;
  }
  return device;
}

void CD3D9Renderer::CreateDevice() {
  if (!GetDirect3D()) FatalErrorWithTitle("Error When Initializing D3D", "Can't Find Direct3D");
  const UINT adapter = m_pSettings->dwAdapter;
  // Adapter 1's enumeration is checked for the performance-HUD flag. When it is set, the device is
  // made on adapter 1 as a reference device with software vertex processing, whatever adapter the
  // settings name.
  CD3D9Enumeration* hud = m_Adapters.GetAdapterEnumeration(1);
  const bool hardwareVertexProcessing = m_pSelectedEnumeration->IsHardwareVertexProcessing() != 0;
  IDirect3DDevice9* device = nullptr;
  if (hud && hud->IsPerformanceHUD()) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using NVPerfHUD Device\n");
    device = TryCreateDevice(1, D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  } else if (m_pSelectedEnumeration->UsesReferenceRasterizer()) {
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using Reference Rasterizer\n");
    device = TryCreateDevice(adapter, D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
  } else {
    // For a hardware device the behaviour flags are built up from the settings and the
    // enumeration: multithreading, then hardware or software vertex processing, then pure only
    // with hardware processing.
    DWORD behavior = 0;
    if (m_pSettings->dwMultithreaded) {
      behavior |= D3DCREATE_MULTITHREADED;
      LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using Multithreaded Device\n");
    }
    if (hardwareVertexProcessing) {
      behavior |= D3DCREATE_HARDWARE_VERTEXPROCESSING;
      LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using TnL In Hardware\n");
      if (m_pSelectedEnumeration->IsPureDevice()) {
        behavior |= D3DCREATE_PUREDEVICE;
        LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using Pure Device\n");
      }
    } else {
      behavior |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
      LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using TnL In Software\n");
    }
    device = TryCreateDevice(adapter, D3DDEVTYPE_HAL, behavior);
  }
  // One retry on the chosen adapter as a hardware device, with only the vertex-processing flag, so
  // no multithreading and no pure device. A second failure is fatal.
  if (!device) {
    ShowMessageBox("Small problem",
                   "There Was A Problem While Creating D3D Device\nHowever I'll Try To Create It Again\n"
                   "Please Send ZeKorbDebug.txt To %s",
                   kSupportContact);
    LogPresentParameters();
    device = TryCreateDevice(adapter, D3DDEVTYPE_HAL,
                             hardwareVertexProcessing ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                      : D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo,
           hardwareVertexProcessing ? "  - Using TnL In Hardware\n" : "  - Using TnL In Software\n");
    if (!device)
      FatalErrorWithTitle("Big Problem", "Still I Can't Create D3D Device, I think I'm gonna give it up");
  }
  m_pDevice = device;
  // From here on the state cache sends its calls to this device.
  m_Cache.SetDevice(device);
}

void CD3D9Renderer::TakeSwapChain() {
  // The reference to swap chain 0 is held in m_pSwapChain until Reset, ReleaseDevice or the
  // destructor releases it. Failure is fatal.
  const HRESULT chain = m_pDevice->GetSwapChain(0, &m_pSwapChain);
  if (FAILED(chain))
    FatalErrorWithTitle("Error When Initializing D3D", "Can't Get Default Swap Chain\n%s - %s\n",
                        D3DResultName(chain), D3DResultDescription(chain));
}

void CD3D9Renderer::SetUpFreshDevice(CDefaultStates::Occasion occasion) {
  // The viewport covers the whole back buffer with depth from 0 to 1, and is sent straight to the
  // device; failure is fatal.
  m_Viewport = {0, 0, m_pSettings->wWidth, m_pSettings->wHeight, 0.0f, 1.0f};
  if (FAILED(m_pDevice->SetViewport(&m_Viewport))) FatalErrorWithTitle("D3D9 Renderer Error", "Can't Set Viewport");
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Viewport Successfully Set\n");
  // A new device scissors to its whole back buffer. After a reset the cache names that
  // rectangle too, but does not count on the device holding it: the next one asked for is sent.
  m_ScissorRect = {0, 0, m_pSettings->wWidth, m_pSettings->wHeight};
  m_bScissorRectOnDevice = occasion == CDefaultStates::kDeviceCreation;

  // The default states for this occasion go through this renderer's setters.
  CDefaultStates::Apply(*this, occasion);
  // After the defaults, the viewport record is rewritten and sent again, this time through
  // SetViewport.
  m_Viewport = {0, 0, m_pSettings->wWidth, m_pSettings->wHeight, 0.0f, 1.0f};
  if (FAILED(SetViewport())) FatalErrorWithTitle("Error While Initializing D3D9", "Can't Set Viewport");
  // The log falls back to a fixed scheme name when the selected scheme has none.
  const char* scheme = CRenderingSchemes::SchemeName(m_pSelectedEnumeration->GetSelectedScheme());
  LogD3D(m_pLog, kInitializationSource, __LINE__, kInfo, "  - Using %s Rendering Scheme\n",
         scheme ? scheme : "GeForce2");
}

// The rendering profile of a preset's library and the GUI renderer keep device objects of their
// own.
void CD3D9Renderer::TellDeviceLost() {
  if (CRenderingProfileInterface* profile = m_pContext->pRenderingProfile) profile->OnDeviceLost();
  if (m_pGuiHook) m_pGuiHook->OnDeviceLost();
}

void CD3D9Renderer::TellDeviceReset() {
  if (CRenderingProfileInterface* profile = m_pContext->pRenderingProfile) profile->OnDeviceReset();
  if (m_pGuiHook) m_pGuiHook->OnDeviceReset();
}

CD3D9Enumeration* CD3D9Renderer::GetEnumeration() {
  // Before Initialize, or after ReleaseDevice, this falls back to adapter 0's enumeration, which
  // may be null.
  return m_pSelectedEnumeration ? m_pSelectedEnumeration : m_Adapters.GetAdapterEnumeration(0);
}

// ---------------------------------------------------------------------------------------------
// The frame

HRESULT CD3D9Renderer::Clear(UINT flags, UINT colour) {
  // Without a device nothing is limited or cleared.
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // The frame-rate limiter runs unless the caller passes the engine's own no-limit flag.
  if (!(flags & ZK_CLEAR_NO_FRAME_LIMIT)) m_pContext->LimitFrameRate();
  // The clear's result is ignored; with a device this call always returns D3D_OK.
  ClearBuffers(flags, colour);
  return D3D_OK;
}

HRESULT CD3D9Renderer::ClearBuffers(UINT flags, UINT colour) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // A present deferred by HandlePresentResult is repeated now, through the device, without
  // DONOTWAIT, so this call waits for it to finish.
  if (m_dwPresentPending) {
    m_dwPresentPending = 0;
    CEngineSampleScope sample(SAMPLE_FLIP2);
    HandlePresentResult(m_pDevice->Present(nullptr, nullptr, m_hPendingPresentWindow, nullptr),
                        m_hPendingPresentWindow);
  }
  // With no active scene the clear is black. With a scene, a colour of 0 is replaced by the
  // scene's background, and any other colour is used as given.
  CSceneInterface* scene = m_pContext->pActiveScene;
  if (scene == nullptr)
    colour = 0;
  else if (colour == 0)
    colour = scene->GetBackgroundColor();
  // The flags are masked to the three Direct3D bits, so the engine's no-limit flag never reaches
  // the device. Depth is cleared to 1.0. A failure is only logged.
  if (FAILED(m_pDevice->Clear(0, nullptr, flags & kClearFlagMask, colour, 1.0f, 128)))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!: CLEAR\n");
  return D3D_OK;
}

HRESULT CD3D9Renderer::BeginRendering() {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // The frame number advances and reaches both buffer banks even when a nested call is refused
  // just below.
  const DWORD frame = ++m_pContext->dwFrameNumber;
  VertexBuffers()->SetFrameNumber(frame);
  IndexBuffers()->NewFrame(frame);
  if (m_dwRenderingBegun) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!!: Calling BeginRendering Without EndRendering Before\n");
    return D3DERR_INVALIDCALL;
  }
  // Each frame the render-target bank gets the current back buffer of swap chain 0. On failure
  // only a warning is logged and the frame goes on.
  if (m_Banks.pRenderTargets) {
    IDirect3DSurface9* backBuffer = nullptr;
    const HRESULT result = m_pSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result))
      LogD3D(m_pLog, kRendererSource, __LINE__, kError, "WARNING!!! - Can't Get Render Target\n%s - %s\n",
             D3DResultName(result), D3DResultDescription(result));
    else
      m_Banks.pRenderTargets->SetBackBufferSurface(backBuffer);
  }
  // Set before BeginScene, so even a failed BeginScene is paired with EndScene in EndRendering.
  // The call returns D3D_OK either way.
  m_dwRenderingBegun = 1;
  const HRESULT result = m_pDevice->BeginScene();
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!: BEGINSCENE: %s - %s\n", D3DResultName(result),
           D3DResultDescription(result));
  return D3D_OK;
}

HRESULT CD3D9Renderer::EndRendering() {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // The back-buffer device context is returned before EndScene, even when the call is then
  // refused.
  GiveBackBufferDCBack();
  // An EndRendering without a matching begin is logged and reported as D3D_OK, so callers cannot
  // tell it from success.
  if (!m_dwRenderingBegun) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!!: Calling EndRendering Without BeginRendering\n");
    return D3D_OK;
  }
  m_dwRenderingBegun = 0;
  const HRESULT result = m_pDevice->EndScene();
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!: ENDSCENE: %s - %s\n", D3DResultName(result),
           D3DResultDescription(result));
  // Unlike BeginRendering, this returns the EndScene result itself.
  return result;
}

HRESULT CD3D9Renderer::Flip(HWND window, UINT show) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // The render targets locked during the frame are let go before the present. This is fatal when
  // there is no render-target bank.
  GetRenderTargetStorageInterface()->ReleaseLockedRenderTargets();
  // The frame sample is ended, updated and started again, so it spans from one flip to the next.
  // The profiler's frame ends in between.
  if (CProfilerSample* frame = m_pContext->pSamples[SAMPLE_BEGIN_END]) {
    frame->End();
    frame->Update();
    if (m_pContext->pProfiler) m_pContext->pProfiler->EndFrame();
    frame->Begin();
  }
  m_pContext->ShowFPS(show);
  CEngineSampleScope sample(SAMPLE_FLIP1);
  // With DONOTWAIT a busy device answers WASSTILLDRAWING instead of blocking. HandlePresentResult
  // then defers the present, and this call still returns D3D_OK.
  HandlePresentResult(m_pSwapChain->Present(nullptr, nullptr, window, nullptr, D3DPRESENT_DONOTWAIT), window);
  return D3D_OK;
}

void CD3D9Renderer::HandlePresentResult(HRESULT result, HWND window) {
  // A present that would have waited is repeated, waiting, at the next clear.
  m_dwPresentPending = result == D3DERR_WASSTILLDRAWING;
  // The window is kept only for a deferred present. Any other result clears it.
  m_hPendingPresentWindow = m_dwPresentPending ? window : nullptr;
  // A lost device goes to RecoverLostDevice. Other failures are logged, except a deferred present,
  // which is not an error.
  if (result == D3DERR_DEVICELOST)
    RecoverLostDevice();
  else if (FAILED(result) && !m_dwPresentPending)
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!: PRESENT ( %s )\n", D3DResultName(result));
}

void CD3D9Renderer::RecoverLostDevice() {
  // While the device stays lost the frames go on and their device calls fail quietly; it is
  // reset once it answers that it can be.
  if (m_pDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) Reset();
}

HDC CD3D9Renderer::GetBackBufferDC() {
  if (!m_pDevice) return nullptr;
  // A context already taken is handed out again, so repeated calls in one frame share a single
  // device context.
  if (m_hBackBufferDC) return m_hBackBufferDC;
  IDirect3DSurface9* surface = nullptr;
  // Render target 0 is whatever is bound now, which may be a render target rather than the back
  // buffer.
  HRESULT result = m_pDevice->GetRenderTarget(0, &surface);
  if (FAILED(result)) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - Can't Get Back Buffer Surface\n%s - %s",
           D3DResultDescription(result), D3DResultName(result));
    return nullptr;
  }
  HDC dc = nullptr;
  result = surface->GetDC(&dc);
  if (FAILED(result)) {
    // When the context cannot be taken, the surface reference is dropped so that nothing stays
    // held.
    surface->Release();
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - Can't Get Back Buffer Surface's HDC\n%s - %s",
           D3DResultDescription(result), D3DResultName(result));
    return nullptr;
  }
  // Kept until EndRendering gives the context back: a surface with its context out cannot be
  // drawn to or presented.
  m_pDCSurface = surface;
  m_hBackBufferDC = dc;
  return dc;
}

void CD3D9Renderer::GiveBackBufferDCBack() {
  // Does nothing when no context is out. Otherwise it returns the context, then the surface
  // reference.
  if (!m_pDCSurface) return;
  m_pDCSurface->ReleaseDC(m_hBackBufferDC);
  m_pDCSurface->Release();
  m_pDCSurface = nullptr;
  m_hBackBufferDC = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Viewport, scissor, transforms, lights

HRESULT CD3D9Renderer::SetViewport() {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // Sends the m_Viewport record as it stands, so callers change the record first. Failure is
  // logged and returned.
  const HRESULT result = m_pDevice->SetViewport(&m_Viewport);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR! - Can't Set Viewport - %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  return result;
}

HRESULT CD3D9Renderer::SetScissorTest(const RECT* rect) {
  // A null rectangle is refused without touching the record.
  if (rect == nullptr || !m_pDevice) return D3DERR_INVALIDCALL;
  const LONG left = static_cast<LONG>(m_Viewport.X);
  const LONG top = static_cast<LONG>(m_Viewport.Y);
  // The rectangle is clamped to the viewport. For example, with a viewport at (0, 0) sized
  // 800×600, a rectangle from (−10, 20) to (900, 700) becomes (0, 20) to (800, 600).
  const RECT clamped = {std::max(rect->left, left), std::max(rect->top, top),
                        std::min(rect->right, static_cast<LONG>(m_Viewport.X + m_Viewport.Width)),
                        std::min(rect->bottom, static_cast<LONG>(m_Viewport.Y + m_Viewport.Height))};
  // When the same rectangle is already on the device, nothing is sent.
  if (m_bScissorRectOnDevice && memcmp(&clamped, &m_ScissorRect, sizeof clamped) == 0)
    return D3D_OK;
  m_ScissorRect = clamped;
  // Without scissor support the record is still updated and counted as on the device, but nothing
  // is sent.
  if (!GetEnumeration() || !GetEnumeration()->IsScissorTestSupported()) {
    m_bScissorRectOnDevice = true;
    return D3D_OK;
  }
  const HRESULT result = m_pDevice->SetScissorRect(&m_ScissorRect);
  // After a failure the flag stays false, so the next call with the same rectangle tries again.
  m_bScissorRectOnDevice = SUCCEEDED(result);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - Can't Set Scissor Rectangle: %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  return result;
}

HRESULT CD3D9Renderer::GetScissorTest(RECT* out) {
  // Gives the record, which can differ from the device's rectangle when the last send failed. A
  // null out pointer is ignored.
  if (out) *out = m_ScissorRect;
  return D3D_OK;
}

void CD3D9Renderer::ResetScissorRect(UINT right, UINT bottom) {
  // A right or bottom of 0 means the viewport's own edge. For example, a viewport at X 0 that is
  // 640 wide gives a right edge of 640.
  m_ScissorRect = {0, 0, static_cast<LONG>(right ? right : m_Viewport.X + m_Viewport.Width),
                   static_cast<LONG>(bottom ? bottom : m_Viewport.Y + m_Viewport.Height)};
  // A new render target's rectangle is the device's only when the target was set, and only for
  // the first target; the next rectangle asked for goes to the device in any case.
  m_bScissorRectOnDevice = false;
}

HRESULT CD3D9Renderer::SetTransform(UINT state, const CMatrix* matrix) {
  // The matrix is passed as a D3DMATRIX by cast. The assertion checks only that the sizes match,
  // not the layout.
  static_assert(sizeof(CMatrix) == sizeof(D3DMATRIX));
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  const HRESULT result =
      m_pDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state), reinterpret_cast<const D3DMATRIX*>(matrix));
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - SetTransform Error: %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  return result;
}

HRESULT CD3D9Renderer::SetLight(UINT index, const D3DLIGHT9* light) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // Lights skip the cache and go straight to the device.
  const HRESULT result = m_pDevice->SetLight(index, light);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - SetLight Error: %s - %s\n", D3DResultName(result),
           D3DResultDescription(result));
  return result;
}

HRESULT CD3D9Renderer::GetLightEnableStates(UINT* out) {
  // Answers from the cache, not the device, and never fails.
  m_Cache.GetLightEnableStates(out);
  return D3D_OK;
}

HRESULT CD3D9Renderer::SetSoftwareVertexProcessing(UINT enable) {
  // Does nothing unless the device can switch vertex processing and the requested mode differs
  // from the recorded one. The record is updated before the device call.
  if (!m_dwVertexProcessingSwitchable || enable == m_dwSoftwareVertexProcessing) return D3D_OK;
  m_dwSoftwareVertexProcessing = enable;
  const HRESULT result = m_pDevice->SetSoftwareVertexProcessing(enable);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR! - Can't Switch Device To Software VP - %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  return result;
}

// ---------------------------------------------------------------------------------------------
// Cached states and constants

HRESULT CD3D9Renderer::SetTextureStageState(UINT stage, UINT type, UINT value) {
  // The sample times the whole cached call, including calls the cache does not pass on to the
  // device.
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  return m_Cache.SetTextureStageState(stage, type, value, false);
}

HRESULT CD3D9Renderer::SetSamplerState(UINT sampler, UINT type, UINT value) {
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  return m_Cache.SetSamplerState(sampler, type, value);
}

HRESULT CD3D9Renderer::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  return m_Cache.SetVertexShaderConstantF(start, data, count);
}

HRESULT CD3D9Renderer::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  return m_Cache.SetPixelShaderConstantF(start, data, count);
}

HRESULT CD3D9Renderer::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  // Integer constants skip the cache, so SaveStates and LoadStates do not cover them.
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  return m_pDevice->SetVertexShaderConstantI(start, data, count);
}

HRESULT CD3D9Renderer::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  return m_pDevice->SetPixelShaderConstantI(start, data, count);
}

// The overloads on unsigned words set the boolean registers.
HRESULT CD3D9Renderer::SetVertexShaderConstantF(UINT start, const UINT* data, UINT count) {
  // The assertion lets an array of UINT be read as BOOL for the boolean registers. The pixel
  // overload below relies on the same assertion.
  static_assert(sizeof(BOOL) == sizeof(UINT));
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  return m_pDevice->SetVertexShaderConstantB(start, reinterpret_cast<const BOOL*>(data), count);
}

HRESULT CD3D9Renderer::SetPixelShaderConstantF(UINT start, const UINT* data, UINT count) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  return m_pDevice->SetPixelShaderConstantB(start, reinterpret_cast<const BOOL*>(data), count);
}

void CD3D9Renderer::SetDefaultStates() {
  // Applies the request-time defaults; without a device it does nothing.
  if (m_pDevice) CDefaultStates::Apply(*this, CDefaultStates::kOnRequest);
}

HRESULT CD3D9Renderer::EvictManagedResources() {
  // Without a device the answer is D3DERR_INVALIDCALL.
  return m_pDevice ? m_pDevice->EvictManagedResources() : D3DERR_INVALIDCALL;
}

// ---------------------------------------------------------------------------------------------
// State stacks

CD3D9Renderer::StateBlock CD3D9Renderer::GetStateBlock(StackedState state) const {
  // Each constant register is four floats. For example, 256 registers take 256 × 4 × 4 = 4096
  // bytes, the largest block LoadStates must hold.
  constexpr UINT kConstantBytes = CD3D9StateCache::kConstantRegisters * 4 * sizeof(float);
  constexpr UINT kStageBytes = CD3D9StateCache::kStageEntries * sizeof(DWORD);
  switch (state) {
    // Each case gives the address and byte size of a live record: the renderer's own scissor
    // rectangle and viewport, or one of the cache's arrays.
    case kScissorState: return {&m_ScissorRect, sizeof m_ScissorRect};
    case kRenderStates: return {m_Cache.GetRenderStates(), CD3D9StateCache::kRenderStates * sizeof(DWORD)};
    case kViewportState: return {&m_Viewport, sizeof m_Viewport};
    case kVertexConstants: return {m_Cache.GetVertexShaderConstants(), kConstantBytes};
    case kPixelConstants: return {m_Cache.GetPixelShaderConstants(), kConstantBytes};
    case kTextureStageStates: return {m_Cache.GetTextureStageStates(), kStageBytes};
    case kSamplerStates: return {m_Cache.GetSamplerStates(), kStageBytes};
    case kStackedStateCount: break;
  }
  // An out-of-range state gives an empty block.
  return {nullptr, 0};
}

UINT CD3D9Renderer::SaveStates() {
  bool saved = true;
  // Every state is pushed even after an earlier push fails. Each failure is logged, and the result
  // is 0 when any push failed.
  for (int state = 0; state < kStackedStateCount; ++state) {
    const StateBlock block = GetStateBlock(static_cast<StackedState>(state));
    switch (m_Stacks[state].Push(m_pAllocator, block.data, block.size)) {
      case CStateStack::kPushed: break;
      case CStateStack::kFull:
        LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "ERROR!!! - Not Enough Entries To Save %s State\n",
               kStackNames[state].save);
        saved = false;
        break;
      case CStateStack::kNoMemory:
        LogD3D(m_pLog, kInitializationSource, __LINE__, kError,
               "ERROR!!! - Can't Allocate Memory For Saving %s State\n", kStackNames[state].save);
        saved = false;
        break;
    }
    // The wide-screen factor is stacked second, as a value of its own.
    if (state == kScissorState) {
      if (m_dwWideScreenDepth < CStateStack::kDepth) {
        m_WideScreenStack[m_dwWideScreenDepth++] = m_fWideScreenFactor;
      } else {
        LogD3D(m_pLog, kInitializationSource, __LINE__, kError,
               "ERROR!!! - Not Enough Entries To Save WideScreenFactor State\n");
        saved = false;
      }
    }
  }
  return saved ? 1 : 0;
}

UINT CD3D9Renderer::LoadStates() {
  // Room for the largest block, the 256 registers of a constant cache.
  alignas(16) unsigned char saved[CD3D9StateCache::kConstantRegisters * 4 * sizeof(float)];
  bool loaded = true;
  for (int state = 0; state < kStackedStateCount; ++state) {
    // Each pop asks for the same size GetStateBlock gave when the state was pushed. A failed pop
    // leaves that state as it is now.
    if (m_Stacks[state].Pop(m_pAllocator, saved, GetStateBlock(static_cast<StackedState>(state)).size)) {
      RestoreStates(static_cast<StackedState>(state), saved);
    } else {
      LogD3D(m_pLog, kInitializationSource, __LINE__, kError, "ERROR!!! - Can't Load %s State\n",
             kStackNames[state].load);
      loaded = false;
    }
    // Mirrors SaveStates. When the factor's stack is empty, the factor stays as it is and the
    // result becomes 0.
    if (state == kScissorState) {
      if (m_dwWideScreenDepth > 0)
        m_fWideScreenFactor = m_WideScreenStack[--m_dwWideScreenDepth];
      else
        loaded = false;
    }
  }
  return loaded ? 1 : 0;
}

// Gives saved states back through the cached setters, so that only what changed since reaches
// the device. Entries that held no value when they were saved are left as they are now.
void CD3D9Renderer::RestoreStates(StackedState state, const void* saved) {
  const DWORD* words = static_cast<const DWORD*>(saved);
  const float* registers = static_cast<const float*>(saved);
  switch (state) {
    // The scissor is restored first and is clamped against the viewport that stands at that
    // moment, because the viewport comes back later in the loop.
    case kScissorState: SetScissorTest(static_cast<const RECT*>(saved)); break;
    case kRenderStates:
      for (UINT i = 0; i < CD3D9StateCache::kRenderStates; ++i)
        if (words[i] != CD3D9StateCache::kNoValue) SetRenderState(i, words[i]);
      break;
    case kViewportState:
      // The device keeps the viewport a render target set while the record stood unchanged: a
      // pass run into a target must not get the screen's viewport back from the record.
      if (memcmp(&m_Viewport, saved, sizeof m_Viewport) != 0) {
        memcpy(&m_Viewport, saved, sizeof m_Viewport);
        SetViewport();
      }
      break;
    case kVertexConstants:
    case kPixelConstants:
      for (UINT r = 0; r < CD3D9StateCache::kConstantRegisters; ++r) {
        // Registers marked as holding no constant are skipped. Every other register is sent on its
        // own through the cached setter.
        if (CD3D9StateCache::IsNoConstant(registers + r * 4)) continue;
        if (state == kVertexConstants)
          SetVertexShaderConstantF(r, registers + r * 4, 1);
        else
          SetPixelShaderConstantF(r, registers + r * 4, 1);
      }
      // The material bank skips a material it set last; the registers it loaded for it may have
      // just been given other values back.
      if (state == kPixelConstants && m_Banks.pMaterials) m_Banks.pMaterials->OnDeviceLost();
      break;
    case kTextureStageStates:
    case kSamplerStates:
      for (UINT stage = 0; stage < CD3D9StateCache::kStages; ++stage)
        for (UINT type = kFirstRestoredType; type <= kLastRestoredType; ++type) {
          // Each stage takes kStageTypes words in the saved block, so type t of stage s is found
          // at s × kStageTypes + t.
          const DWORD value = words[stage * CD3D9StateCache::kStageTypes + type];
          if (value == CD3D9StateCache::kNoValue) continue;
          if (state == kTextureStageStates)
            SetTextureStageState(stage, type, value);
          else
            SetSamplerState(stage, type, value);
        }
      break;
    case kStackedStateCount: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Draws

HRESULT CD3D9Renderer::DrawIndexedPrimitive(UINT primitiveCount) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // No vertices are current when the streams could not be set: the stream still holds another
  // mesh's vertices, or none, and its indices must not be drawn from them.
  const UINT vertices = VertexBuffers()->GetCurrentNumberOfVertices();
  if (vertices == 0) return D3DERR_INVALIDCALL;
  // A triangle list from base vertex 0 over every current vertex, starting at the caller's index
  // 0.
  DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, primitiveCount);
  return D3D_OK;
}

HRESULT CD3D9Renderer::DrawIndexedPrimitive(UINT baseVertex, UINT minIndex, UINT vertexCount, UINT startIndex,
                                            UINT primitiveCount) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // A triangle list over the caller's ranges. The result is D3D_OK even when the draw fails,
  // because the failure is only logged.
  DrawIndexedPrimitive(D3DPT_TRIANGLELIST, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
  return D3D_OK;
}

void CD3D9Renderer::DrawIndexedPrimitive(UINT type, UINT baseVertex, UINT minIndex, UINT vertexCount,
                                         UINT startIndex, UINT primitiveCount) {
  if (!m_pDevice) return;
  CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
  // The caller counts indices from its own part of the index buffer. For example, a bank start of
  // 300 and a caller start of 12 draw from index 312.
  startIndex += IndexBuffers()->GetCurrentStartIndex();
  const HRESULT result = m_pDevice->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(type),
                                                         static_cast<INT>(baseVertex), minIndex, vertexCount,
                                                         startIndex, primitiveCount);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR! - DrawIndexedPrimitive - %s\n%s\n",
           D3DResultName(result), D3DResultDescription(result));
  // The counters grow on every call, including calls whose draw failed.
  if (CProfiler* profiler = m_pContext->pProfiler) {
    profiler->AddToCounter(CProfiler::kDIPs, 1);
    profiler->AddToCounter(CProfiler::kTriangles, primitiveCount);
    profiler->AddToCounter(CProfiler::kVertices, vertexCount);
  }
}

HRESULT CD3D9Renderer::DrawStreamPrimitive(UINT type, UINT startVertex, UINT primitiveCount) {
  if (!m_pDevice) return D3DERR_INVALIDCALL;
  // Draws from whatever stream and declaration are set now, adds nothing to the profiler counters,
  // and returns the device's result.
  const HRESULT result = m_pDevice->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), startVertex, primitiveCount);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - Error When Calling DrawPrimitive: %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  return result;
}

IDirect3DVertexBuffer9* CD3D9Renderer::CopyToDynamicVertices(const void* vertices, uint64_t bytes) {
  // Returns null when there is no dynamic buffer or the lock fails, and logs under the indexed
  // call's name in both cases.
  IDirect3DVertexBuffer9* buffer = VertexBuffers()->GetDynamicVertexBuffer();
  if (!buffer || !FillDynamicBuffer(buffer, vertices, bytes)) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError,
           "ERROR!!! - Can't Lock Dynamic Vertex Buffer (CD3D9Renderer::DrawIndexedPrimitiveUP)\n");
    return nullptr;
  }
  return buffer;
}

void CD3D9Renderer::DrawPrimitive(UINT type, UINT primitiveCount, UINT vertexCount, const void* vertices,
                                  UINT stride) {
  if (!m_pDevice) return;
  // The product is taken in 64 bits, so a large count times a large stride cannot wrap past the
  // size check. For example, 70000 × 64000 does not fit in 32 bits.
  const uint64_t vertexBytes = uint64_t{vertexCount} * stride;
  // A null vertex pointer is refused unless there are zero bytes, and a copy larger than the
  // dynamic buffer is refused.
  if ((vertexBytes && !vertices) || vertexBytes > BufferSize(VertexBuffers()->GetDynamicVertexBuffer())) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError,
           "ERROR!!! - Vertices Don't Fit The Dynamic Vertex Buffer (CD3D9Renderer::DrawPrimitive): %u x %u\n",
           vertexCount, stride);
    return;
  }
  IDirect3DVertexBuffer9* buffer = CopyToDynamicVertices(vertices, vertexBytes);
  if (!buffer) return;
  // The stream is set only after the copy succeeds, so a failed copy leaves the previous stream in
  // place.
  VertexBuffers()->SetStreamSource(buffer, stride, vertexCount);
  // Start vertex 0, because the copy always lands at the start of the buffer.
  const HRESULT result = m_pDevice->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), 0, primitiveCount);
  if (FAILED(result))
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "ERROR!!! - Error When Calling DrawPrimitiveUP: %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
}

void CD3D9Renderer::DrawIndexedPrimitiveUP(UINT type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                           const void* indices, UINT indexFormat, const void* vertices,
                                           UINT stride) {
  if (!m_pDevice) return;
  if (!IsPrimitiveType(type)) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError, "WARNING!!! - Unknown Primitive Type ::DrawIndexPrimitiveUP\n");
    return;
  }
  // The dynamic index buffer holds 16-bit indices only.
  if (indexFormat != D3DFMT_INDEX16) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError,
           "ERROR!!! - Only 16-bit Indices Can Be Drawn From Memory ::DrawIndexPrimitiveUP (%u)\n", indexFormat);
    return;
  }
  // The index and vertex copies both go into the banks' single dynamic buffers, which each call
  // overwrites.
  CIndexBufferBankInterface* indexBank = IndexBuffers();
  IDirect3DIndexBuffer9* indexBuffer = indexBank->GetDynamicIndexBuffer();
  // Only the indices the primitives read are copied, so a strip's caller array may be short.
  const uint64_t indexBytes = IndicesOfPrimitives(type, primitiveCount) * sizeof(WORD);
  const uint64_t vertexBytes = uint64_t{vertexCount} * stride;
  // All four checks run before either buffer is locked, so a draw that does not fit touches
  // nothing.
  if ((indexBytes && !indices) || (vertexBytes && !vertices) || indexBytes > BufferSize(indexBuffer) ||
      vertexBytes > BufferSize(VertexBuffers()->GetDynamicVertexBuffer())) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError,
           "ERROR!!! - Geometry Doesn't Fit The Dynamic Buffers ::DrawIndexPrimitiveUP (%u x %u, %u Primitives)\n",
           vertexCount, stride, primitiveCount);
    return;
  }
  IDirect3DVertexBuffer9* vertexBuffer = CopyToDynamicVertices(vertices, vertexBytes);
  if (!vertexBuffer) return;
  // The streams change only once both copies are made: a draw given up leaves them as they were.
  if (!FillDynamicBuffer(indexBuffer, indices, indexBytes)) {
    LogD3D(m_pLog, kRendererSource, __LINE__, kError,
           "ERROR!!! - Can't Lock Dynamic Index Buffer (CD3D9Renderer::DrawIndexedPrimitiveUP)\n");
    return;
  }
  // The index buffer, then the stream, then the draw. The core draw still adds the bank's current
  // start index to the 0 passed here.
  indexBank->SetIndices(indexBuffer);
  VertexBuffers()->SetStreamSource(vertexBuffer, stride, vertexCount);
  DrawIndexedPrimitive(type, 0, minIndex, vertexCount, 0, primitiveCount);
}

// ---------------------------------------------------------------------------------------------
// Banks and render-target descriptions

CIndexBufferBankInterface* CD3D9Renderer::IndexBuffers() { return Required(m_Banks.pIndexBuffers, "IndexBuffer"); }

// Like IndexBuffers, fatal when the bank is missing; the storage accessors below share the same
// checks.
CVertexBufferBankInterface* CD3D9Renderer::VertexBuffers() {
  return Required(m_Banks.pVertexBuffers, "VertexBuffer");
}

CVertexDeclarationStorageInterface* CD3D9Renderer::GetVertexDeclarationStorageInterface() {
  return Required(m_Banks.pVertexDeclarations, "VertexDeclaration");
}
// Returns the same bank as IndexBuffers, with the same fatal check.
CIndexBufferStorageInterface* CD3D9Renderer::GetIndexBufferStorageInterface() { return IndexBuffers(); }
CVertexShaderStorageInterface* CD3D9Renderer::GetVertexShaderStorageInterface() {
  return Required(m_Banks.pVertexShaders, "VertexShader");
}
CPixelShaderStorageInterface* CD3D9Renderer::GetPixelShaderStorageInterface() {
  return Required(m_Banks.pPixelShaders, "PixelShader");
}
// Returns the same bank as VertexBuffers, with the same fatal check.
CVertexBufferStorageInterface* CD3D9Renderer::GetVertexBufferStorageInterface() { return VertexBuffers(); }
CMaterialStorageInterface* CD3D9Renderer::GetMaterialStorageInterface() {
  return Required(m_Banks.pMaterials, "Material");
}
CTextureStorageInterface* CD3D9Renderer::GetTextureStorageInterface() {
  return Required(m_Banks.pTextures, "Texture");
}
CSpriteStorageInterface* CD3D9Renderer::GetSpriteStorageInterface() { return Required(m_Banks.pSprites, "Sprite"); }
CRenderTargetStorageInterface* CD3D9Renderer::GetRenderTargetStorageInterface() {
  return Required(m_Banks.pRenderTargets, "RenderTargets");
}

HRESULT CD3D9Renderer::GetRenderTargetDescription(UINT kind, UINT* width, UINT* height, UINT* edge, UINT* format) {
  // The kind's position in kDescriptorKinds picks which of the settings' descriptor lists is
  // searched.
  const DWORD* kinds = DeviceSettings::kDescriptorKinds;
  const DWORD* listKind = std::find(kinds, kinds + DeviceSettings::kDescriptorListCount, kind);
  // An unknown kind, or no settings, gives 0 and writes no output.
  if (listKind == kinds + DeviceSettings::kDescriptorListCount || m_pSettings == nullptr) return 0;
  const SurfaceDescriptorList& list = m_pSettings->Descriptors[listKind - kinds];
  // The stored count is clamped to the list's capacity, so a count that is too large cannot read
  // past the array.
  const DWORD slots = std::min(list.dwCount, SurfaceDescriptorList::kCapacity);
  // Cube kinds report only an edge, taken from wValue2, with width and height 0. Other kinds
  // report width and height with an edge of 0. Every kind reports dwValue as its format.
  const bool cube = kind == SURFACE_KIND_FLOAT_CUBE || kind == SURFACE_KIND_CUBE;
  for (DWORD slot = 0; slot < slots; ++slot) {
    const ConfigureGFXSurface* description = list.pDescriptors[slot];
    // Null slots and slots of other kinds are skipped. The first matching slot answers and gives
    // 1, and any null output pointer is left unwritten.
    if (description == nullptr || description->dwKind != kind) continue;
    if (width) *width = cube ? 0 : description->wWidth;
    if (height) *height = cube ? 0 : description->wHeight;
    if (edge) *edge = cube ? description->wValue2 : 0;
    if (format) *format = description->dwValue;
    return 1;
  }
  return 0;
}
