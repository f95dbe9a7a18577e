/*
 * Implements the engine's sound server. The constructor lists the output devices, through
 * DirectSound or waveOut. Init opens the chosen device at 44100 Hz, 16-bit stereo; for DirectSound
 * it also makes the primary buffer, the refill thread and the voice manager. LoadStream picks a
 * sound class by file extension and appends the sound to a doubly linked list, which the thread
 * refills every kRefillPeriod ms through UpdateStreams, under the recursive stream lock that also
 * guards the output counters. Deinit stops the thread but keeps the device, and the next Init or
 * the destructor retires it through RetireOutput. HoldOutput and LetOutputGo count holders, so a
 * retired device, its voices and its listener are freed only when the count reaches zero.
 */
#include "sound/Tonaris.h"

#include <dxerr9.h>
#include <mmsystem.h>
#include <windows.h>
#include <zkcrt.h>

#include <cstring>

#include "ZKDXGlobals.h"
#include "core/FatalError.h"
#include "core/FileNames.h"
#include "sound/Mp3Stream.h"
#include "sound/OggStream.h"
#include "sound/SoundLog.h"
#include "sound/TonarisListener.h"
#include "sound/VoiceManager.h"
#include "sound/WaveStream.h"

namespace {

// Source tags that the log writes before each message.
const char kFunctions[] = "QmrSoundFunctions";
const char kDirectSound[] = "QmrSoundDSound";
const char kListenerFunctions[] = "QMRSoundFunctions";
// Takes the DirectX error name and then its description.
const char kStepFailed[] = "  - FAILED\nERROR! - %s - %s\n";

constexpr DWORD kSampleRate = 44100;
constexpr WORD kChannels = 2;
constexpr WORD kBitsPerSample = 16;
// 2 channels * 16 bits / 8 = 4 bytes per frame, so one second of output is 44100 * 4 = 176400
// bytes.
constexpr WORD kBlockAlign = kChannels * kBitsPerSample / 8;

// Config flags.
constexpr DWORD kForceSoftwareMixing = 1;
// Asks for 3D control on the primary buffer; without it GetListenerInterface cannot obtain a
// listener.
constexpr DWORD kPrimary3D = 2;
// A least-buffer count of 0 means this many.
constexpr DWORD kDefaultLeastBuffers = 8;

// Maps a lower-cased extension to the class that LoadStream makes.
struct StreamRow {
  const char* extension;
  CTonaris::StreamKind kind;
};

// Sound files are chosen by the first three characters of their extension, lower-cased.
const StreamRow kStreamRows[] = {{"ogg", CTonaris::kOggStream},
                                 {"wav", CTonaris::kWaveStream},
                                 {"mp3", CTonaris::kMp3Stream}};

// DirectX error helpers; every failure message in this file shows both the name and the
// description.
const char* ErrorName(HRESULT result) { return DXGetErrorString9A(result); }
const char* ErrorDescription(HRESULT result) { return DXGetErrorDescription9A(result); }

}  // namespace

// The waveOut mode is fixed at 0u, so the ignored argument never reaches the server and only
// DirectSound servers are made.
UINT CreateTonarisInterface(HWND window, UINT /*ignored*/, UINT useLogs,
                            TonarisInterface** server) {
  CTonaris* made = NewOrFatal<CTonaris>(CTonaris::kOutOfMemoryTitle, CTonaris::kOutOfMemoryText,
                                        window, 0u, useLogs);
  // A null `server` drops the pointer, and the made server is never freed.
  if (server) *server = made;
  return 1;
}

// --- construction ---

CTonaris::CTonaris(HWND window, UINT waveOutMode, UINT useLogs)
    : m_hWnd(window ? window : GetForegroundWindow()), m_dwWaveOutMode(waveOutMode) {
  // The log is opened before enumeration so that enumeration failures are recorded.
  m_pLog = GetSoundLog();
  m_pLog->Open(useLogs);
  // The mode is fixed for the server's life; Init, Deinit, Play and the volume calls all branch on
  // it.
  if (m_dwWaveOutMode)
    EnumerateWaveOutDevices();
  else
    EnumerateDirectSoundDevices();
  m_pLog->Write(kFunctions, "- Found Devices:\n");
  for (UINT i = 0; i < m_dwNumberOfDevices; ++i)
    m_pLog->Write(kFunctions, "  - %s\n", m_pDevices[i].szDescription);
}

// The order matters: the refill thread must be gone before outputs are freed, because
// UpdateStreams walks sounds that use them.
CTonaris::~CTonaris() {
  m_dwRunning = 0;
  m_WaveOut.CloseWaveOut();
  if (m_hThread) StopSoundThread();
  RetireOutput();
  // Outputs still held by unreleased sounds are freed here anyway, since the server is going away.
  for (const RetiredOutput& output : m_RetiredOutputs) FreeOutput(output);
  // Runs after the loop above because FreeOutput appends listeners to this list.
  for (CTonarisListener* listener : m_DetachedListeners) delete listener;
  if (m_hThreadWake) CloseHandle(m_hThreadWake);
  // pGuid stays null for a device that was enumerated without a GUID.
  for (UINT i = 0; i < m_dwNumberOfDevices; ++i) delete m_pDevices[i].pGuid;
  delete[] m_pDevices;
}

// Two passes: the first counts devices to size the table, the second fills it through AddDevice.
void CTonaris::EnumerateDirectSoundDevices() {
  m_pLog->Write(kFunctions, "- Using DSound\n");
  UINT count = 0;
  if (FAILED(DirectSoundEnumerateA(CountDevice, &count))) {
    m_pLog->Write(kFunctions, "Can't Enumerate Sound Devices\n");
    return;
  }
  m_pDevices = NewArrayOrFatal<SoundDevice>(kOutOfMemoryTitle, kOutOfMemoryText, count);
  m_dwDeviceCapacity = count;
  // The result is not checked; AddDevice ends the enumeration once the table is full.
  DirectSoundEnumerateA(AddDevice, this);
  // Caps are read only for the records that were filled.
  for (UINT i = 0; i < m_dwNumberOfDevices; ++i) ReadDeviceCaps(m_pDevices[i]);
}

// Returning TRUE continues the enumeration.
BOOL CTonaris::CountDevice(LPGUID, LPCSTR, LPCSTR, LPVOID count) {
  ++*static_cast<UINT*>(count);
  return TRUE;
}

// Returning FALSE ends the enumeration early.
BOOL CTonaris::AddDevice(LPGUID guid, LPCSTR description, LPCSTR, LPVOID server) {
  CTonaris* self = static_cast<CTonaris*>(server);
  // The device list may have grown since it was counted; the table keeps its first size.
  if (self->m_dwNumberOfDevices >= self->m_dwDeviceCapacity) return FALSE;
  SoundDevice& device = self->m_pDevices[self->m_dwNumberOfDevices];
  // A null GUID, the default device, leaves pGuid null, and DirectSoundCreate8 takes null as the
  // default device.
  if (guid) device.pGuid = NewOrFatal<GUID>(kOutOfMemoryTitle, kOutOfMemoryText, *guid);
  // Truncates to the record's size and always terminates it; a null description becomes an empty
  // one.
  snprintf(device.szDescription, sizeof device.szDescription, "%s", description ? description : "");
  ++self->m_dwNumberOfDevices;
  return TRUE;
}

// Opens a throwaway device only to read its caps, and releases it on every path past creation. On
// any failure dwCapsValid and the counts are not written.
void CTonaris::ReadDeviceCaps(SoundDevice& device) {
  IDirectSound8* directSound = nullptr;
  HRESULT result = DirectSoundCreate8(device.pGuid, &directSound, nullptr);
  if (FAILED(result)) {
    m_pLog->Write(kFunctions, "Can't Initialize DSound For %s\n%s - %s", device.szDescription,
                  ErrorName(result), ErrorDescription(result));
    return;
  }
  DSCAPS caps = {};
  caps.dwSize = sizeof caps;
  result = directSound->GetCaps(&caps);
  if (FAILED(result)) {
    m_pLog->Write(kFunctions, "Can't Get DSound Caps For %s\n%s - %s", device.szDescription,
                  ErrorName(result), ErrorDescription(result));
  } else if (caps.dwPrimaryBuffers == 0) {
    m_pLog->Write(kFunctions, "No Primary Buffers For %s\n", device.szDescription);
  } else {
    device.dwFreeHwMixingStreamingBuffers = caps.dwFreeHwMixingStreamingBuffers;
    device.dwFreeHwMixingStaticBuffers = caps.dwFreeHwMixingStaticBuffers;
    device.dwMaxHwMixingAllBuffers = caps.dwMaxHwMixingAllBuffers;
    device.dwMaxHw3DAllBuffers = caps.dwMaxHw3DAllBuffers;
    device.dwFreeHw3DStreamingBuffers = caps.dwFreeHw3DStreamingBuffers;
    device.dwFreeHw3DStaticBuffers = caps.dwFreeHw3DStaticBuffers;
    device.dwFreeHwMemBytes = caps.dwFreeHwMemBytes;
    device.dwCapsValid = 1;
  }
  directSound->Release();
}

// A device whose caps cannot be read is skipped, so a record's index can differ from its waveOut
// id; uWaveOutId keeps the real id.
void CTonaris::EnumerateWaveOutDevices() {
  m_pLog->Write(kFunctions, "- Using WaveOut\n");
  const UINT count = waveOutGetNumDevs();
  m_pDevices = NewArrayOrFatal<SoundDevice>(kOutOfMemoryTitle, kOutOfMemoryText, count);
  m_dwDeviceCapacity = count;
  for (UINT id = 0; id < count; ++id) {
    WAVEOUTCAPSA caps = {};
    if (waveOutGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    SoundDevice& device = m_pDevices[m_dwNumberOfDevices++];
    // The precision bounds the read to szPname, even if the name fills it without a terminator.
    snprintf(device.szDescription, sizeof device.szDescription, "%.*s",
             static_cast<int>(sizeof caps.szPname), caps.szPname);
    device.uWaveOutId = id;
  }
}

// --- device queries ---

const SoundDevice* CTonaris::DeviceAt(UINT device) const {
  // Every device query goes through this bounds check.
  return device < m_dwNumberOfDevices ? &m_pDevices[device] : nullptr;
}

// A single helper serves every count query, picking the field through a member pointer.
UINT CTonaris::DeviceCount(UINT device, DWORD SoundDevice::*count) const {
  const SoundDevice* record = DeviceAt(device);
  return record ? record->*count : 0;
}

const char* CTonaris::GetDeviceName(UINT device) {
  const SoundDevice* record = DeviceAt(device);
  return record ? record->szDescription : nullptr;
}

UINT CTonaris::GetDeviceFreeHw3DStaticBuffers(UINT device) {
  return DeviceCount(device, &SoundDevice::dwFreeHw3DStaticBuffers);
}

UINT CTonaris::GetDeviceFreeHw3DStreamingBuffers(UINT device) {
  return DeviceCount(device, &SoundDevice::dwFreeHw3DStreamingBuffers);
}

UINT CTonaris::GetDeviceFreeHwStreamingBuffers(UINT device) {
  return DeviceCount(device, &SoundDevice::dwFreeHwMixingStreamingBuffers);
}

UINT CTonaris::GetDeviceFreeHwStaticBuffers(UINT device) {
  return DeviceCount(device, &SoundDevice::dwFreeHwMixingStaticBuffers);
}

UINT CTonaris::GetDeviceFreeHwMemory(UINT device) {
  return DeviceCount(device, &SoundDevice::dwFreeHwMemBytes);
}

UINT CTonaris::GetDeviceCapsValid(UINT device) {
  return DeviceCount(device, &SoundDevice::dwCapsValid);
}

// --- start-up and shutdown ---

UINT CTonaris::Init(TonarisConfig* config) {
  // A null config reads as size 0 and is refused along with any mismatched size.
  const DWORD size = config ? config->dwSize : 0;
  if (size != sizeof(TonarisConfig)) {
    m_pLog->Write(kFunctions, "- Configurations Structure Incorrect Size (%i - %i)\n",
                  static_cast<int>(size), static_cast<int>(sizeof(TonarisConfig)));
    return 0;
  }
  // A second start-up would run a second refill thread over the same list and drop the open
  // device; one after Deinit, or after a start-up that failed, finds nothing running.
  if (m_dwInitialized) {
    m_pLog->Write(kFunctions, "- Tonaris Has Already Been Initialized\n");
    return 0;
  }
  // Sets aside what a previous output left, so that this start-up creates its own device, voices
  // and listener.
  RetireOutput();
  if (m_dwWaveOutMode) {
    // The device index goes as it is: -1 is the wave mapper. A device that would not open is
    // reported, not taken as started.
    m_dwRunning = 0;
    // WaveOut mode starts no refill thread and no primary buffer.
    if (!m_WaveOut.OpenWaveOut(config->dwDeviceIndex, kSampleRate)) return 0;
    // Average bytes per second: 44100 * 4 = 176400.
    m_OutputFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, kChannels, kSampleRate,
                                  kSampleRate * kBlockAlign, kBlockAlign, kBitsPerSample, 0};
    // Initialized is set before running, so no refill starts on a half-marked server.
    m_dwInitialized = 1;
    m_dwRunning = 1;
    return 1;
  }

  // In DirectSound mode, -1 means the first device. The config is written back, so the caller sees
  // the values actually used.
  if (config->dwDeviceIndex == 0xFFFFFFFF) config->dwDeviceIndex = 0;
  // The two buffer counts are compared with the device's hardware limits in ChoosePrimaryFlags; 0
  // becomes 8.
  if (config->dwBufferCount2 == 0) config->dwBufferCount2 = kDefaultLeastBuffers;
  if (config->dwBufferCount1 == 0) config->dwBufferCount1 = kDefaultLeastBuffers;
  const SoundDevice* device = DeviceAt(config->dwDeviceIndex);
  if (!device) {
    m_pLog->Write(kFunctions, "- Incorrect Device Index (%u - %u)\n",
                  static_cast<unsigned>(config->dwDeviceIndex), m_dwNumberOfDevices);
    return 0;
  }
  // StartDirectSound sets the initialized flag itself, through StartSoundThread.
  if (!StartDirectSound(*config, *device)) return 0;
  m_dwRunning = 1;
  return 1;
}

// Runs the steps in order and logs each one. Any failure goes through FailDirectSoundStep, which
// releases the device and the primary buffer.
bool CTonaris::StartDirectSound(const TonarisConfig& config, const SoundDevice& device) {
  m_pLog->Write(kDirectSound, "- Creating DSound Interface...\n");
  HRESULT result = DirectSoundCreate8(device.pGuid, &m_pDirectSound, nullptr);
  if (FAILED(result)) return FailDirectSoundStep(kStepFailed, result);
  m_pLog->Write(kDirectSound, "  - DONE\n");

  m_pLog->Write(kDirectSound, "- Setting Cooperative Level...\n");
  // Exclusive level is at or above the level that DirectSound requires for setting the primary
  // buffer's format.
  result = m_pDirectSound->SetCooperativeLevel(m_hWnd, DSSCL_EXCLUSIVE);
  if (FAILED(result)) return FailDirectSoundStep("FAILED\nERROR! - %s - %s\n", result);
  m_pLog->Write(kDirectSound, "  - DONE\n");

  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = ChoosePrimaryFlags(config, device);
  m_pLog->Write(kDirectSound, "- Creating Primary Sound Buffer...\n");
  result = m_pDirectSound->CreateSoundBuffer(&description, &m_pPrimaryBuffer, nullptr);
  if (FAILED(result)) return FailDirectSoundStep(kStepFailed, result);
  // Flags are recorded only once the buffer exists.
  m_dwPrimaryFlags = description.dwFlags;
  m_pLog->Write(kDirectSound, "  - DONE\n");

  m_OutputFormat = WAVEFORMATEX{WAVE_FORMAT_PCM, kChannels, kSampleRate,
                                kSampleRate * kBlockAlign, kBlockAlign, kBitsPerSample, 0};
  m_pLog->Write(kDirectSound, "- Setting Primary Sound Buffer's Format...\n");
  result = m_pPrimaryBuffer->SetFormat(&m_OutputFormat);
  if (FAILED(result)) return FailDirectSoundStep(kStepFailed, result);
  m_pLog->Write(kDirectSound, "  - DONE\n");

  m_pLog->Write(kDirectSound, "- Creating Sound Thread...\n");
  // The thread starts only once the primary buffer has its format.
  if (!StartSoundThread())
    return FailDirectSoundStep(kStepFailed, HRESULT_FROM_WIN32(GetLastError()));
  m_pLog->Write(kDirectSound, "  - DONE\n");
  // Made last, on the open device and the output format; a failure to allocate is fatal here
  // rather than unwound.
  m_pVoiceManager = NewOrFatal<CVoiceManager>(kOutOfMemoryTitle, kOutOfMemoryText, this, m_pLog,
                                              m_OutputFormat, m_pDirectSound);
  return true;
}

// A failed step leaves nothing of the steps before it open.
bool CTonaris::FailDirectSoundStep(const char* failure, HRESULT result) {
  // `failure` takes the two strings: error name, then description.
  m_pLog->Write(kDirectSound, failure, ErrorName(result), ErrorDescription(result));
  ReleaseDirectSound();
  return false;
}

// Example: a device with dwMaxHwMixingAllBuffers 32 and dwBufferCount1 8 mixes in hardware, unless
// kForceSoftwareMixing is set. With kPrimary3D set, dwMaxHw3DAllBuffers 4 and dwBufferCount2 8, 4
// < 8 gives LOCSOFTWARE.
DWORD CTonaris::ChoosePrimaryFlags(const TonarisConfig& config, const SoundDevice& device) {
  // Sticky focus keeps the buffer audible while the window is not in front.
  DWORD flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STICKYFOCUS;
  // Reset on every start-up, so a mode left from an earlier output does not carry over.
  m_dwSoftwareMixing = 0;
  if (config.dwFlags & kPrimary3D) {
    flags |= DSBCAPS_CTRL3D;
    if (device.dwMaxHw3DAllBuffers < config.dwBufferCount2) {
      flags |= DSBCAPS_LOCSOFTWARE;
      m_dwSoftwareMixing = 1;
    }
  }
  if ((config.dwFlags & kForceSoftwareMixing) ||
      device.dwMaxHwMixingAllBuffers < config.dwBufferCount1) {
    flags |= DSBCAPS_LOCSOFTWARE;
    m_dwSoftwareMixing = 1;
  }
  return flags;
}

bool CTonaris::StartSoundThread() {
  // An auto-reset event, made not signalled and kept across start-ups until the destructor closes
  // it.
  if (!m_hThreadWake) m_hThreadWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!m_hThreadWake) return false;
  // Set before the thread runs, or its first UpdateStreams would return 0 and the thread would
  // exit at once.
  m_dwInitialized = 1;
  m_hThread = CreateThread(nullptr, 0, SoundThreadProc, this, 0, &m_dwThreadId);
  if (!m_hThread) {
    // Undone so that Deinit and a second Init see nothing running.
    m_dwInitialized = 0;
    return false;
  }
  return true;
}

// Holds the stream lock so that HoldOutput and LetOutputGo cannot interleave with the hand-over.
void CTonaris::RetireOutput() {
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  // Nothing is open, so there is nothing to set aside.
  if (!m_pDirectSound && !m_pVoiceManager && !m_pListener) return;
  // The primary buffer went with the refill thread.
  const RetiredOutput output{m_pDirectSound, m_pVoiceManager, m_pListener, m_dwOutputSounds};
  m_pDirectSound = nullptr;
  m_pVoiceManager = nullptr;
  m_pListener = nullptr;
  m_dwOutputSounds = 0;
  // With no holders left, the output is freed now instead of waiting for a LetOutputGo that would
  // never come.
  if (output.dwSounds == 0)
    FreeOutput(output);
  else
    m_RetiredOutputs.push_back(output);
}

// The voices are deleted before the device they were made on is released.
void CTonaris::FreeOutput(const RetiredOutput& output) {
  if (output.pListener) {
    output.pListener->Detach();
    m_DetachedListeners.push_back(output.pListener);
  }
  delete output.pVoiceManager;
  if (output.pDirectSound) output.pDirectSound->Release();
}

IDirectSound8* CTonaris::HoldOutput() {
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  // Counts a holder only when a DirectSound device is open; waveOut mode answers null and counts
  // nothing.
  if (m_pDirectSound) ++m_dwOutputSounds;
  return m_pDirectSound;
}

// Matched by device pointer. The open output only loses a holder; a retired output is freed once
// its last holder lets go.
void CTonaris::LetOutputGo(IDirectSound8* output) {
  if (!output) return;
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  if (output == m_pDirectSound) {
    // Guards the count against going below zero.
    if (m_dwOutputSounds > 0) --m_dwOutputSounds;
    return;
  }
  for (auto retired = m_RetiredOutputs.begin(); retired != m_RetiredOutputs.end(); ++retired) {
    if (retired->pDirectSound != output) continue;
    if (--retired->dwSounds == 0) {
      FreeOutput(*retired);
      // The loop returns right after the erase, so the invalidated iterator is never used.
      m_RetiredOutputs.erase(retired);
    }
    return;
  }
}

void CTonaris::ReleaseDirectSound() {
  // The primary buffer is released before the device that made it.
  if (m_pPrimaryBuffer) m_pPrimaryBuffer->Release();
  m_pPrimaryBuffer = nullptr;
  if (m_pDirectSound) m_pDirectSound->Release();
  m_pDirectSound = nullptr;
}

// Sounds, the listener and the device stay: the application may still hold sounds and release
// them after the engine has shut down.
UINT CTonaris::Deinit() {
  m_pLog->Write(kFunctions, "- Deinitializing\n");
  // Answers 0 when nothing is initialized, so a second Deinit is harmless.
  if (!m_dwInitialized) return 0;
  if (m_dwRunning) Stop();
  if (m_dwWaveOutMode) {
    // In waveOut mode the result of closing the device is what Deinit returns.
    const UINT closed = m_WaveOut.CloseWaveOut();
    m_dwInitialized = 0;
    m_pLog->Close();
    return closed;
  }
  // This releases the primary buffer but keeps the device, voices and listener for RetireOutput.
  StopSoundThread();
  m_pLog->Close();
  return 1;
}

// Both take the stream lock, so that no refill pass that saw the old state is still running
// when they return.
UINT CTonaris::Play() {
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  if (!m_dwInitialized) return 0;
  m_dwRunning = 1;
  // Restarts queueing blocks on the waveOut device.
  if (m_dwWaveOutMode) m_WaveOut.FillWaveOut();
  return 1;
}

// Buffers already playing go on with what they hold; only the refills stop.
UINT CTonaris::Stop() {
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  m_dwRunning = 0;
  return 1;
}

UINT CTonaris::GetGlobalVolume() {
  // DirectSound mode reports full volume and ignores SetGlobalVolume.
  return m_dwWaveOutMode ? m_WaveOut.GetWaveOutVolume() : 0xFFFFFFFF;
}

void CTonaris::SetGlobalVolume(UINT volume) {
  if (m_dwWaveOutMode) m_WaveOut.SetWaveOutVolume(volume);
}

// --- the 3D listener ---

TonarisListener* CTonaris::GetListenerInterface() {
  // The listener is made once per output and cached until RetireOutput hands it on.
  if (m_pListener) return m_pListener;
  IDirectSound3DListener* listener = nullptr;
  // A listener can be obtained only from a primary buffer made with DSBCAPS_CTRL3D, so without
  // kPrimary3D this fails.
  const HRESULT result =
      m_pPrimaryBuffer ? m_pPrimaryBuffer->QueryInterface(IID_IDirectSound3DListener,
                                                          reinterpret_cast<void**>(&listener))
                       : DSERR_UNINITIALIZED;
  if (FAILED(result)) {
    m_pLog->Write(kListenerFunctions, "ERROR! - Can't Obtain Listener's Interface\n(%s - %s)\n",
                  ErrorName(result), ErrorDescription(result));
    return nullptr;
  }
  if (!listener) return nullptr;
  m_pListener =
      NewOrFatal<CTonarisListener>(kOutOfMemoryTitle, kOutOfMemoryText, listener, m_pLog);
  return m_pListener;
}

// The listener's setters are deferred, and Apply is what makes them take effect.
UINT CTonaris::Apply() {
  if (!m_pListener) {
    m_pLog->Write(kListenerFunctions, "ERROR! - Listener Interface Is NULL\n");
    return 0;
  }
  return m_pListener->CommitSettings();
}

// --- sounds ---

char* CTonaris::GetStreamExtension(char* name) {
  char* extension = GetFileExtension(name);
  // An empty extension counts as none.
  return extension != nullptr && *extension != '\0' ? extension : nullptr;
}

UINT CTonaris::LoadStream(const char* name, TonarisStream** out, UINT flags) {
  if (!m_dwInitialized) {
    m_pLog->Write(kFunctions, "- Tonaris Has Not Been Initialized\n");
    return 0;
  }
  m_pLog->Write(kFunctions, "- Loading Stream: %s With Flags: %i\n", name ? name : "",
                static_cast<int>(flags));
  // The length is bounded by strnlen, so a name of kMaxStreamName characters or more reads as
  // kMaxStreamName and is refused.
  const size_t length = name ? strnlen(name, kMaxStreamName) : 0;
  // Five characters or fewer is refused: "a.ogg" (5) fails and "ab.ogg" (6) passes.
  if (!out || length <= 5 || length >= kMaxStreamName) {
    if (out) *out = nullptr;
    m_pLog->Write(kFunctions, "  - FAILED\n");
    return 0;
  }

  // The zero-filled copy is always terminated. It is lower-cased in place, so the caller's name
  // stays as given and is the one passed to CreateStream.
  char copy[kMaxStreamName] = {};
  std::memcpy(copy, name, length);
  char* extension = GetStreamExtension(copy);
  const StreamRow* row = nullptr;
  if (extension) {
    _strlwr(extension);
    // Compares the whole lower-cased extension, so "OGG" matches "ogg".
    for (const StreamRow& candidate : kStreamRows)
      if (std::strcmp(extension, candidate.extension) == 0) row = &candidate;
  }
  if (!row) {
    // Said, since the game's log sends whoever reads of a sound that did not load here.
    m_pLog->Write(kFunctions, "ERROR! - Unknown Sound File Kind, Only ogg, wav And mp3 Are Played\n");
    return 0;
  }

  UINT success = 0;
  TonarisStream* stream = CreateStream(row->kind, name, flags, success);
  if (stream) {
    // The sound is appended even when it failed, so that its Release finds it in the list and
    // unlinks it.
    AppendStream(stream);
    if (success) {
      *out = stream;
      m_pLog->Write(kFunctions, "  - DONE\n");
      return 1;
    }
    // Nothing else holds a sound that failed: its Release unlinks it and frees what it opened.
    stream->Release();
  }
  *out = nullptr;
  m_pLog->Write(kFunctions, "  - FAILED\n");
  return 0;
}

// Each kind's object takes the server, the name, the start offset 0, the success flag, the
// buffer length (one second of output) and the flags; wave sounds use neither offset nor length.
TonarisStream* CTonaris::CreateStream(StreamKind kind, const char* name, UINT flags,
                                      UINT& success) {
  // Reset first, so the default case still reports failure.
  success = 0;
  // One second of output: 176400 bytes.
  const UINT bufferLength = kSampleRate * kBlockAlign;
  switch (kind) {
    case kOggStream:
      return NewOrFatal<COggStream>(kOutOfMemoryTitle, kOutOfMemoryText, this, name, 0L, success,
                                    bufferLength, flags);
    case kMp3Stream:
      return NewOrFatal<CMp3Stream>(kOutOfMemoryTitle, kOutOfMemoryText, this, name, 0L, success,
                                    bufferLength, flags);
    case kWaveStream:
      return NewOrFatal<CWaveStream>(kOutOfMemoryTitle, kOutOfMemoryText, this, name, success,
                                     flags);
  }
  return nullptr;
}

void CTonaris::AppendStream(TonarisStream* stream) {
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  // The links are cleared first, so a sound that arrives with stale links cannot splice in
  // anything else.
  stream->SetNext(nullptr);
  stream->SetPrevious(nullptr);
  if (!m_pFirstStream) {
    m_pFirstStream = stream;
    m_dwNumberOfStreams = 1;
    return;
  }
  // Walks to the tail, keeping the list in load order.
  TonarisStream* last = m_pFirstStream;
  while (last->GetNext()) last = last->GetNext();
  last->SetNext(stream);
  stream->SetPrevious(last);
  ++m_dwNumberOfStreams;
}

void CTonaris::UnlinkStream(TonarisStream* stream) {
  if (!stream) return;
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  TonarisStream* previous = stream->GetPrevious();
  TonarisStream* next = stream->GetNext();
  // A sound with no previous link that is not the head is not in the list, so a second unlink does
  // nothing.
  if (!previous && m_pFirstStream != stream) return;
  if (previous)
    previous->SetNext(next);
  else
    m_pFirstStream = next;
  if (next) next->SetPrevious(previous);
  stream->SetNext(nullptr);
  stream->SetPrevious(nullptr);
  if (m_dwNumberOfStreams > 0) --m_dwNumberOfStreams;
  // Also drops any reference the waveOut output keeps to the sound.
  m_WaveOut.ForgetStream(stream);
}

// --- the refill thread ---

UINT CTonaris::UpdateStreams() {
  // Returns the initialized flag, which ends the refill thread's loop once StopSoundThread clears
  // it.
  std::lock_guard<std::recursive_mutex> hold(m_streamLock);
  if (m_dwInitialized == 1 && m_dwRunning == 1 && m_dwNumberOfStreams > 0) {
    // Only sounds marked as played are refilled.
    for (TonarisStream* stream = m_pFirstStream; stream; stream = stream->GetNext())
      if (stream->GetIsPlayed() == 1) stream->Update();
  }
  return m_dwInitialized;
}

DWORD WINAPI CTonaris::SoundThreadProc(LPVOID server) {
  CTonaris* self = static_cast<CTonaris*>(server);
  // The wait ends early when the thread is told to stop.
  while (self->UpdateStreams()) WaitForSingleObject(self->m_hThreadWake, kRefillPeriod);
  self->m_pLog->Write("Thread", "- DSound Thread Exited\n");
  return 0;
}

// Deinit closes the log and releases the primary buffer right after this: the thread must be
// gone by then, not merely told to go.
UINT CTonaris::StopSoundThread() {
  // Cleared before the wake, so the woken thread's next UpdateStreams returns 0 and its loop ends.
  m_dwInitialized = 0;
  if (m_hThread && m_hThread != INVALID_HANDLE_VALUE) {
    SetEvent(m_hThreadWake);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
  }
  m_hThread = nullptr;
  if (m_pPrimaryBuffer) m_pPrimaryBuffer->Release();
  m_pPrimaryBuffer = nullptr;
  return 1;
}
