#include "InputHold.h"

namespace {

// A read that saw the change, and one begun after the reports of the first.
constexpr uint64_t kReads = 2;
// Frames the game runs with the change in what it was told.
constexpr uint64_t kFrames = 2;

}  // namespace

void InputHold::Start(InputState::Reader reader, uint64_t nowMicroseconds) {
  m_active = true;
  m_reader = reader;
  m_startedAt = nowMicroseconds;
  m_changeArrived = false;
  m_seen = false;
}

void InputHold::BeginPass() {
  if (!m_active || m_changeArrived) return;
  m_changeArrived = true;
  m_readsAtChange = InputState::Instance().ReadersOf(m_reader).reads;
}

bool InputHold::Holding(uint64_t framesPresented, uint64_t nowMicroseconds) {
  if (!m_active) return false;
  const InputState::Readers readers = InputState::Instance().ReadersOf(m_reader);
  if (readers.acquired <= 0) return End();
  if (!m_seen) {
    if (!m_changeArrived || readers.reads < m_readsAtChange + kReads) {
      // The reads come from a thread of the program's own, whatever its frames cost.
      return nowMicroseconds < m_startedAt + kLongestMicroseconds || End();
    }
    m_seen = true;
    m_seenAtFrame = framesPresented;
  }
  // However long the program takes to present them: before then it has not acted on the change.
  return framesPresented < m_seenAtFrame + kFrames || End();
}

bool InputHold::End() {
  m_active = false;
  return false;
}
