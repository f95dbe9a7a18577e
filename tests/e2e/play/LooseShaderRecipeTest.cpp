// The page's recipe for changing a shader file, followed as a user follows it and played with
// scripts/play: the changed program shows in the session's screenshots, and the shared build's
// settings and the user's folder are left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DocPage.h"
#include "FileText.h"
#include "HeadlessPlay.h"
#include "Screenshot.h"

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

// A checkout of the user's own at a fixed place of this build tree, where the recipe's lines run
// as written: its build/ holds copies of this build's programs and laid-out shader files, and its
// scripts/play is this tree's, whose build and package steps have nothing to do there (this build
// is up to date: the test program depends on what playing needs). So the recipe changes the
// copy's settings, never the shared build's, which other tests copy meanwhile, and nothing is
// built twice. The folder goes with the object, unless the test failed: then its pictures and
// logs stay for inspection. Either way the next run clears it first, so at most one is left.
class UserCheckout {
 public:
  explicit UserCheckout(const fs::path& root) : m_root(root) {
    fs::remove_all(m_root);
    fs::create_directories(m_root / "build");
    fs::create_directories(m_root / "home");
    fs::create_directories(m_root / "scripts");
    const fs::path shared = ZK_BUILD_TREE, source = ZK_SOURCE_TREE;
    // cp -a keeps the files' times, by which the game tells its script files' bytecode caches
    // current, and the libraries' links.
    const std::string copy = "cp -a '" + (shared / "bin").string() + "' '" +
                             (shared / "shaders").string() + "' '" + (m_root / "build").string() +
                             "'";
    m_ready = std::system(copy.c_str()) == 0;
    for (const char* script : {"play", "play.session"})
      fs::copy_file(source / "scripts" / script, m_root / "scripts" / script);
    for (const char* step : {"deps", "build"}) {
      const fs::path standIn = m_root / "scripts" / step;
      std::ofstream(standIn) << "#!/bin/sh\n# Installed and built already.\n";
      fs::permissions(standIn, fs::perms::owner_exec, fs::perm_options::add);
    }
  }
  ~UserCheckout() {
    if (::testing::Test::HasFailure()) return;
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  UserCheckout(const UserCheckout&) = delete;
  UserCheckout& operator=(const UserCheckout&) = delete;

  bool Ready() const { return m_ready; }
  const fs::path& Root() const { return m_root; }
  fs::path Build() const { return m_root / "build"; }
  fs::path Home() const { return m_root / "home"; }

 private:
  fs::path m_root;
  bool m_ready = false;
};

TEST(LooseShaderRecipe, AChangedProgramShowsInScriptsPlaysScreenshots) {
  const std::string recipe = DocPage("settings.md").Example("loose-shader-files");
  ASSERT_NE(recipe.find("shaders_directory"), std::string::npos) << recipe;

  const fs::path shared = ZK_BUILD_TREE;
  const std::string sharedOverride = TextOrNone(shared / "bin/runtime/override.zk");
  const UserCheckout checkout(shared / "loose-shader-recipe");
  ASSERT_TRUE(checkout.Ready()) << "could not copy the build into " << checkout.Root();
  const std::string run = "cd '" + checkout.Root().string() + "' && HOME='" +
                          checkout.Home().string() + "' bash -e";
  FILE* shell = popen(run.c_str(), "w");
  ASSERT_NE(shell, nullptr);
  fputs(recipe.c_str(), shell);
  ASSERT_EQ(pclose(shell), 0) << recipe;

  // The user's change: every surface the program colours is painted one colour.
  const std::string program = (checkout.Home() / "zk-shaders/PerVertex/psh/texture.psh").string();
  ASSERT_TRUE(EditFile(program, "ps_2_0\n", "ps_2_0\ndef c9, 1, 0, 1, 1\n"));
  ASSERT_TRUE(EditFile(program, "mov oC0, r0", "mov oC0, c9"));
  const std::string changed = ReadFileText(program);

  HeadlessPlay play(checkout.Build().string(), checkout.Root().string());
  EXPECT_EQ(play.Run(), 0) << play.Output();

  EXPECT_EQ(ReadFileText(program), changed) << "the user's folder was touched";
  EXPECT_NE(ReadFileText((checkout.Build() / "bin/runtime/override.zk").string())
                .find(checkout.Home().string()),
            std::string::npos);
  EXPECT_EQ(TextOrNone(shared / "bin/runtime/override.zk"), sharedOverride)
      << "the shared build's settings were touched";
  const Screenshot level((checkout.Build() / "play/03-level.png").string());
  ASSERT_TRUE(level.Loaded()) << level.Path();
  EXPECT_GT(level.Share(kPainted), 0.3) << level.Path();
  EXPECT_LT(level.Share(kWall), 0.005) << level.Path();
}

}  // namespace
