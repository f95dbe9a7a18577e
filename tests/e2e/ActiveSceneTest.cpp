// The console's scene commands in the game, as docs/scripting.md tells a newcomer: the studio
// logo's scene, which the game draws last on every frame, is the engine's active scene even while
// the first level shows; with vantor_logo="0" the level's own scene is, and SceneSummary() names
// its meshes.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// Plays into the first level, runs SceneSummary() in the console and waits for its message box,
// which without a display goes to standard error; then ends the game in order.
void SummaryOverTheFirstLevel(GameSession& session, const std::string& summary) {
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  // The back-quote key opens the console; Enter runs the typed line.
  session.Command("tap 0x29\nframes 2\ntext SceneSummary();\ntap 0x1c\n");
  EXPECT_TRUE(session.Await(Log::Output, "Script Message: " + summary));
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

TEST(ActiveScene, ConsoleSceneSummaryNamesTheLogoUnlessTheLogoIsOff) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";

  // The demo's settings: the logo's one mesh, though the level is on screen.
  ASSERT_NO_FATAL_FAILURE(SummaryOverTheFirstLevel(session, "Scene logo: meshes logo;"));

  ASSERT_TRUE(session.Edit("cfg/config.xml", "vantor_logo=\"1\"", "vantor_logo=\"0\""));
  ASSERT_NO_FATAL_FAILURE(SummaryOverTheFirstLevel(
      session, "Scene level1: meshes level1_floor wall wet_floor player_body crate"));
}

}  // namespace
