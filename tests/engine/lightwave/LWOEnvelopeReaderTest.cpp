/*
 * Tests how envelopes are read for LWO surfaces: each test builds an object with CLWOBuilder,
 * loads it through LWOReaderTestBench and inspects the surface channel's ImportEnvelope, its
 * CChannelEnvelope of linked CKeys, and the error log. A surface subchunk holds a constant
 * followed by a VX envelope index. The reader looks for the ENVL chunk with that index and turns
 * its KEY and SPAN subchunks into keys. On a failure it leaves isEnvelope at 0, keeps the constant
 * and logs a warning. Key times are given in the file in seconds and become frames at the state's
 * rate, which is 30 when the state sets none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "LWOReaderTestBench.h"
#include "scene/Key.h"

namespace {

// These are the expected error lines, and obj.lwo is the bench's file name. kNotFound is logged
// when no ENVL chunk has the wanted index; kNotRead is logged when such a chunk is found but its
// motion fails.
const std::string kNotFound = "Can't Find ENVL Chunk For: obj.lwo\n";
const std::string kNotRead = "Can't Read Envelope Motion For: obj.lwo\n";

// The Skin triangle with `envelopes` (ENVL and other chunks) before a surface whose diffuse
// value 0.5 names envelope 1, followed by an SMAN that must still be read where it stands.
CLWOBuilder DiffuseEnvelope(const std::function<void(CLWOBuilder&)>& envelopes) {
  return SkinTriangle([envelopes](CLWOBuilder& b) {
    envelopes(b);
    // DIFF holds the constant 0.5 and then the VX envelope index 1, so the reader goes looking for
    // ENVL 1.
    b.BeginSurface("Skin").SubChunk("DIFF").F4(0.5f).VX(1).End();
    b.SubChunk("SMAN").F4(0.75f).End().End();
  });
}

ImportEnvelope& Diffuse(LWOReaderTestBench& t) {
  // A single-valued channel uses envelope slot 0; colour, in the next test, uses slots 0 to 2.
  return t.buffer->surfaces[0].channel[LWO_CHANNEL_DIFFUSE].envelope[0];
}

// Envelope chunks are found wherever they lie after the first, other chunks between them.
TEST(LWOEnvelopeReaderTest, ColourEnvelopesComeFromThreeConsecutiveIndices) {
  enum Blue { kInARow, kAfterAnotherChunk, kMissing };
  for (Blue blue : {kInARow, kAfterAnotherChunk, kMissing}) {
    SCOPED_TRACE(blue);
    const bool withBlue = blue != kMissing;
    LWOReaderTestBench t;
    ASSERT_EQ(t.Load(SkinTriangle([blue](CLWOBuilder& b) {
                // COLR's VX(5) names the red envelope, and green and blue are read from indices 6
                // and 7.
                b.Envelope(5, {{0, 0.1f}, {1, 0.9f}}).Envelope(6, {{0, 0.2f}});
                if (blue == kAfterAnotherChunk) b.Chunk("BBOX").F4(0).F4(0).F4(0).End();
                if (blue != kMissing) b.Envelope(7, {{0, 0.3f}, {2, 0.4f}, {3, 0.5f}});
                b.BeginSurface("Skin").SubChunk("COLR").F4(1).F4(1).F4(1).VX(5).End().End();
              })),
              1u);
    LWOSurfaceChannel& colour = t.buffer->surfaces[0].channel[LWO_CHANNEL_COLOR];
    // These are the key counts of envelopes 5, 6 and 7 as built above: two, one and three.
    const UINT keys[] = {2, 1, 3};
    const float first[] = {0.1f, 0.2f, 0.3f};
    for (UINT i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // With blue missing, only slot 2 stays unloaded: red and green still load, and one kNotFound
      // line is logged.
      const bool loaded = withBlue || i < 2;
      EXPECT_EQ(colour.envelope[i].isEnvelope, loaded ? 1u : 0u);
      if (!loaded) continue;
      ASSERT_NE(colour.envelope[i].channel.FirstKey(), nullptr);
      EXPECT_EQ(colour.envelope[i].channel.FirstKey()->Value(), first[i]);
      EXPECT_EQ(colour.envelope[i].channel.GetNumberOfKeys(), keys[i]);
    }
    // Blue keeps its COLR constant of 1 whether or not its envelope loaded.
    EXPECT_EQ(colour.value[2], 1.0f);
    EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), withBlue ? "" : kNotFound);
  }
}

TEST(LWOEnvelopeReaderTest, KeyTimesAreFramesOfTheSceneRate) {
  // A rate of 0 leaves framesPerSecond at its default, so the key at 1 second lands at frame 30;
  // at a rate of 25 it lands at frame 25.
  for (float rate : {0.0f, 25.0f}) {
    LWOReaderTestBench t;
    if (rate != 0.0f) t.state.framesPerSecond = rate;
    ASSERT_EQ(t.Load(DiffuseEnvelope([](CLWOBuilder& b) { b.Envelope(1, {{0.0f, 2}, {1.0f, 3}}); })), 1u);
    ASSERT_EQ(Diffuse(t).isEnvelope, 1u);
    const CKey* second = Diffuse(t).channel.FirstKey()->Next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Time(), rate != 0.0f ? 25.0f : 30.0f);
    EXPECT_EQ(second->Value(), 3.0f);
    // Keys are linked in both directions, so the second key's Prev is the first key.
    EXPECT_EQ(second->Prev(), Diffuse(t).channel.FirstKey());
    EXPECT_EQ(Diffuse(t).value, 0.0f);
    EXPECT_EQ(t.buffer->surfaces[0].smoothingAngle, 0.75f) << "reading goes on where it stood";
  }
}

TEST(LWOEnvelopeReaderTest, SpansAndBehavioursReachTheChannel) {
  LWOReaderTestBench t;
  ASSERT_EQ(t.Load(DiffuseEnvelope([](CLWOBuilder& b) {
              // TYPE is read, and PRE sets the pre-behaviour to 1. Each KEY is followed by its
              // SPAN, and POST sets the post-behaviour to 2.
              b.Chunk("ENVL").VX(1).SubChunk("TYPE").U2(0).End().SubChunk("PRE ").U2(1).End();
              b.SubChunk("KEY ").F4(0).F4(1).End().SubChunk("SPAN").ID("TCB ").F4(0.1f).F4(0.2f).F4(0.3f).End();
              b.SubChunk("KEY ").F4(1).F4(2).End().SubChunk("SPAN").ID("BEZ2").F4(1).F4(2).F4(3).F4(4).End();
              b.SubChunk("KEY ").F4(2).F4(3).End().SubChunk("SPAN").ID("LINE").End();
              // TCB carries tension, continuity and bias, BEZ2 carries four parameters and LINE
              // carries none. The WAVE span is not a shape the reader knows, and its key reports
              // KEY_SHAPE_TCB.
              b.SubChunk("KEY ").F4(3).F4(4).End().SubChunk("SPAN").ID("WAVE").F4(9).End();
              b.SubChunk("POST").U2(2).End().End();
            })),
            1u);
  CChannelEnvelope& channel = Diffuse(t).channel;
  EXPECT_EQ(channel.GetPreBehaviour(), 1u);
  EXPECT_EQ(channel.GetPostBehaviour(), 2u);
  const CKey* tcb = channel.FirstKey();
  EXPECT_EQ(tcb->Shape(), UINT(KEY_SHAPE_TCB));
  EXPECT_EQ(tcb->Tension(), 0.1f);
  EXPECT_EQ(tcb->Continuity(), 0.2f);
  EXPECT_EQ(tcb->Bias(), 0.3f);
  const CKey* bezier = tcb->Next();
  EXPECT_EQ(bezier->Shape(), UINT(KEY_SHAPE_BEZIER2D));
  EXPECT_EQ(bezier->Param(0), 1.0f);
  EXPECT_EQ(bezier->Param(3), 4.0f);
  EXPECT_EQ(bezier->Next()->Shape(), UINT(KEY_SHAPE_LINEAR));
  EXPECT_EQ(bezier->Next()->Next()->Shape(), UINT(KEY_SHAPE_TCB)) << "an unknown shape is kept";
  EXPECT_EQ(bezier->Next()->Next()->Next(), nullptr);
}

// A channel takes the keys as the file lists them, whatever their times: a key before the one
// above it and two keys at one time are kept where they stand, linked as read.
TEST(LWOEnvelopeReaderTest, KeysStandInTheFilesOrderWhateverTheirTimes) {
  struct OrderCase {
    const char* name;
    std::vector<CLWOBuilder::Key> keys;  // as the file lists them
  };
  const OrderCase cases[] = {
      {"in order", {{0, 1}, {1, 2}}},
      {"going back", {{1, 1}, {0.5f, 2}, {2, 3}}},
      {"last key first", {{1, 1}, {2, 2}, {0, 3}}},
      {"a time repeated", {{1, 1}, {1, 2}}},
      {"both", {{2, 1}, {1, 2}, {2, 3}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    LWOReaderTestBench t;
    ASSERT_EQ(t.Load(DiffuseEnvelope([&c](CLWOBuilder& b) { b.Envelope(1, c.keys); })), 1u);
    EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), "");
    ASSERT_EQ(Diffuse(t).isEnvelope, 1u);
    CChannelEnvelope& channel = Diffuse(t).channel;
    std::vector<std::pair<float, float>> read, listed;
    const CKey* previous = nullptr;
    for (const CKey* key = channel.FirstKey(); key != nullptr; key = key->Next()) {
      // Each Prev must be the key visited just before it, so the links in both directions follow
      // the file's order.
      EXPECT_EQ(key->Prev(), previous);
      read.push_back({key->Time(), key->Value()});
      previous = key;
    }
    // Expected frames are the file's seconds times 30, the default rate when the state sets none.
    for (const CLWOBuilder::Key& key : c.keys) listed.push_back({key.seconds * 30.0f, key.value});
    EXPECT_EQ(read, listed);
    // Keys at a repeated time count too: the number of keys equals the number listed.
    EXPECT_EQ(channel.GetNumberOfKeys(), c.keys.size());
  }
}

// Every broken envelope is a warning: the surface keeps its constant and the load goes on.
TEST(LWOEnvelopeReaderTest, BrokenEnvelopesFallBackToTheConstant) {
  const std::string keyLost = "WARNING!!! - Can't Read Key In ENVL For: obj.lwo\n";
  const std::string size = "WARNING!!! - Size Mismatch When Reading ENVL For: obj.lwo\n";
  struct Case {
    const char* name;
    std::function<void(CLWOBuilder&)> envelopes;
    std::string warnings;
  };
  // Each case logs its own warning, then keyLost when a key is given up, then kNotRead when the
  // envelope was found but failed. Cases whose ENVL index cannot be read log only the size
  // mismatch. A NaN time, or FLT_MAX seconds that go past what a float holds once turned into
  // frames, loses the key without a warning of its own.
  const Case cases[] = {
      {"no ENVL chunk", [](CLWOBuilder&) {}, kNotFound},
      {"another index only", [](CLWOBuilder& b) { b.Envelope(2, {{0, 1}}); }, kNotFound},
      {"a span of five parameters",
       [](CLWOBuilder& b) {
         // The BEZ2 span carries five floats, one over the four parameters a span may hold.
         b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).F4(1).End();
         b.SubChunk("SPAN").ID("BEZ2").F4(1).F4(2).F4(3).F4(4).F4(5).End().End();
       },
       "WARNING!!! - Can't Read SPAN Chunk In ENVL For: obj.lwo Coz The Number Of Parameters "
       "Exceeds 4\n" + keyLost + kNotRead},
      {"a key time that is not a number",
       [](CLWOBuilder& b) { b.Envelope(1, {{0, 1}, {std::numeric_limits<float>::quiet_NaN(), 2}}); },
       keyLost + kNotRead},
      {"a key time beyond the frames a float holds",
       [](CLWOBuilder& b) { b.Envelope(1, {{std::numeric_limits<float>::max(), 1}}); },
       keyLost + kNotRead},
      {"a key without a span",
       [](CLWOBuilder& b) { b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).F4(1).End().SubChunk("POST").U2(1).End().End(); },
       "WARNING!!! - A SPAN Chunk Expected When Reading ENVL For: obj.lwo But Found: POST\n" +
           keyLost + kNotRead},
      {"keys apart",
       [](CLWOBuilder& b) {
         // After the first key's span, a NAME subchunk stands where the next KEY should, and the
         // key reading gives up there.
         b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).F4(1).End().SubChunk("SPAN").ID("STEP").End();
         b.SubChunk("NAME").S0("x").End().SubChunk("KEY ").F4(1).F4(1).End().SubChunk("SPAN").ID("STEP").End().End();
       },
       "WARNING!!! - A KEY Chunk Expected When Reading ENVL For: obj.lwo But Found: NAME\n" +
           keyLost + kNotRead},
      {"a TCB span without its three parameters",
       [](CLWOBuilder& b) {
         // The TCB span carries only two of its three floats, which the reader reports as a size
         // mismatch.
         b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).F4(1).End();
         b.SubChunk("SPAN").ID("TCB ").F4(1).F4(2).End().End();
       },
       size + keyLost + kNotRead},
      {"a key shorter than its fields",
       [](CLWOBuilder& b) { b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).End().SubChunk("SPAN").ID("STEP").End().End(); },
       size + keyLost + kNotRead},
      {"a span longer than its envelope",
       [](CLWOBuilder& b) {
         b.Chunk("ENVL").VX(1).SubChunk("KEY ").F4(0).F4(1).End();
         // SPAN declares 40 bytes, more than its ENVL holds. Only the size mismatch and kNotRead
         // are logged, with no keyLost.
         b.SubChunk("SPAN", 40).ID("STEP").End().End();
       },
       size + kNotRead},
      {"an envelope shorter than its index",
       [](CLWOBuilder& b) { b.Chunk("ENVL", 1).U1(0).End().Chunk("BBOX").U2(0).End(); }, size},
      {"an empty envelope chunk", [](CLWOBuilder& b) { b.Chunk("ENVL", 0).End(); }, size},
      {"a PRE of one byte",
       [](CLWOBuilder& b) { b.Chunk("ENVL").VX(1).SubChunk("PRE ", 1).U1(1).U1(0).End().End(); },
       size + kNotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LWOReaderTestBench t;
    ASSERT_EQ(t.Load(DiffuseEnvelope(c.envelopes)), 1u);
    EXPECT_EQ(Diffuse(t).isEnvelope, 0u);
    // The diffuse constant stays at 0.5 and the smoothing angle at 0.75, so the surface was read
    // on past every failure.
    EXPECT_EQ(t.buffer->surfaces[0].channel[LWO_CHANNEL_DIFFUSE].value[0], 0.5f);
    EXPECT_EQ(t.buffer->surfaces[0].smoothingAngle, 0.75f);
    EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), c.warnings);
  }
}

}  // namespace
