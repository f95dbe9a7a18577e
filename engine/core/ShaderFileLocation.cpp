#include "core/ShaderFileLocation.h"

#include "ZKDXInterface.h"

ShaderFileLocation LocateShaderFileIn(CVirtualFileSystemInterface* files, const std::string& folder,
                                      const std::string& name) {
  const std::string loose = folder.empty() ? name : folder + "\\" + name;
  if (files == nullptr) return {loose, false};
  if (files->LocateShaderFile(loose.c_str()) == VFS_SOURCE_LOOSE_FILE) return {loose, false};
  if (files->LocateShaderFile(name.c_str()) == VFS_SOURCE_ARCHIVE) return {name, true};
  return {loose, false};
}
