// The engine window's procedure, driven by input injected through the platform and pumped as the
// game's main loop pumps it.
#include <string>
#include <vector>

#include "InputFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Exercises the engine window procedure through the InputFixture: each test presses and releases
// keys with Key, injects text, mouse, close and activation input, or sends messages straight to
// the window. It then checks the recorders the fixture owns (console calls, GUI events, log text,
// reset and shutdown counts) and the config, descriptor and context words. Input injected with the
// ZkTestInput calls is checked only after Pump, while the effects of Key are checked as soon as it
// returns. g_characters is the one record shared across the file; RecordCharacter fills it and the
// test that installs that callback clears it.
std::vector<UINT> g_characters;
void RecordCharacter(UINT character) { g_characters.push_back(character); }

class WindowProcedureTest : public InputFixture {
 protected:
  // Opens the console with a full press and release of the back-quote, so a later back-quote press
  // in the test counts as a new press. It then clears both recorders so the test sees only what
  // follows, without the toggle call and cursor-position event that opening produces.
  void OpenConsole() {
    Key(DIK_GRAVE, true);
    Key(DIK_GRAVE, false);
    ASSERT_TRUE(m_procedure.IsConsoleOpen());
    m_gui.events.clear();
    m_console.calls.clear();
  }
};

TEST_F(WindowProcedureTest, BackQuoteTogglesTheConsoleAndPlacesTheGuiCursor) {
  Key(DIK_GRAVE, true);
  EXPECT_TRUE(m_procedure.IsConsoleOpen());
  EXPECT_EQ(m_console.calls, Strings{"toggle"});
  ASSERT_EQ(m_gui.events.size(), 1u);
  // rfind from position 0 can only match at the start, so this checks that the event begins with
  // "position " without fixing the coordinates.
  EXPECT_EQ(m_gui.events[0].rfind("position ", 0), 0u);

  // The release comes first so the next press is a new one, and that press closes the console.
  Key(DIK_GRAVE, false);
  Key(DIK_GRAVE, true);
  EXPECT_FALSE(m_procedure.IsConsoleOpen());
  EXPECT_EQ(m_gui.events.size(), 1u) << "closing places no cursor";
}

TEST_F(WindowProcedureTest, ConsoleLockKeepsBackQuoteAndAltEnterFromChangingAnything) {
  m_config.dwLockConsole = 1;
  // Windowed is set in both the descriptor and the context, as in the Alt+Enter test, so a
  // screen-mode switch the lock let through would show in the checks below.
  m_descriptor.dwWindowed = 1;
  m_context->dwWindowed = 1;
  Key(DIK_GRAVE, true);
  Key(DIK_LMENU, true);
  Key(DIK_RETURN, true);
  EXPECT_FALSE(m_procedure.IsConsoleOpen());
  EXPECT_TRUE(m_console.calls.empty());
  EXPECT_EQ(m_descriptor.dwWindowed, 1u);
  EXPECT_EQ(m_reset.resets, 0);
}

TEST_F(WindowProcedureTest, ArrowKeysWalkTheHistoryOnlyWhileTheConsoleIsOpen) {
  Key(DIK_UP, true);
  Key(DIK_DOWN, true);
  EXPECT_TRUE(m_console.calls.empty());

  OpenConsole();
  Key(DIK_UP, true);
  Key(DIK_UP, false);
  Key(DIK_DOWN, true);
  EXPECT_EQ(m_console.calls, (Strings{"history up", "history down"}));
}

TEST_F(WindowProcedureTest, EscapeShutsDownOnlyWithTheConsoleClosedAndWordTwelveAtOne) {
  struct Case {
    DWORD escapeWord;
    bool consoleOpen;
    bool shutsDown;
  };
  const Case cases[] = {{1, false, true}, {1, true, false}, {0, false, false}, {2, false, false}};
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::Message() << "word " << one.escapeWord << " open " << one.consoleOpen);
    m_config.dwEscapeShutsDown = one.escapeWord;
    // One fixture serves every case, so the console state carries over from the case before and
    // the back-quote is toggled only when it differs: case two needs the console open, cases three
    // and four need it closed.
    if (one.consoleOpen != m_procedure.IsConsoleOpen()) {
      Key(DIK_GRAVE, true);
      Key(DIK_GRAVE, false);
    }
    // Counters and the log are reset for each case, so each expectation sees only this Escape
    // press.
    s_shutdowns = 0;
    m_context->dwQuit = 0;
    m_log.entries.clear();
    Key(DIK_ESCAPE, true);
    Key(DIK_ESCAPE, false);
    EXPECT_EQ(s_shutdowns, one.shutsDown ? 1 : 0);
    EXPECT_EQ(m_context->dwQuit, one.shutsDown ? 1u : 0u);
    EXPECT_EQ(m_log.TextAt(CEngineLog::kLevelInfo), one.shutsDown ? "- ESC Pressed!!!\n" : "");
  }
}

TEST_F(WindowProcedureTest, ClosingTheWindowRunsTheShutdown) {
  ASSERT_TRUE(ZkTestInputClose(m_hWnd));
  Pump();
  EXPECT_EQ(s_shutdowns, 1);
}

// What is typed into the open console is its own: the game's character input hears only what is
// typed while the console is closed.
TEST_F(WindowProcedureTest, CharactersReachTheOpenConsoleExceptTheBackQuoteAndTheGameOnlyWhileItIsClosed) {
  // This is the only test that calls StartInput and uses m_input; the character callback goes on
  // the keyboard that m_input returns.
  StartInput();
  g_characters.clear();
  m_input->GetKeyboard()->SetCharCallback(RecordCharacter);

  ASSERT_TRUE(ZkTestInputText(m_hWnd, "a"));
  Pump();
  EXPECT_TRUE(m_console.calls.empty()) << "closed console";
  EXPECT_TRUE(m_gui.events.empty());

  OpenConsole();
  // While the console is open, 'b' (98) reaches both the console and the GUI, the typed back-quote
  // reaches neither, and the Return press adds character 13.
  ASSERT_TRUE(ZkTestInputText(m_hWnd, "b`"));
  Key(DIK_RETURN, true);
  EXPECT_EQ(m_console.calls, (Strings{"char 98", "char 13"}));
  EXPECT_EQ(m_gui.events, (Strings{"char 98", "char 13"}));
  // Nothing typed while the console was open reached the game's callback.
  EXPECT_EQ(g_characters, std::vector<UINT>{'a'});

  Key(DIK_RETURN, false);
  Key(DIK_GRAVE, true);
  ASSERT_FALSE(m_procedure.IsConsoleOpen());
  ASSERT_TRUE(ZkTestInputText(m_hWnd, "c"));
  Pump();
  EXPECT_EQ(g_characters, (std::vector<UINT>{'a', 'c'}));
}

TEST_F(WindowProcedureTest, AltEnterSwitchesTheScreenModeAndResetsTheDevice) {
  m_descriptor.dwWindowed = 1;
  m_context->dwWindowed = 1;
  Key(DIK_LMENU, true);
  Key(DIK_RETURN, true);
  EXPECT_EQ(m_descriptor.dwWindowed, 0u);
  EXPECT_EQ(m_context->dwWindowed, 0u);
  EXPECT_EQ(m_reset.resets, 1);
  EXPECT_EQ(m_log.TextAt(CEngineLog::kLevelInfo), "Changing Screen Mode\n");

  // Anything but 1 counts as full screen and becomes windowed.
  m_descriptor.dwWindowed = 7;
  // Sent directly as a WM_SYSCOMMAND with SC_KEYMENU and VK_RETURN, the switch happens again: the
  // procedure answers 1, the value 7 becomes 1 and the reset count reaches 2.
  EXPECT_EQ(SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN), 1);
  EXPECT_EQ(m_descriptor.dwWindowed, 1u);
  EXPECT_EQ(m_reset.resets, 2);
}

TEST_F(WindowProcedureTest, ScreenSaverAndMonitorPowerAreRefused) {
  // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so SC_MONITORPOWER | 2
  // checks that the command is still recognised with them set; each refused command returns 0.
  for (WPARAM command : {WPARAM{SC_SCREENSAVE}, WPARAM{SC_MONITORPOWER | 2}}) {
    EXPECT_EQ(SendMessageA(m_hWnd, WM_SYSCOMMAND, command, 0), 0);
  }
  EXPECT_EQ(SendMessageA(m_hWnd, WM_ERASEBKGND, 0, 0), 0);
}

TEST_F(WindowProcedureTest, MouseReachesTheGuiOnlyWhileTheConsoleIsOpen) {
  ASSERT_TRUE(ZkTestInputMouseMove(m_hWnd, 10, 10, 1, 1));
  ASSERT_TRUE(ZkTestInputMouseButton(m_hWnd, 0, TRUE, 1));
  ASSERT_TRUE(ZkTestInputMouseWheel(m_hWnd, 1));
  Pump();
  EXPECT_TRUE(m_gui.events.empty());

  OpenConsole();
  ASSERT_TRUE(ZkTestInputMouseMove(m_hWnd, 20, 30, 10, 20));
  ASSERT_TRUE(ZkTestInputMouseMove(m_hWnd, 25, 28, 5, -2));
  ASSERT_TRUE(ZkTestInputMouseButton(m_hWnd, 0, FALSE, 1));
  ASSERT_TRUE(ZkTestInputMouseButton(m_hWnd, 1, TRUE, 1));
  ASSERT_TRUE(ZkTestInputMouseButton(m_hWnd, 2, TRUE, 1));
  ASSERT_TRUE(ZkTestInputMouseWheel(m_hWnd, -2));
  Pump();
  // The first move after opening only sets the position the GUI's moves start from.
  EXPECT_EQ(m_gui.events, (Strings{"move 0 0", "move 5 -2", "button up 0", "button down 1",
                                   "button down 2", "wheel -2"}));
}

TEST_F(WindowProcedureTest, ActivationClipsTheCursorAndDeactivationReleasesIt) {
  SendMessageA(m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
  RECT client;
  ASSERT_TRUE(GetClientRect(m_hWnd, &client));
  // The bottom-right corner of the client rectangle, turned into screen coordinates, is where the
  // cursor clip must end.
  POINT corner = {client.right, client.bottom};
  ClientToScreen(m_hWnd, &corner);
  RECT clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.right, corner.x);
  EXPECT_EQ(clip.bottom, corner.y);

  SendMessageA(m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_NE(clip.right, corner.x) << "the clip is released";
}

TEST_F(WindowProcedureTest, StayActiveWordKeepsTheWindowActive) {
  m_config.dwKeepActive = 1;
  // With dwKeepActive at 1, the deactivation message is answered with 1 and the window stays the
  // active one.
  EXPECT_EQ(SendMessageA(m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0), 1);
  EXPECT_EQ(GetActiveWindow(), m_hWnd);
}

TEST_F(WindowProcedureTest, AWindowWithoutTheProcedureInstalledGetsDefaultHandling) {
  // Install(nullptr) leaves the window without the procedure, so the back-quote reaches no
  // console.
  CWindowProcedure::Install(nullptr);
  Key(DIK_GRAVE, true);
  EXPECT_TRUE(m_console.calls.empty());
}

}  // namespace
