/*
 * Implements the bounded chunk reader: every field read goes through Raw, which refuses anything
 * longer than BytesLeft() to the innermost payload end and advances the reader's own position only
 * after the file delivers. Payload narrows m_end for its lifetime and puts the enclosing end back
 * when destroyed, so nested containers stack their limits in scope order. SubChunks walks the tags
 * inside one such payload, passing known tags to their rules and skipping unknown ones by their
 * size word, while ChunkReport turns failures into error log lines.
 */
#include "chunks/ChunkReader.h"

#include <cstring>

#include "ZKDXInterface.h"
#include "core/EngineLog.h"

// Exactly four bytes are compared; the NUL in the fifth byte takes no part.
bool ChunkTag::Is(const char* tag) const { return memcmp(bytes, tag, 4) == 0; }

void ChunkReport::Error(const char* format) const {
  if (log != nullptr && format != nullptr)
    log->Log(source, line, CEngineLog::kLevelError, format, subject != nullptr ? subject : "",
             detail != nullptr ? detail : "");
}

void ChunkReport::SizeError(const char* format, uint64_t position, uint64_t read,
                            uint64_t size) const {
  // Without sizeNumbers the message is filled with subject and detail like any other error.
  if (!sizeNumbers) return Error(format);
  if (log != nullptr && format != nullptr)
    log->Log(source, line, CEngineLog::kLevelError, format, subject != nullptr ? subject : "",
             static_cast<int>(position), static_cast<int>(read), static_cast<int>(size));
}

// Both ends start at the enclosing end, so a payload that does not fit changes nothing and the
// destructor restores the same value.
CChunkReader::Payload::Payload(CChunkReader& reader, uint64_t size)
    : m_reader(reader),
      m_end(reader.m_end),
      m_outerEnd(reader.m_end),
      m_fits(size <= reader.BytesLeft()) {
  if (!m_fits) return;
  // At position 100 with end 200, a size of 50 sets the end to 150; a size of 150 does not fit and
  // the end stays 200.
  m_end = reader.m_position + size;
  reader.m_end = m_end;
}

CChunkReader::Payload::~Payload() { m_reader.m_end = m_outerEnd; }

CChunkReader::CChunkReader(VFSFile* file) : m_pFile(file) {
  const LONG position = file->Tell();
  // A negative Tell counts as 0, and the end is never set below the position, so BytesLeft()
  // cannot wrap.
  m_position = position > 0 ? static_cast<uint64_t>(position) : 0;
  const uint64_t length = file->GetFileLength();
  m_end = length > m_position ? length : m_position;
}

bool CChunkReader::Raw(void* buffer, size_t size) {
  // The payload check comes first, so an empty read at the very end still succeeds.
  if (size > BytesLeft()) return false;
  if (size == 0) return true;
  // Read takes a UINT count; m_position moves only when the one item arrived.
  if (size > UINT32_MAX || m_pFile->Read(buffer, static_cast<UINT>(size), 1) != 1) return false;
  m_position += size;
  return true;
}

bool CChunkReader::Tag(ChunkTag& tag) {
  char bytes[4];
  if (!Raw(bytes, sizeof bytes)) return false;
  memcpy(tag.bytes, bytes, sizeof bytes);
  tag.bytes[4] = '\0';
  return true;
}

bool CChunkReader::U32(uint32_t& value) {
  unsigned char bytes[4];
  if (!Raw(bytes, sizeof bytes)) return false;
  // Little-endian: bytes 01 02 03 04 give 0x04030201.
  value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
          uint32_t{bytes[3]} << 24;
  return true;
}

bool CChunkReader::I32(int32_t& value) {
  uint32_t bits;
  if (!U32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool CChunkReader::U16(uint16_t& value) {
  unsigned char bytes[2];
  if (!Raw(bytes, sizeof bytes)) return false;
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

bool CChunkReader::F32(float& value) {
  uint32_t bits;
  if (!U32(bits)) return false;
  static_assert(sizeof bits == sizeof value);
  memcpy(&value, &bits, sizeof value);
  return true;
}

bool CChunkReader::Bytes(void* buffer, size_t size) { return Raw(buffer, size); }

bool CChunkReader::Text(char* buffer, size_t width) {
  if (width == 0) return true;
  const bool ok = Raw(buffer, width);
  // The terminator is written even when the read failed; a 16-byte field keeps at most 15
  // characters.
  buffer[width - 1] = '\0';
  return ok;
}

bool CChunkReader::SeekTo(uint64_t position) {
  // Seek takes a LONG, so positions past INT32_MAX are refused; afterwards the position is treated
  // as absolute.
  if (position > static_cast<uint64_t>(INT32_MAX)) return false;
  if (m_pFile->Seek(static_cast<LONG>(position), 0) != 0) return false;
  m_position = position;
  return true;
}

bool CChunkReader::NextTagIs(const char* tag) {
  const uint64_t start = m_position;
  ChunkTag next;
  if (!Tag(next)) return false;
  if (next.Is(tag)) return true;
  SeekTo(start);
  return false;
}

bool CChunkReader::PeekTag(ChunkTag& tag) {
  const uint64_t start = m_position;
  ChunkTag next;
  if (!Tag(next) || !SeekTo(start)) return false;
  tag = next;
  return true;
}

bool CChunkReader::Skip(uint64_t bytes) {
  if (bytes > BytesLeft()) return false;
  // Skipping seeks instead of reading, after the same payload bound as Raw.
  return bytes == 0 || SeekTo(m_position + bytes);
}

bool CChunkReader::SkipChunk() {
  uint32_t size = 0;
  return U32(size) && Skip(size);
}

bool CChunkReader::Container(std::initializer_list<Rule> rules, const ChunkReport& report,
                             const char* incorrectSize) {
  uint32_t size = 0;
  if (!U32(size)) return false;
  return SubChunks(size, rules, report, incorrectSize);
}

bool CChunkReader::SubChunks(uint64_t size, std::initializer_list<Rule> rules,
                             const ChunkReport& report, const char* incorrectSize) {
  const uint64_t start = m_position;
  // `reached`: where reading stopped, or where a skip would have taken it.
  const auto mismatch = [&](uint64_t reached) {
    // With start 100, stopping at 130 on a size of 40 reports 130, 30 bytes read, 40.
    report.SizeError(incorrectSize, reached, reached - start, size);
    return false;
  };
  Payload payload(*this, size);
  if (!payload.Fits()) return mismatch(m_position);
  while (!AtEnd()) {
    // Less than a chunk header left: the container's size does not match what it holds.
    if (BytesLeft() < 8) return mismatch(m_position);
    ChunkTag tag;
    if (!Tag(tag)) return false;
    const Rule* match = nullptr;
    for (const Rule& rule : rules)
      if (tag.Is(rule.tag)) {
        match = &rule;
        break;
      }
    if (match == nullptr) {
      uint32_t skipped = 0;
      if (!U32(skipped)) return false;
      // Reports where the skip would have landed, past the payload end.
      if (!Skip(skipped)) return mismatch(m_position + skipped);
      continue;
    }
    // The rule starts at the size word; a null failure message logs nothing here.
    if (!match->read(*this)) {
      report.Error(match->failure);
      return false;
    }
  }
  return true;
}
