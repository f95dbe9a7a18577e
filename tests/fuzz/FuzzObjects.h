#pragma once
// Small object files built by hand for the object target and its seeds: corners, triangles,
// surfaces that index the corners (no material, so no bank is needed to read them back) and,
// when asked, a shadow volume of the corners and the triangles' corner numbers.
#include <array>
#include <cstdint>
#include <vector>

#include "ZKDXRecords.h"

class CMeshInterface;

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

// Gives the mesh the resident object's tetrahedron (vertices and faces) and `surfaces` surfaces,
// each over all four faces, so that a mesh has faces to merge and vertices to morph.
void GiveTetrahedron(CMeshInterface* mesh, unsigned surfaces);
