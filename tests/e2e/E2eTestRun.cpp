/*
 * A GoogleTest listener, appended before main() runs, follows each whole-game test: its name as a
 * folder name, its deadline and a count of its games' folders. A test that starts clears what an
 * earlier run of the same test left in the running and failure folders. A test that ends removes
 * its running folder when it passed, or moves it to the failure folder when it failed.
 * E2eTestRun's static functions all go through this one listener, so they give the running test's
 * folders and deadline.
 */
#include "E2eTestRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// CTest's limit for each whole-game test; the margin leaves time to end the games and keep
// their files.
constexpr std::chrono::seconds kTestLimit(ZK_TEST_TIMEOUT);
// Integer arithmetic on seconds, for example a limit of 300 gives 2700 / 10 = 270 seconds.
constexpr std::chrono::seconds kLimit = kTestLimit * 9 / 10;

// "Suite.Test", parameterised ones flattened ("Lighting.ShadowCasterTest.Case.PerPixel").
std::string FolderName(const ::testing::TestInfo& test) {
  std::string name = std::string(test.test_suite_name()) + "." + test.name();
  // A parameterised name such as "Case/PerPixel" becomes one folder, not nested ones.
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

class Listener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    m_name = FolderName(test);
    m_deadline = std::chrono::steady_clock::now() + kLimit;
    m_games = 0;
    std::error_code ignored;
    fs::remove_all(Running(), ignored);
    // Clearing the kept folder now means the rename at the test's end does not meet a folder of
    // the same name.
    fs::remove_all(Kept(), ignored);
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    std::error_code failed;
    // No running folder means the test asked for none, so there is nothing to keep.
    if (!fs::exists(Running())) return;
    if (!test.result()->Failed()) {
      fs::remove_all(Running(), failed);
      return;
    }
    fs::create_directories(Kept().parent_path(), failed);
    fs::rename(Running(), Kept(), failed);
    // A failed move is reported rather than thrown, and the files stay where they were.
    if (failed)
      std::cerr << "The games' folders could not be kept: " << failed.message() << "; they are in "
                << Running().string() << "\n";
    else
      std::cerr << "The games' folders (logs, screenshots) are kept in " << Kept().string()
                << " (the paths above in " << Running().string() << " lie there now)\n";
  }

  fs::path Running() const { return fs::path(ZK_RUN_FOLDER) / m_name; }
  fs::path Kept() const { return fs::path(ZK_FAILURE_FOLDER) / m_name; }
  fs::path NewGameFolder() {
    // Numbers run 1, 2, ... within each test, because OnTestStart sets the count back to zero.
    const fs::path folder = Running() / std::to_string(++m_games);
    fs::create_directories(folder);
    return folder;
  }
  std::chrono::steady_clock::time_point Deadline() const { return m_deadline; }

 private:
  std::string m_name;
  std::chrono::steady_clock::time_point m_deadline;
  int m_games = 0;
};

// Owned by GoogleTest's list of listeners once appended, which happens before main() runs.
Listener& TheListener() {
  static Listener* listener = [] {
    auto* made = new Listener;
    ::testing::UnitTest::GetInstance()->listeners().Append(made);
    return made;
  }();
  return *listener;
}
// Calling it during static initialisation appends the listener before any test starts.
const bool kListening = (TheListener(), true);

}  // namespace

fs::path E2eTestRun::Folder() {
  fs::create_directories(TheListener().Running());
  return TheListener().Running();
}

fs::path E2eTestRun::NewGameFolder() { return TheListener().NewGameFolder(); }

std::chrono::steady_clock::time_point E2eTestRun::Deadline() { return TheListener().Deadline(); }

std::chrono::seconds E2eTestRun::Limit() { return kLimit; }
