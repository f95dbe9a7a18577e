#include "core/ShaderFileLocation.h"

#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "ZKDXInterface.h"
#include "core/EngineLog.h"
#include "windows.h"

namespace {

// What the run has learnt of one shader folder.
struct FolderState {
  bool supplied = false;  // a lookup found a file in it
  bool told = false;      // the warning below was written
  bool listed = false;
  std::vector<std::string> files;  // paths below the folder, "sub\\name"
};

// A folder is searched this deep and for this many names at most: it is someone's own folder of
// shader files, and a mistaken one (a home folder) must not hold up the start.
constexpr int kListDepth = 6;
constexpr size_t kListLimit = 4096;

void ListFiles(const std::string& folder, const std::string& below, int depth,
               std::vector<std::string>* files) {
  WIN32_FIND_DATAA found = {};
  const std::string here = below.empty() ? folder : folder + "\\" + below;
  HANDLE search = FindFirstFileA((here + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = below.empty() ? name : below + "\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      files->push_back(path);
    else if (depth > 0)
      ListFiles(folder, path, depth - 1, files);
  } while (files->size() < kListLimit && FindNextFileA(search, &found));
  FindClose(search);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::mutex g_foldersLock;
std::map<std::string, FolderState> g_folders;

// A file looked for that the folder lacks. A folder that has supplied nothing yet but holds a
// file of that name elsewhere was filled without the archive's folders (a copy of surface.ssh
// beside the others rather than in PerVertex): none of it would ever be read, so say so, once.
void NoteMissing(CEngineLog* log, const std::string& folder, const std::string& name) {
  std::lock_guard<std::mutex> lock(g_foldersLock);
  FolderState& state = g_folders[folder];
  if (state.supplied || state.told) return;
  if (!state.listed) {
    ListFiles(folder, "", kListDepth, &state.files);
    state.listed = true;
  }
  const std::string wanted = BaseName(name);
  for (const std::string& held : state.files) {
    if (!SameText(BaseName(held), wanted)) continue;
    state.told = true;
    LogTo(log, "ShaderLib", CEngineLog::kLevelError,
          "WARNING! - Shader Folder %s Holds None Of The Files The Engine Looks For: It Has %s, The "
          "Engine Looks For %s\\%s (Loose Shader Files Keep Their Folders)\n",
          folder.c_str(), held.c_str(), folder.c_str(), name.c_str());
    return;
  }
}

void NoteSupplied(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_foldersLock);
  g_folders[folder].supplied = true;
}

}  // namespace

namespace {

ShaderFileLocation Locate(CVirtualFileSystemInterface* files, const std::string& folder,
                          const std::string& name, CEngineLog* log) {
  const std::string loose = folder.empty() ? name : folder + "\\" + name;
  if (files == nullptr) return {loose, false};
  if (files->LocateShaderFile(loose.c_str()) == VFS_SOURCE_LOOSE_FILE) {
    if (!folder.empty()) NoteSupplied(folder);
    return {loose, false};
  }
  if (!folder.empty()) NoteMissing(log, folder, name);
  if (files->LocateShaderFile(name.c_str()) == VFS_SOURCE_ARCHIVE) return {name, true};
  return {loose, false};
}

}  // namespace

ShaderFileLocation LocateShaderFileIn(CVirtualFileSystemInterface* files, const std::string& folder,
                                      const std::string& name, CEngineLog* log, const char* source) {
  ShaderFileLocation where = Locate(files, folder, name, log);
  if (!where.packed)
    LogTo(log, source, CEngineLog::kLevelInfo, "    - File Path Is: %s\n", where.name.c_str());
  return where;
}
