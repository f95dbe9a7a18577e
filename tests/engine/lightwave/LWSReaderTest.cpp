/*
 * Drives the scene reader with files built by CLWSBuilder and checks what lands in the records
 * each case loads into. It covers scene keys in LWSSceneBuffer, the header's two prefix checks and
 * key times converted with the frame rate current when the envelope is read. It also covers how
 * envelope blocks become linked keys of a channel, including order, behaviours and degenerate
 * lines. Motion blocks and pivot rotation go through LWSEnvelopeReader directly, as does the
 * hexadecimal parsing of item and bone identifiers. Each case uses a fresh LWSTestBench, except
 * that the frame-rate test reuses one bench to show what a load leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LWSTestBench.h"
#include "lightwave/LWSEnvelopeReader.h"
#include "scene/Key.h"

namespace {

// One scene-key case: the lines that follow the header, and the checks on the scene record they
// fill.
struct SceneCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(const LWSSceneBuffer&)> check;
};

TEST(LWSReaderTest, SceneKeysFillTheSceneRecord) {
  const SceneCase cases[] = {
      {"preview frames", {"PreviewFirstFrame 5", "PreviewLastFrame 60", "PreviewFrameStep 2.5"},
       [](const LWSSceneBuffer& s) {
         EXPECT_EQ(s.previewFirstFrame, 5);
         EXPECT_EQ(s.previewLastFrame, 60);
         EXPECT_EQ(s.previewFrameStep, 2);  // an integer field stops at the point
       }},
      {"fog colour packs each component times 255, truncated", {"FogColor 1 0.5 0"},
       [](const LWSSceneBuffer& s) { EXPECT_EQ(s.fogColor, 0x00FF7F00u); }},
      {"backdrop colour out of range is held to a byte", {"BackdropColor 2 -1 nan"},
       [](const LWSSceneBuffer& s) { EXPECT_EQ(s.backdropColor, 0x00FF0000u); }},
      {"only fog type 1 turns linear fog on", {"FogType 1"},
       [](const LWSSceneBuffer& s) { EXPECT_EQ(s.fogType, 3u); }},
      {"fog type 2 gives no fog", {"FogType 2"},
       [](const LWSSceneBuffer& s) { EXPECT_EQ(s.fogType, 0u); }},
      {"fog distances", {"FogMinDistance 1.5", "FogMaxDistance 300"},
       [](const LWSSceneBuffer& s) {
         EXPECT_FLOAT_EQ(s.fogMinDistance, 1.5f);
         EXPECT_FLOAT_EQ(s.fogMaxDistance, 300.0f);
       }},
      {"ambient colour as written", {"AmbientColor 0.25 2 1"},
       [](const LWSSceneBuffer& s) {
         EXPECT_FLOAT_EQ(s.ambientColor[0], 0.25f);
         EXPECT_FLOAT_EQ(s.ambientColor[1], 2.0f);
         EXPECT_FLOAT_EQ(s.ambientColor[2], 1.0f);
       }},
      {"constant ambient intensity", {"AmbientIntensity 0.75"},
       [](const LWSSceneBuffer& s) {
         EXPECT_FLOAT_EQ(s.ambientIntensity.value, 0.75f);
         EXPECT_EQ(s.ambientIntensity.isEnvelope, 0u);
       }},
      {"frames per second", {"FramesPerSecond 25"},
       [](const LWSSceneBuffer& s) { EXPECT_FLOAT_EQ(s.framesPerSecond, 25.0f); }},
      {"grid size changes nothing", {"GridSize 0.5"},
       [](const LWSSceneBuffer& s) {
         EXPECT_EQ(s.fogType, 0u);
         EXPECT_EQ(s.previewFirstFrame, 0);
         EXPECT_EQ(s.fogColor, 0u);
         EXPECT_FLOAT_EQ(s.fogMinDistance, 0.0f);
       }},
      {"short lines read zeros", {"FogColor 1", "PreviewLastFrame", "FogMinDistance", "AmbientColor 1 1"},
       [](const LWSSceneBuffer& s) {
         EXPECT_EQ(s.fogColor, 0x00FF0000u);
         EXPECT_EQ(s.previewLastFrame, 0);
         EXPECT_FLOAT_EQ(s.ambientColor[2], 0.0f);
       }},
      {"keys are prefixes in a fixed order", {"FogTypeX 1", "FogColorful 1 1 1", "Unknown 5"},
       [](const LWSSceneBuffer& s) {
         EXPECT_EQ(s.fogType, 3u);
         EXPECT_EQ(s.fogColor, 0x00FFFFFFu);
       }},
  };
  // Load returns 1 on success, so each case checks that the load went through before it runs its
  // checks.
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    CLWSBuilder scene;
    scene.Header();
    for (const std::string& line : c.lines) scene.Line(line);
    ASSERT_EQ(t.Load(scene), 1u);
    c.check(*t.scene);
  }
}

// The same scene is loaded with LF and with CRLF line ends, and both must give identical results.
TEST(LWSReaderTest, TheSceneIsFinishedFromTheRecordEvenWithOnlyTheHeader) {
  for (const bool crlf : {false, true}) {
    LWSTestBench t;
    CLWSBuilder scene;
    scene.Header().Line("FogType 1").Line("FogColor 0 0 1");
    t.Write(scene.Text(crlf), "maps/level.lws");  // names are lower-cased before the lookup
    // The name and directory are given with capitals but the file was written lower-case. The load
    // finds it only because both are lower-cased before the lookup, and the lower-cased forms are
    // what the record and the scene keep.
    ASSERT_EQ(t.Load("Level.LWS", "Maps/"), 1u);
    EXPECT_STREQ(t.scene->name, "level.lws");
    EXPECT_STREQ(t.scene->directory, "maps/");
    EXPECT_STREQ(t.target->GetName(), "level.lws");
    // The scene is finished from the record, so the fog read from the file reaches the target
    // scene.
    EXPECT_EQ(t.target->GetFogType(), 3u);
    EXPECT_EQ(t.target->GetFogColor(), 0x000000FFu);
  }
  LWSTestBench t;
  // A header with nothing after it still loads, gives no world objects and logs the scene update.
  ASSERT_EQ(t.Load(CLWSBuilder().Header()), 1u);
  EXPECT_EQ(t.target->GetWorldObjects(), nullptr);
  EXPECT_NE(t.bench.log.TextAt(CEngineLog::kLevelInfo).find("- Updating Scene - scene.lws\n"), std::string::npos);
}

TEST(LWSReaderTest, TheHeaderIsTestedByPrefixOnly) {
  struct HeaderCase {
    std::string text;
    const char* error;  // null: loads
  };
  // The first line only has to begin with "LWSC" and the second with "3". So "3.99 anything"
  // passes, while " 3", "lwsc" and an empty file fail. A file of "LWSC\n" alone fails on the
  // version, since its second line is missing.
  const HeaderCase cases[] = {
      {"LWSC and more\n3.99 anything\n", nullptr},
      {"LWSC\n3\n", nullptr},
      {"LWSC\n3", nullptr},
      {"LWS\n3\n\n", "Wrong File - scene.lws\n"},
      {"lwsc\n3\n\n", "Wrong File - scene.lws\n"},
      {"", "Wrong File - scene.lws\n"},
      {"LWSC\n2\n\n", "Wrong File Version - scene.lws\n"},
      {"LWSC\n 3\n\n", "Wrong File Version - scene.lws\n"},
      {"LWSC\n", "Wrong File Version - scene.lws\n"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The same caption that LWSMalformedSceneTest names kLWS6. Header cases that load expect no
    // box at all.
    ExpectLoadOutcome(c.text, c.error != nullptr ? "Error While Loading LWS6" : nullptr,
                      c.error != nullptr ? c.error : "");
  }
}

// A key's time in frames is its seconds times the rate in force when the envelope is read. In the
// first file FramesPerSecond comes after the envelope, so the starting 30 applies and 2 s becomes
// 60. In the second file 25 comes first, so 2 s becomes 50.
TEST(LWSReaderTest, KeyTimesUseTheFrameRateReadBeforeThem) {
  LWSTestBench t;
  t.objectReader.framesPerSecond = 12.0f;  // what an earlier scene left: every load starts at 30
  CLWSBuilder scene;
  scene.Header().Line("AmbientIntensity (envelope)").Envelope({KeyAt(0.5f, 2.0f)});
  scene.Line("FramesPerSecond 25");
  ASSERT_EQ(t.Load(scene), 1u);
  EXPECT_EQ(t.scene->ambientIntensity.isEnvelope, 1u);
  ASSERT_NE(t.scene->ambientIntensity.channel.FirstKey(), nullptr);
  EXPECT_FLOAT_EQ(t.scene->ambientIntensity.channel.FirstKey()->Time(), 60.0f);
  // The rate read from the file is stored back into objectReader, where the object reader sees it.
  EXPECT_FLOAT_EQ(t.objectReader.framesPerSecond, 25.0f);

  CLWSBuilder later;
  later.Header().Line("FramesPerSecond 25").Line("AmbientIntensity (envelope)").Envelope({KeyAt(0.5f, 2.0f)});
  ASSERT_EQ(t.Load(later), 1u);
  EXPECT_FLOAT_EQ(t.scene->ambientIntensity.channel.FirstKey()->Time(), 50.0f);
}

// The envelope reads, each through an ambient intensity envelope block.
TEST(LWSReaderTest, EnvelopeBlocksBecomeTheKeysOfTheChannel) {
  struct EnvelopeCase {
    const char* name;
    std::vector<std::string> block;
    std::function<void(const CChannelEnvelope&)> check;
  };
  // Value 1.5 at 2 s with shape 3. Its six parameters 0.1 to 0.6 become tension, continuity and
  // bias (0.1, 0.2, 0.3) and then Param(0) to Param(2) (0.4 to 0.6), so Param(3) stays 0.
  CLWSBuilder::Key full = KeyAt(1.5f, 2.0f);
  full.shape = 3;
  for (int i = 0; i < 6; ++i) full.params[i] = 0.1f * static_cast<float>(i + 1);
  const EnvelopeCase cases[] = {
      {"value 1.5 at 2 seconds is frame 60, with its shape and parameters",
       {"{ Envelope", "  1", CLWSBuilder::KeyLine(full), "  Behaviors 1 2", "}"},
       [](const CChannelEnvelope& c) {
         const CKey* key = c.FirstKey();
         ASSERT_NE(key, nullptr);
         EXPECT_FLOAT_EQ(key->Value(), 1.5f);
         EXPECT_FLOAT_EQ(key->Time(), 60.0f);
         EXPECT_EQ(key->Shape(), 3u);
         EXPECT_FLOAT_EQ(key->Tension(), 0.1f);
         EXPECT_FLOAT_EQ(key->Continuity(), 0.2f);
         EXPECT_FLOAT_EQ(key->Bias(), 0.3f);
         EXPECT_FLOAT_EQ(key->Param(0), 0.4f);
         EXPECT_FLOAT_EQ(key->Param(2), 0.6f);
         EXPECT_FLOAT_EQ(key->Param(3), 0.0f);
         EXPECT_EQ(key->Prev(), nullptr);
         EXPECT_EQ(key->Next(), nullptr);
       }},
      {"behaviours 1 and 2", {"{ Envelope", "  1", "  Key 0 0 0 0 0 0 0 0 0", "  Behaviors 1 2", "}"},
       [](const CChannelEnvelope& c) {
         // const_cast is needed because the behaviour getters are not const.
         CChannelEnvelope& channel = const_cast<CChannelEnvelope&>(c);
         EXPECT_EQ(channel.GetPreBehaviour(), 1u);
         EXPECT_EQ(channel.GetPostBehaviour(), 2u);
       }},
      {"three keys linked in time order",
       {"{ Envelope", "  3", "  Key 1 0 0 0 0 0 0 0 0", "  Key 2 1 0 0 0 0 0 0 0", "  Key 3 1.5 0 0 0 0 0 0 0",
        "  Behaviors 1 1", "}"},
       [](const CChannelEnvelope& c) {
         // Times of 0, 1 and 1.5 s at 30 fps are frames 0, 30 and 45. Walking Next through the
         // keys and checking one Prev link proves the list is linked both ways.
         std::vector<float> times;
         for (const CKey* key = c.FirstKey(); key != nullptr; key = key->Next()) times.push_back(key->Time());
         EXPECT_EQ(times, (std::vector<float>{0.0f, 30.0f, 45.0f}));
         EXPECT_EQ(c.FirstKey()->Next()->Prev(), c.FirstKey());
       }},
      {"a count of 0 is one key", {"{ Envelope", "  0", "  Key 4 1 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"},
       [](const CChannelEnvelope& c) {
         // The count line is not used as a bound: a count of 0 still reads one key.
         ASSERT_NE(c.FirstKey(), nullptr);
         EXPECT_FLOAT_EQ(c.FirstKey()->Value(), 4.0f);
         EXPECT_EQ(c.FirstKey()->Next(), nullptr);
       }},
      {"a line that is no key line gives a zero key",
       {"{ Envelope", "  1", "  Kex 4 1 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"},
       [](const CChannelEnvelope& c) {
         // A line that does not start with "Key" still takes a key's place, with every field zero.
         ASSERT_NE(c.FirstKey(), nullptr);
         EXPECT_FLOAT_EQ(c.FirstKey()->Value(), 0.0f);
         EXPECT_FLOAT_EQ(c.FirstKey()->Time(), 0.0f);
       }},
      {"a short key line reads zeros", {"{ Envelope", "  1", "  Key 7", "  Behaviors", "}"},
       [](const CChannelEnvelope& c) {
         // Fields missing from the key line read as 0, and a "Behaviors" line with no numbers
         // leaves the pre-behaviour at 0.
         ASSERT_NE(c.FirstKey(), nullptr);
         EXPECT_FLOAT_EQ(c.FirstKey()->Value(), 7.0f);
         EXPECT_FLOAT_EQ(c.FirstKey()->Time(), 0.0f);
         EXPECT_EQ(const_cast<CChannelEnvelope&>(c).GetPreBehaviour(), 0u);
       }},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    CLWSBuilder scene;
    scene.Header().Line("AmbientIntensity (envelope)");
    for (const std::string& line : c.block) scene.Line(line);
    // The closing line of the envelope does not end anything: the next key still counts.
    scene.Line("FogType 1");
    ASSERT_EQ(t.Load(scene), 1u);
    // FogType is read after "}", so a fog type of 3 shows that the envelope's closing line did not
    // end the scene.
    EXPECT_EQ(t.scene->fogType, 3u);
    c.check(t.scene->ambientIntensity.channel);
  }
}

// A channel holds its keys in the order the file lists them, whatever their times: keys that go
// back in time and a second key at a time already keyed stay where the file puts them, and the
// channel still evaluates to a number everywhere.
TEST(LWSReaderTest, EnvelopeKeysStandInTheFilesOrderWhateverTheirTimes) {
  struct OrderCase {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::pair<float, float>> read;  // (time in frames, value), in channel order
  };
  // "going back" gives times of 1, 0.5 and 2 s, which are frames 30, 15 and 60. They keep the
  // file's order, and no key is sorted or dropped.
  const OrderCase cases[] = {
      {"in order", {"  Key 1 0", "  Key 2 1"}, {{0, 1}, {30, 2}}},
      {"going back", {"  Key 1 1", "  Key 2 0.5", "  Key 3 2"}, {{30, 1}, {15, 2}, {60, 3}}},
      {"last key first", {"  Key 1 1", "  Key 2 2", "  Key 3 0"}, {{30, 1}, {60, 2}, {0, 3}}},
      {"a time repeated", {"  Key 1 1 1", "  Key 2 1 3"}, {{30, 1}, {30, 2}}},
      {"both", {"  Key 1 2", "  Key 2 1 0", "  Key 3 2 1"}, {{60, 1}, {30, 2}, {60, 3}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    CLWSBuilder scene;
    scene.Header().Line("AmbientIntensity (envelope)").Line("{ Envelope");
    // The count line always matches the number of keys, so every key in the table is read as a
    // key.
    scene.Line("  " + std::to_string(c.keys.size()));
    for (const std::string& key : c.keys) scene.Line(key);
    scene.Line("  Behaviors 5 5").Line("}").Line("FogType 1");
    ASSERT_EQ(t.Load(scene), 1u);
    EXPECT_EQ(t.scene->fogType, 3u);
    CChannelEnvelope& channel = t.scene->ambientIntensity.channel;
    std::vector<std::pair<float, float>> read;
    // Each key's Prev must be the key visited just before it, and the first key's Prev must be
    // null.
    const CKey* previous = nullptr;
    for (const CKey* key = channel.FirstKey(); key != nullptr; key = key->Next()) {
      EXPECT_EQ(key->Prev(), previous);
      read.push_back({key->Time(), key->Value()});
      previous = key;
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(channel.GetNumberOfKeys(), c.read.size());
    EXPECT_EQ(channel.GetPreBehaviour(), 5u);
    EXPECT_EQ(channel.GetPostBehaviour(), 5u);
    // Every shape the file may give evaluates to a number anywhere on the time line, spans of
    // no length and extrapolation from them included.
    for (UINT shape : {KEY_SHAPE_TCB, KEY_SHAPE_HERMITE, KEY_SHAPE_BEZIER, KEY_SHAPE_LINEAR,
                       KEY_SHAPE_STEPPED, KEY_SHAPE_BEZIER2D})
      for (CKey* key = channel.FirstKey(); key != nullptr; key = key->Next()) {
        // Shapes are set key by key and never reset, so later passes also evaluate channels that
        // mix shapes.
        key->SetShape(shape);
        // Frames from -45 to 105 step 7.5 reach before the first key and past the last one, which
        // is at most frame 60. The step lands exactly on 15, 30 and 60.
        for (float frame = -45.0f; frame <= 105.0f; frame += 7.5f) {
          channel.EvalEnvelope(frame);
          EXPECT_TRUE(std::isfinite(channel.GetValue())) << shape << " at " << frame;
        }
      }
  }
}

TEST(LWSReaderTest, AMotionBlockFillsItsChannelsAndThePivotTurnsItsRotationKeys) {
  LWSTestBench t;
  CLWSBuilder block;
  // Nine channels, with one key in channel 0 and two in channel 4. The channels in between have no
  // keys, and a line after the motion's empty line shows where reading stops.
  block.Motion("ObjectMotion", {{0, {KeyAt(2.0f, 0.0f)}}, {4, {KeyAt(0.5f, 0.0f), KeyAt(1.0f, 1.0f)}}}, 9)
      .Line("after the motion");
  std::unique_ptr<LWSLineReader> lines = t.Lines(block.Text());
  // The first line is read before ReadMotion is called, so the motion line is already the current
  // line.
  lines->ReadLine();
  CMotion motion;
  const float framesPerSecond = 30.0f;
  LWSEnvelopeReader envelopes(*lines, framesPerSecond);
  EXPECT_EQ(envelopes.ReadMotion(motion, "box.lwo"), 1u);
  // ReadMotion leaves the reader on the empty line that ends the motion, not on the line after it.
  EXPECT_TRUE(lines->IsEmptyLine());
  EXPECT_EQ(motion.GetNumberOfChannels(), 9u);
  EXPECT_FLOAT_EQ(motion.GetChannel(0)->FirstKey()->Value(), 2.0f);
  EXPECT_EQ(motion.GetChannel(1)->FirstKey(), nullptr);
  ASSERT_EQ(motion.GetChannel(4)->GetNumberOfKeys(), 2u);

  // 90 degrees times 0.017453292 gives the y value in radians. That value, pi/2, is added to each
  // key of channel 4, and the exact comparisons below hold because of it.
  const CVector3 pivot = LWSEnvelopeReader::ReadPivotRotation("PivotRotation 0 90 0\n", motion);
  EXPECT_FLOAT_EQ(pivot.x, 0.0f);
  EXPECT_EQ(pivot.y, 90.0f * 0.017453292f);
  EXPECT_EQ(motion.GetChannel(4)->FirstKey()->Value(), 0.5f + 1.5707964f);
  EXPECT_EQ(motion.GetChannel(4)->FirstKey()->Next()->Value(), 1.0f + 1.5707964f);
  EXPECT_FLOAT_EQ(motion.GetChannel(0)->FirstKey()->Value(), 2.0f);  // not a rotation channel
}

// ParseItemID takes the first hex digit as the kind and the rest as the index. Reading stops at
// the first character that is not hex, so "10x3" gives kind 1 and index 0, and "x0000001" gives
// kind 0 and index 1. ParseBoneItemID takes its index from the third and fourth characters only,
// so "4012" and "40120000" both give 0x12.
TEST(LWSReaderTest, ItemIdentifiersGiveAKindAndAHexadecimalIndex) {
  struct IDCase {
    const char* text;
    bool bone;
    UINT kind;
    UINT index;
  };
  const IDCase cases[] = {
      {"10000003\n", false, 1, 3},   {"2000000A\n", false, 2, 10}, {"2000000a", false, 2, 10},
      {"4FFFFFFF", false, 4, 0x0FFFFFFF}, {"40010203", false, 4, 0x10203},
      {"1000000", false, 1, 0},      {"10x3", false, 1, 0},        {"", false, 0, 0},
      {"x0000001", false, 0, 1},     {"4012\n", true, 4, 0x12},    {"40120000", true, 4, 0x12},
      {"401F", true, 4, 0x1F},       {"4", true, 4, 0},
  };
  for (const IDCase& c : cases) {
    // Both outputs start at 99, so every case, the empty text included, shows that both are
    // written.
    UINT kind = 99, index = 99;
    if (c.bone)
      LWSEnvelopeReader::ParseBoneItemID(c.text, kind, index);
    else
      LWSEnvelopeReader::ParseItemID(c.text, kind, index);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
}

}  // namespace
