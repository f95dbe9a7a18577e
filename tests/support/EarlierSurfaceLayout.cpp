/*
 * Rewrites chunked bytes in place. EachChunk yields each whole chunk of a range, and
 * StoreDiffuseRedAsLevel walks the top level, enters each "SURF" payload and copies the diffuse
 * red over the level of each 80-byte "MATR" inside it.
 */
#include "EarlierSurfaceLayout.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kHeader = 8;         // tag and size word
constexpr size_t kMaterialSize = 80;  // diffuse, specular, emissive, two vectors
constexpr size_t kDiffuseRed = 0;
constexpr size_t kLevel = 48;         // the first vector's x

uint32_t SizeAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t size = 0;
  std::memcpy(&size, &bytes[offset + 4], sizeof size);
  return size;
}

// Calls `visit(tag, payload offset, payload size)` for each whole chunk in [begin, end).
template <typename Visit>
void EachChunk(const std::vector<uint8_t>& bytes, size_t begin, size_t end, Visit visit) {
  for (size_t at = begin; at + kHeader <= end;) {
    const size_t size = SizeAt(bytes, at);
    // A chunk claiming more than the range holds ends the walk; for example, with end 20 and a
    // size of 16 at offset 0, 16 exceeds the 12 bytes left.
    if (size > end - at - kHeader) return;
    visit(std::string(bytes.begin() + at, bytes.begin() + at + 4), at + kHeader, size);
    at += kHeader + size;
  }
}

}  // namespace

size_t StoreDiffuseRedAsLevel(std::vector<uint8_t>& bytes) {
  // Only a buffer beginning with "ZKO" and holding a whole header is taken as an object file,
  // whose 8-byte header is skipped; anything else is walked from offset 0.
  const bool objectFile = bytes.size() >= kHeader && std::memcmp(bytes.data(), "ZKO", 3) == 0;
  size_t rewritten = 0;
  EachChunk(bytes, objectFile ? kHeader : 0, bytes.size(),
            [&](const std::string& tag, size_t payload, size_t size) {
              if (tag != "SURF") return;
              EachChunk(bytes, payload, payload + size,
                        [&](const std::string& inner, size_t material, size_t length) {
                          // Materials of any other length are left alone and not counted.
                          if (inner != "MATR" || length != kMaterialSize) return;
                          std::memcpy(&bytes[material + kLevel], &bytes[material + kDiffuseRed],
                                      sizeof(float));
                          ++rewritten;
                        });
            });
  return rewritten;
}
