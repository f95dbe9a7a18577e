/*
 * Tests for the key, channel, envelope and motion chunk exporters that a CZKReader hands out. Each
 * round trip writes an object into an in-memory stream, checks the exact sizes and bytes, then
 * reads the bytes back and compares them key by key, including back links. CChunkBuilder assembles
 * chunk streams by hand, including malformed ones. A parameterized suite feeds those malformed
 * streams to ReadEnvelope or ReadMotion and checks the exact log text, that the target object is
 * untouched, and that nothing was read past the data. ReadMotion and ReadChannel start after their
 * tag, so the test reads the tag first with f.in.Tag; ReadEnvelope starts at the envelope tag
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ChunkBuilder.h"
#include "ChunkStreams.h"
#include "RecordingEngineLog.h"
#include "chunks/ChunkWriter.h"
#include "files/ZKReader.h"
#include "files/ZKSChannelEnvelopeExporter.h"
#include "files/ZKSEnvelopeExporter.h"
#include "files/ZKSKeyExporter.h"
#include "files/ZKSMotionExporter.h"
#include "scene/Envelope.h"
#include "scene/Motion.h"

namespace {

// Fixture shared by every test here: exporters are fetched from the reader on each call, and `log`
// records every message the reads produce.
class AnimationChunks : public testing::Test {
 protected:
  CZKSEnvelopeExporter* Envelopes() { return reader.GetEnvelopeExporter(); }
  CZKSMotionExporter* Motions() { return reader.GetMotionExporter(); }

  // Writes through `write` into a fresh stream; checks that the running total counted every
  // byte and returns the bytes.
  std::vector<uint8_t> Write(const std::function<bool(FILE*, UINT&)>& write) {
    // The lambda receives the stream and a running total that starts at 0.
    WrittenStream stream;
    UINT total = 0;
    EXPECT_TRUE(write(stream.Stream(), total));
    std::vector<uint8_t> bytes = stream.Bytes();
    // The writer must have added exactly the number of bytes it emitted to the running total.
    EXPECT_EQ(total, bytes.size());
    return bytes;
  }

  CRecordingEngineLog log;
  bool ok = false;
  // Declared after `log` and `ok` because members are initialized in declaration order, so both
  // exist before the reader's constructor receives them.
  CZKReader reader{nullptr, &log, ok};
};

// Fills `channel` with `count` keys, where key i uses f = seed + i for every field. The second
// argument, f, is the key time, so times rise by 1 from `seed` (seed 3 gives 3..8). The shape is i
// % 6. The ASSERT returns only from this helper, not from the calling test.
void AddKeys(CChannelEnvelope& channel, int count, float seed) {
  for (int i = 0; i < count; ++i) {
    const float f = seed + static_cast<float>(i);
    ASSERT_EQ(channel.AddKeyData(f * 2, f, static_cast<UINT>(i) % 6, f / 10, -f / 10, f / 20,
                                 f + 0.25f, f + 0.5f, f + 0.75f, -f),
              1u);
  }
  // The pre-behaviour comes from the truncated seed modulo 6: seed 3 gives 3, seed 40 gives 4.
  channel.SetPreBehaviour(static_cast<UINT>(seed) % 6);
  channel.SetPostBehaviour(5);
}

// Compares the count and both behaviours, then walks `actual` from key 0 in step with `expected`.
// Each key must equal its counterpart and link back to the key before it, and both lists must end
// together.
void ExpectSameChannel(CChannelEnvelopeInterface* expected, CChannelEnvelopeInterface* actual) {
  ASSERT_EQ(actual->GetNumberOfKeys(), expected->GetNumberOfKeys());
  EXPECT_EQ(actual->GetPreBehaviour(), expected->GetPreBehaviour());
  EXPECT_EQ(actual->GetPostBehaviour(), expected->GetPostBehaviour());
  CKeyInterface* previous = nullptr;
  CKeyInterface* want = expected->GetKey(0u);
  for (CKeyInterface* key = actual->GetKey(0u); key != nullptr; key = key->GetNextKey()) {
    ASSERT_NE(want, nullptr);
    EXPECT_TRUE(key->IsEqual(want)) << "key at " << key->GetKeyTime();
    EXPECT_EQ(key->GetPrevKey(), previous);
    previous = key;
    want = want->GetNextKey();
  }
  EXPECT_EQ(want, nullptr);
}

// Emits one "KEYM" chunk whose declared payload size is `size`. The 40 bytes are a shape word and
// nine floats, with `time` as the fifth field and 1 as the sixth.
void KeyChunk(CChunkBuilder& b, float time, uint32_t size = 40) {
  b.Begin("KEYM", size)
      .U32(KEY_SHAPE_LINEAR)
      .F32(0)
      .F32(0)
      .F32(0)
      .F32(time)
      .F32(1)
      .F32(0)
      .F32(0)
      .F32(0)
      .F32(0);
  // Pads with zero words up to the declared size. For example, size 44 adds one word, so the chunk
  // is whole but has the wrong size.
  for (uint32_t extra = 40; extra < size; extra += 4) b.U32(0);
  b.End();
}

// Writes "CENV" with a key count word and two words of 1, then one key per time. `count` is
// written independently of `times`, so the malformed cases can make the two disagree.
void ChannelChunk(CChunkBuilder& b, uint32_t count, const std::vector<float>& times) {
  b.Begin("CENV").U32(count).U32(1).U32(1);
  for (float time : times) KeyChunk(b, time);
  b.End();
}

// A constant envelope is an "ENVN" chunk: an 8-byte header plus a 4-byte payload holding the
// value.
TEST_F(AnimationChunks, ConstantEnvelopeIsTwelveBytes) {
  CEnvelope constant(0, nullptr, 0.5f);
  const std::vector<uint8_t> bytes =
      Write([&](FILE* s, UINT& total) { return Envelopes()->WriteEnvelope(&constant, s, total); });
  const std::vector<uint8_t> expected = {'E', 'N', 'V', 'N', 4, 0, 0, 0, 0, 0, 0, 0x3F};
  EXPECT_EQ(bytes, expected);

  // Starts as a keyed envelope with value 0, so the read must clear the flag and set 0.5.
  CEnvelope loaded(1, nullptr, 0);
  MemoryChunkFile f(bytes);
  ASSERT_TRUE(Envelopes()->ReadEnvelope(&loaded, f.in));
  EXPECT_EQ(loaded.GetIsEnvelope(), 0u);
  EXPECT_EQ(loaded.GetValue(), 0.5f);
}

TEST_F(AnimationChunks, KeyedEnvelopeRoundTrips) {
  CEnvelope keyed;
  AddKeys(keyed.Channel(), 6, 3);
  keyed.SetIsEnvelope(1);
  const std::vector<uint8_t> bytes =
      Write([&](FILE* s, UINT& total) { return Envelopes()->WriteEnvelope(&keyed, s, total); });
  // 8 for the "ENVY" header, 8 for the "CENV" header, 12 for the channel words, then six keys at 8
  // + 40 bytes each: 316 bytes.
  ASSERT_EQ(bytes.size(), 8u + 8 + 12 + 6 * 48);
  EXPECT_EQ(U32At(bytes, 4), 8u + 12 + 6 * 48);  // "ENVY" holds one "CENV"
  EXPECT_EQ(U32At(bytes, 12), 12u + 6 * 48);

  CEnvelope loaded(0, nullptr, 9.0f);
  // If these keys were merged with the loaded ones, ExpectSameChannel would see eight keys instead
  // of six.
  AddKeys(loaded.Channel(), 2, 40);  // replaced, not merged
  MemoryChunkFile f(bytes);
  ASSERT_TRUE(Envelopes()->ReadEnvelope(&loaded, f.in));
  EXPECT_EQ(loaded.GetIsEnvelope(), 1u);
  // Reading a keyed envelope resets the value that was 9 to 0.
  EXPECT_EQ(loaded.GetValue(), 0.0f);
  ExpectSameChannel(keyed.GetChannelEnvelope(), loaded.GetChannelEnvelope());
  // The read consumed exactly the bytes written, no more and no fewer.
  EXPECT_TRUE(f.in.AtEnd());
  EXPECT_TRUE(log.TextAt(CEngineLog::kLevelError).empty());
}

TEST_F(AnimationChunks, KeyFieldsStandInTheirFileOrder) {
  CChannelEnvelope channel;
  ASSERT_EQ(channel.AddKeyData(5, 4, KEY_SHAPE_BEZIER, 0.1f, 0.2f, 0.3f, 6, 7, 8, 9), 1u);
  const std::vector<uint8_t> bytes = Write([&](FILE* s, UINT& total) {
    return reader.GetKeyExporter()->WriteKey(channel.GetKey(0u), s, total);
  });
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KEYM");
  EXPECT_EQ(U32At(bytes, 4), 40u);
  EXPECT_EQ(U32At(bytes, 8), uint32_t{KEY_SHAPE_BEZIER});
  const float expected[] = {0.3f, 0.2f, 0.1f, 4, 5, 6, 7, 8, 9};  // bias, continuity, tension first
  // Each float is rebuilt from its raw bits, so the comparison is exact.
  for (size_t i = 0; i < 9; ++i) {
    float value;
    const uint32_t bits = U32At(bytes, 12 + 4 * i);
    memcpy(&value, &bits, 4);
    EXPECT_EQ(value, expected[i]) << "field " << i + 2;
  }
}

TEST_F(AnimationChunks, ChannelWithoutKeysHasSizeTwelve) {
  CChannelEnvelope empty;
  empty.SetPreBehaviour(3);
  const std::vector<uint8_t> bytes = Write([&](FILE* s, UINT& total) {
    return reader.GetChannelEnvelopeExporter()->WriteChannel(&empty, s, total);
  });
  // An 8-byte header plus the three 4-byte channel words, with no keys.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(U32At(bytes, 4), 12u);

  CChannelEnvelope loaded;
  AddKeys(loaded, 3, 1);
  MemoryChunkFile f(bytes);
  // ReadChannel starts after the "CENV" tag, so the test consumes the tag first.
  ChunkTag tag;
  ASSERT_TRUE(f.in.Tag(tag));
  ASSERT_TRUE(reader.GetChannelEnvelopeExporter()->ReadChannel(&loaded, f.in));
  // The three keys added before the read are dropped, and the pre-behaviour written as 3 is taken.
  EXPECT_EQ(loaded.GetNumberOfKeys(), 0u);
  EXPECT_EQ(loaded.GetPreBehaviour(), 3u);
}

// Keys are linked in the order the file gives them, each after the one read before it, whatever
// their times; envelopes and motions read their channels alike.
TEST_F(AnimationChunks, KeysStandInFileOrderWhateverTheirTimes) {
  // Times out of order and with a duplicate, so sorting or merging on read would change the list.
  const std::vector<float> times = {5, 1, 5, -2};
  CChunkBuilder envelope;
  envelope.Chunk("ENVY", [&](CChunkBuilder& c) { ChannelChunk(c, 4, times); });
  CChunkBuilder motion;
  // The "CHNN" count is 2: channel 0 has one key at 0, and channel 1 has the four unordered keys.
  motion.Begin("MOTN").U32Chunk("CHNN", 2);
  ChannelChunk(motion, 1, {0});
  ChannelChunk(motion, 4, times);
  motion.End();

  CEnvelope loadedEnvelope;
  MemoryChunkFile envelopeFile(envelope.Bytes());
  ASSERT_TRUE(Envelopes()->ReadEnvelope(&loadedEnvelope, envelopeFile.in));
  CMotion loadedMotion;
  MemoryChunkFile motionFile(motion.Bytes());
  ChunkTag tag;
  ASSERT_TRUE(motionFile.in.Tag(tag));
  ASSERT_TRUE(Motions()->ReadMotion(&loadedMotion, motionFile.in));
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");

  // The envelope's channel and the motion's channel 1 must come out the same way.
  for (CChannelEnvelopeInterface* channel :
       {loadedEnvelope.GetChannelEnvelope(),
        static_cast<CChannelEnvelopeInterface*>(loadedMotion.GetChannel(1))}) {
    ASSERT_EQ(channel->GetNumberOfKeys(), times.size());
    std::vector<float> linked;
    CKeyInterface* previous = nullptr;
    for (CKeyInterface* key = channel->GetKey(0u); key != nullptr; key = key->GetNextKey()) {
      EXPECT_EQ(key->GetPrevKey(), previous);
      linked.push_back(key->GetKeyTime());
      previous = key;
    }
    EXPECT_EQ(linked, times);
    // The key at a time is the first of the list to have it.
    EXPECT_EQ(channel->GetKey(5.0f), channel->GetKey(0u));
  }
}

TEST_F(AnimationChunks, MotionWithoutChannels) {
  CMotion motion;
  const std::vector<uint8_t> bytes =
      Write([&](FILE* s, UINT& total) { return Motions()->WriteMotion(&motion, s, total); });
  // "MOTN" header (8 bytes) plus a "CHNN" chunk of 8 + 4 bytes.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(U32At(bytes, 4), 0u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "CHNN");
  EXPECT_EQ(U32At(bytes, 12), 4u);
  EXPECT_EQ(U32At(bytes, 16), 0u);

  CMotion loaded;
  // Four channels set before the read become 0, so the count comes from the file.
  loaded.SetNumberOfChannels(4);
  MemoryChunkFile f(bytes);
  ChunkTag tag;
  ASSERT_TRUE(f.in.Tag(tag));
  ASSERT_TRUE(Motions()->ReadMotion(&loaded, f.in));
  EXPECT_EQ(loaded.GetNumberOfChannels(), 0u);
}

// The count follows the "CHNN" size word whatever that says.
TEST_F(AnimationChunks, ChnnSizeWordIsNotUsed) {
  CChunkBuilder b;
  // Writes the bare "CHNN" tag, a size word of 0 and a count of 1. The reader still reads one
  // channel.
  b.Begin("MOTN").Raw("CHNN", 4).U32(0).U32(1);
  ChannelChunk(b, 1, {3});
  b.End();
  CMotion loaded;
  MemoryChunkFile f(b.Bytes());
  ChunkTag tag;
  ASSERT_TRUE(f.in.Tag(tag));
  ASSERT_TRUE(Motions()->ReadMotion(&loaded, f.in)) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(loaded.GetNumberOfChannels(), 1u);
  ASSERT_EQ(loaded.GetChannel(0)->GetNumberOfKeys(), 1u);
  EXPECT_EQ(loaded.GetChannel(0)->GetKey(0u)->GetKeyTime(), 3.0f);
}

// The last motion of a container ends its run at the container's end; a motion followed by
// another chunk leaves that chunk's tag to its caller.
TEST_F(AnimationChunks, FullMotionRoundTripsAtTheEndAndInsideAFile) {
  // Channel c gets c keys seeded with c, so channel 0 is empty and every other channel differs.
  CMotion motion;
  for (UINT channel = 0; channel < MOTION_CHANNELS; ++channel)
    AddKeys(*motion.GetChannel(channel), static_cast<int>(channel), static_cast<float>(channel));
  motion.SetNumberOfChannels(MOTION_CHANNELS);
  const std::vector<uint8_t> bytes =
      Write([&](FILE* s, UINT& total) { return Motions()->WriteMotion(&motion, s, total); });
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8 - 12);  // the size word leaves "CHNN" out

  // The same motion bytes are read once alone and once followed by a "NEXT" chunk.
  for (bool followed : {false, true}) {
    SCOPED_TRACE(followed ? "followed by a chunk" : "at the end of the file");
    std::vector<uint8_t> file = bytes;
    if (followed) {
      CChunkBuilder next;
      next.U32Chunk("NEXT", 1);
      file.insert(file.end(), next.Bytes().begin(), next.Bytes().end());
    }
    CMotion loaded;
    MemoryChunkFile f(file);
    ChunkTag tag;
    ASSERT_TRUE(f.in.Tag(tag));
    ASSERT_TRUE(Motions()->ReadMotion(&loaded, f.in));
    ASSERT_EQ(loaded.GetNumberOfChannels(), MOTION_CHANNELS);
    for (UINT channel = 0; channel < MOTION_CHANNELS; ++channel)
      ExpectSameChannel(motion.GetChannel(channel), loaded.GetChannel(channel));
    // The reader stops at the motion's own end, leaving the "NEXT" tag unread for its caller.
    EXPECT_EQ(f.in.Position(), bytes.size());
    EXPECT_EQ(f.file.ReadsPastEnd(), 0);
  }
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");
}

// How scene, light and surface chunks hold an envelope: a chunk ("AINT") whose payload is one
// envelope chunk, written as a container and read by WrappedChunk.
TEST_F(AnimationChunks, EnvelopeInsideAWrappingChunk) {
  CEnvelope keyed;
  AddKeys(keyed.Channel(), 2, 1);
  keyed.SetIsEnvelope(1);
  const std::vector<uint8_t> bytes = Write([&](FILE* s, UINT& total) {
    // The writer shares the stream and running total, so the container's header is counted in the
    // same total the envelope adds to.
    CChunkWriter out(s, total);
    return out.Container("AINT", [&] { return Envelopes()->WriteEnvelope(&keyed, s, total); });
  });
  // The "AINT" size covers everything after its own 8-byte header, which is the whole envelope
  // chunk.
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);

  struct Case {
    const char* name;
    int sizeChange;  // added to the stored "AINT" size
    bool loads;
    bool envelopeRead;  // the envelope itself was whole; only its wrapper is wrong
  };
  for (const Case& c :
       {Case{"exact", 0, true, true}, Case{"longer than its envelope", 4, false, true},
        Case{"shorter than its envelope", -4, false, false}}) {
    SCOPED_TRACE(c.name);
    CChunkBuilder b;
    // Rebuilds the chunk with the tag copied and the size word changed by `sizeChange`.
    b.Raw(bytes.data(), 4).U32(uint32_t(int(bytes.size()) - 8 + c.sizeChange));
    // The trailing zero word keeps a size 4 bytes too long still inside the data, so only the
    // mismatch fails.
    b.Raw(bytes.data() + 8, bytes.size() - 8).U32(0);
    CEnvelope loaded;
    MemoryChunkFile f(b.Bytes());
    ChunkTag tag;
    ASSERT_TRUE(f.in.Tag(tag));
    // WrappedChunk succeeds only when the envelope read ends exactly where the wrapper's size
    // says.
    EXPECT_EQ(f.in.WrappedChunk([&] { return Envelopes()->ReadEnvelope(&loaded, f.in); }), c.loads);
    // When the size is too long, the envelope itself was read in full (flag 1), yet the wrapper
    // still fails. When it is too short, the flag stays 0.
    EXPECT_EQ(loaded.GetIsEnvelope(), c.envelopeRead ? 1u : 0u);
    EXPECT_EQ(f.file.ReadsPastEnd(), 0);
  }
}

TEST_F(AnimationChunks, WritersFailOnARefusingStream) {
  RefusingStream stream;
  UINT total = 0;
  CEnvelope keyed;
  AddKeys(keyed.Channel(), 2, 1);
  keyed.SetIsEnvelope(1);
  CEnvelope constant(0, nullptr, 1);
  CMotion motion;
  EXPECT_FALSE(Envelopes()->WriteEnvelope(&keyed, stream.Stream(), total));
  EXPECT_FALSE(Envelopes()->WriteEnvelope(&constant, stream.Stream(), total));
  EXPECT_FALSE(Motions()->WriteMotion(&motion, stream.Stream(), total));
  // Failed writes add nothing to the running total.
  EXPECT_EQ(total, 0u);
}

// ---------------------------------------------------------------------------------------------
// Malformed envelopes and motions: each fails with its messages, reads nothing outside the file
// and leaves the object it was reading into as it was.

struct MalformedAnimation {
  const char* name;
  // ReadMotion is called after the test reads the "MOTN" tag; ReadEnvelope is called on the stream
  // from its start.
  bool motion;  // read with ReadMotion after the "MOTN" tag, else with ReadEnvelope
  std::function<void(CChunkBuilder&)> build;
  std::string errors;
  // Most cases log nothing at info level, so an empty string is the default.
  std::string infos = "";
};
// CTest lists a case by its name instead of a dump of its bytes.
void PrintTo(const MalformedAnimation& c, std::ostream* out) { *out << c.name; }

class MalformedAnimationTest : public AnimationChunks,
                               public testing::WithParamInterface<MalformedAnimation> {};

TEST_P(MalformedAnimationTest, FailsWithItsMessages) {
  // Each case seeds its target with a key at time 99 so the test can show a failed read leaves it
  // as it was.
  const MalformedAnimation& c = GetParam();
  CChunkBuilder b;
  c.build(b);
  MemoryChunkFile f(b.Bytes());
  // Clearing the log here limits the compared text to what this one read logs.
  log.entries.clear();
  if (c.motion) {
    CMotion motion;
    motion.SetNumberOfChannels(2);
    ASSERT_EQ(motion.GetChannel(0)->AddKeyData(1, 99, 0, 0, 0, 0, 0, 0, 0, 0), 1u);
    ChunkTag tag;
    ASSERT_TRUE(f.in.Tag(tag));
    EXPECT_FALSE(Motions()->ReadMotion(&motion, f.in));
    EXPECT_EQ(motion.GetNumberOfChannels(), 2u);
    ASSERT_EQ(motion.GetChannel(0)->GetNumberOfKeys(), 1u);
    EXPECT_EQ(motion.GetChannel(0)->GetKey(0u)->GetKeyTime(), 99.0f);
  } else {
    CEnvelope envelope(0, nullptr, 7.0f);
    ASSERT_EQ(envelope.Channel().AddKeyData(1, 99, 0, 0, 0, 0, 0, 0, 0, 0), 1u);
    EXPECT_FALSE(Envelopes()->ReadEnvelope(&envelope, f.in));
    EXPECT_EQ(envelope.GetIsEnvelope(), 0u);
    EXPECT_EQ(envelope.GetValue(), 7.0f);
    ASSERT_EQ(envelope.Channel().GetNumberOfKeys(), 1u);
    EXPECT_EQ(envelope.Channel().GetKey(0u)->GetKeyTime(), 99.0f);
  }
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), c.errors);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), c.infos);
  EXPECT_EQ(f.file.ReadsPastEnd(), 0);
}

// Shared expected messages. A failed channel inside an envelope adds kNoEnvelopeChannel after the
// channel's own error; inside a motion it adds kNoMotionChannel.
const std::string kEnvelopeSize = "ERROR! - Envelope size Is Incorrect\n";
const std::string kChannelSize = "ERROR! - Channel Envelope - Incorrect Size\n";
const std::string kNoEnvelopeChannel = "ERROR! - Can't Load Channel For Envelope\n";
const std::string kNoMotionChannel = "ERROR! - Can't Load Channel\n";

void Envy(CChunkBuilder& b, const std::function<void(CChunkBuilder&)>& payload) {
  b.Chunk("ENVY", payload);
}

// Writes a "CHNN" count of `count` but `channels` "CENV" chunks, each with one key at time i, so
// the stated and actual numbers can differ.
void Motn(CChunkBuilder& b, uint32_t count, uint32_t channels) {
  b.Begin("MOTN").U32Chunk("CHNN", count);
  for (uint32_t i = 0; i < channels; ++i) ChannelChunk(b, 1, {float(i)});
  b.End();
}

// Each case's name becomes its test name, so every name must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAnimationTest,
    testing::Values(
        MalformedAnimation{
            "ConstantWithWrongSize", false,
            [](CChunkBuilder& b) { b.Chunk("ENVN", [](CChunkBuilder& c) { c.F32(1).U32(0); }); },
            kEnvelopeSize},
        MalformedAnimation{"UnknownEnvelopeTag", false,
                           [](CChunkBuilder& b) { b.U32Chunk("ENVX", 0); },
                           "ERROR! - Unknown Chunk In Envelope: ENVX\n"},
        MalformedAnimation{
            "EnvelopeWithoutChannel", false,
            [](CChunkBuilder& b) { Envy(b, [](CChunkBuilder& c) { KeyChunk(c, 0); }); },
            "ERROR! - Envelope Load Error, CENV Expected\n"},
        MalformedAnimation{"EnvelopeSizePastTheFile", false,
                           [](CChunkBuilder& b) {
                             // The declared size of 500 runs far past the data that follows.
                             b.Begin("ENVY", 500);
                             ChannelChunk(b, 1, {0});
                             b.End();
                           },
                           kEnvelopeSize},
        MalformedAnimation{"EnvelopeWithTrailingBytes", false,
                           [](CChunkBuilder& b) {
                             Envy(b, [](CChunkBuilder& c) {
                               ChannelChunk(c, 1, {0});
                               // A spare word after the channel leaves bytes inside "ENVY" that no
                               // chunk accounts for.
                               c.U32(0);
                             });
                           },
                           kEnvelopeSize},
        MalformedAnimation{"ChannelCrossesItsEnvelope", false,
                           [](CChunkBuilder& b) {
                             // The "CENV" chunk takes 8 + 12 + 48 = 68 bytes, so a size of 50 ends
                             // "ENVY" inside the channel.
                             b.Begin("ENVY", 50);
                             ChannelChunk(b, 1, {0});
                             b.End();
                           },
                           kChannelSize + kNoEnvelopeChannel},
        MalformedAnimation{"KeyCountAboveItsKeys", false,
                           [](CChunkBuilder& b) {
                             // The count promises three keys, but only two key chunks follow.
                             Envy(b, [](CChunkBuilder& c) { ChannelChunk(c, 3, {0, 1}); });
                           },
                           kChannelSize + kNoEnvelopeChannel},
        MalformedAnimation{"KeyCountNoFileCouldHold", false,
                           [](CChunkBuilder& b) {
                             // The count is the largest 32-bit value, yet it draws the same size
                             // message as a count of 3.
                             Envy(b, [](CChunkBuilder& c) { ChannelChunk(c, 0xFFFFFFFFu, {0}); });
                           },
                           kChannelSize + kNoEnvelopeChannel},
        MalformedAnimation{
            "MoreKeysThanTheCount", false,
            [](CChunkBuilder& b) {
              // The message gives the number of keys found (3) before the stated count (1).
              Envy(b, [](CChunkBuilder& c) { ChannelChunk(c, 1, {0, 1, 2}); });
            },
            "ERROR! - Wrong Number Of Keys In Channel: 3 - 1\n" + kNoEnvelopeChannel},
        MalformedAnimation{
            "FewerKeysThanTheCount", false,
            [](CChunkBuilder& b) {
              Envy(b, [](CChunkBuilder& c) {
                c.Begin("CENV").U32(2).U32(1).U32(1);
                KeyChunk(c, 0);
                // A 40-byte unknown chunk stands where the second key would be, so "CENV" has room
                // for two 48-byte chunks but holds one key. That yields a count message rather
                // than a size message.
                c.Chunk("ZZZZ", [](CChunkBuilder& z) { z.Raw(std::vector<uint8_t>(40)); });
                c.End();
              });
            },
            "ERROR! - Wrong Number Of Keys In Channel: 1 - 2\n" + kNoEnvelopeChannel},
        MalformedAnimation{"UnknownChunkAmongKeys", false,
                           [](CChunkBuilder& b) {
                             Envy(b, [](CChunkBuilder& c) {
                               c.Begin("CENV").U32(1).U32(1).U32(1);
                               KeyChunk(c, 0);
                               // Here the count matches the one key, and the stray 12-byte chunk
                               // instead draws the size message.
                               c.U32Chunk("ZZZZ", 0);
                               c.End();
                             });
                           },
                           kChannelSize + kNoEnvelopeChannel},
        MalformedAnimation{"KeyOfSize44", false,
                           [](CChunkBuilder& b) {
                             Envy(b, [](CChunkBuilder& c) {
                               c.Begin("CENV").U32(1).U32(1).U32(1);
                               // The padded key is whole but has size 44, which draws both an
                               // error and an info line.
                               KeyChunk(c, 0, 44);
                               c.End();
                             });
                           },
                           "ERROR! - Can't Load Key\n" + kNoEnvelopeChannel,
                           "ERORR! - Key Size Is Incorrect\n"},
        MalformedAnimation{"FileCutInsideAKey", false,
                           [](CChunkBuilder& b) {
                             CChunkBuilder whole;
                             // The envelope runs to 28 bytes before its first key and the first
                             // key to 76, so a cut at 60 falls inside the first key.
                             Envy(whole, [](CChunkBuilder& c) { ChannelChunk(c, 2, {0, 1}); });
                             b.Raw(whole.Truncated(60));
                           },
                           kEnvelopeSize},
        MalformedAnimation{"MotionWithoutChnn", true,
                           [](CChunkBuilder& b) {
                             // A channel appears where "CHNN" is expected, and the message names
                             // the tag found.
                             b.Begin("MOTN");
                             ChannelChunk(b, 1, {0});
                             b.End();
                           },
                           "ERROR! - Error when Loading Motion, CHNN Expected - CENV\n"},
        MalformedAnimation{"FewerChannelsThanChnn", true, [](CChunkBuilder& b) { Motn(b, 3, 2); },
                           "ERROR! - Wrong Number Of Channels In Motion: 2 - 3\n"},
        MalformedAnimation{"MoreChannelsThanChnn", true, [](CChunkBuilder& b) { Motn(b, 1, 2); },
                           "ERROR! - Wrong Number Of Channels In Motion: 2 - 1\n"},
        MalformedAnimation{"TenChannelsForNine", true, [](CChunkBuilder& b) { Motn(b, 9, 10); },
                           "ERROR! - Wrong Number Of Channels In Motion: 10 - 9\n"},
        MalformedAnimation{"ChnnAboveNine", true, [](CChunkBuilder& b) { Motn(b, 10, 10); },
                           "ERROR! - Too Many Channels In Motion: 10\n"},
        MalformedAnimation{"ChannelWithBrokenKey", true,
                           [](CChunkBuilder& b) {
                             // The same 44-byte key inside a motion ends with the motion's channel
                             // message.
                             b.Begin("MOTN").U32Chunk("CHNN", 1).Begin("CENV").U32(1).U32(1).U32(1);
                             KeyChunk(b, 0, 44);
                             b.End().End();
                           },
                           "ERROR! - Can't Load Key\n" + kNoMotionChannel,
                           "ERORR! - Key Size Is Incorrect\n"},
        MalformedAnimation{
            "ChannelPastTheFile", true,
            [](CChunkBuilder& b) {
              // The channel declares 1000 bytes, but only one word follows before the data ends.
              b.Begin("MOTN").U32Chunk("CHNN", 1).Begin("CENV", 1000).U32(0).End().End();
            },
            kChannelSize + kNoMotionChannel}),
    [](const testing::TestParamInfo<MalformedAnimation>& info) { return info.param.name; });

}  // namespace
