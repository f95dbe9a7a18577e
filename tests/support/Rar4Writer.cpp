/*
 * Builds RAR 4 archive bytes in memory. Add and RecordPackedSizeOfLast collect members, and Bytes
 * lays out the marker, the main header, each member's header followed by its raw data in the order
 * added, and the end block, with each header led by Block's CRC.
 */
#include "Rar4Writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "LittleEndian.h"

namespace {

uint32_t Crc32(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A block: its header CRC is the low half of the CRC-32 of everything after the CRC field.
std::string Block(const std::string& afterCrc) {
  std::string block;
  // Only the low 16 bits of the CRC-32 fit the two-byte field that leads each block.
  Put16(block, Crc32(afterCrc) & 0xFFFF);
  return block + afterCrc;
}

}  // namespace

Rar4Writer& Rar4Writer::Add(const std::string& name, const std::string& data, unsigned flags) {
  m_members.push_back({name, data, flags, std::nullopt});
  return *this;
}

Rar4Writer& Rar4Writer::RecordPackedSizeOfLast(uint64_t size) {
  // With no member yet this throws rather than touch back() of an empty vector.
  if (m_members.empty()) throw std::logic_error("no member to record a packed size for");
  m_members.back().recordedPackedSize = size;
  return *this;
}

std::string Rar4Writer::Bytes() const {
  constexpr unsigned kLongBlock = 0x8000;
  constexpr unsigned kHostWindows = 2;
  constexpr unsigned kMethodStore = 0x30;
  std::string out("Rar!\x1A\x07\x00", 7);

  std::string main;
  main += '\x73';
  Put16(main, m_mainFlags);
  // 13 is this header's own length: CRC 2, type 1, flags 2, size 2, and the six zero bytes after.
  Put16(main, 13);
  Put16(main, 0);
  Put32(main, 0);
  out += Block(main);

  for (const Member& member : m_members) {
    const bool directory = (member.flags & kDirectory) == kDirectory;
    const bool large = member.flags & kLargeFile;
    // Stored as it is, the packed size is the data's.
    const uint64_t packed = member.recordedPackedSize.value_or(member.data.size());
    const uint64_t unpacked = member.data.size();
    std::string header;
    header += '\x74';
    Put16(header, kLongBlock | member.flags);
    // 32 counts the fixed fields from the CRC to the attributes (2+1+2+2+4+4+1+4+4+1+1+2+4);
    // kLargeFile adds the two 4-byte high words.
    Put16(header, static_cast<unsigned>((large ? 40 : 32) + member.name.size()));
    Put32(header, static_cast<uint32_t>(packed));
    Put32(header, static_cast<uint32_t>(unpacked));
    header += static_cast<char>(kHostWindows);
    Put32(header, Crc32(member.data));
    Put32(header, kDosTime);
    header += static_cast<char>(20);  // version needed to unpack: 2.0
    header += static_cast<char>(kMethodStore);
    Put16(header, static_cast<unsigned>(member.name.size()));
    Put32(header, directory ? 0x10 : 0x20);
    if (large) {
      Put32(header, static_cast<uint32_t>(packed >> 32));
      Put32(header, static_cast<uint32_t>(unpacked >> 32));
    }
    header += member.name;
    out += Block(header) + member.data;
  }

  std::string end;
  end += '\x7B';
  Put16(end, 0x4000);
  // 7 is the end block's length: CRC, type, flags and this size field.
  Put16(end, 7);
  return out + Block(end);
}

void Rar4Writer::Write(const std::string& path) const {
  std::ofstream file(path, std::ios::binary);
  file << Bytes();
  if (!file) throw std::runtime_error("cannot write " + path);
}
