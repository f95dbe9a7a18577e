/*
 * Creates a uniquely named folder with mkdtemp, removes it recursively on destruction while
 * ignoring errors, and lists or writes files inside it.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zktest-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the pattern becomes the folder's path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::set<std::string> TempDir::Names() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
    std::string name = entry.path().filename().string();
    if (name[0] != '.') names.insert(std::move(name));
  }
  return names;
}

void TempDir::Write(const std::string& relative, const std::string& contents) const {
  std::filesystem::path full = std::filesystem::path(m_path) / relative;
  // Parent folders are created first, so nested relative paths such as "a/b.txt" can be written
  // directly.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + full.string());
}
