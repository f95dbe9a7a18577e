/*
 * The engine's singleton front end: start-up and configuration changes go through CEngineStartup,
 * scene files are read by a reader chosen from their extension, small objects are created through
 * NewOrFatal, and most other calls hand back a service from the shared engine context that
 * GetEngineContext returns. LoadScene lowers the name, keeps the window's messages flowing, finds
 * the file through the virtual file system when no extension is given, reads it, prepares it for
 * drawing and logs its load time and the running total. CriticalError reports a message and shuts
 * the engine down with code 1, so every failed load or start-up ends there; ErrorMessage only
 * reports.
 */
#include "startup/ZeKorbD3D.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "startup/ApplicationChecks.h"
#include "console/Console.h"
#include "core/EngineContext.h"
#include "startup/EngineStartup.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/FileNames.h"
#include "core/MessagePump.h"
#include "core/PageAllocator.h"
#include "scene/SceneFileReader.h"
#include "core/Timer.h"
#include "core/Tokenizer.h"
#include "scene/ChannelEnvelope.h"
#include "scene/Envelope.h"
#include "scene/Scene.h"
#include "d3d/D3D9Renderer.h"
#include "scene/LightWaveLoader.h"
#include "startup/EngineDevice.h"
#include "timeapi.h"

namespace {

// The source tag on each log line this file writes.
const char kSource[] = "ZKDXInterface";

}  // namespace

// A function-local static, built on the first call; every later call returns the same object.
CZeKorbD3D* CZeKorbD3D::Instance() {
  static CZeKorbD3D topInterface;
  return &topInterface;
}

// A failed start-up goes to CriticalError, which shuts the engine down with code 1, so the return
// of 1 follows only a start-up that succeeded.
UINT CZeKorbD3D::Init(ZeKorbConfig* config) {
  CheckConfigurationBlock(config, true);
  if (!CEngineStartup(GetEngineContext()).Init(config)) CriticalError("", "Can't Initialize ZeKorb");
  return 1;
}

// CEngineStartup::ChangeConfiguration gives 0 before Init has kept a configuration block, so a
// change made before Init ends in CriticalError.
UINT CZeKorbD3D::ChangeConfiguration(ZeKorbConfig* config) {
  CheckConfigurationBlock(config, false);
  if (!CEngineStartup(GetEngineContext()).ChangeConfiguration(config))
    CriticalError("", "Can't Initialize ZeKorb");
  return 1;
}

// The device enumeration is not the engine's yet: null, and nothing logged.
CD3D9Enumeration* CZeKorbD3D::GetAdapterEnumeration() {
  // There is no renderer until the device is created; before then this returns null.
  CD3D9Renderer* renderer = CEngineDevice::Instance().GetRenderer();
  return renderer ? renderer->GetAdapterEnumeration(0) : nullptr;
}

namespace {

// The name buffer holds the name and its ".zks" or ".lws" ending.
constexpr size_t kSceneNameBuffer = CScene::kNameLength;
// Four bytes for the ".zks" or ".lws" ending and one for the terminating null: a name of
// kLongestSceneName characters plus its ending fills the buffer exactly.
constexpr size_t kLongestSceneName = kSceneNameBuffer - 5;

// kOther covers a name with any other ending or with none.
enum class SceneFileKind { kLightWave, kEngine, kOther };

// The whole extension, as the engine's one helper finds it: a folder such as "v1.2\\" has no
// say, and "hall.lwsx" is no LightWave scene.
SceneFileKind SceneKindOf(const char* name) {
  if (HasFileExtension(name, "lws")) return SceneFileKind::kLightWave;
  if (HasFileExtension(name, "zks")) return SceneFileKind::kEngine;
  return SceneFileKind::kOther;
}

}  // namespace

// A null out-pointer is ignored; NewOrFatal ends the engine when there is no memory, so `*scene`
// is only written with a live scene.
void CZeKorbD3D::AddScene(CSceneInterface** scene) {
  if (scene == nullptr) return;
  CEngineContext* context = GetEngineContext();
  CScene* created =
      NewOrFatal<CScene>(kNoMemoryTitle, "Can't Create Scene", context->pRenderer, context->pLog);
  created->SetName("freshly_created");
  *scene = created;
}

// Returns whether the chosen reader succeeded; a name with neither extension goes to
// CriticalError, and false is returned only if that returns.
bool CZeKorbD3D::ReadSceneFile(CScene** scene, char* name, UINT readerFlag) {
  CEngineContext* context = GetEngineContext();
  switch (SceneKindOf(name)) {
    case SceneFileKind::kLightWave:
      // The LightWave reader's nonzero result counts as success.
      return context->ports.lightWave->LoadScene(scene, name) != 0;
    case SceneFileKind::kEngine:
      return context->ports.sceneFiles->LoadScene(scene, name, readerFlag);
    case SceneFileKind::kOther:
      break;
  }
  CriticalError("Error While Loading", "Can't Find: %s", name);
  return false;
}

void CZeKorbD3D::LoadScene(CSceneInterface** scene, const char* name, UINT mode, UINT readerFlag,
                           SceneShaderChooser assign, MeshShaderChooser argument1,
                           SurfaceShaderChooser argument2) {
  CEngineContext* context = GetEngineContext();
  // Checked before anything is copied, so the lowering loop below never writes past `lowered`.
  if (scene == nullptr || name == nullptr || std::strlen(name) > kLongestSceneName) {
    // The name would not fit the buffer with its ending: refused before anything is read.
    CriticalError("Error While Loading", "Can't Load");
    return;
  }
  // Zero-filled, so the copy below is null-terminated without writing the terminator itself.
  char lowered[kSceneNameBuffer] = {};
  for (size_t i = 0; name[i] != '\0'; ++i)
    lowered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  // Handles the window's waiting messages before a read that may take long.
  PumpWaitingMessages();
  const DWORD start = timeGetTime();

  char found[kSceneNameBuffer] = {};
  char* fileName = lowered;
  // Tested on the lowered copy, so "HALL.LWS" is still read as a LightWave scene.
  if (SceneKindOf(lowered) == SceneFileKind::kOther) {
    // Not named by its extension: the engine's own file first, then the LightWave one, under
    // the name as the caller wrote it.
    CVirtualFileSystemInterface* files = context->pVirtualFileSystem;
    bool located = false;
    for (const char* ending : {".zks", ".lws"}) {
      std::snprintf(found, sizeof found, "%s%s", name, ending);
      // LocateNormalFile opens and closes the file at once and falls back to a loose file on disk;
      // with no file system nothing is found and the load fails.
      if (files != nullptr && files->LocateNormalFile(found) != static_cast<UINT>(-1)) {
        located = true;
        break;
      }
    }
    if (!located) {
      CriticalError("Error While Loading (1)", "Can't Find: %s", name);
      return;
    }
    fileName = found;
  }
  // Null when the caller passed no scene or one that is not a CScene; the reader may then create
  // its own.
  CScene* loaded = dynamic_cast<CScene*>(*scene);
  const bool read = ReadSceneFile(&loaded, fileName, readerFlag);
  // A scene the reader made is the caller's, read or not.
  *scene = loaded;
  if (!read) {
    CriticalError("Error While Loading", "Can't Load");
    return;
  }
  // A reader may succeed without producing a scene, so there may be nothing to prepare.
  if (loaded != nullptr) PrepareLoadedScene(loaded, mode, assign, argument1, argument2);

  // In milliseconds; 1500 ms logs as "1.500000 seconds".
  const DWORD elapsed = timeGetTime() - start;
  LogTo(GetEngineContext()->pLog, kSource, CEngineLog::kLevelInfo, "- Time To Load :%f seconds\n",
        static_cast<double>(elapsed) * 0.001);
  // The clock is read a second time, so the total also counts the time spent writing the first log
  // line.
  context->fTotalLoadTime += static_cast<float>((timeGetTime() - start) * 0.001);
  LogTo(GetEngineContext()->pLog, kSource, CEngineLog::kLevelInfo, "- Total Time:%f seconds\n",
        static_cast<double>(context->fTotalLoadTime));
}

void CZeKorbD3D::PrepareLoadedScene(CScene* scene, UINT mode, SceneShaderChooser assign,
                                    MeshShaderChooser argument1, SurfaceShaderChooser argument2) {
  // With a chooser and mode 1, the caller's functions assign the shaders and PrepareForDrawing is
  // skipped; any other case prepares the scene with `mode`.
  if (assign != nullptr && mode == 1) {
    scene->ApplyDefaultShader(assign, argument1, argument2);
    // The scene's use-shader flag left at 0 is taken to mean the caller's function failed.
    if (scene->GetUseShader() == 0)
      LogTo(GetEngineContext()->pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - User-Defined-Shader-Assigning Function Returned FALSE\n");
    return;
  }
  scene->PrepareForDrawing(mode);
}

// Returns 0 when the interface is not a CScene; textures are written only when `saveTextures` is
// exactly 1.
UINT CZeKorbD3D::SaveSceneToZKS(CSceneInterface* sceneInterface, UINT saveTextures) {
  auto* scene = dynamic_cast<CScene*>(sceneInterface);
  if (scene == nullptr) return 0;
  UINT saved = GetEngineContext()->ports.sceneFiles->SaveScene(scene) ? 1 : 0;
  // A texture that could not be written makes the save one that failed.
  if (saveTextures == 1 && scene->SaveTextures() == 0) saved = 0;
  return saved;
}

// Each factory ends the engine through NewOrFatal when there is no memory, so it never returns
// null.
CChannelEnvelopeInterface* CZeKorbD3D::CreateChannelEnvelope() {
  return NewOrFatal<CChannelEnvelope>(kNoMemoryTitle, "Can't Create Channel Envelope");
}

CEnvelopeInterface* CZeKorbD3D::CreateEnvelope() {
  return NewOrFatal<CEnvelope>(kNoMemoryTitle, "Can't Create Envelope");
}

// While there is no console there is nothing to register with.
int CZeKorbD3D::RegisterConsoleFunction(ConsoleFunction* function) {
  // The console is created during Init, so registering earlier returns 0.
  CConsole* console = GetEngineContext()->pConsole;
  return console ? console->RegisterFunction(function) : 0;
}

CEngineLog* CZeKorbD3D::GetLogInterface() { return GetEngineContext()->pLog; }

CTimerInterface* CZeKorbD3D::CreateTimer() {
  return NewOrFatal<CTimer>(kNoMemoryTitle, "Can't Create Timer");
}

CD3D9RendererInterface* CZeKorbD3D::GetD3DRendererInterface() {
  return GetEngineContext()->pRenderer;
}

ZeKorbConfig* CZeKorbD3D::GetConfiguration() { return GetEngineContext()->pConfig; }

// vsnprintf truncates the message to kMaxErrorText - 1 characters.
void CZeKorbD3D::CriticalError(const char* /*title*/, const char* format, ...) {
  char text[kMaxErrorText];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The caller's title is not shown: a critical error always reads "Error!".
  ReportError("Error!", text);
  GetEngineContext()->Shutdown(1);
}

// Unlike CriticalError, the engine keeps running; the reporter's result is returned.
int CZeKorbD3D::ErrorMessage(const char* title, const char* format, ...) {
  char text[kMaxErrorText];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return ReportError(title, text);
}

// The quit flag is raised before the shutdown, so code run during Shutdown sees it set.
void CZeKorbD3D::CloseZeKorb() {
  CEngineContext* context = GetEngineContext();
  context->dwQuit = 1;
  context->Shutdown(0);
}

// Only warns when the active scene is null, and only once a log exists; null is still returned.
CSceneInterface* CZeKorbD3D::GetActiveScene() {
  CEngineContext* context = GetEngineContext();
  if (!context->pActiveScene && context->pLog)
    context->pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                       "WARNING! - Active Scene Is NULL\n");
  return context->pActiveScene;
}

void CZeKorbD3D::SetActiveScene(CSceneInterface* scene) {
  GetEngineContext()->pActiveScene = scene;
}

// The sound server is handed out only when a configuration exists and its dwUseSound is 1;
// otherwise null, even if a server was made.
TonarisInterface* CZeKorbD3D::GetTonarisInterface() {
  CEngineContext* context = GetEngineContext();
  return context->pConfig && context->pConfig->dwUseSound == 1 ? context->pSoundServer : nullptr;
}

CVirtualFileSystemInterface* CZeKorbD3D::GetVFSInterface() {
  return GetEngineContext()->pVirtualFileSystem;
}

// Draws nothing; every argument is ignored.
void CZeKorbD3D::PrintText(float /*x*/, float /*y*/, const char* /*text*/, UINT /*length*/) {}

CScriptStorage* CZeKorbD3D::GetScriptStorage() { return GetEngineContext()->pScriptStorage; }

CInputControllers* CZeKorbD3D::GetInputControllersInterface() {
  return GetEngineContext()->pInputControllers;
}

CProfiler* CZeKorbD3D::GetProfiler() { return GetEngineContext()->pProfiler; }

CSettings* CZeKorbD3D::GetSettingsInterface() { return GetEngineContext()->pSettings; }

ZKAllocatorInterface* CZeKorbD3D::GetAllocatorInterface() { return GetEngineContext()->pAllocator; }

HWND CZeKorbD3D::GetWindowHandle() { return GetEngineContext()->hWnd; }

// Each tokenizer writes to the engine's log.
CTokenizer* CZeKorbD3D::CreateTokenizer() {
  return NewOrFatal<CTokenizer>(kNoMemoryTitle, "Can't Create Tokenizer", GetEngineContext()->pLog);
}

CTimerInterface* CZeKorbD3D::GetEngineTimer() { return GetEngineContext()->pEngineTimer; }

CConsole* CZeKorbD3D::GetConsoleInterface() { return GetEngineContext()->pConsole; }

CParticleEmiterFactory* CZeKorbD3D::GetParticleEmiterFactory() {
  return GetEngineContext()->pParticleFactory;
}
