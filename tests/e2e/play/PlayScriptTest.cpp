// scripts/play run headless as a user runs it: each step of the session shows while the game
// plays it, not only in the summary after it, and the session's pictures include the second
// level, its corridor north with the violet entity following the player.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DemoColours.h"
#include "FileText.h"
#include "ScopedEnvironment.h"
#include "Screenshot.h"
#include "TempDir.h"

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
  TempDir user;
  ScopedEnvironment environment;
  environment.Set("DISPLAY", std::nullopt);
  environment.Set("WAYLAND_DISPLAY", std::nullopt);
  environment.Set("ZK_BUILD_DIR", build.string());
  environment.Set("ALSOFT_DRIVERS", "null");
  environment.Set("XDG_RUNTIME_DIR", user / "");
  environment.Set("XDG_CONFIG_HOME", user / "config");
  environment.Set("XDG_DATA_HOME", user / "data");

  FILE* play = popen("timeout 900 '" ZK_SOURCE_TREE "/scripts/play' 2>&1", "r");
  ASSERT_NE(play, nullptr);
  // A step's line: the seconds since the game started, then what the step shows.
  const std::regex listedStep(R"(^ +\d+ s  (.*)\n$)");
  std::vector<std::string> listed;
  std::string output;
  bool playingWhenFirstListed = false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, play)) {
    const std::string line = buffer;
    output += line;
    std::smatch match;
    if (!std::regex_match(line, match, listedStep)) continue;
    if (listed.empty())
      playingWhenFirstListed = ReadFileText(scriptLog).find("DEMO: exit\n") == std::string::npos;
    listed.push_back(match[1]);
  }
  const int status = pclose(play);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  EXPECT_EQ(listed, SessionSteps()) << output;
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
