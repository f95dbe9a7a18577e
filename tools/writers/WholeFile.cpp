#include "WholeFile.h"

#include <cstdio>

#include "zkplatform/ZkReplacingFile.h"

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  ZkReplacingFile file(ZkNativePath{path}, "wb");
  return file.Stream() != nullptr &&
         std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size() &&
         file.Commit();
}
