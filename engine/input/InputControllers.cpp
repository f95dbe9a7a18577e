/*
 * Owns the DirectInput interface, a fixed table of up to kMaxDevices keyboards and mice, and a
 * background thread that polls the system keyboard and mouse. Init creates DirectInput and
 * enumerates devices; each one comes back through EnumerateDevice into AddDevice, and the thread
 * starts once a system keyboard or mouse is known. The thread, PollAllDevices, StoreDevice,
 * FreeDevices and the GUI key queue all take the recursive m_lock, so polls and main-thread calls
 * never interleave. Keys for the GUI library are queued during polls and injected outside the
 * lock. Shutdown or the destructor clears m_running and wakes the thread before the devices are
 * freed.
 */
#include "input/InputControllers.h"

#include <chrono>
#include <system_error>

#include "input/ConsoleControl.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "input/GuiInput.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "ZKDXGlobals.h"
#include "ZKDXInterface.h"
#include "dxerr9.h"

namespace {

constexpr const char* kSource = "InputControllers";

}  // namespace

// An interval over kMaxPollInterval becomes kFallbackPollInterval: 5000 gives 50, while 1000 stays
// 1000.
CInputControllers::CInputControllers(const InputControllersSettings& settings)
    : m_pTimer(settings.pTimer),
      m_pLog(settings.pLog),
      m_hInstance(settings.hInstance),
      m_hWnd(settings.hWnd),
      m_dwCooperativeFlags(settings.dwCooperativeFlags),
      m_dwPollInterval(settings.dwPollInterval > kMaxPollInterval ? kFallbackPollInterval
                                                                  : settings.dwPollInterval) {
  // Device Init stamps its change times from this clock, so it is reset before any device exists.
  if (m_pTimer) m_pTimer->Reset();
  if (m_pLog) m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- Initializing DInput\n");
}

CInputControllers::~CInputControllers() {
  // StopThread joins unless it runs on the input thread itself, where it returns with the thread
  // still joinable.
  if (m_thread.joinable()) StopThread();
  // Only the input thread itself gets here with its thread unjoined; it ends after this round.
  if (m_thread.joinable()) m_thread.detach();
  // Devices go before DirectInput, since each device's destructor unacquires and releases a device
  // made from m_pDirectInput.
  FreeDevices();
  if (m_pDirectInput) m_pDirectInput->Release();
}

UINT CInputControllers::Init() {
  HRESULT result = DirectInput8Create(m_hInstance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                      reinterpret_cast<LPVOID*>(&m_pDirectInput), nullptr);
  if (FAILED(result)) {
    // Nulling the out pointer keeps the destructor from releasing it and makes every device's Init
    // fail through GetDirectInput.
    m_pDirectInput = nullptr;
    if (m_pLog)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR!!! - Can't Creat DInput Inteface\n%s - %s\n", DXGetErrorString9A(result),
                  DXGetErrorDescription9A(result));
    return 0;
  }
  // Keyboards are enumerated first, so they take the lower table slots; `this` is the context
  // handed back to EnumerateDevice.
  m_pDirectInput->EnumDevices(DI8DEVCLASS_KEYBOARD, EnumerateDevice, this, DIEDFL_ATTACHEDONLY);
  m_pDirectInput->EnumDevices(DI8DEVCLASS_POINTER, EnumerateDevice, this, DIEDFL_ATTACHEDONLY);
  // With neither system device the thread would have nothing to poll, so Init reports success
  // without starting it.
  if (m_pSystemKeyboard == nullptr && m_pSystemMouse == nullptr) return 1;
  return StartThread(m_dwPollInterval);
}

// Returns AddDevice's value unchanged; DIENUM_STOP from a full table ends the enumeration.
BOOL CALLBACK CInputControllers::EnumerateDevice(LPCDIDEVICEINSTANCEA instance, LPVOID manager) {
  if (instance == nullptr || manager == nullptr) return DIENUM_CONTINUE;
  return static_cast<CInputControllers*>(manager)->AddDevice(*instance);
}

namespace {
const char kNoDevice[] = "Cant Allocate Memory For Device";
}  // namespace

BOOL CInputControllers::AddDevice(const DIDEVICEINSTANCEA& instance) {
  // This check is the only bound on the table, and StoreDevice relies on it.
  if (m_dwNumberOfDevices >= kMaxDevices) {
    if (m_pLog)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR!!! - Not Enough Entries For DInput Devices\n");
    return DIENUM_STOP;
  }
  CKeyboard* keyboard = nullptr;
  CMouse* mouse = nullptr;
  switch (GET_DIDEVICE_TYPE(instance.dwDevType)) {
    case DI8DEVTYPE_KEYBOARD:
      keyboard = NewOrFatal<CKeyboard>(kNoMemoryTitle, kNoDevice, this, instance);
      break;
    case DI8DEVTYPE_MOUSE: mouse = NewOrFatal<CMouse>(kNoMemoryTitle, kNoDevice, this, instance); break;
    default: return DIENUM_CONTINUE;
  }
  // Exactly one of the two pointers is set here, since every other device type returned above.
  const bool initialised = keyboard ? keyboard->Init() : mouse->Init();
  if (!initialised) {
    if (m_pLog)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR!!! - Cant Initialize Device\n");
    // Deleting the null one of the pair has no effect.
    delete keyboard;
    delete mouse;
    return DIENUM_CONTINUE;
  }
  // Only the first system device is polled by the thread, should the enumeration report two.
  if (keyboard && instance.guidInstance == GUID_SysKeyboard && m_pSystemKeyboard == nullptr)
    m_pSystemKeyboard = keyboard;
  if (mouse && instance.guidInstance == GUID_SysMouse && m_pSystemMouse == nullptr)
    m_pSystemMouse = mouse;
  // Every initialised device is stored, system or not, so PollAllDevices and FreeDevices reach all
  // of them.
  StoreDevice(keyboard ? static_cast<CInputDevice*>(keyboard) : mouse);
  return DIENUM_CONTINUE;
}

void CInputControllers::StoreDevice(CInputDevice* device) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pDevices[m_dwNumberOfDevices++] = device;
}

void CInputControllers::PollAllDevices() {
  // Each device's Poll takes this same lock again, which the recursive mutex allows.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (UINT i = 0; i < m_dwNumberOfDevices; ++i)
    if (m_pDevices[i]) m_pDevices[i]->Poll();
}

DWORD CInputControllers::GetCooperativeFlags() { return m_dwCooperativeFlags; }

DWORD CInputControllers::GetCooperativeLevel() const {
  // Flags 5 (bits 0 and 2) give DISCL_EXCLUSIVE | DISCL_BACKGROUND; flags 0 give
  // DISCL_NONEXCLUSIVE | DISCL_FOREGROUND.
  DWORD level = (m_dwCooperativeFlags & 1) ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE;
  if (m_dwCooperativeFlags & 2) level |= DISCL_NOWINKEY;
  level |= (m_dwCooperativeFlags & 4) ? DISCL_BACKGROUND : DISCL_FOREGROUND;
  return level;
}

float CInputControllers::GetTime() const { return m_pTimer ? m_pTimer->GetTime() : 0.0f; }

void CInputControllers::StopThread() {
  if (m_pLog) m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- Stopping DInput Thread\n");
  {
    // Clearing the flag under m_wakeLock means the thread cannot test its wait predicate and then
    // sleep through the notify.
    std::lock_guard<std::mutex> guard(m_wakeLock);
    m_running = false;
  }
  m_wake.notify_all();
  // A thread cannot join itself; std::thread::join would throw resource_deadlock_would_occur.
  if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
  m_thread.join();
}

UINT CInputControllers::StartThread(DWORD interval) {
  if (m_thread.joinable()) {
    // A second thread would poll the same devices; the running one stays.
    if (m_running) return 0;
    if (m_thread.get_id() == std::this_thread::get_id()) return 0;
    // A stopped thread not yet joined is joined here, because assigning over a joinable
    // std::thread calls std::terminate.
    m_thread.join();
  }
  // Unlike the constructor, no clamp is applied here.
  m_dwPollInterval = interval;
  // Set before the launch so ThreadMain's loop condition holds on its first test.
  m_running = true;
  try {
    m_thread = std::thread(&CInputControllers::ThreadMain, this);
  } catch (const std::system_error& error) {
    if (m_pLog)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR!!! Cant Create DInput Thread\n%s - %s\n", DXGetErrorString9A(E_FAIL),
                  error.what());
    m_running = false;
    return 0;
  }
  return 1;
}

CMouse* CInputControllers::GetMouse() { return m_pSystemMouse; }

CKeyboard* CInputControllers::GetKeyboard() { return m_pSystemKeyboard; }

UINT CInputControllers::Shutdown() {
  StopThread();
  // Called from the input thread, which is inside a poll and still using the devices, so freeing
  // is left to the destructor.
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) return 0;
  FreeDevices();
  return 1;
}

void CInputControllers::FreeDevices() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (UINT i = 0; i < m_dwNumberOfDevices; ++i) {
    delete m_pDevices[i];
    m_pDevices[i] = nullptr;
  }
  m_dwNumberOfDevices = 0;
  // Both point into the table just emptied.
  m_pSystemKeyboard = nullptr;
  m_pSystemMouse = nullptr;
  m_guiKeys.clear();
}

bool CInputControllers::WindowTakesInput() const {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(m_hWnd, &placement)) return false;
  // A minimised window, or one shown without activation, is not polled; a failed
  // GetWindowPlacement also skips the poll.
  return placement.showCmd != SW_SHOWMINIMIZED && placement.showCmd != SW_SHOWNOACTIVATE;
}

void CInputControllers::ThreadMain() {
  // Only the system keyboard and mouse are polled here, not the whole table; the interval is read
  // afresh each round.
  while (m_running) {
    if (WindowTakesInput()) {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      if (m_pSystemKeyboard) m_pSystemKeyboard->Poll();
      if (m_pSystemMouse) m_pSystemMouse->Poll();
      ++m_threadPolls;
    }
    // Counted even when the poll was skipped, so waiters see the thread wake.
    ++m_threadRounds;
    std::unique_lock<std::mutex> sleep(m_wakeLock);
    m_wake.wait_for(sleep, std::chrono::milliseconds(m_dwPollInterval),
                    [this] { return !m_running; });
  }
  if (m_pLog) m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- DInput Thread Exited\n");
}

void CInputControllers::SetGuiTarget(CGuiInput* gui, CConsoleControl* console) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_pGui = gui;
  m_pConsole = console;
  // Queued keys are dropped with the target so none reach a later one.
  if (m_pGui == nullptr) m_guiKeys.clear();
}

bool CInputControllers::GuiTakesKeys() const {
  // Called from the poll thread, so the console lock is read from the atomic copy.
  return m_pGui != nullptr && m_pConsole != nullptr &&
         !m_consoleLocked.load(std::memory_order_relaxed);
}

void CInputControllers::QueueGuiKey(uint32_t key, bool down) {
  // The keyboard poll already holds this lock; taking it again is allowed by the recursive mutex.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  try {
    m_guiKeys.push_back({key, down});
  } catch (const std::bad_alloc&) {
    // A key the console misses is better than a poll that fails.
  }
}

void CInputControllers::InjectQueuedGuiKeys() {
  std::vector<GuiKey> keys;
  CGuiInput* gui;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Swapping under the lock and injecting after it lets the thread keep polling while the GUI
    // library runs; keys queued after the swap wait for the next call.
    keys.swap(m_guiKeys);
    gui = m_pGui;
  }
  if (gui == nullptr) return;
  for (const GuiKey& key : keys) {
    if (key.down)
      gui->InjectKeyDown(key.key);
    else
      gui->InjectKeyUp(key.key);
  }
}
