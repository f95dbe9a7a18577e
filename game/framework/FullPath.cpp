/*
 * Maps a game path through the platform and makes it absolute; if the filesystem reports an error,
 * the path is returned as given.
 */
#include "framework/FullPath.h"

#include <filesystem>
#include <system_error>

#include "zkplatform/ZkPaths.h"

std::string geFullPath(const char* szGamePath) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(ZkMapPath(szGamePath), error);
  return error ? szGamePath : path.string();
}
