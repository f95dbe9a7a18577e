#include "shaders/MirrorPlane.h"

using mirror_maths::Dot;

CMirrorPlane::CMirrorPlane(const CVector3& normal, const CVector3& point)
    : m_vecNormal(normal), m_fOffset(Dot(normal, point)) {}

float CMirrorPlane::Distance(const CVector3& point) const {
  return Dot(m_vecNormal, point) - m_fOffset;
}

CVector3 CMirrorPlane::Reflect(const CVector3& point) const {
  return point - m_vecNormal * (2.0f * Distance(point));
}

void CMirrorPlane::ClipProjection(const CMatrix& view, CMatrix* projection) const {
  // The plane in the camera's space: a world plane p pulls back through the inverse view.
  CMatrix toWorld;
  if (!view.Inverse(&toWorld)) return;
  const CVector4 plane(m_vecNormal.x, m_vecNormal.y, m_vecNormal.z, -m_fOffset);
  const float m[4][4] = {{toWorld._11, toWorld._12, toWorld._13, toWorld._14},
                         {toWorld._21, toWorld._22, toWorld._23, toWorld._24},
                         {toWorld._31, toWorld._32, toWorld._33, toWorld._34},
                         {toWorld._41, toWorld._42, toWorld._43, toWorld._44}};
  const float p[4] = {plane.x, plane.y, plane.z, plane.w};
  float c[4];
  for (int row = 0; row < 4; ++row)
    c[row] = m[row][0] * p[0] + m[row][1] * p[1] + m[row][2] * p[2] + m[row][3] * p[3];
  // Only a camera behind the plane can have its near plane on it.
  if (!(c[3] < 0.0f)) return;
  // The frustum's far corner on the plane's side, back in camera space; the plane is scaled so
  // that this corner keeps its depth of 1 and replaces the projection's depth column.
  CMatrix inverse;
  if (!projection->Inverse(&inverse)) return;
  const CVector4 corner =
      CVector4(c[0] < 0.0f ? -1.0f : 1.0f, c[1] < 0.0f ? -1.0f : 1.0f, 1.0f, 1.0f) * inverse;
  const float along = c[0] * corner.x + c[1] * corner.y + c[2] * corner.z + c[3] * corner.w;
  if (!(along > 0.0f) && !(along < 0.0f)) return;
  const float scale = 1.0f / along;
  projection->_13 = c[0] * scale;
  projection->_23 = c[1] * scale;
  projection->_33 = c[2] * scale;
  projection->_43 = c[3] * scale;
}
