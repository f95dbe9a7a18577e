#pragma once
// Whole lines of a file read through VFSFile::Gets, which stores at most a buffer's worth at a
// time: a longer line comes in pieces, and its rest (its line end alone, say) must not be taken
// for a line of its own.
#include <string>

class VFSFile;

// Replaces `line` with the file's next line through its line feed, however long, NUL bytes
// included and line end kept as stored. False at the end of the file, `line` then empty.
bool ReadFileLine(VFSFile* file, std::string& line);
