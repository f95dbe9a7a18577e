// The console's surface editor over the first level, as a content maker uses it: opened from the
// scene editor on the level's floor, a value retyped and OK pressed three times, then, with the
// editor shown, Alt+Enter to full screen and back: each reset of the device passes, the game goes
// on, and the floor shows the colour it had.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kAlt = 0x38;
// Where the scene editor lists the level's floor surface: after the studio logo's scene (the
// scene, its mesh, surface, light and camera), the level's scene and its floor mesh.
constexpr size_t kFloorRow = 7;
// The floor's texture as the engine log names it, whenever a surface takes it: the floor as the
// level loads, and the surface editor's preview sphere each time it shows the floor.
const char kFloorTexture[] = "(game\\levels\\level1\\textures\\floor_png)";

// A tool window's frame at the shares (left, top) of the screen with the size (width, height);
// its widgets lie at shares of the area below its title bar.
struct Frame {
  double left, top, width, height;
  static constexpr int kTitleBar = 30;
  int X(double x) const { return static_cast<int>((left + x * width) * kWidth); }
  int Y(double y) const {
    return static_cast<int>(top * kHeight + kTitleBar + y * (height * kHeight - kTitleBar));
  }
  std::string At(double x, double y) const { return std::to_string(X(x)) + " " + std::to_string(Y(y)); }
};
constexpr Frame kSceneEditor = {0.25, 0.25, 0.7, 0.7};
constexpr Frame kSurfaceEditor = {0.25, 0.25, 0.7, 0.8};
// The centres of the buttons used, of the luminosity's value, and of the surface editor's part
// below the scene editor.
const std::string kSceneEditorOK = kSceneEditor.At(0.91, 0.09);
const std::string kSceneEditorEdit = kSceneEditor.At(0.91, 0.165);
const std::string kSurfaceEditorOK = kSurfaceEditor.At(0.915, 0.07);
const std::string kLuminosityValue = kSurfaceEditor.At(0.265, 0.494);
const std::string kSurfaceEditorBelow = kSurfaceEditor.At(0.1, 0.9);
// The surface editor's preview of the surface on a sphere, in shares of the screen.
const Screenshot::Region kPreview = {kSurfaceEditor.X(0.01) / double(kWidth),
                                     kSurfaceEditor.Y(0.04375) / double(kHeight),
                                     kSurfaceEditor.X(0.385) / double(kWidth),
                                     kSurfaceEditor.Y(0.372) / double(kHeight)};

std::string Click(const std::string& at) {
  return "mouse " + at + "\nbutton 0 down\nbutton 0 up\n";
}

// The rows of the scene editor's list: the middle row of each run of text in its type column,
// below the column's heading.
std::vector<int> ListedRows(const Screenshot& shot) {
  std::vector<int> rows;
  int start = -1;
  for (int y = kSceneEditor.Y(0.12); y <= kSceneEditor.Y(0.97); ++y) {
    bool text = false;
    for (int x = kSceneEditor.X(0.02); x < kSceneEditor.X(0.09) && !text; ++x)
      text = shot.Brightness(x, y) > 600;
    if (text && start < 0) start = y;
    if (!text && start >= 0) {
      rows.push_back((start + y) / 2);
      start = -1;
    }
  }
  return rows;
}

// The mean brightness of the floor's pixels, and how many there are.
struct FloorLook {
  int pixels = 0;
  double brightness = 0;
};
FloorLook LookOfTheFloor(const Screenshot& shot) {
  FloorLook look;
  double sum = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (shot.Matches(kFloor, x, y)) {
        ++look.pixels;
        sum += shot.Brightness(x, y);
      }
  if (look.pixels > 0) look.brightness = sum / look.pixels;
  return look;
}

TEST(SurfaceEditorSession, OKThreeTimesAndAltEnterLeaveTheFloorAsItWasAndTheGameGoesOn) {
  GameSession session;
  session.SetWindowSize(kWidth, kHeight);
  // The game's configuration locks the console; the override file beside the data unlocks it.
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  ASSERT_TRUE(session.Await(Log::Engine, kFloorTexture)) << "the floor's own";
  // Paused, the picture stands still: what the editing leaves shows as a change.
  session.Command(Press(kP));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: paused\n"));
  const Screenshot before = session.Shoot("01-before.png");
  ASSERT_TRUE(before.Loaded()) << before.Path();
  const FloorLook floor = LookOfTheFloor(before);
  ASSERT_GT(floor.pixels, kWidth * kHeight / 20) << before.Path();

  // The pointer waits in a corner, off the windows, where the GUI's pointer starts as the console
  // opens; the GUI follows it by its moves from there. The scene editor lists every scene.
  session.Command("mouse 795 595\n" + Press(kBackQuote) + "mouse 794 594\ntext ShowToolBox();\n" +
                  Press(kEnter) + "frames 2\n");
  const Screenshot listed = session.Shoot("02-scene-editor.png");
  ASSERT_TRUE(listed.Loaded()) << listed.Path();
  const std::vector<int> rows = ListedRows(listed);
  ASSERT_GT(rows.size(), kFloorRow) << listed.Path();
  session.Command(Click(std::to_string(kSceneEditor.X(0.3)) + " " + std::to_string(rows[kFloorRow])));

  // Each Edit shows the surface editor on the floor, whose preview's sphere takes the floor's
  // texture, for its colour image and for its second image. Edit leaves the scene editor above
  // it: a click on its part below the scene editor brings it to the front.
  const auto showTheFloor = [&session] {
    session.Command(Click(kSceneEditorEdit));
    const bool shown = session.Await(Log::Engine, kFloorTexture) &&
                       session.Await(Log::Engine, kFloorTexture);
    session.Command(Click(kSurfaceEditorBelow));
    return shown;
  };
  // A digit typed after the luminosity's value reads as the same value, and is a change that OK
  // writes back.
  for (int ok = 0; ok < 3; ++ok) {
    SCOPED_TRACE(ok);
    ASSERT_TRUE(showTheFloor()) << listed.Path();
    session.Command(Click(kLuminosityValue) + "text 0\n" + Click(kSurfaceEditorOK));
  }
  ASSERT_TRUE(showTheFloor());

  // Alt+Enter twice with the editor shown: full screen, then windowed again. After each reset the
  // editor draws its preview anew.
  for (int reset = 0; reset < 2; ++reset) {
    SCOPED_TRACE(reset);
    session.Command(Key(kAlt, "down") + kHold + Press(kEnter) + Key(kAlt, "up") + kLetGo);
    ASSERT_TRUE(session.Await(Log::Engine, "  - D3D9 Device Successfully Reseted\n"));
    ASSERT_TRUE(session.Await(Log::Engine, "Changing Screen Mode\n"));
    ASSERT_TRUE(session.Await(Log::Engine, kFloorTexture));
  }
  const Screenshot shown = session.Shoot("03-surface-editor.png");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.Share(kFloor, kPreview), 0.2) << "the sphere in the floor's colour: " << shown.Path();
  session.Command(Click(kSurfaceEditorOK) + Click(kSceneEditorOK) + Press(kBackQuote) +
                  "mouse 795 595\nframes 2\n");
  const Screenshot after = session.Shoot("04-after.png");
  ASSERT_TRUE(after.Loaded()) << after.Path();
  const FloorLook edited = LookOfTheFloor(after);
  EXPECT_NEAR(edited.pixels, floor.pixels, floor.pixels / 50) << after.Path();
  EXPECT_NEAR(edited.brightness, floor.brightness, 6.0) << before.Path() << " " << after.Path();
  EXPECT_LT(before.ChangedShare(after), 0.001) << before.Path() << " " << after.Path();

  // The game goes on: resumed, the player steps forward.
  session.Command(Press(kP));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: resumed at "));
  session.Command(Press(kW));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: step started 1 6\n"));

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
