// The demo's LightWave example read by the scene reader: whole, it gives its mesh, light and
// camera without a word in the error log; without the empty line that ends its last block, as a
// content maker may leave it, the stop names the block and the lines to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LWSTestBench.h"
#include "LightWaveExample.h"

namespace {

// The object beside the scene, and a texture bank for its image.
void WriteExampleObject(LWSTestBench& t, FakeTextureStorage& textures) {
  t.renderer.textureStorage = &textures;
  const std::vector<uint8_t> object = LightWaveExample::Object();
  t.bench.folder.Write(std::string("objects/") + LightWaveExample::kObjectFile,
                       std::string(object.begin(), object.end()));
}

TEST(LWSExampleTest, TheExampleGivesItsMeshLightAndCameraWithoutAWord) {
  FakeTextureStorage textures;  // outlives the scene, whose surfaces hold its textures
  LWSTestBench t;
  WriteExampleObject(t, textures);
  t.Write(LightWaveExample::Scene());
  ASSERT_EQ(t.Load(), 1u);
  EXPECT_EQ(t.target->GetNumberOfMeshes(), 1u);
  EXPECT_EQ(t.target->GetNumberOfLights(), 1u);
  EXPECT_EQ(t.target->GetNumberOfCameras(), 1u);
  EXPECT_STREQ(t.object->fileName, LightWaveExample::kObjectFile);
  EXPECT_EQ(t.object->faceCount, 6u);
  EXPECT_EQ(t.object->surfaceCount, 1u);
  // The image, where the content page says it is looked for.
  ASSERT_EQ(textures.made.size(), 1u);
  EXPECT_EQ(textures.made[0]->names[1], "textures\\pyramid.png");
  EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), "");
}

TEST(LWSExampleTest, WithoutItsLastEmptyLineTheStopNamesTheCameraBlock) {
  std::string scene = LightWaveExample::Scene();
  scene.erase(scene.rfind("\n\n"), 1);  // the empty line before the last line
  FakeTextureStorage textures;          // outlives the scene, whose surfaces hold its textures
  LWSTestBench t;
  WriteExampleObject(t, textures);
  t.Write(scene);
  const LWSOutcome outcome = t.Run([&] { t.Load(); });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.caption, "Error While Loading LWS6");
  EXPECT_EQ(outcome.text,
            "Unexpected End Of File: scene.lws After Line 189: The Empty Line Ending The AddCamera "
            "Block Of Line 144 Expected\n");
  EXPECT_NE(t.bench.log.TextAt(CEngineLog::kLevelError)
                .find("ERROR!!! - Reading scene.lws Stopped At Line 189\n"),
            std::string::npos);
}

}  // namespace
