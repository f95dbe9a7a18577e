#pragma once
// The DirectInput codes of the keys the whole-game runs press (the game's default bindings and
// the console's key).

namespace demo_keys {

constexpr int kEscape = 0x01;
constexpr int kW = 0x11;
constexpr int kEnter = 0x1c;
constexpr int kS = 0x1f;
constexpr int kD = 0x20;
constexpr int kBackQuote = 0x29;
constexpr int kZ = 0x2c;
constexpr int kX = 0x2d;
constexpr int kSpace = 0x39;

}  // namespace demo_keys
