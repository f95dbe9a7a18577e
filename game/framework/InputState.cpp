/*
 * Collects keyboard and mouse input from two sides: engine callbacks on the input thread and the
 * game's own polling. Key callbacks write g_dwIncomingKeys and the last key and character. Mouse
 * callbacks are counted, and once enough have arrived the core switches to threaded mouse mode,
 * after which polled button values are dropped. In both paths, a button press that began while the
 * console had the pointer is withheld from the game until it is released.
 */
#include "framework/InputState.h"

#include <windows.h>

#include <mutex>

#include "ZKDXInterface.h"
#include "framework/EngineGlobals.h"
#include "framework/GameCore.h"

geKeyTable g_dwIncomingKeys;
geKeyTable g_dwCurrentKeys;
geKeyTable g_dwLastKeys;
std::atomic<BYTE> g_cLastChar{0};
std::atomic<DWORD> g_dwLastKey{0};
std::atomic<DWORD> g_dwMouseCallbacks{0};
std::atomic<DWORD> g_dwPreviousMouseCallbacks{0};

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr UINT kLeftButtonAction = 0x200;
constexpr UINT kRightButtonAction = 0x201;

// The buttons as the input thread last reported them. It reports changes from what it saw
// before, so when its callbacks take the buttons over from the frame's polling they start from
// these: a press only the polling saw would otherwise never be let go.
DWORD s_dwReportedLeft = 0;
DWORD s_dwReportedRight = 0;
// Keeps the frame's polling and the input thread from writing the buttons at once.
std::mutex s_buttonsLock;

// The callbacks own the buttons only in threaded mode and once at least one callback has been
// counted.
bool CallbacksOwnButtons(const geCGameCore& core) {
  return (core.GetFlags() & geCGameCore::kFlagThreadedMouse) &&
         g_dwMouseCallbacks.load(kRelaxed) != 0;
}

}  // namespace

bool geConsoleHasPointer() {
  CInputControllersInterface* pInput =
      g_pZeKorb ? g_pZeKorb->GetInputControllersInterface() : nullptr;
  CMouseInterface* pMouse = pInput ? pInput->GetMouse() : nullptr;
  return pMouse && pMouse->ConsoleHasPointer() != 0;
}

bool geButtonReachesGame(int nVirtualKey, bool bDown) {
  // The mouse buttons' virtual keys are 1 (left), 2 (right) and 4 to 6 (middle, extra ones).
  struct PolledPress {
    bool bDown = false;
    bool bKept = false;  // begun while the console had the pointer
  };
  static PolledPress s_presses[8];
  std::lock_guard<std::mutex> guard(s_buttonsLock);
  // Keys outside the table pass through unchanged.
  if (nVirtualKey < 0 || nVirtualKey >= 8) return bDown;
  PolledPress& press = s_presses[nVirtualKey];
  // The console check is made only on the press edge: a left press begun while the console has the
  // pointer gives false for as long as it is held, even after the pointer leaves, and true again
  // on release.
  if (bDown && !press.bDown) press.bKept = geConsoleHasPointer();
  press.bDown = bDown;
  return !(bDown && press.bKept);
}

bool geAsyncButtonDown(int nVirtualKey) {
  const bool bDown = (GetAsyncKeyState(nVirtualKey) & 0x8000) != 0;
  // The high bit of GetAsyncKeyState's result means the key is down now.
  return geButtonReachesGame(nVirtualKey, bDown) && bDown;
}

void geStorePolledButtons(geCGameCore& core, DWORD dwLeft, DWORD dwRight) {
  // These checks run before the lock is taken, because geButtonReachesGame takes the same
  // non-recursive mutex.
  const DWORD dwGameLeft = geButtonReachesGame(VK_LBUTTON, dwLeft != 0) ? dwLeft : 0;
  const DWORD dwGameRight = geButtonReachesGame(VK_RBUTTON, dwRight != 0) ? dwRight : 0;
  std::lock_guard<std::mutex> guard(s_buttonsLock);
  if (CallbacksOwnButtons(core)) return;
  geMouseStatus& status = *core.GetMouseStatus();
  status.dwLeft.store(dwGameLeft, kRelaxed);
  status.dwRight.store(dwGameRight, kRelaxed);
}

void geCopyKeyTable(geKeyTable& to, const geKeyTable& from) {
  for (int i = 0; i < kKeyTableSize; ++i) to[i].store(from[i].load(kRelaxed), kRelaxed);
}

void geClearKeyTable(geKeyTable& table) {
  for (auto& entry : table) entry.store(0, kRelaxed);
}

void geClearMouseStatus(geMouseStatus& status) {
  for (auto* word : {&status.dwMouseX, &status.dwMouseY, &status.dwLeft, &status.dwRight,
                     &status.dwMiddle, &status.dwLastLeft, &status.dwLastRight,
                     &status.dwLastMiddle})
    word->store(0, kRelaxed);
  status.fMouseX.store(0.0f, kRelaxed);
  status.fMouseY.store(0.0f, kRelaxed);
}

void geReadCursor(geMouseStatus& status, DWORD dwWidth, DWORD dwHeight) {
  POINT point = {0, 0};
  GetCursorPos(&point);
  status.dwMouseX.store(static_cast<DWORD>(point.x), kRelaxed);
  status.dwMouseY.store(static_cast<DWORD>(point.y), kRelaxed);
  // Coordinates are also stored as fractions of the size, 320 of 640 giving 0.5; a zero size gives
  // 0.
  status.fMouseX.store(dwWidth ? static_cast<float>(point.x) / dwWidth : 0.0f, kRelaxed);
  status.fMouseY.store(dwHeight ? static_cast<float>(point.y) / dwHeight : 0.0f, kRelaxed);
}

void OnMouseInput(UINT dwAction, float, UINT dwValue) {
  geCGameCore* pCore = g_pGameCore;
  if (!pCore || !g_pZeKorb) return;
  geMouseStatus& status = *pCore->GetMouseStatus();
  std::lock_guard<std::mutex> guard(s_buttonsLock);
  // The reported state is kept before the handover below so that the handover starts from it.
  if (dwAction == kLeftButtonAction) s_dwReportedLeft = dwValue;
  if (dwAction == kRightButtonAction) s_dwReportedRight = dwValue;
  const DWORD dwCount = g_dwMouseCallbacks.load(kRelaxed);
  // The switch happens on the third callback, when two were already counted, or on any later one
  // while the threaded flag is clear.
  if (dwCount == 2 || (dwCount > 2 && !(pCore->GetFlags() & geCGameCore::kFlagThreadedMouse))) {
    pCore->GetLogger().Log("-Using Normal threaded mouse callbacks\n");
    pCore->SetFlag(geCGameCore::kFlagThreadedMouse, true);
    status.dwLeft.store(s_dwReportedLeft, kRelaxed);
    status.dwRight.store(s_dwReportedRight, kRelaxed);
  }
  g_dwPreviousMouseCallbacks.store(dwCount, kRelaxed);
  g_dwMouseCallbacks.store(dwCount + 1, kRelaxed);
  pCore->ReadCursor();
  // The action's own value is written last, over the copied state.
  if (dwAction == kLeftButtonAction) status.dwLeft.store(dwValue, kRelaxed);
  if (dwAction == kRightButtonAction) status.dwRight.store(dwValue, kRelaxed);
}

void OnKeyInput(UINT dwKey, UINT dwValue) {
  // Keys of 256 or above are not stored but still become the last key; a release sets the last key
  // to 0.
  if (dwKey < 256) g_dwIncomingKeys[dwKey].store(dwValue, kRelaxed);
  g_dwLastKey.store(dwValue ? dwKey : 0, kRelaxed);
}

void OnCharInput(UINT dwCharacter) { g_cLastChar.store(static_cast<BYTE>(dwCharacter), kRelaxed); }
