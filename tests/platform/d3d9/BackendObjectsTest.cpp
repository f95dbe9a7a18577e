// What the device's back end holds as objects come and go: a released object's copy goes with it
// (at its unbinding when it was still bound), a reset and an eviction free copies that the next
// use makes again, and the program caches keep only what live shaders need.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "D3DResourceRounds.h"
#include "D3DTestDevice.h"

namespace {

size_t HeldOf(const D3DObjectCounts& counts, const std::string& name) {
  for (const auto& [field, count] : counts)
    if (field == name) return count;
  return 0;
}

const SD3DResourceKind& Kind(const std::string& name) {
  for (const SD3DResourceKind& kind : D3DResourceKinds())
    if (name == kind.name) return kind;
  ADD_FAILURE() << "no kind " << name;
  return D3DResourceKinds().front();
}

// Kinds of which the back end makes nothing: memory the device reads itself, or state only.
bool BackEndHoldsNothingOf(const SD3DResourceKind& kind, ZkTestD3DBackend backend) {
  const std::string name = kind.name;
  return name == "OffscreenSurface" || name == "VertexDeclaration" ||
         (name == "Shaders" && backend == ZK_D3D_BACKEND_NULL);
}

std::vector<const SD3DResourceKind*> AllKinds() {
  std::vector<const SD3DResourceKind*> kinds;
  for (const SD3DResourceKind& kind : D3DResourceKinds()) kinds.push_back(&kind);
  return kinds;
}

class BackendObjectsTest
    : public ::testing::TestWithParam<std::tuple<ZkTestD3DBackend, const SD3DResourceKind*>> {
 protected:
  BackendObjectsTest() : device(std::get<0>(GetParam())) {}
  void SetUp() override {
    ASSERT_TRUE(device.ok()) << std::hex << device.result();
    // The first round makes what stays for good: the device's own targets' copies, the
    // fixed-function programs, the FVF's declaration.
    ASSERT_TRUE(RunD3DResourceRound(device.get(), kind));
    before = HeldBackendObjects();
  }

  const SD3DResourceKind& kind = *std::get<1>(GetParam());
  CD3DTestDevice device;
  D3DObjectCounts before;
};

TEST_P(BackendObjectsTest, RoundsOfMakeDrawAndReleaseLeaveWhatWasHeldBefore) {
  for (int round = 0; round < 3; ++round) ASSERT_TRUE(RunD3DResourceRound(device.get(), kind));
  EXPECT_EQ(before, HeldBackendObjects());
}

// As on Direct3D, a bound object outlives the caller's last Release; its copy goes when its last
// binding does.
TEST_P(BackendObjectsTest, ABoundObjectsCopyGoesAtItsUnbinding) {
  const size_t liveBefore = ZkTestD3DLiveObjects();
  std::vector<IUnknown*> made;
  ASSERT_TRUE(kind.make(device.get(), &made));
  ASSERT_TRUE(kind.draw(device.get(), made));
  const D3DObjectCounts drawn = HeldBackendObjects();
  if (BackEndHoldsNothingOf(kind, std::get<0>(GetParam()))) {
    EXPECT_EQ(before, drawn);
  } else {
    EXPECT_NE(before, drawn) << "the draw made the back end's copy";
  }
  ReleaseD3DResources(&made);
  // Kinds that draw into their own targets bind the device's own again: those went at once.
  const bool stillBound = ZkTestD3DLiveObjects() > liveBefore;
  EXPECT_EQ(stillBound ? drawn : before, HeldBackendObjects());
  UnbindD3DResources(device.get());
  EXPECT_EQ(liveBefore, ZkTestD3DLiveObjects());
  EXPECT_EQ(before, HeldBackendObjects());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BackendObjectsTest,
    ::testing::Combine(::testing::Values(ZK_D3D_BACKEND_GL, ZK_D3D_BACKEND_NULL),
                       ::testing::ValuesIn(AllKinds())),
    [](const ::testing::TestParamInfo<BackendObjectsTest::ParamType>& info) {
      return std::string(std::get<0>(info.param) == ZK_D3D_BACKEND_GL ? "GL" : "Null") + "_" +
             std::get<1>(info.param)->name;
    });

class BackendResetTest : public ::testing::TestWithParam<ZkTestD3DBackend> {
 protected:
  BackendResetTest() : device(GetParam()) {}
  void SetUp() override {
    ASSERT_TRUE(device.ok()) << std::hex << device.result();
    for (const char* name :
         {"Texture", "ManagedVertexBuffer", "DynamicVertexBuffer", "RenderTargetTexture"})
      ASSERT_TRUE(RunD3DResourceRound(device.get(), Kind(name)));
    before = HeldBackendObjects();
  }
  // Makes the kind's objects and draws with them as a round does, keeping them in `made`.
  void MakeAndDraw(const char* name, std::vector<IUnknown*>* made) {
    std::vector<IUnknown*> these;
    ASSERT_TRUE(Kind(name).make(device.get(), &these));
    made->insert(made->end(), these.begin(), these.end());
    DrawAgain(name, these);
  }
  void DrawAgain(const char* name, const std::vector<IUnknown*>& made) {
    ASSERT_TRUE(Kind(name).draw(device.get(), made));
    UnbindD3DResources(device.get());
  }
  // The device's own targets are drawn into, so that their copies are made again after a reset.
  void ClearAndPresent() {
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.f, 0));
    ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
  }

  CD3DTestDevice device;
  D3DObjectCounts before;
};

// As the engine does at a reset: default-pool objects are released before it and made again
// after it; managed ones stay, their copies freed by the reset and made again when next drawn.
TEST_P(BackendResetTest, DefaultPoolObjectsReleasedForAResetLeaveNothingBehind) {
  std::vector<IUnknown*> managed, texture, fresh;
  MakeAndDraw("ManagedVertexBuffer", &managed);
  MakeAndDraw("Texture", &texture);
  for (int reset = 0; reset < 2; ++reset) {
    SCOPED_TRACE(reset);
    MakeAndDraw("DynamicVertexBuffer", &fresh);
    MakeAndDraw("RenderTargetTexture", &fresh);
    ReleaseD3DResources(&fresh);
    ASSERT_EQ(D3D_OK, device->Reset(&device.parameters()));
    ClearAndPresent();
    EXPECT_EQ(before, HeldBackendObjects())
        << "nothing of the managed objects until they are drawn again";
    DrawAgain("ManagedVertexBuffer", managed);
    DrawAgain("Texture", texture);
    EXPECT_EQ(HeldOf(before, "buffers") + 1, HeldOf(HeldBackendObjects(), "buffers"));
    EXPECT_EQ(HeldOf(before, "textures") + 1, HeldOf(HeldBackendObjects(), "textures"));
  }
  ReleaseD3DResources(&managed);
  ReleaseD3DResources(&texture);
  EXPECT_EQ(before, HeldBackendObjects());
}

TEST_P(BackendResetTest, EvictedCopiesComeBackOnTheNextDraw) {
  std::vector<IUnknown*> texture, buffer;
  MakeAndDraw("Texture", &texture);
  MakeAndDraw("ManagedVertexBuffer", &buffer);
  const D3DObjectCounts drawn = HeldBackendObjects();
  ASSERT_NE(before, drawn);
  ASSERT_EQ(D3D_OK, device->EvictManagedResources());
  EXPECT_EQ(before, HeldBackendObjects());
  DrawAgain("Texture", texture);
  DrawAgain("ManagedVertexBuffer", buffer);
  EXPECT_EQ(drawn, HeldBackendObjects());
  ReleaseD3DResources(&texture);
  ReleaseD3DResources(&buffer);
  EXPECT_EQ(before, HeldBackendObjects());
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendResetTest,
                         ::testing::Values(ZK_D3D_BACKEND_GL, ZK_D3D_BACKEND_NULL),
                         [](const ::testing::TestParamInfo<ZkTestD3DBackend>& info) {
                           return info.param == ZK_D3D_BACKEND_GL ? "GL" : "Null";
                         });

IDirect3DVertexShader9* VertexShader(IDirect3DDevice9* device, const char* source) {
  const std::vector<DWORD> code = AssembleD3DShader(source);
  IDirect3DVertexShader9* shader = nullptr;
  EXPECT_FALSE(code.empty()) << source;
  if (!code.empty()) {
    EXPECT_EQ(D3D_OK, device->CreateVertexShader(code.data(), &shader));
  }
  return shader;
}

// Draws a green quad with a vertex shader (or the fixed function) on the GL back end.
class BackendShaderTest : public ::testing::Test {
 protected:
  static constexpr D3DCOLOR kGreen = 0xFF20C040;

  void SetUp() override {
    ASSERT_TRUE(device.ok()) << std::hex << device.result();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  }

  void DrawWith(IDirect3DVertexShader9* shader) {
    struct {
      float x, y, z;
      D3DCOLOR color;
    } const quad[4] = {{-1, 1, 0.5f, kGreen}, {1, 1, 0.5f, kGreen}, {-1, -1, 0.5f, kGreen}, {1, -1, 0.5f, kGreen}};
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.f, 0));
    ASSERT_EQ(D3D_OK, device->SetVertexShader(shader));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
    device->EndScene();
    ASSERT_EQ(D3D_OK, device->SetVertexShader(nullptr));
  }

  // What the back end holds while a shader of `source` is drawn with; the shader is released.
  D3DObjectCounts HeldWhileDrawingWith(const std::string& source) {
    IDirect3DVertexShader9* shader = VertexShader(device.get(), source.c_str());
    EXPECT_NE(nullptr, shader) << source;
    if (shader == nullptr) return {};
    DrawWith(shader);
    const D3DObjectCounts held = HeldBackendObjects();
    shader->Release();
    return held;
  }

  CD3DTestDevice device{ZK_D3D_BACKEND_GL};
};

// Two shaders of the same code share their compiled program: releasing one leaves it to the
// other, which still draws with it; releasing both leaves the compiled program and drops the
// caches' entries for them.
TEST_F(BackendShaderTest, ShadersOfTheSameCodeShareTheirProgram) {
  const char source[] = "vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1\n";
  // What stays for good: the fixed-function halves that go with a vertex shader and without.
  DrawWith(nullptr);
  HeldWhileDrawingWith("vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nadd oD0, v1, c0\n");
  const D3DObjectCounts before = HeldBackendObjects();

  IDirect3DVertexShader9* shaders[2] = {VertexShader(device.get(), source),
                                        VertexShader(device.get(), source)};
  ASSERT_TRUE(shaders[0] && shaders[1]);
  DrawWith(shaders[0]);
  DrawWith(shaders[1]);
  // What each count grew by since `before`: compiled halves, linked programs, translated
  // shaders and mixed-program entries.
  using Growth = std::vector<size_t>;
  auto grew = [&](const D3DObjectCounts& now) {
    Growth growth;
    for (const char* name : {"shaderObjects", "linkedPrograms", "translatedShaders", "mixedPrograms"})
      growth.push_back(HeldOf(now, name) - HeldOf(before, name));
    return growth;
  };
  EXPECT_EQ((Growth{1, 1, 2, 2}), grew(HeldBackendObjects()));

  shaders[0]->Release();
  const D3DObjectCounts one = HeldBackendObjects();
  EXPECT_EQ((Growth{1, 1, 1, 1}), grew(one));
  DrawWith(shaders[1]);
  const std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_EQ(CD3DTestDevice::kWidth * CD3DTestDevice::kHeight, pixels.size());
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 32, 32), kGreen))
      << std::hex << CD3DTestDevice::At(pixels, 32, 32);
  EXPECT_EQ(one, HeldBackendObjects());

  shaders[1]->Release();
  const D3DObjectCounts released = HeldBackendObjects();
  EXPECT_EQ((Growth{1, 1, 0, 0}), grew(released));
  DrawWith(nullptr);
  EXPECT_EQ(released, HeldBackendObjects());
}

// A shader made again from code whose shaders were all released finds it compiled and linked
// while the code is among the last few released; older codes go, so that a program making ever
// new shaders holds a bounded number.
TEST_F(BackendShaderTest, TheLastReleasedCodesStayCompiledAndOlderOnesGo) {
  auto code = [](int n) {
    const char* lines[] = {"add oD0, v1, c", "mul oD0, v1, c", "mov oD0, c", "max oD0, v1, c"};
    return "vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\n" + std::string(lines[n % 4]) +
           std::to_string(n / 4) + "\n";
  };
  // The compiled halves and linked programs held; the caches' entries are a live shader's only.
  auto compiled = [](const D3DObjectCounts& held) {
    return std::make_pair(HeldOf(held, "shaderObjects"), HeldOf(held, "linkedPrograms"));
  };
  DrawWith(nullptr);
  const auto drawing = compiled(HeldWhileDrawingWith(code(0)));
  EXPECT_EQ(drawing, compiled(HeldBackendObjects())) << "released, still compiled and linked";
  EXPECT_EQ(drawing, compiled(HeldWhileDrawingWith(code(0)))) << "made again: found compiled";

  for (int n = 1; n < 60; ++n) HeldWhileDrawingWith(code(n));
  const D3DObjectCounts kept = HeldBackendObjects();
  for (int n = 60; n < 120; ++n) HeldWhileDrawingWith(code(n));
  EXPECT_EQ(kept, HeldBackendObjects()) << "as many kept after 120 codes as after 60";
  EXPECT_EQ(compiled(kept), compiled(HeldWhileDrawingWith(code(119)))) << "the last released is found compiled";
  // The first code went long ago: it is compiled again, one half and one program more than the
  // kept ones while its shader lives, and kept in place of the oldest once released.
  const auto again = compiled(HeldWhileDrawingWith(code(0)));
  EXPECT_EQ(std::make_pair(compiled(kept).first + 1, compiled(kept).second + 1), again);
  EXPECT_EQ(kept, HeldBackendObjects());
}

}  // namespace
