#include "shaders/MirrorPlane.h"

#include <cmath>
#include <vector>

#include "scene/Mesh.h"
#include "scene/Surface.h"

namespace {

// Triangles lie in one plane when their normals agree this closely and each lies this close to
// the other's plane, relative to its distance from the eye.
constexpr float kSameDirection = 0.9999f;
constexpr float kSamePlane = 0.0001f;

float Dot(const CVector3& a, const CVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

CVector3 Cross(const CVector3& a, const CVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

CSurface* MirroringSurface(CMesh& mesh) {
  CSurface* first = nullptr;
  for (UINT i = 0; i < mesh.GetNumberOfSurfaces(); ++i) {
    auto* surface = dynamic_cast<CSurface*>(mesh.GetSurface(i));
    if (surface == nullptr) continue;
    if (surface->GetFlags() & SURFACE_FLAG_PLANE_REFLECTION) return surface;
    if (first == nullptr) first = surface;
  }
  return first;
}

}  // namespace

bool CMirrorPlane::Find(CMesh& mesh, const CVector3& eye, float frame, CMirrorPlane* out) {
  CSurface* surface = MirroringSurface(mesh);
  CMatrix* world = mesh.GetMatrix(frame);
  if (surface == nullptr || world == nullptr) return false;
  const WORD* indices = surface->GetIndices();
  const UINT count = surface->GetIndexCount();
  const Vertex* vertices = mesh.GetVertices();
  const UINT vertexCount = mesh.GetNumberOfVertices();
  // The triangles turned to the eye, gathered by the plane they lie in; the plane that shows
  // the eye the most of them (their area as seen from it) is the mirror's.
  struct Candidate {
    CMirrorPlane plane;
    float seen;
  };
  std::vector<Candidate> planes;
  for (UINT i = 0; i + 2 < count; i += 3) {
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
      continue;
    const CVector3 a = vertices[indices[i]].vecPosition * *world;
    const CVector3 b = vertices[indices[i + 1]].vecPosition * *world;
    const CVector3 c = vertices[indices[i + 2]].vecPosition * *world;
    // Clockwise front faces: this normal points out of the front.
    CVector3 normal = Cross(b - a, c - a);
    const float doubleArea = normal.Length();
    const CVector3 centre = (a + b + c) * (1.0f / 3.0f);
    const CVector3 toEye = eye - centre;
    const float distance = toEye.Length();
    if (!(doubleArea > 0.0f) || !(distance > 0.0f)) continue;
    normal = normal * (1.0f / doubleArea);
    const float facing = Dot(normal, toEye) / distance;
    if (!(facing > 0.0f)) continue;
    const CMirrorPlane plane(normal, centre);
    const float seen = doubleArea * facing;
    bool merged = false;
    for (Candidate& candidate : planes)
      if (Dot(candidate.plane.m_vecNormal, normal) > kSameDirection &&
          std::fabs(candidate.plane.Distance(centre)) <= kSamePlane * distance) {
        candidate.seen += seen;
        merged = true;
        break;
      }
    if (!merged) planes.push_back({plane, seen});
  }
  const Candidate* best = nullptr;
  for (const Candidate& candidate : planes)
    if (best == nullptr || candidate.seen > best->seen) best = &candidate;
  if (best == nullptr) return false;
  *out = best->plane;
  return true;
}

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
