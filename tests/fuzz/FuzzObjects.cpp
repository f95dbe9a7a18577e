/*
 * ObjectFileBytes writes a FuzzObject as a chunked object file. It takes the bounding box from the
 * corners and repeats the vertices and triangle indices for a shadow volume when one is asked for.
 * ResidentObject is the tetrahedron that GiveTetrahedron puts straight into a mesh, with no file
 * in between. GiveMaterial, KeyedEnvelope, DrawnDiffuseLevel and SameLevel let a target key a
 * surface's diffuse and compare the level that was drawn with the level it expects.
 */
#include "FuzzObjects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ChunkBuilder.h"
#include "ZKDXInterface.h"
#include "scene/Envelope.h"
#include "scene/Surface.h"

std::vector<uint8_t> ObjectFileBytes(const FuzzObject& object) {
  std::vector<Vertex> vertices(object.Corners.size());
  // With no corners, both ends of the box are the default vector, and the loop below adds nothing.
  CVector3 low = object.Corners.empty() ? CVector3() : object.Corners[0], high = low;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const CVector3& at = object.Corners[i];
    vertices[i].vecPosition = at;
    vertices[i].vecNormal = {0, 0, 1};
    low = {std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z)};
    high = {std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z)};
  }
  const auto count = [](const auto& items) { return static_cast<uint32_t>(items.size()); };
  CChunkBuilder file;
  // Each count chunk comes before the chunk it counts: VRTN before VERT, FACN before FACE.
  file.Begin("ZKO6").U32Chunk("VRTN", count(vertices)).Begin("VERT");
  file.Raw(vertices.data(), vertices.size() * sizeof(Vertex)).End();
  file.U32Chunk("FACN", count(object.Triangles)).Begin("FACE");
  for (size_t i = 0; i < object.Triangles.size(); ++i) {
    const std::array<WORD, 3>& t = object.Triangles[i];
    // Each face record holds the floats 0, 0, 1, then the three corner indices, three zero words,
    // a zero word and the face's own number.
    file.F32(0).F32(0).F32(1).U16(t[0]).U16(t[1]).U16(t[2]).U16(0).U16(0).U16(0);
    file.U16(0).U16(static_cast<WORD>(i));
  }
  file.End().U32Chunk("VLME", object.bShadowVolume ? 1 : 0);
  // One box: centre, half sizes, corners, then the eight corner points.
  const CVector3 centre = (low + high) * 0.5f, extents = (high - low) * 0.5f;
  file.Begin("BBOX").U32(1);
  for (const CVector3& v : {centre, extents, low, high}) file.F32(v.x).F32(v.y).F32(v.z);
  // The bits of k pick the end on each axis: bit 0 for x, bit 1 for y, bit 2 for z. For example, k
  // = 5 gives (high.x, low.y, high.z), followed by the float 1.
  for (int k = 0; k < 8; ++k)
    file.F32(k & 1 ? high.x : low.x).F32(k & 2 ? high.y : low.y).F32(k & 4 ? high.z : low.z).F32(1);
  file.End().U32Chunk("SRFN", count(object.Surfaces));
  for (size_t i = 0; i < object.Surfaces.size(); ++i) {
    file.Begin("SURF").Begin("NAME").Text("surface " + std::to_string(i), 256).End();
    file.U32Chunk("INDN", count(object.Surfaces[i])).Begin("INDC");
    for (WORD index : object.Surfaces[i]) file.U16(index);
    file.End().End();
  }
  file.U32Chunk("BLND", 0);
  if (object.bShadowVolume) {
    // The shadow volume repeats the object's vertices, and its index chunk holds only the
    // triangles' corner numbers, without face records.
    file.Begin("SWVL").Begin("DSVV").Raw(vertices.data(), vertices.size() * sizeof(Vertex)).End();
    file.Begin("DSVI");
    for (const std::array<WORD, 3>& t : object.Triangles) file.U16(t[0]).U16(t[1]).U16(t[2]);
    file.End().End();
  }
  return file.End().Bytes();
}

FuzzObject ResidentObject() {
  // The first surface covers the first triangle and the second covers the other three, so between
  // them the two surfaces hold every face once.
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}},
          {{0, 2, 1}, {0, 1, 3, 0, 3, 2, 1, 2, 3}},
          true};
}

void GiveTetrahedron(CMeshInterface* mesh, unsigned surfaces) {
  const FuzzObject tetrahedron = ResidentObject();
  Vertex vertices[4] = {};
  for (int i = 0; i < 4; ++i) {
    vertices[i].vecPosition = tetrahedron.Corners[i];
    // Each normal is the corner's position, so corner 0 gets a zero normal.
    vertices[i].vecNormal = tetrahedron.Corners[i];
  }
  // The triangles are flattened into twelve indices, so each surface created below spans all four
  // faces.
  WORD indices[12] = {};
  Face faces[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::array<WORD, 3>& t = tetrahedron.Triangles[i];
    faces[i].wIndex1 = indices[3 * i] = t[0];
    faces[i].wIndex2 = indices[3 * i + 1] = t[1];
    faces[i].wIndex3 = indices[3 * i + 2] = t[2];
    faces[i].wFaceIndex = WORD(i);
  }
  mesh->SetVertices(4, vertices, 1);
  mesh->SetFaces(4, faces);
  for (unsigned i = 0; i < surfaces; ++i)
    if (CSurfaceInterface* surface = mesh->CreateSurface()) surface->SetIndices(12, indices);
}

void GiveMaterial(CSurfaceInterface* surface) {
  // The diffuse red (0.4), the colour red (0.8) and additional1's x (0.5) differ from one another,
  // so a value read from the wrong one does not match by chance.
  D3DCOLORVALUE diffuse{0.4f, 0.25f, 0.125f, 1}, specular{}, emissive{0, 0, 0, 1};
  CVector4 additional1(0.5f, 0, 0, 0), additional2(0, 0, 1, 0);
  surface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  float colour[3] = {0.8f, 0.5f, 0.25f};
  surface->SetColor(colour);
}

CEnvelope* KeyedEnvelope(float value) {
  auto* envelope = new CEnvelope(1, nullptr, 0);
  envelope->Channel().AddKeyData(value, 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  // With value 0.25, the envelope reads 0.25 at frame 0 and 0.75 at frame 8.
  envelope->Channel().AddKeyData(1.0f - value, 8, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  return envelope;
}

std::optional<float> DrawnDiffuseLevel(CSurfaceInterface* surface) {
  CEnvelopeInterface* diffuse = surface->GetMaterialEnvelope(CSurface::CHANNEL_DIFFUSE);
  if (diffuse == nullptr || diffuse->GetIsEnvelope() != 1 || surface->GetMaterial(0) == nullptr)
    return std::nullopt;
  // The envelope is not evaluated here, so the result is whatever the last evaluation left in it.
  return diffuse->GetValue();
}

// Equality alone would treat NaN as different from itself, while 0 and -0 already compare equal.
bool SameLevel(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
