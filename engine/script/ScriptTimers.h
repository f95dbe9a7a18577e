#pragma once
// Timers scripts made through the top interface. Scripts hold handles without counts and cannot
// free a timer, so the script host frees every one of them when it ends.
#include <vector>

class CTimerInterface;

class CScriptTimers {
 public:
  static CScriptTimers& Instance();

  // Keeps the timer (unless null) until FreeAll.
  void Keep(CTimerInterface* timer);
  // Frees every timer kept so far.
  void FreeAll();

 private:
  std::vector<CTimerInterface*> m_Timers;
};
