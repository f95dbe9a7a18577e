/*
 * Measures seconds on the millisecond multimedia clock. GetTime subtracts the paused time from the
 * run since construction or Reset. GetTimeGain measures from a mark that both it and GetTime move.
 */
#include "core/Timer.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t CTimer::Now() { return timeGetTime(); }

CTimer::CTimer() : m_startTime(Now()), m_mark(m_startTime) {}

float CTimer::GetTime() {
  m_mark = Now();
  // While paused the time stands where the pause began.
  const uint32_t end = m_running == 1 ? m_mark : m_pauseStart;
  return Seconds(end - m_pausedTime - m_startTime);
}

float CTimer::GetTimeGain(UINT moveMark) {
  float gain = Seconds(Now() - m_mark);
  // Now is read a second time, so the milliseconds between the two reads fall into neither this
  // gain nor the next.
  if (moveMark) m_mark = Now();
  return gain;
}

float CTimer::GetTickingPerSecond() { return static_cast<float>(m_ticksPerSecond); }
void CTimer::Resume() {
  if (m_running != 1) m_pausedTime += Now() - m_pauseStart;
  m_running = 1;
}

void CTimer::Pause() {
  if (m_running == 1) m_pauseStart = Now();
  m_running = 0;
}

void CTimer::Reset() {
  m_startTime = m_mark = m_pauseStart = Now();
  m_pausedTime = 0;
  m_ticksPerSecond = 1000;
}

UINT CTimer::IsPaused() { return m_running == 1 ? 0 : 1; }
