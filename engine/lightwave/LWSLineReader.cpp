/*
 * Wraps an open VFSFile as a line reader. ReadLine replaces m_line with the next whole line and
 * counts it, ReadBlock walks an item's two groups, each ended by an empty line, and Stop logs the
 * file and line before raising a fatal error box. The file length is taken once at construction,
 * so HasMore only compares offsets. Tell and Seek save and restore the offset and the line count
 * together, so a lookahead pass can rewind.
 */
#include "lightwave/LWSLineReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ZKDXInterface.h"
#include "core/EngineLog.h"
#include "core/FileLine.h"
#include "lightwave/LWSFields.h"

namespace {

// A block's key, as its first line begins ("AddCamera", "LoadObjectLayer"), to name the block.
constexpr int kKeySize = 32;

// Copies at most 31 characters and stops at the first blank or control character, so "AddCamera
// 1\n" gives "AddCamera".
void CopyKey(char (&key)[kKeySize], const char* line) {
  int length = 0;
  while (length < kKeySize - 1 && line[length] > ' ') ++length;
  std::memcpy(key, line, static_cast<size_t>(length));
  key[length] = '\0';
}

}  // namespace

LWSLineReader::LWSLineReader(VFSFile* file, const char* path, CEngineLog* log)
    : m_file(file), m_path(path), m_log(log) {
  m_file->Seek(0, SEEK_END);
  m_length = m_file->Tell();
  m_file->Seek(0, SEEK_SET);
}

LWSLineReader::~LWSLineReader() { m_file->Close(); }

void LWSLineReader::ReadLine(const char* expected, UINT itemLine) {
  // A line longer than one read is taken whole: read in pieces, its rest (its line end alone,
  // say) would be taken for lines of their own, an empty one ending the block it stands in.
  const bool read = ReadFileLine(m_file, m_line);
  // The stop names the line read last, and also the item's own line when one is given.
  if (!read) {
    char what[256];
    if (itemLine != 0)
      std::snprintf(what, sizeof what, "%s Of Line %u", expected, itemLine);
    else
      std::snprintf(what, sizeof what, "%s", expected);
    Stop(kLwsTitle, "Unexpected End Of File: %s After Line %u: %s Expected\n", m_path, m_lineNumber,
         what);
  }
  ++m_lineNumber;
}

void LWSLineReader::MarkEnvelopeRead() {
  // A closing line of just "}" with no line end, as the last line of a file can be, has size 1 and
  // would read as empty. Resizing it to 2 and setting the second character makes it non-empty.
  if (m_line.size() < 2) m_line.resize(2);
  m_line[1] = 'B';
}

void LWSLineReader::Stop(const char* title, const char* format, ...) const {
  LogStopLine();
  char text[kMaxErrorText];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  FatalErrorWithTitle(title, "%s", text);
}

void LWSLineReader::LogStopLine() const {
  LogTo(m_log, kLwsSource, CEngineLog::kLevelError, "ERROR!!! - Reading %s Stopped At Line %u\n",
        m_path, m_lineNumber);
}

bool LWSLineReader::HasMore() { return m_file->Tell() < m_length; }

bool LWSLineReader::Begins(const char* key) const {
  return m_line.compare(0, std::strlen(key), key) == 0;
}

void LWSLineReader::ReadBlock(const std::function<void()>& first,
                              const std::function<void()>& second,
                              const std::function<void()>& between) {
  // The block's own line is named in every end-of-file stop inside the block.
  const UINT blockLine = m_lineNumber;
  char key[kKeySize];
  CopyKey(key, m_line.c_str());
  char firstEnd[64 + kKeySize];
  char secondEnd[64 + kKeySize];
  std::snprintf(firstEnd, sizeof firstEnd, "The Empty Line Ending The First Group Of The %s Block",
                key);
  std::snprintf(secondEnd, sizeof secondEnd, "The Empty Line Ending The %s Block", key);
  // `first` also runs once on the empty line that ends the first group, so its key tests must not
  // match an empty line. `second` never sees the empty line that ends its group.
  while (!IsEmptyLine()) {
    ReadLine(firstEnd, blockLine);
    first();
  }
  if (between) between();
  ReadLine(secondEnd, blockLine);
  while (!IsEmptyLine()) {
    second();
    ReadLine(secondEnd, blockLine);
  }
}

LWSLineReader::Position LWSLineReader::Tell() { return Position{m_file->Tell(), m_lineNumber}; }

// Only the offset and the count move back; the current line's text stays the last line read until
// the next ReadLine.
void LWSLineReader::Seek(const Position& position) {
  m_file->Seek(position.offset, SEEK_SET);
  m_lineNumber = position.line;
}
