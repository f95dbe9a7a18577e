#pragma once
// The folders and the time of the whole-game test that runs. Each game it plays gets a folder of
// its own, build/e2e-runs/<test>/1, 2, ...; when the test ends they go, or, when it failed, all
// of them move to build/e2e-failures/<test>/ (a failure kept there earlier goes first). A test
// that starts removes what a stopped run of it left in either place. Its waits share one
// deadline, CTest's limit for the test less a margin, so that a game that never gets where a test
// waits fails the test with its message and its files rather than being killed.
#include <chrono>
#include <filesystem>

class E2eTestRun {
 public:
  // The running test's folder, for files beside its games' folders.
  static std::filesystem::path Folder();
  // A new, empty folder in it for a game.
  static std::filesystem::path NewGameFolder();
  static std::chrono::steady_clock::time_point Deadline();
  // How long the whole test may take, for messages.
  static std::chrono::seconds Limit();
};
