#pragma once
// A closed box of eight shared corners in a test scene, with the faces and edges a loaded object
// gets, so that it casts shadows (shadow volumes and shadow maps alike): faces wound clockwise
// seen from outside, normals along the corners' directions, one white surface. Needs the
// scene's mesh spatial services for its shadow-volume geometry and bounding box.
#include <cmath>
#include <vector>

#include "EdgedFaces.h"
#include "GenericPassScene.h"

// The box joins `scene`, the world's scene unless given. A `scale` other than 1 builds it that
// many times smaller (or larger) in its own units and scales it back by its motion, as a model
// made in other units: in the world it stands as it would unscaled.
inline CMesh* AddShadowCasterBox(GenericPassScene& world, const char* name, const CVector3& centre,
                                 float half, CScene* scene = nullptr, float scale = 1.0f) {
  if (scene == nullptr) scene = world.scene;
  auto* mesh = new CMesh(&world.banks.Renderer(), &world.banks.bench.log, scene, 0);
  mesh->SetName(name);
  scene->AppendWorldObject(mesh);
  std::vector<Vertex> vertices(8);
  for (UINT i = 0; i < 8; ++i) {
    Vertex& v = vertices[i];
    v = {};
    const CVector3 corner((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half);
    v.vecPosition = (centre + corner) * (1.0f / scale);
    v.vecNormal = corner * (1.0f / (half * std::sqrt(3.0f)));
    for (WORD& bone : v.wBonesIndices) bone = 0xFFFF;
  }
  const std::vector<Triangle> triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                           {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                           {2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}};
  std::vector<WORD> indices;
  for (const Triangle& triangle : triangles)
    indices.insert(indices.end(), triangle.begin(), triangle.end());
  EdgedFaces built = FacesWithEdges(triangles, &world.banks.bench.log);
  for (Face& face : built.faces) {
    const CVector3& a = vertices[face.wIndex1].vecPosition;
    const CVector3 u = vertices[face.wIndex2].vecPosition - a;
    const CVector3 w = vertices[face.wIndex3].vecPosition - a;
    const CVector3 normal(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
    face.vecNormal = normal * (1.0f / normal.Length());
  }
  mesh->SetVertices(8, vertices.data(), 1);
  mesh->SetFaces(12, built.faces.data());
  mesh->SetFlags(mesh->GetFlags() | CMesh::kFlagCastsShadow);
  mesh->PrepareShadowVolume(built.edges.get(), built.edgeCount);
  CMotion* motion = mesh->GetFirstMotion();
  GenericPassScene::UnitScale(motion);
  for (UINT channel : {MOTION_SCALE_X, MOTION_SCALE_Y, MOTION_SCALE_Z}) {
    motion->GetChannel(channel)->RemoveAllKeys();
    motion->GetChannel(channel)->AddKeyData(scale, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  mesh->PrepareMatrices(0.0f);
  auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
  surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
  D3DCOLORVALUE diffuse = {1, 1, 1, 1}, specular = {0, 0, 0, 0}, emissive = {0, 0, 0, 0};
  // A refraction index of 1, as a modelled surface has: light passes straight through.
  CVector4 first(1.0f, 0.0f, 0.0f, 0.0f), second(0.0f, 0.0f, 1.0f, 0.0f);
  surface->CreateMaterial(&diffuse, &specular, &emissive, &first, &second, 0);
  surface->SetSurfaceParameter(1.0f);
  mesh->RebuildBoundVolume();
  return mesh;
}
