/*
 * Checks what a scene's render entry sends to a recording renderer and to recording scene passes:
 * which drawing path a rendering profile picks, how flares, sprites and debug overlays follow that
 * path, and what reaches the renderer over several animated frames. The fixture puts the config,
 * the passes and the light-spatial service into the engine context, then builds a scene named
 * "level" holding one camera; each test adds lights, nulls and meshes through the fixture's
 * helpers. RenderFrame runs a frame update, clears the renderer's and the passes' records, then
 * calls Render, so expectations see only that Render's calls. Small helpers filter recorded call
 * strings by prefix, count log warnings, and pull vertex counts and world matrices out of the
 * renderer's records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EngineContextScope.h"
#include "FakeBoxBoundVolume.h"
#include "FakeEngineTexture.h"
#include "FakeMeshSpatial.h"
#include "FakeOctreeMesh.h"
#include "FakeSceneMesh.h"
#include "FakeSceneShaderLibrary.h"
#include "FakeSprite.h"
#include "PassesTestScene.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "RecordingOctreeDrawing.h"
#include "RecordingGenericPass.h"
#include "RecordingScenePasses.h"
#include "TestScene.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/SceneOverlays.h"
#include "spatial/LightSpatialServices.h"

namespace {

// Log lines the render entry writes at error level. Tests compare whole log text against them, so
// the trailing newline is part of each line.
constexpr const char* kUnknownProfile = "WARNING!!! - Unknown Rendering Profile\n";
constexpr const char* kNoCamera =
    "WARNING!!! - No Active Camera In The Scene: level, Flares And Sprites Are Not Drawn\n";

// Keeps, in their order, the calls that start with prefix. rfind at position 0 can only match at
// the start, so Only({"state 137=0", "state 27=1"}, "state 137") gives {"state 137=0"}.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) kept.push_back(call);
  return kept;
}

// Counts hits of needle, overlapping ones included, because each search resumes one past the last
// hit: Count("aaa", "aa") is 2.
int Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// Builds an expected world matrix by calling SetMove on a default-made CMatrix.
CMatrix Translation(float x, float y, float z) {
  CMatrix matrix;
  matrix.SetMove(x, y, z);
  return matrix;
}

// Constant position channels.
void PlaceMotion(CMotion& motion, const CVector3& position) {
  // Three channels with one key each at time 0 holding x, y and z, so a single key per channel
  // sets the position.
  motion.SetNumberOfChannels(3);
  const float values[3] = {position.x, position.y, position.z};
  for (UINT i = 0; i < 3; ++i)
    motion.GetChannel(i)->AddKeyData(values[i], 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
}

// A renderer, a log, recording passes with a flare texture and a scene named "level" with one
// camera at the origin looking along +Z; every debug display switch off.
class SceneRenderTest : public ::testing::Test {
 protected:
  SceneRenderTest() {
    // The context keeps only the address of config, so config is a fixture member that lives as
    // long as each test's scene.
    config.wWidth = 640;
    config.wHeight = 480;
    context->pConfig = &config;
    context->pActiveScene = nullptr;
    // Turns every debug switch off. The octree box id switch takes -1 rather than 0 because its
    // value names a cell: tests set it to 4, 9 or cells - 1 to pick one.
    for (int32_t& value : context->dwDebugSwitches) value = 0;
    context->dwDebugSwitches[DEBUG_OCTREE_BOX_ID] = -1;
    // The recording passes hand out this texture for flares; the flare test checks that it was set
    // on stage 0.
    passes.flareTexture = &flareTexture;
    context->ports.scenePasses.Set(&passes);
    context->ports.lightSpatial.Set(&lightSpatial);
    // The camera is the scene's first object. SetActiveCamera with a number past this one camera
    // leaves the scene without an active camera, which several tests use.
    scene = MakeScene();
    camera = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(camera);
  }
  // Releasing the scene frees the objects appended to it, the camera included. Tests that release
  // scene themselves must leave a fresh one here for this call.
  ~SceneRenderTest() override { scene->Release(); }

  // Each scene is named "level"; the name shows up in pass records such as "generic level" and in
  // log warnings.
  PassesTestScene* MakeScene() {
    auto* made = new PassesTestScene(&renderer, &log);
    made->SetName("level");
    return made;
  }
  // A light as a loaded scene makes it, placed by its motion.
  CLight* AddLight(WORD type, const CVector3& position, UINT flare, float range = 5.0f) {
    CMotion motion;
    PlaceMotion(motion, position);
    CLight::ImportedRecord record;
    // The name follows the kind. flare is a flag word: 0 gives a light that draws nothing, as the
    // flare test's second light shows.
    record.szName = type == LIGHT_DISTANT ? "sun" : "lamp";
    record.wType = type;
    record.dwIsFlare = flare;
    record.pMotion = &motion;
    // Range defaults to 5; a flare size of 1 gives the quad the flare test measures at 20 units
    // each way.
    record.envelopes[CLight::ENVELOPE_RANGE].fValue = range;
    record.envelopes[CLight::ENVELOPE_FLARE_SIZE].fValue = 1.0f;
    record.envelopes[CLight::ENVELOPE_INTENSITY].fValue = 1.0f;
    auto* light = new CLight(&renderer, &log, scene, record);
    scene->AppendWorldObject(light);
    return light;
  }
  CNull* AddNull() {
    // Unlike the camera and the lights, a null gets no scene in its constructor, so its owner is
    // set before it joins the list.
    auto* null = new CNull(&renderer, &log);
    null->SetOwnerScene(scene);
    scene->AppendWorldObject(null);
    return null;
  }
  FakeSceneMesh* AddFakeMesh(float z) {
    // Places a fake mesh at (0, 0, z) with the fixture's shared box as its bound volume; the fake
    // counts its own bound-volume and bone drawings.
    auto* mesh = new FakeSceneMesh(scene, &box);
    mesh->PlaceAt(0, 0, z);
    scene->AppendWorldObject(mesh);
    return mesh;
  }
  void RunFrame(float frame) {
    // Sets the frame, then prepares matrices, then updates the hierarchy. The animated test
    // expects the child's world to follow its parent at each frame after these three steps.
    scene->SetFrame(frame);
    scene->PrepareMatrices();
    scene->UpdateHierarchy();
  }
  // One frame as the game draws it; only what Render asks is kept.
  void RenderFrame(float frame) {
    RunFrame(frame);
    // Records are cleared after RunFrame, so nothing recorded during the update counts. The log is
    // not cleared here, so warnings add up across frames.
    renderer.calls.clear();
    renderer.transforms.clear();
    renderer.draws.clear();
    renderer.primitives.clear();
    passes.calls.clear();
    scene->Render();
  }
  // Vertex counts of the draw calls, in order. In the expectations below, 8 stands for one box
  // pass, and 6 or 12 for axes and lamp figures.
  std::vector<UINT> DrawnVertexCounts() const {
    std::vector<UINT> counts;
    for (const auto& draw : renderer.draws) counts.push_back(draw.vertexCount);
    return counts;
  }
  std::vector<CMatrix> WorldTransforms() const {
    std::vector<CMatrix> worlds;
    // Keeps only the matrices of transforms recorded with state 256, in the order they were set.
    for (const auto& [state, matrix] : renderer.transforms)
      if (state == 256) worlds.push_back(matrix);
    return worlds;
  }

  // Declared first, so it is destroyed after every other member.
  EngineContextScope context;
  ZeKorbConfig config = {};
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  RecordingScenePasses passes;
  FakeEngineTexture flareTexture;
  CLightSpatialServices lightSpatial{nullptr};
  FakeBoxBoundVolume box{CVector3(-1, -1, -1), CVector3(1, 1, 1)};
  PassesTestScene* scene = nullptr;
  CCamera* camera = nullptr;
};

// --- drawing path ---

TEST_F(SceneRenderTest, RenderingProfileChoosesThePathAndFlaresFollowEach) {
  // Each case gives the profile set on a fresh scene, whether that scene has its own shader, and
  // the pass calls one Render makes. Profiles 3 and 14 are unknown and make no pass call.
  struct Case {
    UINT profile;
    bool sceneShader;
    std::vector<std::string> passCalls;
  };
  const Case cases[] = {
      {0, false, {"generic level"}}, {0, true, {"shader level 0"}}, {1, false, {"per-vertex 1"}},
      {2, true, {"per-vertex 2"}},   {10, false, {"per-pixel 10"}}, {11, false, {"per-pixel 11"}},
      {12, false, {"per-pixel 12"}}, {13, true, {"per-pixel 13"}},  {3, false, {}},
      {14, false, {}},
  };
  FakeSceneShaderLibrary library;
  // The library hands back its own address as the shader. The address is only compared: at the end
  // it is checked against the first shader the passes received.
  library.shaderToReturn = reinterpret_cast<CShader*>(&library);
  context->ports.sceneShaders.Set(&library);
  for (const Case& c : cases) {
    // A fresh scene per case with its own camera made active, so no shader or warning carries over
    // from the case before.
    PassesTestScene* drawn = MakeScene();
    drawn->AppendWorldObject(new CCamera(&renderer, &log, drawn));
    ASSERT_EQ(drawn->SetActiveCamera(0), 1u);
    if (c.sceneShader) {
      ASSERT_EQ(drawn->CreateShader("water.ssh", nullptr, 0, 1), 1u);
    }
    drawn->SetShadowMode(c.profile);
    passes.calls.clear();
    renderer.calls.clear();
    log.entries.clear();
    // Rendering twice shows that the path repeats on each frame and that the unknown-profile
    // warning is logged on every Render, not just once.
    drawn->Render();
    drawn->Render();
    std::vector<std::string> twice = c.passCalls;
    twice.insert(twice.end(), c.passCalls.begin(), c.passCalls.end());
    EXPECT_EQ(passes.calls, twice) << c.profile;
    // Every profile, unknown ones included, sets state 137 to 0 and then to 1 once per Render.
    EXPECT_EQ(Only(renderer.calls, "state 137"),
              (std::vector<std::string>{"state 137=0", "state 137=1", "state 137=0",
                                        "state 137=1"}))
        << c.profile;
    const bool known = !c.passCalls.empty();
    const std::string warnings = known ? "" : std::string(kUnknownProfile) + kUnknownProfile;
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), warnings) << c.profile;
    if (!known) {
      // The warning's source names the render module.
      EXPECT_EQ(log.entries[0].source, "ZK3DRender");
    }
    drawn->Release();
  }
  // The first shader the passes received comes from the first case that has a shader (profile 0)
  // and must be the library's.
  EXPECT_EQ(passes.shaders.front(), library.shaderToReturn);
}

TEST_F(SceneRenderTest, TheDefaultCodedPathsFlaresAreNotDrawnASecondTime) {
  // With the default coded path present, profile 0 without a scene shader leaves the flares to
  // it; the other paths still get them from the scene's render entry.
  RecordingGenericPass generic;
  // With a generic pass installed, profile 0 without a scene shader draws through it.
  context->ports.genericPass.Set(&generic);
  for (UINT profile : {0u, 1u}) {
    PassesTestScene* drawn = MakeScene();
    drawn->AppendWorldObject(new CCamera(&renderer, &log, drawn));
    ASSERT_EQ(drawn->SetActiveCamera(0), 1u);
    drawn->SetShadowMode(profile);
    renderer.calls.clear();
    drawn->Render();
    // Profile 0 leaves the flare states to the generic pass and records no toggle; profile 1 still
    // records the off/on pair from the scene's render entry.
    EXPECT_EQ(Only(renderer.calls, "state 137").size(), profile == 0 ? 0u : 2u) << profile;
    drawn->Release();
  }
}

TEST_F(SceneRenderTest, RenderingProfileLibraryDrawsInsteadOfTheScenePathsAndFlares) {
  AddLight(LIGHT_POINT, CVector3(0, 0, 5), 1);
  FakeSceneMesh* mesh = AddFakeMesh(10.0f);
  context->dwDebugSwitches[DEBUG_MESH_BOXES] = 1;
  // With the profile library in use, the passes record only the profile call and the
  // default-states reset. No flare primitive or flare state appears although a flare light is
  // present, while the mesh-box overlay still draws once.
  passes.useProfile = true;
  RenderFrame(0.0f);
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"profile level", "default states"}));
  EXPECT_TRUE(renderer.primitives.empty());
  EXPECT_TRUE(Only(renderer.calls, "state 137").empty());
  EXPECT_EQ(mesh->boundVolumeDrawings, 1);
}

TEST_F(SceneRenderTest, SpritesAreDrawnOnlyAfterTheSceneShaderAndWithACamera) {
  FakeSprite first("first"), second("second"), gone("gone");
  scene->AddSprite(&first);
  scene->AddSprite(&gone);
  scene->AddSprite(&second);
  // gone is removed before any frame, so it must never be drawn.
  scene->RemoveSprite(&gone);

  RenderFrame(0.0f);  // the default path draws no sprites
  EXPECT_TRUE(first.drawFrames.empty());

  FakeSceneShaderLibrary library;
  library.shaderToReturn = reinterpret_cast<CShader*>(&library);
  context->ports.sceneShaders.Set(&library);
  ASSERT_EQ(scene->CreateShader("water.ssh", nullptr, 0, 1), 1u);
  RenderFrame(1.0f);
  // Sprites are drawn with a frame of -1, not the scene frame 1 that RenderFrame set.
  EXPECT_EQ(first.drawFrames, std::vector<float>{-1.0f});
  EXPECT_EQ(second.drawFrames, std::vector<float>{-1.0f});
  EXPECT_TRUE(gone.drawFrames.empty());

  // Sprites are placed by the active camera: without one they wait, logged once.
  EXPECT_EQ(scene->SetActiveCamera(1), 0u);
  scene->Render();
  scene->Render();
  // Still one draw each: both Renders without a camera skipped the sprites, yet the shader path
  // ran on each.
  EXPECT_EQ(first.drawFrames.size(), 1u);
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"shader level 1", "shader level 1",
                                                    "shader level 1"}));
  // The no-camera warning is logged once for the two Renders.
  EXPECT_EQ(Count(log.TextAt(CEngineLog::kLevelError), kNoCamera), 1);
  scene->DropSprites();  // the sprites go first, as the device's do at shutdown
}

// --- flares ---

TEST_F(SceneRenderTest, FlareIsDrawnFacingTheCameraWithItsStateSequence) {
  // Rotating the camera makes the flare's world depend on it: the expected world is the camera's
  // current rotation times the light's translation.
  camera->SetRotation(CVector3(0.5f, 0.0f, 0.0f));
  CLight* lamp = AddLight(LIGHT_POINT, CVector3(1, 2, 3), 1);
  AddLight(LIGHT_POINT, CVector3(4, 5, 6), 0);  // no flare: draws nothing, sets nothing
  RenderFrame(0.0f);

  // The whole call list for one flare is compared entry by entry, so any state call added, dropped
  // or moved breaks this expectation.
  EXPECT_EQ(renderer.calls,
            (std::vector<std::string>{
                "state 27=1", "state 14=0", "state 19=2", "state 20=2", "state 137=0",
                "transform 256", "fvf 450", "vertex shader null", "pixel shader null",
                "stage 0 1=4", "stage 0 2=0", "stage 0 3=2", "stage 0 4=4", "stage 0 5=0",
                "stage 0 6=2", "stage 1 1=1", "stage 1 4=1", "primitive", "state 137=1",
                "state 19=5", "state 20=2", "state 14=1", "state 27=0"}));
  // The flare texture is set once, on stage 0 only.
  EXPECT_EQ(flareTexture.stagesSet, std::vector<WORD>{0});
  ASSERT_EQ(renderer.transforms.size(), 1u);
  EXPECT_EQ(renderer.transforms[0].second,
            *camera->GetCurrentRotationMatrix() * Translation(1, 2, 3));
  ASSERT_EQ(renderer.primitives.size(), 1u);
  const auto& strip = renderer.primitives[0];
  // The strip has 2 primitives over 4 vertices of 28 bytes each, and its bytes must equal the
  // light's own flare quad.
  EXPECT_EQ(strip.type, 5u);
  EXPECT_EQ(strip.primitiveCount, 2u);
  EXPECT_EQ(strip.vertexCount, 4u);
  EXPECT_EQ(strip.stride, 28u);
  ASSERT_EQ(strip.vertexBytes.size(), 4u * 28u);
  EXPECT_EQ(std::memcmp(strip.vertexBytes.data(), lamp->GetFlareQuad(), 4 * 28), 0);
  // The quad of a flare size of 1.0 spans 20 units each way.
  EXPECT_EQ(lamp->GetFlareQuad()[3].x, 20.0f);
}

TEST_F(SceneRenderTest, FrameWithoutCameraSkipsFlaresAndSaysSoOnce) {
  AddLight(LIGHT_POINT, CVector3(0, 0, 5), 1);
  RunFrame(0.0f);
  // There is only one camera, so number 3 fails: the call returns 0, logs the warning checked
  // below, and leaves no active camera.
  EXPECT_EQ(scene->SetActiveCamera(3), 0u);
  renderer.primitives.clear();
  scene->Render();
  scene->Render();
  EXPECT_TRUE(renderer.primitives.empty());
  // The generic path still runs on each Render; only the flares are skipped, and the no-camera
  // warning is logged once for both.
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"generic level", "generic level"}));
  const std::string missing = "WARNING!!! - Trying To Set A NonExisting Camera (3) In The Scene: level (1)\n";
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), missing + kNoCamera);

  // Once the camera is back the flares are too; losing it again is reported again.
  RenderFrame(1.0f);
  // Running a frame makes a camera active again, so the flare is drawn.
  EXPECT_EQ(renderer.primitives.size(), 1u);
  scene->SetActiveCamera(3);
  scene->Render();
  // Losing the camera a second time logs both warnings again: a frame with a camera resets the
  // once-only report.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), missing + kNoCamera + missing + kNoCamera);
}

// --- debug overlays ---

TEST_F(SceneRenderTest, OverlaysResetThePipelineOnlyWhenSwitchedOn) {
  RenderFrame(0.0f);
  EXPECT_EQ(passes.calls, std::vector<std::string>{"generic level"});
  // Turning on any overlay switch adds the default-states reset after the path. Id 4 names no
  // cell, because this scene has no octree.
  context->dwDebugSwitches[DEBUG_OCTREE_BOX_ID] = 4;
  RenderFrame(0.0f);
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"generic level", "default states"}));
  // No octree yet: the cell cannot be found.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "WARNING!!! - OctreeBox With ID: 4 Aint Exist\n");
  context->dwDebugSwitches[DEBUG_OCTREE_BOX_ID] = -1;
  // Looking up a point with no octree logs an error of its own.
  context->dwDebugSwitches[DEBUG_OCTREE_BOX_AT_POINT] = 1;
  log.entries.clear();
  RenderFrame(0.0f);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "ERROR! - Can't Find Octree Box\n");
}

TEST_F(SceneRenderTest, OverlayModeChoosesDepthTesting) {
  FakeSceneMesh* mesh = AddFakeMesh(10.0f);
  // Calls that modes 1 and 2 share: the opening states, the two stage settings around the box
  // drawing, and the closing settings.
  const std::vector<std::string> on = {"state 27=1", "state 19=5", "state 20=2", "state 22=1",
                                       "state 14=0"};
  const std::vector<std::string> stages = {"stage 0 1=2", "stage 0 4=2"};
  const std::vector<std::string> off = {"stage 0 1=4", "stage 0 4=4", "state 27=0", "state 19=2",
                                        "state 20=2", "state 22=3", "state 14=1"};
  std::vector<std::string> withDepth = on;
  withDepth.insert(withDepth.end(), stages.begin(), stages.end());
  withDepth.insert(withDepth.end(), off.begin(), off.end());
  // Mode 2 (onTop) wraps the same calls in state 7=0 before and state 7=1 after; mode 3 records
  // nothing.
  std::vector<std::string> onTop = on;
  onTop.push_back("state 7=0");
  onTop.insert(onTop.end(), stages.begin(), stages.end());
  onTop.insert(onTop.end(), off.begin(), off.end());
  onTop.push_back("state 7=1");

  // Overlays built straight from the scene with no octree, drawn with the default passes instead
  // of the fixture's recording passes.
  CSceneOverlays overlays(*scene, nullptr);
  for (const auto& [mode, expected] :
       std::vector<std::pair<int, std::vector<std::string>>>{{1, withDepth}, {2, onTop}, {3, {}}}) {
    context->dwDebugSwitches[DEBUG_MESH_BOXES] = mode;
    renderer.calls.clear();
    overlays.Draw(&CScenePasses::Default());
    EXPECT_EQ(renderer.calls, expected) << mode;
  }
  // Two bound-volume drawings: one each for modes 1 and 2, none for mode 3.
  EXPECT_EQ(mesh->boundVolumeDrawings, 2);
}

TEST_F(SceneRenderTest, EachOverlayDrawsItsObjectsWhenSwitchedOn) {
  FakeSceneMesh* mesh = AddFakeMesh(10.0f);
  CLight* sun = AddLight(LIGHT_DISTANT, CVector3(), 0);
  CLight* lamp = AddLight(LIGHT_POINT, CVector3(0, 3, 0), 0);
  CLight* dark = AddLight(LIGHT_POINT, CVector3(0, 6, 0), 0);
  // The inactive point light still shows in the bounds overlay but not in the shapes overlay, as
  // the cases below expect.
  dark->SetIsActive(0);
  CNull* null = AddNull();
  null->SetPosition(CVector3(7, 0, 0));
  RunFrame(0.0f);
  ASSERT_NE(lamp->GetBoundVolume(), nullptr);
  // The octree fake knows one point and one cell with id 9. The overlay point is set to that point
  // for the at-point case.
  RecordingOctreeDrawing octree;
  octree.points = {CVector3(1, 2, 3)};
  octree.ids = {9};
  context->vecOverlayPoint = CVector3(1, 2, 3);

  // Each case gives one switch and its value, then the draw vertex counts, world matrices and
  // octree calls expected from it.
  struct Case {
    EngineDebugSwitch which;
    int value;
    std::vector<UINT> drawnVertexCounts;
    std::vector<CMatrix> worlds;
    std::vector<std::string> octreeCalls;
  };
  const CMatrix meshWorld = Translation(0, 0, 10);
  const CMatrix lampWorld = *lamp->GetCurrentMatrix();
  const CMatrix darkWorld = *dark->GetCurrentMatrix();
  const Case cases[] = {
      // Solid and wire passes of each box.
      {DEBUG_MESH_FRAME_BOXES, 1, {8, 8}, {meshWorld}, {}},
      {DEBUG_MESH_BOXES, 1, {}, {}, {}},
      {DEBUG_BONES, 2, {}, {}, {}},
      {DEBUG_LIGHT_BOUNDS, 1, {8, 8, 8, 8}, {lampWorld, darkWorld}, {}},
      // The sun's lamp figure and the active point light's axes.
      {DEBUG_LIGHT_SHAPES, 1, {12, 6}, {*sun->GetCurrentMatrix(), lampWorld}, {}},
      {DEBUG_OCTREE_BOXES, 1, {}, {}, {"boxes"}},
      {DEBUG_OCTREE_BOX_AT_POINT, 2, {}, {}, {"box at point"}},
      {DEBUG_NULLS, 1, {6}, {Translation(7, 0, 0)}, {}},
      {DEBUG_OCTREE_BOX_ID, 9, {}, {}, {"box 9"}},
  };
  for (const Case& c : cases) {
    // Every switch is reset and the id goes back to -1, so each case turns on exactly one overlay.
    for (int32_t& value : context->dwDebugSwitches) value = 0;
    context->dwDebugSwitches[DEBUG_OCTREE_BOX_ID] = -1;
    context->dwDebugSwitches[c.which] = c.value;
    renderer.draws.clear();
    renderer.transforms.clear();
    octree.calls.clear();
    mesh->boneDrawings = mesh->boundVolumeDrawings = 0;
    // A new overlays object for each case, drawn with the recording passes and the octree fake.
    CSceneOverlays(*scene, &octree).Draw(&passes);
    EXPECT_EQ(DrawnVertexCounts(), c.drawnVertexCounts) << c.which;
    EXPECT_EQ(WorldTransforms(), c.worlds) << c.which;
    EXPECT_EQ(octree.calls, c.octreeCalls) << c.which;
    // Mesh boxes and bones reach the fake mesh's own counters instead of the renderer, which is
    // why those cases expect no draws.
    EXPECT_EQ(mesh->boundVolumeDrawings, c.which == DEBUG_MESH_BOXES ? 1 : 0) << c.which;
    EXPECT_EQ(mesh->boneDrawings, c.which == DEBUG_BONES ? 1 : 0) << c.which;
  }
  // No case logs an error, because the octree fake answers both the point lookup and the id
  // lookup.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");
}

// --- a whole scene over several frames ---

// Two meshes (one hanging from an animated null), a camera, a distant and a point light with a
// flare: what reaches the renderer frame by frame, and a frame after the camera is lost.
TEST_F(SceneRenderTest, AnimatedSceneReachesTheRendererFrameByFrame) {
  // The mesh-spatial fake gives the real meshes the shared box as their bound volume. The port is
  // reset at the end, before the fake goes out of scope.
  FakeMeshSpatial meshSpatial;
  meshSpatial.boundVolume = &box;
  context->ports.meshSpatial.Set(&meshSpatial);
  CNull* parent = AddNull();
  CMotion* motion = parent->GetMotion(0.0f);
  // X position is keyed to 0 at frame 0 and to 10 at frame 10, with linear keys, so the null sits
  // at x = frame: 0, 1 and 2 in the loop below.
  motion->SetNumberOfChannels(6);
  motion->GetChannel(MOTION_POSITION_X)->AddKeyData(0, 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  motion->GetChannel(MOTION_POSITION_X)->AddKeyData(10, 10, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  auto* child = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(child);
  // The child's position is relative to its parent, giving a world of (frame, 0, 10).
  child->SetParentObject(parent);
  child->SetPosition(CVector3(0, 0, 10));
  child->RebuildBoundVolume();
  auto* far = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(far);
  far->SetPosition(CVector3(3, 0, 20));
  far->RebuildBoundVolume();
  CLight* sun = AddLight(LIGHT_DISTANT, CVector3(), 0);
  // A lamp at z 12 with range 5 reaches the child at distance about 2, but not far at (3, 0, 20),
  // about 8.5 away; its visible list therefore holds only the child.
  CLight* lamp = AddLight(LIGHT_POINT, CVector3(0, 0, 12), 1, 5.0f);
  context->dwDebugSwitches[DEBUG_MESH_FRAME_BOXES] = 1;
  context->dwDebugSwitches[DEBUG_NULLS] = 2;

  for (float frame : {0.0f, 1.0f, 2.0f}) {
    SCOPED_TRACE(frame);
    RenderFrame(frame);
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"generic level", "default states"}));
    // Flare, the two frame boxes (solid and wire each), then the null's axes.
    EXPECT_EQ(WorldTransforms(),
              (std::vector<CMatrix>{*camera->GetCurrentRotationMatrix() * Translation(0, 0, 12),
                                    Translation(frame, 0, 10), Translation(3, 0, 20),
                                    Translation(frame, 0, 0)}));
    EXPECT_EQ(renderer.primitives.size(), 1u);
    // Two draws of 8 for each frame box (solid and wire), then 6 for the null's axes.
    EXPECT_EQ(DrawnVertexCounts(), (std::vector<UINT>{8, 8, 8, 8, 6}));
    EXPECT_EQ(Only(renderer.calls, "state 7="), (std::vector<std::string>{"state 7=0", "state 7=1"}));
    // Farthest first.
    ASSERT_EQ(camera->GetNumberOfVisibleMeshes(), 2u);
    // far at z 20 comes before child at z 10.
    EXPECT_EQ(camera->GetVisibleMesh(0), far);
    EXPECT_EQ(camera->GetVisibleMesh(1), child);
    EXPECT_EQ(camera->GetNumberOfVisibleLights(), 2u);
    EXPECT_EQ(sun->GetNumberOfVisibleMeshes(), 2u);
    ASSERT_EQ(lamp->GetNumberOfVisibleMeshes(), 1u);
    EXPECT_EQ(lamp->GetVisibleMesh(0), child);
    // The lamp's visibility stamp equals the frame at which its list was collected.
    EXPECT_EQ(lamp->GetVisibilityStamp(), frame);
  }

  // Camera 1 does not exist: the flare stops, while the path and the overlays keep drawing.
  EXPECT_EQ(scene->SetActiveCamera(1), 0u);
  renderer.calls.clear();
  renderer.primitives.clear();
  renderer.draws.clear();
  passes.calls.clear();
  scene->Render();
  EXPECT_TRUE(renderer.primitives.empty());
  EXPECT_EQ(passes.calls, (std::vector<std::string>{"generic level", "default states"}));
  EXPECT_EQ(DrawnVertexCounts(), (std::vector<UINT>{8, 8, 8, 8, 6}));
  EXPECT_EQ(Count(log.TextAt(CEngineLog::kLevelError), kNoCamera), 1);

  // The scene is released while meshSpatial is still alive, and a fresh scene is left for the
  // fixture's destructor.
  scene->Release();
  scene = MakeScene();
  context->ports.meshSpatial.Reset();
}

// A mesh released after the frame's visibility was collected leaves the camera's and the
// lights' lists at once: drawing the frame reaches only what is still in the scene.
TEST_F(SceneRenderTest, AMeshReleasedAfterCollectingLeavesEveryVisibleList) {
  FakeMeshSpatial meshSpatial;
  meshSpatial.boundVolume = &box;
  context->ports.meshSpatial.Set(&meshSpatial);
  auto* kept = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(kept);
  kept->SetPosition(CVector3(0, 0, 10));
  kept->RebuildBoundVolume();
  auto* released = new CMesh(&renderer, &log, scene, 0);
  scene->AppendWorldObject(released);
  released->SetPosition(CVector3(0, 0, 11));
  released->RebuildBoundVolume();
  CLight* sun = AddLight(LIGHT_DISTANT, CVector3(), 0);
  context->dwDebugSwitches[DEBUG_MESH_FRAME_BOXES] = 1;
  RunFrame(0.0f);
  // After the frame, both meshes are in the camera's list and in the sun's list.
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 2u);
  EXPECT_EQ(sun->GetNumberOfVisibleMeshes(), 2u);

  // No assertion returns early from here: the scene must be released while the fake lives.
  released->Release();
  // Releasing the mesh removes it from both lists at once, with no new frame run.
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 1u);
  EXPECT_EQ(camera->GetVisibleMesh(0), kept);
  EXPECT_EQ(sun->GetNumberOfVisibleMeshes(), 1u);
  EXPECT_EQ(sun->GetVisibleMesh(0), kept);
  renderer.draws.clear();
  scene->Render();
  EXPECT_EQ(DrawnVertexCounts(), (std::vector<UINT>{8, 8}));  // the kept mesh's frame box only

  scene->Release();
  scene = MakeScene();
  context->ports.meshSpatial.Reset();
}

// The octree overlays draw the cells of the scene's own octree through the render entry: every
// cell a box of 12 lines, or only the cell the id switch names.
TEST_F(SceneRenderTest, TheOctreeOverlaysDrawTheScenesOwnOctree) {
  auto* level = new TestScene(&renderer, &log);
  // One fake mesh spans 0 to 4 on each axis and another lies inside it at 1 to 2; the assertion
  // below requires the build to give more than one cell.
  level->AppendWorldObject(&(new FakeOctreeMesh(level, "a"))->Span({0, 0, 0}, {4, 4, 4}));
  level->AppendWorldObject(&(new FakeOctreeMesh(level, "b"))->Span({1, 1, 1}, {2, 2, 2}));
  ASSERT_EQ(level->BuildOctree(1.0f, 0), 1u);
  const UINT cells = level->GetNumberOfOctreeCells();
  ASSERT_GT(cells, 1u);
  // Counts draws of 8 vertices and 12 primitives, the shape of one cell's line box; other draws
  // are not counted.
  const auto lineBoxes = [this] {
    int boxes = 0;
    for (const auto& draw : renderer.draws) boxes += draw.vertexCount == 8 && draw.primitiveCount == 12;
    return boxes;
  };

  context->dwDebugSwitches[DEBUG_OCTREE_BOXES] = 1;
  renderer.draws.clear();
  level->CScene::Render();  // the render entry itself, not the fake's record
  EXPECT_EQ(lineBoxes(), static_cast<int>(cells));

  context->dwDebugSwitches[DEBUG_OCTREE_BOXES] = 0;
  // The id of the last cell: only that one box is drawn.
  context->dwDebugSwitches[DEBUG_OCTREE_BOX_ID] = static_cast<int32_t>(cells - 1);
  renderer.draws.clear();
  level->CScene::Render();  // the render entry itself, not the fake's record
  EXPECT_EQ(lineBoxes(), 1);
  level->Release();
}

}  // namespace
