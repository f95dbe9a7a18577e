// The setting statistics="1" on the demo's data: the menu and the first level, pictured in a run
// without it and in a run with it, differ where the rows and the rate stand: the rows in cyan at
// the lower right, the rate ("Frames/Second = ...") in the configuration's white font on the
// left, 60 % down the screen; elsewhere the pictures agree.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;

// The rows' texts (runtime/vge_menu.xml: six lines 16 units high from (420, 30) to (420, 146)
// of the 800 x 600 design space, y from the bottom, each about 300 units long) and their colour,
// which no object of the demo has.
constexpr Screenshot::Region kRows = {0.52, 0.75, 0.9, 0.96};
constexpr ProbeColour kRowText = {"statistics rows", 0, 255, 255};
// The rate's line, "Frames/Second = " and the rate: from 5 % of the width and 60 % of the height,
// glyphs of 2 % by 2.7 % of the screen (cfg/config.xml's font).
constexpr Screenshot::Region kRate = {0.05, 0.6, 0.45, 0.626};
// Away from both, and from the menu's video.
constexpr Screenshot::Region kElsewhere = {0.1, 0.2, 0.5, 0.55};

struct Pictures {
  Screenshot menu{""};
  Screenshot level{""};
};

// The menu once it shows, and the first level two seconds of the game's time after it was
// built, the clock standing from the click to the picture, so that both runs picture the same
// moment.
Pictures PlayToTheFirstLevel(GameSession& session, const std::string& run) {
  Pictures pictures;
  session.Start();
  if (!session.Await(Log::Script, "DEMO: menu shown\n")) {
    ADD_FAILURE() << "no menu in the run " << run;
    return pictures;
  }
  pictures.menu = session.Shoot(run + "-menu.png");
  session.Command("clock stop\n" + session.ClickMenu(GameSession::MenuButton::Play));
  if (!session.Await(Log::Script, "DEMO: level loaded level1\n")) {
    ADD_FAILURE() << "no level in the run " << run;
    return pictures;
  }
  pictures.level = session.ShootStopped(std::chrono::seconds(2), run + "-level.png");
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  return pictures;
}

void ExpectTheDifference(const Screenshot& without, const Screenshot& with) {
  ASSERT_TRUE(without.Loaded() && with.Loaded()) << without.Path() << " " << with.Path();
  SCOPED_TRACE(without.Path() + " against " + with.Path());
  EXPECT_LT(without.Share(kRowText, kRows), 0.002);
  EXPECT_GT(with.Share(kRowText, kRows), 0.03);
  EXPECT_GT(with.ChangedShare(without, kRows), 0.03);
  EXPECT_GT(with.ChangedShare(without, kRate), 0.05);
  EXPECT_LT(with.ChangedShare(without, kElsewhere), 0.01);
}

TEST(Statistics, RowsAndRateShowOverTheMenuAndTheLevelOnlyWhenSwitchedOn) {
  GameSession session;
  const Pictures without = PlayToTheFirstLevel(session, "without");
  ASSERT_TRUE(session.Edit("cfg/config.xml", R"(MergeMap="1")", R"(MergeMap="1" statistics="1")"));
  const Pictures with = PlayToTheFirstLevel(session, "with");
  {
    SCOPED_TRACE("the menu");
    ExpectTheDifference(without.menu, with.menu);
  }
  {
    SCOPED_TRACE("the first level");
    ExpectTheDifference(without.level, with.level);
  }
}

}  // namespace
