#include "core/FileLine.h"

#include <cstring>

#include "ZKDXInterface.h"

namespace {

// The piece a line is read in; a longer line takes several.
constexpr int kLinePiece = 256;

// The bytes one Gets stored: a line may hold NUL bytes, so the stored part ends at the last NUL,
// the terminator, with the filling the buffer was given behind it.
size_t StoredLength(const char* piece, size_t size) {
  size_t end = size;
  while (end > 0 && piece[end - 1] != '\0') --end;
  return end > 0 ? end - 1 : 0;
}

}  // namespace

bool ReadFileLine(VFSFile* file, std::string& line) {
  line.clear();
  bool read = false;
  char piece[kLinePiece];
  while (line.empty() || line.back() != '\n') {
    std::memset(piece, 1, sizeof piece);
    if (file->Gets(piece, sizeof piece) == nullptr) break;
    read = true;
    line.append(piece, StoredLength(piece, sizeof piece));
  }
  return read;
}
