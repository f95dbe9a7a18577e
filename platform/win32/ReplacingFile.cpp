// The new file lies in the target's own folder, so that putting it in place is one rename on
// one file system: a reader sees the earlier file or the new one, never a part of either.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "zkplatform/ZkPaths.h"
#include "zkplatform/ZkReplacingFile.h"

ZkReplacingFile::ZkReplacingFile(const char* windowsPath, const char* mode) {
  if (!windowsPath || !*windowsPath || !mode || mode[0] != 'w') {
    errno = EINVAL;
    return;
  }
  m_target = ZkMapPath(windowsPath);
  struct stat status;
  if (stat(m_target.c_str(), &status) == 0) {
    // What could not be opened for writing is not replaced either.
    if (S_ISDIR(status.st_mode)) {
      errno = EACCES;
      return;
    }
    if (access(m_target.c_str(), W_OK) != 0) return;
  }
  // Names of their own, so that two saves of one target (two meshes of one name) never share one.
  static std::atomic<unsigned> s_next{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string candidate =
        m_target + "." + std::to_string(getpid()) + "-" + std::to_string(s_next++) + ".new";
    const int descriptor = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    m_stream = fdopen(descriptor, mode);
    if (!m_stream) {
      const int error = errno;
      close(descriptor);
      unlink(candidate.c_str());
      errno = error;
      return;
    }
    m_temporary = candidate;
    return;
  }
}

ZkReplacingFile::~ZkReplacingFile() { Discard(); }

bool ZkReplacingFile::Finish() {
  if (!m_stream) return m_written;
  bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
  written = std::fclose(m_stream) == 0 && written;
  m_stream = nullptr;
  m_written = written;
  return written;
}

bool ZkReplacingFile::Commit() {
  if (m_temporary.empty() || !Finish() || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    Discard();
    return false;
  }
  m_temporary.clear();
  return true;
}

void ZkReplacingFile::Discard() {
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  m_written = false;
}
