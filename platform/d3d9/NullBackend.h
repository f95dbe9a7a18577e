/*
 * Implements IRenderBackend with no GL: the only state is the name counter and three CLiveNames
 * sets, one per object kind. Through CountObjects, a test can see whether the device destroyed
 * every texture, depth buffer and buffer it created.
 */
#pragma once
// A back end that keeps no pixels: every object gets a name, nothing is drawn. The device above
// it still keeps real resource memory, state and the call log.
#include "LiveNames.h"
#include "RenderBackend.h"

class CNullBackend : public IRenderBackend {
 public:
  bool Initialize(HWND window, UINT width, UINT height) override;
  void Configure(UINT width, UINT height, bool vsync) override;
  uintptr_t CreateTexture(bool isCube, const SFormatInfo& format, UINT width, UINT height, UINT levels) override;
  void UploadTextureLevel(uintptr_t texture, bool isCube, UINT face, UINT level, const SFormatInfo& format,
                          UINT width, UINT height, const void* data, UINT pitch) override;
  void GenerateMipmaps(uintptr_t texture, bool isCube) override;
  void DestroyTexture(uintptr_t texture) override;
  uintptr_t CreateDepthBuffer(const SFormatInfo& format, UINT width, UINT height) override;
  void DestroyDepthBuffer(uintptr_t buffer) override;
  uintptr_t CreateBuffer(UINT size) override;
  void UploadBuffer(uintptr_t buffer, UINT offset, UINT size, const void* data) override;
  void DestroyBuffer(uintptr_t buffer) override;
  void ReleaseShader(uint64_t translationId) override;
  void Clear(const CDeviceState& state, const SClearCall& clear) override;
  void Draw(const CDeviceState& state, const SDrawCall& draw) override;
  bool ReadTarget(const STargetRef& target, void* data, UINT pitch) override;
  void CopyTarget(const STargetRef& source, const RECT& sourceRect, const STargetRef& dest, const RECT& destRect,
                  bool linear) override;
  void Present(const STargetRef& backBuffer, ScreenPixels* shown) override;
  void CountObjects(ZkTestD3DBackendObjects* objects) const override;

 private:
  // Returns m_nextName, records it in `names`, then advances it.
  uintptr_t NewName(CLiveNames& names);

  // Shared by all three kinds; starts at 1 because 0 means no object.
  uintptr_t m_nextName = 1;
  CLiveNames m_textures;
  CLiveNames m_depthBuffers;
  CLiveNames m_buffers;
};
