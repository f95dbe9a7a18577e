#pragma once
// A renderer that has built every bank of its own (the render targets too when the test describes
// some), sprites and effect files included, on the back end chosen: what the game, the scene
// graph, the spatial structures and the scripts reach through it. The dynamic buffers can be
// read back.
#include <cstring>
#include <deque>
#include <vector>

#include "RendererTestBench.h"
#include "d3d/EffectFiles.h"
#include "d3d/IndexBufferBankInterface.h"
#include "d3d/RenderTargetBank.h"
#include "d3d/SpriteBank.h"

class RealBanksBench {
 public:
  // One render-target description of a rendering profile: `count` targets of the description
  // list `list` (in the device settings' order), `format` an engine format code, `size` the
  // side of a square target or the edge of a cube.
  struct Targets {
    int list;
    WORD count;
    DWORD format;
    WORD size;
  };

  // The back buffer is `width` x `height`, the test device's size unless given. With `targets`
  // the renderer builds its own render-target bank from them, else it has the recording one.
  explicit RealBanksBench(ZkTestD3DBackend backend = ZK_D3D_BACKEND_NULL,
                          UINT width = CD3DTestDevice::kWidth,
                          UINT height = CD3DTestDevice::kHeight,
                          const std::vector<Targets>& targets = {})
      : bench(backend, ShaderModel3Card(), 2, false) {
    CD3D9Renderer::Banks banks;
    if (targets.empty()) banks.pRenderTargets = &bench.renderTargets;
    bench.renderer->SetBanks(banks);
    DeviceSettings settings = RendererTestBench::WindowedSettings(2, width, height);
    for (const Targets& t : targets) Describe(settings, t);
    bench.CreateDevice(settings);
    // The bench's fake banks are not the renderer's here.
    bench.ReleaseFakeDynamicBuffers();
  }

  CD3D9Renderer& Renderer() { return *bench.renderer; }
  CSpriteBank& Sprites() { return static_cast<CSpriteBank&>(*bench.renderer->GetSpriteStorageInterface()); }

  // A sprite of the bank with one surface texture showing `texture` (the slot is the bench's).
  CSpriteInterface* TexturedSprite(const char* name, UINT quads, D3DVERTEXELEMENT9* layout, CTextureInterface* texture,
                                   UINT flags) {
    SurfaceTexture& slot = slots.emplace_back();
    slot.Clear();
    slot.pTextureImage = texture;
    SurfaceTexture* list[] = {&slot};
    return Sprites().CreateSprite(name, quads, layout, list, 1, nullptr, flags, 0, 0);
  }

  // The first `bytes` of the dynamic vertex buffer, the first `count` dynamic indices.
  std::vector<BYTE> DynamicVertices(UINT bytes) {
    std::vector<BYTE> out(bytes);
    IDirect3DVertexBuffer9* buffer = bench.renderer->GetVertexBufferStorageInterface()->GetDynamicVertexBuffer();
    void* data = nullptr;
    if (SUCCEEDED(buffer->Lock(0, bytes, &data, D3DLOCK_READONLY))) {
      memcpy(out.data(), data, bytes);
      buffer->Unlock();
    }
    return out;
  }
  std::vector<WORD> DynamicIndices(UINT count) {
    std::vector<WORD> out(count);
    auto* bank = static_cast<CIndexBufferBankInterface*>(bench.renderer->GetIndexBufferStorageInterface());
    void* data = nullptr;
    if (SUCCEEDED(bank->GetDynamicIndexBuffer()->Lock(0, count * sizeof(WORD), &data, D3DLOCK_READONLY))) {
      memcpy(out.data(), data, count * sizeof(WORD));
      bank->GetDynamicIndexBuffer()->Unlock();
    }
    return out;
  }

  // The device settings point into these for the renderer's life (so they are made first).
  std::deque<RenderTargetDescription> descriptions;
  RendererTestBench bench;
  std::deque<SurfaceTexture> slots;

 private:
  void Describe(DeviceSettings& settings, const Targets& t) {
    SurfaceDescriptorList& list = settings.Descriptors[t.list];
    if (list.dwCount == SurfaceDescriptorList::kCapacity) return;
    const DWORD kind = DeviceSettings::kDescriptorKinds[t.list];
    const bool cube = kind == SURFACE_KIND_CUBE || kind == SURFACE_KIND_FLOAT_CUBE;
    RenderTargetDescription& d = descriptions.emplace_back();
    d = {t.format,
         kind,
         t.count,
         WORD(cube ? 0 : t.size),
         WORD(cube ? 0 : t.size),
         WORD(cube ? t.size : 0)};
    list.pDescriptors[list.dwCount++] = &d;
  }
};
