#pragma once
// A LightWave scene file read line by line, as its readers take it: whole lines of any length
// with their line end (exporters write paths of any length), keys matched by prefix, an empty
// line ending each block. The end of the file inside a block is fatal, so a cut-off file
// never leaves a block reader waiting for its empty line. Lines are counted from 1, so that
// every stop can say where the read stood. The file is closed when the reader goes, whatever way
// the load ends.
#include <functional>
#include <string>

#include "core/FatalError.h"
#include "windef.h"

class CEngineLog;
class VFSFile;

class LWSLineReader {
 public:
  // Where the read stands: the file's byte offset and the count of lines read up to it.
  struct Position {
    LONG offset = 0;
    UINT line = 0;
  };

  // Takes `file` (open, closed by the destructor); `path` names the file in the stops, which
  // also go to `log`.
  LWSLineReader(VFSFile* file, const char* path, CEngineLog* log);
  ~LWSLineReader();
  LWSLineReader(const LWSLineReader&) = delete;
  LWSLineReader& operator=(const LWSLineReader&) = delete;

  // The current line with its line end, always terminated.
  char* Line() { return m_line.data(); }
  const char* Line() const { return m_line.c_str(); }
  // The number of the current line (0 before the first).
  UINT LineNumber() const { return m_lineNumber; }
  // Reads the next line. The end of the file stops the program ("Error While Loading LWS6",
  // "Unexpected End Of File"), saying after which line the file ended and what should have come:
  // `expected`, in title case, of the item that begins on line `itemLine` (0 names no item).
  void ReadLine(const char* expected = "Another Line", UINT itemLine = 0);
  // False once every byte of the file has been read.
  bool HasMore();
  // Whether the current line begins with `key`.
  bool Begins(const char* key) const;
  // A line whose only character is its line end: its second character is the terminator.
  bool IsEmptyLine() const { return m_line.size() <= 1; }
  // The closing line of an envelope must not read as the empty line that ends a block.
  void MarkEnvelopeRead();

  // Stops the program with the error box `title` / `format` (printf-style), having logged the
  // file and the line the read reached, which the box's text may not name.
  [[noreturn]] void Stop(const char* title, const char* format, ...) const
      __attribute__((format(printf, 3, 4)));

  // An item block: two groups of lines, each ended by an empty line. Runs `first` on every line
  // of the first group (after the block's own line, which is current) and `second` on every
  // line of the second; `between` runs once the first group is read. Leaves the empty line that
  // ends the block current.
  void ReadBlock(const std::function<void()>& first, const std::function<void()>& second,
                 const std::function<void()>& between = nullptr);

  Position Tell();
  void Seek(const Position& position);

 private:
  void LogStopLine() const;

  VFSFile* m_file;
  const char* m_path;
  CEngineLog* m_log;
  LONG m_length = 0;
  UINT m_lineNumber = 0;
  std::string m_line;
};
