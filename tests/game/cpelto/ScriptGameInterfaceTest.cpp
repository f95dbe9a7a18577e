// The game's script API on a started game core: the whole registration with its index, and one
// script a group of declarations, run on the level, player, crate, walking entity, game camera
// and plain nodes of a small level that the core loads, with the engine's real scenes behind the
// test top interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "PeltoCoreFixture.h"
#include "SceneGameTestZeKorbInterface.h"
#include "ScriptMainRunner.h"
#include "cpelto/EntityWalking.h"
#include "cpelto/GameCamera.h"
#include "cpelto/GameMaths.h"
#include "cpelto/JoystickButtonMap.h"
#include "cpelto/MovableObject.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoPlayer.h"
#include "cpelto/ScriptGameCamera.h"
#include "framework/EngineGlobals.h"
#include "framework/GameObject.h"
#include "framework/InputState.h"
#include "framework/ScriptEngineHandles.h"
#include "scene/Scene.h"
#include "script/bstr.h"

using namespace AngelScript;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

namespace {

using Texts = std::vector<std::string>;
using Floats = std::vector<float>;

// A 3 x 2 level: element 'a' at (1, 1), cell (2, 1) blocked; the player, a second player, a
// crate, a walking entity and a plain node below it.
constexpr const char* kLevel = R"(<Node Type="Level" Name="Castle">
  <map file="elements.txt" collides="collision.txt" Width="3" Height="2"/>
  <Node Type="PeltoPlayer" Name="GamePlayer"><Param InitX="1.5" InitZ="0.5"/></Node>
  <Node Type="PeltoPlayer" Name="SubPlayer"/>
  <Node Type="MovableObject" Name="Crate"><Param InitX="2.5" InitZ="0.5"/></Node>
  <Node Type="EntityWalking" Name="Walker"><Param InitX="0.5" InitZ="1.5" Velocity="2"/></Node>
  <Node Type="Node" Name="Plain"/>
</Node>)";

// The engine's real scenes; the game's input devices get no window.
class CGameSceneInterface final : public CSceneGameTestZeKorbInterface {
 public:
  // Returning no window is all this override changes; scenes, files and the rest of the interface
  // come from CSceneGameTestZeKorbInterface unchanged.
  HWND GetWindowHandle() override { return nullptr; }
};

// Start or StartInLevel brings the core up, Run compiles and runs a script, and scripts report
// through Note, NoteFloat and NoteText, whose values the tests compare in call order. Start must
// come before Run, RunKept, ReleaseKept or Node, since they reach the script engine and the root
// node of the started core.
class GameScriptApi : public PeltoCoreTest {
 protected:
  void SetUp() override {
    PeltoCoreTest::SetUp();
    // Real scene files and the served interface are set here, so both are in place before any test
    // calls Start.
    m_scenes.realFiles = true;
    // Served() gives an assignable slot; pointing it at m_scenes makes this test's interface the
    // served one.
    CGameTestZeKorbInterface::Served() = &m_scenes;
    // NoteFloat and NoteText are static so the script engine can call them as CDECL functions,
    // which leaves them no object; these pointers route them to this test's vectors.
    s_pFloats = &m_floats;
    s_pTexts = &m_texts;
  }
  void TearDown() override {
    PeltoCoreTest::TearDown();
    // The pointers are cleared only after the base teardown, so the helpers still reach live
    // vectors while the core is taken down.
    s_pFloats = nullptr;
    s_pTexts = nullptr;
  }

  // Starts the core with the index recording or not, the castle level listed (not loaded).
  CTestPeltoCore& Start(bool index = true) {
    // The flag picks whether the core records the script index: Start(false) writes
    // CreateASIndex="0" and the dump never reaches the log, Start() writes "1" and it appears
    // once.
    m_folder.Write("cfg/config.xml", std::string("<vGameEngine><Param use_shaders=\"0\" "
                                                 "CreateASIndex=\"") +
                                         (index ? "1" : "0") + "\"/></vGameEngine>");
    WriteLevelSetup("", "");
    WriteLevel("castle", kLevel);
    // With these rows GetElementMapAt(1, 1) reads 'a' and GetElementMapAt(0, 0) reads '0', so the
    // first text row answers to y = 1 and the second to y = 0.
    m_folder.Write("elements.txt", "0a0\n000\n");
    // The '1' in the first row's third column is the cell that GetCollisionMapAt(2, 1) reads as 9,
    // the same value an off-map cell such as (-1, 0) returns.
    m_folder.Write("collision.txt", "001\n000\n");
    // The helpers are registered after StartCore, once the core's g_pScriptEngine is in place.
    CTestPeltoCore& core = StartCore();
    // A negative AngelScript return code means the registration failed, and the test fails with
    // it.
    auto ok = [](int r) { ASSERT_GE(r, 0); };
    ok(g_pScriptEngine->RegisterGlobalFunction("void NoteFloat(float)", asFUNCTION(NoteFloat),
                                               asCALL_CDECL));
    // NoteText takes a bstr by const reference, so scripts pass bstr values directly, such as the
    // results of GetLevelName or bstrFormat.
    ok(g_pScriptEngine->RegisterGlobalFunction("void NoteText(const bstr &in)",
                                               asFUNCTION(NoteText), asCALL_CDECL));
    return core;
  }
  // Starts the core and loads the castle.
  CTestPeltoCore& StartInLevel() {
    CTestPeltoCore& core = Start();
    // LoadLevel only requests the level; the frame processed next loads it, so without
    // ProcessFrame GetCurrentLevel would still be null.
    core.LoadLevel("Castle");
    core.ProcessFrame();
    // The level is requested by its XML name "Castle", yet scripts and Node find the loaded node
    // under the name "CPeltoLevel".
    EXPECT_NE(core.GetCurrentLevel(), nullptr);
    return core;
  }
  template <class T>
  T* Node(const char* name) {
    // dynamic_cast yields null both when no node has the name and when the node found is of
    // another class.
    return dynamic_cast<T*>(m_core->GetRootNode()->GetNodeByName(name, 1));
  }

  // The module RunScriptMain builds is the "test" module that RunKept and ReleaseKept look up; it
  // and its globals stay in the engine after main returns, which is what lets a later call see
  // what main kept.
  void Run(const std::string& code) { RunScriptMain(g_pScriptEngine, code); }
  // Runs `declaration` of the module the last Run built, whose globals still hold what it kept.
  void RunKept(const char* declaration) {
    // asGM_ONLY_IF_EXISTS returns null instead of making an empty module, so calling this before
    // any Run fails the assertion.
    asIScriptModule* kept = g_pScriptEngine->GetModule("test", asGM_ONLY_IF_EXISTS);
    ASSERT_NE(kept, nullptr);
    asIScriptContext* context = g_pScriptEngine->CreateContext();
    // The declaration must match the script's function exactly, e.g. "void Tell()"; a mismatch
    // leaves nothing to prepare.
    context->Prepare(kept->GetFunctionByDecl(declaration));
    // A script exception makes Execute return something other than finished, and the declaration
    // is printed with the failure.
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED) << declaration;
    // Releasing the context does not free what was kept: the module's globals still hold it.
    context->Release();
  }
  // That module lets go of what its globals hold.
  void ReleaseKept() { g_pScriptEngine->GetModule("test", asGM_ONLY_IF_EXISTS)->ResetGlobalVars(); }

  // Appends in call order; valid only between SetUp and TearDown, while s_pFloats points at
  // m_floats.
  static void NoteFloat(float value) { s_pFloats->push_back(value); }
  static void NoteText(const bstr& text) { s_pTexts->push_back(text); }

  // One pair shared by the fixture class, set and cleared per test; inline lets them be defined
  // inside the class.
  static inline Floats* s_pFloats = nullptr;
  static inline Texts* s_pTexts = nullptr;
  // Nothing in the fixture clears these within a test, so texts from several Run calls add up, as
  // CoreLevelsKeysAndProfiles expects when its later list still starts with "Castle".
  Floats m_floats;
  Texts m_texts;
  // Served to the core in SetUp; tests also call AddScene on it to build scenes by hand and give
  // them to a node with LoadSceneFromPointer.
  CGameSceneInterface m_scenes;
  // Nodes keep their element: the document of nodes a test adds lives as long as the core.
  TiXmlDocument m_addedNodes;
};

// Each type's declarations in the dump of the index, by the type's title, in dump order, with
// their description lines joined to them.
std::map<std::string, Texts> DumpedIndex(const std::string& log) {
  // Maps each type title to its declaration lines; the map stays empty when the dump's heading or
  // its closing dashes are absent.
  std::map<std::string, Texts> index;
  const size_t start = log.find("\nAngelScript Registered types:\n");
  // The dashes are sought from the heading on, so a dashed line earlier in the log is never taken
  // as the end; with no heading, find from npos also gives npos.
  const size_t end = log.find("-----------------------------------------\n", start);
  if (start == std::string::npos || end == std::string::npos) return index;
  std::string type;
  size_t lineEnd;
  // Starts one past the heading's leading newline; the heading line matches neither prefix and is
  // passed over. Each step moves past the newline just found, and the closing dashes guarantee one
  // before end.
  for (size_t at = start + 1; at < end; at = lineEnd + 1) {
    lineEnd = log.find('\n', at);
    const std::string line = log.substr(at, lineEnd - at);
    // A line starting with " -" opens a type whose title is the rest after those two characters;
    // declaration lines start with three spaces and never match this test.
    if (line.rfind(" -", 0) == 0) {
      type = line.substr(2);
      // Creating the entry here keeps types with no declarations, so CQuaternion comes out as an
      // empty list instead of being absent.
      index[type];
    } else if (line.rfind("   - ", 0) == 0) {
      // The five-character prefix is dropped; lines matching neither prefix, such as the text
      // under a declaration, are skipped, and a declaration before the first title would land
      // under the empty title.
      index[type].push_back(line.substr(5));
    }
  }
  return index;
}

// A declaration without its spaces: the index keeps the registered text, the script engine
// writes its own.
std::string Squeezed(std::string text) {
  // Example: "void SetRotation( CVector3 )" becomes "voidSetRotation(CVector3)", whatever spacing
  // either side used.
  std::erase(text, ' ');
  return text;
}

Texts SqueezedSorted(const Texts& declarations) {
  Texts squeezed;
  for (const std::string& declaration : declarations) squeezed.push_back(Squeezed(declaration));
  // Sorting removes order, so two squeezed lists compare equal when they hold the same
  // declarations with the same repeats.
  std::sort(squeezed.begin(), squeezed.end());
  return squeezed;
}

// The methods and properties the script engine holds for the type.
Texts EngineDeclarations(const char* type) {
  Texts declarations;
  const asITypeInfo* info = g_pScriptEngine->GetTypeInfoByName(type);
  // An unknown type gives an empty list, which then differs from a nonempty dump.
  if (!info) return declarations;
  for (asUINT i = 0; i < info->GetMethodCount(); ++i)
    declarations.push_back(info->GetMethodByIndex(i)->GetDeclaration(false, false, true));
  for (asUINT i = 0; i < info->GetPropertyCount(); ++i)
    declarations.push_back(info->GetPropertyDeclaration(i));
  return declarations;
}

// The places of the named global functions among the script engine's, in registration order;
// -1 for a name it does not have.
std::vector<int> GlobalFunctionPlaces(const Texts& names) {
  std::vector<int> places;
  for (const std::string& name : names) {
    // A linear search by name alone: with overloads the first registration wins, and a name not
    // found keeps -1.
    int place = -1;
    for (asUINT i = 0; i < g_pScriptEngine->GetGlobalFunctionCount(); ++i)
      if (name == g_pScriptEngine->GetGlobalFunctionByIndex(i)->GetName()) {
        place = static_cast<int>(i);
        break;
      }
    places.push_back(place);
  }
  return places;
}

}  // namespace

TEST_F(GameScriptApi, RegistersEverythingAndDumpsTheIndexOnceAtTheEnd) {
  // Start() turns the index on, so the dump is expected in the script log.
  Start();
  const std::string log = ScriptLog();
  EXPECT_THAT(log, Not(HasSubstr("Register failed")));
  const size_t dump = log.find("\nAngelScript Registered types:\n");
  ASSERT_NE(dump, std::string::npos) << log;
  // Searching from dump + 2 skips the newline and first letter of the heading just found, so a
  // second hit means the index was dumped twice.
  EXPECT_EQ(log.find("AngelScript Registered types", dump + 2), std::string::npos);

  const std::map<std::string, Texts> index = DumpedIndex(log);
  // These lists are in byte order (upper case before lower, a space before '&' or '8'), and
  // EXPECT_EQ compares order too, so they also pin the order in which the dump writes a type's
  // declarations.
  const Texts player = {
      "CPeltoPlayer@ m_pSubPlayer",
      "CVector3 GetRotation()",
      "CVector3 m_vecOgonDiffuse",
      "CVector3 m_vecOgonSpecular",
      "CVector3 m_vecPosition",
      "CVector3& GetDirection()",
      "CVector3& GetPosition()",
      "bool m_bJumping",
      "int GetTurnStateOnOrOff( int a_dwState )",
      "int m_bSocketEnabled",
      "uint ActiveSocket",
      "uint m_dwSocketType",
      "uint m_vecOgonFrameOffset",
      "void ForceSetState( int iState )",
      "void SetPosition( CVector3 a_vecPosition )",
      "void SetPositionf( CVector3 a_vecPosition )",
      "void SetRotation( CVector3 )",
      "void SetVisibilityForAll( int bCamera, int bRays, int bCollisions )",
      "void TurnStateOnOrOff( int a_dwState, int a_iVal )",
  };
  // index.at throws when a title is absent, which fails the test at this point.
  EXPECT_EQ(index.at("CPeltoPlayer"), player);
  EXPECT_EQ(index.at("CEntityWalking"),
            (Texts{"CVector3 GetRotation()", "CVector3& GetPosition()", "float m_fVelocityFactor",
                   "void Pause()", "void Resume()", "void SetPosition( float x, float y, float z )",
                   "void SetRotation( CVector3 )"}));
  EXPECT_EQ(index.at("CMovableObject"), Texts{"CVector3& GetPosition()"});
  // CQuaternion is dumped with its title but no declarations under it.
  EXPECT_EQ(index.at("CQuaternion"), Texts{});
  EXPECT_EQ(index.at("CPeltoLevel"),
            (Texts{"uint GetElementMapAt( int x, int y )", "uint GetMapHeight()",
                   "uint GetMapWidth()", "uint8 GetCollisionMapAt( int x, int y )",
                   "void SetCollisionByPos( float x, float y, int a_bVal )"}));
  // GLOABAL is the dump's title for global functions; IsSupersetOf ignores order and lets the dump
  // hold more functions than listed.
  EXPECT_THAT(index.at("GLOABAL"),
              IsSupersetOf(Texts{
                  "void SetWallpaper( bstr )",
                  "void MapJoystickButtons( int, uint )",
                  "void SetAmbient( float r, float g, float b, float a )",
                  "void DisableCameraMap( bool a_bVal )",
                  "bool IsDisabledCameraMap()",
                  "CPeltoLevel@ CastToPeltoLevel( geCBaseNode@ )",
                  "CPeltoPlayer@ GetPlayerObject( geCBaseNode@ )",
                  "void AddVirtualDisk( string a_strFileName, string a_strPwd )",
                  "int bstrToInt( bstr )",
                  "float bstrToFloat( bstr )",
                  "int strToInt( string )",
                  "float strToFloat( string )",
                  "CEntityWalking@ GetEntityObject( geCBaseNode@ )",
                  "CMovableObject@ GetMovableObject( geCBaseNode@ )",
                  "string Koduj( string )",
                  "string DeKoduj( string )",
                  "CSceneInterface@ GetLevelScene()",
                  "void SetCameraPosition( CVector3 )",
                  "geCBaseNode@ AddProfileItem( geCBaseNode@ pParent, bstr Name )",
                  "void RemoveProfileItem( geCBaseNode@ pParent )",
              }));
  // Besides these methods, the core type exposes one uint property per kKeyBindingEntries entry
  // and per animation id below, which scripts read as GameCore.jump or
  // GameCore.idanim_strikeright.
  Texts core = {"void LoadLevel( bstr a_pszLevelName )",
                "void UnloadLevel()",
                "bstr GetLevelName( uint )",
                "int GetLevelsCount()",
                "geCProperties@ GetProperties()",
                "void LoadKeybindings()",
                "void SaveKeybindings()",
                "uint CheckAnyKey()",
                "geCBaseNode@ GetGameProfiles()",
                "bool LoadGameProfiles( string FileName )",
                "void SaveGameProfiles( string FileName )"};
  for (const KeyBindingEntry& entry : kKeyBindingEntries)
    core.push_back(std::string("uint ") + entry.szName);
  for (const char* name : {"moveforward_start", "moveforward", "moveforward_end", "movebackward",
                           "rotateleft", "rotateright", "strikeleft", "strikeright"})
    core.push_back(std::string("uint idanim_") + name);
  EXPECT_THAT(index.at("geCGameCore"), IsSupersetOf(core));

  // Each game and menu type's dump lists exactly what the script engine holds for it.
  const char* const types[] = {"CPeltoPlayer", "CEntityWalking",   "CMovableObject", "CQuaternion",
                               "CPeltoLevel",  "ID3DXMatrixStack", "CMenuText",      "CMenuPicture",
                               "CMenuItem",    "CMenuAviElement"};
  for (const char* type : types) {
    // ASSERT stops the test here, since index.at would throw for a missing title.
    ASSERT_TRUE(index.contains(type)) << type;
    // Spacing and order differ between the dump and the engine, so both sides are squeezed and
    // sorted before comparing.
    EXPECT_EQ(SqueezedSorted(index.at(type)), SqueezedSorted(EngineDeclarations(type))) << type;
  }
  // The game's types and global functions in their order, the menus' after them.
  for (size_t i = 1; i <= 5; ++i)
    EXPECT_LT(g_pScriptEngine->GetTypeInfoByName(types[i - 1])->GetTypeId(),
              g_pScriptEngine->GetTypeInfoByName(types[i])->GetTypeId())
        << types[i];
  // The names stand in the expected registration order, ending with the menu function
  // CastToCMenuItem after the game's own functions.
  const std::vector<int> places = GlobalFunctionPlaces(
      {"SetWallpaper",        "MapJoystickButtons", "SetAmbient",      "DisableCameraMap",
       "IsDisabledCameraMap", "CastToPeltoLevel",   "GetPlayerObject", "AddVirtualDisk",
       "bstrToInt",           "bstrToFloat",        "strToInt",        "strToFloat",
       "GetEntityObject",     "GetMovableObject",   "Koduj",           "DeKoduj",
       "GetLevelScene",       "SetCameraPosition",  "AddProfileItem",  "RemoveProfileItem",
       "CastToCMenuItem"});
  // Every name must exist before its place says anything about order.
  EXPECT_THAT(places, Not(testing::Contains(-1)));
  // Sorted places mean registration followed the list; distinct names get distinct first indices,
  // so ties cannot occur.
  EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << testing::PrintToString(places);

  // The descriptions stand under their declarations.
  EXPECT_THAT(log, HasSubstr("   - void ForceSetState( int iState )\n"
                             "        state_stop = 1,\n state_going_forward = 2,\n"
                             " state_going_back = 3,\n state_going_left = 4,\n"
                             " state_going_right = 5,\n state_strifing_right = 6,\n"
                             " state_strifing_left = 7,\n state_walking_inplace = 8,\n"
                             " state_idle = 9,\n state_socket_in = 10\n"));
  // A description follows its declaration line directly, keeping the tabs and line breaks it was
  // registered with.
  EXPECT_THAT(log, HasSubstr("   - void SetWallpaper( bstr )\n       \tSet wallpaper using "
                             "ActiveDesktop (shell32.dll version 4.71 or later, win9x,w2k,xp)\n"
                             "\t\t-Input: file to set as wallpaper\n"));
  EXPECT_THAT(log, HasSubstr("   - void AddVirtualDisk( string a_strFileName, string a_strPwd )\n"
                             "       Adding virtual disk from zkr or zkz compressed file "
                             "(optional password if not empty)\n"));
}

TEST_F(GameScriptApi, WithoutTheIndexEverythingRegistersAndNothingIsDumped) {
  Start(false);
  // With CreateASIndex="0" the types and functions below still exist; the flag changes only what
  // is logged.
  EXPECT_THAT(ScriptLog(), Not(HasSubstr("Register failed")));
  EXPECT_THAT(ScriptLog(), Not(HasSubstr("AngelScript Registered types")));
  for (const char* type : {"CPeltoPlayer", "CEntityWalking", "CMovableObject", "CQuaternion",
                           "CPeltoLevel", "CMenuItem"})
    EXPECT_NE(g_pScriptEngine->GetTypeInfoByName(type), nullptr) << type;
  EXPECT_NE(g_pScriptEngine->GetGlobalFunctionByDecl("string Koduj( string )"), nullptr);
}

TEST_F(GameScriptApi, CastsAnswerOnlyForTheirOwnClass) {
  StartInLevel();
  // The level is fetched by the name "CPeltoLevel" and the others by their XML names; null is
  // passed straight in to check each cast's empty case.
  Run(R"(void main() {
    geCBaseNode@ root = GameCore.GetRootNode();
    geCBaseNode@ level = root.GetNodeByName("CPeltoLevel");
    geCBaseNode@ player = root.GetNodeByName("GamePlayer");
    geCBaseNode@ crate = root.GetNodeByName("Crate");
    geCBaseNode@ plain = root.GetNodeByName("Plain");
    Note(CastToPeltoLevel(null) is null ? 1 : 0);
    Note(CastToPeltoLevel(level) is null ? 0 : 1);
    Note(CastToPeltoLevel(player) is null ? 1 : 0);
    Note(GetPlayerObject(null) is null ? 1 : 0);
    Note(GetPlayerObject(player) is null ? 0 : 1);
    Note(GetPlayerObject(crate) is null ? 1 : 0);
    Note(GetMovableObject(null) is null ? 1 : 0);
    Note(GetMovableObject(crate) is null ? 0 : 1);
    Note(GetMovableObject(plain) is null ? 1 : 0);
    Note(GetMovableObject(level) is null ? 1 : 0);
    geCBaseNode@ walker = root.GetNodeByName("Walker");
    Note(GetEntityObject(null) is null ? 1 : 0);
    Note(GetEntityObject(walker) is null ? 0 : 1);
    Note(GetEntityObject(crate) is null ? 1 : 0);
    Note(GetMovableObject(walker) is null ? 1 : 0);
  })");
  // Fourteen Note calls, each written so the expected answer yields 1; GetMovableObject(walker)
  // being null shows a walking entity does not pass that cast.
  EXPECT_EQ(m_notes, std::vector<int>(14, 1));
}

TEST_F(GameScriptApi, LevelGridQueries) {
  StartInLevel();
  // Width 3 and height 2 come from the map attributes; (3, 0) lies one past the last column and
  // (-1, 0) one before the first.
  Run(R"(void main() {
    CPeltoLevel@ level = CastToPeltoLevel(GameCore.GetRootNode().GetNodeByName("CPeltoLevel"));
    Note(level.GetMapWidth()); Note(level.GetMapHeight());
    Note(level.GetElementMapAt(1, 1)); Note(level.GetElementMapAt(0, 0));
    Note(level.GetElementMapAt(3, 0));
    Note(level.GetCollisionMapAt(2, 1)); Note(level.GetCollisionMapAt(2, 0));
    Note(level.GetCollisionMapAt(-1, 0));
    level.SetCollisionByPos(1.7f, 0.2f, 9);
  })");
  // Traced: 3 and 2 are the map size, 'a' and '0' are the characters stored, an off-map element
  // reads 0, the blocked cell and the off-map collision read 9, the free cell reads 0.
  EXPECT_EQ(m_notes, (std::vector<int>{3, 2, 'a', '0', 0, 9, 0, 9}));
  // SetCollisionByPos(1.7, 0.2) lands in cell (1, 0): the fractions are dropped, and the value is
  // read back from the dynamic layer, not through GetCollisionMapAt.
  EXPECT_EQ(Node<CPeltoLevel>("CPeltoLevel")->GetDynamicCollisionAt(1, 0), 9);
}

TEST_F(GameScriptApi, PlayerFieldsStateAndPlacement) {
  StartInLevel();
  CPeltoPlayer* player = Node<CPeltoPlayer>("GamePlayer");
  CPeltoPlayer* sub = Node<CPeltoPlayer>("SubPlayer");
  ASSERT_TRUE(player && sub);
  // Set from C++ so the script can compare m_pSubPlayer with the handle it finds by name, then
  // clear it to null.
  player->m_pSubPlayer = sub;
  // The script's Note(player.ActiveSocket) must read back this 4.
  player->ActiveSocket = 4;
  Run(R"(void main() {
    CPeltoPlayer@ player = GetPlayerObject(GameCore.GetRootNode().GetNodeByName("GamePlayer"));
    NoteFloat(player.m_vecPosition.m_fX); NoteFloat(player.m_vecPosition.m_fZ);
    player.m_vecPosition.m_fY = 3.0f;
    NoteFloat(player.GetPosition().m_fY);
    Note(player.m_bJumping ? 1 : 0);
    player.m_bJumping = true;
    Note(player.m_bJumping ? 1 : 0);
    CVector3 direction = player.GetDirection();
    NoteFloat(direction.m_fX); NoteFloat(direction.m_fZ);
    player.ForceSetState(10);
    player.TurnStateOnOrOff(5, 0);
    Note(player.GetTurnStateOnOrOff(5)); Note(player.GetTurnStateOnOrOff(6));
    Note(player.ActiveSocket);
    player.m_dwSocketType = 2; player.m_bSocketEnabled = 1;
    Note(player.m_pSubPlayer is GetPlayerObject(GameCore.GetRootNode().GetNodeByName("SubPlayer"))
         ? 1 : 0);
    @player.m_pSubPlayer = null;
    CVector3 cell; cell.m_fX = 2.9f; cell.m_fY = 0.7f; cell.m_fZ = 1.2f;
    player.SetPosition(cell);
    NoteFloat(player.GetPosition().m_fX); NoteFloat(player.GetPosition().m_fZ);
    player.GetPosition().m_fX = 0.25f;
    NoteFloat(player.m_vecPosition.m_fX);
    cell.m_fX = 7.0f;
    player.SetPositionf(cell);
    CVector3 turn; turn.m_fX = 90.0f; turn.m_fY = 30.0f; turn.m_fZ = -45.0f;
    player.SetRotation(turn);
  })");
  // Traced: 1.5 and 0.5 are InitX and InitZ; 3 shows m_vecPosition and GetPosition share storage;
  // direction (1, 0) in x and z; SetPosition(2.9, 0.7, 1.2) puts x, z at 2.5, 1.5, the centre of
  // cell (2, 1); 0.25 is written through the reference.
  EXPECT_EQ(m_floats, (Floats{1.5f, 0.5f, 3.0f, 1.0f, 0.0f, 2.5f, 1.5f, 0.25f}));
  // Traced: jumping reads 0 then 1, state 5 reads 0 after TurnStateOnOrOff(5, 0) while 6 reads 1,
  // the socket reads 4, and the sub-player identity holds.
  EXPECT_EQ(m_notes, (std::vector<int>{0, 1, 0, 1, 4, 1}));
  EXPECT_TRUE(player->m_bJumping);
  EXPECT_EQ(player->m_dwState, 10);
  EXPECT_EQ(player->m_dwSocketType, 2u);
  EXPECT_EQ(player->m_bSocketEnabled, 1);
  EXPECT_EQ(player->m_pSubPlayer, nullptr);
  // SetPositionf keeps 7 as given, with no move to a cell centre, though x = 7 lies outside the
  // 3-wide map.
  EXPECT_EQ(player->m_vecPosition.x, 7.0f);
  // The y of 0.7 survives both SetPosition and SetPositionf.
  EXPECT_EQ(player->m_vecPosition.y, 0.7f);
  // The script's rotation is in degrees; exact equality holds because the same conversion from
  // degrees gives the quaternion both here and in the player.
  const D3DXQUATERNION turned = QuaternionFromDegrees(90.0f, 30.0f, -45.0f);
  EXPECT_EQ(player->m_qBaseRotation.x, turned.x);
  EXPECT_EQ(player->m_qBaseRotation.y, turned.y);
  EXPECT_EQ(player->m_qBaseRotation.z, turned.z);
  EXPECT_EQ(player->m_qBaseRotation.w, turned.w);
}

TEST_F(GameScriptApi, CratePositionIsTheLiveField) {
  StartInLevel();
  Run(R"(void main() {
    CMovableObject@ crate = GetMovableObject(GameCore.GetRootNode().GetNodeByName("Crate"));
    NoteFloat(crate.GetPosition().m_fX); NoteFloat(crate.GetPosition().m_fZ);
    crate.GetPosition().m_fZ = 1.5f;
  })");
  // 2.5 and 0.5 are the crate's InitX and InitZ from the level XML.
  EXPECT_EQ(m_floats, (Floats{2.5f, 0.5f}));
  // The script wrote through the reference GetPosition returned, and the C++ object sees that z of
  // 1.5.
  EXPECT_EQ(Node<CMovableObject>("Crate")->GetPosition()->z, 1.5f);
}

TEST_F(GameScriptApi, WalkingEntityPlacementPauseAndSpeed) {
  StartInLevel();
  auto* walker = Node<CEntityWalking>("Walker");
  ASSERT_NE(walker, nullptr);
  // A scene whose "master_null" carries the entity, turned by hand.
  CSceneInterface* scene = nullptr;
  // AddScene reports the new scene through its pointer argument; null means none was made.
  m_scenes.AddScene(&scene);
  ASSERT_NE(scene, nullptr);
  CNullInterface* master = scene->AddNull();
  ASSERT_NE(master, nullptr);
  master->SetName("master_null");
  // The scene is given to the entity first and the null turned afterwards, so the script must read
  // the turn applied after loading.
  walker->LoadSceneFromPointer(scene);
  master->SetRotation(CVector3(0.25f, -0.5f, 1.0f));
  CVector3 turned;
  // The expected rotation is read back from the null, not from the values set, so the comparison
  // does not depend on how the null stores a turn.
  master->GetRotation(&turned, 0);

  Run(R"(void main() {
    CEntityWalking@ walker = GetEntityObject(GameCore.GetRootNode().GetNodeByName("Walker"));
    NoteFloat(walker.GetPosition().m_fX); NoteFloat(walker.GetPosition().m_fZ);
    walker.SetPosition(2.5f, 0.25f, 0.5f);
    NoteFloat(walker.GetPosition().m_fY);
    walker.GetPosition().m_fX = 1.5f;
    CVector3 rotation = walker.GetRotation();
    NoteFloat(rotation.m_fX); NoteFloat(rotation.m_fY); NoteFloat(rotation.m_fZ);
    NoteFloat(walker.m_fVelocityFactor);
    walker.m_fVelocityFactor = 0.5f;
    walker.Pause();
  })");
  // The speed factor starts at 1 whatever the configured velocity (2).
  EXPECT_EQ(m_floats, (Floats{0.5f, 1.5f, 0.25f, turned.x, turned.y, turned.z, 1.0f}));
  // x is 1.5 from the write through GetPosition's reference, z 0.5 from SetPosition(2.5, 0.25,
  // 0.5).
  EXPECT_EQ(walker->GetPosition()->x, 1.5f);
  EXPECT_EQ(walker->GetPosition()->z, 0.5f);
  EXPECT_EQ(walker->GetSpeedFactor(), 0.5f);
  // Pause stopped the entity's animations; Resume in the next script starts them again.
  EXPECT_EQ(walker->GetAnimations()->IsStopped(), 1u);

  Run(R"(void main() {
    CEntityWalking@ walker = GetEntityObject(GameCore.GetRootNode().GetNodeByName("Walker"));
    walker.Resume();
    CVector3 turn; turn.m_fX = 0.5f; turn.m_fY = 0.25f; turn.m_fZ = -0.125f;
    walker.SetRotation(turn);
  })");
  EXPECT_EQ(walker->GetAnimations()->IsStopped(), 0u);
  D3DXQUATERNION expected;
  // The entity's SetRotation takes m_fX, m_fY, m_fZ as yaw, pitch and roll in radians, unlike the
  // player's degrees.
  D3DXQuaternionRotationYawPitchRoll(&expected, 0.5f, 0.25f, -0.125f);
  const D3DXQUATERNION& rotation = walker->GetRotationQuaternion();
  // A tolerance of 1e-6 replaces the exact comparison used for the player.
  EXPECT_NEAR(rotation.x, expected.x, 1e-6f);
  EXPECT_NEAR(rotation.y, expected.y, 1e-6f);
  EXPECT_NEAR(rotation.z, expected.z, 1e-6f);
  EXPECT_NEAR(rotation.w, expected.w, 1e-6f);
}

TEST_F(GameScriptApi, ConversionsTransformAndGlobalServices) {
  Start();
  // The joystick map is global and outlives the test, so button 3's mapping is saved here and put
  // back at the end.
  const DWORD button3 = g_JoystickButtonMap.Get(3);
  Run(R"(void main() {
    Note(bstrToInt("12abc")); Note(strToInt(String("12abc")));
    Note(bstrToInt("abc")); Note(bstrToInt("  -7"));
    Note(bstrToInt("99999999999") == 2147483647 ? 1 : 0);
    Note(strToInt(String("-99999999999")) < -2147483647 ? 1 : 0);
    NoteFloat(bstrToFloat("2.5")); NoteFloat(strToFloat(String("-0.125e1x")));
    NoteFloat(bstrToFloat("x"));
    string text = String("Gracz 1: <Profiles/>");
    string coded = Koduj(text);
    Note(coded == text ? 1 : 0);
    Note(DeKoduj(coded) == text ? 1 : 0);
    MapJoystickButtons(3, 200);
    MapJoystickButtons(16, 201);
    MapJoystickButtons(-1, 202);
    SetWallpaper("absent.bmp");
    AddVirtualDisk(String("extra.zkr"), String("secret"));
  })");
  // Traced: "12abc" gives 12 by both functions, "abc" 0, "  -7" -7 past leading spaces, oversized
  // values clamp at the int limits, Koduj changes the text and DeKoduj restores it.
  EXPECT_EQ(m_notes, (std::vector<int>{12, 12, 0, -7, 1, 1, 0, 1}));
  // "-0.125e1x" reads the exponent, giving -1.25, and ignores the trailing x; "x" reads 0.
  EXPECT_EQ(m_floats, (Floats{2.5f, -1.25f, 0.0f}));
  EXPECT_NE(button3, 200u);
  // Button 3 lies in range and takes 200; buttons 16 and -1 are rejected, so 201 and 202 appear
  // nowhere below.
  EXPECT_EQ(g_JoystickButtonMap.Get(3), 200u);
  for (int button = 0; button < JoystickButtonMap::kButtons; ++button) {
    EXPECT_NE(g_JoystickButtonMap.Get(button), 201u) << button;
    EXPECT_NE(g_JoystickButtonMap.Get(button), 202u) << button;
  }
  // An absent wallpaper file is logged as a warning, not raised in the script.
  EXPECT_THAT(GameLog(), HasSubstr("WARNING: wallpaper 'absent.bmp' not found"));
  EXPECT_THAT(GameLog(), HasSubstr("- Added virtual disk 'extra.zkr'\n"));
  g_JoystickButtonMap.Map(3, button3);
}

TEST_F(GameScriptApi, LevelSceneAndItsCameraOnlyWithALevel) {
  CTestPeltoCore& core = Start();
  const CVector3 target(1.0f, 2.0f, 3.0f);
  SetLevelCameraPosition(target);  // no level: nothing to move, nothing breaks
  // With no level, GetLevelScene returns null.
  Run("void main() { Note(GetLevelScene() is null ? 1 : 0); }");

  core.LoadLevel("Castle");
  core.ProcessFrame();
  Run("void main() { Note(GetLevelScene() is null ? 1 : 0); }");  // a level without a scene
  CSceneInterface* scene = nullptr;
  m_scenes.AddScene(&scene);
  ASSERT_NE(scene, nullptr);
  // Camera 0 must exist before the position can move it.
  ASSERT_NE(scene->AddCamera(), nullptr);
  auto* level = Node<CPeltoLevel>("CPeltoLevel");
  // Giving the scene to the level is what makes GetLevelScene answer with it.
  level->LoadSceneFromPointer(scene);
  // The script checks that GetLevelScene returns the very scene that owns the level's renderable
  // object.
  Run(R"(void main() {
    CSceneInterface@ scene = GetLevelScene();
    Note(scene is null ? 0 : 1);
    geCBaseNode@ level = GameCore.GetRootNode().GetNodeByName("CPeltoLevel");
    Note(scene is GetRenderableObject(level).GetOwnerScene() ? 1 : 0);
  })");
  // Two null results before the scene was given, then two positive checks after.
  EXPECT_EQ(m_notes, (std::vector<int>{1, 1, 1, 1}));
  SetLevelCameraPosition(target);
  // SetAmbient maps 0..1 to bytes: 1.0 becomes 255, 0.0 stays 0, and 0.5 rounds to 128.
  Run("void main() { SetAmbient(1.0f, 0.0f, 0.5f, 1.0f); }");
  const ColorByte* ambient = dynamic_cast<CScene*>(scene)->GetColor();
  EXPECT_EQ(ambient->cRed, 255);
  EXPECT_EQ(ambient->cGreen, 0);
  EXPECT_EQ(ambient->cBlue, 128);
  CVector3 at;
  // The camera moves now that the level has a scene, unlike the first call without a level.
  scene->GetCamera(0)->GetPosition(&at, 1);
  EXPECT_EQ(at.x, 1.0f);
  EXPECT_EQ(at.y, 2.0f);
  EXPECT_EQ(at.z, 3.0f);
}

TEST_F(GameScriptApi, CameraFunctionsUseTheGameCameraOrFallBack) {
  constexpr const char* kMoveAndSwitch = R"(void main() {
    CVector3 to; to.m_fX = 4.0f; to.m_fY = 5.0f; to.m_fZ = 6.0f;
    SetCameraPosition(to);
    DisableCameraMap(true);
    Note(IsDisabledCameraMap() ? 1 : 0);
  })";
  // Each run of kMoveAndSwitch notes one value, the state of the camera map after asking to
  // disable it.
  CTestPeltoCore& core = Start();
  // Neither a level nor a camera: nothing moves, the map is never disabled.
  Run(kMoveAndSwitch);

  // A level whose scene has camera 0 but no game camera: camera 0 itself moves.
  core.LoadLevel("Castle");
  core.ProcessFrame();
  CSceneInterface* scene = nullptr;
  m_scenes.AddScene(&scene);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddCamera(), nullptr);
  Node<CPeltoLevel>("CPeltoLevel")->LoadSceneFromPointer(scene);
  // Without a game camera, SetCameraPosition moves camera 0 directly and DisableCameraMap changes
  // nothing.
  Run(kMoveAndSwitch);
  CVector3 at;
  scene->GetCamera(0)->GetPosition(&at, 1);
  EXPECT_EQ(at.x, 4.0f);
  EXPECT_EQ(at.y, 5.0f);
  EXPECT_EQ(at.z, 6.0f);
  // Both runs so far note 0: neither without a level nor with only camera 0 does the map disable.
  EXPECT_EQ(m_notes, (std::vector<int>{0, 0}));

  // With the game camera the move is its glide, and the switch is its own.
  scene->GetCamera(0)->SetPosition(CVector3(0.0f, 0.0f, 0.0f));
  m_addedNodes.Parse(R"(<Node Type="GameCamera"><Param Enabled="1"/></Node>)");
  // The camera is created as a child of the current level; its XML has no Name, yet it is found as
  // "GameCamera" below.
  ASSERT_NE(core.GetCurrentLevel()->CreateChildFromXML(m_addedNodes.RootElement()), nullptr);
  auto* camera = Node<cpelto::CCamera>("GameCamera");
  ASSERT_NE(camera, nullptr);
  Run(kMoveAndSwitch);
  // The game camera takes (4, 5, 6) as the target of its glide.
  EXPECT_EQ(camera->GetTargetPosition().x, 4.0f);
  EXPECT_EQ(camera->GetTargetPosition().z, 6.0f);
  scene->GetCamera(0)->GetPosition(&at, 1);
  // Camera 0 was put back at the origin first, so staying off 4 shows it did not jump to the
  // target.
  EXPECT_NE(at.x, 4.0f) << "the glide starts, camera 0 does not jump";
  EXPECT_TRUE(camera->IsDisabledCameraMap());
  // Switching back goes through the game camera too, and the script sees 0.
  Run("void main() { DisableCameraMap(false); Note(IsDisabledCameraMap() ? 1 : 0); }");
  EXPECT_FALSE(camera->IsDisabledCameraMap());
  // The third run noted 1, the fourth 0.
  EXPECT_EQ(m_notes, (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(GameScriptApi, CoreLevelsKeysAndProfiles) {
  CTestPeltoCore& core = Start();
  // CheckAnyKey reads this value.
  g_dwLastKey = 0x1AB;
  Run(R"(void main() {
    Note(GameCore.GetLevelsCount());
    NoteText(GameCore.GetLevelName(0));
    NoteText(GameCore.GetLevelName(GameCore.GetLevelsCount()));
    NoteText(GameCore.GetLevelName(4294967295));
    GameCore.LoadLevel("Castle");
    Note(GameCore.CheckAnyKey()); Note(GameCore.CheckAnyKey());
    Note(GameCore.move_forward); Note(GameCore.look_right);
    GameCore.jump = 57;
    GameCore.idanim_strikeright = 12;
    GameCore.GetProperties().Register("Difficulty");
    GameCore.GetProperties().Set("Difficulty", 3);
    GameCore.SaveKeybindings();
    GameCore.jump = 1;
    GameCore.LoadKeybindings();
    Note(GameCore.jump);
  })");
  // Traced: one level listed; CheckAnyKey gives the low byte 0xAB of 0x1AB once and 0 the second
  // time; 17 and 29 are the default bindings read; jump comes back 57 after SaveKeybindings and
  // LoadKeybindings undo the change to 1.
  EXPECT_EQ(m_notes, (std::vector<int>{1, 0xAB, 0, 17, 29, 57}));
  // Index 0 is "Castle"; the index equal to the count and 4294967295 both lie past the list and
  // give empty texts.
  EXPECT_EQ(m_texts, (Texts{"Castle", "", ""}));
  EXPECT_EQ(core.GetKeyBindings().jump, 57u);
  EXPECT_EQ(core.GetAnimationIdentifiers().idanim_strikeright, 12u);
  EXPECT_EQ(core.GetProperties()->GetInteger("Difficulty"), 3);

  // The level request waits for the next frame.
  EXPECT_EQ(core.GetCurrentLevel(), nullptr);
  // The script's LoadLevel was only a request, pending until the next frame.
  EXPECT_TRUE(core.IsLoadPending());
  core.ProcessFrame();
  ASSERT_NE(core.GetCurrentLevel(), nullptr);
  Run("void main() { GameCore.UnloadLevel(); }");
  // UnloadLevel is also deferred: the level stays until the next frame.
  EXPECT_NE(core.GetCurrentLevel(), nullptr);
  core.ProcessFrame();
  EXPECT_EQ(core.GetCurrentLevel(), nullptr);

  // Only the notes are cleared; the texts keep the first script's three entries.
  m_notes.clear();
  Run(R"(void main() {
    geCBaseNode@ root = GameCore.GetGameProfiles();
    Note(AddProfileItem(null, "Nobody") is null ? 1 : 0);
    geCBaseNode@ anna = AddProfileItem(root, "Anna");
    AddProfileItem(root, "Bert");
    AddProfileItem(anna, "Save1");
    Note(root.GetNodesCount()); Note(anna.GetNodesCount());
    RemoveProfileItem(root.GetNodeByName("Bert"));
    RemoveProfileItem(null);
    Note(root.GetNodesCount());
    GameCore.SaveGameProfiles(String("players.dat"));
    RemoveProfileItem(anna);
    Note(root.GetNodesCount());
    Note(GameCore.LoadGameProfiles(String("players.dat")) ? 1 : 0);
    Note(GameCore.LoadGameProfiles(String("absent.xml")) ? 1 : 0);
    Note(root.GetNodesCount());
    NoteText(StringToBSTR(root.GetNode(0).GetName()));
    NoteText(StringToBSTR(root.GetNode(0).GetNode(0).GetName()));
  })");
  // Traced: a null parent gives null; root has Anna and Bert, Anna has Save1; removing Bert leaves
  // 1, removing null does nothing; after removing Anna 0; the saved file loads (1) and brings Anna
  // back, the absent one fails (0) and leaves that count at 1.
  EXPECT_EQ(m_notes, (std::vector<int>{1, 2, 1, 1, 0, 1, 0, 1}));
  // The handle taken before the loads still sees Anna and her child Save1 restored.
  EXPECT_EQ(m_texts, (Texts{"Castle", "", "", "Anna", "Save1"}));
}

// A node's message handler takes a drawn node and then itself out of the tree: the script runs
// on to its end, neither node is drawn, updated or reached again, and both go when the frame
// ends, after the delivery.
TEST_F(GameScriptApi, NodesRemovedWhileAMessageIsHandledGoWhenTheFrameEnds) {
  CTestPeltoCore& core = StartInLevel();
  // The handler removes the crate and then its own node, then reports whether the tree still finds
  // either by name.
  m_folder.Write("remover.as", R"(
void geCBaseNode_ProcessMessage(geMessage &in message)
{
    geCBaseNode@ root = GameCore.GetRootNode();
    RemoveProfileItem(root.GetNodeByName("Crate"));
    RemoveProfileItem(root.GetNodeByName("Remover"));
    NoteText("removed " + bstrFormat(message.MessageID) + " " +
             bstrFormat(root.GetNodeByName("Crate") is null ? 1 : 0) +
             bstrFormat(root.GetNodeByName("Remover") is null ? 1 : 0));
}
void main(geCBaseNode@ a_pNode) {}
)");
  m_addedNodes.Parse(R"(<Node Type="Node" Name="Remover"><Param ScriptFile="remover.as"/></Node>)");
  // The new node is a child of the level, reached by messages through its ID.
  geCBaseNode* remover = core.GetCurrentLevel()->CreateChildFromXML(m_addedNodes.RootElement());
  ASSERT_NE(remover, nullptr);
  // Without a script context the handler would never run.
  ASSERT_NE(remover->GetScriptContext(), nullptr);
  const DWORD removerID = remover->GetID();
  // The count before the message, to show removal delays the freeing.
  const int alive = g_nObjectsAlive;

  // The crate asks to be drawn in this frame's passes; the message takes it out after them.
  core.ProcessFrame();
  // Two messages to the same node; the first handler takes that node out, so the second has no
  // receiver.
  core.GetMessageRouter()->PostMessage("Remove", 0, removerID, 7, 0);
  core.GetMessageRouter()->PostMessage("Remove", 0, removerID, 8, 0);
  core.GetMessageRouter()->DeliverMessages();
  // "11" means both names are already gone from the tree while the handler still runs.
  EXPECT_EQ(m_texts, (Texts{"removed 7 11"})) << "the second message finds no receiver";
  EXPECT_EQ(g_nObjectsAlive, alive) << "both live to the frame's end";
  // EndFrame is where the removed nodes are freed.
  core.EndFrame();
  EXPECT_LT(g_nObjectsAlive, alive);
  // Rendering and another frame after the freeing must not reach either node.
  core.Render();
  core.ProcessFrame();
  EXPECT_EQ(core.GetRootNode()->GetNodeByID(removerID), nullptr);
  EXPECT_EQ(Node<geCBaseNode>("Crate"), nullptr);
}

// A level that a script keeps in a global outlives its unload for that script: its name, its
// map and its children answer; the tree, the passes and the messages no longer reach it, and it
// goes when the script lets it go.
TEST_F(GameScriptApi, ALevelAScriptKeepsOutlivesItsUnloadOnlyForThatScript) {
  CTestPeltoCore& core = StartInLevel();
  const int aliveWithLevel = g_nObjectsAlive;
  const DWORD levelID = core.GetCurrentLevel()->GetID();
  // main stores the level in the global g_pKept; Tell reads it later through RunKept.
  Run(R"(
geCBaseNode@ g_pKept;
void main() { @g_pKept = GameCore.GetRootNode().GetNodeByName("CPeltoLevel"); }
void Tell()
{
    NoteText(g_pKept.GetNameAsBSTR() + " " + bstrFormat(CastToPeltoLevel(g_pKept).GetMapWidth()) +
             " " + bstrFormat(g_pKept.GetNodeByName("Crate") is null ? 0 : 1) +
             bstrFormat(GameCore.GetRootNode().GetNodeByID(g_pKept.GetID()) is null ? 0 : 1));
})");
  core.UnloadLevel();
  core.ProcessFrame();
  core.EndFrame();
  ASSERT_EQ(core.GetCurrentLevel(), nullptr);
  // The unload did not lower the count, because the script's handle holds the level.
  EXPECT_EQ(g_nObjectsAlive, aliveWithLevel);
  EXPECT_EQ(core.GetRootNode()->GetNodeByID(levelID), nullptr);

  RunKept("void Tell()");
  // Traced: the level's name, map width 3, the crate found as its child (1), and the root no
  // longer reaching it by ID (0).
  EXPECT_EQ(m_texts, (Texts{"CPeltoLevel 3 10"}));
  ReleaseKept();
  // Letting go of the global frees the level.
  EXPECT_LT(g_nObjectsAlive, aliveWithLevel);
}

// Every declaration that hands out or takes a node keeps the nodes' counts as they were, run
// once or many times: the script gives back what it was given.
TEST_F(GameScriptApi, NodeHandlesCrossingTheApiLeaveTheCountsAsTheyWere) {
  CTestPeltoCore& core = StartInLevel();
  geCBaseNode* level = core.GetCurrentLevel();
  const geCBaseNode* watched[] = {core.GetRootNode(),
                                  level,
                                  Node<geCBaseNode>("GamePlayer"),
                                  Node<geCBaseNode>("SubPlayer"),
                                  Node<geCBaseNode>("Crate"),
                                  Node<geCBaseNode>("Walker"),
                                  core.GetGameProfiles()};
  std::vector<int> before;
  // Reference counts before the script, compared after it.
  for (const geCBaseNode* node : watched) before.push_back(node->GetRefCount());
  // Fifty rounds, so a count left off by one per call shows as a difference of fifty rather than
  // hiding.
  Run(R"(void main() {
    for (int i = 0; i < 50; ++i) {
      geCBaseNode@ root = GameCore.GetRootNode();
      geCBaseNode@ level = root.GetNodeByName("CPeltoLevel");
      CastToPeltoLevel(level).GetMapWidth();
      CastToPeltoLevel(root);
      GetPlayerObject(root.GetNodeByName("GamePlayer")).GetRotation();
      GetMovableObject(root.GetNodeByName("Crate")).GetPosition();
      GetEntityObject(root.GetNodeByName("Walker")).Pause();
      GetRenderableObject(root.GetNodeByName("Crate")).GetParent().GetNodeByID(level.GetID());
      CPeltoPlayer@ sub = GetPlayerObject(root.GetNodeByName("SubPlayer"));
      @GetPlayerObject(root.GetNodeByName("GamePlayer")).m_pSubPlayer = sub;
      @GetPlayerObject(root.GetNodeByName("GamePlayer")).m_pSubPlayer = null;
      GameCore.LogNodes(GameCore.GetGameProfiles());
      level.GetProperties().GetString("Name");
      GetRenderableObject(root.GetNodeByName("Crate")).GetAnimations().GetActive();
      GameCore.GetProperties().IsRegistred("CreateASIndex");
    }
  })");
  std::vector<int> after;
  for (const geCBaseNode* node : watched) after.push_back(node->GetRefCount());
  // Each handle taken or passed during the script was given back.
  EXPECT_EQ(after, before);
}

// A part of a node that a script keeps (its properties, its animations) holds the node: both
// answer after the node left the tree, and the node goes with the script's handles.
TEST_F(GameScriptApi, APartOfANodeAScriptKeepsHoldsItsNode) {
  CTestPeltoCore& core = StartInLevel();
  const int alive = g_nObjectsAlive;
  // The script keeps the walker's properties and animations, then takes the walker out of the
  // tree.
  Run(R"(
geCProperties@ g_pBag;
geCAnimationsManager@ g_pAnimations;
void main()
{
    geCBaseNode@ walker = GameCore.GetRootNode().GetNodeByName("Walker");
    @g_pBag = walker.GetProperties();
    @g_pAnimations = GetRenderableObject(walker).GetAnimations();
    RemoveProfileItem(walker);
}
void Tell()
{
    NoteText(g_pBag.GetString("Name") + " " + bstrFormat(g_pAnimations.IsStopped()));
})");
  // After EndFrame the walker is gone from the tree but still counted as alive.
  core.EndFrame();
  EXPECT_EQ(Node<geCBaseNode>("Walker"), nullptr);
  EXPECT_EQ(g_nObjectsAlive, alive);

  RunKept("void Tell()");
  // Traced: the kept properties still give the name "Walker", and the kept animations answer 0 for
  // IsStopped.
  EXPECT_EQ(m_texts, (Texts{"Walker 0"}));
  ReleaseKept();
  // Releasing the two globals frees the walker.
  EXPECT_LT(g_nObjectsAlive, alive);
}

// The level's scene, a mesh, a light and a camera of it that a script keeps in globals: once the
// level is unloaded, a call through any of them stops the script with "Object Already Released"
// instead of reaching the freed scene, and the next level's scene is never taken for the old
// one. The game keeps nothing of them once the script lets go.
TEST_F(GameScriptApi, EngineObjectsAScriptKeepsRaiseAnExceptionOnceTheirLevelGoes) {
  CTestPeltoCore& core = StartInLevel();
  // Builds a named scene with a mesh "floor", a light and a camera, and gives it to the current
  // level; it runs again for the reloaded level.
  auto giveScene = [&] {
    CSceneInterface* scene = nullptr;
    m_scenes.AddScene(&scene);
    scene->SetName("castle scene");
    scene->AddMesh(0)->SetName("floor");
    scene->AddLight();
    scene->AddCamera();
    Node<CPeltoLevel>("CPeltoLevel")->LoadSceneFromPointer(scene);
  };
  giveScene();
  Run(R"(
CSceneInterface@ g_scene;
CMeshInterface@ g_mesh;
CLightInterface@ g_light;
CCameraInterface@ g_camera;
void main()
{
    @g_scene = GetLevelScene();
    @g_mesh = GetRenderableObject(GameCore.GetRootNode().GetNodeByName("CPeltoLevel")).GetMesh(0);
    @g_light = g_scene.GetLight(0);
    @g_camera = g_scene.GetCamera(0);
    NoteText(StringToBSTR(g_scene.GetName()) + " " + StringToBSTR(g_mesh.GetName()));
}
void Scene() { NoteText(StringToBSTR(g_scene.GetName())); }
void Mesh() { NoteText(StringToBSTR(g_mesh.GetName())); }
void Light() { g_light.SetIsActive(1); }
void Camera() { g_camera.Set(); }
void Passed()
{
    geCBaseNode@ level = GameCore.GetRootNode().GetNodeByName("CPeltoLevel");
    GetRenderableObject(level).GetMesh(0).CheckCollisionWith(g_mesh);
}
void Same() { Note(GetLevelScene() is g_scene ? 1 : 0); }
)");
  EXPECT_EQ(m_texts, (Texts{"castle scene floor"}));
  // Unload, a frame and the frame's end free the first scene while the script still holds handles
  // into it.
  core.UnloadLevel();
  core.ProcessFrame();
  core.EndFrame();
  ASSERT_EQ(core.GetCurrentLevel(), nullptr);
  core.LoadLevel("Castle");
  core.ProcessFrame();
  // The new level gets a scene with the same name and parts, so name alone cannot tell the two
  // apart.
  giveScene();

  // A direct context, since RunKept expects every call to finish.
  asIScriptModule* kept = g_pScriptEngine->GetModule("test", asGM_ONLY_IF_EXISTS);
  ASSERT_NE(kept, nullptr);
  asIScriptContext* context = g_pScriptEngine->CreateContext();
  // Passed hands the stale mesh as an argument to a live mesh, so a stale handle passed in raises
  // the exception as well.
  for (const char* declaration :
       {"void Scene()", "void Mesh()", "void Light()", "void Camera()", "void Passed()"}) {
    context->Prepare(kept->GetFunctionByDecl(declaration));
    ASSERT_EQ(context->Execute(), asEXECUTION_EXCEPTION) << declaration;
    EXPECT_STREQ(context->GetExceptionString(), "Object Already Released") << declaration;
  }
  context->Prepare(kept->GetFunctionByDecl("void Same()"));
  // Same finishes normally and notes 0: the kept handle is not taken for the new scene.
  EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
  context->Release();
  // The texts hold only main's entry, so none of the failing calls got far enough to note
  // anything.
  EXPECT_EQ(m_texts, (Texts{"castle scene floor"}));
  EXPECT_EQ(m_notes, (std::vector<int>{0}));
  ReleaseKept();
  // Once the globals let go, the engine's handle registry holds nothing live.
  EXPECT_EQ(geCScriptEngineHandles::Instance().GetLiveCount(), 0u);
}
