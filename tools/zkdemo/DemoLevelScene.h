#pragma once
// A level's own scene: the floor under a map of width × height cells (x along the width, z
// along the height, one cell a unit square, its top at y = 0, its texture tiled once per cell),
// three cameras for the game to drive, a directional light from above and a point light over
// the middle of the map, 30 frames per second over two seconds. A mini level's rows above row 0
// come round generation by generation, so its scene floors row 0 alone and the floor of one
// generation is an object of its own, which the level places once for each generation.
#include <string>

class DemoEngine;

class DemoLevelScene {
 public:
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr unsigned kLastFrame = 60;
  static constexpr float kPointLightHeight = 3.0f;

  static constexpr const char* kGenerationFloor = "generation_floor";

  // Writes "<folder>/<name>.zks" with its object file and "Textures/floor.png", and for a mini
  // level (a generation height above 0) "<folder>/generation_floor.zks", width × generation
  // height cells from its origin; false when any could not be written.
  static bool Write(DemoEngine& engine, const std::string& folder, const char* name, int width,
                    int height, int generationHeight = 0);
};
