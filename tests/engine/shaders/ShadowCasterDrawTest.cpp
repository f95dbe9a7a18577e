// A shadow caster as a level gets it, drawn by the default shader files on the GL back end: its
// meshes join a scene already prepared without one, which then takes its shadow profile.
#include <gtest/gtest.h>

#include <vector>

#include "DefaultShaderFilesScene.h"

namespace {

class ShadowCasterDrawTest : public ShadowDrawTest {
 protected:
  // The profile of the test's lighting model without shadows.
  static UINT Unshadowed() { return GetParam().profile == 2 ? 1 : 10; }
  // The floor beside the cube's foot, away from the light, is in its shadow, seen from the usual
  // place and from far away; `lit` is a point of the floor out of it.
  void ExpectShadowAtTheFoot(const CVector3& lit);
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
  CMesh* cube =
      AddShadowCasterBox(world, "cube", kCubeCentre, kCubeHalf, furniture, GetParam().casterScale);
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

// The test scene seen from twenty times as far through a lens twenty times as long: nearly the
// same picture, the cube a hundred and fifty units from the camera. Its shadow stays at its
// foot and its top, facing the light, stays lit: the volumes are pushed off the caster by a
// length that grows neither with the distance nor with the caster's scale, and reach the floor
// at every scale.
void ShadowCasterDrawTest::ExpectShadowAtTheFoot(const CVector3& lit) {
  CCamera& camera = *world.camera;
  CVector3 target(0.0f, -1.0f, 9.0f);
  const CVector3 usualEye(0.0f, 4.0f, 3.0f);
  const float zoom = camera.GetZoomEnvelope(0)->GetValue();
  // The floor beside the cube's foot on the side away from the light.
  const CVector3 foot[] = {{0.05f, -1.0f, 8.7f}, {0.1f, -1.0f, 8.7f}, {0.2f, -1.0f, 9.0f}};
  for (const float distance : {1.0f, 20.0f}) {
    SCOPED_TRACE(testing::Message() << distance << " times as far");
    CVector3 eye = target + (usualEye - target) * distance;
    camera.LookAt(&eye, &target, 0.0f);
    camera.GetZoomEnvelope(0)->SetValue(zoom * distance);
    camera.CalculateProjectionMatrix(1.0f, 1000.0f, 1.0f);
    const ShaderFilesPicture picture(Draw(), kSide);
    ASSERT_FALSE(picture.Empty());
    const int light = picture.BrightnessAt(camera, lit);
    for (const CVector3& point : foot)
      EXPECT_LT(picture.BrightnessAt(camera, point) * 2, light)
          << point.x << ", " << point.z << " against " << light;
    const int top = picture.BrightnessAt(camera, kCubeCentre + CVector3(0.0f, kCubeHalf, 0.0f));
    EXPECT_GE(top * 2, light) << "the lit top " << top << " against " << light;
  }
}

TEST_P(ShadowCasterDrawTest, AFarCasterKeepsTheSunsShadowAtItsFoot) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCubeInTheSun());
  ExpectShadowAtTheFoot(CVector3(0.4f, -1.0f, 8.55f));
}

TEST_P(ShadowCasterDrawTest, AFarCasterKeepsALampsShadowAtItsFoot) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCubeInTheSun());
  // Up and to the left of the cube, in place of the sun: its shadow falls the same way.
  PointLightAt(CVector3(-3.0f, 4.0f, 8.6f));
  ExpectShadowAtTheFoot(CVector3(1.5f, -1.0f, 8.55f));
}

// Both shadow profiles with casters made in centimetres, in metres and a hundred times larger.
std::vector<Profile> ShadowProfilesAndCasterScales() {
  std::vector<Profile> all;
  for (const float scale : {0.01f, 0.03f, 0.1f, 1.0f, 10.0f, 100.0f})
    for (const Profile& profile : {Profile{1, 2}, Profile{2, 11}})
      all.push_back({profile.lightingModel, profile.profile, false, scale});
  return all;
}

INSTANTIATE_TEST_SUITE_P(ShadowProfiles, ShadowCasterDrawTest,
                         testing::ValuesIn(ShadowProfilesAndCasterScales()), ProfileName);

}  // namespace
