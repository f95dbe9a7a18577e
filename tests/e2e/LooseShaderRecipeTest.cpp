// The page's recipe for changing a shader file, followed as a user follows it: its lines run as
// written in a folder whose build/ holds this build's programs and its laid-out shader files, with
// the user's home beside it, and the user changes the copies. The game played from that build
// then draws the per-vertex surfaces with the changed program, read from the user's folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "DocPage.h"
#include "FileText.h"
#include "GameSession.h"

namespace {

namespace fs = std::filesystem;
using Log = GameSession::Log;

// Replaces the first `from` in the file at `path` by `to`; fails when `from` is not there.
::testing::AssertionResult EditFile(const std::string& path, const std::string& from,
                                    const std::string& to) {
  std::string text = ReadFileText(path);
  const size_t at = text.find(from);
  if (at == std::string::npos)
    return ::testing::AssertionFailure() << path << " holds no \"" << from << "\"";
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
  return ::testing::AssertionSuccess();
}

// Pure magenta: no object of the demo has that hue.
constexpr ProbeColour kPainted = {"painted", 255, 0, 255};

TEST(LooseShaderRecipe, AChangedProgramShowsInTheGame) {
  const std::string recipe = DocPage("settings.md").Example("loose-shader-files");
  ASSERT_NE(recipe.find("shaders_directory"), std::string::npos) << recipe;

  // The recipe changes the override file of the build it runs in: its build is a game's copy of
  // this build's bin/, beside a copy of the shader files this build laid out, so that the shared
  // build, which other tests copy meanwhile, keeps its settings.
  const fs::path root = E2eTestRun::Folder() / "root";
  const fs::path home = E2eTestRun::Folder() / "home";
  GameSession session(root / "build");
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  fs::copy(ZK_SHADER_STAGE, root / "build/shaders", fs::copy_options::recursive);
  fs::create_directories(home);
  const std::string run = "cd '" + root.string() + "' && HOME='" + home.string() + "' bash -e";
  FILE* shell = popen(run.c_str(), "w");
  ASSERT_NE(shell, nullptr);
  fputs(recipe.c_str(), shell);
  ASSERT_EQ(pclose(shell), 0) << recipe;

  // The user's change: every surface the program colours is painted one colour.
  const std::string program = (home / "zk-shaders/PerVertex/psh/texture.psh").string();
  ASSERT_TRUE(EditFile(program, "ps_2_0\n", "ps_2_0\ndef c9, 1, 0, 1, 1\n"));
  ASSERT_TRUE(EditFile(program, "mov oC0, r0", "mov oC0, c9"));

  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  const Screenshot level = session.Shoot("level.png");
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();

  ASSERT_TRUE(level.Loaded()) << level.Path();
  EXPECT_GT(level.Share(kPainted), 0.3) << level.Path();
  EXPECT_LT(level.Share(demo_colours::kWall), 0.005) << level.Path();
  const std::string engineLog = session.Read(Log::Engine);
  EXPECT_NE(engineLog.find("- File Path Is: " + home.string() + "/zk-shaders"), std::string::npos)
      << engineLog;
}

}  // namespace
