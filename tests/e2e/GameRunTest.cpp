// The game played whole on the demo data: start-up, the studio logo on screen and gone again, an
// orderly end on SIGTERM, the engine's console unlocked over the menu, and the start-up failures
// that end the program with a message.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using demo_colours::kCentre;
using demo_colours::kLogo;

TEST(GameRun, ShowsTheLogoThenEndsInOrderOnSigterm) {
  GameSession session;
  const Screenshot logo = session.StartAndShootTheLogo("logo.png");
  // The logo holds for three seconds of game time and has shrunk away a second later, when the
  // menu says it shows.
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  const Screenshot after = session.Shoot("after.png");
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();

  ASSERT_TRUE(logo.Loaded() && after.Loaded()) << logo.Path() << " " << after.Path();
  EXPECT_GT(logo.Share(kLogo, kCentre), 0.8) << logo.Path();
  EXPECT_LT(after.Share(kLogo, kCentre), 0.05) << after.Path();

  const std::string gameLog = session.Read(Log::Game);
  // The core's banner and the sound device, the game tree and settings, the node types, the
  // engine and its archive, the game's managers with its script module and node tree, the
  // cursors; then the release of the core and the count of objects left over.
  EXPECT_TRUE(InOrder(gameLog, {"Vantor Game Engine - version 0.1 build 298\n",
                                "System Information:\n",
                                "O p e n  A L - Init...\n",
                                "-Loading Game Tree from 'cfg\\config.xml'\n",
                                "-vKernel and vGameEngine Settings:\n",
                                "  -vantor_logo = true\n",
                                "- Registered Node Types:\n",
                                "-Adding virtual disk 'zkr\\vge.zkr'\n",
                                "  -Setting name 'geRootNode'",
                                "  - Adding AS script module 'GameCoreModule'\n",
                                "G A M E   T R E E:\n",
                                "-Creating Cursors (from cfg\\config.xml, section <vGameEngine>)\n",
                                "~Deleted geCGameCore\n",
                                "-----------> Closed on ",
                                "Statistics:\n\tnumber of unremoved objects: 0\n",
                                "AngelScript Released\n"}))
      << gameLog;
  EXPECT_EQ(gameLog.find("KERNEL ERROR"), std::string::npos) << gameLog;
  const std::string scriptLog = session.Read(Log::Script);
  EXPECT_TRUE(InOrder(scriptLog, {"GameCoreModule: main\n", "GameCoreModule: first frame\n"}))
      << scriptLog;

  const std::string engineLog = session.Read(Log::Engine);
  // The archive mounted, then the shader archive; the logo scene read from the one, its default
  // shader files and their programs from the other (nothing lies loose), its texture; and the
  // engine closed by the game's exit.
  EXPECT_TRUE(InOrder(
      engineLog, {"- Archive zkr\\vge.zkr Contains ", "- Archive shaders\\shaders.zkr Contains ",
                  "- Loading Scene: vantor-logo\\logo.zks\n",
                  "- Creating Shader PerVertex\\mesh_nobones_nomorph.ssh For Mesh: logo...\n",
                  "- Vertex Shader pervertex\\vsh\\ambient_static.vsh Successfully Created\n",
                  "- Creating Shader PerVertex\\surface.ssh For Surface: logo...\n",
                  "- Pixel Shader (pervertex\\psh\\texture.psh) Successfully Created\n",
                  "- Texture: vantor-logo\\textures\\logo_png Loaded\n",
                  "----- ZeKorb Debugger Closed Successfully -----"}))
      << engineLog;
  // A shader file read loose names the path it was opened by.
  EXPECT_EQ(engineLog.find("- File Path Is: "), std::string::npos) << engineLog;
}

// The engine's console over the menu, as a developer unlocks it with the override file: the
// back-quote key opens it over the game's frame, a line typed into it shows in its edit box and,
// run with Enter, prints its output; the key closes it again.
TEST(GameRun, TheUnlockedConsoleOpensOverTheGameAndRunsATypedLine) {
  GameSession session;
  // The game's configuration locks the console; the override file beside the data unlocks it.
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));

  // Where the console's windows lie on the 800 x 600 screen, right of the menu's buttons and below
  // its video: its output text, the lines at the bottom of that text, and its edit box.
  constexpr Screenshot::Region kOutputArea = {0.46, 0.27, 0.62, 0.34};
  constexpr Screenshot::Region kLastLines = {0.46, 0.35, 0.78, 0.39};
  constexpr Screenshot::Region kEditbox = {0.46, 0.41, 0.78, 0.44};
  // The console's text is white on black; the menu shows no grey there.
  constexpr ProbeColour kText = {"console text", 255, 255, 255};
  // The back-quote and Enter keys, tapped.
  const std::string backQuote = "tap 0x29\n";
  const std::string enter = "tap 0x1c\n";

  const Screenshot closed = session.Shoot("01-closed.png");
  ASSERT_TRUE(closed.Loaded()) << closed.Path();
  EXPECT_GT(closed.Share(demo_colours::kMenuBackground, kOutputArea), 0.9) << closed.Path();

  // A line long enough to reach across the edit box's right half.
  session.Command(backQuote + "frames 2\ntext ShowBones(3);  // the bones of the active scene\n");
  const Screenshot typed = session.Shoot("02-typed.png");
  ASSERT_TRUE(typed.Loaded()) << typed.Path();
  EXPECT_LT(typed.Share(demo_colours::kMenuBackground, kOutputArea), 0.02) << typed.Path();
  EXPECT_GT(typed.Share(kText, kEditbox), 0.05) << typed.Path();
  EXPECT_LT(typed.Share(kText, kLastLines), 0.005) << typed.Path();

  session.Command(enter);
  const Screenshot ran = session.Shoot("03-ran.png");
  ASSERT_TRUE(ran.Loaded()) << ran.Path();
  // The command's answer, "ShowBones With Parameter: 3", in the output; the edit box emptied.
  EXPECT_GT(ran.Share(kText, kLastLines), 0.03) << ran.Path();
  EXPECT_LT(ran.Share(kText, kEditbox), 0.01) << ran.Path();

  session.Command(backQuote);
  const Screenshot closedAgain = session.Shoot("04-closed-again.png");
  ASSERT_TRUE(closedAgain.Loaded()) << closedAgain.Path();
  EXPECT_GT(closedAgain.Share(demo_colours::kMenuBackground, kOutputArea), 0.9)
      << closedAgain.Path();

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string engineLog = session.Read(Log::Engine);
  EXPECT_TRUE(InOrder(engineLog, {"- Loading Override File (override.zk) From: ",
                                  "    - lock_console: 0\n"}))
      << engineLog;
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("CEGUI Exception"), std::string::npos) << errors;
}

// The data folder missing: a message and exit code 1.
TEST(GameRun, StartUpFailuresEndWithTheirMessageAndCodeOne) {
  const struct {
    const char* name;
    void (*spoil)(GameProcess&);
    const char* message;
  } cases[] = {
      {"no runtime folder",
       [](GameProcess& game) { std::filesystem::remove_all(game.Bin("runtime")); },
       "Can't find the game's data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    c.spoil(session.Game());
    session.Start();
    EXPECT_EQ(session.End(), 1) << session.Game().Output();
    EXPECT_NE(session.Game().Output().find(c.message), std::string::npos)
        << session.Game().Output();
  }
}

}  // namespace
