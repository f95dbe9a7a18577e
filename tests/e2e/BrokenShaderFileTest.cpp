// A shader file of the game's that does not compile, as a newcomer editing the loose shader files
// makes one: a misspelt command in the per-vertex surface shader. The first level is drawn
// without that shader, its walls and floor still on screen, no draw refused by the device, and
// the error log names the file and the line once per compile instead of growing every frame.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// How often `text` stands in `log`.
size_t Count(const std::string& log, const std::string& text) {
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

TEST(BrokenShaderFile, TheLevelStillShowsItsWallsAndTheErrorLogNamesTheLineOnce) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  // The surface shader copied loose into the folder the override file names, which the engine
  // reads it from ahead of the archive.
  std::filesystem::create_directories(session.Game().Bin("runtime/myshaders/PerVertex"));
  std::filesystem::copy(std::string(ZK_SHADER_STAGE) + "/PerVertex/surface.ssh",
                        session.Game().Bin("runtime/myshaders/PerVertex/surface.ssh"));
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "shaders_directory = \"myshaders\"\r\n";
  ASSERT_TRUE(session.Edit("myshaders/PerVertex/surface.ssh", "SETTEXTURE 0 T0", "SETTEXTUER 0 T0"));

  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  const Screenshot shown = session.Shoot("level.png");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  for (const ProbeColour& colour : {demo_colours::kWall, demo_colours::kFloor})
    EXPECT_GT(shown.Share(colour), 0.005) << colour.name << " in " << shown.Path();

  // Sixty frames more of the level add nothing to the error log.
  const size_t errorsShown = session.Read(Log::EngineError).size();
  session.Command("frames 60\n");
  const Screenshot later = session.Shoot("later.png");
  ASSERT_TRUE(later.Loaded()) << later.Path();
  EXPECT_GT(later.Share(demo_colours::kWall), 0.005) << later.Path();
  const std::string errorsLater = session.Read(Log::EngineError);
  EXPECT_EQ(errorsLater.size(), errorsShown) << errorsLater.substr(errorsShown);

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("DrawIndexedPrimitive"), std::string::npos) << errors.size() << " bytes";
  EXPECT_EQ(errors.find("There's no adequate VB"), std::string::npos) << errors.size() << " bytes";
  // Each compile of the file says why it failed, then names the file and the line.
  const std::string named =
      "Sent By: CShaderVariable::CompileExpression\n"
      "ERROR!!! - Can't Compile Shader File PerVertex\\surface.ssh, Line 9: SETTEXTUER 0 T0\n";
  EXPECT_GT(Count(errors, named), 0u) << errors.substr(0, 4000);
  EXPECT_EQ(Count(errors, "ERROR!!! - Can't Compile Shader File "), Count(errors, named));
}

}  // namespace
