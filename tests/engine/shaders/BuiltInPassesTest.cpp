// The per-vertex and per-pixel built-in passes on a recording renderer and a recording scene:
// whole frames of every profile on both stencil paths, written out step by step, and the name
// dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeEnumerationOwner.h"
#include "RecordingBuiltInPassScene.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "ZKDXGlobals.h"
#include "ZKDXInterface.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "d3d/D3D9Enumeration.h"
#include "shaders/PerPixelPass.h"
#include "shaders/PerVertexPass.h"

namespace {

using Lines = std::vector<std::string>;
using Mesh = RecordingBuiltInPassScene::Mesh;
using Light = RecordingBuiltInPassScene::Light;

std::string S(UINT state, UINT value) {
  return "state " + std::to_string(state) + "=" + std::to_string(value);
}
std::string VC(UINT reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  return RecordingRenderer::Constant("vc", reg, value);
}
std::string PC(UINT reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  return RecordingRenderer::Constant("pc", reg, value);
}
void SetInt(CSettings& settings, const char* name, int value) {
  CSettingEntry* entry = settings.GetSetting(name);
  if (entry == nullptr) entry = settings.AddSetting(name);
  entry->SetInt(value);
}
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Render states by their Direct3D numbers, as the expected lists spell them.
enum : UINT {
  ZENABLE = 7, ZWRITE = 14, SRCBLEND = 19, DESTBLEND = 20, CULL = 22, ZFUNC = 23, BLEND = 27,
  STENCIL = 52, SFAIL = 53, SZFAIL = 54, SPASS = 55, SFUNC = 56, SREF = 57, COLORWRITE = 168,
  TWOSIDED = 185, CCW_SFAIL = 186, CCW_SZFAIL = 187, CCW_SPASS = 188, CCW_SFUNC = 189
};
enum : UINT { LESS = 2, EQUAL = 3, LESSEQUAL = 4, ALWAYS = 8, KEEP = 1, INCR = 4, DECR = 5 };
enum : UINT { ONE = 2, SRCALPHA = 5, INVSRCALPHA = 6, NONE = 1, CW = 2, CCW = 3 };

const Lines kAdditive = {S(ZFUNC, EQUAL), S(BLEND, 1), S(SRCBLEND, ONE), S(DESTBLEND, ONE)};
const Lines kCamera15 = {VC(15, 1, 2, 3, 1)};

class BuiltInPassesTest : public testing::Test {
 protected:
  BuiltInPassesTest() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    enumeration = std::make_unique<CD3D9Enumeration>(nullptr, d3d, 0, &owner);
    renderer.enumeration = enumeration.get();
    context->pSettings = &settings;
    scene.cameraPosition = CVector3(1, 2, 3);
    scene.visibleMeshes = {&wall, &glass};
    for (Light* light : {&spot, &sun, &bulb, &odd}) {
      light->lit = {&wall};
      light->volumes = {&wall};
      light->properties.Attenuation0 = 1;
      light->properties.Attenuation1 = 0.5f;
      light->properties.Attenuation2 = 0.25f;
      light->properties.Range = 40;
    }
    // Drawn into in profile 12 only: a square map for the sun and the spot, a cube for the bulb.
    sun.mapFaces = spot.mapFaces = 1;
    bulb.mapFaces = 6;
    sun.direction = CVector3(0, -1, 0);
    spot.direction = CVector3(0, 0, 1);
    spot.position = CVector3(5, 6, 7);
    bulb.position = CVector3(-1, -2, -3);
    spot.properties.Theta = 1.0f;
    spot.properties.Phi = 2.0f;
    spot.properties.Falloff = 1.5f;
    // Out of type order, with a type the passes do not know.
    scene.visibleLights = {&spot, &odd, &sun, &bulb};
    scene.spriteSlots = {true, false};
  }
  ~BuiltInPassesTest() override {
    enumeration.reset();
    d3d->Release();
  }
  void Scheme(DWORD scheme) { enumeration->SetSelectedScheme(scheme); }
  Lines& Calls() {
    renderer.sequence.clear();
    return renderer.sequence;
  }

  // --- expected steps, as the passes are specified ---
  static Lines Walk(const char* pass) {
    return {std::string("wall ") + pass + " 0", std::string("glass ") + pass + " 0"};
  }
  // Depth-laying pass: colour writes go to 0 for the walk and back to 15 afterwards, with two
  // texture-stage states set in between.
  static Lines LayDepth() {
    return Lines{"defaults", "set camera"} + kCamera15 +
           Lines{S(COLORWRITE, 0), "stage 0 1=1", "stage 0 4=1"} + Walk("LAYINGZDOWNPASS") +
           Lines{S(COLORWRITE, 15)};
  }
  // Ambient after the laid depth: depth writes are off and ZFUNC is EQUAL, so ambient only reaches
  // pixels whose depth matches the laid depth.
  static Lines PixelAmbient() {
    return Lines{S(ZWRITE, 0), S(ZFUNC, EQUAL)} + kCamera15 + Walk("AMBIENTPASS");
  }
  // Opening every stencil stage: the stencil is cleared to 0 ("clear 4 0"), colour and blending go
  // off, depth uses LESS, and the stencil test is on with ALWAYS while volumes are counted.
  static Lines StencilOpen() {
    return {"clear 4 0",  S(COLORWRITE, 0), S(ZFUNC, LESS),
            S(BLEND, 0),  S(STENCIL, 1),    S(SFUNC, ALWAYS)};
  }
  // Closing every stencil stage: culling back to CW and colour back on, then the light is drawn
  // where the stencil equals the reference 128.
  static Lines StencilClose() {
    return {S(CULL, CW), S(COLORWRITE, 15), S(SFUNC, EQUAL), S(SREF, 128), S(SZFAIL, KEEP)};
  }
  // Depth failures count clockwise faces up; a depth-pass count (directional lights of the
  // per-vertex passes) counts passes instead and puts STENCILPASS back to KEEP at the end. An
  // empty volume name: the light has no volume to draw.
  static Lines TwoSided(const std::string& volume, bool depthPass) {
    const UINT up = depthPass ? KEEP : INCR, down = depthPass ? KEEP : DECR;
    return StencilOpen() +
           Lines{S(SFAIL, KEEP),      S(SPASS, depthPass ? INCR : KEEP), S(SZFAIL, up),
                 S(CCW_SFAIL, KEEP),  S(CCW_SZFAIL, down), S(CCW_SPASS, depthPass ? DECR : KEEP),
                 S(CCW_SFUNC, ALWAYS), S(TWOSIDED, 1),     S(CULL, NONE)} +
           (volume.empty() ? Lines{} : Lines{"wall " + volume + " 5"}) + Lines{S(TWOSIDED, 0)} +
           StencilClose() + (depthPass ? Lines{S(SPASS, KEEP)} : Lines{});
  }
  static Lines TwoSidedDepthFail(const std::string& volume) { return TwoSided(volume, false); }
  // One-sided counting draws the volume twice: CCW culling with depth failures incremented, then
  // CW culling with them decremented, before the same close as the two-sided path.
  static Lines OneSided(const std::string& volume) {
    return StencilOpen() +
           Lines{S(SFAIL, KEEP), S(SPASS, KEEP), S(SZFAIL, INCR), S(CULL, CCW),
                 "wall " + volume + " 5", S(SZFAIL, DECR), S(CULL, CW), "wall " + volume + " 5"} +
           StencilClose();
  }
  // Transparency uses LESSEQUAL with depth writes off and source-alpha blending. `destination` is
  // INVSRCALPHA in profiles 10 and 11 and ONE in profiles 12, 13 and the per-vertex frames.
  static Lines Transparency(UINT destination) {
    return Lines{S(ZFUNC, LESSEQUAL), S(ZWRITE, 0), S(BLEND, 1), S(SRCBLEND, SRCALPHA),
                 S(DESTBLEND, destination)} +
           Walk("TRANSPARENTPASS");
  }
  // A light's shadow map drawn from the wall, which casts, into the map's faces, and the wall,
  // which it lights, compared with it into the stencil count; `shape` SQUARE or CUBE.
  static Lines MapStage(const std::string& light, UINT faces, const std::string& shape) {
    // Order: take the map and set depth-only states, draw the wall into each face, end the map,
    // clear the stencil, then increment it with the mask pass on depth-equal pixels. The map is
    // given back before the light is tested against 128.
    const std::string map = "map " + light;
    Lines lines = {map + " taken",    S(ZENABLE, 1), S(ZWRITE, 1),     S(ZFUNC, LESSEQUAL),
                   S(BLEND, 0),       S(STENCIL, 0), S(COLORWRITE, 15)};
    for (UINT face = 0; face < faces; ++face)
      lines = lines + Lines{map + " face " + std::to_string(face),
                            "wall " + shape + "SHADOWMAPPASS 0"};
    return lines + Lines{map + " end",      "clear 4 0",      S(COLORWRITE, 0),
                         S(ZWRITE, 0),      S(ZFUNC, EQUAL),  S(STENCIL, 1),
                         S(TWOSIDED, 0),    S(SFUNC, ALWAYS), S(SFAIL, KEEP),
                         S(SZFAIL, KEEP),   S(SPASS, INCR),   "wall " + shape + "SHADOWMASKPASS 0",
                         map + " given back", S(STENCIL, 1),  S(SFUNC, EQUAL),
                         S(SREF, 128),      S(SFAIL, KEEP),   S(SZFAIL, KEEP),
                         S(SPASS, KEEP)};
  }
  // Ignores the volume and the directional flag; the bulb's 6 cube faces match bulb.mapFaces = 6
  // in the fixture, and the other lights have one square face.
  static Lines MapStageOfEachLight(const std::string& light, const std::string&, bool) {
    if (light == "bulb") return MapStage(light, 6, "CUBE");
    return MapStage(light, 1, "SQUARE");
  }
  // The per-pixel lighting pass; `stage(light, volume, directional)` gives each light's stencil
  // or shadow-map stage (or nothing).
  template <class Stage>
  static Lines PixelLighting(bool twoSided, Stage stage) {
    // Lights come out in type order (sun, bulb, spot) even though visibleLights holds spot first;
    // odd, of type 3, yields no line at all. The point and spot lights load attenuation into vc14
    // before their stage and their position into vc13 after it. The spot loads its direction into
    // vc12 after its position. An extra kAdditive leads only when `twoSided` is true.
    const std::string sunVolume = "DIRECTIONALSHADOWVOLUMEEXTRUSION",
                      pointVolume = "POINTSHADOWVOLUMEEXTRUSION";
    return kCamera15 + Lines{S(ZWRITE, 0)} + (twoSided ? kAdditive : Lines{}) +
           Lines{"light sun"} + stage("sun", sunVolume, true) + kAdditive +
           Lines{VC(12, 0, -1, 0, 1), PC(5, 0, -1, 0, 1), "wall DIRECTIONALOPAQUEPASS 0"} +
           Lines{"light bulb", VC(14, 1, 0.5f, 0.25f, 40)} + stage("bulb", pointVolume, false) +
           kAdditive + Lines{VC(13, -1, -2, -3, 1), "wall POINTOPAQUEPASS 0"} +
           Lines{"light spot", VC(14, 1, 0.5f, 0.25f, 40)} + stage("spot", pointVolume, false) +
           kAdditive + Lines{VC(13, 5, 6, 7, 1), VC(12, 0, 0, 1, 1), "wall POINTOPAQUEPASS 0"} +
           Lines{S(STENCIL, 0)};
  }
  template <class Stage>
  Lines VertexLighting(Stage stage) {
    // Spot cone values: inner = cos(Theta/2) = cos(0.5) ≈ 0.8776 and outer = cos(Phi/2) = cos(1.0)
    // ≈ 0.5403. The last component is 1/(0.8776 - 0.5403) ≈ 2.965; Falloff 1.5 goes between them.
    const float outer = std::cos(1.0f), inner = std::cos(0.5f);
    const std::string sunVolume = "DIRECTIONALSHADOWVOLUMEEXTRUSION",
                      pointVolume = "POINTSHADOWVOLUMEEXTRUSION";
    // Per-vertex layout: the camera is in vc8 and the directional light's direction in vc12. A
    // point light zeroes vc12 and puts attenuation in vc13 before its stage and its position in
    // vc11 after it. A spot light loads its direction into vc12 both before and after its stage.
    return Lines{VC(8, 1, 2, 3, 1), S(ZWRITE, 0)} + Lines{"light sun"} +
           stage("sun", sunVolume, true) +
           kAdditive + Lines{VC(12, 0, -1, 0, 1), "wall DIRECTIONALOPAQUEPASS 0"} +
           Lines{"light bulb", VC(12, 0, 0, 0, 1), VC(13, 1, 0.5f, 0.25f, 40)} +
           stage("bulb", pointVolume, false) + kAdditive +
           Lines{VC(11, -1, -2, -3, 1), "wall POINTOPAQUEPASS 0"} +
           Lines{"light spot", VC(12, 0, 0, 1, 1), VC(13, 1, 0.5f, 0.25f, 40),
                 VC(14, outer, inner, 1.5f, 1.0f / (inner - outer))} +
           stage("spot", pointVolume, false) + kAdditive +
           Lines{VC(11, 5, 6, 7, 1), VC(12, 0, 0, 1, 1), "wall POINTOPAQUEPASS 0"} +
           Lines{S(STENCIL, 0)};
  }
  // Stage for frames without stencil or shadow maps: the lighting lines run straight on with
  // kAdditive.
  static Lines NoStage(const std::string&, const std::string&, bool) { return {}; }

  // Gives the engine context whose pSettings the pass constructors read; tests repoint it to local
  // settings.
  EngineContextScope context;
  CRecordingEngineLog log;
  CSettings settings;
  IDirect3D9* d3d = nullptr;
  FakeEnumerationOwner owner;
  std::unique_ptr<CD3D9Enumeration> enumeration;
  RecordingRenderer renderer;
  // Declared after `renderer`, so the scene is built on the renderer's own sequence, and scene and
  // renderer calls interleave in one recording.
  RecordingBuiltInPassScene scene{renderer.sequence};
  Mesh wall{"wall"}, glass{"glass"};
  // odd has a light type (3) that neither pass handles, and it must leave no trace in any frame.
  Light spot{"spot", LIGHT_SPOT}, sun{"sun", LIGHT_DISTANT}, bulb{"bulb", LIGHT_POINT},
      odd{"odd", 3};
};

TEST_F(BuiltInPassesTest, PerPixelFramesOfEveryProfileOnBothStencilPaths) {
  // Profile 11 per pixel always counts depth failures, whatever the light type, unlike the
  // per-vertex passes.
  const auto twoSidedStage = [](const std::string&, const std::string& volume, bool) {
    return TwoSidedDepthFail(volume);
  };
  const auto oneSidedStage = [](const std::string&, const std::string& volume, bool) {
    return OneSided(volume);
  };
  struct Case {
    UINT profile;
    DWORD scheme;
    Lines lighting;
    UINT destination;
  };
  // Profile 10 and 13 have no shadow stage, and 12 uses shadow maps. In profile 11, RADEON9700 and
  // GEFORCE6800 take the two-sided stencil path and RADEON8500 the one-sided one. The scheme alone
  // decides the leading kAdditive.
  const Case cases[] = {
      {10, ZK_SCHEME_RADEON9700, PixelLighting(true, NoStage), INVSRCALPHA},
      {10, ZK_SCHEME_GEFORCE3, PixelLighting(false, NoStage), INVSRCALPHA},
      {11, ZK_SCHEME_GEFORCE6800, PixelLighting(true, twoSidedStage), INVSRCALPHA},
      {11, ZK_SCHEME_RADEON8500, PixelLighting(false, oneSidedStage), INVSRCALPHA},
      {12, ZK_SCHEME_RADEON9700, PixelLighting(true, MapStageOfEachLight), ONE},
      {13, ZK_SCHEME_GEFORCE2, PixelLighting(false, NoStage), ONE},
  };
  CPerPixelPass pass(&renderer, nullptr, &log);
  for (const Case& c : cases) {
    Scheme(c.scheme);
    Lines& calls = Calls();
    EXPECT_EQ(pass.Render(scene, c.profile), 1u);
    EXPECT_EQ(calls, LayDepth() + PixelAmbient() + c.lighting + Lines{"sprite 0"} +
                         Transparency(c.destination))
        << "profile " << c.profile << " scheme " << c.scheme;
    // Each map stage puts back the states it changed.
    EXPECT_EQ(renderer.saves, renderer.loads) << "profile " << c.profile;
  }
  Lines& calls = Calls();
  // Profile 2 is a per-vertex profile: the per-pixel pass returns 0 and records nothing.
  EXPECT_EQ(pass.Render(scene, 2), 0u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BuiltInPassesTest, PerVertexFramesOnBothStencilPaths) {
  // On two-sided stencil the directional light counts depth passes and lets STENCILPASS go back
  // to KEEP, the point and spot lights count depth failures.
  const auto twoSidedStage = [](const std::string&, const std::string& volume, bool directional) {
    // The directional flag picks depth-pass counting for the sun only, as the comment above
    // describes.
    return TwoSided(volume, directional);
  };
  const auto oneSidedStage = [](const std::string&, const std::string& volume, bool) {
    return OneSided(volume);
  };
  struct Case {
    UINT profile;
    DWORD scheme;
    Lines lighting;
  };
  const Case cases[] = {
      {1, ZK_SCHEME_RADEON9700, VertexLighting(NoStage)},
      {2, ZK_SCHEME_RADEON9700, VertexLighting(twoSidedStage)},
      {2, ZK_SCHEME_GEFORCE4, VertexLighting(oneSidedStage)},
  };
  CPerVertexPass pass(&renderer, nullptr, &log);
  for (const Case& c : cases) {
    Scheme(c.scheme);
    Lines& calls = Calls();
    EXPECT_EQ(pass.Render(scene, c.profile), 1u);
    // No depth-laying pass per vertex: defaults, the camera and the camera in vc8, then ambient
    // straight away with no depth-state lines.
    const Lines ambient = Lines{"defaults", "set camera", VC(8, 1, 2, 3, 1)} + Walk("AMBIENTPASS");
    EXPECT_EQ(calls, ambient + c.lighting + Lines{"sprite 0"} + Transparency(ONE))
        << "profile " << c.profile << " scheme " << c.scheme;
  }
}

TEST_F(BuiltInPassesTest, NamesDispatchExactlyAndByProfile) {
  CPerPixelPass pixel(&renderer, nullptr, &log);
  CPerVertexPass vertex(&renderer, nullptr, &log);
  Scheme(ZK_SCHEME_RADEON9700);
  // Dispatch is by exact, case-sensitive name: lower case, the mesh tag TRANSPARENTPASS, a
  // trailing space, a prefix and the empty string are all refused with 0 and draw nothing.
  for (const char* name : {"transparencypass", "TRANSPARENTPASS", "AMBIENTPASS ", "AMBIENT", ""}) {
    Lines& calls = Calls();
    EXPECT_EQ(pixel.RenderBuiltInPass(scene, name, 10), 0u) << name;
    EXPECT_EQ(vertex.RenderBuiltInPass(scene, name, 1), 0u) << name;
    EXPECT_TRUE(calls.empty()) << name;
  }
  Lines& calls = Calls();
  // Each pass refuses the other's steps: no depth laying per vertex, and no per-pixel pass in the
  // non-per-pixel profile 9.
  EXPECT_EQ(vertex.RenderBuiltInPass(scene, "LAYINGZDOWNPASS", 1), 0u);
  EXPECT_EQ(pixel.RenderBuiltInPass(scene, "AMBIENTPASS", 9), 0u);
  EXPECT_TRUE(calls.empty());
  // REFLECTIONPASS outside profiles 10 and 11 does nothing.
  for (UINT profile : {12u, 13u})
    EXPECT_EQ(pixel.RenderBuiltInPass(scene, "REFLECTIONPASS", profile), 1u);
  for (UINT profile : {1u, 2u})
    EXPECT_EQ(vertex.RenderBuiltInPass(scene, "REFLECTIONPASS", profile), 1u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(pixel.RenderBuiltInPass(scene, "LAYINGZDOWNPASS", 12), 1u);
  EXPECT_EQ(calls, LayDepth());
  // Clears the same vector that `calls` still refers to, so the next check sees only the
  // transparency pass.
  Calls();
  // TRANSPARENCYPASS is the dispatch name, while the meshes it walks are tagged TRANSPARENTPASS.
  EXPECT_EQ(pixel.RenderBuiltInPass(scene, "TRANSPARENCYPASS", 13), 1u);
  EXPECT_EQ(calls, Transparency(ONE));
}

TEST_F(BuiltInPassesTest, ReflectionPassKeepsTheStencilStageOnlyWithShadows2InProfile11) {
  Scheme(ZK_SCHEME_RADEON9700);
  // Only shadows 2 in profile 11 expects the stencil stage; profile 10, shadows 1 and an absent
  // setting all give the plain lighting.
  const auto stage = [](const std::string&, const std::string& volume, bool) {
    return TwoSidedDepthFail(volume);
  };
  const Lines withStage = LayDepth() + PixelAmbient() + PixelLighting(true, stage) +
                          Lines{"sprite 0"} + Transparency(INVSRCALPHA);
  const Lines withoutStage = LayDepth() + PixelAmbient() + PixelLighting(true, NoStage) +
                             Lines{"sprite 0"} + Transparency(INVSRCALPHA);
  struct Case {
    int shadows;  // -1: absent
    UINT profile;
    const Lines& expected;
  };
  const Case cases[] = {{2, 11, withStage}, {2, 10, withoutStage}, {1, 11, withoutStage},
                        {-1, 11, withoutStage}};
  for (const Case& c : cases) {
    CSettings local;
    if (c.shadows >= 0) SetInt(local, "shadows", c.shadows);
    // The pass reads its settings when it is constructed, so `local` is in place only for the
    // constructor. The fixture's settings go straight back before `local` goes out of scope.
    context->pSettings = &local;
    CPerPixelPass pass(&renderer, nullptr, &log);
    context->pSettings = &settings;
    Lines& calls = Calls();
    EXPECT_EQ(pass.RenderBuiltInPass(scene, "REFLECTIONPASS", c.profile), 1u);
    EXPECT_EQ(calls, c.expected) << c.shadows << " " << c.profile;
  }
}

TEST_F(BuiltInPassesTest, NestedMeshesAreSkippedByTheWalksButLit) {
  // Only the sun is left, so the frame holds a single light whose lighting draw of the nested wall
  // must still appear.
  wall.nested = true;
  scene.visibleLights = {&sun};
  CPerPixelPass pass(&renderer, nullptr, &log);
  Lines& calls = Calls();
  pass.Render(scene, 10);
  for (const char* mesh : {"wall LAYINGZDOWNPASS 0", "wall AMBIENTPASS 0", "wall TRANSPARENTPASS 0"})
    EXPECT_EQ(std::count(calls.begin(), calls.end(), mesh), 0) << mesh;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "wall DIRECTIONALOPAQUEPASS 0"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "glass AMBIENTPASS 0"), 1);
}

// A spot light alone: its position register before its direction (per pixel), and its
// direction loaded on both sides of its stencil stage (per vertex), drawing the point passes.
TEST_F(BuiltInPassesTest, ASpotLightLoadsItsDirectionAfterItsPosition) {
  scene.visibleLights = {&spot};
  Scheme(ZK_SCHEME_GEFORCE4);
  const std::string volume = "POINTSHADOWVOLUMEEXTRUSION";
  CPerPixelPass pixel(&renderer, nullptr, &log);
  Lines& calls = Calls();
  // On GEFORCE4 the per-pixel lighting gets no leading kAdditive and counts the spot's volume
  // one-sided.
  pixel.LightingPass(scene, 11);
  EXPECT_EQ(calls, (kCamera15 + Lines{S(ZWRITE, 0), "light spot", VC(14, 1, 0.5f, 0.25f, 40)} +
                    OneSided(volume) + kAdditive +
                    Lines{VC(13, 5, 6, 7, 1), VC(12, 0, 0, 1, 1), "wall POINTOPAQUEPASS 0",
                          S(STENCIL, 0)}));

  CPerVertexPass vertex(&renderer, nullptr, &log);
  Calls();
  // Profile 2 on GEFORCE4 also counts one-sided, with vc12 loaded before the cone constants and
  // again after the position.
  vertex.LightingPass(scene, 2);
  const float outer = std::cos(1.0f), inner = std::cos(0.5f);
  EXPECT_EQ(calls, (Lines{VC(8, 1, 2, 3, 1), S(ZWRITE, 0), "light spot", VC(12, 0, 0, 1, 1),
                          VC(13, 1, 0.5f, 0.25f, 40),
                          VC(14, outer, inner, 1.5f, 1.0f / (inner - outer))} +
                    OneSided(volume) + kAdditive +
                    Lines{VC(11, 5, 6, 7, 1), VC(12, 0, 0, 1, 1), "wall POINTOPAQUEPASS 0",
                          S(STENCIL, 0)}));
}

// Profile 11 clears and sets up the stencil for a light whose volumes nobody sees, so all of
// its pixels pass at the reference value.
TEST_F(BuiltInPassesTest, AShadowedProfileRunsTheStencilStageForALightWithoutVolumes) {
  // The sun keeps lighting the wall but has no volume, so its two-sided stage runs with the volume
  // draw omitted ("" volume).
  sun.volumes.clear();
  scene.visibleLights = {&sun};
  Scheme(ZK_SCHEME_RADEON9700);
  CPerPixelPass pass(&renderer, nullptr, &log);
  Lines& calls = Calls();
  pass.LightingPass(scene, 11);
  const Lines stage = TwoSidedDepthFail("");
  EXPECT_EQ(calls, (kCamera15 + Lines{S(ZWRITE, 0)} + kAdditive + Lines{"light sun"} + stage +
                    kAdditive +
                    Lines{VC(12, 0, -1, 0, 1), PC(5, 0, -1, 0, 1), "wall DIRECTIONALOPAQUEPASS 0",
                          S(STENCIL, 0)}));
}

// Profile 12 leaves a light's pixels unmasked (the stencil test off, so that no other light's
// mask applies) when nothing casts, when it gets no map, or when its map cannot be drawn to;
// what it took goes back and the states are put back.
TEST_F(BuiltInPassesTest, AShadowMapProfileLightsUnmaskedWithoutCastersOrAMap) {
  scene.visibleLights = {&sun};
  Scheme(ZK_SCHEME_RADEON9700);
  const Lines head = kCamera15 + Lines{S(ZWRITE, 0)} + kAdditive + Lines{"light sun"};
  const Lines tail = kAdditive + Lines{VC(12, 0, -1, 0, 1), PC(5, 0, -1, 0, 1),
                                       "wall DIRECTIONALOPAQUEPASS 0", S(STENCIL, 0)};
  // Expected when the first face fails: the states are set and face 0 is taken, then the map is
  // ended and given back with no draw, no stencil clear and no mask pass. The stencil test is left
  // off.
  const Lines undrawable = {"map sun taken", S(ZENABLE, 1), S(ZWRITE, 1), S(ZFUNC, LESSEQUAL),
                            S(BLEND, 0),     S(STENCIL, 0), S(COLORWRITE, 15), "map sun face 0",
                            "map sun end",   "map sun given back", S(STENCIL, 0)};
  struct Case {
    const char* name;
    bool casters;
    UINT faces, failingFace;
    Lines stage;
  };
  // 99 only puts the failing face beyond any face a case draws; "no map" sets 0 faces.
  const Case cases[] = {{"no casters", false, 1, 99, {S(STENCIL, 0)}},
                        {"no map", true, 0, 99, {S(STENCIL, 0)}},
                        {"map not drawable", true, 1, 0, undrawable}};
  CPerPixelPass pass(&renderer, nullptr, &log);
  for (const Case& c : cases) {
    // The same fixture lights are reused, so every field a case relies on is set again each
    // iteration.
    sun.volumes = c.casters ? std::vector<Mesh*>{&wall} : std::vector<Mesh*>{};
    sun.mapFaces = c.faces;
    sun.failingFace = c.failingFace;
    Lines& calls = Calls();
    pass.LightingPass(scene, 12);
    EXPECT_EQ(calls, head + c.stage + tail) << c.name;
    // Saved and loaded state blocks must pair up even on these early exits.
    EXPECT_EQ(renderer.saves, renderer.loads) << c.name;
  }
}

TEST_F(BuiltInPassesTest, ASpotLightWithEqualConesGetsAFiniteFactor) {
  // Equal cones make inner equal outer, so the last vc14 component's denominator inner - outer is
  // 0.
  spot.properties.Theta = spot.properties.Phi = 1.0f;
  scene.visibleLights = {&spot};
  CPerVertexPass pass(&renderer, nullptr, &log);
  Lines& calls = Calls();
  pass.LightingPass(scene, 1);
  const std::string prefix = "vc 14 ";
  // rfind(prefix, 0) == 0 is a starts-with test that picks the first vc14 line recorded.
  const auto c14 = std::find_if(calls.begin(), calls.end(),
                                [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  ASSERT_NE(c14, calls.end());
  EXPECT_EQ(c14->find("inf"), std::string::npos) << *c14;
  EXPECT_EQ(c14->find("nan"), std::string::npos) << *c14;
}

TEST_F(BuiltInPassesTest, ASceneWithoutCameraDrawsNothingAndLogsOnce) {
  scene.camera = false;
  CPerPixelPass pixel(&renderer, nullptr, &log);
  CPerVertexPass vertex(&renderer, nullptr, &log);
  Lines& calls = Calls();
  // Render still returns 1 without a camera, yet every call here must record nothing.
  EXPECT_EQ(pixel.Render(scene, 11), 1u);
  EXPECT_EQ(pixel.RenderBuiltInPass(scene, "LIGHTINGPASS", 11), 1u);
  EXPECT_EQ(vertex.Render(scene, 2), 1u);
  EXPECT_TRUE(calls.empty());
  const std::string errors = log.TextAt(CEngineLog::kLevelError);
  const std::string line = "WARNING! - Scene Without Active Camera Is Not Drawn: scene\n";
  size_t count = 0;
  // Counts every occurrence by searching again from one past each match.
  for (size_t at = errors.find(line); at != std::string::npos; at = errors.find(line, at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << errors;  // once for each pass object
}

TEST_F(BuiltInPassesTest, ShadowsIsReadOnceAtConstruction) {
  // Set to 2 before construction and to 0 after it, so a result of 2 shows the value was taken
  // once, in the constructor.
  SetInt(settings, "shadows", 2);
  CPerPixelPass pass(&renderer, nullptr, &log);
  SetInt(settings, "shadows", 0);
  EXPECT_EQ(pass.GetShadows(), 2);
  CSettings none;
  context->pSettings = &none;
  // With no "shadows" entry at all, the value read is 0.
  EXPECT_EQ(CPerVertexPass(&renderer, nullptr, &log).GetShadows(), 0);
  // "shadows = 2.0" in the override file is a float, and reads as 2.
  none.AddSetting("shadows")->SetFloat(2.0f);
  EXPECT_EQ(CPerPixelPass(&renderer, nullptr, &log).GetShadows(), 2);
}

}  // namespace
