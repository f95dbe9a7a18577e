/*
 * Checks that the fatal-error helpers show an error box, write the message to the error log and
 * end the process with code 1, and that ShowMessageBox shows a box and returns the answer it is
 * given. Each test expects the exit to arrive as a ProcessExited exception and reads the shown
 * boxes back from the fixture's ProcessExitCatcher. The engine context's dwInitialized chooses the
 * path: at 0 no shutdown runs and the log stays open, and at 1 the shutdown runs first, calling
 * the quit callback and closing the log. The allocation helpers are made to fail with a type whose
 * nothrow new gives null.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "EngineContextScope.h"
#include "FileText.h"
#include "ProcessExitCatcher.h"
#include "TempDir.h"
#include "ZKDXGlobals.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"

namespace {

// Checking the sizes first keeps text.size() - end.size() from wrapping below zero; an empty end
// matches any text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct FatalErrorFixture : testing::Test {
  // The logs open in the test's own folder, so the error log can be read back and each test starts
  // with logging on.
  void SetUp() override { OpenLogFiles(1, "banner\n", folder.Path().c_str()); }
  void TearDown() override { CloseLogFiles(1); }

  TempDir folder;
  EngineContextScope context;
  ProcessExitCatcher exits;
};

// A lambda with no capture cannot reach a test's locals, so the quit callback counts here; the
// test that uses it sets it to 0 first.
int g_quitCallbacks = 0;

}  // namespace

TEST_F(FatalErrorFixture, DuringStartUpLogsShowsTheBoxRunsNoShutdownAndExitsWith1) {
  // 0 marks start-up, so the error path must not run the shutdown.
  context->dwInitialized = 0;
  try {
    FatalErrorWithTitle("Error While Initializing", "Can't Allocate %s", "Temporary Buffers");
    FAIL() << "returned";
  } catch (const ProcessExited& exit) {
    EXPECT_EQ(exit.code, 1u);
  }
  ASSERT_EQ(exits.Boxes().size(), 1u);
  EXPECT_EQ(exits.Boxes()[0].caption, "Error While Initializing");
  EXPECT_EQ(exits.Boxes()[0].text, "Can't Allocate Temporary Buffers");
  // A fatal error's box carries the error icon beside its single OK button.
  EXPECT_EQ(exits.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(IsLogEnabled(), 1);  // no shutdown closed it
  // Closing here writes the closing line before the file is read; the expected tail is the
  // message, two blank lines and that closing line.
  CloseLogFiles(1);
  EXPECT_TRUE(EndsWith(
      ReadFileText(folder / "ZeKorbError.Log"),
      "Can't Allocate Temporary Buffers\n\n\n----- ZeKorb Debugger Closed Successfully -----\n"));
}

TEST_F(FatalErrorFixture, FatalErrorIsTitledErrorAndItsTextIsCutAt1024Bytes) {
  // 3000 characters through %s give a box text of kMaxErrorText - 1 of them, one short of the
  // limit, and FatalError's caption is Error!.
  std::string longText(3000, 'x');
  EXPECT_THROW(FatalError("%s", longText.c_str()), ProcessExited);
  ASSERT_EQ(exits.Boxes().size(), 1u);
  EXPECT_EQ(exits.Boxes()[0].caption, "Error!");
  EXPECT_EQ(exits.Boxes()[0].text, std::string(kMaxErrorText - 1, 'x'));
}

TEST_F(FatalErrorFixture, AfterInitTheShutdownRunsBeforeTheExit) {
  ApplicationDescriptor descriptor = {};
  descriptor.dwUseLogs = 1;
  descriptor.szLogDirectory = folder.Path().c_str();
  descriptor.fpQuitCallback = [] { ++g_quitCallbacks; };
  descriptor.dwUseQuitCallback = 1;
  // A full context as after initialisation: logs on in the test folder, a quit callback, the
  // engine's log and no profiler.
  context->pDescriptor = &descriptor;
  context->pLog = CEngineLog::Instance();
  context->pProfiler = nullptr;
  context->dwInitialized = 1;
  g_quitCallbacks = 0;

  try {
    FatalError("Can't Init Console");
    FAIL() << "returned";
  } catch (const ProcessExited& exit) {
    EXPECT_EQ(exit.code, 1u);  // the quit callback does not save a fatal error from its exit
  }
  // The shutdown ran exactly once, cleared dwInitialized and closed the log.
  EXPECT_EQ(g_quitCallbacks, 1);
  EXPECT_EQ(context->dwInitialized, 0u);
  EXPECT_EQ(IsLogEnabled(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "ZeKorb.Log"));  // kept: the application keeps logs
}

TEST_F(FatalErrorFixture, ShowMessageBoxIsAPlainBoxAndReturnsItsAnswer) {
  // The answer the test box gives; ShowMessageBox hands it back unchanged and no exit follows.
  ZkTestMessageBoxSetAnswer(IDOK);
  EXPECT_EQ(ShowMessageBox("Script", "%s %d", "value", 7), IDOK);
  ASSERT_EQ(exits.Boxes().size(), 1u);
  EXPECT_EQ(exits.Boxes()[0].caption, "Script");
  EXPECT_EQ(exits.Boxes()[0].text, "value 7");
  EXPECT_EQ(exits.Boxes()[0].type, static_cast<UINT>(MB_OK));
}

// The overload with an owner and type flags ORs the flags with MB_OK, here giving MB_OK |
// MB_ICONSTOP with a null owner.
TEST_F(FatalErrorFixture, ShowMessageBoxWithOwnerAndIconKeepsBoth) {
  ZkTestMessageBoxSetAnswer(IDOK);
  EXPECT_EQ(ShowMessageBox(nullptr, MB_ICONSTOP, "Error While Creating Shader",
                           "Can't Create Shader: %s", "water.fx"),
            IDOK);
  ASSERT_EQ(exits.Boxes().size(), 1u);
  EXPECT_EQ(exits.Boxes()[0].caption, "Error While Creating Shader");
  EXPECT_EQ(exits.Boxes()[0].text, "Can't Create Shader: water.fx");
  EXPECT_EQ(exits.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
}

namespace {

// A type whose allocation always fails, as a full heap would.
struct Unallocatable {
  explicit Unallocatable(int value) : value(value) {}
  Unallocatable() = default;
  // Only the nothrow forms are declared and they give null, which is the failed allocation the
  // OrFatal helpers end on in the tests below.
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void* operator new[](size_t, const std::nothrow_t&) noexcept { return nullptr; }
  // Nothing is ever allocated, so there is nothing to free.
  static void operator delete(void*) {}
  static void operator delete[](void*) {}
  int value = 0;
};

}  // namespace

TEST_F(FatalErrorFixture, NewOrFatalMakesTheObjectOrEndsWithTheGivenMessage) {
  // On success the object is built from the given arguments and no box is shown.
  int* made = NewOrFatal<int>("Critical Error", "Can't Allocate", 5);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, 5);
  delete made;
  EXPECT_TRUE(exits.Boxes().empty());

  // Back at start-up, so the failure ends without the shutdown.
  context->dwInitialized = 0;
  try {
    NewOrFatal<Unallocatable>("Critical Error", "Can't Allocate Memory For the TOOL", 1);
    FAIL() << "returned";
  } catch (const ProcessExited& exit) {
    EXPECT_EQ(exit.code, 1u);
  }
  ASSERT_EQ(exits.Boxes().size(), 1u);
  EXPECT_EQ(exits.Boxes()[0].caption, "Critical Error");
  EXPECT_EQ(exits.Boxes()[0].text, "Can't Allocate Memory For the TOOL");
}

TEST_F(FatalErrorFixture, NamedAndArrayAllocationsEndWithTheirOwnTexts) {
  int* numbers = NewArrayOrFatal<int>("Critical Error", "Can't Allocate", 3);
  // NewArrayOrFatal value-initialises, so the three ints sum to 0.
  EXPECT_EQ(numbers[0] + numbers[1] + numbers[2], 0);  // value-initialised
  delete[] numbers;

  context->dwInitialized = 0;
  // Capture-less lambdas convert to plain function pointers, so each case's allocation fits in the
  // table.
  const struct {
    void (*allocate)();
    const char* title;
    const char* text;
  } cases[] = {
      {[] { NewNamedOrFatal<Unallocatable>("Error While Updating Mesh",
                                           "Can't Allocate Memory For EnvDissolve: %s", "rock", 1); },
       "Error While Updating Mesh", "Can't Allocate Memory For EnvDissolve: rock"},
      {[] { NewArrayOrFatal<Unallocatable>("Error While Initializing Tokenizer",
                                           "Can't Allocate Memory For Tokens", 4); },
       "Error While Initializing Tokenizer", "Can't Allocate Memory For Tokens"},
  };
  for (const auto& entry : cases) {
    // Counting before each case lets the check find exactly one new box per failure.
    const size_t before = exits.Boxes().size();
    try {
      entry.allocate();
      FAIL() << entry.text << ": returned";
    } catch (const ProcessExited& exit) {
      EXPECT_EQ(exit.code, 1u);
    }
    ASSERT_EQ(exits.Boxes().size(), before + 1) << entry.text;
    EXPECT_EQ(exits.Boxes().back().caption, entry.title);
    EXPECT_EQ(exits.Boxes().back().text, entry.text);
  }
}
