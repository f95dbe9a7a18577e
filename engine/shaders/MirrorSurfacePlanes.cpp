#include "shaders/MirrorSurfacePlanes.h"

#include <algorithm>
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
// A mesh grown by more than this since its planes were gathered is gathered anew: how near a
// triangle must lie to a plane to lie in it goes with the mesh's size.
constexpr float kRegrowth = 1.01f;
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

// Grows the box to take `p`; positions that are not finite take no room.
void Enclose(const CVector3& p, CVector3* low, CVector3* high) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  *low = {std::fmin(low->x, p.x), std::fmin(low->y, p.y), std::fmin(low->z, p.z)};
  *high = {std::fmax(high->x, p.x), std::fmax(high->y, p.y), std::fmax(high->z, p.z)};
}

float Determinant(const CMatrix& m) {
  return m._11 * (m._22 * m._33 - m._23 * m._32) - m._12 * (m._21 * m._33 - m._23 * m._31) +
         m._13 * (m._21 * m._32 - m._22 * m._31);
}

}  // namespace

// Planes are filed in cells of their normal and offset, and a triangle looks in sixteen: along
// each of the four, its own cell and the neighbour on the side it leans to. A plane that takes
// the triangle has its normal there; its offset is there too where the two normals agree all but
// exactly, as on a flat surface. A triangle of a curved surface may so start a plane of its own
// beside one it would fit, which only splits the area the two are weighed by (and the plane of
// the triangle before is tried first anyway).
class CMirrorSurfacePlanes::PlaneCells {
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

CMirrorSurfacePlanes::CMirrorSurfacePlanes() = default;
CMirrorSurfacePlanes::~CMirrorSurfacePlanes() = default;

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
  Update(*surface, mesh);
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

void CMirrorSurfacePlanes::Update(const CSurface& surface, CMesh& mesh) {
  const UINT vertexCount = mesh.GetNumberOfVertices();
  if (&surface != m_pSurface || !SameIndices(surface) || vertexCount != m_Positions.size())
    return Gather(surface, mesh);
  const Vertex* vertices = mesh.GetVertices();
  m_Moved.clear();
  for (UINT i = 0; i < vertexCount; ++i)
    if (std::memcmp(&vertices[i].vecPosition, &m_Positions[i], sizeof(CVector3)) != 0)
      m_Moved.push_back(i);
  if (!m_Moved.empty() && !Refile(vertices)) Gather(surface, mesh);
}

bool CMirrorSurfacePlanes::SameIndices(const CSurface& surface) const {
  const UINT count = surface.GetIndexCount();
  return count == m_Indices.size() &&
         (count == 0 ||
          std::memcmp(surface.GetIndices(), m_Indices.data(), count * sizeof(WORD)) == 0);
}

void CMirrorSurfacePlanes::Gather(const CSurface& surface, CMesh& mesh) {
  m_pSurface = &surface;
  const WORD* indices = surface.GetIndices();
  m_Indices.assign(indices, indices + surface.GetIndexCount());
  const Vertex* vertices = mesh.GetVertices();
  m_Positions.resize(mesh.GetNumberOfVertices());
  constexpr float kFar = std::numeric_limits<float>::infinity();
  m_vecLow = CVector3(kFar, kFar, kFar);
  m_vecHigh = CVector3(-kFar, -kFar, -kFar);
  for (size_t i = 0; i < m_Positions.size(); ++i) {
    m_Positions[i] = vertices[i].vecPosition;
    Enclose(m_Positions[i], &m_vecLow, &m_vecHigh);
  }
  m_fGatheredSize = m_vecLow.x <= m_vecHigh.x ? (m_vecHigh - m_vecLow).Length() : 0.0f;
  m_fSamePlane = kSamePlane * m_fGatheredSize;

  m_Planes.clear();
  m_pCells = std::make_unique<PlaneCells>(2.0 * m_fSamePlane);
  m_TrianglePlanes.assign(m_Indices.size() / 3, kNone);
  m_VertexFirst.clear();
  m_VertexTriangles.clear();
  m_TriangleStamps.clear();
  m_dwRefiled = 0;
  // Mostly the plane of the triangle before, as meshes are made.
  UINT joined = kNone;
  for (UINT triangle = 0; triangle < m_TrianglePlanes.size(); ++triangle) {
    const UINT plane = File(3 * triangle, joined);
    m_TrianglePlanes[triangle] = plane;
    if (plane != kNone) joined = plane;
  }
  for (Plane& plane : m_Planes) PlaceMiddle(plane);
}

bool CMirrorSurfacePlanes::Refile(const Vertex* vertices) {
  if (!StaysInBounds(vertices) || !MovedTriangles()) return false;
  // Out of their planes as they stood...
  m_Touched.clear();
  bool firstLeft = false;
  for (UINT triangle : m_Refiling) {
    const UINT index = m_TrianglePlanes[triangle];
    if (index == kNone) continue;
    Unfile(triangle);
    m_Touched.push_back(index);
    Plane& plane = m_Planes[index];
    if (plane.firstIndex == 3 * triangle && plane.triangles > 0) {
      plane.firstIndex = kNone;
      firstLeft = true;
    }
  }
  for (UINT vertex : m_Moved) m_Positions[vertex] = vertices[vertex].vecPosition;
  if (firstLeft) FindFirstTriangles();
  // ...into the planes they lie in now, their own first if it still takes them.
  for (UINT triangle : m_Refiling) {
    const UINT index = File(3 * triangle, m_TrianglePlanes[triangle]);
    m_TrianglePlanes[triangle] = index;
    if (index != kNone) m_Touched.push_back(index);
  }
  for (UINT index : m_Touched) PlaceMiddle(m_Planes[index]);
  m_dwRefiled += static_cast<UINT>(m_Refiling.size());
  return true;
}

bool CMirrorSurfacePlanes::StaysInBounds(const Vertex* vertices) {
  for (UINT vertex : m_Moved) Enclose(vertices[vertex].vecPosition, &m_vecLow, &m_vecHigh);
  return m_fGatheredSize > 0.0f && (m_vecHigh - m_vecLow).Length() <= kRegrowth * m_fGatheredSize;
}

bool CMirrorSurfacePlanes::MovedTriangles() {
  const UINT triangles = static_cast<UINT>(m_TrianglePlanes.size());
  if (m_VertexFirst.empty()) {
    // Counted, then laid out vertex by vertex.
    m_VertexFirst.assign(m_Positions.size() + 1, 0);
    for (UINT i = 0; i < 3 * triangles; ++i)
      if (m_Indices[i] < m_Positions.size()) ++m_VertexFirst[m_Indices[i] + 1];
    for (size_t v = 1; v < m_VertexFirst.size(); ++v) m_VertexFirst[v] += m_VertexFirst[v - 1];
    m_VertexTriangles.resize(m_VertexFirst.back());
    std::vector<UINT> next(m_VertexFirst.begin(), m_VertexFirst.end() - 1);
    for (UINT i = 0; i < 3 * triangles; ++i)
      if (m_Indices[i] < m_Positions.size()) m_VertexTriangles[next[m_Indices[i]]++] = i / 3;
    m_TriangleStamps.assign(triangles, 0);
    m_dwStamp = 0;
  }
  if (++m_dwStamp == 0) {
    std::fill(m_TriangleStamps.begin(), m_TriangleStamps.end(), 0);
    m_dwStamp = 1;
  }
  m_Refiling.clear();
  for (UINT vertex : m_Moved)
    for (UINT k = m_VertexFirst[vertex]; k < m_VertexFirst[vertex + 1]; ++k) {
      const UINT triangle = m_VertexTriangles[k];
      if (m_TriangleStamps[triangle] == m_dwStamp) continue;
      m_TriangleStamps[triangle] = m_dwStamp;
      m_Refiling.push_back(triangle);
      if (m_dwRefiled + m_Refiling.size() > triangles) return false;
    }
  return true;
}

// For each plane whose first triangle moved away while others stay, the first that stays: the
// plane is placed by it from now on.
void CMirrorSurfacePlanes::FindFirstTriangles() {
  for (UINT triangle = 0; triangle < m_TrianglePlanes.size(); ++triangle) {
    if (m_TriangleStamps[triangle] == m_dwStamp) continue;
    const UINT index = m_TrianglePlanes[triangle];
    if (index != kNone && m_Planes[index].firstIndex == kNone)
      m_Planes[index].firstIndex = 3 * triangle;
  }
}

bool CMirrorSurfacePlanes::TriangleAt(UINT first, Triangle* out) const {
  const WORD* corners = &m_Indices[first];
  const size_t count = m_Positions.size();
  if (corners[0] >= count || corners[1] >= count || corners[2] >= count) return false;
  const CVector3 a = m_Positions[corners[0]], b = m_Positions[corners[1]],
                 c = m_Positions[corners[2]];
  const CVector3 normal = Cross(b - a, c - a);
  out->doubleArea = normal.Length();
  if (!(out->doubleArea > 0.0f) || !std::isfinite(out->doubleArea)) return false;
  out->normal = normal * (1.0f / out->doubleArea);
  out->middle = (a + b + c) * (1.0f / 3.0f);
  out->offset = Dot(out->normal, out->middle);
  return true;
}

bool CMirrorSurfacePlanes::LiesIn(const Plane& plane, const Triangle& triangle) const {
  return plane.triangles > 0 && Dot(plane.normal, triangle.normal) > kSameDirection &&
         std::fabs(Dot(plane.normal, triangle.middle) - plane.offset) <= m_fSamePlane;
}

UINT CMirrorSurfacePlanes::File(UINT first, UINT tried) {
  Triangle triangle;
  if (!TriangleAt(first, &triangle)) return kNone;
  UINT joined = tried;
  // Else the first plane it lies in, as the planes were made.
  if (joined == kNone || !LiesIn(m_Planes[joined], triangle)) {
    joined = kNone;
    m_pCells->Near(triangle.normal, triangle.offset, [&](UINT index) {
      if (index < joined && LiesIn(m_Planes[index], triangle)) joined = index;
    });
  }
  if (joined == kNone) {
    joined = static_cast<UINT>(m_Planes.size());
    m_Planes.push_back({triangle.normal, triangle.offset, 0.0f, CVector3(), CVector3(), first, 0});
    m_pCells->File(joined, triangle.normal, triangle.offset);
  }
  Plane& plane = m_Planes[joined];
  plane.doubleArea += triangle.doubleArea;
  plane.weighedMiddle = plane.weighedMiddle + triangle.middle * triangle.doubleArea;
  ++plane.triangles;
  return joined;
}

void CMirrorSurfacePlanes::Unfile(UINT triangleIndex) {
  Triangle triangle;
  Plane& plane = m_Planes[m_TrianglePlanes[triangleIndex]];
  // Where it was filed from: the positions it was filed with have not changed since.
  if (!TriangleAt(3 * triangleIndex, &triangle)) return;
  plane.doubleArea -= triangle.doubleArea;
  plane.weighedMiddle = plane.weighedMiddle - triangle.middle * triangle.doubleArea;
  // An emptied plane weighs nothing, whatever the sums kept of their rounding.
  if (--plane.triangles == 0) {
    plane.doubleArea = 0.0f;
    plane.weighedMiddle = CVector3();
  }
}

void CMirrorSurfacePlanes::PlaceMiddle(Plane& plane) {
  plane.middle =
      plane.doubleArea > 0.0f ? plane.weighedMiddle * (1.0f / plane.doubleArea) : CVector3();
}
