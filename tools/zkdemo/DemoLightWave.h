#pragma once
// The LightWave example laid out loose beside the game's data, where a content maker finds it
// and a level object can load it: "lightwave/pyramid.lws" with its object
// "lightwave/Objects/pyramid.lwo", and the object's image "textures/pyramid.png" (a tile of
// DemoTextures::kPyramid), where the engine looks for the images of LightWave objects.
#include <string>

class DemoLightWave {
 public:
  static constexpr const char* kSceneFolder = "lightwave";
  static constexpr const char* kImageFolder = "textures";

  // Writes the three files below `folder`; false when any could not be written.
  static bool Write(const std::string& folder);
};
