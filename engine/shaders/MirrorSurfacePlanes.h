#pragma once
// The planes a mesh's mirroring surface lies in, and the one of them that mirrors the scene for
// an eye: the plane that shows the eye the most of the surface, its front towards the eye.
// The surface's triangles are gathered by the plane they lie in once, in the mesh's own space,
// and kept while they stay; a frame then weighs the planes, not the triangles. A mirror's camera
// keeps them from frame to frame.
// When some of the mesh's vertices move, only the triangles around them are filed again, so that
// a surface rippled a vertex at a time costs a frame what those triangles cost. Everything is
// gathered anew when the surface's indices or its number of vertices change, when the mesh grows,
// and once as many triangles have been filed again as the surface has, which also clears the
// planes emptied meanwhile.
#include <memory>
#include <vector>

#include "ZKDXMath.h"
#include "scene/CameraPlacementState.h"
#include "shaders/MirrorPlane.h"
#include "windef.h"

class CCamera;
class CMesh;
class CSurface;
struct Vertex;

class CMirrorSurfacePlanes final : public CCameraPlacementState {
 public:
  CMirrorSurfacePlanes();
  ~CMirrorSurfacePlanes() override;

  // The planes `camera` keeps, given to it the first time.
  static CMirrorSurfacePlanes& KeptBy(CCamera& camera);

  // The mirror plane of `mesh`'s first surface flagged for plane reflections (else its first
  // surface) as the mesh stands at `frame`, seen from `eye`; false when no triangle of that
  // surface with an area turns its front to the eye.
  bool Find(CMesh& mesh, const CVector3& eye, float frame, CMirrorPlane* out);

 private:
  class PlaneCells;

  // The triangles of one plane, in the mesh's space.
  struct Plane {
    CVector3 normal;         // of the triangle that began it: unit, out of the front
    float offset;            // the normal's dot product with that triangle's middle
    float doubleArea;        // twice the area of all its triangles
    CVector3 middle;         // of all its triangles, weighed by their area
    CVector3 weighedMiddle;  // the sum behind `middle`
    // Where its first triangle starts in the surface's index list: the triangle that began it,
    // or after that one moved away, the first that stayed. The plane is placed by it.
    UINT firstIndex;
    UINT triangles;  // 0 once every triangle has left it: it takes none again
  };
  // One triangle as the mesh's positions place it.
  struct Triangle {
    CVector3 normal;
    float offset;
    float doubleArea;
    CVector3 middle;
  };

  // Gathers the planes anew, or files again what moved, as the surface and the mesh now stand.
  void Update(const CSurface& surface, CMesh& mesh);
  bool SameIndices(const CSurface& surface) const;
  void Gather(const CSurface& surface, CMesh& mesh);
  // Files again the triangles around the vertices that moved; false when everything must be
  // gathered anew instead.
  bool Refile(const Vertex* vertices);
  // Stamps and lists in m_Refiling the triangles around the vertices moved; false when they are
  // more than the refiling left before a gathering anew allows.
  bool MovedTriangles();
  bool StaysInBounds(const Vertex* vertices);
  void FindFirstTriangles();
  // The triangle starting at `first` in the index list; false when it has no area or a corner
  // out of the mesh.
  bool TriangleAt(UINT first, Triangle* out) const;
  bool LiesIn(const Plane& plane, const Triangle& triangle) const;
  // Adds the triangle to `tried` when it lies in it, else to the first plane it lies in, else to
  // a plane of its own; its plane, or none when it has no area.
  UINT File(UINT first, UINT tried);
  void Unfile(UINT triangle);
  void PlaceMiddle(Plane& plane);
  // The plane of `plane`'s first triangle as `world` places it; false when it has no area there.
  bool PlaceInWorld(const Plane& plane, const CMatrix& world, CMirrorPlane* out) const;

  // What the planes were gathered from.
  const CSurface* m_pSurface = nullptr;
  std::vector<CVector3> m_Positions;
  std::vector<WORD> m_Indices;
  std::vector<Plane> m_Planes;
  std::vector<UINT> m_TrianglePlanes;  // by triangle: its plane, or none
  std::unique_ptr<PlaneCells> m_pCells;
  // The box around the positions gathered, grown by the vertices moved since; it sets how near a
  // triangle must lie to a plane to lie in it.
  CVector3 m_vecLow, m_vecHigh;
  float m_fGatheredSize = 0.0f;
  float m_fSamePlane = 0.0f;
  UINT m_dwRefiled = 0;  // triangles filed again since the planes were gathered
  // By vertex, the triangles that use it: m_VertexTriangles from m_VertexFirst[v] to
  // m_VertexFirst[v + 1]. Made when a vertex first moves.
  std::vector<UINT> m_VertexFirst;
  std::vector<UINT> m_VertexTriangles;
  std::vector<UINT> m_Moved;           // the vertices moved this frame
  std::vector<UINT> m_Refiling;        // the triangles around them
  std::vector<UINT> m_Touched;         // the planes they left or joined
  std::vector<UINT> m_TriangleStamps;  // by triangle: the last refiling that took it
  UINT m_dwStamp = 0;
};
