// The test-control header zktest/ZkTestInput.h: input pushed as SDL events or through SDL's
// virtual joysticks.
#include <SDL2/SDL.h>

#include <cstring>
#include <map>
#include <mutex>

#include "Cursor.h"
#include "CursorState.h"
#include "SdlVideo.h"
#include "VirtualKeys.h"
#include "WindowTable.h"
#include "zktest/ZkTestInput.h"

namespace {

// Guards only g_joysticks and g_nextJoystick; the SDL calls made for a joystick run outside it.
std::mutex g_lock;
// Maps the numbers handed to tests, which start at 1 and are never given out twice, to the SDL
// joysticks opened on the virtual devices.
std::map<int, SDL_Joystick*> g_joysticks;
int g_nextJoystick = 1;

// False when the window table does not know hwnd, so every injection into an unknown window
// returns FALSE before anything is pushed.
bool SdlIdOf(HWND hwnd, Uint32& sdlId) {
  Window window;
  if (!WindowTable::Instance().Find(hwnd, window)) return false;
  sdlId = window.sdlId;
  return true;
}

// SDL_PushEvent gives 1 when queued, 0 when a filter dropped the event and a negative value on
// error; only 1 counts as delivered.
BOOL Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1 ? TRUE : FALSE; }

// The event starts zeroed, so data1 and data2 stay 0.
BOOL PushWindowEvent(HWND hwnd, SDL_WindowEventID what) {
  SDL_Event event = {};
  if (!SdlIdOf(hwnd, event.window.windowID)) return FALSE;
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return Push(event);
}

// Null for a number never attached or already detached, which the callers turn into FALSE.
SDL_Joystick* JoystickOf(int joystick) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto found = g_joysticks.find(joystick);
  return found == g_joysticks.end() ? nullptr : found->second;
}

}  // namespace

// A DIK code with no SDL scancode is refused; the key symbol comes from SDL's current layout, and
// the zeroed event reports no modifiers held.
BOOL ZkTestInputKey(HWND hwnd, BYTE dik, BOOL down) {
  SDL_Event event = {};
  const SDL_Scancode scancode = VirtualKeys::ScancodeFromDik(dik);
  if (scancode == SDL_SCANCODE_UNKNOWN || !SdlIdOf(hwnd, event.key.windowID)) return FALSE;
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return Push(event);
}

// The text must fit SDL's fixed buffer with its terminator: with the 32-byte buffer, 31 bytes are
// accepted and 32 refused. The zeroed event supplies the final zero that strncpy leaves out.
BOOL ZkTestInputText(HWND hwnd, const char* utf8) {
  SDL_Event event = {};
  if (!utf8 || std::strlen(utf8) >= sizeof event.text.text || !SdlIdOf(hwnd, event.text.windowID))
    return FALSE;
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return Push(event);
}

// The position and the relative move are set independently, and the zeroed button state reports no
// buttons held during the move.
BOOL ZkTestInputMouseMove(HWND hwnd, int x, int y, int dx, int dy) {
  SDL_Event event = {};
  if (!SdlIdOf(hwnd, event.motion.windowID)) return FALSE;
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return Push(event);
}

// Buttons 0, 1 and 2 are left, right and middle; clicks must fit SDL's 8-bit field.
BOOL ZkTestInputMouseButton(HWND hwnd, int button, BOOL down, int clicks) {
  static constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  SDL_Event event = {};
  if (button < 0 || button > 2 || clicks < 0 || clicks > 255 ||
      !SdlIdOf(hwnd, event.button.windowID))
    return FALSE;
  // A button is pressed where the pointer is.
  Window window;
  // Its result goes unchecked because SdlIdOf just found the window. The pointer position is in
  // screen terms, so the window's top-left corner is subtracted: a pointer at (300, 200) over a
  // window at (100, 50) presses at (200, 150).
  WindowTable::Instance().Find(hwnd, window);
  const POINT cursor = CursorState::Instance().Position();
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = kButtons[button];
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = cursor.x - window.rect.left;
  event.button.y = cursor.y - window.rect.top;
  return Push(event);
}

// Both the whole and the precise wheel counts carry the notches, so readers of either field see
// the same amount.
BOOL ZkTestInputMouseWheel(HWND hwnd, int notches) {
  SDL_Event event = {};
  if (!SdlIdOf(hwnd, event.wheel.windowID)) return FALSE;
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(event);
}

BOOL ZkTestInputClose(HWND hwnd) { return PushWindowEvent(hwnd, SDL_WINDOWEVENT_CLOSE); }

// FALSE as `focused` pushes a focus loss.
BOOL ZkTestInputFocus(HWND hwnd, BOOL focused) {
  return PushWindowEvent(hwnd, focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// FALSE as `minimized` pushes a restore, not a maximise.
BOOL ZkTestInputMinimize(HWND hwnd, BOOL minimized) {
  return PushWindowEvent(hwnd, minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

// Starts the joystick subsystem when needed, then attaches a virtual game controller and opens it.
// The number returned is the test's own, neither an SDL device index nor an instance ID; -1 on any
// failure.
int ZkTestInputAttachJoystick(int axes, int buttons, int hats) {
  if (!SdlVideo::EnsureJoysticks()) return -1;
  const int index =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) return -1;
  std::lock_guard<std::mutex> guard(g_lock);
  g_joysticks[g_nextJoystick] = joystick;
  return g_nextJoystick++;
}

// SDL returns 0 on success; an axis the device lacks makes it fail, which gives FALSE.
BOOL ZkTestInputJoystickAxis(int joystick, int axis, SHORT value) {
  SDL_Joystick* found = JoystickOf(joystick);
  return found && SDL_JoystickSetVirtualAxis(found, axis, value) == 0 ? TRUE : FALSE;
}

BOOL ZkTestInputJoystickButton(int joystick, int button, BOOL down) {
  SDL_Joystick* found = JoystickOf(joystick);
  return found &&
                 SDL_JoystickSetVirtualButton(found, button, down ? SDL_PRESSED : SDL_RELEASED) == 0
             ? TRUE
             : FALSE;
}

// The bits are SDL_HAT_* values, passed on unchanged.
BOOL ZkTestInputJoystickHat(int joystick, int hat, BYTE sdlHatBits) {
  SDL_Joystick* found = JoystickOf(joystick);
  return found && SDL_JoystickSetVirtualHat(found, hat, sdlHatBits) == 0 ? TRUE : FALSE;
}

// The entry leaves the map under the lock. The instance ID is read before the close, because the
// pointer is not used after it. SDL detaches by device index, so the index whose instance ID
// matches is looked up; FALSE when none does.
BOOL ZkTestInputDetachJoystick(int joystick) {
  SDL_Joystick* found;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto entry = g_joysticks.find(joystick);
    if (entry == g_joysticks.end()) return FALSE;
    found = entry->second;
    g_joysticks.erase(entry);
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(found);
  SDL_JoystickClose(found);
  for (int index = 0; index < SDL_NumJoysticks(); ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == id)
      return SDL_JoystickDetachVirtual(index) == 0 ? TRUE : FALSE;
  return FALSE;
}

// Standard shared cursors count as alive too.
uint32_t ZkTestInputLiveCursors() { return Cursor::Live(); }
