// Pixels drawn by the OpenGL back end on Mesa's software rasteriser, read back and compared.
#include <gtest/gtest.h>

#include <cstring>

#include "D3DTestDevice.h"

namespace {

// Screen-space position with reciprocal w, so Direct3D 9 skips transformation and lighting. The
// fields follow kColorVertexFVF's order: position, rhw, then the diffuse colour.
struct SColorVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
constexpr DWORD kColorVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// SColorVertex plus one pair of 2D texture coordinates, placed after the diffuse colour as
// D3DFVF_TEX1 lays them out.
struct STexturedVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTexturedVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Pre-transformed vertex whose three-float texture coordinate serves as the cube-map lookup
// direction. D3DFVF_TEXCOORDSIZE3(0) widens set 0 from the default two floats to three, so the FVF
// stride is 28 bytes like the struct.
struct SCubeVertex {
  float x, y, z, rhw;
  float s, t, r;
};
constexpr DWORD kCubeVertexFVF = D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);

// Untransformed position with a normal and no colour. It passes through the world, view and
// projection transforms and is lit per vertex.
struct SLitVertex {
  float x, y, z;
  float nx, ny, nz;
};

// Untransformed position with a diffuse colour, drawn as D3DFVF_XYZ | D3DFVF_DIFFUSE by
// DrawWorldSquare.
struct SWorldColorVertex {
  float x, y, z;
  D3DCOLOR color;
};

// Identity in D3DMATRIX's row order. With all three transforms set to it, object coordinates pass
// straight through as clip coordinates, so x and y from -1 to 1 span the whole target.
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

// Render states are DWORDs, so float-valued ones such as fog start, end and density are passed as
// the float's bit pattern. memcpy copies the four bytes without a type-punning cast.
DWORD FloatBits(float value) {
  DWORD bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Each test gets its own CD3DTestDevice object through this fixture. The helpers below each wrap
// their draw in a BeginScene/EndScene pair and leave the FVF they set in place for later draws.
class PixelTest : public ::testing::Test {
 protected:
  PixelTest() : device(ZK_D3D_BACKEND_GL) {}
  void SetUp() override {
    // A device that failed to come up aborts the test here. The HRESULT is streamed in hex so it
    // can be matched against the D3DERR_ constants.
    ASSERT_TRUE(device.ok()) << std::hex << device.result();
    // Direct3D 9 starts with lighting on. Turning it off lets untransformed draws such as
    // DrawWorldSquare show their vertex colour; the lighting tests turn it back on.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Colour goes to opaque black, depth to 1 and stencil to 0. The tests compare against
    // 0xFF000000 as the untouched background and draw at smaller depths than the cleared 1.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.f, 0);
  }

  // A pre-transformed rectangle in one colour, clockwise as Direct3D sees it.
  void DrawRect(float l, float t, float r, float b, D3DCOLOR color, float z = 0.5f) {
    // Strip order top-left, top-right, bottom-left, bottom-right gives two triangles that are both
    // clockwise on a y-down screen. Direct3D's default counter-clockwise culling therefore keeps
    // them.
    SColorVertex quad[4] = {{l, t, z, 1.f, color}, {r, t, z, 1.f, color}, {l, b, z, 1.f, color}, {r, b, z, 1.f, color}};
    device->SetFVF(kColorVertexFVF);
    // A fatal gtest assertion in a void helper only returns from the helper. A failed BeginScene
    // skips this draw, but the calling test runs on and fails at its pixel checks.
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SColorVertex)));
    device->EndScene();
  }

  // The whole target with texture coordinates running from (0,0) at the top left to (1,1).
  void DrawTexturedScreen(D3DCOLOR color = 0xFFFFFFFF) {
    // The quad takes the target size from CD3DTestDevice, so it covers the target exactly. With
    // coordinates running 0..1, each texel of a 2x2 texture lands on one quarter of the screen,
    // e.g. texel (0,0) on pixels 0..31 in both axes.
    const float w = CD3DTestDevice::kWidth, h = CD3DTestDevice::kHeight;
    STexturedVertex quad[4] = {{0, 0, 0.5f, 1, color, 0, 0},
                               {w, 0, 0.5f, 1, color, 1, 0},
                               {0, h, 0.5f, 1, color, 0, 1},
                               {w, h, 0.5f, 1, color, 1, 1}};
    device->SetFVF(kTexturedVertexFVF);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(STexturedVertex)));
    device->EndScene();
  }

  // A 2x2 texture: red, green / blue, white.
  IDirect3DTexture9* MakeQuadrantTexture(D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* texture = nullptr;
    // One level in A8R8G8B8 with usage 0. The pool defaults to managed, the pool whose contents
    // Direct3D 9 keeps across Reset, as the lost-device test expects.
    EXPECT_EQ(D3D_OK, device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, pool, &texture, nullptr));
    // A failed creation has already raised an EXPECT failure; callers catch the nullptr with
    // ASSERT_NE before using the texture.
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    const D3DCOLOR rows[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    // Each row holds two 4-byte texels, 8 bytes in all, but rows start Pitch bytes apart and Pitch
    // may exceed 8, so rows are copied one at a time.
    for (int y = 0; y < 2; ++y) memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, rows[y], 8);
    texture->UnlockRect(0);
    return texture;
  }

  // With all three transforms at identity, object coordinates are clip coordinates: x and y from
  // -1 to 1 cover the target with y up, and z becomes the depth.
  void UseIdentityTransforms() {
    device->SetTransform(D3DTS_WORLD, &kIdentity);
    device->SetTransform(D3DTS_VIEW, &kIdentity);
    device->SetTransform(D3DTS_PROJECTION, &kIdentity);
  }

  // A square over the whole target at view depth 0.5, clockwise, with or without normals.
  void DrawWorldSquare(D3DCOLOR color) {
    // Through identity transforms, the corners at ±1 map onto the target's corners. Clip-space y
    // points up, so the top-left vertex is (-1, 1).
    SWorldColorVertex quad[4] = {
        {-1, 1, 0.5f, color}, {1, 1, 0.5f, color}, {-1, -1, 0.5f, color}, {1, -1, 0.5f, color}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SWorldColorVertex)));
    device->EndScene();
  }
  void DrawLitSquare() {
    // Every normal points along -z towards the viewer. For a directional light along +z, N.L is 1.
    // For a light at the origin, all four corners sit alike around it, so per-vertex lighting
    // gives one flat colour that pixel (32,32) can sample.
    SLitVertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SLitVertex)));
    device->EndScene();
  }

  // Owns the device for one test. Tests reach Direct3D through its operator-> and check results
  // with ReadBackBuffer, At and parameters().
  CD3DTestDevice device;
};

// Checks one pixel with ColorNear and prints the actual colour in hex on failure. The macro
// evaluates pixels, x and y twice, so passing device.ReadBackBuffer() reads the target back twice.
#define EXPECT_PIXEL(pixels, x, y, expected)                                                 \
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, x, y), expected))                         \
      << "pixel (" << (x) << ", " << (y) << ") is " << std::hex << CD3DTestDevice::At(pixels, x, y) \
      << ", expected " << (expected)

TEST_F(PixelTest, ClearFillsTheBackBuffer) {
  // All three buffers are cleared at once with a colour unlike the black SetUp leaves, so a clear
  // that did nothing would fail.
  ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                                  D3DCOLOR_ARGB(255, 10, 200, 30), 1.f, 0));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  // Only this test checks the read-back size of 64 by 64 D3DCOLORs; the rest at most check that it
  // is not empty before At indexes it. The two corners probed are its first and last elements.
  ASSERT_EQ(pixels.size(), 64u * 64u);
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 0, 0), D3DCOLOR_ARGB(255, 10, 200, 30)));
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 63, 63), D3DCOLOR_ARGB(255, 10, 200, 30)));
}

TEST_F(PixelTest, PreTransformedQuadEdgesLandOnPixels) {
  // Covers pixels 8..23 in x and 4..11 in y, with Direct3D 9's integer pixel centres.
  const float l = 8.f, t = 4.f, r = 24.f, b = 12.f;
  SColorVertex quad[4] = {{l, t, 0.5f, 1.f, 0xFFFF0000},
                          {r, t, 0.5f, 1.f, 0xFFFF0000},
                          {l, b, 0.5f, 1.f, 0xFFFF0000},
                          {r, b, 0.5f, 1.f, 0xFFFF0000}};
  device->SetFVF(kColorVertexFVF);
  ASSERT_EQ(D3D_OK, device->BeginScene());
  ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SColorVertex)));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 8, 4), 0xFFFF0000));
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 23, 11), 0xFFFF0000));
  // Pixels 7 and 24 in x and 3 and 12 in y are the first ones outside each edge. A right or bottom
  // edge through a pixel centre leaves that pixel out, while the left and top edges at 8 and 4
  // take theirs in.
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 7, 4), 0xFF000000));
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 24, 4), 0xFF000000));
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 8, 3), 0xFF000000));
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 8, 12), 0xFF000000));
}

TEST_F(PixelTest, ScissoredClearStaysInsideTheRectangle) {
  const RECT scissor = {10, 20, 30, 40};
  device->SetScissorRect(&scissor);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  // Clear follows the scissor rectangle while the scissor test is on. RECT's right and bottom are
  // exclusive, so red covers pixels 10..29 by 20..39, and the checks probe the last pixel inside
  // and the first outside on each side.
  ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.f, 0));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 10, 20, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 29, 39, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 9, 20, 0xFF000000u);
  EXPECT_PIXEL(pixels, 30, 39, 0xFF000000u);
  EXPECT_PIXEL(pixels, 10, 19, 0xFF000000u);
  EXPECT_PIXEL(pixels, 10, 40, 0xFF000000u);
}

TEST_F(PixelTest, DirectionalLightOnMaterial) {
  D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_PROJECTION, &identity);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  // Global ambient (0, 0, 64) times the white material ambient gives the blue term of 64. The
  // material was zeroed, so emissive and specular add nothing.
  device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0, 0, 64));
  D3DMATERIAL9 material = {};
  material.Diffuse = {1.f, 0.5f, 0.f, 1.f};
  material.Ambient = {1.f, 1.f, 1.f, 1.f};
  device->SetMaterial(&material);
  // Light travelling into the screen at 60 degrees from the normal: N.L = 0.5.
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.f, 1.f, 1.f, 1.f};
  // The direction has unit length, since 0.866² + 0.5² = 1, so N.L comes out at 0.5 with no
  // normalising.
  light.Direction = {0.f, 0.8660254f, 0.5f};
  ASSERT_EQ(D3D_OK, device->SetLight(0, &light));
  ASSERT_EQ(D3D_OK, device->LightEnable(0, TRUE));
  // Facing the viewer (normal towards -z), clockwise on screen.
  SLitVertex triangle[3] = {{-0.8f, -0.8f, 0.5f, 0, 0, -1}, {0.f, 0.8f, 0.5f, 0, 0, -1}, {0.8f, -0.8f, 0.5f, 0, 0, -1}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  ASSERT_EQ(D3D_OK, device->BeginScene());
  ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(SLitVertex)));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // ambient (0,0,64) + diffuse (1,0.5,0) * 0.5
  EXPECT_PIXEL(pixels, 32, 40, D3DCOLOR_XRGB(128, 64, 64));
  // The triangle's corners map to screen (6.4, 57.6), (32, 6.4) and (57.6, 57.6), so (32,40) lies
  // inside it and (2,2) outside.
  EXPECT_PIXEL(pixels, 2, 2, 0xFF000000u);
}

TEST_F(PixelTest, PointLightAttenuatesAndStopsAtItsRange) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material = {};
  material.Diffuse = {0.5f, 0.5f, 0.5f, 1.f};
  device->SetMaterial(&material);
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1.f, 1.f, 1.f, 1.f};
  light.Position = {0.f, 0.f, 0.f};
  // Range 10 is far beyond the corners' distance of 1.5, so only the attenuation terms scale the
  // light until Range drops below 1.5.
  light.Range = 10.f;
  // Lighting is per vertex: each corner is 1.5 from the light, so 1 / (a2 d^2) is 1 there and
  // N.L is 0.5 / 1.5.
  light.Attenuation2 = 4.f / 9.f;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  DrawLitSquare();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Material diffuse 0.5 times N.L 1/3 times attenuation 1 gives 1/6 of 255, about 43.
  EXPECT_PIXEL(pixels, 32, 32, D3DCOLOR_XRGB(43, 43, 43));
  // With only the linear term left, attenuation is 1 / (4/3 × 1.5) = 0.5, so 43 halves to about
  // 21.
  light.Attenuation2 = 0.f;
  light.Attenuation1 = 4.f / 3.f;  // half as bright
  device->SetLight(0, &light);
  DrawLitSquare();
  pixels = device.ReadBackBuffer();
  EXPECT_PIXEL(pixels, 32, 32, D3DCOLOR_XRGB(21, 21, 21));
  light.Range = 1.4f;  // the corners are out of reach
  device->SetLight(0, &light);
  DrawLitSquare();
  pixels = device.ReadBackBuffer();
  EXPECT_PIXEL(pixels, 32, 32, 0xFF000000u);
}

// The back end keeps GL state between draws alike; a clear, which sets masks of its own, and a
// texture made for a draw, which binds it where it can, must not leave the draw with theirs.
TEST_F(PixelTest, DrawsAlikeKeepTheirStatesAcrossAClearAndANewTexture) {
  // With every colour channel masked off, this draw must leave the target black. The Clear that
  // follows sets write masks of its own, and the second draw must still find colour writes off.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  DrawRect(0, 0, 64, 64, 0xFFFF0000);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.f, 0);
  DrawRect(0, 0, 64, 64, 0xFFFF0000);
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, 0xFF000000u);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

  IDirect3DTexture9* quadrants = MakeQuadrantTexture();
  ASSERT_NE(quadrants, nullptr);
  device->SetTexture(0, quadrants);
  // SELECTARG1 with stage 0's default first argument, the texture, shows the quadrants without the
  // white diffuse.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  DrawTexturedScreen();
  IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr));
  D3DLOCKED_RECT locked;
  ASSERT_EQ(D3D_OK, other->LockRect(0, &locked, nullptr, 0));
  // memset puts 0x80 in every byte of both rows, so every channel of each texel is 0x80; none of
  // it must reach the result.
  for (int y = 0; y < 2; ++y) memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0x80, 8);
  other->UnlockRect(0);
  // The new texture reaches GL with this draw, on a stage whose colour is not used.
  device->SetTexture(1, other);
  DrawTexturedScreen();
  const std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Stage 1's colour op stays at its default, disabled, so stage 0's quadrants must still show:
  // red at the top left and white at the bottom right.
  EXPECT_PIXEL(pixels, 16, 16, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 48, 48, 0xFFFFFFFFu);
  // Both stages are unbound before the textures are released, so no stage still refers to a freed
  // texture.
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  other->Release();
  quadrants->Release();
}

// Draws of one program in a row, each with its own place and material, and back to the first
// material: the back end sends only the uniforms that changed, so each must still show its own.
TEST_F(PixelTest, EachDrawOfOneProgramShowsItsOwnMaterialAndPlace) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  // No light is enabled, so each lit colour is the material ambient times the white global
  // ambient: pure red or pure green.
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  D3DMATERIAL9 red = {}, green = {};
  red.Ambient = {1.f, 0.f, 0.f, 1.f};
  green.Ambient = {0.f, 1.f, 0.f, 1.f};
  // The third draw goes back to red after green. The right square shows whether the back end sent
  // the material again when it reverted to an earlier value.
  const D3DMATERIAL9* materials[] = {&red, &green, &red};
  // A square a third of the target wide, placed left, middle and right.
  SLitVertex quad[4] = {{-0.3f, 0.3f, 0.5f, 0, 0, -1}, {0.3f, 0.3f, 0.5f, 0, 0, -1},
                        {-0.3f, -0.3f, 0.5f, 0, 0, -1}, {0.3f, -0.3f, 0.5f, 0, 0, -1}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  ASSERT_EQ(D3D_OK, device->BeginScene());
  for (int i = 0; i < 3; ++i) {
    D3DMATRIX world = kIdentity;
    // Translation sits in the fourth row of the row-vector matrix. For i = 0, 1, 2 the x offsets
    // are -0.66, 0 and 0.66, which centre the squares at screen x of about 11, 32 and 53, the
    // pixels checked below.
    world._41 = -0.66f + 0.66f * static_cast<float>(i);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetMaterial(materials[i]);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SLitVertex)));
  }
  device->EndScene();
  const std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 11, 32, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 32, 32, 0xFF00FF00u);
  EXPECT_PIXEL(pixels, 53, 32, 0xFFFF0000u);
  // Row 5 lies above the squares, whose top edge at y 0.3 maps to screen (1 - 0.3) × 32 = 22.4.
  EXPECT_PIXEL(pixels, 32, 5, 0xFF000000u);
}

TEST_F(PixelTest, SpotLightConeFallsOffBetweenItsAngles) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material = {};
  material.Diffuse = {1.f, 1.f, 1.f, 1.f};
  device->SetMaterial(&material);
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_SPOT;
  light.Diffuse = {1.f, 1.f, 1.f, 1.f};
  light.Direction = {0.f, 0.f, 1.f};
  light.Range = 10.f;
  // Attenuation0 of 1 with the other terms zero makes the distance attenuation 1 / 1, so only the
  // cone and N.L scale the light.
  light.Attenuation0 = 1.f;
  light.Falloff = 1.f;
  // Each corner lies at cos 1/3 from the axis: between the inner cone (cos 0.5) and the outer
  // (cos 80 degrees), so the spot factor is (1/3 - 0.174) / (0.5 - 0.174) and N.L is 1/3.
  light.Theta = 2.f * 1.0471976f;
  light.Phi = 2.f * 1.3962634f;
  ASSERT_EQ(D3D_OK, device->SetLight(0, &light));
  device->LightEnable(0, TRUE);
  DrawLitSquare();
  // With Falloff 1 the spot factor is linear: 0.159 / 0.326 ≈ 0.49. Times N.L of 1/3 and a white
  // diffuse, that gives about 0.163 × 255 ≈ 41.
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, D3DCOLOR_XRGB(41, 41, 41));
  light.Phi = light.Theta;  // the corners fall outside the cone
  ASSERT_EQ(D3D_OK, device->SetLight(0, &light));
  DrawLitSquare();
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, 0xFF000000u);
}

TEST_F(PixelTest, FogModes) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 255));
  // Start 0, end 1 and density 2 are floats, so they pass through FloatBits. With identity
  // transforms, the z of 0.5 from DrawWorldSquare is the fog distance in every case.
  device->SetRenderState(D3DRS_FOGSTART, FloatBits(0.f));
  device->SetRenderState(D3DRS_FOGEND, FloatBits(1.f));
  device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(2.f));
  struct {
    DWORD table, vertex;
    D3DCOLOR expected;
  } cases[] = {
      {D3DFOG_LINEAR, D3DFOG_NONE, D3DCOLOR_XRGB(128, 0, 128)},  // (end - 0.5) / (end - start)
      {D3DFOG_NONE, D3DFOG_LINEAR, D3DCOLOR_XRGB(128, 0, 128)},
      {D3DFOG_EXP, D3DFOG_NONE, D3DCOLOR_XRGB(94, 0, 161)},      // exp(-2 * 0.5)
      {D3DFOG_NONE, D3DFOG_EXP2, D3DCOLOR_XRGB(94, 0, 161)},     // exp(-(2 * 0.5)^2)
  };
  for (const auto& c : cases) {
    device->SetRenderState(D3DRS_FOGTABLEMODE, c.table);
    // Each case sets both modes, so no mode lingers from the case before, and one of the two is
    // always NONE.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertex);
    DrawWorldSquare(0xFFFF0000);
    std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // The red square mixes with the blue fog by the factor f, giving red 255 f and blue 255 (1 -
    // f). Linear f = 0.5 gives 128 and 128; exp(-1) ≈ 0.368 gives 94 and 161.
    EXPECT_PIXEL(pixels, 32, 32, c.expected);
  }
}

TEST_F(PixelTest, MaterialColourSourcesAndSpecular) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  // With LOCALVIEWER off, the view direction is fixed along z. For a light along +z the halfway
  // vector then equals the normal, so N.H raised to Power is 1 whatever Power is.
  device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
  // COLOR1 makes the lit diffuse term take the vertex's diffuse colour (128, 0, 0) in place of the
  // material's diffuse.
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  D3DMATERIAL9 material = {};
  material.Diffuse = {0.f, 0.f, 1.f, 1.f};  // replaced by the vertex colour
  material.Specular = {1.f, 1.f, 1.f, 1.f};
  material.Power = 10.f;
  device->SetMaterial(&material);
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.f, 1.f, 1.f, 1.f};
  light.Specular = {0.f, 0.5f, 0.f, 1.f};
  light.Direction = {0.f, 0.f, 1.f};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  // Local layout matching XYZ, NORMAL and DIFFUSE in that order; sizeof quad[0] gives its 28-byte
  // stride.
  struct {
    float x, y, z, nx, ny, nz;
    D3DCOLOR color;
  } quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0xFF800000},
               {1, 1, 0.5f, 0, 0, -1, 0xFF800000},
               {-1, -1, 0.5f, 0, 0, -1, 0xFF800000},
               {1, -1, 0.5f, 0, 0, -1, 0xFF800000}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
  device->BeginScene();
  EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
  device->EndScene();
  // Vertex red 128 times N.L of 1 gives the red, and the light's specular (0, 0.5, 0) times the
  // white material specular gives the green: (128, 128, 0).
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Diffuse from the vertex, specular added after the stages.
  EXPECT_PIXEL(pixels, 32, 32, D3DCOLOR_XRGB(128, 128, 0));

  device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  // Back to the material's full-strength blue diffuse with specular off, so the same draw turns
  // pure blue.
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
  device->EndScene();
  pixels = device.ReadBackBuffer();
  EXPECT_PIXEL(pixels, 32, 32, D3DCOLOR_XRGB(0, 0, 255));
}

TEST_F(PixelTest, FlatShadingTakesTheFirstVertexAndWriteMaskKeepsChannels) {
  // In flat mode the whole triangle takes the first vertex's colour. Samples far from vertex 0
  // must still be red rather than blended towards green or blue.
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  SColorVertex triangle[3] = {{0, 0, 0.5f, 1, 0xFFFF0000}, {64, 0, 0.5f, 1, 0xFF00FF00}, {0, 64, 0.5f, 1, 0xFF0000FF}};
  device->SetFVF(kColorVertexFVF);
  device->BeginScene();
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(SColorVertex));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // (40,4) and (4,40) lie inside the triangle since x + y < 64, near the green and the blue
  // corner.
  EXPECT_PIXEL(pixels, 40, 4, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 4, 40, 0xFFFF0000u);

  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.f, 0);
  // Only red is written over the blue clear, so the white rect adds full red and leaves the blue:
  // 0xFFFF00FF.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED);
  DrawRect(0, 0, 64, 64, 0xFFFFFFFF);
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, 0xFFFF00FFu);
}

TEST_F(PixelTest, DeclarationOverTwoStreamsWithARepeatedColour) {
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(elements, &declaration));
  IDirect3DVertexBuffer9* positions = nullptr;
  IDirect3DVertexBuffer9* colours = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4 * 16, 0, 0, D3DPOOL_MANAGED, &positions, nullptr));
  // The colour buffer holds just 4 bytes, one D3DCOLOR. Stream 1 is bound below with stride 0, so
  // every vertex reads that same colour.
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4, 0, 0, D3DPOOL_MANAGED, &colours, nullptr));
  // Six 32-bit indices, 24 bytes, as D3DFMT_INDEX32 needs.
  ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(6 * 4, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr));
  const float corners[4][4] = {{0, 0, 0.5f, 1}, {32, 0, 0.5f, 1}, {0, 32, 0.5f, 1}, {32, 32, 0.5f, 1}};
  const D3DCOLOR colour = 0xFF00FF00;
  // Triangles 0,1,2 and 2,1,3 tile the 32-pixel square, and both are clockwise on screen like
  // DrawRect's strip.
  const uint32_t order[6] = {0, 1, 2, 2, 1, 3};
  void* data = nullptr;
  // Offset and size 0 lock the whole buffer in Direct3D 9.
  positions->Lock(0, 0, &data, 0);
  memcpy(data, corners, sizeof corners);
  positions->Unlock();
  colours->Lock(0, 0, &data, 0);
  memcpy(data, &colour, sizeof colour);
  colours->Unlock();
  indices->Lock(0, 0, &data, 0);
  memcpy(data, order, sizeof order);
  indices->Unlock();
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, positions, 0, 16);
  device->SetStreamSource(1, colours, 0, 0);
  device->SetIndices(indices);
  device->BeginScene();
  // Base vertex 0, minimum index 0, 4 vertices, start index 0 and 2 triangles, so all six indices
  // are read.
  EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
  device->EndScene();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 4, 4, 0xFF00FF00u);
  EXPECT_PIXEL(pixels, 28, 28, 0xFF00FF00u);
  // (40,40) lies outside the 32-pixel square and stays black.
  EXPECT_PIXEL(pixels, 40, 40, 0xFF000000u);
  // Streams, indices and declaration are unbound before the releases below, so the device holds
  // none of the freed objects.
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetStreamSource(1, nullptr, 0, 0);
  device->SetIndices(nullptr);
  device->SetVertexDeclaration(nullptr);
  declaration->Release();
  indices->Release();
  colours->Release();
  positions->Release();
}

// Each draw reads the index buffer set for it, also when it was made after the one drawn from
// before was freed (GL may hand the freed name out again).
TEST_F(PixelTest, EachDrawReadsTheIndicesSetForItAfterTheLastOnesWereFreed) {
  const D3DCOLOR green = 0xFF00FF00;
  // Corners 0..3 form the left half, x 0..32, and 4..7 the right half, x 32..64, both full height;
  // each pass's indices name one of them.
  const SColorVertex corners[8] = {{0, 0, 0.5f, 1, green},  {32, 0, 0.5f, 1, green},  {0, 64, 0.5f, 1, green},
                                   {32, 64, 0.5f, 1, green}, {32, 0, 0.5f, 1, green}, {64, 0, 0.5f, 1, green},
                                   {32, 64, 0.5f, 1, green}, {64, 64, 0.5f, 1, green}};
  IDirect3DVertexBuffer9* vertices = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(sizeof corners, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr));
  void* data = nullptr;
  vertices->Lock(0, 0, &data, 0);
  memcpy(data, corners, sizeof corners);
  vertices->Unlock();
  device->SetFVF(kColorVertexFVF);
  device->SetStreamSource(0, vertices, 0, sizeof(SColorVertex));
  const WORD halves[2][6] = {{0, 1, 2, 2, 1, 3}, {4, 5, 6, 6, 5, 7}};
  // Each pass creates, draws from and frees its own index buffer, so the second buffer is made
  // right after the first was freed.
  for (int half = 0; half < 2; ++half) {
    SCOPED_TRACE(half);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateIndexBuffer(sizeof halves[half], 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                                                nullptr));
    indices->Lock(0, 0, &data, 0);
    memcpy(data, halves[half], sizeof halves[half]);
    indices->Unlock();
    device->SetIndices(indices);
    // Clearing on each pass leaves only the current draw visible, so the half it did not draw must
    // be black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.f, 0);
    device->BeginScene();
    EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2));
    device->EndScene();
    device->SetIndices(nullptr);
    indices->Release();
    std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // (16,32) is in the left half and (48,32) in the right. Each pass expects green only in the
    // half its indices name.
    EXPECT_PIXEL(pixels, 16, 32, half == 0 ? green : 0xFF000000u);
    EXPECT_PIXEL(pixels, 48, 32, half == 1 ? green : 0xFF000000u);
  }
  device->SetStreamSource(0, nullptr, 0, 0);
  vertices->Release();
}

// The same square drawn without planes, with the plane, and without again: the plane cuts the
// draw it is on for and no other.
TEST_F(PixelTest, UserClipPlaneCutsInWorldSpace) {
  UseIdentityTransforms();
  D3DMATRIX shift = kIdentity;
  shift._41 = 0.5f;  // the square covers screen x -0.5..1.5 and the plane x >= 0 lands at 0.5
  device->SetTransform(D3DTS_VIEW, &shift);
  device->SetTransform(D3DTS_WORLD, &kIdentity);
  // The plane (1, 0, 0, 0) keeps points where x ≥ 0 in world space. The view shift carries world x
  // 0 to clip x 0.5, which is screen x (1 + 0.5) × 32 = 48.
  const float plane[4] = {1.f, 0.f, 0.f, 0.f};
  ASSERT_EQ(D3D_OK, device->SetClipPlane(0, plane));
  // Planes off, on, then off again: the last pass checks that turning the enable flag off is
  // enough to stop the cut.
  for (DWORD planes : {0u, DWORD{D3DCLIPPLANE0}, 0u}) {
    SCOPED_TRACE(planes);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, planes);
    DrawWorldSquare(0xFFFF0000);
    std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    const D3DCOLOR cutAway = planes ? 0xFF000000u : 0xFFFF0000u;
    EXPECT_PIXEL(pixels, 50, 32, 0xFFFF0000u);
    EXPECT_PIXEL(pixels, 60, 32, 0xFFFF0000u);
    // Pixel 45 lies just left of the plane at 48, and 20 lies inside the square, which starts at
    // screen x 16. Both are red only while the plane is off; 50 and 60 are red in every pass.
    EXPECT_PIXEL(pixels, 45, 32, cutAway);
    EXPECT_PIXEL(pixels, 20, 32, cutAway);
  }
}

TEST_F(PixelTest, PreTransformedFogComesFromSpecularAlpha) {
  // No fog mode is set. For pre-transformed vertices, the test expects the fog factor to come from
  // the specular colour's alpha, here 0x80.
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 255));
  struct {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
  } quad[4] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0x80000000},
               {16, 0, 0.5f, 1, 0xFFFF0000, 0x80000000},
               {0, 16, 0.5f, 1, 0xFFFF0000, 0x80000000},
               {16, 16, 0.5f, 1, 0xFFFF0000, 0x80000000}};
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
  device->BeginScene();
  EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
  device->EndScene();
  // A factor of 128/255 ≈ 0.502 keeps red at 255 × 0.502 ≈ 128 and blends in blue at 255 × 0.498 ≈
  // 127, at a pixel inside the 16-pixel quad.
  EXPECT_PIXEL(device.ReadBackBuffer(), 8, 8, D3DCOLOR_XRGB(128, 0, 127));
}

TEST_F(PixelTest, GeneratedCoordinatesThroughATextureTransform) {
  UseIdentityTransforms();
  IDirect3DTexture9* texture = MakeQuadrantTexture();
  ASSERT_NE(texture, nullptr);
  device->SetTexture(0, texture);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  // CAMERASPACEPOSITION feeds the view-space position in as the texture coordinate. With identity
  // transforms, that is the object position.
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  // COUNT2 keeps only the first two outputs of the texture matrix, as u and v.
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // Camera-space x and y in -1..1 become u and v in 0..1, v growing downwards.
  D3DMATRIX scale = kIdentity;
  scale._11 = 0.5f;
  scale._22 = -0.5f;
  scale._41 = 0.5f;
  scale._42 = 0.5f;
  device->SetTransform(D3DTS_TEXTURE0, &scale);
  DrawWorldSquare(0xFFFFFFFF);
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Pixel (16,16) is at camera x -0.5, y 0.5, so u = 0.5 × -0.5 + 0.5 = 0.25 and v = -0.5 × 0.5 +
  // 0.5 = 0.25: the top-left texel. The other three pixels land in the other quadrants the same
  // way.
  EXPECT_PIXEL(pixels, 16, 16, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 48, 16, 0xFF00FF00u);
  EXPECT_PIXEL(pixels, 16, 48, 0xFF0000FFu);
  EXPECT_PIXEL(pixels, 48, 48, 0xFFFFFFFFu);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(PixelTest, CombinerOperationsAndArgumentModifiers) {
  // Diffuse is (64, 128, 191) with alpha 128, and the factor is (128, 64, 255) with alpha 191.
  // MODULATE gives 64 × 128 / 255 ≈ 32, then 32 and 191; ADD gives 192, 192 and 446 clamped to
  // 255; SUBTRACT clamps 64 - 128 and 191 - 255 to 0.
  const D3DCOLOR diffuse = D3DCOLOR_ARGB(128, 64, 128, 191);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(191, 128, 64, 255));
  // ADDSIGNED subtracts half of 255, so 192 - 127.5 ≈ 64, and ADDSIGNED2X doubles that to 129.
  // ADDSMOOTH is a + b - ab, 64 + 128 - 32 = 160. BLENDDIFFUSEALPHA weighs 64 by 0.502 and 128 by
  // 0.498, about 96; BLENDFACTORALPHA uses 0.749 instead, about 80.
  struct {
    // BLENDCURRENTALPHA matches BLENDDIFFUSEALPHA because stage 0's current is the diffuse.
    // MODULATEINVCOLOR_ADDALPHA is (1 - arg1) × arg2 + arg1's alpha, e.g. red (191/255) × 128 +
    // 128 ≈ 224. DOTPRODUCT3 sums 4(a - 0.5)(b - 0.5) over the channels, about 0.49, which is 126
    // in all three.
    DWORD op, arg1, arg2, arg0;
    // MULTIPLYADD is arg0 + arg1 × arg2, so red is 64 + 128 × 128 / 255 = 128. LERP is arg0 × arg1
    // + (1 - arg0) × arg2 with the complemented diffuse as arg2: 0.251 × 128 + 0.749 × 191 ≈ 175.
    // ALPHAREPLICATE copies the factor's 191 into every channel, and COMPLEMENT gives 255 minus
    // each.
    D3DCOLOR expected;
  } cases[] = {
      {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(64, 128, 191)},
      {D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(128, 64, 255)},
      {D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(32, 32, 191)},
      {D3DTOP_MODULATE2X, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(64, 64, 255)},
      {D3DTOP_MODULATE4X, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(128, 128, 255)},
      {D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(192, 192, 255)},
      {D3DTOP_ADDSIGNED, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(64, 64, 255)},
      {D3DTOP_ADDSIGNED2X, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(129, 129, 255)},
      {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(0, 64, 0)},
      {D3DTOP_ADDSMOOTH, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(160, 160, 255)},
      {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(96, 96, 223)},
      {D3DTOP_BLENDFACTORALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(80, 112, 207)},
      {D3DTOP_BLENDCURRENTALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(96, 96, 223)},
      {D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(128, 160, 255)},
      {D3DTOP_MODULATECOLOR_ADDALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(160, 160, 255)},
      {D3DTOP_MODULATEINVALPHA_ADDCOLOR, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(128, 160, 255)},
      {D3DTOP_MODULATEINVCOLOR_ADDALPHA, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(224, 160, 192)},
      {D3DTOP_DOTPRODUCT3, D3DTA_DIFFUSE, D3DTA_TFACTOR, 0, D3DCOLOR_XRGB(126, 126, 126)},
      {D3DTOP_MULTIPLYADD, D3DTA_TFACTOR, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DCOLOR_XRGB(128, 144, 255)},
      {D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DCOLOR_XRGB(175, 95, 207)},
      {D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, 0, 0, D3DCOLOR_XRGB(191, 191, 191)},
      {D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_COMPLEMENT, 0, 0, D3DCOLOR_XRGB(127, 191, 0)},
  };
  // Each case sets the op and all three arguments, so no case inherits ARG0 from another. The
  // 8-pixel rect is redrawn in the same place and checked at its centre (4,4).
  for (const auto& c : cases) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
    DrawRect(0, 0, 8, 8, diffuse);
    std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // The op's numeric value is printed on failure to tell the rows apart.
    EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 4, 4), c.expected))
        << "op " << c.op << ": " << std::hex << CD3DTestDevice::At(pixels, 4, 4) << " expected " << c.expected;
  }
}

TEST_F(PixelTest, StageReadingAMissingTexturePassesItsInputThrough) {
  // The default stage 0 (texture times diffuse, texture alpha) with no texture bound.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.f, 0);
  // With no texture bound, the test expects the default stage to pass the diffuse for both colour
  // and alpha. Red at alpha 128 blended over the blue clear gives (128, 0, 127).
  DrawRect(0, 0, 8, 8, D3DCOLOR_ARGB(128, 255, 0, 0));
  EXPECT_PIXEL(device.ReadBackBuffer(), 4, 4, D3DCOLOR_XRGB(128, 0, 127));
}

TEST_F(PixelTest, TempRegisterCarriesAStageAcross) {
  // Stage 0 puts the factor in TEMP, stage 1 passes the diffuse, stage 2 adds TEMP back.
  device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_XRGB(0, 0, 128));
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  // RESULTARG TEMP sends stage 0's result to the temporary register instead of CURRENT, so it
  // survives stage 1 for stage 2 to read.
  device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
  device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
  device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_TEMP);
  DrawRect(0, 0, 8, 8, D3DCOLOR_XRGB(128, 0, 0));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Stage 2 adds current (128, 0, 0) from stage 1 to temp (0, 0, 128) from stage 0.
  EXPECT_PIXEL(pixels, 4, 4, D3DCOLOR_XRGB(128, 0, 128));
}

TEST_F(PixelTest, SamplerAddressModesAndMipLevels) {
  IDirect3DTexture9* texture = nullptr;
  // Two levels: level 0 is 2x2 red, and level 1 is the single texel written below as green.
  ASSERT_EQ(D3D_OK, device->CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
  D3DLOCKED_RECT locked;
  const D3DCOLOR top[2][2] = {{0xFFFF0000, 0xFFFF0000}, {0xFFFF0000, 0xFFFF0000}};
  ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
  for (int y = 0; y < 2; ++y) memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, top[y], 8);
  texture->UnlockRect(0);
  ASSERT_EQ(D3D_OK, texture->LockRect(1, &locked, nullptr, 0));
  *static_cast<D3DCOLOR*>(locked.pBits) = 0xFF00FF00;
  texture->UnlockRect(1);
  device->SetTexture(0, texture);
  // Point mip filtering uses a single level. The full-screen quad magnifies the 2x2 texture, so
  // level 0 is sampled and the centre is red.
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  DrawTexturedScreen();
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, 0xFFFF0000u);
  // The largest level allowed is level 1.
  device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1);
  DrawTexturedScreen();
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, 0xFF00FF00u);
  // Back to 0, so the address-mode cases below sample the red level 0.
  device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);

  // Coordinates from -1 to 2: the middle third is the texture, the rest follows the mode.
  const float w = CD3DTestDevice::kWidth, h = CD3DTestDevice::kHeight;
  STexturedVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, -1, -1},
                             {w, 0, 0.5f, 1, 0xFFFFFFFF, 2, -1},
                             {0, h, 0.5f, 1, 0xFFFFFFFF, -1, 2},
                             {w, h, 0.5f, 1, 0xFFFFFFFF, 2, 2}};
  struct {
    DWORD mode;
    D3DCOLOR outside;
  } cases[] = {{D3DTADDRESS_WRAP, 0xFFFF0000}, {D3DTADDRESS_CLAMP, 0xFFFF0000}, {D3DTADDRESS_BORDER, 0xFF0000FF}};
  // Pixel (4,4) has u and v of about -1 + 3 × 4 / 64 ≈ -0.81, outside 0..1. It reads the blue
  // border in BORDER mode, while WRAP and CLAMP both give red because every level-0 texel is red;
  // (32,32) sits at u 0.5.
  device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF0000FF);
  device->SetFVF(kTexturedVertexFVF);
  for (const auto& c : cases) {
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.mode);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(STexturedVertex));
    device->EndScene();
    std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_PIXEL(pixels, 32, 32, 0xFFFF0000u);
    EXPECT_PIXEL(pixels, 4, 4, c.outside);
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(PixelTest, ProjectedTextureTransformDividesByTheLastCount) {
  UseIdentityTransforms();
  IDirect3DTexture9* texture = MakeQuadrantTexture();
  ASSERT_NE(texture, nullptr);
  device->SetTexture(0, texture);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  // COUNT3 with PROJECTED divides the first two outputs by the third, q.
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
  // (u, v, q) = ((0.5x + 0.5) z, (0.5 - 0.5y) z, z) at depth z = 0.5.
  D3DMATRIX projective = {};
  // Entries are in row-vector order: _11 and _31 weigh x and z into u, _22 and _32 weigh y and z
  // into v, and _33 copies z into q. For example, x -0.5 at z 0.5 gives u = (0.25 × -0.5 + 0.5 ×
  // 0.5) / 0.5 = 0.25.
  projective._11 = 0.25f;
  projective._31 = 0.5f;
  projective._22 = -0.25f;
  projective._32 = 0.5f;
  projective._33 = 1.f;
  device->SetTransform(D3DTS_TEXTURE0, &projective);
  DrawWorldSquare(0xFFFFFFFF);
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 16, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 48, 16, 0xFF00FF00u);
  EXPECT_PIXEL(pixels, 16, 48, 0xFF0000FFu);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(PixelTest, TwoLightsAddUp) {
  UseIdentityTransforms();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material = {};
  material.Diffuse = {1.f, 1.f, 1.f, 1.f};
  device->SetMaterial(&material);
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = {0.f, 0.f, 1.f};
  light.Diffuse = {0.5f, 0.f, 0.f, 1.f};
  // Lights 2 and 5 both shine along +z onto normals facing -z, so N.L is 1 and each adds its full
  // diffuse: red 0.5 × 255 ≈ 128 and green 0.25 × 255 ≈ 64.
  device->SetLight(2, &light);
  light.Diffuse = {0.f, 0.25f, 0.f, 1.f};
  device->SetLight(5, &light);
  device->LightEnable(2, TRUE);
  device->LightEnable(5, TRUE);
  DrawLitSquare();
  // The first check expects red from light 2, so the change to the struct before light 5 was set
  // must not have reached light 2.
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, D3DCOLOR_XRGB(128, 64, 0));
  device->LightEnable(2, FALSE);
  DrawLitSquare();
  EXPECT_PIXEL(device.ReadBackBuffer(), 32, 32, D3DCOLOR_XRGB(0, 64, 0));
}

TEST_F(PixelTest, ClearOfRectanglesInsideTheViewport) {
  const D3DVIEWPORT9 viewport = {0, 0, 32, 64, 0.f, 1.f};
  device->SetViewport(&viewport);
  // The second rect runs to x 48, but the viewport ends at x 32, so only its part from 24 to 31 is
  // cleared: (28,30) turns white and (36,30) stays black.
  const D3DRECT rects[2] = {{0, 0, 8, 8}, {24, 24, 48, 40}};
  ASSERT_EQ(D3D_OK, device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.f, 0));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 4, 4, 0xFFFFFFFFu);
  EXPECT_PIXEL(pixels, 28, 30, 0xFFFFFFFFu);
  EXPECT_PIXEL(pixels, 36, 30, 0xFF000000u);  // outside the viewport
  EXPECT_PIXEL(pixels, 12, 4, 0xFF000000u);
  // A nonzero count needs a rectangle array; passing 1 with none must fail.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0));
}

TEST_F(PixelTest, TexturedQuadModulatesWithDiffuseAndASecondStage) {
  IDirect3DTexture9* texture = MakeQuadrantTexture();
  ASSERT_NE(texture, nullptr);
  device->SetTexture(0, texture);
  // Stage 0 keeps its default of texture times diffuse, so grey 128 halves each quadrant: red
  // becomes (128, 0, 0) and white becomes (128, 128, 128).
  DrawTexturedScreen(D3DCOLOR_XRGB(128, 128, 128));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 16, D3DCOLOR_XRGB(128, 0, 0));
  EXPECT_PIXEL(pixels, 48, 16, D3DCOLOR_XRGB(0, 128, 0));
  EXPECT_PIXEL(pixels, 16, 48, D3DCOLOR_XRGB(0, 0, 128));
  EXPECT_PIXEL(pixels, 48, 48, D3DCOLOR_XRGB(128, 128, 128));

  // Stage 1 adds the texture factor to what stage 0 made.
  device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_XRGB(0, 32, 64));
  // Adding (0, 32, 64) to stage 0's output gives (128, 32, 64) on the red quadrant and (128, 160,
  // 192) on the white one.
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  DrawTexturedScreen(D3DCOLOR_XRGB(128, 128, 128));
  pixels = device.ReadBackBuffer();
  EXPECT_PIXEL(pixels, 16, 16, D3DCOLOR_XRGB(128, 32, 64));
  EXPECT_PIXEL(pixels, 48, 48, D3DCOLOR_XRGB(128, 160, 192));
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(PixelTest, AlphaBlendingAndAlphaTest) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.f, 0);
  // Colour and alpha both come straight from the diffuse, so the rect's alpha reaches blending and
  // the alpha test unchanged.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Red at alpha 128 over the blue clear gives 255 × 0.502 ≈ 128 red and 255 × 0.498 ≈ 127 blue.
  DrawRect(0, 0, 32, 32, D3DCOLOR_ARGB(128, 255, 0, 0));
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // The alpha test keeps only alpha greater than 0x80. Alpha 0x40 fails and leaves the blue clear,
  // while 0xC0 passes and, with blending now off, writes pure green.
  device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  DrawRect(32, 0, 64, 32, D3DCOLOR_ARGB(0x40, 0, 255, 0));  // rejected
  DrawRect(0, 32, 64, 64, D3DCOLOR_ARGB(0xC0, 0, 255, 0));  // kept
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 16, D3DCOLOR_XRGB(128, 0, 127));
  EXPECT_PIXEL(pixels, 48, 16, D3DCOLOR_XRGB(0, 0, 255));
  EXPECT_PIXEL(pixels, 48, 48, D3DCOLOR_XRGB(0, 255, 0));
}

TEST_F(PixelTest, DepthTestKeepsTheNearerSurface) {
  // Red at depth 0.3 goes first, over the left half. Green at 0.7 over the whole target is
  // expected to lose to the nearer red on the left and pass on the right against the cleared 1.
  DrawRect(0, 0, 32, 64, 0xFFFF0000, 0.3f);
  DrawRect(0, 0, 64, 64, 0xFF00FF00, 0.7f);
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 32, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 48, 32, 0xFF00FF00u);
}

TEST_F(PixelTest, TwoSidedStencilCountsBackAndFrontFaces) {
  // Culling is off so both windings are drawn, and colour writes are off so the counting pass
  // leaves the target black.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  // In two-sided mode, the CCW_ states apply to counter-clockwise triangles and the plain ones to
  // clockwise triangles: back faces increment and front faces decrement.
  device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
  device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
  device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INCR);
  // Counter-clockwise (back) twice on the left, clockwise (front) once on the right.
  SColorVertex back[3] = {{0, 0, 0.5f, 1, 0}, {0, 64, 0.5f, 1, 0}, {32, 0, 0.5f, 1, 0}};
  SColorVertex back2[3] = {{32, 0, 0.5f, 1, 0}, {0, 64, 0.5f, 1, 0}, {32, 64, 0.5f, 1, 0}};
  device->SetFVF(kColorVertexFVF);
  ASSERT_EQ(D3D_OK, device->BeginScene());
  // Two passes over the two back triangles bring the left half's stencil to 2.
  for (int pass = 0; pass < 2; ++pass) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(SColorVertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back2, sizeof(SColorVertex));
  }
  device->EndScene();
  // This clockwise rect over the right half decrements 0. DECR wraps rather than saturating, so
  // the count becomes 255.
  DrawRect(32, 0, 64, 64, 0);
  // Show the counts: green where 2, red where it wrapped below 0.
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
  // One-sided again with KEEP, so the two check draws test the counts without changing them; each
  // draws only where the stencil equals STENCILREF.
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  device->SetRenderState(D3DRS_STENCILREF, 2);
  DrawRect(0, 0, 64, 64, 0xFF00FF00);
  // 255 matches the wrapped count on the right, so red lands only there.
  device->SetRenderState(D3DRS_STENCILREF, 255);
  DrawRect(0, 0, 64, 64, 0xFFFF0000);
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 32, 0xFF00FF00u);
  EXPECT_PIXEL(pixels, 48, 32, 0xFFFF0000u);
}

TEST_F(PixelTest, RenderedTextureReadsTheSameWayUp) {
  IDirect3DTexture9* target = nullptr;
  // A 64x64 render-target texture in the default pool. Its level-0 surface becomes render target
  // 0, and the back buffer is kept so it can be restored afterwards.
  ASSERT_EQ(D3D_OK, device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                          &target, nullptr));
  IDirect3DSurface9* surface = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
  ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, &backBuffer));
  ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.f, 0);
  DrawRect(0, 0, 64, 16, 0xFFFF0000);  // a red band along the top
  ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, backBuffer));
  // The back buffer is cleared blue, so any part the textured draw missed would show blue rather
  // than black.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.f, 0);
  device->SetTexture(0, target);
  // v = 0 at the top of the screen samples the texture's first row, so the band must come out at
  // the top: (32,4) red and (32,60) black.
  DrawTexturedScreen();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 32, 4, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 32, 60, 0xFF000000u);
  device->SetTexture(0, nullptr);
  // GetSurfaceLevel and GetRenderTarget each returned a reference, so both surfaces are released
  // along with the texture.
  surface->Release();
  backBuffer->Release();
  target->Release();
}

TEST_F(PixelTest, StretchRectKeepsTheTopAtTheTop) {
  IDirect3DSurface9* source = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source,
                                               nullptr));
  // A null rect fills the whole 16x16 surface blue, and the second fill paints its top 4 rows red.
  ASSERT_EQ(D3D_OK, device->ColorFill(source, nullptr, 0xFF0000FF));
  const RECT top = {0, 0, 16, 4};
  ASSERT_EQ(D3D_OK, device->ColorFill(source, &top, 0xFFFF0000));
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, &backBuffer));
  const RECT destination = {0, 0, 32, 32};
  // Stretching the whole source to 32x32 doubles every row, so red covers rows 0..7 and blue rows
  // 8..31. (40,40) lies outside the destination and keeps SetUp's black.
  ASSERT_EQ(D3D_OK, device->StretchRect(source, nullptr, backBuffer, &destination, D3DTEXF_POINT));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 2, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 16, 20, 0xFF0000FFu);
  EXPECT_PIXEL(pixels, 40, 40, 0xFF000000u);
  // Right edge 17 runs past the 16-pixel source width, so StretchRect must refuse it.
  const RECT outside = {0, 0, 17, 16};
  EXPECT_EQ(D3DERR_INVALIDCALL, device->StretchRect(source, &outside, backBuffer, nullptr, D3DTEXF_POINT));
  backBuffer->Release();
  source->Release();
}

TEST_F(PixelTest, CubeTextureLookupPicksTheFaceAndTheTexel) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr));
  // Entries follow the D3DCUBEMAP_FACES order +X, -X, +Y, -Y, +Z, -Z. The +Z entry, 0, is never
  // written, because that face takes positiveZ instead.
  const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0, 0xFF00FFFF};
  // +Z holds quadrants: u runs along +x and v along -y, as on Direct3D.
  const D3DCOLOR positiveZ[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
            face == D3DCUBEMAP_FACE_POSITIVE_Z ? positiveZ[y][x] : faces[face];
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  device->SetTexture(0, cube);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetFVF(kCubeVertexFVF);
  // Draws a pre-transformed rect whose four vertices carry the same direction, so the whole rect
  // reads one texel of the face that the largest component picks.
  auto draw = [&](float l, float t, float r, float b, float s, float u, float q) {
    SCubeVertex quad[4] = {{l, t, 0.5f, 1, s, u, q}, {r, t, 0.5f, 1, s, u, q}, {l, b, 0.5f, 1, s, u, q},
                           {r, b, 0.5f, 1, s, u, q}};
    device->BeginScene();
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SCubeVertex)));
    device->EndScene();
  };
  // The first two draws fill the left and right halves, and the two small +Z draws then overdraw
  // two corners at the same depth.
  draw(0, 0, 32, 64, 0, 1, 0);           // +Y
  draw(32, 0, 64, 64, 0, 0, -1);         // -Z
  // On +Z, (-0.5, 0.5, 1) gives u = (-0.5 + 1) / 2 = 0.25 and v = (1 - 0.5) / 2 = 0.25, the red
  // top-left texel; (0.5, -0.5, 1) gives 0.75 and 0.75, the white one.
  draw(0, 0, 16, 16, -0.5f, 0.5f, 1);    // +Z, top left
  draw(48, 48, 64, 64, 0.5f, -0.5f, 1);  // +Z, bottom right
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 16, 32, 0xFF0000FFu);
  EXPECT_PIXEL(pixels, 40, 32, 0xFF00FFFFu);
  EXPECT_PIXEL(pixels, 8, 8, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 56, 56, 0xFFFFFFFFu);
  device->SetTexture(0, nullptr);
  cube->Release();
}

TEST_F(PixelTest, TextureFormatsSampleAsDirect3DReadsThem) {
  struct {
    D3DFORMAT format;
    uint64_t texel;  // little-endian bytes of one texel
    // How many of texel's low bytes are copied into the 1x1 texture.
    UINT size;
    D3DCOLOR color;  // x8r8g8b8 of what the stage sees
    // Alpha the stage is expected to see, checked by a second draw with ALPHAREPLICATE.
    BYTE alpha;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 0x80FF4020, 4, D3DCOLOR_XRGB(0xFF, 0x40, 0x20), 0x80},
      {D3DFMT_X8R8G8B8, 0x00FF4020, 4, D3DCOLOR_XRGB(0xFF, 0x40, 0x20), 0xFF},
      {D3DFMT_A8B8G8R8, 0x80204080, 4, D3DCOLOR_XRGB(0x80, 0x40, 0x20), 0x80},
      {D3DFMT_R5G6B5, 0xF81F, 2, D3DCOLOR_XRGB(0xFF, 0x00, 0xFF), 0xFF},
      {D3DFMT_A1R5G5B5, 0x7C00, 2, D3DCOLOR_XRGB(0xFF, 0x00, 0x00), 0x00},
      {D3DFMT_X1R5G5B5, 0x03E0, 2, D3DCOLOR_XRGB(0x00, 0xFF, 0x00), 0xFF},
      {D3DFMT_A4R4G4B4, 0x8F40, 2, D3DCOLOR_XRGB(0xFF, 0x44, 0x00), 0x88},
      {D3DFMT_L8, 0x80, 1, D3DCOLOR_XRGB(0x80, 0x80, 0x80), 0xFF},
      {D3DFMT_A8, 0x80, 1, D3DCOLOR_XRGB(0x00, 0x00, 0x00), 0x80},
      {D3DFMT_A8L8, 0x8040, 2, D3DCOLOR_XRGB(0x40, 0x40, 0x40), 0x80},
      {D3DFMT_G16R16, 0xFFFF0000, 4, D3DCOLOR_XRGB(0x00, 0xFF, 0xFF), 0xFF},
      {D3DFMT_R32F, 0x3F000000, 4, D3DCOLOR_XRGB(0x80, 0xFF, 0xFF), 0xFF},  // 0.5f
  };
  // Alpha op and argument are set once for all cases; only the colour arguments change per draw.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  for (const auto& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr)) << c.format;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    memcpy(locked.pBits, &c.texel, c.size);
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Channels a format lacks read as the table shows: the G16R16 and R32F rows expect blue at
    // 0xFF, R32F also green, and A8 expects a black colour beside its alpha.
    DrawTexturedScreen();
    const D3DCOLOR color = CD3DTestDevice::At(device.ReadBackBuffer(), 8, 8);
    EXPECT_TRUE(ColorNear(color, c.color)) << "format " << c.format << ": " << std::hex << color;
    // ALPHAREPLICATE copies the sampled alpha into all three colour channels, so alpha can be read
    // back as a grey level.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    DrawTexturedScreen();
    const D3DCOLOR alpha = CD3DTestDevice::At(device.ReadBackBuffer(), 8, 8);
    EXPECT_TRUE(ColorNear(alpha, D3DCOLOR_XRGB(c.alpha, c.alpha, c.alpha))) << "format " << c.format << " alpha: "
                                                                           << std::hex << alpha;
    device->SetTexture(0, nullptr);
    texture->Release();
  }
}

TEST_F(PixelTest, RenderTargetDataComesBackInTheTargetsFormat) {
  struct {
    D3DFORMAT format;
    D3DCOLOR clear;
    // Expected raw bytes of one texel in the target's own format, compared over size bytes.
    uint64_t texel;
    UINT size;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 0x80FF4020, 0x80FF4020, 4},
      {D3DFMT_R5G6B5, 0xFF00FF00, 0x07E0, 2},
      {D3DFMT_A16B16G16R16F, 0xFFFF0000, 0x3C00000000003C00ull, 8},  // halves r=1, g=0, b=0, a=1
      {D3DFMT_R32F, 0xFF800000, 0x3F008081, 4},                          // 128 / 255 in red
  };
  for (const auto& c : cases) {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateRenderTarget(4, 4, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr));
    // Same size and format as the target, in system memory, to receive GetRenderTargetData's copy.
    ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(4, 4, c.format, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    ASSERT_EQ(D3D_OK, device->ColorFill(target, nullptr, c.clear));
    ASSERT_EQ(D3D_OK, device->GetRenderTargetData(target, copy));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    // Zeroed first, so the bytes above size stay 0 and compare equal to the narrower expected
    // value.
    uint64_t texel = 0;
    // Reads texel (3,3), at 3 × Pitch plus 3 × size bytes. ColorFill made every texel alike, so
    // this checks the pitch and texel size used for the offset.
    memcpy(&texel, static_cast<BYTE*>(locked.pBits) + 3 * locked.Pitch + 3 * c.size, c.size);
    copy->UnlockRect();
    EXPECT_EQ(c.texel, texel) << "format " << c.format << ": " << std::hex << texel;
    copy->Release();
    target->Release();
  }
}

TEST_F(PixelTest, Dxt1TextureDecodesRightWayUp) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr));
  D3DLOCKED_RECT locked;
  ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
  // A 4x4 DXT1 texture is one 8-byte block, and the test expects the pitch of a compressed level
  // to count one row of blocks: 8.
  EXPECT_EQ(8, locked.Pitch);
  // Colour 0 red, colour 1 blue; the top two rows use colour 0, the bottom two colour 1.
  const BYTE block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55};
  memcpy(locked.pBits, block, sizeof block);
  texture->UnlockRect(0);
  device->SetTexture(0, texture);
  // The 4 texel rows stretched over 64 pixel rows give each texel row 16 pixels, so row 8 falls in
  // the first texel row and row 56 in the last.
  DrawTexturedScreen();
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  EXPECT_PIXEL(pixels, 32, 8, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 32, 56, 0xFF0000FFu);
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(PixelTest, LostDeviceRecoversWithResetAndManagedTextureKeepsItsPixels) {
  // The managed texture must keep its quadrants through the Reset below. The default-pool buffer
  // has to be released before Reset can succeed.
  IDirect3DTexture9* texture = MakeQuadrantTexture(D3DPOOL_MANAGED);
  ASSERT_NE(texture, nullptr);
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4 * sizeof(STexturedVertex), D3DUSAGE_WRITEONLY, kTexturedVertexFVF,
                                               D3DPOOL_DEFAULT, &buffer, nullptr));
  // After ZkTestD3DLoseDevice, Present must report the device lost and TestCooperativeLevel must
  // report it ready for Reset.
  ZkTestD3DLoseDevice();
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  // A default-pool buffer still alive blocks the reset.
  EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&device.parameters()));
  buffer->Release();
  ASSERT_EQ(D3D_OK, device->Reset(&device.parameters()));
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
  // Re-create the default-pool buffer and draw the managed texture through it.
  ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(4 * sizeof(STexturedVertex), D3DUSAGE_WRITEONLY, kTexturedVertexFVF,
                                               D3DPOOL_DEFAULT, &buffer, nullptr));
  void* data = nullptr;
  // DISCARD on the write-only default-pool buffer; offset and size 0 lock all of it for the
  // full-target quad.
  ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, D3DLOCK_DISCARD));
  const STexturedVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                   {64, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                   {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                   {64, 64, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  memcpy(data, quad, sizeof quad);
  buffer->Unlock();
  // Reset returns Direct3D 9's render states to their defaults, so lighting is turned off again as
  // SetUp did, and the target is cleared to black.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.f, 0);
  device->SetTexture(0, texture);
  device->SetFVF(kTexturedVertexFVF);
  device->SetStreamSource(0, buffer, 0, sizeof(STexturedVertex));
  device->BeginScene();
  // DrawPrimitive reads the quad from the re-created buffer bound as stream 0.
  EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  device->EndScene();
  // Present succeeding again shows the device is no longer lost.
  EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
  std::vector<D3DCOLOR> pixels = device.ReadBackBuffer();
  ASSERT_FALSE(pixels.empty());
  // Red at the top left and white at the bottom right show the managed texture kept its quadrants
  // through Reset.
  EXPECT_PIXEL(pixels, 16, 16, 0xFFFF0000u);
  EXPECT_PIXEL(pixels, 48, 48, 0xFFFFFFFFu);
  device->SetTexture(0, nullptr);
  buffer->Release();
  texture->Release();
}

}  // namespace
