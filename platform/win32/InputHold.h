#pragma once
// Keeps the command lines after a key or button that a command pressed or let go waiting until
// the program's input has seen the change. DirectInput devices are read every so often, on a
// thread of the program's own, and a game takes what they reported once a frame: a change undone
// before then is never seen. So the hold lasts until a device of that kind has read twice since
// the change (the first read saw it; the second began once the reports of the first were made)
// and two more frames have been presented, however long the program takes to present them. It
// ends at once while no such device is acquired, and when the device has not read the change
// twice within two seconds, for a program whose input does not read.
#include <cstdint>

#include "InputState.h"

class InputHold {
 public:
  static constexpr uint64_t kLongestMicroseconds = 2000000;

  // A change of what `reader` reads was just commanded; it reaches the input state as the pump
  // translates this pass's events.
  void Start(InputState::Reader reader, uint64_t nowMicroseconds);
  // At the start of each pass of the pump, when the last pass's events have been translated.
  void BeginPass();
  bool Holding(uint64_t framesPresented, uint64_t nowMicroseconds);
  void Clear() { m_active = false; }

 private:
  // Ends the hold; false, for Holding.
  bool End();
  bool m_active = false;
  InputState::Reader m_reader = InputState::Reader::Keyboard;
  uint64_t m_startedAt = 0;
  bool m_changeArrived = false;
  uint64_t m_readsAtChange = 0;
  bool m_seen = false;
  uint64_t m_seenAtFrame = 0;
};
