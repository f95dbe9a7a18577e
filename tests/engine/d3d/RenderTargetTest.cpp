// The four kinds of render target: activation with a depth buffer of their size, the locks that
// freeing undoes, what creation accepts, and pixels drawn into a texture and a cube face on GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessExitCatcher.h"
#include "RenderTargetTestBench.h"
#include "d3d/BackBufferRenderTarget.h"

namespace {

using Bench = RenderTargetTestBench;

D3DVIEWPORT9 DeviceViewport(Bench& b) {
  D3DVIEWPORT9 viewport = {};
  b.bench.device->GetViewport(&viewport);
  return viewport;
}

// Rectangles of the screen's size and of half of it, and a 32 cube.
void ScreenAndHalf(Bench& b, DeviceSettings& s) {
  b.Add(s, Bench::kRectangle, 1, 0x1, 64, 64);
  b.Add(s, Bench::kRectangle, 1, 0x1, 32, 32);
  b.Add(s, Bench::kCube, 1, 0x1, 32);
}

CTextureRenderTarget* Plain(Bench& b, UINT index) {
  return b.bank->GetPlainPoolEntry(CRenderTargetBank::kPlainPool, index);
}

// Each case pairs a target with the depth buffer it should take. The 64 target shares the screen's
// buffer 0 and the 32 target takes buffer 1. The viewport and the scissor then shrink to that
// target's edge.
TEST(RenderTarget, ActivationTakesTheFreeDepthBufferOfTheTargetsSize) {
  struct Case {
    UINT target;
    UINT depthBuffer;  // 0 is the screen's own
    UINT edge;
  };
  for (const Case& c : {Case{0, 0, 64}, Case{1, 1, 32}}) {
    SCOPED_TRACE(c.edge);
    Bench b(ScreenAndHalf);
    // Activation needs an open frame; outside one, SetAsRenderTarget returns 0 and touches
    // nothing.
    b.bench.renderer->BeginRendering();
    // The calls made by BeginRendering are dropped, so the recorded calls below come only from the
    // activation.
    b.bench.ForgetCalls();
    CTextureRenderTarget* target = Plain(b, c.target);
    ASSERT_EQ(target->SetAsRenderTarget(0, 0), 1u);
    // A successful activation locks both the target and the depth buffer once, and puts the target
    // on top of the bank.
    CDepthBufferRenderTarget* depth = b.bank->GetDepthBuffer(c.depthBuffer);
    EXPECT_EQ(target->GetAssignedDepthBuffer(), depth);
    EXPECT_EQ(target->GetLockCount(), 1u);
    EXPECT_EQ(depth->GetLockCount(), 1u);
    EXPECT_EQ(b.bank->GetCurrentRenderTarget(), target);
    EXPECT_EQ(b.bank->IsRenderingToTexture(), 1u);
    const D3DVIEWPORT9 viewport = DeviceViewport(b);
    EXPECT_EQ(viewport.Width, c.edge);
    EXPECT_EQ(viewport.Height, c.edge);
    RECT scissor = {};
    b.bench.renderer->GetScissorTest(&scissor);
    EXPECT_EQ(scissor.right, LONG(c.edge));
    EXPECT_EQ(scissor.bottom, LONG(c.edge));
    // The stages were emptied before the target was bound.
    const std::vector<std::string> calls = RendererTestBench::Calls({"SetTexture", "SetRenderTarget"});
    ASSERT_FALSE(calls.empty());
    // rfind with position 0 is a starts-with check. The last filtered call must be the bind, so
    // every SetTexture of the activation came before it.
    EXPECT_EQ(calls.back().rfind("SetRenderTarget(0, ", 0), 0u);

    // Restoring frees the target and its depth buffer and binds the back buffer again.
    EXPECT_EQ(b.bank->RestoreRenderTarget(), 1u);
    EXPECT_EQ(target->GetLockCount(), 0u);
    EXPECT_EQ(depth->GetLockCount(), 0u);
    EXPECT_EQ(target->GetAssignedDepthBuffer(), nullptr);
    EXPECT_EQ(b.bank->IsRenderingToTexture(), 0u);
    // The viewport returns to the full back buffer width.
    EXPECT_EQ(DeviceViewport(b).Width, CD3DTestDevice::kWidth);
    b.bench.renderer->GetScissorTest(&scissor);
    EXPECT_EQ(scissor.right, LONG(CD3DTestDevice::kWidth));
    // Errors() holds the logged error lines, so an empty string means the whole round trip logged
    // nothing.
    EXPECT_EQ(b.Errors(), "");
  }
}

TEST(RenderTarget, WithoutAFreeDepthBufferDrawingGoesOnIntoThePreviousTarget) {
  Bench b(ScreenAndHalf);
  b.bench.renderer->BeginRendering();
  CTextureRenderTarget* first = Plain(b, 1);
  // The first target now holds the 32 x 32 depth buffer locked until it is restored.
  ASSERT_EQ(first->SetAsRenderTarget(0, 0), 1u);
  // The only 32 x 32 depth buffer is taken by the first target.
  b.bank->CreatePlainRenderTargets(1, 32, 32, 0x1, 0);
  // Creation appends to the plain pool, so the new target follows the two made by ScreenAndHalf.
  CTextureRenderTarget* second = Plain(b, 2);
  ASSERT_NE(second, nullptr);

  struct Case {
    UINT index;
    const char* error;
    size_t rebinds;  // of the previous target
  };
  // With index 0 the failure logs the longer line and rebinds the previous target's depth surface
  // once. With index 1 it logs only the shorter line and issues no SetDepthStencilSurface.
  const Case cases[] = {
      {0, "ERROR! - Can't Find Proper Additional Depth Buffer, Setting Back To Rendering To Back Buffer\n", 1},
      {1, "ERROR! - Can't Find Proper Additional Depth Buffer\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // This clears both the call record and the error log, so the exact error and the rebind count
    // below belong to this attempt alone.
    b.bench.ForgetCalls();
    EXPECT_EQ(second->SetAsRenderTarget(c.index, 0), 0u);
    EXPECT_EQ(b.Errors(), c.error);
    // A refused activation takes no lock and leaves the first target current and still locked
    // once.
    EXPECT_EQ(second->GetLockCount(), 0u);
    EXPECT_EQ(b.bank->GetCurrentRenderTarget(), first);
    EXPECT_EQ(first->GetLockCount(), 1u);
    EXPECT_EQ(RendererTestBench::Calls({"SetDepthStencilSurface"}).size(), c.rebinds);
  }
}

TEST(RenderTarget, OutsideAFrameNothingIsActivated) {
  Bench b(ScreenAndHalf);
  b.bench.ForgetCalls();
  // No frame was begun, so both kinds of target refuse.
  EXPECT_EQ(Plain(b, 0)->SetAsRenderTarget(0, 0), 0u);
  CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
  EXPECT_EQ(cube->SetAsRenderTarget(0, D3DCUBEMAP_FACE_NEGATIVE_Y, 0), 0u);
  // Not even a texture or viewport call reaches the device.
  EXPECT_TRUE(RendererTestBench::Calls().empty());
  EXPECT_EQ(Plain(b, 0)->GetLockCount() + cube->GetLockCount(), 0u);
  // The bank's current target stays the back buffer, and nothing is pushed.
  EXPECT_EQ(b.bank->GetCurrentRenderTarget(), b.bank->GetBackBuffer());
}

TEST(RenderTarget, LockingTheDepthBufferIsOnlyNoted) {
  Bench b(ScreenAndHalf);
  b.bench.renderer->BeginRendering();
  // Passing 1 as the second argument still activates the target; the request is only answered with
  // the error line below.
  EXPECT_EQ(Plain(b, 1)->SetAsRenderTarget(0, 1), 1u);
  EXPECT_EQ(b.Errors(), "ERROR! - Locking ZBuffer Not Implemented Yet!!!\n");
}

// The next face of a cube takes the place of the previous one on the stack.
TEST(RenderTarget, ACubeDrawsFaceAfterFaceInOneStackEntry) {
  Bench b(ScreenAndHalf);
  b.bench.renderer->BeginRendering();
  CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
  for (UINT face = 0; face < 6; ++face) {
    // Each face must activate even though the cube is already on top of the stack.
    ASSERT_EQ(cube->SetAsRenderTarget(0, face, 0), 1u) << face;
    EXPECT_EQ(cube->GetFace(), face);
    EXPECT_EQ(cube->GetLockCount(), 1u);
    // The depth buffer lock stays at one across all six faces, so switching faces does not lock it
    // again.
    EXPECT_EQ(cube->GetAssignedDepthBuffer()->GetLockCount(), 1u);
  }
  // A single pop returns to the back buffer, which shows the six activations shared one stack
  // entry.
  EXPECT_EQ(b.bank->PopRenderTarget(cube), 1u);
  EXPECT_EQ(b.bank->GetCurrentRenderTarget(), b.bank->GetBackBuffer());
  EXPECT_EQ(cube->GetLockCount(), 0u);
  EXPECT_EQ(b.Errors(), "");
}

// A target set again while it is active (by a pass that sets it twice, or by a pass it calls)
// gives its earlier activation up: it stands once on the stack, on top, and once the stack is
// popped no depth buffer stays taken, so the next frame finds its depth buffer free.
TEST(RenderTarget, ATargetSetAgainWhileActiveLeavesNoDepthBufferTaken) {
  struct Case {
    const char* name;
    bool cube;
    bool screenTargetBetween;  // another target set on top of it before it is set again
  };
  const Case cases[] = {{"texture twice", false, false},
                        {"texture under another", false, true},
                        {"cube under another", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(ScreenAndHalf);
    CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
    CTextureRenderTarget* half = Plain(b, 1);
    CTextureRenderTarget* screen = Plain(b, 0);
    // This is the target that is set twice, seen through the common base so its locks can be
    // checked.
    CColourRenderTarget* target = c.cube ? static_cast<CColourRenderTarget*>(cube) : half;
    // The face argument only matters for the cube; for the texture both calls are the same.
    const auto set = [&](UINT face) {
      return c.cube ? cube->SetAsRenderTarget(0, face, 0) : half->SetAsRenderTarget(0, 0);
    };
    // A second frame is what would catch a depth buffer left locked, because set(0) would then
    // find no free one.
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      b.bench.renderer->BeginRendering();
      ASSERT_EQ(set(0), 1u);
      if (c.screenTargetBetween) {
        ASSERT_EQ(screen->SetAsRenderTarget(0, 0), 1u);
      }
      // The log is printed on failure, so a missing depth buffer shows its own message.
      ASSERT_EQ(set(1), 1u) << b.Errors();
      EXPECT_EQ(b.bank->GetCurrentRenderTarget(), target);
      EXPECT_EQ(target->GetLockCount(), 1u);
      ASSERT_NE(target->GetAssignedDepthBuffer(), nullptr);
      EXPECT_EQ(target->GetAssignedDepthBuffer()->GetLockCount(), 1u);
      b.bench.renderer->EndRendering();
      // The calls and log are cleared here, so the warning from Flip is the only error compared
      // below.
      b.bench.ForgetCalls();
      b.bench.renderer->Flip(nullptr, 0);
      // Flipping with targets still on the stack warns once and unwinds them back to the back
      // buffer.
      EXPECT_EQ(b.Errors(), "WARNING! - There're still locked render targets\n");
      EXPECT_EQ(b.bank->GetCurrentRenderTarget(), b.bank->GetBackBuffer());
      // The screen target is checked too, although it was covered by the second setting of the
      // target.
      for (CColourRenderTarget* each :
           {static_cast<CColourRenderTarget*>(cube), static_cast<CColourRenderTarget*>(half),
            static_cast<CColourRenderTarget*>(screen)})
        EXPECT_EQ(each->GetLockCount(), 0u);
      // Every depth buffer is checked, not only the target's, so one stranded by the first
      // activation is caught.
      for (UINT i = 0; i < b.bank->GetDepthBufferCount(); ++i)
        EXPECT_EQ(b.bank->GetDepthBuffer(i)->GetLockCount(), 0u) << "depth buffer " << i;
      b.bench.ForgetCalls();
    }
  }
}

TEST(RenderTarget, FreeingWhatIsNotLockedWarnsOnceAndStillLetsTheDepthBufferGo) {
  struct Case {
    const char* name;
    bool cube;
    const char* warning;
  };
  const Case cases[] = {
      {"Texture", false, "WARNING!!! - Can't Unlock RenderTarget Which Was Not Previously Locked\n"},
      {"Cube", true, "WARNING!!! - Can't Unlock CubeRenderTarget Which Was Not Previously Locked\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(ScreenAndHalf);
    b.bench.renderer->BeginRendering();
    CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
    CColourRenderTarget* target = c.cube ? static_cast<CColourRenderTarget*>(cube) : Plain(b, 1);
    ASSERT_EQ(c.cube ? cube->SetAsRenderTarget(0, 0, 0) : Plain(b, 1)->SetAsRenderTarget(0, 0), 1u);
    CDepthBufferRenderTarget* depth = target->GetAssignedDepthBuffer();
    ASSERT_NE(depth, nullptr);
    // Unlock drops the activation's lock and logs nothing, so Free then finds nothing locked.
    EXPECT_EQ(target->Unlock(), 0u);
    EXPECT_EQ(b.Errors(), "");
    // Free still returns 1 and warns once for the kind of target. It also releases the depth
    // buffer and clears the assignment.
    EXPECT_EQ(target->Free(), 1u);
    EXPECT_EQ(b.Errors(), c.warning);
    EXPECT_EQ(target->GetLockCount(), 0u);
    EXPECT_EQ(depth->GetLockCount(), 0u);
    EXPECT_EQ(target->GetAssignedDepthBuffer(), nullptr);
  }
}

TEST(RenderTarget, TheBackBufferIsNeverFreedAndADepthBufferAloneCannotBeBound) {
  Bench b(ScreenAndHalf);
  // The back buffer refuses to be freed with an error, yet the call still returns 1.
  EXPECT_EQ(b.bank->GetBackBuffer()->Free(), 1u);
  EXPECT_EQ(b.Errors(), "ERROR! - You're trying to free up the back buffer!!!!!\n");
  // The log is cleared directly, so the final comparison holds only the depth buffer's two lines.
  b.bench.log.entries.clear();
  CDepthBufferRenderTarget* depth = b.bank->GetDepthBuffer(1);
  // A depth buffer alone has no dummy render target assigned, so Activate returns 0 and logs.
  EXPECT_EQ(depth->Activate(), 0u);
  // Freeing a depth buffer that was never locked warns but returns 1, and the count stays at zero.
  EXPECT_EQ(depth->Free(), 1u);
  EXPECT_EQ(depth->GetLockCount(), 0u);
  EXPECT_EQ(b.Errors(), "ERROR! - Assigned Dummy Render Target Is NULL\n"
                        "WARNING!!! - Can't Unlock DepthBuffer (RenderTarget) Which Was Not Previously Locked\n");
}

TEST(RenderTarget, OnlySidesThatAreNoMultipleOfEachOtherAreNoted) {
  struct Case {
    WORD width, height;
    const char* note;
  };
  // 512 x 256 and 96 x 32 have one side a multiple of the other, and so does 32 x 96 read the
  // other way. 640 x 480 has neither, so only it is noted, even though 96 is also not a power of
  // two.
  const Case cases[] = {{512, 256, ""},
                        {640, 480, "- Creating A-Non-Power-Of-2 Render Texture: 640 - 480\n"},
                        {96, 32, ""},
                        {32, 96, ""}};
  // There are no targets at setup, so the info log holds only what these creations write.
  Bench b([](Bench&, DeviceSettings&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    b.bench.ForgetCalls();
    b.bank->CreatePlainRenderTargets(1, c.width, c.height, 0x1, 0);
    const std::string infos = b.Infos();
    // The part of the info log before the texture creation line is either the note or empty.
    EXPECT_EQ(infos.substr(0, infos.find("  - Creating Texture (12)")), c.note);
  }
}

TEST(RenderTarget, CubeEdgesArePowersOfTwoFrom32To1024) {
  struct Case {
    WORD edge;
    bool accepted;
  };
  // 32 and 1024 are the accepted ends. 2048 is above the range, 16 is below it, and 100 lies
  // inside it but is not a power of two.
  for (const Case& c : {Case{32, true}, Case{1024, true}, Case{2048, false}, Case{16, false}, Case{100, false}}) {
    SCOPED_TRACE(c.edge);
    // A fresh bench is made per case because a refused size ends in a process exit part way
    // through creation.
    Bench b([](Bench&, DeviceSettings&) {});
    // The catcher records the message boxes shown before the exit, and the exit surfaces as
    // ProcessExited.
    ProcessExitCatcher exits;
    try {
      b.bank->CreateCubeRenderTargets(1, c.edge, 0x1, 0);
      EXPECT_TRUE(c.accepted);
      EXPECT_EQ(b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0)->GetEdgeLength(), c.edge);
    } catch (const ProcessExited&) {
      EXPECT_FALSE(c.accepted);
      ASSERT_EQ(exits.Boxes().size(), 1u);
      EXPECT_EQ(exits.Boxes()[0].caption, "Error While Creating Cube Render Target");
      // The refused edge is printed in the text, e.g. "Incorrect Render Target Size (100)".
      EXPECT_EQ(exits.Boxes()[0].text, "Incorrect Render Target Size (" + std::to_string(c.edge) + ")");
    }
  }
}

// On GL: a texture target drawn with its depth buffer reads the same way up when sampled, and a
// cube face keeps what was drawn into it.
struct ScreenVertex {
  // These are pre-transformed screen coordinates, with rhw matching D3DFVF_XYZRHW, followed by the
  // diffuse colour.
  float x, y, z, rhw;
  D3DCOLOR colour;
};
struct TexturedVertex {
  // This is the same screen position, with one texture coordinate pair for D3DFVF_TEX1.
  float x, y, z, rhw;
  float u, v;
};

void DrawRectangle(Bench& b, float left, float top, float right, float bottom, float z, D3DCOLOR colour) {
  // The corners are ordered top-left, top-right, bottom-left, bottom-right, so the two-triangle
  // strip covers the whole rectangle at depth z.
  const ScreenVertex quad[] = {{left, top, z, 1, colour},
                               {right, top, z, 1, colour},
                               {left, bottom, z, 1, colour},
                               {right, bottom, z, 1, colour}};
  b.bench.device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  b.bench.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

TEST(RenderTarget, OnGLATextureTargetIsDrawnWithItsDepthAndSampledTheSameWayUp) {
  Bench b(ScreenAndHalf, ZK_D3D_BACKEND_GL);
  IDirect3DDevice9* device = b.bench.device.get();
  b.bench.renderer->BeginRendering();
  CTextureRenderTarget* target = Plain(b, 1);
  ASSERT_EQ(target->SetAsRenderTarget(0, 0), 1u);
  // Stage 0 is emptied so the rectangles take their vertex colour instead of sampling a texture.
  device->SetTexture(0, nullptr);
  // Black colour and a depth of 1 let the first rectangle pass the depth test everywhere.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  // Red near in the top half; blue farther over everything shows only below it.
  DrawRectangle(b, 0, 0, 32, 16, 0.25f, 0xFFFF0000);
  // Blue at 0.75 loses to red at 0.25 in rows 0 to 15, so it lands only in rows 16 to 31.
  DrawRectangle(b, 0, 0, 32, 32, 0.75f, 0xFF0000FF);
  EXPECT_EQ(b.bank->RestoreRenderTarget(), 1u);

  // The back buffer is cleared to green, so any pixel the textured quad misses would show green.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
  EXPECT_EQ(target->SetAsTexture(0), 1u);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  const float w = CD3DTestDevice::kWidth, h = CD3DTestDevice::kHeight;
  // The quad stretches the 32 texture over the screen, with v = 0 at the top. Screen row 10 of 64
  // samples texel row 5, inside the red, and row 50 samples row 25, inside the blue. A flipped
  // texture would swap the two.
  const TexturedVertex screen[] = {{0, 0, 0.5f, 1, 0, 0}, {w, 0, 0.5f, 1, 1, 0}, {0, h, 0.5f, 1, 0, 1}, {w, h, 0.5f, 1, 1, 1}};
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, screen, sizeof(TexturedVertex));
  b.bench.renderer->EndRendering();
  EXPECT_EQ(b.Errors(), "");

  const std::vector<D3DCOLOR> pixels = b.bench.device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 32, 10), 0xFF0000)) << std::hex << CD3DTestDevice::At(pixels, 32, 10);
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 32, 50), 0x0000FF)) << std::hex << CD3DTestDevice::At(pixels, 32, 50);
}

TEST(RenderTarget, OnGLOneCubeFaceKeepsWhatWasDrawnIntoIt) {
  Bench b(ScreenAndHalf, ZK_D3D_BACKEND_GL);
  IDirect3DDevice9* device = b.bench.device.get();
  CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
  b.bench.renderer->BeginRendering();
  // POSITIVE_X is only cleared to black, and green is drawn only after switching to NEGATIVE_Y.
  for (UINT face : {D3DCUBEMAP_FACE_POSITIVE_X, D3DCUBEMAP_FACE_NEGATIVE_Y}) {
    ASSERT_EQ(cube->SetAsRenderTarget(0, face, 0), 1u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (face == D3DCUBEMAP_FACE_NEGATIVE_Y) DrawRectangle(b, 0, 0, 32, 32, 0.5f, 0xFF00FF00);
  }
  // One restore is enough, since both faces used one stack entry.
  EXPECT_EQ(b.bank->RestoreRenderTarget(), 1u);
  b.bench.renderer->EndRendering();
  EXPECT_EQ(b.Errors(), "");

  for (UINT face : {D3DCUBEMAP_FACE_POSITIVE_X, D3DCUBEMAP_FACE_NEGATIVE_Y}) {
    IDirect3DSurface9* surface = nullptr;
    // Level 0 of each face is read back separately.
    ASSERT_EQ(cube->GetD3DCubeTexture()->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
    const std::vector<D3DCOLOR> pixels = b.bench.device.ReadPixels(surface);
    surface->Release();
    ASSERT_EQ(pixels.size(), 32u * 32u);
    const D3DCOLOR expected = face == D3DCUBEMAP_FACE_NEGATIVE_Y ? 0x00FF00 : 0x000000;
    // The centre pixel of the 32-wide surface tells the faces apart, green on NEGATIVE_Y and black
    // on POSITIVE_X, so the green did not leak into the other face.
    EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 16, 16, 32), expected)) << face;
  }
}

}  // namespace
