#include "lightwave/LWSLineReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ZKDXInterface.h"
#include "core/EngineLog.h"
#include "lightwave/LWSFields.h"

namespace {

// A block's key, as its first line begins ("AddCamera", "LoadObjectLayer"), to name the block.
constexpr int kKeySize = 32;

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
  if (m_file->Gets(m_line, kLineSize) == nullptr) {
    char what[2 * kLineSize];
    if (itemLine != 0)
      std::snprintf(what, sizeof what, "%s Of Line %u", expected, itemLine);
    else
      std::snprintf(what, sizeof what, "%s", expected);
    Stop(kLwsTitle, "Unexpected End Of File: %s After Line %u: %s Expected\n", m_path, m_lineNumber,
         what);
  }
  if (m_atLineStart) ++m_lineNumber;
  const size_t length = std::strlen(m_line);
  m_atLineStart = length > 0 && m_line[length - 1] == '\n';
}

void LWSLineReader::Stop(const char* title, const char* format, ...) const {
  LogStopLine();
  va_list args;
  va_start(args, format);
  FatalErrorWithTitleV(title, format, args);  // never returns: no va_end is reached
}

void LWSLineReader::LogStopLine() const {
  LogTo(m_log, kLwsSource, CEngineLog::kLevelError, "ERROR!!! - Reading %s Stopped At Line %u\n",
        m_path, m_lineNumber);
}

bool LWSLineReader::HasMore() { return m_file->Tell() < m_length; }

bool LWSLineReader::Begins(const char* key) const {
  return std::strncmp(m_line, key, std::strlen(key)) == 0;
}

void LWSLineReader::ReadBlock(const std::function<void()>& first,
                              const std::function<void()>& second,
                              const std::function<void()>& between) {
  const UINT blockLine = m_lineNumber;
  char key[kKeySize];
  CopyKey(key, m_line);
  char firstEnd[64 + kKeySize];
  char secondEnd[64 + kKeySize];
  std::snprintf(firstEnd, sizeof firstEnd, "The Empty Line Ending The First Group Of The %s Block",
                key);
  std::snprintf(secondEnd, sizeof secondEnd, "The Empty Line Ending The %s Block", key);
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

LWSLineReader::Position LWSLineReader::Tell() {
  return Position{m_file->Tell(), m_lineNumber, m_atLineStart};
}

void LWSLineReader::Seek(const Position& position) {
  m_file->Seek(position.offset, SEEK_SET);
  m_lineNumber = position.line;
  m_atLineStart = position.atLineStart;
}
