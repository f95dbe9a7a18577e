/*
 * Tests for CNull, a scene object that keeps a name, an optional script, option slots for a stream
 * and a sprite, and a transform that can follow a parent. The fixture builds a TestScene over a
 * recording renderer and log, and installs a recording script host in the engine context, so every
 * null made in a test reports its script runs there. Nulls are added to that scene, and the
 * fixture releases the scene in its destructor. RunPasses stands for one frame: the matrix pass,
 * then the hierarchy pass. Tests read positions, streams and sprites only after both passes have
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeSceneMesh.h"
#include "FakeSprite.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "RecordingNullScriptHost.h"
#include "RecordingStream.h"
#include "TestScene.h"
#include "scene/Null.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Each component is checked on its own against an absolute tolerance, because turned matrices
// leave small float residue, such as cos(pi/2) not coming out as exactly zero.
void ExpectVectorNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class NullTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so renderer and log exist before the scene is made
  // from their addresses.
  NullTest() : scene(new TestScene(&renderer, &log)) { context->ports.nullScripts.Set(&scripts); }
  ~NullTest() override { scene->Release(); }

  // The owner scene is set before the null is appended, so scene counts and clones made from this
  // null see the scene.
  CNull* AddNull(const char* nameText = "pivot") {
    auto* null = new CNull(&renderer, &log, nameText);
    null->SetOwnerScene(scene);
    scene->AppendWorldObject(null);
    return null;
  }
  static void RunPasses(CNull* null, float frame) {
    null->PrepareMatrices(frame);
    null->UpdateHierarchy(frame);
  }

  EngineContextScope context;
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  RecordingNullScriptHost scripts;
  TestScene* scene;
};

// Only the first semicolon splits the text. The name is lowercased, later semicolons stay in the
// script ("A;b;c" gives "a" and "b;c"), and an empty name is kept.
TEST_F(NullTest, ImportedNameSplitsIntoNameAndScript) {
  struct Case {
    const char* text;
    const char* name;
    const char* script;
    const char* logged;
  };
  const Case cases[] = {
      {"Door;PlaySound(\"creak\")", "door", "PlaySound(\"creak\")",
       "- Creating NULL: door\n- Creating NULL: door With Script Attached: PlaySound(\"creak\")\n"},
      {"Lamp", "lamp", "", "- Creating NULL: lamp\n  - No Script Attached\n"},
      {"A;b;c", "a", "b;c", "- Creating NULL: a\n- Creating NULL: a With Script Attached: b;c\n"},
      {";Run()", "", "Run()", "- Creating NULL: \n- Creating NULL:  With Script Attached: Run()\n"},
  };
  for (const Case& c : cases) {
    // Clearing the log lets each case check its own creation messages.
    log.entries.clear();
    CNull null(&renderer, &log, c.text);
    EXPECT_STREQ(null.GetName(), c.name) << c.text;
    EXPECT_STREQ(null.GetScript(), c.script) << c.text;
    EXPECT_EQ(log.TextAt(1), c.logged) << c.text;
    EXPECT_EQ(*null.GetCurrentMatrix(), CMatrix::Identity());
  }
}

TEST_F(NullTest, LongNamesAndScriptsAreCut) {
  // At 400 characters, both parts are cut to 255, and SetName cuts the same way. A null name
  // becomes an empty string.
  const std::string name(400, 'N'), script(400, 's');
  CNull null(&renderer, &log, (name + ";" + script).c_str());
  EXPECT_EQ(std::strlen(null.GetName()), 255u);
  EXPECT_EQ(std::strlen(null.GetScript()), 255u);
  null.SetName(name.c_str());
  EXPECT_EQ(std::strlen(null.GetName()), 255u);
  null.SetName(nullptr);
  EXPECT_STREQ(null.GetName(), "");
}

TEST_F(NullTest, ScriptRunsOnceAfterItSucceeds) {
  CNull* null = AddNull("door;Open()");
  // Both calls return 1, but the host sees one run, because success sets the applied flag and
  // later calls skip the script.
  EXPECT_EQ(null->ApplyScript(), 1u);
  EXPECT_EQ(null->ApplyScript(), 1u);
  ASSERT_EQ(scripts.runs.size(), 1u);
  EXPECT_EQ(scripts.runs[0].parent, static_cast<CNullInterface*>(null));
  EXPECT_EQ(scripts.runs[0].module, "ZeKorbConsole");
  EXPECT_EQ(scripts.runs[0].script, "Open()");
  EXPECT_EQ(scripts.runs[0].flags, 0u);
  EXPECT_EQ(null->GetScriptApplied(), 1u);
}

TEST_F(NullTest, FailedScriptLogsItsMessagesAndIsTriedAgain) {
  CNull* null = AddNull("door;Broken(");
  // A result of -1 makes the host fail. ApplyScript still returns 1, the applied flag stays 0, and
  // each host message is logged on its own line.
  scripts.result = -1;
  scripts.messages = {"Unexpected end of file", "Line 1"};
  EXPECT_EQ(null->ApplyScript(), 1u);
  EXPECT_EQ(null->GetScriptApplied(), 0u);
  EXPECT_EQ(log.TextAt(2), "Unexpected end of file\nLine 1\n");
  // The retry at 107 succeeds as the second run, and the call at 108 is skipped, so the host
  // records two runs.
  scripts.result = 0;
  null->ApplyScript();
  null->ApplyScript();
  EXPECT_EQ(scripts.runs.size(), 2u);

  // Nothing to run without a script.
  AddNull("plain")->ApplyScript();
  EXPECT_EQ(scripts.runs.size(), 2u);
}

TEST_F(NullTest, WithoutScriptStorageTheScriptWaits) {
  // With the port reset, the default host is used. The script is not applied, and the log message
  // names the null.
  context->ports.nullScripts.Reset();
  context->pLog = &log;  // the default host says so in the engine's log
  CNull* null = AddNull("door;Open()");
  EXPECT_EQ(null->ApplyScript(), 1u);
  EXPECT_EQ(null->GetScriptApplied(), 0u);
  EXPECT_NE(log.TextAt(2).find("door"), std::string::npos);
}

TEST_F(NullTest, UnknownOptionTypeKeepsEveryOption) {
  CNull* null = AddNull();
  RecordingStream stream;
  CNullOptionsInterface* options = null->GetNullOptions();
  // Type 2 holds the stream. Type 3 is unknown: a warning is logged, and the stream, flags and
  // type set stay unchanged.
  options->SetOption(2, &stream, 1);
  options->SetOption(3, nullptr, 7);
  EXPECT_EQ(options->GetTonarisStreamOption(), &stream);
  EXPECT_EQ(options->GetOptionFlags(), 1u);
  EXPECT_EQ(options->GetOptionsTypes(), 2u);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Can't Set NullOption, Unknown Option Type\n");

  // Type 1 takes a number through the stream-pointer argument. Each SetOption overwrites the
  // flags, here to 0. The type set goes from 2 to 3, and to 1 once type 2 is set with a null
  // stream.
  options->SetOption(1, reinterpret_cast<TonarisStream*>(uintptr_t{42}), 0);
  EXPECT_EQ(options->GetType1Option(), 42u);
  EXPECT_EQ(options->GetOptionFlags(), 0u);
  EXPECT_EQ(options->GetOptionsTypes(), 3u);
  options->SetOption(2, nullptr, 0);
  EXPECT_EQ(options->GetOptionsTypes(), 1u);
}

TEST_F(NullTest, StreamStartsOnlyWhenAskedButAlwaysFollows) {
  CNull* null = AddNull();
  RecordingStream stream;
  null->GetNullOptions()->SetOption(2, &stream, 0);
  null->SetPosition({1, 2, 3});
  // StartOption returns 1 even with flags 0, but it only plays the stream once flags are 1, as at
  // 157. The position is still pushed on every pass.
  EXPECT_EQ(null->StartOption(), 1u);
  EXPECT_EQ(stream.playCalls, 0);
  RunPasses(null, 0.0f);
  EXPECT_EQ(stream.positionCalls, 1);
  EXPECT_FLOAT_EQ(stream.position[0], 1.0f);
  EXPECT_FLOAT_EQ(stream.position[1], 2.0f);
  EXPECT_FLOAT_EQ(stream.position[2], 3.0f);

  null->GetNullOptions()->SetOptionFlags(1);
  null->StartOption();
  EXPECT_EQ(stream.playCalls, 1);
}

TEST_F(NullTest, SpriteFollowsTheNull) {
  CNull* null = AddNull();
  FakeSprite sprite("sprite");
  // A sprite set through GetOptions is read back as the type 8 option.
  null->GetOptions()->SetSpriteOption(&sprite, 1);
  EXPECT_EQ(null->GetNullOptions()->GetType8Option(), &sprite);
  null->SetPosition({4, 5, 6});
  RunPasses(null, 0.0f);
  EXPECT_EQ(sprite.position, CVector3(4, 5, 6));
}

// A null that does not move recomputes only on its first frame: a stream or sprite given to it
// later still goes to where it stands at the next frame.
TEST_F(NullTest, OptionsGivenToAStillNullArePlacedAtTheNextFrame) {
  // Frames 0 and 1 leave the null still. The stream added before frame 2 gets one placement at (4,
  // 5, 6).
  CNull* null = AddNull();
  null->SetPosition({4, 5, 6});
  RunPasses(null, 0.0f);
  RunPasses(null, 1.0f);
  RecordingStream stream;
  null->GetNullOptions()->SetOption(2, &stream, 0);
  FakeSprite sprite("sprite");
  RunPasses(null, 2.0f);
  EXPECT_EQ(stream.positionCalls, 1);
  EXPECT_FLOAT_EQ(stream.position[0], 4.0f);
  EXPECT_FLOAT_EQ(stream.position[2], 6.0f);
  // Setting the sprite places the stream again at frame 3, so the count reaches 2. Frame 4 adds
  // none.
  null->GetOptions()->SetSpriteOption(&sprite, 1);
  RunPasses(null, 3.0f);
  EXPECT_EQ(sprite.position, CVector3(4, 5, 6));
  // Nothing set, nothing moved: the still null places nothing again.
  RunPasses(null, 4.0f);
  EXPECT_EQ(stream.positionCalls, 2);
}

TEST_F(NullTest, MatrixPassScalesRotatesAndMoves) {
  CNull* null = AddNull();
  // Six channels and no explicit scale: unit scale.
  null->GetMotion(0.0f)->SetNumberOfChannels(6);
  // The first rotation component turns (1,0,0) to (0,0,-1). Adding the position (1,2,3) gives
  // (1,2,2).
  null->SetRotation({kPi / 2, 0, 0});
  null->SetPosition({1, 2, 3});
  RunPasses(null, 0.0f);
  CVector3 scale;
  null->GetScale(&scale);
  EXPECT_EQ(scale, CVector3(1, 1, 1));
  ExpectVectorNear(CVector3(1, 0, 0) * *null->GetCurrentMatrix(), {1, 2, 2});

  // With scale 2, the same vector becomes (0,0,-2), which moves to (1,2,1).
  null->SetScale({2, 2, 2});
  RunPasses(null, 1.0f);
  ExpectVectorNear(CVector3(1, 0, 0) * *null->GetCurrentMatrix(), {1, 2, 1});
  // The rotation matrix holds the turn alone.
  ExpectVectorNear(CVector3(1, 0, 0) * *null->GetCurrentRotationMatrix(), {0, 0, -1});

  // The same turn as a quaternion about Y.
  null->SetAdditionalTransformation(0, std::sin(kPi / 4), 0, std::cos(kPi / 4));
  null->SetRotation({0, 0, 0});
  RunPasses(null, 2.0f);
  ExpectVectorNear(CVector3(1, 0, 0) * *null->GetCurrentMatrix(), {1, 2, 1});
}

TEST_F(NullTest, ChildFollowsItsParent) {
  CNull* parent = AddNull("parent");
  CNull* child = AddNull("child");
  child->SetParentObject(parent);
  EXPECT_EQ(child->GetParentObject(), parent);
  EXPECT_EQ(child->GetTopmostParent(), parent);
  parent->SetPosition({10, 0, 0});
  parent->SetRotation({kPi / 2, 0, 0});
  child->SetPosition({0, 0, 1});
  // The parent's passes run first, so the child builds on the parent's fresh matrix. The child's
  // (0,0,1) turns to (1,0,0), and the parent's move makes it (11,0,0).
  RunPasses(parent, 0.0f);
  RunPasses(child, 0.0f);
  CVector3 world;
  child->GetPosition(&world, 0);
  ExpectVectorNear(world, {11, 0, 0});
  // The rotation matrix takes the parent's turn but not its move.
  ExpectVectorNear(CVector3(0, 0, 1) * *child->GetCurrentRotationMatrix(), {1, 0, 0});

  CMatrix atFrame;
  // Rebuilding the matrix for frame 0 must match the one the passes stored.
  child->MotionToMatrix(&atFrame, 0.0f);
  EXPECT_EQ(atFrame, *child->GetCurrentMatrix());
}

TEST_F(NullTest, ParentingToItselfIsRefused) {
  CNull* null = AddNull("hinge");
  // Self-parenting is refused with a warning. The parent stays null, and the null counts as its
  // own topmost parent.
  null->SetParentObject(null);
  EXPECT_EQ(null->GetParentObject(), nullptr);
  EXPECT_EQ(log.TextAt(2), "WARNING!!! - Can't Parent Item To Itself: hinge\n");
  EXPECT_EQ(null->GetTopmostParent(), null);
}

TEST_F(NullTest, RotationAddsTheParentsForFlagZero) {
  auto* mesh = new FakeSceneMesh(scene);
  scene->AppendWorldObject(mesh);
  mesh->rotation = {0.5f, 0, 0};
  CNull* null = AddNull();
  null->SetParentObject(mesh);
  null->SetRotation({0.25f, 0.1f, 0});
  CVector3 rotation;
  // Flag 1 gives the local rotation. Flag 0 adds the parent's: 0.5 + 0.25 = 0.75 on the first
  // component.
  null->GetRotation(&rotation, 1);
  ExpectVectorNear(rotation, {0.25f, 0.1f, 0});
  null->GetRotation(&rotation, 0);
  ExpectVectorNear(rotation, {0.75f, 0.1f, 0});

  CVector3 untouched(7, 7, 7);
  // Flag 2 is unknown to both getters. The output keeps its old value, and each getter logs a
  // warning.
  null->GetRotation(&untouched, 2);
  null->GetPosition(&untouched, 2);
  EXPECT_EQ(untouched, CVector3(7, 7, 7));
  EXPECT_EQ(log.TextAt(2),
            "WARNING!!! - Unknown FLAG For CNull::GetRotation\n"
            "WARNING!!! - Unknown FLAG For CNull::GetPosition\n");
}

TEST_F(NullTest, SetFramePinsItselfAndReachesChildren) {
  CNull* null = AddNull();
  auto* child = new FakeSceneMesh(scene);
  scene->AppendWorldObject(child);
  child->SetParentObject(null);
  // The second argument 1 passes the frame on to children. Frame 12 is pinned, so a pass at frame
  // 3 leaves it at 12. After SetFrame(-1, 0), the frame follows the pass again.
  null->SetFrame(12.0f, 1);
  EXPECT_EQ(child->setFrames, std::vector<float>{12.0f});
  RunPasses(null, 3.0f);
  EXPECT_EQ(null->GetFrame(), 12.0f);
  null->SetFrame(-1.0f, 0);
  RunPasses(null, 3.0f);
  EXPECT_EQ(null->GetFrame(), 3.0f);
}

TEST_F(NullTest, AxesDrawAsThreeLinesInWireframe) {
  CNull* null = AddNull();
  null->SetPosition({1, 2, 3});
  RunPasses(null, 0.0f);
  // The axes are drawn in local space under the null's current matrix. Six indexed vertices make
  // three lines, each 1.5 long and centred on the origin.
  null->DrawAxes();
  EXPECT_EQ(renderer.calls,
            (std::vector<std::string>{"transform 256", "fvf 450", "vertex shader null",
                                      "pixel shader null", "state 8=2", "draw", "state 8=3"}));
  EXPECT_EQ(renderer.transforms[0].second, *null->GetCurrentMatrix());
  ASSERT_EQ(renderer.draws.size(), 1u);
  const RecordingDrawRenderer::Draw& draw = renderer.draws[0];
  EXPECT_EQ(draw.type, 2u);
  EXPECT_EQ(draw.minIndex, 0u);
  EXPECT_EQ(draw.vertexCount, 6u);
  EXPECT_EQ(draw.primitiveCount, 3u);
  EXPECT_EQ(draw.indexFormat, 101u);
  EXPECT_EQ(draw.stride, 28u);
  EXPECT_EQ(draw.indices, (std::vector<WORD>{0, 1, 2, 3, 4, 5}));
  const float ends[6][3] = {{0, -0.75f, 0}, {0, 0.75f, 0}, {-0.75f, 0, 0},
                            {0.75f, 0, 0},  {0, 0, -0.75f}, {0, 0, 0.75f}};
  for (int i = 0; i < 6; ++i) {
    float position[3];
    DWORD colours[2];
    float uv[2];
    // Each 28-byte vertex holds 12 bytes of position at offset 0, two 4-byte colours at offset 12,
    // and two floats of texture coordinates at offset 20.
    std::memcpy(position, &draw.vertexBytes[i * 28], 12);
    std::memcpy(colours, &draw.vertexBytes[i * 28 + 12], 8);
    std::memcpy(uv, &draw.vertexBytes[i * 28 + 20], 8);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(position[k], ends[i][k]) << i;
    EXPECT_EQ(colours[0], 0x8000FFC0u);
    EXPECT_EQ(colours[1], 0u);
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.0f);
  }
}

TEST_F(NullTest, CloneCopiesPlacementButNotScriptOrOptions) {
  CNull* null = AddNull("door;Open()");
  RecordingStream stream;
  null->GetNullOptions()->SetOption(2, &stream, 1);
  null->SetPosition({1, 2, 3});
  null->SetTag(5);
  RunPasses(null, 0.0f);

  CNullInterface* cloneInterface = nullptr;
  // The clone joins the same scene, so the null count becomes 2. It copies the name, position and
  // matrix, but not the script, the stream option or the tag.
  EXPECT_EQ(null->Clone(&cloneInterface), 1u);
  auto* clone = dynamic_cast<CNull*>(cloneInterface);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(scene->GetNumberOfNullObjects(), 2u);
  EXPECT_EQ(clone->GetScene(), scene);
  EXPECT_STREQ(clone->GetName(), "door");
  EXPECT_STREQ(clone->GetScript(), "");
  EXPECT_EQ(clone->GetNullOptions()->GetTonarisStreamOption(), nullptr);
  EXPECT_EQ(*clone->GetCurrentMatrix(), *null->GetCurrentMatrix());
  CVector3 position;
  clone->GetPosition(&position, 1);
  EXPECT_EQ(position, CVector3(1, 2, 3));
  EXPECT_EQ(clone->GetTag(), 0u);
}

TEST_F(NullTest, ReleaseLeavesTheSceneAndLogs) {
  CNull* null = AddNull("door");
  EXPECT_EQ(scene->GetNumberOfNullObjects(), 1u);
  // Clearing the log first leaves the release line as the only new entry. Releasing also drops the
  // scene's null count to 0.
  log.entries.clear();
  null->Release();
  EXPECT_EQ(scene->GetNumberOfNullObjects(), 0u);
  EXPECT_EQ(log.TextAt(1), "- (CNull) Releasing door\n");
}

}  // namespace
