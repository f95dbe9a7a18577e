/*
 * Holds the behaviour every object kind shares: the list of links that name the object, the camera
 * it owns across scenes, parent and target links with their loop checks, explicit overrides,
 * render-target slots and the step between matrix and hierarchy passes. Setters that change what
 * places the object call the guard's Force when the value changes, so a still object recomputes at
 * its next question. AskForMatrixPass raises a pending flag that TakePlacement reads and clears,
 * so local matrices a matrix pass computed are placed by one hierarchy pass. Destruction frees the
 * own camera, cuts each naming link, then gives back render targets.
 */
#include "scene/WorldObject.h"

#include "scene/Camera.h"
#include "scene/CameraLinks.h"
#include "scene/Motion.h"
#include "scene/Scene.h"
#include "scene/SceneReleaseHook.h"
#include "scene/UpdateInputs.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetStorageInterface.h"

namespace {
constexpr const char* kSource = "ZK3DProcessing";

// Exact comparison: a component that is not a number never equals itself, so setting such a value
// forces the guard at every call.
bool Differs(const CVector3& a, const CVector3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }
}  // namespace

CWorldObject::CWorldObject(CScene* scene, void* rendererContext, CEngineLog* log, UINT type,
                           UINT guardMode)
    : m_pScene(scene),
      m_pRendererContext(rendererContext),
      m_pLog(log),
      m_pGuard(std::make_unique<CUpdateGuard>(this, guardMode)),
      m_dwType(type) {}

CWorldObject::~CWorldObject() {
  // Runs first, so the scene stops looking through the camera before it is freed.
  DeleteOwnCamera();
  // Whatever still names this object stops naming it before the memory goes.
  while (m_pFirstNamingLink != nullptr) m_pFirstNamingLink->Cut();
  GiveBackRenderTargets();
}

// Pushes the link at the head of the doubly linked list; its old pointers are overwritten, so it
// must not sit in another list.
void CWorldObject::AddNamingLink(CWorldObjectLink* link) {
  link->m_pPreviousNaming = nullptr;
  link->m_pNextNaming = m_pFirstNamingLink;
  if (m_pFirstNamingLink != nullptr) m_pFirstNamingLink->m_pPreviousNaming = link;
  m_pFirstNamingLink = link;
}

// A null previous pointer marks the head, so the link must belong to this object's list.
void CWorldObject::ForgetNamingLink(CWorldObjectLink* link) {
  if (link->m_pPreviousNaming != nullptr)
    link->m_pPreviousNaming->m_pNextNaming = link->m_pNextNaming;
  else
    m_pFirstNamingLink = link->m_pNextNaming;
  if (link->m_pNextNaming != nullptr) link->m_pNextNaming->m_pPreviousNaming = link->m_pPreviousNaming;
  // Clearing both leaves the link detached, ready for a later AddNamingLink.
  link->m_pPreviousNaming = link->m_pNextNaming = nullptr;
}

// Targets kept in the slots go back to the bank, which may then hand them out again. Only the
// engine's live renderer is asked: once the device is gone there is no bank to give them to.
void CWorldObject::GiveBackRenderTargets() {
  auto* renderer = dynamic_cast<CEngineRenderer*>(GetEngineContext()->pRenderer);
  CRenderTargetStorageInterface* bank =
      renderer != nullptr ? renderer->GetRenderTargetStorageInterface() : nullptr;
  if (bank == nullptr) return;
  for (UINT i = 0; i < kRenderTargets; ++i) {
    if (m_pRenderTargets[i] != nullptr) bank->GiveBackRenderTarget(m_pRenderTargets[i]);
    if (m_pCubeRenderTargets[i] != nullptr) bank->GiveBackRenderTarget(m_pCubeRenderTargets[i]);
  }
}

// Without this early return, DeleteOwnCamera would free the camera about to be kept.
void CWorldObject::SetOwnCamera(CCamera* camera) {
  if (camera == m_pOwnCamera) return;
  DeleteOwnCamera();
  m_pOwnCamera = camera;
  if (camera != nullptr && m_pScene != nullptr) m_pScene->AddObjectCamera(camera);
}

void CWorldObject::DeleteOwnCamera() {
  if (m_pOwnCamera == nullptr) return;
  if (m_pScene != nullptr) m_pScene->ForgetObjectCamera(m_pOwnCamera);
  delete m_pOwnCamera;
  m_pOwnCamera = nullptr;
}

// The old scene forgets the camera before the camera moves and the new one adds it; a null scene
// on either side skips its step.
void CWorldObject::MoveToScene(CScene* scene) {
  if (scene == m_pScene) return;
  if (m_pOwnCamera != nullptr) {
    if (m_pScene != nullptr) m_pScene->ForgetObjectCamera(m_pOwnCamera);
    m_pOwnCamera->MoveToScene(scene);
    if (scene != nullptr) scene->AddObjectCamera(m_pOwnCamera);
  }
  m_pScene = scene;
  // Runs after m_pScene already names the new scene.
  ForgetSceneContents();
}

CWorldObject* CWorldObject::FromInterface(CWorldObjectInterface* object) {
  return dynamic_cast<CWorldObject*>(object);
}

bool CWorldObject::IsKnownType(UINT type) {
  return type == WORLD_OBJECT_CAMERA || type == WORLD_OBJECT_LIGHT || type == WORLD_OBJECT_MESH ||
         type == WORLD_OBJECT_NULL;
}

CWorldObjectInterface* CWorldObject::GetParentObject(UINT /*ignored*/) {
  CWorldObject* parent = GetParent();
  if (parent == nullptr || !IsKnownType(parent->GetWorldObjectType())) return nullptr;
  return parent->GetInterface();
}

CWorldObjectInterface* CWorldObject::GetNextInterface() const {
  if (m_pNext == nullptr || !IsKnownType(m_pNext->GetWorldObjectType())) return nullptr;
  return m_pNext->GetInterface();
}

void CWorldObject::DetachFromScene() {
  MoveToScene(nullptr);
  m_pNext = nullptr;
}

// A count already at zero stays zero and still destroys the object. While the scene is releasing,
// neither the release hook nor the scene's unlinking runs. After delete the caller must not touch
// the object.
void CWorldObject::ReleaseReference() {
  if (m_dwReferenceCount > 0) --m_dwReferenceCount;
  if (m_dwReferenceCount != 0) return;
  if (m_pScene == nullptr || !m_pScene->IsReleasing()) {
    GetEngineContext()->ports.sceneRelease->OnWorldObjectReleased(GetInterface());
    if (m_pScene != nullptr) m_pScene->UnlinkWorldObject(this);
  }
  delete this;
}

bool CWorldObject::HasAmongParents(const CWorldObject* object) const {
  // Bounded by the number of links, so a loop already in the data cannot hang the walk.
  UINT steps = 0;
  // At most 65536 steps, so a parent loop returns false instead of hanging.
  for (const CWorldObject* parent = GetParent(); parent != nullptr && steps < 0x10000;
       parent = parent->GetParent(), ++steps)
    if (parent == object) return true;
  return false;
}

void CWorldObject::SetParent(CWorldObjectInterface* parentInterface) {
  // A still object places itself anew only when its guard is told that its parent changed.
  const CWorldObject* before = GetParent();
  SetParentLink(parentInterface);
  // Compares pointers, so setting the same parent again, or a refused one, forces nothing.
  if (GetParent() != before) m_pGuard->Force();
}

void CWorldObject::SetParentLink(CWorldObjectInterface* parentInterface) {
  // Null clears both the link and its type.
  if (parentInterface == nullptr) {
    m_Parent.Set(nullptr);
    m_dwParentType = 0;
    return;
  }
  CWorldObject* parent = FromInterface(parentInterface);
  // Itself is refused by clearing the link, unlike the refusals below, which keep it.
  if (parent == this) {
    m_Parent.Set(nullptr);
    m_dwParentType = 0;
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "WARNING!!! - Can't Parent Item To Itself: %s\n", GetWorldObjectName());
    return;
  }
  const UINT type = parentInterface->GetWorldObjectType();
  // Not an engine object or of an unknown kind: link and type stay as they were.
  if (parent == nullptr || !IsKnownType(type)) return;
  // A parent that hangs below this object would close a loop that the matrix passes follow.
  if (parent->HasAmongParents(this)) {
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "WARNING!!! - Can't Parent Item To Its Own Child: %s\n", GetWorldObjectName());
    return;
  }
  m_Parent.Set(parent);
  m_dwParentType = type;
}

void CWorldObject::SetTargetLink(CWorldObjectInterface* target, CWorldObjectLink& link,
                                 UINT& linkType) {
  CWorldObject* object = nullptr;
  UINT type = 0;
  // A null target keeps object null and type 0, passes both checks below and clears the link.
  if (target != nullptr) {
    object = FromInterface(target);
    type = target->GetWorldObjectType();
    if (object == nullptr || !IsKnownType(type)) return;
  }
  // Refused as a parent is: aimed at itself it is left without a target, and a target that
  // hangs below it (whose place follows its own) leaves the link as it was. A scene file
  // cannot hold either.
  if (object == this) {
    object = nullptr;
    type = 0;
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "WARNING!!! - Can't Target Item To Itself: %s\n", GetWorldObjectName());
  } else if (object != nullptr && object->HasAmongParents(this)) {
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "WARNING!!! - Can't Target Item To Its Own Child: %s\n", GetWorldObjectName());
    return;
  }
  // Force runs only when the linked object changes; clearing an already empty link forces nothing.
  if (object != link.Get()) m_pGuard->Force();
  link.Set(object);
  linkType = type;
}

void CWorldObject::SetExplicitPosition(const CVector3& position) {
  // The flag is set even when the value is the same; setting (1, 2, 3) twice forces once.
  m_dwPositionSet = 1;
  if (Differs(position, m_vecExplicitPosition)) m_pGuard->Force();
  m_vecExplicitPosition = position;
}

void CWorldObject::SetExplicitRotation(const CVector3& rotation) {
  m_dwRotationSet = 1;
  if (Differs(rotation, m_vecExplicitRotation)) m_pGuard->Force();
  m_vecExplicitRotation = rotation;
}

void CWorldObject::SetExplicitScale(const CVector3& scale) {
  m_dwScaleSet = 1;
  if (Differs(scale, m_vecExplicitScale)) m_pGuard->Force();
  m_vecExplicitScale = scale;
}

CVector3 CWorldObject::ScaleFrom(CMotionInterface& motion) const {
  // An explicit scale wins even when the motion has scale channels.
  if (HasExplicitScale()) return GetExplicitScale();
  if (motion.GetNumberOfChannels() <= MOTION_SCALE_X) return CVector3(1.0f, 1.0f, 1.0f);
  return CVector3(motion.GetChannel(MOTION_SCALE_X)->GetValue(),
                  motion.GetChannel(MOTION_SCALE_Y)->GetValue(),
                  motion.GetChannel(MOTION_SCALE_Z)->GetValue());
}

// Also raises the rotation flag, so HasExplicitRotation turns true too.
void CWorldObject::SetExplicitQuaternion(float x, float y, float z, float w) {
  m_dwRotationSet = 1;
  m_dwQuaternionSet = 1;
  const float quaternion[4] = {x, y, z, w};
  // The break keeps it to one Force however many components differ.
  for (int i = 0; i < 4; ++i)
    if (quaternion[i] != m_fExplicitQuaternion[i]) {
      m_pGuard->Force();
      break;
    }
  for (int i = 0; i < 4; ++i) m_fExplicitQuaternion[i] = quaternion[i];
}

void CWorldObject::ClearExplicitValues(bool position, bool rotation, bool scale, bool quaternion) {
  if (position) m_dwPositionSet = 0;
  if (rotation) m_dwRotationSet = 0;
  if (scale) m_dwScaleSet = 0;
  if (quaternion) m_dwQuaternionSet = 0;
  // Forces always, even when none of the chosen flags was set.
  m_pGuard->Force();
}

CRenderTargetInterface* CWorldObject::GetRenderTarget(UINT index) const {
  return index < kRenderTargets ? m_pRenderTargets[index] : nullptr;
}

UINT CWorldObject::SetRenderTarget(UINT index, CRenderTargetInterface* target) {
  // Returns 0 and stores nothing for an index of 4 or more; 1 when stored.
  if (index >= kRenderTargets) return 0;
  m_pRenderTargets[index] = target;
  return 1;
}

CRenderTargetInterface* CWorldObject::GetCubeRenderTarget(UINT index) const {
  return index < kRenderTargets ? m_pCubeRenderTargets[index] : nullptr;
}

UINT CWorldObject::SetCubeRenderTarget(UINT index, CRenderTargetInterface* target) {
  if (index >= kRenderTargets) return 0;
  m_pCubeRenderTargets[index] = target;
  return 1;
}

void CWorldObject::GetUserDefinedData(void** data, UINT* value1, UINT* value2) const {
  if (data != nullptr) *data = m_pUserData;
  if (value1 != nullptr) *value1 = m_dwUserValue1;
  if (value2 != nullptr) *value2 = m_dwUserValue2;
}

void CWorldObject::SetUserDefinedData(void* data, UINT value1, UINT value2) {
  m_pUserData = data;
  m_dwUserValue1 = value1;
  m_dwUserValue2 = value2;
}

// No parent leaves the placement as it is. The local placement is multiplied by the parent's world
// matrix, in that order.
void CWorldObject::ApplyParentPlacement(CMatrix* placement, float frame) {
  CWorldObject* parent = GetParent();
  if (parent == nullptr) return;
  // The parent's cached matrix serves only when its last hierarchy pass was at this frame;
  // GetFrame reads -1.0 after a matrix pass, so then the motion is evaluated unless the frame
  // asked is -1.0.
  if (frame != parent->GetFrame()) {
    CMatrix parentMatrix;
    parent->MotionToMatrix(&parentMatrix, frame);
    *placement = *placement * parentMatrix;
  } else {
    *placement = *placement * *parent->GetMatrix(frame);
  }
}

// Example: a matrix pass answers 1, so pending turns true; a second matrix pass before any
// hierarchy pass answers 0 but still returns true, so the local matrices are computed again and
// not left unplaced.
bool CWorldObject::AskForMatrixPass(float frame, UINT* answer) {
  const UINT changed = m_pGuard->Update(frame);
  if (answer != nullptr) *answer = changed;
  if (changed == 1) m_bPlacementPending = true;
  return m_bPlacementPending;
}

// Read and clear: of two hierarchy passes after one change, only the first places.
bool CWorldObject::TakePlacement() {
  const bool pending = m_bPlacementPending;
  m_bPlacementPending = false;
  return pending;
}

void CWorldObject::PinOrFollowFrame(float frame, UINT recurse) {
  // -1.0 follows the frame asked for; any other frame pins.
  const UINT follow = frame == -1.0f ? 1 : 0;
  // Only a switch between following and pinning forces; moving a pin from 10 to 20 leaves follow
  // at 0 and forces nothing here.
  if (follow != m_dwFollowFrame) GetGuard()->Force();
  m_dwFollowFrame = follow;
  m_fFrameSet = frame;
  // Only recurse 1 passes the setting on; any other value leaves the children alone.
  if (recurse == 1) SetFrameOfChildren(m_pScene, this, frame);
}
