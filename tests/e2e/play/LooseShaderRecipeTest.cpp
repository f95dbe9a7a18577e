// The page's recipe for changing a shader file, followed as a user follows it and played with
// scripts/play: the changed program shows in the session's screenshots, and the build that
// scripts/play runs first leaves the user's folder and the override file alone.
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

// A file of the build as it was before the test: put back, or removed when it was not there.
class KeptFile {
 public:
  explicit KeptFile(fs::path path) : m_path(std::move(path)), m_existed(fs::exists(m_path)) {
    if (m_existed) m_text = ReadFileText(m_path);
  }
  ~KeptFile() {
    if (m_existed)
      std::ofstream(m_path, std::ios::binary) << m_text;
    else
      fs::remove(m_path);
  }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

 private:
  fs::path m_path;
  bool m_existed;
  std::string m_text;
};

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

TEST(LooseShaderRecipe, AChangedProgramShowsInScriptsPlaysScreenshots) {
  const std::string recipe = DocPage("settings.md").Example("loose-shader-files");
  ASSERT_NE(recipe.find("shaders_directory"), std::string::npos) << recipe;

  const fs::path build = ZK_BUILD_TREE;
  const KeptFile override(build / "bin/runtime/override.zk");
  // The user's home, and a root whose build/ is this build, where the recipe's lines run as
  // written.
  TempDir home, root;
  fs::create_directory_symlink(build, fs::path(root.Path()) / "build");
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

  HeadlessPlay play;
  EXPECT_EQ(play.Run(), 0) << play.Output();

  EXPECT_EQ(ReadFileText(program), changed) << "the user's folder was touched";
  EXPECT_NE(ReadFileText((build / "bin/runtime/override.zk").string()).find(home.Path()),
            std::string::npos);
  const Screenshot level((build / "play/03-level.png").string());
  ASSERT_TRUE(level.Loaded()) << level.Path();
  EXPECT_GT(level.Share(kPainted), 0.3) << level.Path();
  EXPECT_LT(level.Share(kWall), 0.005) << level.Path();
}

}  // namespace
