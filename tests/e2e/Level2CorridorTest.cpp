// The second level played as the pages describe it: an endless corridor north with a violet
// entity following the player. W held walks the player some twenty rows past the end of the
// level's 13-row map; the lower half of the picture still shows the corridor's floor and walls
// when the player enters the fourth and the sixth generation, and the follower stepped in every
// generation the player walked through. Then Enter jumps two cells ahead, and the jump ends: the
// player stands on the cell it landed on and walks on from there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

// The window is shrunk so that software rendering keeps up.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The generation the walk goes on to; the player enters it some twenty rows past the end of the
// level's 13-row map.
constexpr int kLastGeneration = 6;

// Under the camera, which hangs behind and above the player, the corridor fills the lower half.
constexpr Screenshot::Region kLowerHalf = {0, 0.5, 1, 1};

// The cell "x z" at the start of `rest`; false when it holds none.
bool ReadCell(const std::string& rest, int* x, int* z) {
  return std::sscanf(rest.c_str(), "%d %d", x, z) == 2;
}

// The corridor goes on under the camera: most of the lower half is lit, floor and walls both.
// How much wall shows depends on where the generation put its pillars: with none near the
// player only the corridor's edges do, about a hundredth of the lower half.
void ShowsTheCorridor(const Screenshot& shown) {
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.LitShare(kLowerHalf), 0.6) << shown.Path();
  EXPECT_GT(shown.Share(kFloor, kLowerHalf), 0.2) << shown.Path();
  EXPECT_GT(shown.Share(kWall, kLowerHalf), 0.005) << shown.Path();
}

TEST(Level2Corridor, HoldingWWalksOnThroughTheGenerationsWithTheFollowerAndAJumpEnds) {
  GameSession session;
  session.SetWindowSize(kWidth, kHeight);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Level2));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level2\n"));

  // Generations are four rows each; the player starts in the first.
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: generation entered 4\n"));
  ASSERT_NO_FATAL_FAILURE(ShowsTheCorridor(session.Shoot("01-generation-4.png")));
  ASSERT_TRUE(session.Await(Log::Script,
                            "DEMO: generation entered " + std::to_string(kLastGeneration) + "\n"));
  ASSERT_NO_FATAL_FAILURE(
      ShowsTheCorridor(session.Shoot("02-generation-" + std::to_string(kLastGeneration) + ".png")));

  // The follower kept stepping in every generation the player walked through.
  const std::string walked = session.Read(Log::Script);
  for (int passed = 1; passed < kLastGeneration; ++passed) {
    const std::string entered = "DEMO: generation entered " + std::to_string(passed) + "\n";
    const std::string left = "DEMO: generation entered " + std::to_string(passed + 1) + "\n";
    const size_t from = walked.find(entered), to = walked.find(left);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << walked;
    EXPECT_NE(walked.substr(from, to - from).find("DEMO: entity step "), std::string::npos)
        << "the follower took no step in generation " << passed << ": " << walked;
  }

  // Standing again, the player jumps two cells ahead; the jump ends there and W walks on.
  session.Command(Key(kW, "up"));
  std::string stoodOn;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: player stopped ", &stoodOn));
  session.Command(Press(kEnter));
  std::string jumpedFrom;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: jump started ", &jumpedFrom));
  EXPECT_EQ(jumpedFrom, stoodOn);
  int x = 0, z = 0;
  ASSERT_TRUE(ReadCell(jumpedFrom, &x, &z)) << jumpedFrom;
  const std::string landedOn = std::to_string(x) + " " + std::to_string(z + 2) + "\n";
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: player stopped " + landedOn));
  session.Command(Key(kW, "down"));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: step started " + landedOn));

  session.Command(Key(kW, "up") + Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
