// The keyboard polled by hand on DirectInput, with keys injected through the platform.
#include <string>
#include <thread>
#include <vector>

#include "InputFixture.h"

namespace {

using Strings = std::vector<std::string>;

// One recorded callback call. The defaulted equality lets EXPECT_EQ compare a whole vector of
// calls against the expected sequence.
struct KeyCall {
  UINT action;
  UINT pressed;
  bool operator==(const KeyCall&) const = default;
};
// Calls are gathered in a global because SetCallback takes a plain function. SetUp clears it after
// installing the callback, so each test starts with an empty record.
std::vector<KeyCall> g_calls;
void RecordKey(UINT action, UINT pressed) { g_calls.push_back({action, pressed}); }

class KeyboardTest : public InputFixture {
 protected:
  // GetKeyboard is asked only after StartInput, and the callback is installed before any test
  // polls.
  void SetUp() override {
    InputFixture::SetUp();
    StartInput();
    m_keyboard = m_input->GetKeyboard();
    m_keyboard->SetCallback(RecordKey);
    g_calls.clear();
  }

  // Key only injects the state, and the keyboard sees it at the next Poll. This helper pairs the
  // two, so each call is exactly one read of the new state.
  void PolledKey(BYTE dik, bool down) {
    Key(dik, down);
    m_keyboard->Poll();
  }

  CKeyboard* m_keyboard = nullptr;
};

// DIK_A appears twice in the map, with S between them. Each change of A fires actions 1 then 3,
// following map order. The two polls while A is held add nothing, which gives
// {1,1},{3,1},{1,0},{3,0}.
TEST_F(KeyboardTest, EdgesReachEveryPairOfTheKeyInMapOrderOncePerChange) {
  const ActionPair map[] = {{1, DIK_A}, {2, DIK_S}, {3, DIK_A}};
  m_keyboard->SetActionMapper(map, 3);
  PolledKey(DIK_A, true);
  m_keyboard->Poll();  // held across polls
  m_keyboard->Poll();
  PolledKey(DIK_A, false);
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{1, 1}, {3, 1}, {1, 0}, {3, 0}}));
}

// The space key is already down after the poll, yet IsKeyDown answers 0 until a map is set. After
// that, a held key answers 128 and a released one 0.
TEST_F(KeyboardTest, IsKeyDownAnswersOnlyWithAMapAndForCodesBelow256) {
  PolledKey(DIK_SPACE, true);
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_SPACE), 0u) << "no map yet";
  const ActionPair map[] = {{1, DIK_SPACE}};
  m_keyboard->SetActionMapper(map, 1);
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_SPACE), 128u);
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_A), 0u);
  // 256 plus the space code does not fold back onto the space key; it answers 0.
  EXPECT_EQ(m_keyboard->IsKeyDown(256 + DIK_SPACE), 0u);
  m_keyboard->SetActionMapper(nullptr, 5);  // empties the map
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_SPACE), 0u);
}

TEST_F(KeyboardTest, GetActionTimesTheKeyAndAnswersZeroForUnknownActionsAndBadCodes) {
  // Action 10 is paired with code 300, beyond the 256 keys, so GetAction treats it like the
  // unmapped action 11.
  const ActionPair map[] = {{9, DIK_W}, {10, 300}};
  m_keyboard->SetActionMapper(map, 2);
  PolledKey(DIK_W, true);
  // The 500000 clock advance reads back as an fTime of 0.5, the time W has been held.
  ZkTestClockAdvance(500000);
  KeyAction action = {};
  m_keyboard->GetAction(9, &action);
  EXPECT_EQ(action.dwState, 1u);
  EXPECT_NEAR(action.fTime, 0.5f, 1e-4f);
  for (UINT unknown : {10u, 11u}) {
    m_keyboard->GetAction(unknown, &action);
    EXPECT_EQ(action.dwState, 0u);
    EXPECT_EQ(action.fTime, 0.0f);
  }
  // With no record to fill, GetAction returns null.
  EXPECT_EQ(m_keyboard->GetAction(9, nullptr), nullptr);
}

// Only A of the four pressed keys reaches the GUI. A poll run off the main thread only queues
// keys. InjectQueuedGuiKeys delivers them on the calling thread, which m_gui.threads records.
TEST_F(KeyboardTest, KeysReachTheGuiOnTheMainThreadExceptTabUpAndDown) {
  m_input->SetGuiTarget(&m_gui, &m_console);
  for (BYTE key : {BYTE{DIK_A}, BYTE{DIK_TAB}, BYTE{DIK_UP}, BYTE{DIK_DOWN}}) Key(key, true);
  // The poll runs on another thread, as the input thread runs it.
  std::thread([this] { m_keyboard->Poll(); }).join();
  EXPECT_TRUE(m_gui.events.empty()) << "nothing is injected from the input thread";

  m_input->InjectQueuedGuiKeys();
  // 30 is DIK_A; Tab, Up and Down were held back.
  EXPECT_EQ(m_gui.events, Strings{"key down 30"});
  ASSERT_EQ(m_gui.threads.size(), 1u);
  EXPECT_EQ(m_gui.threads[0], std::this_thread::get_id());

  // A release polled on the main thread is also queued, and it appears only after the next
  // InjectQueuedGuiKeys.
  PolledKey(DIK_A, false);
  m_input->InjectQueuedGuiKeys();
  EXPECT_EQ(m_gui.events, (Strings{"key down 30", "key up 30"}));
}

// The press is polled while the console is locked, and the release while no console is given. The
// GUI receives neither, but the game callback receives both edges.
TEST_F(KeyboardTest, LockedOrMissingConsoleKeepsKeysFromTheGuiButNotFromTheGame) {
  const ActionPair map[] = {{1, DIK_A}};
  m_keyboard->SetActionMapper(map, 1);
  m_input->SetConsoleLocked(true);
  m_input->SetGuiTarget(&m_gui, &m_console);
  PolledKey(DIK_A, true);
  m_input->SetConsoleLocked(false);
  m_input->SetGuiTarget(&m_gui, nullptr);
  PolledKey(DIK_A, false);
  m_input->InjectQueuedGuiKeys();
  EXPECT_TRUE(m_gui.events.empty());
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{1, 1}, {1, 0}}));
}

// The console's back-quote key goes through the window procedure, which toggles the console that
// the context's port shows the keyboard.
class ConsoleKeyboardTest : public KeyboardTest {
 protected:
  // Focus points at m_console, so the window procedure's back-quote toggle changes m_console.open.
  // The map covers keys that are typed while the console is open.
  void SetUp() override {
    KeyboardTest::SetUp();
    m_context->ports.consoleFocus.Set(&m_console);
    m_input->SetGuiTarget(&m_gui, &m_console);
    const ActionPair map[] = {{1, DIK_W}, {2, DIK_S}, {3, DIK_RETURN}, {4, DIK_ESCAPE}};
    m_keyboard->SetActionMapper(map, 4);
  }

  // Back-quote goes down then up. A failed ASSERT here returns only from this helper, so the test
  // carries on after it.
  void ToggleConsole(bool open) {
    PolledKey(DIK_GRAVE, true);
    PolledKey(DIK_GRAVE, false);
    ASSERT_EQ(m_console.open, open ? 1u : 0u);
  }

  // The helper reads dwState through the pointer GetAction returns, which for a non-null record is
  // that record.
  UINT ActionState(UINT action) {
    KeyAction record = {};
    return m_keyboard->GetAction(action, &record)->dwState;
  }
};

// W goes down before the console opens. S, Return and Escape go down while it is open. Only W
// counts as down for the game.
TEST_F(ConsoleKeyboardTest, WhileOpenTheGameHearsOnlyReleasesOfKeysItSawGoDown) {
  PolledKey(DIK_W, true);
  ToggleConsole(true);
  g_calls.clear();
  for (BYTE typed : {BYTE{DIK_S}, BYTE{DIK_RETURN}, BYTE{DIK_ESCAPE}}) {
    PolledKey(typed, true);
    EXPECT_EQ(m_keyboard->IsKeyDown(typed), 0u) << int{typed};
  }
  EXPECT_EQ(ActionState(2), 0u);
  EXPECT_TRUE(g_calls.empty()) << "no key-down while the console is open";
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_W), 128u) << "held since before the console opened";
  EXPECT_EQ(ActionState(1), 1u);

  PolledKey(DIK_W, false);
  PolledKey(DIK_S, false);
  // S's release is dropped because the game never saw S go down.
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{1, 0}})) << "only W was the game's to let go";
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_W), 0u);

  m_gui.events.clear();  // what the window procedure fed it
  m_input->InjectQueuedGuiKeys();
  // The codes are W 17, back-quote 41, S 31, Return 28 and Escape 1. The list holds the window
  // procedure's one toggle and then every key press and release in order.
  EXPECT_EQ(m_gui.events, (Strings{"key down 17", "key down 41", "key up 41", "key down 31",
                                   "key down 28", "key down 1", "key up 17", "key up 31"}))
      << "the console still gets every key";
}

// Return goes down in the open console, so its release after closing is not reported. Later
// presses of S and Return reach the game normally.
TEST_F(ConsoleKeyboardTest, ClosingHandsTheGameItsKeysAgainButNotTheReleaseOfOnesTypedWhileOpen) {
  ToggleConsole(true);
  PolledKey(DIK_RETURN, true);
  ToggleConsole(false);
  g_calls.clear();
  PolledKey(DIK_RETURN, false);
  EXPECT_TRUE(g_calls.empty()) << "Enter went down in the console";

  PolledKey(DIK_S, true);
  PolledKey(DIK_RETURN, true);
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{2, 1}, {3, 1}}));
  EXPECT_EQ(m_keyboard->IsKeyDown(DIK_S), 128u);
  EXPECT_EQ(ActionState(3), 1u);
  PolledKey(DIK_S, false);
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{2, 1}, {3, 1}, {2, 0}}));
}

// Nothing is started in SetUp, so the test can call StartInput with its own arguments.
class ForegroundKeyboardTest : public InputFixture {};

TEST_F(ForegroundKeyboardTest, AKeyboardLostWithTheFocusIsReacquiredByTheNextPoll) {
  StartInput(false, 1, 0);  // foreground: reads only while the window has the focus
  CKeyboard* keyboard = m_input->GetKeyboard();
  const ActionPair map[] = {{1, DIK_A}};
  keyboard->SetActionMapper(map, 1);
  keyboard->SetCallback(RecordKey);
  g_calls.clear();
  // After Pump delivers the focus loss, the foreground keyboard cannot read, and Poll fails.
  ASSERT_TRUE(ZkTestInputFocus(m_hWnd, FALSE));
  Pump();
  EXPECT_TRUE(FAILED(keyboard->Poll()));

  // The log is cleared so that TextAt sees only what the next poll writes.
  m_log.entries.clear();
  ASSERT_TRUE(ZkTestInputFocus(m_hWnd, TRUE));
  Key(DIK_A, true);
  // The poll that reacquires the keyboard also reads A in the same pass. That is why action 1 is
  // reported at once.
  EXPECT_EQ(keyboard->Poll(), DI_OK);
  EXPECT_EQ(m_log.TextAt(CEngineLog::kLevelInfo), "- Keyboard ReAcquired\n");
  EXPECT_EQ(g_calls, (std::vector<KeyCall>{{1, 1}}));
}

}  // namespace
