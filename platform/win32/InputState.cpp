/*
 * Keeps the input that the program's readers are given: a key byte per DIK code, a flag per
 * virtual key, running mouse totals and buttons, per-kind counts of acquired devices and of reads,
 * and snapshots of opened SDL joysticks. There is one instance for the process, and every member
 * takes m_lock, so writes from the pump and copies made on the program's own threads never see
 * half an update. Readers get copies by value. InputHold compares the read and acquire counts to
 * decide when a commanded change has been seen.
 */
#include "InputState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>

#include "winuser.h"

// A function-local static, built on first call; C++11 makes that first build thread-safe.
InputState& InputState::Instance() {
  static InputState state;
  return state;
}

// A pressed key's DIK byte is 0x80, DirectInput's high bit. The sided code is stored when there is
// one, so left Shift sets VK_LSHIFT, not VK_SHIFT. A zero DIK or virtual key leaves that table
// alone.
void InputState::SetKey(const KeyCodes& key, bool down) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (key.dik) m_keys[key.dik] = down ? 0x80 : 0;
  BYTE vk = key.sidedVk ? key.sidedVk : key.vk;
  if (vk) m_virtualKeys[vk] = down;
}

// `out` must hold 256 bytes; the whole table is copied under one lock.
void InputState::CopyKeyBytes(BYTE out[256]) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::copy(std::begin(m_keys), std::end(m_keys), out);
}

bool InputState::IsKeyDown(BYTE dik) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_keys[dik] != 0;
}

// Out-of-range codes such as 0 or 256 answer false before indexing.
bool InputState::IsVirtualKeyDown(int vk) const {
  if (vk <= 0 || vk > 255) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  // The plain modifier codes answer for either side.
  switch (vk) {
    // With only right Shift held, VK_SHIFT is true while VK_LSHIFT stays false.
    case VK_SHIFT: return m_virtualKeys[VK_LSHIFT] || m_virtualKeys[VK_RSHIFT];
    case VK_CONTROL: return m_virtualKeys[VK_LCONTROL] || m_virtualKeys[VK_RCONTROL];
    case VK_MENU: return m_virtualKeys[VK_LMENU] || m_virtualKeys[VK_RMENU];
    default: return m_virtualKeys[vk];
  }
}

// The totals only ever have deltas added here; nothing in this file resets them.
void InputState::AddMouseMotion(int dx, int dy) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mouse.x += dx;
  m_mouse.y += dy;
}

void InputState::AddMouseWheel(int delta) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mouse.wheel += delta;
}

// 0 to 4 are left, right, middle, X1 and X2; other numbers are ignored. Each button sets both its
// byte and its virtual-key flag.
void InputState::SetMouseButton(int button, bool down) {
  static constexpr int kVirtualKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1,
                                         VK_XBUTTON2};
  if (button < 0 || button >= static_cast<int>(std::size(kVirtualKeys))) return;
  std::lock_guard<std::mutex> guard(m_lock);
  m_mouse.buttons[button] = down ? 0x80 : 0;
  m_virtualKeys[kVirtualKeys[button]] = down;
}

MouseTotals InputState::Mouse() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_mouse;
}

// Motion, wheel, reader counts and joysticks stay as they are.
void InputState::ReleaseAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::fill(std::begin(m_keys), std::end(m_keys), 0);
  std::fill(std::begin(m_virtualKeys), std::end(m_virtualKeys), false);
  std::fill(std::begin(m_mouse.buttons), std::end(m_mouse.buttons), 0);
}

// A count, not a flag: two acquired devices of a kind need two releases before InputHold sees
// none.
void InputState::SetReaderAcquired(Reader reader, bool acquired) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_readers[static_cast<int>(reader)].acquired += acquired ? 1 : -1;
}

// Only ever grows; InputHold measures it against the value it had when the change arrived.
void InputState::CountRead(Reader reader) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_readers[static_cast<int>(reader)].reads;
}

InputState::Readers InputState::ReadersOf(Reader reader) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_readers[static_cast<int>(reader)];
}

// Reference-counted per instance ID: a second open only raises the count. SDL is searched and
// opened with the lock released. Counts are clamped to the snapshot's room, and a negative error
// count becomes 0. The values stay unset until RefreshJoysticks.
bool InputState::OpenJoystick(SDL_JoystickID id) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_joysticks.find(id);
    if (found != m_joysticks.end()) {
      ++found->second.references;
      return true;
    }
  }
  SDL_Joystick* joystick = nullptr;
  for (int index = 0; index < SDL_NumJoysticks() && !joystick; ++index)
    if (SDL_JoystickGetDeviceInstanceID(index) == id) joystick = SDL_JoystickOpen(index);
  if (!joystick) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  OpenJoystickEntry& entry = m_joysticks[id];
  entry.joystick = joystick;
  entry.references = 1;
  entry.snapshot.axisCount =
      std::clamp(SDL_JoystickNumAxes(joystick), 0, JoystickSnapshot::kMaxAxes);
  entry.snapshot.buttonCount =
      std::clamp(SDL_JoystickNumButtons(joystick), 0, JoystickSnapshot::kMaxButtons);
  entry.snapshot.hatCount =
      std::clamp(SDL_JoystickNumHats(joystick), 0, JoystickSnapshot::kMaxHats);
  entry.snapshot.attached = true;
  return true;
}

// An unknown ID is ignored; the SDL joystick is closed only when the last reference goes, outside
// the lock.
void InputState::CloseJoystick(SDL_JoystickID id) {
  SDL_Joystick* closing = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_joysticks.find(id);
    if (found == m_joysticks.end() || --found->second.references > 0) return;
    closing = found->second.joystick;
    m_joysticks.erase(found);
  }
  SDL_JoystickClose(closing);
}

// Copies SDL's current state into each snapshot, buttons as 0x80 or 0 like keys; only the counted
// axes, buttons and hats are read.
void InputState::RefreshJoysticks() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto& [id, entry] : m_joysticks) {
    JoystickSnapshot& snapshot = entry.snapshot;
    snapshot.attached = SDL_JoystickGetAttached(entry.joystick) == SDL_TRUE;
    for (int axis = 0; axis < snapshot.axisCount; ++axis)
      snapshot.axes[axis] = SDL_JoystickGetAxis(entry.joystick, axis);
    for (int button = 0; button < snapshot.buttonCount; ++button)
      snapshot.buttons[button] = SDL_JoystickGetButton(entry.joystick, button) ? 0x80 : 0;
    for (int hat = 0; hat < snapshot.hatCount; ++hat)
      snapshot.hats[hat] = SDL_JoystickGetHat(entry.joystick, hat);
  }
}

// A default snapshot for an ID that is not open.
JoystickSnapshot InputState::Joystick(SDL_JoystickID id) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_joysticks.find(id);
  return found == m_joysticks.end() ? JoystickSnapshot{} : found->second.snapshot;
}

// Only the held bit 0x8000 is ever set; the low bit is always 0.
SHORT GetAsyncKeyState(int vKey) {
  return InputState::Instance().IsVirtualKeyDown(vKey) ? static_cast<SHORT>(0x8000) : 0;
}
