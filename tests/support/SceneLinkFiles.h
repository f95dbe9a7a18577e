#pragma once
// Scene files, made by hand with the chunk builder, whose links the loader must not follow as
// they stand: the scene file tests read them, and the scene fuzz target starts from them.
#include <cstdint>
#include <vector>

// A camera aiming at a null that hangs below it, and a light aiming at itself, in that order:
// camera "CAME", light "lamp" ("LITE"), null "below" ("NULL", parented to the camera).
std::vector<uint8_t> SceneAimedBelowItself();
