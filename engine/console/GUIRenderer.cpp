/*
 * Implements CEGUI's renderer interface on the engine's Direct3D 9 renderer. It owns the geometry
 * buffers and named textures the GUI library asks for and keeps the screen render target sized to
 * the device viewport. Each frame, beginRendering sets fixed-function states, DrawTriangles copies
 * vertices into one dynamic vertex buffer and starts a new run whenever texture or clip rectangle
 * changes, and endRendering draws what remains. OnDeviceLost releases the default-pool buffer and
 * MakeDeviceObjects recreates it.
 */
#include "console/GUIRenderer.h"

#include <d3d9.h>

#include <CEGUI/Exceptions.h>
#include <CEGUI/System.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "console/GUIGeometryBuffer.h"
#include "console/GUIScreenTarget.h"
#include "console/GUITexture.h"
#include "core/EngineContext.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/D3D9Renderer.h"
#include "d3d/Texture.h"
#include "d3d/TextureBank.h"

namespace {

// Fixed DPI reported for the display on both axes.
constexpr float kScreenDPI = 96.0f;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CEGUI::Rectf ScreenArea(const CEGUI::Sizef& size) { return CEGUI::Rectf(CEGUI::Vector2f(0, 0), size); }

}  // namespace

// The screen target starts at size zero until MakeDeviceObjects takes the viewport's size; no
// vertex buffer makes construction throw.
CGUIRenderer::CGUIRenderer(CD3D9Renderer* renderer)
    : m_pRenderer(renderer), m_displaySize(0, 0), m_displayDPI(kScreenDPI, kScreenDPI) {
  m_pScreen = std::make_unique<CGUIScreenTarget>(ScreenArea(m_displaySize));
  if (!MakeDeviceObjects()) throw std::runtime_error("Creation of VertexBuffer for Renderer object failed");
  // The smaller of the device's width and height limits, so a square texture of that size fits
  // either way; left at its initial value without an enumeration.
  if (CD3D9Enumeration* enumeration = m_pRenderer->GetEnumeration())
    m_dwMaxTextureSize = std::min(enumeration->GetMaxTextureWidth(), enumeration->GetMaxTextureHeight());
}

CGUIRenderer::~CGUIRenderer() {
  // Unlock comes before Release, since the buffer may still be locked mid-frame.
  Unlock();
  if (m_pVertexBuffer) m_pVertexBuffer->Release();
  m_pVertexBuffer = nullptr;
  destroyAllGeometryBuffers();
  destroyAllTextures();
}

// --- render target and geometry ---

CEGUI::RenderTarget& CGUIRenderer::getDefaultRenderTarget() { return *m_pScreen; }

CEGUI::GeometryBuffer& CGUIRenderer::createGeometryBuffer() {
  // Owned here; the reference stays valid until destroyGeometryBuffer or
  // destroyAllGeometryBuffers.
  m_geometry.push_back(std::make_unique<CGUIGeometryBuffer>(*this));
  return *m_geometry.back();
}

void CGUIRenderer::destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer) {
  // Matches by address, so an unknown buffer changes nothing.
  std::erase_if(m_geometry, [&](const std::unique_ptr<CGUIGeometryBuffer>& own) { return own.get() == &buffer; });
}

void CGUIRenderer::destroyAllGeometryBuffers() { m_geometry.clear(); }

// --- textures ---

CGUITexture& CGUIRenderer::AddTexture(const CEGUI::String& name) {
  // Names are unique; a duplicate throws before anything is made.
  if (m_textures.count(name))
    throw CEGUI::AlreadyExistsException("A texture named '" + name + "' already exists.");
  auto made = std::make_unique<CGUITexture>(m_pRenderer, name);
  CGUITexture& texture = *made;
  m_textures.emplace(name, std::move(made));
  return texture;
}

CEGUI::Texture& CGUIRenderer::createTexture(const CEGUI::String& name) { return AddTexture(name); }

CEGUI::Texture& CGUIRenderer::createTexture(const CEGUI::String& name, const CEGUI::String& filename,
                                            const CEGUI::String& resourceGroup) {
  CGUITexture& texture = AddTexture(name);
  try {
    texture.loadFromFile(filename, resourceGroup);
  } catch (...) {
    // A failed load removes the entry, so the name is free again.
    m_textures.erase(name);
    throw;
  }
  return texture;
}

CEGUI::Texture& CGUIRenderer::createTexture(const CEGUI::String& name, const CEGUI::Sizef& size) {
  CGUITexture& texture = AddTexture(name);
  try {
    texture.CreateBlank(size);
  } catch (...) {
    m_textures.erase(name);
    throw;
  }
  return texture;
}

void CGUIRenderer::destroyTexture(CEGUI::Texture& texture) { destroyTexture(texture.getName()); }

void CGUIRenderer::destroyTexture(const CEGUI::String& name) { m_textures.erase(name); }

void CGUIRenderer::destroyAllTextures() { m_textures.clear(); }

CEGUI::Texture& CGUIRenderer::getTexture(const CEGUI::String& name) const {
  const auto found = m_textures.find(name);
  if (found == m_textures.end())
    throw CEGUI::UnknownObjectException("No texture named '" + name + "' is available.");
  return *found->second;
}

bool CGUIRenderer::isTextureDefined(const CEGUI::String& name) const { return m_textures.count(name) != 0; }

CGUITexture* CGUIRenderer::CreateGUITexture(CTexture* texture) {
  if (!texture) return nullptr;
  char name[64];
  // The counter numbers each wrapped engine texture from 0, so their names do not repeat.
  std::snprintf(name, sizeof name, "ZeKorb/EngineTexture%u", m_dwEngineTextures++);
  try {
    CGUITexture& made = AddTexture(name);
    made.Attach(texture);
    return &made;
  } catch (const CEGUI::Exception&) {
    return nullptr;
  }
}

// --- display ---

void CGUIRenderer::setDisplaySize(const CEGUI::Sizef& size) {
  // Unchanged sizes return early, leaving the target's area untouched.
  if (size == m_displaySize) return;
  m_displaySize = size;
  m_pScreen->setArea(ScreenArea(size));
}

const CEGUI::String& CGUIRenderer::getIdentifierString() const {
  static const CEGUI::String identifier("ZeKorb GUI renderer on the engine's Direct3D 9 device");
  return identifier;
}

// The library hears of a new size when it runs, and passes it back through setDisplaySize.
void CGUIRenderer::TakeDisplaySize() {
  const D3DVIEWPORT9* viewport = m_pRenderer->GetViewport();
  const CEGUI::Sizef size(static_cast<float>(viewport->Width), static_cast<float>(viewport->Height));
  // Before the GUI system exists, the size is set directly.
  if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
    system->notifyDisplaySizeChanged(size);
  else
    setDisplaySize(size);
}

// --- device loss ---

void CGUIRenderer::OnDeviceLost() {
  // Only the default-pool vertex buffer goes; textures and geometry buffers stay, and queued
  // vertices are dropped.
  Unlock();
  m_dwBuffered = 0;
  if (m_pVertexBuffer) m_pVertexBuffer->Release();
  m_pVertexBuffer = nullptr;
  // Frees the cursor clip, which MakeDeviceObjects sets again.
  ClipCursor(nullptr);
}

int CGUIRenderer::MakeDeviceObjects() {
  HWND window = GetEngineContext()->hWnd;
  RECT client = {};
  if (window && GetClientRect(window, &client)) {
    // Clips the cursor to the window's client area in screen coordinates and moves it to that
    // area's bottom-right corner.
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    const RECT screen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    SetCursorPos(screen.right, screen.bottom);
    ClipCursor(&screen);
  }
  TakeDisplaySize();
  IDirect3DDevice9* device = m_pRenderer->GetDevice();
  // Without a device nothing is made; an existing buffer is kept and reported as success.
  if (!device || m_pVertexBuffer) return m_pVertexBuffer ? 1 : 0;
  // Default-pool memory, the reason the buffer must be released on device loss.
  const HRESULT result = device->CreateVertexBuffer(kCapacity * sizeof(GUIVertex), kBufferUsage, kGUIVertexFVF,
                                                    D3DPOOL_DEFAULT, &m_pVertexBuffer, nullptr);
  if (FAILED(result)) m_pVertexBuffer = nullptr;
  return m_pVertexBuffer ? 1 : 0;
}

// --- the frame ---

void CGUIRenderer::InitPerFrameStates() {
  CD3D9Renderer& r = *m_pRenderer;
  r.GetVertexBufferStorageInterface()->SetStreamSource(m_pVertexBuffer, sizeof(GUIVertex), kCapacity);
  r.GetVertexDeclarationStorageInterface()->SetFVF(kGUIVertexFVF);
  r.GetVertexShaderStorageInterface()->SetShader(nullptr);
  r.GetPixelShaderStorageInterface()->SetShader(nullptr);
  // No depth test or write: the GUI draws over the frame in submission order.
  r.SetRenderState(D3DRS_ZENABLE, FALSE);
  r.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  r.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  r.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  r.SetRenderState(D3DRS_FOGENABLE, FALSE);
  // The library winds its triangles either way (its own quads run counter-clockwise on the
  // screen), and the frame under the GUI leaves whatever cull mode it drew with.
  r.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Clamped addressing keeps lookups at a quad's edge from wrapping to the texture's opposite
  // side.
  r.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  r.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  // Colour and alpha are each the texture's times the vertex colour.
  r.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  r.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  r.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  r.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  r.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  r.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  r.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  r.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // Source-over-destination alpha blending.
  r.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  r.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  r.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Clip regions are the device's scissor rectangle.
  r.SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
}

void CGUIRenderer::beginRendering() {
  // Clears the run, so the frame's first DrawTriangles sets texture and clip.
  m_bRunSet = false;
  m_bFrameFailed = false;
  m_dwBuffered = 0;
  // Without a buffer, as after device loss, the frame draws nothing.
  if (m_pVertexBuffer) InitPerFrameStates();
}

void CGUIRenderer::endRendering() {
  if (!m_pVertexBuffer) return;
  Flush();
  // Turned off so the engine's later drawing is not clipped to the last GUI rectangle.
  m_pRenderer->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
}

bool CGUIRenderer::LockBuffer() {
  void* data = nullptr;
  // Each discard lock hands back fresh memory, so writing restarts at offset 0 after a flush
  // without touching vertices still being drawn.
  if (FAILED(m_pVertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data) return false;
  m_pLocked = static_cast<GUIVertex*>(data);
  return true;
}

void CGUIRenderer::Unlock() {
  if (!m_pLocked) return;
  m_pVertexBuffer->Unlock();
  m_pLocked = nullptr;
}

void CGUIRenderer::Flush() {
  Unlock();
  if (m_dwBuffered == 0) return;
  // m_dwBuffered stays a multiple of 3; e.g. 300 vertices draw 100 triangles.
  m_pRenderer->DrawStreamPrimitive(D3DPT_TRIANGLELIST, 0, m_dwBuffered / 3);
  m_dwBuffered = 0;
}

// The frame's first run always puts its texture (or none) on stage 0: what the stage held
// before is no business of the GUI.
void CGUIRenderer::SelectRun(CTexture* texture, const RECT& clip) {
  const bool newTexture = !m_bRunSet || texture != m_pRunTexture;
  const bool newClip = !m_bRunSet || !SameRect(clip, m_RunClip);
  if (!newTexture && !newClip) return;
  // Queued triangles are drawn before the change, with the texture and clip they were added under.
  Flush();
  if (newTexture) {
    if (texture)
      texture->Set(0);
    else
      m_pRenderer->GetTextureBank()->SetD3DTexture(nullptr, 0);
  }
  if (newClip) m_pRenderer->SetScissorTest(&clip);
  m_bRunSet = true;
  m_pRunTexture = texture;
  m_RunClip = clip;
}

void CGUIRenderer::DrawTriangles(CGUITexture* texture, const RECT& clip, const GUIVertex* vertices, size_t count) {
  // Vertices that make no whole triangle are dropped; e.g. 7 become 6.
  count -= count % 3;
  if (!m_pVertexBuffer || m_bFrameFailed || count == 0) return;
  SelectRun(texture ? texture->GetEngineTexture() : nullptr, clip);
  for (size_t i = 0; i < count; i += 3) {
    // A failed lock ends drawing for the frame; later calls return at once until beginRendering.
    if (!m_pLocked && !LockBuffer()) {
      m_bFrameFailed = true;
      return;
    }
    std::memcpy(m_pLocked + m_dwBuffered, vertices + i, 3 * sizeof(GUIVertex));
    m_dwBuffered += 3;
    // Once kFlushThreshold vertices are queued they are drawn and the next triangle relocks with
    // discard.
    if (m_dwBuffered >= kFlushThreshold) Flush();
  }
}
