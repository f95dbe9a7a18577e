#include "core/FileNames.h"

#include <cstring>

namespace {

bool IsFolderSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool IsNameSeparator(char c) {
  return IsFolderSeparator(c) || c == 127 || static_cast<signed char>(c) <= 44;
}

const char* LastPart(const char* path) {
  const char* part = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (IsFolderSeparator(*c)) part = c + 1;
  return part;
}

// The "." that starts the extension, or null.
const char* ExtensionDot(const char* path) {
  const char* part = LastPart(path);
  return part[0] != '\0' ? std::strrchr(part + 1, '.') : nullptr;
}

}  // namespace

const char* GetFileExtension(const char* name) {
  if (name == nullptr) return nullptr;
  const char* dot = ExtensionDot(name);
  return dot != nullptr ? dot + 1 : name + std::strlen(name);
}

char* GetFileExtension(char* name) {
  return const_cast<char*>(GetFileExtension(static_cast<const char*>(name)));
}

const char* GetBaseFileName(const char* path) {
  if (path == nullptr) return nullptr;
  const char* dot = ExtensionDot(path);
  const char* name = dot != nullptr ? dot : path + std::strlen(path);
  while (name > path && !IsNameSeparator(name[-1])) --name;
  return name;
}

char* GetBaseFileName(char* path) {
  return const_cast<char*>(GetBaseFileName(static_cast<const char*>(path)));
}

std::string GetWholeFileName(const char* path) {
  if (path == nullptr) return {};
  return LastPart(path);
}
