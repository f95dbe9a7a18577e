// The effects of the default shader files, drawn as the plain scenes are (the GL back end, the
// files from the packed archive, pixels read back): reflection images, reflections the meshes
// generate in a cube around them or in their plane, Fresnel, refraction of the scene behind,
// translucency, luminosity and the material textures. Each effect shows where its parameter is
// given and is gone where the setting that turns it off is at 0; the effects' test scene is
// compared with goldens of its own.
#include "DefaultShaderFilesScene.h"
#include "EffectsTestScene.h"

namespace {

using effects_scene::kCubeReflection;
using effects_scene::kPlainReflection;
using effects_scene::kPlaneReflection;
using effects_scene::PutTexture;
using effects_scene::Reflect;
using effects_scene::SurfaceOf;

class EffectsDrawTest : public DefaultShaderFilesDrawTest {
 protected:
  EffectsDrawTest() {
    CEngineContext& context = *GetEngineContext();
    m_pStartingSettings = context.pSettings;
    context.pSettings = &settings;
  }
  ~EffectsDrawTest() override { GetEngineContext()->pSettings = m_pStartingSettings; }

  // The game's setting `name` at 0 for the shaders applied from now on.
  void TurnOff(const char* name) { settings.AddSetting(name)->SetInt(0); }

  // The pixel the camera shows `point` at.
  static std::pair<UINT, UINT> ScreenPoint(CCamera* camera, const CVector3& point) {
    const CVector4 clip = CVector4(point) * *camera->GetWorld2CameraMatrix(camera->GetFrame()) *
                          *camera->GetProjectionMatrix();
    return {static_cast<UINT>((clip.x / clip.w * 0.5f + 0.5f) * kSide),
            static_cast<UINT>((0.5f - clip.y / clip.w * 0.5f) * kSide)};
  }

  // The light shining white along its heading and pitch, as the lit passes read it.
  void SunAlong(float heading, float pitch, float brightness = 1.0f) {
    CLight& sun = *world.light;
    sun.SetType(LIGHT_DISTANT);
    sun.SetRotation(CVector3(heading, pitch, 0.0f));
    sun.PrepareMatrices(0.0f);
    sun.UpdateHierarchy(0.0f);
    CVector3 direction;
    sun.GetDirection(&direction);
    D3DLIGHT9& record = *sun.GetD3DLightProperties();
    record.Direction = {direction.x, direction.y, direction.z};
    // After the update, which makes the record's colour from the light's envelopes.
    record.Diffuse = {brightness, brightness, brightness, 1.0f};
  }

  CSettings settings;

 private:
  CSettings* m_pStartingSettings;
};

// A red face that takes half its colour from a green reflection image: the image's colour shows;
// with "reflections" at 0 the face beside it is its own colour.
TEST_P(EffectsDrawTest, AReflectionImageTakesItsShareOfTheFace) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  CTextureInterface* red = world.SolidTexture("red", 0xFFFF0000);
  CTextureInterface* sky = world.SolidTexture("sky", 0xFF00FF00);
  for (const bool on : {true, false}) {
    if (!on) TurnOff("reflections");
    CMesh* box =
        world.AddBox(on ? "shiny" : "dull", CVector3(on ? -0.6f : 0.6f, 0.0f, 6.0f), 0.5f, red);
    Reflect(box, kPlainReflection, 0.5f, sky);
    Shade(box);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR shiny = Pixel(pixels, 52, 64), dull = Pixel(pixels, 76, 64);
  EXPECT_NEAR(Red(shiny), 128, 16) << std::hex << shiny;
  EXPECT_NEAR(Green(shiny), 128, 16) << std::hex << shiny;
  EXPECT_GT(Red(dull), 240) << std::hex << dull;
  EXPECT_LT(Green(dull), 16) << std::hex << dull;
}

using PerPixelEffectsTest = EffectsDrawTest;

// A white floor mirroring half of what stands on it: a red box shows in it under the box; a
// floor beside it shaded with "reflections" at 0 stays white there.
TEST_P(PerPixelEffectsTest, AFloorMirrorsTheBoxOnIt) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  CTextureInterface* white = world.SolidTexture("white", 0xFFFFFFFF);
  CTextureInterface* red = world.SolidTexture("red", 0xFFFF0000);
  std::pair<UINT, UINT> mirrored[2];
  for (const bool on : {true, false}) {
    if (!on) TurnOff("reflections");
    const float x = on ? -1.2f : 1.2f;
    CMesh* floor = world.AddPlacedBox(on ? "mirror floor" : "floor", CVector3(x, -1.05f, 6.5f),
                                      CVector3(1.1f, 0.05f, 3.5f), white);
    Reflect(floor, kPlaneReflection, 0.5f);
    Shade(floor);
    Shade(world.AddPlacedBox(on ? "box" : "other box", CVector3(x, -0.6f, 7.0f),
                             CVector3(0.4f, 0.4f, 0.4f), red));
    // The box's middle as the floor mirrors it.
    mirrored[on ? 0 : 1] = ScreenPoint(world.camera, CVector3(x, -1.4f, 7.0f));
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR inMirror = Pixel(pixels, mirrored[0].first, mirrored[0].second);
  const D3DCOLOR inFloor = Pixel(pixels, mirrored[1].first, mirrored[1].second);
  EXPECT_GT(Red(inMirror), Green(inMirror) + 80) << std::hex << inMirror;
  EXPECT_GT(Green(inFloor), 240) << std::hex << inFloor;
  EXPECT_GT(Red(inFloor), 240) << std::hex << inFloor;
}

// A black shiny panel below the camera's view, facing a mirror ahead, and the sun shining back
// past the mirror: the mirror shows the panel's highlight where the mirror's camera (the camera's
// image behind the mirror) sees it, which is straight across from the camera; as the camera steps
// from one side to the other the highlight slides along the panel with it.
TEST_P(PerPixelEffectsTest, AMirrorShowsAHighlightWhereItsCameraSeesIt) {
  world.scene->SetAmbientColor(0x000000);
  // A wide lens, so that the panel's image shows whole whichever side the camera stands.
  world.camera->GetZoomEnvelope(0)->SetValue(1.0f);
  CTextureInterface* black = world.SolidTexture("black", 0xFF000000);
  CMesh* mirror = world.AddPlacedBox("mirror", CVector3(0.0f, 0.0f, 2.05f),
                                     CVector3(3.0f, 3.0f, 0.05f), black);
  Reflect(mirror, kPlaneReflection, 1.0f);
  Shade(mirror);
  constexpr float kPanelHeight = -1.2f, kPanelFace = 1.02f, kMirrorFace = 2.0f;
  CMesh* panel = world.AddPlacedBox("panel", CVector3(0.0f, kPanelHeight, 1.0f),
                                    CVector3(2.0f, 0.15f, 0.02f), black);
  SurfaceOf(panel)->SetMaterialValue(CSurface::CHANNEL_SPECULAR_GLOSSINESS, 1.0f);
  SurfaceOf(panel)->SetMaterialValue(CSurface::CHANNEL_SPECULAR_EXPONENT, 16.0f);
  Shade(panel);
  // Sent back by the panel's face up to the height of the camera's image behind the mirror.
  const float image = 2.0f * kMirrorFace - kPanelFace;
  SunAlong(3.14159265f, -std::atan(-kPanelHeight / image));
  // A point of the panel as the mirror shows it to the camera.
  const auto inMirror = [&](float x) {
    return ScreenPoint(world.camera, CVector3(x, kPanelHeight, image));
  };
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    CVector3 eye(side, 0.0f, 0.0f), ahead(side, 0.0f, 1.0f);
    world.camera->LookAt(&eye, &ahead, 0.0f);
    world.camera->CalculateProjectionMatrix(0.5f, 100.0f, 1.0f);
    const std::vector<D3DCOLOR> pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    const auto [x, y] = inMirror(side);
    const auto [farX, farY] = inMirror(-side);
    const D3DCOLOR highlight = Pixel(pixels, x, y), beside = Pixel(pixels, farX, farY);
    EXPECT_GT(Brightness(highlight), 600) << std::hex << highlight;
    EXPECT_GT(Brightness(highlight), Brightness(beside) + 200) << std::hex << beside;
  }
}

// A red box that mirrors its surroundings: the green wall behind the camera, which the camera
// does not see, shows in its face; a box beside it shaded with "reflections" at 0 stays red.
TEST_P(PerPixelEffectsTest, ABoxMirrorsWhatIsBehindTheCamera) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  CTextureInterface* red = world.SolidTexture("red", 0xFFFF0000);
  Shade(world.AddPlacedBox("wall behind", CVector3(0.0f, 0.0f, -6.0f), CVector3(6.0f, 6.0f, 1.0f),
                           world.SolidTexture("green", 0xFF00FF00)));
  for (const bool on : {true, false}) {
    if (!on) TurnOff("reflections");
    CMesh* box = world.AddPlacedBox(on ? "shiny" : "dull", CVector3(on ? -0.6f : 0.6f, 0.0f, 6.0f),
                                    CVector3(0.5f, 0.5f, 0.5f), red);
    Reflect(box, kCubeReflection, 0.6f);
    Shade(box);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR shiny = Pixel(pixels, 52, 64), dull = Pixel(pixels, 76, 64);
  EXPECT_GT(Green(shiny), 120) << std::hex << shiny;
  EXPECT_NEAR(Red(shiny), 102, 24) << std::hex << shiny;
  EXPECT_GT(Red(dull), 240) << std::hex << dull;
  EXPECT_LT(Green(dull), 16) << std::hex << dull;
}

// Two mirroring boxes facing each other: each draws its reflection once a frame, and a box drawn
// into the other's reflection starts no reflection of its own (else the one cube target of the
// profile would not do, and the bank would log that it had to make more).
TEST_P(PerPixelEffectsTest, ReflectionsInsideReflectionsAreNotGenerated) {
  CTextureInterface* red = world.SolidTexture("red", 0xFFFF0000);
  for (const float x : {-1.0f, 1.0f}) {
    CMesh* box = world.AddPlacedBox(x < 0 ? "left" : "right", CVector3(x, 0.0f, 6.0f),
                                    CVector3(0.4f, 0.4f, 0.4f), red);
    Reflect(box, kCubeReflection, 0.5f);
    Shade(box);
  }
  for (int frame = 0; frame < 2; ++frame) ASSERT_FALSE(Draw().empty());
  EXPECT_EQ(world.banks.bench.log.TextAt(CEngineLog::kLevelError).find("Have To Create"),
            std::string::npos);
}

// Two red floors seen edge-on with a hint of a green reflection image: Fresnel gives the far
// floor, seen at a grazing angle, most of the image; without it the floor stays red.
TEST_P(PerPixelEffectsTest, FresnelReflectsMoreWhereTheSurfaceIsSeenEdgeOn) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  CTextureInterface* red = world.SolidTexture("red", 0xFFFF0000);
  CTextureInterface* sky = world.SolidTexture("sky", 0xFF00FF00);
  for (const bool fresnel : {true, false}) {
    CMesh* floor = world.AddPlacedBox(fresnel ? "fresnel" : "plain",
                                      CVector3(fresnel ? -1.6f : 1.6f, -1.5f, 14.0f),
                                      CVector3(1.4f, 0.5f, 10.0f), red);
    Reflect(floor, kPlainReflection, 0.02f, sky);
    // An exponent of about 5 for the Fresnel term, 120 times this.
    if (fresnel) SurfaceOf(floor)->SetMaterialValue(CSurface::CHANNEL_FRESNEL_EXPONENT, 0.04f);
    Shade(floor);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const auto [fx, fy] = ScreenPoint(world.camera, CVector3(-1.6f, -1.0f, 18.0f));
  const auto [px, py] = ScreenPoint(world.camera, CVector3(1.6f, -1.0f, 18.0f));
  const D3DCOLOR edgeOn = Pixel(pixels, fx, fy), plain = Pixel(pixels, px, py);
  EXPECT_GT(Green(edgeOn), 100) << std::hex << edgeOn;
  EXPECT_LT(Green(plain), 24) << std::hex << plain;
}

// A clear pane with a normal map that tilts it to the right, in front of a wall red on the left
// and green on the right: through the refracting pane the green shows left of the edge; where
// "refractions" is at 0 (the lower pane) the red does.
TEST_P(PerPixelEffectsTest, ThePaneRefractsTheSceneBehindItAlongItsNormalMap) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  Shade(world.AddPlacedBox("red wall", CVector3(-2.0f, 0.0f, 10.0f), CVector3(2.0f, 3.0f, 0.1f),
                           world.SolidTexture("red", 0xFFFF0000)));
  Shade(world.AddPlacedBox("green wall", CVector3(2.0f, 0.0f, 10.0f), CVector3(2.0f, 3.0f, 0.1f),
                           world.SolidTexture("green", 0xFF00FF00)));
  for (const bool on : {true, false}) {
    if (!on) TurnOff("refractions");
    CMesh* pane =
        world.AddPlacedBox(on ? "pane" : "flat pane", CVector3(0.0f, on ? 0.4f : -0.4f, 5.0f),
                           CVector3(0.5f, 0.35f, 0.05f), nullptr, 0.2f);
    world.GiveNormalMap(pane, on ? "pane" : "flat pane", 0xFFC080E0);
    SurfaceOf(pane)->SetMaterialValue(CSurface::CHANNEL_REFRACTION, 1.5f);
    Shade(pane);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  // Four pixels left of the walls' edge, through each pane.
  const auto [x, top] = ScreenPoint(world.camera, CVector3(0.0f, 0.4f, 5.0f));
  const UINT bottom = ScreenPoint(world.camera, CVector3(0.0f, -0.4f, 5.0f)).second;
  const D3DCOLOR refracted = Pixel(pixels, x - 4, top), straight = Pixel(pixels, x - 4, bottom);
  EXPECT_GT(Green(refracted), Red(refracted) + 100) << std::hex << refracted;
  EXPECT_GT(Red(straight), Green(straight) + 100) << std::hex << straight;
}

// Two panes with the sun behind them: the translucent one is lit through from behind, the other
// shows only the ambient light.
TEST_P(PerPixelEffectsTest, ATranslucentPaneIsLitFromBehind) {
  world.scene->SetAmbientColor(0x101010);
  SunAlong(3.14159265f, 0.0f);
  CTextureInterface* white = world.SolidTexture("white", 0xFFFFFFFF);
  for (const bool translucent : {true, false}) {
    CMesh* pane = world.AddPlacedBox(translucent ? "translucent" : "opaque",
                                     CVector3(translucent ? -0.6f : 0.6f, 0.0f, 6.0f),
                                     CVector3(0.5f, 0.5f, 0.05f), white);
    if (translucent) SurfaceOf(pane)->SetMaterialValue(CSurface::CHANNEL_TRANSLUCENCY, 0.8f);
    Shade(pane);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int through = Brightness(Pixel(pixels, 52, 64)), unlit = Brightness(Pixel(pixels, 76, 64));
  EXPECT_GT(through, 500) << through;
  EXPECT_LT(unlit, 80) << unlit;
}

// A material texture's channel scales the material's value texel by texel: its dark half shows
// the effect gone there, its light half in full; with "shaders_force_full_effects" at 0 the
// texture is not used and the whole face shows the material's value.
struct MaterialMap {
  const char* name;
  CSurface::Slot slot;
  D3DCOLOR dark, light;  // the texture's two halves
  bool luminous;         // else lit by the light
};

TEST_P(PerPixelEffectsTest, MaterialTexturesScaleTheMaterialTexelByTexel) {
  const MaterialMap maps[] = {
      // Diffuse in red: the light's share.
      {"diffuse", CSurface::SLOT_MATERIAL1, 0xFF00FFFF, 0xFFFFFFFF, false},
      // Luminosity in alpha: the surface shines by itself in the dark.
      {"luminosity", CSurface::SLOT_MATERIAL2, 0x00FFFFFF, 0xFFFFFFFF, true},
  };
  CTextureInterface* orange = world.SolidTexture("orange", 0xFFEC7014);
  float y = 0.6f;  // each case a row of its own
  for (const MaterialMap& map : maps) {
    SCOPED_TRACE(map.name);
    y = -y;
    world.scene->SetAmbientColor(0x000000);
    SunAlong(0.0f, 0.0f, map.luminous ? 0.0f : 1.0f);
    settings.AddSetting("shaders_force_full_effects")->SetInt(1);
    for (const bool full : {true, false}) {
      if (!full) TurnOff("shaders_force_full_effects");
      CMesh* box = world.AddPlacedBox(
          (std::string(map.name) + (full ? " mapped" : " plain")).c_str(),
          CVector3(full ? -0.6f : 0.6f, y, 6.0f), CVector3(0.5f, 0.5f, 0.5f), orange);
      CSurface* surface = SurfaceOf(box);
      if (map.luminous) surface->SetMaterialValue(CSurface::CHANNEL_LUMINOSITY, 1.0f);
      PutTexture(surface, map.slot, world.SplitTexture(map.name, map.dark, map.light));
      Shade(box);
    }
    const std::vector<D3DCOLOR> pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    // Each box's face: the middle of its left (dark) half and of its right half.
    const auto at = [&](float x) {
      const auto [column, row] = ScreenPoint(world.camera, CVector3(x, y, 5.5f));
      return Pixel(pixels, column, row);
    };
    const D3DCOLOR darkHalf = at(-0.85f), lightHalf = at(-0.35f);
    const D3DCOLOR plainLeft = at(0.35f), plainRight = at(0.85f);
    EXPECT_LT(Brightness(darkHalf), 40) << std::hex << darkHalf;
    EXPECT_NEAR(Red(lightHalf), 0xEC, 12) << std::hex << lightHalf;
    EXPECT_NEAR(Red(plainLeft), 0xEC, 12) << std::hex << plainLeft;
    EXPECT_NEAR(Red(plainRight), 0xEC, 12) << std::hex << plainRight;
  }
}

// The test scene with its effects, each profile against its golden (made and checked as the
// plain scene's are: ZK_WRITE_GOLDENS=$PWD/tests/engine/shaders/goldens
// build/tests/engine_shaders_tests --gtest_filter='*Golden*:-*Loose' writes them).
class EffectsSceneTest : public ShadowDrawTest {};

TEST_P(EffectsSceneTest, TheEffectsTestSceneMatchesItsGolden) {
  ASSERT_NO_FATAL_FAILURE(
      FloorAndCubeInTheSun([this](CMesh* floor) { effects_scene::MirrorFloor(world, floor); }));
  GlassStripReliefAndLamp();
  for (CMesh* mesh : effects_scene::AddEffects(world)) {
    mesh->RebuildBoundVolume();
    Shade(mesh);
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_EQ(pixels.size(), size_t{kSide} * kSide);
  ExpectGolden(pixels, "effects_profile" + std::to_string(GetParam().profile) + ".png");
}

std::vector<Profile> ReflectingProfiles() { return {{1, 1}, {2, 10}, {2, 11}, {3, 13}}; }
std::vector<Profile> PerPixelProfiles() { return {{2, 10}, {2, 11}, {3, 13}}; }

INSTANTIATE_TEST_SUITE_P(Sets, EffectsDrawTest, testing::ValuesIn(ReflectingProfiles()),
                         ProfileName);
INSTANTIATE_TEST_SUITE_P(PerPixelSets, PerPixelEffectsTest, testing::ValuesIn(PerPixelProfiles()),
                         ProfileName);
INSTANTIATE_TEST_SUITE_P(Profiles, EffectsSceneTest,
                         testing::Values(Profile{1, 1}, Profile{1, 2}, Profile{2, 10},
                                         Profile{2, 11}, Profile{3, 13}, Profile{2, 11, true}),
                         ProfileName);

}  // namespace
