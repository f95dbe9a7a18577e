/*
 * Drives a copied game through GameProcess and turns its logs into waits. Each log's read offset
 * lives in m_read, so every Await, AwaitLine or AwaitSection searches only past the line matched
 * before in that log. StartWith clears those offsets and moves the previous run's logs aside, so
 * waits never match an earlier run. Screenshots and object reports are asked for by command and
 * then awaited as files. All waits share one deadline through Remaining, and when the test has
 * failed the destructor prints the end of each log.
 */
#include "GameSession.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Tail keeps this many trailing lines, starting at the newline before them.
constexpr size_t kTailLines = 25;

// The logs that StartWith clears or renames before each run and that the destructor prints after a
// failure, in this order.
constexpr GameSession::Log kLogs[] = {GameSession::Log::Script, GameSession::Log::Game,
                                      GameSession::Log::Engine, GameSession::Log::EngineError,
                                      GameSession::Log::Sound,  GameSession::Log::Output};

std::string Tail(const std::string& text) {
  size_t at = text.size();
  // Walks back counting newlines until the 26th is passed. For "a\nb\nc\n" with a limit of 1, it
  // stops at index 3 and gives "\nc\n". Text with fewer newlines comes back whole.
  for (size_t lines = 0; at > 0 && lines <= kTailLines; --at)
    if (text[at - 1] == '\n') ++lines;
  return text.substr(at);
}

}  // namespace

GameSession::GameSession(fs::path folder) : m_game(std::move(folder)) {}

// Prints nothing unless the running gtest test has already recorded a failure.
GameSession::~GameSession() {
  if (!::testing::Test::HasFailure()) return;
  m_game.Wait(std::chrono::seconds(0));
  for (Log log : kLogs)
    std::cerr << "----- the end of " << Path(log) << ":\n" << Tail(Read(log)) << "\n";
}

std::string GameSession::Path(Log log) const {
  switch (log) {
    case Log::Script: return m_game.Bin("runtime/AngelScript.log");
    case Log::Game: return m_game.Bin("runtime/GameEngine.log");
    case Log::Engine: return m_game.Bin("ZeKorb.Log");
    case Log::EngineError: return m_game.Bin("ZeKorbError.Log");
    // Prefers Tonaris.Log when it exists, else the debug file in runtime.
    case Log::Sound: {
      // Without a log folder from the game the sound server writes beside the working folder.
      const std::string named = m_game.Bin("Tonaris.Log");
      return fs::exists(named) ? named : m_game.Bin("runtime/TonarisDebug.txt");
    }
    case Log::Output: return m_game.Beside("output.txt");
  }
  // Reached only for a value outside the enum; it gives an empty path.
  return {};
}

std::string GameSession::Read(Log log) const { return GameProcess::ReadFile(Path(log)); }

void GameSession::SetWindowSize(int width, int height) {
  // Finds the size text by the size last set (800 x 600 at first), so the config must hold exactly
  // that text. The members change even when the edit fails.
  EXPECT_TRUE(
      Edit("cfg/config.xml",
           "width=\"" + std::to_string(m_width) + "\" height=\"" + std::to_string(m_height) + "\"",
           "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\""));
  m_width = width;
  m_height = height;
}

::testing::AssertionResult GameSession::Edit(const std::string& runtimeFile,
                                             const std::string& from, const std::string& to) {
  const std::string path = m_game.Bin("runtime/" + runtimeFile);
  std::string text = GameProcess::ReadFile(path);
  // Only the first occurrence is replaced.
  const size_t at = text.find(from);
  if (at == std::string::npos)
    return ::testing::AssertionFailure() << runtimeFile << " does not hold: " << from;
  text.replace(at, from.size(), to);
  // Binary mode writes the text back byte for byte, keeping its line endings.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return ::testing::AssertionSuccess();
}

void GameSession::Start() { StartWith(""); }

Screenshot GameSession::StartAndShootTheLogo(const std::string& name) {
  // The game first reads its commands when it loads the logo's scene, after the commercial
  // splash, whose loop reads none and waits on the clock. Stopped there, the game's time stands
  // at the start of the logo, however long the game or the test takes to get to the picture.
  StartWith("clock stop\n");
  const ::testing::AssertionResult shown = Await(Log::Script, "DEMO: logo shown\n");
  if (!shown) {
    ADD_FAILURE() << shown.message()
                  << " (the clock stops at the game's first reading of commands: one before the "
                     "splash has ended would hold the splash on screen)";
    // An empty path, so the shot does not load.
    return Screenshot("");
  }
  // Zero time sends no frames, so the logo is pictured at the moment the clock stopped.
  return ShootStopped(std::chrono::milliseconds(0), name);
}

void GameSession::StartWith(const std::string& firstCommands) {
  // A run's logs go beside the copy, so that the next run's waits see its own lines only; logs
  // of a game played in build/bin before the copy was made go.
  for (Log log : kLogs) {
    const fs::path path = Path(log);
    if (!fs::exists(path)) continue;
    // The first start deletes leftovers from build/bin. A later start renames them: the second
    // start turns AngelScript.log into run1-AngelScript.log.
    if (m_runs == 0)
      fs::remove(path);
    else
      fs::rename(path,
                 m_game.Beside("run" + std::to_string(m_runs) + "-" + path.filename().string()));
  }
  m_read.clear();
  // Counted before the start, so the first run's pictures are named run1-….
  ++m_runs;
  m_game.Start(firstCommands);
}

std::chrono::milliseconds GameSession::Remaining() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      E2eTestRun::Deadline() - std::chrono::steady_clock::now());
  // Clamped, so a passed deadline gives zero and not a negative wait.
  return std::max(std::chrono::milliseconds(0), left);
}

::testing::AssertionResult GameSession::Await(Log log, const std::string& text) {
  return AwaitLine(log, text, nullptr);
}

::testing::AssertionResult GameSession::AwaitLine(Log log, const std::string& prefix,
                                                  std::string* rest) {
  const std::string path = Path(log);
  // operator[] inserts offset 0 for a log not awaited yet, so the search starts at its beginning.
  const size_t found = m_game.FindText(path, prefix, m_read[log], Remaining());
  if (found == std::string::npos) {
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "no \"" << prefix << "\" in " << path;
    int exitCode = 0;
    // Tells a game that exited apart from one that just ran out of time.
    if (m_game.HasEnded(&exitCode))
      return failure << ": the game ended first, with exit code " << exitCode
                     << "; its output ends:\n"
                     << Tail(m_game.Output());
    return failure << " by the test's deadline (" << E2eTestRun::Limit().count()
                   << " s after it started)";
  }
  const std::string text = GameProcess::ReadFile(path);
  const size_t lineEnd = text.find('\n', found);
  // The offset moves to the matched line's newline. With "DEMO: player stopped " (21 characters)
  // found at 100 in "…3 6\n", the newline is at 124 and rest is "3 6".
  m_read[log] = lineEnd == std::string::npos ? text.size() : lineEnd;
  if (rest) *rest = text.substr(found + prefix.size(), m_read[log] - found - prefix.size());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameSession::AwaitSection(Log log, const std::string& heading,
                                                     const std::string& end,
                                                     std::string* section) {
  ::testing::AssertionResult found = AwaitLine(log, heading, nullptr);
  if (!found) return found;
  // The heading line's newline, so the section begins there and runs through the end line, without
  // that line's newline.
  const size_t begin = m_read[log];
  found = AwaitLine(log, end, nullptr);
  if (found) *section = Read(log).substr(begin, m_read[log] - begin);
  return found;
}

std::string GameSession::Unread(Log log) const {
  const std::string text = Read(log);
  const auto read = m_read.find(log);
  // min keeps substr in range when the log is now shorter than the recorded offset.
  return read == m_read.end() ? text : text.substr(std::min(read->second, text.size()));
}

Screenshot GameSession::Shoot(const std::string& name) {
  // Each run's pictures apart; two frames first, so that what the awaited line announced is drawn.
  const std::string file = "run" + std::to_string(m_runs) + "-" + name;
  m_game.Command("frames 2\nscreenshot " + file + "\n");
  return AwaitPicture(file);
}

Screenshot GameSession::ShootStopped(std::chrono::milliseconds time, const std::string& name) {
  constexpr std::chrono::milliseconds kFrame(100);
  std::string frames;
  // Steps of at most 100 ms: 250 ms sends wait 100, wait 100 and wait 50, each followed by one
  // frame.
  for (auto left = time; left > std::chrono::milliseconds(0); left -= kFrame)
    frames += "wait " + std::to_string(std::min(left, kFrame).count()) + "\nframes 1\n";
  Command(frames);
  Screenshot shot = Shoot(name);
  Command("clock go\n");
  return shot;
}

Screenshot GameSession::AwaitPicture(const std::string& file) {
  // The file appears whole, under its name only once written.
  m_game.FindText(m_game.Beside(file), "PNG", 0, Remaining());
  return Screenshot(m_game.Beside(file));
}

std::string GameSession::ReportObjects(const std::string& name) {
  const std::string file = "run" + std::to_string(m_runs) + "-" + name;
  m_game.Command("frames 2\nobjects " + file + "\n");
  // The file appears whole, its last line the heap's.
  m_game.FindText(m_game.Beside(file), "heap ", 0, Remaining());
  return GameProcess::ReadFile(m_game.Beside(file));
}

int GameSession::End() {
  // The cast truncates, so 2.9 s left gives a 2 s wait.
  return m_game.Wait(std::chrono::duration_cast<std::chrono::seconds>(Remaining()));
}

std::string GameSession::ClickMenu(MenuButton button) const {
  // The buttons' centres in the menu's design space.
  return ClickMenuAt(100 + 256 / 2, button == MenuButton::Play ? 300 + 96 / 2 : 190 + 96 / 2);
}

std::string GameSession::ClickMenuAt(double x, double y) const {
  // Scales 800 x 600 to the window and flips y. At 400 x 300, Play's (228, 348) becomes "mouse 114
  // 126".
  const std::string point = std::to_string(static_cast<int>(x * m_width / 800)) + " " +
                            std::to_string(static_cast<int>((600 - y) * m_height / 600));
  return "mouse " + point + "\nbutton 0 down\nbutton 0 up\n";
}

::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    // Each search starts after the previous match, so repeated lines need separate occurrences. An
    // empty list passes.
    const size_t found = text.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing after offset " << at << ": " << line;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}
