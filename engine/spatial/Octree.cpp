/*
 * Builds, queries, saves and loads an octree of axis-aligned cells that file meshes by their
 * world-space bound boxes. The building constructor splits each cell into up to eight octant
 * children. It skips octants outside the world box and stops at fMin, OCTREE_MAX_LEVEL or
 * OCTREE_MAX_CELLS, and only childless cells get mesh-entry arrays. LinkBrothers then points each
 * cell at its neighbours on the six sides, and ray and z-walk queries move through those links.
 * Saving writes one OCTR chunk per cell with links stored as cell IDs. Loading reads those IDs per
 * cell, then ResolveLinks turns them into pointers through a table of every loaded cell.
 */
#include "spatial/Octree.h"

#include <d3dx9math.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "core/FatalError.h"
#include "core/EngineLog.h"
#include "chunks/ChunkReader.h"
#include "chunks/ChunkWriter.h"
#include "scene/Mesh.h"
#include "scene/NearerHit.h"
#include "scene/UpdateGuard.h"
#include "spatial/BoundBox.h"
#include "spatial/BoundVolumeDrawing.h"

namespace {
const char kNoEntries[] = "Can't Allocate Memory For Octree Entries";

constexpr const char* kSource = "ZK3DOctrees";

// Which half of the parent each child takes: 1 from the centre to the maximum, 0 from the
// minimum to the centre.
constexpr int kOctants[COctree::kChildren][3] = {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0},
                                                 {1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {0, 1, 0}};

// Tags for the child links, indexed like m_pChildren, used both to write the links and to
// recognise them when loading.
constexpr const char* kChildTags[COctree::kChildren] = {"CHL0", "CHL1", "CHL2", "CHL3",
                                                        "CHL4", "CHL5", "CHL6", "CHL7"};
// Indexed by side: even sides are positive and odd sides negative, and side / 2 is the axis (0 x,
// 1 y, 2 z). LinkBrothers and FindNearestIntersection both index m_pBrothers this way.
constexpr const char* kBrotherTags[COctree::kBrothers] = {"POSX", "NEGX", "POSY",
                                                          "NEGY", "POSZ", "NEGZ"};
// Used only in the messages logged when saving a brother link fails.
constexpr const char* kBrotherNames[COctree::kBrothers] = {"Positive X", "Negative X",
                                                           "Positive Y", "Negative Y",
                                                           "Positive Z", "Negative Z"};
// Link resolution reports the positive brothers before the negative ones.
constexpr int kResolveOrder[COctree::kBrothers] = {COctree::kPositiveX, COctree::kPositiveY,
                                                   COctree::kPositiveZ, COctree::kNegativeX,
                                                   COctree::kNegativeY, COctree::kNegativeZ};
// Indexed by side, like kBrotherTags, even though ResolveLinks visits the sides in kResolveOrder.
constexpr const char* kResolveFailures[COctree::kBrothers] = {
    "ERROR!!! - Can't Get Octree (%i) PositiveX Brother\n",
    "ERROR!!! - Can't Get Octree (%i) NegativeX Brother\n",
    "ERROR!!! - Can't Get Octree (%i) PositiveY Brother\n",
    "ERROR!!! - Can't Get Octree (%i) NegativeY Brother\n",
    "ERROR!!! - Can't Get Octree (%i) PositiveZ Brother\n",
    "ERROR!!! - Can't Get Octree (%i) NegativeZ Brother\n"};

// Indices into the eight corners built in DrawBoxes, read two at a time as the 12 edges passed to
// DrawLines.
constexpr WORD kBoxLines[24] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4, 1, 5,
                                2, 6, 3, 7, 4, 5, 5, 6, 6, 7, 4, 7};

// A fixed-size sub-chunk after its tag: the size word must be `size`, then `fields` reads the
// payload. Each failure has its message, in the order of the results.
enum { kSizedRead, kSizeUnread, kSizeWrong, kContentUnread };
// Returns kSizedRead or a failure code from 1 to 3, which ReportSized turns into messages[result -
// 1]. For example, a stored size of 8 where 4 is expected gives kSizeWrong and the second message;
// the payload is then left unread.
template <class Fields>
int ReadSized(CChunkReader& reader, uint32_t size, Fields&& fields) {
  uint32_t stored = 0;
  if (!reader.U32(stored)) return kSizeUnread;
  if (stored != size) return kSizeWrong;
  return fields() ? kSizedRead : kContentUnread;
}
// The three tables each follow the failure codes in order and take the sub-chunk name as their %s.
constexpr const char* kLinkMessages[3] = {"ERROR!!! - Can't Read Octree::%s Length\n",
                                          "ERROR!!! - Octree::%s Size Mismatch\n",
                                          "ERROR!!! - Can't Get Octree::%s Value\n"};
constexpr const char* kParentMessages[3] = {"ERROR!!! - Can't Read Octree::%s Length\n",
                                            "ERROR!!! - Octree::%s Length Mismatch\n",
                                            "ERROR!!! - Can't Get Octree::%s Value\n"};
constexpr const char* kFieldMessages[3] = {"ERROR!!! - Can't Load Octree::%s Chunk Size\n",
                                           "ERROR!!! - Can't Load Octree::%s, Size Mismatch\n",
                                           "ERROR!!! - Can't Load Octree::%s Content\n"};

// Axis index 0 is x and 1 is y; any other value selects z.
float Axis(const CVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& Axis(CVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Lets D3DX read the vector in place, which requires CVector3 to have D3DXVECTOR3's layout of
// three floats.
const D3DXVECTOR3* AsD3DX(const CVector3& v) { return reinterpret_cast<const D3DXVECTOR3*>(&v); }

// Whether the octree file keeps the mesh. For an engine mesh what moves it decides (bones, a
// morph target, keys, a moving parent), not whether its last pass recomputed it: every mesh
// counts as changed at its first frame, and a tree saved then must still hold the still ones.
bool IsStatic(CMeshInterface* mesh) {
  // The cast fails for meshes from outside the engine, which fall back to their own dynamic flag.
  if (auto* engineMesh = dynamic_cast<CMesh*>(mesh))
    return !engineMesh->GetGuard()->CanEverChange();
  return mesh->GetIsDynamic() == 0;
}

// Whether the scene file holds the mesh: it leaves out meshes with dynamic buffers, and so does
// the scene loaded from it. MESH entries number the meshes the file holds, in the scene's order,
// so that an entry names the same mesh in the scene saved beside the tree and loaded back.
bool InSceneFile(CMeshInterface* mesh) {
  auto* engineMesh = dynamic_cast<CMesh*>(mesh);
  // Meshes from outside the engine have no dynamic-buffer flag here and count as held by the file.
  return engineMesh == nullptr || engineMesh->GetHasDynamicBuffers() == 0;
}

// The number of the mesh among the meshes the scene file holds; false when it has none.
bool FileNumberOf(CSceneInterface* scene, CMeshInterface* mesh, UINT& number) {
  // Counts only the file meshes listed before this one. For scene meshes A (with dynamic buffers),
  // B and C, C gets number 1. Returns false for a mesh the scene does not list.
  if (scene == nullptr || !InSceneFile(mesh)) return false;
  number = 0;
  for (UINT index = 0; index < scene->GetNumberOfMeshes(); ++index) {
    CMeshInterface* listed = scene->GetMesh(index);
    if (listed == mesh) return true;
    if (InSceneFile(listed)) ++number;
  }
  return false;
}

}  // namespace

// Builds a whole subtree. Each cell takes the next ID from *idCounter before its children are made
// with the same counter, so IDs run in depth-first pre-order by child index. A cell splits only
// while every side is longer than fMin and it is above OCTREE_MAX_LEVEL. For example, with fMin 10
// a 16-wide cell splits into 8-wide children, and those do not split.
COctree::COctree(CEngineLog* log, CD3D9RendererInterface* renderer, COctree* parent,
                 CSceneInterface* scene, const CVector3& min, const CVector3& max,
                 const CVector3& worldCentre, const CVector3& worldExtents, float fMin,
                 UINT* idCounter, WORD level)
    : m_pLog(log),
      m_pRenderer(renderer),
      m_pScene(scene),
      m_pParent(parent),
      m_vecMax(max),
      m_vecMin(min),
      m_wLevel(level) {
  ClearLinkIDs();
  // m_vecExtents is the half-size from the centre to the maximum corner, which GetOctant and every
  // overlap test depend on.
  m_vecPosition = CBoundBox::CentreOf(min, max);
  m_vecExtents = CBoundBox::ExtentsOf(max, m_vecPosition);
  m_dwID = *idCounter;
  ++*idCounter;
  const bool subdivides = 2.0f * m_vecExtents.x > fMin && 2.0f * m_vecExtents.y > fMin &&
                          2.0f * m_vecExtents.z > fMin && level < OCTREE_MAX_LEVEL;
  if (subdivides) MakeChildren(worldCentre, worldExtents, fMin, idCounter);
  // A cell that made no child is a leaf, whatever stopped it.
  if (!HasChildren()) AllocateMeshEntries();
}

// Makes a cell for loading, with no children or entries. Its boxes, ID, level and links come from
// Load and then ResolveLinks.
COctree::COctree(CEngineLog* log, CD3D9RendererInterface* renderer, CSceneInterface* scene)
    : m_pLog(log), m_pRenderer(renderer), m_pScene(scene) {
  ClearLinkIDs();
}

// Frees only the entry array and the child cells; the meshes the entries point to are not deleted.
// Children whose pointers DropChildren has cleared are left alone.
COctree::~COctree() {
  delete[] m_ppMeshes;
  for (COctree*& child : m_pChildren) {
    delete child;
    child = nullptr;
  }
}

// Sets every stored link ID to OCTREE_NO_LINK so that a link a file omits resolves to null.
void COctree::ClearLinkIDs() {
  m_dwParentID = OCTREE_NO_LINK;
  std::fill(std::begin(m_dwChildIDs), std::end(m_dwChildIDs), OCTREE_NO_LINK);
  std::fill(std::begin(m_dwBrotherIDs), std::end(m_dwBrotherIDs), OCTREE_NO_LINK);
}

// A cell is a leaf when all eight child pointers are null. This can happen above the size limits
// when every octant falls outside the world box or the cell cap was reached.
bool COctree::HasChildren() const {
  return std::any_of(std::begin(m_pChildren), std::end(m_pChildren),
                     [](const COctree* child) { return child != nullptr; });
}

bool COctree::IsLeaf() const { return !HasChildren(); }

void COctree::MakeChildren(const CVector3& worldCentre, const CVector3& worldExtents, float fMin,
                           UINT* idCounter) {
  for (int child = 0; child < kChildren; ++child) {
    // The cap is checked before each child, so a cell may get only some of its children; later
    // octants then get none.
    if (*idCounter >= OCTREE_MAX_CELLS) return;
    CVector3 min, max;
    GetOctant(child, &min, &max);
    const CVector3 centre = CBoundBox::CentreOf(min, max);
    // Octants that do not overlap the world box get no child, and their slot stays null.
    if (!CBoundBox::Overlaps(centre, CBoundBox::ExtentsOf(max, centre), worldCentre,
                             worldExtents))
      continue;
    m_pChildren[child] =
        NewOrFatal<COctree>(kNoMemoryTitle, "Can't Allocate Memory For Octree", m_pLog,
                            m_pRenderer, this, m_pScene, min, max, worldCentre, worldExtents, fMin,
                            idCounter, WORD(m_wLevel + 1));
  }
}

// With m_vecExtents as the half-size, a 1 takes the span from min + extent to max and a 0 the span
// from min to max − extent. For example, x from 0 to 10 gives 5..10 for a 1 and 0..5 for a 0.
void COctree::GetOctant(int child, CVector3* min, CVector3* max) const {
  const int* half = kOctants[child];
  *min = CVector3{half[0] ? m_vecMin.x + m_vecExtents.x : m_vecMin.x,
                  half[1] ? m_vecMin.y + m_vecExtents.y : m_vecMin.y,
                  half[2] ? m_vecMin.z + m_vecExtents.z : m_vecMin.z};
  *max = CVector3{half[0] ? m_vecMax.x : m_vecMax.x - m_vecExtents.x,
                  half[1] ? m_vecMax.y : m_vecMax.y - m_vecExtents.y,
                  half[2] ? m_vecMax.z : m_vecMax.z - m_vecExtents.z};
}

// Hands out the cell's own array rather than a copy; slots may be null.
UINT COctree::GetMeshes(CMeshInterface*** entries, UINT* count) {
  if (entries != nullptr) *entries = m_ppMeshes;
  if (count != nullptr) *count = m_wNumberOfEntries;
  return m_wNumberOfEntries;
}

// ---------------------------------------------------------------------------------------------
// Filing meshes

bool COctree::ContainsPoint(const CVector3& p) const {
  // The test is half-open, with min included and max excluded. A point on a face shared by two
  // cells therefore belongs to only one of them, and a point on the tree's outer maximum face
  // belongs to none.
  return m_vecMin.x <= p.x && p.x < m_vecMax.x && m_vecMin.y <= p.y && p.y < m_vecMax.y &&
         m_vecMin.z <= p.z && p.z < m_vecMax.z;
}

bool COctree::OverlapsMesh(CMeshInterface* mesh) const {
  // Uses bound box 0 in world space; a mesh without one is never filed and never matches.
  CMeshBoundVolumeInterface* volume = mesh != nullptr ? mesh->GetBoundingBox(0) : nullptr;
  if (volume == nullptr) return false;
  CVector3 position, extents;
  volume->GetTransformedPosition(&position);
  volume->GetTransformedExtents(&extents);
  return CBoundBox::Overlaps(m_vecPosition, m_vecExtents, position, extents);
}

// Also tells engine meshes which cell and slot hold them, the pair RemoveMeshFromOctree later
// needs.
void COctree::PlaceMesh(CMeshInterface* mesh, UINT slot) {
  m_ppMeshes[slot] = mesh;
  // Only the engine's meshes keep a table of the cells that hold them.
  if (auto* engineMesh = dynamic_cast<CMesh*>(mesh)) engineMesh->PlaceInOctree(this, slot);
}

// Takes ownership of the new array and deletes the old one, so the old pointer must not be used
// afterwards.
void COctree::ReplaceEntries(CMeshInterface** entries, WORD count) {
  delete[] m_ppMeshes;
  m_ppMeshes = entries;
  m_wNumberOfEntries = count;
}

// A mesh is filed in every leaf its box overlaps, so one mesh can sit in many leaves. A leaf first
// reuses a null slot and grows its array only when no slot is free.
void COctree::InsertMesh(CMeshInterface* mesh) {
  if (!OverlapsMesh(mesh)) return;
  if (HasChildren()) {
    for (COctree* child : m_pChildren)
      if (child != nullptr) child->InsertMesh(mesh);
    return;
  }
  // A leaf whose array was never allocated, such as one loaded without MSHS, gets its array here.
  if (m_ppMeshes == nullptr) AllocateMeshEntries();
  if (m_ppMeshes == nullptr) return;
  for (UINT slot = 0; slot < m_wNumberOfEntries; ++slot)
    if (m_ppMeshes[slot] == nullptr) {
      PlaceMesh(mesh, slot);
      return;
    }
  // m_wNumberOfEntries is a WORD, so 0xFFFF entries is the most a leaf can hold.
  if (m_wNumberOfEntries == 0xFFFF) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Octree Box %u Is Full, Can't Add %s\n", m_dwID, mesh->GetName());
    return;
  }
  // Growth is one slot at a time. For example, a full array of 16 becomes 17, the old entries are
  // copied over, and the mesh goes into slot 16.
  const UINT grown = m_wNumberOfEntries + 1u;
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "ERROR!!! - Not Enuff Entries For Dynamic Meshes For An Octree Box, Got To Allocate "
        "Additional Memory It (Should Be %i)\n",
        int(grown));
  auto* entries = NewArrayOrFatal<CMeshInterface*>(kNoMemoryTitle, kNoEntries, grown);
  std::copy(m_ppMeshes, m_ppMeshes + m_wNumberOfEntries, entries);
  ReplaceEntries(entries, WORD(grown));
  PlaceMesh(mesh, grown - 1);
}

UINT COctree::RemoveMesh(CMeshInterface* mesh, UINT index) {
  // Clears the slot without shrinking the array, so InsertMesh can reuse it. The index must still
  // hold this mesh, or nothing changes and 0 is returned.
  if (m_ppMeshes != nullptr && index < m_wNumberOfEntries && m_ppMeshes[index] == mesh) {
    m_ppMeshes[index] = nullptr;
    return 1;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "ERROR!!! - Can't Remove Mesh From The Octree Coz There's No Such Mesh In\n");
  return 0;
}

// Links children first, then this cell. For each side, it searches from the root for the cell at
// this level that contains the point one full cell width away (twice the half-extent). For
// example, a cell centred at x 5 with extent 5 looks at x 15. The result may be a shallower leaf
// where the tree is not split that deep, or null past the tree's edge. The root gets no brothers.
void COctree::LinkBrothers() {
  for (COctree* child : m_pChildren)
    if (child != nullptr) child->LinkBrothers();
  if (m_pParent == nullptr) return;
  COctree* root = m_pParent;
  while (root->m_pParent != nullptr) root = root->m_pParent;
  for (int side = 0; side < kBrothers; ++side) {
    const float step = side % 2 == 0 ? 2.0f : -2.0f;
    CVector3 point = m_vecPosition;
    if (side / 2 == 0) point.x += step * m_vecExtents.x;
    if (side / 2 == 1) point.y += step * m_vecExtents.y;
    if (side / 2 == 2) point.z += step * m_vecExtents.z;
    m_pBrothers[side] = root->FindCellAtLevel(point, m_wLevel);
  }
}

// ---------------------------------------------------------------------------------------------
// Searches

COctree* COctree::FindByID(UINT id) {
  // A depth-first pre-order search that returns the first cell whose ID matches.
  if (m_dwID == id) return this;
  for (COctree* child : m_pChildren)
    if (child != nullptr)
      if (COctree* found = child->FindByID(id)) return found;
  return nullptr;
}

// Descends by half-open containment. Returns null when the point lies in no child, for example
// outside the tree or in an octant that was never built.
COctree* COctree::FindLeafByPoint(const CVector3& point) {
  COctree* cell = this;
  while (cell->HasChildren()) {
    COctree* next = nullptr;
    for (COctree* child : cell->m_pChildren)
      if (child != nullptr && child->ContainsPoint(point)) {
        next = child;
        break;
      }
    if (next == nullptr) return nullptr;
    cell = next;
  }
  return cell;
}

// Stops at the requested level or at a leaf, whichever comes first. A point outside this cell
// gives null.
COctree* COctree::FindCellAtLevel(const CVector3& point, WORD level) {
  if (!ContainsPoint(point)) return nullptr;
  if (m_wLevel == level || !HasChildren()) return this;
  for (COctree* child : m_pChildren)
    if (child != nullptr)
      if (COctree* found = child->FindCellAtLevel(point, level)) return found;
  return nullptr;
}

bool COctree::IntersectsRay(const CRay& ray) const {
  // D3DXBoxBoundProbe reports whether the ray meets the box between this cell's minimum and
  // maximum corners.
  return D3DXBoxBoundProbe(AsD3DX(m_vecMin), AsD3DX(m_vecMax), AsD3DX(ray.vecOrigin),
                           AsD3DX(ray.vecDirection)) != 0;
}

// Sets *distance to kLargest before testing, so a leaf with no accepted hit leaves it at that
// value. A hit is kept only if its world distance is positive, nearer than the best so far, and
// its point lies in this leaf.
CMeshInterface* COctree::NearestInLeaf(CRay& ray, float* distance, UINT flags,
                                       CVector3* hitPoint) {
  *distance = CBoundBox::kLargest;
  CMeshInterface* nearest = nullptr;
  for (UINT slot = 0; m_ppMeshes != nullptr && slot < m_wNumberOfEntries; ++slot) {
    CMeshInterface* mesh = m_ppMeshes[slot];
    if (mesh == nullptr) continue;
    float d = 0.0f;
    CVector3 point;
    const UINT hit = hitPoint != nullptr ? mesh->CheckIntersectionWith(ray, &d, flags, &point)
                                         : mesh->CheckIntersectionWith(ray, &d, flags);
    // Only a result of exactly 1 counts as a hit, and the NaN-proof test rejects zero, negative
    // and NaN distances.
    if (hit != 1 || !(d > 0.0f)) continue;
    d = WorldHitDistance(mesh, ray, d);
    // A hit beyond this leaf is left to the leaf it lies in, which may hold a nearer mesh.
    if (!(d > 0.0f) || !(d < *distance) || !ContainsPoint(ray.vecOrigin + ray.vecDirection * d))
      continue;
    *distance = d;
    nearest = mesh;
    if (hitPoint != nullptr) *hitPoint = point;
  }
  return nearest;
}

CMeshInterface* COctree::FindNearestIntersection(CRay& ray, float* distance, UINT flags) {
  return FindNearestIntersection(ray, distance, flags, nullptr);
}

CMeshInterface* COctree::FindNearestIntersection(CRay& ray, float* distance, UINT flags,
                                                 CVector3* hitPoint) {
  // The distance is optional; a local variable receives it when the caller passes null.
  float ignored = 0.0f;
  if (distance == nullptr) distance = &ignored;
  COctree* cell = this;
  // Every step moves to a brother on the side the ray points to, so the walk never returns.
  while (cell != nullptr) {
    // Starts at the leaf that contains the ray origin. An origin outside the tree ends the search
    // with a log and null.
    COctree* leaf = cell->HasChildren() ? cell->FindLeafByPoint(ray.vecOrigin) : cell;
    if (leaf == nullptr) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Find Octree Box Where The Ray Starts\n");
      return nullptr;
    }
    if (CMeshInterface* mesh = leaf->NearestInLeaf(ray, distance, flags, hitPoint)) return mesh;
    // With no hit in this leaf, it moves to the brother on the first axis (x, then y, then z)
    // along which the ray moves and whose box the ray meets. For example, direction (0, −1, 2)
    // skips x, tries the negative-y brother, and then the positive-z one.
    cell = nullptr;
    for (int axis = 0; axis < 3 && cell == nullptr; ++axis) {
      const float component = Axis(ray.vecDirection, axis);
      COctree* brother = component > 0.0f   ? leaf->m_pBrothers[2 * axis]
                         : component < 0.0f ? leaf->m_pBrothers[2 * axis + 1]
                                            : nullptr;
      if (brother != nullptr && brother->IntersectsRay(ray)) cell = brother;
    }
  }
  *distance = CBoundBox::kLargest;
  return nullptr;
}

namespace {

// Whether the half-line from the ray's origin meets the box grown by a margin that absorbs the
// rounding of hit points on shared faces, and where it enters.
bool RayEntersBox(const CRay& ray, const CVector3& min, const CVector3& max, float* entry) {
  // Slab test: entry is the largest near-plane t and exit the smallest far-plane t. Starting entry
  // at 0 makes boxes behind the origin fail and gives entry 0 when the origin is inside. For
  // example, a box 100 wide in x grows by 0.010001 on each side.
  float nearest = 0.0f, farthest = CBoundBox::kLargest;
  for (int axis = 0; axis < 3; ++axis) {
    const float margin = 1e-4f * (Axis(max, axis) - Axis(min, axis)) + 1e-6f;
    const float low = Axis(min, axis) - margin, high = Axis(max, axis) + margin;
    const float origin = Axis(ray.vecOrigin, axis), direction = Axis(ray.vecDirection, axis);
    // A ray parallel to this axis meets the box only if its origin lies within the grown slab.
    if (direction == 0.0f) {
      if (origin < low || origin > high) return false;
      continue;
    }
    float t0 = (low - origin) / direction, t1 = (high - origin) / direction;
    if (t0 > t1) std::swap(t0, t1);
    nearest = std::max(nearest, t0);
    farthest = std::min(farthest, t1);
    // The negated form also rejects NaN bounds, such as those from an origin lying on a plane when
    // the direction is zero.
    if (!(nearest <= farthest)) return false;
  }
  *entry = nearest;
  return true;
}

}  // namespace

// Visits every cell the ray enters, depth first, skipping any it enters beyond *distance.
// *distance is therefore the starting limit on input and is passed to TakeNearerHit for each mesh.
// Each mesh is tested once even when several leaves list it. Returns null when no mesh is taken.
CMeshInterface* COctree::FindNearestInLeavesCrossed(CRay& ray, float* distance, UINT flags,
                                                    CVector3* normal) {
  CMeshInterface* nearest = nullptr;
  std::vector<CMeshInterface*> tested;
  std::vector<COctree*> pending{this};
  while (!pending.empty()) {
    COctree* cell = pending.back();
    pending.pop_back();
    float entry = 0.0f;
    // A cell the ray enters beyond the nearest hit so far cannot hold a nearer one.
    if (!RayEntersBox(ray, cell->m_vecMin, cell->m_vecMax, &entry) || entry > *distance) continue;
    if (cell->HasChildren()) {
      for (COctree* child : cell->m_pChildren)
        if (child != nullptr) pending.push_back(child);
      continue;
    }
    for (UINT slot = 0; cell->m_ppMeshes != nullptr && slot < cell->m_wNumberOfEntries; ++slot) {
      CMeshInterface* mesh = cell->m_ppMeshes[slot];
      if (mesh == nullptr || std::find(tested.begin(), tested.end(), mesh) != tested.end())
        continue;
      tested.push_back(mesh);
      if (TakeNearerHit(mesh, ray, distance, flags, normal)) nearest = mesh;
    }
  }
  return nearest;
}

// True only when the mesh's world box lies wholly inside this cell and every leaf the box reaches
// lists the mesh. A mesh without bound box 0 gives false.
bool COctree::ListsMeshWherever(CMeshInterface* mesh) const {
  CMeshBoundVolumeInterface* volume = mesh != nullptr ? mesh->GetBoundingBox(0) : nullptr;
  if (volume == nullptr) return false;
  CVector3 position, extents;
  volume->GetTransformedPosition(&position);
  volume->GetTransformedExtents(&extents);
  const CVector3 min = position - extents, max = position + extents;
  for (int axis = 0; axis < 3; ++axis)
    if (!(Axis(min, axis) >= Axis(m_vecMin, axis)) || !(Axis(max, axis) <= Axis(m_vecMax, axis)))
      return false;
  return ListsMeshIn(mesh, min, max);
}

// Clips the box to each octant with inclusive bounds, so a box that only touches an octant's face
// still counts as reaching it. A reached octant with no child, or a child that does not cover the
// clipped part, gives false.
bool COctree::ListsMeshIn(CMeshInterface* mesh, const CVector3& min, const CVector3& max) const {
  if (!HasChildren()) {
    CMeshInterface* const* begin = m_ppMeshes;
    CMeshInterface* const* end = begin + (begin != nullptr ? m_wNumberOfEntries : 0);
    return begin != nullptr && std::find(begin, end, mesh) != end;
  }
  // The part of the box in each octant must lie in the child made for it, which lists it.
  for (int child = 0; child < kChildren; ++child) {
    CVector3 octantMin, octantMax;
    GetOctant(child, &octantMin, &octantMax);
    CVector3 low, high;
    bool reached = true;
    for (int axis = 0; axis < 3; ++axis) {
      Axis(low, axis) = std::max(Axis(min, axis), Axis(octantMin, axis));
      Axis(high, axis) = std::min(Axis(max, axis), Axis(octantMax, axis));
      reached = reached && Axis(low, axis) <= Axis(high, axis);
    }
    if (!reached) continue;
    const COctree* cell = m_pChildren[child];
    if (cell == nullptr) return false;
    for (int axis = 0; axis < 3; ++axis)
      if (!(Axis(cell->m_vecMin, axis) <= Axis(low, axis)) ||
          !(Axis(cell->m_vecMax, axis) >= Axis(high, axis)))
        return false;
    if (!cell->ListsMeshIn(mesh, low, high)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Collision candidates

bool COctree::CollectMeshes(CMeshInterface** list, UINT* count, UINT capacity) {
  // Appends this leaf's meshes whose collision visibility is exactly 1, skipping any already in
  // the list. The first new mesh that meets a full list stops the collection with false, keeping
  // the *count gathered so far.
  for (UINT slot = 0; m_ppMeshes != nullptr && slot < m_wNumberOfEntries; ++slot) {
    CMeshInterface* mesh = m_ppMeshes[slot];
    if (mesh == nullptr || mesh->GetVisibleByCollisions() != 1) continue;
    if (std::find(list, list + *count, mesh) != list + *count) continue;
    if (*count >= capacity) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Not Enuff Space For Possible Colliders, Only %u Kept\n", capacity);
      return false;
    }
    list[(*count)++] = mesh;
  }
  return true;
}

// Collects this cell, then walks up to steps cells along z, continuing in the direction it came
// from. When previous is the −z brother it goes +z, and the reverse. A null previous where the −z
// brother is also null starts the walk toward +z. A previous that matches neither brother stops
// after this cell.
bool COctree::CollectMeshesAlongZ(CMeshInterface** list, UINT* count, UINT capacity, UINT steps,
                                  COctree* previous) {
  if (!CollectMeshes(list, count, capacity)) return false;
  COctree* cell = this;
  for (; steps > 0; --steps) {
    COctree* next = nullptr;
    if (previous == cell->m_pBrothers[kNegativeZ])
      next = cell->m_pBrothers[kPositiveZ];
    else if (previous == cell->m_pBrothers[kPositiveZ])
      next = cell->m_pBrothers[kNegativeZ];
    if (next == nullptr) break;
    previous = cell;
    cell = next;
    if (!cell->CollectMeshes(list, count, capacity)) return false;
  }
  return true;
}

bool COctree::CollectMeshesInSphere(const CVector3& point, float radius, CMeshInterface** list,
                                    UINT* count, UINT capacity) {
  // Squared distance from the point to this cell's box; a negative or NaN radius reaches nothing.
  float distance = 0.0f;
  // Each axis adds the squared distance by which the point lies outside the box, 0 when inside.
  // For example, x 12 against a box from 0 to 10 adds 4.
  for (int axis = 0; axis < 3; ++axis) {
    const float p = Axis(point, axis);
    const float gap = std::max({Axis(m_vecMin, axis) - p, p - Axis(m_vecMax, axis), 0.0f});
    distance += gap * gap;
  }
  // A sphere that does not reach this cell is not a failure, so true is returned and nothing is
  // added.
  if (!(radius >= 0.0f) || !(distance <= radius * radius)) return true;
  if (!HasChildren()) return CollectMeshes(list, count, capacity);
  for (COctree* child : m_pChildren)
    if (child != nullptr && !child->CollectMeshesInSphere(point, radius, list, count, capacity))
      return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The octree file: cells

UINT COctree::CollectCells(COctree** table, UINT* count, UINT capacity) {
  const UINT start = *count;
  std::vector<COctree*> pending{this};
  while (!pending.empty()) {
    COctree* cell = pending.back();
    pending.pop_back();
    if (*count >= capacity) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelInfo,
            "ERROR!!! - Can't Save Octree, Not Enuff Temporary Memory\n");
      break;
    }
    table[(*count)++] = cell;
    for (int child = kChildren - 1; child >= 0; --child)
      if (cell->m_pChildren[child] != nullptr) pending.push_back(cell->m_pChildren[child]);
  }
  return *count - start;
}

// Writes one U32 chunk per non-null link holding the linked cell's ID. Null links are omitted, and
// Load's ClearLinkIDs turns their absence back into OCTREE_NO_LINK.
bool COctree::SaveLinks(CChunkWriter& writer) {
  auto link = [&](const char* tag, COctree* cell, const char* failure) {
    if (cell == nullptr || writer.U32Chunk(tag, cell->GetID())) return true;
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save COctree::%s\n", tag);
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "%s", failure);
    return false;
  };
  if (!link("PRNT", m_pParent, "ERROR!!! - Can't Save Octree's Parent\n")) return false;
  char failure[96];
  for (int child = 0; child < kChildren; ++child) {
    std::snprintf(failure, sizeof failure, "ERROR!!! - Can't Save Octree's Child %d\n", child);
    if (!link(kChildTags[child], m_pChildren[child], failure)) return false;
  }
  for (int side = 0; side < kBrothers; ++side) {
    std::snprintf(failure, sizeof failure, "ERROR!!! - Can't Save Octree's %s Brother 0\n",
                  kBrotherNames[side]);
    if (!link(kBrotherTags[side], m_pBrothers[side], failure)) return false;
  }
  return true;
}

// MSHS holds the leaf's full slot count, including null and skipped slots, then one MESH chunk per
// kept mesh. The loaded leaf therefore gets the same number of slots, with the kept meshes packed
// at the front.
bool COctree::SaveMeshes(CChunkWriter& writer) {
  if (m_ppMeshes == nullptr || m_wNumberOfEntries == 0) return true;
  auto fail = [&] {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save COctree::MSHS\n");
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save Octree's Meshes\n");
    return false;
  };
  CChunkWriter::ContainerMark mark;
  if (!writer.BeginContainer("MSHS", mark) || !writer.U32(m_wNumberOfEntries) ||
      !writer.AddToTotal(4))
    return fail();
  // Dynamic meshes are filed again by the next hierarchy pass; only static ones are kept.
  for (UINT slot = 0; slot < m_wNumberOfEntries; ++slot) {
    CMeshInterface* mesh = m_ppMeshes[slot];
    // A mesh the scene file leaves out is not in the scene loaded back either.
    if (mesh == nullptr || !IsStatic(mesh) || !InSceneFile(mesh)) continue;
    UINT index = 0;
    // A mesh the scene does not list is logged and left out without failing the save.
    if (!FileNumberOf(m_pScene, mesh, index)) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Save COctree::MESH, Can't Find Mesh In Its Parent Scene\n");
      continue;
    }
    if (!writer.U32Chunk("MESH", index)) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save COctree::MESH\n");
      return fail();
    }
  }
  // The || fail() form logs both messages and returns false when closing the container fails.
  return writer.EndContainer(mark) || fail();
}

// Writes four 12-byte vector chunks, then the ID and the level, each stopping at its first
// failure.
bool COctree::SaveBox(CChunkWriter& writer) {
  struct VectorChunk {
    const char* tag;
    const CVector3* vector;
    const char* failure;
  };
  const VectorChunk vectors[] = {
      {"VPOS", &m_vecPosition, "ERROR!!! - Can't Save Octree's Position\n"},
      {"VEXT", &m_vecExtents, "ERROR!!! - Can't Save Octree's Extents\n"},
      {"VMAX", &m_vecMax, "ERROR!!! - Can't Save Octree's Maximum Point\n"},
      {"VMIN", &m_vecMin, "ERROR!!! - Can't Save Octree's Minimum Point\n"}};
  auto fail = [&](const char* tag, const char* failure) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save COctree::%s\n", tag);
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "%s", failure);
    return false;
  };
  for (const VectorChunk& chunk : vectors) {
    const CVector3& v = *chunk.vector;
    if (!writer.FixedChunk(chunk.tag, 12,
                           [&] { return writer.F32(v.x) && writer.F32(v.y) && writer.F32(v.z); }))
      return fail(chunk.tag, chunk.failure);
  }
  if (!writer.U32Chunk("MYID", m_dwID)) return fail("MYID", "ERROR!!! - Can't Save Octree's ID\n");
  if (!writer.U32Chunk("LEVL", m_wLevel))
    return fail("LEVL", "ERROR!!! - Can't Save Octree's Level\n");
  return true;
}

// Writes this cell alone as one OCTR container holding links, meshes and box. Returns 1 on
// success, 0 on any failure, and seeks to the file's end after closing so the next write appends.
UINT COctree::Save(FILE* file, UINT* total) {
  CChunkWriter writer(file, *total);
  CChunkWriter::ContainerMark mark;
  if (!writer.BeginContainer("OCTR", mark)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save OCTR\n");
    return 0;
  }
  if (!SaveLinks(writer) || !SaveMeshes(writer) || !SaveBox(writer)) return 0;
  if (!writer.EndContainer(mark) || std::fseek(file, 0, SEEK_END) != 0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Save OCTR\n");
    return 0;
  }
  return 1;
}

// Maps failure codes 1 to 3 onto the matching entry of the message table.
bool COctree::ReportSized(int result, const char* const* messages, const char* name) const {
  if (result != kSizedRead)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, messages[result - 1], name);
  return result == kSizedRead;
}

bool COctree::ReadLink(CChunkReader& reader, UINT& link, const char* name) {
  uint32_t id = 0;
  // The parent's messages have always read "PNTS" and "Length Mismatch".
  const bool parent = std::strcmp(name, "PNTS") == 0;
  // Reads a 4-byte link value and stores it only when the size word and the value were both read.
  if (!ReportSized(ReadSized(reader, 4, [&] { return reader.U32(id); }),
                   parent ? kParentMessages : kLinkMessages, name))
    return false;
  link = id;
  return true;
}

bool COctree::ReadWord(CChunkReader& reader, UINT& value, const char* tag) {
  uint32_t word = 0;
  // Same 4-byte read as ReadLink, but with the field messages; it leaves value untouched on
  // failure.
  if (!ReportSized(ReadSized(reader, 4, [&] { return reader.U32(word); }), kFieldMessages, tag))
    return false;
  value = word;
  return true;
}

bool COctree::ReadVector(CChunkReader& reader, CVector3& vector, const char* tag) {
  CVector3 read;
  // Needs a size word of exactly 12 and three floats, and writes vector only after all three are
  // read.
  if (!ReportSized(ReadSized(reader, 12,
                             [&] {
                               return reader.F32(read.x) && reader.F32(read.y) &&
                                      reader.F32(read.z);
                             }),
                   kFieldMessages, tag))
    return false;
  vector = read;
  return true;
}

// Lists the scene's meshes the file holds, in scene order, so index n is the mesh FileNumberOf
// numbered n when saving.
std::vector<CMeshInterface*> COctree::MeshesInSceneFile(CSceneInterface* scene) {
  std::vector<CMeshInterface*> meshes;
  const UINT count = scene != nullptr ? scene->GetNumberOfMeshes() : 0;
  for (UINT index = 0; index < count; ++index)
    if (CMeshInterface* mesh = scene->GetMesh(index); InSceneFile(mesh)) meshes.push_back(mesh);
  return meshes;
}

// Bounds the read to the chunk's size and caps count at 0xFFFF to fit the WORD entry count. Each
// MESH names a mesh by file index, and an index the scene lacks fails the whole load. For example,
// count 20 with 3 MESH chunks needs a size of 4 + 36 = 40, and slots 3 to 19 stay null.
bool COctree::ReadMeshes(CChunkReader& reader, const std::vector<CMeshInterface*>& fileMeshes) {
  uint32_t size = 0;
  if (!reader.U32(size)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Read Octree::MSHS Length\n");
    return false;
  }
  CChunkReader::Payload payload(reader, size);
  if (!payload.Fits()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Read Octree::MSHS Size Mismatch: %i - %i\n", int(size),
          int(reader.BytesLeft()));
    return false;
  }
  uint32_t count = 0;
  if (!reader.U32(count)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Read Octree::MSHS Content\n");
    return false;
  }
  if (count > 0xFFFF) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Read Octree::MSHS, Too Many Entries: %u\n", count);
    return false;
  }
  // The () zero-initialises the slots, so slots no MESH chunk fills stay null.
  std::unique_ptr<CMeshInterface*[]> entries(count > 0 ? new CMeshInterface*[count]() : nullptr);
  uint32_t read = 0;
  while (reader.NextTagIs("MESH")) {
    if (read == count) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Read Octree::MSHS, Too Many Meshes In SubChunks: %i - %i\n",
            int(read), int(count));
      return false;
    }
    UINT index = 0;
    if (!ReadLink(reader, index, "MESH")) return false;
    CMeshInterface* mesh = index < fileMeshes.size() ? fileMeshes[index] : nullptr;
    if (mesh == nullptr) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Read Octree::MESH, No Mesh %u In The Scene\n", index);
      return false;
    }
    entries[read++] = mesh;
  }
  // The MESH chunks read must account for the whole size; 12 bytes each follows from the sizes
  // ReadLink accepts.
  const uint64_t consumed = 4 + 12 * uint64_t{read};
  if (consumed != size) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Read Octree::MSHS Size Mismatch: %i - %i\n", int(size), int(consumed));
    return false;
  }
  // An empty list leaves the cell to AllocateMeshEntries, like a cell without MSHS.
  if (count > 0) ReplaceEntries(entries.release(), WORD(count));
  return true;
}

// Returns kSubChunkUnknown for a tag it does not handle, leaving the payload unread for Load to
// skip.
int COctree::ReadSubChunk(CChunkReader& reader, const ChunkTag& tag,
                          const std::vector<CMeshInterface*>& fileMeshes) {
  auto done = [](bool read) { return read ? kSubChunkRead : kSubChunkFailed; };
  if (tag.Is("PRNT")) return done(ReadLink(reader, m_dwParentID, "PNTS"));
  for (int child = 0; child < kChildren; ++child)
    if (tag.Is(kChildTags[child])) return done(ReadLink(reader, m_dwChildIDs[child], tag.Text()));
  for (int side = 0; side < kBrothers; ++side)
    if (tag.Is(kBrotherTags[side]))
      return done(ReadLink(reader, m_dwBrotherIDs[side], tag.Text()));
  if (tag.Is("MSHS")) return done(ReadMeshes(reader, fileMeshes));
  if (tag.Is("VPOS")) return done(ReadVector(reader, m_vecPosition, tag.Text()));
  if (tag.Is("VEXT")) return done(ReadVector(reader, m_vecExtents, tag.Text()));
  if (tag.Is("VMAX")) return done(ReadVector(reader, m_vecMax, tag.Text()));
  if (tag.Is("VMIN")) return done(ReadVector(reader, m_vecMin, tag.Text()));
  if (tag.Is("MYID")) return done(ReadWord(reader, m_dwID, tag.Text()));
  if (!tag.Is("LEVL")) return kSubChunkUnknown;
  UINT level = 0;
  if (!ReadWord(reader, level, tag.Text())) return kSubChunkFailed;
  // A level deeper than OCTREE_MAX_LEVEL fails the load rather than being stored.
  if (level > OCTREE_MAX_LEVEL) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Load Octree::LEVL, Level %u Too Deep\n", level);
    return kSubChunkFailed;
  }
  m_wLevel = WORD(level);
  return kSubChunkRead;
}

// Reads this cell's OCTR body after its tag. It clears the link IDs, then handles sub-chunks until
// the payload ends, stopping at the first failure. Pointers are not set here; ResolveLinks sets
// them once every cell is loaded.
UINT COctree::Load(CChunkReader& reader, const std::vector<CMeshInterface*>& fileMeshes) {
  uint32_t length = 0;
  if (!reader.U32(length)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Read Octree::OCTR Length\n");
    return 0;
  }
  CChunkReader::Payload payload(reader, length);
  if (!payload.Fits()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Octree::OCTR Size Mismatch\n");
    return 0;
  }
  ClearLinkIDs();
  while (!reader.AtEnd()) {
    ChunkTag tag;
    if (!reader.Tag(tag)) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Read Octree::OCTR SubChunk\n");
      return 0;
    }
    const int result = ReadSubChunk(reader, tag, fileMeshes);
    if (result == kSubChunkFailed) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Load Octree::%s\n",
            tag.Text());
      return 0;
    }
    // An unknown sub-chunk is skipped by its size, which must stay inside this cell's chunk.
    if (result == kSubChunkUnknown && !reader.SkipChunk()) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Octree::%s Size Mismatch\n",
            tag.Text());
      return 0;
    }
  }
  return 1;
}

// Tries table[id] first, which hits when cells sit at the index of their ID, then scans the whole
// table.
COctree* COctree::FindLoadedCell(UINT id, COctree** table, UINT count) {
  if (id < count && table[id] != nullptr && table[id]->m_dwID == id) return table[id];
  for (UINT i = 0; i < count; ++i)
    if (table[i] != nullptr && table[i]->m_dwID == id) return table[i];
  return nullptr;
}

COctree* COctree::ResolveLink(UINT id, COctree** table, UINT count, const char* failure,
                              int index) {
  if (id == OCTREE_NO_LINK) return nullptr;
  COctree* cell = FindLoadedCell(id, table, count);
  if (cell == nullptr) LogTo(m_pLog, kSource, CEngineLog::kLevelError, failure, int(m_dwID), index);
  return cell;
}

// Sets every child, parent and brother pointer from the IDs read. An ID missing from the table
// logs and leaves that pointer null, and 1 is returned in every case.
UINT COctree::ResolveLinks(COctree** table, UINT count) {
  for (int child = 0; child < kChildren; ++child)
    m_pChildren[child] = ResolveLink(m_dwChildIDs[child], table, count,
                                     "ERROR!!! - Can't Get Octree (%i) Child[ %i ]\n", child);
  m_pParent =
      ResolveLink(m_dwParentID, table, count, "ERROR!!! - Can't Get Octree (%i) Parent\n", 0);
  for (int side : kResolveOrder)
    m_pBrothers[side] =
        ResolveLink(m_dwBrotherIDs[side], table, count, kResolveFailures[side], 0);
  return 1;
}

// Only a leaf without an array gets one, sized OCTREE_LEAF_ENTRIES; cells with children or an
// existing array are left alone. Always returns 1.
UINT COctree::AllocateMeshEntries() {
  if (HasChildren() || m_ppMeshes != nullptr) return 1;
  ReplaceEntries(NewArrayOrFatal<CMeshInterface*>(kNoMemoryTitle, kNoEntries, OCTREE_LEAF_ENTRIES),
                 OCTREE_LEAF_ENTRIES);
  return 1;
}

// Tells each engine mesh again its cell and slot. This is needed after ReadMeshes, which fills the
// entries without PlaceMesh.
void COctree::AnnounceMeshes() {
  for (UINT slot = 0; m_ppMeshes != nullptr && slot < m_wNumberOfEntries; ++slot)
    if (m_ppMeshes[slot] != nullptr) PlaceMesh(m_ppMeshes[slot], slot);
}

// Nulls the child pointers without deleting, so the destructor of this cell leaves those cells
// alone.
void COctree::DropChildren() { std::fill(std::begin(m_pChildren), std::end(m_pChildren), nullptr); }

// ---------------------------------------------------------------------------------------------
// Debug drawing

UINT COctree::DrawBoxAtPoint(const CVector3& point) {
  // A point outside this cell draws nothing and returns 0.
  COctree* cell = ContainsPoint(point) ? GetCellByPoint(point) : nullptr;
  if (cell == nullptr) return 0;
  cell->DrawBox();
  return 1;
}

UINT COctree::DrawBoxWithID(int id) {
  // A negative ID draws nothing and returns 0.
  COctree* cell = id >= 0 ? GetCellByID(static_cast<UINT>(id)) : nullptr;
  if (cell == nullptr) return 0;
  cell->DrawBox();
  return 1;
}

void COctree::DrawBoxes(UINT recurse) {
  // Without a renderer nothing is drawn, not even children.
  if (m_pRenderer == nullptr) return;
  const CVector3& a = m_vecMin;
  const CVector3& b = m_vecMax;
  // Corners 0 to 3 lie on the min-y face and 4 to 7 on the max-y face in the same x/z order, so
  // corner i and i + 4 are joined by an upright edge.
  const CVector3 corners[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, a.y, a.z},
                               {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}};
  CBoundVolumeDrawing::DrawLines(m_pRenderer, CMatrix::Identity(), corners, 8, kBoxLines, 12,
                                 OCTREE_DEBUG_COLOR);
  // Only a recurse value of exactly 1 draws the children, which then recurse again.
  if (recurse != 1) return;
  for (COctree* child : m_pChildren)
    if (child != nullptr) child->DrawBoxes(1);
}
