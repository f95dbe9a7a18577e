/*
 * Supplies the platform's microsecond clock. It either follows steady real time, less a recorded
 * lag, or stands at a set value that moves only when told. ZkTestClockSetManual stops it at a
 * value, ZkTestClockAdvance moves that value, and ZkTestClockGoOn lets it run on from where it
 * stood by recording the lag. ZkTestClockSetReal drops the lag and returns to plain real time.
 */
#include <atomic>
#include <chrono>

#include "zkplatform/ZkClock.h"
#include "zktest/ZkTestClock.h"

namespace {

std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};
// How far the clock lags behind real time (ahead, when negative) since it went on from where it
// was stopped.
std::atomic<int64_t> g_lag{0};

uint64_t RealMicroseconds() {
  using namespace std::chrono;
  // Real time is counted from the first call, so readings start near zero.
  static const steady_clock::time_point start = steady_clock::now();
  return duration_cast<microseconds>(steady_clock::now() - start).count();
}

}  // namespace

uint64_t ZkClockMicroseconds() {
  return g_manual.load(std::memory_order_acquire)
             ? g_manualNow.load(std::memory_order_acquire)
             : RealMicroseconds() - static_cast<uint64_t>(g_lag.load(std::memory_order_acquire));
}

void ZkTestClockSetManual(uint64_t microseconds) {
  g_manualNow.store(microseconds, std::memory_order_release);
  g_manual.store(true, std::memory_order_release);
}

void ZkTestClockAdvance(uint64_t microseconds) {
  g_manualNow.fetch_add(microseconds, std::memory_order_acq_rel);
}

void ZkTestClockSetReal() {
  g_lag.store(0, std::memory_order_release);
  g_manual.store(false, std::memory_order_release);
}

void ZkTestClockGoOn() {
  if (!g_manual.load(std::memory_order_acquire)) return;
  // If real time reads 5000000 when the clock stood at 3000000, the lag is 2000000, and the clock
  // runs on from 3000000.
  g_lag.store(static_cast<int64_t>(RealMicroseconds() - g_manualNow.load(std::memory_order_acquire)),
              std::memory_order_release);
  g_manual.store(false, std::memory_order_release);
}

bool ZkTestClockIsManual() { return g_manual.load(std::memory_order_acquire); }
