#pragma once
// Small object files built by hand for the object target and its seeds: corners, triangles,
// surfaces that index the corners (no material, so no bank is needed to read them back) and,
// when asked, a shadow volume of the corners and the triangles' corner numbers.
#include <array>
#include <cstdint>
#include <vector>

#include "ZKDXRecords.h"

struct FuzzObject {
  std::vector<CVector3> Corners;
  std::vector<std::array<WORD, 3>> Triangles;
  std::vector<std::vector<WORD>> Surfaces;  // each surface's indices
  bool bShadowVolume = false;
};

std::vector<uint8_t> ObjectFileBytes(const FuzzObject& object);

// The object a mesh holds before the input is loaded into it: a tetrahedron with two surfaces
// and a shadow volume.
FuzzObject ResidentObject();
