/*
 * Keeps the pieces of a wave file in separate strings: chunks before the format chunk, chunks
 * before the data chunk, and the sample bytes, beside the format settings. Bytes puts them in file
 * order only when called, so setters may come in any order and the last Samples or Data call wins.
 */
#include "WaveWriter.h"

#include <algorithm>

#include "LittleEndian.h"

namespace {

void PutChunk(std::string& out, const std::string& id, const std::string& body,
              WaveWriter::Padding padding = WaveWriter::Padding::kPadded) {
  // The id is cut or padded with blanks to four bytes; the size field counts the body only, never
  // the pad byte.
  out += id.substr(0, 4);
  out.append(4 - std::min<size_t>(id.size(), 4), ' ');
  Put32(out, static_cast<uint32_t>(body.size()));
  out += body;
  // Chunks start on even offsets.
  if (body.size() % 2 && padding == WaveWriter::Padding::kPadded) out += '\0';
}

}  // namespace

WaveWriter::WaveWriter(uint16_t channels, uint32_t rate, uint16_t bitsPerSample)
    : m_channels(channels), m_rate(rate), m_bits(bitsPerSample) {}

WaveWriter& WaveWriter::FormatTag(uint16_t tag) {
  m_tag = tag;
  return *this;
}

WaveWriter& WaveWriter::FormatExtra(uint16_t bytes) {
  m_hasFormatExtra = true;
  m_formatExtra = bytes;
  return *this;
}

WaveWriter& WaveWriter::ChunkBeforeData(const std::string& id, const std::string& body) {
  PutChunk(m_chunksBeforeData, id, body);
  return *this;
}

WaveWriter& WaveWriter::UnpaddedChunkBeforeData(const std::string& id, const std::string& body) {
  PutChunk(m_chunksBeforeData, id, body, Padding::kUnpadded);
  return *this;
}

WaveWriter& WaveWriter::ChunkBeforeFormat(const std::string& id, const std::string& body) {
  PutChunk(m_chunksBeforeFormat, id, body);
  return *this;
}

std::string WaveWriter::CommentList(Padding padding) {
  std::string body = "INFO";
  // This body is 13 bytes with its zero byte, an odd count, so `padding` decides whether a pad
  // byte follows; the second body is 14 bytes and needs none.
  PutChunk(body, "ICMT", std::string("see metadata", 13), padding);
  PutChunk(body, "ISFT", std::string("Lavf60.16.100", 14));
  return body;
}

WaveWriter& WaveWriter::Samples(const std::vector<int16_t>& samples) {
  m_data.clear();
  for (int16_t sample : samples) Put16(m_data, static_cast<uint16_t>(sample));
  return *this;
}

WaveWriter& WaveWriter::Data(const std::string& bytes) {
  m_data = bytes;
  return *this;
}

WaveWriter& WaveWriter::DataSize(uint32_t size) {
  m_hasDataSize = true;
  m_dataSize = size;
  return *this;
}

std::string WaveWriter::Bytes() const {
  // Damaged headers carry any channel and bit counts; their product must not overflow an int.
  const uint16_t blockAlign = static_cast<uint16_t>(uint32_t{m_channels} * m_bits / 8);
  std::string format;
  Put16(format, m_tag);
  Put16(format, m_channels);
  Put32(format, m_rate);
  Put32(format, m_rate * blockAlign);
  Put16(format, blockAlign);
  Put16(format, m_bits);
  if (m_hasFormatExtra) {
    Put16(format, m_formatExtra);
    // With zero extra bytes only the two-byte size is added, which makes an 18-byte format chunk.
    format.append(m_formatExtra, '\0');
  }
  std::string body = "WAVE" + m_chunksBeforeFormat;
  PutChunk(body, "fmt ", format);
  body += m_chunksBeforeData;
  const size_t dataAt = body.size();
  PutChunk(body, "data", m_data);
  if (m_hasDataSize) {
    std::string size;
    Put32(size, m_dataSize);
    // Overwrites only the data chunk's size field, four bytes past its id; the bytes written and
    // the RIFF length still follow the real data.
    body.replace(dataAt + 4, 4, size);
  }
  std::string file;
  PutChunk(file, "RIFF", body);
  return file;
}
