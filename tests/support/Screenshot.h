#pragma once
// A screenshot a program wrote (the game, or an engine test's application), probed for colours:
// the demo's objects, the console's windows. A pixel counts as a colour when its hue matches: each
// channel divided by the brightest one lies within a tolerance of the colour's, so lighting and
// shading, which scale a surface's channels together, do not matter.
#include <cstdint>
#include <string>
#include <vector>

struct ProbeColour {
  const char* name;
  uint8_t r, g, b;
};

class Screenshot {
 public:
  // A part of the picture, in fractions of its width and height from the top left.
  struct Region {
    double left = 0, top = 0, right = 1, bottom = 1;
  };
  // Where a colour lies: its pixel count and the mean row of those pixels (0 at the top, 1 at the
  // bottom; -1 when there are none).
  struct Patch {
    int pixels = 0;
    double row = -1;
  };

  // Loads the PNG at `path`; Loaded() is false when it cannot be read.
  explicit Screenshot(const std::string& path);

  bool Loaded() const { return m_width > 0; }
  const std::string& Path() const { return m_path; }
  // The share of the region's (or the whole picture's) pixels that are of `colour`.
  double Share(const ProbeColour& colour, Region region) const;
  double Share(const ProbeColour& colour) const { return Share(colour, Region{0, 0, 1, 1}); }
  // The share of the region's pixels bright enough to tell their hue: what is lit, whatever
  // its colour.
  double LitShare(Region region) const;
  Patch Find(const ProbeColour& colour) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Whether the pixel at (x, y) is of `colour`'s hue.
  bool Matches(const ProbeColour& colour, int x, int y) const;
  // The sum of the pixel's three channels.
  int Brightness(int x, int y) const;
  // The share of the region's (or the whole picture's) pixels whose brightness differs by more
  // than a shade from the other picture's; 1 when the sizes differ.
  double ChangedShare(const Screenshot& other, Region region) const;
  double ChangedShare(const Screenshot& other) const {
    return ChangedShare(other, Region{0, 0, 1, 1});
  }

 private:
  // The pixel's red, green and blue bytes.
  const uint8_t* Pixel(int x, int y) const {
    return &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
  }
  int Brightest(int x, int y) const;
  // The share of the region's pixels that pass `test` (x, y).
  template <class Test>
  double ShareWhere(Region region, Test test) const;

  std::string m_path;
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_rgb;
};
