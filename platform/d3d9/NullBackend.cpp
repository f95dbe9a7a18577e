/*
 * Gives each texture, depth buffer and buffer a name from one counter shared by all three kinds,
 * and records it in that kind's live set; destroying removes it. CountObjects therefore reports
 * what was created and not yet destroyed. The remaining calls do nothing, and those that return a
 * result report success.
 */
#include "NullBackend.h"

// Names start at 1 and only grow, so no handle is the interface's 0 for "none", and kinds never
// share a name; e.g. texture, buffer, texture get 1, 2, 3.
uintptr_t CNullBackend::NewName(CLiveNames& names) {
  names.Add(m_nextName);
  return m_nextName++;
}

bool CNullBackend::Initialize(HWND, UINT, UINT) { return true; }
void CNullBackend::Configure(UINT, UINT, bool) {}
uintptr_t CNullBackend::CreateTexture(bool, const SFormatInfo&, UINT, UINT, UINT) { return NewName(m_textures); }
void CNullBackend::UploadTextureLevel(uintptr_t, bool, UINT, UINT, const SFormatInfo&, UINT, UINT, const void*,
                                      UINT) {}
void CNullBackend::GenerateMipmaps(uintptr_t, bool) {}
void CNullBackend::DestroyTexture(uintptr_t texture) { m_textures.Remove(texture); }
uintptr_t CNullBackend::CreateDepthBuffer(const SFormatInfo&, UINT, UINT) { return NewName(m_depthBuffers); }
void CNullBackend::DestroyDepthBuffer(uintptr_t buffer) { m_depthBuffers.Remove(buffer); }
uintptr_t CNullBackend::CreateBuffer(UINT) { return NewName(m_buffers); }
void CNullBackend::UploadBuffer(uintptr_t, UINT, UINT, const void*) {}
void CNullBackend::DestroyBuffer(uintptr_t buffer) { m_buffers.Remove(buffer); }
void CNullBackend::ReleaseShader(uint64_t) {}
void CNullBackend::Clear(const CDeviceState&, const SClearCall&) {}
void CNullBackend::Draw(const CDeviceState&, const SDrawCall&) {}
// No pixels are kept, so a read leaves the destination as it was.
bool CNullBackend::ReadTarget(const STargetRef&, void*, UINT) { return true; }
void CNullBackend::CopyTarget(const STargetRef&, const RECT&, const STargetRef&, const RECT&, bool) {}
// Nothing is shown, so a capture stays empty.
void CNullBackend::Present(const STargetRef&, ScreenPixels*) {}

// `objects` is dereferenced without a check, so the caller must pass a structure.
void CNullBackend::CountObjects(ZkTestD3DBackendObjects* objects) const {
  objects->textures += m_textures.Count();
  objects->depthBuffers += m_depthBuffers.Count();
  objects->buffers += m_buffers.Count();
}
