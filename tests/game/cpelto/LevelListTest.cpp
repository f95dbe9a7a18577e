// The level list found under the levels folder, and the level switch carried out between frames.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <functional>

#include "PeltoCoreFixture.h"
#include "cpelto/MenuText.h"
#include "cpelto/PlayerProfiles.h"
#include "framework/BaseNode.h"
#include "framework/NodeFactory.h"
#include "framework/RefPtr.h"

namespace {

class LevelSwitchTest : public PeltoCoreTest {
 protected:
  // The HUD (hidden, with one child), the socket-distance text and two levels.
  CTestPeltoCore& StartWithLevels(const std::string& hudNodes = kHudNodes) {
    WriteLevelSetup("", "<AutoCreate>" + hudNodes + "</AutoCreate>");
    WriteLevel("castle", m_castle);
    WriteLevel("dungeon", R"(<Node Type="Node" Name="Dungeon"/>)");
    CTestPeltoCore& core = StartCore();
    m_hud = core.GetRootNode()->GetNodeByName("HUDScreen", 1);
    return core;
  }
  geCBaseNode* Find(const char* name) { return m_core->GetRootNode()->GetNodeByName(name, 1); }
  CMenuText* SocketText() { return dynamic_cast<CMenuText*>(Find("SocketDistance")); }

  static constexpr const char* kHudNodes =
      R"(<Node Type="Node" Name="HUDScreen"><Param Enabled="0"/>
           <Node Type="Node" Name="HUDMap"><Param Enabled="0"/></Node></Node>
         <Node Type="MenuText" Name="SocketDistance">
           <Param Text="12 m" CharWidth="16" CharHeight="16" Size="20"/></Node>)";
  // The names of the node and of the nodes below it: "Name{Child{}...}".
  static std::string Names(geCBaseNode* node) {
    std::string text = std::string(node->GetName()) + "{";
    for (DWORD i = 0; i < node->GetNodesCount(); ++i) text += Names(node->GetNode(i));
    return text + "}";
  }
  // The same for an element and the node elements below it.
  static std::string Names(const TiXmlElement* element) {
    if (!element) return "(none)";
    std::string text = std::string(element->Attribute("Name")) + "{";
    for (const TiXmlElement* child = element->FirstChildElement("Node"); child;
         child = child->NextSiblingElement("Node"))
      text += Names(child);
    return text + "}";
  }
  geCBaseNode* m_hud = nullptr;
  std::string m_castle = R"(<Node Type="Node" Name="Castle"><Node Type="Node" Name="Tower"/></Node>)";
};

}  // namespace

TEST_F(PeltoCoreTest, LevelScanListsNamedLevelFoldersOnly) {
  using Files = std::vector<std::pair<std::string, std::string>>;  // under game/levels/
  struct Case {
    const char* name;
    Files files;
    std::vector<std::string> levels;
  } cases[] = {
      {"mixed folders",
       {{"castle/config.xml", R"(<Node Type="Node" Name="Castle"/>)"},
        {"alpha.1/config.xml", R"(<Node Type="Node" Name="Dotted"/>)"},
        {"readme", "not a level"},
        {"empty/notes.txt", "no config here"},
        {"nonode/config.xml", R"(<Level Name="NoNode"/>)"},
        {"first/config.xml", R"(<Node Type="Node" Name="Twin"><Param UserData1="first"/></Node>)"},
        {"noname/config.xml", R"(<Node Type="Node"/>)"},
        {"second/config.xml", R"(<Node Type="Node" Name="Twin"><Param UserData1="second"/></Node>)"}},
       {"Castle", "Twin", "Twin"}},
      {"only files and dotted names",
       {{"readme", ""}, {"x.y/config.xml", R"(<Node Type="Node" Name="Dotted"/>)"}},
       {}},
      // The search still lists "." and "..".
      {"empty folder", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_folder / "game");
    WriteLevelSetup("", "");
    std::filesystem::create_directories(m_folder / "game/levels");
    for (const auto& [path, contents] : c.files) m_folder.Write("game/levels/" + path, contents);
    CTestPeltoCore& core = StartCore();
    ASSERT_EQ(core.GetLevelsCount(), c.levels.size());
    for (size_t i = 0; i < c.levels.size(); ++i)
      EXPECT_EQ(core.GetLevelName(static_cast<int>(i)), c.levels[i]);
    EXPECT_EQ(core.GetLevelName(static_cast<int>(c.levels.size())), "");
    EXPECT_EQ(core.GetLevelName(-1), "");
    EXPECT_EQ(Contains(GameLog(), "WARNING: level in 'game\\levels\\noname\\config.xml' has "
                                  "no Name, skipped\n"),
              !c.levels.empty());
    // A folder copied from another level and left with its name is said once, naming both files.
    const std::string twin =
        "WARNING: game\\levels\\second\\config.xml, line 1: a level named Twin is already read "
        "from game\\levels\\first\\config.xml, so that one is loaded and this one never is (give "
        "this <Node> a Name of its own)\n";
    const std::string log = GameLog();
    EXPECT_EQ(Contains(log, twin), !c.levels.empty()) << log;
    EXPECT_EQ(log.find(twin), log.rfind(twin));
    if (!c.levels.empty()) {
      // Of two levels with one name, the first found is the one that loads.
      core.LoadLevel("Twin");
      core.ProcessFrame();
      ASSERT_NE(core.GetCurrentLevel(), nullptr);
      EXPECT_EQ(core.GetCurrentLevel()->GetProperties()->GetString("UserData1"), "first");
    }
    DestroyCore();
  }
}

// A level's file is read at start-up: what in it the game would pass over without a word is
// said with the file and the line, and a file that does not parse whole also in a box. A mistyped
// property of a node is said when the level loads, naming the level's file, not the level setup
// its nodes are kept in.
TEST_F(PeltoCoreTest, WhatALevelFileHoldsThatIsNotReadIsShownWithItsFileAndLine) {
  struct Case {
    const char* name;
    const char* xml;
    std::vector<std::string> atStart;
    std::vector<std::string> atLoad;
    const char* box;
  } cases[] = {
      {"mistyped element and attribute",
       "<Node Type=\"Node\" Name=\"Castle\">\n"
       "  <map file=\"e.txt\" collides=\"c.txt\" Widht=\"4\" Height=\"4\"/>\n"
       "  <Parma Enabled=\"1\"/>\n"
       "</Node>",
       {"WARNING: game\\levels\\castle\\config.xml, line 2: <map> has no attribute Widht, so "
        "it is left out (it reads file, collides, Width, Height, GenerationHeight)\n",
        "WARNING: game\\levels\\castle\\config.xml, line 3: <Parma> is not read, so it is left "
        "out with all it holds (a level reads <Node>, <Param>, <map>, "},
       {},
       nullptr},
      {"mistyped property",
       "<Node Type=\"Node\" Name=\"Castle\">\n\n  <Param UserData1=\"a\" Enabeld=\"1\"/>\n</Node>",
       {},
       {"WARNING: game\\levels\\castle\\config.xml, line 3: a Node has no property Enabeld, so "
        "it is left out (its properties: "},
       nullptr},
      {"an element left open",
       "<Node Type=\"Node\" Name=\"Castle\">\n"
       "  <map file=\"e.txt\" collides=\"c.txt\" Width=\"4\" Height=\"4\">\n"
       "  <Node Type=\"Node\" Name=\"Tower\"/>\n"
       "</Node>",
       {"ERROR: 'game\\levels\\castle\\config.xml': <map> at line 2 is never closed before "
        "</Node> at line 4, so what it holds is left out: <Node> at line 3; the file is read on "
        "after line 4\n"},
       {},
       "Error in file 'game\\levels\\castle\\config.xml' at line 4, column 1: Error reading end "
       "tag.\n<map> at line 2 is never closed before </Node> at line 4, so what it holds is left "
       "out: <Node> at line 3."},
      {"a quote missing",
       "<Node Type=\"Node\" Name=\"Castle\">\n"
       "  <Node Type=\"Node\" Name=\"Tower\"/>\n"
       "  <Node Type=\"Node Name=\"Crate\"/>\n"
       "  <Node Type=\"Node\" Name=\"Socket\"/>\n"
       "</Node>",
       {" - Error in file 'game\\levels\\castle\\config.xml'. Error='Error reading Attributes.'.\n",
        "ERROR: 'game\\levels\\castle\\config.xml' is read only as far as line 3, the rest is "
        "left out\n"},
       {},
       "Error in file 'game\\levels\\castle\\config.xml' at line 3, column "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_folder / "game");
    WriteLevelSetup("", "");
    WriteLevel("castle", c.xml);
    const ProcessExitCatcher catcher;
    CTestPeltoCore& core = StartCore();
    for (const std::string& line : c.atStart) EXPECT_PRED2(Contains, GameLog(), line);
    const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box && !boxes.empty()) {
      EXPECT_EQ(boxes[0].caption, "Vantor - XML Error");
      EXPECT_PRED2(Contains, boxes[0].text, c.box);
    }
    core.LoadLevel("Castle");
    core.ProcessFrame();
    ASSERT_NE(core.GetCurrentLevel(), nullptr);
    for (const std::string& line : c.atLoad) EXPECT_PRED2(Contains, GameLog(), line);
    DestroyCore();
  }
}

TEST_F(PeltoCoreTest, MissingLevelsFolderEndsTheProgram) {
  WriteLevelSetup("", "");
  const ZkTestMessageBox box = StartCoreExpectingExit();
  EXPECT_EQ(box.caption, "Internal Error");
  EXPECT_EQ(box.text, "please contact with author\nGetLastError()==3");
}

TEST_F(LevelSwitchTest, LoadWaitsForTheNextFrame) {
  CTestPeltoCore& core = StartWithLevels();
  const int texturesBefore = m_engine.textures.loadAllCalls;
  core.LoadLevel("Castle");
  EXPECT_TRUE(core.IsLoadPending());
  EXPECT_EQ(Find("Castle"), nullptr);
  const size_t logged = GameLog().size();
  core.ProcessFrame();
  EXPECT_FALSE(core.IsLoadPending());
  ASSERT_NE(core.GetCurrentLevel(), nullptr);
  EXPECT_STREQ(core.GetCurrentLevel()->GetName(), "Castle");
  EXPECT_EQ(core.GetCurrentLevel()->GetParent(), core.GetRootNode());
  EXPECT_NE(Find("Tower"), nullptr);
  ExpectInOrder(GameLog().substr(logged),
                {">> Loading level 'Castle'\n", "  - Found level 'Castle'\n",
                 "G A M E   T R E E:\n"});
  EXPECT_EQ(m_engine.textures.loadAllCalls, texturesBefore + 1);
  EXPECT_TRUE(m_hud->IsEnabled());
  EXPECT_TRUE(Find("HUDMap")->IsEnabled());
  ASSERT_NE(SocketText(), nullptr);
  EXPECT_EQ(SocketText()->GetText(), "");
  // Its hit rectangle is measured again: no width, the glyph height kept.
  EXPECT_EQ(SocketText()->GetWidth(), 0.0f);
  EXPECT_EQ(SocketText()->GetHeight(), 20.0f);
}

TEST_F(LevelSwitchTest, UnloadComesFirstAndDeletesTheLevel) {
  CTestPeltoCore& core = StartWithLevels();
  const int aliveWithoutLevel = g_nObjectsAlive;
  core.LoadLevel("Castle");
  core.ProcessFrame();
  const DWORD castle = core.GetCurrentLevel()->GetID();
  const DWORD tower = Find("Tower")->GetID();

  core.UnloadLevel();
  core.LoadLevel("Dungeon");
  EXPECT_FALSE(m_hud->IsEnabled());
  EXPECT_FALSE(Find("HUDMap")->IsEnabled());
  core.ProcessFrame();
  EXPECT_EQ(core.GetCurrentLevel(), nullptr);
  EXPECT_EQ(core.GetRootNode()->GetNodeByID(castle), nullptr);
  EXPECT_EQ(core.GetRootNode()->GetNodeByID(tower), nullptr);
  // Out of the tree at once, deleted at the frame's end.
  core.EndFrame();
  EXPECT_EQ(g_nObjectsAlive, aliveWithoutLevel);
  EXPECT_EQ(Find("Dungeon"), nullptr);
  EXPECT_TRUE(core.IsLoadPending());

  core.ProcessFrame();
  ASSERT_NE(core.GetCurrentLevel(), nullptr);
  EXPECT_STREQ(core.GetCurrentLevel()->GetName(), "Dungeon");
}

TEST_F(LevelSwitchTest, UnloadActsOnceAndOnlyWithALevel) {
  CTestPeltoCore& core = StartWithLevels();
  // No level: nothing changes, the paused game stays paused.
  m_hud->Enable(1);
  core.PauseGame();
  core.UnloadLevel();
  EXPECT_FALSE(core.IsUnloadPending());
  EXPECT_TRUE(m_hud->IsEnabled());
  EXPECT_TRUE(core.IsGamePaused());

  core.LoadLevel("Castle");
  core.ProcessFrame();
  core.UnloadLevel();
  EXPECT_TRUE(core.IsUnloadPending());
  EXPECT_FALSE(m_hud->IsEnabled());
  EXPECT_FALSE(core.IsGamePaused());
  // The second request before the frame neither hides the HUD nor resumes the game again.
  m_hud->Enable(1);
  core.PauseGame();
  core.UnloadLevel();
  EXPECT_TRUE(m_hud->IsEnabled());
  EXPECT_TRUE(core.IsGamePaused());
  core.ProcessFrame();
  EXPECT_EQ(core.GetCurrentLevel(), nullptr);
  EXPECT_FALSE(core.IsUnloadPending());
}

TEST_F(LevelSwitchTest, UnknownNameIsShownWithTheLevelsAndTheLastRequestWins) {
  CTestPeltoCore& core = StartWithLevels();
  core.LoadLevel("Castle");
  core.ProcessFrame();
  geCBaseNode* castle = core.GetCurrentLevel();
  const ProcessExitCatcher catcher;
  core.LoadLevel("Nowhere");
  core.ProcessFrame();
  const char* kText =
      "There is no level named 'Nowhere' (a level is named by the Name of the <Node> in "
      "game\\levels\\FOLDER\\config.xml; the levels: Castle, Dungeon)";
  EXPECT_PRED2(Contains, GameLog(),
               ">> Loading level 'Nowhere'\n  - WARNNING, level 'Nowhere' NOT found\nERROR: " +
                   std::string(kText) + "\n");
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  EXPECT_EQ(catcher.Boxes()[0].caption, "Vantor - Level Error");
  EXPECT_EQ(catcher.Boxes()[0].text, kText);
  EXPECT_EQ(core.GetCurrentLevel(), castle);
  EXPECT_FALSE(core.IsLoadPending());

  core.LoadLevel("Nowhere");
  core.LoadLevel("Dungeon");
  core.ProcessFrame();
  // A load over a loaded level adds the second subtree beside the first.
  EXPECT_STREQ(core.GetCurrentLevel()->GetName(), "Dungeon");
  EXPECT_NE(Find("Castle"), nullptr);
}

TEST_F(LevelSwitchTest, MissingOrWrongMenuNodesAreSkipped) {
  struct Case {
    const char* nodes;
    const char* line;
  } cases[] = {
      {"", "WARNING: node 'HUDScreen' NOT found\nWARNING: node 'SocketDistance' NOT found\n"},
      {R"(<Node Type="Node" Name="SocketDistance"/>)",
       "WARNING: node 'SocketDistance' is no text (class geCBaseNode)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    std::filesystem::remove_all(m_folder / "game");
    CTestPeltoCore& core = StartWithLevels(c.nodes);
    core.LoadLevel("Castle");
    core.ProcessFrame();
    ASSERT_NE(core.GetCurrentLevel(), nullptr);
    EXPECT_PRED2(Contains, GameLog(), c.line);
    core.UnloadLevel();
    core.ProcessFrame();
    EXPECT_EQ(core.GetCurrentLevel(), nullptr);
    DestroyCore();
  }
}

TEST_F(LevelSwitchTest, ARequestMadeWhileALevelLoadsWaitsForTheNextFrame) {
  // The castle's own script asks for the dungeon (listed second) as the castle is built.
  m_folder.Write("castle.as", "void main() { LoadListedLevel(1); }");
  m_castle = R"(<Node Type="Node" Name="Castle"><Param ScriptFile="castle.as"/></Node>)";
  CTestPeltoCore& core = StartWithLevels();
  ASSERT_EQ(core.GetLevelName(1), "Dungeon");
  core.LoadLevel("Castle");
  core.ProcessFrame();
  EXPECT_STREQ(core.GetCurrentLevel()->GetName(), "Castle");
  EXPECT_TRUE(core.IsLoadPending());
  core.ProcessFrame();
  EXPECT_STREQ(core.GetCurrentLevel()->GetName(), "Dungeon");
}

// What scripts do to a level's nodes and their elements stays with that load: the level loaded
// again is built as its file says, also when a node of the first load is held (as a script holds
// it) and given or rid of items after its level went, whose elements must still be there.
TEST_F(LevelSwitchTest, ALevelLoadedAgainIsBuiltAsItsFileSays) {
  using Action = std::function<geCBaseNode*(geCBaseNode*)>;
  auto addItem = [](geCBaseNode* node) {
    geCBaseNode* item = AddProfileItem(node, "Extra");
    EXPECT_NE(item, nullptr);
    return item;
  };
  struct Case {
    const char* name;
    // Acts on the first load's tower and returns the node to hold past the unload, if any.
    Action whileLoaded;
    // Acts on the held node once its level is gone.
    Action afterUnload;
  } cases[] = {
      {"tower taken out",
       [](geCBaseNode* tower) {
         RemoveProfileItem(tower);
         return nullptr;
       },
       nullptr},
      {"item added to the tower",
       [&](geCBaseNode* tower) {
         addItem(tower);
         return nullptr;
       },
       nullptr},
      {"held tower given an item, rid of it, given another",
       [](geCBaseNode* tower) { return tower; },
       [&](geCBaseNode* tower) {
         RemoveProfileItem(addItem(tower));
         return addItem(tower);
       }},
      {"held level given an item", [](geCBaseNode* tower) { return tower->GetParent(); }, addItem},
      {"held item of the tower given an item", addItem, addItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_folder / "game");
    CTestPeltoCore& core = StartWithLevels();
    core.LoadLevel("Castle");
    core.ProcessFrame();
    ASSERT_NE(Find("Tower"), nullptr);
    geTRefPtr<geCBaseNode> held(c.whileLoaded(Find("Tower")));
    core.UnloadLevel();
    core.ProcessFrame();
    core.EndFrame();
    if (c.afterUnload) c.afterUnload(held.Get());

    core.LoadLevel("Castle");
    core.ProcessFrame();
    geCBaseNode* castle = core.GetCurrentLevel();
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(Names(castle), "Castle{Tower{}}");
    EXPECT_EQ(Names(castle->GetXmlElement()), "Castle{Tower{}}");
    const geCBaseNode* tower = Find("Tower");
    EXPECT_TRUE(tower &&
                tower->GetXmlElement() == castle->GetXmlElement()->FirstChildElement("Node"));
    held.Reset();
    DestroyCore();
  }
}

namespace {

// Nodes whose scripts take, in their main(), their own node or its parent out of the tree with
// RemoveProfileItem, while the level is still being built from the elements.
class TakingItselfOut : public geCBaseNode {
 public:
  using geCBaseNode::geCBaseNode;
  void Configure(TiXmlElement* pElement) override {
    geCBaseNode::Configure(pElement);
    RemoveProfileItem(this);
  }
};
class TakingItsParentOut : public geCBaseNode {
 public:
  using geCBaseNode::geCBaseNode;
  void Configure(TiXmlElement* pElement) override {
    geCBaseNode::Configure(pElement);
    RemoveProfileItem(GetParent());
  }
};
// And nodes whose scripts give their own node or its parent an item with AddProfileItem.
class GivingItselfAnItem : public geCBaseNode {
 public:
  using geCBaseNode::geCBaseNode;
  void Configure(TiXmlElement* pElement) override {
    geCBaseNode::Configure(pElement);
    AddProfileItem(this, "Gift");
  }
};
class GivingItsParentAnItem : public geCBaseNode {
 public:
  using geCBaseNode::geCBaseNode;
  void Configure(TiXmlElement* pElement) override {
    geCBaseNode::Configure(pElement);
    AddProfileItem(GetParent(), "Gift");
  }
};
// And one that gives its own node an item and then takes its own node out, kept here to be looked
// at after it has left the tree.
class GivingItselfAnItemAndLeaving : public geCBaseNode {
 public:
  using geCBaseNode::geCBaseNode;
  static geTRefPtr<geCBaseNode> s_left;
  void Configure(TiXmlElement* pElement) override {
    geCBaseNode::Configure(pElement);
    AddProfileItem(this, "Gift");
    s_left = this;
    RemoveProfileItem(this);
  }
};
geTRefPtr<geCBaseNode> GivingItselfAnItemAndLeaving::s_left;

}  // namespace

// A node taken out, with its element, while the level is built from the elements goes, and the
// build walks on to the nodes after it (under the address sanitizer, a walk that stood on the
// deleted element fails here). An item added meanwhile is there once: the build that walks on
// to its element does not make a second node of it.
TEST_F(LevelSwitchTest, ANodeTakenOutOrGivenAnItemWhileItsLevelIsBuiltIsAsTheScriptLeftIt) {
  const struct {
    const char* name;
    const char* hall;  // the hall's children
    const char* built;
    // The elements, where they lie otherwise: an item's element is added last.
    const char* elements = nullptr;
    const char* left = "";  // the node that took itself out, as it was left
  } cases[] = {
      {"itself",
       R"(<Node Type="TakingItselfOut" Name="Ghost"/><Node Type="Node" Name="Tower"/>)",
       "Castle{Hall{Tower{}}Gate{}}"},
      {"its parent",
       R"(<Node Type="TakingItsParentOut" Name="Vandal"/><Node Type="Node" Name="Tower"/>)",
       "Castle{Gate{}}"},
      {"an item given to itself",
       R"(<Node Type="GivingItselfAnItem" Name="Host"/><Node Type="Node" Name="Tower"/>)",
       "Castle{Hall{Host{Gift{}}Tower{}}Gate{}}"},
      {"an item given to its parent",
       R"(<Node Type="GivingItsParentAnItem" Name="Guest"/><Node Type="Node" Name="Tower"/>)",
       "Castle{Hall{Guest{}Gift{}Tower{}}Gate{}}", "Castle{Hall{Guest{}Tower{}Gift{}}Gate{}}"},
      {"an item given to itself, then itself taken out",
       R"(<Node Type="GivingItselfAnItemAndLeaving" Name="Host"/><Node Type="Node" Name="Tower"/>)",
       "Castle{Hall{Tower{}}Gate{}}", nullptr, "Host{Gift{}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_folder / "game");
    m_castle = std::string(R"(<Node Type="Node" Name="Castle"><Node Type="Node" Name="Hall">)") +
               c.hall + R"(</Node><Node Type="Node" Name="Gate"/></Node>)";
    CTestPeltoCore& core = StartWithLevels();
    ASSERT_TRUE(RegisterNodeType<TakingItselfOut>("TakingItselfOut"));
    ASSERT_TRUE(RegisterNodeType<TakingItsParentOut>("TakingItsParentOut"));
    ASSERT_TRUE(RegisterNodeType<GivingItselfAnItem>("GivingItselfAnItem"));
    ASSERT_TRUE(RegisterNodeType<GivingItsParentAnItem>("GivingItsParentAnItem"));
    ASSERT_TRUE(RegisterNodeType<GivingItselfAnItemAndLeaving>("GivingItselfAnItemAndLeaving"));
    core.LoadLevel("Castle");
    core.ProcessFrame();
    geCBaseNode* castle = core.GetCurrentLevel();
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(Names(castle), c.built);
    EXPECT_EQ(Names(castle->GetXmlElement()), c.elements ? c.elements : c.built);
    geCBaseNode* left = GivingItselfAnItemAndLeaving::s_left.Get();
    EXPECT_EQ(left ? Names(left) : "", c.left);
    GivingItselfAnItemAndLeaving::s_left.Reset();
    for (const char* type : {"TakingItselfOut", "TakingItsParentOut", "GivingItselfAnItem",
                             "GivingItsParentAnItem", "GivingItselfAnItemAndLeaving"})
      g_mapNodeFactory.erase(type);
    DestroyCore();
  }
}
