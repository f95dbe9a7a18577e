// A spot light that a console line makes in the first level, the way a script makes one (a new
// light, then its type), with the shaders off so that the coded path hands the scene's lights to
// the device: the device takes the light's record, so the engine's error log stays free of
// "SetLight Error".
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "GameSession.h"

namespace {

using Log = GameSession::Log;

TEST(ScriptSpotLight, ASpotLightMadeByAConsoleLineReachesTheDevice) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  // The console's scene is the level's, and the level is drawn by the coded path.
  ASSERT_TRUE(session.Edit("cfg/config.xml", "vantor_logo=\"1\"", "vantor_logo=\"0\""));
  ASSERT_TRUE(session.Edit("cfg/config.xml", "use_shaders=\"1\"", "use_shaders=\"0\""));

  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  // The back-quote key opens the console; Enter runs each typed line. The summary after the
  // light tells when the line has run.
  session.Command(
      "tap 0x29\nframes 2\n"
      "text GetZeKorbD3DInterface().GetActiveScene().AddLight().SetType(2);\ntap 0x1c\n"
      "frames 2\ntext SceneSummary();\ntap 0x1c\n");
  ASSERT_TRUE(session.Await(Log::Output, "Script Message: Scene level1:"));
  // Frames drawn with the light, the last of them shot.
  session.Command("frames 20\n");
  session.Shoot("lit.png");
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("SetLight Error"), std::string::npos) << errors.substr(0, 2000);
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
