#pragma once
// Pictures of the default shader files' test scenes: a square back buffer read back, its
// probes, the projection of a world point onto it, and the comparison with a golden picture
// made by hand and checked by eye (written instead when ZK_WRITE_GOLDENS names a folder).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "D3DTestDevice.h"
#include "ImageWriter.h"
#include "ZKDXMath.h"
#include "scene/Camera.h"

class ShaderFilesPicture {
 public:
  ShaderFilesPicture(std::vector<D3DCOLOR> pixels, UINT side)
      : m_Pixels(std::move(pixels)), m_dwSide(side) {}

  bool Empty() const { return m_Pixels.empty(); }
  D3DCOLOR At(UINT x, UINT y) const { return CD3DTestDevice::At(m_Pixels, x, y, m_dwSide); }
  static int Red(D3DCOLOR colour) { return int((colour >> 16) & 0xFF); }
  static int Green(D3DCOLOR colour) { return int((colour >> 8) & 0xFF); }
  static int Blue(D3DCOLOR colour) { return int(colour & 0xFF); }
  static int Brightness(D3DCOLOR colour) { return Red(colour) + Green(colour) + Blue(colour); }
  // The brightness where the camera sees the world point.
  int BrightnessAt(CCamera& camera, const CVector3& point) const {
    UINT x = 0, y = 0;
    Project(camera, point, &x, &y);
    return Brightness(At(x, y));
  }
  // The pixel the camera draws the world point on, clamped to the picture.
  void Project(CCamera& camera, const CVector3& point, UINT* x, UINT* y) const {
    const CMatrix clip = *camera.GetCurrentWorld2CameraMatrix() * *camera.GetProjectionMatrix();
    const CVector4 p = CVector4(point.x, point.y, point.z, 1.0f) * clip;
    const float side = static_cast<float>(m_dwSide);
    const float u = (p.x / p.w * 0.5f + 0.5f) * side, v = (0.5f - p.y / p.w * 0.5f) * side;
    *x = static_cast<UINT>(std::fmin(std::fmax(u, 0.0f), side - 1.0f));
    *y = static_cast<UINT>(std::fmin(std::fmax(v, 0.0f), side - 1.0f));
  }

  // Compares with the golden of that name: rasterisers may round an edge differently, so a few
  // pixels may differ, none by much overall.
  void ExpectGolden(const std::string& name) const {
    RgbaImage picture;
    picture.width = picture.height = m_dwSide;
    for (D3DCOLOR colour : m_Pixels)
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<uint8_t>(Red(colour)), static_cast<uint8_t>(Green(colour)),
                           static_cast<uint8_t>(Blue(colour)), 255});
    if (const char* folder = std::getenv("ZK_WRITE_GOLDENS")) {
      std::ofstream out(std::string(folder) + "/" + name, std::ios::binary | std::ios::trunc);
      out << EncodePng(picture);
      ASSERT_TRUE(out.good()) << folder << "/" << name;
      return;
    }
    const std::string golden = std::string(ZK_SHADER_GOLDENS) + "/" + name;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> expected(
        stbi_load(golden.c_str(), &width, &height, &channels, 4), stbi_image_free);
    ASSERT_TRUE(expected) << "no golden " << golden;
    ASSERT_EQ(width, int(picture.width));
    ASSERT_EQ(height, int(picture.height));
    size_t differing = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(picture.rgba[i + c]) - int(expected.get()[i + c])) > 12) {
          ++differing;
          break;
        }
    EXPECT_LE(differing, m_Pixels.size() / 100) << name;
  }

 private:
  std::vector<D3DCOLOR> m_Pixels;
  UINT m_dwSide;
};
