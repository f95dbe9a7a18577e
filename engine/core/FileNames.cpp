/*
 * Finds the file name and the extension of a path by scanning for its last folder separator,
 * returning pointers into the text it was given without copying or changing it.
 */
#include "core/FileNames.h"

#include <strings.h>

#include <cstring>

namespace {

// A colon counts too, so "C:sky.jpeg" gives "sky.jpeg".
bool IsFolderSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

const char* GetBaseFileName(const char* path) {
  if (path == nullptr) return nullptr;
  const char* part = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (IsFolderSeparator(*c)) part = c + 1;
  return part;
}

char* GetBaseFileName(char* path) {
  // The non-const overloads reuse the const ones; the result points into the caller's own writable
  // text.
  return const_cast<char*>(GetBaseFileName(static_cast<const char*>(path)));
}

const char* GetFileExtension(const char* name) {
  if (name == nullptr) return nullptr;
  const char* part = GetBaseFileName(name);
  // The search starts after the part's first character, so ".hidden" finds no dot and gives its
  // end, while "a.tar.gz" gives "gz".
  const char* dot = part[0] != '\0' ? std::strrchr(part + 1, '.') : nullptr;
  return dot != nullptr ? dot + 1 : part + std::strlen(part);
}

char* GetFileExtension(char* name) {
  return const_cast<char*>(GetFileExtension(static_cast<const char*>(name)));
}

bool HasFileExtension(const char* name, const char* extension) {
  return name != nullptr && extension != nullptr &&
         strcasecmp(GetFileExtension(name), extension) == 0;
}

std::string GetWholeFileName(const char* path) {
  return path != nullptr ? GetBaseFileName(path) : "";
}
