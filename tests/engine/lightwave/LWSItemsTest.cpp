// The item blocks of a scene file: objects with their settings and bones, lights with their
// numbering, cameras and nulls, each created in the scene at the end of its block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LWSTestBench.h"
#include "lightwave/LWSFields.h"
#include "scene/Bone.h"
#include "scene/Key.h"
#include "scene/Light.h"

namespace {

// The value a 90-degree PivotRotation or BoneRestDirection field reads back as; the tests compare
// it with EXPECT_EQ, so the reader's float must match this one exactly.
constexpr float kQuarterTurn = 1.5707964f;  // 90 times the degree constant, as a float

// An object block naming `path`, its first group holding `first` and its second `second`.
CLWSBuilder& Object(CLWSBuilder& scene, const std::vector<std::string>& second,
                    const std::string& path = "Objects/box.lwo",
                    const std::function<void(CLWSBuilder&)>& first = nullptr) {
  // The path is appended verbatim after "LoadObjectLayer 1 ", so rows can pass leading blanks,
  // quotes, dotted folders or trailing blanks to test how the reader picks the file name.
  scene.Line("LoadObjectLayer 1 " + path).Line("ShowObject 6 3");
  // A null function adds nothing, so Box and most tests get a first group of just the two lines;
  // callers use it for motions.
  if (first) first(scene);
  // This empty line ends the first group; the second group's keys come after it.
  scene.Empty();
  for (const std::string& line : second) scene.Line(line);
  // The final empty line ends the block, and the object is created in the scene at that point.
  return scene.Empty();
}

// A plain object that other items can name: item 0 of kind 1 (objects and nulls).
CLWSBuilder& Box(CLWSBuilder& scene) { return Object(scene, {}); }

// A bone section of `count` bones after a falloff line, ending with the Shadow line.
std::vector<std::string> Bones(int count) {
  // The falloff line opens the bone section before any AddBone; every bone takes its type, as bone
  // 62 shows below.
  std::vector<std::string> lines = {"BoneFalloffType 5"};
  for (int i = 0; i < count; ++i) {
    lines.push_back("AddBone Bone" + std::to_string(i));
    // Per the bone test below, ParentItem 4012 splits into link type 4 and number 0x12, so 4000
    // gives link type 4 and number 0.
    lines.push_back("ParentItem 4000");
  }
  // A line starting with Shadow ends the bone section. Only the stop rows and the start-values
  // case tell how many bones the reader saw.
  lines.push_back("ShadowOptions 7");
  return lines;
}

// One row of the object table: the second-group lines, the load path, and the checks run on the
// object record left after the load.
struct ObjectCase {
  const char* name;
  std::vector<std::string> second;
  std::string path;
  std::function<void(const LWOImportBuffer&)> check;
};

TEST(LWSItemsTest, ObjectKeysFillTheObjectRecord) {
  const ObjectCase cases[] = {
      {"start values", {}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         // Only the path's last part is kept, lower-cased: Objects/box.lwo gives box.lwo.
         EXPECT_STREQ(o.fileName, "box.lwo");
         // Without a MorphTarget line the target reads -1 and morphing stays off; the pivot row
         // shows that MorphTarget 1 sets both.
         EXPECT_EQ(o.morphTarget, -1);
         EXPECT_EQ(o.shadowOptions, 7);
         // Both visibility flags start at 1, and only an Unseen line with value 1 clears one;
         // values 0 and 2 leave it set.
         EXPECT_EQ(o.seenByRays, 1u);
         EXPECT_EQ(o.seenByCamera, 1u);
         EXPECT_EQ(o.hasBones, 0u);
       }},
      {"the path's file name in lower case", {}, "Objects/Box.LWO",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "box.lwo"); }},
      {"blanks and accents stay in the name", {}, "Objects/My Py\xc3\x96r\xc3\xa4.lwo",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "my py\xc3\x96r\xc3\xa4.lwo"); }},
      {"folders with dots have no say", {}, "../Objects.v2/Box.lwo",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "box.lwo"); }},
      {"blanks after the path are not the name's", {}, "Objects/box.lwo  ",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "box.lwo"); }},
      {"a quoted path without a folder", {}, " \"Box.lwo\"",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "box.lwo"); }},
      {"a quoted path with blanks in the name", {}, "\"My Py\xc3\x96r\xc3\xa4.lwo\" ",
       [](const LWOImportBuffer& o) { EXPECT_STREQ(o.fileName, "my py\xc3\x96r\xc3\xa4.lwo"); }},
      {"UnseenByCamera 1 clears seen by camera", {"UnseenByCamera 1", "UnseenByRays 1"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         EXPECT_EQ(o.seenByCamera, 0u);
         EXPECT_EQ(o.seenByRays, 0u);
       }},
      {"UnseenByCamera 0 leaves it set", {"UnseenByCamera 0"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) { EXPECT_EQ(o.seenByCamera, 1u); }},
      {"UnseenByCamera 2 leaves it set", {"UnseenByCamera 2"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) { EXPECT_EQ(o.seenByCamera, 1u); }},
      {"pivot, parent, shadows, morph target",
       {"PivotPosition 1 2 3", "ParentItem 10000000", "ShadowOptions 3", "MorphTarget 1"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         EXPECT_EQ(o.pivotPosition, CVector3(1, 2, 3));
         // ParentItem 10000000 splits into kind 1 and index 0, which is the Box read first.
         EXPECT_EQ(o.parentItem[0], 1u);
         EXPECT_EQ(o.parentItem[1], 0u);
         EXPECT_EQ(o.shadowOptions, 3);
         EXPECT_EQ(o.morphEnabled, 1u);
         EXPECT_EQ(o.morphTarget, 1);
       }},
      {"a constant dissolve is the third field", {"ObjectDissolve 0 0.5"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         // The value comes from the last number on the line: "0 0.5" and "0.5" both give 0.5, and
         // a trailing blank after 1 still gives 1.
         EXPECT_EQ(o.dissolve.isEnvelope, 0u);
         EXPECT_FLOAT_EQ(o.dissolve.value, 0.5f);
       }},
      {"the two fields exporters write", {"ObjectDissolve 0.5"}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         EXPECT_EQ(o.dissolve.isEnvelope, 0u);
         EXPECT_FLOAT_EQ(o.dissolve.value, 0.5f);
       }},
      {"two fields and a blank", {"ObjectDissolve 1 "}, "Objects/box.lwo",
       [](const LWOImportBuffer& o) { EXPECT_FLOAT_EQ(o.dissolve.value, 1.0f); }},
      {"enveloped dissolve and morph amount",
       {"ObjectDissolve (envelope)", "{ Envelope", "  1", "  Key 0.25 1 0 0 0 0 0 0 0", "  Behaviors 1 1", "}",
        "MorphAmount (envelope)", "{ Envelope", "  1", "  Key 0.75 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}",
        "MorphTarget 1", "ShadowOptions 1"},
       "Objects/box.lwo",
       [](const LWOImportBuffer& o) {
         // After an (envelope) marker, the next block fills the channel instead of the constant
         // value.
         EXPECT_EQ(o.dissolve.isEnvelope, 1u);
         ASSERT_NE(o.dissolve.channel.FirstKey(), nullptr);
         // "Key 0.25 1 ..." reads back with time 30, so the key's second field 1 becomes 30.
         EXPECT_FLOAT_EQ(o.dissolve.channel.FirstKey()->Time(), 30.0f);
         EXPECT_EQ(o.morphEnabled, 1u);
         CMotion& morph = const_cast<CMotion&>(o.morphMotion);
         EXPECT_EQ(morph.GetNumberOfChannels(), 1u);
         EXPECT_FLOAT_EQ(morph.GetChannel(0)->FirstKey()->Value(), 0.75f);
         EXPECT_EQ(o.shadowOptions, 1);  // the group goes on after the envelopes
       }},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    // The accented-name rows load this file; writing it for every case lets one loop serve all
    // rows.
    t.WriteObject("my py\xc3\x96r\xc3\xa4.lwo", LWSTestBench::Triangle());
    CLWSBuilder scene;
    // The object read last stays in the record; the first is there to be named.
    Object(Box(scene.Header()), c.second, c.path);
    // Load returns 1 when the scene reads through; each check then runs on the last object read.
    ASSERT_EQ(t.Load(scene), 1u);
    c.check(*t.object);
    // Two meshes: the Box and the object under test, each created when its block ends.
    EXPECT_EQ(t.target->GetNumberOfMeshes(), 2u);
  }
}

TEST(LWSItemsTest, TheObjectMotionAndItsPivotRotation) {
  LWSTestBench t;
  CLWSBuilder scene;
  // The motion goes in the first group, before the empty line, and PivotRotation goes in the
  // second.
  Object(scene.Header(), {"PivotRotation 90 0 0"}, "Objects/box.lwo", [](CLWSBuilder& b) {
    b.Motion("ObjectMotion", {{0, {KeyAt(1, 0)}}, {3, {KeyAt(0.5f, 0)}}}, 9, false);
  });
  ASSERT_EQ(t.Load(scene), 1u);
  EXPECT_EQ(t.object->motion.GetNumberOfChannels(), 9u);
  // The pivot's x rotation is added into motion channel 3: key 0.5 reads back as 0.5 +
  // kQuarterTurn, even though PivotRotation comes after the motion.
  EXPECT_EQ(t.object->motion.GetChannel(3)->FirstKey()->Value(), 0.5f + kQuarterTurn);
  // The record also keeps the pivot itself, in radians.
  EXPECT_EQ(t.object->pivotRotation.x, kQuarterTurn);
}

// An object the scene scales to 0 on an axis cannot collide, and nothing else says why: on
// every axis it has no size and does not show, on two it is a line that does not show, on one
// it shows flat. The load goes on; the log names the object, the scene, the axes and what
// they do.
TEST(LWSItemsTest, AnObjectScaledToNothingIsLogged) {
  using Channels = std::vector<CLWSBuilder::Channel>;
  // A still motion: channel i keyed values[i].
  const auto still = [](const std::vector<float>& values) {
    Channels channels;
    // Channel i gets one key of values[i]; with numChannels -1, NumChannels names only the
    // channels given.
    for (size_t i = 0; i < values.size(); ++i) channels.push_back({int(i), {KeyAt(values[i], 0)}});
    return channels;
  };
  // The expected warning is this prefix, then the zero axes and their channels, then one of three
  // endings chosen by how many axes are zero: all three (why), two (line) or one (flat).
  const std::string warning = "WARNING!!! - Object box.lwo In scene.lws Has Scale 0 Along ";
  const std::string why = "): It Has No Size, So It Won't Show And Can't Collide\n";
  const std::string line = "): It Is A Line, So It Won't Show And Can't Collide\n";
  const std::string flat =
      "): It Is Flat, So It Shows Flat, Flickers Against What It Stands On And Can't Collide\n";
  // Channels 6, 7 and 8 are the X, Y and Z scale. Per the rows, a scale channel named by
  // NumChannels but never given counts as holding only 0. A motion of six channels has no scale to
  // check, and one non-zero key, as in "growing from 0", keeps the reader silent.
  const struct {
    const char* name;
    Channels channels;
    int numChannels;  // -1: as many as given
    // An empty string means nothing may be logged.
    std::string logged;
  } cases[] = {
      {"scaled by 1", still({0, 0, 0, 0, 0, 0, 1, 1, 1}), -1, ""},
      {"every key 0", still({0, 0, 0, 0, 0, 0, 0, 0, 0}), -1,
       warning + "X, Y, Z (ObjectMotion Channels 6, 7, 8 Hold No Key But 0" + why},
      {"flat", still({0, 0, 0, 0, 0, 0, 1, 0, 1}), -1,
       warning + "Y (ObjectMotion Channel 7 Holds No Key But 0" + flat},
      {"a line", still({0, 0, 0, 0, 0, 0, 0, 1, 0}), -1,
       warning + "X, Z (ObjectMotion Channels 6, 8 Hold No Key But 0" + line},
      {"nine channels named, six given", still({0, 0, 0, 0, 0, 0}), 9,
       warning + "X, Y, Z (ObjectMotion Channels 6, 7, 8 Hold No Key But 0" + why},
      {"no scale channels", still({0, 0, 0, 0, 0, 0}), -1, ""},
      {"growing from 0",
       Channels{{6, {KeyAt(0, 0), KeyAt(1, 1)}}, {7, {KeyAt(1, 0)}}, {8, {KeyAt(1, 0)}}}, 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    CLWSBuilder scene;
    // The motion is put in the first group through Object's `first` argument.
    Object(scene.Header(), {}, "Objects/box.lwo",
           [&](CLWSBuilder& b) { b.Motion("ObjectMotion", c.channels, c.numChannels, false); });
    ASSERT_EQ(t.Load(scene), 1u);
    EXPECT_EQ(t.target->GetNumberOfMeshes(), 1u);
    std::string logged;  // the scene reader's errors; the scene and the mesh have their own
    // Only error-level entries from the scene reader are joined, in order, so the comparison sees
    // exactly its warning or nothing.
    for (const CRecordingEngineLog::Entry& entry : t.bench.log.entries)
      if (entry.source == kLwsSource && entry.level == CEngineLog::kLevelError)
        logged += entry.text;
    EXPECT_EQ(logged, c.logged);
  }
}

TEST(LWSItemsTest, BonesLoadUpToTheLimitWithTheirKeys) {
  {
    LWSTestBench t;
    CLWSBuilder scene;
    // 63 bones load; the stop rows show that 64 is one too many.
    Object(scene.Header(), Bones(63));
    ASSERT_EQ(t.Load(scene), 1u);
    EXPECT_EQ(t.object->hasBones, 1u);
    EXPECT_EQ(t.object->boneCount, 63u);
    EXPECT_STREQ(t.object->bones[62].GetName(), "Bone62");
    EXPECT_EQ(t.object->bones[62].GetFalloffType(), 5u);
  }
  LWSTestBench t;
  CLWSBuilder scene;
  // Here ShadowOptions comes before the bones, and ShadowExclusion, a line starting with Shadow,
  // ends the bone section; UnseenByRays after it still reaches the object. The empty line after
  // the envelope closes BoneMotion before ParentItem.
  Object(scene.Header(), {"ShadowOptions 1", "BoneFalloffType 2", "AddBone Upper Arm", "BoneActive 1",
                          "BoneRestPosition 1 2 3", "BoneRestDirection 90 0 0", "BoneRestLength 2.5",
                          "BoneStrength 0.5", "ScaleBoneStrength 1", "BoneWeightMapName Arm Weights",
                          "BoneWeightMapOnly 1", "BoneNormalization 1", "BoneMotion", "NumChannels 9",
                          "Channel 4", "{ Envelope", "  1", "  Key 3 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}",
                          "", "ParentItem 4012", "AddBone", "ParentItem 4000", "ShadowExclusion", "UnseenByRays 1"});
  ASSERT_EQ(t.Load(scene), 1u);
  ASSERT_EQ(t.object->boneCount, 2u);
  const CBone& arm = t.object->bones[0];
  EXPECT_STREQ(arm.GetName(), "Upper Arm");
  EXPECT_EQ(arm.GetActive(), 1u);
  EXPECT_EQ(arm.GetRestPosition(), CVector3(1, 2, 3));
  // BoneRestDirection 90 0 0 reads as a rest rotation x of kQuarterTurn, in radians like the
  // pivots.
  EXPECT_EQ(arm.GetRestRotation().x, kQuarterTurn);
  EXPECT_FLOAT_EQ(arm.GetRestLength(), 2.5f);
  EXPECT_FLOAT_EQ(arm.GetStrength(), 0.5f);
  EXPECT_EQ(arm.GetScaleByLength(), 1u);
  EXPECT_STREQ(arm.GetWeightMapName(), "Arm Weights");
  EXPECT_EQ(arm.GetHasWeightMap(), 1u);
  // ParentItem 4012 splits into number 0x12 and link type 4; only the numbers are kept, and no
  // parent pointer is set.
  EXPECT_EQ(arm.GetParentNumber(), 0x12u);
  EXPECT_EQ(arm.GetParentLinkType(), 4u);
  EXPECT_EQ(arm.GetParent(), nullptr);
  EXPECT_EQ(arm.GetFalloffType(), 2u);
  // The bone's own motion keeps its channel 4 key of 3.
  EXPECT_FLOAT_EQ(const_cast<CBone&>(arm).GetMotion()->GetChannel(4)->FirstKey()->Value(), 3.0f);
  EXPECT_STREQ(t.object->bones[1].GetName(), "");  // an AddBone line without a blank names nothing
  EXPECT_EQ(t.object->bones[1].GetHasWeightMap(), 0u);
  EXPECT_EQ(t.object->seenByRays, 0u);  // after the Shadow line the group goes on
  // The reader logs each bone's weight map name and the bone count at info level.
  EXPECT_NE(t.bench.log.TextAt(CEngineLog::kLevelInfo).find("    - WeightMap Name: Arm Weights\n"), std::string::npos);
  EXPECT_NE(t.bench.log.TextAt(CEngineLog::kLevelInfo).find("  - Bones Num: 2\n"), std::string::npos);
}

// One expected stop: the scene text, the dialog caption and the message ExpectLoadOutcome should
// see.
struct Stop {
  const char* name;
  std::string text;
  const char* caption;
  std::string message;
};

// Each row is traced by its name, so a failure says which row stopped differently.
void ExpectStops(const std::vector<Stop>& rows) {
  for (const Stop& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectLoadOutcome(row.text, row.caption, row.message);
  }
}

// Builds the text of a header and one object block holding `second`, for the stop rows.
std::string ObjectText(const std::vector<std::string>& second) {
  CLWSBuilder scene;
  return Object(scene.Header(), second).Text();
}

TEST(LWSItemsTest, ObjectsAndBonesTheReaderCannotTakeStopTheLoad) {
  // A falloff line and a Shadow line with no AddBone between them leave the bone count at 0 when
  // the section ends.
  std::vector<std::string> noBones = {"BoneFalloffType 1", "BoneActive 1", "ShadowOptions 7"};
  std::vector<std::string> weightMapOnly = Bones(1);
  // Bones(1) is falloff, AddBone, ParentItem, Shadow; inserting at index 2 puts the line right
  // after AddBone Bone0, inside that bone.
  weightMapOnly.insert(weightMapOnly.begin() + 2, "BoneWeightMapOnly 0");
  std::vector<std::string> normalization = Bones(1);
  normalization.insert(normalization.begin() + 2, "BoneNormalization 2");
  // The captions follow the check: the bone count stops carry LWS, and the morph and name-length
  // stops carry LWS6. The weight-map, normalization and missing-file stops carry LWO. The long
  // name is 252 b's plus .lwo, 256 characters, and its message quotes the whole line. The missing
  // file is reported with a backslash where the scene has a slash.
  ExpectStops({
      {"64 bones", ObjectText(Bones(64)), "Error While Loading LWS", "Too Many Bones, Change MAX_BONES Const"},
      {"a bone section without bones", ObjectText(noBones), "Error While Loading LWS", "Bones Number == 0"},
      {"weight maps without WeightMapOnly", ObjectText(weightMapOnly), "Error While Loading LWO",
       "If Using WeightMaps It's Necessary To Check WeightMapOnly In Bones Properties"},
      {"bones without normalization", ObjectText(normalization), "Error While Loading LWO",
       "Bones Need To Have Marked Normalization Flag"},
      {"a constant morph amount", ObjectText({"MorphAmount 0.5"}), "Error While Loading LWS6",
       "Only Enveloped Morphing Is Supported"},
      {"an object file name past its field",
       ObjectText({}).replace(ObjectText({}).find("box"), 3, std::string(252, 'b')),
       "Error While Loading LWS6",
       "Mesh File Name Is Too Long: LoadObjectLayer 1 Objects/" + std::string(252, 'b') +
           ".lwo\n\n"},
      {"an object file that is not there", ObjectText({}).replace(ObjectText({}).find("box"), 3, "cow"),
       "Error While Loading LWO", "Can't Load File:Objects\\cow.lwo"},
  });
}

// A light block of `type` named `name`, with `second` after its type line.
CLWSBuilder& Light(CLWSBuilder& scene, int type, const std::string& name = "Light",
                   const std::vector<std::string>& second = {}) {
  // The first group is AddLight and LightName; LightType opens the second, which takes `second`
  // and ends with the empty line that creates the light.
  scene.Line("AddLight 20000000").Line("LightName " + name).Empty();
  scene.Line("LightType " + std::to_string(type));
  for (const std::string& line : second) scene.Line(line);
  return scene.Empty();
}

// Casts the scene's light at `index` to CLight to read its type and number.
CLight* LightAt(LWSTestBench& t, UINT index) { return dynamic_cast<CLight*>(t.target->GetLight(index)); }

// Exporters write lines of any length (paths, names, plug-in settings). However long, a line is
// one line: it ends no block, so the object keeps its motion, pivot, parent and bones, the light
// its type, colour and intensity, and the item after them loads.
TEST(LWSItemsTest, LongLinesKeepTheirItemsWhole) {
  // Lengths on both sides of 127 and 255, and past them.
  for (const size_t length : {126, 127, 128, 200, 254, 255, 300}) {
    SCOPED_TRACE(length);
    const auto padded = [length](const std::string& start, const std::string& end) {
      // Pads between start and end with 'a' so the whole line is exactly `length` characters.
      return start + std::string(length - start.size() - end.size(), 'a') + end;
    };
    const std::string plugin = padded("Plugin ", "");
    std::vector<std::string> second = {plugin, "PivotPosition 1 2 3", "ParentItem 10000000"};
    for (const std::string& line : Bones(2)) second.push_back(line);
    second.push_back("UnseenByRays 1");
    CLWSBuilder scene;
    // substr(18) drops "LoadObjectLayer 1 ", which Object adds back, so the load line is `length`
    // long and ends in box.lwo.
    const std::string path = padded("LoadObjectLayer 1 Objects/", "/box.lwo").substr(18);
    Object(Box(scene.Header()), second, path, [](CLWSBuilder& b) {
      b.Motion("ObjectMotion", {{0, {KeyAt(2, 0)}}}, 9, false);
    });
    const std::string name = padded("LightName Long Light", "");
    // substr(10) drops "LightName ", which Light adds back; the name is stored lower-cased, hence
    // the "long light" check.
    Light(scene, 1, name.substr(10), {plugin, "LightColor 1 0.5 0.25", "LightIntensity 0.75"});
    // A camera block after the light shows that the long lines did not swallow any block end.
    scene.Line("AddCamera 30000000").Line("CameraMotion").Empty().Empty();

    LWSTestBench t;
    ASSERT_EQ(t.Load(scene), 1u);
    LWOImportBuffer& o = *t.object;
    EXPECT_STREQ(o.fileName, "box.lwo");
    EXPECT_EQ(o.motion.GetNumberOfChannels(), 9u);
    const CKey* key = o.motion.GetChannel(0)->FirstKey();
    // Checked as one expression so a missing key fails the test instead of being dereferenced.
    EXPECT_TRUE(key != nullptr && key->Value() == 2.0f);
    EXPECT_EQ(o.pivotPosition, CVector3(1, 2, 3));
    EXPECT_EQ(o.parentItem[0], 1u);
    EXPECT_EQ(o.boneCount, 2u);
    EXPECT_EQ(o.seenByRays, 0u);
    EXPECT_EQ(std::string(t.light->name).substr(0, 10), "long light");
    EXPECT_EQ(t.light->lightType, 1);
    EXPECT_FLOAT_EQ(t.light->color[1].value, 0.5f);
    EXPECT_FLOAT_EQ(t.light->intensity.value, 0.75f);
    EXPECT_EQ(t.target->GetNumberOfMeshes(), 2u);
    EXPECT_EQ(t.target->GetNumberOfLights(), 1u);
    EXPECT_EQ(t.target->GetNumberOfCameras(), 1u);
  }
}

TEST(LWSItemsTest, LitLightsAreNumberedInOrderUpToSeven) {
  LWSTestBench t;
  CLWSBuilder scene;
  scene.Header();
  // The eight types include one type 3, which the numbering below leaves out.
  const int types[] = {0, 1, 2, 3, 0, 1, 2, 0};
  for (int type : types) Light(scene, type);
  ASSERT_EQ(t.Load(scene), 1u);
  ASSERT_EQ(t.target->GetNumberOfLights(), 8u);
  // Each lit light takes the next number. The type-3 light reads 0 and does not advance the count,
  // so the other seven get 0 to 6 and activeLightCount is 7 of 8.
  const WORD numbers[] = {0, 1, 2, 0, 3, 4, 5, 6};
  for (UINT i = 0; i < 8; ++i) {
    EXPECT_EQ(LightAt(t, i)->GetType(), types[i]) << i;
    EXPECT_EQ(LightAt(t, i)->GetNumber(), numbers[i]) << i;
  }
  EXPECT_EQ(t.scene->lightCount, 8u);
  EXPECT_EQ(t.scene->activeLightCount, 7);
  // The sixth lit light, of type 2 at index 6, is logged as spot number 5.
  EXPECT_NE(t.bench.log.TextAt(CEngineLog::kLevelInfo).find("  - A SpotLite As The Lite Number: 5\n"), std::string::npos);

  CLWSBuilder eight;
  eight.Header();
  for (int type : types) Light(eight, type);
  // A ninth light, of type 1, would be an eighth lit light, one over the seven allowed.
  Light(eight, 1);
  ExpectStops({{"the eighth lit light", eight.Text(), "Error While Loading LWS6", "Too Much Active Lights"}});
}

struct LightCase {
  const char* name;
  std::vector<std::string> second;
  std::function<void(const LWSLightBuffer&)> check;
};

TEST(LWSItemsTest, LightKeysFillTheLightRecord) {
  // One envelope block with a single key of 0.5; `with` appends blocks like it after a marker
  // line.
  const std::vector<std::string> envelope = {"{ Envelope", "  1", "  Key 0.5 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"};
  const auto with = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const LightCase cases[] = {
      {"start values", {},
       [](const LWSLightBuffer& l) {
         // With no LightRange line, the range starts at the float maximum.
         EXPECT_EQ(l.range.value, 3.4028235e38f);
         EXPECT_EQ(l.range.isEnvelope, 0u);
         EXPECT_FLOAT_EQ(l.edgeAngle.value, 7.5f);
         EXPECT_EQ(l.itemActive, 1u);
         // "LightName Key Light" is stored lower-cased.
         EXPECT_STREQ(l.name, "key light");
       }},
      {"falloff then a constant range", {"LightFalloffType 2", "LightRange 10"},
       [](const LWSLightBuffer& l) {
         EXPECT_EQ(l.falloffType, 2u);
         EXPECT_FLOAT_EQ(l.range.value, 10.0f);
         EXPECT_EQ(l.range.isEnvelope, 0u);
       }},
      {"falloff then an enveloped range", with({"LightFalloffType 1", "LightRange (envelope)"}, envelope),
       [](const LWSLightBuffer& l) {
         EXPECT_EQ(l.range.isEnvelope, 1u);
         EXPECT_FLOAT_EQ(l.range.channel.FirstKey()->Value(), 0.5f);
       }},
      {"enveloped colour reads three envelopes",
       with(with(with({"LightColor (envelope)"}, envelope), envelope), {"{ Envelope", "  1", "  Key 0.25 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}", "LensFlare 1"}),
       [](const LWSLightBuffer& l) {
         // LightColor (envelope) reads three envelope blocks in a row, one per colour component,
         // and the LensFlare line after them still reads.
         for (const ImportEnvelope& c : l.color) EXPECT_EQ(c.isEnvelope, 1u);
         EXPECT_FLOAT_EQ(l.color[0].channel.FirstKey()->Value(), 0.5f);
         EXPECT_FLOAT_EQ(l.color[2].channel.FirstKey()->Value(), 0.25f);
         EXPECT_EQ(l.lensFlare, 1u);
       }},
      {"constant colour, intensity, angles, flare",
       {"LightColor 1 0.5 0.25", "LightIntensity 0.8", "LightConeAngle 30", "LightEdgeAngle 5", "FlareRingSize 2"},
       [](const LWSLightBuffer& l) {
         EXPECT_FLOAT_EQ(l.color[1].value, 0.5f);
         EXPECT_FLOAT_EQ(l.color[2].value, 0.25f);
         EXPECT_EQ(l.color[0].isEnvelope, 0u);
         EXPECT_FLOAT_EQ(l.intensity.value, 0.8f);
         EXPECT_FLOAT_EQ(l.coneAngle.value, 30.0f);
         EXPECT_FLOAT_EQ(l.edgeAngle.value, 5.0f);
         EXPECT_FLOAT_EQ(l.flareRingSize.value, 2.0f);
       }},
      {"enveloped intensity and flare", with(with({"LightIntensity (envelope)"}, envelope), with({"FlareRingSize (envelope)"}, envelope)),
       [](const LWSLightBuffer& l) {
         EXPECT_EQ(l.intensity.isEnvelope, 1u);
         EXPECT_EQ(l.flareRingSize.isEnvelope, 1u);
       }},
      {"targets and parent", {"TargetObject 1", "ParentItem 10000000"},
       [](const LWSLightBuffer& l) {
         // TargetObject 1 gives target type 5 with index 1, while ParentItem 10000000 splits into
         // type 1 and index 0.
         EXPECT_EQ(l.targetIndex, 1u);
         EXPECT_EQ(l.targetType, 5u);
         EXPECT_EQ(l.parentType, 1u);
         EXPECT_EQ(l.parentIndex, 0u);
       }},
      {"a target item", {"TargetItem 10000000"},
       [](const LWSLightBuffer& l) {
         // TargetItem 10000000 splits like ParentItem: type 1, index 0.
         EXPECT_EQ(l.targetType, 1u);
         EXPECT_EQ(l.targetIndex, 0u);
       }},
      {"a projection image four lines on",
       {"LightProjImage", "{ Image", "  1", "  2", "  \"Images.v2/Spot.TGA\"", "LensFlare 1"},
       [](const LWSLightBuffer& l) {
         // The image name is the fourth line after LightProjImage; only its last path part,
         // unquoted and lower-cased, is kept.
         EXPECT_STREQ(l.projectionImage, "spot.tga");
         EXPECT_EQ(l.hasProjectionImage, 1u);
         EXPECT_EQ(l.lensFlare, 1u);
       }},
      {"a projection image named without a folder",
       {"LightProjImage", "{ Image", "  1", "  2", "  \"Spot.TGA\""},
       [](const LWSLightBuffer& l) { EXPECT_STREQ(l.projectionImage, "spot.tga"); }},
      {"an unquoted projection image without a folder",
       {"LightProjImage", "{ Image", "  1", "  2", "\tSpot.TGA "},
       [](const LWSLightBuffer& l) { EXPECT_STREQ(l.projectionImage, "spot.tga"); }},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    CLWSBuilder scene;
    // The Box comes first, so item 10000000 named by the rows exists.
    Light(Box(scene.Header()), 1, "Key Light", c.second);
    ASSERT_EQ(t.Load(scene), 1u);
    c.check(*t.light);
    EXPECT_EQ(t.target->GetNumberOfLights(), 1u);
  }
}

TEST(LWSItemsTest, ALightFalloffWithoutItsRangeStopsTheLoad) {
  CLWSBuilder scene;
  // Right after LightFalloffType the next line must be LightRange; anything else stops the load,
  // and the message quotes the line found.
  Light(scene.Header(), 1, "Key Light", {"LightFalloffType 1", "LightIntensity 1"});
  ExpectStops({{"falloff then intensity", scene.Text(), "Error While Loading LWS6",
                "\"LightRange\" Expected: LightIntensity 1\n"}});
}

TEST(LWSItemsTest, CamerasAndNullsKeepTheirSettings) {
  LWSTestBench t;
  CLWSBuilder scene;
  // The camera keys channel 3, and TargetItem, the zoom envelope and PivotRotation follow in the
  // same group before its closing empty line.
  Box(scene.Header()).Line("AddCamera 30000000").Motion("CameraMotion", {{3, {KeyAt(1, 0)}}});
  scene.Line("TargetItem 10000000").Line("ZoomFactor (envelope)").Envelope({KeyAt(3.2f, 0)})
      .Line("PivotRotation 90 0 0").Empty();
  scene.Line("AddNullObject Null (1)").Motion("ObjectMotion", {{5, {KeyAt(1, 0)}}});
  scene.Line("ParentItem 30000000").Line("PivotRotation 0 0 90").Empty();
  ASSERT_EQ(t.Load(scene), 1u);
  EXPECT_EQ(t.camera->targetType, 1u);
  EXPECT_EQ(t.camera->targetIndex, 0u);
  EXPECT_EQ(t.camera->zoomFactor.isEnvelope, 1u);
  EXPECT_FLOAT_EQ(t.camera->zoomFactor.channel.FirstKey()->Value(), 3.2f);
  EXPECT_EQ(t.camera->pivotRotation[0], kQuarterTurn);
  // As for objects, the camera's pivot x rotation is added into motion channel 3.
  EXPECT_EQ(t.camera->motion.GetChannel(3)->FirstKey()->Value(), 1.0f + kQuarterTurn);
  // AddNullObject keeps the rest of its line as the name, with case and blanks kept.
  EXPECT_STREQ(t.null->name, "Null (1)");
  // ParentItem 30000000 gives parent type 3 with index 0: the camera.
  EXPECT_EQ(t.null->parentType, 3u);
  EXPECT_EQ(t.null->parentIndex, 0u);
  // PivotRotation 0 0 90 lands in channel 5, so channels 3, 4 and 5 take the pivot's x, y and z.
  EXPECT_EQ(t.null->pivotRotation[2], kQuarterTurn);
  EXPECT_EQ(t.null->motion.GetChannel(5)->FirstKey()->Value(), 1.0f + kQuarterTurn);
  EXPECT_EQ(t.target->GetNumberOfCameras(), 1u);
  EXPECT_EQ(t.target->GetNumberOfNullObjects(), 1u);
}

}  // namespace
