/*
 * Plays generated Ogg files through the streamed sound object and checks the bytes in its sound
 * buffer against a decode of the same file. WriteOgg writes a tone and returns that decode. Load
 * opens the file with a flag word, Step moves playback on by milliseconds, Ring reads the buffer
 * from a given offset such as the play Cursor, and Slice cuts the matching span from the decode.
 * Most tests follow one order (write, load, play, step, compare), so each expected offset is the
 * played time in bytes. A parameterised suite repeats this over several rates and channel counts.
 */
#include "StreamedSoundFixture.h"
#include "WaveWriter.h"
#include "sound/OggStream.h"

namespace {

// Source label that the Ogg object writes its log lines under; Line(kOgg, ...) builds one expected
// line with it.
const std::string kOgg = "Ogg";

// Finds an expected run of lines anywhere in the whole log body, whatever was logged before or
// after it.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class OggStreamTest : public StreamedSoundFixture {
 protected:
  // A stereo 44100 Hz file of `seconds`.
  std::vector<uint8_t> WriteOgg(const std::string& name, double seconds, int channels = 2) {
    // The tone is always written at 44100 Hz. The returned bytes come from decoding the written
    // file, not from the tone, so expectations match what the decoder yields rather than the
    // samples put in.
    WriteFile(name, OggWriter(channels, 44100)
                        .Samples(Tone(static_cast<size_t>(seconds * 44100), channels))
                        .Bytes());
    return DecodeOgg(name);
  }
  // A streamed sound of `name`, played for a quarter second; null when it did not load.
  TonarisStream* PlayedAQuarterSecond(const std::string& name) {
    // Uses the same flags 4 as the other streamed tests. The quarter-second step leaves the cursor
    // at half a ring before a test injects its fault.
    TonarisStream* sound = Load(name, 4);
    if (!sound) return nullptr;
    sound->Play();
    Step(250);
    return sound;
  }
};

TEST_F(OggStreamTest, RingHoldsTheDecodeAheadOfTheCursor) {
  const std::vector<uint8_t> decoded = WriteOgg("music.ogg", 3.0);
  // Guards that the decode is long enough for the slices taken further down to hold real data.
  ASSERT_GT(decoded.size(), 3u * kRing);
  TonarisStream* sound = Load("music.ogg", 4);
  ASSERT_NE(sound, nullptr);
  // Loading alone fills the whole ring with the first kRing decoded bytes, before Play is called.
  EXPECT_EQ(Ring(sound, 0, kRing), Slice(decoded, 0, kRing));

  // Playing keeps the prefilled first half-second.
  ASSERT_EQ(sound->Play(), 1u);
  EXPECT_EQ(sound->GetIsPlayed(), 1u);
  EXPECT_EQ(Ring(sound, 0, kRing), Slice(decoded, 0, kRing));

  // A quarter second later the played quarter holds what follows the unplayed one.
  Step(250);
  ASSERT_EQ(Cursor(sound), kRing / 2);
  EXPECT_EQ(Ring(sound, kRing / 2, kRing / 2), Slice(decoded, kRing / 2, kRing / 2));
  // The refill has written over only the half already played: ring bytes [0, kRing/2) now hold
  // decode [kRing, 1.5 kRing), while the unplayed half from the cursor is untouched.
  EXPECT_EQ(Ring(sound, 0, kRing / 2), Slice(decoded, kRing, kRing / 2));
  // The position counts bytes played since the start, so it equals the cursor only until the ring
  // wraps; by step 8 it is four rings.
  EXPECT_EQ(sound->GetPositionInBytes(), kRing / 2);

  // And so on around the ring: from the cursor on, it always holds the next half-second.
  for (int step = 2; step <= 8; ++step) {
    Step(250);
    // Each step plays half a ring, so after step n the decode has moved n * kRing / 2 bytes; at
    // step 4 two whole rings have played.
    const size_t played = step * kRing / 2;
    EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, played, kRing)) << step;
  }
  // Eight quarter-second steps give exactly 2.0 s, reported from the bytes played.
  EXPECT_DOUBLE_EQ(sound->GetPositionInSeconds(), 2.0);
}

TEST_F(OggStreamTest, LoopingSoundStartsOverAndOneShotEndsAfterItsLastByte) {
  const std::vector<uint8_t> decoded = WriteOgg("short.ogg", 0.3);
  const size_t length = decoded.size();
  // The file must be shorter than one ring, so the prefill has to wrap through the file at least
  // once.
  ASSERT_LT(length, kRing);

  // Loaded with flags 36 the sound repeats: its prefill is the decode followed by itself, cut to
  // one ring.
  TonarisStream* looping = Load("short.ogg", 36);
  ASSERT_NE(looping, nullptr);
  std::vector<uint8_t> twice = decoded;
  twice.insert(twice.end(), decoded.begin(), decoded.end());
  EXPECT_EQ(Ring(looping, 0, kRing), Slice(twice, 0, kRing));
  looping->Play();
  for (int step = 0; step < 12; ++step) Step(250);
  EXPECT_EQ(looping->GetIsPlayed(), 1u);
  // Twelve quarter-second steps are 3 s, six rings. Taken modulo the file length, this gives the
  // place in the loop where the next unplayed byte lies.
  const size_t played = 12 * kRing / 2;
  const size_t at = played % length;
  // The expected continuation from that place is the tail of the decode, then whole copies until
  // there is at least one ring's worth.
  std::vector<uint8_t> cycle(decoded.begin() + at, decoded.end());
  while (cycle.size() < kRing) cycle.insert(cycle.end(), decoded.begin(), decoded.end());
  EXPECT_EQ(Ring(looping, Cursor(looping), kRing), Slice(cycle, 0, kRing));

  // Without the loop flag the whole sound is heard, then silence, then it stops.
  TonarisStream* once = Load("short.ogg", 4);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(Ring(once, 0, kRing), Slice(decoded, 0, kRing));
  once->Play();
  EXPECT_EQ(once->GetIsPlayed(), 1u);
  EXPECT_EQ(StepsUntilStopped(once, 8), 2);  // 0.3 s of data, heard by the second refill
  // DSBSTATUS_PLAYING is set at the start, so the check fails if GetStatus writes nothing.
  DWORD status = 1;
  Buffer(once)->GetStatus(&status);
  EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
}

TEST_F(OggStreamTest, WholeFileSoundReportsItsCursorAndEnds) {
  const std::vector<uint8_t> decoded = WriteOgg("static.ogg", 2.0);
  // Adding 64 to the flags gives a sound that reports IsStatic and holds the whole decode in one
  // buffer instead of a ring.
  TonarisStream* sound = Load("static.ogg", 64 | 4);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(static_cast<COggStream*>(sound)->IsStatic());
  EXPECT_EQ(Ring(sound, 0, static_cast<DWORD>(decoded.size())), decoded);
  sound->Play();
  Step(500);
  EXPECT_EQ(sound->GetPositionInBytes(), Cursor(sound));
  // Half a second is half of kBytesPerSecond. With no ring to wrap, the byte position and the
  // cursor agree, and seconds are bytes over 176400.
  EXPECT_EQ(Cursor(sound), kBytesPerSecond / 2);
  EXPECT_DOUBLE_EQ(sound->GetPositionInSeconds(), Cursor(sound) / 176400.0);
  EXPECT_EQ(sound->GetIsPlayed(), 1u);
  // Another 1.6 s brings the total to 2.1 s, past the 2.0 s file, so the one-shot sound is no
  // longer played.
  Step(1600);
  EXPECT_EQ(sound->GetIsPlayed(), 0u);
}

TEST_F(OggStreamTest, VolumeIsClippedToTheScale) {
  WriteOgg("music.ogg", 1.0);
  TonarisStream* sound = Load("music.ogg", 4);
  ASSERT_NE(sound, nullptr);
  // Volumes outside [-10000, 0] are clamped to the nearest end and still return success; -500 lies
  // inside and is kept as it is. Each clamp writes a warning with the value given.
  EXPECT_EQ(sound->SetVolume(100), 1u);
  EXPECT_EQ(sound->GetVolume(), 0);
  EXPECT_EQ(sound->SetVolume(-20000), 1u);
  EXPECT_EQ(sound->GetVolume(), -10000);
  EXPECT_EQ(sound->SetVolume(-500), 1u);
  EXPECT_EQ(sound->GetVolume(), -500);
  EXPECT_TRUE(Contains(LogBody(),
                       Line(kOgg, "- (WARNING!!!) Clipping Volume To DSBVOLUME_MAX (Was: 100)\n") +
                           Line(kOgg, "- (WARNING!!!) Clipping Volume To DSBVOLUME_MIN (Was: "
                                      "-20000)\n")))
      << LogBody();
  // The buffer has no frequency control.
  EXPECT_EQ(sound->GetFrequency(), 0xFFFFFFFFu);
  // Unlike volume, a frequency is refused rather than clamped.
  EXPECT_EQ(sound->SetFrequency(22050), 0u);
}

TEST_F(OggStreamTest, SoundThatFailedToLoadRefusesEverything) {
  UINT success = 1;
  // Built directly rather than through LoadStream, so the object outlives its failed load and each
  // method can be called on it; `success` carries the outcome out.
  auto* sound = new COggStream(m_server, "missing.ogg", 0, success, kBytesPerSecond, 4);
  EXPECT_EQ(success, 0u);
  EXPECT_EQ(sound->GetFrequency(), 0xFFFFFFFFu);
  EXPECT_EQ(sound->SetVolume(0), 0u);
  EXPECT_EQ(sound->Reset(), 0u);
  EXPECT_EQ(sound->SetPositionInBytes(4), 0u);
  EXPECT_EQ(sound->GetPositionInBytes(), 0u);
  EXPECT_EQ(sound->GetIsPlayed(), 0u);
  sound->Release();
  // The log says why, as the C library does.
  EXPECT_TRUE(Contains(LogBody(), Line(kOgg, "  - Opening File: missing.ogg...\n") +
                                      Line(kOgg, "    - FAILED\n") +
                                      Line(kOgg, "ERROR! - Can't Open File: missing.ogg (No "
                                                 "such file or directory)\n")))
      << LogBody();
}

TEST_F(OggStreamTest, SeeksAndResetPlayFreshDataFromTheWriteOffset) {
  const std::vector<uint8_t> decoded = WriteOgg("music.ogg", 3.0);
  TonarisStream* sound = Load("music.ogg", 4);
  ASSERT_NE(sound, nullptr);
  sound->Play();
  Step(250);
  // An extra 100 ms leaves the cursor between refills, so the seek starts from a partly played
  // ring.
  Step(100);

  ASSERT_EQ(sound->SetPositionInBytes(kBytesPerSecond + 2), 1u);  // frame 44100
  // Offset +2 falls inside a 4-byte frame, and the position is taken down to that frame's start.
  EXPECT_EQ(sound->GetPositionInBytes(), kBytesPerSecond);
  // A seek refills the whole ring from the new place at once, not only the played half.
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, kBytesPerSecond, kRing));
  Step(250);
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing),
            Slice(decoded, kBytesPerSecond + kRing / 2, kRing));

  ASSERT_EQ(sound->SetPositionInSeconds(2.0), 1u);
  EXPECT_EQ(sound->GetPositionInBytes(), 2 * kBytesPerSecond);
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, 2 * kBytesPerSecond, kRing));

  // The game's stop (Reset, then Stop) and a new Play start the music from its beginning.
  Step(100);
  ASSERT_EQ(sound->Reset(), 1u);
  ASSERT_EQ(sound->Stop(), 1u);
  EXPECT_EQ(sound->GetPositionInBytes(), 0u);
  ASSERT_EQ(sound->Play(), 1u);
  // Play after the stop refills the ring from the file's start, so the opening plays again.
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, 0, kRing));
  Step(250);
  EXPECT_EQ(sound->GetPositionInBytes(), kRing / 2);
}

TEST_F(OggStreamTest, LostBufferIsRestoredAndRefilled) {
  const std::vector<uint8_t> decoded = WriteOgg("music.ogg", 3.0);
  TonarisStream* sound = PlayedAQuarterSecond("music.ogg");
  ASSERT_NE(sound, nullptr);
  // The next buffer lock fails once; the refill logs it, yet the sound keeps playing.
  ZkTestSoundFailNextLock();
  Step(250);
  EXPECT_TRUE(Contains(LogBody(), Line(kOgg, "- FAILED to Lock DS Buffer\n"))) << LogBody();
  EXPECT_EQ(sound->GetIsPlayed(), 1u);
  DWORD status = 0;
  Buffer(sound)->GetStatus(&status);
  EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);
  // Restarted where it was lost, with the data going on.
  EXPECT_EQ(Cursor(sound), 0u);
  // The whole ring is refilled from offset 0 with the data due next, decode [kRing, 2 kRing).
  EXPECT_EQ(Ring(sound, 0, kRing), Slice(decoded, kRing, kRing));
  Step(250);
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, kRing + kRing / 2, kRing));
}

TEST_F(OggStreamTest, ABufferThatStaysLostSkipsOneRefillAndIsRestoredAtTheNext) {
  const std::vector<uint8_t> decoded = WriteOgg("music.ogg", 3.0);
  TonarisStream* sound = PlayedAQuarterSecond("music.ogg");
  ASSERT_NE(sound, nullptr);
  ZkTestSoundFailNextLock();
  // With the restore failing as well, this refill gives up: the buffer stays lost and nothing is
  // written.
  ZkTestSoundFailNextRestore();
  // The refill pass comes back instead of retrying while the card stays away.
  Step(250);
  // Keeps the log so far, so the next period's lines can be read as its suffix.
  const std::string skipped = LogBody();
  const std::string lost = Line(kOgg, "- FAILED to Lock DS Buffer\n");
  EXPECT_TRUE(Contains(skipped, lost + Line(kOgg, "- FAILED to Restore DS Buffer\n") +
                                    Line(kOgg, "- FAILED to Lock DS Buffer Again, Skipping This "
                                               "Refill\n")))
      << skipped;
  DWORD status = 0;
  Buffer(sound)->GetStatus(&status);
  EXPECT_NE(status & DSBSTATUS_BUFFERLOST, 0u);
  // The sound still counts as played while its buffer is lost, which lets the next pass try again.
  EXPECT_EQ(sound->GetIsPlayed(), 1u);

  // The next period restores it and goes on with the data that was due.
  Step(250);
  Buffer(sound)->GetStatus(&status);
  EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);
  // The next pass adds only one more failed lock line, then restores without logging.
  EXPECT_EQ(LogBody().substr(skipped.size()), lost);
  // No data is dropped: from the cursor the ring starts at decode offset kRing, the same data the
  // skipped refill was due to write.
  EXPECT_EQ(Ring(sound, Cursor(sound), kRing), Slice(decoded, kRing, kRing));
}

// Files of every rate and channel count play at their own: the buffer holds the decoder's
// samples as they are, and positions count the file's own time.
struct FormatCase {
  // Channel count and rate written into the Ogg file.
  int channels;
  long rate;

  // Gives instance names such as Mono8000 and Stereo44100.
  std::string Name() const { return (channels == 1 ? "Mono" : "Stereo") + std::to_string(rate); }
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.Name(); }

// Runs the stream checks over one 1.2 s sine file per FormatCase, written and decoded in SetUp.
class OggFormatTest : public OggStreamTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  static constexpr double kSeconds = 1.2;
  static constexpr double kMiddle = 0.6;
  static constexpr double kPitch = 441.0;

  void SetUp() override {
    OggStreamTest::SetUp();
    const FormatCase& format = GetParam();
    // Two bytes per sample, one sample per channel: frames are 4 bytes for stereo and 2 for mono.
    m_block = 2 * format.channels;
    m_bytesPerSecond = static_cast<UINT>(format.rate) * m_block;
    // Half a second, rounded down to whole frames. For example, 48000 Hz stereo gives 192000 / 2 =
    // 96000 bytes, or 24000 frames.
    m_ring = m_bytesPerSecond / 2 / m_block * m_block;
    const size_t frames = static_cast<size_t>(kSeconds * format.rate);
    WriteFile("tone.ogg", OggWriter(format.channels, format.rate)
                              .Samples(Sine(frames, format.channels, format.rate, kPitch))
                              .Bytes());
    // The decode must be exactly frames * block bytes, so offsets in seconds map to byte offsets
    // without drift.
    m_decoded = DecodeOgg("tone.ogg");
    ASSERT_EQ(m_decoded.size(), frames * m_block);
  }

  UINT Bytes(double seconds) const {
    // Rounds to the nearest frame before scaling by the frame size: 0.6 s at 22050 Hz stereo is
    // 13230 frames, 52920 bytes.
    return static_cast<UINT>(std::lround(seconds * GetParam().rate)) * m_block;
  }

  // The pitch of the left channel in the next 0.15 s of the output.
  double HeardPitch() { return Pitch(Hear(6615), 0); }

  UINT m_block = 0;
  UINT m_bytesPerSecond = 0;
  UINT m_ring = 0;
  std::vector<uint8_t> m_decoded;
};

TEST_P(OggFormatTest, StreamedSoundPlaysForItsOwnDurationAndSeeksInItsOwnTime) {
  TonarisStream* sound = Load("tone.ogg", 4);
  ASSERT_NE(sound, nullptr);
  WAVEFORMATEX format = {};
  // The buffer takes the file's own channel count and rate, which are read back from it here.
  ASSERT_EQ(Buffer(sound)->GetFormat(&format, sizeof format, nullptr), DS_OK);
  EXPECT_EQ(format.nChannels, GetParam().channels);
  EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(GetParam().rate));
  EXPECT_EQ(Ring(sound, 0, m_ring), Slice(m_decoded, 0, m_ring));

  sound->Play();
  // The tone must come out at 441 Hz within 3 % at every rate, which fails if samples play at the
  // wrong speed.
  EXPECT_NEAR(HeardPitch(), kPitch, kPitch * 0.03);
  // Refills at 0.4, 0.65, 0.9 and 1.15 s keep it going; the one at 1.4 s finds it ended.
  EXPECT_EQ(StepsUntilStopped(sound, 12), 5);
  // After the end, the position is the full decode length and exactly 1.2 s.
  EXPECT_EQ(sound->GetPositionInBytes(), m_decoded.size());
  EXPECT_DOUBLE_EQ(sound->GetPositionInSeconds(), kSeconds);

  // A seek on a sound that has ended is accepted and refills from 0.6 s.
  ASSERT_EQ(sound->SetPositionInSeconds(kMiddle), 1u);
  EXPECT_DOUBLE_EQ(sound->GetPositionInSeconds(), kMiddle);
  EXPECT_EQ(Ring(sound, Cursor(sound), m_ring), Slice(m_decoded, Bytes(kMiddle), m_ring));
  ASSERT_EQ(sound->Play(), 1u);
  Step(250);
  // The cursor moves in whole frames: 5512 of the 5512.5 a quarter second holds at 22050 Hz.
  const UINT quarter = static_cast<UINT>(GetParam().rate / 4) * m_block;
  EXPECT_EQ(sound->GetPositionInBytes(), Bytes(kMiddle) + quarter);
  EXPECT_EQ(Ring(sound, Cursor(sound), m_ring), Slice(m_decoded, Bytes(kMiddle) + quarter, m_ring));
}

TEST_P(OggFormatTest, WholeFileSoundHoldsTheDecodeAndSeeksInItsOwnTime) {
  TonarisStream* sound = Load("tone.ogg", 64 | 4);
  ASSERT_NE(sound, nullptr);
  DSBCAPS caps = {};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(Buffer(sound)->GetCaps(&caps), DS_OK);
  // The whole-file buffer is sized to the decode, frames * block bytes for each format.
  EXPECT_EQ(caps.dwBufferBytes, m_decoded.size());
  EXPECT_EQ(Ring(sound, 0, caps.dwBufferBytes), m_decoded);

  ASSERT_EQ(sound->SetPositionInSeconds(kMiddle), 1u);
  // With a single buffer, the cursor after a seek is the byte offset itself.
  EXPECT_EQ(Cursor(sound), Bytes(kMiddle));
  EXPECT_DOUBLE_EQ(sound->GetPositionInSeconds(), kMiddle);
  sound->Play();
  EXPECT_NEAR(HeardPitch(), kPitch, kPitch * 0.03);
  EXPECT_EQ(StepsUntilStopped(sound, 8), 2);  // 0.6 s left, heard by 0.65 s
}

// Eight cases, mono and stereo at 8000, 22050, 44100 and 48000 Hz; the lambda names each instance
// by FormatCase::Name.
INSTANTIATE_TEST_SUITE_P(Formats, OggFormatTest,
                         ::testing::Values(FormatCase{1, 8000}, FormatCase{2, 8000},
                                           FormatCase{1, 22050}, FormatCase{2, 22050},
                                           FormatCase{1, 44100}, FormatCase{2, 44100},
                                           FormatCase{1, 48000}, FormatCase{2, 48000}),
                         [](const auto& info) { return info.param.Name(); });

TEST_F(OggStreamTest, FileOfMoreThanTwoChannelsIsRefused) {
  WriteFile("surround.ogg", OggWriter(3, 44100).Samples(Tone(4410, 3)).Bytes());
  // Both the streamed and the whole-file flag words refuse three channels, and the out pointer is
  // set to null.
  for (UINT flags : {4u, 64u | 4u}) {
    TonarisStream* sound = nullptr;
    EXPECT_EQ(m_server->LoadStream("surround.ogg", &sound, flags), 0u);
    EXPECT_EQ(sound, nullptr);
  }
  EXPECT_TRUE(
      Contains(LogBody(), Line(kOgg, "ERROR! - Unsupported Ogg Format (3 Channels At 44100 Hz)\n")))
      << LogBody();
}

}  // namespace
