#pragma once
// A console stand-in that records the window procedure's calls and flips an open flag on Toggle,
// which it also answers as the input devices' console port, with a pointer the test puts on or
// off its windows.
#include <string>
#include <vector>

#include "input/ConsoleControl.h"
#include "input/ConsoleFocus.h"

class CRecordingConsole : public CConsoleControl, public CConsoleFocus {
 public:
  uint32_t Toggle() override {
    calls.push_back("toggle");
    open = open ? 0 : 1;
    return open;
  }
  void HistoryUp() override { calls.push_back("history up"); }
  void HistoryDown() override { calls.push_back("history down"); }
  void OnChar(uint32_t character) override { calls.push_back("char " + std::to_string(character)); }
  void TrackPointer() override { ++pointerTracks; }
  bool IsOpen() const override { return open == 1; }
  bool HasPointer() const override { return IsOpen() && pointerOnWindow; }

  uint32_t open = 0;
  // Set by the test: whether the pointer lies on one of the console's windows.
  bool pointerOnWindow = false;
  // How often the window procedure had it look again.
  int pointerTracks = 0;
  std::vector<std::string> calls;
};
