/*
 * Holds one mesh world object: its vertices, faces, edges, surfaces and bones, with the spatial
 * companions (bound volume, shadow volume, collider and octree slots) that it fetches through the
 * engine context's ports. Each frame, PrepareMatrices evaluates the motion into a local matrix and
 * resets the hierarchy mark. The first UpdateHierarchy after it, or any matrix getter, then
 * multiplies in the parent, builds the inverses, measures the camera distance and files the mesh
 * in the octree again. Geometry setters check vertex numbers before they store anything, and they
 * mark the collider as due; it is built lazily on first use. Imports and loads go through
 * ReplaceObject, which swaps the object's parts out and back so that a failed read leaves the old
 * object whole. Clone shares the shader, buffers and collider by reference, and Merge appends
 * another mesh's geometry and surfaces and then rebuilds buffers, box, shadow volume and collider.
 */
#include "scene/Mesh.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <emmintrin.h>

#include "core/CopyName.h"
#include "core/EngineSampleScope.h"
#include "scene/Camera.h"
#include "scene/MeshShaderLibrary.h"
#include "scene/MeshRayTest.h"
#include "scene/MeshSpatial.h"
#include "scene/MeshSurface.h"
#include "d3d/MeshVertexBuffer.h"
#include "scene/Scene.h"
#include "scene/SceneReleaseHook.h"
#include "scene/Surface.h"
#include "scene/UpdateInputs.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/FileNames.h"
#include "scene/GenericPassInterface.h"
#include "core/MessagePump.h"
#include "d3d/RenderingProfileInterface.h"
#include "scene/LWOImportBuffer.h"
#include "scene/LightWaveLoader.h"
#include "scene/MeshBoneWeights.h"
#include "scene/MeshFileReader.h"
#include "scene/MeshSurfaceFactory.h"
#include "spatial/Collider.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshShadowVolume.h"
#include "scene/CountedIndexBuffer.h"
#include "winuser.h"

namespace {

// Names most of this file's log lines; only filling from imported data logs under
// kConstructionSource.
constexpr const char* kSource = "ZK3DMeshProcessing";
// Filling a mesh from imported data logs as its construction.
constexpr const char* kConstructionSource = "CMesh_cons";
// The bone number of a vertex influence without a bone.
constexpr WORD kNoBone = 0xFFFF;
// Written as the shader file name when CreateShader fails, so the stored name no longer names the
// file that could not be used.
constexpr const char* kNoShaderFile = "none";
// Kind of a vertex buffer in the bank: a mesh's own vertices, or its shadow-volume blocks.
constexpr UINT kBufferKindMesh = 0;
constexpr UINT kBufferKindShadowVolume = 1;

// Each call looks the ports up again in the engine context, so a port replaced at run time is used
// from the next call on.
EnginePorts& Ports() { return GetEngineContext()->ports; }
CMeshSpatial* Spatial() { return Ports().meshSpatial.Get(); }
CMeshShaderLibrary* ShaderLibrary() { return Ports().meshShaders.Get(); }
// Meshes are numbered in the order they are made, for the lifetime of the engine.
UINT g_dwMeshCounter = 0;

// Reads a channel's value as the last Evaluate left it; the index must be one the motion has,
// since nothing here checks it.
float Channel(CMotion& motion, UINT index) { return motion.GetChannel(index)->GetValue(); }

// The rotation of a unit quaternion (x, y, z, w) as a row-vector matrix.
CMatrix QuaternionMatrix(const float* q) {
  // Worked example: q = (0, 0, 0, 1) gives the identity. q = (0, 0, 0.707, 0.707) gives _11 = 1 -
  // 2(0.5) = 0, _12 = 2(0.5) = 1, _21 = -1 and _22 = 0, which is a quarter turn about z.
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  return {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
          2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
          2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
          0,                       0,                       0,                       1};
}

// The same matrix without its translation row, as rotations and normals need it.
CMatrix WithoutTranslation(CMatrix matrix) {
  // Zeroes only the translation row. Any scale the matrix carries stays in the upper 3x3.
  matrix._41 = matrix._42 = matrix._43 = 0.0f;
  return matrix;
}

// Parent kinds answer their rotation through their own interfaces.
bool ParentRotation(CWorldObject* parent, CVector3* out) {
  // Any other kind of parent, or an interface that does not cast to the expected kind, answers
  // false; GetRotation logs that case.
  CWorldObjectInterface* object = parent->GetInterface();
  switch (parent->GetWorldObjectType()) {
    case WORLD_OBJECT_CAMERA:
      if (auto* camera = dynamic_cast<CCameraInterface*>(object)) {
        camera->GetRotation(out, 0);
        return true;
      }
      break;
    case WORLD_OBJECT_LIGHT:
      if (auto* light = dynamic_cast<CLightInterface*>(object)) {
        light->GetRotation(out, 0);
        return true;
      }
      break;
    case WORLD_OBJECT_MESH:
      if (auto* mesh = dynamic_cast<CMeshInterface*>(object)) {
        mesh->GetRotation(out, 0);
        return true;
      }
      break;
    case WORLD_OBJECT_NULL:
      if (auto* null = dynamic_cast<CNullInterface*>(object)) {
        null->GetRotation(out, 0);
        return true;
      }
      break;
  }
  return false;
}

// How many of a mesh's surfaces have a quality: 0 none, 1 all, 2 some.
UINT ShareOfSurfaces(size_t having, size_t surfaces) {
  // Example: 0 of 4 surfaces gives 0, 4 of 4 gives 1 and 3 of 4 gives 2. A mesh without surfaces
  // gives 0.
  if (having == 0) return 0;
  return having == surfaces ? 1 : 2;
}

}  // namespace

// The mesh gets its shadow-volume manager from the spatial service at once, and that manager may
// be null. The octree slots start as kInitialOctreeEntries empty entries, and the dissolve starts
// as a default envelope, so m_pDissolve is never null.
CMesh::CMesh(void* rendererContext, CEngineLog* log, CScene* scene, UINT dynamicBuffers)
    : TWorldObject(scene, rendererContext, log, WORLD_OBJECT_MESH, GUARD_MESH),
      m_pDissolve(std::make_unique<CEnvelope>()),
      m_OctreeEntries(kInitialOctreeEntries, OctreeEntry{nullptr, 0}),
      m_dwMeshNumber(g_dwMeshCounter++),
      m_dwDynamicBuffers(dynamicBuffers) {
  m_pShadowVolume = Spatial()->CreateShadowVolume(rendererContext, this);
}

// The reference count reached zero and the mesh has left its scene's list.
CMesh::~CMesh() {
  // The steps release what the mesh holds by reference (surfaces, buffers, shadow volume,
  // collider, bound volume) and log each one. Plain arrays are cleared only for the log line.
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- (CMesh) Releasing %s Of %s\n", m_szName,
        m_pScene != nullptr ? m_pScene->GetName() : "");
  // A mesh freed while its scene lives must not stay listed in the scene's octree. (A mesh
  // that outlived its scene forgot its cells when it was detached.)
  LeaveOctree();
  if (!m_Surfaces.empty()) {
    // Each surface drops one reference, and its pointer is nulled before the list is cleared.
    for (CMeshSurface*& surface : m_Surfaces) {
      if (surface == nullptr) continue;
      LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Releasing Surface: %s\n",
            surface->GetName());
      surface->Release();
      surface = nullptr;
    }
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Surfaces\n");
    m_Surfaces.clear();
  }
  if (m_pVertexBuffer != nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - vertex Buffer\n");
    m_pVertexBuffer->Release();
    m_pVertexBuffer = nullptr;
  }
  // The shadow buffers are released here even when the manager itself is already null.
  if (m_pShadowVolume != nullptr || m_pShadowVolumeBuffers[0] != nullptr ||
      m_pShadowVolumeBuffers[1] != nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Shadow Volume Manager\n");
    for (CMeshVertexBuffer*& buffer : m_pShadowVolumeBuffers)
      if (buffer != nullptr) {
        buffer->Release();
        buffer = nullptr;
      }
    if (m_pShadowVolume != nullptr) Spatial()->ReleaseShadowVolume(m_pShadowVolume);
    m_pShadowVolume = nullptr;
  }
  if (!m_Vertices.empty()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Vertices\n");
    m_Vertices.clear();
  }
  if (m_pBones != nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Bones\n");
    m_pBones.reset();
  }
  if (!m_Faces.empty()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Faces\n");
    m_Faces.clear();
  }
  if (!m_Edges.empty()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Edges\n");
    m_Edges.clear();
  }
  // ReleaseCollider also clears a pending lazy build, so nothing is built after this point.
  if (m_pCollider != nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Collider\n");
    ReleaseCollider();
  }
  if (m_pBoundVolume != nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "   - Deleting Bound\n");
    Spatial()->ReleaseBoundVolume(m_pBoundVolume);
    m_pBoundVolume = nullptr;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Mesh Released\n");
}

// --- lookups ---

CSurfaceInterface* CMesh::GetSurface(UINT index) {
  // An index past the end gives null rather than reading outside the list.
  return index < m_Surfaces.size() ? m_Surfaces[index] : nullptr;
}

// Null surfaces and surfaces without a name are skipped. With duplicate names, the first match in
// list order wins.
CSurfaceInterface* CMesh::GetSurfaceByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (CMeshSurface* surface : m_Surfaces) {
    const char* surfaceName = surface != nullptr ? surface->GetName() : nullptr;
    if (surfaceName != nullptr && std::strcmp(surfaceName, name) == 0) return surface;
  }
  return nullptr;
}

Vertex* CMesh::GetVertex(UINT index) {
  return index < m_Vertices.size() ? &m_Vertices[index] : nullptr;
}

// Empty gives null rather than a pointer into an empty vector.
Vertex* CMesh::GetVertices() { return m_Vertices.empty() ? nullptr : m_Vertices.data(); }

CMeshInterface* CMesh::GetMorphedTo(UINT /*ignored*/) { return GetMorphTargetObject(); }

CSceneInterface* CMesh::GetScene(UINT /*ignored*/) { return m_pScene; }

CSceneInterface* CMesh::GetOwnerScene() { return m_pScene; }

CBone* CMesh::GetBone(UINT index) {
  // Only indices below the bone count reach the array; any other index, or a mesh without bones,
  // gives null.
  return index < m_dwNumberOfBones ? &m_pBones[index] : nullptr;
}

Face* CMesh::GetFace(UINT index) { return index < m_Faces.size() ? &m_Faces[index] : nullptr; }

Edge* CMesh::GetEdge(UINT index) { return index < m_Edges.size() ? &m_Edges[index] : nullptr; }

CSurfaceInterface* CMesh::GetCurrentSurface() { return m_pCurrentSurface; }

CVertexBufferInterface* CMesh::GetVertexBuffer(UINT /*ignored*/) { return m_pVertexBuffer; }

// The walk stops below the first parent of a kind IsKnownType rejects. A mesh without a parent
// answers its own interface.
CWorldObjectInterface* CMesh::GetTopmostParent() {
  CWorldObject* topmost = this;
  // Parent links never loop (SetParent refuses that), so the walk ends.
  while (topmost->GetParent() != nullptr &&
         CWorldObject::IsKnownType(topmost->GetParent()->GetWorldObjectType()))
    topmost = topmost->GetParent();
  return topmost->GetInterface();
}

// --- flags and plain values ---

UINT CMesh::SetUseBones(UINT useBones) {
  // Bones switch on only when bones exist, so a mesh without a skeleton never deforms. The return
  // value is always 0.
  m_dwUseBones = useBones != 0 && m_dwNumberOfBones > 0 ? 1 : 0;
  return 0;
}

UINT CMesh::SetIsMorph(UINT isMorph) {
  // Returns the flag that took effect: asking for a morph without a target gives 0.
  m_dwIsMorph = isMorph != 0 && m_MorphTarget.Get() != nullptr ? 1 : 0;
  return m_dwIsMorph;
}

UINT CMesh::GetCanCastShadowVolume() {
  // All four must hold: the loaded permission, the cast-shadow flag bit, a manager, and geometry
  // built in it.
  return m_dwCanCastShadowVolume == 1 && (m_wFlags & kFlagCastsShadow) != 0 &&
                 m_pShadowVolume != nullptr && Spatial()->HasShadowGeometry(m_pShadowVolume) != 0
             ? 1
             : 0;
}

void CMesh::SetMorphTarget(CMesh* target) {
  // A refused target leaves the previous one in place. Morph vertices are read by this mesh's
  // vertex numbers, which is why the target needs at least as many vertices.
  if (target == this) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Morph %s To Itself\n",
          m_szName);
    return;
  }
  if (target != nullptr && target->GetNumberOfVertices() < GetNumberOfVertices()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Morph %s To A Mesh With Fewer Vertices\n", m_szName);
    return;
  }
  m_MorphTarget.Set(target);
  // Clearing the target also turns the morph off, so PrepareMatrices stops evaluating the morph
  // motion.
  if (target == nullptr) m_dwIsMorph = 0;
}

UINT CMesh::SetName(const char* name) { return static_cast<UINT>(CopyName(m_szName, name)); }

// Returns the length CopyName reports. The manual flag tells ApplyDefaultShader to keep this file
// instead of choosing one.
UINT CMesh::SetShaderFile(const char* fileName, UINT manualShader) {
  const UINT length = static_cast<UINT>(CopyName(m_szShaderFileName, fileName));
  m_dwManualShader = manualShader;
  return length;
}

void CMesh::SetVisibility(UINT byCameras, UINT byRays, UINT byCollisions) {
  m_dwVisibleByCameras = byCameras;
  m_dwVisibleByRays = byRays;
  m_dwVisibleByCollisions = byCollisions;
}

void CMesh::SetPivot(const CVector3& pivot) {
  // The pivot is the first translation in BuildLocalMatrices. Forcing the guard makes the next
  // matrix pass rebuild even at a frame it has already answered.
  if (pivot != m_vecPivot) GetGuard()->Force();
  m_vecPivot = pivot;
}

CMotion* CMesh::GetMotion(float frame) {
  // The motion is evaluated again only when the frame differs from the last one it was evaluated
  // at.
  if (m_Motion.GetLastFrame() != frame) m_Motion.Evaluate(frame);
  return &m_Motion;
}

CBone* CMesh::CreateBones(UINT count) {
  // On a refusal the previous bones stay. On success the old array is freed and replaced by
  // default bones, which carry no parents.
  if (count == 0 || count > MAX_BONES) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::CreateBones, (%s) Can't Make %u Bones\n", m_szName, count);
    return nullptr;
  }
  m_pBones = std::make_unique<CBone[]>(count);
  m_dwNumberOfBones = count;
  return m_pBones.get();
}

void CMesh::CalculateBonesRestMatrices() {
  // Evaluated once at frame 0 so that the rest pose holds before the first matrix pass.
  for (UINT i = 0; i < m_dwNumberOfBones; ++i) m_pBones[i].Evaluate(0.0f);
  for (UINT i = 0; i < m_dwNumberOfBones; ++i) m_pBones[i].BuildMatrices(0.0f);
}

UINT CMesh::CalculateBonesWeights(const LWOImportBuffer& object) {
  // The weights are written into m_Vertices by a helper working over this mesh's bone array.
  return CMeshBoneWeights(m_pBones.get(), m_dwNumberOfBones, m_Vertices, m_szName, m_pLog)
      .CalculateBonesWeights(object);
}

UINT CMesh::SetBoneParent(UINT index, UINT parentItemType, UINT parent) {
  // For a parent that is not a bone, only the child index is checked. The parent number is kept as
  // a link for later resolution, and the bone pointer is null.
  if (parentItemType != BONE_PARENT_ITEM_BONE) {
    if (index >= m_dwNumberOfBones) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - CMesh::SetBoneParent, (%s) Bone Number Out Of Range: %u Of %u\n", m_szName,
            index, m_dwNumberOfBones);
      return 0;
    }
    m_pBones[index].SetParent(parentItemType, nullptr);
    m_pBones[index].SetParentLink(parent, parentItemType);
    return 1;
  }
  if (index >= m_dwNumberOfBones || parent >= m_dwNumberOfBones) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::SetBoneParent, (%s) Bone Number Out Of Range: %u, %u Of %u\n",
          m_szName, index, parent, m_dwNumberOfBones);
    return 0;
  }
  // The bone matrices are built through the parent links: a loop would never end.
  UINT steps = 0;
  // The walk starts at the new parent and climbs; it is bounded by bone count plus one steps.
  // Example: with 2 under 1 and 1 under 0, parenting 0 to 2 walks 2, 1, 0, meets bone 0 and is
  // refused. Parenting a bone to itself is refused at the first step.
  for (const CBone* ancestor = &m_pBones[parent]; ancestor != nullptr && steps <= m_dwNumberOfBones;
       ancestor = ancestor->GetParent(), ++steps)
    if (ancestor == &m_pBones[index]) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - CMesh::SetBoneParent, (%s) Bone %u Can't Be Parented To Bone %u, It Would "
            "Close A Loop\n",
            m_szName, index, parent);
      return 0;
    }
  m_pBones[index].SetParent(parentItemType, &m_pBones[parent]);
  // Kept as the scene file stores it.
  m_pBones[index].SetParentLink(parent, parentItemType);
  return 1;
}

void CMesh::GetUpdateInputs(CUpdateInputs* inputs) {
  inputs->pParent = GetParent();
  inputs->pMotion = &m_Motion;
  inputs->AddEnvelope(m_pDissolve.get());
  // A morph target or bones in use make the mesh report a change at every frame, whatever its
  // motion and dissolve do.
  inputs->dwAlwaysChanged = m_MorphTarget.Get() != nullptr || m_dwUseBones == 1 ? 1 : 0;
}

// --- frames and matrices ---

void CMesh::SetFrame(float frame, UINT recurse) {
  // Frame -1.0 means following the scene frame. Switching between following and pinned forces the
  // guard, so the next pass rebuilds.
  const UINT follows = frame == -1.0f ? 1 : 0;
  if (follows != m_dwFollowsFrame) GetGuard()->Force();
  m_dwFollowsFrame = follows;
  m_fFrameSet = frame;
  if (recurse != 1 || m_pScene == nullptr) return;
  // The whole scene list is scanned for direct children, and each child recurses to its own
  // children with the same frame.
  for (CWorldObject* object = m_pScene->GetFirstWorldObject(); object != nullptr;
       object = object->GetNext())
    if (object->GetParent() == this && CWorldObject::IsKnownType(object->GetWorldObjectType()))
      object->SetFrame(frame, 1);
}

void CMesh::RemoveAdditionalTransformation() {
  // All four explicit overrides go, so the motion channels place the mesh again. The frame mode is
  // set to pinned without forcing the guard.
  ClearExplicitValues(true, true, true, true);
  m_dwFollowsFrame = 0;
}

void CMesh::BuildLocalMatrices(CMatrix* matrix, CMatrix* rotation) {
  // The order in row-vector form is pivot shift, scale, rotation, then position. Example: pivot
  // (1, 0, 0), no scale or rotation and position (5, 0, 0) take vertex (1, 0, 0) to (0, 0, 0) and
  // then to (5, 0, 0).
  matrix->SetMove(-m_vecPivot.x, -m_vecPivot.y, -m_vecPivot.z);

  if (HasExplicitScale()) {
    const CVector3& scale = GetExplicitScale();
    matrix->Scale(scale.x, scale.y, scale.z);
  } else if (m_Motion.GetNumberOfChannels() > MOTION_SCALE_X) {
    matrix->Scale(Channel(m_Motion, MOTION_SCALE_X), Channel(m_Motion, MOTION_SCALE_Y),
                  Channel(m_Motion, MOTION_SCALE_Z));
  }

  // The channel angles are read first and replaced below when an explicit rotation is set.
  CVector3 angles(Channel(m_Motion, MOTION_HEADING), Channel(m_Motion, MOTION_PITCH),
                  Channel(m_Motion, MOTION_BANK));
  // A quaternion counts only together with the explicit-rotation flag; a quaternion alone falls
  // back to the angles.
  if (HasExplicitRotation() && HasExplicitQuaternion()) {
    *rotation = QuaternionMatrix(GetExplicitQuaternion());
  } else {
    if (HasExplicitRotation()) angles = GetExplicitRotation();
    // Order 0 banks, pitches, then heads; order 1 the reverse. Motion channels always use 0.
    if (HasExplicitRotation() && m_dwRotationOrder == 1) {
      rotation->SetRotateY(angles.x);
      rotation->RotateX(angles.y);
      rotation->RotateZ(angles.z);
    } else {
      rotation->SetRotateZ(angles.z);
      rotation->RotateX(angles.y);
      rotation->RotateY(angles.x);
    }
  }
  *matrix = *matrix * *rotation;

  // An explicit position replaces the channel position; the pivot shift above applies either way.
  if (HasExplicitPosition()) {
    const CVector3& position = GetExplicitPosition();
    matrix->Move(position.x, position.y, position.z);
  } else {
    matrix->Move(Channel(m_Motion, MOTION_POSITION_X), Channel(m_Motion, MOTION_POSITION_Y),
                 Channel(m_Motion, MOTION_POSITION_Z));
  }
}

void CMesh::PrepareMatrices(float frame) {
  CEngineSampleScope sample(SAMPLE_PREPARE_MATRICES);
  // ChooseFrame picks the pinned frame or the given one. AskForMatrixPass consults the guard and
  // sets m_dwChanged, and only then are the motion and local matrices rebuilt.
  const float f = ChooseFrame(frame);
  if (AskForMatrixPass(f, &m_dwChanged)) {
    if (m_dwIsMorph != 0) m_MorphMotion.Evaluate(f);
    m_Motion.Evaluate(f);
    BuildLocalMatrices(&m_mtxMatrix, &m_mtxRotationMatrix);
    if (m_dwUseBones == 1)
      for (UINT i = 0; i < m_dwNumberOfBones; ++i) m_pBones[i].Evaluate(f);
    if (m_pDissolve->GetIsEnvelope() != 0) m_pDissolve->CalcStep(f);
  }
  // Surface materials are updated at every call, even when the guard skipped the matrix work.
  for (CMeshSurface* surface : m_Surfaces)
    if (surface != nullptr) surface->UpdateMaterial(f);
  // A pinned mesh records its pinned frame here; a following mesh records the frame in
  // UpdateHierarchy.
  if (m_dwFollowsFrame == 0) m_fMatrixFrame = m_fFrameSet;
  m_fFramePrepared = f;
  // Reset so that the first UpdateHierarchy after this prepare does its work; later calls in the
  // same pass return at once.
  m_fHierarchyFrame = -1.0f;
}

void CMesh::UpdateHierarchy(float frame) {
  if (m_fHierarchyFrame != -1.0f) return;
  const float f = ChooseFrame(frame);
  if (f == -1.0f) return;
  CEngineSampleScope sample(SAMPLE_UPDATE_HIERARCHY);
  // Only when TakePlacement answers true is the world placement recomputed. Otherwise the matrices
  // from the last placement stand, and only the frame marks are set.
  if (TakePlacement()) {
    if (CWorldObject* parent = GetParent()) {
      // A parent prepared at this frame answers through GetMatrix, which places it first.
      // Otherwise its matrix is computed from its motion at f, and its rotation is that matrix
      // without translation.
      if (parent->GetFramePrepared() == f) {
        m_mtxMatrix = m_mtxMatrix * *parent->GetMatrix(f);
        m_mtxRotationMatrix = m_mtxRotationMatrix * *parent->GetRotationMatrix(f);
      } else {
        CMatrix parentMatrix;
        parent->MotionToMatrix(&parentMatrix, f);
        m_mtxMatrix = m_mtxMatrix * parentMatrix;
        m_mtxRotationMatrix = m_mtxRotationMatrix * WithoutTranslation(parentMatrix);
      }
    }
    if (m_dwUseBones == 1)
      for (UINT i = 0; i < m_dwNumberOfBones; ++i) m_pBones[i].BuildMatrices(f);
    // LocalRay uses both inverses to bring world rays into model space.
    m_mtxInverse = MatrixInverse(m_mtxMatrix);
    m_mtxInverseRotation = MatrixInverse(m_mtxRotationMatrix);

    // Without an active camera the distance of the last measurement stands.
    CCameraInterface* camera = m_pScene != nullptr ? m_pScene->GetActiveCamera() : nullptr;
    if (camera != nullptr) {
      CVector3 cameraPosition;
      camera->GetPosition(&cameraPosition, 0);
      // CVector3() * matrix is the mesh's world origin, the translation row, and its distance to
      // the camera's world position is stored.
      m_fCameraDistance = (CVector3() * m_mtxMatrix - cameraPosition).Length();
    }
    // The shadow volume is reset whenever the placement changed.
    if (m_pShadowVolume != nullptr) Spatial()->ResetShadowVolume(m_pShadowVolume);
    RefileInOctree();
  }
  m_fHierarchyFrame = f;
  if (m_dwFollowsFrame == 1) m_fMatrixFrame = f;
}

void CMesh::RefileInOctree() {
  // RefileInOctree transforms the box first, then leaves every cell and is inserted again at its
  // new place.
  CMeshSpatial* spatial = Spatial();
  // The transformed box follows the mesh with or without an octree: visibility and collision
  // code read it too.
  if (m_pBoundVolume != nullptr) spatial->TransformBoundVolume(m_pBoundVolume, m_mtxMatrix);
  COctree* octree = m_pScene != nullptr ? spatial->GetSceneOctree(m_pScene) : nullptr;
  if (octree == nullptr) return;
  LeaveOctree();
  spatial->InsertMeshIntoOctree(octree, this);
}

void CMesh::LeaveOctree() {
  // Every cell the mesh is in is asked to remove it. The slots are emptied but kept, so the slot
  // count stays.
  if (m_pScene != nullptr) m_pScene->OctreeFilingChanged();
  for (OctreeEntry& entry : m_OctreeEntries) {
    if (entry.pCell != nullptr) Spatial()->RemoveMeshFromOctree(entry.pCell, entry.dwEntry, this);
    entry = OctreeEntry{nullptr, 0};
  }
}

void CMesh::DetachFromScene() {
  // The slots are emptied without asking the cells, unlike LeaveOctree.
  if (m_pScene != nullptr) m_pScene->OctreeFilingChanged();
  for (OctreeEntry& entry : m_OctreeEntries) entry = OctreeEntry{nullptr, 0};
  CWorldObject::DetachFromScene();
}

void CMesh::PlaceInOctree(COctree* cell, UINT entry) {
  if (m_pScene != nullptr) m_pScene->OctreeFilingChanged();
  // The first empty slot takes the cell. When none is free, a slot is appended and the capacity
  // counter grows by one, with an error naming the count needed.
  for (OctreeEntry& slot : m_OctreeEntries)
    if (slot.pCell == nullptr) {
      slot = OctreeEntry{cell, entry};
      return;
    }
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "ERROR!!! - There's Not Enuff Octree Box Entries For Dynamic Meshes, Need To Allocate "
        "Memory For It, Should Be: %i - (%s) \n",
        m_wOctreeEntryCapacity + 1, m_szName);
  m_OctreeEntries.push_back(OctreeEntry{cell, entry});
  ++m_wOctreeEntryCapacity;
}

void CMesh::MotionToMatrix(CMatrix* out, float frame) {
  // Evaluating here changes m_Motion's current values to `frame`. The stored matrices are not
  // touched, and the result goes to `out` only.
  m_Motion.Evaluate(frame);
  CMatrix matrix, rotation;
  BuildLocalMatrices(&matrix, &rotation);
  if (CWorldObject* parent = GetParent()) {
    // A parent at the same frame gives its stored matrix; otherwise the recursion climbs the
    // chain, computing each parent from its motion.
    if (parent->GetFrame() == frame) {
      matrix = matrix * *parent->GetMatrixPointer();
    } else {
      CMatrix parentMatrix;
      parent->MotionToMatrix(&parentMatrix, frame);
      matrix = matrix * parentMatrix;
    }
  }
  *out = matrix;
}

CMatrix* CMesh::GetMatrix(float frame) {
  // Each matrix getter runs UpdateHierarchy first; once a pass has placed the mesh, that call
  // returns at once.
  UpdateHierarchy(frame);
  return &m_mtxMatrix;
}

CMatrix* CMesh::GetRotationMatrix(float frame) {
  UpdateHierarchy(frame);
  return &m_mtxRotationMatrix;
}

CMatrix* CMesh::GetInverseMatrix(float frame) {
  UpdateHierarchy(frame);
  return &m_mtxInverse;
}

CMatrix* CMesh::GetInverseRotationMatrix(float frame) {
  UpdateHierarchy(frame);
  return &m_mtxInverseRotation;
}

void CMesh::GetPosition(CVector3* out, UINT flag) {
  // Flag 0 gives the world origin from the last placement. Flag 1 gives the explicit position as
  // set, or the channel position minus the pivot: channels (5, 0, 0) with pivot (1, 0, 0) give (4,
  // 0, 0). Other flags log and leave `out` unchanged.
  if (out == nullptr) return;
  if (flag == 0) {
    *out = CVector3() * m_mtxMatrix;
  } else if (flag == 1) {
    if (HasExplicitPosition()) {
      *out = GetExplicitPosition();
    } else {
      *out = CVector3(Channel(m_Motion, MOTION_POSITION_X), Channel(m_Motion, MOTION_POSITION_Y),
                      Channel(m_Motion, MOTION_POSITION_Z)) -
             m_vecPivot;
    }
  } else {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Unknown FLAG For CMesh::GetPosition\n");
  }
}

void CMesh::GetRotation(CVector3* out, UINT flag) {
  if (out == nullptr) return;
  if (flag > 1) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Unknown FLAG For CMesh::GetRotation\n");
    return;
  }
  *out = HasExplicitRotation() ? GetExplicitRotation()
                               : CVector3(Channel(m_Motion, MOTION_HEADING),
                                          Channel(m_Motion, MOTION_PITCH),
                                          Channel(m_Motion, MOTION_BANK));
  // Flag 0 adds the parent's flag-0 rotation, which itself includes that parent's own parent. Own
  // (10, 0, 0) under a parent at (30, 5, 0) gives (40, 5, 0).
  if (flag == 1 || GetParent() == nullptr) return;
  CVector3 parentRotation;
  if (ParentRotation(GetParent(), &parentRotation))
    *out = *out + parentRotation;
  else
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - CMesh Parent's Type Unknown\n");
}

bool CMesh::IsUniformScale() {
  // Only the scale ScaleFrom reads from the motion is compared, exactly: (1, 1, 1.0001) counts as
  // non-uniform.
  const CVector3 scale = ScaleFrom(m_Motion);
  return scale.x == scale.y && scale.y == scale.z;
}

// --- geometry ---

bool CMesh::FaceInRange(const Face& face) const {
  // All three corners must number existing vertices; the edge numbers are not looked at.
  const size_t count = m_Vertices.size();
  return face.wIndex1 < count && face.wIndex2 < count && face.wIndex3 < count;
}

UINT CMesh::SetVertices(UINT count, Vertex* vertices, UINT rebuildBoundVolume) {
  // A null array counts as zero vertices and is refused. The order is: check, settle the collider
  // against the old vertices, copy, then follow up.
  if (!AcceptsVertices(vertices != nullptr ? count : 0)) return 0;
  KeepColliderBeforeVerticesChange(rebuildBoundVolume);
  m_Vertices.assign(vertices, vertices + count);
  return VerticesChanged(rebuildBoundVolume);
}

UINT CMesh::TakeVertices(RecordArray<Vertex>&& vertices, UINT rebuildBoundVolume) {
  // Sizes above kMaxElements are passed as kMaxElements + 1 so that the UINT conversion cannot
  // wrap to a small count that would be accepted.
  if (!AcceptsVertices(vertices.size() <= kMaxElements ? static_cast<UINT>(vertices.size())
                                                       : kMaxElements + 1))
    return 0;
  KeepColliderBeforeVerticesChange(rebuildBoundVolume);
  m_Vertices = std::move(vertices);
  return VerticesChanged(rebuildBoundVolume);
}

bool CMesh::AcceptsVertices(UINT count) {
  // Zero vertices are always refused, whatever faces or edges exist.
  if (count == 0) {
    LogTo(
        m_pLog, kSource, CEngineLog::kLevelError,
        "WARNING!!! - CMesh::SetVertices, (%s) Can't Add Vertices (NULL Pointer Or No Vertices)\n",
        m_szName);
    return false;
  }
  // Faces and edges keep numbering vertices: the new array must still hold all they use.
  WORD highest = 0;
  // The highest vertex number used by any face or edge decides. Example: a face using vertex 9
  // refuses 9 vertices and accepts 10.
  for (const Face& face : m_Faces)
    highest = std::max({highest, face.wIndex1, face.wIndex2, face.wIndex3});
  for (const Edge& edge : m_Edges) highest = std::max({highest, edge.wIndex1, edge.wIndex2});
  const bool numbered = !m_Faces.empty() || !m_Edges.empty();
  if (count > kMaxElements) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::SetVertices, (%s) Too Many Vertices: %u\n", m_szName, count);
    return false;
  }
  if (numbered && highest >= count) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::SetVertices, (%s) Can't Set %u Vertices, Faces Or Edges Use Vertex "
          "%u\n",
          m_szName, count, static_cast<UINT>(highest));
    return false;
  }
  return true;
}

// Returns the new vertex count. Without flag 1, the box and collider stay fitted to the old
// positions.
UINT CMesh::VerticesChanged(UINT rebuildBoundVolume) {
  // The flag asks for the spatial data to follow the new positions: the box and the collider.
  if (rebuildBoundVolume == 1) {
    RebuildBoundVolume();
    // The collider is only marked due here; it is built at its next use.
    if (!m_Faces.empty()) CreateCollider();
  }
  const UINT count = static_cast<UINT>(m_Vertices.size());
  // A buffer shared with an equal mesh or a clone is not theirs to change.
  if (m_pVertexBuffer != nullptr)
    m_pVertexBuffer = m_pVertexBuffer->SetOwnVertices(m_Vertices.data(), count);
  return count;
}

UINT CMesh::SetFaces(UINT count, Face* faces) {
  // Returns bytes, not faces: 3 faces give 3 * sizeof(Face).
  if (!AcceptsFaces(faces, faces != nullptr ? count : 0)) return 0;
  m_Faces.assign(faces, faces + count);
  // A collider over the old faces would name triangles the mesh no longer has.
  CreateCollider();
  return count * static_cast<UINT>(sizeof(Face));
}

UINT CMesh::TakeFaces(RecordArray<Face>&& faces, std::optional<size_t> checkedBelow) {
  // Clamped like TakeVertices, so an oversized array cannot wrap to an accepted count.
  const UINT count = faces.size() <= kMaxElements ? static_cast<UINT>(faces.size()) : kMaxElements + 1;
  if (!AcceptsFaces(faces.data(), count, checkedBelow)) return 0;
  m_Faces = std::move(faces);
  CreateCollider();
  return count * static_cast<UINT>(sizeof(Face));
}

// Every load checks every face it reads, so each face's three numbers come in one 16-byte load
// (from the first number to the face's end) and lanes above the highest vertex are kept by a
// saturating subtraction, instead of comparing number by number.
static_assert(offsetof(Face, wIndex1) + sizeof(__m128i) == sizeof(Face));
bool CMesh::AnyFaceBeyond(const Face* faces, UINT count, size_t vertexCount) {
  // Past the WORD range every 16-bit number names a vertex, so nothing can be beyond. With no
  // vertices, any face is beyond.
  if (vertexCount > std::numeric_limits<WORD>::max()) return false;
  if (vertexCount == 0) return count > 0;
  // The saturating subtraction leaves 0 in a lane whose number is at most the highest vertex and a
  // positive value otherwise. With 10 vertices, number 12 gives 3 and number 9 gives 0; the OR
  // keeps any positive value.
  const __m128i highest = _mm_set1_epi16(static_cast<short>(vertexCount - 1));
  __m128i beyond = _mm_setzero_si128();
  for (UINT i = 0; i < count; ++i) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&faces[i].wIndex1));
    beyond = _mm_or_si128(beyond, _mm_subs_epu16(words, highest));
  }
  // Lanes 0 to 2 are the vertex numbers (bytes 0 to 5); the others hold edges and marks.
  const int zeroBytes = _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128()));
  // The mask has two bits per 16-bit lane, so 0x3F covers lanes 0 to 2; all six bits set means
  // every vertex number was in range.
  return (zeroBytes & 0x3F) != 0x3F;
}

bool CMesh::AcceptsFaces(const Face* faces, UINT count, std::optional<size_t> checkedBelow) {
  // Counts of zero and counts above the limit are refused before any face is read.
  if (count == 0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - CMesh::SetFaces, (%s) Can't Add Faces (NULL Pointer Or No Faces)\n",
          m_szName);
    return false;
  }
  if (count > kMaxElements) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::SetFaces, (%s) Too Many Faces: %u\n", m_szName, count);
    return false;
  }
  // Ray tests, normals, projections and merging index the vertices with these numbers. Only a
  // mesh that fails looks for the face to name.
  if (checkedBelow == m_Vertices.size() || !AnyFaceBeyond(faces, count, m_Vertices.size()))
    return true;
  // Only on failure is the array walked face by face, to name the first bad face.
  for (UINT i = 0; i < count; ++i)
    if (!FaceInRange(faces[i])) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - CMesh::SetFaces, (%s) Face %u Uses A Vertex Out Of Range (%u, %u, %u Of "
            "%u)\n",
            m_szName, i, faces[i].wIndex1, faces[i].wIndex2, faces[i].wIndex3,
            GetNumberOfVertices());
      return false;
    }
  return true;
}

UINT CMesh::SetEdges(UINT count, Edge* edges) {
  // Every edge is checked before any is copied, so one bad edge leaves the old edges as they were.
  if (edges == nullptr || count == 0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - CMesh::SetEdges, (%s) Can't Add Edges (NULL Pointer Or No Edges)\n",
          m_szName);
    return 0;
  }
  if (count > kMaxElements) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::SetEdges, (%s) Too Many Edges: %u\n", m_szName, count);
    return 0;
  }
  // Face numbers are checked against the faces held now, so faces must be set before edges. The
  // return value is in bytes, as for SetFaces.
  const size_t vertexCount = m_Vertices.size(), faceCount = m_Faces.size();
  for (UINT i = 0; i < count; ++i) {
    const Edge& edge = edges[i];
    // The second face counts only when the edge has a second owner.
    const bool inRange = edge.wIndex1 < vertexCount && edge.wIndex2 < vertexCount &&
                         edge.wFace1 < faceCount &&
                         (edge.pOwner2 == nullptr || edge.wFace2 < faceCount);
    if (!inRange) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - CMesh::SetEdges, (%s) Edge %u Uses A Vertex Or Face Out Of Range\n",
            m_szName, i);
      return 0;
    }
  }
  m_Edges.assign(edges, edges + count);
  return count * static_cast<UINT>(sizeof(Edge));
}

void CMesh::ComputeNormals() {
  // The face normal is cross(p1 - p2, p1 - p3), normalized and stored in the face. Corners
  // (0,0,0), (1,0,0), (0,1,0) give (-1,0,0) x (0,-1,0) = (0,0,1). Each vertex normal is the
  // normalized mean of the normals of the faces that use it.
  std::vector<float> uses(m_Vertices.size(), 0.0f);
  std::vector<CVector3> sums(m_Vertices.size());
  for (Face& face : m_Faces) {
    // A face changed through GetFace may number vertices the mesh does not have.
    if (!FaceInRange(face)) continue;
    const CVector3& p1 = m_Vertices[face.wIndex1].vecPosition;
    const CVector3& p2 = m_Vertices[face.wIndex2].vecPosition;
    const CVector3& p3 = m_Vertices[face.wIndex3].vecPosition;
    face.vecNormal = cross(p1 - p2, p1 - p3);
    face.vecNormal.Normalize();
    for (WORD index : {face.wIndex1, face.wIndex2, face.wIndex3}) {
      sums[index] = sums[index] + face.vecNormal;
      uses[index] += 1.0f;
    }
  }
  // A vertex no face uses keeps the normal it had.
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    if (uses[i] == 0.0f) continue;
    CVector3 normal = sums[i] * (1.0f / uses[i]);
    normal.Normalize();
    m_Vertices[i].vecNormal = normal;
  }
}

void CMesh::RebuildBoundVolume() {
  // The volume is always made anew from the current vertices, and the scene learns that octree
  // filing changed.
  if (m_pScene != nullptr) m_pScene->OctreeFilingChanged();
  if (m_pBoundVolume != nullptr) Spatial()->ReleaseBoundVolume(m_pBoundVolume);
  m_pBoundVolume = Spatial()->CreateBoundVolume(this);
}

bool CMesh::SetBoundVolume(CMeshBoundVolumeInterface* volume) {
  // Refused while the spatial port is still the default one. Otherwise the mesh takes the volume
  // and releases its old one, unless it is the same pointer.
  if (Ports().meshSpatial.IsDefault()) return false;
  if (m_pBoundVolume != nullptr && m_pBoundVolume != volume)
    Spatial()->ReleaseBoundVolume(m_pBoundVolume);
  m_pBoundVolume = volume;
  if (m_pScene != nullptr) m_pScene->OctreeFilingChanged();
  return true;
}

void CMesh::DrawBoundVolume() {
  // The box is drawn at the world matrix of the last placement.
  if (m_pBoundVolume != nullptr)
    Spatial()->DrawBoundVolume(m_pBoundVolume, m_pRendererContext, m_mtxMatrix);
}

// --- surfaces ---

CSurfaceInterface* CMesh::CreateSurface() {
  // The mesh holds the new surface and releases it when the mesh is destroyed or its object
  // replaced. A failed factory call adds nothing.
  CMeshSurface* surface = Ports().surfaceFactory->CreateSurface(m_pRendererContext, m_pLog, this);
  if (surface == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Create Surface (%s)\n",
          m_szName);
    return nullptr;
  }
  m_Surfaces.push_back(surface);
  surface->SetName("a new surface");
  return surface;
}

// A surface counts when it carries the transparent flag, or when the image of its second material
// texture names a non-empty alpha file. The share is stored and returned.
UINT CMesh::UpdateSurfaceState() {
  UINT qualifying = 0;
  for (CMeshSurface* surface : m_Surfaces) {
    if (surface == nullptr) continue;
    bool qualifies = (surface->GetFlags() & SURFACE_FLAG_TRANSPARENT) != 0;
    if (!qualifies) {
      SurfaceTexture* material = surface->GetMaterialTexture2();
      CTextureInterface* texture = material != nullptr ? material->pTextureImage : nullptr;
      const char* alphaName = texture != nullptr ? texture->GetAlphaFileName() : nullptr;
      qualifies = alphaName != nullptr && alphaName[0] != '\0';
    }
    if (qualifies) ++qualifying;
  }
  m_dwSurfaceState = ShareOfSurfaces(qualifying, m_Surfaces.size());
  return m_dwSurfaceState;
}

// The coded path draws the transparent surfaces in its blended pass only and the others in its
// opaque pass only: a mode that leaves out either kind leaves those surfaces undrawn.
void CMesh::TakeBlendingFromSurfaces() {
  // Only the transparent flag counts here; UpdateSurfaceState also counts alpha textures.
  size_t transparent = 0;
  for (CMeshSurface* surface : m_Surfaces)
    if (surface != nullptr && (surface->GetFlags() & SURFACE_FLAG_TRANSPARENT) != 0) ++transparent;
  m_dwIsBlended = ShareOfSurfaces(transparent, m_Surfaces.size());
}

UINT CMesh::ReleaseTextures() {
  // Always answers 1, whatever the surfaces did.
  for (CMeshSurface* surface : m_Surfaces)
    if (surface != nullptr) surface->ReleaseTextures();
  return 1;
}

UINT CMesh::SaveTextures() {
  // Only engine surfaces can save; other kinds are skipped. Any failed save makes the answer 0,
  // but the rest still save.
  UINT saved = 1;
  for (CMeshSurface* surface : m_Surfaces)
    if (auto* engineSurface = dynamic_cast<CSurface*>(surface))
      if (engineSurface->SaveTexturesAsDDS() == 0) saved = 0;
  return saved;
}

// --- shaders and buffers ---

void CMesh::Render(const char* passName, UINT passKind) {
  // A mesh hidden from cameras returns before it becomes the scene's current mesh.
  if (m_dwVisibleByCameras == 0) return;
  if (m_pScene != nullptr) m_pScene->SetCurrentMesh(this);
  // A rendering profile takes precedence over the mesh's shader; with neither, only an error is
  // logged.
  if (CRenderingProfileInterface* profile = GetEngineContext()->pRenderingProfile) {
    profile->RenderMesh(this);
    return;
  }
  if (m_pShader != nullptr) {
    ShaderLibrary()->ExecuteMeshPass(m_pShader, passName, this, GetFrame(), passKind);
    return;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "ERROR!!! - (CMesh::Render) Rendering Profile and Shader Are NULL\n");
}

UINT CMesh::CreateShader(const char* fileName, ShaderParameter* parameters,
                         UINT numberOfParameters, UINT manualShader) {
  // The shader is cleared first, so a failure leaves the mesh without one and its file name set to
  // kNoShaderFile.
  m_pShader = nullptr;
  CopyName(m_szShaderFileName, fileName);
  if (fileName != nullptr)
    m_pShader = ShaderLibrary()->CreateShaderForMesh(fileName, this, parameters, numberOfParameters);
  if (m_pShader == nullptr) {
    ShowMessageBox(GetForegroundWindow(), MB_ICONERROR, "Error While Creating Shader",
                   "Can't Create Shader: %s", fileName ? fileName : "");
    CopyName(m_szShaderFileName, kNoShaderFile);
    return 0;
  }
  // Parameters are copied only on success. CreateVertexBuffers needs m_pShader already set, or it
  // releases the buffer it makes.
  if (parameters != nullptr)
    m_ShaderParameters.assign(parameters, parameters + numberOfParameters);
  else
    m_ShaderParameters.clear();
  CreateVertexBuffers();
  // The manual flag changes only on success.
  m_dwManualShader = manualShader;
  return 1;
}

const ShaderParameter* CMesh::GetShaderParameters(UINT* count) const {
  // `count` may be null. Without parameters the answer is null with a count of 0.
  if (count != nullptr) *count = static_cast<UINT>(m_ShaderParameters.size());
  return m_ShaderParameters.empty() ? nullptr : m_ShaderParameters.data();
}

UINT CMesh::ApplyDefaultShader(MeshShaderChooser meshChooser,
                               SurfaceShaderChooser surfaceChooser) {
  // The mesh-level chooser is skipped only for a named shader file marked manual. A chooser
  // answering anything but 1 turns shaders off without asking the surfaces.
  if (m_szShaderFileName[0] == '\0' || m_dwManualShader != 1) {
    UINT chosen = 0;
    if (meshChooser != nullptr)
      chosen = meshChooser(this);
    else
      chosen = ShaderLibrary()->ApplyDefaultShaderForMesh(this);
    if (chosen != 1) {
      m_dwUseShader = 0;
      return 0;
    }
  }
  // Every surface is asked even after one fails; the mesh uses shaders only when all accept.
  UINT everySurface = 1;
  for (CMeshSurface* surface : m_Surfaces)
    if (surface != nullptr && surface->AssignShader(surfaceChooser) != 1) everySurface = 0;
  m_dwUseShader = everySurface;
  return everySurface;
}

CMeshVertexBuffer* CMesh::CreateBuffer(Vertex* vertices, Vertex* secondVertices, UINT count,
                                       const char* name, UINT kind) {
  // Missing renderer or storage, or a buffer that is not a mesh vertex buffer, ends the engine
  // through FatalErrorWithTitle, so callers never receive null.
  auto* renderer = static_cast<CD3D9RendererInterface*>(m_pRendererContext);
  CVertexBufferStorageInterface* storage =
      renderer != nullptr ? renderer->GetVertexBufferStorageInterface() : nullptr;
  CVertexBufferInterface* buffer =
      storage != nullptr ? storage->CreateVertexBuffer(vertices, secondVertices, count, name, kind,
                                                       m_dwDynamicBuffers)
                         : nullptr;
  auto* meshBuffer = dynamic_cast<CMeshVertexBuffer*>(buffer);
  if (meshBuffer == nullptr) FatalErrorWithTitle("Error While Creating VB", "Can't Create");
  return meshBuffer;
}

void CMesh::ReleaseVertexBuffers() {
  // Each buffer drops one reference, so buffers shared with clones live on in them.
  if (m_pVertexBuffer != nullptr) m_pVertexBuffer->Release();
  m_pVertexBuffer = nullptr;
  for (CMeshVertexBuffer*& buffer : m_pShadowVolumeBuffers)
    if (buffer != nullptr) {
      buffer->Release();
      buffer = nullptr;
    }
}

void CMesh::CreateVertexBuffers() {
  // A second call replaces the buffers; the old ones are dropped, not leaked.
  ReleaseVertexBuffers();
  // The bank reads as many morph-target vertices as the mesh has; a target that has fewer
  // by now (its vertices were replaced) is left out.
  Vertex* morphVertices = nullptr;
  // The morph target's vertices join the mesh buffer only while the morph is on; a target that has
  // shrunk is logged and left out.
  if (CMesh* target = GetMorphTargetObject(); m_dwIsMorph != 0 && target != nullptr) {
    if (target->GetNumberOfVertices() >= GetNumberOfVertices())
      morphVertices = target->GetVertices();
    else
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR!!! - Can't Morph %s To A Mesh With Fewer Vertices\n", m_szName);
  }
  m_pVertexBuffer =
      CreateBuffer(GetVertices(), morphVertices, GetNumberOfVertices(), m_szName, kBufferKindMesh);

  // Shadow blocks get buffers only when geometry was built and casting is allowed. A block the
  // manager lacks is skipped; a mesh named "Crate" gets "Crate_shadow_volume_1" and "_2".
  if (m_dwHasShadowVolumeGeometry == 1 && m_dwCanCastShadowVolume == 1 &&
      m_pShadowVolume != nullptr) {
    static const char* const kShadowNames[2] = {"%s_shadow_volume_1", "%s_shadow_volume_2"};
    for (UINT block = 0; block < 2; ++block) {
      UINT count = 0;
      Vertex* data = Spatial()->GetShadowVolumeBlock(m_pShadowVolume, block, &count);
      if (data == nullptr) continue;
      char name[kNameLength + 32];
      std::snprintf(name, sizeof name, kShadowNames[block], m_szName);
      m_pShadowVolumeBuffers[block] =
          CreateBuffer(data, nullptr, count, name, kBufferKindShadowVolume);
    }
  }

  // Without a shader the mesh buffer just made is released again and no streams are bound, while
  // the shadow-block buffers stay.
  if (m_pShader == nullptr) {
    m_pVertexBuffer->Release();
    m_pVertexBuffer = nullptr;
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Create Vertex Buffer For %s, Probably Implementation Error\n",
          m_szName);
    return;
  }
  BindStreams(m_pShadowVolumeBuffers[0], m_pShadowVolumeBuffers[1]);
}

void CMesh::BindStreams(CMeshVertexBuffer* dynamicShadow, CMeshVertexBuffer* staticShadow) {
  CMeshShaderLibrary* library = ShaderLibrary();
  // The bindings are rewritten in place in the shader's own tables, pass by pass.
  const UINT passes = library->GetNumberOfPasses(m_pShader);
  for (UINT pass = 0; pass < passes; ++pass) {
    UINT count = 0;
    ShaderStreamBinding* bindings = library->GetStreamBindings(m_pShader, pass, &count);
    if (bindings == nullptr) continue;
    // At most MAX_SHADER_STREAM_BINDINGS bindings per pass are rewritten; the rest are left as
    // they were.
    if (count > MAX_SHADER_STREAM_BINDINGS) count = MAX_SHADER_STREAM_BINDINGS;
    for (UINT i = 0; i < count; ++i) {
      // Each buffer lays out a stream set for the pass's declaration, which it picks when the
      // declaration is set; it only reads the element list.
      auto* elements = const_cast<D3DVERTEXELEMENT9*>(bindings[i].pElements);
      // Lets the buffer lay out a stream set for this pass's element list; a null buffer or list
      // is skipped.
      const auto prepare = [elements](CVertexBufferInterface* buffer) {
        if (buffer != nullptr && elements != nullptr) buffer->CreateCompatibleWith(elements);
      };
      // The declaration command draws geometry 1 from the dynamic shadow volume and any other
      // from the mesh's own buffer (geometry 2 lays out the static shadow volume's as well). A
      // shadow volume the mesh lacks binds nothing: the command warns when geometry 1 is set.
      switch (bindings[i].dwStream) {
        case SHADER_STREAM_DYNAMIC_SHADOW_VOLUME: bindings[i].pVertexBuffer = dynamicShadow; break;
        case SHADER_STREAM_STATIC_SHADOW_VOLUME:
          prepare(m_pVertexBuffer);
          bindings[i].pVertexBuffer = staticShadow;
          break;
        default: bindings[i].pVertexBuffer = m_pVertexBuffer; break;
      }
      prepare(bindings[i].pVertexBuffer);
    }
  }
}

CVertexBufferInterface* CMesh::GetShadowVolumeVertexBuffer() const {
  // Block 0 is the dynamic shadow buffer, answered only while a manager exists.
  return m_pShadowVolume != nullptr ? m_pShadowVolumeBuffers[0] : nullptr;
}

CIndexBufferInterface* CMesh::GetShadowVolumeIndexBuffer(UINT* count) const {
  // `count` must not be null; it becomes 0 when there is no dynamic index buffer.
  CCountedIndexBuffer* buffer =
      m_pShadowVolume != nullptr ? m_pShadowVolume->GetDynamicIndexBuffer() : nullptr;
  *count = buffer != nullptr ? m_pShadowVolume->GetNumberOfDynamicIndices() : 0;
  return buffer;
}

void CMesh::SetGenericPathData(CMeshVertexBuffer* vertexBuffer) {
  // Handing back the buffer already held changes nothing, so it is not released while still in
  // use. Otherwise the mesh takes the given buffer and drops its own.
  if (vertexBuffer == m_pVertexBuffer) return;
  if (m_pVertexBuffer != nullptr) m_pVertexBuffer->Release();
  m_pVertexBuffer = vertexBuffer;
}

// --- shadow volume ---

void CMesh::PrepareShadowVolume(const Edge* edges, UINT count) {
  // A null list with a count, or too many edges, turns casting off before anything changes.
  if ((edges == nullptr && count != 0) || count > kMaxElements) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - The Object %s Can Cast Shadow Because It's Not Closed\n", m_szName);
    m_dwCanCastShadowVolume = 0;
    return;
  }
  const UINT faceCount = GetNumberOfFaces();
  // A face number the mesh does not have counts as a missing face.
  auto owner = [&](WORD face) { return face < faceCount ? &m_Faces[face] : nullptr; };
  // The old edges are replaced by copies whose owner pointers point into this mesh's faces, not
  // the caller's.
  m_Edges.assign(count, Edge{});
  bool overshared = false, open = false;
  for (UINT i = 0; i < count; ++i) {
    Edge& edge = m_Edges[i];
    edge.wIndex1 = edges[i].wIndex1;
    edge.wIndex2 = edges[i].wIndex2;
    edge.wFace1 = edges[i].wFace1;
    edge.wFace2 = edges[i].wFace2;
    // Any nonzero mark becomes 1, so the test below can compare with 1.
    edge.dwOvershared = edges[i].dwOvershared != 0 ? 1 : 0;
    edge.pOwner1 = owner(edge.wFace1);
    edge.pOwner2 = owner(edge.wFace2);
    OrientEdge(edge, static_cast<WORD>(i));
    overshared = overshared || edge.dwOvershared == 1;
    open = open || edge.pOwner1 == nullptr || edge.pOwner2 == nullptr;
  }
  // An overshared edge switches geometry off; nothing here switches it back on.
  if (overshared) m_dwHasShadowVolumeGeometry = 0;
  if (open) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - The Object %s Can Cast Shadow Because It's Not Closed\n", m_szName);
    m_dwCanCastShadowVolume = 0;
    return;
  }
  m_dwCanCastShadowVolume = 1;
  // A closed mesh can cast; with geometry still allowed it is built at once. A count of 0 with a
  // null list counts as closed.
  if (m_dwHasShadowVolumeGeometry != 0) CreateShadowVolumeGeometry();
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - %s has %i edges\n", m_szName,
        static_cast<int>(count));
}

// The quads of the shadow volume need each edge to run the way its first face winds.
void CMesh::OrientEdge(Edge& edge, WORD index) {
  // slotOf answers which of a face's three edge slots names this edge, or -1. With corners (4, 7,
  // 9), slot 1 runs 7 to 9 and slot 2 runs 9 to 4.
  auto slotOf = [index](const Face* face) -> int {
    if (face == nullptr) return -1;
    const WORD slots[3] = {face->wEdge1, face->wEdge2, face->wEdge3};
    for (int k = 0; k < 3; ++k)
      if (slots[k] == index) return k;
    return -1;
  };
  const Face* face = edge.pOwner1;
  int k = slotOf(edge.pOwner1);
  // When the second face does not list the edge, the edge keeps the direction it came with.
  if (edge.pOwner1 != nullptr && edge.pOwner2 != nullptr && slotOf(edge.pOwner2) < 0) k = -1;
  // Without a first face, the second face decides the winding.
  if (edge.pOwner1 == nullptr) {
    face = edge.pOwner2;
    k = slotOf(edge.pOwner2);
  }
  if (k < 0) return;
  const WORD corners[3] = {face->wIndex1, face->wIndex2, face->wIndex3};
  edge.wIndex1 = corners[k];
  edge.wIndex2 = corners[(k + 1) % 3];
}

void CMesh::CreateShadowVolumeGeometry() {
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Creating Shadow Volume Geometry For: %s\n",
        m_szName);
  if (m_pShadowVolume == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Allocate Memory For Shadow Volume Manager\n");
    m_dwCanCastShadowVolume = 0;
    return;
  }
  const bool boned = m_dwUseBones == 1;
  // The source marks the geometry as boned when bones are in use, and as static only when the mesh
  // neither bones nor morphs.
  const ShadowGeometrySource source = {m_szName,           m_pLog,
                                       m_Faces.data(),     GetNumberOfFaces(),
                                       m_Edges.data(),     GetNumberOfEdges(),
                                       m_Vertices.data(),  GetNumberOfVertices(),
                                       boned,              !boned && m_dwIsMorph == 0};
  UINT indexCount = 0, vertexCount = 0;
  const ShadowGeometryBuild built = Spatial()->BuildShadowVolumeGeometry(
      m_pShadowVolume, this, source, &indexCount, &vertexCount);
  // Any result but kBuilt turns casting off; only a missing index buffer gets its own message.
  if (built != ShadowGeometryBuild::kBuilt) {
    if (built == ShadowGeometryBuild::kNoIndexBuffer)
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "ERROR! - Can't Create Index Buffer For Shadow Volume Geometry For: %s\n", m_szName);
    m_dwCanCastShadowVolume = 0;
    return;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Done (%i Indices, %i Vertices)\n",
        static_cast<int>(indexCount), static_cast<int>(vertexCount));
}

CCountedIndexBuffer* CMesh::CreateShadowVolumeIndexBuffer(WORD* indices, UINT count,
                                                          const char* ownerSuffix) {
  auto* renderer = static_cast<CD3D9RendererInterface*>(m_pRendererContext);
  CIndexBufferStorageInterface* storage =
      renderer != nullptr ? renderer->GetIndexBufferStorageInterface() : nullptr;
  // Null without storage, and null when the storage answers a buffer that is not a counted one.
  if (storage == nullptr) return nullptr;
  char name[kNameLength + 32];
  // The name is the mesh name followed by the suffix, such as "Crate" plus the given ending.
  std::snprintf(name, sizeof name, "%s%s", m_szName, ownerSuffix != nullptr ? ownerSuffix : "");
  // Only a counted buffer can be shared with clones and released with the mesh.
  return dynamic_cast<CCountedIndexBuffer*>(
      storage->CreateIndexBuffer(name, name, indices, count, 0, m_dwDynamicBuffers));
}

// --- ray tests ---

UINT CMesh::CheckIntersectionWith(CRay& ray, float* distance, UINT flags, CVector3* normal) {
  // The distance is always written, starting at FLT_MAX, even when no test runs.
  float scratch = 0.0f;
  if (distance == nullptr) distance = &scratch;
  // Also on a miss, so a caller never reads a distance left from an earlier test.
  *distance = std::numeric_limits<float>::max();
  // This form needs only ray visibility and a box; it does not check for a vertex buffer, vertices
  // or faces.
  if (m_dwVisibleByRays == 0 || m_pBoundVolume == nullptr) return 0;
  CRay tested = ray;
  const bool worldSpace = RayTestSpace(&tested);
  // Picking with a normal always asks the faces, whatever the flags choose.
  return RayTestFaces(tested, distance, flags, worldSpace, normal);
}

UINT CMesh::CheckIntersectionWith(CRay& ray, float* distance, UINT flags) {
  float scratch = 0.0f;
  if (distance == nullptr) distance = &scratch;
  *distance = std::numeric_limits<float>::max();
  // Hidden meshes and meshes lacking a box, buffer, vertices or faces miss.
  if (m_dwVisibleByRays == 0 || m_pBoundVolume == nullptr || m_pVertexBuffer == nullptr ||
      m_Vertices.empty() || m_Faces.empty())
    return 0;
  CRay tested = ray;
  const bool worldSpace = RayTestSpace(&tested);
  const UINT space = worldSpace ? 1 : 0;
  // The first test the flags choose decides.
  if ((flags & RAY_TEST_ALIGNED_BOX) != 0)
    return m_pBoundVolume->CheckAAIntersection(tested, distance, space);
  if ((flags & RAY_TEST_ORIENTED_BOX) != 0)
    return m_pBoundVolume->CheckOOIntersection(tested, distance, flags, space);
  if ((flags & RAY_TEST_FACES) != 0)
    return RayTestFaces(tested, distance, flags, worldSpace, nullptr);
  return 0;
}

UINT CMesh::CheckIntersectionWithFace(CRay& ray, float* distance, UINT flags, UINT face) {
  // A mesh hidden from rays returns 0 here before the distance is written.
  if (m_dwVisibleByRays == 0) return 0;
  float scratch = 0.0f;
  if (distance == nullptr) distance = &scratch;
  *distance = std::numeric_limits<float>::max();
  if (face >= m_Faces.size()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CMesh::CheckIntersectionWithFace, (%s) Face Number Out Of Range: %u Of %u\n",
          m_szName, face, GetNumberOfFaces());
    return 0;
  }
  // The ray is taken as it comes, in the mesh's own space.
  const CMeshRayTest test(m_Vertices.data(), GetNumberOfVertices(), m_mtxRotationMatrix, nullptr);
  float hit = 0.0f, u = 0.0f, v = 0.0f;
  if (test.HitFace(m_Faces[face], ray, flags, &hit, &u, &v) == 0) return 0;
  *distance = hit;
  return 1;
}

void CMesh::FileInOctree(COctree* octree) {
  // The mesh leaves its cells first; a null octree only leaves them.
  LeaveOctree();
  if (octree != nullptr) Spatial()->InsertMeshIntoOctree(octree, this);
}

CRay CMesh::LocalRay(const CRay& ray) const {
  CRay local = ray;
  // The direction turns by the inverse rotation; the origin goes through the full inverse, so it
  // also undoes translation and scale.
  local.Transform(m_mtxInverseRotation);
  local.vecOrigin = ray.vecOrigin * m_mtxInverse;
  return local;
}

bool CMesh::RayTestSpace(CRay* ray) {
  // With a uniform scale the ray is moved into model space. Otherwise the ray stays in world
  // space, and the warning is logged at every test.
  if (IsUniformScale()) {
    *ray = LocalRay(*ray);
    return false;
  }
  // The box and the faces are not scaled alike along the axes: test in world space instead.
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "WARNING!!! - Non Uniform Scaling Ray Test In: %s From %s\n", m_szName,
        m_pScene != nullptr ? m_pScene->GetName() : "");
  return true;
}

float CMesh::WorldRayDistance(const CRay& ray, float distance) {
  // A non-uniform scale is tested in world space already; a miss stays a miss.
  const float along = dot(ray.vecDirection, ray.vecDirection);
  // A miss (FLT_MAX), a zero direction or a non-uniform scale returns the distance unchanged.
  if (!IsUniformScale() || !(distance < std::numeric_limits<float>::max()) || !(along > 0.0f))
    return distance;
  const CRay local = LocalRay(ray);
  const CVector3 hit = (local.vecOrigin + local.vecDirection * distance) * m_mtxMatrix;
  return dot(hit - ray.vecOrigin, ray.vecDirection) / along;
}

UINT CMesh::RayTestFaces(const CRay& ray, float* distance, UINT flags, bool worldSpace,
                         CVector3* normal) {
  CRay probe = ray;
  float boxDistance = 0.0f;
  // Every side of the box counts, so a ray that starts inside the mesh still reaches its faces.
  if (m_pBoundVolume->CheckOOIntersection(probe, &boxDistance, RAY_TEST_BACK_FACES,
                                          worldSpace ? 1 : 0) == 0)
    return 0;
  // In world space the test gets the world matrix to place the vertices; in model space it gets
  // null.
  const CMeshRayTest test(m_Vertices.data(), GetNumberOfVertices(), m_mtxRotationMatrix,
                          worldSpace ? &m_mtxMatrix : nullptr);
  return test.Nearest(m_Faces.data(), GetNumberOfFaces(), ray, flags, distance, normal);
}

// --- collider ---

void CMesh::CreateCollider() {
  // The old collider goes at once; the new one is only promised and is built by the first
  // GetCollider.
  ReleaseCollider();
  m_bColliderDue = true;
}

CCollider* CMesh::GetCollider() {
  BuildDueCollider();
  return m_pCollider;
}

void CMesh::BuildDueCollider() {
  if (!m_bColliderDue) return;
  // Cleared first: a failed build is logged once, not at every use.
  m_bColliderDue = false;
  // A false answer from the service returns silently; a true answer without a collider is logged.
  if (!Spatial()->CreateCollider(this, m_pRendererContext, m_pLog, &m_pCollider)) return;
  if (m_pCollider == nullptr)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Create Collider Interface For Mesh: %s\n", m_szName);
}

void CMesh::KeepColliderBeforeVerticesChange(UINT rebuildBoundVolume) {
  // A collider still due that VerticesChanged will not schedule again is built now, from the
  // vertices about to be replaced.
  if (rebuildBoundVolume != 1 || m_Faces.empty()) BuildDueCollider();
}

void CMesh::ShareColliderWith(CMesh* clone) {
  if (clone == nullptr || clone == this) return;
  // The clone shares one collider, not the promise of one each.
  BuildDueCollider();
  // Referenced first, so a clone that already shares it does not free it on the way.
  if (m_pCollider != nullptr) m_pCollider->AddRef();
  // The clone drops its own collider and takes this mesh's, now holding the extra reference.
  clone->ReleaseCollider();
  clone->m_pCollider = m_pCollider;
}

void CMesh::ReleaseCollider() {
  // The pending build is cancelled too, so a released collider is not rebuilt unasked.
  m_bColliderDue = false;
  if (m_pCollider == nullptr) return;
  // A shared collider may still point at a clone released before this mesh.
  m_pCollider->SetMesh(this);
  Spatial()->ReleaseCollider(m_pCollider);
  m_pCollider = nullptr;
}

UINT CMesh::CheckCollisionWith(CMeshInterface* other, UINT kind, UINT* numberOfPairs,
                               TrianglePair** pairs) {
  // Kinds 1 and 2 run the same box test, placing the other box by its matrix at its frame. Kind 3
  // asks the colliders for triangle pairs, and other kinds are refused with a warning.
  switch (kind) {
    case 1:
    case 2: {
      // Box against box, in this mesh's space.
      CMeshBoundVolumeInterface* otherVolume =
          other != nullptr ? other->GetBoundingBox(1) : nullptr;
      if (m_pBoundVolume == nullptr || otherVolume == nullptr) return 0;
      CMatrix* otherMatrix = other->GetMatrix(other->GetFrame());
      return otherMatrix != nullptr ? m_pBoundVolume->CheckAACollision(otherVolume, *otherMatrix)
                                    : 0;
    }
    case 3: {
      auto* otherMesh = dynamic_cast<CMesh*>(other);
      // GetCollider builds a due collider first, so kind 3 works right after the geometry changed.
      if (GetCollider() == nullptr || otherMesh == nullptr) return 0;
      CCollider* otherCollider = otherMesh->GetCollider();
      if (otherCollider == nullptr) return 0;
      // Each side answers for the mesh asking, whichever of its sharers built it.
      m_pCollider->SetMesh(this);
      if (otherCollider != m_pCollider) otherCollider->SetMesh(otherMesh);
      return m_pCollider->CheckCollisionWith(other, otherCollider, COLLISION_QUERY_PAIRS,
                                             numberOfPairs, pairs);
    }
    default:
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Incorrect Flag When Looking For A Collision: %s\n", m_szName);
      return 0;
  }
}

CMesh::CMesh(void* rendererContext, CEngineLog* log, CScene* scene, LWOImportBuffer& object,
             UINT dynamicBuffers)
    : CMesh(rendererContext, log, scene, dynamicBuffers) {
  // Imports through UpdateFromImportedData, so a construction fills the mesh the same way a later
  // update does.
  UpdateFromImportedData(object);
}

UINT CMesh::UpdateFromImportedData(LWOImportBuffer& object) {
  // The read always reports success; import failures end the engine inside FillFromImportedData
  // instead. The answer is always 1.
  ReplaceObject([&] {
    FillFromImportedData(object);
    return true;
  });
  return 1;
}

void CMesh::FillFromImportedData(LWOImportBuffer& object) {
  // The fill runs on the empty parts ReplaceObject swapped in, so the surfaces, faces and vertices
  // below start from nothing.
  SetName(object.fileName);

  // Counts come from the reader's fixed tables; nothing past a table is read.
  const UINT surfaceCount = std::min<UINT>(object.surfaceCount, LWOImportBuffer::kMaxSurfaces);
  const UINT faceCount = std::min<UINT>(object.faceCount, LWOImportBuffer::kMaxFaces);
  // Without a point table the mesh gets no vertices, and the mismatch is logged.
  const UINT pointCount = object.points != nullptr ? object.pointCount : 0;
  if (surfaceCount != object.surfaceCount || faceCount != object.faceCount ||
      pointCount != object.pointCount)
    LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelError,
          "ERROR!!! - Imported Object %s Counts More Than It Holds\n", m_szName);

  for (UINT i = 0; i < surfaceCount; ++i) {
    CMeshSurface* surface = Ports().surfaceFactory->CreateImportedSurface(
        m_pRendererContext, m_pLog, object.surfaces[i], object, this);
    // A failed surface ends the engine, so the list never holds null from an import.
    if (surface == nullptr)
      FatalErrorWithTitle("Error While Updating Mesh", "Can't Allocate Memory For Surface - %s",
                          m_szName);
    m_Surfaces.push_back(surface);
  }
  m_vecPivot = object.pivotPosition;

  // The old dissolve envelope is replaced; failing to allocate the new one ends the engine.
  m_pDissolve.reset(NewNamedOrFatal<CEnvelope>(
      "Error While Updating Mesh", "Can't Allocate Memory For EnvDissolve: %s\n", m_szName,
      object.dissolve.isEnvelope, &object.dissolve.channel, object.dissolve.value));
  if (m_pDissolve->GetIsEnvelope() == 1)
    LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelInfo, "- Dissolve Enveloped\n");
  else
    LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelInfo, "- Dissolve %f\n",
          static_cast<double>(m_pDissolve->GetValue()));

  m_Faces.assign(faceCount, Face{});
  for (UINT i = 0; i < faceCount; ++i) {
    const LWOFace& imported = object.faces[i];
    Face& face = m_Faces[i];
    face.wIndex1 = imported.v[0];
    face.wIndex2 = imported.v[1];
    face.wIndex3 = imported.v[2];
    face.wEdge1 = imported.edgeIndex[0];
    face.wEdge2 = imported.edgeIndex[1];
    face.wEdge3 = imported.edgeIndex[2];
    face.vecNormal = imported.normal;
    // Each face records its own position, which the shadow-volume geometry uses to number its
    // copies.
    face.wFaceIndex = static_cast<WORD>(i);
    // A near-zero normal is only logged; the face keeps it.
    if (face.vecNormal.Length() < 0.0001f)
      LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelError,
            "Mesh Face %i: %f, %f, %f - Wrong Length\n", static_cast<int>(i),
            static_cast<double>(face.vecNormal.x), static_cast<double>(face.vecNormal.y),
            static_cast<double>(face.vecNormal.z));
  }
  m_Edges.clear();
  object.motion.CopyTo(m_Motion);
  object.morphMotion.CopyTo(m_MorphMotion);

  // Parent kind and number are stored as numbers, to be resolved once the scene has loaded.
  m_dwParentTypeLoaded = object.parentItem[0];
  m_dwParentNumber = object.parentItem[1];
  m_dwNumberOfMorphTargets = static_cast<UINT>(object.morphTarget);
  m_dwIsMorph = object.morphEnabled;
  m_dwSurfaceState = object.transparencyClass;
  m_dwUseBones = object.hasBones;
  m_dwVisibleByCameras = object.seenByCamera;
  m_dwVisibleByRays = object.seenByRays;
  m_wFlags = object.shadowOptions;
  m_mtxMatrix = CMatrix::Identity();

  try {
    // A failed allocation ends the engine rather than leaving a partial vertex list.
    m_Vertices.assign(pointCount, Vertex{});
  } catch (const std::bad_alloc&) {
    FatalErrorWithTitle("Error While Updatin Mesh", "Can't Allocate Memory For Verteices List");
  }
  for (UINT i = 0; i < pointCount; ++i) {
    const LWOPoint& point = object.points[i];
    Vertex& vertex = m_Vertices[i];
    vertex.vecPosition = point.position;
    vertex.vecNormal = point.normal;
    vertex.vecTangent = point.tangent;
    vertex.vecBiNormal = point.binormal;
    vertex.fTU[0] = point.uv[0].u;
    vertex.fTU[1] = point.uv[1].u;
    vertex.fTV[0] = point.uv[0].v;
    vertex.fTV[1] = point.uv[1].v;
    for (UINT k = 0; k < 4; ++k) {
      // Every influence starts empty; AttachBones may fill some.
      vertex.fWeights[k] = 0.0f;
      vertex.wBonesIndices[k] = kNoBone;
    }
  }
  // A face naming a point the object does not have would be read past the vertices.
  for (UINT i = 0; i < faceCount; ++i)
    if (!FaceInRange(m_Faces[i]))
      FatalErrorWithTitle("Error While Updating Mesh", "Face %u Uses A Missing Vertex - %s", i,
                          m_szName);

  // Any bones from before are dropped, so a mesh without bones in the record ends without any.
  m_pBones.reset();
  m_dwNumberOfBones = 0;
  if (m_dwUseBones == 1) {
    const UINT boneCount = std::min<UINT>(object.boneCount, LWOImportBuffer::kMaxBones);
    if (boneCount > 0 && CreateBones(boneCount) == nullptr)
      FatalErrorWithTitle("Error While Updating Mesh", "Can't Allocate Memory For Bones");
    for (UINT i = 0; i < boneCount; ++i) {
      m_pBones[i].CopyFrom(object.bones[i]);
      // Parent links are rebuilt inside this skeleton by the bone's place in the record.
      const CBone* parent = object.bones[i].GetParent();
      // Only parents inside this record's bone table are linked, by position. A parent at
      // object.bones + 2 links bone i under bone 2.
      if (parent >= object.bones && parent < object.bones + boneCount)
        SetBoneParent(i, BONE_PARENT_ITEM_BONE, static_cast<UINT>(parent - object.bones));
    }
    Ports().lightWave->AttachBones(this, object);
  }
  // Weights left on empty influences are zeroed after AttachBones, so no weight refers to a
  // missing bone.
  for (Vertex& vertex : m_Vertices)
    for (UINT k = 0; k < 4; ++k)
      if (vertex.wBonesIndices[k] == kNoBone) vertex.fWeights[k] = 0.0f;

  // The box comes first, then the shadow volume (which needs the faces for its edge owners), the
  // surface shares and a due collider.
  RebuildBoundVolume();
  if (m_pShadowVolume == nullptr)
    LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Allocate Memory For Shadow Volume Manager\n");
  else
    PrepareShadowVolume(object.edges.get(), object.edges != nullptr ? object.edgeCount : 0);
  UpdateSurfaceState();
  TakeBlendingFromSurfaces();
  CreateCollider();
  LogTo(m_pLog, kConstructionSource, CEngineLog::kLevelInfo, "  - Mesh Updated - %s, %i\n",
        m_szName, static_cast<int>(m_Surfaces.size()));
}

bool CMesh::ReplaceObject(const std::function<bool()>& read) {
  // The reader fills a mesh without an object, with a shadow volume of its own for what the
  // file holds of one; `held` keeps what the mesh had.
  ObjectParts held;
  // A fresh manager is made before the swap, so after it the mesh holds empty parts with that
  // manager, and `held` holds the old object.
  held.pShadowVolume = Spatial()->CreateShadowVolume(m_pRendererContext, this);
  SwapObjectParts(held);
  bool replaced = false;
  try {
    replaced = read();
  } catch (...) {
    // An exception swaps the old object back, releases what the read had made and passes the
    // exception on.
    SwapObjectParts(held);
    ReleaseObjectParts(held);
    throw;
  }
  // From here `held` keeps what goes: the old object, or what a failed read left.
  if (!replaced) SwapObjectParts(held);
  // Windows showing the old surfaces let go of them while they are whole.
  if (replaced)
    for (CMeshSurface* surface : held.Surfaces)
      if (surface != nullptr) GetEngineContext()->ports.sceneRelease->OnSurfaceReleased(surface);
  // Noted before the release, so the new object gets buffers only when the old one had them or a
  // shader asks for them.
  const bool hadVertexBuffer = held.pVertexBuffer != nullptr;
  ReleaseObjectParts(held);
  if (!replaced) return false;
  // A mesh that was drawn is drawn from the new vertices; a shader's streams are bound again.
  if (hadVertexBuffer || m_pShader != nullptr) PrepareBuffersAgain(hadVertexBuffer);
  // Its matrices are computed at the next pass even at a frame already answered, and a mesh
  // already placed takes its new box to its place and its cells at once.
  GetGuard()->Force();
  if (m_fFramePrepared != -1.0f) RefileInOctree();
  return true;
}

void CMesh::SwapObjectParts(ObjectParts& parts) {
  // Every part the object owns is exchanged, including the two-entry shadow-buffer array and the
  // collider's due flag.
  std::swap(m_Vertices, parts.Vertices);
  std::swap(m_Faces, parts.Faces);
  std::swap(m_Edges, parts.Edges);
  std::swap(m_Surfaces, parts.Surfaces);
  std::swap(m_pCurrentSurface, parts.pCurrentSurface);
  std::swap(m_pBoundVolume, parts.pBoundVolume);
  std::swap(m_pShadowVolume, parts.pShadowVolume);
  std::swap(m_pVertexBuffer, parts.pVertexBuffer);
  std::swap(m_pShadowVolumeBuffers, parts.pShadowVolumeBuffers);
  std::swap(m_pCollider, parts.pCollider);
  std::swap(m_bColliderDue, parts.bColliderDue);
  std::swap(m_dwIsBlended, parts.dwIsBlended);
  std::swap(m_dwCanCastShadowVolume, parts.dwCanCastShadowVolume);
  std::swap(m_dwHasShadowVolumeGeometry, parts.dwHasShadowVolumeGeometry);
}

void CMesh::ReleaseObjectParts(ObjectParts& parts) {
  // Each held surface and buffer drops one reference. A collider is pointed at this mesh before
  // release, and the parts are reset to empty.
  for (CMeshSurface* surface : parts.Surfaces)
    if (surface != nullptr) surface->Release();
  for (CMeshVertexBuffer* buffer :
       {parts.pVertexBuffer, parts.pShadowVolumeBuffers[0], parts.pShadowVolumeBuffers[1]})
    if (buffer != nullptr) buffer->Release();
  if (parts.pCollider != nullptr) {
    // A shared collider may still point at a clone released before this mesh.
    parts.pCollider->SetMesh(this);
    Spatial()->ReleaseCollider(parts.pCollider);
  }
  if (parts.pBoundVolume != nullptr) Spatial()->ReleaseBoundVolume(parts.pBoundVolume);
  if (parts.pShadowVolume != nullptr) Spatial()->ReleaseShadowVolume(parts.pShadowVolume);
  parts = ObjectParts{};
}

UINT CMesh::LoadMesh(const char* name, UINT flag, UINT readerArgument) {
  // A name longer than kNameLength - 5 ends the engine, leaving room for a four-character ending
  // and the terminator.
  char fileName[kNameLength] = {};
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  // The name must fit the buffer with the ending a lookup appends.
  if (length == 0 || length > kNameLength - 5)
    FatalErrorWithTitle("Error While Loading", "Can't Locate File: %s", name != nullptr ? name : "");
  std::memcpy(fileName, name, length);
  // The mesh is marked changed, and pending window messages are handled, before the load.
  m_dwChanged = 1;
  PumpWaitingMessages();

  // The whole extension, in any case: "Crate.LWO" is a LightWave object, "box.xlwo" none.
  bool lightWave = HasFileExtension(fileName, "lwo");
  if (lightWave) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "Loading Mesh: %s\n", fileName);
  } else if (!HasFileExtension(fileName, "zko")) {
    // No extension: the object file when there is one, else the LightWave file.
    CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
    bool located = false;
    // ".zko" is tried before ".lwo"; the second character of the ending tells which one was found.
    for (const char* ending : {".zko", ".lwo"}) {
      std::snprintf(fileName, sizeof fileName, "%s%s", name, ending);
      if (files != nullptr && files->LocateNormalFile(fileName) != static_cast<UINT>(-1)) {
        located = true;
        lightWave = ending[1] == 'l';
        break;
      }
    }
    if (!located) FatalErrorWithTitle("Error While Loading", "Can't Locate File: %s", name);
  }
  // A failed load of either kind ends the engine, so past here the mesh is loaded.
  if (lightWave) {
    if (Ports().lightWave->LoadMesh(this, fileName) == 0)
      FatalErrorWithTitle("Error While Loading", "Can't Load LWO: %s", fileName);
  } else if (LoadObjectFile(fileName, readerArgument) == 0) {
    FatalErrorWithTitle("Error While Loading", "Can't Load ZKO: %s", fileName);
  }

  CEngineContext* context = GetEngineContext();
  // A rendering profile prepares the mesh and nothing else runs. Flag 1 applies default shaders.
  // Flag 0 always gets the generic pass; flag 2 gets it unless shaders are already on.
  if (context->pRenderingProfile != nullptr) {
    context->pRenderingProfile->PrepareMesh(this);
    return 1;
  }
  if (flag == 1) ApplyDefaultShader(nullptr, nullptr);
  if (flag != 0 && m_dwUseShader != 0) return 1;
  context->ports.genericPass->PrepareMesh(this);
  return 1;
}

UINT CMesh::LoadObjectFile(const char* path, UINT readerArgument) {
  if (path == nullptr) return 0;
  // The base name follows the last '\\' or '/', whichever comes later.
  const char* separator = std::strrchr(path, '\\');
  if (const char* slash = std::strrchr(path, '/'); slash != nullptr && slash > separator)
    separator = slash;
  const char* baseName = separator != nullptr ? separator + 1 : path;
  char previousName[kNameLength];
  std::memcpy(previousName, m_szName, sizeof previousName);
  // The name is set before the reader runs and restored if the reader fails.
  SetName(baseName);
  if (!Ports().meshFiles->LoadObject(this, path, readerArgument)) {
    std::memcpy(m_szName, previousName, sizeof m_szName);
    return 0;
  }
  // The name without its extension and point.
  const size_t length = std::strlen(m_szName);
  // The last four characters are cut, so "crate.zko" becomes "crate".
  if (length >= 4) m_szName[length - 4] = '\0';
  return 1;
}

UINT CMesh::Clone(CMeshInterface** out) {
  // The clone is appended to the scene's list and shares the shader pointer and the vertex buffer,
  // which gets one more reference.
  auto* clone = new CMesh(m_pRendererContext, m_pLog, m_pScene, m_dwDynamicBuffers);
  if (out != nullptr) *out = clone;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Cloning Mesh: %s\n", m_szName);
  clone->m_pShader = m_pShader;
  if (m_pScene != nullptr) m_pScene->AppendWorldObject(clone);

  clone->m_Vertices = m_Vertices;
  clone->m_pVertexBuffer = m_pVertexBuffer;
  if (m_pVertexBuffer != nullptr) m_pVertexBuffer->AddReference();

  clone->m_pCurrentSurface = nullptr;
  clone->m_Surfaces.reserve(m_Surfaces.size());
  // Only engine surfaces can be cloned; others are logged and left out, so the clone may have
  // fewer surfaces.
  for (CMeshSurface* surface : m_Surfaces) {
    auto* engineSurface = dynamic_cast<CSurface*>(surface);
    CSurface* copy = engineSurface != nullptr ? engineSurface->Clone(clone) : nullptr;
    if (copy == nullptr)
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Clone A Surface Of %s\n",
            m_szName);
    else
      clone->m_Surfaces.push_back(copy);
  }

  clone->m_Faces = m_Faces;
  clone->m_Edges = m_Edges;
  // The copied owners still point into this mesh's faces.
  clone->RelinkEdgeOwners();
  if (m_dwUseBones == 1 && m_pBones != nullptr) {
    // Bones are recreated, and bone parents are linked again by their index in this mesh's array.
    clone->CreateBones(m_dwNumberOfBones);
    for (UINT i = 0; i < m_dwNumberOfBones; ++i) {
      clone->m_pBones[i].CopyFrom(m_pBones[i]);
      const CBone* parent = m_pBones[i].GetParent();
      if (m_pBones[i].GetParentItemType() == BONE_PARENT_ITEM_BONE && parent != nullptr)
        clone->SetBoneParent(i, BONE_PARENT_ITEM_BONE,
                             static_cast<UINT>(parent - m_pBones.get()));
    }
  }

  // The parent is set through the base class, as the interface passes it.
  if (GetParent() != nullptr) clone->CWorldObject::SetParent(GetParent()->GetInterface());
  ShareColliderWith(clone);
  // A new box is built from the copied vertices; the collider is shared, not rebuilt.
  clone->RebuildBoundVolume();

  clone->SetName(m_szName);
  std::memcpy(clone->m_szShaderFileName, m_szShaderFileName, sizeof m_szShaderFileName);
  // The dissolve is copied channel, flag and value, into the clone's own envelope.
  m_pDissolve->CopyChannelTo(*clone->m_pDissolve);
  clone->m_pDissolve->SetIsEnvelope(m_pDissolve->GetIsEnvelope());
  clone->m_pDissolve->SetValue(m_pDissolve->GetValue());
  clone->m_mtxMatrix = m_mtxMatrix;
  clone->m_mtxRotationMatrix = m_mtxRotationMatrix;
  clone->m_mtxInverse = m_mtxInverse;
  clone->m_mtxInverseRotation = m_mtxInverseRotation;
  m_Motion.CopyTo(clone->m_Motion);
  if (m_dwIsMorph != 0) {
    // The morph target and its motion are copied only while morphing is on.
    clone->m_MorphTarget.Set(m_MorphTarget.Get());
    m_MorphMotion.CopyTo(clone->m_MorphMotion);
  }
  void* userData = nullptr;
  UINT userValue1 = 0, userValue2 = 0;
  CWorldObject::GetUserDefinedData(&userData, &userValue1, &userValue2);
  clone->CWorldObject::SetUserDefinedData(userData, userValue1, userValue2);
  if (HasExplicitPosition()) clone->SetExplicitPosition(GetExplicitPosition());
  if (HasExplicitQuaternion()) {
    const float* q = GetExplicitQuaternion();
    clone->SetExplicitQuaternion(q[0], q[1], q[2], q[3]);
  }
  if (HasExplicitRotation()) clone->SetExplicitRotation(GetExplicitRotation());
  if (HasExplicitScale()) clone->SetExplicitScale(GetExplicitScale());
  clone->m_vecPivot = m_vecPivot;
  clone->m_dwSurfaceState = m_dwSurfaceState;
  clone->m_dwParentNumber = m_dwParentNumber;
  clone->m_dwParentTypeLoaded = m_dwParentTypeLoaded;
  clone->m_dwNumberOfMorphTargets = m_dwNumberOfMorphTargets;
  clone->m_dwVertexDeclarationType = m_dwVertexDeclarationType;
  clone->m_wFlags = m_wFlags;
  clone->m_dwRotationOrder = m_dwRotationOrder;
  clone->m_dwCanCastShadowVolume = m_dwCanCastShadowVolume;
  clone->m_dwIsMorph = m_dwIsMorph;
  clone->m_dwUseBones = m_dwUseBones;
  clone->m_dwFollowsFrame = m_dwFollowsFrame;
  clone->m_dwVisibleByCameras = m_dwVisibleByCameras;
  clone->m_dwVisibleByRays = m_dwVisibleByRays;
  clone->m_dwVisibleByCollisions = m_dwVisibleByCollisions;
  clone->m_dwUseShader = m_dwUseShader;
  clone->m_dwManualShader = m_dwManualShader;
  clone->m_dwChanged = m_dwChanged;
  clone->m_dwHasShadowVolumeGeometry = m_dwHasShadowVolumeGeometry;
  clone->m_dwIsBlended = m_dwIsBlended;
  clone->m_ShaderParameters = m_ShaderParameters;  // the parameters of the shared shader
  clone->m_fCameraDistance = m_fCameraDistance;
  clone->m_fFrameSet = m_fFrameSet;
  clone->m_fFramePrepared = m_fFramePrepared;
  clone->m_fMatrixFrame = m_fMatrixFrame;
  clone->m_fHierarchyFrame = m_fHierarchyFrame;
  // The shadow volume is copied, not built again: one loaded from an object file has no edges
  // to be built from. The clone shares its buffers, as it shares the mesh's vertex buffer.
  Spatial()->CopyShadowVolume(m_pShadowVolume, clone->m_pShadowVolume);
  for (UINT block = 0; block < 2; ++block) {
    clone->m_pShadowVolumeBuffers[block] = m_pShadowVolumeBuffers[block];
    if (m_pShadowVolumeBuffers[block] != nullptr) m_pShadowVolumeBuffers[block]->AddReference();
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Done\n");
  return 1;
}

// Each owner is pointed again by its face number into this mesh's faces. A null owner stays null,
// as does a number past the faces.
void CMesh::RelinkEdgeOwners() {
  const size_t faceCount = m_Faces.size();
  for (Edge& edge : m_Edges) {
    // An edge without a second face keeps none; every other owner follows its face number.
    edge.pOwner1 = edge.pOwner1 != nullptr && edge.wFace1 < faceCount ? &m_Faces[edge.wFace1]
                                                                      : nullptr;
    edge.pOwner2 = edge.pOwner2 != nullptr && edge.wFace2 < faceCount ? &m_Faces[edge.wFace2]
                                                                      : nullptr;
  }
}

UINT CMesh::Merge(CMeshInterface* otherInterface, UINT flags, const char* newName,
                  CMatrix* matrix) {
  auto* other = dynamic_cast<CMesh*>(otherInterface);
  // Null, a mesh of another kind, or this mesh itself is refused before anything changes.
  if (other == nullptr || other == this) {
    // The other mesh is released at the end: merging a mesh into itself would free it.
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Merge %s With %s\n", m_szName,
          other == this ? "Itself" : "A Mesh That Is Not One");
    return 0;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Merging Meshes: %s And %s\n", m_szName,
        other->m_szName);
  const size_t vertexOffset = m_Vertices.size();
  const size_t edgeOffset = m_Edges.size();
  const size_t faceOffset = m_Faces.size();
  static const char* const kLimitMessages[3] = {
      "ERROR!!! - Can't Merge Meshes %s And %s Because The Number Of Vertices Is Too High "
      "(Exceeds 65536)\n",
      "ERROR!!! - Can't Merge Meshes %s And %s Because The Number Of Edges Is Too High (Exceeds "
      "65536)\n",
      "ERROR!!! - Can't Merge Meshes %s And %s Because The Number Of Faces Is Too High (Exceeds "
      "65536)\n"};
  // Vertex, edge and face totals are each checked against kMaxElements before anything changes.
  const size_t sums[3] = {vertexOffset + other->m_Vertices.size(),
                          edgeOffset + other->m_Edges.size(), faceOffset + other->m_Faces.size()};
  for (UINT i = 0; i < 3; ++i)
    if (sums[i] > kMaxElements) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, kLimitMessages[i], m_szName, other->m_szName);
      return 0;
    }
  if (other->m_dwNumberOfBones > 0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Can't Merge %s And %s - Meshes With Bones Are Not Supported Yet\n",
          m_szName, other->m_szName);
    return 0;
  }
  if (m_Faces.empty() || other->m_Faces.empty()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Merge %s And %s - The Number Of Faces Is 0\n", m_szName,
          other->m_szName);
    return 0;
  }
  // Renamed only once the merge is sure to happen, so a refusal changes nothing.
  if (newName != nullptr) SetName(newName);

  // Example: with 100 vertices here, the other's face (0, 1, 2) becomes (100, 101, 102); edge
  // numbers shift by the edge count the same way.
  const auto shift = [](WORD value, size_t offset) { return static_cast<WORD>(value + offset); };
  for (Face face : other->m_Faces) {
    face.wIndex1 = shift(face.wIndex1, vertexOffset);
    face.wIndex2 = shift(face.wIndex2, vertexOffset);
    face.wIndex3 = shift(face.wIndex3, vertexOffset);
    face.wEdge1 = shift(face.wEdge1, edgeOffset);
    face.wEdge2 = shift(face.wEdge2, edgeOffset);
    face.wEdge3 = shift(face.wEdge3, edgeOffset);
    // The shadow-volume geometry numbers its vertex copies by face number: keep them unique.
    face.wFaceIndex = static_cast<WORD>(m_Faces.size());
    m_Faces.push_back(face);
  }
  for (Edge edge : other->m_Edges) {
    edge.wIndex1 = shift(edge.wIndex1, vertexOffset);
    edge.wIndex2 = shift(edge.wIndex2, vertexOffset);
    edge.wFace1 = shift(edge.wFace1, faceOffset);
    // An edge of one face keeps its "no face" number.
    if (edge.pOwner2 != nullptr) edge.wFace2 = shift(edge.wFace2, faceOffset);
    m_Edges.push_back(edge);
  }
  // The face array moved: every owner, old or appended, is found again by its face number.
  RelinkEdgeOwners();

  // Normals, tangents and binormals turn by the matrix without translation and are normalized
  // again, since any scale in it changes their length.
  const CMatrix rotation = matrix != nullptr ? WithoutTranslation(*matrix) : CMatrix::Identity();
  for (Vertex vertex : other->m_Vertices) {
    if (matrix != nullptr) {
      vertex.vecPosition = vertex.vecPosition * *matrix;
      for (CVector3* direction : {&vertex.vecNormal, &vertex.vecTangent, &vertex.vecBiNormal}) {
        *direction = *direction * rotation;
        direction->Normalize();
      }
    }
    m_Vertices.push_back(vertex);
  }

  // The old buffers, box, shadow volume and collider all described the smaller mesh, so each is
  // rebuilt here.
  const bool hadVertexBuffer = m_pVertexBuffer != nullptr;
  ReleaseVertexBuffers();
  RebuildBoundVolume();
  if (m_pShadowVolume != nullptr) Spatial()->ReleaseShadowVolume(m_pShadowVolume);
  m_pShadowVolume = Spatial()->CreateShadowVolume(m_pRendererContext, this);
  // Geometry is built again from the merged edges only when casting and geometry were both allowed
  // before.
  if (m_dwCanCastShadowVolume == 1 && m_dwHasShadowVolumeGeometry == 1)
    CreateShadowVolumeGeometry();
  CreateCollider();

  const UINT offset = static_cast<UINT>(vertexOffset);
  const size_t ownSurfaces = m_Surfaces.size();
  for (CMeshSurface* surface : other->m_Surfaces) {
    auto* source = dynamic_cast<CSurface*>(surface);
    if (source == nullptr) continue;
    CSurface* partner = nullptr;
    // With bit 0 of the flags set, only this mesh's own surfaces from before the merge are
    // searched for a similar one to merge into.
    if ((flags & 1) != 0)
      for (size_t i = 0; i < ownSurfaces && partner == nullptr; ++i)
        if (auto* own = dynamic_cast<CSurface*>(m_Surfaces[i]); own != nullptr && own->IsSimilar(source))
          partner = own;
    if (partner != nullptr) {
      // Merge drops the reference it is given; the other mesh keeps its own until released.
      source->AddRef();
      CSurface* taken = source;
      // On failure, the reference given to Merge is dropped here if Merge handed it back.
      if (partner->Merge(taken, offset) != 1) {
        LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Merge Surfaces\n");
        if (taken != nullptr) taken->Release();
      }
      continue;
    }
    CSurface* copy = source->Clone(this);
    if (copy == nullptr) {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Merge Surfaces\n");
      continue;
    }
    // The copied indices number the other mesh's vertices, which now follow this mesh's.
    if (offset != 0) copy->Remap(offset);
    m_Surfaces.push_back(copy);
  }

  UpdateSurfaceState();
  // Surfaces of either kind may have come with the other mesh.
  TakeBlendingFromSurfaces();
  PrepareBuffersAgain(hadVertexBuffer);
  // Merging consumes one reference to the other mesh.
  other->Release();
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Done\n");
  return 1;
}

void CMesh::PrepareBuffersAgain(bool hadVertexBuffer) {
  // A profile, a shader or a previous buffer decides how the mesh is prepared again; a mesh with
  // none of them stays without buffers.
  CEngineContext* context = GetEngineContext();
  if (context->pRenderingProfile != nullptr) {
    context->pRenderingProfile->PrepareMesh(this);
  } else if (m_pShader != nullptr) {
    // Also binds the shader's streams to the new buffers instead of the released ones.
    CreateVertexBuffers();
  } else if (hadVertexBuffer) {
    // Drawn without shaders: nothing else would give the coded path a buffer again.
    context->ports.genericPass->PrepareMesh(this);
  }
}

void CMesh::DrawBones() {
  // Each bone is drawn by the spatial service at the mesh's world matrix and set frame.
  for (UINT i = 0; i < m_dwNumberOfBones; ++i)
    Spatial()->DrawBone(&m_pBones[i], m_pRendererContext, m_fFrameSet, m_mtxMatrix);
}
