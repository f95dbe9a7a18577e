/*
 * Tests the engine's camera through a fixture that sets a 640x480 video mode, a recording renderer
 * and log, and a test scene that already holds one camera. Most tests place the camera, run
 * PrepareMatrices and then UpdateHierarchy for a frame, and read back the view, camera, rotation
 * and projection matrices with the direction and position vectors. Fake meshes, lights and bound
 * volumes record what the camera asked of them, so the tests can check visibility lists, their
 * order and the frames passed on. The last group drives the scene's active camera, which installs
 * the camera's matrices on the renderer and collects its lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "EngineContextScope.h"
#include "FakeLightBoundVolume.h"
#include "FakeMeshBoundVolume.h"
#include "FakeSceneLight.h"
#include "FakeSceneMesh.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "RecordingSoundServer.h"
#include "TestScene.h"
#include "scene/Camera.h"
#include "scene/Null.h"

namespace {

// Single-precision pi, used for quarter-turn headings and roll angles.
constexpr float kPi = 3.14159265358979f;

// Compares all sixteen elements, and on failure names the element in the one-based _rc form that
// the matrix fields such as _22 and _43 use elsewhere in these tests.
void ExpectMatrixNear(const CMatrix& actual, const CMatrix& expected, float tolerance = 1e-5f) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
          << "element _" << row + 1 << column + 1;
}

void ExpectVectorNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Walks the sixteen elements as row i/4 and column i%4. Degenerate inputs, such as looking at the
// eye itself or a target parented below the camera, must not leave NaN or infinity in any matrix.
bool AllFinite(const CMatrix& matrix) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(matrix.m[i / 4][i % 4])) return false;
  return true;
}

// Builds the camera-to-world matrix the camera is expected to produce from a placement. The
// rotation components map as roll about Z from z, pitch about X from y and heading about Y from x,
// applied in that order and followed by the move. Vectors multiply on the left (see c.at * view
// below), so the Z rotation acts first.
CMatrix Placement(const CVector3& rotation, const CVector3& position) {
  CMatrix placement;
  placement.SetRotateZ(rotation.z);
  placement.RotateX(rotation.y);
  placement.RotateY(rotation.x);
  placement.Move(position.x, position.y, position.z);
  return placement;
}

class CameraTest : public ::testing::Test {
 protected:
  // The config must hold the video mode before the first camera is built, because a new camera
  // copies its screen size from it. With no sound server set, listener flags are refused until a
  // test installs one.
  CameraTest() {
    config.wWidth = 640;
    config.wHeight = 480;
    context->pConfig = &config;
    context->pSoundServer = nullptr;
    scene = new TestScene(&renderer, &log);
    camera = AddCamera();
  }
  // The destructor body runs before the members are destroyed, so the scene is released while the
  // renderer, log and context it was built with still exist. Only the scene is released here; the
  // tests never delete the objects they append.
  ~CameraTest() override { scene->Release(); }

  // The scene numbers cameras in the order they are appended, so the fixture's own camera is
  // camera 0 and the first one added here is camera 1.
  CCamera* AddCamera() {
    auto* added = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(added);
    return added;
  }
  // The volume may be nullptr. The mesh sits on the world Z axis, so its z alone sets its distance
  // from a camera placed on that axis.
  FakeSceneMesh* AddMesh(CMeshBoundVolumeInterface* volume, float z) {
    auto* mesh = new FakeSceneMesh(scene, volume);
    mesh->PlaceAt(0.0f, 0.0f, z);
    scene->AppendWorldObject(mesh);
    return mesh;
  }
  // Places the light on the Z axis, as AddMesh does, so that z orders lights by distance.
  FakeSceneLight* AddLight(WORD type, CLightBoundVolumeInterface* volume, float z) {
    auto* light = new FakeSceneLight(scene, type, volume);
    light->PlaceAt(0.0f, 0.0f, z);
    scene->AppendWorldObject(light);
    return light;
  }
  // Places the camera and runs both passes at frame 0.
  void Place(const CVector3& rotation, const CVector3& position) {
    camera->SetRotation(rotation);
    camera->SetPosition(position);
    // PrepareMatrices runs before UpdateHierarchy. The hierarchy pass does its work only once for
    // each matrix pass, as HierarchyPassRunsOncePerMatrixPass shows.
    camera->PrepareMatrices(0.0f);
    camera->UpdateHierarchy(0.0f);
  }

  // Declared first so it is built before, and destroyed after, every member that uses the context.
  EngineContextScope context;
  ZeKorbConfig config{};
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  TestScene* scene;
  CCamera* camera;
};

// A camera reports world object type 2, and parent type reads 2 for a camera parent as well. The
// aspect is height over width, 480 / 640 = 0.75. Frame and both visible-list stamps read -1 before
// any pass. The projection and world-to-camera matrices start as identity.
TEST_F(CameraTest, NewCameraTakesTheVideoModeAndStandardLens) {
  EXPECT_EQ(camera->GetWorldObjectType(), 2u);
  EXPECT_EQ(camera->GetXScreenCoordinate(), 640.0f);
  EXPECT_EQ(camera->GetYScreenCoordinate(), 480.0f);
  EXPECT_EQ(camera->GetAspect(), 0.75f);
  EXPECT_EQ(camera->GetNearClipPlane(), 1.0f);
  EXPECT_EQ(camera->GetFarClipPlane(), 10000.0f);
  EXPECT_EQ(camera->GetZoomEnvelope(1)->GetValue(), 3.2f);
  EXPECT_EQ(camera->GetFrame(), -1.0f);
  EXPECT_EQ(camera->GetVisibleMeshesStamp(), -1.0f);
  EXPECT_EQ(camera->GetVisibleLightsStamp(), -1.0f);
  EXPECT_EQ(camera->GetVisibleMeshCapacity(), 256u);
  EXPECT_EQ(*camera->GetProjectionMatrix(), CMatrix::Identity());
  EXPECT_EQ(*camera->GetCurrentWorld2CameraMatrix(), CMatrix::Identity());
  EXPECT_EQ(*camera->GetCurrentRotationMatrix(), CMatrix());
  EXPECT_EQ(camera->GetListenerFlags(), 0);
  EXPECT_EQ(scene->GetCamera(0), camera);
}

// The imported zoom envelope is keyed to 2 at frame 0 and to 4 at frame 10, both linear, so frame
// 5 gives 3. The projection then holds that zoom in _22 and zoom × aspect = 3 × 0.75 in _11. The
// WORLD_OBJECT_NULL target kind reads back as type 4.
TEST_F(CameraTest, ImportedCameraZoomsThroughItsKeyedEnvelope) {
  CChannelEnvelope zoom;
  zoom.AddKeyData(2.0f, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  zoom.AddKeyData(4.0f, 10.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  auto* imported = new CCamera(&renderer, &log, 1, &zoom, 3.2f, WORLD_OBJECT_NULL, 3);
  imported->SetOwnerScene(scene);
  scene->AppendWorldObject(imported);
  EXPECT_EQ(imported->GetTargetType(), 4u);
  EXPECT_EQ(imported->GetTagetNumber(), 3u);
  EXPECT_EQ(imported->GetScene(), scene);
  imported->PrepareMatrices(5.0f);
  imported->UpdateHierarchy(5.0f);
  EXPECT_NEAR(imported->GetProjectionMatrix()->_22, 3.0f, 1e-5f);
  EXPECT_NEAR(imported->GetProjectionMatrix()->_11, 3.0f * 0.75f, 1e-5f);
}

// The aspect is height × (1 − 2 × letterbox) / width. For example, 480 × (1 − 0.2) / 640 = 0.6,
// and 600 × 0.5 / 800 = 0.375.
TEST_F(CameraTest, AspectFollowsTheLetterbox) {
  struct Case {
    float letterbox, width, height, aspect;
  };
  for (const Case& c : {Case{0.0f, 640, 480, 0.75f}, Case{0.1f, 640, 480, 0.6f},
                        Case{0.25f, 800, 600, 0.375f}, Case{0.0f, 1600, 900, 0.5625f}}) {
    renderer.wideScreenFactor = c.letterbox;
    camera->SetScreenCoordinates(c.width, c.height);
    EXPECT_NEAR(camera->GetAspect(), c.aspect, 1e-6f) << c.letterbox << " " << c.width;
  }
  // No screen size yet: the aspect is kept rather than divided by zero.
  camera->SetScreenCoordinates(0.0f, 0.0f);
  EXPECT_NEAR(camera->GetAspect(), 0.5625f, 1e-6f);
}

// Each case gives the world-to-camera rotation. The expected view is the move by −eye followed by
// that rotation, the camera matrix is its inverse, and the rotation matrix read back is the
// inverse rotation, which maps camera to world.
TEST_F(CameraTest, LookAtBuildsHandComputedMatrices) {
  struct Case {
    CVector3 eye, at;
    float roll;
    CMatrix rotation;  // world to camera, rotation only
  };
  // cos 45° = sin 45°, the entries of the 45-degree pitch case.
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      // Straight ahead: no rotation.
      {{1, 2, 3}, {1, 2, 13}, 0.0f, CMatrix::Identity()},
      // Looking along +X: yaw -90 degrees brings +X onto the camera's Z.
      {{0, 0, 0}, {10, 0, 0}, 0.0f, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
      // Looking up 45 degrees.
      {{0, 0, 0}, {0, 1, 1}, 0.0f, {1, 0, 0, 0, 0, h, h, 0, 0, -h, h, 0, 0, 0, 0, 1}},
      // Rolled a quarter turn.
      {{0, 0, 0}, {0, 0, 1}, -kPi / 2, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    CVector3 eye = c.eye, at = c.at;
    camera->LookAt(&eye, &at, c.roll);
    CMatrix translation;
    translation.SetMove(-c.eye.x, -c.eye.y, -c.eye.z);
    // Translation comes before rotation because points are row vectors: p × T × R first moves the
    // eye to the origin, then turns.
    const CMatrix view = translation * c.rotation;
    ExpectMatrixNear(*camera->GetCurrentWorld2CameraMatrix(), view);
    ExpectMatrixNear(*camera->GetCurrentMatrix(), MatrixInverse(view));
    ExpectMatrixNear(*camera->GetCurrentRotationMatrix(), MatrixInverse(c.rotation));
    // The direction is at − eye without normalising, for example (10, 0, 0) in the second case.
    ExpectVectorNear(*camera->GetDirectionVector(), c.at - c.eye);
    // The eye the lit passes and the distances of the visible lists are measured from.
    ExpectVectorNear(*camera->GetPositionVector(), c.eye);
    // The look-at point lands on the camera's +Z axis.
    const CVector3 seen = c.at * view;
    EXPECT_NEAR(seen.x, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.y, 0.0f, 1e-5f);
    EXPECT_GT(seen.z, 0.0f);
  }
}

// When eye equals at, there is no direction to look along. The second call uses roll 0 instead of
// 0.3, yet the rotation stays the same, so roll is ignored as well and only the translation
// follows the new eye.
TEST_F(CameraTest, LookAtTheEyeItselfKeepsTheOrientation) {
  CVector3 eye(0, 0, 0), at(10, 0, 0);
  camera->LookAt(&eye, &at, 0.3f);
  const CMatrix rotation = *camera->GetCurrentRotationMatrix();
  const CVector3 direction = *camera->GetDirectionVector();

  CVector3 moved(5, 1, 0);
  camera->LookAt(&moved, &moved, 0.0f);
  EXPECT_TRUE(AllFinite(*camera->GetCurrentWorld2CameraMatrix()));
  EXPECT_TRUE(AllFinite(*camera->GetCurrentMatrix()));
  EXPECT_TRUE(AllFinite(*camera->GetProjectionMatrix()));
  EXPECT_EQ(*camera->GetCurrentRotationMatrix(), rotation);
  EXPECT_EQ(*camera->GetDirectionVector(), direction);
  // The camera still moves to the new eye.
  ExpectVectorNear(CVector3() * *camera->GetCurrentMatrix(), moved);
}

// The expected layout is _11 = zoom × aspect, _22 = zoom, _33 = q = far / (far − near), _34 = 1
// and _43 = −near × q. In the second call, zoom 2 and aspect 0.5 give _11 = 1, and near 2 with far
// 102 give 102 / 100 = 1.02 and −2.04.
TEST_F(CameraTest, ProjectionFromZoomAspectAndClipPlanes) {
  camera->CalculateProjectionMatrix(1.0f, 10000.0f, 0.75f);
  const float q = 10000.0f / 9999.0f;
  ExpectMatrixNear(*camera->GetProjectionMatrix(),
                   {3.2f * 0.75f, 0, 0, 0, 0, 3.2f, 0, 0, 0, 0, q, 1, 0, 0, -q, 0});

  camera->GetZoomEnvelope(1)->SetValue(2.0f);
  camera->CalculateProjectionMatrix(2.0f, 102.0f, 0.5f);
  ExpectMatrixNear(*camera->GetProjectionMatrix(),
                   {1.0f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, 1.02f, 1, 0, 0, -2.04f, 0});

  // Equal clip planes would divide by zero: the projection stays and a warning says why.
  const CMatrix kept = *camera->GetProjectionMatrix();
  camera->CalculateProjectionMatrix(5.0f, 5.0f, 0.75f);
  EXPECT_EQ(*camera->GetProjectionMatrix(), kept);
  EXPECT_NE(log.TextAt(2).find("Equal Clip Planes"), std::string::npos);
}

// After one pass the camera matrix equals the placement built above, and the frame reads 0.
TEST_F(CameraTest, PassesTurnThePlacementIntoTheViewMatrix) {
  const CVector3 rotation(0.5f, 0.2f, 0.3f), position(4, -2, 7);
  Place(rotation, position);
  ExpectMatrixNear(*camera->GetCurrentMatrix(), Placement(rotation, position));
  ExpectVectorNear(*camera->GetPositionVector(), position);
  EXPECT_EQ(camera->GetFrame(), 0.0f);

  CVector3 world, local;
  camera->GetPosition(&world, 0);
  ExpectVectorNear(world, position);
  // The world rotation read back from the look direction matches the placement.
  camera->GetRotation(&world, 0);
  camera->GetRotation(&local, 1);
  // There is no parent, so the world and local rotations must agree.
  ExpectVectorNear(world, rotation);
  ExpectVectorNear(local, rotation);
}

// The parent's matrices are prepared first, so the child's pass combines its local (0, 0, 5) with
// the parent's (10, 0, 0) into (10, 0, 5).
TEST_F(CameraTest, ParentMovesTheCamera) {
  CCamera* parent = AddCamera();
  parent->SetPosition({10, 0, 0});
  camera->SetParent(parent);
  EXPECT_EQ(camera->GetParentObject(1), parent);
  EXPECT_EQ(camera->GetParentType(), 2u);
  EXPECT_EQ(camera->GetTopmostParent(), parent);
  parent->PrepareMatrices(0.0f);
  Place({0, 0, 0}, {0, 0, 5});
  ExpectVectorNear(*camera->GetPositionVector(), {10, 0, 5});
}

// A mesh target sets target type 1, and the camera looks at it: from the origin toward (0, 10, 0)
// the direction is (0, 10, 0), not normalised. The camera's hierarchy pass also ran the mesh's
// hierarchy pass once, at frame 0.
TEST_F(CameraTest, TargetsOfOtherKindsLookAlongTheCamerasAxis) {
  FakeSceneMesh* mesh = AddMesh(nullptr, 0.0f);
  mesh->PlaceAt(0, 10, 0);
  camera->SetTarget(mesh);
  EXPECT_EQ(camera->GetTargetType(), 1u);
  Place({0, 0, 0}, {0, 0, 0});
  ExpectVectorNear(*camera->GetDirectionVector(), {0, 10, 0});
  EXPECT_EQ(mesh->hierarchyFrames, std::vector<float>{0.0f});

  // With a camera or a light as target, the direction ignores the target and follows the camera's
  // own heading.
  for (CWorldObjectInterface* target :
       {static_cast<CWorldObjectInterface*>(AddCamera()),
        static_cast<CWorldObjectInterface*>(AddLight(LIGHT_POINT, nullptr, 10))}) {
    camera->SetTarget(target);
    camera->RemoveAdditionalTransformation();
    Place({kPi / 2, 0, 0}, {1, 0, 0});
    // Heading 90 degrees: the camera's Z axis is world +X.
    ExpectVectorNear(*camera->GetDirectionVector(), {1, 0, 0});
  }
}

// Nothing animates the camera: each setting must still reach the view and the projection at
// the next frame, as a new position does.
TEST_F(CameraTest, AStillCameraShowsWhatIsSetAtTheNextFrame) {
  FakeSceneMesh* mesh = AddMesh(nullptr, 0.0f);
  mesh->PlaceAt(0, 10, 0);
  CCamera* parent = AddCamera();
  parent->SetPosition({10, 0, 0});
  Place({0, 0, 0}, {0, 0, 0});
  // Place already ran frame 0, so the loop counts from 1. Each case then runs at a new frame
  // rather than a repeat of the last one.
  float frame = 1.0f;
  const auto nextFrame = [&] {
    camera->PrepareMatrices(frame);
    camera->UpdateHierarchy(frame);
    frame += 1.0f;
  };
  // One plain frame first, so every case starts from a state that was already computed.
  nextFrame();
  const struct Case {
    const char* setting;
    std::function<void()> set;
    std::function<void()> check;
  } cases[] = {
      {"target", [&] { camera->SetTarget(mesh); },
       [&] { ExpectVectorNear(*camera->GetDirectionVector(), {0, 10, 0}); }},
      {"no target", [&] { camera->SetTarget(nullptr); },
       [&] { ExpectVectorNear(*camera->GetDirectionVector(), {0, 0, 1}); }},
      {"near plane", [&] { camera->SetNearClipPlane(2.0f); },
       [&] { EXPECT_NEAR(camera->GetProjectionMatrix()->_43, -2.0f * camera->GetProjectionMatrix()->_33, 1e-4f); }},
      {"far plane", [&] { camera->SetFarClipPlane(102.0f); },
       [&] { EXPECT_NEAR(camera->GetProjectionMatrix()->_33, 1.02f, 1e-5f); }},
      {"screen size", [&] { camera->SetScreenCoordinates(800, 400); },
       [&] {
         EXPECT_NEAR(camera->GetProjectionMatrix()->_11, 0.5f * camera->GetProjectionMatrix()->_22,
                     1e-5f);
       }},
      {"zoom", [&] { camera->GetZoomEnvelope(0)->SetValue(2.0f); },
       [&] { EXPECT_FLOAT_EQ(camera->GetProjectionMatrix()->_22, 2.0f); }},
      {"parent", [&] { camera->SetParent(parent); },
       [&] { ExpectVectorNear(*camera->GetPositionVector(), {10, 0, 0}); }},
  };
  // The cases run in order and build on each other. The near plane of 2 is checked against _33
  // because the far plane is still 10000. After the far plane of 102, _33 = 102 / 100. The screen
  // size of 800x400 gives aspect 0.5, so _11 = 0.5 × _22.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    c.set();
    nextFrame();
    c.check();
  }
}

// The camera targets a null that is its own child, so each depends on the other. The pass must
// still finish with frame 0 and finite matrices.
TEST_F(CameraTest, TargetHangingBelowTheCameraEndsTheWalk) {
  auto* null = new CNull(&renderer, &log, "rig");
  null->SetOwnerScene(scene);
  scene->AppendWorldObject(null);
  null->SetParentObject(camera);
  null->SetPosition({0, 0, 5});
  camera->SetTarget(null);
  camera->SetPosition({1, 0, 0});
  camera->PrepareMatrices(0.0f);
  null->PrepareMatrices(0.0f);
  camera->UpdateHierarchy(0.0f);
  EXPECT_EQ(camera->GetFrame(), 0.0f);
  EXPECT_TRUE(AllFinite(*camera->GetCurrentMatrix()));
}

// A second UpdateHierarchy and a GetMatrix at the same frame do not run the target's hierarchy
// again. A new PrepareMatrices at frame 4 allows exactly one more run.
TEST_F(CameraTest, HierarchyPassRunsOncePerMatrixPass) {
  FakeSceneMesh* mesh = AddMesh(nullptr, 5.0f);
  camera->SetTarget(mesh);
  camera->PrepareMatrices(3.0f);
  camera->UpdateHierarchy(3.0f);
  camera->UpdateHierarchy(3.0f);
  camera->GetMatrix(3.0f);
  EXPECT_EQ(mesh->hierarchyFrames.size(), 1u);
  camera->PrepareMatrices(4.0f);
  camera->UpdateHierarchy(4.0f);
  EXPECT_EQ(mesh->hierarchyFrames, (std::vector<float>{3.0f, 4.0f}));
}

TEST_F(CameraTest, SetFramePinsAndReleasesTheFrame) {
  // The X channel is keyed linearly from (0, 0) to (20, 20), so the camera's x equals the frame it
  // is evaluated at.
  CChannelEnvelope* x = camera->GetMotion(0.0f)->GetChannel(MOTION_POSITION_X);
  camera->GetMotion(0.0f)->SetNumberOfChannels(MOTION_CHANNELS);
  x->AddKeyData(0.0f, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  x->AddKeyData(20.0f, 20.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);

  // A pinned frame of 12 overrides the pass frame of 5, so x is 12.
  camera->SetFrame(12.0f, 0);
  camera->PrepareMatrices(5.0f);
  camera->UpdateHierarchy(5.0f);
  EXPECT_EQ(camera->GetFrame(), 12.0f);
  EXPECT_NEAR(camera->GetPositionVector()->x, 12.0f, 1e-4f);

  // −1 releases the pin, and the pass frame of 5 applies again.
  camera->SetFrame(-1.0f, 0);
  camera->PrepareMatrices(5.0f);
  camera->UpdateHierarchy(5.0f);
  EXPECT_EQ(camera->GetFrame(), 5.0f);
  EXPECT_NEAR(camera->GetPositionVector()->x, 5.0f, 1e-4f);
}

// A second argument of 1 passes the frame down to children. The unrelated mesh records nothing.
TEST_F(CameraTest, SetFrameReachesChildren) {
  FakeSceneMesh* child = AddMesh(nullptr, 0.0f);
  FakeSceneMesh* other = AddMesh(nullptr, 0.0f);
  child->SetParentObject(camera);
  camera->SetFrame(7.0f, 1);
  EXPECT_EQ(child->setFrames, std::vector<float>{7.0f});
  EXPECT_TRUE(other->setFrames.empty());
}

// Flag 2 is neither of the flags used above. Each call leaves the vector untouched and logs one
// warning, and both lines appear in the checked log text in call order.
TEST_F(CameraTest, UnknownFlagsLeaveTheVectorAndWarn) {
  CVector3 v(1, 2, 3);
  camera->GetPosition(&v, 2);
  camera->GetRotation(&v, 2);
  EXPECT_EQ(v, CVector3(1, 2, 3));
  EXPECT_EQ(log.TextAt(2),
            "WARNING!!! - Unknown FLAG For CCamera::GetPosition\n"
            "WARNING!!! - Unknown FLAG For CCamera::GetRotation\n");
}

// Parenting to itself leaves no parent and logs a warning. Clearing the parent with nullptr gives
// parent type 0.
TEST_F(CameraTest, ParentingToItselfIsRefused) {
  camera->SetParent(camera);
  EXPECT_EQ(camera->GetParentObject(1), nullptr);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Can't Parent Item To Itself (Camera)\n");
  camera->SetParent(nullptr);
  EXPECT_EQ(camera->GetParentType(), 0u);
}

// The camera sits at z = −10 and looks along +Z. The meshes at z 5 and 50 are kept. The one at 7
// is rejected by its volume, the one at 9 has no volume, and the one at 11 is flagged as not for
// cameras. The list runs farthest first, with distances 50 − (−10) = 60 and 5 − (−10) = 15.
TEST_F(CameraTest, VisibleMeshesAreCulledAndSortedFarthestFirst) {
  FakeMeshBoundVolume shown, hidden;
  hidden.visible = 0;
  FakeSceneMesh* near = AddMesh(&shown, 5.0f);
  FakeSceneMesh* culled = AddMesh(&hidden, 7.0f);
  FakeSceneMesh* far = AddMesh(&shown, 50.0f);
  FakeSceneMesh* noVolume = AddMesh(nullptr, 9.0f);
  FakeSceneMesh* notForCameras = AddMesh(&shown, 11.0f);
  notForCameras->visibleByCameras = 0;
  Place({0, 0, 0}, {0, 0, -10});

  camera->CollectVisibleMeshes(0.0f);
  ASSERT_EQ(camera->GetNumberOfVisibleMeshes(), 2u);
  EXPECT_EQ(camera->GetVisibleMesh(0, 1), far);
  EXPECT_EQ(camera->GetVisibleMesh(1, 1), near);
  // An index past the count returns nullptr.
  EXPECT_EQ(camera->GetVisibleMesh(2, 1), nullptr);
  EXPECT_EQ(camera->IsMeshVisible(near), 1u);
  EXPECT_EQ(camera->IsMeshVisible(culled), 0u);
  EXPECT_EQ(camera->IsMeshVisible(noVolume), 0u);
  EXPECT_FLOAT_EQ(far->cameraDistance, 60.0f);
  EXPECT_FLOAT_EQ(near->cameraDistance, 15.0f);
  // A culled mesh keeps a distance of −1.
  EXPECT_EQ(culled->cameraDistance, -1.0f);
  // The volume sees the mesh in clip space: world x view x projection.
  ExpectMatrixNear(shown.checkedMatrices.front(), *near->GetMatrix(0) *
                                                      *camera->GetCurrentWorld2CameraMatrix() *
                                                      *camera->GetProjectionMatrix());

  // Clearing empties the list and sets the mesh stamp to −10, not the −1 a new camera starts with.
  camera->ClearVisibleMeshes();
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 0u);
  EXPECT_EQ(camera->GetVisibleMeshesStamp(), -10.0f);
}

// Three hundred visible meshes overflow the starting capacity of 256. The list grows once, to 512,
// and logs one warning, and the order still runs farthest first by z.
TEST_F(CameraTest, ThreeHundredMeshesGrowTheListOnce) {
  FakeMeshBoundVolume shown;
  for (int i = 0; i < 300; ++i) AddMesh(&shown, static_cast<float>(i + 1));
  Place({0, 0, 0}, {0, 0, 0});
  camera->CollectVisibleMeshes(0.0f);
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 300u);
  EXPECT_EQ(camera->GetVisibleMeshCapacity(), 512u);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Increasing Camera's Visible Meshes Buffer To: 512\n");
  for (UINT i = 1; i < 300; ++i) {
    CVector3 previous, current;
    camera->GetVisibleMesh(i - 1, 1)->GetPosition(&previous, 0);
    camera->GetVisibleMesh(i, 1)->GetPosition(&current, 0);
    ASSERT_GT(previous.z, current.z) << i;
  }
}

// Of the six lights, only two are kept. The distant light is kept without a volume. The point
// light with a volume that passes is kept. The spot light with a rejecting volume, the point light
// without a volume, the light of type 3 and the inactive spot light are dropped. The kept lights
// stay in scene order.
TEST_F(CameraTest, VisibleLightsByTypeVolumeAndActivity) {
  FakeLightBoundVolume shown, hidden;
  hidden.visible = 0;
  FakeSceneLight* distant = AddLight(LIGHT_DISTANT, nullptr, 0);
  FakeSceneLight* point = AddLight(LIGHT_POINT, &shown, 5);
  AddLight(LIGHT_SPOT, &hidden, 5);
  AddLight(LIGHT_POINT, nullptr, 5);
  AddLight(3, &shown, 5);
  AddLight(LIGHT_SPOT, &shown, 5)->isActive = 0;
  Place({0, 0, 0}, {0, 0, 0});

  camera->CollectVisibleLights(0.0f);
  ASSERT_EQ(camera->GetNumberOfVisibleLights(), 2u);
  EXPECT_EQ(camera->GetVisibleLight(0, 1), distant);
  EXPECT_EQ(camera->GetVisibleLight(1, 1), point);
  EXPECT_EQ(camera->GetNumberOfVisibleLightsOfType(LIGHT_POINT), 1u);
  EXPECT_EQ(camera->GetNumberOfVisibleLightsOfType(LIGHT_SPOT), 0u);
}

// Under lighting model 1 with nine lights, the seven point lights come first, sorted farthest
// first by z (7 down to 1), and both distant lights go last.
TEST_F(CameraTest, ManyLightsUnderLightingModelOneSortDistantLast) {
  FakeLightBoundVolume shown;
  scene->SetLightingModel(1);
  std::vector<FakeSceneLight*> distant;
  distant.push_back(AddLight(LIGHT_DISTANT, nullptr, 0));
  for (int i = 0; i < 7; ++i) AddLight(LIGHT_POINT, &shown, static_cast<float>(i + 1));
  distant.push_back(AddLight(LIGHT_DISTANT, nullptr, 0));
  Place({0, 0, 0}, {0, 0, 0});

  camera->CollectVisibleLights(0.0f);
  ASSERT_EQ(camera->GetNumberOfVisibleLights(), 9u);
  for (UINT i = 0; i < 7; ++i) {
    CVector3 position;
    camera->GetVisibleLight(i, 1)->GetPosition(&position, 0);
    EXPECT_EQ(position.z, static_cast<float>(7 - i)) << i;
  }
  EXPECT_EQ(camera->GetVisibleLight(7, 1)->GetType(), LIGHT_DISTANT);
  EXPECT_EQ(camera->GetVisibleLight(8, 1)->GetType(), LIGHT_DISTANT);

  // Eight lights or fewer keep the scene's order.
  scene->SetLightingModel(0);
  // The list is cleared before collecting again, so the second collection starts empty.
  camera->ClearVisibleLights();
  camera->CollectVisibleLights(0.0f);
  EXPECT_EQ(camera->GetVisibleLight(0, 1), distant[0]);
}

// With flag 1 the planes are normalised and in camera space, indexed 0 left, 1 right, 2 top, 3
// bottom, 4 near and 5 far. A point is outside a plane when its signed distance is negative. For
// example, z = 0.5 against the near plane (0, 0, 1, −1) gives −0.5.
TEST_F(CameraTest, FrustumPlanesBoundTheViewVolume) {
  camera->CalculateProjectionMatrix(1.0f, 100.0f, 0.75f);
  CVector4 planes[6];
  camera->GetFrustumPlanes(planes, 1);
  // Near and far planes, normalised, in camera space.
  EXPECT_NEAR(planes[4].z, 1.0f, 1e-5f);
  EXPECT_NEAR(planes[4].w, -1.0f, 1e-4f);
  EXPECT_NEAR(planes[5].z, -1.0f, 1e-5f);
  EXPECT_NEAR(planes[5].w, 100.0f, 1e-3f);
  auto distance = [](const CVector4& plane, const CVector3& p) {
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
  };
  struct Case {
    CVector3 point;
    int outsidePlane;  // -1: inside every plane
  };
  for (const Case& c : {Case{{0, 0, 50}, -1}, Case{{0, 0, 0.5f}, 4}, Case{{0, 0, 150}, 5},
                        Case{{-30, 0, 10}, 0}, Case{{30, 0, 10}, 1}, Case{{0, 30, 10}, 2},
                        Case{{0, -30, 10}, 3}})
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(distance(planes[i], c.point) < 0.0f, i == c.outsidePlane)
          << "plane " << i << " point " << c.point.x << "," << c.point.y << "," << c.point.z;

  // With flag 0 the planes are not normalised. The near plane's z then equals far / (far − near) =
  // 100 / 99.
  CVector4 raw[6];
  camera->GetFrustumPlanes(raw, 0);
  EXPECT_NEAR(raw[4].z, 100.0f / 99.0f, 1e-5f);
}

// The camera is at the origin and looks along +Z. Each box is given in local coordinates and moved
// by its matrix: the move by −20 puts it behind the eye, and the move by x 500 puts it far outside
// the side planes.
TEST_F(CameraTest, BoxVisibility) {
  Place({0, 0, 0}, {0, 0, 0});
  const CMatrix identity = CMatrix::Identity();
  CMatrix behind;
  behind.SetMove(0, 0, -20);
  CMatrix aside;
  aside.SetMove(500, 0, 20);
  EXPECT_EQ(camera->IsBoxVisible({-1, -1, 9}, {1, 1, 11}, identity), 1u);
  EXPECT_EQ(camera->IsBoxVisible({-1, -1, 9}, {1, 1, 11}, behind), 0u);
  EXPECT_EQ(camera->IsBoxVisible({-1, -1, -1}, {1, 1, 1}, aside), 0u);
  // Straddling the eye: some corners in front, some behind.
  EXPECT_EQ(camera->IsBoxVisible({-1, -1, -5}, {1, 1, 5}, identity), 1u);
}

// The points are homogeneous with w = 1 and read as clip-space positions. z of 2 lies beyond the
// far plane, a negative z lies behind the eye, and x or y of magnitude 2 or more lies outside the
// sides. A segment crossing the volume counts as visible even when both of its ends are outside.
TEST_F(CameraTest, SegmentsAgainstTheViewVolume) {
  struct Case {
    CVector4 a, b;
    UINT visible;
  };
  const Case cases[] = {
      {{0, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1},  // inside
      {{0, 0, 2, 1}, {0, 0, 3, 1}, 0},              // both beyond the far plane
      {{0, 0, 0.5f, 1}, {0, 0, 3, 1}, 1},           // one end beyond: clipped
      {{0, 0, -1, 1}, {0, 0, -2, 1}, 0},            // both behind
      {{-3, 0, 0.5f, 1}, {-2, 0, 0.5f, 1}, 0},      // both left
      {{-3, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, 1},       // crossing from left to right
      {{-3, 5, 0.5f, 1}, {3, -5, 0.5f, 1}, 1},      // crossing through the centre
      {{-3, 3, 0.5f, 1}, {0, 3, 0.5f, 1}, 0},       // above
      {{0, -2, 0.5f, 1}, {0.5f, -3, 0.5f, 1}, 0},   // below
      {{-3, 3, 0.5f, 1}, {-1.5f, 0, 0.5f, 1}, 0},   // misses the corner
  };
  for (const Case& c : cases) {
    CVector4 first[8], second[8];
    // Seven of the eight slots hold a pair that is not visible, so the result depends only on slot
    // 3.
    for (int i = 0; i < 8; ++i) first[i] = second[i] = {5, 5, 5, 1};  // all invisible
    first[3] = c.a;
    second[3] = c.b;
    EXPECT_EQ(CCamera::AnySegmentVisible(first, second), c.visible)
        << c.a.x << "," << c.a.y << "," << c.a.z << " - " << c.b.x << "," << c.b.y << "," << c.b.z;
  }
}

// Listener flags stay 0 when there is no sound server, when the server has no listener, or when
// bit 0 is not requested. Flags 3 are kept. UpdateListener then sends the eye position and an
// apply call. The front vector is the camera's Z axis, which a heading of 90 degrees turns onto
// world +X, and the top vector is world Y.
TEST_F(CameraTest, ListenerFollowsTheCamera) {
  RecordingSoundServer server;
  camera->SetListenerFlags(3);
  EXPECT_EQ(camera->GetListenerFlags(), 0);  // no sound server
  context->pSoundServer = &server;
  server.hasListener = false;
  camera->SetListenerFlags(3);
  EXPECT_EQ(camera->GetListenerFlags(), 0);  // no listener
  server.hasListener = true;
  camera->SetListenerFlags(2);
  EXPECT_EQ(camera->GetListenerFlags(), 0);  // bit 0 not asked for
  camera->SetListenerFlags(3);
  EXPECT_EQ(camera->GetListenerFlags(), 3);

  Place({kPi / 2, 0, 0}, {1, 2, 3});
  camera->UpdateListener();
  EXPECT_FLOAT_EQ(server.listener.position[0], 1.0f);
  EXPECT_FLOAT_EQ(server.listener.position[1], 2.0f);
  EXPECT_FLOAT_EQ(server.listener.position[2], 3.0f);
  EXPECT_NEAR(server.listener.front[0], 1.0f, 1e-5f);
  EXPECT_NEAR(server.listener.front[2], 0.0f, 1e-5f);
  EXPECT_NEAR(server.listener.top[1], 1.0f, 1e-5f);
  EXPECT_EQ(server.applyCalls, 1);
}

// The clone is appended to the scene as camera 1. It gets its own zoom envelope holding the same
// value, the same near plane, matrices, position, local rotation and visible list. Its tag is
// reset to 0, and its reference count is 1.
TEST_F(CameraTest, CloneCopiesTheLensPlacementAndLists) {
  FakeMeshBoundVolume shown;
  AddMesh(&shown, 5.0f);
  camera->GetZoomEnvelope(1)->SetValue(2.5f);
  camera->SetNearClipPlane(0.5f);
  camera->SetTag(9);
  Place({0.1f, 0.2f, 0.3f}, {1, 2, 3});
  camera->CollectVisibleMeshes(0.0f);

  CCameraInterface* cloneInterface = nullptr;
  EXPECT_EQ(camera->Clone(&cloneInterface), 1u);
  auto* clone = dynamic_cast<CCamera*>(cloneInterface);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(scene->GetNumberOfCameras(), 2u);
  EXPECT_EQ(scene->GetCamera(1), clone);
  EXPECT_NE(clone->GetZoomEnvelope(1), camera->GetZoomEnvelope(1));
  EXPECT_EQ(clone->GetZoomEnvelope(1)->GetValue(), 2.5f);
  EXPECT_EQ(clone->GetNearClipPlane(), 0.5f);
  EXPECT_EQ(*clone->GetCurrentWorld2CameraMatrix(), *camera->GetCurrentWorld2CameraMatrix());
  EXPECT_EQ(*clone->GetProjectionMatrix(), *camera->GetProjectionMatrix());
  EXPECT_EQ(*clone->GetPositionVector(), *camera->GetPositionVector());
  EXPECT_EQ(clone->GetNumberOfVisibleMeshes(), 1u);
  CVector3 rotation;
  clone->GetRotation(&rotation, 1);
  EXPECT_EQ(rotation, CVector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(clone->GetTag(), 0u);
  EXPECT_EQ(clone->GetReferenceCount(), 1u);
}

// Releasing the second camera removes it from the scene, so the fixture's camera stays camera 0.
// The release is logged.
TEST_F(CameraTest, ReleaseLeavesTheScene) {
  CCamera* second = AddCamera();
  EXPECT_EQ(scene->GetNumberOfCameras(), 2u);
  second->Release();
  EXPECT_EQ(scene->GetNumberOfCameras(), 1u);
  EXPECT_EQ(scene->GetCamera(0), camera);
  EXPECT_EQ(log.TextAt(1), "- (CCamera) Releasing\n");
}

// --- the scene's active camera ---

TEST_F(CameraTest, SetActiveCameraInstallsTheCameraAndCollects) {
  // The scene frame is set first. SetActiveCamera then installs the world-to-camera matrix as
  // transform 2 and the projection as transform 3, in that order, and collects both lists. The
  // mesh stamp reads −10 afterwards.
  FakeMeshBoundVolume shown;
  AddMesh(&shown, 5.0f);
  AddLight(LIGHT_DISTANT, nullptr, 0);
  Place({0, 0, 0}, {0, 0, -5});
  scene->SetFrame(0.0f);

  EXPECT_EQ(scene->SetActiveCamera(0), 1u);
  EXPECT_EQ(scene->GetActiveCameraObject(), camera);
  EXPECT_EQ(scene->GetActiveCamera(), camera);
  ASSERT_EQ(renderer.transforms.size(), 2u);
  EXPECT_EQ(renderer.transforms[0].first, 2u);
  EXPECT_EQ(renderer.transforms[0].second, *camera->GetCurrentWorld2CameraMatrix());
  EXPECT_EQ(renderer.transforms[1].first, 3u);
  EXPECT_EQ(renderer.transforms[1].second, *camera->GetProjectionMatrix());
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 1u);
  EXPECT_EQ(camera->GetNumberOfVisibleLights(), 1u);
  EXPECT_EQ(camera->GetVisibleMeshesStamp(), -10.0f);

  // Called again with the same camera and frame, the lists are collected again.
  scene->SetActiveCamera(0);
  // The second call checks the volume again, giving two recorded matrices, yet still lists one
  // mesh, so the list is cleared before it is collected.
  EXPECT_EQ(shown.checkedMatrices.size(), 2u);
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 1u);
}

// Index 2 is out of range with two cameras. The call returns 0 and leaves no active camera object,
// while the active camera number stays 1 from the earlier call.
TEST_F(CameraTest, MissingCameraLeavesNoActiveCamera) {
  AddCamera();
  EXPECT_EQ(scene->SetActiveCamera(1), 1u);
  EXPECT_EQ(scene->SetActiveCamera(2), 0u);
  EXPECT_EQ(scene->GetActiveCamera(), nullptr);
  EXPECT_EQ(scene->GetActiveCameraObject(), nullptr);
  EXPECT_EQ(scene->GetActiveCameraNumber(), 1u);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Trying To Set A NonExisting Camera (2) In The Scene:  (2)\n");
}

// This test has no fixture and no renderer. A scene without cameras refuses even index 0 and logs
// the same warning format.
TEST(SceneActiveCamera, SceneWithoutCamerasRefuses) {
  CRecordingEngineLog log;
  TestScene* scene = new TestScene(nullptr, &log);
  EXPECT_EQ(scene->SetActiveCamera(0), 0u);
  EXPECT_EQ(scene->GetActiveCameraObject(), nullptr);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Trying To Set A NonExisting Camera (0) In The Scene:  (0)\n");
  scene->Release();
}

// The second camera appended is number 1. Set makes it the scene's active camera.
TEST_F(CameraTest, SetMakesTheCameraActive) {
  CCamera* second = AddCamera();
  second->Set();
  EXPECT_EQ(scene->GetActiveCameraNumber(), 1u);
  EXPECT_EQ(scene->GetActiveCameraObject(), second);
}

// With listener flag 1 alone, SetActiveCamera sends the listener position once, with the eye's z
// of 6, and records no apply call.
TEST_F(CameraTest, ActiveCameraListenerUpdatesAtSetActiveCamera) {
  RecordingSoundServer server;
  context->pSoundServer = &server;
  camera->SetListenerFlags(1);
  Place({0, 0, 0}, {4, 5, 6});
  scene->SetActiveCamera(0);
  EXPECT_EQ(server.listener.positionCalls, 1);
  EXPECT_FLOAT_EQ(server.listener.position[2], 6.0f);
  EXPECT_EQ(server.applyCalls, 0);
}

}  // namespace
