/*
 * Tests the engine context's profiler setup, frame-rate limiter, once-a-second frame-rate report,
 * console drawing and shutdown. Each test starts with the test clock stopped at 5 s. Time moves
 * only when a test calls ZkTestClockAdvance, so every interval and rate below is exact. Log lines
 * and renderer calls are captured by recording doubles, and the exact order of those calls is what
 * the tests check.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "ProcessExitCatcher.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "core/ConsoleFrame.h"
#include "TempDir.h"
#include "ZKDXGlobals.h"
#include "core/EngineLog.h"
#include "core/Profiler.h"
#include "core/ProfilerSample.h"
#include "zktest/ZkTestClock.h"

namespace {

// Walks the first-child / next-sibling links, so the names come back in the order the profiler
// linked them.
std::vector<std::string> ChildNames(CProfilerSample* sample) {
  std::vector<std::string> names;
  for (CProfilerSample* child = sample->GetFirstChild(); child; child = child->GetNextSibling())
    names.push_back(child->GetName());
  return names;
}

// Both the context scope and the recording log are members, so every test gets fresh ones.
struct EngineContextFixture : testing::Test {
  // The clock is frozen at 5 000 000 µs, so the first ShowFPS of a test already sees more than a
  // second elapsed; TearDown gives the real clock back.
  void SetUp() override { ZkTestClockSetManual(5'000'000); }
  void TearDown() override { ZkTestClockSetReal(); }

  EngineContextScope context;
  CRecordingEngineLog log;
};

// Counted in a global because the lambda stored in the descriptor captures nothing.
int g_quitCallbacks = 0;

}  // namespace

// The root is the BeginEnd sample, with eight children in a fixed order; only ShaderLib and
// PrepareMatrices have children of their own.
TEST_F(EngineContextFixture, TheProfilerSamplesFormTheEnginesTree) {
  context->CreateProfiler();
  CProfilerSample* root = context->pProfiler->GetRootSample();
  ASSERT_EQ(root, context->pSamples[SAMPLE_BEGIN_END]);
  EXPECT_STREQ(root->GetName(), "BeginEnd");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{
                                  "ShaderLib", "GenericPass", "PrepareMatrices", "UpdateHierarchy",
                                  "MemAllocator", "Flip1", "Flip2", "SetActiveCamera"}));
  EXPECT_EQ(ChildNames(context->pSamples[SAMPLE_SHADER_LIB]),
            std::vector<std::string>{"Direct3DCalls"});
  EXPECT_EQ(ChildNames(context->pSamples[SAMPLE_PREPARE_MATRICES]),
            std::vector<std::string>{"LightWaveInterpolation"});
  // The test owns what CreateProfiler built: the sample tree is deleted through the profiler
  // before the profiler itself.
  context->pProfiler->DeleteSample(root);
  delete context->pProfiler;
}

TEST_F(EngineContextFixture, TheFrameLimiterDoesNothingWithoutALimitOrACounter) {
  ZeKorbConfig config = {};
  context->pConfig = &config;
  context->qwCounterFrequency = 1'000'000;
  context->LimitFrameRate();  // limit 0: not even the first frame is stored
  EXPECT_EQ(context->qwLastFrameCount, 0u);

  // A limit is set but the counter frequency is 0, which disables the limiter just as a limit of 0
  // does.
  config.dwFrameRateLimit = 50;
  context->qwCounterFrequency = 0;
  context->LimitFrameRate();
  EXPECT_EQ(context->qwLastFrameCount, 0u);
}

// A limit of 50 gives a 20 ms period, and the real counter frequency is used so the stored counts
// match QueryPerformanceCounter.
TEST_F(EngineContextFixture, TheFrameLimiterStoresEachFrameAndLetsALateFrameThrough) {
  ZeKorbConfig config = {};
  config.dwFrameRateLimit = 50;  // a period of 20 ms
  context->pConfig = &config;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  context->qwCounterFrequency = frequency.QuadPart;
  context->qwLastFrameCount = 0;

  context->LimitFrameRate();  // the first frame only stores the counter
  LARGE_INTEGER first;
  QueryPerformanceCounter(&first);
  // The stored value is the counter read at that frame, taken from the test clock.
  EXPECT_EQ(context->qwLastFrameCount, static_cast<uint64_t>(first.QuadPart));

  ZkTestClockAdvance(25'000);  // the period has passed: no wait (the manual clock would never move)
  context->LimitFrameRate();
  LARGE_INTEGER second;
  QueryPerformanceCounter(&second);
  EXPECT_EQ(context->qwLastFrameCount, static_cast<uint64_t>(second.QuadPart));
}

// The first call logs at once, because 5 s have passed since the clock started. After that, frames
// are counted until a full second has gone by.
TEST_F(EngineContextFixture, TheFrameRateLineComesOnceASecond) {
  context->pLog = &log;
  context->pActiveScene = nullptr;
  context->dwStatisticsOn = 1;
  context->ShowFPS(0);  // 5 s since the clock's start: the first line comes at once
  log.entries.clear();
  // Eight frames of 120 ms add up to 0.96 s, short of a second, so no line is written.
  for (int frame = 0; frame < 8; ++frame) {
    ZkTestClockAdvance(120'000);
    context->ShowFPS(0);
  }
  EXPECT_TRUE(log.entries.empty());  // 0.96 s
  // Another 140 ms brings the total to 1.1 s over 9 counted frames. 9 / 1.1 = 8.1818…, which is
  // printed as 8.18, after a placeholder shown because there is no active scene.
  ZkTestClockAdvance(140'000);
  context->ShowFPS(0);  // 9 frames in 1.1 s
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].level, CEngineLog::kLevelInfo);
  EXPECT_EQ(log.entries[0].text, "- No ActiveScene -    8.18 fps\n");
  EXPECT_NEAR(context->GetLastFrameRate(), 9 / 1.1, 1e-4);

  // With statistics off, even 5 more seconds produce no line.
  context->dwStatisticsOn = 0;
  ZkTestClockAdvance(5'000'000);
  context->ShowFPS(0);
  EXPECT_EQ(log.entries.size(), 1u);
}

// A console that records its frames among the renderer's calls, with the rate it was given and
// the number of frame-rate lines logged by then.
class RecordingConsoleFrame final : public CConsoleFrame {
 public:
  RecordingConsoleFrame(RecordingRenderer& renderer, const CRecordingEngineLog& log)
      : m_renderer(renderer), m_log(log) {}
  bool IsOpen() const override { return open; }
  // Records one renderer-side call naming the rate it was given, to two decimals, and how many
  // lines the log held at that moment. That count is how the test sees whether the rate line was
  // logged before the console drew.
  int Render(float fps) override {
    char call[64];
    std::snprintf(call, sizeof call, "Render(%.2f) after %zu lines", static_cast<double>(fps),
                  m_log.entries.size());
    m_renderer.frameCalls.push_back(call);
    return 1;
  }
  bool open = false;

 private:
  RecordingRenderer& m_renderer;
  const CRecordingEngineLog& m_log;
};

// The frame is measured first: on the frame that ends a second, the console shows the rate just
// logged.
TEST_F(EngineContextFixture, TheOpenConsoleIsDrawnWithTheRateJustMeasuredOnFramesAskedForTheGui) {
  // The console is reached through the context's ports, and the draw calls land in the renderer's
  // frame list between BeginRendering and EndRendering.
  RecordingRenderer renderer;
  RecordingConsoleFrame console(renderer, log);
  context->pRenderer = &renderer;
  context->pLog = &log;
  context->ports.console.Set(&console);
  context->dwStatisticsOn = 1;
  context->ShowFPS(1);  // 5 s since the clock's start: a line at once
  EXPECT_TRUE(renderer.frameCalls.empty()) << "a closed console draws nothing";
  log.entries.clear();
  console.open = true;
  // The console is open now, but a 0 argument means this frame was not asked for the GUI, so
  // nothing is drawn; the frame still counts toward the rate.
  context->ShowFPS(0);
  EXPECT_TRUE(renderer.frameCalls.empty()) << "a frame not asked for the GUI";
  for (int frame = 0; frame < 8; ++frame) {
    ZkTestClockAdvance(120'000);
    context->ShowFPS(0);
  }
  ZkTestClockAdvance(140'000);
  context->ShowFPS(1);  // 10 frames in 1.1 s
  // This call is the 10th frame in 1.1 s, and 10 / 1.1 gives 9.09. "after 1 lines" shows the rate
  // line was logged before Render ran.
  EXPECT_EQ(renderer.frameCalls, (std::vector<std::string>{"BeginRendering",
                                                           "Render(9.09) after 1 lines",
                                                           "EndRendering"}));
  // With statistics off the rate is no longer measured, but the console is still drawn.
  context->dwStatisticsOn = 0;
  renderer.frameCalls.clear();
  ZkTestClockAdvance(5'000'000);
  // Statistics are off, so no new rate is measured and the console gets the last one, 9.09, again.
  context->ShowFPS(1);
  EXPECT_EQ(renderer.frameCalls, (std::vector<std::string>{"BeginRendering",
                                                           "Render(9.09) after 1 lines",
                                                           "EndRendering"}));
  // Without a renderer, ShowFPS draws nothing even though the console is open and the frame asks
  // for the GUI.
  context->pRenderer = nullptr;
  renderer.frameCalls.clear();
  context->ShowFPS(1);
  EXPECT_TRUE(renderer.frameCalls.empty()) << "nothing to draw on without a renderer";
}

// The log files are kept (dwUseLogs is 1), and a quit callback is set, so Shutdown returns instead
// of ending the process.
TEST_F(EngineContextFixture, ShutdownRunsOnlyAfterInitAndOnlyOnce) {
  TempDir folder;
  ApplicationDescriptor descriptor = {};
  descriptor.dwUseLogs = 1;
  descriptor.szLogDirectory = folder.Path().c_str();
  descriptor.fpQuitCallback = [] { ++g_quitCallbacks; };
  descriptor.dwUseQuitCallback = 1;
  context->pDescriptor = &descriptor;
  context->CreateProfiler();
  OpenLogFiles(1, "banner\n", folder.Path().c_str());
  context->pLog = CEngineLog::Instance();
  g_quitCallbacks = 0;

  // Not initialized: Shutdown does nothing, so the log stays open and the callback is not run.
  context->dwInitialized = 0;
  context->Shutdown(0);
  EXPECT_EQ(IsLogEnabled(), 1);
  EXPECT_EQ(g_quitCallbacks, 0);

  // Initialized: Shutdown closes the log, runs the callback once and clears dwInitialized.
  context->dwInitialized = 1;
  context->Shutdown(0);
  EXPECT_EQ(IsLogEnabled(), 0);
  EXPECT_EQ(g_quitCallbacks, 1);
  EXPECT_EQ(context->dwInitialized, 0u);
  // Because the logs are kept, both the log and the profiler's statistics file stay in the log
  // directory.
  EXPECT_TRUE(std::filesystem::exists(folder / "ZeKorb.Log"));
  EXPECT_TRUE(std::filesystem::exists(folder / "statistics.txt"));

  // dwInitialized was cleared, so a second Shutdown is a no-op and the callback count stays at 1.
  context->Shutdown(0);
  EXPECT_EQ(g_quitCallbacks, 1);
  context->pProfiler->DeleteSample(context->pProfiler->GetRootSample());
  delete context->pProfiler;
}

// The descriptor is all zeros, so there is no quit callback and no log keeping, and no profiler is
// set. Shutdown then ends the process with the given code.
TEST_F(EngineContextFixture, WithoutAQuitCallbackShutdownEndsTheProcessWithItsCode) {
  // Turns the process exit into a ProcessExited exception that the test can catch and inspect.
  ProcessExitCatcher exits;
  ApplicationDescriptor descriptor = {};  // no logs kept: the log files go
  TempDir folder;
  context->pDescriptor = &descriptor;
  context->pProfiler = nullptr;
  OpenLogFiles(1, "banner\n", folder.Path().c_str());
  context->pLog = CEngineLog::Instance();
  context->dwInitialized = 1;
  try {
    // Reaching the FAIL line would mean Shutdown returned instead of exiting.
    context->Shutdown(0);
    FAIL() << "returned";
  } catch (const ProcessExited& exit) {
    EXPECT_EQ(exit.code, 0u);
  }
  // Logs were not kept, so closing removed the log file from the folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "ZeKorb.Log"));
}
