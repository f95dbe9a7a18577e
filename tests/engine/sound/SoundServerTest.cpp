/*
 * Drives the sound server's start-up and shutdown against the test audio layer and reads back what
 * it logged. MakeServer builds a server that the fixture keeps and frees, and Config fills a
 * TonarisConfig for Init. ZkTestSound... calls set the card's reported caps, devices or output
 * before a server is made. Most checks compare LogBody, the log after its banner, with lines built
 * by Line(source, text). Others check what Init writes back into the config, the device table, the
 * primary buffer flags, and which calls are refused before Init, after Deinit and on a second
 * Init.
 */
#include <filesystem>

#include "SoundServerFixture.h"
#include "WorkingFolderScope.h"

namespace {

// Source label of the server's own log lines.
const std::string kFunctions = "QmrSoundFunctions";
// Source label of the DirectSound start-up lines.
const std::string kDirectSound = "QmrSoundDSound";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

using SoundServerTest = SoundServerFixture;

TEST_F(SoundServerTest, ConfigOfAnotherSizeIsRefusedBeforeAnythingOpens) {
  // Both a size one short and one larger than the 20 the server expects are refused.
  for (DWORD size : {19u, 24u}) {
    SCOPED_TRACE(size);
    CTonaris* server = MakeServer();
    TonarisConfig config = Config(2);
    config.dwSize = size;
    EXPECT_EQ(server->Init(&config), 0u);
    const std::string expected = "- Configurations Structure Incorrect Size (" +
                                 std::to_string(size) + " - 20)\n";
    EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, expected))) << LogBody();
    // The size is checked before any DirectSound object is created, so no creation line appears
    // and no device is held.
    EXPECT_FALSE(Contains(LogBody(), "- Creating DSound Interface"));
    EXPECT_EQ(server->GetDirectSound(), nullptr);
    EXPECT_EQ(config.dwDeviceIndex, 0xFFFFFFFFu);  // nothing written back
    EXPECT_EQ(server->Play(), 0u);
  }
  // A null config is refused as well.
  EXPECT_EQ(MakeServer()->Init(nullptr), 0u);
}

TEST_F(SoundServerTest, DefaultDeviceAndLeastCountsAreWrittenBack) {
  CTonaris* server = MakeServer();
  // Zero buffer counts ask for the least, which Init writes back as 8.
  TonarisConfig config = Config(2, 0, 0);
  ASSERT_EQ(server->Init(&config), 1u);
  EXPECT_EQ(config.dwDeviceIndex, 0u);
  EXPECT_EQ(config.dwBufferCount1, 8u);
  EXPECT_EQ(config.dwBufferCount2, 8u);
  const WAVEFORMATEX& format = server->GetOutputFormat();
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.nSamplesPerSec, 44100u);
  // 44100 frames of 4 bytes (two 16-bit channels) make 176400 bytes a second.
  EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(format.nBlockAlign, 4);
  EXPECT_EQ(format.wBitsPerSample, 16);
  EXPECT_EQ(format.cbSize, 0);
}

struct PrimaryCase {
  const char* name;
  DWORD configFlags;
  DWORD hwMixing, hw3D;  // what the card reports
  DWORD expectedFlags;
  UINT software;
};

TEST_F(SoundServerTest, PrimaryBufferFlagsAndTheMixingDecision) {
  // In the table, 0x10 is added for the 3D config and 0x8 exactly when software mixing is chosen.
  // Software mixing follows from config flag 1, from 4 hardware mixing buffers, or, with 3D, from
  // 4 hardware 3D buffers.
  const PrimaryCase cases[] = {
      {"no 3D", 0, 32, 32, 0x4001, 0},
      {"3D with enough hardware", 2, 32, 32, 0x4011, 0},
      {"3D short of hardware 3D buffers", 2, 32, 4, 0x4019, 1},
      {"software forced", 1, 32, 32, 0x4009, 1},
      {"4 hardware buffers against 16", 0, 4, 32, 0x4009, 1},
      {"the game's config on a software card", 2, 0, 0, 0x4019, 1},
  };
  for (const PrimaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DSCAPS caps = Caps(c.hwMixing, c.hw3D);
    // Caps are set before the server is made, so it reads them when it lists the device.
    ZkTestSoundSetCaps(&caps);
    CTonaris* server = MakeServer();
    TonarisConfig config = Config(c.configFlags);
    ASSERT_EQ(server->Init(&config), 1u);
    EXPECT_EQ(server->GetPrimaryBufferFlags(), c.expectedFlags);
    EXPECT_EQ(server->IsSoftwareMixing(), c.software);
    server->Deinit();
  }
}

TEST_F(SoundServerTest, DeviceTableAndItsQueries) {
  const std::string longName(200, 'n');
  const char* names[] = {"Speakers", longName.c_str()};
  ZkTestSoundSetDevices(names, 2);
  DSCAPS caps = Caps(32, 16);
  caps.dwFreeHwMixingStreamingBuffers = 11;
  caps.dwFreeHwMixingStaticBuffers = 12;
  caps.dwFreeHw3DStreamingBuffers = 13;
  caps.dwFreeHw3DStaticBuffers = 14;
  caps.dwFreeHwMemBytes = 15000;
  ZkTestSoundSetCaps(&caps);
  CTonaris* server = MakeServer();

  // The table holds the two set devices plus the primary driver at index 0.
  ASSERT_EQ(server->GetNumberOfDevices(), 3u);
  EXPECT_STREQ(server->GetDeviceName(0), "Primary Sound Driver");
  EXPECT_STREQ(server->GetDeviceName(1), "Speakers");
  // Names are cut to their first 123 characters.
  EXPECT_EQ(server->GetDeviceName(2), longName.substr(0, 123));
  EXPECT_EQ(server->GetDeviceFreeHwStreamingBuffers(1), 11u);
  EXPECT_EQ(server->GetDeviceFreeHwStaticBuffers(1), 12u);
  EXPECT_EQ(server->GetDeviceFreeHw3DStreamingBuffers(2), 13u);
  EXPECT_EQ(server->GetDeviceFreeHw3DStaticBuffers(2), 14u);
  // Each device reports the free counts from the same card caps set above.
  EXPECT_EQ(server->GetDeviceFreeHwMemory(0), 15000u);
  EXPECT_EQ(server->GetDeviceCapsValid(0), 1u);

  // An index past the table answers nothing, and Init refuses it.
  EXPECT_EQ(server->GetDeviceName(3), nullptr);
  EXPECT_EQ(server->GetDeviceCapsValid(3), 0u);
  EXPECT_EQ(server->GetDeviceFreeHwMemory(0xFFFFFFFF), 0u);
  TonarisConfig config = Config(2, 16, 16, 3);
  EXPECT_EQ(server->Init(&config), 0u);
  // The log gives the bad index and the table size.
  EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, "- Incorrect Device Index (3 - 3)\n")));
  EXPECT_EQ(server->GetDirectSound(), nullptr);
}

TEST_F(SoundServerTest, CardWithoutPrimaryBuffersKeepsItsCapsInvalid) {
  const DSCAPS caps = {};
  ZkTestSoundSetCaps(&caps);
  CTonaris* server = MakeServer();
  EXPECT_EQ(server->GetDeviceCapsValid(1), 0u);
  // With all caps zero the card offers no primary buffers, so that device is marked invalid and
  // logged by name.
  EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, "No Primary Buffers For Speakers\n")));
}

TEST_F(SoundServerTest, DeviceThatCannotBeOpenedIsOnlyLogged) {
  // Outside the loopback output, OpenAL's null driver has no device of these names.
  ZkTestSoundUseLoopback(false);
  CTonaris* server = MakeServer();
  ASSERT_EQ(server->GetNumberOfDevices(), 3u);
  // Only index 0 opens; the named devices fail, and each failure is logged while they stay listed.
  EXPECT_EQ(server->GetDeviceCapsValid(0), 1u);
  EXPECT_EQ(server->GetDeviceCapsValid(1), 0u);
  EXPECT_STREQ(server->GetDeviceName(1), "Speakers");
  EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, "Can't Initialize DSound For Speakers\n"
                                                   "DSERR_NODRIVER - No sound driver is available") +
                                      Line(kFunctions, "Can't Initialize DSound For Headphones")))
      << LogBody();
}

TEST_F(SoundServerTest, GoldenLogOfStartAndShutdown) {
  CTonaris* server = MakeServer();
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  ASSERT_EQ(server->Deinit(), 1u);

  const std::string text = LogText();
  // The log text begins with the banner line, which is why LogBody is compared for the rest.
  EXPECT_EQ(text.rfind("Tonaris Sound Server (v0.2 - Beta Built)\n", 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "\nStarting Debug File: "));
  EXPECT_TRUE(Contains(text, "\n- OS: WinNT ("));

  const std::string expected =
      Line(kFunctions, "- Using DSound\n") + Line(kFunctions, "- Found Devices:\n") +
      Line(kFunctions, "  - Primary Sound Driver\n") + Line(kFunctions, "  - Speakers\n") +
      Line(kFunctions, "  - Headphones\n") +
      Line(kDirectSound, "- Creating DSound Interface...\n") + Line(kDirectSound, "  - DONE\n") +
      Line(kDirectSound, "- Setting Cooperative Level...\n") + Line(kDirectSound, "  - DONE\n") +
      Line(kDirectSound, "- Creating Primary Sound Buffer...\n") +
      Line(kDirectSound, "  - DONE\n") +
      Line(kDirectSound, "- Setting Primary Sound Buffer's Format...\n") +
      Line(kDirectSound, "  - DONE\n") + Line(kDirectSound, "- Creating Sound Thread...\n") +
      Line(kDirectSound, "  - DONE\n") + Line(kFunctions, "- Deinitializing\n") +
      Line("Thread", "- DSound Thread Exited\n") +
      "\n\n----- Tonaris Debugger Closed Successfully -----\n";
  // The whole body, from device listing to the closing line, in this order; the thread's exit
  // comes before the closing line.
  EXPECT_EQ(LogBody(), expected);
}

TEST_F(SoundServerTest, CooperativeLevelFailureWithoutAnyWindow) {
  // With no window, setting the cooperative level fails with E_INVALIDARG and Init gives up before
  // any device is kept.
  CTonaris* server = MakeServer(1, nullptr);
  TonarisConfig config = Config(2);
  EXPECT_EQ(server->Init(&config), 0u);
  EXPECT_TRUE(Contains(LogBody(), Line(kDirectSound, "- Setting Cooperative Level...\n") +
                                      Line(kDirectSound, "FAILED\nERROR! - E_INVALIDARG - ")))
      << LogBody();
  EXPECT_EQ(server->GetDirectSound(), nullptr);
  EXPECT_EQ(server->Play(), 0u);
}

TEST_F(SoundServerTest, LogLabelsAreCutAndPaddedAndMessagesBounded) {
  CSoundLog* log = GetSoundLog();
  log->Open(1);
  ASSERT_TRUE(log->IsEnabled());
  const std::string banner = LogText();
  // Labels are cut to 32 characters and, as `cut` shows, then run straight into the message.
  log->Write("A source label longer than thirty-two characters", "cut\n");
  log->Write("", "empty\n");
  log->Write("Short", "%s-%i\n", "padded", 7);
  // Messages are cut to 1024 characters.
  log->Write("Long", "%s", std::string(5000, 'x').c_str());
  log->Close();
  EXPECT_FALSE(log->IsEnabled());
  // After Close, writes are dropped and nothing follows the closing line.
  log->Write("After", "ignored\n");

  const std::string expected = std::string("A source label longer than thirt") + "cut\n" +
                               Line("", "empty\n") + Line("Short", "padded-7\n") +
                               Line("Long", std::string(1024, 'x')) +
                               "\n\n----- Tonaris Debugger Closed Successfully -----\n";
  EXPECT_EQ(LogText(), banner + expected);
}

TEST_F(SoundServerTest, NoLogFileWithUseLogsZero) {
  // A first argument of 0 writes no log file, even with a load and a shutdown.
  CTonaris* server = MakeServer(0);
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  server->LoadStream("music.ogg", nullptr, 4);
  ASSERT_EQ(server->Deinit(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(SoundServerTest, WithoutLogFolderTheLogGoesToTheCurrentFolder) {
  // With no log folder, the log is written as TonarisDebug.txt in the current folder, which the
  // scope sets to the test folder.
  m_context->pDescriptor = nullptr;
  WorkingFolderScope here(m_folder.Path());
  ASSERT_TRUE(here.Entered());
  MakeServer();
  GetSoundLog()->Close();
  // The usual log path stays absent, so the text must come from the current folder.
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  const std::string text = ReadFile(m_folder / "TonarisDebug.txt");
  EXPECT_TRUE(Contains(text, Line(kFunctions, "- Using DSound\n")));
  EXPECT_TRUE(Contains(text, "----- Tonaris Debugger Closed Successfully -----\n"));
}

TEST_F(SoundServerTest, ListenerAndApplyRefuseWithoutA3DPrimaryBuffer) {
  CTonaris* server = MakeServer();
  // Before Init there is no primary buffer at all.
  EXPECT_EQ(server->GetListenerInterface(), nullptr);
  // Config 0 gives a primary buffer without 3D, so there is no listener and Apply is refused.
  TonarisConfig config = Config(0);
  ASSERT_EQ(server->Init(&config), 1u);
  EXPECT_EQ(server->GetListenerInterface(), nullptr);
  EXPECT_EQ(server->Apply(), 0u);
  const std::string body = LogBody();
  EXPECT_TRUE(Contains(body, Line("QMRSoundFunctions",
                                  "ERROR! - Can't Obtain Listener's Interface\n(E_NOINTERFACE - ")))
      << body;
  EXPECT_TRUE(Contains(body, Line("QMRSoundFunctions", "ERROR! - Listener Interface Is NULL\n")));
}

TEST_F(SoundServerTest, DirectSoundModeAnswersOfVolumeAndFactors) {
  CTonaris* server = MakeServer();
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  // In DirectSound mode the global volume reads as all ones, and a set value is not kept.
  EXPECT_EQ(server->GetGlobalVolume(), 0xFFFFFFFFu);
  server->SetGlobalVolume(0x12341234);
  EXPECT_EQ(server->GetGlobalVolume(), 0xFFFFFFFFu);
  EXPECT_EQ(server->GetDistanceFactor(), 1.0f);
  EXPECT_EQ(server->GetDopplerFactor(), 1.0f);
  EXPECT_EQ(server->GetRolloffFactor(), 1.0f);
  // The distance, Doppler and rolloff setters are refused, and the factors stay at 1.
  EXPECT_EQ(server->SetDistanceFactor(2.0f), 0u);
  EXPECT_EQ(server->SetDopplerFactor(2.0f), 0u);
  EXPECT_EQ(server->SetRolloffFactor(2.0f), 0u);
  EXPECT_EQ(server->GetDistanceFactor(), 1.0f);
}

TEST_F(SoundServerTest, DeinitJoinsTheThreadBeforeClosingTheLog) {
  CTonaris* server = MakeServer();
  // Deinit before Init is refused.
  EXPECT_EQ(server->Deinit(), 0u);  // not initialised yet
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  ASSERT_EQ(server->Deinit(), 1u);
  // The thread's last line lies before the closing line: it ended before the log closed.
  const std::string text = LogText();
  const size_t exited = text.find("- DSound Thread Exited\n");
  ASSERT_NE(exited, std::string::npos);
  EXPECT_LT(exited, text.find("----- Tonaris Debugger Closed Successfully -----"));
  // After Deinit, refills, Play and a second Deinit are all refused.
  EXPECT_EQ(server->UpdateStreams(), 0u);
  EXPECT_EQ(server->Play(), 0u);
  EXPECT_EQ(server->Deinit(), 0u);
}

TEST_F(SoundServerTest, FactoryMakesADirectSoundServer) {
  TonarisInterface* made = nullptr;
  EXPECT_EQ(CreateTonarisInterface(kWindow, 1, 1, &made), 1u);
  ASSERT_NE(made, nullptr);
  // Handing the object to m_servers lets the fixture free it with the others.
  m_servers.emplace_back(static_cast<CTonaris*>(made));
  EXPECT_EQ(m_servers.back()->IsWaveOutMode(), 0u);
  EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, "- Using DSound\n")));
  TonarisConfig config = Config(2);
  EXPECT_EQ(made->Init(&config), 1u);
}

TEST_F(SoundServerTest, WaveOutModeListsTheWaveOutDevices) {
  // Built directly with the same arguments the factory was given, this server reports waveOut
  // mode.
  auto* server = new CTonaris(kWindow, 1, 1);
  m_servers.emplace_back(server);
  EXPECT_EQ(server->IsWaveOutMode(), 1u);
  const UINT count = waveOutGetNumDevs();
  ASSERT_EQ(server->GetNumberOfDevices(), count);
  std::string expected = Line(kFunctions, "- Using WaveOut\n") + Line(kFunctions, "- Found Devices:\n");
  for (UINT i = 0; i < count; ++i) {
    WAVEOUTCAPSA caps = {};
    ASSERT_EQ(waveOutGetDevCapsA(i, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(server->GetDeviceName(i), caps.szPname);
    expected += Line(kFunctions, std::string("  - ") + caps.szPname + "\n");
  }
  EXPECT_EQ(LogBody(), expected);
  // The log lists the waveOut devices in the system's own order and names.
  EXPECT_EQ(server->GetGlobalVolume(), 0xFFFFFFFFu);  // no waveOut device is open
}

TEST_F(SoundServerTest, SecondInitIsRefusedAndTheFirstOutputKept) {
  CTonaris* server = MakeServer();
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  IDirectSound8* device = server->GetDirectSound();
  ASSERT_NE(device, nullptr);
  // The extra reference keeps the device for comparing and lets the final Release count what
  // remains.
  device->AddRef();
  const DWORD flags = server->GetPrimaryBufferFlags();

  TonarisConfig other = Config(1, 0, 0, 1);
  // A second Init is refused, and the first device and flags stay in place.
  EXPECT_EQ(server->Init(&other), 0u);
  EXPECT_TRUE(Contains(LogBody(), Line(kFunctions, "- Tonaris Has Already Been Initialized\n")))
      << LogBody();
  EXPECT_EQ(server->GetDirectSound(), device);
  EXPECT_EQ(server->GetPrimaryBufferFlags(), flags);
  EXPECT_EQ(other.dwBufferCount1, 0u);  // nothing written back
  // The first start-up is still fully usable.
  EXPECT_EQ(server->Play(), 1u);

  // One refill thread ends at Deinit.
  ASSERT_EQ(server->Deinit(), 1u);
  std::string text = LogText();
  const std::string exited = "- DSound Thread Exited\n";
  const size_t first = text.find(exited);
  ASSERT_NE(first, std::string::npos);
  // Only one refill thread was started, so only one exit line is logged.
  EXPECT_EQ(text.find(exited, first + 1), std::string::npos);

  // The server held the one device it opened, and lets it go with itself.
  m_servers.clear();
  // After the server is freed, this test's own reference is the last one.
  EXPECT_EQ(device->Release(), 0u);
}

// After Deinit the server opens a new output with a refill thread of its own, and refuses a
// third start-up while that runs. With no sound made on it left, the first output goes at the new
// start-up: the listener handed out before stays its holder's but refuses from then on, and the
// server hands out a new one on the new primary buffer.
TEST_F(SoundServerTest, InitAfterDeinitOpensANewOutput) {
  CTonaris* server = MakeServer();
  TonarisConfig config = Config(2);
  ASSERT_EQ(server->Init(&config), 1u);
  IDirectSound8* first = server->GetDirectSound();
  // The extra reference shows, at the next Init, whether the server let the first device go.
  first->AddRef();
  TonarisListener* firstListener = server->GetListenerInterface();
  ASSERT_NE(firstListener, nullptr);
  ASSERT_EQ(server->Deinit(), 1u);

  ASSERT_EQ(server->Init(&config), 1u);
  EXPECT_EQ(first->Release(), 0u) << "nothing holds the first device";
  EXPECT_EQ(server->IsInitialized(), 1u);
  EXPECT_EQ(server->UpdateStreams(), 1u);
  EXPECT_EQ(server->Play(), 1u);
  IDirectSound8* second = server->GetDirectSound();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NE(server->GetVoiceManager(), nullptr);
  TonarisListener* listener = server->GetListenerInterface();
  ASSERT_NE(listener, nullptr);
  EXPECT_NE(listener, firstListener);
  EXPECT_EQ(listener->SetPosition(1, 2, 3), 1u);
  EXPECT_EQ(server->Apply(), 1u);
  // The first listener was handed out on the old primary buffer and now refuses.
  EXPECT_EQ(firstListener->SetPosition(4, 5, 6), 0u);
  TonarisConfig other = Config(0);
  // A third Init while the second output runs is refused.
  EXPECT_EQ(server->Init(&other), 0u);
  EXPECT_EQ(server->GetDirectSound(), second);

  ASSERT_EQ(server->Deinit(), 1u);
  EXPECT_EQ(server->UpdateStreams(), 0u);
}

TEST_F(SoundServerTest, InitThatFailedMayBeTriedAgain) {
  CTonaris* server = MakeServer();
  TonarisConfig wrong = Config(2, 16, 16, 7);
  // Device index 7 is past the table, so Init fails; a valid config then succeeds on the same
  // server.
  EXPECT_EQ(server->Init(&wrong), 0u);
  TonarisConfig config = Config(2);
  EXPECT_EQ(server->Init(&config), 1u);
  EXPECT_NE(server->GetDirectSound(), nullptr);
}
