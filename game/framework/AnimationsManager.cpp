/*
 * Plays frame ranges by id against the game's current time. AddAnimation stores the records,
 * SetActive picks one and restarts its clock, and each GetFrame call derives the frame from the
 * time elapsed since the start. SetStopped freezes that frame and shifts the start time by the
 * pause, so playing on continues from the frozen frame.
 */
#include "framework/AnimationsManager.h"

#include <cmath>

#include "framework/CorePort.h"

float geCAnimationsManager::Now() { return geGetCorePort().GetGlobalArg()->m_fCurrentTime; }

void geCAnimationsManager::AddAnimation(DWORD dwID, DWORD dwStartFrame, DWORD dwEndFrame,
                                        DWORD dwType) {
  m_mapAnimations[dwID] = {dwStartFrame, dwEndFrame, dwType};
}

bool geCAnimationsManager::SetAnimationType(DWORD dwID, DWORD dwType) {
  const auto found = m_mapAnimations.find(dwID);
  if (found == m_mapAnimations.end()) return false;
  found->second.dwType = dwType;
  return true;
}

const geCAnimationsManager::geSAnimation* geCAnimationsManager::GetAnimation(DWORD dwID) const {
  const auto found = m_mapAnimations.find(dwID);
  return found != m_mapAnimations.end() ? &found->second : nullptr;
}

void geCAnimationsManager::SetActive(DWORD dwID) {
  // An empty list accepts any id; GetFrame then answers 0 for it.
  if (!m_mapAnimations.empty() && !m_mapAnimations.count(dwID)) return;
  m_dwStopped = 0;
  m_dwActive = dwID;
  ResetClock();
}

void geCAnimationsManager::SetStopped(DWORD dwStopped) {
  if (dwStopped && !m_dwStopped) m_fStoppedAt = Now();
  // Stopped at 10 s and resumed at 13 s, the start moves 3 s later, so the elapsed time does not
  // include the pause.
  if (!dwStopped && m_dwStopped) m_fStartTime += Now() - m_fStoppedAt;
  m_dwStopped = dwStopped;
}

void geCAnimationsManager::ResetClock() {
  m_fStartTime = Now();
  m_fElapsedTime = 0.0f;
}

float geCAnimationsManager::GetFrame(float fFramesPerSecond) {
  if (m_dwStopped) return m_fLastFrame;
  const geSAnimation* pAnimation = GetAnimation(m_dwActive);
  if (!pAnimation) return 0.0f;
  const float fStart = static_cast<float>(pAnimation->dwStartFrame);
  const float fEnd = static_cast<float>(pAnimation->dwEndFrame);
  const bool bForward = pAnimation->dwEndFrame >= pAnimation->dwStartFrame;
  m_fElapsedTime = Now() - m_fStartTime;
  const float fAdvance = m_fElapsedTime * fFramesPerSecond;
  // Start 10, end 20 at 30 frames per second after 0.5 s gives 25, past the end: a loop restarts
  // at 10, and any other type stops at 20.
  float fFrame = bForward ? fStart + fAdvance : fStart - fAdvance;
  // A range that runs backwards ends below its end frame, not above it.
  if (bForward ? fFrame > fEnd : fFrame < fEnd) {
    if (pAnimation->dwType == kTypeLoop) {
      ResetClock();
      fFrame = fStart;
    } else {
      SetStopped(1);
      fFrame = fEnd;
    }
  }
  // The frame is truncated, so 12.7 answers 12, and a stopped animation keeps answering that
  // value.
  m_fLastFrame = std::trunc(fFrame);
  return m_fLastFrame;
}
