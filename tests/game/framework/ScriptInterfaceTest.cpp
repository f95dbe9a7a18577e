// The framework's script API as the game's scripts use it: one script a group of declarations,
// run on a started core whose top interface hands out the engine's real scenes, meshes and
// cameras, with recording streams and settings behind it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameObjectFixture.h"
#include "LongFolder.h"
#include "ScriptMainRunner.h"
#include "WorkingFolderScope.h"
#include "framework/BytecodeStream.h"
#include "framework/InputState.h"
#include "framework/ScriptEngineHandles.h"
#include "framework/ScriptHost.h"
#include "framework/ScriptIndex.h"
#include "framework/TonarisManager.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"
#include "script/bstr.h"

using namespace AngelScript;
using testing::HasSubstr;
using testing::Not;

namespace {

// Fixture for the script tests: each test gets a core started with the script index on, plus Note,
// NoteFloat and NoteText hooks whose values land in m_notes and m_texts in the order the script
// calls them, so a test checks a script by comparing those vectors.
class ScriptApi : public GameObjectTest {
 protected:
  void SetUp() override {
    GameObjectTest::SetUp();
    // Meshes that load get colliders, so they can be tested against each other.
    m_scenes.context->ports.meshSpatial.Set(&m_spatial);
    // The hooks are registered as plain cdecl functions with no object, so they reach this test's
    // vectors through these static pointers; they are set before Start, since any script run
    // afterwards may call them.
    s_pNotes = &m_notes;
    s_pTexts = &m_texts;
    Start("<Param use_shaders=\"0\" CreateASIndex=\"1\"/>");
  }
  void TearDown() override {
    // The volumes are globals that outlive the fixture; setting them back to 100 keeps values a
    // script set, as in the volume test, from carrying into the next test.
    g_nMusicVolume = g_nSoundVolume = 100;
    // Cleared so that no hook writes into the vectors of a finished test.
    s_pNotes = nullptr;
    s_pTexts = nullptr;
    GameObjectTest::TearDown();
  }

  // Writes "kept.as.bin" as a module `code` compiled before handles were counted: every type
  // named by `methods` (type, declaration) an uncounted reference type, and the methods
  // registered to be compiled against, never called.
  static void SaveUncountedCache(const std::vector<std::pair<const char*, const char*>>& methods,
                                 const char* code) {
    // A separate engine, not g_pScriptEngine, so the uncounted types and placeholder methods never
    // meet the real registrations; only the saved bytecode leaves this function.
    asIScriptEngine* before = asCreateScriptEngine();
    // ASSERT inside a lambda returns only from the lambda: a failed registration marks the test
    // failed while the function carries on.
    auto ok = [](int r) { ASSERT_GE(r, 0); };
    // A type named in several pairs, such as geCBaseNode, is registered only on its first
    // appearance, since registering the same type twice fails.
    for (const auto& [type, declaration] : methods)
      if (before->GetTypeInfoByName(type) == nullptr)
        ok(before->RegisterObjectType(type, 0, asOBJ_REF | asOBJ_NOCOUNT));
    // Methods come in a second pass, after every type exists, because a declaration may name a
    // type registered for another pair, e.g. GetRootNode returning geCBaseNode@. Each is bound to
    // geCGameCore::GetRootNode only so that it compiles; nothing runs on this engine.
    for (const auto& [type, declaration] : methods)
      ok(before->RegisterObjectMethod(type, declaration, asMETHOD(geCGameCore, GetRootNode),
                                      asCALL_THISCALL));
    // Lets the code refer to GameCore as the game's scripts do.
    ok(before->RegisterGlobalProperty("geCGameCore@ const GameCore", &g_pGameCore));
    asIScriptModule* module = before->GetModule("kept", asGM_ALWAYS_CREATE);
    module->AddScriptSection("kept", code);
    ASSERT_GE(module->Build(), 0);
    // Saved under the name "kept.as" plus ".bin", which is where the host's
    // LoadScriptModule("kept.as", ...) in the tests below finds its compiled cache.
    CBytecodeStream stream("kept.as.bin", "wb");
    ASSERT_GE(module->SaveByteCode(&stream), 0);
    ASSERT_TRUE(stream.Close());
    before->ShutDownAndRelease();
  }

  // Starts a core on the settings and adds the hooks through which the scripts below report.
  void Start(const std::string& settings) {
    // Destroying any running core first lets a test call Start again with other settings, as the
    // registration test does.
    DestroyCore();
    WriteSettings(settings);
    StartCore();
    ASSERT_NE(g_pScriptEngine, nullptr);
    auto ok = [](int r) { ASSERT_GE(r, 0); };
    // Registered after StartCore, on top of the core's own declarations, so scripts see the game
    // API and these test hooks together.
    ok(g_pScriptEngine->RegisterGlobalFunction("void Note(int)", asFUNCTION(Note), asCALL_CDECL));
    ok(g_pScriptEngine->RegisterGlobalFunction("void NoteFloat(float)", asFUNCTION(NoteFloat),
                                               asCALL_CDECL));
    ok(g_pScriptEngine->RegisterGlobalFunction("void NoteText(const bstr &in)",
                                               asFUNCTION(NoteText), asCALL_CDECL));
    // TestMessage and TestVariant hand scripts the static s_message and s_variant, so a test can
    // set a record from C++ and read it through a script, or the reverse.
    ok(g_pScriptEngine->RegisterGlobalFunction("geMessage& TestMessage()", asFUNCTION(TestMessage),
                                               asCALL_CDECL));
    ok(g_pScriptEngine->RegisterGlobalFunction("geCVariant@ TestVariant()", asFUNCTION(TestVariant),
                                               asCALL_CDECL));
  }

  void Run(const std::string& code) { RunScriptMain(g_pScriptEngine, code); }

  // Writes the script with its compiled cache beside it, which the script host loads: the test
  // top interface's file system opens no script source.
  void WriteCompiledScript(const std::string& file, const std::string& code) {
    m_folder.Write(file, code);
    // Built on the core's own engine so the bytecode matches its real registrations, test hooks
    // included, and discarded afterwards so only the .bin file remains.
    asIScriptModule* module = g_pScriptEngine->GetModule("precompiled", asGM_ALWAYS_CREATE);
    module->AddScriptSection(file.c_str(), code.c_str());
    ASSERT_GE(module->Build(), 0);
    CBytecodeStream stream((file + ".bin").c_str(), "wb");
    ASSERT_GE(module->SaveByteCode(&stream), 0);
    ASSERT_TRUE(stream.Close());
    module->Discard();
  }

  bool Builds(const std::string& code) {
    // Clears the message callback so that code expected to fail does not report its errors through
    // it; the callback stays cleared for the rest of the test.
    g_pScriptEngine->ClearMessageCallback();
    asIScriptModule* module = g_pScriptEngine->GetModule("refused", asGM_ALWAYS_CREATE);
    module->AddScriptSection("refused", code.c_str());
    // The result is taken before Discard; the module is dropped whether it built or not.
    const bool built = module->Build() >= 0;
    module->Discard();
    return built;
  }

  std::string ScriptLog() const { return Read("AngelScript.log"); }

  // Ints and floats both widen exactly into one vector of doubles, so one sequence keeps the order
  // of mixed calls.
  static void Note(int value) { s_pNotes->push_back(value); }
  static void NoteFloat(float value) { s_pNotes->push_back(value); }
  static void NoteText(const bstr& text) { s_pTexts->push_back(text); }
  static geCVariant* TestVariant() { return &s_variant; }
  static geMessage* TestMessage() { return &s_message; }

  static inline std::vector<double>* s_pNotes = nullptr;
  static inline std::vector<std::string>* s_pTexts = nullptr;
  static inline geCVariant s_variant;
  static inline geMessage s_message;
  std::vector<double> m_notes;
  std::vector<std::string> m_texts;
  // Declared in this order because members are built in declaration order and m_spatial takes the
  // address of m_collisions; both use m_scenes from the base, which exists before these.
  CCollisionManager m_collisions{&m_scenes.renderer, &m_scenes.log};
  CMeshSpatialServices m_spatial{&m_scenes.log, &m_collisions};
  geCScriptHost m_host;
};

// A font that keeps the texts queued on it.
class CQueueFont : public geCTexturedFont {
 public:
  using geCTexturedFont::geCTexturedFont;
  // No sprite and a DrawTexts that does nothing, so what scripts queue is never drawn and stays
  // readable through Queued.
  CSpriteInterface* GetSprite() override { return nullptr; }
  void DrawTexts() override {}
  std::vector<std::string> Queued() const {
    std::vector<std::string> queued;
    // Each text becomes "x,y text" with std::to_string's six decimals, e.g. x 0.25 and y 0.5 give
    // "0.250000,0.500000 credits".
    for (const geSQueuedText& text : m_vTexts)
      queued.push_back(std::to_string(text.x) + "," + std::to_string(text.y) + " " + text.strText);
    return queued;
  }
};

using Notes = std::vector<double>;
using Texts = std::vector<std::string>;

// Every type's declarations in the dump of the index, by the type's title.
std::map<std::string, int> DumpedDeclarations(const std::string& log) {
  // Returns an empty map if the log has no dump header: start is npos and the loop never runs.
  std::map<std::string, int> counts;
  const size_t start = log.find("\nAngelScript Registered types:\n");
  std::string type;
  size_t end;
  // Each pass takes the line between the newline at `at` and the next one; a last line without a
  // trailing newline is not read. end is declared outside the loop because the condition assigns
  // it.
  for (size_t at = start;
       at != std::string::npos && (end = log.find('\n', at + 1)) != std::string::npos; at = end) {
    const std::string line = log.substr(at + 1, end - at - 1);
    // rfind(prefix, 0) == 0 tests a prefix. " -" opens a type and "   - " counts a declaration
    // under the last type opened; a declaration's second space keeps it from matching " -", and
    // description lines, indented further, match neither. For " -CRay" followed by four "   - "
    // lines the map gets CRay → 4.
    if (line.rfind(" -", 0) == 0) type = line.substr(2);
    if (line.rfind("   - ", 0) == 0) ++counts[type];
  }
  return counts;
}

}  // namespace

TEST_F(ScriptApi, RegistersEverythingWithoutAFailureAndIndexesEveryDeclarationUnderItsType) {
  // Checked before the dump, so it covers the core's registrations alone.
  EXPECT_THAT(ScriptLog(), Not(HasSubstr("Register failed")));
  DumpScriptIndex();
  const std::string log = ScriptLog();
  EXPECT_THAT(log, HasSubstr(" -GLOABAL\n  różne globalne funkcje, stale i zmienne\n"));
  EXPECT_THAT(log, HasSubstr("   - const int DSBVOLUME_MIN\n       dsound minimum volume\n"));
  EXPECT_THAT(log, HasSubstr("   - uint GetCharFromKeyboard()\n"
                             "       Get character from keyborad (ascii codes)\n"));
  EXPECT_THAT(log, HasSubstr("   - geCBaseNode@ GetNodeByName( string )\n"));
  // Compared as a whole map, so a type dumped but not listed here, or one listed but missing, also
  // fails.
  const std::map<std::string, int> expected = {
      {"GLOABAL", 60},
      {"bstr", 1},
      {"CVector3", 3},
      {"CRay", 4},
      {"CLightInterface", 2},
      {"CMeshInterface", 7},
      {"CSceneInterface", 5},
      {"CCameraInterface", 5},
      {"geCVariant", 8},
      {"geCProperties", 11},
      {"geMessage", 4},
      {"geMouseStatus", 6},
      {"geCAnimationsManager", 3},
      {"geSUpdateArgument", 2},
      {"geCBaseNode", 18},
      {"geCRenderableObject", 14},
      {"geCGameCore", 30},
  };
  EXPECT_EQ(DumpedDeclarations(log), expected);

  // Without the index every registration reaches the script engine itself, and none fails.
  Start("<Param use_shaders=\"0\"/>");
  EXPECT_THAT(ScriptLog(), Not(HasSubstr("Register failed")));
  EXPECT_NE(g_pScriptEngine->GetTypeInfoByName("geCRenderableObject"), nullptr);
}

TEST_F(ScriptApi, MathsLibrary) {
  Run(R"(void main() {
    NoteFloat(Min(0.0f, -0.0f)); NoteFloat(Max(-0.0f, 0.0f)); NoteFloat(Min(3, 2));
    NoteFloat(Clamp(5, 0, 3)); NoteFloat(Clamp(-1, 0, 3)); NoteFloat(Clamp(2, 0, 3));
    NoteFloat(Round(-0.5f)); NoteFloat(Round(2.5f)); NoteFloat(Round(-1.5f));
    NoteFloat(ArcTan(1) * 4 - M_PI); NoteFloat(ArcTan2(-1, -1)); NoteFloat(Pow(2, 10));
    uint low = 99, high = 0;
    for (int i = 0; i < 300; ++i) {
      uint r = geRandom(5, 2);
      if (r < low) low = r;
      if (r > high) high = r;
    }
    Note(low); Note(high);
    float least = 2, most = -1;
    for (int i = 0; i < 2000; ++i) {
      float r = Rand();
      if (r < least) least = r;
      if (r > most) most = r;
    }
    NoteFloat(least); NoteFloat(most);
  })");
  // Twelve NoteFloat results, then the two geRandom bounds and the two Rand bounds, in script
  // order.
  ASSERT_EQ(m_notes.size(), 16u);
  // Ties give the first argument: the signs of the zeros tell which.
  EXPECT_FALSE(std::signbit(m_notes[0]));
  EXPECT_TRUE(std::signbit(m_notes[1]));
  // Min(3,2) is 2; Clamp gives 3, 0 and 2 for 5, -1 and 2 within 0..3; Round sends halves upward:
  // -0.5 → 0, 2.5 → 3, -1.5 → -1.
  EXPECT_EQ(Notes(m_notes.begin() + 2, m_notes.begin() + 9), (Notes{2, 3, 0, 2, 0, 3, -1}));
  // ArcTan(1) is π/4, so four times it less M_PI is near zero; ArcTan2(-1,-1) lies in the third
  // quadrant at -3π/4; Pow(2,10) is 1024.
  EXPECT_NEAR(m_notes[9], 0.0, 1e-6);
  EXPECT_NEAR(m_notes[10], -3 * M_PI / 4, 1e-5);
  EXPECT_EQ(m_notes[11], 1024);
  // geRandom with 5 given before 2 still keeps to 2..5, and 300 draws reach both ends.
  EXPECT_EQ(Notes(m_notes.begin() + 12, m_notes.begin() + 14), (Notes{2, 5}));
  // Rand spans 0 to 1: 2000 draws reach near both ends and never past them.
  EXPECT_GE(m_notes[14], 0.0);
  EXPECT_LT(m_notes[14], 0.01);
  EXPECT_GT(m_notes[15], 0.99);
  EXPECT_LE(m_notes[15], 1.0);
}

// Folders here run past Windows' 260 characters: a script is told the whole of one.
TEST_F(ScriptApi, ApplicationDirectoryIsTheWholeOfALongFolder) {
  // Entered must hold, or the check below would run in an ordinary folder.
  WorkingFolderScope inside(MakeLongFolder(m_folder.Path()));
  ASSERT_TRUE(inside.Entered());
  Run(R"(void main() { NoteText(ApplicationDirectory()); })");
  // Compared with the full current path, so any shortened form fails.
  EXPECT_EQ(m_texts, (std::vector<std::string>{std::filesystem::current_path().string()}));
}

TEST_F(ScriptApi, KeysMouseAndTypedCharacter) {
  // The current state comes from g_dwCurrentKeys and the last frame's from g_dwLastKeys; key 511
  // is down only in the last frame, and key 32 holds 2.
  g_dwCurrentKeys[30] = 1;
  g_dwLastKeys[31] = 1;
  g_dwCurrentKeys[31] = 1;
  g_dwLastKeys[511] = 1;
  g_dwCurrentKeys[32] = 2;  // only 1 counts as down
  m_core->GetMouseStatus()->dwRight = 1;
  m_core->GetMouseStatus()->dwLastLeft = 1;
  g_cLastChar = 'q';
  Run(R"(void main() {
    bool last = true;
    Note(GameCore.CheckForKey(512) ? 1 : 0);
    Note(GameCore.CheckForKey(512, last) ? 1 : 0); Note(last ? 1 : 0);
    Note(GameCore.CheckForKey(30, last) ? 1 : 0); Note(last ? 1 : 0);
    Note(GameCore.CheckForKey(31, last) ? 1 : 0); Note(last ? 1 : 0);
    Note(GameCore.CheckForKey(511, last) ? 1 : 0); Note(last ? 1 : 0);
    Note(GameCore.CheckForKey(32) ? 1 : 0);
    geMouseStatus@ mouse = GameCore.GetMouseStatus();
    Note(mouse.MouseButton(MOUSE_RIGHT) ? 1 : 0); Note(mouse.MouseButton(MOUSE_LEFT) ? 1 : 0);
    Note(mouse.MouseButton(3) ? 1 : 0);
    Note(mouse.LastMouseButton(MOUSE_LEFT) ? 1 : 0); Note(mouse.LastMouseButton(3) ? 1 : 0);
    Note(GameCore.GetCharFromKeyboard()); Note(GameCore.GetCharFromKeyboard());
  })");
  // Key 512 lies past 511 and reads as up, and its two-argument form also sets last to false. Key
  // 30 is down and was not (1, 0), 31 is down and was (1, 1), 511 is up but was (0, 1), 32 reads
  // 0. Right is down, left up, button 3 reads 0; left was down, 3 was not. The typed 'q' comes
  // once; the second read gives 0.
  EXPECT_EQ(m_notes, (Notes{0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 'q', 0}));
}

TEST_F(ScriptApi, TextFunctions) {
  Run(R"(void main() {
    NoteText(RemoveLastFromString("")); NoteText(RemoveLastFromString("a"));
    NoteText(RemoveLastFromString("abc")); NoteText(AddToString("ab", 99));
    string s = String("xyz");
    bstr b;
    b = s;
    NoteText(b); NoteText(StringToBSTR(s + "!"));
    Note(StrStr(s, "yz")); Note(StrStr("abc", "q"));
    Note(isalpha(65)); Note(isalpha(49));
    NoteText(GetSubstring("a,bb,c", 1, 44));
    bstr withZero = "ab";
    withZero[1] = 0;
    s = withZero;
    Note(s.length());
  })");
  // Removing the last character of "" or "a" gives ""; AddToString appends character code 99,
  // making "abc"; GetSubstring takes field 1 of "a,bb,c" split on code 44, the comma.
  EXPECT_EQ(m_texts, (Texts{"", "", "ab", "abc", "xyz", "xyz!", "bb"}));
  // Copying a bstr whose byte 1 is zero into a string stops at that byte, so the length noted last
  // is 1.
  EXPECT_EQ(m_notes, (Notes{1, 0, 1, 0, 1}));
}

TEST_F(ScriptApi, PropertiesAndVariantsInEachType) {
  Build(
      R"(<Node Type="RenderableObject" Name="crate"><Param File="crate.zks" Directory=""/></Node>)");
  Run(R"(void main() {
    geCBaseNode@ root = GameCore.GetRootNode();
    geCProperties@ p = root.GetProperties();
    p.Register("speed");
    p.Set("speed", 2.5f);
    NoteFloat(p.GetFloat("speed")); Note(p.GetInteger("speed"));
    p.Set("speed", "7abc");
    Note(p.GetInteger("speed")); Note(p.GetBoolean("speed") ? 1 : 0); NoteText(p.GetString("speed"));
    p.Register("empty");
    NoteText(p.GetString("empty")); NoteText(p.GetString("missing"));
    p.Set("missing", 3);
    Note(p.IsRegistred("missing") ? 1 : 0);
    NoteFloat(root.GetPropertyAsFloat("missing"));
    root.SetProperty("speed", "4.5");
    NoteFloat(root.GetPropertyAsFloat("speed"));
    geCRenderableObject@ crate = GetRenderableObject(root.GetNodeByName("crate"));
    NoteText(crate.GetProperty("File")); NoteText(crate.GetProperty("missing"));

    geCVariant@ v = TestVariant();
    bool b = false; float f = 0; int i = 0; string s;
    v.SetBool(0.5f); Note(v.GetBool(b) ? 1 : 0); Note(b ? 1 : 0);
    v.SetBool(0); Note(v.GetBool(b) ? 1 : 0);
    v.SetFloat(1.5f); NoteFloat(v.GetFloat(f)); NoteFloat(f);
    v.SetString("12"); Note(v.GetInteger(i)); Note(i); NoteText(v.GetString(s)); NoteText(s);
    v.SetInteger(4); NoteText(v.GetString(s));
  })");
  // GetInteger reads 2 from 2.5 and 7 from the leading digits of "7abc", which also reads as true.
  // Set on an unregistered name does not register it, and that name reads as -1.0e16f as a float.
  // SetProperty's "4.5" reads back as 4.5. GetBool returns the value itself: 1 after
  // SetBool(0.5f), 0 after SetBool(0).
  EXPECT_EQ(m_notes, (Notes{2.5, 2, 7, 1, 0, -1.0e16f, 4.5, 1, 1, 0, 1.5, 1.5, 12, 12}));
  // A property without a value reads as one zero byte; numbers do not turn into text.
  EXPECT_EQ(m_texts, (Texts{"7abc", std::string(1, '\0'), std::string(1, '\0'), "crate.zks", "",
                            "12", "12", ""}));
}

TEST_F(ScriptApi, NodesByNameAndIndexAndMessagesAtTheFramesDelivery) {
  WriteCompiledScript("listener.as", R"(
    void geCBaseNode_ProcessMessage(geMessage &in message) {
      NoteText(message.pszName); NoteText(message.GetName());
      Note(message.MessageID); Note(message.SenderID);
    })");
  Build(R"(<Node Type="Node" Name="parent">
             <Node Type="Node" Name="first"/>
             <Node Type="Node" Name="listener"><Param Enabled="1" ScriptFile="listener.as"/></Node>
             <Node Type="Node" Name="twin"/>
           </Node>
           <Node Type="Node" Name="twin"/>)");
  Run(R"(void main() {
    geCBaseNode@ root = GameCore.GetRootNode();
    geCBaseNode@ parent = root.GetNodeByName("parent");
    Note(parent.GetNodesCount());
    NoteText(parent.GetNode(0).GetName()); NoteText(parent.GetNode(1).GetNameAsBSTR());
    Note(root.GetNodeByName("nobody") is null ? 1 : 0);
    Note(root.GetNodeByID(parent.GetNode(1).GetID()) is parent.GetNode(1) ? 1 : 0);
    Note(GetRenderableObject(parent) is null ? 1 : 0);
    // Scripts search the children depth first, not the node that took the name last.
    Note(root.GetNodeByName("twin") is parent.GetNode(2) ? 1 : 0);
    Note(parent.m_bFirstTimeUpdate); Note(parent.IsFistTimeUpdate());
    parent.m_bFirstTimeUpdate = 0;
    Note(parent.IsFistTimeUpdate());
    GameCore.SendMessage("ping", 5, root.GetNodeByName("listener").GetID(), 7, 0);
  })");
  // parent has three children; the missing name, the ID lookup and GetRenderableObject of a plain
  // node each note 1; the first "twin" found is parent's child, not the later sibling; the
  // first-update flag reads 1 until the script sets it to 0.
  EXPECT_EQ(m_notes, (Notes{3, 1, 1, 1, 1, 1, 1, 0}));
  // Only the two names from main: SendMessage queues the message, so the listener's handler has
  // not run yet.
  EXPECT_EQ(m_texts, (Texts{"first", "listener"}));
  m_notes.clear(), m_texts.clear();
  // Delivery runs the listener's handler: the name comes back both ways, then 7, the fourth
  // argument to SendMessage, as MessageID and 5, the second, as SenderID.
  m_core->GetMessageRouter()->DeliverMessages();
  EXPECT_EQ(m_texts, (Texts{"ping", "ping"}));
  EXPECT_EQ(m_notes, (Notes{7, 5}));

  // A record whose name fills the whole field still reads no further than the field.
  memset(s_message.pszName, 'x', sizeof s_message.pszName);
  s_message.SenderID = 0x41414141;
  m_notes.clear();
  Run("void main() { Note(TestMessage().GetName().length()); Note(TestMessage().pszName.length()); "
      "}");
  // memset leaves no terminating zero in the field, yet both reads stop at 256 characters, the
  // whole field.
  EXPECT_EQ(m_notes, (Notes{256, 256}));

  // A message's name is a copy for scripts, and the core's handle cannot be pointed elsewhere.
  EXPECT_TRUE(Builds("void f(geMessage m) { bstr name = m.pszName; }"));
  EXPECT_FALSE(Builds("void f(geMessage m) { m.pszName = \"x\"; }"));
  EXPECT_FALSE(Builds("void f() { @GameCore = null; }"));
}

TEST_F(ScriptApi, MeshesCamerasAndRaysOfRealScenes) {
  SaveScene("room", {{"panel", {0, 0, 5}}}, {}, true);
  Build(
      R"(<Node Type="RenderableObject" Name="room"><Param File="room.zks" Directory=""/></Node>)");
  Step(0.0f);
  // The mouse at 0.5, 0.5 sits in the middle of the screen, where its direction runs along the
  // camera.
  m_core->GetMouseStatus()->fMouseX = 0.5f;
  m_core->GetMouseStatus()->fMouseY = 0.5f;
  Run(R"(void main() {
    geCRenderableObject@ room = GetRenderableObject(GameCore.GetRootNode().GetNodeByName("room"));
    // Through the middle of the screen the mouse looks along the camera, down +z.
    CVector3 look = GetMouseDirection(room.GetOwnerScene());
    NoteFloat(look.m_fX); NoteFloat(look.m_fY); NoteFloat(look.m_fZ);
    CMeshInterface@ panel = room.GetMeshByName("panel");
    NoteText(panel.GetName()); NoteText(room.GetOwnerScene().GetName());
    CVector3 at;
    at.m_fX = 1; at.m_fY = 2; at.m_fZ = 3;
    panel.SetPosition(at);
    CVector3 back = panel.GetPosition(CWorldObjectInterface_parent_space);
    NoteFloat(back.m_fX); NoteFloat(back.m_fY); NoteFloat(back.m_fZ);

    CCameraInterface@ camera = room.GetOwnerScene().GetCamera(0);
    camera.SetPosition(4, 5, 6);
    CVector3 seen = camera.GetPosition(CWorldObjectInterface_parent_space);
    NoteFloat(seen.m_fX); NoteFloat(seen.m_fY); NoteFloat(seen.m_fZ);

    CRay ray;
    CVector3 origin, direction;
    origin.m_fX = 0; origin.m_fY = 0; origin.m_fZ = -10;
    direction.m_fX = 0; direction.m_fY = 0; direction.m_fZ = 1;
    ray.SetOrigin(origin); ray.SetDirection(direction);
    NoteFloat(ray.GetOrigin().m_fZ); NoteFloat(ray.GetDirection().m_fZ);
    CRay copy = ray;
    ray.GetOrigin().m_fZ = -20;
    NoteFloat(copy.GetOrigin().m_fZ); NoteFloat(ray.GetOrigin().m_fZ);
  })");
  EXPECT_EQ(m_texts, (Texts{"panel", "room"}));
  // Three direction parts, then the mesh, camera and ray values.
  ASSERT_EQ(m_notes.size(), 13u);
  EXPECT_NEAR(m_notes[0], 0, 1e-5);
  EXPECT_NEAR(m_notes[1], 0, 1e-5);
  EXPECT_NEAR(m_notes[2], 1, 1e-5);
  // The panel's position set in parent space reads back as set, as does the camera's. The copy
  // still reads -10 after the original's origin z is set to -20 through GetOrigin, so CRay copies
  // by value while GetOrigin reaches the original's own origin.
  EXPECT_EQ(Notes(m_notes.begin() + 3, m_notes.end()), (Notes{1, 2, 3, 4, 5, 6, -10, 1, -10, -20}));
}

TEST_F(ScriptApi, CollisionsAndTheGameMeshRegistry) {
  // left at the origin and right offset by (1, 0.5, 0) overlap; far sits 50 along x, away from
  // both.
  SaveScene("left", {{"a", {0, 0, 0}}});
  SaveScene("right", {{"b", {1, 0.5f, 0}}});
  SaveScene("far", {{"c", {50, 0, 0}}});
  for (const char* name : {"left", "right", "far"})
    Build(std::string("<Node Type=\"RenderableObject\" Name=\"") + name + "\"><Param File=\"" +
          name + ".zks\" Directory=\"\" Enabled=\"1\"/></Node>");
  Step(0.0f);
  Run(R"(
    CMeshInterface@ MeshOf(const bstr &in name) {
      return GetRenderableObject(GameCore.GetRootNode().GetNodeByName(name)).GetMesh(0);
    }
    void NoteHit(CMeshInterface@ hit) {
      if (hit is null) NoteText("none"); else NoteText(hit.GetName());
    }
    void main() {
      NoteHit(GameCore.GetCollidedMesh(MeshOf("left")));
      NoteHit(GameCore.GetCollidedMesh(MeshOf("right")));
      Note(GameCore.GetCollidedMesh(MeshOf("far")) is null ? 1 : 0);
      Note(GameCore.GetCollidedMesh(null) is null ? 1 : 0);
      Note(MeshOf("left").CheckCollisionWith(MeshOf("right")) ? 1 : 0);
      Note(MeshOf("left").CheckCollisionWith(MeshOf("far")) ? 1 : 0);

      int count = GameCore.GetAllGameMeshesCount();
      Note(count);
      for (int i = 0; i < count; ++i) {
        CMeshInterface@ mesh = GameCore.GetAllMeshesMesh(i);
        Note(GameCore.GetGameMeshId(mesh)); Note(mesh.GetUserDataAsINT());
      }
      Note(GameCore.GetAllMeshesMesh(count) is null ? 1 : 0);
      Note(GameCore.GetAllMeshesMesh(-1) is null ? 1 : 0);
      Note(GameCore.GetGameMeshId(null));
    })");
  // Each of left and right reports the other as the mesh it collides with.
  EXPECT_EQ(m_texts, (Texts{"b", "a"}));
  // far and null give null, left touches right but not far, and three game meshes are counted.
  Notes expected = {1, 1, 1, 0, 3};
  // The script's index order follows GetGameMeshes, and each mesh's user data equals its game mesh
  // ID, so each pair notes that ID twice.
  for (const auto& [mesh, id] : m_core->GetGameMeshes())
    expected.insert(expected.end(), {double(id), double(id)});
  // Indexes count and -1 give null, and a null mesh has ID -1.
  expected.insert(expected.end(), {1, 1, -1});
  EXPECT_EQ(m_notes, expected);
}

TEST_F(ScriptApi, CollidedMeshTestsTrianglesNotBoxes) {
  SaveScene("outer", {{"big", {0, 0, 0}}});
  SaveScene("inner", {{"small", {0, 0, 0}}});
  for (const char* name : {"outer", "inner"})
    Build(std::string("<Node Type=\"RenderableObject\" Name=\"") + name + "\"><Param File=\"" +
          name + ".zks\" Directory=\"\" Enabled=\"1\"/></Node>");
  // A small cube inside the big one: their boxes overlap, no triangles of them touch.
  CMeshInterface* small = Node("inner")->GetMesh(0);
  ASSERT_NE(small, nullptr);
  // Replaces small's geometry with a cube of ±0.3 about the origin, inside big.
  std::vector<Vertex> vertices = BoxVertices({-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f});
  std::vector<Face> faces = BoxFaces();
  small->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
  small->SetFaces(static_cast<UINT>(faces.size()), faces.data());
  Step(0.0f);
  Run(R"(
    CMeshInterface@ MeshOf(const bstr &in name) {
      return GetRenderableObject(GameCore.GetRootNode().GetNodeByName(name)).GetMesh(0);
    }
    void main() {
      Note(MeshOf("outer").CheckCollisionWith(MeshOf("inner")) ? 1 : 0);
      Note(GameCore.GetCollidedMesh(MeshOf("outer")) is null ? 1 : 0);
    })");
  // CheckCollisionWith reports 1 where the boxes overlap, while GetCollidedMesh, going by
  // triangles, finds nothing for outer.
  EXPECT_EQ(m_notes, (Notes{1, 1}));
}

TEST_F(ScriptApi, VolumesShadowsAndResolution) {
  // One music stream and one sound stream exist before the script, so each volume setter has a
  // stream to reach.
  ASSERT_TRUE(m_core->AddNewTonaris("theme.ogg", "theme", true));
  ASSERT_TRUE(m_core->AddNewSound("click.wav", "click"));
  Run(R"(void main() {
    GameCore.SetMusicVolume(-500); GameCore.SetSoundFxVolume(DSBVOLUME_MIN);
    Note(GameCore.GetMusicVolume()); Note(GameCore.GetSoundFxVolume());
    GameCore.EnableDynamicShadows(false);
    Note(GameCore.GetIsEnabledDynamicShadows() ? 1 : 0);
    GameCore.EnableDynamicShadows(true);
    Note(GameCore.GetIsEnabledDynamicShadows() ? 1 : 0);
    uint width = 0, height = 0;
    GameCore.GetResolution(width, height);
    Note(width); Note(height); Note(GameCore.GetResolutionWidth()); Note(GameCore.GetResolutionHeight());
  })");
  // DSBVOLUME_MIN reads as -10000; shadows read off, then on; the resolution is 800 by 600 through
  // both the out parameters and the separate getters.
  EXPECT_EQ(m_notes, (Notes{-500, -10000, 0, 1, 800, 600, 800, 600}));
  auto& streams = m_scenes.sounds.streams;
  ASSERT_EQ(streams.size(), 2u);
  // Streams are in the order added: the music stream took -500, the sound DSBVOLUME_MIN.
  EXPECT_EQ(streams[0].sequence.back(), "SetVolume -500");
  EXPECT_EQ(streams[1].sequence.back(), "SetVolume -10000");
  // The last EnableDynamicShadows(true) is written into the settings as 1.
  EXPECT_EQ(m_scenes.settings.Find("shadows")->GetInt(), 1);
  // Streams loaded later take the volumes the scripts set.
  ASSERT_TRUE(m_core->AddNewSound("bell.wav", "bell"));
  EXPECT_EQ(streams[2].sequence.back(), "SetVolume -10000");
}

TEST_F(ScriptApi, LogsGoToTheScriptLogAndToTheScreensFonts) {
  // Named so that scripts can reach them: CreditsFont takes texts given no font, and Title is
  // looked up below as "TITLE".
  auto* credits = new CQueueFont(nullptr);
  credits->SetName("CreditsFont");
  auto* title = new CQueueFont(nullptr);
  title->SetName("Title");
  m_core->GetFontManager().AddFont(credits);
  m_core->GetFontManager().AddFont(title);
  Run(R"(void main() {
    LogToScreen(0.25f, 0.5f, "credits");
    string line = "line";
    LogToScreen(1, 2, line);
    LogToScreen("TITLE", 3, 4, "title");
    LogToScreen("nowhere", 5, 6, "lost");
    string s = "to the log\n";
    Log(s); LogD("for the debugger\n");
    bstr here = ApplicationDirectory();
    Note(here.length() > 0 ? 1 : 0);
    Note(here[here.length() - 1] == 92 || here[here.length() - 1] == 47 ? 1 : 0);
  })");
  // Log and LogD both reach the script log, in call order.
  EXPECT_THAT(ScriptLog(), HasSubstr("to the log\nfor the debugger\n"));
  // ApplicationDirectory is not empty and ends in neither a backslash (92) nor a slash (47).
  EXPECT_EQ(m_notes, (Notes{1, 0}));
  // LogToScreen without a font name queues on CreditsFont with its coordinates as given; "TITLE"
  // finds the font named Title despite the case; "nowhere" matches no font, so "lost" is queued on
  // neither.
  EXPECT_EQ(credits->Queued(), (Texts{"0.250000,0.500000 credits", "1.000000,2.000000 line"}));
  EXPECT_EQ(title->Queued(), (Texts{"3.000000,4.000000 title"}));
}

// A module compiled while node handles were not counted: its cache loads as it stands (the
// compiled code does not depend on the counting), and the handle it keeps in a global now holds
// its node after the tree let it go, until the module lets go of it.
TEST_F(ScriptApi, ACacheCompiledBeforeNodeHandlesWereCountedLoadsAndHoldsItsNode) {
  SaveUncountedCache({{"geCGameCore", "geCBaseNode@ GetRootNode()"},
                      {"geCBaseNode", "geCBaseNode@ GetNodeByID( uint )"},
                      {"geCBaseNode", "uint GetID()"}},
                     R"(geCBaseNode@ g_kept;
void Keep(uint id) { @g_kept = GameCore.GetRootNode().GetNodeByID(id); }
uint KeptID() { return g_kept is null ? 0 : g_kept.GetID(); })");
  // Counted before the tree is built, so Level and Floor both lie between aliveWithout and alive.
  const int aliveWithout = g_nObjectsAlive;
  Build(R"(<Node Type="Node" Name="Level"><Node Type="Node" Name="Floor"/></Node>)");
  geCBaseNode* level = Node<geCBaseNode>("Level");
  const DWORD id = level->GetID();
  const int alive = g_nObjectsAlive;
  // Loads the module from kept.as.bin onto the core's engine with its current registrations.
  asIScriptContext* context = m_host.LoadScriptModule("kept.as", "kept", "kept");
  ASSERT_NE(context, nullptr) << ScriptLog();
  asIScriptModule* module = g_pScriptEngine->GetModule("kept", asGM_ONLY_IF_EXISTS);
  // Keep stores the Level node's handle in the module's global g_kept.
  context->Prepare(module->GetFunctionByDecl("void Keep(uint)"));
  context->SetArgDWord(0, id);
  ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);

  // Removing Level and ending the frame drops the tree's hold; the count stays unchanged because
  // g_kept still holds the node.
  m_core->GetRootNode()->RemoveChild(level);
  m_core->EndFrame();
  EXPECT_EQ(g_nObjectsAlive, alive);
  context->Prepare(module->GetFunctionByDecl("uint KeptID()"));
  ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
  // The kept handle still answers with Level's ID.
  EXPECT_EQ(context->GetReturnDWord(), id);

  // Letting go of the module's globals frees Level and Floor with it, bringing the count back to
  // what it was before the build.
  m_host.ResetModules();
  EXPECT_EQ(g_nObjectsAlive, aliveWithout);
  m_host.ReleaseContext(&context);
}

// A module compiled while engine handles were not counted: its cache loads as it stands, and the
// mesh it keeps in a global answers while its scene lives, then raises "Object Already Released"
// once the scene's object let it go; the handle goes with the module's globals.
TEST_F(ScriptApi, ACacheCompiledBeforeEngineHandlesWereCountedLoadsAndFollowsItsMesh) {
  SaveUncountedCache({{"geCGameCore", "CMeshInterface@ GetAllMeshesMesh( int i )"},
                      {"CMeshInterface", "int GetUserDataAsINT()"}},
                     R"(CMeshInterface@ g_kept;
void Keep() { @g_kept = GameCore.GetAllMeshesMesh(0); }
int KeptData() { return g_kept.GetUserDataAsINT(); })");
  SaveScene("room", {{"panel", {0, 0, 5}}});
  Build(
      R"(<Node Type="RenderableObject" Name="room"><Param File="room.zks" Directory=""/></Node>)");
  geCBaseNode* room = Node<geCBaseNode>("room");
  asIScriptContext* context = m_host.LoadScriptModule("kept.as", "kept", "kept");
  ASSERT_NE(context, nullptr) << ScriptLog();
  asIScriptModule* module = g_pScriptEngine->GetModule("kept", asGM_ONLY_IF_EXISTS);
  context->Prepare(module->GetFunctionByDecl("void Keep()"));
  // Keep takes the first game mesh, the room's panel.
  ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
  context->Prepare(module->GetFunctionByDecl("int KeptData()"));
  ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
  // The panel's user data reads as the room node's ID.
  EXPECT_EQ(context->GetReturnDWord(), room->GetID());

  // After removal and the frame's end, the same call raises "Object Already Released" in the
  // script rather than reaching the mesh.
  m_core->GetRootNode()->RemoveChild(room);
  m_core->EndFrame();
  context->Prepare(module->GetFunctionByDecl("int KeptData()"));
  ASSERT_EQ(context->Execute(), asEXECUTION_EXCEPTION);
  EXPECT_STREQ(context->GetExceptionString(), "Object Already Released");
  m_host.ResetModules();
  // Resetting the modules releases g_kept, leaving no live engine handle.
  EXPECT_EQ(geCScriptEngineHandles::Instance().GetLiveCount(), 0u);
  m_host.ReleaseContext(&context);
}

// A node whose own module keeps it in a global, out of the tree, at the program's end: the
// host's shutdown lets the module go first, the node with it, and the node hands its context
// back before the host releases the others; nothing is released twice.
TEST_F(ScriptApi, ANodeItsOwnModuleKeepsGoesWithTheModulesAtShutdown) {
  WriteCompiledScript("self.as", R"(
    geCBaseNode@ g_self;
    void main(geCBaseNode@ a_pNode) { @g_self = a_pNode; })");
  // Counted before Build, so the self node is the difference.
  const int aliveWithout = g_nObjectsAlive;
  Build(R"(<Node Type="Node" Name="self"><Param ScriptFile="self.as"/></Node>)");
  geCBaseNode* self = Node<geCBaseNode>("self");
  ASSERT_NE(self, nullptr);
  // A context shows the node's script was loaded; its main keeps the node in g_self.
  ASSERT_NE(self->GetScriptContext(), nullptr);
  m_core->GetRootNode()->RemoveChild(self);
  m_core->EndFrame();
  // Out of the tree, only g_self keeps the node alive.
  EXPECT_GT(g_nObjectsAlive, aliveWithout) << "its module holds it";
  // Shutdown lets the module go, then the node, which hands back its context; the host's context
  // list ends empty and the count returns to its starting value.
  m_host.Shutdown();
  EXPECT_EQ(g_nObjectsAlive, aliveWithout);
  EXPECT_TRUE(m_host.GetContexts().empty());
}
