#pragma once
// Writes a generated file as the engine saves its own: into a new file beside the path, put in
// the earlier file's place only once written whole, so that a full disk or a failed write leaves
// the earlier file as it was.
#include <string>

// False, the earlier file untouched and nothing left beside it, when the file could not be
// written whole; `reason`, when given, then says why ("No space left on device").
bool WriteWholeFile(const std::string& path, const std::string& bytes,
                    std::string* reason = nullptr);
