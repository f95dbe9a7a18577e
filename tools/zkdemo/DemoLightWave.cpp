/*
 * Writes the LightWave example's scene, object and image below a folder, attempting all three even
 * when one fails, and returns true only when all three were written.
 */
#include "DemoLightWave.h"

#include <filesystem>

#include "DemoFile.h"
#include "DemoTextures.h"
#include "LightWaveExample.h"

bool DemoLightWave::Write(const std::string& folder) {
  const std::filesystem::path scenes = std::filesystem::path(folder) / kSceneFolder;
  const std::vector<uint8_t> object = LightWaveExample::Object();
  bool written = WriteDemoFile(scenes / LightWaveExample::kSceneFile, LightWaveExample::Scene());
  // Each write comes before `&& written`, so it runs even after an earlier write failed.
  written = WriteDemoFile(scenes / "Objects" / LightWaveExample::kObjectFile,
                          std::string(object.begin(), object.end())) &&
            written;
  return DemoTextures::WritePng(
             (std::filesystem::path(folder) / kImageFolder / LightWaveExample::kImageFile).string(),
             DemoTextures::Tile(DemoTextures::kPyramid, 64)) &&
         written;
}
