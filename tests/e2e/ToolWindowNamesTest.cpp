// Names in the tool windows show as written on screen: the LightWave example's light, named
// "[lamp]", has its row in the scene editor like every other object, where the GUI library's
// markup would have dropped the name as a tag and left the row's name cell empty.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// Whether any pixel of the row `y` between the shares `left` and `right` of the width is text:
// the list draws white on black.
bool HasText(const Screenshot& shot, int y, double left, double right) {
  for (int x = static_cast<int>(left * shot.Width()); x < right * shot.Width(); ++x)
    if (shot.Brightness(x, y) > 600) return true;
  return false;
}

TEST(ToolWindowNames, TheSceneEditorShowsANameInBracketsOnItsRow) {
  GameSession session;
  session.SetWindowSize(800, 600);
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  ASSERT_TRUE(session.Edit("lightwave/pyramid.lws", "LightName Light\n", "LightName [lamp]\n"));
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  // The console loads the example beside the menu's scenes and lists every scene; the pointer
  // waits in a corner, off the list.
  session.Command(
      "mouse 795 595\ntap 0x29\nframes 2\ntext CSceneInterface@ s; "
      "GetZeKorbD3DInterface().AddScene(s); "
      "GetZeKorbD3DInterface().LoadScene(s, \"lightwave\\\\pyramid\", 0); ShowToolBox();\n"
      "tap 0x1c\n");
  ASSERT_TRUE(session.Await(Log::Engine, "- Loading LWO6 Mesh:pyramid.lwo\n"));
  const Screenshot shown = session.Shoot("scene-editor.png");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();

  // The list's rows: the type column (a tenth of the list) and the name column after it, below
  // the header. A row whose type shows must show its name.
  constexpr double kTypeLeft = 0.27, kTypeRight = 0.325, kNameLeft = 0.34, kNameRight = 0.84;
  int rows = 0;
  int unnamed = 0;
  bool inRow = false, named = false;
  for (int y = static_cast<int>(0.38 * shown.Height()); y < 0.9 * shown.Height(); ++y) {
    const bool typed = HasText(shown, y, kTypeLeft, kTypeRight);
    if (typed && !inRow) ++rows, named = false;
    if (typed) named = named || HasText(shown, y, kNameLeft, kNameRight);
    if (!typed && inRow && !named) ++unnamed;
    inRow = typed;
  }
  // The logo's scene and the example's: scene, mesh, surface, light and camera rows each.
  EXPECT_GE(rows, 10) << shown.Path();
  EXPECT_EQ(unnamed, 0) << shown.Path();

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
