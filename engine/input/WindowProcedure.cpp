/*
 * Routes the engine window's messages to the one installed CWindowProcedure, which shares them out
 * between the console's GUI, the game's input devices and the engine. While the console is open,
 * pointer moves, clicks, the wheel and typed characters feed the GUI. While it is closed,
 * characters go only to the keyboard. Cursor positions reach the mouse in both cases. The engine
 * configuration, read through the engine context, decides whether the console may be toggled,
 * whether Escape quits and whether a deactivated window takes activation back. Subsystem pointers
 * stay null until set, and the handlers check the one they use before calling it.
 */
#include "input/WindowProcedure.h"

#include "input/ConsoleControl.h"
#include "input/DeviceReset.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "input/GuiInput.h"
#include "input/InputControllers.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "ZKDXGlobals.h"

namespace {

constexpr const char* kSource = "ZeKorbWindow";
constexpr WPARAM kBackQuoteKey = 0xC0;
constexpr WPARAM kBackQuoteCharacter = 0x60;
constexpr LPARAM kEnterKey = 13;
constexpr float kWheelNotch = 120.0f;

// The object WindowProc forwards to. The destructor clears it, so after the installed object dies,
// messages fall back to the default procedure instead of reaching a destroyed object.
CWindowProcedure* g_pInstalledProcedure = nullptr;

// Escape and closing the window are orderly ends of the program, not failures.
void RunEngineShutdown() {
  if (CEngineContext* context = GetEngineContext()) context->Shutdown(0);
}

CEngineLog* ContextLog() {
  CEngineContext* context = GetEngineContext();
  return context ? context->pLog : nullptr;
}

const ZeKorbConfig* EngineConfig() {
  const CEngineContext* context = GetEngineContext();
  return context ? context->pConfig : nullptr;
}

}  // namespace

// Escape and closing work even if SetShutdown is never called.
CWindowProcedure::CWindowProcedure() : m_fpShutdown(RunEngineShutdown) {}

CWindowProcedure::~CWindowProcedure() {
  // Only the installed object uninstalls itself; another object that is installed keeps its place.
  if (g_pInstalledProcedure == this) g_pInstalledProcedure = nullptr;
}

void CWindowProcedure::Install(CWindowProcedure* procedure) { g_pInstalledProcedure = procedure; }

LRESULT CALLBACK CWindowProcedure::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // Covers messages that come before Install, such as those sent while the window is being
  // created.
  if (g_pInstalledProcedure == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return g_pInstalledProcedure->HandleMessage(hwnd, message, wParam, lParam);
}

void CWindowProcedure::SetShutdown(EngineShutdownRoutine shutdown) {
  // Null restores the engine's shutdown, so m_fpShutdown is never null and HandleMessage calls it
  // unchecked.
  m_fpShutdown = shutdown ? shutdown : RunEngineShutdown;
}

bool CWindowProcedure::ConsoleLocked() const {
  const ZeKorbConfig* config = EngineConfig();
  // With no context or no configuration, the console counts as unlocked.
  return config != nullptr && config->dwLockConsole != 0;
}

void CWindowProcedure::SetCentringSuspended(UINT suspended) {
  CMouse* mouse = m_pInput ? m_pInput->GetMouse() : nullptr;
  if (mouse) mouse->SetCentringSuspended(suspended);
}

LRESULT CWindowProcedure::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: return OnActivate(hwnd, message, wParam, lParam);
    // The shutdown runs first, then the message still reaches DefWindowProcA, which destroys the
    // window.
    case WM_CLOSE: m_fpShutdown(); break;
    // Returning 0 skips the default erase of the background.
    case WM_ERASEBKGND: return 0;
    case WM_SETCURSOR:
      if (CMouse* mouse = m_pInput ? m_pInput->GetMouse() : nullptr) mouse->ReapplyCursor();
      break;
    case WM_KEYDOWN: return OnKeyDown(hwnd, message, wParam, lParam);
    case WM_CHAR: return OnChar(wParam);
    case WM_SYSCOMMAND: return OnSystemCommand(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE: OnMouseMove(lParam); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: OnMouseButton(message); break;
    case WM_MOUSEWHEEL:
      if (IsConsoleOpen() && m_pGui)
        m_pGui->InjectMouseWheelChange(GET_WHEEL_DELTA_WPARAM(wParam) / kWheelNotch);
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CWindowProcedure::OnActivate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The clip is released on every activation change, whichever way it goes.
  ClipCursor(nullptr);
  if (wParam == WA_INACTIVE) {
    const ZeKorbConfig* config = EngineConfig();
    // With dwKeepActive at 1, the window takes activation back and skips default processing.
    // Otherwise the mouse stops recentring the cursor.
    if (config && config->dwKeepActive == 1) {
      SetActiveWindow(hwnd);
      return 1;
    }
    SetCentringSuspended(1);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  RECT client;
  if (GetClientRect(hwnd, &client)) {
    POINT topLeft = {client.left, client.top};
    POINT bottomRight = {client.right, client.bottom};
    ClientToScreen(hwnd, &topLeft);
    ClientToScreen(hwnd, &bottomRight);
    const RECT screen = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // The cursor goes to the client area's bottom-right corner in screen coordinates and is then
    // confined to the client rectangle.
    SetCursorPos(screen.right, screen.bottom);
    ClipCursor(&screen);
  }
  SetCentringSuspended(0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CWindowProcedure::ToggleConsole() {
  // A Toggle result of 1 means shown; any other value counts as closed. On opening, the GUI gets
  // the cursor's screen position. The unknown marks then make the first move message give a zero
  // delta instead of a jump from an old position.
  m_dwConsoleOpen = m_pConsole->Toggle() == 1 ? 1 : 0;
  if (m_dwConsoleOpen != 1) return;
  POINT cursor;
  if (m_pGui && GetCursorPos(&cursor))
    m_pGui->InjectMousePosition(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
  m_sLastMouseX = kUnknownPosition;
  m_sLastMouseY = kUnknownPosition;
  m_pConsole->TrackPointer();
}

LRESULT CWindowProcedure::OnKeyDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == kBackQuoteKey) {
    // A locked console can neither open nor close. Up and down walk the history only while it is
    // open. Escape quits only while the console is closed and dwEscapeShutsDown is 1, and dwQuit
    // is set before the shutdown routine runs.
    if (m_pConsole && !ConsoleLocked()) ToggleConsole();
  } else if (wParam == VK_UP) {
    if (IsConsoleOpen()) m_pConsole->HistoryUp();
  } else if (wParam == VK_DOWN) {
    if (IsConsoleOpen()) m_pConsole->HistoryDown();
  } else if (wParam == VK_ESCAPE && !IsConsoleOpen()) {
    const ZeKorbConfig* config = EngineConfig();
    if (config && config->dwEscapeShutsDown == 1) {
      if (CEngineContext* context = GetEngineContext()) context->dwQuit = 1;
      LogTo(ContextLog(), kSource, CEngineLog::kLevelInfo, "- ESC Pressed!!!\n");
      m_fpShutdown();
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CWindowProcedure::OnChar(WPARAM wParam) {
  const UINT character = static_cast<UINT>(wParam);
  // What is typed into the open console is its own; the game's character input never hears of
  // it. The back quote opens and closes the console; it is never typed into it.
  if (IsConsoleOpen()) {
    if (wParam == kBackQuoteCharacter) return 0;
    if (m_pGui) m_pGui->InjectChar(character);
    m_pConsole->OnChar(character);
    return 0;
  }
  // Returns 0 whether or not a keyboard exists, so characters never reach the default procedure.
  if (CKeyboard* keyboard = m_pInput ? m_pInput->GetKeyboard() : nullptr)
    keyboard->OnCharacter(character);
  return 0;
}

void CWindowProcedure::SwitchScreenMode() {
  CEngineContext* context = GetEngineContext();
  if (context == nullptr) return;
  if (context->pDescriptor)
    context->pDescriptor->dwWindowed = context->pDescriptor->dwWindowed == 1 ? 0 : 1;
  context->dwWindowed = context->dwWindowed == 1 ? 0 : 1;
  if (m_pDeviceReset) m_pDeviceReset->ResetDevice();
  LogTo(ContextLog(), kSource, CEngineLog::kLevelInfo, "Changing Screen Mode\n");
}

LRESULT CWindowProcedure::OnSystemCommand(HWND hwnd, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing.
  const WPARAM command = wParam & 0xFFF0;
  // SC_KEYMENU with the Enter character is Alt+Enter. Returning 1 without default processing keeps
  // the system menu from opening.
  if (command == SC_KEYMENU && lParam == kEnterKey && !ConsoleLocked()) {
    SwitchScreenMode();
    return 1;
  }
  // Returning 0 without default processing keeps the screen saver and monitor power-off from
  // starting.
  if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) return 0;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CWindowProcedure::OnMouseMove(LPARAM lParam) {
  if (IsConsoleOpen()) {
    // Read as signed 16-bit values, so positions left of or above the client area keep their sign.
    const SHORT x = static_cast<SHORT>(LOWORD(lParam));
    const SHORT y = static_cast<SHORT>(HIWORD(lParam));
    if (m_sLastMouseX == kUnknownPosition) m_sLastMouseX = x;
    if (m_sLastMouseY == kUnknownPosition) m_sLastMouseY = y;
    if (m_pGui)
      m_pGui->InjectMouseMove(static_cast<float>(x - m_sLastMouseX),
                              static_cast<float>(y - m_sLastMouseY));
    m_sLastMouseX = x;
    m_sLastMouseY = y;
    // Before the next poll of the mouse, which asks whether its buttons are the game's.
    m_pConsole->TrackPointer();
  }
  // The mouse gets every position, whether or not the console is open.
  if (CMouse* mouse = m_pInput ? m_pInput->GetMouse() : nullptr)
    mouse->UpdateCursorPosition(lParam);
}

void CWindowProcedure::OnMouseButton(UINT message) {
  if (!IsConsoleOpen() || m_pGui == nullptr) return;
  // Each down message sets `down` and falls through to its up message for the button number: 0
  // left, 1 right, 2 middle.
  int button = 0;
  bool down = false;
  switch (message) {
    case WM_LBUTTONDOWN: down = true; [[fallthrough]];
    case WM_LBUTTONUP: button = 0; break;
    case WM_RBUTTONDOWN: down = true; [[fallthrough]];
    case WM_RBUTTONUP: button = 1; break;
    case WM_MBUTTONDOWN: down = true; [[fallthrough]];
    case WM_MBUTTONUP: button = 2; break;
    default: return;
  }
  if (down)
    m_pGui->InjectMouseButtonDown(button);
  else
    m_pGui->InjectMouseButtonUp(button);
  // A click may have closed the window under the pointer.
  m_pConsole->TrackPointer();
}
