/*
 * Writes through a replacing file and reports the first failure as text.
 */
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zkplatform/ZkReplacingFile.h"

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* reason) {
  ZkReplacingFile file(ZkNativePath{path}, "wb");
  FILE* stream = file.Stream();
  const bool written = stream && std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  if (written && file.Commit()) return true;
  // errno is read right after the short fwrite, because Commit is skipped then; a missing stream
  // or a failed commit takes the file's own reason.
  if (reason) *reason = stream && !written ? std::strerror(errno) : file.Reason();
  return false;
}
