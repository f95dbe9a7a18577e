/*
 * The application core. The constructor starts the logs and registers the core; Initialise reads
 * the XML configuration and its settings, loads the engine and script libraries, mounts archives
 * and builds fonts, cursors and the node tree; Run drives the frames; the destructor tears
 * everything down. While it lives it is g_pGameCore and the core port. Input arrives through
 * engine callbacks into key tables and the mouse status, which Run latches once a frame. Nodes add
 * themselves to the render list during the process pass, and the next frame's DrawFrame draws that
 * list.
 */
#include "framework/GameCore.h"

#include <angelscript.h>
#include <cpuid.h>
#include <d3dx9math.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TonarisInterface.h"
#include "ZKDXScreenSides.h"
#include "framework/BaseNode.h"
#include "framework/BaseWidget.h"
#include "framework/BaseWidgetsContainer.h"
#include "framework/EngineGlobals.h"
#include "framework/ExtendedTexturedFont.h"
#include "framework/FatalError.h"
#include "framework/FileExists.h"
#include "framework/FullPath.h"
#include "framework/GameObject.h"
#include "framework/GameProgress.h"
#include "framework/RenderableObject.h"
#include "framework/NodeFactory.h"
#include "framework/NormalTextureFont.h"
#include "framework/NumberText.h"
#include "framework/ParamValue.h"
#include "framework/ScriptHost.h"
#include "framework/ScriptIndex.h"
#include "framework/ScriptInterface.h"
#include "framework/StatisticsTable.h"
#include "framework/SystemCursor.h"
#include "framework/TextReceiver.h"
#include "framework/XmlDocument.h"
#include "framework/ZeKorbFont.h"

// Copied into the settings by the constructor; a use_logs setting in the configuration overrides
// it later.
DWORD g_dwDefaultUseLogs = 1;
geCGameCore* g_pGameCore = nullptr;
CSceneInterface* g_pLogoScene = nullptr;

ApplicationDescriptor g_ApplicationDescriptor;
ZeKorbConfig g_ZeKorbConfig;
TonarisConfig g_TonarisConfig;
ConfigureGFX g_RenderingPresets[kMaxRenderingPresets];

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr const char* kArchivePassword = "tavelkorpinusmerdo";
constexpr DWORD kClearAll = 7;
constexpr DWORD kClearDepth = 2;
constexpr DWORD kNamesOnFirstLine = 5;
constexpr DWORD kNamesPerLine = 6;
constexpr DWORD kMaxMessagesPerFrame = 0x10000;

// A start-up failure the game cannot go on from: the box, owned by the foreground window, and
// exit code 1.
[[noreturn]] void StartupFailure(const char* szText) {
  // Ends the process with code 1 as soon as the box is closed; a failed start-up step never
  // returns to its caller.
  MessageBoxA(GetForegroundWindow(), szText, "Error", MB_OK | MB_ICONERROR);
  ExitProcess(1);
}

const char* TrueFalse(bool bValue) { return bValue ? "true" : "false"; }

void SetMatrix(CD3D9RendererInterface* pRenderer, UINT dwState, const D3DXMATRIX& matrix) {
  pRenderer->SetTransform(dwState, reinterpret_cast<const CMatrix*>(&matrix));
}

}  // namespace

// Clears the script index, node names and both key tables. It then installs itself as the core
// port, keeping the replaced port for the destructor to restore.
geCGameCore::geCGameCore(HINSTANCE hInstance, const char* szCommandLine, DWORD dwShowCommand)
    : m_hInstance(hInstance), m_szCommandLine(szCommandLine), m_dwShowCommand(dwShowCommand) {
  m_pMessageRouter = new geCMessageRouter(this);
  m_Logger.emplace("GameEngine.log");
  geCLogger::SetFirstWrite(true);
  geCLogger::SetLoggingEnabled(true);
  geClearScriptIndex();
  g_mapNodeNames.Clear();
  geClearKeyTable(g_dwCurrentKeys);
  geClearKeyTable(g_dwLastKeys);
  m_Settings.use_logs = g_dwDefaultUseLogs;
  g_pGameCore = this;
  g_pCoreProperties = &m_Properties;
  m_pPreviousCorePort = geSetCorePort(&m_CorePort);
  m_dwFlags |= kFlagGameObjects;
  DetectProcessorFeatures();

  // At this point use_logs still holds g_dwDefaultUseLogs, so only that default can turn logging
  // off this early.
  if (!m_Settings.use_logs) geCLogger::SetLoggingEnabled(false);
  // Nothing reaches the logs before the settings say whether there are any (Initialise).
  geCLogger::HoldLines();
  geCLogger::SetFirstWrite(true);
  WriteBanner(*m_Logger, true);
  geCLogger::SetFirstWrite(true);
  WriteBanner(g_ScriptLogger, false);
  m_Logger->Log("System Information:\n");
  if (m_bMMX) m_Logger->Log("- MMX detected\n");
  if (m_bSSE) m_Logger->Log("- SSE detected\n");
  m_Logger->Log("\n");
}

geCGameCore::~geCGameCore() {
  // The input thread must not reach a core that is going: the callbacks go first.
  RemoveInputCallbacks();
  // Held lines are written only if logging is still on. A core destroyed before Initialise
  // therefore follows the default's choice.
  geCLogger::ReleaseLines(geCLogger::IsLoggingEnabled());
  // The critical sections exist only if MountArchivesAndInitEngine ran.
  if (m_bLocksCreated) {
    DeleteCriticalSection(&m_KeyTableLock);
    DeleteCriticalSection(&m_InputLock);
  }
  m_Logger->Log("~Deleted geCGameCore\n");
  // m_Logger is empty from here on, so nothing after this line logs.
  m_Logger.reset();
  ReleaseNodesLeftThisFrame();
  m_pRootNode.Reset();
  m_pMessageRouter.Reset();
  m_FontManager.GetFonts().clear();
  m_pCursorsManager.Reset();
  m_mapRenderList.clear();
  // Streams go before the engine that made them is closed.
  m_pMusicManager.Reset();
  delete m_pGameTimer;
  m_pGameTimer = nullptr;
  delete g_pStatisticsTimer;
  g_pStatisticsTimer = nullptr;
  // Each global is cleared, and the earlier port restored, only while it still points at this
  // core.
  if (g_pCoreProperties == &m_Properties) g_pCoreProperties = nullptr;
  geSetCorePort(m_pPreviousCorePort);
  if (g_pGameCore == this) g_pGameCore = nullptr;
}

size_t geCGameCore::GetClassSize() const { return sizeof(geCGameCore); }

void geCGameCore::WriteBanner(geCLogger& logger, bool bSecondFreeLine) {
  char szVersion[64];
  snprintf(szVersion, sizeof szVersion, "%d.%d build %d", 0, 1, 298);
  logger.Log("Vantor Game Engine - version %s\n", szVersion);
  logger.Log("Game framework of the ZeKorb engine\n");
  logger.Log("compiled with:\n");
  logger.Log("AngelScript %s\n", AngelScript::asGetLibraryVersion());
  if (bSecondFreeLine) logger.Log("TinyXML\n");
  logger.Log("\nInfos:\n");
  logger.Log("\n");
}

// CPUID leaf 1 reports MMX in EDX bit 23 and SSE in bit 25; without CPUID all three flags stay 0.
void geCGameCore::DetectProcessorFeatures() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  m_bCPUID = __get_cpuid(1, &eax, &ebx, &ecx, &edx) ? 1 : 0;
  m_bMMX = m_bCPUID && (edx & (1u << 23)) ? 1 : 0;
  m_bSSE = m_bCPUID && (edx & (1u << 25)) ? 1 : 0;
}

// Each change is one atomic read-modify-write, so concurrent setters never lose each other's bits.
void geCGameCore::SetFlag(DWORD dwFlag, bool bSet) {
  if (bSet)
    m_dwFlags.fetch_or(dwFlag);
  else
    m_dwFlags.fetch_and(~dwFlag);
}

// Null gives an empty path, which LoadGameTree replaces with the default; a longer path is cut to
// the buffer.
void geCGameCore::SetConfigPath(const char* szPath) {
  snprintf(m_szConfigPath, sizeof m_szConfigPath, "%s", szPath ? szPath : "");
}

// ---- start-up -------------------------------------------------------------------------------

void geCGameCore::LoadGameTree() {
  // The arrow cursor becomes the window's cursor in SetupMouseCallback, and Run sets it again
  // every frame.
  m_hCursor = LoadCursorA(nullptr, IDC_ARROW);
  if (!m_szConfigPath[0]) SetConfigPath("cfg\\config.xml");
  m_Logger->Log("-Loading Game Tree from '%s'\n", m_szConfigPath);
  // A missing file leaves m_GameTree without elements; LoadSettings and CreateFonts check for that
  // and skip their XML work.
  if (!FileExists(m_szConfigPath)) {
    m_Logger->Log(" - XML config file Not exist.\n");
  } else {
    m_GameTree = LoadXmlDocument(m_szConfigPath);
    m_Logger->Log(" - Preprocessing XML data\n");
    PreprocessDocument(m_GameTree);
    m_Logger->Log(" - Done.\n");
  }
  m_Logger->Log("-Done.\n");
}

// Every attribute of every Param in the vGameEngine section becomes a text property. Only the
// known settings are then copied into m_Settings, each only when it was given. The logo flag is
// the exception: it is set either way, so leaving it out turns the logo off.
void geCGameCore::LoadSettings() {
  if (!m_GameTree.FirstChildElement()) {
    m_Logger->Log("- Scipping settings configuration, xml data file don't exist\n.");
    return;
  }
  TiXmlElement* pSection = m_GameTree.FirstChildElement("vGameEngine");
  m_Logger->Log("- vGameEngie properties\n");
  geParamsOfSettings params;
  if (pSection) {
    const std::vector<std::string> vNames = GetSettingNames();
    for (TiXmlElement* pParam = pSection->FirstChildElement("Param"); pParam;
         pParam = pParam->NextSiblingElement("Param"))
      for (TiXmlAttribute* pAttribute = pParam->FirstAttribute(); pAttribute;
           pAttribute = pAttribute->Next()) {
        m_Properties.RegisterAndSet(pAttribute->Name(),
                                    geCVariant(pAttribute->Value() ? pAttribute->Value() : ""));
        // When several Params give the same name, the last one wins, both for the property and for
        // the element that the screen-size warnings point at.
        params[pAttribute->Name()] = pParam;
        CheckSetting(pParam, *pAttribute, vNames);
      }
  }
  m_Logger->Log("-vKernel and vGameEngine Settings:\n");
  auto has = [this](const char* szName) { return m_Properties.IsRegistred(szName); };
  auto read = [this](const char* szName) { return m_Properties.GetInteger(szName); };
  if (has("shadows")) {
    m_Settings.bShadowsOff = read("shadows") == 0;
    m_Logger->Log("  -shadows = %s\n", TrueFalse(!m_Settings.bShadowsOff));
  }
  // The screen size is touched only when either side was given, and ReadScreenSize then needs
  // both.
  if (has("width") || has("height")) ReadScreenSize(params);
  if (has("window_mode")) {
    m_Settings.bFullScreen = read("window_mode") == 0;
    m_Logger->Log("  -window_mode = %s\n", TrueFalse(!m_Settings.bFullScreen));
  }
  if (has("use_logs")) {
    m_Settings.use_logs = read("use_logs") != 0;
    m_Logger->Log("  -use_logs = %s\n", TrueFalse(m_Settings.use_logs));
  }
  const bool bLogo = has("vantor_logo") && read("vantor_logo") != 0;
  SetFlag(kFlagShowLogo, bLogo);
  m_Logger->Log(bLogo ? "  -vantor_logo = true\n" : "  -vantor_logo = false\n");
  if (has("use_shaders")) {
    m_Settings.use_shaders = read("use_shaders") != 0;
    m_Logger->Log("  -use_shaders = %s\n", TrueFalse(m_Settings.use_shaders));
  }
  if (has("use_perpixel")) {
    m_Settings.use_perpixel = read("use_perpixel") != 0;
    m_Logger->Log("  -use_perpixel = %s\n", TrueFalse(m_Settings.use_perpixel));
  }
  if (has("show_system_cursor")) {
    m_Settings.bHideSystemCursor = read("show_system_cursor") == 0;
    m_Logger->Log("  -show_system_cursor = %s\n", TrueFalse(!m_Settings.bHideSystemCursor));
  }
}

// The names CheckSetting accepts. Run reads AllowASExceptions and statistics from the properties
// each frame, not from m_Settings.
std::vector<std::string> geCGameCore::GetSettingNames() const {
  return {"shadows",     "width",        "height",
          "window_mode", "use_logs",     "vantor_logo",
          "use_shaders", "use_perpixel", "show_system_cursor",
          "AllowASExceptions", "statistics", "CreateASIndex"};
}

void geCGameCore::CheckSetting(const TiXmlElement* pParam, const TiXmlAttribute& attribute,
                               const std::vector<std::string>& vNames) const {
  const char* szName = attribute.Name();
  const char* szValue = attribute.Value() ? attribute.Value() : "";
  // An unknown name is still kept as a property by the caller; it is only warned about.
  if (std::find(vNames.begin(), vNames.end(), szName) == vNames.end()) {
    geWarnAboutXml(pParam, "no setting is named %s, so only a script can read it (the settings: %s)",
                   szName, geJoinNames(vNames, [](const std::string& name) { return name; }).c_str());
    return;
  }
  // The screen size says itself what it takes.
  const bool bScreenSide = std::strcmp(szName, "width") == 0 || std::strcmp(szName, "height") == 0;
  // The parsed value is dropped. The call is made so that the number reader reports a value that
  // is not a clean number.
  if (!bScreenSide) geReadNumberText(pParam, szName, szValue, 0);
}

// Both sides, each a whole number of pixels a device can be made with, or the default size.
void geCGameCore::ReadScreenSize(const geParamsOfSettings& params) {
  const auto given = [&](const char* szName) {
    const auto found = params.find(szName);
    return found != params.end() ? found->second : nullptr;
  };
  // The current size is kept for the warnings, which say what the screen stays at.
  const WORD wWidth = m_Settings.wWidth, wHeight = m_Settings.wHeight;
  const TiXmlElement* pWidth = given("width");
  const TiXmlElement* pHeight = given("height");
  if (!pWidth || !pHeight) {
    geWarnAboutXml(pWidth ? pWidth : pHeight,
                   "%s is given without %s, so the screen stays %u x %u (both are needed)",
                   pWidth ? "width" : "height", pWidth ? "height" : "width", wWidth, wHeight);
    return;
  }
  // Both sides are parsed before either is stored, so one bad side leaves both unchanged. For
  // example, width="800" with height="6x0" warns about height and keeps the old size.
  long nSides[2] = {};
  const char* szNames[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const std::string strValue = m_Properties.GetString(szNames[i]);
    if (!geReadWholeNumber(strValue.c_str(), nSides[i]) || nSides[i] < kMinScreenSide ||
        nSides[i] > kMaxScreenSide) {
      geWarnAboutXml(given(szNames[i]),
                     "%s=\"%s\" is no screen size, so the screen stays %u x %u (width and height "
                     "are whole numbers from %u to %u)",
                     szNames[i], strValue.c_str(), wWidth, wHeight, kMinScreenSide,
                     kMaxScreenSide);
      return;
    }
  }
  m_Settings.wWidth = static_cast<WORD>(nSides[0]);
  m_Settings.wHeight = static_cast<WORD>(nSides[1]);
  m_Logger->Log("  -width = %d\n", m_Settings.wWidth);
  m_Logger->Log("  -height = %d\n", m_Settings.wHeight);
}

// Fills the application descriptor, loads the engine library and gets its interface, then fills
// the sound, rendering and engine configs. It creates the script engine last. A missing library,
// export or interface ends the process through StartupFailure.
void geCGameCore::LoadEngine() {
  const geSProgramValues program = {m_hInstance, m_szCommandLine, m_dwShowCommand};
  memset(&g_ZeKorbConfig, 0, sizeof g_ZeKorbConfig);
  geFillApplicationDescriptor(g_ApplicationDescriptor, m_Settings, program, m_hWnd);

  // The engine library lies beside the program and the program runs in its data folder, so no
  // change of folder is needed here.
  HMODULE hEngine = LoadLibraryA(m_szEngineLibrary);
  if (!hEngine) StartupFailure("Can't Load ZeKorb.dll");
  auto pfnGetInterface = reinterpret_cast<GetZeKorbD3DInterfaceProc>(
      reinterpret_cast<void*>(GetProcAddress(hEngine, "GetZeKorbD3DInterface")));
  if (!pfnGetInterface) StartupFailure("Can't Get GetZeKorbD3DInterface From ZeKorb.dll");
  g_pZeKorb = pfnGetInterface(&g_ApplicationDescriptor);
  // Every later step needs the engine: no interface ends the start-up as a missing export does.
  if (!g_pZeKorb) StartupFailure("Can't Get GetZeKorbD3DInterface From ZeKorb.dll");
  m_pEngineSettings = g_pZeKorb->GetSettingsInterface();

  // The sound config is filled first because the engine config is given a pointer to it.
  geFillTonarisConfig(g_TonarisConfig);
  const DWORD dwPresets = geFillRenderingPresets(g_RenderingPresets, m_Settings);
  geFillZeKorbConfig(g_ZeKorbConfig, m_Settings, g_RenderingPresets, dwPresets, &g_TonarisConfig);

  // The logs name the library that is linked, as it reports itself.
  const char* szScriptLibraryVersion = AngelScript::asGetLibraryVersion();
  // AngelScript returns null when the headers' version does not fit the library. The process then
  // ends with code 1 after one script-log line, without showing a box.
  g_pScriptEngine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
  if (!g_pScriptEngine) {
    g_ScriptLogger.Log("-AngelScript engine instance not created (%s)\n", szScriptLibraryVersion);
    ExitProcess(1);
  }
  g_ScriptLogger.Log("-Created AngelScript engine instance (%s)\n", szScriptLibraryVersion);
  RegisterScriptInterface();
}

void geCGameCore::RegisterScriptInterface() { geRegisterFrameworkScriptInterface(); }

// The order matters: settings come before the logs are released and before the engine is loaded
// (which reads them), and node types must be registered before any node is built from XML.
void geCGameCore::Initialise() {
  LoadGameTree();
  LoadSettings();
  // Checked again, now with the configuration's use_logs, so held lines are written or dropped
  // according to the file.
  if (!m_Settings.use_logs) geCLogger::SetLoggingEnabled(false);
  geCLogger::ReleaseLines(m_Settings.use_logs);
  // A failed registration is only logged, and start-up goes on.
  if (!RegisterNodeTypes()) m_Logger->Log("-= FATAL ERROR: Registering Node Types failed\n");
  LogRegisteredNodeTypes();
  LoadEngine();
  MountArchivesAndInitEngine();
  // The timer is made before CreateManagers, which resets it.
  m_pGameTimer = g_pZeKorb->CreateTimer();
  // The root comes before the managers: fonts and cursors are made as its children, and the Game
  // element configures it.
  m_pRootNode = new geCBaseNode(nullptr);
  m_pRootNode->SetName("geRootNode");
  CreateManagers();
  CreateCursors();
  m_pSoundServer = g_pZeKorb->GetTonarisInterface();
  // A missing logo scene is only logged; DrawFrame skips the logo when the scene is null.
  g_pZeKorb->LoadScene(&g_pLogoScene, "vantor-logo\\logo", 1, 0, nullptr, nullptr, nullptr);
  if (!g_pLogoScene)
    m_Logger->Log("KERNEL ERROR: can't load vantor-logo from 'logo.lws' file ");
  // Textures are loaded last, after every node built from XML has asked for its own.
  if (CD3D9RendererInterface* pRenderer = g_pZeKorb->GetD3DRendererInterface())
    if (CTextureStorageInterface* pTextures = pRenderer->GetTextureStorageInterface())
      pTextures->LoadAllTextures();
}

// Writes five names on the first line and six on each later one. For example, a newline goes
// before indices 5, 11, 17 and so on.
void geCGameCore::LogRegisteredNodeTypes() {
  m_Logger->Log("- Registered Node Types:\n\t- ");
  DWORD dwIndex = 0;
  for (const auto& [name, creator] : g_mapNodeFactory) {
    if (dwIndex >= kNamesOnFirstLine && (dwIndex - kNamesOnFirstLine) % kNamesPerLine == 0)
      m_Logger->Log("\n\t- ");
    m_Logger->Log("%s,", name.c_str());
    ++dwIndex;
  }
  m_Logger->Log("\n");
}

void geCGameCore::MountArchivesAndInitEngine() {
  m_Logger->Log("-Adding virtual disk '%s'\n", kDataArchive);
  // A missing data archive is not fatal: the box is shown and start-up goes on.
  if (g_pZeKorb->GetVFSInterface()->AddVirtualDisk(kDataArchive, 0, 0, 0, kArchivePassword) ==
      VFS_NOT_FOUND)
    ShowMissingArchive("data archive", kDataArchive);
  // Created once; the destructor deletes them only when this flag is set.
  if (!m_bLocksCreated) {
    InitializeCriticalSection(&m_KeyTableLock);
    InitializeCriticalSection(&m_InputLock);
    m_bLocksCreated = true;
  }
  g_pZeKorb->Init(&g_ZeKorbConfig);
  // The shadows setting reaches the engine after Init, as 0 for off and 1 for on.
  if (m_pEngineSettings)
    if (CSettingEntryInterface* pShadows = m_pEngineSettings->AddSetting("shadows"))
      pShadows->SetInt(m_Settings.bShadowsOff ? 0 : 1);
  if (g_pGameCore->m_Settings.use_shaders) {
    m_Logger->Log("-Loading shaders from '%s'\n", kShaderArchive);
    if (g_pZeKorb->GetVFSInterface()->AddVirtualDisk(kShaderArchive, 1, 0, 0, nullptr) ==
        VFS_NOT_FOUND)
      ShowMissingArchive("shader archive", kShaderArchive);
  }
}

void geCGameCore::ShowMissingArchive(const char* szWhat, const char* szArchive) {
  // Without it every file it holds is looked for loose, and the first one missing stops the game
  // with a message naming that file: this one names the archive first.
  const std::string strOnDisk = geFullPath(szArchive);
  m_Logger->Log("ERROR: can't open the %s '%s' (%s)\n", szWhat, szArchive, strOnDisk.c_str());
  const std::string strText = std::string("Can't open the ") + szWhat + " '" + szArchive + "'\n(" +
                              strOnDisk +
                              ").\nThe files it holds are looked for loose in the data folder "
                              "instead; a build lays it out again.";
  geErrorBox("Vantor - Data Error", strText.c_str());
}

bool geCGameCore::RegisterNodeTypes() {
  // Every registration is attempted, whatever the ones before it gave.
  bool bAll = RegisterNodeType<geCBaseNode>("Node");
  bAll &= RegisterNodeType<geCGameObject>("GameObject");
  bAll &= RegisterNodeType<geCRenderableObject>("RenderableObject");
  bAll &= RegisterNodeType<geCBaseWidget>("BaseWidget");
  bAll &= RegisterNodeType<geCBaseWidgetsContainer>("WidgetsContainer");
  bAll &= RegisterNodeType<geCSystemCursor>("SystemCursor");
  bAll &= RegisterNodeType<CGameProgress>("ProgressBar");
  // Any single failure makes the result false, but Initialise only logs it.
  return bAll;
}

// Sets up music, fonts, script modules, timers, mouse state and input callbacks, in that order;
// the engine and the root node must already exist.
void geCGameCore::CreateManagers() {
  m_pMusicManager = new geCTonarisManager();
  CreateFonts();
  if (g_pScriptHost) g_pScriptHost->ResetModules();
  if (m_pGameTimer) m_pGameTimer->Reset();
  // Made here once per core; a second call replaces (and frees) the first.
  delete g_pStatisticsTimer;
  g_pStatisticsTimer = g_pZeKorb->CreateTimer();
  // The mouse status is cleared before the callbacks are installed, so the first events start from
  // a zeroed state.
  geClearMouseStatus(m_MouseStatus);
  SetupMouseCallback();
  SetupKeyboardCallbacks();
}

void geCGameCore::CreateFonts() {
  // The engine's own font is added first, so in a new manager its id is 0.
  g_dwDefaultFontID = m_FontManager.AddFont(new geCZeKorbFont(m_pRootNode.Get()));
  if (!m_GameTree.FirstChildElement()) {
    m_Logger->Log("-Skipping creating engine data nodee from XML data file (don't exist).\n");
    return;
  }
  if (TiXmlElement* pSection = m_GameTree.FirstChildElement("vGameEngine")) {
    m_Logger->Log("-Creating Fonts (from %s, section <vGameEngine>)\n", m_szConfigPath);
    for (TiXmlElement* pElement = pSection->FirstChildElement("Font"); pElement;
         pElement = pElement->NextSiblingElement("Font")) {
      const char* szType = pElement->Attribute("Type");
      geCTexturedFont* pFont = nullptr;
      // Only Manual and Fixed fonts are made; a Font with any other Type, or none, is skipped
      // without a log line.
      if (szType && strcmp(szType, "Manual") == 0) {
        m_Logger->Log(" -Creating Font defined as 'Manual'\n");
        pFont = new geCExtendedTexturedFont(m_pRootNode.Get());
      } else if (szType && strcmp(szType, "Fixed") == 0) {
        m_Logger->Log(" -Creating Font defined as 'Fixed'\n");
        pFont = new geCNormalTextureFont(m_pRootNode.Get());
      } else {
        continue;
      }
      // Each font is fully configured before it gets its id, so a font is never listed in the
      // manager half built.
      pFont->RegisterProperties();
      pFont->Configure(pElement);
      pFont->CreateChildrenFromXML(pElement);
      m_FontManager.AddFont(pFont);
    }
    m_Logger->Log("-Fonts Created\n");
  }
  // The game's node tree is built after the fonts, so the fonts already exist when the nodes are
  // made.
  if (TiXmlElement* pGame = m_GameTree.FirstChildElement("Game")) {
    m_pRootNode->Configure(pGame);
    m_pRootNode->CreateChildrenFromXML(pGame);
  }
}

// The manager is made even without a vGameEngine section, so other code can rely on it existing.
void geCGameCore::CreateCursors() {
  m_pCursorsManager = new geCCursorsManager(m_pRootNode.Get());
  m_pCursorsManager->SetName("EngineCursorsManager");
  TiXmlElement* pSection = m_GameTree.FirstChildElement("vGameEngine");
  if (!pSection) return;
  m_Logger->Log("-Creating Cursors (from %s, section <vGameEngine>)\n", m_szConfigPath);
  // The count is of Cursor elements seen, whether or not CreateChildFromXML made a node from each.
  int nCursors = 0;
  for (TiXmlElement* pElement = pSection->FirstChildElement("Cursor"); pElement;
       pElement = pElement->NextSiblingElement("Cursor")) {
    m_pCursorsManager->CreateChildFromXML(pElement);
    ++nCursors;
  }
  m_Logger->Log("-Cursors Created (Number of cursors = %d)\n", nCursors);
}

void geCGameCore::SetupMouseCallback() {
  CInputControllersInterface* pInput = g_pZeKorb->GetInputControllersInterface();
  CMouseInterface* pMouse = pInput ? pInput->GetMouse() : nullptr;
  if (pMouse) {
    m_Logger->Log("-MOUSE: setting action mapping\n");
    static const ActionPair kMouseActions[] = {
        {0x202, 0x100}, {0x203, 0x101}, {0x200, 0x103}, {0x201, 0x104}};
    pMouse->SetActionMapper(kMouseActions, 4);
    pMouse->SetCallback(&OnMouseInput);
    pMouse->SetCentreLock(0);
    pMouse->SetSensitivity(1.0f);
  }
  // Setting it as the window class's cursor makes Windows show it over the window between the
  // per-frame SetCursor calls.
  if (m_hCursor) {
    m_Logger->Log("- Setting custom mouse cursor to app...");
    SetClassLongA(g_ApplicationDescriptor.hWnd, GCL_HCURSOR,
                  static_cast<LONG>(reinterpret_cast<intptr_t>(m_hCursor)));
    m_Logger->Log(SetCursor(m_hCursor) ? "SUCCESS\n" : "FAILED\n");
  }
  // The show_system_cursor setting governs both the engine's cursor and the Win32 one.
  const bool bShow = !m_Settings.bHideSystemCursor;
  if (pMouse) pMouse->ShowCursor(bShow ? 1 : 0);
  ShowCursor(bShow ? TRUE : FALSE);
  // With the threaded flag cleared, Run polls the mouse every frame.
  SetFlag(kFlagThreadedMouse, false);
}

void geCGameCore::SetupKeyboardCallbacks() {
  CInputControllersInterface* pInput = g_pZeKorb->GetInputControllersInterface();
  CKeyboardInterface* pKeyboard = pInput ? pInput->GetKeyboard() : nullptr;
  if (!pKeyboard) return;
  ActionPair identity[256];
  // An identity mapping, so each key's action id equals its key code.
  for (DWORD i = 0; i < 256; ++i) identity[i] = {i, i};
  pKeyboard->SetActionMapper(identity, 256);
  pKeyboard->SetCallback(&OnKeyInput);
  pKeyboard->SetCharCallback(&OnCharInput);
}

void geCGameCore::RemoveInputCallbacks() {
  if (!g_pZeKorb || !m_pGameTimer) return;  // no engine input was ever set up
  CInputControllersInterface* pInput = g_pZeKorb->GetInputControllersInterface();
  if (!pInput) return;
  if (CMouseInterface* pMouse = pInput->GetMouse()) pMouse->SetCallback(nullptr);
  if (CKeyboardInterface* pKeyboard = pInput->GetKeyboard()) {
    pKeyboard->SetCallback(nullptr);
    pKeyboard->SetCharCallback(nullptr);
  }
}

// ---- main loop ------------------------------------------------------------------------------

void geCGameCore::Run() {
  // Zeroes m_Message so the first close check sees no message, and makes the timing baseline the
  // game time at the start of Run.
  memset(&m_Message, 0, sizeof m_Message);
  m_UpdateArgument.m_fCurrentTime = GetGameTime();
  m_UpdateArgument.m_fDeltaTime = 0.0f;
  m_FrameTimer.Init();
  if (g_pStatisticsTimer) {
    g_pStatisticsTimer->Resume();
    g_pStatisticsTimer->Reset();
  }
  for (;;) {
    CheckCloseCommand();
    if (m_dwFlags & kFlagQuit) return;
    // Every pending Windows message is handled before a frame is run.
    if (PeekMessageA(&m_Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m_Message);
      DispatchMessageA(&m_Message);
      continue;
    }
    // When AllowASExceptions is exactly 1, script contexts are reported once per frame.
    if (m_Properties.IsRegistred("AllowASExceptions") &&
        static_cast<DWORD>(m_Properties.GetInteger("AllowASExceptions")) == 1 && g_pScriptHost)
      g_pScriptHost->ReportContexts();
    m_FrameTimer.Tick();
    // A reset request is acted on at the start of the frame and cleared after ProcessFrame, so
    // each request gives exactly one reset.
    if (m_dwInputResetRequest == 1) ResetInput();
    UpdateKeyStates();
    SetCursor(m_hCursor);
    if (m_dwFlags & kFlagQuit) m_Message.message = WM_QUIT;
    // This frame draws the render list filled by the previous frame's process pass, and only then
    // advances game time for this frame's update.
    DrawFrame();
    AdvanceGameTime();
    // The mouse is polled unless the threaded flag is set and mouse callbacks have arrived.
    if (!(m_dwFlags & kFlagThreadedMouse) || g_dwMouseCallbacks.load(kRelaxed) == 0) PollMouse();
    if (!ProcessFrame()) continue;
    // Messages wait in the router while the game is paused.
    if (!IsGamePaused()) m_pMessageRouter->DeliverMessages();
    // Run after message delivery, so nodes removed by the delivered messages are released in the
    // same frame.
    ReleaseNodesLeftThisFrame();
    // The last-button values take the current ones after the frame, so the next frame's nodes can
    // see presses and releases as changes.
    m_MouseStatus.dwLastLeft.store(m_MouseStatus.dwLeft.load(kRelaxed), kRelaxed);
    m_MouseStatus.dwLastRight.store(m_MouseStatus.dwRight.load(kRelaxed), kRelaxed);
    m_MouseStatus.dwLastMiddle.store(m_MouseStatus.dwMiddle.load(kRelaxed), kRelaxed);
    // A typed character or key lasts only one frame; if nothing read it during the frame, it is
    // gone.
    g_cLastChar.store(0, kRelaxed);
    g_dwLastKey.store(0, kRelaxed);
    ShowStatistics();
  }
}

void geCGameCore::ResetInput() {
  // The locks are used only once they exist; before MountArchivesAndInitEngine the tables are
  // cleared without them.
  if (m_bLocksCreated) EnterCriticalSection(&m_KeyTableLock);
  geClearKeyTable(g_dwCurrentKeys);
  geClearKeyTable(g_dwLastKeys);
  geClearKeyTable(g_dwIncomingKeys);
  if (m_bLocksCreated) LeaveCriticalSection(&m_KeyTableLock);
  if (!m_pGameTimer) return;
  m_pGameTimer->Reset();
  // The game's time starts again here; the next delta is measured from here, never from before.
  m_UpdateArgument.m_fCurrentTime = m_pGameTimer->GetTime();
}

// The delta is the time since the last frame's stamp. For example, a stamp of 2.000 and a timer
// reading of 2.016 give a delta of 0.016, and 2.016 becomes the new stamp.
void geCGameCore::AdvanceGameTime() {
  if (!m_pGameTimer || m_pGameTimer->IsPaused()) {
    // Nothing moves while the game is paused; its time goes on where it stopped.
    m_UpdateArgument.m_fDeltaTime = 0.0f;
    return;
  }
  const float fNow = m_pGameTimer->GetTime();
  m_UpdateArgument.m_fDeltaTime = fNow - m_UpdateArgument.m_fCurrentTime;
  m_UpdateArgument.m_fCurrentTime = fNow;
}

void geCGameCore::DrawFrame() {
  CD3D9RendererInterface* pRenderer = g_pZeKorb->GetD3DRendererInterface();
  float fMark = geStatisticsTime();
  // The time spent clearing and beginning the frame, and later in fonts, the logo and the flip, is
  // counted in the engine row; the nodes' drawing goes to the render row.
  pRenderer->Clear(kClearAll, 0);
  pRenderer->BeginRendering();
  geAddStatisticsTime(STAT_ROW_ENGINE, fMark);

  fMark = geStatisticsTime();
  Render();
  geAddStatisticsTime(STAT_ROW_RENDER, fMark);

  fMark = geStatisticsTime();
  // Every font draws its queued texts after the nodes, in id order.
  for (auto& [dwID, pFont] : m_FontManager.GetFonts())
    if (pFont) pFont->DrawTexts();
  // The logo is drawn last, after a depth-only clear, so the frame's depth never hides it.
  if ((g_pGameCore->m_dwFlags & kFlagShowLogo) && g_pLogoScene) {
    g_pLogoScene->SetAsActiveScene();
    g_pLogoScene->SetActiveCamera(0);
    // The logo's frame follows game time. For example, 30 frames per second at 2.0 s gives frame
    // 60.
    g_pLogoScene->SetFrame(g_pLogoScene->GetFramesPerSecond() * m_UpdateArgument.m_fCurrentTime);
    g_pLogoScene->PrepareMatrices();
    g_pLogoScene->UpdateHierarchy();
    pRenderer->Clear(kClearDepth, 0);
    g_pLogoScene->Render();
  }
  pRenderer->EndRendering();
  pRenderer->Flip(nullptr, 1);
  geAddStatisticsTime(STAT_ROW_ENGINE, fMark);
}

// When statistics is not 1, a StatisticsScreen node is disabled every frame.
void geCGameCore::ShowStatistics() {
  if (!m_pRootNode) return;
  if (m_Properties.IsRegistred("statistics") &&
      static_cast<DWORD>(m_Properties.GetInteger("statistics")) == 1) {
    ShowStatisticsRows();
    return;
  }
  if (geCBaseNode* pScreen = m_pRootNode->GetNodeByName("StatisticsScreen", 0))
    pScreen->Disable(1);
}

void geCGameCore::ShowStatisticsRows() {
  const float fFrameTime = m_FrameTimer.GetLastFrameTime();
  for (geSStatisticsRow& row : g_StatisticsTable) {
    // A row without its text node keeps accumulating.
    auto* pText = dynamic_cast<geCTextReceiver*>(m_pRootNode->GetNodeByName(row.szNodeName, 0));
    if (!pText) continue;
    char szSeconds[11], szShare[11];
    // A row shows its seconds and their share of the frame. For example, 0.004 s of a 0.016 s
    // frame gives "=0.004 %=0.250", a fraction rather than a percentage.
    snprintf(szSeconds, sizeof szSeconds, "=%1.3f", row.fSeconds);
    // Without a frame time (no performance counter) there is no share to show.
    snprintf(szShare, sizeof szShare, "%2.3f", fFrameTime > 0.0f ? row.fSeconds / fFrameTime : 0.0f);
    const std::string strText = std::string(row.szLabel) + szSeconds + " %=" + szShare;
    pText->SetText(strText.c_str());
    // Each shown row starts again from 0, so the next figure covers one frame.
    row.fSeconds = 0.0f;
  }
  const float fRate = m_FrameTimer.GetFramesPerSecond();
  char szRate[64];
  snprintf(szRate, sizeof szRate, "Frames/Second = %.10g", fRate);
  // The default font is the engine's, whose text entry draws nothing: the rate goes to the first
  // font of the configuration that draws.
  if (geCTexturedFont* pFont = m_FontManager.GetDrawingFont(g_dwDefaultFontID))
    pFont->AddText(0.05f, 0.6f, szRate);
  if (auto* pFps = dynamic_cast<geCTextReceiver*>(m_pRootNode->GetNodeByName("STAT_FPS", 0))) {
    char szFps[512];
    snprintf(szFps, sizeof szFps, "FPS = %3.4f", fRate);
    pFps->SetText(szFps);
  }
}

// Runs the Update pass over the whole tree before the Process pass, and times each into its own
// statistics row.
bool geCGameCore::ProcessFrame() {
  float fMark = geStatisticsTime();
  if (m_pRootNode) m_pRootNode->Update(&m_UpdateArgument);
  geAddStatisticsTime(STAT_ROW_UPDATE, fMark);
  fMark = geStatisticsTime();
  if (m_pRootNode) m_pRootNode->Process(&m_UpdateArgument);
  geAddStatisticsTime(STAT_ROW_PROCESS, fMark);
  // The input reset request is cleared here, after both passes have seen the cleared tables.
  m_dwInputResetRequest = 0;
  return true;
}

void geCGameCore::CheckCloseCommand() {
  // Checks the message last peeked: a close chosen from the window's system menu sets the quit
  // flag, and Run returns at its next check.
  if (m_Message.message == WM_SYSCOMMAND && m_Message.wParam == SC_CLOSE) SetFlag(kFlagQuit, true);
}

void geCGameCore::UpdateKeyStates() {
  // Current moves to last before the incoming keys become current, so each frame can compare this
  // frame's keys with the last.
  geCopyKeyTable(g_dwLastKeys, g_dwCurrentKeys);
  geCopyKeyTable(g_dwCurrentKeys, g_dwIncomingKeys);
}

void geCGameCore::DrawProgressBar() {
  if (!m_pRootNode || !g_pZeKorb) return;
  auto* pBar = dynamic_cast<CGameProgress*>(m_pRootNode->GetNodeByName("ProgressBar", 0));
  // A bar without a scene has nothing to show: the screen is left as it is.
  if (!pBar || !pBar->IsEnabled() || !pBar->GetOwnScene()) return;
  CD3D9RendererInterface* pRenderer = g_pZeKorb->GetD3DRendererInterface();
  pRenderer->Clear(kClearAll, 0);
  pRenderer->BeginRendering();
  pBar->SetProgress(m_dwProgressFrame);
  pBar->Update(&m_UpdateArgument);
  pBar->Process(&m_UpdateArgument);
  pBar->Render(kClearAll);
  pRenderer->EndRendering();
  pRenderer->Flip(nullptr, 1);
  // The bar's frame advances once per call and wraps after the scene's last frame. For example,
  // with last frame 30 it shows 0 through 30 and then 0 again.
  if (++m_dwProgressFrame > pBar->GetOwnScene()->GetLastFrame()) m_dwProgressFrame = 0;
}

void geCGameCore::ProcessMessage(geMessage*) {}

void geCGameCore::Render() {
  // A node taken out of the tree since it asked to be drawn is not drawn.
  if (g_pZeKorb && !m_mapRenderList.empty())
    for (auto& [key, pNode] : m_mapRenderList)
      if (pNode->GetTreeRoot() == m_pRootNode.Get()) pNode->Render(kClearAll);
  // The list is cleared even when nothing was drawn, so each frame's process pass fills it anew.
  m_mapRenderList.clear();
}

void geCGameCore::ReleaseNodesLeftThisFrame() {
  // Entries for nodes that left the tree are dropped before the held references go, so the render
  // list never points at a released node.
  std::erase_if(m_mapRenderList, [&](const auto& entry) {
    return entry.second->GetTreeRoot() != m_pRootNode.Get();
  });
  // Repeats until a pass leaves the list empty, so entries added while the held nodes are released
  // are released too.
  while (!m_vNodesLeftThisFrame.empty()) {
    std::vector<geTRefPtr<geCBaseNode>> vLeft;
    vLeft.swap(m_vNodesLeftThisFrame);
  }
}

void geCGameCore::ReservedHook(DWORD, DWORD) {}

void geCGameCore::ExitGame() { SetFlag(kFlagQuit, true); }

void geCGameCore::AddToRenderList(DWORD dwKey, geCBaseNode* pNode) {
  // A null node is ignored; the key decides the drawing order.
  if (pNode) m_mapRenderList.emplace(dwKey, pNode);
}

void geCGameCore::PollMouse() {
  geStorePolledButtons(*this, static_cast<WORD>(GetAsyncKeyState(VK_LBUTTON)),
                       static_cast<WORD>(GetAsyncKeyState(VK_RBUTTON)));
  ReadCursor();
}

// The cursor is scaled with the settings' size, which SetResolution keeps equal to the engine's.
void geCGameCore::ReadCursor() { geReadCursor(m_MouseStatus, m_Settings.wWidth, m_Settings.wHeight); }

void geCGameCore::SetProjectionMode(DWORD dwMode) {
  CD3D9RendererInterface* pRenderer = g_pZeKorb->GetD3DRendererInterface();
  D3DXMATRIX projection, identity;
  D3DXMatrixIdentity(&identity);
  const bool b2D = dwMode == 1;
  // In 2D the projection spans the engine's configured size, with the origin in a corner.
  if (b2D) {
    const ZeKorbConfig* pConfig = g_pZeKorb->GetConfiguration();
    D3DXMatrixOrthoOffCenterRH(&projection, 0.0f, pConfig->wWidth, 0.0f, pConfig->wHeight, 0.0f,
                               10.0f);
  } else {
    D3DXMatrixPerspectiveFovLH(&projection, 45.0f,
                               static_cast<float>(m_Settings.wHeight) / m_Settings.wWidth, 0.0f,
                               100.0f);
  }
  SetMatrix(pRenderer, D3DTS_PROJECTION, projection);
  SetMatrix(pRenderer, D3DTS_WORLD, identity);
  SetMatrix(pRenderer, D3DTS_VIEW, identity);
  // In 2D there is no depth test, no lighting and no culling, so flat quads are drawn in call
  // order whichever way they wind.
  pRenderer->SetRenderState(D3DRS_ZENABLE, b2D ? 0 : 1);
  pRenderer->SetRenderState(D3DRS_LIGHTING, b2D ? 0 : 1);
  pRenderer->SetRenderState(D3DRS_CULLMODE, b2D ? D3DCULL_NONE : D3DCULL_CW);
}

bool geCGameCore::SetResolution(DWORD dwWidth, DWORD dwHeight) {
  // A size cut to 16 bits, or one the device cannot be made at, would end the game.
  const auto usable = [](DWORD dwSide) {
    return dwSide >= kMinScreenSide && dwSide <= kMaxScreenSide;
  };
  bool bChanged = usable(dwWidth) && usable(dwHeight);
  if (bChanged) {
    ZeKorbConfig config = *g_pZeKorb->GetConfiguration();
    config.wWidth = static_cast<WORD>(dwWidth);
    config.wHeight = static_cast<WORD>(dwHeight);
    // Listeners free their device objects before the engine's configuration is changed.
    for (geCVideoModeListener* pNode : m_vVideoModeNodes) pNode->ReleaseDeviceObjects();
    bChanged = g_pZeKorb->ChangeConfiguration(&config) != 0;
  }
  if (!bChanged) {
    m_Logger->Log("ERR; cna't change resolution to %dx%d", static_cast<int>(dwWidth),
                  static_cast<int>(dwHeight));
    return false;
  }
  // The settings take the size the engine reports, not the size that was asked for.
  const ZeKorbConfig* pCurrent = g_pZeKorb->GetConfiguration();
  m_Settings.wWidth = pCurrent->wWidth;
  m_Settings.wHeight = pCurrent->wHeight;
  for (geCVideoModeListener* pNode : m_vVideoModeNodes) pNode->RestoreDeviceObjects();
  return true;
}

// ---- accessors ------------------------------------------------------------------------------

float geCGameCore::GetGameTime() const { return m_pGameTimer ? m_pGameTimer->GetTime() : 0.0f; }

void geCGameCore::PauseGame() {
  if (m_pGameTimer) m_pGameTimer->Pause();
}

void geCGameCore::ResumeGame() {
  if (m_pGameTimer) m_pGameTimer->Resume();
}

bool geCGameCore::IsGamePaused() const { return m_pGameTimer && m_pGameTimer->IsPaused(); }

// Exchanging with 0 hands each character out once.
BYTE geCGameCore::GetCharFromKeyboard() { return g_cLastChar.exchange(0, kRelaxed); }

void geCGameCore::RegisterGameMesh(CMeshInterface* pMesh, DWORD dwObjectID) {
  m_mapGameMeshes.emplace(pMesh, dwObjectID);
}

void geCGameCore::UnregisterGameMesh(CMeshInterface* pMesh, DWORD dwObjectID) {
  // Only the pairs that link this mesh to this object id are erased; other owners of the same mesh
  // stay.
  auto [first, last] = m_mapGameMeshes.equal_range(pMesh);
  while (first != last) first = first->second == dwObjectID ? m_mapGameMeshes.erase(first) : ++first;
}

// ---- sounds by name -------------------------------------------------------------------------

bool geCGameCore::AddAliasedStream(const char* szFile, const char* szAccessName, DWORD dwFlags,
                                   DWORD dwKind) {
  // A null file or name is treated as "".
  const char* szSafeFile = szFile ? szFile : "";
  const char* szSafeName = szAccessName ? szAccessName : "";
  const DWORD dwID =
      geCTonarisManager::LoadNamedStream(szSafeFile, szSafeName, dwFlags, dwKind, *m_Logger);
  m_mapSoundAliases.emplace(szSafeName, dwID);
  // A load that failed is reported: the name is there, but plays nothing.
  return dwID != 0;
}

bool geCGameCore::AddNewSound(const char* szFile, const char* szAccessName) {
  return AddAliasedStream(szFile, szAccessName, geTonarisStreamFlags(false), kTonarisKindSound);
}

bool geCGameCore::AddNewTonaris(const char* szFile, const char* szAccessName, bool bLoop) {
  return AddAliasedStream(szFile, szAccessName, geTonarisStreamFlags(bLoop), kTonarisKindMusic);
}

void geCGameCore::PlayTonarisByName(const char* szName) {
  // A name with no stream does nothing.
  if (TonarisStream* pStream = geCTonarisManager::FindStreamByName(m_mapSoundAliases, szName)) pStream->Play();
}

void geCGameCore::StopTonarisByName(const char* szName) {
  // Reset before Stop; an unknown name does nothing.
  if (TonarisStream* pStream = geCTonarisManager::FindStreamByName(m_mapSoundAliases, szName)) {
    pStream->Reset();
    pStream->Stop();
  }
}

namespace {

void SetStreamVolumes(const std::map<DWORD, TonarisStream*>& mapStreams, int nVolume) {
  for (const auto& [dwID, pStream] : mapStreams)
    if (pStream) pStream->SetVolume(nVolume);
}

}  // namespace

void geCGameCore::SetMusicVolume(int nVolume) {
  // Kept both in the core and in the global, then applied to every loaded music stream; null
  // entries are skipped.
  m_nMusicVolume = g_nMusicVolume = nVolume;
  SetStreamVolumes(g_mapTonarisMusic, nVolume);
}

void geCGameCore::SetSoundFxVolume(int nVolume) {
  m_nSoundFxVolume = g_nSoundVolume = nVolume;
  SetStreamVolumes(g_mapTonarisSounds, nVolume);
}

BYTE geCGameCore::CheckAnyKey() {
  // Returns the low byte of the last key, once; Run also clears it at the end of each frame.
  return static_cast<BYTE>(g_dwLastKey.exchange(0, kRelaxed) & 0xFF);
}
