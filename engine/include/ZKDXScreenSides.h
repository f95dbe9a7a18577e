#pragma once
// The widths and heights, in pixels, the engine makes a device with. The engine and the game
// check a screen size from their settings against them, so that a size no device takes is said
// and left out rather than ending the game when the device is made.
#include "windef.h"

constexpr WORD kMinScreenSide = 1;
constexpr WORD kMaxScreenSide = 16384;
