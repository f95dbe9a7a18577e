/*
 * Tests of the server's waveOut output. Each test builds its servers through Open, which keeps
 * them in m_servers and points m_server at the newest one, so the fixture's Load, Release, Pass
 * and Queued all act on that server. Pass moves the test clock and waits for the device callbacks.
 * Heard renders the loopback output one block at a time after each pass, and Energy reduces that
 * to a single number. The cases cover opening the device, the silence queue, which sound is mixed,
 * sample rates and channels, deinit and reinit, and refused rates.
 */
#include <numeric>

#include "RecordingStream.h"
#include "StreamedSoundFixture.h"
#include "WaveWriter.h"

namespace {

// 4096 bytes at 176400 bytes per second is 23219.95 µs. Integer division gives 23219, and the +1
// makes it 23220, so a pass covers a whole block rather than falling just short of one.
constexpr uint64_t kBlockMicros = 4096ull * 1'000'000 / 176400 + 1;  // one 4096-byte block

// A waveOut server whose wave sounds are recording streams: like a wave sound they decode
// nothing.
class SilentWaveServer : public CTonaris {
 public:
  SilentWaveServer() : CTonaris(reinterpret_cast<HWND>(0x1), 1, 1) {}
  // Nothing is gathered from the streams below once they are gone.
  ~SilentWaveServer() override { Stop(); }

  std::vector<std::unique_ptr<RecordingStream>> made;

 protected:
  // Only wave sounds are swapped for a RecordingStream owned by `made`. Every other kind goes to
  // the base server. The release hook unlinks the stream from the server, so the server stops
  // listing a stream that `made` still owns.
  TonarisStream* CreateStream(StreamKind kind, const char* name, UINT flags,
                              UINT& success) override {
    if (kind != kWaveStream) return CTonaris::CreateStream(kind, name, flags, success);
    made.push_back(std::make_unique<RecordingStream>());
    made.back()->onRelease = [this](RecordingStream* stream) { UnlinkStream(stream); };
    // Setting success tells LoadStream the sound was made, even though no file was read.
    success = 1;
    return made.back().get();
  }
};

class WaveOutTest : public StreamedSoundFixture {
 protected:
  // Calls SoundServerFixture::SetUp directly and skips StreamedSoundFixture's SetUp, so no
  // DirectSound server is started. Each test opens its own waveOut server with Open. The inherited
  // TearDown still releases loaded sounds and leaves the folder.
  void SetUp() override {
    SoundServerFixture::SetUp();
    m_cwd.emplace(m_folder.Path());
  }

  template <typename Server = CTonaris>
  Server* Open(DWORD device = 0xFFFFFFFF) {
    Server* server = new Server();
    m_servers.emplace_back(server);
    m_server = server;
    TonarisConfig config = Config(0, 0, 0, device);
    EXPECT_EQ(server->Init(&config), 1u);
    // The device index goes as it is, and nothing else is rewritten either.
    EXPECT_EQ(config.dwDeviceIndex, device);
    EXPECT_EQ(config.dwBufferCount1, 0u);
    return server;
  }
  // Lets `blocks` blocks' time pass and waits for the device's callbacks.
  void Pass(int blocks) {
    ZkTestClockAdvance(blocks * kBlockMicros);
    ASSERT_TRUE(ZkTestSoundWaveOutSync(m_server->GetWaveOutHandle()));
  }
  // What the output played over `blocks` blocks' time.
  std::vector<float> Heard(int blocks) {
    std::vector<float> heard;
    for (int i = 0; i < blocks; ++i) {
      Pass(1);
      std::vector<float> block(2 * 1024);
      EXPECT_TRUE(ZkTestSoundRender(block.data(), 1024));
      heard.insert(heard.end(), block.begin(), block.end());
    }
    return heard;
  }
  // This is the sum of squared samples, so 0.0 means every rendered sample was exactly zero.
  double Energy(int blocks) {
    const std::vector<float> heard = Heard(blocks);
    return std::accumulate(heard.begin(), heard.end(), 0.0,
                           [](double sum, float s) { return sum + s * s; });
  }
  int Queued() const { return m_server->GetQueuedWaveOutBlocks(); }
};

class WaveOutServer : public CTonaris {
 public:
  WaveOutServer() : CTonaris(reinterpret_cast<HWND>(0x1), 1, 1) {}
};

TEST_F(WaveOutTest, OpensTheWaveMapperOrFailsWithAnUnknownDevice) {
  CTonaris* mapper = Open<WaveOutServer>();
  EXPECT_NE(mapper->GetWaveOutHandle(), nullptr);
  EXPECT_TRUE(LogBody().find(Line("QmrSoundFunctions", "- Using WaveOut\n")) != std::string::npos);
  EXPECT_EQ(mapper->GetGlobalVolume(), 0xFFFFFFFFu);
  mapper->SetGlobalVolume(0x40008000);
  EXPECT_EQ(mapper->GetGlobalVolume(), 0x40008000u);

  auto* unknown = new WaveOutServer();
  m_servers.emplace_back(unknown);
  // Device index 7 is one the test expects not to exist. Init fails, and after that Play and
  // Deinit both return 0 because nothing was opened.
  TonarisConfig config = Config(0, 0, 0, 7);
  EXPECT_EQ(unknown->Init(&config), 0u);
  EXPECT_EQ(unknown->GetWaveOutHandle(), nullptr);
  EXPECT_EQ(unknown->Play(), 0u);
  EXPECT_EQ(unknown->Deinit(), 0u);
}

TEST_F(WaveOutTest, WithNoSoundsSilenceIsQueuedAndEachFinishedBlockReplaced) {
  Open<WaveOutServer>();
  EXPECT_EQ(Queued(), 0);
  ASSERT_EQ(m_server->Play(), 1u);
  // Play queues ten blocks. Because the count is still 10 after 25 blocks' time, each finished
  // block must have been replaced.
  EXPECT_EQ(Queued(), 10);
  EXPECT_EQ(Energy(25), 0.0);
  EXPECT_EQ(Queued(), 10);
  // Stopped, the queue runs dry.
  m_server->Stop();
  // Eleven blocks' time is more than the ten that were queued, so every block comes back.
  Pass(11);
  EXPECT_EQ(Queued(), 0);
}

TEST_F(WaveOutTest, OnlyTheFirstSoundIsHeard) {
  WriteFile("tone.ogg", OggWriter(2, 44100).Samples(Tone(44100, 2)).Bytes());
  WriteFile("quiet.ogg", OggWriter(2, 44100).Samples(std::vector<int16_t>(2 * 44100, 0)).Bytes());
  // A fresh server is opened each round. Both rounds load the same two files, so only their order
  // decides whether the tone is heard.
  for (const bool toneFirst : {true, false}) {
    SCOPED_TRACE(toneFirst);
    Open<WaveOutServer>();
    TonarisStream* first = Load(toneFirst ? "tone.ogg" : "quiet.ogg", 4);
    TonarisStream* second = Load(toneFirst ? "quiet.ogg" : "tone.ogg", 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    m_server->Play();
    const double energy = Energy(20);
    if (toneFirst)
      EXPECT_GT(energy, 100.0);
    else
      EXPECT_EQ(energy, 0.0);
    m_server->Stop();
    Release(first);
    Release(second);
    EXPECT_EQ(m_server->Deinit(), 1u);
  }
}

TEST_F(WaveOutTest, OggFilesAreHeardAtTheirOwnRateAndChannels) {
  struct Case {
    int channels;
    long rate;
  };
  for (const Case& c : {Case{1, 8000}, Case{1, 22050}, Case{2, 48000}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
    WriteFile("tone.ogg",
              OggWriter(c.channels, c.rate).Samples(Sine(c.rate, c.channels, c.rate, 441)).Bytes());
    Open<WaveOutServer>();
    TonarisStream* sound = Load("tone.ogg", 4);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(m_server->Play(), 1u);
    const std::vector<float> heard = Heard(20);
    // Keeps the second half of about 0.46 s of output, which skips the start of playback.
    const std::vector<float> later(heard.begin() + heard.size() / 2, heard.end());
    EXPECT_NEAR(Pitch(later, 0), 441, 441 * 0.02);
    // Mono output repeats its one channel on the right, so the right also reads 441 Hz. In stereo
    // the right channel is a fifth above, 441 × 1.5 = 661.5 Hz.
    const double right = c.channels == 1 ? 441 : 661.5;
    EXPECT_NEAR(Pitch(later, 1), right, right * 0.02);
    m_server->Stop();
    Release(sound);
    EXPECT_EQ(m_server->Deinit(), 1u);
  }
}

TEST_F(WaveOutTest, ASoundThatYieldsNothingIsPlayedAsSilence) {
  SilentWaveServer* server = Open<SilentWaveServer>();
  TonarisStream* wave = nullptr;
  // No step.wav is ever written. SilentWaveServer returns a RecordingStream for it without reading
  // a file.
  ASSERT_EQ(server->LoadStream("step.wav", &wave, 4), 1u);
  ASSERT_EQ(server->GetFirstStream(), wave);
  ASSERT_EQ(server->Play(), 1u);
  EXPECT_EQ(Queued(), 10);
  EXPECT_EQ(Energy(15), 0.0);
  EXPECT_EQ(Queued(), 10);
}

// WaveOutServer has no DirectSound device, so a wave file has nothing to load onto.
TEST_F(WaveOutTest, AWaveFileCannotLoadWithoutDirectSound) {
  Open<WaveOutServer>();
  WriteFile("step.wav", WaveWriter(1, 22050, 16).Samples(Tone(2205, 1)).Bytes());
  EXPECT_EQ(Load("step.wav", 4), nullptr);
  EXPECT_TRUE(LogBody().find(Line("Wave", "ERROR! - Can't Load Voce\n")) != std::string::npos);
}

TEST_F(WaveOutTest, DeinitDrainsTheQueueAndClosesUntilTheNextInit) {
  Open<WaveOutServer>();
  m_server->Play();
  Pass(3);
  const HWAVEOUT device = m_server->GetWaveOutHandle();
  // The clock stands still: the device gives nothing back by itself, and is reset after a while.
  EXPECT_EQ(m_server->Deinit(), 1u);
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(m_server->GetWaveOutHandle(), nullptr);
  // The old handle has been closed, so syncing it fails.
  EXPECT_FALSE(ZkTestSoundWaveOutSync(device));
  EXPECT_EQ(m_server->Deinit(), 0u);
  EXPECT_EQ(m_server->Play(), 0u);

  // The server opens the device again, and keeps it while it is open.
  TonarisConfig config = Config(0, 0, 0, 0xFFFFFFFF);
  ASSERT_EQ(m_server->Init(&config), 1u);
  const HWAVEOUT reopened = m_server->GetWaveOutHandle();
  EXPECT_NE(reopened, nullptr);
  EXPECT_EQ(m_server->Play(), 1u);
  // A second Init while the server is open returns 0 and keeps the same handle.
  EXPECT_EQ(m_server->Init(&config), 0u);
  EXPECT_EQ(m_server->GetWaveOutHandle(), reopened);
}

TEST_F(WaveOutTest, RatesOtherThan44100Or22050AreRefused) {
  Open<WaveOutServer>();
  // This drives CWaveOutput directly. Only 44100 and 22050 Hz open, and opening or closing twice
  // in a row returns 0.
  CWaveOutput output(m_server);
  EXPECT_EQ(output.OpenWaveOut(WAVE_MAPPER, 48000), 0u);
  EXPECT_EQ(output.OpenWaveOut(WAVE_MAPPER, 22050), 1u);
  EXPECT_EQ(output.OpenWaveOut(WAVE_MAPPER, 22050), 0u);  // already open
  EXPECT_EQ(output.CloseWaveOut(), 1u);
  EXPECT_EQ(output.CloseWaveOut(), 0u);
}

}  // namespace
