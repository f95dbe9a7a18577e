#pragma once
// The DirectInput codes of the keys the whole-game runs press (the game's default bindings and
// the console's key), and the command lines that press them.
#include <string>

namespace demo_keys {

constexpr int kEscape = 0x01;
constexpr int kW = 0x11;
constexpr int kP = 0x19;
constexpr int kEnter = 0x1c;
constexpr int kS = 0x1f;
constexpr int kD = 0x20;
constexpr int kBackQuote = 0x29;
constexpr int kZ = 0x2c;
constexpr int kX = 0x2d;
constexpr int kSpace = 0x39;

// The command line that puts the key down or up ("down", "up").
inline std::string Key(int code, const char* action) {
  return "key " + std::to_string(code) + " " + action + "\n";
}

// The engine's input thread reports a key or button only when it sees its state change between
// two of its polls, and the game copies what it reported once a frame. So an input is held, and
// stays let go, for a while of the clock and for frames: a press shorter than a poll goes unseen,
// and a release followed at once by the next press of the same key or button makes one press.
constexpr char kHold[] = "wait 50\nframes 2\n";
constexpr char kLetGo[] = "wait 50\nframes 2\n";

// A key pressed and let go: tapped, so that it is held until the game's input has seen it however
// loaded the machine is, then let go for a while. A turn (a third of a second) takes longer than
// the tap, so a press turns once.
inline std::string Press(int code) { return "tap " + std::to_string(code) + "\n" + kLetGo; }

}  // namespace demo_keys
