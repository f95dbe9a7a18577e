#include "sound/Voice.h"

#include <dxerr9.h>
#include <windows.h>
#include <zkplatform/ZkPaths.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sound/SoundLog.h"

namespace {

const char kSource[] = "QmrSoundVoiceManager";
const char kCantRead[] = "  - Can't Read From The File\n";
const char kNoFormat[] = "ERROR! - Not A Wave File (3)\n";
const char kNoData[] = "  - Can't Find \"data\" Chunk\n";
// The chunks follow "RIFF", its size and "WAVE"; the format chunk's fields kept are its first 16
// bytes.
constexpr long kFirstChunk = 12;
constexpr UINT kFormatFields = 16;

// The fields of a wave file's header that are kept, little-endian.
uint16_t Read16(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t Read32(const unsigned char* bytes) {
  return static_cast<uint32_t>(Read16(bytes)) | static_cast<uint32_t>(Read16(bytes + 2)) << 16;
}

}  // namespace

CVoice::CVoice(CVoiceManager* /*manager*/, CSoundLog* log, const char* path, UINT& success,
               const WAVEFORMATEX& /*outputFormat*/, IDirectSound8* device, UINT voiceFlags)
    : m_pLog(log), m_pDevice(device), m_dwFlags(voiceFlags) {
  success = 0;
  if (!path || strnlen(path, kMaxPath) >= kMaxPath) {
    m_pLog->Write(kSource, "  - Can't Open File: %s\n", path ? path : "");
    return;
  }
  std::strcpy(m_szPath, path);
  FILE* file = ZkFileOpen(m_szPath, "rb");
  if (!file) {
    const int error = errno;
    // The whole folder, however long: asked for its length first.
    std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length < folder.size() ? length : 0);
    m_pLog->Write(kSource, "  - Can't Open File: %s\n", m_szPath);
    m_pLog->Write(kSource, "  - CurrentDir Is: %s\n", folder.c_str());
    m_pLog->WriteOpenError(kSource, m_szPath, error);
    return;
  }
  success = Load(file) ? 1 : 0;
  fclose(file);
}

CVoice::~CVoice() {
  if (m_pBuffer) m_pBuffer->Release();
}

bool CVoice::Load(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return false;
  const long length = ftell(file);
  if (length < 0 || fseek(file, 0, SEEK_SET) != 0) return false;
  // Wave files of 4 GB and more cannot be described by their own size fields.
  UINT size = length > 0xFFFFFFFFL ? 0xFFFFFFFFu : static_cast<UINT>(length);
  if (!ReadWaveHeader(file, size)) return false;
  if ((m_dwFlags & kVoice3D) && m_wChannels > 1) {
    m_pLog->Write(kSource,
                  "ERROR! - For 3D Sound Processing Only Mono Wave Streams Are Accepatable\n");
    return false;
  }
  return CreateBuffer(size) && LoadData(file, size);
}

bool CVoice::ReadField(FILE* file, void* field, size_t size) {
  if (ReadBytes(file, field, size)) return true;
  m_pLog->Write(kSource, kCantRead);
  return false;
}

bool CVoice::ReadBytes(FILE* file, void* bytes, size_t size) {
  return fread(bytes, 1, size, file) == size;
}

UINT CVoice::ReadWaveHeader(FILE* file, UINT& size) {
  const UINT length = size;
  char id[4];
  unsigned char value[4];
  if (!ReadField(file, id, 4)) return 0;
  if (std::memcmp(id, "RIFF", 4) != 0) {
    m_pLog->Write(kSource, "ERROR! - Not A Wave File (1)\n");
    return 0;
  }
  if (!ReadField(file, value, 4) || !ReadField(file, id, 4)) return 0;
  if (std::memcmp(id, "WAVE", 4) != 0) {
    m_pLog->Write(kSource, "ERROR! - Not A Wave File (2)\n");
    return 0;
  }
  long formatEnd = -1;
  const char* failure = WalkChunks(file, length, true, size, formatEnd);
  // Some tools write an odd-sized chunk (a LIST of texts) without its pad byte, which the walk
  // then misses by one: it is walked again without pad bytes, and when that misses too (a size
  // no longer true), "data" is searched for byte by byte after the format fields.
  if (!failure || !WalkChunks(file, length, false, size, formatEnd) ||
      SearchDataChunk(file, length, formatEnd, size))
    return 1;
  m_pLog->Write(kSource, "%s", failure);
  return 0;
}

const char* CVoice::WalkChunks(FILE* file, UINT length, bool padded, UINT& size,
                               long& formatEnd) {
  // The chunks are walked one by one (an identifier, a size, the payload, a pad byte after an
  // odd size), so that no chunk's bytes (a comment saying "see metadata") are read as another
  // chunk, and no size is believed past what the file holds.
  if (fseek(file, kFirstChunk, SEEK_SET) != 0) return kCantRead;
  char id[4];
  unsigned char value[4];
  bool format = false;
  for (;;) {
    const UINT left = BytesLeft(file, length);
    if (format && left < 4) return kNoData;
    if (!ReadBytes(file, id, 4) || !ReadBytes(file, value, 4)) return kCantRead;
    const UINT chunkSize = Read32(value);
    const UINT payload = left >= 8 ? left - 8 : 0;
    if (std::memcmp(id, "data", 4) == 0) {
      if (!format) return kNoFormat;
      if (chunkSize > payload) return kCantRead;
      size = chunkSize;
      return nullptr;
    }
    if (!format && std::memcmp(id, "fmt", 3) == 0) {
      const long fieldsAt = ftell(file);
      if (const char* failure = ReadFormat(file, chunkSize, payload, padded)) return failure;
      format = true;
      if (formatEnd < 0) formatEnd = fieldsAt + static_cast<long>(kFormatFields);
    } else if (!SkipPayload(file, chunkSize, payload, padded)) {
      return format ? kNoData : kNoFormat;
    }
  }
}

const char* CVoice::ReadFormat(FILE* file, UINT chunkSize, UINT payload, bool padded) {
  // The fields kept lie in the chunk's first 16 bytes; the format tag is read and not checked.
  unsigned char format[kFormatFields];
  if (chunkSize < sizeof format) return kNoFormat;
  if (chunkSize > payload || !ReadBytes(file, format, sizeof format)) return kCantRead;
  m_wChannels = Read16(format + 2);
  m_dwSamplesPerSec = Read32(format + 4);
  m_dwAvgBytesPerSec = Read32(format + 8);
  m_wBlockAlign = Read16(format + 12);
  m_wBitsPerSample = Read16(format + 14);
  return SkipPayload(file, chunkSize - sizeof format, payload - sizeof format, padded)
             ? nullptr
             : kCantRead;
}

bool CVoice::SkipPayload(FILE* file, UINT size, UINT payload, bool padded) {
  if (size > payload) return false;
  // The pad byte, unless the file ends without it.
  const UINT skipped = padded && size < payload ? size + (size & 1u) : size;
  return fseek(file, static_cast<long>(skipped), SEEK_CUR) == 0;
}

bool CVoice::SearchDataChunk(FILE* file, UINT length, long from, UINT& size) {
  if (from < 0 || fseek(file, from, SEEK_SET) != 0) return false;
  // The last four bytes read, the latest in the top byte: "data" as a little-endian number.
  const uint32_t dataId = Read32(reinterpret_cast<const unsigned char*>("data"));
  uint32_t window = 0;
  UINT read = 0;
  for (int byte; (byte = getc(file)) != EOF;) {
    window = window >> 8 | static_cast<uint32_t>(byte) << 24;
    if (++read < 4 || window != dataId) continue;
    // A "data" inside another chunk's text is followed by no size the file can hold.
    const UINT left = BytesLeft(file, length);
    unsigned char value[4];
    if (left >= 4 && ReadBytes(file, value, 4) && Read32(value) <= left - 4) {
      size = Read32(value);
      return true;
    }
    if (fseek(file, static_cast<long>(length - left), SEEK_SET) != 0) return false;
  }
  return false;
}

UINT CVoice::BytesLeft(FILE* file, UINT length) {
  const long at = ftell(file);
  return at >= 0 && static_cast<unsigned long>(at) < length ? length - static_cast<UINT>(at) : 0;
}

DWORD CVoice::BufferFlags() const {
  DWORD flags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
  if (m_dwFlags & kVoiceFrequency) flags |= DSBCAPS_CTRLFREQUENCY;
  if (m_dwFlags & kVoiceVolume) flags |= DSBCAPS_CTRLVOLUME;
  if (m_dwFlags & kVoice3D)
    flags |= DSBCAPS_CTRL3D;
  else if (m_dwFlags & kVoicePan)
    flags |= DSBCAPS_CTRLPAN;
  // Hardware or software is chosen when a sound of the voice plays.
  return flags | DSBCAPS_LOCDEFER;
}

bool CVoice::CreateBuffer(UINT size) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = m_wChannels;
  format.nSamplesPerSec = m_dwSamplesPerSec;
  format.wBitsPerSample = m_wBitsPerSample;
  // The file's own rate fields are not trusted: both are computed.
  format.nAvgBytesPerSec = static_cast<DWORD>(
      static_cast<uint64_t>(m_wChannels) * m_wBitsPerSample * m_dwSamplesPerSec / 8);
  // Unsigned: two 16-bit fields of a damaged file multiply past what an int holds.
  format.nBlockAlign = static_cast<WORD>(static_cast<UINT>(m_wChannels) * m_wBitsPerSample / 8);

  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = BufferFlags();
  description.dwBufferBytes = size;
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  HRESULT result = m_pDevice ? m_pDevice->CreateSoundBuffer(&description, &buffer, nullptr)
                             : DSERR_UNINITIALIZED;
  if (FAILED(result)) {
    m_pLog->Write(kSource, "    - FAILED (%s - %s)\n", DXGetErrorString9A(result),
                  DXGetErrorDescription9A(result));
    return false;
  }
  result = buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&m_pBuffer));
  buffer->Release();
  if (FAILED(result)) {
    m_pBuffer = nullptr;
    m_pLog->Write(kSource, "ERROR! - Can't Obtain DS8 Interface(%s - %s)\n",
                  DXGetErrorString9A(result), DXGetErrorDescription9A(result));
    return false;
  }
  return true;
}

UINT CVoice::LoadData(FILE* file, UINT size) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstLength = 0;
  DWORD secondLength = 0;
  const HRESULT result = m_pBuffer->Lock(0, size, &first, &firstLength, &second, &secondLength, 0);
  if (FAILED(result)) {
    m_pLog->Write(kSource, "  - Can't Lock DSound Buffer\n%s - %s\n", DXGetErrorString9A(result),
                  DXGetErrorDescription9A(result));
    return 0;
  }
  UINT loaded = 0;
  const char* failure = nullptr;
  if (firstLength + secondLength != size) {
    failure = "ERORR! - Locked Size Is Incorrect\n";
  } else {
    const size_t firstRead = fread(first, 1, firstLength, file);
    const size_t secondRead = second ? fread(second, 1, secondLength, file) : 0;
    if ((firstLength && !firstRead) || (secondLength && !secondRead))
      failure = "ERROR! - Can't Read From The File\n";
    else if (firstRead + secondRead != size)
      failure = "ERORR! - Not All Data Has Been Copied\n";
    else
      loaded = 1;
  }
  m_pBuffer->Unlock(first, firstLength, second, secondLength);
  if (failure) m_pLog->Write(kSource, "%s", failure);
  return loaded;
}

UINT CVoice::DuplicateBuffer(IDirectSoundBuffer** duplicate) {
  const HRESULT result = m_pDevice->DuplicateSoundBuffer(m_pBuffer, duplicate);
  if (FAILED(result)) {
    m_pLog->Write(kSource, "ERROR! - Can't Duplicate Buffer For: %s\n(%s - %s)", m_szPath,
                  DXGetErrorString9A(result), DXGetErrorDescription9A(result));
    return 0;
  }
  return 1;
}

bool CVoice::Matches(const char* path, UINT voiceFlags) const {
  return voiceFlags == m_dwFlags && path && std::strcmp(path, m_szPath) == 0;
}
