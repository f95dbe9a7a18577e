// scripts/play run headless as a user runs it: each step of the session shows while the game
// plays it, not only in the summary after it, and the session's pictures include the second
// level, its corridor north with the violet entity following the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DemoColours.h"
#include "FileText.h"
#include "HeadlessPlay.h"
#include "Screenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_colours;

// What each "#> <event> | <what it shows>" line of the session says it shows, in its order.
std::vector<std::string> SessionSteps() {
  std::istringstream session(ReadFileText(ZK_SOURCE_TREE "/scripts/play.session"));
  const std::regex step(R"(^#>[^|]*\|\s*(.*\S)\s*$)");
  std::vector<std::string> steps;
  std::smatch match;
  for (std::string line; std::getline(session, line);)
    if (std::regex_match(line, match, step)) steps.push_back(match[1]);
  return steps;
}

TEST(PlayScript, ListsEachStepWhileTheGamePlaysAndPicturesTheSecondLevel) {
  const fs::path build = ZK_BUILD_TREE;
  const std::string scriptLog = build / "bin/runtime/AngelScript.log";
  // A step's line: the seconds since the game started, then what the step shows.
  const std::regex listedStep(R"(^ +\d+ s  (.*)\n$)");
  std::vector<std::string> listed;
  bool playingWhenFirstListed = false;
  HeadlessPlay play;
  const int status = play.Run([&](const std::string& line) {
    std::smatch match;
    if (!std::regex_match(line, match, listedStep)) return;
    if (listed.empty())
      playingWhenFirstListed = ReadFileText(scriptLog).find("DEMO: exit\n") == std::string::npos;
    listed.push_back(match[1]);
  });
  ASSERT_EQ(status, 0) << play.Output();

  EXPECT_EQ(listed, SessionSteps()) << play.Output();
  EXPECT_TRUE(playingWhenFirstListed) << "the first step was listed only after the game quit";

  // The corridor's floor and sides, the player, and the follower behind it, nearer the camera.
  const Screenshot corridor((build / "play/06-level2.png").string());
  ASSERT_TRUE(corridor.Loaded()) << corridor.Path();
  EXPECT_GT(corridor.Share(kFloor), 0.3) << corridor.Path();
  EXPECT_GT(corridor.Share(kWall), 0.05) << corridor.Path();
  const Screenshot::Patch player = corridor.Find(kPlayer), follower = corridor.Find(kEntity);
  EXPECT_GT(player.pixels, corridor.Width() * corridor.Height() / 100) << corridor.Path();
  EXPECT_GT(follower.pixels, corridor.Width() * corridor.Height() / 100) << corridor.Path();
  EXPECT_GT(follower.row, player.row) << corridor.Path();
}

}  // namespace
