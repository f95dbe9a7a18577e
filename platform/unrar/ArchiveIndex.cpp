/*
 * Lists the entries of a RAR 4, RAR 5 or ZIP archive, with each entry's packed size, unpacked size
 * and CRC, in the order they are stored, without unpacking anything. The constructor picks a
 * reader by the signature at offset 0. Each reader walks the archive's headers, reading only
 * header bytes at computed offsets through ReadAt and checking each size taken from the archive
 * against the file size before it moves the walk. A reader reports success only when the walk
 * reaches an end record or lands exactly on the end of the file (ZIP: reads every directory
 * record). Otherwise the constructor empties the list.
 */
#include "ArchiveIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A short read counts as failure, so callers never use bytes that were not filled.
bool ReadAt(FILE* file, uint64_t offset, void* out, size_t size) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         fread(out, 1, size, file) == size;
}

// Reads `bytes` bytes, up to 4, as little-endian: {0x34, 0x12} gives 0x1234.
uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// RAR 5's variable-length integer: 7 bits per byte, low bits first. False when it runs past
// `end` or beyond 64 bits.
bool ReadVint(const unsigned char*& p, const unsigned char* end, uint64_t& value) {
  // Bytes 0x96 0x01 give 0x16 | 1 << 7 = 150. A value that goes on for more than ten bytes is
  // rejected.
  value = 0;
  for (int shift = 0; p < end && shift < 64; shift += 7) {
    const unsigned char byte = *p++;
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// Steps from the block at `at` over its `headSize` header bytes and `dataSize` data bytes to the
// next block. False when they run past the end of the file: the sizes come from the archive, and
// a sum that wraps would bring the walk back to a block it has read.
bool NextBlock(uint64_t& at, uint64_t headSize, uint64_t dataSize, uint64_t fileSize) {
  // Each subtraction is made only after the check before it has shown that it cannot underflow.
  // With at 100, a file size of 150, 20 header bytes and 40 data bytes, 40 > 150 - 100 - 20 = 30,
  // so the step fails.
  if (at > fileSize || headSize > fileSize - at || dataSize > fileSize - at - headSize)
    return false;
  at += headSize + dataSize;
  return true;
}

}  // namespace

// The index stays empty when the file cannot be opened, cannot be measured, or is shorter than the
// 8-byte signature.
CArchiveIndex::CArchiveIndex(const std::string& path) {
  std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.c_str(), "rb"), &fclose);
  struct stat st;
  if (!file || fstat(fileno(file.get()), &st) != 0) return;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  unsigned char signature[8] = {};
  if (!ReadAt(file.get(), 0, signature, sizeof signature)) return;
  bool complete = false;
  // The RAR 4 marker is 7 bytes and the RAR 5 marker is 8 bytes; they differ in the seventh byte.
  // ZIP is recognised by "PK" alone.
  if (!memcmp(signature, "Rar!\x1A\x07\x00", 7))
    complete = ReadRar4(file.get(), size);
  else if (!memcmp(signature, "Rar!\x1A\x07\x01\x00", 8))
    complete = ReadRar5(file.get(), size);
  else if (!memcmp(signature, "PK", 2))
    complete = ReadZip(file.get(), size);
  // A walk that stopped early says nothing reliable about the order of the rest.
  if (!complete) m_entries.clear();
}

// The walk starts after the 7-byte marker. Each block begins with 7 bytes, which the code reads as
// a 2-byte CRC, a type byte at 2, 2 bytes of flags at 3 and a 2-byte header size at 5.
bool CArchiveIndex::ReadRar4(FILE* file, uint64_t fileSize) {
  constexpr unsigned kFileHead = 0x74, kEndHead = 0x7B, kLongBlock = 0x8000, kLargeFile = 0x0100;
  uint64_t at = 7;
  while (at + 7 <= fileSize) {
    unsigned char head[32 + 8];
    if (!ReadAt(file, at, head, 7)) return false;
    const unsigned type = head[2], flags = Le(head + 3, 2), headSize = Le(head + 5, 2);
    // A header size below 7 would keep the walk from moving past the base header.
    if (headSize < 7 || at + headSize > fileSize) return false;
    uint64_t dataSize = 0;
    if (type == kFileHead) {
      // A file header needs at least 32 bytes. Up to 40 are read, to take in the high halves of
      // the sizes.
      if (headSize < 32 || !ReadAt(file, at, head, std::min<size_t>(headSize, sizeof head)))
        return false;
      Entry entry;
      // The packed size is at 7, the unpacked size at 11 and the CRC at 16. With the large-file
      // flag, the high 32 bits of the two sizes are at 32 and 36.
      entry.packedSize = Le(head + 7, 4);
      entry.unpackedSize = Le(head + 11, 4);
      if (flags & kLargeFile) {
        if (headSize < 40) return false;
        entry.packedSize |= static_cast<uint64_t>(Le(head + 32, 4)) << 32;
        entry.unpackedSize |= static_cast<uint64_t>(Le(head + 36, 4)) << 32;
      }
      entry.hasCrc = true;
      entry.crc = Le(head + 16, 4);
      m_entries.push_back(entry);
      // The file's packed data follows its header and is skipped over.
      dataSize = entry.packedSize;
    } else if (type == kEndHead) {
      return true;
    } else if (flags & kLongBlock) {
      unsigned char add[4];
      if (headSize < 11 || !ReadAt(file, at + 7, add, 4)) return false;
      dataSize = Le(add, 4);
    }
    if (!NextBlock(at, headSize, dataSize, fileSize)) return false;
  }
  // A walk that found no end block is complete only if it ends exactly at the end of the file.
  return at == fileSize;
}

// Each block is a 4-byte CRC, a vint header size, then that many header bytes. The header holds
// vints for the type and flags, an extra-area size and a data size when the flags call for them,
// then the fields of its type.
bool CArchiveIndex::ReadRar5(FILE* file, uint64_t fileSize) {
  constexpr uint64_t kFileHead = 2, kEncryptionHead = 4, kEndHead = 5;
  constexpr uint64_t kHasExtra = 0x1, kHasData = 0x2, kFileHasTime = 0x2, kFileHasCrc = 0x4;
  // Caps the buffer a size read from the file can make the walk allocate.
  constexpr uint64_t kMaxHeader = 2 * 1024 * 1024;
  uint64_t at = 8;
  std::string header;
  while (at + 7 <= fileSize) {
    unsigned char start[7];  // CRC and up to three bytes of the header size
    if (!ReadAt(file, at, start, std::min<uint64_t>(sizeof start, fileSize - at))) return false;
    const unsigned char* p = start + 4;
    uint64_t headSize;
    // The header size must end within the three bytes after the CRC.
    if (!ReadVint(p, start + sizeof start, headSize) || headSize > kMaxHeader) return false;
    // bodyAt skips the CRC and the size vint: a one-byte size puts the header at at + 5.
    const uint64_t bodyAt = at + static_cast<uint64_t>(p - start);
    if (bodyAt + headSize > fileSize) return false;
    header.resize(headSize);
    if (!ReadAt(file, bodyAt, header.data(), headSize)) return false;
    p = reinterpret_cast<const unsigned char*>(header.data());
    const unsigned char* end = p + headSize;
    uint64_t type, flags, extraSize = 0, dataSize = 0;
    if (!ReadVint(p, end, type) || !ReadVint(p, end, flags)) return false;
    if ((flags & kHasExtra) && !ReadVint(p, end, extraSize)) return false;
    if ((flags & kHasData) && !ReadVint(p, end, dataSize)) return false;
    // An archive with encrypted headers yields no index at all, since the constructor empties the
    // list.
    if (type == kEncryptionHead) return false;  // the headers after it are encrypted
    if (type == kEndHead) return true;
    // A file header goes on with vints for the file flags, the unpacked size and the attributes,
    // then a 4-byte time and a 4-byte CRC when their flags are set.
    if (type == kFileHead) {
      Entry entry;
      uint64_t fileFlags, attributes;
      if (!ReadVint(p, end, fileFlags) || !ReadVint(p, end, entry.unpackedSize) ||
          !ReadVint(p, end, attributes))
        return false;
      if (fileFlags & kFileHasTime) {
        if (end - p < 4) return false;
        p += 4;
      }
      if (fileFlags & kFileHasCrc) {
        if (end - p < 4) return false;
        entry.hasCrc = true;
        entry.crc = Le(p, 4);
      }
      // A file block's data area is its packed data, so its length is the packed size.
      entry.packedSize = dataSize;
      m_entries.push_back(entry);
    }
    // The block's length includes the CRC and size bytes before the header body.
    if (!NextBlock(at, bodyAt - at + headSize, dataSize, fileSize)) return false;
  }
  return at == fileSize;
}

// Reads the central directory, which it finds through the end record, instead of walking the local
// headers.
bool CArchiveIndex::ReadZip(FILE* file, uint64_t fileSize) {
  // The end record sits in the last 22 bytes plus a comment of up to 65535 bytes.
  const uint64_t tailSize = std::min<uint64_t>(fileSize, 22 + 65535);
  std::string tail(tailSize, '\0');
  // A file shorter than 22 bytes cannot hold the end record.
  if (tailSize < 22 || !ReadAt(file, fileSize - tailSize, tail.data(), tailSize)) return false;
  // Searches backward from the end for the last occurrence of the end-record signature in the
  // tail.
  const size_t endAt = tail.rfind(std::string("PK\x05\x06", 4));
  if (endAt == std::string::npos || endAt + 22 > tail.size()) return false;
  const auto* end = reinterpret_cast<const unsigned char*>(tail.data() + endAt);
  // The entry count is at 10, the directory size at 12 and the directory offset at 16 of the end
  // record.
  const uint32_t count = Le(end + 10, 2), directorySize = Le(end + 12, 4);
  const uint64_t directoryAt = Le(end + 16, 4);
  if (directoryAt + directorySize > fileSize) return false;  // also a ZIP64 directory
  std::string directory(directorySize, '\0');
  if (!ReadAt(file, directoryAt, directory.data(), directorySize)) return false;
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Each record has 46 fixed bytes that start with "PK\1\2". Its CRC is at 16, the packed size
    // at 20 and the unpacked size at 24.
    if (at + 46 > directory.size() || directory.compare(at, 4, "PK\x01\x02", 4) != 0) return false;
    const auto* record = reinterpret_cast<const unsigned char*>(directory.data() + at);
    Entry entry;
    entry.hasCrc = true;
    entry.crc = Le(record + 16, 4);
    entry.packedSize = Le(record + 20, 4);
    entry.unpackedSize = Le(record + 24, 4);
    // The name, extra and comment lengths at 28, 30 and 32 give the variable part: an 8-byte name
    // with no extra field and no comment puts the next record 54 bytes on.
    at += 46 + Le(record + 28, 2) + Le(record + 30, 2) + Le(record + 32, 2);
    m_entries.push_back(entry);
  }
  return true;
}
