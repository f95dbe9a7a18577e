// The new file lies in the target's own folder, so that putting it in place is one rename on
// one file system: a reader sees the earlier file or the new one, never a part of either.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "zkplatform/ZkPaths.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

// The file a path names at last, following symbolic links (a link that leads nowhere gives the
// path it leads to, where the file is then made). Empty, with errno ELOOP, for a loop.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return path;
    std::string next(target, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = next;
  }
  errno = ELOOP;
  return {};
}

// The access list a file may carry beside its permission bits (other users and groups named).
constexpr char kAccessList[] = "system.posix_acl_access";

// The earlier file's access list given to the new file, or the new file's own (one a folder hands
// its new files) taken away where the earlier file had none. False when that cannot be done.
bool TakeAccessList(int descriptor, const std::string& earlierPath) {
  std::vector<char> list(256);
  for (;;) {
    const ssize_t length = getxattr(earlierPath.c_str(), kAccessList, list.data(), list.size());
    if (length >= 0) return fsetxattr(descriptor, kAccessList, list.data(), length, 0) == 0;
    if (errno == ERANGE) {
      list.resize(list.size() * 4);
      continue;
    }
    if (errno == ENOTSUP) return true;  // a file system without access lists
    if (errno != ENODATA) return false;
    return fremovexattr(descriptor, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
  }
}

// Makes a new file the earlier one's: its owner and group, its access list and its permissions.
// False when the process may not give it all of them: put in place, the new file would take
// access away from someone who had it.
bool TakeOwnerAndPermissions(int descriptor, const std::string& earlierPath,
                             const struct stat& earlier) {
  struct stat made;
  if (fstat(descriptor, &made) != 0) return false;
  if ((made.st_uid != earlier.st_uid || made.st_gid != earlier.st_gid) &&
      fchown(descriptor, earlier.st_uid, earlier.st_gid) != 0)
    return false;
  if (!TakeAccessList(descriptor, earlierPath)) return false;
  return fchmod(descriptor, earlier.st_mode & 07777) == 0;
}

// Starts writing the file's data to the disk without waiting: the wait before its rename then
// finds it written, and the files of a scene, finished together, are written together.
void StartWriting(FILE* stream) { sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE); }

// Puts the file's data on the disk and waits for it, so that the rename that follows cannot
// reach the disk before the bytes it names: the journal commit that records the rename first
// flushes the disk's cache. A full fsync would also commit the journal and flush that cache for
// every file, some milliseconds each, which made saving a scene of many small objects cost
// several times writing them; the save is not the place to wait for that.
bool WrittenToDisk(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  constexpr unsigned kWriteAndWait =
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  const bool written =
      sync_file_range(descriptor, 0, 0, kWriteAndWait) == 0 || fdatasync(descriptor) == 0;
  return close(descriptor) == 0 && written;
}

// Writes the first `size` bytes of the file open as `source` to `target` where it stands, taking
// whatever part of them each write takes.
bool CopyBytes(int source, off_t size, int target) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < size;) {
    const size_t wanted = static_cast<size_t>(std::min<off_t>(size - at, buffer.size()));
    const ssize_t read = pread(source, buffer.data(), wanted, at);
    if (read <= 0) {
      if (read == 0) errno = EIO;  // the new file ended before its own length
      return false;
    }
    for (ssize_t put = 0; put < read;) {
      const ssize_t wrote = write(target, buffer.data() + put, static_cast<size_t>(read - put));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      put += wrote;
    }
    at += read;
  }
  return true;
}

// Writes the bytes of the file open as `source` over `path` and flushes them: room for them is
// taken first, so that a full disk leaves the earlier file as it was.
bool WriteOver(const std::string& path, int source) {
  struct stat written;
  if (fstat(source, &written) != 0) return false;
  const int target = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (target < 0) return false;
  const bool ok =
      (written.st_size == 0 || fallocate(target, FALLOC_FL_KEEP_SIZE, 0, written.st_size) == 0 ||
       errno == EOPNOTSUPP) &&
      CopyBytes(source, written.st_size, target) && ftruncate(target, written.st_size) == 0 &&
      fsync(target) == 0;
  return close(target) == 0 && ok;
}

// Writes the bytes of the file open as `source` into the pipe or device open as `target`. A pipe
// whose reader has gone fails the save with EPIPE instead of ending the process with SIGPIPE.
bool WriteInto(int target, int source) {
  struct stat written;
  if (fstat(source, &written) != 0) return false;
  sigset_t brokenPipe, previous, pending;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  // A pipe or a character device keeps nothing to flush, and says so with EINVAL.
  const bool ok = CopyBytes(source, written.st_size, target) &&
                  (fsync(target) == 0 || errno == EINVAL);
  const int error = errno;
  if (!ok && error == EPIPE && !alreadyPending) {
    const timespec now{};
    sigtimedwait(&brokenPipe, nullptr, &now);  // the signal this write raised, taken back
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return ok;
}

// WriteOver from the file at `sourcePath`.
bool WriteOver(const std::string& path, const std::string& sourcePath) {
  const int source = open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  const bool written = WriteOver(path, source);
  close(source);
  return written;
}

}  // namespace

ZkReplacingFile::ZkReplacingFile(const char* windowsPath, const char* mode)
    : ZkReplacingFile(ZkNativePath{windowsPath && *windowsPath ? ZkMapPath(windowsPath) : ""},
                      mode) {}

ZkReplacingFile::ZkReplacingFile(const ZkNativePath& path, const char* mode) {
  Open(path.path, mode);
  if (!m_stream) m_error = errno;
}

void ZkReplacingFile::Open(const std::string& path, const char* mode) {
  if (path.empty() || !mode || mode[0] != 'w') {
    errno = EINVAL;
    return;
  }
  // stat follows every link, also the system's own (/proc/self/fd/N), whose text names no file.
  struct stat earlier;
  if (stat(path.c_str(), &earlier) == 0 && !S_ISREG(earlier.st_mode) &&
      !S_ISDIR(earlier.st_mode)) {
    OpenInto(path, S_ISFIFO(earlier.st_mode));
    return;
  }
  m_target = FollowLinks(path);
  if (m_target.empty()) return;
  const bool exists = stat(m_target.c_str(), &earlier) == 0;
  if (exists) {
    // What could not be opened for writing is not replaced either.
    if (S_ISDIR(earlier.st_mode)) {
      errno = EISDIR;
      return;
    }
    if (access(m_target.c_str(), W_OK) != 0) return;
    // A file of several names keeps them all: written over, not replaced.
    if (earlier.st_nlink > 1) {
      OpenInPlace();
      return;
    }
  }
  if (OpenBeside(mode, exists ? &earlier : nullptr)) return;
  // A folder that refuses new files still lets its writable files be written, and a file that a
  // new one could not stand in for (another user's, a group's the saver is not in) is written
  // as the same file.
  if (exists && (errno == EACCES || errno == EPERM)) OpenInPlace();
}

void ZkReplacingFile::OpenInto(const std::string& path, bool pipe) {
  m_intoPipe = pipe;
  // Opened without waiting for a reader; its writes then wait for a slow one, as any program's do.
  const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) OpenInPlace();
  if (!m_stream) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return;
  }
  m_special = descriptor;
}

bool ZkReplacingFile::OpenBeside(const char* mode, const struct stat* earlier) {
  // Names of their own, so that two saves of one target (two meshes of one name) never share one.
  static std::atomic<unsigned> s_next{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string candidate =
        m_target + "." + std::to_string(getpid()) + "-" + std::to_string(s_next++) + ".new";
    const int descriptor = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (earlier && !TakeOwnerAndPermissions(descriptor, m_target, *earlier)) {
      close(descriptor);
      unlink(candidate.c_str());
      errno = EPERM;
      return false;
    }
    m_stream = fdopen(descriptor, mode);
    if (!m_stream) {
      const int error = errno;
      close(descriptor);
      unlink(candidate.c_str());
      errno = error;
      return false;
    }
    m_temporary = candidate;
    return true;
  }
  errno = EEXIST;
  return false;
}

void ZkReplacingFile::OpenInPlace() {
  // The new text waits in a file of its own until Commit writes it over the target.
  m_stream = std::tmpfile();
  m_inPlace = m_stream != nullptr;
}

ZkReplacingFile::~ZkReplacingFile() { Discard(); }

bool ZkReplacingFile::Finish() {
  if (!m_stream || m_finished) return m_written;
  bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
  m_finished = true;
  if (!m_inPlace) {
    if (written) StartWriting(m_stream);
    written = std::fclose(m_stream) == 0 && written;
    m_stream = nullptr;
  }
  if (!written) m_error = errno;
  m_written = written;
  return written;
}

bool ZkReplacingFile::Commit() {
  bool done = false;
  if (m_special >= 0) {
    done = Finish() && WriteInto(m_special, fileno(m_stream));
  } else if (m_inPlace) {
    done = Finish() && WriteOver(m_target, fileno(m_stream));
  } else if (!m_temporary.empty() && Finish() && WrittenToDisk(m_temporary)) {
    if (std::rename(m_temporary.c_str(), m_target.c_str()) == 0) {
      m_temporary.clear();
      done = true;
    } else {
      // A name that may not be replaced (another user's file in a sticky folder, a file mounted
      // in place) still takes the new bytes written over it; the new file then goes.
      done = (errno == EPERM || errno == EACCES || errno == EBUSY) &&
             WriteOver(m_target, m_temporary);
    }
  }
  if (!done && m_error == 0) m_error = errno;
  Discard();
  if (!done) errno = m_error;
  return done;
}

std::string ZkReplacingFile::Reason() const {
  if (m_error == 0) return "";
  if (m_error == ENXIO && m_intoPipe) return "no process reads the pipe";
  return std::strerror(m_error);
}

void ZkReplacingFile::Discard() {
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
  if (m_special >= 0) close(m_special);
  m_special = -1;
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  m_written = false;
  m_inPlace = false;
}
