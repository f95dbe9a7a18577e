/*
 * Lets a pick keep the nearest hit over several meshes by converting each engine mesh's distance
 * onto the caller's ray before comparing it with the best hit so far.
 */
#include "scene/NearerHit.h"

#include "scene/Mesh.h"

float WorldHitDistance(CMeshInterface* mesh, const CRay& ray, float distance) {
  // Meshes of other kinds answer in the caller's space already.
  auto* engineMesh = dynamic_cast<CMesh*>(mesh);
  return engineMesh != nullptr ? engineMesh->WorldRayDistance(ray, distance) : distance;
}

bool TakeNearerHit(CMeshInterface* mesh, CRay& ray, float* distance, UINT flags,
                   CVector3* normal) {
  float hit = 0.0f;
  CVector3 hitNormal;
  const UINT hits = normal != nullptr ? mesh->CheckIntersectionWith(ray, &hit, flags, &hitNormal)
                                      : mesh->CheckIntersectionWith(ray, &hit, flags);
  if (hits == 0 || !(hit > 0.0f)) return false;
  hit = WorldHitDistance(mesh, ray, hit);
  // Checked again after conversion. The strict < keeps the earlier hit on a tie, and a NaN
  // distance fails both tests.
  if (!(hit > 0.0f) || !(hit < *distance)) return false;
  *distance = hit;
  if (normal != nullptr) *normal = hitNormal;
  return true;
}
