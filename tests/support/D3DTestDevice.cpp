/*
 * Wraps one Direct3D 9 device for tests: the constructor resets the test control and selects a
 * back end before any device exists, then either creates a windowed 64 x 64 device or, in the
 * Deferred form, waits for Adopt to supply one. Release drops both COM references and can run more
 * than once, and the destructor calls it. Pixel readback goes through a system-memory copy, and
 * there are free helpers to compare colours, name the back end's object counts and assemble shader
 * source.
 */
#include "D3DTestDevice.h"

#include <cstdlib>
#include <cstring>

#include "d3dx9.h"

CD3DTestDevice::CD3DTestDevice(ZkTestD3DBackend backend, DWORD behavior, HWND window) {
  ZkTestD3DResetControl();
  ZkTestD3DSetBackend(backend);
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  // When Direct3DCreate9 fails, m_result keeps its E_FAIL default and ok() is false.
  if (!m_d3d) return;
  m_parameters.BackBufferWidth = kWidth;
  m_parameters.BackBufferHeight = kHeight;
  m_parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
  m_parameters.BackBufferCount = 1;
  m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_parameters.Windowed = TRUE;
  m_parameters.EnableAutoDepthStencil = TRUE;
  m_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  m_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  m_parameters.hDeviceWindow = window;
  // m_result keeps CreateDevice's HRESULT so that a test can report why ok() is false.
  m_result = m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behavior, &m_parameters, &m_device);
}

CD3DTestDevice::CD3DTestDevice(ZkTestD3DBackend backend, Deferred) {
  ZkTestD3DResetControl();
  ZkTestD3DSetBackend(backend);
}

CD3DTestDevice::~CD3DTestDevice() { Release(); }

// Releases any device (and Direct3D object) held before; AddRef gives this object its own
// reference, so the caller keeps and releases its own. A null device leaves ok() false with
// E_FAIL.
void CD3DTestDevice::Adopt(IDirect3DDevice9* device) {
  Release();
  if (device) device->AddRef();
  m_device = device;
  m_result = device ? D3D_OK : E_FAIL;
}

void CD3DTestDevice::Release() {
  // Nulling both pointers afterwards makes a second call, such as the destructor's after an
  // explicit Release, do nothing.
  if (m_device) m_device->Release();
  if (m_d3d) m_d3d->Release();
  m_device = nullptr;
  m_d3d = nullptr;
}

// A render target cannot be locked directly, so it is copied into a system-memory surface of the
// same size and format, which is then locked. Any failure returns an empty vector.
std::vector<D3DCOLOR> CD3DTestDevice::ReadPixels(IDirect3DSurface9* target) {
  std::vector<D3DCOLOR> pixels;
  D3DSURFACE_DESC desc;
  if (FAILED(target->GetDesc(&desc))) return pixels;
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
    return pixels;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(m_device->GetRenderTargetData(target, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
    pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
      memcpy(&pixels[y * desc.Width], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    copy->UnlockRect();
  }
  copy->Release();
  return pixels;
}

std::vector<D3DCOLOR> CD3DTestDevice::ReadBackBuffer() {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(m_device->GetRenderTarget(0, &target))) return {};
  std::vector<D3DCOLOR> pixels = ReadPixels(target);
  target->Release();
  return pixels;
}

bool ColorNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance, bool compareAlpha) {
  // Checks blue, green and red (shifts 0, 8, 16), and alpha at 24 only when asked. For example,
  // 0xFF102030 against 0x00122233 with tolerance 3 gives differences 3, 2 and 2, so it is true,
  // and the alpha difference of 255 is ignored.
  for (int shift = 0; shift < (compareAlpha ? 32 : 24); shift += 8) {
    int a = static_cast<int>((actual >> shift) & 0xFF);
    int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

D3DObjectCounts NamedBackendObjects(const ZkTestD3DBackendObjects& o) {
  // The order is fixed, so two counts from different moments can be compared entry by entry.
  return {{"textures", o.textures},
          {"depthBuffers", o.depthBuffers},
          {"buffers", o.buffers},
          {"shaderObjects", o.shaderObjects},
          {"linkedPrograms", o.linkedPrograms},
          {"fixedFunctionPrograms", o.fixedFunctionPrograms},
          {"mixedPrograms", o.mixedPrograms},
          {"translatedShaders", o.translatedShaders}};
}

D3DObjectCounts HeldBackendObjects() {
  ZkTestD3DBackendObjects objects;
  ZkTestD3DGetBackendObjects(&objects);
  return NamedBackendObjects(objects);
}

std::vector<DWORD> AssembleD3DShader(const std::string& source, std::string* messages) {
  LPD3DXBUFFER code = nullptr;
  LPD3DXBUFFER errors = nullptr;
  // The HRESULT is not checked: success is judged by whether a code buffer came back.
  D3DXAssembleShader(source.c_str(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, &code,
                     &errors);
  std::vector<DWORD> tokens;
  if (code) {
    const DWORD* begin = static_cast<const DWORD*>(code->GetBufferPointer());
    // Buffer size in bytes / 4 gives the token count.
    tokens.assign(begin, begin + code->GetBufferSize() / sizeof(DWORD));
    code->Release();
  }
  if (errors) {
    // Messages are set whenever the assembler returned any, even when the code did assemble.
    if (messages) *messages = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  return tokens;
}
