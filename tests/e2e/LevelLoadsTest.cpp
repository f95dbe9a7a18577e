// Levels loaded again and again, as a player goes from the menu into a level and back: each load
// builds its scene's textures, buffers and shaders, and each unload gives them back.
#include <gtest/gtest.h>

#include <string>

#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using MenuButton = GameSession::MenuButton;
using namespace demo_keys;

// What the Direct3D back end holds, from a report of the commands' "objects": its lines without
// the heap's, which glibc's caches move.
std::string HeldByTheBackEnd(const std::string& report) {
  return report.substr(0, report.find("heap "));
}

// After the first load of each level the back end holds what the menu and the levels keep for the
// session; every later load gives back all it made, so the menu's after the last shows the same.
TEST(LevelLoads, TheBackEndHoldsAfterTheLastLoadsWhatItHeldAfterTheFirst) {
  GameSession session;
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  std::string afterTheFirst, afterTheLast;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    for (MenuButton level : {MenuButton::Play, MenuButton::Level2}) {
      session.Command(session.ClickMenu(level));
      ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded "));
      session.Command(Press(kEscape));
      ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
    }
    const std::string report =
        session.ReportObjects("objects-" + std::to_string(round) + ".txt");
    ASSERT_NE(report.find("heap "), std::string::npos) << "no report: " << report;
    (round == 0 ? afterTheFirst : afterTheLast) = HeldByTheBackEnd(report);
  }
  EXPECT_NE(afterTheFirst.find("textures "), std::string::npos) << afterTheFirst;
  EXPECT_EQ(afterTheLast, afterTheFirst);
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
