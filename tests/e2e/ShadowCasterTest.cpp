// A shadow caster a content maker adds to a level: the LightWave example's pyramid, stood in the
// first level by the lines docs/content.md gives, casts its shadow on the floor once `shadows` is
// on, per vertex and per pixel. The same picture with `shadows="0"` is the reference: the floor
// beside the pyramid is darker with shadows, and nowhere else; the pyramid itself is not, its
// faces being lit or not by the same lights either way.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "DemoColours.h"
#include "DocPage.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// The first level with the page's pyramid, seen two seconds of the game's time after it was
// built: the camera has glided to its place behind the player within the first, and the player,
// standing, starts its idle animations only after four. The game's clock stands from the click
// on, and goes only as the commands say, so that both runs picture the same moment however long
// the game takes to load the level or the test to send its lines: the camera, which hangs on the
// player, the player and the walking entity in the same places.
Screenshot FirstLevelWithThePyramid(GameSession& session, bool perPixel, bool shadows) {
  const std::string lines = DocPage("content.md").Example("lightwave-level-object");
  EXPECT_NE(lines.find("File=\"pyramid.lws\""), std::string::npos) << lines;
  const std::string camera = "    <Node Type=\"GameCamera\"";
  EXPECT_TRUE(session.Edit("game/levels/level1/config.xml", camera, lines + camera));
  const auto flag = [](bool on) { return std::string(on ? "\"1\"" : "\"0\""); };
  EXPECT_TRUE(
      session.Edit("cfg/config.xml", "use_perpixel=\"0\"", "use_perpixel=" + flag(perPixel)));
  EXPECT_TRUE(session.Edit("cfg/config.xml", "shadows=\"0\"", "shadows=" + flag(shadows)));
  session.Start();
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command("clock stop\n" + session.ClickMenu(GameSession::MenuButton::Play));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  EXPECT_TRUE(session.Await(Log::Game, ">>> Adding pyramid.lwo\n"));
  Screenshot shot = session.ShootStopped(std::chrono::seconds(2),
                                        std::string(shadows ? "shadows" : "no-shadows") + ".png");
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  return shot;
}

struct Darkened {
  int beside = 0;     // floor pixels darker with shadows, within the pyramid's reach
  int elsewhere = 0;  // floor pixels darker with shadows anywhere else
  int pyramid = 0;    // the pyramid's own pixels darker with shadows
};

// Clearly darker: by more than a tenth.
bool Darker(const Screenshot& shadowed, const Screenshot& plain, int x, int y) {
  return shadowed.Brightness(x, y) * 10 < plain.Brightness(x, y) * 9;
}

// Pixels of the floor's or the pyramid's hue in both pictures (so that a character walking by
// does not count) that are clearly darker with shadows than without. The pyramid's reach is its
// own box on the screen grown by half its size each way, as far as the shadow of an object
// standing on the floor, lit from above, falls.
Darkened DarkenedPixels(const Screenshot& shadowed, const Screenshot& plain) {
  int left = plain.Width(), top = plain.Height(), right = -1, bottom = -1;
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x)
      if (plain.Matches(demo_colours::kPyramid, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  const int growX = (right - left) / 2, growY = (bottom - top) / 2;
  Darkened darkened;
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) {
      if (!Darker(shadowed, plain, x, y)) continue;
      const auto both = [&](const ProbeColour& colour) {
        return plain.Matches(colour, x, y) && shadowed.Matches(colour, x, y);
      };
      if (both(demo_colours::kPyramid)) ++darkened.pyramid;
      if (!both(demo_colours::kFloor)) continue;
      const bool beside =
          x >= left - growX && x <= right + growX && y >= top - growY && y <= bottom + growY;
      ++(beside ? darkened.beside : darkened.elsewhere);
    }
  return darkened;
}

class ShadowCasterTest : public ::testing::TestWithParam<bool> {};

TEST_P(ShadowCasterTest, ThePyramidShadowsTheFloorBesideItWithShadowsOn) {
  const bool perPixel = GetParam();
  // Both runs kept to the end, so that a failure keeps both pictures for inspection.
  GameSession plainRun, shadowedRun;
  Screenshot pictures[2] = {Screenshot(""), Screenshot("")};
  for (bool shadows : {false, true}) {
    GameSession& session = shadows ? shadowedRun : plainRun;
    // Small, so that software rendering keeps up; the menu scales with it.
    session.SetWindowSize(400, 300);
    pictures[shadows] = FirstLevelWithThePyramid(session, perPixel, shadows);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(pictures[shadows].Loaded()) << pictures[shadows].Path();
    ASSERT_GT(pictures[shadows].Share(demo_colours::kPyramid), 0.005) << pictures[shadows].Path();
  }
  const Darkened darkened = DarkenedPixels(pictures[true], pictures[false]);
  const std::string both = pictures[true].Path() + " vs " + pictures[false].Path();
  // The shadow falls beside the pyramid; nothing else in the two pictures casts.
  EXPECT_GE(darkened.beside, 40) << both;
  EXPECT_EQ(darkened.elsewhere, 0) << both;
  EXPECT_EQ(darkened.pyramid, 0) << both;
}

INSTANTIATE_TEST_SUITE_P(Lighting, ShadowCasterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "PerPixel" : "PerVertex");
                         });

}  // namespace
