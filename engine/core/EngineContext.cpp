/*
 * Implements the engine context's work: building the profiler's sample tree, pacing frames against
 * the configured frame-rate limit with the performance counter, measuring and logging the frame
 * rate and drawing the console, and the one-time shutdown. The context is a static object reached
 * through g_pEngineContext. Each method reads the services and descriptor blocks held there,
 * testing most of those pointers for null first.
 */
#include "core/EngineContext.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "ZKDXInterface.h"

#include "core/ConsoleFrame.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/EngineRelease.h"
#include "core/GuiKeyQueue.h"
#include "core/Profiler.h"
#include "core/ProfilerSample.h"

namespace {

const char kSource[] = "ZKDXGlobals";

// The context is a static object, so it exists before any start-up code runs; other files reach it
// only through the pointer below, since this name is local to the file.
CEngineContext g_engineContext;

// In the order of EngineSample.
const char* const kSampleNames[ENGINE_SAMPLE_COUNT] = {"MemAllocator",
                                                       "BeginEnd",
                                                       "ShaderLib",
                                                       "GenericPass",
                                                       "PrepareMatrices",
                                                       "UpdateHierarchy",
                                                       "LightWaveInterpolation",
                                                       "SetActiveCamera",
                                                       "Direct3DCalls",
                                                       "Flip1",
                                                       "Flip2"};

// A raw reading of the high-resolution counter; the limiter turns differences of readings into
// time by comparing them with qwCounterFrequency, the counts per second.
uint64_t ReadPerformanceCounter() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<uint64_t>(count.QuadPart);
}

}  // namespace

CEngineContext* g_pEngineContext = &g_engineContext;

bool CEngineContext::DescriptorUsesLogs() const { return pDescriptor && pDescriptor->dwUseLogs; }

const char* CEngineContext::GetDescriptorLogFolder() const {
  return pDescriptor ? pDescriptor->szLogDirectory : nullptr;
}

// Samples are created in EngineSample order, so pSamples[i] carries kSampleNames[i]. BeginEnd then
// becomes the root with eight direct children, with LightWaveInterpolation under PrepareMatrices
// and Direct3DCalls under ShaderLib.
void CEngineContext::CreateProfiler() {
  pProfiler = NewOrFatal<CProfiler>("Error While Initializing", "Can't Create Profiler");
  for (int i = 0; i < ENGINE_SAMPLE_COUNT; ++i) pSamples[i] = pProfiler->CreateSample(kSampleNames[i]);
  CProfilerSample* root = pSamples[SAMPLE_BEGIN_END];
  for (EngineSample child :
       {SAMPLE_SHADER_LIB, SAMPLE_GENERIC_PASS, SAMPLE_PREPARE_MATRICES, SAMPLE_UPDATE_HIERARCHY,
        SAMPLE_MEM_ALLOCATOR, SAMPLE_FLIP1, SAMPLE_FLIP2})
    root->AddChild(pSamples[child]);
  pSamples[SAMPLE_PREPARE_MATRICES]->AddChild(pSamples[SAMPLE_LIGHTWAVE_INTERPOLATION]);
  root->AddChild(pSamples[SAMPLE_SET_ACTIVE_CAMERA]);
  pSamples[SAMPLE_SHADER_LIB]->AddChild(pSamples[SAMPLE_DIRECT3D_CALLS]);
  pProfiler->SetRootSample(root);
}

void CEngineContext::LimitFrameRate() {
  DWORD limit = pConfig ? pConfig->dwFrameRateLimit : 0;
  if (qwCounterFrequency == 0 || limit == 0) return;

  uint64_t now = ReadPerformanceCounter();
  if (qwLastFrameCount != 0) {
    // Counts per frame: with a 10,000,000 Hz counter and a limit of 60, period is 166,666 counts,
    // and shortWait, two milliseconds of counts, is 20,000.
    uint32_t period = static_cast<uint32_t>(qwCounterFrequency / limit);
    uint64_t shortWait = qwCounterFrequency * 2 / 1000;
    for (;;) {
      uint32_t elapsed = static_cast<uint32_t>(now - qwLastFrameCount);
      // A reading below the last frame's also ends the wait, so the loop never waits on a negative
      // difference.
      if (elapsed >= period || now < qwLastFrameCount) break;
      // In the last two milliseconds the thread only yields ten times instead of sleeping a whole
      // millisecond, so the wait ends closer to the period.
      if (period - elapsed <= shortWait) {
        for (int i = 0; i < 10; ++i) Sleep(0);
      } else {
        Sleep(1);
      }
      now = ReadPerformanceCounter();
    }
  }
  // The next frame is measured from the moment this wait ended, or from the first reading when no
  // frame was recorded yet.
  qwLastFrameCount = now;
}

void CEngineContext::ShowFPS(DWORD show) {
  if (dwStatisticsOn == 1) {
    // Milliseconds since system start, turned into seconds.
    const float now = static_cast<float>(timeGetTime()) * 0.001f;
    ++m_dwFramesCounted;
    const float elapsed = now - m_fLastFpsTime;
    if (elapsed > 1.0f) {
      // The rate is frames over the seconds actually elapsed: 66 frames counted over 1.1 seconds
      // give 60 fps.
      m_fLastFrameRate = static_cast<float>(m_dwFramesCounted) / elapsed;
      m_dwFramesCounted = 0;
      m_fLastFpsTime = now;
      char rate[64];
      snprintf(rate, sizeof rate, "%7.02f fps\n", static_cast<double>(m_fLastFrameRate));
      if (pActiveScene)
        LogTo(pLog, kSource, CEngineLog::kLevelInfo, "- At %f - %s",
              static_cast<double>(pActiveScene->GetFrame()), rate);
      else
        LogTo(pLog, kSource, CEngineLog::kLevelInfo, "- No ActiveScene - %s", rate);
    }
  }
  // Once a frame, on the main thread: the key changes the input thread queued for the console.
  if (pConsole) ports.guiKeys->InjectQueuedGuiKeys();
  // The whole GUI is drawn only while the console is open, on frames the application asked it
  // for, with the rate just measured.
  if (show == 1 && pRenderer && ports.console->IsOpen()) {
    pRenderer->BeginRendering();
    ports.console->Render(m_fLastFrameRate);
    pRenderer->EndRendering();
  }
}

void CEngineContext::Shutdown(UINT exitCode) {
  // The flag stops a second entry, from a fatal error or a close message during the release, from
  // releasing again; dwInitialized set to 0 below stops every later call.
  if (dwInitialized != 1 || m_shuttingDown) return;
  m_shuttingDown = true;

  LogTo(pLog, kSource, CEngineLog::kLevelInfo, "- Window Destroyed\n");
  ports.release->ReleaseServices();
  // Every port returns to its default at once, after the release port has done its work.
  ports = EnginePorts{};
  CloseLog();
  // The file is written from BeginEnd, the root of the tree CreateProfiler built.
  if (pProfiler) pProfiler->DumpStatistics("statistics.txt", pSamples[SAMPLE_BEGIN_END]);
  DestroyAppWindow();
  // Ends the one-millisecond timer resolution request, as timeEndPeriod(1) must match a
  // timeBeginPeriod(1).
  timeEndPeriod(1);
  dwInitialized = 0;
  // Both flags are cleared before the quit callback, so the callback sees a context that is no
  // longer initialised.
  m_shuttingDown = false;

  // With a quit callback the application gets control back and the process is not ended here.
  if (pDescriptor && pDescriptor->dwUseQuitCallback == 1 && pDescriptor->fpQuitCallback) {
    pDescriptor->fpQuitCallback();
    return;
  }
  ExitProcess(exitCode);
}

void CEngineContext::CloseLog() {
  if (!pLog) return;
  if (pLog->IsEnabled()) pLog->Close(DescriptorUsesLogs());
  pLog = nullptr;
}

void CEngineContext::DestroyAppWindow() {
  if (!hWnd) return;
  DestroyWindow(hWnd);
  hWnd = nullptr;
}
