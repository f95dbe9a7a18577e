#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeBoxBoundVolume.h"
#include "FakeSceneMesh.h"
#include "PassesTestScene.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "scene/Camera.h"
#include "scene/Envelope.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"

namespace {

// A linear x from 0 at frame 0 to `at10` at frame 10.
void AnimateX(CMotion* motion, float at10) {
  motion->SetNumberOfChannels(6);
  CChannelEnvelope* x = motion->GetChannel(MOTION_POSITION_X);
  x->AddKeyData(0.0f, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  x->AddKeyData(at10, 10.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
}

std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) kept.push_back(call);
  return kept;
}

// A scene with a camera at the origin looking along +Z and a unit box 10 in front of it.
class ScenePassesTest : public ::testing::Test {
 protected:
  ScenePassesTest() {
    config.wWidth = 640;
    config.wHeight = 480;
    context->pConfig = &config;
    context->pActiveScene = nullptr;
    scene->SetName("level");
    camera = AddCamera();
    mesh = new FakeSceneMesh(scene, &box);
    mesh->PlaceAt(0, 0, 10);
    scene->AppendWorldObject(mesh);
  }
  ~ScenePassesTest() override { scene->Release(); }

  CCamera* AddCamera() {
    auto* added = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(added);
    return added;
  }
  CLight* AddLight() {
    auto* light = new CLight(&renderer, &log, scene);
    scene->AppendWorldObject(light);
    return light;
  }
  void RunFrame(float frame) {
    scene->SetFrame(frame);
    scene->PrepareMatrices();
    scene->UpdateHierarchy();
  }

  EngineContextScope context;
  ZeKorbConfig config = {};
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  PassesTestScene* scene = new PassesTestScene(&renderer, &log);
  FakeBoxBoundVolume box{CVector3(-1, -1, -1), CVector3(1, 1, 1)};
  CCamera* camera = nullptr;
  FakeSceneMesh* mesh = nullptr;
};

TEST_F(ScenePassesTest, FramePassesReachEveryKindAndEndWithTheActiveCamera) {
  AnimateX(camera->GetMotion(0.0f), 10.0f);
  CNull* null = new CNull(&renderer, &log);
  null->SetOwnerScene(scene);
  scene->AppendWorldObject(null);
  AnimateX(null->GetMotion(0.0f), 20.0f);
  CLight* light = AddLight();
  scene->SetCurrentLight(light);

  scene->SetFrame(5.0f);
  // Only meshes are told the frame; the camera stays where it was.
  EXPECT_EQ(mesh->setFrames, std::vector<float>{5.0f});
  EXPECT_TRUE(mesh->preparedFrames.empty());
  CVector3 position;
  camera->GetPosition(&position, 0);
  EXPECT_EQ(position.x, 0.0f);

  scene->PrepareMatrices();
  EXPECT_EQ(scene->GetCurrentLight(), nullptr);
  EXPECT_EQ(mesh->preparedFrames, std::vector<float>{5.0f});
  EXPECT_TRUE(mesh->hierarchyFrames.empty());
  EXPECT_TRUE(renderer.transforms.empty());

  scene->UpdateHierarchy();
  EXPECT_EQ(mesh->hierarchyFrames, std::vector<float>{5.0f});
  EXPECT_EQ(camera->GetFrame(), 5.0f);
  EXPECT_EQ(light->GetFrame(), 5.0f);
  null->GetPosition(&position, 0);
  EXPECT_FLOAT_EQ(position.x, 10.0f);
  camera->GetPosition(&position, 0);
  EXPECT_FLOAT_EQ(position.x, 5.0f);
  // The closing SetActiveCamera installs the camera as the frame left it.
  EXPECT_EQ(scene->GetActiveCameraObject(), camera);
  ASSERT_EQ(renderer.transforms.size(), 2u);
  EXPECT_EQ(renderer.transforms[0].first, 2u);
  EXPECT_EQ(renderer.transforms[0].second, *camera->GetCurrentWorld2CameraMatrix());
  EXPECT_FLOAT_EQ(renderer.transforms[0].second._41, -5.0f);
  EXPECT_EQ(renderer.transforms[1].first, 3u);
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 1u);
}

TEST_F(ScenePassesTest, AmbientIntensityFollowsTheSceneFrame) {
  CEnvelopeInterface* ambient = scene->GetAmbLightIntensityEnvelope();
  CChannelEnvelopeInterface* channel = ambient->GetChannelEnvelope();
  channel->AddKeyData(0.0f, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  channel->AddKeyData(1.0f, 10.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  ambient->SetIsEnvelope(1);
  RunFrame(5.0f);
  EXPECT_FLOAT_EQ(ambient->GetValue(), 0.5f);
}

TEST_F(ScenePassesTest, SceneWithoutCamerasKeepsNoActiveCameraEveryFrame) {
  camera->Release();
  RunFrame(1.0f);
  RunFrame(2.0f);
  EXPECT_EQ(scene->GetActiveCameraObject(), nullptr);
  EXPECT_EQ(mesh->hierarchyFrames, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - Trying To Set A NonExisting Camera (0) In The Scene: level (0)\n"
            "WARNING!!! - Trying To Set A NonExisting Camera (0) In The Scene: level (0)\n");
  EXPECT_TRUE(renderer.transforms.empty());
}

TEST_F(ScenePassesTest, ActiveSceneSwitchesTheDeviceLightsOffOnce) {
  scene->SetAsActiveScene();
  EXPECT_EQ(context->pActiveScene, scene);
  EXPECT_EQ(Only(renderer.calls, "light"),
            (std::vector<std::string>{"light 0=0", "light 1=0", "light 2=0", "light 3=0",
                                      "light 4=0", "light 5=0", "light 6=0", "light 7=0"}));
  renderer.calls.clear();
  scene->SetAsActiveScene();
  EXPECT_TRUE(renderer.calls.empty());

  // A released scene does not stay the engine's active scene.
  PassesTestScene* other = new PassesTestScene(&renderer, &log);
  other->SetAsActiveScene();
  EXPECT_EQ(context->pActiveScene, other);
  other->Release();
  EXPECT_EQ(context->pActiveScene, nullptr);
}

TEST_F(ScenePassesTest, SetActiveCameraEmptiesTheListsOfLightsItDoesNotSee) {
  CLight* unseen = AddLight();
  unseen->SetType(LIGHT_POINT);  // no bound volume: never in the camera's view
  unseen->UpdateVisibleLists(3.0f);
  ASSERT_EQ(unseen->GetVisibilityStamp(), 3.0f);
  CLight* seen = AddLight();  // distant: always seen

  RunFrame(0.0f);
  EXPECT_EQ(camera->GetNumberOfVisibleLights(), 1u);
  EXPECT_EQ(unseen->GetVisibilityStamp(), -1.0f);
  EXPECT_EQ(seen->GetVisibilityStamp(), 0.0f);
  EXPECT_EQ(seen->GetNumberOfVisibleMeshes(), 1u);
}

TEST_F(ScenePassesTest, UpdateVisibilityLooksThroughAnotherCamera) {
  CCamera* side = AddCamera();
  side->SetPosition(CVector3(0, 0, 20));  // the box is behind it
  CLight* light = AddLight();
  RunFrame(0.0f);
  ASSERT_EQ(camera->GetNumberOfVisibleMeshes(), 1u);
  renderer.transforms.clear();

  // Without refresh only the camera and the transforms change.
  scene->UpdateVisibility(side, 0);
  EXPECT_EQ(scene->GetActiveCameraObject(), side);
  EXPECT_EQ(scene->GetActiveCameraNumber(), 0u);
  ASSERT_EQ(renderer.transforms.size(), 2u);
  EXPECT_EQ(renderer.transforms[0].second, *side->GetCurrentWorld2CameraMatrix());
  EXPECT_EQ(side->GetNumberOfVisibleLights(), 0u);
  EXPECT_EQ(light->GetNumberOfVisibleMeshes(), 1u);

  // With refresh the lights list what the new camera sees, rebuilt although current.
  scene->UpdateVisibility(side, 1);
  EXPECT_EQ(side->GetNumberOfVisibleLights(), 1u);
  EXPECT_EQ(side->GetNumberOfVisibleMeshes(), 0u);
  EXPECT_EQ(light->GetNumberOfVisibleMeshes(), 0u);
  EXPECT_EQ(light->GetVisibilityStamp(), 0.0f);
  // The lights follow the camera's new list, not the one it had.
  mesh->PlaceAt(0, 0, -10);
  scene->UpdateVisibility(camera, 1);
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 0u);
  EXPECT_EQ(light->GetNumberOfVisibleMeshes(), 0u);
}

TEST_F(ScenePassesTest, CameraAlreadyActiveAtFrameMinusOneCollectsNothing) {
  scene->SetFrame(-1.0f);
  scene->UpdateVisibility(camera, 0);
  EXPECT_EQ(scene->SetActiveCamera(0), 1u);
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 0u);
  EXPECT_EQ(camera->GetVisibleMeshesStamp(), -1.0f);
  EXPECT_EQ(camera->GetVisibleLightsStamp(), -1.0f);
}

// A still mesh keeps one frame value for ever: it computes its matrices in the pass after a
// change, not in every pass, and a child follows it each time a script moves it.
TEST_F(ScenePassesTest, StillMeshesComputeEachChangeOnce) {
  auto* parent = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(parent);
  auto* child = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(child);
  child->SetParentObject(parent);
  child->SetPosition({0, 1, 0});
  // Which of the two computed their matrices in a pass at frame 0.
  const auto computed = [&] {
    RunFrame(0.0f);
    return std::to_string(parent->GetIsDynamic()) + std::to_string(child->GetIsDynamic());
  };
  EXPECT_EQ(computed(), "11");
  EXPECT_EQ(computed(), "00");
  for (float z : {5.0f, 9.0f}) {
    parent->SetPosition({0, 0, z});
    EXPECT_EQ(computed(), "11");
    CVector3 at;
    child->GetPosition(&at, 0);
    EXPECT_EQ(at.y, 1.0f);
    EXPECT_EQ(at.z, z);
    EXPECT_EQ(computed(), "00");
  }
}

// Two scenes as the game keeps them: a mesh P in scene A that is animated along x until it is
// moved, a null N and a camera C of their own there; in scene B a mesh D, a null E and a camera
// K hung on P (an object kept in a scene of its own and hung on an ancestor's mesh).
class TwoScenePasses {
 public:
  TwoScenePasses(CD3D9RendererInterface* renderer, CEngineLog* log) {
    P = new CMesh(renderer, log, A, 0);
    A->AppendWorldObject(P);
    AnimateX(P->GetMotion(0.0f), 10.0f);
    N = AddNull(A, renderer, log);
    C = new CCamera(renderer, log, A);
    A->AppendWorldObject(C);
    D = new CMesh(renderer, log, B, 0);
    B->AppendWorldObject(D);
    E = AddNull(B, renderer, log);
    K = new CCamera(renderer, log, B);
    B->AppendWorldObject(K);
    D->SetParentObject(P);
    E->SetParentObject(P);
    K->SetParent(P);
    Do('0');
    for (int i = 1; i < 6; ++i) Move(i);
    Run("aAbBaAbB");
  }
  ~TwoScenePasses() {
    A->Release();
    B->Release();
  }

  // a, A: scene A's matrix and hierarchy passes; b, B: scene B's; f: the next frame for both;
  // p, n, c, d, e, k: a move of that object.
  void Run(const std::string& steps) {
    for (char step : steps) Do(step);
  }

  // Where each object should be: "P N C D E K" with the world positions.
  std::string Expected() const {
    const CVector3 p = moves[0] > 0 ? Moved(0) : CVector3(frame, 0, 0);
    return Describe({p, Moved(1), Moved(2), p + Moved(3), p + Moved(4), p + Moved(5)});
  }
  std::string Placed() const {
    return Describe({Translation(*P->GetMatrixPointer()), Translation(*N->GetMatrixPointer()),
                     *C->GetPositionVector(), Translation(*D->GetMatrixPointer()),
                     Translation(*E->GetMatrixPointer()), *K->GetPositionVector()});
  }
  // The cameras' own matrices agree with where they stand and look along their Z axes.
  bool CamerasPlacedFromTheirNewViews() const {
    for (CCamera* camera : {C, K}) {
      const CVector3 eye = Translation(*camera->GetCurrentMatrix());
      const CVector3 position = *camera->GetPositionVector();
      const CVector3 direction = *camera->GetDirectionVector();
      if ((eye - position).Length() > 1e-4f || (direction - CVector3(0, 0, 1)).Length() > 1e-4f)
        return false;
    }
    return true;
  }
  // Which of the two meshes computed their matrices in their last pass.
  std::string Computed() const {
    return std::to_string(P->GetIsDynamic()) + std::to_string(D->GetIsDynamic());
  }

 private:
  static CNull* AddNull(CScene* scene, CD3D9RendererInterface* renderer, CEngineLog* log) {
    auto* null = new CNull(renderer, log);
    null->SetOwnerScene(scene);
    scene->AppendWorldObject(null);
    return null;
  }
  static CVector3 Translation(const CMatrix& matrix) { return {matrix._41, matrix._42, matrix._43}; }
  static std::string Describe(std::initializer_list<CVector3> positions) {
    std::string text;
    char one[64];
    for (const CVector3& at : positions) {
      std::snprintf(one, sizeof one, "(%.3g %.3g %.3g) ", at.x + 0.0f, at.y + 0.0f, at.z + 0.0f);
      text += one;
    }
    return text;
  }
  // Object i's explicit position after its moves so far (its offset from P for D, E and K).
  CVector3 Moved(int i) const {
    return CVector3(float(i), float(i % 3), 10.0f * float(moves[i]) + float(i));
  }
  void Move(int i) {
    ++moves[i];
    CWorldObject* objects[6] = {P, N, C, D, E, K};
    const CVector3 at = Moved(i);
    if (auto* mesh = dynamic_cast<CMesh*>(objects[i]))
      mesh->SetPosition(at);
    else if (auto* null = dynamic_cast<CNull*>(objects[i]))
      null->SetPosition(at);
    else if (auto* camera = dynamic_cast<CCamera*>(objects[i]))
      camera->SetPosition(at);
  }
  void Do(char step) {
    const std::string movers = "pncdek";
    if (const size_t mover = movers.find(step); mover != std::string::npos)
      return Move(static_cast<int>(mover));
    switch (step) {
      case 'a': A->PrepareMatrices(); break;
      case 'A': A->UpdateHierarchy(); break;
      case 'b': B->PrepareMatrices(); break;
      case 'B': B->UpdateHierarchy(); break;
      case 'f':
        ++frame;
        [[fallthrough]];
      case '0':
        A->SetFrame(frame);
        B->SetFrame(frame);
        break;
    }
  }

  PassesTestScene* A = new PassesTestScene(nullptr, nullptr);
  PassesTestScene* B = new PassesTestScene(nullptr, nullptr);
  CMesh* P;
  CNull* N;
  CCamera* C;
  CMesh* D;
  CNull* E;
  CCamera* K;
  float frame = 0.0f;
  int moves[6] = {};
};

// A change is computed once and never lost, whatever the order of the scenes and of their two
// passes: after the steps of a case and two more rounds of its order without a move, every object
// stands where its placement and its parent's put it, the cameras were placed from their new
// views, and a further round computes nothing.
TEST_F(ScenePassesTest, AChangeIsComputedOnceAndNeverLostWhateverTheOrder) {
  struct Case {
    const char* name;
    const char* steps;
    const char* round;  // the order of the passes the case keeps
  };
  const Case cases[] = {
      {"a null moved between its scene's passes", "anA", "aAbB"},
      {"a camera moved between its scene's passes", "acA", "aAbB"},
      {"a null hung on another scene moved between its passes", "benB", "aAbB"},
      {"a camera hung on another scene moved between its passes", "bkB", "aAbB"},
      {"a mesh moved between its scene's passes", "bdB", "bBaA"},
      {"the parent moved, the dependants' scene first", "pbBaA", "bBaA"},
      {"the parent moved, the dependants' scene last", "paAbB", "aAbB"},
      {"the parent moved between the dependants' passes", "bpBaA", "bBaA"},
      {"the parent moved between both scenes' passes", "abpAB", "abAB"},
      {"the parent moved between both, the dependants' first", "bapBA", "baBA"},
      {"the parent animated, the dependants' scene first", "fbBaAfbBaA", "bBaA"},
      {"the parent animated, the dependants' scene last", "faAbBfaAbB", "aAbB"},
      {"the parent animated, the passes interleaved", "fbaBAfabAB", "baBA"},
      {"everything moved between the passes", "fabpncdekAB", "abAB"},
      {"a camera's matrix pass twice before its hierarchy pass", "caaA", "aAbB"},
      {"dependants' matrix pass twice before their hierarchy pass", "faAbBdekbbB", "bBaA"},
  };
  for (const Case& c : cases) {
    TwoScenePasses scenes(&renderer, &log);
    scenes.Run(c.steps);
    scenes.Run(std::string(c.round) + c.round);
    EXPECT_EQ(scenes.Placed(), scenes.Expected()) << c.name;
    EXPECT_TRUE(scenes.CamerasPlacedFromTheirNewViews()) << c.name;
    scenes.Run(c.round);
    EXPECT_EQ(scenes.Computed(), "00") << c.name;
  }
}

}  // namespace
