// Streams scripts load, play and release on the real sound server: a release closes the sound's
// file and gives back its decoder and buffers at once, whatever the kind, while a handle a script
// still holds is refused and a null still holding the stream finds a silent sound. Run under the
// address sanitizer, a call that reaches freed memory fails here.
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator, which mallinfo2 does not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "Mp3Writer.h"
#include "OggWriter.h"
#include "RecordingEngineLog.h"
#include "ScriptTestEngine.h"
#include "StreamedSoundFixture.h"
#include "WaveWriter.h"
#include "scene/NullOptions.h"
#include "script/BasicTypes.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReachability.h"
#include "script/ScriptRegistrar.h"
#include "startup/SoundStreamRelease.h"

using namespace AngelScript;

namespace {

size_t OpenFiles() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Bytes the process has allocated and not freed.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

class ReleasedStreamsTest : public StreamedSoundFixture {
 protected:
  void SetUp() override {
    StreamedSoundFixture::SetUp();
    sound = m_server;
    ASSERT_TRUE(RegisterBasicTypes(registrar)) << log.TextAt(CEngineLog::kLevelError);
    ASSERT_GE(script.engine->RegisterGlobalProperty("TonarisInterface@ g_sound", &sound), 0);
    ASSERT_GE(script.engine->RegisterGlobalProperty("TonarisStream@ g_kept", &kept), 0);
    ASSERT_GE(
        script.engine->RegisterGlobalProperty("CNullOptionsInterface@ g_options", &optionsHandle),
        0);
    m_context->ports.scriptStreams.Set(&streams);
    WriteFile("tune.ogg", OggWriter(2, 44100).Samples(Tone(44100, 2)).Bytes());
    WriteFile("tune.mp3", Mp3Writer(2, 44100).Samples(Tone(44100, 2)).Bytes());
    WriteFile("tune.wav", WaveWriter(2, 44100, 16).Samples(Tone(44100, 2)).Bytes());
  }
  // The script host's end, before the server goes.
  void TearDown() override {
    CScriptOwnedObjects::Instance().FreeAll();
    StreamedSoundFixture::TearDown();
  }

  // Runs `code` as the script host runs a script: what no script names goes when it ends.
  void RunAsHost(const std::string& code, int expected = asEXECUTION_FINISHED) {
    CScriptReachability::RunScope run(reachability);
    EXPECT_EQ(script.Run(code), expected) << code << "\n" << script.messages;
  }

  ScriptTestEngine script;
  CRecordingEngineLog log;
  CScriptRegistrar registrar{script.engine, &log};
  CScriptReachability reachability{script.engine, {script.context}};
  CSoundStreamRelease streams;
  TonarisInterface* sound = nullptr;
  TonarisStream* kept = nullptr;
  CNullOptions options{nullptr, nullptr};
  CNullOptionsInterface* optionsHandle = &options;
};

struct Kind {
  const char* name;
  UINT flags;
};

// Load, play and release, again and again: no file stays open, the memory stays where it was,
// and the server's list stays empty. The first round is not counted: it makes what the decoders
// keep for the process.
TEST_F(ReleasedStreamsTest, EachReleaseClosesTheFileAndFreesTheBuffersAtOnce) {
  constexpr int kRounds = 20;
  // Less than one sound's decode buffer, which alone is more than 100 KB.
  constexpr size_t kSlack = 64 * 1024;
  for (const Kind& kind :
       {Kind{"tune.ogg", 4}, Kind{"tune.ogg", 64}, Kind{"tune.mp3", 4}, Kind{"tune.wav", 4}}) {
    SCOPED_TRACE(std::string(kind.name) + " with flags " + std::to_string(kind.flags));
    const std::string round = "TonarisStream@ s; g_sound.LoadStream(\"" + std::string(kind.name) +
                              "\", s, " + std::to_string(kind.flags) + "); s.Play(); s.Release();";
    RunAsHost(round);
    const size_t files = OpenFiles();
    const size_t heap = HeapInUse();
    for (int i = 0; i < kRounds; ++i) RunAsHost(round);
    EXPECT_EQ(OpenFiles(), files);
    EXPECT_LT(HeapInUse(), heap + kSlack) << "grew by " << HeapInUse() - heap;
    EXPECT_EQ(m_server->GetFirstStream(), nullptr);
  }
}

// A released stream a script still names has let go of its file already; calls through the
// handle are refused. A null given the released stream goes on calling a silent sound.
TEST_F(ReleasedStreamsTest, AStaleHandleIsRefusedAndANullCallsASilentSound) {
  RunAsHost("g_sound.LoadStream(\"tune.mp3\", g_kept, 4);");
  const size_t files = OpenFiles();
  RunAsHost("g_kept.Play(); g_kept.Release();");
  EXPECT_EQ(OpenFiles(), files - 1);
  EXPECT_EQ(m_server->GetFirstStream(), nullptr);
  for (const char* call : {"g_kept.Play();", "g_kept.GetPositionInBytes();", "g_kept.Release();"}) {
    RunAsHost(call, asEXECUTION_EXCEPTION);
    EXPECT_EQ(script.Exception(), "Stream Already Released") << call;
  }

  TonarisStream* released = kept;
  RunAsHost("g_options.SetOption(2, g_kept, 1); @g_kept = null;");
  EXPECT_TRUE(CScriptOwnedObjects::Instance().Owns(released));
  options.Start();
  EXPECT_EQ(released->GetIsPlayed(), 0u);
  EXPECT_EQ(released->SetPosition(1, 2, 3), 0u);
}

}  // namespace
