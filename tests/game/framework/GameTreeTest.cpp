// The application core's game tree on the stand-in engine: loading "cfg\config.xml", the fonts,
// cursors and node tree made from it, and the texts the main loop draws each frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "FakeSurfaceBanks.h"
#include "GameCoreFixture.h"
#include "RecordingSpriteBank.h"
#include "ProcessExitCatcher.h"
#include "framework/BaseNode.h"
#include "framework/CursorsManager.h"
#include "framework/StatisticsTable.h"
#include "framework/SystemCursor.h"
#include "framework/SystemCursor.h"
#include "framework/TextReceiver.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A node that shows the text it is handed, as the game's text items do.
class CTextNode : public geCBaseNode, public geCTextReceiver {
 public:
  using geCBaseNode::geCBaseNode;
  void SetText(const char* szText) override { texts.emplace_back(szText); }
  std::vector<std::string> texts;
};

class GameTreeTest : public GameCoreTest {
 protected:
  void SetUp() override {
    GameCoreTest::SetUp();
    m_engine.renderer.spriteStorage = &m_sprites;
    m_engine.renderer.textureStorage = &m_textures;
  }
  void RunFrames(int count) {
    m_core->onFrame = [count](CTestGameCore& c) {
      if (c.frames == count) c.ExitGame();
      return true;
    };
    m_core->Run();
  }

  RecordingSpriteBank m_sprites;
  FakeTextureStorage m_textures;
};

}  // namespace

TEST_F(GameTreeTest, MissingConfigurationLeavesOnlyTheDefaultFont) {
  CTestGameCore& core = StartCore();
  EXPECT_PRED2(Contains, Log(),
               "-Loading Game Tree from 'cfg\\config.xml'\n - XML config file Not exist.\n-Done.\n");
  EXPECT_PRED2(Contains, Log(),
               "-Skipping creating engine data nodee from XML data file (don't exist).\n");
  ASSERT_EQ(core.GetFontManager().GetFonts().size(), 1u);
  EXPECT_EQ(g_dwDefaultFontID, 0u);
  EXPECT_EQ(core.GetFontManager().GetFont(0)->GetParent(), core.GetRootNode());
  EXPECT_EQ(core.GetCursorHandle(), LoadCursorA(nullptr, IDC_ARROW));
  // The cursors manager exists, empty, and nothing is logged for cursors.
  ASSERT_NE(core.GetCursorsManager(), nullptr);
  EXPECT_EQ(geCCursorsManager::GetInstance(), core.GetCursorsManager());
  EXPECT_EQ(core.GetCursorsManager()->GetNodesCount(), 0u);
  EXPECT_FALSE(Contains(Log(), "-Creating Cursors"));
}

// A broken configuration is named with its line and column, and the game goes on with what the
// file held before the mistake and the defaults for the rest.
TEST_F(GameTreeTest, BrokenConfigurationIsNamedAndTheGameGoesOnWithWhatWasRead) {
  WriteConfig("<vGameEngine>\n  <Param width='640' height='480'/>\n  <Param window_mode='0'>\n"
              "</vGameEngine>\n");
  const ProcessExitCatcher catcher;
  CTestGameCore& core = StartCore();
  const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Vantor - XML Error");
  EXPECT_EQ(boxes[0].text.rfind("Error in file 'cfg\\config.xml' at line 4, column 1: ", 0), 0u)
      << boxes[0].text;
  EXPECT_PRED2(Contains, Log(), " - Error in file 'cfg\\config.xml'. Error='");
  EXPECT_EQ(core.GetSettings().wWidth, 640);
  EXPECT_EQ(core.GetSettings().wHeight, 480);
  EXPECT_NE(m_engine.initConfig, nullptr) << "the engine was started";
}

// The demo's own configuration with the commonest slip by hand, the "/>" of line 7 written ">":
// the box and the log name the element left open and what it held, and that is what the game goes
// without (the settings of lines 8 and 9, the font, the cursor), while line 7's are taken.
TEST_F(GameTreeTest, TheDemoConfigurationWithAnElementLeftOpenGoesWithoutWhatTheMessageNames) {
  std::ifstream in(std::string(ZK_DEMO_SOURCE_DIR) + "/cfg/config.xml");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 9u);
  ASSERT_EQ(lines[6].substr(lines[6].size() - 2), "/>") << lines[6];
  ASSERT_NE(lines[6].find("vantor_logo=\"1\""), std::string::npos) << lines[6];
  ASSERT_NE(lines[7].find("shadows=\"0\""), std::string::npos) << lines[7];
  ASSERT_NE(lines[8].find("AllowASExceptions=\"1\""), std::string::npos) << lines[8];
  // The line of the first element of each name from line 8 on, as the message lists them.
  const auto lineOf = [&](const std::string& start) {
    for (size_t i = 7; i < lines.size(); ++i)
      if (lines[i].find(start) != std::string::npos) return std::to_string(i + 1);
    return std::string("none");
  };

  for (const bool bSlipped : {false, true}) {
    SCOPED_TRACE(bSlipped ? "line 7 ends in '>'" : "as the demo has it");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += (i == 6 && bSlipped ? lines[i].substr(0, lines[i].size() - 2) + ">" : lines[i]);
      text += "\n";
    }
    WriteConfig(text);
    geCLogger::SetFirstWrite(true);
    const ProcessExitCatcher catcher;
    CTestGameCore& core = StartCore();

    EXPECT_NE(core.GetFlags() & geCGameCore::kFlagShowLogo, 0u) << "line 7 is read";
    EXPECT_EQ(core.GetSettings().bShadowsOff, !bSlipped) << "line 8";
    EXPECT_EQ(core.GetProperties()->IsRegistred("AllowASExceptions"), !bSlipped) << "line 9";
    EXPECT_EQ(core.GetFontManager().GetFonts().size(), bSlipped ? 1u : 2u) << "the default font";
    EXPECT_EQ(core.GetCursorsManager()->GetNodesCount(), bSlipped ? 0u : 1u);
    const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
    ASSERT_EQ(boxes.size(), bSlipped ? 1u : 0u);
    if (!bSlipped) {
      DestroyCore();
      continue;
    }
    const std::string end = lineOf("</vGameEngine>");
    const std::string what =
        "<Param> at line 7 is never closed before </vGameEngine> at line " + end +
        ", so what it holds is left out: <Param> at line 8, <Param> at line 9, <Font> at line " +
        lineOf("<Font ") + ", <Cursor> at line " + lineOf("<Cursor ");
    EXPECT_EQ(boxes[0].text, "Error in file 'cfg\\config.xml' at line " + end +
                                 ", column 1: Error reading end tag.\n" + what +
                                 ". If it is meant to hold nothing, end it with '/>'. Then the "
                                 "file is read on after line " + end + ".");
    EXPECT_PRED2(Contains, Log(),
                 "ERROR: 'cfg\\config.xml': " + what + "; the file is read on after line " +
                     end + "\n");
    DestroyCore();
  }
}

TEST_F(GameTreeTest, ConfigurationMakesFontsCursorsAndTheGameTree) {
  std::filesystem::create_directories(std::filesystem::path(m_folder.Path()) / "cfg");
  std::ofstream(std::filesystem::path(m_folder.Path()) / "cfg" / "game.xml")
      << "<Game><Node Type='Node' Name='Level'><Node Type='Node' Name='Player'/></Node></Game>";
  WriteConfig(
      "<vGameEngine>"
      "<Font Type='Manual' Name='Menu'><Char Name='0'/></Font>"
      "<Font Type='Odd' Name='Skipped'/>"
      "<Font Type='Fixed' Name='Grid'/>"
      "<Cursor Type='SystemCursor' Name='Arrow'><Param Enabled='1'/></Cursor>"
      "<Cursor Type='SystemCursor' Name='Hand'/>"
      "<Cursor Type='SystemCursor' Name='Wait'/>"
      "</vGameEngine><Include File='cfg\\game.xml'/>");
  CTestGameCore& core = StartCore();
  const std::string log = Log();
  EXPECT_PRED2(Contains, log,
               "-Creating Fonts (from cfg\\config.xml, section <vGameEngine>)\n"
               " -Creating Font defined as 'Manual'\n");
  EXPECT_PRED2(Contains, log, " -Creating Font defined as 'Fixed'\n");
  EXPECT_PRED2(Contains, log, "-Fonts Created\n");
  geCFontManager& fonts = core.GetFontManager();
  ASSERT_EQ(fonts.GetFonts().size(), 3u);
  EXPECT_STREQ(fonts.GetFont(1)->GetName(), "Menu");
  EXPECT_STREQ(fonts.GetFont(2)->GetName(), "Grid");
  EXPECT_EQ(fonts.GetFontByName("grid"), fonts.GetFont(2));
  EXPECT_EQ(m_sprites.requests.size(), 2u);

  geCBaseNode* root = core.GetRootNode();
  geCBaseNode* player = root->GetNodeByName("Player", 1);
  ASSERT_NE(player, nullptr);
  EXPECT_STREQ(player->GetParent()->GetName(), "Level");

  EXPECT_PRED2(Contains, log,
               "-Creating Cursors (from cfg\\config.xml, section <vGameEngine>)\n");
  EXPECT_PRED2(Contains, log, "-Cursors Created (Number of cursors = 3)\n");
  geCCursorsManager* cursors = core.GetCursorsManager();
  EXPECT_STREQ(cursors->GetName(), "EngineCursorsManager");
  EXPECT_EQ(cursors->GetParent(), root);
  ASSERT_EQ(cursors->GetNodesCount(), 3u);
  EXPECT_STREQ(cursors->GetNode(2)->GetName(), "Wait");
  // The siblings configured disabled leave the enabled cursor the game's.
  EXPECT_TRUE(cursors->GetNode(0)->IsEnabled());
  EXPECT_EQ(core.GetCursorHandle(),
            static_cast<geCSystemCursor*>(cursors->GetNode(0))->GetCursorHandle());
  EXPECT_NE(core.GetCursorHandle(), nullptr);

  DestroyCore();
  EXPECT_EQ(geCCursorsManager::GetInstance(), nullptr);
}

TEST_F(GameTreeTest, EveryFrameDrawsTheFontsQueues) {
  WriteConfig("<vGameEngine><Font Type='Manual' Name='Menu'><Char Name='0'/></Font>"
              "</vGameEngine>");
  CTestGameCore& core = StartCore();
  core.GetFontManager().GetFont(1)->AddText(0.0f, 0.0f, "000");
  core.GetFontManager().GetFont(0)->AddText(0.5f, 0.5f, "engine");
  RunFrames(2);
  ASSERT_EQ(m_sprites.sprites.size(), 1u);
  EXPECT_EQ(m_sprites.sprites[0]->drawnQuads,
            (std::vector<std::vector<UINT>>{{0, 1, 2}})) << "drawn once, in the first frame";
  ASSERT_EQ(m_engine.printed.size(), 1u);
  EXPECT_EQ(m_engine.printed[0].text, "engine");
}

TEST_F(GameTreeTest, StatisticsGoToTheirTextNodesAndTheDefaultFont) {
  CTestGameCore& core = StartCore();
  auto* update = new CTextNode(core.GetRootNode());
  update->SetName("STAT_UPDATE");
  auto* fps = new CTextNode(core.GetRootNode());
  fps->SetName("STAT_FPS");
  auto* plain = new geCBaseNode(core.GetRootNode());
  plain->SetName("STAT_RENDER");  // no text to show: the row keeps accumulating
  core.GetProperties()->RegisterAndSet("statistics", geCVariant(1));
  g_StatisticsTable[STAT_ROW_RENDER].fSeconds = 2.5f;
  g_StatisticsTable[STAT_ROW_PHYSICS].fSeconds = 1.0f;
  RunFrames(2);
  ASSERT_EQ(update->texts.size(), 2u);
  EXPECT_EQ(update->texts[0].rfind("Update: =", 0), 0u) << update->texts[0];
  EXPECT_PRED2(Contains, update->texts[0], " %=");
  ASSERT_EQ(fps->texts.size(), 2u);
  EXPECT_EQ(fps->texts[0], "FPS = 0.0000");
  EXPECT_GE(g_StatisticsTable[STAT_ROW_RENDER].fSeconds, 2.5f);
  EXPECT_EQ(g_StatisticsTable[STAT_ROW_PHYSICS].fSeconds, 1.0f) << "no node, no reset";
  // The rate queued on the default font in the first frame is handed to the engine in the next.
  ASSERT_EQ(m_engine.printed.size(), 1u);
  EXPECT_EQ(m_engine.printed[0].text, "Frames/Second = 0");
  EXPECT_FLOAT_EQ(m_engine.printed[0].x, 0.05f);
  EXPECT_FLOAT_EQ(m_engine.printed[0].y, 0.6f);
  g_StatisticsTable[STAT_ROW_RENDER].fSeconds = 0.0f;
  g_StatisticsTable[STAT_ROW_PHYSICS].fSeconds = 0.0f;
}

// The default font is the engine's, whose text entry draws nothing: with a font of the
// configuration that draws, the rate is drawn by that font, where the engine font was given it.
TEST_F(GameTreeTest, StatisticsRateIsDrawnByTheFirstConfiguredFontThatDraws) {
  WriteConfig("<vGameEngine><Param statistics='1'/>"
              "<Font Type='Manual' Name='Menu'><Char Name='F'/><Char Name='0'/></Font>"
              "</vGameEngine>");
  StartCore();
  RunFrames(2);
  EXPECT_EQ(m_engine.printed.size(), 0u) << "nothing for the engine font";
  ASSERT_EQ(m_sprites.sprites.size(), 1u);
  // "Frames/Second = 0": the glyphs of "F" (position 0) and "0" (position 16) only.
  EXPECT_EQ(m_sprites.sprites[0]->drawnQuads, (std::vector<std::vector<UINT>>{{0, 16}}));
  EXPECT_FLOAT_EQ(m_sprites.sprites[0]->quads[0][1].vecPosition.x, 0.05f);
  EXPECT_FLOAT_EQ(m_sprites.sprites[0]->quads[0][1].vecPosition.y, 0.6f);
}
