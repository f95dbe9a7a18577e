/*
 * Builds the game on top of the framework core: it adds the game's node types and settings, runs
 * start-up in a fixed order (commercials, inputs, level setup, level scan, game script, key
 * bindings, menus) and carries out level changes. LoadLevel and UnloadLevel only set flags, which
 * ProcessFrame acts on at the start of a later frame. Levels are folders whose config.xml holds a
 * named <Node>. A copy of each is added to the <Game> element, and loading builds the level from a
 * copy of that copy. The game script module runs main() once at start-up and gets per-frame and
 * message events through RunGameModuleEvent.
 */
#include "cpelto/PeltoCore.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ZKDXInterface.h"
#include "cpelto/CommercialScreens.h"
#include "cpelto/EntityWalking.h"
#include "cpelto/GameCamera.h"
#include "cpelto/GameInputs.h"
#include "cpelto/JoystickButtonMap.h"
#include "cpelto/KeyBindingsFile.h"
#include "cpelto/LevelFileCheck.h"
#include "cpelto/MenuAviElement.h"
#include "cpelto/MenuPicture.h"
#include "cpelto/MenuScreen.h"
#include "cpelto/MenuText.h"
#include "cpelto/MovableObject.h"
#include "cpelto/OpenAL.h"
#include "cpelto/PeltoFurniture.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoMiniLevel.h"
#include "cpelto/PeltoPlayer.h"
#include "cpelto/PeltoWall.h"
#include "cpelto/ScriptGameInterface.h"
#include "framework/BaseNode.h"
#include "framework/EngineGlobals.h"
#include "framework/FatalError.h"
#include "framework/FileExists.h"
#include "framework/LogNodes.h"
#include "framework/Logger.h"
#include "framework/NodeFactory.h"
#include "framework/ScriptEvent.h"
#include "framework/SceneFileFailures.h"
#include "framework/ScriptHost.h"
#include "framework/StatisticsTable.h"
#include "framework/TextReceiver.h"
#include "framework/XmlDocument.h"

using namespace AngelScript;

namespace {

// Pairs the type name that XML nodes give with the function that creates that class.
struct GameNodeType {
  const char* szName;
  geNodeCreator pCreator;
};

// The game's node types, registered after the framework's. The game's own classes take their
// places before the configuration node, in this order: "Level", "MiniLevel", "PeltoWall",
// "PeltoPlayer", "Furniture", "EntityWalking", "GameCamera", "MovableObject", "MenuScreen",
// "MenuPicture", "MenuText", "MenuAviElement".
const GameNodeType kGameNodeTypes[] = {
    {"Level", &CreateNodeOfClass<CPeltoLevel>},
    {"MiniLevel", &CreateNodeOfClass<CPeltoMiniLevel>},
    {"PeltoWall", &CreateNodeOfClass<CPeltoWall>},
    {"PeltoPlayer", &CreateNodeOfClass<CPeltoPlayer>},
    {"Furniture", &CreateNodeOfClass<CPeltoFurniture>},
    {"EntityWalking", &CreateNodeOfClass<CEntityWalking>},
    {"GameCamera", &CreateNodeOfClass<cpelto::CCamera>},
    {"MovableObject", &CreateNodeOfClass<CMovableObject>},
    {"MenuScreen", &CreateNodeOfClass<CMenuScreen>},
    {"MenuPicture", &CreateNodeOfClass<CMenuPicture>},
    {"MenuText", &CreateNodeOfClass<CMenuText>},
    {"MenuAviElement", &CreateNodeOfClass<CMenuAviElement>},
    {"ConfigurationNode", &CreateNodeOfClass<geCConfigurationNode>},
};

// Written to the script logger, not the game logger.
void LogScriptCallError(const char* szFunction) {
  g_ScriptLogger.Log("Unexpected error during script execution (calling %s() function\n",
                     szFunction);
}

// The program cannot run without its level setup.
[[noreturn]] void LevelSetupFailure(const char* szWhat) {
  // The message is the given text followed by the setup file's name in quotes, for example Can't
  // load followed by that quoted name.
  const std::string strText = std::string(szWhat) + " '" + CPeltoCore::kLevelSetupFile + "'";
  g_GameLogger.Log("ERROR: %s\n", strText.c_str());
  // Being [[noreturn]] lets LoadLevelSetup go on to use the document without checking again.
  geFatalError("Error", strText.c_str());
}

}  // namespace

CPeltoCore::CPeltoCore(HINSTANCE hInstance, const char* szCommandLine, DWORD dwShowCommand)
    : geCGameCore(hInstance, szCommandLine, dwShowCommand),
      m_KeyBindings(DefaultKeyBindings()) {
  // One device for the whole program: a core made again in the same process keeps it.
  if (!COpenAL::GetInstance()) new COpenAL();
}

CPeltoCore::~CPeltoCore() {
  // The inputs made in CreateGameInputs are freed with the core; the current level reference is
  // dropped after them.
  delete CGameInputs::GetInstance();
  m_pCurrentLevel.Reset();
}

size_t CPeltoCore::GetClassSize() const { return sizeof(CPeltoCore); }

void CPeltoCore::RegisterScriptInterface() {
  geCGameCore::RegisterScriptInterface();
  RegisterGameScriptInterface(*this);
}

std::vector<std::string> CPeltoCore::GetSettingNames() const {
  std::vector<std::string> vNames = geCGameCore::GetSettingNames();
  vNames.insert(vNames.end(), {CCommercialScreens::kTimeProperty, "MergeMap", "CleanLevelAfterLoad",
                               "ShowBBox", "ActiveMouseCamera", "SmoothAVI"});
  return vNames;
}

bool CPeltoCore::RegisterNodeTypes() {
  // Every registration is attempted; a name taken already keeps its first creator.
  bool bAll = geCGameCore::RegisterNodeTypes();
  // &= keeps a false once any registration fails, yet still tries every later one.
  for (const GameNodeType& type : kGameNodeTypes)
    bAll &= RegisterNodeCreator(type.szName, type.pCreator);
  return bAll;
}

// ---- start-up -------------------------------------------------------------------------------

void CPeltoCore::CreateManagers() {
  geCGameCore::CreateManagers();
  m_WindowsUtilities.CreateActiveDesktop();
  CreateGameInputs();
  ShowCommercials();
  // Runs before LoadKeybindings, so the buttons are mapped from the bindings as they stand at this
  // point, which are the defaults the constructor set.
  MapJoystickButtonsFromBindings();
  // Must come before anything that reads m_pGameElement; a missing file or <Game> element ends the
  // program.
  LoadLevelSetup();
  // AutoCreate nodes are built first, then their textures are loaded and the script modules reset
  // so that scripts see the new nodes.
  if (TiXmlElement* pAutoCreate = m_pGameElement->FirstChildElement("AutoCreate")) {
    m_pRootNode->CreateChildrenFromXML(pAutoCreate);
    LoadAllTextures();
    ResetScriptModules();
  }
  PreprocessXml(m_pGameElement);
  // Appends the level copies to <Game> after preprocessing, so the copies are not preprocessed
  // with it.
  ScanLevels(kLevelsFolder, "*.*");
  ResetScriptModules();
  LoadGameModule();
  LoadKeybindings();
  // Only MenuScreen nodes of <Game> are created now. The level copies are <Node> children too, but
  // they are created only when a level loads.
  for (TiXmlElement* pNode = m_pGameElement->FirstChildElement("Node"); pNode;
       pNode = pNode->NextSiblingElement("Node")) {
    const char* szType = pNode->Attribute("Type");
    if (szType && strcmp(szType, "MenuScreen") == 0) m_pRootNode->CreateChildFromXML(pNode);
  }
  CreateMenu();
  LogNodes(m_pRootNode.Get());
  // Reset once more after every start-up node exists.
  ResetScriptModules();
}

void CPeltoCore::ShowCommercials() {
  if (!g_pZeKorb) return;
  const ZeKorbConfig* pConfig = g_pZeKorb->GetConfiguration();
  // Falls back to the commercial class's default time when the setting isn't registered.
  const float fDisplayTime = m_Properties.IsRegistred(CCommercialScreens::kTimeProperty)
                                 ? m_Properties.GetFloat(CCommercialScreens::kTimeProperty)
                                 : CCommercialScreens::kDefaultDisplayTime;
  // Uses 800×600 when the engine gives no configuration.
  CCommercialScreens(g_pZeKorb->GetD3DRendererInterface(), m_pGameTimer,
                     pConfig ? pConfig->wWidth : 800, pConfig ? pConfig->wHeight : 600)
      .Show(fDisplayTime);
}

void CPeltoCore::LoadLevelSetup() {
  // Checked before loading, so a missing file fails with its own message.
  if (!FileExists(kLevelSetupFile)) LevelSetupFailure("Can't load");
  m_LevelSetup = LoadXmlDocument(kLevelSetupFile);
  m_pGameElement = m_LevelSetup.FirstChildElement("Game");
  if (!m_pGameElement) LevelSetupFailure("No <Game> element in");
}

void CPeltoCore::CreateGameInputs() {
  // A core made again in the same process sets the devices up afresh.
  delete CGameInputs::GetInstance();
  CGameInputs* pInputs = new CGameInputs();
  // Without the engine the devices are set up with no window handle.
  pInputs->Init(g_pZeKorb ? g_pZeKorb->GetWindowHandle() : nullptr, CGameInputs::kDeviceJoystick);
}

void CPeltoCore::MapJoystickButtonsFromBindings() {
  // The array index is the joystick button number: button 0 takes strite_left and button 7 takes
  // shoot.
  const DWORD adwKeys[] = {m_KeyBindings.strite_left, m_KeyBindings.strite_right,
                           m_KeyBindings.show_map,    m_KeyBindings.camera_one,
                           m_KeyBindings.camera_two,  m_KeyBindings.camera_fpp,
                           m_KeyBindings.jump,        m_KeyBindings.shoot};
  for (int nButton = 0; nButton < 8; ++nButton) g_JoystickButtonMap.Map(nButton, adwKeys[nButton]);
}

void CPeltoCore::LoadKeybindings() { KeyBindingsFile::Load(m_KeyBindings); }

void CPeltoCore::SaveKeybindings() { KeyBindingsFile::Save(m_KeyBindings); }

void CPeltoCore::LoadGameModule() {
  const char* szScript = m_pGameElement->Attribute("Script");
  if (!szScript || !g_pScriptHost) return;
  // Without a Script attribute or a script host, no module is loaded and RunGameModuleEvent does
  // nothing for the rest of the run.
  m_pGameScriptContext = g_pScriptHost->LoadScriptModule(szScript, kGameModule, "GameCore");
  ResetScriptModules();
  if (!m_pGameScriptContext) return;
  const float fStart = geStatisticsTime();
  asIScriptModule* pModule = g_pScriptEngine->GetModule(kGameModule, asGM_ONLY_IF_EXISTS);
  asIScriptFunction* pMain = pModule ? pModule->GetFunctionByDecl("void main()") : nullptr;
  // main() runs once here; a negative result means the script failed, and ReportExecution is given
  // the same result either way.
  const int nResult = geRunScriptEvent(m_pGameScriptContext, pMain, {nullptr, false, nullptr});
  if (nResult < 0) LogScriptCallError("main");
  ReportExecution(m_pGameScriptContext, nResult);
  // The time spent, including the function lookup, is counted in the script row of the statistics.
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
}

void CPeltoCore::CreateMenu() {
  m_MenuDocument = LoadXmlDocument(kMenuFile);
  for (TiXmlElement* pNode = m_MenuDocument.FirstChildElement("Node"); pNode;
       pNode = pNode->NextSiblingElement("Node"))
    m_pRootNode->CreateChildFromXML(pNode);
}

// ---- levels ---------------------------------------------------------------------------------

void CPeltoCore::ScanLevels(const char* szFolder, const char* szPattern) {
  const std::string strFolder = szFolder ? szFolder : "";
  WIN32_FIND_DATAA found;
  // The pattern is appended straight to the folder, so the folder must end with its separator. A
  // null folder or pattern counts as empty.
  HANDLE hSearch = FindFirstFileA((strFolder + (szPattern ? szPattern : "")).c_str(), &found);
  // Failing to start the search, even when no levels exist, ends the program.
  if (hSearch == INVALID_HANDLE_VALUE) {
    char szText[255];
    snprintf(szText, sizeof szText, "please contact with author\nGetLastError()==%d",
             static_cast<int>(GetLastError()));
    g_GameLogger.Log("ERROR: can't search the levels in '%s'\n", strFolder.c_str());
    geFatalError("Internal Error", szText);
  }
  do {
    // A '.' in the name also skips "." and "..".
    if (strchr(found.cFileName, '.') || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    // A folder Forest gives the folder path + Forest\config.xml.
    AddLevel(strFolder + found.cFileName + "\\config.xml");
  } while (FindNextFileA(hSearch, &found));
  FindClose(hSearch);
}

void CPeltoCore::AddLevel(const std::string& strConfigFile) {
  // Folders without config.xml, or whose file has no root <Node>, are skipped without a log entry.
  if (!FileExists(strConfigFile.c_str())) return;
  TiXmlDocument document = LoadXmlDocument(strConfigFile.c_str());
  const TiXmlElement* pLevel = document.FirstChildElement("Node");
  if (!pLevel) return;
  const char* szName = pLevel->Attribute("Name");
  if (!szName) {
    g_GameLogger.Log("WARNING: level in '%s' has no Name, skipped\n", strConfigFile.c_str());
    return;
  }
  CheckLevelFile(pLevel);
  // A folder copied from another level and left with its name would never load: the level found
  // first keeps the name.
  if (const TiXmlElement* pFirst = FindLevelElement(szName))
    geWarnAboutXml(pLevel,
                   "a level named %s is already read from %s, so that one is loaded and this one "
                   "never is (give this <Node> a Name of its own)",
                   szName, geXmlFileOf(pFirst).c_str());
  // The copy is read when the level loads, long after its document is gone.
  geMarkXmlFile(m_pGameElement->InsertEndChild(*pLevel), strConfigFile);
  // Names are kept in scan order, duplicates included; GetLevelName indexes this list.
  m_vLevelNames.emplace_back(szName);
}

std::string CPeltoCore::GetLevelName(int nIndex) const {
  // An index out of range gives an empty string rather than failing.
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vLevelNames.size()) return std::string();
  return m_vLevelNames[static_cast<size_t>(nIndex)];
}

void CPeltoCore::LoadLevel(const char* szName) {
  // Only records the request; a second call before the next frame replaces the first.
  m_strPendingLevel = szName ? szName : "";
  m_bLoadPending = 1;
}

void CPeltoCore::UnloadLevel() {
  // Ignored when no level is loaded or an unload is already waiting.
  if (!m_pCurrentLevel || m_bUnloadPending) return;
  m_bUnloadPending = 1;
  if (geCBaseNode* pHud = FindNode("HUDScreen")) pHud->Disable(1);
  // Resumed so that the next frames run and carry out the unload.
  ResumeGame();
}

TiXmlElement* CPeltoCore::FindLevelElement(const std::string& strName) const {
  // Searches the direct <Node> children of <Game>, menu screens included; the first match wins,
  // which is why the level scanned first keeps a shared name.
  for (TiXmlElement* pNode = m_pGameElement ? m_pGameElement->FirstChildElement("Node") : nullptr;
       pNode; pNode = pNode->NextSiblingElement("Node")) {
    const char* szName = pNode->Attribute("Name");
    if (szName && strName == szName) return pNode;
  }
  return nullptr;
}

void CPeltoCore::LoadPendingLevel() {
  // Scripts run while the level is built may ask for the next change already: the request is
  // taken before they run.
  const std::string strName = m_strPendingLevel;
  m_bLoadPending = 0;
  const char* szName = strName.c_str();
  g_GameLogger.Log(">> Loading level '%s'\n", szName);
  TiXmlElement* pElement = FindLevelElement(strName);
  if (!pElement) {
    g_GameLogger.Log("  - WARNNING, level '%s' NOT found\n", szName);
    // The current level stays loaded when the requested one is not found.
    ShowLevelNotFound(strName);
    return;
  }
  geCBaseNode* pLevel = nullptr;
  {
    // A file that many of the level's nodes name and that can't be opened is logged once.
    const geCSceneFileFailures load;
    // Scripts may add to and take from its nodes' elements: that stays with this load.
    pLevel = m_pRootNode->CreateChildFromCopyOf(*pElement);
  }
  if (!pLevel) {
    g_GameLogger.Log("  - ERROR: level '%s' could not be created\n", szName);
    return;
  }
  // Set only when creation succeeds.
  m_pCurrentLevel = pLevel;
  g_GameLogger.Log("  - Found level '%s'\n", szName);
  // Reset first so that scripts see the new level's nodes, then the new textures are loaded.
  ResetScriptModules();
  LoadAllTextures();
  LogNodes(m_pRootNode.Get());
  // The HUD that UnloadLevel disabled is shown again.
  if (geCBaseNode* pHud = FindNode("HUDScreen")) pHud->Enable(1);
  ClearSocketDistance();
}

void CPeltoCore::ShowLevelNotFound(const std::string& strName) const {
  const std::string strLevels =
      geJoinNames(m_vLevelNames, [](const std::string& strLevel) { return strLevel; });
  const std::string strText =
      "There is no level named '" + strName + "' (a level is named by the Name of the <Node> in " +
      kLevelsFolder +
      "FOLDER\\config.xml; the levels: " + (strLevels.empty() ? "none" : strLevels) + ")";
  g_GameLogger.Log("ERROR: %s\n", strText.c_str());
  geErrorBox("Vantor - Level Error", strText.c_str());
}

void CPeltoCore::UnloadCurrentLevel() {
  if (m_pCurrentLevel) {
    // Disabled before it is taken out of the tree.
    m_pCurrentLevel->Disable(1);
    m_pRootNode->RemoveChild(m_pCurrentLevel.Get());
  }
  LogNodes(m_pRootNode.Get());
  m_pCurrentLevel.Reset();
  // Cleared even when there was no level, so a stale request can't block later unloads.
  m_bUnloadPending = 0;
}

geCBaseNode* CPeltoCore::FindNode(const char* szName) const {
  geCBaseNode* pNode = m_pRootNode ? m_pRootNode->GetNodeByName(szName, 0) : nullptr;
  // Every miss is logged, including the HUD and SocketDistance lookups made on each level change.
  if (!pNode) g_GameLogger.Log("WARNING: node '%s' NOT found\n", szName);
  return pNode;
}

void CPeltoCore::ClearSocketDistance() {
  geCBaseNode* pNode = FindNode("SocketDistance");
  if (!pNode) return;
  // Checked by class name first, so only a CMenuText node is cleared, even when other classes also
  // receive text.
  auto* pText = pNode->IsKindOf("CMenuText") ? dynamic_cast<geCTextReceiver*>(pNode) : nullptr;
  if (!pText) {
    g_GameLogger.Log("WARNING: node 'SocketDistance' is no text (class %s)\n",
                     pNode->GetClassName());
    return;
  }
  pText->SetText("");
}

// ---- frame ----------------------------------------------------------------------------------

bool CPeltoCore::ProcessFrame() {
  // The script event runs before any level change this frame, so it still sees the old level.
  RunGameModuleEvent("OnProcessGame", {"geSUpdateArgument", false, &m_UpdateArgument});
  if (GetInputResetRequest()) ConfineCursor();
  // An unload and a load never happen in the same frame.
  if (m_bUnloadPending) {
    // A load waiting as well follows in the next frame.
    UnloadCurrentLevel();
    geCGameCore::ProcessFrame();
    return true;
  }
  if (m_bLoadPending) LoadPendingLevel();
  geCGameCore::ProcessFrame();
  return true;
}

void CPeltoCore::UpdateKeyStates() {
  CGameInputs* pInputs = CGameInputs::GetInstance();
  // Polled first so the joystick keys reflect this frame; the base class reads the keys after they
  // are fed.
  if (pInputs) pInputs->Poll();
  m_JoystickKeys.Feed(pInputs, m_KeyBindings, g_JoystickButtonMap);
  geCGameCore::UpdateKeyStates();
}

void CPeltoCore::ConfineCursor() {
  HWND hWnd = g_pZeKorb ? g_pZeKorb->GetWindowHandle() : nullptr;
  RECT client;
  // Without a window there is nothing to confine the cursor to.
  if (!GetClientRect(hWnd, &client)) return;
  POINT topLeft = {client.left, client.top};
  POINT bottomRight = {client.right, client.bottom};
  ClientToScreen(hWnd, &topLeft);
  ClientToScreen(hWnd, &bottomRight);
  // The cursor is moved only on the first confinement; later calls just clip it again to the
  // current client area.
  if (!m_dwCursorClipped) SetCursorPos(bottomRight.x / 2, bottomRight.y / 2);
  const RECT clip = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ClipCursor(&clip);
  m_dwCursorClipped = 1;
}

void CPeltoCore::ProcessMessage(geMessage* pMessage) {
  RunGameModuleEvent("geCGameCore_ProcessMessage", {"geMessage", false, pMessage});
}

void CPeltoCore::Render() { geCGameCore::Render(); }

void CPeltoCore::RunGameModuleEvent(const char* szFunction, const geSScriptArgument& argument) {
  // Without a loaded game module no event runs and no time is counted.
  if (!m_pGameScriptContext) return;
  const float fStart = geStatisticsTime();
  asIScriptFunction* pFunction = geFindScriptFunction(kGameModule, szFunction);
  // A function the script does not define is skipped without logging.
  if (pFunction && geRunScriptEvent(m_pGameScriptContext, pFunction, argument) < 0)
    LogScriptCallError(szFunction);
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
}

void CPeltoCore::LoadAllTextures() {
  CD3D9RendererInterface* pRenderer = g_pZeKorb ? g_pZeKorb->GetD3DRendererInterface() : nullptr;
  if (CTextureStorageInterface* pTextures = pRenderer ? pRenderer->GetTextureStorageInterface()
                                                      : nullptr)
    pTextures->LoadAllTextures();
}

void CPeltoCore::ResetScriptModules() {
  if (g_pScriptHost) g_pScriptHost->ResetModules();
}
