/*
 * Holds what keyboards and mice share: the constructor records the enumerated instance's GUID,
 * type and name, the destructor unacquires and releases the DirectInput device, and ReachesGame
 * filters state changes before the game hears them.
 */
#include "input/InputDevice.h"

#include <cstdio>

#include "core/EngineLog.h"
#include "input/InputControllers.h"

CInputDevice::CInputDevice(CInputControllers* manager, const DIDEVICEINSTANCEA& instance, const char* source)
    : m_guidInstance(instance.guidInstance),
      m_pManager(manager),
      m_bDeviceType(GET_DIDEVICE_TYPE(instance.dwDevType)),
      m_bDeviceSubType(GET_DIDEVICE_SUBTYPE(instance.dwDevType)),
      m_szSource(source) {
  // The name is cut to 255 characters and always terminated.
  std::snprintf(m_szName, sizeof m_szName, "%.*s", static_cast<int>(sizeof m_szName - 1),
                instance.tszInstanceName);
}

CInputDevice::~CInputDevice() {
  if (m_pDevice) {
    m_pDevice->Unacquire();
    m_pDevice->Release();
  }
}

void CInputDevice::Log(LogLevelAt level, const char* format) const {
  LogTo(m_pManager->GetLog(), m_szSource, level, format, m_szName);
}

// With gameState 0x80 a release sets 0 and passes; with gameState 0 a release is dropped, since
// the game never heard that press.
bool CInputDevice::ReachesGame(BYTE& gameState, bool down, bool keptFromGame) {
  if (down) {
    if (keptFromGame) return false;
    gameState = 0x80;
    return true;
  }
  if ((gameState & 0x80) == 0) return false;
  gameState = 0;
  return true;
}
