/*
 * Decides whether a game path names a readable file, first on disk through the platform's path
 * mapping and then through the engine's virtual file system. It also explains why a file on disk
 * fails to open, as the full path plus the C library's error text.
 */
#include "framework/FileExists.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZKDXInterface.h"
#include "framework/CorePort.h"
#include "framework/EngineGlobals.h"
#include "framework/FullPath.h"
#include "zkplatform/ZkPaths.h"

namespace {

// Opens through the platform's mapping and then rejects directories with fstat, because a folder
// also opens for reading here.
bool OpensOnDisk(const char* szPath) {
  FILE* pFile = ZkFileOpen(szPath, "rb");
  if (!pFile) return false;
  // Here a folder opens for reading too, where the game's own platform refused it.
  struct stat info;
  const bool bFile = fstat(fileno(pFile), &info) == 0 && !S_ISDIR(info.st_mode);
  fclose(pFile);
  return bFile;
}

bool OpensInEngine(const char* szPath) {
  // Before a core and the engine exist, only files on disk count.
  if (!geGetCorePort().CoreExists() || !g_pZeKorb) return false;
  CVirtualFileSystemInterface* pFileSystem = g_pZeKorb->GetVFSInterface();
  VFSFile* pFile = pFileSystem ? pFileSystem->OpenNormalFile(szPath, "rb") : nullptr;
  if (!pFile) return false;
  pFile->Close();
  return true;
}

}  // namespace

bool FileExists(const char* szPath) {
  if (!szPath || !*szPath) return false;
  // A null or empty path is never a file. The engine is asked only when the disk test fails.
  return OpensOnDisk(szPath) || OpensInEngine(szPath);
}

// Checked in order: a directory gives the "is a directory" error; nothing at the path gives "";
// otherwise the errno of a failed open is reported.
std::string geWhyUnreadable(const char* szPath) {
  if (!szPath || !*szPath) return "";
  const std::string strOnDisk = ZkMapPath(szPath);
  struct stat info;
  if (stat(strOnDisk.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return geFileError(szPath, EISDIR);
  // A link that leads nowhere, or round in a circle, lies there too.
  if (lstat(strOnDisk.c_str(), &info) != 0) return "";
  FILE* pFile = ZkFileOpen(szPath, "rb");
  if (!pFile) return geFileError(szPath, errno);
  fclose(pFile);
  return "";
}

std::string geFileError(const char* szPath, int nError) {
  // An error number of 0 gives "unknown error" rather than the C library's text for 0.
  return geFullPath(szPath) + ": " + (nError ? std::strerror(nError) : "unknown error");
}
