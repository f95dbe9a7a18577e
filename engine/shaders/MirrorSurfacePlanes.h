#pragma once
// The planes a mesh's mirroring surface lies in, and the one of them that mirrors the scene for
// an eye: the plane that shows the eye the most of the surface, its front towards the eye.
// The surface's triangles are gathered by the plane they lie in once, in the mesh's own space,
// and gathered again only when they change (the surface's indices or the positions of the
// mesh's vertices); a frame then weighs the planes, not the triangles. A mirror's camera keeps
// them from frame to frame.
#include <vector>

#include "ZKDXMath.h"
#include "scene/CameraPlacementState.h"
#include "shaders/MirrorPlane.h"
#include "windef.h"

class CCamera;
class CMesh;
class CSurface;

class CMirrorSurfacePlanes final : public CCameraPlacementState {
 public:
  // The planes `camera` keeps, given to it the first time.
  static CMirrorSurfacePlanes& KeptBy(CCamera& camera);

  // The mirror plane of `mesh`'s first surface flagged for plane reflections (else its first
  // surface) as the mesh stands at `frame`, seen from `eye`; false when no triangle of that
  // surface with an area turns its front to the eye.
  bool Find(CMesh& mesh, const CVector3& eye, float frame, CMirrorPlane* out);

 private:
  // The triangles of one plane, in the mesh's space.
  struct Plane {
    CVector3 normal;   // of its first triangle: unit, out of the front
    float offset;      // the normal's dot product with the first triangle's middle
    float doubleArea;  // twice the area of all its triangles
    CVector3 middle;   // of all its triangles, weighed by their area
    UINT firstIndex;   // where its first triangle starts in the surface's index list
  };

  bool GatheredFrom(const CSurface& surface, CMesh& mesh) const;
  void Gather(const CSurface& surface, CMesh& mesh);
  // The plane of `plane`'s first triangle as `world` places it; false when it has no area there.
  bool PlaceInWorld(const Plane& plane, const CMatrix& world, CMirrorPlane* out) const;

  // What the planes were gathered from.
  const CSurface* m_pSurface = nullptr;
  std::vector<CVector3> m_Positions;
  std::vector<WORD> m_Indices;
  std::vector<Plane> m_Planes;
};
