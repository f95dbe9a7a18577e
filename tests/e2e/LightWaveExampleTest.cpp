// The LightWave example as docs/content.md walks a content maker through it: the level-object lines
// it gives, put into the first level, show the pyramid on screen with its image, the engine silent
// about it. DocPathsTest finds the files the section names.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "DemoColours.h"
#include "DocPage.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// Puts the page's level-object lines into the first level of the session's copy.
::testing::AssertionResult PlaceThePyramid(GameSession& session) {
  const std::string lines = DocPage("content.md").Example("lightwave-level-object");
  if (lines.find("Type=\"Furniture\"") == std::string::npos)
    return ::testing::AssertionFailure() << lines;
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  const std::string camera = "    <Node Type=\"GameCamera\"";
  return session.Edit("game/levels/level1/config.xml", camera, lines + camera);
}

// Plays the first level until the object `added` has joined it, and shows it.
Screenshot PlayUntilAdded(GameSession& session, const std::string& added) {
  session.Start();
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  EXPECT_TRUE(session.Await(Log::Game, ">>> Adding " + added + "\n"));
  return session.Shoot("pyramid.png");
}

TEST(LightWaveExample, ThePagesLevelObjectLinesShowThePyramid) {
  GameSession session;
  ASSERT_TRUE(PlaceThePyramid(session));
  const Screenshot shown = PlayUntilAdded(session, "pyramid.lwo");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.Share(demo_colours::kPyramid), 0.005) << shown.Path();

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string engineLog = session.Read(Log::Engine);
  EXPECT_TRUE(
      InOrder(engineLog, {"- Loading lightwave\\pyramid.lws\n", "- Loading LWO6 Mesh:pyramid.lwo\n",
                          "- Texture: textures\\pyramid_png Loaded\n"}))
      << engineLog;
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("pyramid"), std::string::npos) << errors;
}

// Exporters and content makers name objects with blanks, brackets and accents: the scene asks
// for the object file by its whole name, and the pyramid shows as before.
TEST(LightWaveExample, AnObjectFileNamedWithBlanksAndAccentsShows) {
  GameSession session;
  ASSERT_TRUE(PlaceThePyramid(session));
  const std::string named = "Pyramid \xC3\x84 (1).lwo";
  std::filesystem::rename(session.Game().Bin("runtime/lightwave/Objects/pyramid.lwo"),
                          session.Game().Bin("runtime/lightwave/Objects/" + named));
  ASSERT_TRUE(session.Edit("lightwave/pyramid.lws", "Objects/pyramid.lwo", "Objects/" + named));
  const Screenshot shown = PlayUntilAdded(session, "pyramid \xC3\x84 (1).lwo");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.Share(demo_colours::kPyramid), 0.005) << shown.Path();
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
