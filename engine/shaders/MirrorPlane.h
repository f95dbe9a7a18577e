#pragma once
// The plane a mesh mirrors the scene in, for a camera that draws the mirrored view: points
// reflect through it, and a camera behind it has its near plane laid on it, so that nothing
// between that camera and the mirror hides what the mirror shows. CMirrorSurfacePlanes finds it.
#include "ZKDXMath.h"

namespace mirror_maths {
inline float Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CVector3 Cross(const CVector3& a, const CVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace mirror_maths

class CMirrorPlane {
 public:
  CMirrorPlane() = default;
  // The plane through `point` with the unit normal `normal`, its front where the normal points.
  CMirrorPlane(const CVector3& normal, const CVector3& point);

  const CVector3& GetNormal() const { return m_vecNormal; }
  // How far in front of the plane a point lies; negative behind it.
  float Distance(const CVector3& point) const;
  CVector3 Reflect(const CVector3& point) const;
  // Makes the near plane of `projection` the mirror plane, for a camera whose world-to-camera
  // matrix is `view` and that stands behind the plane; the far plane stays where it was.
  void ClipProjection(const CMatrix& view, CMatrix* projection) const;

 private:
  CVector3 m_vecNormal{0.0f, 1.0f, 0.0f};
  float m_fOffset = 0.0f;  // the normal's dot product with any point of the plane
};
