/*
 * One function-local list of timers; FreeAll swaps it empty before deleting each, so no freed
 * pointer stays listed.
 */
#include "script/ScriptTimers.h"

#include <utility>

#include "ZKDXInterface.h"

CScriptTimers& CScriptTimers::Instance() {
  static CScriptTimers timers;
  return timers;
}

void CScriptTimers::Keep(CTimerInterface* timer) {
  if (timer != nullptr) m_Timers.push_back(timer);
}

void CScriptTimers::FreeAll() {
  for (CTimerInterface* timer : std::exchange(m_Timers, {})) delete timer;
}
