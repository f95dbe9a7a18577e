#pragma once
// Small object files built by hand for the object target and its seeds: corners, triangles,
// surfaces that index the corners (no material, so no bank is needed to read them back) and,
// when asked, a shadow volume of the corners and the triangles' corner numbers.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ZKDXRecords.h"
#include "windef.h"

class CEnvelope;
class CMeshInterface;
class CSurfaceInterface;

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

// Gives the surface a material coloured at a diffuse level that is not its red: a level read
// back as the red, or the red scaled by the level twice, shows.
void GiveMaterial(CSurfaceInterface* surface);

// The material channels a surface keeps an envelope for.
constexpr UINT kSurfaceEnvelopeChannels[] = {1, 2, 3, 4, 5, 6, 9, 10, 15, 16, 17};

// A keyed envelope from `value` at frame 0 to its complement at frame 8, holding beyond.
CEnvelope* KeyedEnvelope(float value);

// The level the surface's keyed diffuse gave the last frame that drew it (the envelope's value),
// when the surface has a material and a keyed diffuse; call it before anything else steps the
// envelope.
std::optional<float> DrawnDiffuseLevel(CSurfaceInterface* surface);
// Whether two levels are one, NaN being one with NaN.
bool SameLevel(float a, float b);
