// A shadow caster as a level gets it, drawn by the default shader files on the GL back end: its
// meshes join a scene already prepared without one, which then takes its shadow profile.
#include <gtest/gtest.h>

#include "DefaultShaderFilesScene.h"

namespace {

class ShadowCasterDrawTest : public ShadowDrawTest {
 protected:
  // The profile of the test's lighting model without shadows.
  static UINT Unshadowed() { return GetParam().profile == 2 ? 1 : 10; }
};

// The game's order: the level's scene is prepared with its floor alone; a level object loaded
// into a scene of its own, and prepared there, then moves its meshes into it.
TEST_P(ShadowCasterDrawTest, ACasterJoiningAPreparedSceneShadowsItsFloor) {
  ASSERT_NO_FATAL_FAILURE(FloorInTheSun());
  ASSERT_EQ(world.scene->ApplyDefaultShader(nullptr, nullptr, nullptr), 1u)
      << world.banks.bench.Errors();
  EXPECT_EQ(world.scene->GetShadowMode(), Unshadowed());

  auto* furniture = new PassesTestScene(&world.banks.Renderer(), &world.banks.bench.log);
  furniture->SetLightingModel(GetParam().lightingModel);
  CMesh* cube = AddShadowCasterBox(world, "cube", kCubeCentre, kCubeHalf, furniture);
  ASSERT_EQ(cube->GetCanCastShadowVolume(), 1u) << world.banks.bench.Errors();
  ASSERT_EQ(furniture->ApplyDefaultShader(nullptr, nullptr, nullptr), 1u)
      << world.banks.bench.Errors();
  CSceneInterface* from = furniture;
  ASSERT_EQ(world.scene->CScene::AddMeshes(&from, WORLD_OBJECT_MESH), 1u);
  furniture->Release();
  EXPECT_EQ(world.scene->GetShadowMode(), GetParam().profile);

  const std::vector<D3DCOLOR> pixels = Draw(world.scene, world.scene->GetShadowMode());
  ASSERT_FALSE(pixels.empty());
  EXPECT_LT(ShadowedFloor(pixels) * 2, SunnyFloor(pixels))
      << ShadowedFloor(pixels) << " vs " << SunnyFloor(pixels);
}

INSTANTIATE_TEST_SUITE_P(ShadowProfiles, ShadowCasterDrawTest,
                         testing::Values(Profile{1, 2}, Profile{2, 11}), ProfileName);

}  // namespace
