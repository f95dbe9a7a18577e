// The demo played whole, as a player would: the studio logo, the menu, the first level with its
// crate, socket and cable and walking entity, back to the menu, the second level, and the exit;
// then what the logs say of the run. A second run on the same copy finds the bytecode caches and
// the key bindings of the first. The session scripts/play plays reaches the first level at
// another window size. Broken data makes the checks fail with a clear message. The engine's
// console, unlocked over the first level, keeps what is typed into it from the game.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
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

// The first level's layout (runtime/game/levels/level1/config.xml), cells written "x z" as the
// scripts log them: the player starts on (1, 6) facing east, the crate two cells ahead of it
// comes to rest against the wall on (6, 6); turned south the player walks to the wall on row 0,
// turned west to the socket on (1, 1), whose cable of 6 cells ends on (7, 1) eastwards. The
// walking entity goes to and fro along row 3, from (1, 3) to (8, 3).
const std::string kCrateStart = "3 6";
const std::string kCrateArrival = "5 6";
const std::string kSouthLegStart = "4 6";
const std::string kSouthLegBeforeLast = "4 2";
const std::string kWestLegStart = "4 1";
const std::string kWestLegBeforeLast = "2 1";
const std::string kSocket = "1 1";
constexpr int kSocketRow = 1;
constexpr int kCableLength = 6;
constexpr int kEntityRow = 3;
constexpr int kEntityPathFirst = 1;
constexpr int kEntityPathLast = 8;

// The window is shrunk so that software rendering keeps up; the menu scales with it.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// How far down the screen, at least, a patch moves when it comes one cell nearer the camera.
constexpr double kCellNearer = 0.015;

// A letter typed as a typist types it: the key held while its character is typed.
std::string Type(int code, char letter) {
  return Key(code, "down") + "text " + letter + "\n" + kHold + Key(code, "up") + kLetGo;
}

// The line the player logs when it stands on `cell` again, after a step or a turn.
::testing::AssertionResult StoodOn(GameSession& session, const std::string& cell) {
  return session.Await(Log::Script, "DEMO: player stopped " + cell + "\n");
}

// Standing on `from`, the player turns right and walks with W held until W, let go once the
// player has walked on from `beforeLast`, ends the walk on the next cell: however slowly the game
// runs, and whether or not the walking entity stood in the way for a while.
void TurnAndWalkALeg(GameSession& session, const std::string& from, const std::string& beforeLast) {
  session.Command(Press(kD));
  ASSERT_TRUE(StoodOn(session, from));
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started " + from + "\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step continued " + beforeLast + "\n"));
  session.Command(Key(kW, "up"));
}

// The next node tree the game logs: a node a line from its heading to an empty line.
::testing::AssertionResult AwaitNodeTree(GameSession& session, std::string* tree) {
  return session.AwaitSection(Log::Game, "G A M E   T R E E:\n", "\n\n", tree);
}

// The first level's nodes as the game log's node tree shows them.
constexpr const char* kLevelNodes[] = {"-CPeltoLevel (", "-GamePlayer (", "-Crate (",
                                       "-Walker (",      "-SubPlayer (",  "-Socket ("};

// Start-up to the menu: the logo in the centre while it plays, then the menu without it.
void StartToMenu(GameSession& session) {
  session.SetWindowSize(kWidth, kHeight);
  const Screenshot logo = session.StartAndShootTheLogo("01-logo.png");
  ASSERT_TRUE(logo.Loaded()) << logo.Path();
  EXPECT_GT(logo.Share(kLogo, kCentre), 0.8) << logo.Path();

  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  const Screenshot menu = session.Shoot("02-menu.png");
  ASSERT_TRUE(menu.Loaded()) << menu.Path();
  EXPECT_GT(menu.Share(kMenuBackground), 0.3) << menu.Path();
  EXPECT_LT(menu.Share(kLogo, kCentre), 0.02) << menu.Path();
}

// The first level on screen: its floor, walls and crate.
void ShowsFirstLevel(const Screenshot& shown) {
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  for (const ProbeColour& colour : {kFloor, kWall, kCrate})
    EXPECT_GT(shown.Share(colour), 0.005) << colour.name << " in " << shown.Path();
}

// "Play" clicked: the first level loads, its nodes in the tree, and shows. The game's clock
// stands from the click to the picture, taken two seconds of the game's time after the level was
// built, once the camera has glided to its place behind the player: a later picture finds the
// crate where this one does unless it moved, however slowly the level loaded.
void PlayFirstLevel(GameSession& session, Screenshot* shown) {
  session.Command("clock stop\n" + session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Game, ">> Loading level 'level1'\n"));
  ASSERT_TRUE(session.Await(Log::Game, "  - Found level 'level1'\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  std::string tree;
  ASSERT_TRUE(AwaitNodeTree(session, &tree));
  for (const char* levelNode : kLevelNodes)
    EXPECT_NE(tree.find(levelNode), std::string::npos) << levelNode << " not in " << tree;
  *shown = session.ShootStopped(std::chrono::seconds(2), "03-level.png");
  ASSERT_NO_FATAL_FAILURE(ShowsFirstLevel(*shown));
}

// The crate pushed from its start, a cell a step, and come to rest on the layout's cell.
::testing::AssertionResult CrateArrivesAsLaidOut(GameSession& session) {
  std::string pushedFrom, arrivedAt;
  ::testing::AssertionResult pushed =
      session.AwaitLine(Log::Script, "DEMO: crate pushed ", &pushedFrom);
  if (!pushed)
    return ::testing::AssertionFailure() << "the crate was never pushed: " << pushed.message();
  if (pushedFrom != kCrateStart)
    return ::testing::AssertionFailure() << "the crate was first pushed from " << pushedFrom
                                         << "; the layout has it start on " << kCrateStart;
  // One arrival a cell pushed; the layout's cell is a few cells on at most.
  for (int cell = 0; cell < 10 && arrivedAt != kCrateArrival; ++cell)
    if (!session.AwaitLine(Log::Script, "DEMO: crate arrived ", &arrivedAt))
      return ::testing::AssertionFailure() << "the crate stopped on " << arrivedAt
                                           << "; the layout has it rest on " << kCrateArrival;
  return ::testing::AssertionSuccess();
}

// W held: the player steps forward and pushes the crate against the wall. The level's camera
// hangs behind the player and keeps it in one place on the screen, so what the screen shows is
// the crate relative to the player: two cells ahead of it before, one cell after (the player
// walked three cells, the crate two). The crate has come nearer the camera, down the screen.
void PushCrate(GameSession& session, const Screenshot& before) {
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started "));
  ASSERT_TRUE(CrateArrivesAsLaidOut(session));
  const Screenshot after = session.Shoot("04-pushed.png");
  ASSERT_TRUE(after.Loaded()) << after.Path();
  const Screenshot::Patch was = before.Find(kCrate), is = after.Find(kCrate);
  EXPECT_GT(is.pixels, 0) << after.Path();
  // A cell nearer moves it by a few hundredths of the screen's height; a push that never
  // happened, or a crate the camera lost, does not.
  EXPECT_GT(is.row, was.row + kCellNearer) << before.Path() << " " << after.Path();
}

// The player turns south and walks to the wall, turns west and walks onto the socket, which
// offers itself; Space plugs the cable in. Turned east, the sub player walks out along the
// socket's row, the cable counting down, until the cable's length ends the link there.
void PlugAndWalkTheCableOut(GameSession& session) {
  session.Command(Key(kW, "up"));
  ASSERT_TRUE(StoodOn(session, kSouthLegStart));
  ASSERT_NO_FATAL_FAILURE(TurnAndWalkALeg(session, kSouthLegStart, kSouthLegBeforeLast));
  ASSERT_TRUE(StoodOn(session, kWestLegStart));
  ASSERT_NO_FATAL_FAILURE(TurnAndWalkALeg(session, kWestLegStart, kWestLegBeforeLast));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: socket offered " + kSocket + "\n"));
  ASSERT_TRUE(StoodOn(session, kSocket));
  session.Command(Press(kSpace));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: plugged " + kSocket + "\n"));

  // Two turns right face the sub player east.
  session.Command(Press(kD));
  ASSERT_TRUE(StoodOn(session, kSocket));
  session.Command(Press(kD));
  ASSERT_TRUE(StoodOn(session, kSocket));
  session.Command(Key(kW, "down"));
  std::string lastCell;
  for (int x = 2; x <= 1 + kCableLength; ++x) {
    lastCell = std::to_string(x) + " " + std::to_string(kSocketRow);
    ASSERT_TRUE(session.Await(Log::Script, "DEMO: sub player cell " + lastCell + "\n"));
    ASSERT_TRUE(session.Await(
        Log::Script, "DEMO: cable left " + std::to_string(kCableLength - (x - 1)) + "\n"));
    if (x == 4) {
      const Screenshot cable = session.Shoot("05-cable.png");
      EXPECT_GT(cable.Share(kCable), 0.0005) << cable.Path();
    }
  }
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: unplugged " + lastCell + "\n"));
  session.Command(Key(kW, "up"));
}

// The walking entity has gone along its whole path, a cell at a time.
void CheckEntityWalked(const GameSession& session) {
  std::vector<std::string> steps;
  for (int x = kEntityPathFirst; x <= kEntityPathLast; ++x)
    steps.push_back("DEMO: entity step " + std::to_string(x) + " " + std::to_string(kEntityRow) +
                    "\n");
  EXPECT_TRUE(InOrder(session.Read(Log::Script), steps));
}

// Escape in the level: its nodes leave the tree and the menu comes back; "Level 2" loads the
// mini level, whose generations follow one another while W is held; Escape back to the menu.
void SecondLevel(GameSession& session) {
  session.Command(Key(kW, "up") + Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  std::string tree;
  ASSERT_TRUE(AwaitNodeTree(session, &tree));
  EXPECT_NE(tree.find("-MainMenu ("), std::string::npos) << tree;
  for (const char* levelNode : kLevelNodes)
    EXPECT_EQ(tree.find(levelNode), std::string::npos) << levelNode << " in " << tree;

  session.Command(session.ClickMenu(GameSession::MenuButton::Level2));
  ASSERT_TRUE(session.Await(Log::Game, ">> Loading level 'level2'\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level2\n"));
  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: generation entered "));
  session.Command(Key(kW, "up") + Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
}

// Escape until the game exits: once in the menu, twice from a level that a failed step left.
void ExitGame(GameSession& session) {
  for (int presses = 0; presses < 3; ++presses) {
    session.Command(Press(kEscape));
    if (session.Await(Log::Script, "DEMO: exit\n")) return;
  }
  ADD_FAILURE() << "Escape did not end the game";
}

// The engine error log's lines that a good run still writes, each with why it is there; its
// banner, up to the first empty line, is no error either.
const struct {
  const char* line;
  const char* reason;
} kExpectedErrorLines[] = {
    {"- Archive zkr\\vge.zkr Contains ", "the error log names each archive mounted"},
    {"- Archive shaders\\shaders.zkr Contains ", "the error log names each archive mounted"},
    {"ERROR!!! - Can't Load the TOOL",
     "the engine looks for its optional developer tool library, which the game does not ship"},
    {"----- ZeKorb Debugger Closed Successfully -----", "the log's closing line"},
};

// The lines of the engine's error log that the list above does not explain, each once.
std::vector<std::string> UnexpectedErrorLines(const std::string& errorLog) {
  std::vector<std::string> unexpected;
  const size_t bannerEnd = errorLog.find("\n\n");
  size_t begin = bannerEnd == std::string::npos ? errorLog.size() : bannerEnd + 2;
  for (size_t end; (end = errorLog.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = errorLog.substr(begin, end - begin);
    bool expected = line.find_first_not_of(" \t\r") == std::string::npos;
    for (const auto& known : kExpectedErrorLines)
      expected = expected || line.find(known.line) != std::string::npos;
    if (!expected && std::find(unexpected.begin(), unexpected.end(), line) == unexpected.end())
      unexpected.push_back(line);
  }
  return unexpected;
}

// What the logs say of a whole, good run.
void CheckLogsAfterRun(GameSession& session) {
  const std::string gameLog = session.Read(Log::Game);
  EXPECT_TRUE(InOrder(gameLog, {"Vantor Game Engine - version 0.1 build 298\n",
                                "-Loading Game Tree from 'cfg\\config.xml'\n",
                                "-Adding virtual disk 'zkr\\vge.zkr'\n", "G A M E   T R E E:\n",
                                ">> Loading level 'level1'\n", ">> Loading level 'level2'\n",
                                "~Deleted geCGameCore\n", "-----------> Closed on ",
                                "Statistics:\n\tnumber of unremoved objects: 0\n"}))
      << gameLog;

  const std::string scriptLog = session.Read(Log::Script);
  for (const char* bad : {"Register failed", "EXCEPTION", "Unexpected error"})
    EXPECT_EQ(scriptLog.find(bad), std::string::npos) << bad << " in " << scriptLog;

  const std::string engineLog = session.Read(Log::Engine);
  // Both archives mounted, then the scenes read from the data archive, where alone they lie.
  EXPECT_TRUE(InOrder(
      engineLog, {"- Archive zkr\\vge.zkr Contains ", "- Archive shaders\\shaders.zkr Contains ",
                  "- Loading Scene: game\\levels\\level1\\level1.zks\n",
                  "- Loading Scene: objects\\crate.zks\n",
                  "- Loading Scene: game\\levels\\level2\\level2.zks\n"}))
      << engineLog;
  const std::string closing = "----- ZeKorb Debugger Closed Successfully -----";
  EXPECT_EQ(engineLog.rfind(closing), engineLog.find_last_not_of("\r\n") + 1 - closing.size())
      << "the engine log does not end with its closing line";

  for (const std::string& line : UnexpectedErrorLines(session.Read(Log::EngineError)))
    ADD_FAILURE() << "unexpected line in the engine's error log: " << line;

  const std::string soundLog = session.Read(Log::Sound);
  EXPECT_TRUE(InOrder(soundLog, {"- Loading Stream: sounds\\menu_music.ogg", "- Play Ogg",
                                 "- Loading Stream: sounds\\level_music.ogg", "- Play Ogg"}))
      << soundLog;
  for (const char* effect :
       {"- Loading Stream: sounds\\push.wav", "- Loading Stream: sounds\\plug.wav"})
    EXPECT_NE(soundLog.find(effect), std::string::npos) << effect << " in " << soundLog;
  EXPECT_EQ(soundLog.find("OpenAL Error"), std::string::npos) << soundLog;
}

void PlayWholeSession(GameSession& session) {
  ASSERT_NO_FATAL_FAILURE(StartToMenu(session));
  Screenshot level("");
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session, &level));
  ASSERT_NO_FATAL_FAILURE(PushCrate(session, level));
  // The steps after the push go on after a failure, so that the run still ends and is checked.
  EXPECT_NO_FATAL_FAILURE(PlugAndWalkTheCableOut(session));
  EXPECT_NO_FATAL_FAILURE(SecondLevel(session));
  ExitGame(session);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  CheckEntityWalked(session);
  CheckLogsAfterRun(session);
}

TEST(DemoSession, PlaysTwiceOnOneCopyTheSecondTimeFromTheCaches) {
  GameSession session;
  // The second run goes on after a failed first one: it shows what the caches do either way.
  EXPECT_NO_FATAL_FAILURE(PlayWholeSession(session));
  const std::string firstScriptLog = session.Read(Log::Script);
  EXPECT_NE(firstScriptLog.find("- Generatting binary version to file "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(session.Game().Bin("runtime/game/config/keybindings.xml")));

  EXPECT_NO_FATAL_FAILURE(PlayWholeSession(session));
  const std::string scriptLog = session.Read(Log::Script);
  EXPECT_EQ(scriptLog.find("- Compiling AS script module "), std::string::npos) << scriptLog;
  EXPECT_NE(scriptLog.find("- Loading binary version from file "), std::string::npos) << scriptLog;
}

// The session scripts/play plays, written on an 800 x 600 window, with the window made 1024 x 768
// by the override file as a player would: the menu scales with the window, and the session's
// click still lands on "Play", so the first level loads and shows.
TEST(DemoSession, ThePlayScriptsSessionReachesTheFirstLevelAtAnotherWindowSize) {
  GameSession session;
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "width = 1024\r\nheight = 768\r\n";
  session.Start();
  const std::string commands = GameProcess::ReadFile(ZK_PLAY_SESSION);
  ASSERT_NE(commands.find("screenshot 03-level.png"), std::string::npos) << ZK_PLAY_SESSION;
  session.Command(commands);
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
  // The session's own picture of the level, written beside its commands.
  ASSERT_NO_FATAL_FAILURE(ShowsFirstLevel(session.AwaitPicture("03-level.png")));

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  EXPECT_TRUE(InOrder(session.Read(Log::Engine), {"- Loading Override File (override.zk) From: ",
                                                  "- width: 1024\n", "- height: 768\n"}))
      << session.Read(Log::Engine);
}

// A game module that does not compile: the game ends at once with the build failure's box on
// standard error and exit code 1, and the first wait says so instead of running out of time.
TEST(DemoSession, AGameModuleThatDoesNotCompileEndsTheRunWithItsMessage) {
  GameSession session;
  ASSERT_TRUE(session.Edit("game/scripts/GameCore.as", "void main()", "void main("));
  session.Start();
  const ::testing::AssertionResult reached =
      session.Await(Log::Script, "GameCoreModule: first frame\n");
  ASSERT_FALSE(reached);
  EXPECT_NE(std::string(reached.message()).find("the game ended first, with exit code 1"),
            std::string::npos)
      << reached.message();
  EXPECT_NE(std::string(reached.message())
                .find("Vantor - AngelScript ERROR: ERROR Building AngelScript file"),
            std::string::npos)
      << reached.message();
  EXPECT_EQ(session.End(), 1);
}

// The crate laid one cell nearer the player: the arrival check says where the layout has it.
TEST(DemoSession, ACrateMovedOneCellFailsTheArrivalCheck) {
  GameSession session;
  ASSERT_TRUE(session.Edit("game/levels/level1/config.xml",
                           "InitX=\"3.5\" InitY=\"0\" InitZ=\"6.5\"",
                           "InitX=\"2.5\" InitY=\"0\" InitZ=\"6.5\""));
  ASSERT_NO_FATAL_FAILURE(StartToMenu(session));
  Screenshot level("");
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session, &level));
  session.Command(Key(kW, "down"));
  const ::testing::AssertionResult arrived = CrateArrivesAsLaidOut(session);
  ASSERT_FALSE(arrived);
  EXPECT_NE(
      std::string(arrived.message()).find("first pushed from 2 6; the layout has it start on 3 6"),
      std::string::npos)
      << arrived.message();
}

// Time for a step that the keys might have started to show: nothing is logged when none starts.
constexpr char kAWhile[] = "wait 1500\n";

// The engine's console, unlocked with the override file, open over the first level: a line with
// the keys that walk and strafe, run with Enter (the jump key), and Escape (the key back to the
// menu) are the console's alone. Nothing steps or is pushed, the level stays loaded, and the
// crate shows where it was; once the console is closed, the same keys move the player again.
TEST(DemoSession, KeysTypedIntoTheOpenConsoleLeaveTheLevelAlone) {
  GameSession session;
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  ASSERT_NO_FATAL_FAILURE(StartToMenu(session));
  Screenshot before("");
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session, &before));

  session.Command(Press(kBackQuote) + Type(kW, 'w') + Type(kS, 's') + Type(kZ, 'z') +
                  Type(kX, 'x') + Press(kEnter) + Press(kEscape) + kAWhile);
  const Screenshot typed = session.Shoot("04-console-typed.png");
  ASSERT_TRUE(typed.Loaded()) << typed.Path();
  session.Command(Press(kBackQuote));
  const Screenshot closed = session.Shoot("05-console-closed.png");
  ASSERT_TRUE(closed.Loaded()) << closed.Path();

  const std::string scriptLog = session.Read(Log::Script);
  for (const char* moved : {"DEMO: step started ", "DEMO: crate pushed ", "DEMO: level unloaded"})
    EXPECT_EQ(scriptLog.find(moved), std::string::npos) << moved << " in " << scriptLog;
  for (const ProbeColour& colour : {kFloor, kWall, kCrate})
    EXPECT_GT(closed.Share(colour), 0.005) << colour.name << " in " << closed.Path();
  EXPECT_LT(closed.Share(kMenuBackground), 0.02) << closed.Path();
  const Screenshot::Patch was = before.Find(kCrate), is = closed.Find(kCrate);
  EXPECT_LT(std::abs(is.row - was.row), kCellNearer / 3) << before.Path() << " " << closed.Path();

  session.Command(Key(kW, "down"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: step started "));
  ASSERT_TRUE(CrateArrivesAsLaidOut(session));
  session.Command(Key(kW, "up") + Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ExitGame(session);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
