// The default shader files drawing scenes in rendering profiles 1 and 2 (per-vertex set), 10 and
// 11 (shadow-volume set) and 13 (the shadow-map set the build writes) on the GL back end,
// offscreen at 128 x 128, read from the packed shader archive as the game mounts it (and once
// loose, from the folder a developer's override.zk names), and read back at probes.
#include "DefaultShaderFilesScene.h"

namespace {

TEST_P(DefaultShaderFilesDrawTest, ATexturedCubeShowsItsTextureLitByAmbientAndTheLight) {
  world.light->GetD3DLightProperties()->Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  Shade(world.AddBox("cube", CVector3(0.0f, 0.0f, 5.0f), 0.5f,
                     world.SolidTexture("red", 0xFFFF0000)));
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR cube = Pixel(pixels, 64, 64);
  // Ambient 0x40 and half the light on the face turned to it.
  EXPECT_GT(Red(cube), 160) << std::hex << cube;
  EXPECT_LT(Red(cube), 220) << std::hex << cube;
  EXPECT_LT(Green(cube), 24) << std::hex << cube;
  EXPECT_LT(Blue(cube), 24) << std::hex << cube;
  EXPECT_EQ(Pixel(pixels, 4, 4) & 0xFFFFFF, 0x0000FFu) << "background";
}

using PerVertexFilesDrawTest = DefaultShaderFilesDrawTest;

TEST_P(PerVertexFilesDrawTest, AWallIsBrighterNearAPointLight) {
  // Off to the left in front of the wall, which is lit at its corners: the light falls off
  // across it from left to right.
  WallBesideAPointLight(CVector3(-4.0f, 0.0f, 6.0f), 0.0f);
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int nearLight = Brightness(Pixel(pixels, 42, 64));
  const int farFromIt = Brightness(Pixel(pixels, 86, 64));
  EXPECT_GT(nearLight, farFromIt + 20) << nearLight << " vs " << farFromIt;
}

// Lighting a quad only at its corners cannot show this: the per-pixel sets alone.
using PerPixelFilesDrawTest = DefaultShaderFilesDrawTest;

TEST_P(PerPixelFilesDrawTest, AWallIsBrighterNearAPointLight) {
  // Close to the wall's left half: only lighting computed per pixel peaks and falls off across
  // one quad.
  WallBesideAPointLight(CVector3(-1.5f, 0.0f, 7.0f), 0.5f);
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int nearLight = Brightness(Pixel(pixels, 48, 64));
  const int middle = Brightness(Pixel(pixels, 64, 64));
  const int farFromIt = Brightness(Pixel(pixels, 80, 64));
  EXPECT_GT(nearLight, middle + 10) << nearLight << " vs " << middle;
  EXPECT_GT(middle, farFromIt + 10) << middle << " vs " << farFromIt;
}

TEST_P(PerPixelFilesDrawTest, ALampBeforeTheMiddleOfAWideWallLightsIt) {
  // Half a unit before the middle of the wall, with a reach of two units: the lamp comes nowhere
  // near the wall's corners, yet lights the middle of it.
  WallBesideAPointLight(CVector3(0.0f, 0.0f, 7.5f), 0.0f);
  const std::vector<D3DCOLOR> ambientOnly = [&] {
    world.light->SetIsActive(0);
    return Draw();
  }();
  world.light->SetIsActive(1);
  world.light->GetRangeEnvelope(0)->SetValue(2.0f);
  world.light->PrepareMatrices(1.0f);
  world.light->UpdateHierarchy(1.0f);
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int lit = Brightness(Pixel(pixels, 64, 64));
  const int unlit = Brightness(Pixel(ambientOnly, 64, 64));
  EXPECT_GT(lit, unlit + 60) << lit << " vs " << unlit;
}

TEST_P(DefaultShaderFilesDrawTest, AWallShowsThroughATransparentBox) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  Shade(world.AddBox("wall", CVector3(0.0f, 0.0f, 10.0f), 2.0f,
                     world.SolidTexture("green", 0xFF00FF00)));
  // Half transparent by its material.
  Shade(world.AddBox("glass", CVector3(0.0f, 0.0f, 5.0f), 0.5f,
                     world.SolidTexture("red", 0xFFFF0000), 0.5f));
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR through = Pixel(pixels, 64, 64);
  const D3DCOLOR wall = Pixel(pixels, 16, 64);
  EXPECT_GT(Green(wall), 240) << std::hex << wall;
  EXPECT_LT(Red(wall), 16) << std::hex << wall;
  // Red added over the green wall, which still shows.
  EXPECT_GT(Red(through), 100) << std::hex << through;
  EXPECT_GT(Green(through), 100) << std::hex << through;
}

TEST_P(DefaultShaderFilesDrawTest, ALuminousBoxShowsItsTextureWhateverTheLightAndAmbient) {
  CMesh* box = world.AddBox("lamp shade", CVector3(0.0f, 0.0f, 5.0f), 0.5f,
                            world.SolidTexture("orange", 0xFFEC7014));
  D3DCOLORVALUE diffuse = {1, 1, 1, 1}, specular = {0, 0, 0, 0}, emissive = {1, 1, 1, 1};
  CVector4 first(1.0f, 0.0f, 0.0f, 0.0f), luminous(0.0f, 0.0f, 0.0f, 1.0f);
  dynamic_cast<CSurface*>(box->GetSurface(0))
      ->CreateMaterial(&diffuse, &specular, &emissive, &first, &luminous, 0);
  Shade(box);
  // Too little light to show the texture whole, and more than enough: neither changes it.
  const struct {
    DWORD ambient;
    float light;
  } cases[] = {{0x000000, 0.5f}, {0xFFFFFF, 1.0f}};
  for (const auto& c : cases) {
    world.scene->SetAmbientColor(c.ambient);
    world.light->GetD3DLightProperties()->Diffuse = {c.light, c.light, c.light, 1.0f};
    const std::vector<D3DCOLOR> pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    const D3DCOLOR face = Pixel(pixels, 64, 64);
    EXPECT_NEAR(Red(face), 0xEC, 4) << std::hex << face << " light " << c.light;
    EXPECT_NEAR(Green(face), 0x70, 4) << std::hex << face << " light " << c.light;
    EXPECT_NEAR(Blue(face), 0x14, 4) << std::hex << face << " light " << c.light;
  }
}

// The mesh's dissolve keyed to `value` throughout and stepped, as a frame's matrix pass steps it.
void Dissolve(CMesh* mesh, float value) {
  CEnvelopeInterface* dissolve = mesh->GetEnvDissolve();
  dissolve->GetChannelEnvelope()->RemoveAllKeys();
  dissolve->GetChannelEnvelope()->AddKeyData(value, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  dissolve->CalcStep(0.0f);
}

// Dissolving surfaces draw with the bank's one dynamic material, refilled for each: each box
// shows its own colour at its own fade, and a fade that changes shows the change.
TEST_P(DefaultShaderFilesDrawTest, DissolvingBoxesShowTheirOwnColourAndFade) {
  world.scene->SetAmbientColor(0xFFFFFF);
  world.light->GetD3DLightProperties()->Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  const auto coloured = [&](const char* name, float x, D3DCOLORVALUE diffuse) {
    CMesh* box =
        world.AddBox(name, CVector3(x, 0.0f, 6.0f), 0.8f, world.SolidTexture("white", 0xFFFFFFFF));
    D3DCOLORVALUE specular = {0, 0, 0, 0}, emissive = {0, 0, 0, 0};
    CVector4 first(1.0f, 0.0f, 0.0f, 0.0f), second(0.0f, 0.0f, 1.0f, 0.0f);
    dynamic_cast<CSurface*>(box->GetSurface(0))
        ->CreateMaterial(&diffuse, &specular, &emissive, &first, &second, 0);
    // A keyed dissolve makes the box a transparent one.
    box->GetEnvDissolve()->SetIsEnvelope(1);
    Dissolve(box, 0.5f);
    Shade(box);
    return box;
  };
  coloured("red", -1.2f, {1, 0, 0, 1});
  CMesh* green = coloured("green", 1.2f, {0, 1, 0, 1});
  // Half of each over the blue clear (blended as the set blends, which only blue shows).
  std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const D3DCOLOR left = Pixel(pixels, 36, 64), right = Pixel(pixels, 92, 64);
  EXPECT_NEAR(Red(left), 128, 12) << std::hex << left;
  EXPECT_LT(Green(left), 12) << std::hex << left;
  EXPECT_LT(Red(right), 12) << std::hex << right;
  EXPECT_NEAR(Green(right), 128, 12) << std::hex << right;

  // The green box alone, fading on from one frame to the next.
  world.scene->GetMesh(0)->SetVisibility(0, 0, 0);
  for (const float dissolve : {0.25f, 0.75f}) {
    Dissolve(green, dissolve);
    pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    const D3DCOLOR faded = Pixel(pixels, 92, 64);
    EXPECT_NEAR(Green(faded), 255 * (1.0f - dissolve), 12) << std::hex << faded;
  }
}

// The first row from the top where column x is not the background.
int TopRow(const std::vector<D3DCOLOR>& pixels, int x) {
  const int height = static_cast<int>(kSide);
  for (int y = 0; y < height; ++y)
    if ((Pixel(pixels, x, y) & 0xFFFFFF) != 0x0000FF) return y;
  return height;
}

TEST_P(DefaultShaderFilesDrawTest, TheEndOfASkinnedStripFollowsItsBone) {
  CMesh* strip = AddSkinnedStrip("strip", CVector3(0.0f, 0.0f, 8.0f), 1.0f);
  Shade(strip);
  const std::string skinned = GetParam().lightingModel == 1 ? "mesh_bones_nomorph.ssh"
                                                            : "NoNormalMap\\mesh_bones_nomorph.ssh";
  ASSERT_EQ(strip->GetShaderFileName(), Folder() + skinned);
  const std::vector<D3DCOLOR> resting = Draw();
  ASSERT_FALSE(resting.empty());
  // Columns near the two ends: the faces span the strip, so its middle bends with it.
  const int left = 64 - 28, right = 64 + 28;
  EXPECT_NEAR(TopRow(resting, left), TopRow(resting, right), 2);
  EXPECT_LT(TopRow(resting, left), 64);

  RaiseEnd(strip, 0.5f);
  const std::vector<D3DCOLOR> raised = Draw();
  EXPECT_NEAR(TopRow(raised, left), TopRow(resting, left), 2);
  EXPECT_LT(TopRow(raised, right), TopRow(resting, right) - 8);
}

// The normal map turns the wall's normal: flat, it faces the light as the wall does; bent along
// its tangent, it faces across the light and the wall takes the ambient only.
TEST_P(PerPixelFilesDrawTest, ANormalMapTurnsTheLitNormal) {
  world.scene->SetAmbientColor(0x202020);
  // A wall of each, the flat one on the left.
  for (const bool flat : {true, false}) {
    CMesh* wall = AddNormalMappedBox(flat ? "flat" : "bent", CVector3(flat ? -1.1f : 1.1f, 0.0f, 8.0f),
                                     1.0f, flat ? 0xFF8080FF : 0xFFFF8080);
    Shade(wall);
    EXPECT_EQ(std::string(wall->GetShaderFileName()),
              Folder() + "NormalMap\\NoHeightMap\\mesh_nobones_nomorph.ssh");
  }
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int flat = Brightness(Pixel(pixels, 40, 64));
  const int bent = Brightness(Pixel(pixels, 88, 64));
  EXPECT_GT(flat, 700) << flat;
  EXPECT_LT(bent, 150) << bent;
}

TEST_P(ShadowDrawTest, ACubeShadowsTheFloorInTheShadowProfilesOnly) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCubeInTheSun());
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  const int shadowed = ShadowedFloor(pixels);
  const int sunny = SunnyFloor(pixels);
  const bool shadows = GetParam().profile == 2 || GetParam().profile == 11;
  EXPECT_GT(sunny, 400);
  if (shadows)
    EXPECT_LT(shadowed * 2, sunny) << shadowed << " vs " << sunny;
  else
    EXPECT_GT(shadowed * 10, sunny * 9) << shadowed << " vs " << sunny;
}

// The whole test scene, each profile against its golden picture; the loose run against the same
// golden as the packed one. The goldens are made by hand and checked by eye (an absolute folder:
// the loading test works in a folder of its own):
// ZK_WRITE_GOLDENS=$PWD/tests/engine/shaders/goldens build/tests/engine_shaders_tests
// --gtest_filter='*Golden*:-*Loose' writes them instead of comparing.
TEST_P(ShadowDrawTest, TheTestSceneMatchesItsGolden) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCubeInTheSun());
  GlassStripReliefAndLamp();
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_EQ(pixels.size(), size_t{kSide} * kSide);

  ExpectGolden(pixels, "profile" + std::to_string(GetParam().profile) + ".png");
}

// The test scene written with the engine's own scene and object writers, its placements in
// motion keys and its textures in files, read back by LoadScene with default shaders (the
// lighting model a new scene starts with and the "shadows" setting pick the profile) and drawn
// against goldens of its own, made like the others.
TEST_P(ShadowDrawTest, TheWrittenTestSceneLoadsWithDefaultShadersAndMatchesItsGolden) {
  TempDir data;
  WorkingFolderScope inData{data.Path()};
  data.Write("textures/white.bmp", EncodeBmp(RgbaImage::Solid(4, 4, 255, 255, 255, 255)));
  data.Write("textures/red.bmp", EncodeBmp(RgbaImage::Solid(4, 4, 255, 0, 0, 255)));
  data.Write("textures/relief.bmp", EncodeBmp(RgbaImage::Solid(4, 4, 0xC0, 0x80, 0xE0, 255)));
  ASSERT_NO_FATAL_FAILURE(FloorAndCubeInTheSun());
  world.AddBox("glass", CVector3(1.4f, -0.6f, 8.0f), 0.4f, nullptr, 0.5f);
  CMesh* strip = AddSkinnedStrip("strip", CVector3(-1.8f, -0.7f, 10.5f), 0.3f);
  RaiseEnd(strip, 0.3f);
  strip->SetUseBones(1);  // the object file keeps the skeleton of a mesh that uses its bones
  AddNormalMappedBox("relief", CVector3(1.8f, -0.5f, 11.0f), 0.5f, 0xFFC080E0);
  const struct {
    const char* texture;
    const char* normalMap;
    float opacity;
  } looks[] = {{"white", nullptr, 1.0f}, {"white", nullptr, 1.0f}, {"red", nullptr, 0.5f},
               {"red", nullptr, 1.0f},   {"white", "relief", 1.0f}};
  ASSERT_EQ(world.scene->GetNumberOfMeshes(), std::size(looks));
  for (UINT i = 0; i < world.scene->GetNumberOfMeshes(); ++i) {
    auto* surface = dynamic_cast<CSurface*>(world.scene->GetMesh(i)->GetSurface(0));
    surface->SetTexture(CSurface::TEXTURE_COLOR0,
                        (data / "textures/" + looks[i].texture + ".bmp").c_str());
    if (looks[i].normalMap != nullptr)
      surface->SetTexture(CSurface::TEXTURE_NORMAL,
                          (data / "textures/" + looks[i].normalMap + ".bmp").c_str());
    float white[3] = {1, 1, 1};
    surface->SetColor(white);
    surface->SetMaterialValue(CSurface::CHANNEL_DIFFUSE, 1.0f);
    surface->SetMaterialValue(CSurface::CHANNEL_TRANSPARENCY, looks[i].opacity);
  }
  const auto key = [](CMotion* motion, UINT channel, float value) {
    motion->GetChannel(channel)->AddKeyData(value, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  };
  // The camera of the other scenes: from above and behind, looking down at the floor.
  CMotion* eye = world.camera->GetMotion(0.0f);
  GenericPassScene::UnitScale(eye);
  key(eye, MOTION_POSITION_Y, 4.0f);
  key(eye, MOTION_POSITION_Z, 3.0f);
  key(eye, MOTION_PITCH, std::atan2(5.0f, 6.0f));
  CMotion* sun = world.light->GetMotion(0.0f);
  GenericPassScene::UnitScale(sun);
  key(sun, MOTION_HEADING, 0.6f);
  key(sun, MOTION_PITCH, 1.0f);
  for (auto role : {CLight::ENVELOPE_RED, CLight::ENVELOPE_GREEN, CLight::ENVELOPE_BLUE})
    world.light->GetEnvelope(role)->SetValue(1.0f);
  // Dimmer than the built scene's sun, so that the floor keeps its shadows short of white.
  world.light->GetEnvelope(CLight::ENVELOPE_INTENSITY)->SetValue(0.6f);
  auto* lamp = new CLight(&world.banks.Renderer(), &world.banks.bench.log, world.scene);
  world.scene->AppendWorldObject(lamp);
  lamp->SetName("lamp");
  lamp->SetType(LIGHT_POINT);
  CMotion* place = lamp->GetMotion(0.0f);
  GenericPassScene::UnitScale(place);
  key(place, MOTION_POSITION_X, 1.0f);
  key(place, MOTION_POSITION_Y, 0.5f);
  key(place, MOTION_POSITION_Z, 9.5f);
  lamp->GetRangeEnvelope(0)->SetValue(30.0f);
  lamp->GetEnvelope(CLight::ENVELOPE_INTENSITY)->SetValue(0.3f);
  lamp->GetEnvelope(CLight::ENVELOPE_RED)->SetValue(0.6f);
  lamp->GetEnvelope(CLight::ENVELOPE_GREEN)->SetValue(0.5f);
  lamp->GetEnvelope(CLight::ENVELOPE_BLUE)->SetValue(0.2f);
  world.scene->SetName("room");
  world.scene->SetDirectory((data.Path() + "/").c_str());

  bool made = false;
  CZKReader files(&world.banks.Renderer(), &world.banks.bench.log, made);
  ASSERT_TRUE(made);
  CZKSSceneFileReader reader(&files);
  CEngineContext& context = *GetEngineContext();
  context.ports.sceneFiles.Set(&reader);
  context.pZKReader = &files;
  ASSERT_EQ(CZeKorbD3D::Instance()->SaveSceneToZKS(world.scene, 0), 1u) << world.banks.bench.Errors();
  // The profiles without shadows are those of a game that turns them off.
  CSettings settings;
  const UINT profile = GetParam().profile;
  if (profile == 1 || profile == 10 || profile == 13) settings.AddSetting("shadows")->SetInt(0);
  CSettings* const startingSettings = context.pSettings;
  context.pSettings = &settings;
  const WORD startingModel = context.wPresetValue;
  context.wPresetValue = static_cast<WORD>(GetParam().lightingModel);
  CSceneInterface* loaded = nullptr;
  CZeKorbD3D::Instance()->LoadScene(&loaded, "room", 1, 0, nullptr, nullptr, nullptr);
  context.wPresetValue = startingModel;
  context.pSettings = startingSettings;
  context.ports.sceneFiles.Reset();
  context.pZKReader = nullptr;
  ASSERT_NE(loaded, nullptr) << world.banks.bench.Errors();
  std::unique_ptr<CSceneInterface, void (*)(CSceneInterface*)> owned(
      loaded, [](CSceneInterface* scene) { scene->Release(); });
  auto* scene = dynamic_cast<CScene*>(loaded);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetShadowMode(), profile);
  ASSERT_EQ(scene->GetNumberOfMeshes(), std::size(looks));
  EXPECT_EQ(scene->GetMesh(3)->GetNumberOfBones(), 2u);
  // What the game's frame does before drawing: textures in, placements evaluated, the view's
  // projection made.
  world.banks.Renderer().GetTextureStorageInterface()->LoadAllTextures();
  scene->SetFrame(0.0f);
  scene->PrepareMatrices();
  scene->UpdateHierarchy();
  auto* camera = dynamic_cast<CCamera*>(scene->GetCamera(0));
  ASSERT_NE(camera, nullptr);
  camera->CalculateProjectionMatrix(0.5f, 1000.0f, 1.0f);
  ExpectGolden(Draw(scene), "loaded_profile" + std::to_string(profile) + ".png");
}

INSTANTIATE_TEST_SUITE_P(DefaultShaderSets, DefaultShaderFilesDrawTest,
                         testing::Values(Profile{1, 1}, Profile{2, 10}, Profile{3, 13}), ProfileName);
INSTANTIATE_TEST_SUITE_P(Profiles, ShadowDrawTest,
                         testing::Values(Profile{1, 1}, Profile{1, 2}, Profile{2, 10},
                                         Profile{2, 11}, Profile{3, 13}, Profile{2, 11, true}),
                         ProfileName);
INSTANTIATE_TEST_SUITE_P(PerVertexSet, PerVertexFilesDrawTest, testing::Values(Profile{1, 1}),
                         ProfileName);
INSTANTIATE_TEST_SUITE_P(PerPixelSets, PerPixelFilesDrawTest,
                         testing::Values(Profile{2, 10}, Profile{3, 13}), ProfileName);

}  // namespace
