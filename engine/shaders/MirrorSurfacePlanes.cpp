#include "shaders/MirrorSurfacePlanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "scene/Camera.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"

namespace {

using mirror_maths::Cross;
using mirror_maths::Dot;

// Triangles lie in one plane when their normals agree this closely and the middle of one lies
// this close to the other's plane, relative to the size of the mesh.
constexpr float kSameDirection = 0.9999f;
constexpr float kSamePlane = 0.0001f;
// Normals that agree as closely as that differ by less than half this in each component.
constexpr double kNormalCell = 0.03;
constexpr UINT kNone = ~0u;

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

float Determinant(const CMatrix& m) {
  return m._11 * (m._22 * m._33 - m._23 * m._32) - m._12 * (m._21 * m._33 - m._23 * m._31) +
         m._13 * (m._21 * m._32 - m._22 * m._31);
}

// Planes are filed in cells of their normal and offset, and a triangle looks in sixteen: along
// each of the four, its own cell and the neighbour on the side it leans to. A plane that takes
// the triangle has its normal there; its offset is there too where the two normals agree all but
// exactly, as on a flat surface. A triangle of a curved surface may so start a plane of its own
// beside one it would fit, which only splits the area the two are weighed by (and the plane of
// the triangle before is tried first anyway).
class PlaneCells {
 public:
  explicit PlaneCells(double offsetCell)
      : m_fOffsetCell(offsetCell > 0.0 && std::isfinite(offsetCell) ? offsetCell : 0.0) {}

  void File(UINT plane, const CVector3& normal, float offset) {
    const uint64_t key = Key(Cells(normal, offset), 0);
    auto [first, added] = m_FirstInCell.try_emplace(key, plane);
    m_NextInCell.push_back(added ? kNone : first->second);
    first->second = plane;
  }

  // Calls `visit` with every plane filed in the cells a plane that takes this normal and offset
  // lies in, and with the few more that share a key with one of them.
  template <class Visit>
  void Near(const CVector3& normal, float offset, Visit visit) const {
    const Coordinates cells = Cells(normal, offset);
    for (unsigned sides = 0; sides < 16; ++sides) {
      auto found = m_FirstInCell.find(Key(cells, sides));
      if (found == m_FirstInCell.end()) continue;
      for (UINT plane = found->second; plane != kNone; plane = m_NextInCell[plane]) visit(plane);
    }
  }

 private:
  // Each of the four: its own cell and the neighbour it leans to.
  struct Coordinates {
    int64_t own[4];
    int64_t lean[4];
  };

  Coordinates Cells(const CVector3& normal, float offset) const {
    const double values[4] = {normal.x / kNormalCell, normal.y / kNormalCell,
                              normal.z / kNormalCell,
                              m_fOffsetCell > 0.0 ? offset / m_fOffsetCell : 0.0};
    Coordinates cells;
    for (int i = 0; i < 4; ++i) {
      // Far beyond any cell a surface fills; the clamp only keeps the conversion defined.
      const double own = std::fmax(std::fmin(std::nearbyint(values[i]), 1e15), -1e15);
      cells.own[i] = static_cast<int64_t>(own);
      cells.lean[i] = cells.own[i] + (values[i] >= own ? 1 : -1);
    }
    return cells;
  }

  // The key of the cell that takes, along each of the four, its own cell or (bit set in
  // `sides`) the neighbour.
  static uint64_t Key(const Coordinates& cells, unsigned sides) {
    uint64_t key = 0;
    for (int i = 0; i < 4; ++i) {
      const int64_t cell = (sides >> i) & 1 ? cells.lean[i] : cells.own[i];
      key = (key ^ static_cast<uint64_t>(cell)) * 0x9E3779B97F4A7C15ull;
    }
    return key;
  }

  double m_fOffsetCell;
  std::unordered_map<uint64_t, UINT> m_FirstInCell;
  std::vector<UINT> m_NextInCell;  // by plane
};

}  // namespace

CMirrorSurfacePlanes& CMirrorSurfacePlanes::KeptBy(CCamera& camera) {
  if (auto* kept = dynamic_cast<CMirrorSurfacePlanes*>(camera.GetPlacementState())) return *kept;
  auto planes = std::make_unique<CMirrorSurfacePlanes>();
  CMirrorSurfacePlanes& made = *planes;
  camera.SetPlacementState(std::move(planes));
  return made;
}

bool CMirrorSurfacePlanes::Find(CMesh& mesh, const CVector3& eye, float frame, CMirrorPlane* out) {
  CSurface* surface = MirroringSurface(mesh);
  CMatrix* world = mesh.GetMatrix(frame);
  if (surface == nullptr || world == nullptr) return false;
  if (!GatheredFrom(*surface, mesh)) Gather(*surface, mesh);
  CMatrix toMesh;
  if (!world->Inverse(&toMesh)) return false;
  const CVector3 eyeInMesh = eye * toMesh;
  // Placed in the world, a plane's area times the eye's distance from it scales by the
  // determinant, whose sign turns a front into a back where the placement mirrors the mesh.
  const float determinant = Determinant(*world);
  // Of the planes turned to the eye, the one that shows it the most of its triangles: their
  // area, seen from the eye.
  const Plane* best = nullptr;
  float bestSeen = 0.0f;
  for (const Plane& plane : m_Planes) {
    const float facing =
        determinant * plane.doubleArea * (Dot(plane.normal, eyeInMesh) - plane.offset);
    if (!(facing > 0.0f)) continue;
    const float distance = (eye - plane.middle * *world).Length();
    if (!(distance > 0.0f)) continue;
    const float seen = facing / distance;
    if (best == nullptr || seen > bestSeen) {
      best = &plane;
      bestSeen = seen;
    }
  }
  return best != nullptr && PlaceInWorld(*best, *world, out);
}

bool CMirrorSurfacePlanes::PlaceInWorld(const Plane& plane, const CMatrix& world,
                                        CMirrorPlane* out) const {
  const WORD* corners = &m_Indices[plane.firstIndex];
  const CVector3 a = m_Positions[corners[0]] * world;
  const CVector3 b = m_Positions[corners[1]] * world;
  const CVector3 c = m_Positions[corners[2]] * world;
  const CVector3 normal = Cross(b - a, c - a);
  const float doubleArea = normal.Length();
  if (!(doubleArea > 0.0f)) return false;
  *out = CMirrorPlane(normal * (1.0f / doubleArea), (a + b + c) * (1.0f / 3.0f));
  return true;
}

bool CMirrorSurfacePlanes::GatheredFrom(const CSurface& surface, CMesh& mesh) const {
  if (&surface != m_pSurface) return false;
  const UINT count = surface.GetIndexCount();
  if (count != m_Indices.size() ||
      (count > 0 && std::memcmp(surface.GetIndices(), m_Indices.data(), count * sizeof(WORD)) != 0))
    return false;
  const UINT vertexCount = mesh.GetNumberOfVertices();
  if (vertexCount != m_Positions.size()) return false;
  const Vertex* vertices = mesh.GetVertices();
  for (UINT i = 0; i < vertexCount; ++i)
    if (std::memcmp(&vertices[i].vecPosition, &m_Positions[i], sizeof(CVector3)) != 0)
      return false;
  return true;
}

void CMirrorSurfacePlanes::Gather(const CSurface& surface, CMesh& mesh) {
  m_pSurface = &surface;
  const WORD* indices = surface.GetIndices();
  m_Indices.assign(indices, indices + surface.GetIndexCount());
  const Vertex* vertices = mesh.GetVertices();
  m_Positions.resize(mesh.GetNumberOfVertices());
  constexpr float kFar = std::numeric_limits<float>::infinity();
  CVector3 low(kFar, kFar, kFar), high(-kFar, -kFar, -kFar);
  for (size_t i = 0; i < m_Positions.size(); ++i) {
    const CVector3& p = m_Positions[i] = vertices[i].vecPosition;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  const float samePlane = low.x <= high.x ? kSamePlane * (high - low).Length() : 0.0f;

  m_Planes.clear();
  PlaneCells cells(2.0 * samePlane);
  std::vector<CVector3> weighedMiddles;
  UINT joined = kNone;
  const size_t count = m_Positions.size();
  for (UINT i = 0; i + 2 < m_Indices.size(); i += 3) {
    const WORD* corners = &m_Indices[i];
    if (corners[0] >= count || corners[1] >= count || corners[2] >= count) continue;
    const CVector3 a = m_Positions[corners[0]], b = m_Positions[corners[1]],
                   c = m_Positions[corners[2]];
    CVector3 normal = Cross(b - a, c - a);
    const float doubleArea = normal.Length();
    if (!(doubleArea > 0.0f) || !std::isfinite(doubleArea)) continue;
    normal = normal * (1.0f / doubleArea);
    const CVector3 middle = (a + b + c) * (1.0f / 3.0f);
    const auto liesIn = [&](UINT index) {
      const Plane& plane = m_Planes[index];
      return Dot(plane.normal, normal) > kSameDirection &&
             std::fabs(Dot(plane.normal, middle) - plane.offset) <= samePlane;
    };
    const float offset = Dot(normal, middle);
    // Mostly the plane of the triangle before, as meshes are made; else the first plane it lies
    // in, as the planes were made.
    if (joined == kNone || !liesIn(joined)) {
      joined = kNone;
      cells.Near(normal, offset, [&](UINT index) {
        if (index < joined && liesIn(index)) joined = index;
      });
    }
    if (joined == kNone) {
      joined = static_cast<UINT>(m_Planes.size());
      m_Planes.push_back({normal, offset, 0.0f, CVector3(), i});
      weighedMiddles.emplace_back();
      cells.File(joined, normal, offset);
    }
    m_Planes[joined].doubleArea += doubleArea;
    weighedMiddles[joined] = weighedMiddles[joined] + middle * doubleArea;
  }
  for (size_t i = 0; i < m_Planes.size(); ++i)
    m_Planes[i].middle = weighedMiddles[i] * (1.0f / m_Planes[i].doubleArea);
}
