// Jumps in the first level, tried as a player tries them. From the start (1, 6), facing east,
// the crate stands two cells ahead on (3, 6): Enter takes the player nowhere and leaves the
// crate; one step on, the crate right ahead, Enter again does nothing, and W pushes the crate a
// cell. Turned south, standing, the player jumps two cells and lands on the cell. Enter while
// the player walks on is not taken: the walk ends on a cell of its column, no jump started.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using namespace std::chrono_literals;
using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

constexpr auto kWholeRun = 300s;
constexpr auto kStartUp = 90s;
constexpr auto kStep = 30s;

constexpr char kJumpStarted[] = "DEMO: jump started ";

// The text of `log` from the first `from` on; the whole log without one.
std::string From(const std::string& log, const std::string& from) {
  const size_t at = log.find(from);
  return at == std::string::npos ? log : log.substr(at);
}

TEST(Level1Jump, BesideTheCrateOrWhileWalkingEnterIsRefusedAndStandingThePlayerJumps) {
  GameSession session(kWholeRun);
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", kStartUp));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n", kStep));

  // The crate two cells ahead: no jump; a step to (2, 6).
  session.Command(Press(kEnter) + "tap " + std::to_string(kW) + "\n");
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 1 6\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 2 6\n", kStep));
  // The crate right ahead: no jump; the step pushes it from (3, 6) to (4, 6).
  session.Command(Press(kEnter) + "tap " + std::to_string(kW) + "\n");
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 2 6\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: crate pushed 3 6\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: crate arrived 4 6\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 6\n", kStep));
  const Screenshot pushed = session.Shoot("01-crate-ahead.png", kStep);
  ASSERT_TRUE(pushed.Loaded()) << pushed.Path();
  EXPECT_GT(pushed.Share(kCrate), 0.005) << pushed.Path();
  EXPECT_EQ(session.Read(Log::Script).find(kJumpStarted), std::string::npos)
      << session.Read(Log::Script);

  // Turned south, standing on (3, 6): the jump lands two cells on.
  session.Command(Press(kD));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 6\n", kStep));
  session.Command(Press(kEnter));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: jump started 3 6\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 4\n", kStep));

  // W held walks on south until the wall; it is held while Enter is pressed, so the player is
  // walking then, however slowly the game runs.
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 3 4\n", kStep));
  session.Command(Press(kEnter) + Key(kW, "up"));
  std::string stoppedOn;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: player stopped ", kStep, &stoppedOn));
  int x = 0, z = 0;
  ASSERT_EQ(std::sscanf(stoppedOn.c_str(), "%d %d", &x, &z), 2) << stoppedOn;
  EXPECT_EQ(x, 3);
  EXPECT_GE(z, 1);
  EXPECT_LE(z, 3);
  const std::string walked = From(session.Read(Log::Script), "DEMO: step started 3 4\n");
  EXPECT_EQ(walked.find(kJumpStarted), std::string::npos) << walked;

  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", kStep));
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(kStep), 0) << session.Game().Output();
}

}  // namespace
