// Player profiles: the item tree, its files as plain XML or complemented bytes, and the text
// transform.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileSizeLimit.h"
#include "PeltoCoreFixture.h"
#include "cpelto/PlayerProfiles.h"

namespace {

// Fixture for the profile tests: each test starts a fresh core through Start and reads the saved
// files back from the fixture's folder.
class PlayerProfilesTest : public PeltoCoreTest {
 protected:
  // Writes an empty level setup and creates game/levels before StartCore, so a core can start with
  // no level content. Tests that start again call DestroyCore first.
  CTestPeltoCore& Start() {
    WriteLevelSetup("", "");
    std::filesystem::create_directories(m_folder / "game/levels");
    return StartCore();
  }
  // Two players, the first with a setting and a saved game below it.
  static void AddPlayers(geCBaseNode* root) {
    // A failed ASSERT inside this static helper returns from the helper only, and the calling test
    // goes on.
    geCBaseNode* anna = AddProfileItem(root, "Anna");
    ASSERT_NE(anna, nullptr);
    anna->GetProperties()->RegisterAndSet("Volume", geCVariant(7));
    geCBaseNode* save = AddProfileItem(anna, "Save1");
    ASSERT_NE(save, nullptr);
    save->GetProperties()->RegisterAndSet("Level", geCVariant(std::string("castle")));
    save->GetProperties()->RegisterAndSet("Time", geCVariant(12.5f));
    ASSERT_NE(AddProfileItem(root, "Bert"), nullptr);
  }
  // Names, the properties that hold text and children, depth first, as one text.
  static std::string Tree(geCBaseNode* node) {
    // The unnamed profiles root yields a leading "{" with no name, which is why every expected
    // tree text starts with "{Anna".
    std::string text = std::string(node->GetName()) + "{";
    // Properties come out in GetAll's order, and the expected strings show that order as
    // alphabetical (Level, Name, Time). Each item also carries its own Name as a property.
    for (const auto& [name, value] : node->GetProperties()->GetAll()) {
      const std::string valueText = node->GetProperties()->GetString(name.c_str());
      if (!valueText.empty()) text += name + "=" + valueText + ";";
    }
    // Children are visited in index order, so the text records both nesting and sibling order.
    for (DWORD i = 0; i < node->GetNodesCount(); ++i) text += Tree(node->GetNode(i));
    return text + "}";
  }
};

}  // namespace

TEST(ProfileTextTransform, ComplementsEveryByteAndUndoesItself) {
  // Worked example: 'a' is 0x61, and 0xFF − 0x61 = 0x9E; 'b' and 'c' follow one lower each.
  EXPECT_EQ(Koduj("abc"), std::string("\x9E\x9D\x9C"));
  const std::string all = [] {
    std::string bytes;
    // All 256 byte values, zero included, so the round trip covers embedded zeros and high bytes.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  EXPECT_EQ(DeKoduj(Koduj(all)), all);
  // Applying the transform twice restores the input, so Koduj also undoes itself.
  EXPECT_EQ(Koduj(Koduj("<Profiles/>")), "<Profiles/>");
  // Byte 0 maps to 255, the end marker that the cut-file tests below rely on.
  EXPECT_EQ(static_cast<unsigned char>(Koduj(all)[0]), 255);
}

TEST_F(PlayerProfilesTest, SavedTreeLoadsBackEqualAsXmlAndAsTransformedFile) {
  struct Case {
    const char* file;
    bool plain;
  } cases[] = {{"players.xml", true}, {"players.dat", false}, {"players.xml.bak", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CTestPeltoCore& core = Start();
    AddPlayers(core.GetGameProfiles());
    core.SaveGameProfiles(c.file);
    const std::string bytes = Read(c.file);
    ASSERT_FALSE(bytes.empty());
    // A transformed file is turned back into text by the same complement, since the transform is
    // its own inverse.
    const std::string text = c.plain ? bytes : Koduj(bytes);
    EXPECT_NE(text.find(R"(<Node Type="ConfigurationNode" Name="Anna">)"), std::string::npos)
        << text;
    // The float 12.5 is written with three decimals, and it loads back as that text.
    EXPECT_NE(text.find(R"(Time="12.500")"), std::string::npos) << text;
    // The raw bytes contain a readable "<Profiles>" exactly when the file is plain, so a
    // transformed file shows no tags.
    EXPECT_EQ(bytes.find("<Profiles>") != std::string::npos, c.plain);
    DestroyCore();

    CTestPeltoCore& again = Start();
    // A new core starts with an empty tree, so the comparison below sees only what the file
    // brought.
    ASSERT_TRUE(again.LoadGameProfiles(c.file));
    // Every value comes back as the text the file holds.
    EXPECT_EQ(
        Tree(again.GetGameProfiles()),
        "{Anna{Name=Anna;Volume=7;Save1{Level=castle;Name=Save1;Time=12.500;}}Bert{Name=Bert;}}");
    DestroyCore();
  }
}

TEST_F(PlayerProfilesTest, TransformedFileIsReadUpToTheEndOfItsText) {
  // The text ends where the file holds a 0xFF byte, the transform of a zero.
  m_folder.Write("cut.sav",
                 Koduj(R"(<Profiles><Node Type="ConfigurationNode" Name="A"/></Profiles>)") +
                     std::string(1, '\xFF') + "garbage");
  CTestPeltoCore& core = Start();
  // The bytes after the 0xFF ("garbage") are never parsed; only item A comes in.
  ASSERT_TRUE(core.LoadGameProfiles("cut.sav"));
  ASSERT_EQ(core.GetGameProfiles()->GetNodesCount(), 1u);
  EXPECT_STREQ(core.GetGameProfiles()->GetNode(0)->GetName(), "A");
}

TEST_F(PlayerProfilesTest, TransformedTextEndingInsideAUtf8SequenceEndsThere) {
  // A lead byte at the end of the text must not carry the parser over its end into the file's
  // rest.
  m_folder.Write(
      "cut.sav",
      Koduj(R"(<?xml version="1.0" ?><Profiles><Node Type="ConfigurationNode" Name="A"/>)") +
          Koduj("\xC7") + std::string(1, '\xFF') +
          Koduj(R"(<Node Type="ConfigurationNode" Name="Ghost"/></Profiles>)"));
  // \xC7 starts a two-byte UTF-8 sequence, so if the 0xFF did not end the text the parser would
  // read on into the "Ghost" item.
  CTestPeltoCore& core = Start();
  ASSERT_TRUE(core.LoadGameProfiles("cut.sav"));
  ASSERT_EQ(core.GetGameProfiles()->GetNodesCount(), 1u);
  EXPECT_STREQ(core.GetGameProfiles()->GetNode(0)->GetName(), "A");
}

// A profiles file broken part-way gives the profiles before the break, and says so in the log
// and in a box, whether it is plain XML or transformed.
TEST_F(PlayerProfilesTest, AFileThatDoesNotParseWholeIsShownWithItsLine) {
  const std::string broken =
      "<Profiles>\n<Node Type=\"ConfigurationNode\" Name=\"A\"/>\n"
      "<Node Type=\"ConfigurationNode\" Name=\"B/>\n</Profiles>";
  m_folder.Write("broken.xml", broken);
  m_folder.Write("broken.sav", Koduj(broken));
  CTestPeltoCore& core = Start();
  // Both files load into the same core, so items accumulate; before marks where this load's items
  // begin.
  for (const std::string file : {"broken.xml", "broken.sav"}) {
    SCOPED_TRACE(file);
    // One catcher per file, so Boxes() holds only the box raised by this load.
    const ProcessExitCatcher catcher;
    const DWORD before = core.GetGameProfiles()->GetNodesCount();
    ASSERT_TRUE(core.LoadGameProfiles(file.c_str()));
    // A broken file still counts as loaded, and the items before the break are appended.
    ASSERT_GT(core.GetGameProfiles()->GetNodesCount(), before);
    EXPECT_STREQ(core.GetGameProfiles()->GetNode(before)->GetName(), "A");
    EXPECT_NE(GameLog().find("ERROR: '" + file +
                             "' is read only as far as line 3, the rest is "
                             "left out\n"),
              std::string::npos);
    const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vantor - XML Error");
    // rfind with position 0 tests that the text starts with this prefix; the column number is left
    // unchecked.
    EXPECT_EQ(boxes[0].text.rfind("Error in file '" + file + "' at line 3, column ", 0), 0u);
  }
}

TEST_F(PlayerProfilesTest, ATextByte0xFFSurvivesTheTransformedFile) {
  // Its transform is a zero byte in the file, which must not end the text.
  const std::string name = "Ann\xFF";
  CTestPeltoCore& core = Start();
  geCBaseNode* first = AddProfileItem(core.GetGameProfiles(), name.c_str());
  ASSERT_NE(first, nullptr);
  first->GetProperties()->RegisterAndSet("Nick", geCVariant(std::string("x\xFFy")));
  ASSERT_NE(AddProfileItem(core.GetGameProfiles(), "Bert"), nullptr);
  core.SaveGameProfiles("players.dat");
  // Complementing the 0xFF bytes puts zeros in the file. Reading must not stop at them, unlike a
  // 0xFF in the file, which ends the text.
  ASSERT_NE(Read("players.dat").find('\0'), std::string::npos);
  DestroyCore();

  CTestPeltoCore& again = Start();
  ASSERT_TRUE(again.LoadGameProfiles("players.dat"));
  EXPECT_EQ(Tree(again.GetGameProfiles()), "{Ann\xFF{Name=Ann\xFF;Nick=x\xFFy;}Bert{Name=Bert;}}");
}

TEST_F(PlayerProfilesTest, LoadingTwiceDoublesTheItemsAndSavesThemAll) {
  m_folder.Write("p.xml", R"(<Profiles><Node Type="ConfigurationNode" Name="A"><Param X="1"/></Node>
                              <Node Type="ConfigurationNode" Name="B"/></Profiles>)");
  CTestPeltoCore& core = Start();
  ASSERT_TRUE(core.LoadGameProfiles("p.xml"));
  // A second load appends rather than replaces: two items per load give four.
  ASSERT_TRUE(core.LoadGameProfiles("p.xml"));
  geCBaseNode* root = core.GetGameProfiles();
  ASSERT_EQ(root->GetNodesCount(), 4u);
  // Index 2 is the first item of the second load.
  EXPECT_STREQ(root->GetNode(2)->GetName(), "A");
  // Every item still owns a live element: a save writes all four.
  root->GetNode(0)->GetProperties()->Set("X", geCVariant(5));
  core.SaveGameProfiles("out.xml");
  const std::string text = Read("out.xml");
  size_t items = 0;
  // Each search resumes one past the last hit, so every "<Node" is counted once.
  for (size_t at = text.find("<Node"); at != std::string::npos; at = text.find("<Node", at + 1))
    ++items;
  EXPECT_EQ(items, 4u) << text;
  EXPECT_NE(text.find(R"(X="5")"), std::string::npos);
  EXPECT_NE(text.find(R"(X="1")"), std::string::npos);
}

TEST_F(PlayerProfilesTest, MissingFileAndFileWithoutProfilesLeaveTheTree) {
  m_folder.Write("other.xml", R"(<Players><Node Type="ConfigurationNode" Name="A"/></Players>)");
  CTestPeltoCore& core = Start();
  AddProfileItem(core.GetGameProfiles(), "Kept");
  // Missing files fail for both the plain and the transformed name without touching the tree.
  EXPECT_FALSE(core.LoadGameProfiles("absent.xml"));
  EXPECT_FALSE(core.LoadGameProfiles("absent.dat"));
  // A root element other than <Profiles> is refused with a warning, and the tree keeps its one
  // item.
  EXPECT_FALSE(core.LoadGameProfiles("other.xml"));
  EXPECT_NE(GameLog().find("WARNING: no <Profiles> element in profiles 'other.xml'"),
            std::string::npos);
  ASSERT_EQ(core.GetGameProfiles()->GetNodesCount(), 1u);
  core.SaveGameProfiles("kept.xml");
  EXPECT_NE(Read("kept.xml").find(R"(Name="Kept")"), std::string::npos);
}

TEST_F(PlayerProfilesTest, ItemsAddedBeforeAnyLoadSurviveASave) {
  CTestPeltoCore& core = Start();
  // A null parent yields null and adds nothing to the tree.
  EXPECT_EQ(AddProfileItem(nullptr, "Nobody"), nullptr);
  EXPECT_EQ(core.GetGameProfiles()->GetNodesCount(), 0u);
  AddPlayers(core.GetGameProfiles());
  core.SaveGameProfiles("first.xml");
  const std::string text = Read("first.xml");
  for (const char* name : {"Anna", "Save1", "Bert"})
    EXPECT_NE(text.find(std::string("Name=\"") + name + "\""), std::string::npos) << name;
  // A setting is saved as an attribute of a Param element inside its item.
  EXPECT_NE(text.find(R"(<Param Volume="7" />)"), std::string::npos) << text;
}

TEST_F(PlayerProfilesTest, RemovedItemLeavesTreeAndFile) {
  CTestPeltoCore& core = Start();
  AddPlayers(core.GetGameProfiles());
  geCBaseNode* root = core.GetGameProfiles();
  RemoveProfileItem(nullptr);
  RemoveProfileItem(root);  // the root has no parent: it stays
  // Removing Anna also drops Save1 below her, from both the tree and the next save.
  RemoveProfileItem(root->GetNode(0));
  ASSERT_EQ(root->GetNodesCount(), 1u);
  EXPECT_STREQ(root->GetNode(0)->GetName(), "Bert");
  core.SaveGameProfiles("after.xml");
  const std::string text = Read("after.xml");
  EXPECT_EQ(text.find("Anna"), std::string::npos) << text;
  EXPECT_EQ(text.find("Save1"), std::string::npos) << text;
  EXPECT_NE(text.find("Bert"), std::string::npos) << text;
}

// An item's element goes with those of the items below it; an item that outlives its removal
// (a script holds it) must not reach its deleted element, nor may the items below it.
TEST_F(PlayerProfilesTest, ItemsThatOutliveTheirRemovalNoLongerReachTheirElements) {
  CTestPeltoCore& core = Start();
  geCBaseNode* root = core.GetGameProfiles();
  AddPlayers(root);
  geCBaseNode* anna = root->GetNodeByName("Anna", 1);
  // The reference keeps Save1 alive after its parent is removed, as a script holding it would.
  const geTRefPtr<geCBaseNode> kept(anna->GetNodeByName("Save1", 1));
  RemoveProfileItem(anna);
  // The checks come after EndFrame, so they hold once the frame that removed Anna has closed.
  core.EndFrame();
  EXPECT_EQ(kept->GetXmlElement(), nullptr);
  // A removed item can no longer take children.
  EXPECT_EQ(AddProfileItem(kept.Get(), "Slot"), nullptr);
  RemoveProfileItem(kept.Get());
  core.SaveGameProfiles("after.xml");
  const std::string text = Read("after.xml");
  EXPECT_EQ(text.find("Save1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Slot"), std::string::npos) << text;
  EXPECT_NE(text.find("Bert"), std::string::npos) << text;
}

// A full disk stops the save part-way: the profiles saved before are kept, and still load.
TEST_F(PlayerProfilesTest, ASaveThatCannotBeWrittenWholeKeepsTheProfilesSavedBefore) {
  CTestPeltoCore& core = Start();
  geCBaseNode* root = core.GetGameProfiles();
  AddPlayers(root);
  core.SaveGameProfiles("players.dat");
  const std::string saved = Read("players.dat");
  // The first save must be large enough that the later, bigger save is cut part-way.
  ASSERT_GT(saved.size(), 200u);
  // A hundred more items make the new save larger than the old file, so the size limit stops it.
  for (int i = 0; i < 100; ++i) AddProfileItem(root, ("Player" + std::to_string(i)).c_str());
  {
    // The limit is scoped to this block and lifts before the file is read back.
    const FileSizeLimit disk(saved.size());
    core.SaveGameProfiles("players.dat");
  }
  // The earlier file survives byte for byte.
  EXPECT_EQ(Read("players.dat"), saved);
  while (root->GetNodesCount() > 0) RemoveProfileItem(root->GetNode(0));
  ASSERT_TRUE(core.LoadGameProfiles("players.dat"));
  EXPECT_EQ(Tree(root), "{Anna{Name=Anna;Volume=7;Save1{Level=castle;Name=Save1;Time=12.500;}}Bert{Name=Bert;}}");
}

TEST_F(PlayerProfilesTest, ItemUnderANodeWithoutElementIsRefused) {
  CTestPeltoCore& core = Start();
  // The core's root node has no XML element, so a profile item under it is refused, logged, and
  // not attached.
  EXPECT_EQ(AddProfileItem(core.GetRootNode(), "Loose"), nullptr);
  EXPECT_EQ(core.GetRootNode()->GetNodeByName("Loose", 1), nullptr);
  EXPECT_NE(GameLog().find("WARNING: profile item 'Loose' not added"), std::string::npos);
}
