#pragma once
// A folder below `root` whose path runs past Windows' 260 characters, made on the way: the length
// the system's fixed path buffers were sized for.
#include <filesystem>
#include <string>

inline std::string MakeLongFolder(const std::string& root) {
  std::filesystem::path folder = root;
  while (folder.string().size() <= 300) folder /= std::string(60, 'd');
  std::filesystem::create_directories(folder);
  return folder.string();
}
