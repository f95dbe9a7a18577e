// The page's recipe for changing a shader file, followed as a user follows it and played with
// scripts/play in a build of its own: the changed program shows in the session's screenshots,
// and the build that scripts/play runs first leaves the user's folder and the override file
// alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DocPage.h"
#include "FileText.h"
#include "HeadlessPlay.h"
#include "Screenshot.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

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
constexpr ProbeColour kWall = {"wall", 150, 150, 165};

// Text of a file, or "(none)" when there is none.
std::string TextOrNone(const fs::path& path) {
  return fs::exists(path) ? ReadFileText(path.string()) : "(none)";
}

TEST(LooseShaderRecipe, AChangedProgramShowsInScriptsPlaysScreenshots) {
  const std::string recipe = DocPage("settings.md").Example("loose-shader-files");
  ASSERT_NE(recipe.find("shaders_directory"), std::string::npos) << recipe;

  // The recipe changes the override file of the build it runs in: it runs in a build of its
  // own (mostly the compiler cache's, as this build's objects are), so that the shared build,
  // which other tests copy meanwhile, keeps its settings.
  const fs::path shared = ZK_BUILD_TREE;
  const std::string sharedOverride = TextOrNone(shared / "bin/runtime/override.zk");
  // The user's home, and a root whose build/ is that build, where the recipe's lines run as
  // written.
  TempDir home, root;
  const fs::path build = fs::path(root.Path()) / "build";
  const std::string built = root / "build.txt";
  const std::string make = "ZK_BUILD_DIR='" + build.string() + "' '" + ZK_SOURCE_TREE +
                           "/scripts/build' play >'" + built + "' 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << ReadFileText(built);
  const std::string run = "cd '" + root.Path() + "' && HOME='" + home.Path() + "' bash -e";
  FILE* shell = popen(run.c_str(), "w");
  ASSERT_NE(shell, nullptr);
  fputs(recipe.c_str(), shell);
  ASSERT_EQ(pclose(shell), 0) << recipe;

  // The user's change: every surface the program colours is painted one colour.
  const std::string program = home / "zk-shaders/PerVertex/psh/texture.psh";
  ASSERT_TRUE(EditFile(program, "ps_2_0\n", "ps_2_0\ndef c9, 1, 0, 1, 1\n"));
  ASSERT_TRUE(EditFile(program, "mov oC0, r0", "mov oC0, c9"));
  const std::string changed = ReadFileText(program);

  HeadlessPlay play(build.string());
  EXPECT_EQ(play.Run(), 0) << play.Output();

  EXPECT_EQ(ReadFileText(program), changed) << "the user's folder was touched";
  EXPECT_NE(ReadFileText((build / "bin/runtime/override.zk").string()).find(home.Path()),
            std::string::npos);
  EXPECT_EQ(TextOrNone(shared / "bin/runtime/override.zk"), sharedOverride)
      << "the shared build's settings were touched";
  const Screenshot level((build / "play/03-level.png").string());
  ASSERT_TRUE(level.Loaded()) << level.Path();
  EXPECT_GT(level.Share(kPainted), 0.3) << level.Path();
  EXPECT_LT(level.Share(kWall), 0.005) << level.Path();
}

}  // namespace
