/*
 * Feeds a waveOut device from the server's first sound. Gather pulls converted bytes into the
 * mixing buffer, FillWaveOut pads them to at least a block, and WriteWaveOutBlock queues a copy
 * until ten blocks wait. Each finished block comes back through WaveOutCallback on the device's
 * thread, which frees it and calls FillWaveOut again, so the queue refills itself while the server
 * runs. OpenWaveOut must come first because it makes the critical section that queueing and the
 * callback share; CloseWaveOut deletes it after resetting and closing the device.
 */
#include "sound/WaveOutput.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "sound/StreamedSound.h"
#include "sound/Tonaris.h"

namespace {

constexpr DWORD kOutputRate = 44100;
constexpr WORD kChannels = 2;
constexpr WORD kBitsPerSample = 16;
constexpr WORD kBlockAlign = kChannels * kBitsPerSample / 8;
// One decode request while gathering.
constexpr int kGatherRequest = 8192;
// How long a close waits for the device to give its blocks back, in steps of 100 ms; a device
// that stopped calling back is reset after that.
constexpr int kCloseWaitSteps = 10;
constexpr DWORD kCloseWaitStep = 100;

}  // namespace

CWaveOutput::CWaveOutput(CTonaris* server) : m_pServer(server) {}

CWaveOutput::~CWaveOutput() { CloseWaveOut(); }

UINT CWaveOutput::OpenWaveOut(UINT device, UINT rate) {
  // A second open is refused while a device is held; of the rates asked for, only these two pass,
  // and neither changes the format below.
  if (m_hWaveOut || (rate != 44100 && rate != 22050)) return 0;
  // The output is 44100 Hz whatever the rate asked for.
  WAVEFORMATEX format = {WAVE_FORMAT_PCM, kChannels, kOutputRate, kOutputRate * kBlockAlign,
                         kBlockAlign, kBitsPerSample, 0};
  HWAVEOUT handle = nullptr;
  if (waveOutOpen(&handle, device, &format, reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                  reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    return 0;
  waveOutReset(handle);
  // The lock is made only after the device opens: the callback also receives WOM_OPEN during
  // waveOutOpen, but it touches the lock only for WOM_DONE, which comes only for blocks written
  // later.
  InitializeCriticalSection(&m_Lock);
  m_bLockMade = true;
  m_hWaveOut = handle;
  return 1;
}

UINT CWaveOutput::CloseWaveOut() {
  if (!m_hWaveOut) return 0;
  for (int step = 0; step < kCloseWaitSteps && m_iQueuedBlocks > 0; ++step) Sleep(kCloseWaitStep);
  // Gives back every block still queued, through the callback.
  waveOutReset(m_hWaveOut);
  waveOutClose(m_hWaveOut);
  m_hWaveOut = nullptr;
  if (m_bLockMade) DeleteCriticalSection(&m_Lock);
  m_bLockMade = false;
  return 1;
}

void CWaveOutput::Follow(TonarisStream* stream) {
  // Only a streamed sound decodes; anything else is taken to be in the output's format.
  const auto* streamed = dynamic_cast<const CStreamedSound*>(stream);
  const WORD channels = streamed ? streamed->GetPcmFormat().nChannels : kChannels;
  const DWORD rate = streamed ? streamed->GetPcmFormat().nSamplesPerSec : kOutputRate;
  // Example: a streamed sound decoding 22050 Hz mono resets the converter to (1, 22050, 44100); a
  // later Gather of the same sound in the same format keeps what the converter already holds.
  if (stream == m_pConverted && channels == m_Converter.GetChannels() &&
      rate == m_Converter.GetRate())
    return;
  m_Converter.Reset(channels, rate, kOutputRate);
  m_pConverted = stream;
}

void CWaveOutput::ForgetStream(TonarisStream* stream) {
  if (stream != m_pConverted) return;
  // Back to a pass-through of the output's own format, so a later sound is not converted with data
  // left over from this one.
  m_Converter.Reset(kChannels, kOutputRate, kOutputRate);
  m_pConverted = nullptr;
}

UINT CWaveOutput::Gather() {
  TonarisStream* first = m_pServer->GetFirstStream();
  if (!first) return 0;
  Follow(first);
  const CPcmConverter::Source decode = [first](BYTE* buffer, int length) {
    return first->DecodeData(buffer, length);
  };
  UINT gathered = 0;
  // Each read may write up to 8192 bytes at `gathered`, which is under 4096, so the end stays
  // under 12288, inside the 32768-byte buffer. A first read of 8192 ends the loop; one of 3000
  // reads again from offset 3000.
  while (gathered < kBlockBytes) {
    const UINT count = m_Converter.Read(m_aMixingBuffer + gathered, kGatherRequest, decode);
    if (count == 0) break;
    gathered += std::min<UINT>(count, kGatherRequest);
  }
  return gathered;
}

void CWaveOutput::FillWaveOut() {
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  while (m_hWaveOut && m_pServer->IsRunning() && m_iQueuedBlocks < kMaxQueuedBlocks) {
    // A sound that yields less than a block (or nothing: a wave sound never decodes) is padded
    // with silence, so that every pass queues a block and the device keeps calling back.
    UINT size = Gather();
    if (size < kBlockBytes) {
      std::memset(m_aMixingBuffer + size, 0, kBlockBytes - size);
      size = kBlockBytes;
    }
    if (!WriteWaveOutBlock(m_aMixingBuffer, size)) return;
  }
}

UINT CWaveOutput::WriteWaveOutBlock(const BYTE* data, UINT size) {
  if (!m_hWaveOut || !data || size == 0) return 0;
  // The copy lives in movable global memory, locked here and kept locked until FreeBlock, so the
  // device can still read it after the caller's buffer is reused.
  HGLOBAL samples = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  if (!samples) return 0;
  HGLOBAL headerBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(WAVEHDR));
  if (!headerBlock) {
    GlobalFree(samples);
    return 0;
  }
  auto* bytes = static_cast<BYTE*>(GlobalLock(samples));
  auto* header = static_cast<WAVEHDR*>(GlobalLock(headerBlock));
  std::memcpy(bytes, data, size);
  header->lpData = reinterpret_cast<LPSTR>(bytes);
  header->dwBufferLength = size;

  EnterCriticalSection(&m_Lock);
  bool queued = false;
  if (waveOutPrepareHeader(m_hWaveOut, header, sizeof *header) == MMSYSERR_NOERROR) {
    queued = waveOutWrite(m_hWaveOut, header, sizeof *header) == MMSYSERR_NOERROR;
    // The count rises inside the critical section, so a WOM_DONE for this block, which takes the
    // same lock, cannot lower it first.
    if (queued)
      ++m_iQueuedBlocks;
    else
      waveOutUnprepareHeader(m_hWaveOut, header, sizeof *header);
  }
  LeaveCriticalSection(&m_Lock);
  if (!queued) {
    FreeBlock(header);
    return 0;
  }
  return size;
}

void CWaveOutput::FreeBlock(WAVEHDR* header) {
  // GlobalHandle recovers each allocation's handle from its locked pointer, so the header alone is
  // enough to free both.
  HGLOBAL samples = GlobalHandle(header->lpData);
  GlobalUnlock(samples);
  GlobalFree(samples);
  HGLOBAL headerBlock = GlobalHandle(header);
  GlobalUnlock(headerBlock);
  GlobalFree(headerBlock);
}

void CWaveOutput::WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR output,
                                  DWORD_PTR header, DWORD_PTR) {
  if (message != WOM_DONE) return;
  auto* self = reinterpret_cast<CWaveOutput*>(output);
  auto* done = reinterpret_cast<WAVEHDR*>(header);
  EnterCriticalSection(&self->m_Lock);
  waveOutUnprepareHeader(device, done, sizeof *done);
  FreeBlock(done);
  --self->m_iQueuedBlocks;
  LeaveCriticalSection(&self->m_Lock);
  // The refill runs after the critical section is left, since FillWaveOut takes the stream lock
  // and the order is always stream lock, then critical section.
  self->FillWaveOut();
}

DWORD CWaveOutput::GetWaveOutVolume() {
  DWORD volume = 0xFFFFFFFF;
  // A failed query answers 0xFFFF in both the low and high word, which is full volume on both
  // channels.
  if (waveOutGetVolume(m_hWaveOut, &volume) != MMSYSERR_NOERROR) volume = 0xFFFFFFFF;
  return volume;
}

void CWaveOutput::SetWaveOutVolume(DWORD volume) { waveOutSetVolume(m_hWaveOut, volume); }
