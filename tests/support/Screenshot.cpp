/*
 * Loads a picture as packed RGB and probes it pixel by pixel. Matches compares channel ratios with
 * a colour, ShareWhere counts the passing pixels of a fractional region for Share, LitShare and
 * ChangedShare, and Find scans the whole picture.
 */
#include "Screenshot.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Below this brightest channel a pixel is too dark to tell its hue.
constexpr int kDarkest = 24;
// For example, colour (200,100,0) has ratios 1, 0.5 and 0, and pixel (100,52,6) has 1, 0.52 and
// 0.06, all within this.
constexpr double kHueTolerance = 0.14;

}  // namespace

Screenshot::Screenshot(const std::string& path) : m_path(path) {
  int channels = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &m_width, &m_height, &channels, 3);
  if (!pixels) {
    // A failed load leaves both sizes at 0, so Loaded() is false and Share and LitShare come out
    // 0.
    m_width = m_height = 0;
    return;
  }
  m_rgb.assign(pixels, pixels + static_cast<size_t>(m_width) * m_height * 3);
  stbi_image_free(pixels);
}

int Screenshot::Brightest(int x, int y) const {
  const uint8_t* p = Pixel(x, y);
  return std::max({p[0], p[1], p[2]});
}

bool Screenshot::Matches(const ProbeColour& colour, int x, int y) const {
  const uint8_t* p = Pixel(x, y);
  const int brightest = Brightest(x, y);
  if (brightest < kDarkest) return false;
  const double want = std::max({colour.r, colour.g, colour.b});
  const uint8_t wanted[3] = {colour.r, colour.g, colour.b};
  for (int c = 0; c < 3; ++c)
    if (std::abs(p[c] / static_cast<double>(brightest) - wanted[c] / want) > kHueTolerance)
      return false;
  return true;
}

int Screenshot::Brightness(int x, int y) const {
  const uint8_t* p = Pixel(x, y);
  return p[0] + p[1] + p[2];
}

template <class Test>
double Screenshot::ShareWhere(Region region, Test test) const {
  // Fractions are scaled and truncated, so on a 100-wide picture left 0.25 and right 0.5 cover
  // columns 25 through 49.
  const int left = static_cast<int>(region.left * m_width);
  const int right = static_cast<int>(region.right * m_width);
  const int top = static_cast<int>(region.top * m_height);
  const int bottom = static_cast<int>(region.bottom * m_height);
  int matching = 0, total = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++total) matching += test(x, y) ? 1 : 0;
  return total ? static_cast<double>(matching) / total : 0;
}

double Screenshot::Share(const ProbeColour& colour, Region region) const {
  return ShareWhere(region, [&](int x, int y) { return Matches(colour, x, y); });
}

double Screenshot::ChangedShare(const Screenshot& other, Region region) const {
  if (m_width != other.m_width || m_height != other.m_height) return 1.0;
  return ShareWhere(region, [&](int x, int y) {
    // A pixel counts as changed when the sum of its channels moves by more than 24, for example
    // from 300 to 325 but not to 324.
    return std::abs(Brightness(x, y) - other.Brightness(x, y)) > 24;
  });
}

double Screenshot::LitShare(Region region) const {
  return ShareWhere(region, [&](int x, int y) { return Brightest(x, y) >= kDarkest; });
}

Screenshot::Patch Screenshot::Find(const ProbeColour& colour) const {
  Patch patch;
  double rows = 0;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      if (Matches(colour, x, y)) {
        ++patch.pixels;
        rows += y;
      }
  // The mean row is divided by the height, so rows 10 and 30 of a 100-high picture give 0.2.
  if (patch.pixels) patch.row = rows / patch.pixels / m_height;
  return patch;
}
