/*
 * Connects the game's scripts to its core. Small wrapper functions adapt strings, key tables,
 * mouse state, sound, settings and mesh lookups to script signatures, and three functions register
 * them. geRegisterScriptFirstGlobals adds early global functions, geRegisterScriptCoreMembers adds
 * the methods of geCGameCore, and geRegisterScriptLastGlobals adds the remaining globals,
 * including the GameCore handle and logging. Wrappers registered as core methods take the core as
 * their last parameter.
 */
#include "framework/ScriptCoreMembers.h"

#include <windows.h>

#include <iterator>
#include <string>

#include "ZKDXInterface.h"
#include "framework/BaseNode.h"
#include "framework/EngineGlobals.h"
#include "framework/GameCore.h"
#include "framework/LogNodes.h"
#include "framework/Logger.h"
#include "framework/MouseDirection.h"
#include "framework/RenderableObject.h"
#include "framework/ScriptHost.h"
#include "framework/ScriptIndex.h"
#include "framework/ScriptMaths.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"
#include "framework/Substring.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// The script name of the core type, which owns every method registered in
// geRegisterScriptCoreMembers.
constexpr const char* kCore = "geCGameCore";
// The engine setting that ShadowsSetting asks AddSetting for on each call.
constexpr const char* kShadowsSetting = "shadows";
// The font LogToScreen uses when no font is named; if the font manager has no font by this name,
// the text is dropped.
constexpr const char* kScreenFont = "CreditsFont";

// ---- global functions ----
std::string Substring(std::string text, asUINT dwNum, asBYTE ch) {
  return GetSubstring(text, dwNum, ch);
}
// The whole folder, however long (folders here run past Windows' 260 characters): asked for its
// length first.
bstr ApplicationDirectory() {
  // The first call returns the size needed including the terminator: for "C:\Game" it returns 8,
  // so the buffer is 8 zero bytes.
  std::string strDirectory(GetCurrentDirectoryA(0, nullptr), '\0');
  const DWORD dwLength =
      GetCurrentDirectoryA(static_cast<DWORD>(strDirectory.size()), strDirectory.data());
  // A good second call returns the length without the terminator (7 for "C:\Game", below 8). A
  // result that is not below the buffer size means the folder grew between the two calls, and the
  // directory then comes back empty.
  bstr directory(strDirectory.data(), dwLength < strDirectory.size() ? dwLength : 0);
  // One trailing separator is dropped when the text is longer than one character, so "C:\Game\"
  // becomes "C:\Game".
  if (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/'))
    directory.pop_back();
  return directory;
}
// Only a renderable object answers as one: anything else would run game-object code on a node
// that has none of its fields.
geCRenderableObject* RenderableObject(geCBaseNode* pNode) {
  // A null node returns null without being asked its kind.
  return pNode && pNode->IsKindOf("geCRenderableObject") ? static_cast<geCRenderableObject*>(pNode)
                                                         : nullptr;
}
asUINT Contains(std::string text, std::string what) {
  // Answers 1 or 0 because the script signature returns uint. An empty `what` is found in any
  // text, so it gives 1.
  return text.find(what) != std::string::npos ? 1 : 0;
}
bstr RemoveLast(bstr text) {
  // Empty text comes back empty rather than reaching pop_back.
  if (!text.empty()) text.pop_back();
  return text;
}
bstr AddCharacter(bstr text, asBYTE ch) { return text + static_cast<char>(ch); }
// The uint is narrowed to one CHAR before the Windows test, so only its low byte counts: 0x141 is
// tested as 0x41, 'A', and gives 1.
asUINT IsAlpha(asUINT dwCharacter) { return IsCharAlphaA(static_cast<CHAR>(dwCharacter)) ? 1 : 0; }
CVector3 MouseDirection(CSceneInterface* pScene) {
  // Both coordinates are loaded separately with relaxed ordering from the core's mouse status, and
  // GetMouseDirection gets null as its first argument.
  const geMouseStatus* pStatus = g_pGameCore->GetMouseStatus();
  return GetMouseDirection(nullptr, pScene, pStatus->fMouseX.load(std::memory_order_relaxed),
                           pStatus->fMouseY.load(std::memory_order_relaxed));
}
std::string String(bstr text) { return text; }
void Log(const std::string& text) { g_ScriptLogger.Log("%s", text.c_str()); }
void LogDebug(bstr text) {
  // The text goes to the debugger output first and then to the script log through Log.
  OutputDebugStringA(text.c_str());
  Log(text);
}
void LogToFont(const char* szFont, float x, float y, const std::string& text) {
  // An unknown font name makes the call do nothing.
  if (geCTexturedFont* pFont = g_pGameCore->GetFontManager().GetFontByName(szFont))
    pFont->AddText(x, y, text.c_str());
}
void LogToScreen(float x, float y, const std::string& text) { LogToFont(kScreenFont, x, y, text); }
void LogToNamedFont(bstr font, float x, float y, bstr text) { LogToFont(font.c_str(), x, y, text); }
asUINT Random(asUINT dwMin, asUINT dwMax) { return geRandom(dwMin, dwMax); }

// ---- the core ----
asUINT CharFromKeyboard(geCGameCore* pCore) { return pCore->GetCharFromKeyboard(); }
void PlayByName(std::string name, geCGameCore* pCore) { pCore->PlayTonarisByName(name.c_str()); }
void StopByName(std::string name, geCGameCore* pCore) { pCore->StopTonarisByName(name.c_str()); }
bool AddNewSound(std::string file, std::string name, geCGameCore* pCore) {
  return pCore->AddNewSound(file.c_str(), name.c_str());
}
bool AddNewTonaris(std::string file, std::string name, bool bLoop, geCGameCore* pCore) {
  return pCore->AddNewTonaris(file.c_str(), name.c_str(), bLoop);
}
// Walks the core's game-mesh registry in its order and returns the first other mesh the engine
// reports a collision with, passing 3 where the script method CheckCollisionWith passes 2. A null
// mesh, or no collision, gives null.
CMeshInterface* CollidedMesh(CMeshInterface* pMesh, geCGameCore* pCore) {
  if (!pMesh) return nullptr;
  // Each registry entry pairs a mesh with its id. The mesh itself is skipped so it never answers
  // as its own collision.
  for (const auto& [pOther, dwID] : pCore->GetGameMeshes())
    if (pOther != pMesh && pMesh->CheckCollisionWith(pOther, 3, nullptr, nullptr) != 0)
      return pOther;
  return nullptr;
}
void SetMusicVolume(int nVolume, geCGameCore* pCore) { pCore->SetMusicVolume(nVolume); }
void SetSoundFxVolume(int nVolume, geCGameCore* pCore) { pCore->SetSoundFxVolume(nVolume); }
int MusicVolume(geCGameCore* pCore) { return pCore->GetMusicVolume(); }
int SoundFxVolume(geCGameCore* pCore) { return pCore->GetSoundFxVolume(); }
// Both callers treat a null entry the same way: EnableDynamicShadows then sets nothing, and
// DynamicShadowsEnabled answers false.
CSettingEntryInterface* ShadowsSetting(geCGameCore* pCore) {
  CSettingsInterface* pSettings = pCore->GetEngineSettings();
  return pSettings ? pSettings->AddSetting(kShadowsSetting) : nullptr;
}
void EnableDynamicShadows(bool bEnable, geCGameCore* pCore) {
  if (CSettingEntryInterface* pEntry = ShadowsSetting(pCore)) pEntry->SetInt(bEnable ? 1 : 0);
}
bool DynamicShadowsEnabled(geCGameCore* pCore) {
  CSettingEntryInterface* pEntry = ShadowsSetting(pCore);
  // Only a stored 1 reads as enabled; 0, 2 or any other number reads as false.
  return pEntry && pEntry->GetInt() == 1;
}
// Width and height come from the engine configuration, not the core, so the three resolution
// wrappers take a core parameter only to fit the method form.
const ZeKorbConfig& Configuration() { return *g_pZeKorb->GetConfiguration(); }
void Resolution(asUINT& dwWidth, asUINT& dwHeight, geCGameCore*) {
  dwWidth = Configuration().wWidth;
  dwHeight = Configuration().wHeight;
}
asUINT ResolutionWidth(geCGameCore*) { return Configuration().wWidth; }
asUINT ResolutionHeight(geCGameCore*) { return Configuration().wHeight; }
void SendMessage(std::string name, asUINT dwSender, asUINT dwReceiver, asUINT dwMessageID,
                 asUINT dwData, geCGameCore* pCore) {
  // All five values pass unchanged to the core's message router.
  pCore->GetMessageRouter()->PostMessage(name.c_str(), dwSender, dwReceiver, dwMessageID, dwData);
}
void LogTree(geCBaseNode* pNode, geCGameCore* pCore) {
  // A null node logs the whole tree from the core's root.
  LogNodes(pNode ? pNode : pCore->GetRootNode());
}
bool KeyDown(const geKeyTable& table, asUINT dwKey) {
  // A key at or past kKeyTableSize reads as up instead of indexing past the table; only the stored
  // value 1 counts as down.
  return dwKey < kKeyTableSize && table[dwKey].load(std::memory_order_relaxed) == 1;
}
bool CheckForKey(asUINT dwKey, geCGameCore*) { return KeyDown(g_dwCurrentKeys, dwKey); }
bool CheckForKeyAndLast(asUINT dwKey, bool& bLastTime, geCGameCore*) {
  // bLastTime gets the state from g_dwLastKeys and the result comes from g_dwCurrentKeys, so a
  // script sees a key held in both as (true, true) and a key down only now as (true, false).
  bLastTime = KeyDown(g_dwLastKeys, dwKey);
  return KeyDown(g_dwCurrentKeys, dwKey);
}
// The game-mesh registry as scripts walk it: by position in its order.
CMeshInterface* GameMesh(int nIndex, geCGameCore* pCore) {
  const auto& meshes = pCore->GetGameMeshes();
  // A negative index, or one at or past the count, gives null. std::next steps from the first
  // entry to the nth.
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= meshes.size()) return nullptr;
  return std::next(meshes.begin(), nIndex)->first;
}
int GameMeshId(CMeshInterface* pMesh, geCGameCore* pCore) {
  const auto& meshes = pCore->GetGameMeshes();
  const auto found = meshes.find(pMesh);
  // A mesh that is not in the registry, null included, gives -1; a found id is narrowed to int.
  return found != meshes.end() ? static_cast<int>(found->second) : -1;
}
int GameMeshCount(geCGameCore* pCore) { return static_cast<int>(pCore->GetGameMeshes().size()); }

}  // namespace

// GetRenderableObject is registered through geScriptFunction because it takes and returns node
// handles. The three other functions here go through asFUNCTION.
void geRegisterScriptFirstGlobals() {
  geCheckedFunction("string GetSubstring( string, uint dwNum, uint8 ch )", asFUNCTION(Substring),
                    "Get dwNum SubString from string. String truncated with character ch");
  geCheckedFunction("bstr ApplicationDirectory()", asFUNCTION(ApplicationDirectory));
  geCheckedFunction("geCRenderableObject@ GetRenderableObject( geCBaseNode@ )",
                    geScriptFunction<&RenderableObject>());
  geCheckedFunction("uint StrStr( string, string )", asFUNCTION(Contains));
}

// Core methods are registered through asMETHOD, and the wrappers above through asFUNCTION. The
// wrappers that take or return node or mesh handles (root node, collided mesh, LogNodes, the mesh
// registry) go through geScriptGlue.
void geRegisterScriptCoreMembers() {
  geCheckedMethod(kCore, "geSUpdateArgument& GetGlobalArg()", asMETHOD(geCGameCore, GetGlobalArg));
  geCheckedGlue(kCore, "geCBaseNode@ GetRootNode()", geScriptGlue<&geCGameCore::GetRootNode>());
  geCheckedMethod(kCore, "geMouseStatus@ GetMouseStatus()", asMETHOD(geCGameCore, GetMouseStatus));
  geCheckedGlue(kCore, "uint GetCharFromKeyboard()", asFUNCTION(CharFromKeyboard),
                "Get character from keyborad (ascii codes)");
  geCheckedGlue(kCore, "void PlayTonarisByName( string a_pszName )", asFUNCTION(PlayByName));
  geCheckedGlue(kCore, "void StopTonarisByName( string a_pszName )", asFUNCTION(StopByName));
  geCheckedGlue(kCore, "bool AddNewSound( string a_strFile, string a_strAccessName )",
                asFUNCTION(AddNewSound));
  geCheckedGlue(kCore,
                "bool AddNewTonaris( string a_strFile, string a_strAccessName, bool a_bLoop )",
                asFUNCTION(AddNewTonaris));
  geCheckedMethod(kCore, "bool SetResolution( uint a_dwWidth, uint a_dwHeight)",
                  asMETHOD(geCGameCore, SetResolution));
  geCheckedMethod(kCore, "void PauseGame()", asMETHOD(geCGameCore, PauseGame));
  geCheckedMethod(kCore, "void ResumeGame()", asMETHOD(geCGameCore, ResumeGame));
  geCheckedMethod(kCore, "bool IsGamePaused()", asMETHOD(geCGameCore, IsGamePaused));
  geCheckedMethod(kCore, "void ExitGame()", asMETHOD(geCGameCore, ExitGame));

  geCheckedGlue(kCore, "CMeshInterface@ GetCollidedMesh( CMeshInterface@ pMesh )",
                geScriptGlue<&CollidedMesh>());
  geCheckedGlue(kCore, "void SetMusicVolume( int dwVol )", asFUNCTION(SetMusicVolume));
  geCheckedGlue(kCore, "void SetSoundFxVolume( int dwVol )", asFUNCTION(SetSoundFxVolume));
  geCheckedGlue(kCore, "int GetMusicVolume()", asFUNCTION(MusicVolume));
  geCheckedGlue(kCore, "int GetSoundFxVolume()", asFUNCTION(SoundFxVolume));
  geCheckedGlue(kCore, "void EnableDynamicShadows( bool a_bEnable )",
                asFUNCTION(EnableDynamicShadows));
  geCheckedGlue(kCore, "bool GetIsEnabledDynamicShadows()", asFUNCTION(DynamicShadowsEnabled));
  geCheckedGlue(kCore, "void GetResolution( uint &out a_dwWidth, uint &out a_dwHeight)",
                asFUNCTION(Resolution));
  geCheckedGlue(kCore, "uint GetResolutionWidth()", asFUNCTION(ResolutionWidth));
  geCheckedGlue(kCore, "uint GetResolutionHeight()", asFUNCTION(ResolutionHeight));

  geCheckedGlue(kCore,
                "void SendMessage( string strName, uint sender, uint reciver, uint msg_id, "
                "uint a_Data )",
                asFUNCTION(SendMessage));
  // Calling LogNodes with a null handle logs the tree from the root, as LogTree shows.
  geCheckedGlue(kCore, "void LogNodes( geCBaseNode@ a_pNode )", geScriptGlue<&LogTree>());
  geCheckedGlue(kCore, "bool CheckForKey( uint a_dwKey )", asFUNCTION(CheckForKey));
  // An overload of CheckForKey: the &out form also reports the key's state in g_dwLastKeys.
  geCheckedGlue(kCore, "bool CheckForKey( uint a_dwKey, bool &out a_bLastTime )",
                asFUNCTION(CheckForKeyAndLast));
  // Together with GetAllGameMeshesCount, this lets a script visit every game mesh by index, in the
  // registry's order.
  geCheckedGlue(kCore, "CMeshInterface@ GetAllMeshesMesh( int i )", geScriptGlue<&GameMesh>());
  geCheckedGlue(kCore, "int GetGameMeshId( CMeshInterface@ a_pMesh )", geScriptGlue<&GameMeshId>());
  geCheckedGlue(kCore, "int GetAllGameMeshesCount()", asFUNCTION(GameMeshCount));
}

// Besides string helpers, the mouse ray and the logging overloads, this function exposes the core
// pointer to scripts as the global GameCore.
void geRegisterScriptLastGlobals() {
  geCheckedFunction("bstr RemoveLastFromString( bstr )", asFUNCTION(RemoveLast));
  geCheckedFunction("bstr AddToString( bstr, uint8 )", asFUNCTION(AddCharacter));
  geCheckedFunction("uint isalpha( uint )", asFUNCTION(IsAlpha));
  geCheckedFunction("CVector3 GetMouseDirection( CSceneInterface@ a_pScene )",
                    geScriptFunction<&MouseDirection>());
  geCheckedFunction("string String( bstr a_pszString )", asFUNCTION(String));
  // The handle itself is read-only: a script cannot point the program's core elsewhere.
  LogASRegisterError(geRegisterGlobalProperty("geCGameCore@ const GameCore", &g_pGameCore, ""));
  geCheckedFunction("void Log(const string &in s)", asFUNCTION(Log));
  geCheckedFunction("void Log(const bstr &in s)", asFUNCTION(Log));
  geCheckedFunction("void LogD(bstr s)", asFUNCTION(LogDebug));
  geCheckedFunction("void LogToScreen(float x, float y, const string &in s)",
                    asFUNCTION(LogToScreen));
  geCheckedFunction("void LogToScreen(float x, float y, const bstr &in s)",
                    asFUNCTION(LogToScreen));
  // This overload names its font from the core's font manager; the other two LogToScreen overloads
  // write with kScreenFont.
  geCheckedFunction("void LogToScreen(bstr a_pszFontName, float x, float y, bstr s)",
                    asFUNCTION(LogToNamedFont));
  geCheckedFunction("uint geRandom(uint min, uint max)", asFUNCTION(Random));
}
