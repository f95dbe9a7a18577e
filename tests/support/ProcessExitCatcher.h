#pragma once
// Turns every process exit into an exception while it lives, so that a test can run a fatal path
// to its end and check the exit code, and message boxes into records that never wait.
#include <vector>

#include "zktest/ZkTestKernel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

struct ProcessExited {
  UINT code;
};

class ProcessExitCatcher {
 public:
  ProcessExitCatcher() {
    ZkTestSetExitHook([](UINT code) { throw ProcessExited{code}; });
    ZkTestMessageBoxCapture(true);
  }
  ~ProcessExitCatcher() {
    ZkTestSetExitHook(nullptr);
    ZkTestMessageBoxCapture(false);
  }
  ProcessExitCatcher(const ProcessExitCatcher&) = delete;
  ProcessExitCatcher& operator=(const ProcessExitCatcher&) = delete;

  std::vector<ZkTestMessageBox> Boxes() const { return ZkTestMessageBoxes(); }
};

// A fatal error inside a constructor ends the process with the object half made; run through the
// catcher, what it had allocated is left without an owner, which a real exit never reports. The
// leak check skips what is allocated while this lives; keep it around the fatal call alone.
class ExitAbandonsAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  ExitAbandonsAllocations() { __lsan_disable(); }
  ~ExitAbandonsAllocations() { __lsan_enable(); }
#else
  // Made by hand so that a guard nobody reads is not taken for an unused variable.
  ExitAbandonsAllocations() {}
  ~ExitAbandonsAllocations() {}
#endif
  ExitAbandonsAllocations(const ExitAbandonsAllocations&) = delete;
  ExitAbandonsAllocations& operator=(const ExitAbandonsAllocations&) = delete;
};
