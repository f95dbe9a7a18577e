#pragma once
// Test control of the platform clock. With a manual clock, time moves only when a test moves it.
#include <cstdint>

#include "zkplatform/ZkApi.h"

ZKAPI void ZkTestClockSetManual(uint64_t microseconds);
ZKAPI void ZkTestClockAdvance(uint64_t microseconds);
// Real time again, from the real clock's reading (a clock stopped for a while jumps ahead).
ZKAPI void ZkTestClockSetReal();
// Real time again, going on from where the manual clock stands (the time it stood still is left
// out, so nothing jumps); nothing happens when the clock runs already.
ZKAPI void ZkTestClockGoOn();
ZKAPI bool ZkTestClockIsManual();
