// Damaged scene files: every one either loads or stops the program with its one error box; none
// hangs a reader or reads past a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LWSTestBench.h"

namespace {

// Caption that every stopping row below expects. Rows whose caption is null must load instead of
// stopping.
constexpr const char* kLWS6 = "Error While Loading LWS6";

// The stop of a file that ends after line `line`, where `expected` should have come.
std::string EndAfter(int line, const std::string& expected) {
  return "Unexpected End Of File: scene.lws After Line " + std::to_string(line) + ": " + expected +
         " Expected\n";
}
const std::string kEnvelopeKey = "A \"Key\" Line Of The Envelope Of Line 4";

// Messages that quote a line end with the line's own end and then the message's.
struct Damaged {
  const char* name;
  std::string text;
  const char* caption;  // null: the file loads
  // Compared whole against the box text. Rows that load leave it empty.
  std::string message;
};

// The header alone. Rows append raw text to it so that a file can end without a final line end, or
// can hold bytes the builder would not write.
std::string Header() { return CLWSBuilder().Header().Text(); }
std::string Ambient(const std::vector<std::string>& block) {
  CLWSBuilder scene;
  scene.Header().Line("AmbientIntensity (envelope)");
  for (const std::string& line : block) scene.Line(line);
  return scene.Text();
}

std::vector<Damaged> SceneFaults() {
  // A key line with value 1 at time 0. Its remaining fields are all zero.
  const std::string key = "  Key 1 0 0 0 0 0 0 0 0";
  CLWSBuilder whole;
  whole.Header().Line("AmbientIntensity (envelope)").Envelope({KeyAt(1, 0), KeyAt(2, 1)});
  const std::string envelope = whole.Text();
  return {
      {"envelope cut after its count", Ambient({"{ Envelope", "  2", key}), kLWS6, EndAfter(7, kEnvelopeKey)},
      {"envelope cut before its closing line", envelope.substr(0, envelope.size() - 2), kLWS6,
       EndAfter(9, "The \"}\" Closing The Envelope Of Line 4")},
      {"envelope announced, file ends", Ambient({}), kLWS6,
       EndAfter(4, "The \"{ Envelope\" Line Of The Envelope Of Line 4")},
      {"item block without its empty line", Header() + "AddCamera\nCameraMotion\n", kLWS6,
       EndAfter(5, "The Empty Line Ending The Motion Of Line 5")},
      {"a count of keys far beyond the file", Ambient({"{ Envelope", "  2147483647", key}), kLWS6,
       EndAfter(7, kEnvelopeKey)},
      {"a count that does not fit an integer", Ambient({"{ Envelope", "  99999999999", key}), kLWS6,
       EndAfter(7, kEnvelopeKey)},
      {"negative key count", Ambient({"{ Envelope", "  -1", key}), kLWS6,
       "Unknown Envelope Format:   -1\n\n"},
      {"no envelope opening", Ambient({"  1", key}), kLWS6, "Unknown Envelope Format:   1\n\n"},
      {"count 0 reads the behaviours as its key", Ambient({"{ Envelope", "  0", "  Behaviors 1 1", "}"}),
       kLWS6, "Wrong File Format: Behaviors Expected: }\n"},
      {"keys out of time order",
       Ambient({"{ Envelope", "  2", "  Key 1 1 0 0 0 0 0 0 0", "  Key 2 0.5 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"}),
       nullptr, ""},
      {"two keys at one time",
       Ambient({"{ Envelope", "  2", "  Key 1 1 0 0 0 0 0 0 0", "  Key 2 1 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"}),
       nullptr, ""},
      {"a count above its keys reads the behaviours as a key",
       Ambient({"{ Envelope", "  2", key, "  Behaviors 1 1", "}", "FogType 1"}), kLWS6,
       "Wrong File Format: Behaviors Expected: }\n"},
      {"a key time that is not a number", Ambient({"{ Envelope", "  1", "  Key 1 nan", "  Behaviors 1 1", "}"}),
       kLWS6, "Unknown Envelope Format:   Key 1 nan\n\n"},
      {"no closing line", Ambient({"{ Envelope", "  1", key, "  Behaviors 1 1", "FogType 1"}), kLWS6,
       "Wrong File Format: } for Envelope Expected: FogType 1\n"},
      {"the closing line at the very end", envelope.substr(0, envelope.size() - 1), nullptr, ""},
      {"short lines read zeros", Header() + "PreviewFirstFrame\nFogColor\nAmbientIntensity\nFogType\n", nullptr, ""},
      {"a line without its end", Header() + "FogType 1", nullptr, ""},
      {"a line longer than the line buffer", Header() + "AmbientColor " + std::string(300, '7') + "\n", nullptr, ""},
      {"bytes that are no text", Header() + std::string("Fog\0Type 1\n\x80\xff\n", 14), nullptr, ""},
      {"CRLF line ends", whole.Text(true), nullptr, ""},
  };
}

std::string Lines(const std::vector<std::string>& lines) {
  CLWSBuilder scene;
  scene.Header();
  for (const std::string& line : lines) scene.Line(line);
  return scene.Text();
}

// Item blocks cut off anywhere, motions naming channels a motion does not have, and name lines
// without a name.
std::vector<Damaged> ItemFaults() {
  // The bench writes box.lwo into the objects folder. Channel stops name the object by its file
  // name.
  const std::string object = "LoadObjectLayer 1 Objects/box.lwo";
  // A complete one-key envelope that every motion below uses for its single channel.
  const std::vector<std::string> envelope = {"{ Envelope", "  1", "  Key 1 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"};
  // A one-channel motion block: the motion line, "NumChannels 1", the given Channel line, the
  // envelope, and the empty line that ends the motion.
  const auto motion = [&](const std::string& name, const std::string& channel) {
    std::vector<std::string> lines = {name, "NumChannels 1", channel};
    lines.insert(lines.end(), envelope.begin(), envelope.end());
    lines.push_back("");
    return lines;
  };
  // Takes `a` by value, so the caller's vector is left as it was and the joined copy is returned.
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string light = "AddLight 20000000";
  return {
      {"object cut in its first group", Lines({object, "ObjectMotion", "NumChannels 1"}), kLWS6,
       EndAfter(6, "The Empty Line Ending The Motion Of Line 5")},
      {"object cut in its second group", Lines({object, "", "ShadowOptions 7"}), kLWS6,
       EndAfter(6, "The Empty Line Ending The LoadObjectLayer Block Of Line 4")},
      {"bone list without its Shadow line", Lines({object, "", "BoneFalloffType 1", "AddBone A", "ParentItem 4000"}),
       kLWS6, EndAfter(8, "The \"Shadow\" Line Ending The Bones Of Line 6")},
      {"bone without its ParentItem line", Lines({object, "", "BoneFalloffType 1", "AddBone A", "BoneActive 1", "Shadow"}),
       kLWS6, EndAfter(9, "The \"ParentItem\" Line Ending The Bone Of Line 7")},
      {"light cut in its first group", Lines({light, "LightName Key"}), kLWS6,
       EndAfter(5, "The Empty Line Ending The First Group Of The AddLight Block Of Line 4")},
      {"light cut in its second group", Lines({light, "", "LightType 1"}), kLWS6,
       EndAfter(6, "The Empty Line Ending The AddLight Block Of Line 4")},
      {"falloff at the end of the file", Lines({light, "", "LightFalloffType 1"}), kLWS6,
       EndAfter(6, "A \"LightRange\" Line After The \"LightFalloffType\" Of Line 6")},
      {"projection image cut off", Lines({light, "", "LightProjImage", "{ Image", "  1"}), kLWS6,
       EndAfter(8, "The Image Of The \"LightProjImage\" Of Line 6")},
      {"camera cut off", Lines({"AddCamera", "", "ZoomFactor 3"}), kLWS6,
       EndAfter(6, "The Empty Line Ending The AddCamera Block Of Line 4")},
      {"null cut off", Lines({"AddNullObject Empty", "ObjectMotion"}), kLWS6,
       EndAfter(5, "The Empty Line Ending The Motion Of Line 5")},
      {"object channel 9", Lines(join({object}, motion("ObjectMotion", "Channel 9"))), kLWS6,
       "Can't Get Channel 9 Motion In box.lwo"},
      {"light channel count 10", Lines(join({light, "LightName Key Light"}, {"LightMotion", "NumChannels 10"})), kLWS6,
       "Can't Get Channel 10 Motion In key light"},
      {"camera channel -1", Lines(join({"AddCamera"}, motion("CameraMotion", "Channel -1"))), kLWS6,
       "Can't Get Channel 4294967295 Motion"},
      {"null channel 12", Lines(join({"AddNullObject Null (1)"}, motion("ObjectMotion", "Channel 12"))), kLWS6,
       "Can't Get Channel 12 Motion In Null (1)"},
      {"bone channel 9",
       Lines(join(join({object, "", "BoneFalloffType 1", "AddBone A"}, motion("BoneMotion", "Channel 9")),
                  {"ParentItem 4000", "Shadow", ""})),
       kLWS6,
       "Can't Get Channel 9 Motion In Bone"},
      {"nameless light, null and weight map",
       Lines({light, "LightName", "", "LightType 1", "", "AddNullObject", "", "", object, "", "BoneFalloffType 1",
              "AddBone A", "BoneWeightMapName", "ParentItem", "Shadow", ""}),
       nullptr, ""},
      {"item lines with too few fields",
       Lines({light, "ItemActive", "", "LightType", "LightColor", "LightIntensity", "TargetItem", "LensFlare ", "", "AddCamera",
              "", "ZoomFactor", "PivotRotation", "", object, "", "PivotPosition", "ObjectDissolve", "ShadowOptions", ""}),
       nullptr, ""},
  };
}

// Joins both tables and loads each row in a fresh bench through ExpectLoadOutcome, so no row sees
// state another left behind.
TEST(LWSMalformedSceneTest, EveryDamagedSceneLoadsOrStopsWithItsMessage) {
  std::vector<Damaged> rows = SceneFaults();
  // The rows come from a temporary vector, so they can be moved rather than copied.
  for (Damaged& row : ItemFaults()) rows.push_back(std::move(row));
  for (const Damaged& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectLoadOutcome(row.text, row.caption, row.message);
  }
}

// Every stop logs the line the read reached, which its box may not name. A line longer than the
// line buffer arrives in pieces and still counts as one line; CRLF ends count as LF ones.
TEST(LWSMalformedSceneTest, EveryStopLogsTheLineItReached) {
  const std::string light = "AddLight\nLightName Lamp\n\nLightType 1\nLightIntensity 1\n";
  const struct {
    const char* name;
    std::string text;
    std::string message;  // how the box's text begins
    int line;
  } cases[] = {
      {"no scene header", "LWSD\n3\n\n", "Wrong File - scene.lws", 1},
      {"another version", "LWSC\n2\n\n", "Wrong File Version - scene.lws", 2},
      {"after a long line",
       Header() + "AmbientColor " + std::string(300, '7') + "\n" +
           "AmbientIntensity (envelope)\n{ Envelope\n  1\n  Key 1 0 0 0 0 0 0 0 0\n}\n",
       "Wrong File Format: Behaviors Expected: }", 9},
      {"CRLF line ends",
       CLWSBuilder().Header().Text(true) + "AddLight\r\n\r\nLightFalloffType 1\r\nFogType 1\r\n",
       "\"LightRange\" Expected: FogType 1", 7},
      {"the file ends in a block", Header() + light,
       "Unexpected End Of File: scene.lws After Line 8", 8},
  };
  // Each case gets its own bench, so the error log searched below holds only that case's entries.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LWSTestBench t;
    t.Write(c.text);
    const LWSOutcome outcome = t.Run([&] { t.Load(); });
    EXPECT_TRUE(outcome.stopped);
    // rfind from position 0 matches only at the start, so this checks that the box text begins
    // with `message`.
    EXPECT_EQ(outcome.text.rfind(c.message, 0), 0u) << outcome.text;
    // The logged line number is checked as well as the box, because some boxes quote only a line's
    // text or name no line.
    EXPECT_NE(
        t.bench.log.TextAt(CEngineLog::kLevelError)
            .find("ERROR!!! - Reading scene.lws Stopped At Line " + std::to_string(c.line) + "\n"),
        std::string::npos)
        << t.bench.log.TextAt(CEngineLog::kLevelError);
  }
}

// A file that does not exist stops at open time. The box shows the directory joined to the name
// exactly as they were passed.
TEST(LWSMalformedSceneTest, AMissingFileStopsWithItsPath) {
  LWSTestBench t;
  const LWSOutcome outcome = t.Run([&] { t.Load("gone.lws", "levels/"); });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.caption, kLWS6);
  EXPECT_EQ(outcome.text, "Can't Open File: levels/gone.lws\n");
}

}  // namespace
