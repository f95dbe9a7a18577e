// The device on the null back end: states, the call log, scenes, loss and reset, references.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "D3DTestDevice.h"

namespace {

// Fixture that gives each test its own device on the null back end. SetUp stops the test before
// its body runs if creation failed, and prints the creation result in hex.
class DeviceStateTest : public ::testing::Test {
 protected:
  DeviceStateTest() : device(ZK_D3D_BACKEND_NULL) {}
  void SetUp() override { ASSERT_TRUE(device.ok()) << std::hex << device.result(); }
  CD3DTestDevice device;
};

// Reads back a fresh device's render, texture-stage and sampler states and its viewport, and
// compares them with the values the table and checks below expect.
TEST_F(DeviceStateTest, StartsWithDirect3DsDefaults) {
  struct {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } renderStates[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE},          {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},      {D3DRS_LIGHTING, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},       {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_COLORWRITEENABLE, 0xF},        {D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_FOGEND, 0x3F800000},           {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
  };
  // ASSERT on each read, so that a refused read stops the test instead of comparing the 0 the
  // variable started with. The message names the state by its enum number.
  for (const auto& c : renderStates) {
    DWORD value = 0;
    ASSERT_EQ(D3D_OK, device->GetRenderState(c.state, &value));
    EXPECT_EQ(c.value, value) << "render state " << c.state;
  }
  DWORD value = 0;
  device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), value);
  device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
  EXPECT_EQ(static_cast<DWORD>(D3DTOP_DISABLE), value);
  // Each stage's texture coordinate index starts at its own stage number, so stage 3 reads 3.
  device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
  EXPECT_EQ(3u, value);
  // Vertex texture sampler indices are accepted by the sampler calls alongside the pixel sampler
  // numbers 0 to 15.
  device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_ADDRESSU, &value);
  EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_WRAP), value);
  D3DVIEWPORT9 viewport;
  device->GetViewport(&viewport);
  EXPECT_EQ(CD3DTestDevice::kWidth, viewport.Width);
  EXPECT_EQ(1.f, viewport.MaxZ);
}

// The highest valid index of each kind is set and kept: texture stage 7, sampler 15 and vertex
// sampler 3. One past each is refused below.
TEST_F(DeviceStateTest, StatesAreKeptAndBadIndicesRefused) {
  EXPECT_EQ(D3D_OK, device->SetRenderState(D3DRS_ALPHAREF, 0x42));
  EXPECT_EQ(D3D_OK, device->SetTextureStageState(7, D3DTSS_COLOROP, D3DTOP_LERP));
  EXPECT_EQ(D3D_OK, device->SetSamplerState(15, D3DSAMP_MAXANISOTROPY, 8));
  EXPECT_EQ(D3D_OK, device->SetSamplerState(D3DVERTEXTEXTURESAMPLER3, D3DSAMP_MINFILTER, D3DTEXF_POINT));
  DWORD value = 0;
  device->GetRenderState(D3DRS_ALPHAREF, &value);
  EXPECT_EQ(0x42u, value);
  device->GetSamplerState(15, D3DSAMP_MAXANISOTROPY, &value);
  EXPECT_EQ(8u, value);

  // D3D_MAX_RENDERSTATES is one past the last render state, so it is the first refused value.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(D3D_MAX_RENDERSTATES), 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetSamplerState(16, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetSamplerState(D3DVERTEXTEXTURESAMPLER3 + 1, D3DSAMP_ADDRESSU, 1));
  // SetTexture shares the sampler numbering: 16 is refused, but the first vertex texture sampler
  // is accepted.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTexture(16, nullptr));
  EXPECT_EQ(D3D_OK, device->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr));
  // Transform state 1 is no transform state, so this call is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), nullptr));

  D3DMATRIX matrix = {};
  matrix._11 = 2.f;
  EXPECT_EQ(D3D_OK, device->SetTransform(D3DTS_TEXTURE7, &matrix));
  D3DMATRIX read;
  device->GetTransform(D3DTS_TEXTURE7, &read);
  EXPECT_EQ(2.f, read._11);

  // Viewports must fit the render target.
  D3DVIEWPORT9 viewport = {0, 0, CD3DTestDevice::kWidth + 1, 8, 0.f, 1.f};
  // The viewport is kWidth + 1 wide, one pixel wider than the render target.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetViewport(&viewport));
  // X = 8 with width kWidth - 8 ends exactly at the right edge (8 + kWidth - 8 = kWidth), so this
  // one is accepted.
  viewport = {8, 8, CD3DTestDevice::kWidth - 8, 8, 0.f, 1.f};
  EXPECT_EQ(D3D_OK, device->SetViewport(&viewport));

  float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Two vectors at 254 fill 254 and 255 and are accepted. At 255 they would reach 256 and are
  // refused, so the vertex constants end at 255.
  EXPECT_EQ(D3D_OK, device->SetVertexShaderConstantF(254, constants, 2));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetVertexShaderConstantF(255, constants, 2));
  // Two pixel constants at 223 reach 224, which is past the pixel constant range, so the call is
  // refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetPixelShaderConstantF(223, constants, 2));
  float back[8];
  EXPECT_EQ(D3D_OK, device->GetVertexShaderConstantF(254, back, 2));
  // The whole eight floats are compared, covering both vectors that were written.
  EXPECT_EQ(0, memcmp(constants, back, sizeof back));
}

TEST_F(DeviceStateTest, LightsAndMaterial) {
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_SPOT;
  light.Range = 10.f;
  light.Theta = 0.5f;
  light.Phi = 1.f;
  EXPECT_EQ(D3D_OK, device->SetLight(3, &light));
  D3DLIGHT9 read;
  ASSERT_EQ(D3D_OK, device->GetLight(3, &read));
  // The light is compared byte for byte, so every field must come back unchanged, padding
  // included.
  EXPECT_EQ(0, memcmp(&light, &read, sizeof light));
  light.Phi = 0.25f;  // outer cone inside the inner one
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetLight(3, &light));
  // Light type 4 is past the last Direct3D light type, so the call is refused even though the cone
  // is fine.
  light.Type = static_cast<D3DLIGHTTYPE>(4);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetLight(3, &light));

  // Eight lights may be on at once.
  for (DWORD i = 0; i < 8; ++i) EXPECT_EQ(D3D_OK, device->LightEnable(i, TRUE));
  // With eight lights on, a ninth is refused. Index 20 was never given a light with SetLight, so
  // only the count limit is at stake here.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->LightEnable(20, TRUE));
  // Turning light 2 off frees a slot, and then index 20 can go on.
  EXPECT_EQ(D3D_OK, device->LightEnable(2, FALSE));
  EXPECT_EQ(D3D_OK, device->LightEnable(20, TRUE));
  BOOL enabled = FALSE;
  device->GetLightEnable(20, &enabled);
  EXPECT_TRUE(enabled);

  D3DMATERIAL9 material = {};
  material.Power = 12.f;
  EXPECT_EQ(D3D_OK, device->SetMaterial(&material));
  D3DMATERIAL9 readMaterial;
  device->GetMaterial(&readMaterial);
  EXPECT_EQ(12.f, readMaterial.Power);
  // A null material is refused rather than read.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetMaterial(nullptr));
}

// ClearCalls empties the log first, so the four calls below land at indices 0 to 3.
TEST_F(DeviceStateTest, CallLogRecordsWhatReachesTheDevice) {
  ZkTestD3DClearCalls();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(0, nullptr);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.f, 0);
  ASSERT_EQ(4u, ZkTestD3DCallCount());
  // Entries print enum values as numbers: D3DRS_ZENABLE is 7 and D3DZB_FALSE is 0. D3DRS_CULLMODE
  // is 22 and D3DCULL_NONE is 1.
  EXPECT_STREQ("SetRenderState(7, 0)", ZkTestD3DCall(0));
  EXPECT_STREQ("SetRenderState(22, 1)", ZkTestD3DCall(1));
  // Index 3 skips the SetTexture entry at 2. The flags print in hex, and D3DCLEAR_TARGET is 0x1.
  EXPECT_STREQ("Clear(0, 0x1, 0xff112233, 1, 0)", ZkTestD3DCall(3));
  EXPECT_EQ(2u, ZkTestD3DCountCalls("SetRenderState"));
  // CountCalls matches whole call names, so the prefix "SetRender" counts nothing.
  EXPECT_EQ(0u, ZkTestD3DCountCalls("SetRender"));
  // Reading past the last entry gives null rather than stale text.
  EXPECT_EQ(nullptr, ZkTestD3DCall(4));
}

// A game never asks for the log, so it must not pay for it; resetting the control records again.
TEST_F(DeviceStateTest, CallLogRecordsOnlyWhileTurnedOn) {
  ZkTestD3DClearCalls();
  // With logging off, the call reaches the device but leaves the log empty.
  ZkTestD3DLogCalls(false);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  EXPECT_EQ(0u, ZkTestD3DCallCount());
  ZkTestD3DLogCalls(true);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  EXPECT_EQ(1u, ZkTestD3DCallCount());
  ZkTestD3DLogCalls(false);
  ZkTestD3DResetControl();
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  EXPECT_EQ(1u, ZkTestD3DCallCount());
}

// Draws are accepted only inside a BeginScene/EndScene pair, and the pair does not nest. The
// stride of 16 is the four floats of a D3DFVF_XYZRHW vertex.
TEST_F(DeviceStateTest, ScenesPairAndDrawsNeedOne) {
  const float triangle[3][4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  device->SetFVF(D3DFVF_XYZRHW);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 16));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->EndScene());
  ASSERT_EQ(D3D_OK, device->BeginScene());
  EXPECT_EQ(D3DERR_INVALIDCALL, device->BeginScene());
  EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 16));
  // A stride shorter than the vertex would read past the last one.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 8));
  // Null vertex data is refused, even inside a scene and with a valid stride.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 16));
  // Counts whose byte sizes overflow are refused, not wrapped.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0x60000000, triangle, 16));
  const WORD indices[3] = {0, 1, 2};
  // MinVertexIndex 0xFFFFFFF0 plus 0x20 vertices is 0x100000010, which is past 32 bits, so the
  // range is refused instead of wrapping to 0x10.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0xFFFFFFF0, 0x20, 1, indices,
                                                               D3DFMT_INDEX16, triangle, 16));
  // Primitive type 7 is past the six Direct3D primitive types.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(7), 1, triangle, 16));
  EXPECT_EQ(D3D_OK, device->EndScene());
}

// The largest index decides whether a draw stays inside its vertices, wherever it stands in the
// list (in a block of eight or in the tail after the blocks) and whatever its top bit.
TEST_F(DeviceStateTest, TheLargestIndexAnywhereInTheListBoundsTheDraw) {
  // With 0x8001 vertices the largest index is 0x8000, whose top bit is set in a 16-bit index. The
  // other case, 5 vertices, gives a largest index of 4.
  const UINT vertexCount = 0x8001;
  const std::vector<std::array<float, 4>> vertices(vertexCount, std::array<float, 4>{0, 0, 0, 1});
  device->SetFVF(D3DFVF_XYZRHW);
  ASSERT_EQ(D3D_OK, device->BeginScene());
  // 1, 3, 5 and 7 triangles give 3, 9, 15 and 21 indices. In blocks of eight, that is tail only, 1
  // block + 1, 1 block + 7 and 2 blocks + 5.
  for (UINT triangles : {1u, 3u, 5u, 7u}) {
    for (UINT at = 0; at < triangles * 3; ++at) {
      for (const UINT vertices16 : {5u, vertexCount}) {
        // Every index is 1 except the largest, which is placed at each position in turn.
        std::vector<WORD> words(triangles * 3, 1);
        std::vector<DWORD> dwords(triangles * 3, 1);
        const UINT largest = vertices16 - 1;
        words[at] = WORD(largest);
        dwords[at] = largest;
        const auto draw = [&](const void* list, D3DFORMAT format, UINT count) {
          return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, count, triangles, list, format,
                                                vertices.data(), 16);
        };
        SCOPED_TRACE(testing::Message() << triangles << " triangles, index " << largest << " at " << at);
        // A vertex count of vertices16 covers the largest index, vertices16 - 1. One vertex fewer
        // leaves it out, and the draw must be refused. The same holds for 32-bit indices.
        EXPECT_EQ(D3D_OK, draw(words.data(), D3DFMT_INDEX16, vertices16));
        EXPECT_EQ(D3DERR_INVALIDCALL, draw(words.data(), D3DFMT_INDEX16, vertices16 - 1));
        EXPECT_EQ(D3D_OK, draw(dwords.data(), D3DFMT_INDEX32, vertices16));
        EXPECT_EQ(D3DERR_INVALIDCALL, draw(dwords.data(), D3DFMT_INDEX32, vertices16 - 1));
      }
    }
  }
  EXPECT_EQ(D3D_OK, device->EndScene());
}

TEST_F(DeviceStateTest, DrawsStayInsideTheirBuffers) {
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  // Four XYZRHW vertices of 16 bytes each, and six 16-bit indices.
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4 * 16, 0, D3DFVF_XYZRHW, D3DPOOL_MANAGED, &vertices, nullptr));
  ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
  WORD* index = nullptr;
  ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0));
  const WORD values[6] = {0, 1, 2, 2, 1, 4};  // 4 is past the four vertices
  memcpy(index, values, sizeof values);
  indices->Unlock();
  device->SetFVF(D3DFVF_XYZRHW);
  device->SetStreamSource(0, vertices, 0, 16);
  device->SetIndices(indices);
  device->BeginScene();
  // A strip of 2 triangles from vertex 0 uses vertices 0 to 3, which fits. Starting at 1 it would
  // need vertex 4, so that draw is refused.
  EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2));
  // Indices 0, 1 and 2 within 3 vertices fit. The next draws are refused: 5 vertices is more than
  // the buffer's four; start index 4 with 1 triangle reads indices 4 to 6, past the six; base
  // vertex 2 turns 0, 1, 2 into 2, 3, 4.
  EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 5, 0, 2));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 4, 1));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 3, 0, 1));
  // With no stream bound the draw is refused, not read from nowhere.
  device->SetStreamSource(0, nullptr, 0, 0);
  EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  // Indices written again are checked again: through a lock still open, and after the next lock.
  device->SetStreamSource(0, vertices, 0, 16);
  // NumVertices 4 allows vertices 0 to 3, so only the first three indices decide the outcome.
  const auto firstTriangle = [&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1); };
  EXPECT_EQ(D3D_OK, firstTriangle());
  ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0));
  // The change is written through the still-open lock, and the next draw already sees index 4.
  index[1] = 4;
  EXPECT_EQ(D3DERR_INVALIDCALL, firstTriangle());
  index[1] = 3;
  EXPECT_EQ(D3D_OK, firstTriangle());
  index[1] = 4;
  EXPECT_EQ(D3DERR_INVALIDCALL, firstTriangle());
  indices->Unlock();
  // Unlocking does not clear the refusal: the index still reads 4.
  EXPECT_EQ(D3DERR_INVALIDCALL, firstTriangle());
  ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0));
  index[1] = 1;
  indices->Unlock();
  EXPECT_EQ(D3D_OK, firstTriangle());
  device->EndScene();
  // The index buffer is unbound before the buffers are released.
  device->SetIndices(nullptr);
  indices->Release();
  vertices->Release();
}

TEST_F(DeviceStateTest, LostDeviceNeedsResetAfterDefaultResourcesGo) {
  IDirect3DTexture9* managed = nullptr;
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr));
  ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                          nullptr));
  D3DLOCKED_RECT locked;
  ASSERT_EQ(D3D_OK, managed->LockRect(0, &locked, nullptr, 0));
  // A marker at pixel 5 of the managed texture is written, to be read back after the reset.
  static_cast<DWORD*>(locked.pBits)[5] = 0x12345678;
  managed->UnlockRect(0);

  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
  // HoldDeviceLost keeps the device lost, so Present, TestCooperativeLevel and Reset all report
  // DEVICELOST. Once the hold is lifted, the device reports DEVICENOTRESET.
  ZkTestD3DHoldDeviceLost(true);
  ZkTestD3DLoseDevice();
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICELOST, device->Reset(&device.parameters()));
  ZkTestD3DHoldDeviceLost(false);
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  // Drawing while lost is accepted and does nothing.
  EXPECT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0));
  // Reset is refused while the default-pool render target texture is alive. Releasing it first
  // lets the reset go ahead.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&device.parameters()));
  target->Release();
  // A forced failure of the next reset leaves the device in DEVICENOTRESET, and the following
  // Reset then succeeds.
  ZkTestD3DFailNextReset(D3DERR_DEVICELOST);
  EXPECT_EQ(D3DERR_DEVICELOST, device->Reset(&device.parameters()));
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  ASSERT_EQ(D3D_OK, device->Reset(&device.parameters()));
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
  EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));

  // The managed texture kept its contents through the loss and the reset.
  ASSERT_EQ(D3D_OK, managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
  EXPECT_EQ(0x12345678u, static_cast<DWORD*>(locked.pBits)[5]);
  managed->UnlockRect(0);
  managed->Release();
}

TEST_F(DeviceStateTest, ResetRestoresDefaultStatesAndResizes) {
  // Lighting is turned off before the reset, so that reading TRUE afterwards shows the reset
  // restored the default.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // A back buffer the caller still holds stays a valid object through the reset.
  IDirect3DSurface9* held = nullptr;
  ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &held));
  D3DPRESENT_PARAMETERS p = device.parameters();
  p.BackBufferWidth = 32;
  p.BackBufferHeight = 16;
  ASSERT_EQ(D3D_OK, device->Reset(&p));
  DWORD lighting = 0;
  device->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(static_cast<DWORD>(TRUE), lighting);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
  D3DSURFACE_DESC desc;
  backBuffer->GetDesc(&desc);
  EXPECT_EQ(32u, desc.Width);
  EXPECT_EQ(16u, desc.Height);
  // The surface fetched before the reset now reports the new width of 32.
  held->GetDesc(&desc);
  EXPECT_EQ(32u, desc.Width);
  backBuffer->Release();
  held->Release();
  // Without an automatic depth buffer the device has none bound.
  p.EnableAutoDepthStencil = FALSE;
  ASSERT_EQ(D3D_OK, device->Reset(&p));
  IDirect3DSurface9* depth = nullptr;
  // With EnableAutoDepthStencil off, there is no depth surface to return, so the call gives
  // NOTFOUND.
  EXPECT_EQ(D3DERR_NOTFOUND, device->GetDepthStencilSurface(&depth));
}

TEST_F(DeviceStateTest, SwapChainPresentCanReportStillDrawing) {
  IDirect3DSwapChain9* swapChain = nullptr;
  ASSERT_EQ(D3D_OK, device->GetSwapChain(0, &swapChain));
  IDirect3DSwapChain9* none = nullptr;
  // Only swap chain 0 exists, so index 1 is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->GetSwapChain(1, &none));
  // One still-drawing report is queued. The plain present below passes without using it up. The
  // first DONOTWAIT present gets the report, and the next one gets D3D_OK again.
  ZkTestD3DPresentStillDrawing(1);
  // Only a present that asked not to wait hears about it.
  EXPECT_EQ(D3D_OK, swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(D3DERR_WASSTILLDRAWING, swapChain->Present(nullptr, nullptr, nullptr, nullptr, D3DPRESENT_DONOTWAIT));
  EXPECT_EQ(D3D_OK, swapChain->Present(nullptr, nullptr, nullptr, nullptr, D3DPRESENT_DONOTWAIT));
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(D3D_OK, swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
  backBuffer->Release();
  swapChain->Release();
}

TEST_F(DeviceStateTest, VertexProcessingSwitchesOnlyOnAMixedDevice) {
  // The fixture's device accepts FALSE but refuses a switch to software processing. A device
  // created with D3DCREATE_MIXED_VERTEXPROCESSING accepts the switch and reports it.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetSoftwareVertexProcessing(TRUE));
  EXPECT_EQ(D3D_OK, device->SetSoftwareVertexProcessing(FALSE));
  CD3DTestDevice mixed(ZK_D3D_BACKEND_NULL, D3DCREATE_MIXED_VERTEXPROCESSING);
  ASSERT_TRUE(mixed.ok());
  EXPECT_EQ(D3D_OK, mixed->SetSoftwareVertexProcessing(TRUE));
  EXPECT_TRUE(mixed->GetSoftwareVertexProcessing());
}

TEST_F(DeviceStateTest, ObjectsOfAnotherDeviceAreRefused) {
  IDirect3DDevice9* other = nullptr;
  D3DPRESENT_PARAMETERS p = device.parameters();
  // The second device is made from the same Direct3D object, so only its ownership of the objects
  // differs.
  ASSERT_EQ(D3D_OK, device.d3d()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                               &other));
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(D3D_OK, other->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
  ASSERT_EQ(D3D_OK, other->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
  ASSERT_EQ(D3D_OK, other->GetRenderTarget(0, &target));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTexture(0, texture));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetStreamSource(0, buffer, 0, 16));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->SetRenderTarget(0, target));
  // The texture is accepted by the device that made it, and stays bound there.
  EXPECT_EQ(D3D_OK, other->SetTexture(0, texture));
  target->Release();
  buffer->Release();
  texture->Release();
  // The texture is still bound on the other device, yet this release returns 0. A binding holds no
  // reference on the device.
  EXPECT_EQ(0u, other->Release());
}

TEST_F(DeviceStateTest, PureDeviceHidesItsState) {
  CD3DTestDevice pure(ZK_D3D_BACKEND_NULL, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
  ASSERT_TRUE(pure.ok());
  DWORD value;
  EXPECT_EQ(D3D_OK, pure->SetRenderState(D3DRS_ZENABLE, FALSE));
  // A pure device accepts sets but refuses reading state back.
  EXPECT_EQ(D3DERR_INVALIDCALL, pure->GetRenderState(D3DRS_ZENABLE, &value));
}

TEST(DeviceLifetimeTest, EverythingIsFreedWhenTheLastReferenceGoes) {
  // The count is taken before the device exists, so the device's own objects must also be gone by
  // the end.
  const size_t before = ZkTestD3DLiveObjects();
  {
    CD3DTestDevice device(ZK_D3D_BACKEND_NULL);
    ASSERT_TRUE(device.ok());
    IDirect3DTexture9* texture = nullptr;
    // Levels 0 asks for the full chain, so level 1 of the 8x8 texture is 4x4.
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(1, &level));
    device->SetTexture(0, texture);
    // The level keeps its texture alive, and the texture its device.
    texture->Release();
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(D3D_OK, level->GetDevice(&owner));
    EXPECT_EQ(device.get(), owner);
    owner->Release();
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, level->GetDesc(&desc));
    EXPECT_EQ(4u, desc.Width);
    level->Release();
    // Released by the caller while bound: the binding keeps it, as on Direct3D.
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(D3D_OK, device->GetTexture(0, &bound));
    // GetTexture returns the same texture the caller released, which shows the binding kept it.
    // GetTexture adds a reference, which is dropped below.
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(texture), bound);
    EXPECT_EQ(D3DRTYPE_TEXTURE, bound->GetType());
    bound->Release();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const D3DVERTEXELEMENT9 position[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(position, &declaration));
    device->SetVertexDeclaration(declaration);
    // The declaration and the buffer are also released while still bound. Only the device's end
    // frees them.
    declaration->Release();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    device->SetStreamSource(0, buffer, 0, 16);
    buffer->Release();
    // Bound objects hold no reference on the device: its last release ends them all.
  }
  // Leaving the scope ends the device, and the live count must return to its starting value, bound
  // objects included.
  EXPECT_EQ(before, ZkTestD3DLiveObjects());
}

TEST(DeviceLifetimeTest, UnbindingTheLastHoldEndsTheObject) {
  CD3DTestDevice device(ZK_D3D_BACKEND_NULL);
  ASSERT_TRUE(device.ok());
  // The count is taken after the device exists, so only the index buffer is measured.
  const size_t before = ZkTestD3DLiveObjects();
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
  device->SetIndices(indices);
  // Release reports 0 even though the binding still keeps the object alive. The live count stays
  // one higher until SetIndices(nullptr) drops that binding.
  EXPECT_EQ(0u, indices->Release());
  EXPECT_EQ(before + 1, ZkTestD3DLiveObjects());
  device->SetIndices(nullptr);
  EXPECT_EQ(before, ZkTestD3DLiveObjects());
}

}  // namespace
