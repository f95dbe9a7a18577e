// A key tapped through the command pipe reaches the game as a player's short press does: each tap
// of W in the first level starts one step, however the tap falls between the engine's polls of
// the keyboard.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "GameSession.h"

namespace {

using Log = GameSession::Log;

TEST(TapKey, EachTapOfWTakesThePlayerOneStepForward) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));

  // The player starts on (1, 6) facing east, the crate two cells ahead; the second and third
  // steps push it against the wall. W counts only once the player stands again, so each tap
  // waits for the step before it to end.
  const char* const cells[] = {"1 6", "2 6", "3 6", "4 6"};
  for (int step = 0; step < 3; ++step) {
    session.Command("tap 17\n");
    ASSERT_TRUE(
        session.Await(Log::Script, std::string("DEMO: step started ") + cells[step] + "\n"));
    ASSERT_TRUE(
        session.Await(Log::Script, std::string("DEMO: player stopped ") + cells[step + 1] + "\n"));
  }
  // A tap is one step: nothing follows the third in the three seconds of the game's clock before
  // the picture.
  session.Command("wait 3000\n");
  ASSERT_TRUE(session.Shoot("after-taps.png").Loaded());
  EXPECT_EQ(session.Unread(Log::Script).find("DEMO: step started"), std::string::npos)
      << session.Unread(Log::Script);

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
