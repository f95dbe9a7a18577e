// The mouse polled by hand on DirectInput, with motion and buttons injected through the platform.
#include <string>
#include <vector>

#include "InputFixture.h"

namespace {

// One recorded callback call. The defaulted equality compares value exactly, so expected floats
// must come out exact.
struct MouseCall {
  UINT action;
  float value;
  UINT state;
  bool operator==(const MouseCall&) const = default;
};
// This list is separate from the keyboard test's, since each sits in its own file's anonymous
// namespace.
std::vector<MouseCall> g_calls;
void RecordMouse(UINT action, float value, UINT state) { g_calls.push_back({action, value, state}); }

class MouseTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    StartInput();
    m_mouse = m_input->GetMouse();
    m_mouse->SetCallback(RecordMouse);
    g_calls.clear();
  }

  // The motion is injected at 100,100 with the given deltas. Pump delivers the resulting messages,
  // and then a single Poll reads them.
  void Move(int dx, int dy) {
    ASSERT_TRUE(ZkTestInputMouseMove(m_hWnd, 100, 100, dx, dy));
    Pump();
    m_mouse->Poll();
  }

  // The button change is pumped and then polled once, just as Move does.
  void Button(int button, bool down) {
    ASSERT_TRUE(ZkTestInputMouseButton(m_hWnd, button, down ? TRUE : FALSE, 1));
    Pump();
    m_mouse->Poll();
  }

  CMouse* m_mouse = nullptr;
};

// With sensitivity 2, Move(5,0) only stores 5. Move(3,4) reports X as 5 * 2 = 10, the total before
// this poll, and then stores 8.
TEST_F(MouseTest, FirstMovementOnlyAccumulatesAndLaterOnesReportTheTotalSoFar) {
  const ActionPair map[] = {{7, CMouse::OBJECT_X_AXIS}, {8, CMouse::OBJECT_Y_AXIS}};
  m_mouse->SetActionMapper(map, 2);
  m_mouse->SetSensitivity(2.0f);

  Move(5, 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(m_mouse->GetAccumulated(0), 5);

  Move(3, 4);
  // X reports what was there before this poll; Y's first movement only accumulates.
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{7, 10.0f, 1}}));
  EXPECT_EQ(m_mouse->GetAccumulated(0), 8);
  EXPECT_EQ(m_mouse->GetAccumulated(1), 4);

  // Resetting X clears its total, so the next Move(1,0) acts as a first movement. It stores 1,
  // reports nothing, and leaves Y's 4 alone.
  m_mouse->ResetAction(CMouse::OBJECT_X_AXIS);
  m_mouse->ResetAction(CMouse::OBJECT_BUTTON_0);  // not an axis: changes nothing
  g_calls.clear();
  Move(1, 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(m_mouse->GetAccumulated(0), 1);
  EXPECT_EQ(m_mouse->GetAccumulated(1), 4);
}

// The first wheel poll only accumulates. Move(50,0) reports nothing because only the wheel is
// mapped. The second wheel poll gives one call.
TEST_F(MouseTest, WheelPairsReportTheWheelsOwnValues) {
  const ActionPair map[] = {{3, CMouse::OBJECT_WHEEL}};
  m_mouse->SetActionMapper(map, 1);
  ASSERT_TRUE(ZkTestInputMouseWheel(m_hWnd, 1));
  Pump();
  m_mouse->Poll();
  Move(50, 0);
  ASSERT_TRUE(ZkTestInputMouseWheel(m_hWnd, 1));
  Pump();
  m_mouse->Poll();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].action, 3u);
  // The callback gets half of GetAccumulated(2), cut to an integer before the cast. GetAction's
  // fValue holds the full total.
  EXPECT_EQ(g_calls[0].value, static_cast<float>(m_mouse->GetAccumulated(2) / 2));
  MouseAction action = {};
  m_mouse->GetAction(3, &action);
  EXPECT_EQ(action.dwState, 1u);
  EXPECT_EQ(action.fValue, static_cast<float>(m_mouse->GetAccumulated(2)));
}

// Action 21 sits on button 1, which never changes, so only actions 20 and 22 fire, in map order,
// with value 0.
TEST_F(MouseTest, ButtonEdgesReachEveryPairInMapOrder) {
  const ActionPair map[] = {{20, CMouse::OBJECT_BUTTON_0},
                            {21, CMouse::OBJECT_BUTTON_0 + 1},
                            {22, CMouse::OBJECT_BUTTON_0}};
  m_mouse->SetActionMapper(map, 3);
  Button(0, true);
  m_mouse->Poll();  // held: no second report
  Button(0, false);
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{20, 0, 1}, {22, 0, 1}, {20, 0, 0}, {22, 0, 0}}));
}

// Before a map exists, GetAction still fills the record, with state 0 and time 0.
TEST_F(MouseTest, GetActionTimesTheLastChangeAndAnswersZeroForUnknownActions) {
  const ActionPair map[] = {{20, CMouse::OBJECT_BUTTON_0}, {30, 400}};
  MouseAction action = {};
  EXPECT_EQ(m_mouse->GetAction(20, &action)->dwState, 0u) << "no map yet";
  EXPECT_EQ(action.fTime, 0.0f);

  m_mouse->SetActionMapper(map, 2);
  Button(0, true);
  ZkTestClockAdvance(250000);
  m_mouse->GetAction(20, &action);
  EXPECT_EQ(action.dwAction, 20u);
  EXPECT_EQ(action.dwState, 1u);
  // The 250000 clock advance reads back as 0.25 since button 0 went down.
  EXPECT_NEAR(action.fTime, 0.25f, 1e-4f);

  for (UINT unknown : {31u, 30u}) {  // not in the map; an object code out of range
    m_mouse->GetAction(unknown, &action);
    EXPECT_EQ(action.dwState, 0u);
    EXPECT_EQ(action.fTime, 0.0f);
  }
  // With no record to fill, GetAction returns null.
  EXPECT_EQ(m_mouse->GetAction(20, nullptr), nullptr);
}

// Without a map, polls report nothing. They still total motion, 4 + 4 = 8, and remember that
// button 1 is down, which GetAction shows once it is mapped.
TEST_F(MouseTest, WithoutAMapPollsStillAccumulateAndTrackButtons) {
  Move(4, 0);
  Move(4, 0);
  Button(1, true);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(m_mouse->GetAccumulated(0), 8);
  const ActionPair map[] = {{5, CMouse::OBJECT_BUTTON_0 + 1}};
  m_mouse->SetActionMapper(map, 1);
  MouseAction action = {};
  EXPECT_EQ(m_mouse->GetAction(5, &action)->dwState, 1u);
}

// The console's open and pointerOnWindow flags decide ConsoleHasPointer. A button that goes down
// while that answer is 1 stays out of the game, including its later release.
TEST_F(MouseTest, ButtonsPressedOnTheOpenConsoleAreKeptFromTheGame) {
  m_context->ports.consoleFocus.Set(&m_console);
  const ActionPair map[] = {{20, CMouse::OBJECT_BUTTON_0}, {21, CMouse::OBJECT_BUTTON_0 + 1}};
  m_mouse->SetActionMapper(map, 2);
  auto state = [this](UINT action) {
    MouseAction record = {};
    return m_mouse->GetAction(action, &record)->dwState;
  };

  // Button 1 goes down before the console claims the pointer, so its state and release remain the
  // game's.
  Button(1, true);  // held since before the pointer came onto a window
  m_console.open = 1;
  m_console.pointerOnWindow = true;
  g_calls.clear();
  EXPECT_EQ(m_mouse->ConsoleHasPointer(), 1u) << "what the game asks when it reads the buttons";
  Button(0, true);
  EXPECT_TRUE(g_calls.empty()) << "a click on a window is the window's";
  EXPECT_EQ(state(20), 0u);
  EXPECT_EQ(state(21), 1u);
  Button(0, false);
  Button(1, false);
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{21, 0, 0}})) << "only the right button was the game's";

  // Pressed on a window, let go beside it: still never the game's.
  Button(0, true);
  m_console.pointerOnWindow = false;
  EXPECT_EQ(m_mouse->ConsoleHasPointer(), 0u);
  Button(0, false);
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{21, 0, 0}}));

  // Beside the windows of the open console, and on them once it is closed, clicks are the game's.
  g_calls.clear();
  Button(0, true);
  Button(0, false);
  m_console.pointerOnWindow = true;
  m_console.open = 0;
  EXPECT_EQ(m_mouse->ConsoleHasPointer(), 0u);
  Button(0, true);
  EXPECT_EQ(state(20), 1u);
  Button(0, false);
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{20, 0, 1}, {20, 0, 0}, {20, 0, 1}, {20, 0, 0}}));
}

// From the numbers, the client area is 320 by 240: 160 gives 0.5 and 60 gives 0.25. Points outside
// are clamped to 0 or 1 and report IsInside 0. The edge point (0,240) counts as inside, at 1.0.
TEST_F(MouseTest, CursorFractionsAreTakenOverTheClientArea) {
  struct Case {
    int x, y;
    float fx, fy;
    UINT inside;
  };
  const Case cases[] = {{160, 60, 0.5f, 0.25f, 1}, {0, 240, 0.0f, 1.0f, 1},
                        {-50, 100, 0.0f, 100 / 240.0f, 0}, {400, 300, 1.0f, 1.0f, 0}};
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::Message() << one.x << "," << one.y);
    m_mouse->UpdateCursorPosition(MAKELPARAM(one.x, one.y));
    // Both start at -1, so a call that left them unset would fail the check.
    float x = -1, y = -1;
    m_mouse->GetCursorPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, one.fx);
    EXPECT_FLOAT_EQ(y, one.fy);
    EXPECT_EQ(m_mouse->IsInside(), one.inside);
  }
}

// While the cursor is at -5, outside the client area, the press is not reported. After it moves
// inside, the next poll logs the reacquire and reports the button held down since.
TEST_F(MouseTest, LeavingTheWindowStopsReadsAndComingBackReacquires) {
  const ActionPair map[] = {{20, CMouse::OBJECT_BUTTON_0}};
  m_mouse->SetActionMapper(map, 1);
  m_mouse->UpdateCursorPosition(MAKELPARAM(-5, 10));
  Button(0, true);
  EXPECT_TRUE(g_calls.empty());

  m_log.entries.clear();
  m_mouse->UpdateCursorPosition(MAKELPARAM(5, 10));
  m_mouse->Poll();
  EXPECT_NE(m_log.TextAt(CEngineLog::kLevelInfo).find(" ReAcquired\n"), std::string::npos);
  EXPECT_EQ(g_calls, (std::vector<MouseCall>{{20, 0, 1}}));
}

TEST_F(MouseTest, CentreLockKeepsTheCursorAtTheClientCentreUnlessSuspended) {
  RECT client;
  ASSERT_TRUE(GetClientRect(m_hWnd, &client));
  // The centre is turned into screen coordinates because SetCursorPos and GetCursorPos work in
  // screen space.
  POINT centre = {client.right / 2, client.bottom / 2};
  ClientToScreen(m_hWnd, &centre);

  m_mouse->SetCentreLock(1);
  SendMessageA(m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);  // suspends the centring
  SetCursorPos(centre.x + 30, centre.y + 30);
  // The window is inactive, so this poll leaves the cursor 30 pixels off centre.
  m_mouse->Poll();
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, centre.x + 30);

  SendMessageA(m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);  // resumes it
  // Once the window is active again, one poll moves the cursor back to the exact centre.
  m_mouse->Poll();
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, centre.x);
  EXPECT_EQ(cursor.y, centre.y);
}

}  // namespace
