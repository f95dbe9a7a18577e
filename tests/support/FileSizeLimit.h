#pragma once
// Holds every file the process writes to `bytes` while it lives, as a full disk would: a write
// past the limit fails with EFBIG (the signal the kernel would send is ignored meanwhile), so
// that a test can make a save fail part-way at a place of its choosing.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit limit = m_saved;
    limit.rlim_cur = std::min<rlim_t>(bytes, m_saved.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  sighandler_t m_previousHandler;
};
