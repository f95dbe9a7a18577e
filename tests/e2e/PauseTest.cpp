// P pauses the first level while the player, W held, pushes the crate: while paused the picture
// stands still, nothing moves and the game's time stands still; after the next P the game goes
// on from where it stopped, with a first frame as short as any other, and the crate still comes
// to rest where the layout has it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

// The pause lasts this long on the game's clock, in two halves with a screenshot after each.
constexpr int kHalfPauseMs = 1500;
// A frame of the software renderer on a loaded machine takes well under this.
constexpr float kLongestFrame = 1.0f;

// "<time> delta <delta>" as the line "going on" writes them.
bool ReadTimeAndDelta(const std::string& rest, float* time, float* delta) {
  return std::sscanf(rest.c_str(), "%f delta %f", time, delta) == 2;
}

TEST(Pause, NothingMovesWhilePausedAndTheGameGoesOnWhereItStopped) {
  GameSession session;
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));

  // W held walks the player into the crate, which it then pushes two cells on: both move for
  // some seconds after the push starts.
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: crate pushed 3 6\n"));
  session.Command(Press(kP));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: paused\n"));
  std::string pausedFrame;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: paused frame delta ", &pausedFrame));
  EXPECT_EQ(std::strtof(pausedFrame.c_str(), nullptr), 0.0f) << pausedFrame;
  const size_t at = pausedFrame.find(" at ");
  ASSERT_NE(at, std::string::npos) << pausedFrame;
  const std::string pausedAt = pausedFrame.substr(at + 4);

  const Screenshot first = session.Shoot("01-paused.png");
  session.Command("wait " + std::to_string(kHalfPauseMs) + "\n");
  const Screenshot later = session.Shoot("02-still-paused.png");
  ASSERT_TRUE(first.Loaded() && later.Loaded()) << first.Path() << " " << later.Path();
  EXPECT_GT(first.Share(kCrate), 0.005) << first.Path();
  EXPECT_LT(first.ChangedShare(later), 0.001) << first.Path() << " " << later.Path();

  session.Command("wait " + std::to_string(kHalfPauseMs) + "\n" + Press(kP));
  std::string resumedAt, goingOn;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: resumed at ", &resumedAt));
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: going on ", &goingOn));
  // The same time and the same places as in the pause's first frame, to the last digit.
  EXPECT_EQ(resumedAt, pausedAt);

  float pausedTime = 0, time = 0, delta = 0;
  ASSERT_EQ(std::sscanf(pausedAt.c_str(), "%f", &pausedTime), 1) << pausedAt;
  ASSERT_TRUE(ReadTimeAndDelta(goingOn, &time, &delta)) << goingOn;
  EXPECT_GE(delta, 0.0f) << goingOn;
  EXPECT_LT(delta, kLongestFrame) << goingOn;
  EXPECT_LT(time - pausedTime, kLongestFrame) << pausedAt << " / " << goingOn;

  // The push goes on from where it stopped.
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: crate arrived 5 6\n"));
  session.Command(Key(kW, "up") + Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
