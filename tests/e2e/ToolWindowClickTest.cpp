// A click on a tool window of the open console is the window's: the scene editor, open over the
// start menu, keeps the click from the "Play" tile beneath it, however the game reads the
// buttons. Once the console is closed, the same click plays.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// The game reads the buttons from the engine mouse's callbacks once they have taken over (after
// a few reports), and before that by polling the platform once a frame, which is what a menu
// clicked at once uses: either way the editor keeps the click.
void TheSceneEditorKeepsAClickFromTheMenu(bool bCallbacks) {
  GameSession session;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  // The game's configuration locks the console; the override file beside the data unlocks it.
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  const std::string threaded = "-Using Normal threaded mouse callbacks\n";
  if (bCallbacks) {
    // The game takes its buttons from the engine's mouse once it has reported a few moves.
    session.Command("mouse 10 10\nwait 100\nmouse 30 30\nwait 100\nmouse 50 50\nwait 100\n");
    ASSERT_TRUE(session.Await(Log::Game, threaded));
  }

  // The point (300, 310) of the menu's design space lies on "Play", and on the scene editor
  // (a quarter of the window from its top left corner on) below the console's own window.
  constexpr double kX = 300, kY = 310;
  const std::string click = session.ClickMenuAt(kX, kY);
  // The pointer goes there first: the console's windows start from where it is when it opens.
  session.Command(click.substr(0, click.find('\n') + 1));
  session.Command("tap 0x29\nframes 2\ntext ShowToolBox();\ntap 0x1c\n");
  const Screenshot editor = session.Shoot("01-editor.png");
  ASSERT_TRUE(editor.Loaded()) << editor.Path();
  // Right of the tiles and below the video, the editor hides the menu's background.
  EXPECT_LT(editor.Share(demo_colours::kMenuBackground, {0.6, 0.7, 0.9, 0.9}), 0.2) << editor.Path();

  session.Command(click + "wait 3000\n");
  const Screenshot clicked = session.Shoot("02-clicked.png");
  ASSERT_TRUE(clicked.Loaded()) << clicked.Path();
  // Three seconds of the game's clock after the game has seen the click, a level would be there.
  EXPECT_EQ(session.Read(Log::Script).find("DEMO: level loaded"), std::string::npos)
      << "the click reached the menu";
  if (!bCallbacks) {
    EXPECT_EQ(session.Read(Log::Game).find(threaded), std::string::npos)
        << "the buttons came from the callbacks, not from polling";
  }

  session.Command("tap 0x29\n" + click);
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

TEST(ToolWindowClick, TheSceneEditorKeepsAClickFromTheMenuBeneathIt) {
  TheSceneEditorKeepsAClickFromTheMenu(true);
}

TEST(ToolWindowClick, TheSceneEditorKeepsAPolledClickFromTheMenuBeneathIt) {
  TheSceneEditorKeepsAClickFromTheMenu(false);
}

}  // namespace
