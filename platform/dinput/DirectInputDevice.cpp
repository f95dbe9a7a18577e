/*
 * Implements IDirectInputDevice8A for the keyboard, the mouse or one joystick on top of the shared
 * InputState singleton. A device is set up with SetDataFormat and SetCooperativeLevel, then
 * Acquire. Each GetDeviceState or Poll first checks that the device is still acquired, in the
 * foreground and, for a joystick, attached; if not, it drops the acquisition. Keyboard bytes are
 * copied straight from InputState, mouse motion is a difference of running totals, and joystick
 * axes are rescaled per axis to ranges set through SetProperty. The object lists that EnumObjects
 * reports are rebuilt on each call by the helpers in the anonymous namespace.
 */
#include "DirectInputDevice.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "VirtualKeys.h"
#include "WindowTable.h"

namespace {

// Data1 and Data2 mark an instance GUID as a joystick's; JoystickFromGuid refuses any GUID whose
// marks differ.
constexpr DWORD kJoystickGuidData1 = 0x6A6F7973;  // our own family of joystick instance ids
constexpr WORD kJoystickGuidData2 = 0x5A4B;

// The three tables are indexed alike by axis number: entry i gives the type, name and DIJOYSTATE2
// offset of SDL axis i, so axes 6 and 7 both report as sliders at the two slider offsets.
const GUID* const kAxisTypes[JoystickSnapshot::kMaxAxes] = {
    &GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
    &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
const char* const kAxisNames[JoystickSnapshot::kMaxAxes] = {
    "X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation", "Slider", "Slider"};
const DWORD kAxisOffsets[JoystickSnapshot::kMaxAxes] = {
    DIJOFS_X,  DIJOFS_Y,  DIJOFS_Z,         DIJOFS_RX,
    DIJOFS_RY, DIJOFS_RZ, DIJOFS_SLIDER(0), DIJOFS_SLIDER(1)};

// Builds one entry for EnumObjects. dwType joins the type bits with the instance number, which is
// what SetRange matches for a DIPH_BYID request. A name longer than tszName is cut short by
// snprintf.
DIDEVICEOBJECTINSTANCEA MakeObject(const GUID& type, DWORD offset, DWORD typeBits, DWORD instance,
                                   const char* name) {
  DIDEVICEOBJECTINSTANCEA object = {};
  object.dwSize = sizeof object;
  object.guidType = type;
  object.dwOfs = offset;
  object.dwType = typeBits | DIDFT_MAKEINSTANCE(instance);
  std::snprintf(object.tszName, sizeof object.tszName, "%s", name);
  return object;
}

// Lists each DIK code from 1 to 255 that VirtualKeys maps to an SDL scancode; codes with no
// mapping are left out. The offset is the DIK code itself because it indexes the 256-byte key
// array that GetDeviceState fills.
std::vector<DIDEVICEOBJECTINSTANCEA> KeyboardObjects() {
  std::vector<DIDEVICEOBJECTINSTANCEA> objects;
  for (int dik = 1; dik < 256; ++dik) {
    SDL_Scancode scancode = VirtualKeys::ScancodeFromDik(static_cast<BYTE>(dik));
    if (scancode != SDL_SCANCODE_UNKNOWN)
      objects.push_back(
          MakeObject(GUID_Key, dik, DIDFT_PSHBUTTON, dik, SDL_GetScancodeName(scancode)));
  }
  return objects;
}

// Three relative axes and five buttons, with offsets inside DIMOUSESTATE2 so they match
// c_dfDIMouse2; button n sits at rgbButtons plus n.
std::vector<DIDEVICEOBJECTINSTANCEA> MouseObjects() {
  std::vector<DIDEVICEOBJECTINSTANCEA> objects = {
      MakeObject(GUID_XAxis, offsetof(DIMOUSESTATE2, lX), DIDFT_RELAXIS, 0, "X-axis"),
      MakeObject(GUID_YAxis, offsetof(DIMOUSESTATE2, lY), DIDFT_RELAXIS, 1, "Y-axis"),
      MakeObject(GUID_ZAxis, offsetof(DIMOUSESTATE2, lZ), DIDFT_RELAXIS, 2, "Wheel")};
  char name[32];
  for (int button = 0; button < 5; ++button) {
    std::snprintf(name, sizeof name, "Button %d", button);
    objects.push_back(MakeObject(GUID_Button, offsetof(DIMOUSESTATE2, rgbButtons) + button,
                                 DIDFT_PSHBUTTON, button, name));
  }
  return objects;
}

// Only the axes, buttons and hats the snapshot reports are listed, so the list follows the stick
// as it is at the time of the call. Instance numbers restart at 0 for each kind of object.
std::vector<DIDEVICEOBJECTINSTANCEA> JoystickObjects(const JoystickSnapshot& snapshot) {
  std::vector<DIDEVICEOBJECTINSTANCEA> objects;
  for (int axis = 0; axis < snapshot.axisCount; ++axis)
    objects.push_back(
        MakeObject(*kAxisTypes[axis], kAxisOffsets[axis], DIDFT_ABSAXIS, axis, kAxisNames[axis]));
  char name[32];
  for (int button = 0; button < snapshot.buttonCount; ++button) {
    std::snprintf(name, sizeof name, "Button %d", button);
    objects.push_back(
        MakeObject(GUID_Button, DIJOFS_BUTTON(button), DIDFT_PSHBUTTON, button, name));
  }
  for (int hat = 0; hat < snapshot.hatCount; ++hat) {
    std::snprintf(name, sizeof name, "POV %d", hat);
    objects.push_back(MakeObject(GUID_POV, DIJOFS_POV(hat), DIDFT_POV, hat, name));
  }
  return objects;
}

// SDL's -32768..32767 onto [min, max], rounded, with both ends reached exactly.
LONG ScaleAxis(int16_t raw, LONG min, LONG max) {
  // The arithmetic is done in 64 bits so that span times 65535 cannot overflow. With the default
  // 0..65535, raw -32768 gives 0, raw 0 gives (32768*65535+32767)/65535 = 32768, and raw 32767
  // gives 65535. With -1000..1000, raw 0 gives -1000 + 65568767/65535 = -1000 + 1000 = 0.
  const int64_t span = static_cast<int64_t>(max) - min;
  return static_cast<LONG>(min + ((static_cast<int64_t>(raw) + 32768) * span + 32767) / 65535);
}

// Hundredths of degrees clockwise from north; centred is 0xFFFFFFFF.
DWORD PovFromHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // SDL_HAT_CENTERED, and any value not listed above, reports as centred.
    default: return 0xFFFFFFFFu;
  }
}

}  // namespace

// Mouse devices start in relative axis mode and the others start absolute. The mouse totals taken
// here are the origin for absolute reads and the starting point for relative ones.
DirectInputDevice::DirectInputDevice(Kind kind, SDL_JoystickID joystick)
    : m_kind(kind), m_joystick(joystick), m_relativeAxes(kind == Kind::Mouse) {
  m_mouseAtCreation = m_mouseAtLastRead = InputState::Instance().Mouse();
}

// Unacquiring first keeps InputState's reader counts balanced. A joystick device also closes the
// joystick its creator opened.
DirectInputDevice::~DirectInputDevice() {
  SetAcquiredLocked(false);
  if (m_kind == Kind::Joystick) InputState::Instance().CloseJoystick(m_joystick);
}

// Returns early when nothing changes, so each keyboard or mouse device is counted at most once per
// acquisition; joystick devices keep no reader count.
void DirectInputDevice::SetAcquiredLocked(bool acquired) {
  if (acquired == m_acquired) return;
  m_acquired = acquired;
  if (m_kind == Kind::Keyboard)
    InputState::Instance().SetReaderAcquired(InputState::Reader::Keyboard, acquired);
  else if (m_kind == Kind::Mouse)
    InputState::Instance().SetReaderAcquired(InputState::Reader::Mouse, acquired);
}

// Packs the id big-endian into the last four bytes of Data4 and leaves the first four zero, so id
// 5 gives Data4 = 0,0,0,0,0,0,0,5. Negative ids pass through uint32_t: -1 gives four 0xFF bytes,
// and JoystickFromGuid turns them back into -1.
GUID DirectInputDevice::JoystickInstanceGuid(SDL_JoystickID id) {
  const uint32_t value = static_cast<uint32_t>(id);
  return GUID{kJoystickGuidData1,
              kJoystickGuidData2,
              0,
              {0, 0, 0, 0, static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16),
               static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)}};
}

// Inverse of JoystickInstanceGuid. A GUID with other marks or nonzero leading Data4 bytes is
// refused and leaves id untouched.
bool DirectInputDevice::JoystickFromGuid(REFGUID guid, SDL_JoystickID& id) {
  if (guid.Data1 != kJoystickGuidData1 || guid.Data2 != kJoystickGuidData2 || guid.Data3 != 0)
    return false;
  const BYTE* bytes = guid.Data4;
  if (bytes[0] || bytes[1] || bytes[2] || bytes[3]) return false;
  id = static_cast<SDL_JoystickID>((static_cast<uint32_t>(bytes[4]) << 24) |
                                   (static_cast<uint32_t>(bytes[5]) << 16) |
                                   (static_cast<uint32_t>(bytes[6]) << 8) | bytes[7]);
  return true;
}

// Only IUnknown and IDirectInputDevice8A are answered, both with this same object and one added
// reference.
HRESULT DirectInputDevice::QueryInterface(REFIID riid, void** ppvObj) {
  if (!ppvObj) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirectInputDevice8A) {
    AddRef();
    *ppvObj = static_cast<IDirectInputDevice8A*>(this);
    return S_OK;
  }
  *ppvObj = nullptr;
  return E_NOINTERFACE;
}

ULONG DirectInputDevice::AddRef() { return ++m_references; }

// The object deletes itself when the last reference goes; the destructor is protected, so Release
// is the only way to destroy it.
ULONG DirectInputDevice::Release() {
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

// Each kind accepts exactly one predefined format: c_dfDIKeyboard for the keyboard, c_dfDIMouse2
// for the mouse and c_dfDIJoystick2 for a joystick.
const DIDATAFORMAT& DirectInputDevice::OwnFormat() const {
  switch (m_kind) {
    case Kind::Keyboard: return c_dfDIKeyboard;
    case Kind::Mouse: return c_dfDIMouse2;
    default: return c_dfDIJoystick2;
  }
}

// A device without DISCL_FOREGROUND always counts as in the foreground. Otherwise the window given
// to SetCooperativeLevel must be WindowTable's foreground window.
bool DirectInputDevice::IsForegroundLocked() const {
  return !(m_cooperation & DISCL_FOREGROUND) || WindowTable::Instance().Foreground() == m_window;
}

// Losing the foreground or the joystick clears m_acquired, so later calls answer DIERR_NOTACQUIRED
// until Acquire succeeds again.
HRESULT DirectInputDevice::CheckReadableLocked() {
  if (!m_acquired) return DIERR_NOTACQUIRED;
  if (!IsForegroundLocked() ||
      (m_kind == Kind::Joystick && !InputState::Instance().Joystick(m_joystick).attached)) {
    SetAcquiredLocked(false);
    return DIERR_INPUTLOST;
  }
  return DI_OK;
}

// Only the kind's own format is accepted, either by address or as a byte-for-byte copy of its
// DIDATAFORMAT. Any other layout is refused, because the read functions fill only the fixed
// structures.
HRESULT DirectInputDevice::SetDataFormat(LPCDIDATAFORMAT lpdf) {
  if (!lpdf) return DIERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_acquired) return DIERR_ACQUIRED;
  const DIDATAFORMAT& own = OwnFormat();
  if (lpdf != &own && std::memcmp(lpdf, &own, sizeof own) != 0) return DIERR_INVALIDPARAM;
  m_formatSet = true;
  return DI_OK;
}

// Exactly one of exclusive or nonexclusive must be set, and exactly one of foreground or
// background. These checks run before the lock because they read no device state.
HRESULT DirectInputDevice::SetCooperativeLevel(HWND hwnd, DWORD dwFlags) {
  const DWORD access = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD place = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  if (access == 0 || access == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || place == 0 ||
      place == (DISCL_FOREGROUND | DISCL_BACKGROUND))
    return DIERR_INVALIDPARAM;
  // The original refuses a keyboard that would be exclusive even in the background.
  if (m_kind == Kind::Keyboard && access == DISCL_EXCLUSIVE && place == DISCL_BACKGROUND)
    return DIERR_UNSUPPORTED;
  // A background nonexclusive device may pass any window handle. Foreground or exclusive use needs
  // a real window, since IsForegroundLocked compares against it.
  if ((place == DISCL_FOREGROUND || access == DISCL_EXCLUSIVE) && !IsWindow(hwnd)) return E_HANDLE;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_acquired) return DIERR_ACQUIRED;
  m_cooperation = dwFlags;
  m_window = hwnd;
  return DI_OK;
}

HRESULT DirectInputDevice::SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) {
  if (!pdiph || pdiph->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
  // Axis mode can only be set for the whole device. It changes how ReadMouse measures motion;
  // joystick reads do not consult it.
  if (rguidProp == DIPROP_AXISMODE) {
    if (pdiph->dwSize != sizeof(DIPROPDWORD) || pdiph->dwHow != DIPH_DEVICE || pdiph->dwObj != 0)
      return DIERR_INVALIDPARAM;
    const DWORD mode = reinterpret_cast<const DIPROPDWORD*>(pdiph)->dwData;
    if (mode != DIPROPAXISMODE_ABS && mode != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_acquired) return DIERR_ACQUIRED;
    m_relativeAxes = mode == DIPROPAXISMODE_REL;
    return DI_OK;
  }
  if (rguidProp == DIPROP_RANGE) {
    if (pdiph->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
    return SetRange(*reinterpret_cast<const DIPROPRANGE*>(pdiph));
  }
  return DIERR_UNSUPPORTED;
}

// DIPH_DEVICE sets every axis the stick has. DIPH_BYID matches the id EnumObjects reports and
// DIPH_BYOFFSET the DIJOFS offset, so DIJOFS_Y picks axis 1; both stop at the first match. Axes
// beyond the snapshot's axisCount cannot be matched and keep their range.
HRESULT DirectInputDevice::SetRange(const DIPROPRANGE& range) {
  if (m_kind != Kind::Joystick) return DIERR_UNSUPPORTED;
  if (range.lMin >= range.lMax) return DIERR_INVALIDPARAM;
  const JoystickSnapshot snapshot = InputState::Instance().Joystick(m_joystick);
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_acquired) return DIERR_ACQUIRED;
  const DIPROPHEADER& header = range.diph;
  for (int axis = 0; axis < snapshot.axisCount; ++axis) {
    const DWORD id = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(axis);
    const bool chosen = header.dwHow == DIPH_DEVICE ||
                        (header.dwHow == DIPH_BYID && header.dwObj == id) ||
                        (header.dwHow == DIPH_BYOFFSET && header.dwObj == kAxisOffsets[axis]);
    if (!chosen) continue;
    m_ranges[axis] = {range.lMin, range.lMax};
    if (header.dwHow != DIPH_DEVICE) return DI_OK;
  }
  // A stick with no axes still succeeds with DIPH_DEVICE. A specific object that is not found
  // gives DIERR_OBJECTNOTFOUND, and any other dwHow is invalid.
  if (header.dwHow == DIPH_DEVICE) return DI_OK;
  return header.dwHow == DIPH_BYID || header.dwHow == DIPH_BYOFFSET ? DIERR_OBJECTNOTFOUND
                                                                    : DIERR_INVALIDPARAM;
}

HRESULT DirectInputDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA lpCallback, LPVOID pvRef,
                                       DWORD dwFlags) {
  if (!lpCallback) return DIERR_INVALIDPARAM;
  std::vector<DIDEVICEOBJECTINSTANCEA> objects;
  switch (m_kind) {
    case Kind::Keyboard: objects = KeyboardObjects(); break;
    case Kind::Mouse: objects = MouseObjects(); break;
    case Kind::Joystick:
      objects = JoystickObjects(InputState::Instance().Joystick(m_joystick));
      break;
  }
  // Only the type bits of dwFlags are used. DIDFT_ALL (0) lists everything; otherwise an object
  // passes when its type shares a bit with the mask, so DIDFT_AXIS takes both absolute and
  // relative axes.
  const DWORD wanted = dwFlags & 0xFF;
  // The callback runs without the lock: it usually sets properties on this device.
  for (const DIDEVICEOBJECTINSTANCEA& object : objects) {
    if (wanted != DIDFT_ALL && !(DIDFT_GETTYPE(object.dwType) & wanted)) continue;
    if (lpCallback(&object, pvRef) == DIENUM_STOP) break;
  }
  return DI_OK;
}

// SetDataFormat must have succeeded first. An already acquired device answers DI_NOEFFECT without
// touching the reader count.
HRESULT DirectInputDevice::Acquire() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_formatSet) return DIERR_INVALIDPARAM;
  if (m_acquired) return DI_NOEFFECT;
  // Never DIERR_INPUTLOST here: callers retry Acquire for as long as it answers that.
  if (!IsForegroundLocked()) return DIERR_OTHERAPPHASPRIO;
  if (m_kind == Kind::Joystick && !InputState::Instance().Joystick(m_joystick).attached)
    return DIERR_UNPLUGGED;
  // Motion from before the acquisition is not reported.
  if (m_kind == Kind::Mouse) m_mouseAtLastRead = InputState::Instance().Mouse();
  SetAcquiredLocked(true);
  return DI_OK;
}

HRESULT DirectInputDevice::Unacquire() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_acquired) return DI_NOEFFECT;
  SetAcquiredLocked(false);
  return DI_OK;
}

// Keyboard and mouse answer DI_NOEFFECT and a joystick answers DI_OK. Any of them may first lose
// its acquisition in CheckReadableLocked.
HRESULT DirectInputDevice::Poll() {
  std::lock_guard<std::mutex> guard(m_lock);
  HRESULT readable = CheckReadableLocked();
  if (FAILED(readable)) return readable;
  return m_kind == Kind::Joystick ? DI_OK : DI_NOEFFECT;
}

HRESULT DirectInputDevice::GetDeviceState(DWORD cbData, LPVOID lpvData) {
  // The buffer size must equal the format's dwDataSize exactly, for example 256 bytes for the
  // keyboard or sizeof(DIMOUSESTATE2) for the mouse.
  if (!lpvData || cbData != OwnFormat().dwDataSize) return DIERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(m_lock);
  HRESULT readable = CheckReadableLocked();
  if (FAILED(readable)) return readable;
  switch (m_kind) {
    case Kind::Keyboard: ReadKeyboard(static_cast<BYTE*>(lpvData)); break;
    case Kind::Mouse: ReadMouse(*static_cast<DIMOUSESTATE2*>(lpvData)); break;
    case Kind::Joystick:
      ReadJoystick(InputState::Instance().Joystick(m_joystick),
                   *static_cast<DIJOYSTATE2*>(lpvData));
      break;
  }
  return DI_OK;
}

void DirectInputDevice::ReadKeyboard(BYTE* keys) {
  InputState::Instance().CopyKeyBytes(keys);
  InputState::Instance().CountRead(InputState::Reader::Keyboard);
}

void DirectInputDevice::ReadMouse(DIMOUSESTATE2& state) {
  // m_mouseAtLastRead advances on every read, absolute or relative. For example, with x totals of
  // 120 at creation, 150 at the last read and 170 now, relative mode gives lX 20 and absolute mode
  // gives 50.
  const MouseTotals now = InputState::Instance().Mouse();
  InputState::Instance().CountRead(InputState::Reader::Mouse);
  // Relative: the motion since this device's last read; absolute: since it was made.
  const MouseTotals& from = m_relativeAxes ? m_mouseAtLastRead : m_mouseAtCreation;
  state.lX = static_cast<LONG>(now.x - from.x);
  state.lY = static_cast<LONG>(now.y - from.y);
  state.lZ = static_cast<LONG>(now.wheel - from.wheel);
  std::memcpy(state.rgbButtons, now.buttons, sizeof state.rgbButtons);
  m_mouseAtLastRead = now;
}

void DirectInputDevice::ReadJoystick(const JoystickSnapshot& snapshot, DIJOYSTATE2& state) const {
  // Fields not written below, such as velocities and forces, stay zero.
  state = {};
  LONG* const axes[JoystickSnapshot::kMaxAxes] = {
      &state.lX,  &state.lY,  &state.lZ,           &state.lRx,
      &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
  // Axes the stick lacks rest in the middle of their range.
  for (int axis = 0; axis < JoystickSnapshot::kMaxAxes; ++axis)
    *axes[axis] = ScaleAxis(axis < snapshot.axisCount ? snapshot.axes[axis] : 0, m_ranges[axis].min,
                            m_ranges[axis].max);
  // Only four POV slots exist, and hats the stick lacks report centred.
  for (int hat = 0; hat < 4; ++hat)
    state.rgdwPOV[hat] = hat < snapshot.hatCount ? PovFromHat(snapshot.hats[hat]) : 0xFFFFFFFFu;
  // All of rgbButtons is copied from the snapshot, whatever its buttonCount.
  std::memcpy(state.rgbButtons, snapshot.buttons, sizeof state.rgbButtons);
}
