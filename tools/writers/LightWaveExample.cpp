#include "LightWaveExample.h"

#include "LWOBuilder.h"
#include "LWSBuilder.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// A motion of constant channels, as an exporter writes an item that does not move: a one-key
// envelope a channel (LightWave's order: position x, y, z; heading, pitch, bank in radians;
// scale x, y, z).
CLWSBuilder& StillMotion(CLWSBuilder& scene, const char* name, const std::vector<float>& values) {
  std::vector<CLWSBuilder::Channel> channels;
  for (size_t i = 0; i < values.size(); ++i) {
    CLWSBuilder::Key key;
    key.value = values[i];
    channels.push_back({static_cast<int>(i), {key}});
  }
  return scene.Motion(name, channels);
}

}  // namespace

std::vector<uint8_t> LightWaveExample::Object() {
  const float s = kHalfBase;
  // The base's corners counter-clockwise seen from above, then the apex.
  const std::vector<CLWOBuilder::Point> points = {
      {-s, 0, -s}, {s, 0, -s}, {s, 0, s}, {-s, 0, s}, {0, kHeight, 0}};
  // The four sides, then the base (seen from below), each clockwise seen from outside.
  const std::vector<CLWOBuilder::Triangle> triangles = {{0, 4, 1}, {1, 4, 2}, {2, 4, 3},
                                                        {3, 4, 0}, {0, 1, 2}, {0, 2, 3}};
  // The image lies over the pyramid as seen from above: its cross meets at the apex.
  std::vector<CLWOBuilder::Point> uvs;
  for (const CLWOBuilder::Point& p : points)
    uvs.push_back({p.x / (2 * s) + 0.5f, p.z / (2 * s) + 0.5f, 0});
  std::vector<std::pair<uint32_t, uint16_t>> tags;
  for (uint32_t i = 0; i < triangles.size(); ++i) tags.push_back({i, 0});

  CLWOBuilder object;
  object.Tags({"Pyramid"}).Layer().Points(points);
  object.Chunk("BBOX").F4(-s).F4(0).F4(-s).F4(s).F4(kHeight).F4(s).End();
  object.UVMap("Texture", uvs).Triangles(triangles).SurfaceTags(tags);
  object.StillClip(1, std::string("Images/") + kImageFile);

  // Faceted (a smoothing angle of about 29 degrees, below the angle between any two sides),
  // its colour taken from the image through the UV map.
  object.BeginSurface("Pyramid");
  object.SubChunk("COLR").F4(0.9f).F4(0.3f).F4(0.65f).VX(0).End();
  object.SubChunk("DIFF").F4(1.0f).VX(0).End();
  object.SubChunk("SPEC").F4(0.0f).VX(0).End();
  object.SubChunk("SMAN").F4(0.5f).End();
  object.SubChunk("SIDE").U2(1).End();
  object.SubChunk("BLOK");
  object.SubChunk("IMAP").S0("\x80").SubChunk("CHAN").ID("COLR").End();
  object.SubChunk("OPAC").U2(0).F4(1.0f).VX(0).End().SubChunk("ENAB").U2(1).End().End();
  object.SubChunk("TMAP").SubChunk("CNTR").F4(0).F4(0).F4(0).VX(0).End();
  object.SubChunk("SIZE").F4(1).F4(1).F4(1).VX(0).End();
  object.SubChunk("ROTA").F4(0).F4(0).F4(0).VX(0).End().End();
  object.SubChunk("PROJ").U2(5).End().SubChunk("AXIS").U2(2).End();
  object.SubChunk("IMAG").VX(1).End().SubChunk("WRAP").U2(1).U2(1).End();
  object.SubChunk("WRPW").F4(1).VX(0).End().SubChunk("WRPH").F4(1).VX(0).End();
  object.SubChunk("VMAP").S0("Texture").End();
  object.End().End();
  return object.File();
}

std::string LightWaveExample::Scene() {
  CLWSBuilder scene;
  scene.Header();
  for (const char* line :
       {"FirstFrame 1", "LastFrame 60", "FrameStep 1", "PreviewFirstFrame 0", "PreviewLastFrame 60",
        "PreviewFrameStep 1", "CurrentFrame 0", "FramesPerSecond 30"})
    scene.Line(line);
  scene.Empty();

  // Every item block is two groups of lines, each ended by an empty line: the first from the
  // block's own line through its motion, the second with its settings.
  scene.Line(std::string("LoadObjectLayer 1 Objects/") + kObjectFile).Line("ShowObject 6 2");
  StillMotion(scene, "ObjectMotion", {0, 0, 0, 0, 0, 0, 1, 1, 1});
  scene.Line("ShadowOptions 7").Empty();

  scene.Line("AmbientColor 1 1 1").Line("AmbientIntensity 0.25").Empty();

  // A distant light from above the left front.
  scene.Line("AddLight").Line("LightName Light").Line("ShowLight 0 7");
  StillMotion(scene, "LightMotion", {-2, 3, -2, 45 * kDegrees, 45 * kDegrees, 0, 1, 1, 1});
  for (const char* line : {"LightColor 1 1 1", "LightIntensity 1", "AffectCaustics 1",
                           "LightType 0", "ShadowType 1", "ShadowColor 0 0 0"})
    scene.Line(line);
  scene.Empty();

  // A camera in front of the pyramid, looking at it a little from above.
  scene.Line("AddCamera").Line("CameraName Camera").Line("ShowCamera 1 2");
  StillMotion(scene, "CameraMotion", {0, 1.5f, -3, 0, 15 * kDegrees, 0});
  for (const char* line : {"ZoomFactor 3.2", "MotionBlur 0", "DepthOfField 0"}) scene.Line(line);
  scene.Empty();

  scene.Line("GridSize 1");
  return scene.Text();
}
