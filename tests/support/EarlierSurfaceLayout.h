#pragma once
// Object files and "SURF" chunks as the object writer laid surfaces out before it stored their
// diffuse level: the material vector's x held the diffuse red, as a shared material holds it.
// Made from what the writer writes now, so that this one field is all that differs.
#include <cstddef>
#include <cstdint>
#include <vector>

// Puts the diffuse red into the material vector's x of every "SURF" among the top-level chunks
// of `bytes` (an object file, or one "SURF" chunk); returns how many materials it rewrote.
size_t StoreDiffuseRedAsLevel(std::vector<uint8_t>& bytes);
