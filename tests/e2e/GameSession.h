#pragma once
// A scripted session of the game: a GameProcess driven through its command pipe, whose steps
// wait for what the game says it has reached: lines in its logs, and the pipe's screenshots. No
// step has a time limit of its own; all of them share the test's deadline (E2eTestRun.h), so
// that a game that hangs still fails the test with a message. When the test has failed, the
// session prints the end of each log; its folder (logs, screenshots) is kept under
// build/e2e-failures/<test>/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "E2eTestRun.h"
#include "GameProcess.h"
#include "Screenshot.h"

class GameSession {
 public:
  enum class Log { Script, Game, Engine, EngineError, Sound, Output };

  // Copies build/bin into `folder`, by default a new folder of the running test's; nothing runs
  // yet.
  explicit GameSession(std::filesystem::path folder = E2eTestRun::NewGameFolder());
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  GameProcess& Game() { return m_game; }
  std::string Path(Log log) const;
  std::string Read(Log log) const;

  // Sets the window's size in the copy's "cfg\config.xml" (the menu scales with it).
  void SetWindowSize(int width, int height);
  // Replaces `from` by `to` in a file of the copy's runtime folder; fails when `from` is not there.
  ::testing::AssertionResult Edit(const std::string& runtimeFile, const std::string& from,
                                  const std::string& to);

  // Starts the game, the logs read from their start again.
  void Start();
  // Starts the game with its clock stopped, so that the studio logo, drawn over the game's first
  // seconds, stays on screen; once the game says it shows, pictures it as ShootStopped does. The
  // picture is not loaded when the game never said so.
  Screenshot StartAndShootTheLogo(const std::string& name);
  void Command(const std::string& lines) { m_game.Command(lines); }
  // Waits for `text` in `log` after the text last awaited there.
  ::testing::AssertionResult Await(Log log, const std::string& text);
  // As Await, for a line starting with `prefix`; `rest` receives the remainder of that line.
  ::testing::AssertionResult AwaitLine(Log log, const std::string& prefix, std::string* rest);
  // As Await, for `heading` and then `end` after it; `section` receives the text between them.
  ::testing::AssertionResult AwaitSection(Log log, const std::string& heading,
                                          const std::string& end, std::string* section);
  // What `log` holds after the text last awaited there.
  std::string Unread(Log log) const;
  // Has the game write a screenshot beside its copy, named after the run, and loads it.
  Screenshot Shoot(const std::string& name);
  // With the game's clock stopped (by a "clock stop" sent before), moves the game's time on by
  // `time` in frames a tenth of a second apart, pictures it as Shoot does and lets the clock go
  // on: the picture shows that moment however slowly the game and the test run.
  Screenshot ShootStopped(std::chrono::milliseconds time, const std::string& name);
  // Waits for the picture `file` that the commands sent have the game write beside its copy, and
  // loads it.
  Screenshot AwaitPicture(const std::string& file);
  // Has the game write what its Direct3D back end holds (the commands' "objects"), named after
  // the run, beside its copy, and returns the report, or "" when none came by the deadline.
  std::string ReportObjects(const std::string& name);
  // Waits for the game to end: its exit code, -2 when it did not end by the test's deadline.
  int End();

  // The menu's buttons that sessions click.
  enum class MenuButton { Play, Level2 };
  // The command lines that click `button` where the menu shows it at this session's window size.
  std::string ClickMenu(MenuButton button) const;
  // The command lines that click the point (x, y) of the menu's design space (800 x 600 units,
  // y from the bottom) at this session's window size: the pointer moved there, the left button
  // pressed and let go, each change held by the command pipe until the game's input has seen it.
  std::string ClickMenuAt(double x, double y) const;

 private:
  void StartWith(const std::string& firstCommands);
  std::chrono::milliseconds Remaining() const;

  GameProcess m_game;
  std::map<Log, size_t> m_read;
  int m_runs = 0;
  int m_width = 800;
  int m_height = 600;
};

// Whether `lines` appear in `text` in this order.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines);
