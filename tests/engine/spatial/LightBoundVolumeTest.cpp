/*
 * Tests the bounding box that a light volume derives from its fake light's range, cone and type,
 * and the queries made on that box: clip-space visibility, axis-aligned collision with another
 * light's box and a mesh's box, and drawing through a recording renderer. Each test builds a
 * CLightBoundVolume over a fake light and a recording log, and calls Calculate before it reads the
 * box or queries it. Light boxes lie in the light's own space. The point light sits at the centre
 * of its box, and the spot's box opens along +z from the light.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "FakeBoundLight.h"
#include "FakeBoundVolumeMesh.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "spatial/LightBoundVolume.h"
#include "spatial/MeshBoundVolume.h"

namespace {

// Type codes the fake light reports. The volume builds boxes only for point and spot lights, and
// logs an error for any other code.
constexpr WORD kDistant = 0, kPoint = 1, kSpot = 2;

// Spot boxes come from the tangent of the cone angle, so components are compared within 1e-4 and
// not exactly.
void ExpectVector(const CVector3& actual, const CVector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

struct LightBoundVolumeTest : testing::Test {
  // A light of the type with constant range and cone values, its box calculated.
  static std::unique_ptr<FakeBoundLight> MakeLight(WORD type, float range, float cone = 0) {
    // Only sets values: every caller still calls Calculate itself before reading the box.
    auto light = std::make_unique<FakeBoundLight>(type);
    light->range.value = range;
    light->coneAngle.value = cone;
    return light;
  }
  CRecordingEngineLog log;
};

// Boxes for a light's box to collide with, both from (-1, -1, -1) to (1, 1, 1) in their own
// space: a point light's of range 1 and a mesh's.
struct LightBoxCollisionTest : LightBoundVolumeTest {
  // otherLight is declared before otherVolume, so the light exists when the volume is built on it.
  // A mesh of just the two opposite corners gives its volume the box from -1 to 1.
  LightBoxCollisionTest() {
    otherVolume.Calculate();
    auto meshOwner = std::make_unique<FakeBoundVolumeMesh>();
    meshOwner->AddVertex({-1, -1, -1});
    meshOwner->AddVertex({1, 1, 1});
    meshVolume = std::make_unique<CMeshBoundVolume>(std::move(meshOwner));
    meshVolume->Calculate();
  }
  // Whether the volume meets the other light's box and the mesh's box, each placed by `placement`
  // (which must give both the same answer).
  UINT Collides(CLightBoundVolume& volume, CMatrix placement) {
    // The casts pick the light and mesh overloads of CheckAACollision, so both paths are checked
    // against the same placement.
    const UINT withLight =
        volume.CheckAACollision(static_cast<CLightBoundVolumeInterface*>(&otherVolume), placement);
    EXPECT_EQ(volume.CheckAACollision(static_cast<CMeshBoundVolumeInterface*>(meshVolume.get()),
                                      placement),
              withLight);
    return withLight;
  }
  std::unique_ptr<FakeBoundLight> otherLight = MakeLight(kPoint, 1);
  CLightBoundVolume otherVolume{otherLight.get(), &log};
  std::unique_ptr<CMeshBoundVolume> meshVolume;
};

TEST_F(LightBoundVolumeTest, BoxesFromRangeAndCone) {
  const struct {
    WORD type;
    float range, cone;
    CVector3 minimum, maximum;
  } cases[] = {
      {kPoint, 5, 0, {-5, -5, -5}, {5, 5, 5}},
      {kSpot, 10, 45, {-10, -10, 0}, {10, 10, 10}},
      {kSpot, 10, 0, {0, 0, 0}, {0, 0, 10}},
      {kSpot, 4, 30, {-2.309401f, -2.309401f, 0}, {2.309401f, 2.309401f, 4}},
      // From 90 degrees the cone has no bounded width: the whole range around the light.
      {kSpot, 10, 90, {-10, -10, -10}, {10, 10, 10}},
      {kSpot, 10, 120, {-10, -10, -10}, {10, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cone);
    auto light = MakeLight(c.type, c.range, c.cone);
    CLightBoundVolume volume(light.get(), &log);
    volume.Calculate();
    CVector3 minimum, maximum, extents, centre;
    ExpectVector(*volume.GetMin(&minimum), c.minimum);
    ExpectVector(*volume.GetMax(&maximum), c.maximum);
    // Centre and extents must match min and max. For the point light of range 5 that means centre
    // (0, 0, 0) and extents (5, 5, 5).
    ExpectVector(*volume.GetPosition(&centre), (c.minimum + c.maximum) * 0.5f);
    ExpectVector(*volume.GetExtents(&extents), (c.maximum - c.minimum) * 0.5f);
    // Point 0 is the minimum corner and point 6 is (min.x, max.y, max.z). For the range-5 point
    // light, point 6 is (-5, 5, 5).
    EXPECT_EQ(volume.GetPoints()[0], CVector4(minimum));
    EXPECT_EQ(volume.GetPoints()[6], CVector4(minimum.x, maximum.y, maximum.z, 1));
  }
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(LightBoundVolumeTest, CalculateEvaluatesAtFrameZeroRecalculateTakesCurrentValues) {
  auto light = MakeLight(kSpot, 0);
  light->range.isEnvelope = 1;
  // An envelope range with one key of 6 at frame 0, so the frame-0 box reaches 6.
  light->range.channel.AddKeyData(6, 0, KEY_SHAPE_TCB, 0, 0, 0, 0, 0, 0, 0);
  light->coneAngle.value = 45;
  CLightBoundVolume volume(light.get(), &log);

  volume.Calculate();
  EXPECT_EQ(light->range.steppedFrames, std::vector<float>{0.0f});
  EXPECT_TRUE(light->coneAngle.steppedFrames.empty());  // constant: not evaluated
  CVector3 maximum;
  ExpectVector(*volume.GetMax(&maximum), {6, 6, 6});

  light->range.value = 2;  // the envelope's value as the light's matrix pass left it
  // Recalculate reads the values as they stand and steps no envelope, so steppedFrames still holds
  // only frame 0 and the box shrinks to 2.
  volume.Recalculate();
  EXPECT_EQ(light->range.steppedFrames.size(), 1u);
  ExpectVector(*volume.GetMax(&maximum), {2, 2, 2});
}

TEST_F(LightBoundVolumeTest, DistantAndUnknownLightsLogAndKeepTheBox) {
  auto light = MakeLight(kPoint, 3);
  CLightBoundVolume volume(light.get(), &log);
  volume.Calculate();
  // A later type with no box leaves the last box (range 3) in place, even though the range is now
  // 50.
  light->type = kDistant;
  light->range.value = 50;
  volume.Calculate();
  light->type = 7;
  volume.Recalculate();
  CVector3 maximum;
  ExpectVector(*volume.GetMax(&maximum), {3, 3, 3});
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "ERROR! - Can't Calculate BBox For Distant Light\n"
            "ERROR! - Can't Calculate BBox For Another Light Than Spot Or Point\n");
}

TEST_F(LightBoundVolumeTest, VisibilityTransformsTheBoxAndCullsBehindTheCamera) {
  auto light = MakeLight(kPoint, 1);
  CLightBoundVolume volume(light.get(), &log);
  volume.Calculate();
  // A clip matrix whose w is 1 and whose z is the light's z.
  CMatrix clip;
  // With identity rotation the light's box spans z from -6 to -4, so every corner is behind and
  // its clip code has bit 32 set.
  clip.SetMove(0, 0, -5);  // behind: every z <= 0
  EXPECT_EQ(volume.CheckVisibility(clip), 0);
  BYTE codes[8];
  volume.ComputeClipCodes(codes);
  for (BYTE code : codes) EXPECT_EQ(code & 32, 32);
  CVector3 position;
  ExpectVector(*volume.GetTransformedPosition(&position), {0, 0, -5});

  clip.SetMove(0.5f, 0, 0.5f);  // straddles the near and right planes
  // The box now spans -0.5 to 1.5 on x and z, part of it in front of the camera, so it counts as
  // visible.
  EXPECT_EQ(volume.CheckVisibility(clip), 1);
  CVector3 minimum, maximum;
  volume.GetMinTransformed(&minimum);
  volume.GetMaxTransformed(&maximum);
  ExpectVector(minimum, {-0.5f, -1, -0.5f});
  ExpectVector(maximum, {1.5f, 1, 1.5f});
}

TEST_F(LightBoxCollisionTest, CollisionWithLightsAndMeshesInThisLightsSpaceTouchingCounts) {
  auto light = MakeLight(kPoint, 1);
  light->PlaceAt(10, 0, 0);
  light->frame = 4;
  CLightBoundVolume volume(light.get(), &log);
  volume.Calculate();
  const struct {
    float otherX;
    UINT overlap;
  } cases[] = {{12, 1}, {8, 1}, {10, 1}, {12.01f, 0}, {7.99f, 0}, {0, 0}};
  for (const auto& c : cases) {
    CMatrix placement;
    placement.SetMove(c.otherX, 0, 0);
    EXPECT_EQ(Collides(volume, placement), c.overlap) << c.otherX;
  }
  // The light's matrix is taken at the light's own frame.
  EXPECT_EQ(light->matrixFrames.back(), 4.0f);
}

// The other box goes into this light's space whole: its matrix scales and turns its extents
// as well as moving its centre.
TEST_F(LightBoxCollisionTest, CollisionTakesTheOtherBoxScaledAndTurned) {
  auto light = MakeLight(kPoint, 1);
  CLightBoundVolume volume(light.get(), &log);
  volume.Calculate();
  CMatrix scaled, move, turned, stretched, lift;
  scaled.SetScale(10, 10, 10);
  move.SetMove(8, 0, 0);
  stretched.SetScale(5, 0.1f, 0.1f);
  turned.SetRotateZ(1.5707964f);
  lift.SetMove(0, 3, 0);
  const struct {
    const char* name;
    CMatrix placement;
    UINT overlap;
  } cases[] = {
      {"scaled x10 over the light", scaled * move, 1},
      {"a long box stood up over the light", stretched * turned * lift, 1},
      {"moved past it unscaled", move, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Collides(volume, c.placement), c.overlap) << c.name;
}

TEST_F(LightBoundVolumeTest, DrawsTheBoxLikeAMeshFrameBox) {
  auto light = MakeLight(kSpot, 10, 45);
  CLightBoundVolume volume(light.get(), &log);
  volume.Calculate();
  RecordingDrawRenderer renderer;
  CMatrix place;
  place.SetMove(1, 2, 3);
  volume.Draw(&renderer, &place);

  const std::vector<std::string> calls = {"transform 256",     "fvf 450", "vertex shader null",
                                          "pixel shader null", "draw",    "state 8=2",
                                          "draw",              "state 8=3"};
  EXPECT_EQ(renderer.calls, calls);
  ASSERT_EQ(renderer.draws.size(), 2u);
  // The placement goes to the renderer as a transform, so the drawn vertices stay in the light's
  // own space.
  EXPECT_EQ(renderer.transforms[0].second, place);
  // 36 indices index the 8 box corners, which makes 12 triangles.
  EXPECT_EQ(renderer.draws[0].indices.size(), 36u);
  EXPECT_EQ(renderer.draws[0].vertexCount, 8u);
  float corner7[3];
  // Each drawn vertex takes 28 bytes and starts with its position. Corner 7 is the maximum corner,
  // (10, 10, 10) for this spot, and it is not moved by the placement (1, 2, 3).
  std::memcpy(corner7, renderer.draws[1].vertexBytes.data() + 7 * 28, sizeof corner7);
  EXPECT_FLOAT_EQ(corner7[0], 10);
  EXPECT_FLOAT_EQ(corner7[2], 10);
}

}  // namespace
