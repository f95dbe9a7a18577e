#pragma once
// How a pick that asks meshes one by one takes an answer: a hit past the ray's origin and nearer
// than *distance replaces it (and *normal, when given). True when it did.
#include "ZKDXInterface.h"

// The distance along `ray` of a hit the mesh reported at `distance`: each mesh measures in its
// own space, so hits of differently scaled meshes are compared along the caller's ray.
float WorldHitDistance(CMeshInterface* mesh, const CRay& ray, float distance);

bool TakeNearerHit(CMeshInterface* mesh, CRay& ray, float* distance, UINT flags,
                   CVector3* normal);
