// The game's rules on the grid, played as a player plays them.
//
// Level 1, jumps. From the start (1, 6), facing east, the crate stands two cells ahead on (3, 6):
// Enter takes the player nowhere and leaves the crate; one step on, the crate right ahead, Enter
// again does nothing, and W pushes the crate a cell. Turned south, standing, the player jumps two
// cells and lands on the cell. Enter while the player walks on is not taken: the walk ends on a
// cell of its column, no jump started.
//
// A mini level of the test's own, played a lap and more: the second level's corridor (7 x 13
// cells, generations of 4 rows) with a pillar on (2, 12) and one on (4, 1), and a crate on
// (5, 6), written over the second level in the run's copy. The player walks up column 3 a cell
// a tap. On row 12 a step left runs into the pillar it sees and one right passes; a lap on, on
// row 13, the rows that have come round read as they show: the pillar of row 1 stands on
// (4, 13). The crate has come round with its generation, twelve rows ahead, and the player pushes
// it from there.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

// The game started at a small window, so that software rendering keeps up (the menu scales with
// it), and the level of the menu's button loaded.
::testing::AssertionResult StartInLevel(GameSession& session, GameSession::MenuButton button,
                                        const std::string& level) {
  session.SetWindowSize(400, 300);
  session.Start();
  ::testing::AssertionResult menu = session.Await(Log::Script, "DEMO: menu shown\n");
  if (!menu) return menu;
  session.Command(session.ClickMenu(button));
  return session.Await(Log::Script, "DEMO: level loaded " + level + "\n");
}

// A key pressed and let go once the game has seen it down, however slowly it runs.
std::string Tap(int code) { return "tap " + std::to_string(code) + "\n"; }

// Escape back to the menu, and again to end the game.
void LeaveTheGame(GameSession& session) {
  session.Command(Tap(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(Tap(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

std::string Cell(int x, int z) { return std::to_string(x) + " " + std::to_string(z) + "\n"; }

constexpr char kJumpStarted[] = "DEMO: jump started ";

// The text of `log` from the first `from` on; the whole log without one.
std::string From(const std::string& log, const std::string& from) {
  const size_t at = log.find(from);
  return at == std::string::npos ? log : log.substr(at);
}

TEST(Level1Jump, BesideTheCrateOrWhileWalkingEnterIsRefusedAndStandingThePlayerJumps) {
  GameSession session;
  ASSERT_TRUE(StartInLevel(session, GameSession::MenuButton::Play, "level1"));

  // The crate two cells ahead: no jump; a step to (2, 6).
  session.Command(Tap(kEnter) + Tap(kW));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 1 6\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 2 6\n"));
  // The crate right ahead: no jump; the step pushes it from (3, 6) to (4, 6).
  session.Command(Tap(kEnter) + Tap(kW));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 2 6\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: crate pushed 3 6\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: crate arrived 4 6\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 6\n"));
  const Screenshot pushed = session.Shoot("01-crate-ahead.png");
  ASSERT_TRUE(pushed.Loaded()) << pushed.Path();
  EXPECT_GT(pushed.Share(kCrate), 0.005) << pushed.Path();
  EXPECT_EQ(session.Read(Log::Script).find(kJumpStarted), std::string::npos)
      << session.Read(Log::Script);

  // Turned south, standing on (3, 6): the jump lands two cells on.
  session.Command(Tap(kD));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 6\n"));
  session.Command(Tap(kEnter));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: jump started 3 6\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped 3 4\n"));

  // W held walks on south until the wall; it is held while Enter is pressed, so the player is
  // walking then, however slowly the game runs.
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started 3 4\n"));
  session.Command(Tap(kEnter) + Key(kW, "up"));
  std::string stoppedOn;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: player stopped ", &stoppedOn));
  int x = 0, z = 0;
  ASSERT_EQ(std::sscanf(stoppedOn.c_str(), "%d %d", &x, &z), 2) << stoppedOn;
  EXPECT_EQ(x, 3);
  EXPECT_GE(z, 1);
  EXPECT_LE(z, 3);
  const std::string walked = From(session.Read(Log::Script), "DEMO: step started 3 4\n");
  EXPECT_EQ(walked.find(kJumpStarted), std::string::npos) << walked;

  LeaveTheGame(session);
}

// The maps, top row (z = 12) first.
constexpr char kElements[] =
    "a0a000a\n"  // 12: a pillar on x 2
    "a00000a\na00000a\na00000a\na00000a\na00000a\n"
    "a00000a\na00000a\na00000a\na00000a\na00000a\n"
    "a000a0a\n"  // 1: a pillar on x 4
    "aaaaaaa\n";
constexpr char kCollision[] =
    "9090009\n"
    "9000009\n9000009\n9000009\n9000009\n9000009\n"
    "9000009\n9000009\n9000009\n9000009\n9000009\n"
    "9000909\n"
    "9999999\n";

// The crate, with the script that logs its moves, in place of the second level's follower.
constexpr char kCrateNode[] = R"(<Node Type="MovableObject" Name="Crate">
        <Param Enabled="1" File="crate.zks" Directory="objects\" RenderPriority="10"
               InitX="5.5" InitY="0" InitZ="6.5" ScriptFile="game\scripts\crate.as" />
    </Node>)";

// Writes the test's level over the second level of the run's copy.
::testing::AssertionResult WriteTestLevel(GameSession& session) {
  const std::string folder = session.Game().Bin("runtime/game/levels/level2/");
  std::ofstream(folder + "elements.txt", std::ios::binary | std::ios::trunc) << kElements;
  std::ofstream(folder + "collision.txt", std::ios::binary | std::ios::trunc) << kCollision;
  std::string config = GameProcess::ReadFile(folder + "config.xml");
  const size_t from = config.find("<Node Type=\"EntityWalking\" Name=\"Follower\">");
  const size_t to = config.find("</Node>", from);
  if (from == std::string::npos || to == std::string::npos)
    return ::testing::AssertionFailure() << "no follower in " << folder << "config.xml";
  config.replace(from, to + 7 - from, kCrateNode);
  std::ofstream(folder + "config.xml", std::ios::binary | std::ios::trunc) << config;
  return ::testing::AssertionSuccess();
}

// A tap of W from (x, z) up to (x, z + 1).
::testing::AssertionResult StepNorth(GameSession& session, int x, int z) {
  session.Command(Tap(kW));
  ::testing::AssertionResult started =
      session.Await(Log::Script, "DEMO: step started " + Cell(x, z));
  if (!started) return started;
  return session.Await(Log::Script, "DEMO: player stopped " + Cell(x, z + 1));
}

TEST(MiniLevelLap, PillarsStandAndTheCrateComesRoundWhereTheRowsShowThem) {
  GameSession session;
  ASSERT_TRUE(WriteTestLevel(session));
  ASSERT_TRUE(StartInLevel(session, GameSession::MenuButton::Level2, "level2"));

  for (int z = 1; z < 12; ++z) ASSERT_TRUE(StepNorth(session, 3, z));
  // Row 12: the pillar on its left stops a step aside, its right is open.
  session.Command(Tap(kZ) + Tap(kX));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(4, 12)));
  EXPECT_EQ(session.Read(Log::Script).find("DEMO: player stopped " + Cell(2, 12)),
            std::string::npos);
  // Back into column 3 and on into the rows that have come round.
  session.Command(Tap(kZ));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(3, 12)));
  ASSERT_TRUE(StepNorth(session, 3, 12));
  // Row 13 is row 1 come round: the pillar stands on its right.
  session.Command(Tap(kX) + Tap(kW));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started " + Cell(3, 13)));
  EXPECT_EQ(session.Read(Log::Script).find("DEMO: player stopped " + Cell(4, 13)),
            std::string::npos);
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(3, 14)));
  for (int z = 14; z < 17; ++z) ASSERT_TRUE(StepNorth(session, 3, z));

  // Two cells right, behind the crate, which has come round onto (5, 18).
  session.Command(Tap(kX));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(4, 17)));
  session.Command(Tap(kX));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(5, 17)));
  const Screenshot ahead = session.Shoot("01-crate-ahead.png");
  ASSERT_TRUE(ahead.Loaded()) << ahead.Path();
  EXPECT_GT(ahead.Share(kCrate), 0.005) << ahead.Path();
  EXPECT_GT(ahead.Share(kWall), 0.02) << ahead.Path();
  session.Command(Tap(kW));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started " + Cell(5, 17)));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + Cell(5, 18)));
  EXPECT_TRUE(InOrder(session.Read(Log::Script),
                      {"DEMO: crate arrived " + Cell(5, 18), "DEMO: step started " + Cell(5, 17),
                       "DEMO: crate pushed " + Cell(5, 18), "DEMO: crate arrived " + Cell(5, 19)}))
      << session.Read(Log::Script);

  LeaveTheGame(session);
}

}  // namespace
