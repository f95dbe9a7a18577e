// The LightWave example as docs/content.md walks a content maker through it: the level-object lines
// it gives, put into the first level, show the pyramid on screen with its image, the engine silent
// about it. DocPathsTest finds the files the section names.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "DemoColours.h"
#include "DocPage.h"
#include "GameSession.h"

namespace {

using namespace std::chrono_literals;
using Log = GameSession::Log;

TEST(LightWaveExample, ThePagesLevelObjectLinesShowThePyramid) {
  const std::string lines = DocPage("content.md").Example("lightwave-level-object");
  ASSERT_NE(lines.find("Type=\"Furniture\""), std::string::npos) << lines;

  GameSession session(240s);
  // Small, so that software rendering keeps up; the menu scales with it.
  session.SetWindowSize(400, 300);
  const std::string camera = "    <Node Type=\"GameCamera\"";
  ASSERT_TRUE(session.Edit("game/levels/level1/config.xml", camera, lines + camera));
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", 90s));
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n", 30s));
  ASSERT_TRUE(session.Await(Log::Game, ">>> Adding pyramid.lwo\n", 30s));

  const Screenshot shown = session.Shoot("pyramid.png", 30s);
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.Share(demo_colours::kPyramid), 0.005) << shown.Path();

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(60s), 0) << session.Game().Output();
  const std::string engineLog = session.Read(Log::Engine);
  EXPECT_TRUE(
      InOrder(engineLog, {"- Loading lightwave\\pyramid.lws\n", "- Loading LWO6 Mesh:pyramid.lwo\n",
                          "- Texture: textures\\pyramid_png Loaded\n"}))
      << engineLog;
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("pyramid"), std::string::npos) << errors;
}

}  // namespace
