#pragma once
// The LightWave example the demo data carries, for a content maker to start from: a pyramid
// object (LWO2: one layer, triangles only, one surface with a texture mapped by a UV map) and a
// format 3 scene that loads it with a camera and a light, both written as an exporter writes
// them. The scene names its object "Objects/pyramid.lwo", beside it; the surface names its image
// "Images/pyramid.png", which the engine reads as "textures\pyramid.png" below the game's data.
//
// The pyramid stands on y = 0 with its apex up, its base 2 × kHalfBase wide round the origin, so
// that a level object placed at a cell's centre stands inside the cell. Its triangles are wound
// as LightWave winds them: clockwise seen from outside.
#include <cstdint>
#include <string>
#include <vector>

class LightWaveExample {
 public:
  static constexpr const char* kSceneFile = "pyramid.lws";
  static constexpr const char* kObjectFile = "pyramid.lwo";
  static constexpr const char* kImageFile = "pyramid.png";
  static constexpr float kHalfBase = 0.4f;
  static constexpr float kHeight = 1.0f;

  // The object file, whole.
  static std::vector<uint8_t> Object();
  // The scene file's text, LF line ends.
  static std::string Scene();
};
