/*
 * Holds the behaviour every sound stream shares. The constructor takes a hold on the server's
 * output. Volume, pan and frequency calls go to the DirectSound buffer, and failures are logged
 * with the error's name and description. Teardown has two steps: LetGo stops the sound, frees the
 * kind's contents and unlinks it from the server under the stream lock, then marks it let go;
 * Release calls LetGo and deletes the object. Each control answers 0 while the sound is not loaded
 * or has no buffer, except GetFrequency, which answers 0xFFFFFFFF.
 */
#include "sound/SoundObject.h"

#include <dxerr9.h>

#include <mutex>

#include "sound/SoundLog.h"
#include "sound/Tonaris.h"

CSoundObject::CSoundObject(CTonaris* server, const char* source)
    : m_pServer(server),
      m_pOutput(server->HoldOutput()),
      m_pLog(server->GetLog()),
      m_pSource(source) {}

void CSoundObject::LogFailure(const char* format, HRESULT result) const {
  // The format's two %s receive the error's name first, then its description.
  m_pLog->Write(m_pSource, format, DXGetErrorString9A(result), DXGetErrorDescription9A(result));
}

bool CSoundObject::TakeBuffer8(IDirectSoundBuffer* buffer) {
  const HRESULT result =
      buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&m_pBuffer));
  // The passed buffer's reference is released whether or not the query succeeds; on success,
  // m_pBuffer keeps its own reference.
  buffer->Release();
  if (FAILED(result)) {
    m_pBuffer = nullptr;
    LogFailure("ERROR! - Can't Obtain DS8 Interface(%s - %s)\n", result);
    return false;
  }
  return true;
}

bool CSoundObject::BufferHasStopped() {
  if (!m_dwPlaying || !m_pBuffer) return false;
  // The stream lock keeps the status check and the clearing of the playing flag from running
  // alongside the refill thread.
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  DWORD status = 0;
  // A failed status call counts as still playing, so the flag stays set.
  if (FAILED(m_pBuffer->GetStatus(&status)) || (status & DSBSTATUS_PLAYING)) return false;
  m_dwPlaying = 0;
  return true;
}

void CSoundObject::Release() {
  LetGo();
  delete this;
}

void CSoundObject::LetGo() {
  // A second call does nothing, so Release after LetGo only deletes the object.
  if (m_bLetGo) return;
  Stop();
  m_pLog->Write(m_pSource, "- Releasing %s Object\n", m_pSource);
  {
    std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
    // FreeContents runs before Unlink, so the kind's contents are freed while the buffer and the
    // output are still held.
    FreeContents();
    Unlink();
  }
  m_dwPlaying = 0;
  m_dwLoaded = 0;
  m_bLetGo = true;
}

void CSoundObject::Unlink() {
  m_pServer->UnlinkStream(this);
  if (m_pBuffer) m_pBuffer->Release();
  m_pBuffer = nullptr;
  m_pServer->LetOutputGo(m_pOutput);
  m_pOutput = nullptr;
}

UINT CSoundObject::SetVolume(int volume) {
  if (!m_dwLoaded || !m_pBuffer) return 0;
  // Example: 5 becomes DSBVOLUME_MAX, 0 passes unchanged, and anything below DSBVOLUME_MIN becomes
  // DSBVOLUME_MIN.
  if (volume >= 1) {
    m_pLog->Write(m_pSource, "- (WARNING!!!) Clipping Volume To DSBVOLUME_MAX (Was: %i)\n",
                  volume);
    volume = DSBVOLUME_MAX;
  } else if (volume < DSBVOLUME_MIN) {
    m_pLog->Write(m_pSource, "- (WARNING!!!) Clipping Volume To DSBVOLUME_MIN (Was: %i)\n",
                  volume);
    volume = DSBVOLUME_MIN;
  }
  const HRESULT result = m_pBuffer->SetVolume(volume);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Set Volume\n(%s - %s)", result);
    return 0;
  }
  return 1;
}

int CSoundObject::GetVolume() {
  if (!m_dwLoaded || !m_pBuffer) return 0;
  LONG volume = 0;
  const HRESULT result = m_pBuffer->GetVolume(&volume);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Get Volume\n(%s - %s)", result);
    return 0;
  }
  return volume;
}

int CSoundObject::GetPan() {
  if (!m_dwLoaded || !m_pBuffer) return 0;
  LONG pan = 0;
  const HRESULT result = m_pBuffer->GetPan(&pan);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Get Pan\n(%s - %s)\n", result);
    return 0;
  }
  return pan;
}

UINT CSoundObject::SetPan(int pan) {
  if (!m_dwLoaded || !m_pBuffer) return 0;
  const HRESULT result = m_pBuffer->SetPan(pan);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Set Pan\n(%s - %s)\n", result);
    return 0;
  }
  return 1;
}

UINT CSoundObject::SetFrequency(UINT frequency) {
  if (!m_dwLoaded || !m_pBuffer) return 0;
  const HRESULT result = m_pBuffer->SetFrequency(frequency);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Set Frequency\n(%s - %s)\n", result);
    return 0;
  }
  return 1;
}

UINT CSoundObject::GetFrequency() {
  // Unlike the other getters, this one answers 0xFFFFFFFF rather than 0 when it has no buffer or
  // the call fails.
  if (!m_dwLoaded || !m_pBuffer) return 0xFFFFFFFF;
  DWORD frequency = 0;
  const HRESULT result = m_pBuffer->GetFrequency(&frequency);
  if (FAILED(result)) {
    LogFailure("ERROR! - Can't Get Frequency\n(%s - %s)\n", result);
    return 0xFFFFFFFF;
  }
  return frequency;
}
