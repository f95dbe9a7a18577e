#pragma once
// Holds the process's address space to what it maps now plus `extra` bytes while it lives, so
// that asking for gigabytes fails at once instead of being granted lazily, and a reader that
// grows without end fails with std::bad_alloc instead of eating the machine.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

class AddressSpaceBudget {
 public:
  explicit AddressSpaceBudget(rlim_t extra) {
    getrlimit(RLIMIT_AS, &m_saved);
    rlimit limit = m_saved;
    limit.rlim_cur = std::min<rlim_t>(Mapped() + extra, m_saved.rlim_max);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~AddressSpaceBudget() { setrlimit(RLIMIT_AS, &m_saved); }
  AddressSpaceBudget(const AddressSpaceBudget&) = delete;
  AddressSpaceBudget& operator=(const AddressSpaceBudget&) = delete;

 private:
  static rlim_t Mapped() {
    unsigned long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
      if (fscanf(statm, "%lu", &pages) != 1) pages = 0;
      fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
  }

  rlimit m_saved{};
};
