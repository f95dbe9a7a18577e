// What the sound layer holds of OpenAL: a source for each buffer or waveOut device while it has
// sound to play, and an OpenAL buffer for each block queued on it; nothing for one that is
// silent, stopped, played out or released.
#include "DirectSoundFixture.h"
#include "mmsystem.h"

namespace {
constexpr DWORD kFrames = 4410;  // 0.1 s
constexpr int16_t kHalf = 16384;

struct Held {
  uint32_t sources;
  uint32_t buffers;
  bool operator==(const Held&) const = default;
};
Held HeldNow() { return {ZkTestSoundLiveSources(), ZkTestSoundLiveBuffers()}; }
void PrintTo(const Held& held, std::ostream* out) {
  *out << held.sources << " sources, " << held.buffers << " buffers";
}
}  // namespace

using HeldSourcesTest = DirectSoundFixture;

TEST_F(HeldSourcesTest, BuffersHoldASourceOnlyWhileTheyPlay) {
  // Buffers that stay: plain and 3D ones, and duplicates sharing their data.
  const Held before = HeldNow();
  std::vector<IDirectSoundBuffer*> kept;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool positioned = round % 2 == 1;
    IDirectSoundBuffer* buffer = nullptr;
    if (round % 4 == 3) {
      ASSERT_EQ(m_sound->DuplicateSoundBuffer(kept.back(), &buffer), DS_OK);
      m_owned.push_back(buffer);
    } else {
      buffer = Buffer(positioned ? DSBCAPS_CTRL3D : 0, kFrames * (positioned ? 2 : 4),
                      Format(positioned ? 1 : 2));
      Fill(buffer, kHalf);
    }
    kept.push_back(buffer);
    EXPECT_EQ(Render(441, 441).left, 0.0f);
    EXPECT_EQ(HeldNow(), before) << "made, not played";

    // A one-shot plays out; a looping buffer plays until it is stopped.
    const bool looping = round % 3 == 0;
    ASSERT_EQ(buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0), DS_OK);
    EXPECT_GT(PlayFor(2205).left, 0.1f);
    EXPECT_EQ(ZkTestSoundLiveSources(), before.sources + 1) << "playing";
    EXPECT_GT(ZkTestSoundLiveBuffers(), before.buffers);
    if (looping) {
      ASSERT_EQ(buffer->Stop(), DS_OK);
    }
    PlayFor(2 * kFrames);
    // The pump after the last block has played takes it back.
    PlayFor(441);
    EXPECT_EQ(HeldNow(), before) << (looping ? "stopped" : "played out");
  }
  // Any of them plays again, and gives its source back again.
  ASSERT_EQ(kept[5]->Play(0, 0, 0), DS_OK);
  EXPECT_GT(PlayFor(2205).left, 0.1f);
  EXPECT_EQ(ZkTestSoundLiveSources(), before.sources + 1);
  PlayFor(2 * kFrames);
  PlayFor(441);
  EXPECT_EQ(HeldNow(), before);

  // Released while playing, a buffer gives back its source and queued buffers at once.
  ASSERT_EQ(kept[2]->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  PlayFor(2205);
  for (IUnknown* buffer : m_owned) buffer->Release();
  m_owned.clear();
  EXPECT_EQ(HeldNow(), before);
}

TEST_F(HeldSourcesTest, AWaveOutDeviceHoldsASourceOnlyWhileBlocksPlay) {
  const Held before = HeldNow();
  WAVEFORMATEX format = Format(2);
  HWAVEOUT device = nullptr;
  ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  std::vector<int16_t> samples(2 * kFrames, kHalf);
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(samples.data());
  header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof(int16_t));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    PlayFor(441);
    EXPECT_EQ(HeldNow(), before) << "open, nothing written";
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_GT(PlayFor(2205).left, 0.1f);
    EXPECT_EQ(ZkTestSoundLiveSources(), before.sources + 1);
    PlayFor(2 * kFrames);
    ASSERT_TRUE(ZkTestSoundWaveOutSync(device));
    ASSERT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
  }
  PlayFor(441);
  EXPECT_EQ(HeldNow(), before);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  EXPECT_EQ(HeldNow(), before);
}
