/*
 * Writes one demo file after making its folders, and on failure prints the path and reason to
 * standard error and returns false.
 */
#include "DemoFile.h"

#include <cstdio>

#include "WholeFile.h"

bool WriteDemoFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  // Errors are ignored here; a folder that could not be made shows up as the write's own failure
  // and reason.
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::string reason;
  if (WriteWholeFile(path.string(), bytes, &reason)) return true;
  std::fprintf(stderr, "zkdemo: cannot write %s: %s\n", path.string().c_str(), reason.c_str());
  return false;
}
