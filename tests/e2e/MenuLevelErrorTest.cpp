// A menu item whose level cannot be loaded: the game says why (in a box when no level has the
// name), and the menu is still on screen and answers the next click.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using demo_colours::kMenuBackground;

// The tile of "Play" (runtime/vge_menu.xml: 256 x 96 units at (100, 300) of the 800 x 600 design
// space, y from the bottom), a light picture on the navy background, as a region of the picture.
constexpr Screenshot::Region kPlayTile = {0.14, 0.36, 0.43, 0.48};

void ExpectTheMenu(const Screenshot& shot) {
  ASSERT_TRUE(shot.Loaded()) << shot.Path();
  // Not black: the menu is drawn.
  ASSERT_GT(shot.Share(kMenuBackground), 0.3) << shot.Path();
  EXPECT_LT(shot.Share(kMenuBackground, kPlayTile), 0.05) << shot.Path();
  EXPECT_GT(shot.LitShare(kPlayTile), 0.9) << shot.Path();
}

// The first level's node element changed from `level1` to `spoilt` (in the session's copy),
// the game started to its menu, pictured, and "Play" clicked: it asks for "level1".
void SpoilTheFirstLevelAndClickPlay(GameSession& session, const std::string& spoilt) {
  session.SetWindowSize(400, 300);
  ASSERT_TRUE(session.Edit("game/levels/level1/config.xml", R"(<Node Type="Level" Name="level1">)",
                           spoilt));
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  ASSERT_NO_FATAL_FAILURE(ExpectTheMenu(session.Shoot("01-menu.png")));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Game, ">> Loading level 'level1'\n"));
}

// The menu pictured, then "Level 2" clicked: its level loads; then the game ends.
void ExpectTheMenuToAnswer(GameSession& session) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheMenu(session.Shoot("02-after-the-load.png")));
  session.Command(session.ClickMenu(GameSession::MenuButton::Level2));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level2\n"));
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

// The first level renamed in its file, as a content maker might: "Play" asks for a level that no
// folder carries any more.
TEST(MenuLevelError, TheMenuStaysOnScreenAndAnswersAfterTheBox) {
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(
      SpoilTheFirstLevelAndClickPlay(session, R"(<Node Type="Level" Name="first">)"));
  ASSERT_TRUE(session.Await(Log::Game, "  - WARNNING, level 'level1' NOT found\n"));
  // The box names the level asked for and the levels there are; without a display the platform
  // writes it out and answers it with its one button, OK.
  const std::string box =
      "Vantor - Level Error: There is no level named 'level1' (a level is named by the Name of "
      "the <Node> in game\\levels\\FOLDER\\config.xml; the levels: ";
  std::string levels;
  ASSERT_TRUE(session.AwaitLine(Log::Output, box, &levels));
  EXPECT_NE(levels.find("first"), std::string::npos) << levels;
  EXPECT_NE(levels.find("level2"), std::string::npos) << levels;
  // The pipe's commands are read between frames: the picture comes after the box was answered.
  ASSERT_NO_FATAL_FAILURE(ExpectTheMenuToAnswer(session));
}

// The first level's node type misspelt: the level is listed, but its node cannot be made when it
// loads, which the game log says without a box.
TEST(MenuLevelError, TheMenuStaysWhenTheLevelsNodeCannotBeMade) {
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(
      SpoilTheFirstLevelAndClickPlay(session, R"(<Node Type="Levle" Name="level1">)"));
  ASSERT_TRUE(session.Await(Log::Game, "no node type is named Levle"));
  ASSERT_TRUE(session.Await(Log::Game, "  - ERROR: level 'level1' could not be created\n"));
  ASSERT_NO_FATAL_FAILURE(ExpectTheMenuToAnswer(session));
}

}  // namespace
