// The start menu's tiles answer a click anywhere on them: near the upper and the lower edge of
// each tile, a click starts that tile's own action. The menu draws no cursor image of its own, so
// the system pointer's tip is where the click lands.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// A click 4 units (2 pixels of the 400 x 300 window) inside a tile's upper or lower edge, at the
// tiles' middle across (runtime/vge_menu.xml: tiles of 256 x 96 units at x 100 and y 300, 190
// and 80), and what it starts.
struct EdgeClick {
  const char* where;
  double y;
  const char* starts;  // the event the game's scripts log, "nothing" for none
};
constexpr double kTileMiddle = 100 + 256 / 2;
constexpr EdgeClick kPlayUpper = {"Play, upper edge", 300 + 96 - 4, "level loaded level1"};
constexpr EdgeClick kPlayLower = {"Play, lower edge", 300 + 4, "level loaded level1"};
constexpr EdgeClick kLevel2Upper = {"Level 2, upper edge", 190 + 96 - 4, "level loaded level2"};
constexpr EdgeClick kLevel2Lower = {"Level 2, lower edge", 190 + 4, "level loaded level2"};
constexpr EdgeClick kQuitUpper = {"Quit, upper edge", 80 + 96 - 4, "exit"};
constexpr EdgeClick kQuitLower = {"Quit, lower edge", 80 + 4, "exit"};

void StartToMenu(GameSession& session) {
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
}

// Clicks and returns what the click started: the next event of the scripts (in the menu only a
// click logs one), or "nothing" when none comes by the test's deadline.
std::string Click(GameSession& session, const EdgeClick& click) {
  session.Command(session.ClickMenuAt(kTileMiddle, click.y));
  std::string started;
  if (!session.AwaitLine(Log::Script, "DEMO: ", &started)) return "nothing";
  return started;
}

// Escape in a level: back to the menu, which says so again.
void BackToMenu(GameSession& session) {
  session.Command("tap 1\n");
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
}

TEST(MenuClick, ClicksNearEachTilesEdgesStartThatTile) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);

  // The levels' tiles, each left again with Escape; Quit's lower edge ends the first run.
  ASSERT_NO_FATAL_FAILURE(StartToMenu(session));
  for (const EdgeClick& click : {kPlayUpper, kPlayLower, kLevel2Upper, kLevel2Lower, kQuitLower}) {
    const std::string started = Click(session, click);
    EXPECT_EQ(started, click.starts) << click.where;
    if (started.rfind("level loaded", 0) == 0) {
      ASSERT_NO_FATAL_FAILURE(BackToMenu(session));
    }
    if (started == "exit") break;
  }
  EXPECT_EQ(session.End(), 0) << session.Game().Output();

  // Quit's upper edge, in a run of its own.
  ASSERT_NO_FATAL_FAILURE(StartToMenu(session));
  EXPECT_EQ(Click(session, kQuitUpper), kQuitUpper.starts) << kQuitUpper.where;
  int exitCode = 0;
  if (!session.Game().HasEnded(&exitCode)) {
    session.Command("wait 2000\n");  // whatever it started, the run ends here
    session.Game().Signal(SIGTERM);
  }
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
