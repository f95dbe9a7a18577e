/*
 * Plays an Ogg Vorbis file in one of two ways chosen at construction: streamed, where DecodeData
 * feeds the half-second ring, or static, where the whole file is decoded once into a buffer of its
 * size. The decoder opens before any buffer because SetPcmFormat takes the file's channels and
 * rate. The static path needs DirectSound and is skipped in wave-out mode. Positions are bytes of
 * output: a static sound reads its buffer's play cursor, a streamed one seeks the decoder and
 * restarts the ring.
 */
#include "sound/OggStream.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "sound/SoundLog.h"
#include "sound/Tonaris.h"

namespace {

const char kSource[] = "Ogg";
// The largest whole-file buffer DirectSound makes.
constexpr ogg_int64_t kMaxStaticBytes = DSBSIZE_MAX;

// Why the decoder refused to open a file, by its result.
const char* DecoderRefusal(int result) {
  switch (result) {
    case OV_EREAD:
      return "Reading The File Failed";
    case OV_ENOTVORBIS:
      return "It Holds No Ogg Vorbis Sound";
    case OV_EVERSION:
      return "Its Vorbis Version Is Not Known";
    case OV_EBADHEADER:
      return "Its Vorbis Headers Are Broken";
    default:
      return "The Decoder Refused It";
  }
}

}  // namespace

COggStream::COggStream(CTonaris* server, const char* name, long startOffset, UINT& success,
                       UINT bufferLength, UINT flags)
    : CStreamedSound(server, kSource, bufferLength) {
  success = 0;
  m_dwLoop = (flags & kFlagLoop) ? 1 : 0;
  if (!server->IsInitialized()) {
    m_pLog->Write(kSource,
                  "WARNING! - The Ogg: %s Has Not Been Loaded Because The Library Had Not Been "
                  "Initialized\n",
                  name);
    // Handed out but not loaded: Play and Stop return 1 without touching a buffer, and the
    // position calls return 0.
    success = 1;
    return;
  }
  // The file's format decides the buffer's, so the decoder opens first.
  if (!OpenDecoder(name, startOffset)) return;
  if ((flags & kFlagStatic) && !server->IsWaveOutMode()) {
    m_dwStatic = 1;
    if (!LoadWholeFile(flags)) return;
    success = 1;
    m_dwLoaded = 1;
    m_pLog->Write(kSource, "    - DONE\n");
    return;
  }
  m_pLog->Write(kSource, "    - DONE\n");
  if (!server->IsWaveOutMode()) {
    m_pLog->Write(kSource, "  - Creating Secondary Sound Buffer...\n");
    if (!CreateSoundBuffer(m_dwRingLength, flags)) return;
    m_pLog->Write(kSource, "    - DONE\n");
  }
  Refill();
  success = 1;
  m_dwLoaded = 1;
}

bool COggStream::OpenDecoder(const char* name, long startOffset) {
  m_pFile = OpenFile(name, startOffset);
  if (!m_pFile) return false;
  m_pLog->Write(kSource, "  - Creating Ogg Object...\n");
  // On success the decoder owns m_pFile and reads it through stdio; a negative result is one of
  // the codes DecoderRefusal names.
  const int opened = ov_open(m_pFile, &m_Decoder, nullptr, 0);
  if (opened < 0) {
    // A decoder that failed to open leaves the file to its opener.
    fclose(m_pFile);
    m_pFile = nullptr;
    m_pLog->Write(kSource, "    - FAILED\n");
    m_pLog->Write(kSource, "ERROR! - Can't Decode File: %s (%s)\n", name, DecoderRefusal(opened));
    return false;
  }
  m_bDecoderOpen = true;
  const vorbis_info* info = ov_info(&m_Decoder, -1);
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  // Channels and rate are clamped only to fit the WORD and DWORD parameters; zero or a missing
  // info block is refused outright. m_bDecoderOpen is already set on this failure, so FreeContents
  // clears the decoder.
  if (channels <= 0 || rate <= 0 ||
      !SetPcmFormat(static_cast<WORD>(std::min(channels, 0xFFFF)),
                    static_cast<DWORD>(std::min<long>(rate, 0x7FFFFFFF)))) {
    m_pLog->Write(kSource, "ERROR! - Unsupported Ogg Format (%i Channels At %li Hz)\n", channels,
                  rate);
    return false;
  }
  return true;
}

bool COggStream::LoadWholeFile(UINT flags) {
  m_pLog->Write(kSource, "  - Creating Secondary Sound Buffer...\n");
  const ogg_int64_t frames = ov_pcm_total(&m_Decoder, -1);
  // The data's own length is as large as the file claims: refuse what no buffer can hold.
  if (frames <= 0 || frames > kMaxStaticBytes / m_dwBlockAlign) {
    m_pLog->Write(kSource, "    - FAILED\n");
    return false;
  }
  if (!CreateSoundBuffer(static_cast<DWORD>(frames * m_dwBlockAlign), flags)) return false;
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstLength = 0;
  DWORD secondLength = 0;
  const HRESULT result =
      m_pBuffer->Lock(0, 0, &first, &firstLength, &second, &secondLength, DSBLOCK_ENTIREBUFFER);
  if (FAILED(result)) {
    LogFailure("    - FAILED (%s - %s)\n", result);
    return false;
  }
  FillPart(static_cast<BYTE*>(first), firstLength);
  FillPart(static_cast<BYTE*>(second), secondLength);
  m_pBuffer->Unlock(first, firstLength, second, secondLength);
  return true;
}

void COggStream::FillPart(BYTE* part, DWORD length) {
  if (!part) return;
  DWORD filled = 0;
  // A looping decoder starts over at the end: the whole file is read once, and what a file
  // shorter than it claimed leaves is silent.
  while (filled < length) {
    const UINT count = DecodeData(part + filled, static_cast<int>(length - filled));
    if (count == 0) break;
    filled += count;
  }
  if (filled < length) std::memset(part + filled, 0, length - filled);
}

// --- decoding ---

UINT COggStream::DecodeData(BYTE* buffer, int length) {
  if (!m_bDecoderOpen || !buffer || length <= 0) return 0;
  const ogg_int64_t before = ov_raw_tell(&m_Decoder);
  const long count =
      ov_read(&m_Decoder, reinterpret_cast<char*>(buffer), length, 0, 2, 1, &m_iSection);
  if (count > 0) return static_cast<UINT>(count);
  if (count == 0) {
    // A looping sound rewinds here but still returns 0 this time, so the next call starts the file
    // over.
    if (m_dwLoop) ov_pcm_seek(&m_Decoder, 0);
    return 0;
  }
  // A damaged stretch plays as silence; the same error again where it stood is the end.
  return SilenceOrEnd(buffer, length, ov_raw_tell(&m_Decoder) != before);
}

UINT COggStream::Update() {
  // A whole-file buffer never needs refilling.
  if (m_dwStatic) return 1;
  return Refill();
}

// --- playback ---

UINT COggStream::GetIsPlayed() {
  // A whole-file sound plays once and stops by itself; only its buffer knows when.
  if (m_dwStatic && BufferHasStopped()) m_dwStopTime = timeGetTime();
  return m_dwPlaying;
}

UINT COggStream::Play() {
  m_pLog->Write(kSource, "- Play Ogg\n");
  // An unloaded sound reports 1 without playing anything.
  if (!m_dwLoaded) return 1;
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  m_dwPlaying = 1;
  if (!m_pBuffer) return 1;
  if (m_dwStatic) {
    // A static buffer plays once without the looping flag; a streamed ring must loop and is topped
    // up at once.
    StartBuffer(0);
  } else {
    StartBuffer(DSBPLAY_LOOPING);
    Refill();
  }
  return 1;
}

UINT COggStream::Stop() {
  if (!m_dwLoaded) return 1;
  m_pLog->Write(kSource, "- Stop Ogg\n");
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  StopBuffer();
  return 1;
}

UINT COggStream::Reset() {
  m_pLog->Write(kSource, "- Reset Ogg\n");
  if (!m_dwLoaded) return 0;
  if (m_dwStatic) return SetStaticPosition(0);
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  // Holding the stream lock keeps the seek and the ring restart together for any other holder of
  // the lock.
  if (ov_time_seek(&m_Decoder, 0.0) != 0) return 0;
  // Nothing decoded before the rewind may play after it.
  RestartRing(0);
  return 1;
}

UINT COggStream::SetPositionInSeconds(double seconds) {
  m_pLog->Write(kSource, "- Set Position In Seconds: %f\n", seconds);
  if (!m_dwLoaded) return 0;
  const UINT bytes = BytesOfSeconds(seconds);
  return m_dwStatic ? SetStaticPosition(bytes) : SeekStreamed(bytes);
}

UINT COggStream::SetPositionInBytes(UINT bytes) {
  m_pLog->Write(kSource, "- Set Position In Bytes: %i\n", static_cast<int>(bytes));
  if (!m_dwLoaded) return 0;
  return m_dwStatic ? SetStaticPosition(bytes) : SeekStreamed(bytes);
}

UINT COggStream::SetStaticPosition(UINT bytes) {
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  // Rounds down to a whole frame so the cursor never lands inside one: with 4-byte frames, 1001
  // becomes 1000.
  bytes = bytes / m_dwBlockAlign * m_dwBlockAlign;
  m_dwPlayedTotal = bytes;
  m_dwLastUpdateTime = timeGetTime();
  if (m_pBuffer) m_pBuffer->SetCurrentPosition(bytes);
  return 1;
}

UINT COggStream::SeekStreamed(UINT bytes) {
  std::lock_guard<std::recursive_mutex> hold(m_pServer->GetStreamLock());
  // The seek is in frames: 8000 bytes with 4-byte frames is frame 2000. The ring restarts at the
  // frame the decoder reports after seeking, turned back into bytes.
  if (ov_pcm_seek(&m_Decoder, bytes / m_dwBlockAlign) != 0) return 0;
  RestartRing(static_cast<UINT>(ov_pcm_tell(&m_Decoder) * m_dwBlockAlign));
  return 1;
}

UINT COggStream::PositionInBytes() {
  if (!m_dwStatic) return PlayedBytes();
  DWORD cursor = 0;
  // The buffer holds the whole file, so its play cursor is the position in the file.
  const HRESULT result = m_pBuffer->GetCurrentPosition(&cursor, nullptr);
  if (FAILED(result)) {
    LogFailure("  - FAILED: %s - %s\n", result);
    return 0;
  }
  return cursor;
}

UINT COggStream::GetPositionInBytes() {
  m_pLog->Write(kSource, "- Get Position In Bytes\n");
  if (!m_dwLoaded) return 0;
  return PositionInBytes();
}

double COggStream::GetPositionInSeconds() {
  m_pLog->Write(kSource, "- Get Position In Seconds\n");
  if (!m_dwLoaded) return 0.0;
  return SecondsOfBytes(PositionInBytes());
}

void COggStream::FreeContents() {
  if (m_bDecoderOpen) ov_clear(&m_Decoder);  // closes the file too
  m_bDecoderOpen = false;
  m_pFile = nullptr;
  CStreamedSound::FreeContents();
}
