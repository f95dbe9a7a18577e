/*
 * Implements a scene light that holds eight envelopes (intensity, cone, inner cone, range, flare
 * size, and red, green and blue), places itself for a frame, fills a Direct3D light with its view
 * and projection, and keeps a bound volume in the light spatial port for point and spot lights. A
 * frame takes two stages: PrepareMatrices evaluates the motion, steps the envelopes, sets
 * m_fFramePrepared and resets m_fFrameEvaluated to -1. The next UpdateHierarchy, reached through
 * GetMatrix or GetRotationMatrix, then folds in the parent, colour and type-specific state once
 * for that frame. UpdateVisibleLists reads the matrices the last update left, so it sees a frame
 * only after that update has run. DrawHelper and RenderFlare draw a wireframe gizmo and a textured
 * flare quad with the fixed-function pipeline.
 */
#include "scene/Light.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/UnitToByte.h"
#include "scene/Camera.h"
#include "scene/CameraLinks.h"
#include "scene/Envelope.h"
#include "scene/LightSpatial.h"
#include "scene/LookRotation.h"
#include "scene/QuaternionRotation.h"
#include "scene/Scene.h"
#include "scene/UpdateInputs.h"
#include "ZeKorbD3DHeader.h"
#include "core/CopyName.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"

namespace {

constexpr const char* kSource = "ZK3DLightProcessing";
// Twice the angle in radians: Direct3D's theta and phi are full cone angles.
constexpr float kDegreesToFullConeRadians = 0.034906585f;
constexpr float kColorScale = 0.003921569f;  // 1 / 255
// The flare size envelope's value times this is the quad's half-width, since SetFlareSize puts the
// corners at plus and minus the size: a value of 0.5 gives corners at -10 and 10.
constexpr float kFlareScale = 20.0f;
// How far a distant light's shadow is extruded.
constexpr float kDistantExtrusion = 1000.0f;

// Bound volumes are created, recalculated and released only through this port, so every call on a
// volume goes through the engine context.
CLightSpatial* Spatial() { return GetEngineContext()->ports.lightSpatial.Get(); }

// Alpha is forced to 0xFF and each component goes through UnitToByte: red in bits 16 to 23, green
// in 8 to 15, blue in 0 to 7, the same layout SetColor reads back with shifts 16, 8 and 0.
DWORD PackColor(float red, float green, float blue) {
  return 0xFF000000u | UnitToByte(red) << 16 | UnitToByte(green) << 8 | UnitToByte(blue);
}

// Null for a null object and for one whose interface is not a mesh, so callers test one pointer.
CMeshInterface* MeshOf(CWorldObject* object) {
  return object != nullptr ? dynamic_cast<CMeshInterface*>(object->GetInterface()) : nullptr;
}

// Requires the bounding box at index 1 because every collector later reads that box's corners or
// calls CheckVisibility on it.
bool IsCandidate(CMeshInterface* mesh) {
  return mesh != nullptr && mesh->GetBoundingBox(1) != nullptr && mesh->GetVisibleByCameras() == 1;
}

CMatrix InverseOf(const CMatrix& matrix) {
  CMatrix inverse = CMatrix::Identity();
  matrix.Inverse(&inverse);
  return inverse;
}

CVector3 Normalised(CVector3 v) {
  v.Normalize();
  return v;
}

// A reach measured in the world as a mesh's own space sees it: divided by the smallest scale
// along the mesh's axes, so that a world sphere of that reach fits in it (exactly for a
// matrix that scales, turns and moves; a flat axis reaches everywhere).
float ReachInMeshSpace(float reach, const CMatrix& world) {
  // Rows 0 to 2 are the matrix's axes (translation sits in _41 to _43), so each row's length is
  // the scale along that axis. With scales 2, 4 and 0.5 the smallest is 0.5, and a reach of 10
  // becomes 20 in mesh space.
  float smallest = FLT_MAX;
  for (int row = 0; row < 3; ++row)
    smallest = std::min(smallest, CVector3(world.m[row][0], world.m[row][1], world.m[row][2])
                                      .Length());
  // The negated test also catches a NaN length, and a zero scale is the flat-axis case the comment
  // above names.
  if (!(smallest > 0.0f)) return FLT_MAX;
  // Dividing by a tiny scale can overflow to infinity, so the result is capped at FLT_MAX.
  return std::min(reach / smallest, FLT_MAX);
}

// How far the point lies from the box the corners span (0 inside it).
float DistanceToBox(const CVector4* corners, const CVector3& point) {
  // The box is rebuilt as the corners' minimum and maximum, so the eight corners may come in any
  // order.
  CVector3 low(corners[0]), high(corners[0]);
  for (UINT c = 1; c < 8; ++c) {
    low = {std::min(low.x, corners[c].x), std::min(low.y, corners[c].y),
           std::min(low.z, corners[c].z)};
    high = {std::max(high.x, corners[c].x), std::max(high.y, corners[c].y),
            std::max(high.z, corners[c].z)};
  }
  // Clamping each coordinate into the box gives the box point nearest to the given point. For a
  // box from 0 to 1 and the point (2, 0.5, 0.5), the nearest point is (1, 0.5, 0.5) and the
  // distance is 1.
  const CVector3 nearest(std::clamp(point.x, low.x, high.x), std::clamp(point.y, low.y, high.y),
                         std::clamp(point.z, low.z, high.z));
  return (nearest - point).Length();
}

}  // namespace

// --- construction ---

CLight::CLight(CD3D9RendererInterface* renderer, CEngineLog* log, CScene* scene)
    : TWorldObject(scene, renderer, log, WORLD_OBJECT_LIGHT, GUARD_LIGHT),
      m_dwId(GetEngineContext()->dwLightCounter++) {
  // A light places itself only after a matrix pass.
  m_bPlacementPending = false;
  // Indexed by role value, the same index m_pEnvelopes uses, so each slot gets its own default.
  static constexpr float kDefaults[ENVELOPE_COUNT] = {0.5f, 90.0f, 80.0f, 20.0f,
                                                      FLT_MAX, 1.0f, 1.0f, 1.0f};
  // Every slot gets a constant envelope (0 in the keyed-flag position the loading constructor
  // fills from dwIsEnvelope), so Value never meets an empty slot.
  for (UINT role = 0; role < ENVELOPE_COUNT; ++role)
    m_pEnvelopes[role] = std::make_unique<CEnvelope>(0, nullptr, kDefaults[role]);
  // Capacities start the vectors' reservation; Append raises them in kVisibleListStep steps when a
  // list fills.
  m_VisibleMeshes.reserve(m_dwVisibleMeshCapacity);
  m_VisibleShadowVolumes.reserve(m_dwVisibleShadowVolumeCapacity);
  m_mtxMatrix = CMatrix::Identity();
  m_mtxRotationMatrix = CMatrix::Identity();
}

// Delegates first so every envelope slot exists, then overwrites the fields and replaces the
// envelopes from the record.
CLight::CLight(CD3D9RendererInterface* renderer, CEngineLog* log, CScene* scene,
               const ImportedRecord& record)
    : CLight(renderer, log, scene) {
  m_dwParentNumber = record.dwParentNumber;
  m_dwParentReferenceType = record.dwParentType;
  m_dwTargetNumber = record.dwTargetNumber;
  m_dwTargetType = record.dwTargetType;
  m_dwActive = record.dwActive;
  SetName(record.szName);
  m_dwIsFlare = record.dwIsFlare;
  m_dwFallOffType = record.dwFallOffType;
  m_wNumber = record.wNumber;
  m_wType = record.wType;
  m_vecLightVector = record.vecLightVector;

  struct Made {
    EnvelopeRole role;
    const char* failure;
  };
  // Each entry pairs a role with the message NewOrFatal reports if that envelope cannot be made;
  // creation follows this order, not role order.
  static constexpr Made kOrder[ENVELOPE_COUNT] = {
      {ENVELOPE_INTENSITY, "Can't Create Light Intensity Envelope"},
      {ENVELOPE_CONE_ANGLE, "Can't Create Light Cone Angle Envelope"},
      {ENVELOPE_RANGE, "Can't Create Light Range Envelope"},
      {ENVELOPE_FLARE_SIZE, "Can't Create Light Flare Size Envelope"},
      {ENVELOPE_INNER_CONE_ANGLE, "Can't Create Light Inner Cone Angle Envelope"},
      {ENVELOPE_RED, "Can't Create Light Color (R) Envelope"},
      {ENVELOPE_GREEN, "Can't Create Light Color (G) Envelope"},
      {ENVELOPE_BLUE, "Can't Create Light Color (B) Envelope"},
  };
  for (const Made& made : kOrder) {
    const EnvelopeDescription& description = record.envelopes[made.role];
    // reset frees the default envelope the delegated constructor made.
    m_pEnvelopes[made.role].reset(
        NewOrFatal<CEnvelope>("Error When Updating Light", made.failure, description.dwIsEnvelope,
                              description.pChannel, description.fValue));
  }
  // Without a motion in the record the light keeps its default motion.
  if (record.pMotion != nullptr) record.pMotion->CopyTo(m_Motion);
  m_mtxMatrix = CMatrix::Identity();

  // Zeroes every Direct3D field first. A distant light stops here as a directional light with
  // constant attenuation 1, so it gets no flare quad and no bound volume until FinishLoaded or
  // UpdateHierarchy gives it one.
  m_D3DLight = {};
  if (m_wType == LIGHT_DISTANT) {
    m_D3DLight.Type = D3DLIGHT_DIRECTIONAL;
    m_D3DLight.Attenuation0 = 1.0f;
    return;
  }
  CEnvelope* flare = GetEnvelope(ENVELOPE_FLARE_SIZE);
  // A keyed flare size is stepped to frame 1 so that Value returns a keyed size, not the constant,
  // when FillFlareQuad sizes the quad.
  if (flare->GetIsEnvelope() != 0) flare->CalcStep(1.0f);
  if (m_wType == LIGHT_POINT) {
    m_D3DLight.Type = D3DLIGHT_POINT;
    m_D3DLight.Range = Value(ENVELOPE_RANGE);
    m_D3DLight.Attenuation1 = 1.0f;
  } else if (m_wType == LIGHT_SPOT) {
    // The first hierarchy update turns the record into a spot.
    m_D3DLight.Type = D3DLIGHT_POINT;
    CEnvelope* cone = GetEnvelope(ENVELOPE_CONE_ANGLE);
    // Stepped for the same reason as the flare size, before the range and the cone are read.
    if (cone->GetIsEnvelope() != 0) cone->CalcStep(1.0f);
    m_D3DLight.Range = Value(ENVELOPE_RANGE);
    // The negated test makes a zero, negative or NaN spot range fatal.
    if (!(m_D3DLight.Range > 0.0f))
      FatalErrorWithTitle("Error While Updating File", "Spotlite Range Should Be Set");
    m_D3DLight.Attenuation0 = 1.0f;
  }
  // Any light that is not distant gets a flare quad; only point and spot lights get a bound
  // volume.
  FillFlareQuad();
  if (m_wType == LIGHT_POINT || m_wType == LIGHT_SPOT) CreateBoundVolume();
}

// The texture coordinates give corner 0 (-,-) uv (0,1), corner 1 (-,+) uv (0,0), corner 2 (+,-) uv
// (1,1) and corner 3 (+,+) uv (1,0), the order RenderFlare draws as a two-triangle strip. The quad
// stays white until UpdateHierarchy colours it.
void CLight::FillFlareQuad() {
  SetFlareSize(Value(ENVELOPE_FLARE_SIZE) * kFlareScale);
  for (UINT i = 0; i < 4; ++i) {
    m_FlareQuad[i].u = i < 2 ? 0.0f : 1.0f;
    m_FlareQuad[i].v = i % 2 == 0 ? 1.0f : 0.0f;
  }
  SetFlareColor(0xFFFFFFFF);
}

// Repeats the non-distant part of loading for a light whose type changes later, as SetType does.
// An existing bound volume is kept and recalculated, not created again.
void CLight::FinishLoaded() {
  if (m_wType == LIGHT_DISTANT) return;
  CEnvelope* flare = GetEnvelope(ENVELOPE_FLARE_SIZE);
  if (flare->GetIsEnvelope() != 0) flare->CalcStep(1.0f);
  m_D3DLight.Range = Value(ENVELOPE_RANGE);
  FillFlareQuad();
  if (m_wType != LIGHT_POINT && m_wType != LIGHT_SPOT) return;
  if (m_pBoundVolume == nullptr) CreateBoundVolume();
  RecalculateBoundVolume();
}

CLight::~CLight() {
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- (CLight) Releasing %s\n", m_szName);
  // The volume is released only through the port that created it.
  if (m_pBoundVolume != nullptr) Spatial()->ReleaseBoundVolume(m_pBoundVolume);
}


float CLight::Value(EnvelopeRole role) const { return m_pEnvelopes[role]->GetValue(); }

// Notes the range, cone and type the new volume was built from, so VolumeInputsChanged has a
// baseline.
void CLight::CreateBoundVolume() {
  m_pBoundVolume = Spatial()->CreateBoundVolume(this);
  NoteVolumeInputs();
}

void CLight::RecalculateBoundVolume() {
  // The inputs are noted even when no volume exists, so the next comparison starts from the
  // current values.
  if (m_pBoundVolume != nullptr) Spatial()->RecalculateBoundVolume(m_pBoundVolume, this);
  NoteVolumeInputs();
}

void CLight::NoteVolumeInputs() {
  m_fVolumeRange = Value(ENVELOPE_RANGE);
  m_fVolumeConeAngle = Value(ENVELOPE_CONE_ANGLE);
  m_wVolumeType = m_wType;
}

// The cone counts only for spots. A range keyed from 10 to 12 between passes returns true and
// PrepareMatrices rebuilds the volume.
bool CLight::VolumeInputsChanged() const {
  if (m_wType != m_wVolumeType || Value(ENVELOPE_RANGE) != m_fVolumeRange) return true;
  return m_wType == LIGHT_SPOT && Value(ENVELOPE_CONE_ANGLE) != m_fVolumeConeAngle;
}

void CLight::SetFlareSize(float size) {
  // The corner order (-,-), (-,+), (+,-), (+,+) matches the texture coordinates FillFlareQuad
  // sets.
  static constexpr float kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (UINT i = 0; i < 4; ++i) {
    m_FlareQuad[i].x = kSigns[i][0] * size;
    m_FlareQuad[i].y = kSigns[i][1] * size;
  }
}

void CLight::SetFlareColor(DWORD color) {
  for (FlareVertex& vertex : m_FlareQuad) vertex.dwDiffuse = color;
}

// --- plain operations ---

CWorldObjectInterface* CLight::GetTargetObject(UINT /*ignored*/) {
  CWorldObject* target = m_Target.Get();
  // Null both for no target and for a target whose type IsKnownType refuses.
  if (target == nullptr || !IsKnownType(target->GetWorldObjectType())) return nullptr;
  return target->GetInterface();
}

CSceneInterface* CLight::GetParentScene() { return m_pScene; }

CEnvelopeInterface* CLight::GetFlareSizeEnvelope(UINT) { return GetEnvelope(ENVELOPE_FLARE_SIZE); }
CEnvelopeInterface* CLight::GetConeAngleEnvelope(UINT) { return GetEnvelope(ENVELOPE_CONE_ANGLE); }
CEnvelopeInterface* CLight::GetRangeEnvelope(UINT) { return GetEnvelope(ENVELOPE_RANGE); }
CEnvelopeInterface* CLight::GetIntensityEnvelope(UINT) { return GetEnvelope(ENVELOPE_INTENSITY); }

// Packs the diffuse, which UpdateHierarchy sets to colour times intensity, so the result includes
// intensity, unlike the values SetColor writes.
UINT CLight::GetColor() {
  return PackColor(m_D3DLight.Diffuse.r, m_D3DLight.Diffuse.g, m_D3DLight.Diffuse.b);
}

CVector3* CLight::GetColorVector(CVector3* out) {
  if (out != nullptr) *out = {m_D3DLight.Diffuse.r, m_D3DLight.Diffuse.g, m_D3DLight.Diffuse.b};
  return out;
}

void CLight::SetName(const char* name) {
  CopyName(m_szName, name);
}

// Flag 0 takes the origin through m_mtxMatrix as the last update left it (parent included); flag 1
// is the light's own position from explicit values or motion. Neither flag updates the matrices
// first.
void CLight::GetPosition(CVector3* out, UINT flag) {
  if (out == nullptr) return;
  switch (flag) {
    case 0:
      *out = CVector3() * m_mtxMatrix;
      break;
    case 1:
      *out = GetLocalPosition(*this, m_Motion);
      break;
    default:
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Unknown FLAG For CLight::GetPosition\n");
  }
}

void CLight::GetRotation(CVector3* out, UINT flag) {
  if (out == nullptr) return;
  if (flag != 0 && flag != 1) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Unknown FLAG For CLight::GetRotation\n");
    return;
  }
  *out = GetLocalRotation(*this, m_Motion);
  CWorldObject* parent = GetParent();
  if (flag == 1 || parent == nullptr) return;
  CVector3 parentRotation;
  if (!GetParentRotation(parent, &parentRotation)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - CMesh Parent's Type Unknown\n");
    return;
  }
  *out = *out + parentRotation;
}

void CLight::SetParentObject(CWorldObjectInterface* parent) {
  // Parenting a light to itself is refused, and any parent it had is cleared as well.
  if (parent != nullptr && FromInterface(parent) == this) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Can't Parent Item To Itself: %s\n", m_szName);
    CWorldObject::SetParent(nullptr);
    return;
  }
  CWorldObject::SetParent(parent);
}

void CLight::SetTargetObject(CWorldObjectInterface* target) {
  SetTargetLink(target, m_Target, m_dwTargetType);
}

CMotion* CLight::GetMotion(float frame) {
  // The motion is evaluated only when the frame differs from its last one, so repeated calls in
  // one frame cost nothing.
  if (m_Motion.GetLastFrame() != frame) m_Motion.Evaluate(frame);
  return &m_Motion;
}

CWorldObjectInterface* CLight::GetTopmostParent() { return GetTopmostParentInterface(this); }

// Each byte is scaled by 1/255: 0x00FF8000 gives red 1, green 128/255 (about 0.502) and blue 0. A
// keyed component is refused with a warning, while the others are still set.
void CLight::SetColor(UINT color) {
  static constexpr struct {
    EnvelopeRole role;
    UINT shift;
    const char* name;
  } kComponents[] = {{ENVELOPE_RED, 16, "Red"}, {ENVELOPE_GREEN, 8, "Green"}, {ENVELOPE_BLUE, 0, "Blue"}};
  for (const auto& component : kComponents) {
    CEnvelope* envelope = GetEnvelope(component.role);
    if (envelope->GetIsEnvelope() == 0) {
      envelope->SetValue(static_cast<float>((color >> component.shift) & 0xFF) * kColorScale);
    } else {
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Can't Set %s Color For The Light %s, Because It's An Envelope\n",
            component.name, m_szName);
    }
  }
}

void CLight::SetType(WORD type) {
  // Indexed by the type value, so the table follows the order of the type values up to LIGHT_SPOT.
  // A larger type keeps the old Direct3D type but still becomes m_wType.
  static constexpr D3DLIGHTTYPE kD3DTypes[] = {D3DLIGHT_DIRECTIONAL, D3DLIGHT_POINT, D3DLIGHT_SPOT};
  if (type <= LIGHT_SPOT) {
    m_D3DLight.Type = kD3DTypes[type];
    m_D3DLight.Attenuation0 = 1.0f;
  }
  m_wType = type;
  // A light a script makes is finished as a loaded one is: cameras see point and spot lights
  // only through their bound volume, and a still light shows its new type only when told.
  if (type == LIGHT_POINT || type == LIGHT_SPOT) FinishLoaded();
  GetGuard()->Force();
}

// The flags follow the order Clone uses (position, rotation, scale, quaternion), so only explicit
// position and rotation are cleared.
void CLight::RemoveAdditionalTransformation() { ClearExplicitValues(true, true, false, false); }

void CLight::GetUpdateInputs(CUpdateInputs* inputs) {
  inputs->pParent = GetParent();
  inputs->pTarget = m_Target.Get();
  inputs->pMotion = &m_Motion;
  // All eight envelopes are reported, whatever the light's type.
  for (const auto& envelope : m_pEnvelopes) inputs->AddEnvelope(envelope.get());
}

// --- matrices ---

void CLight::GetDirection(CVector3* out) const {
  if (out == nullptr) return;
  // A point light has no direction and reports the zero vector.
  if (m_wType == LIGHT_SPOT || m_wType == LIGHT_DISTANT)
    *out = CVector3(0.0f, 0.0f, 1.0f) * m_mtxRotationMatrix;
  else
    *out = {};
}

void CLight::SetFrame(float frame, UINT recurse) { PinOrFollowFrame(frame, recurse); }

// Builds the placement without touching the light's own matrices: scale first (explicit, else the
// motion's scale channels when there are at least seven), then rotation, then translation, then
// the parent's placement. A child whose light is not prepared for a frame reaches this through
// UpdateHierarchy.
void CLight::MotionToMatrix(CMatrix* out, float frame) {
  if (out == nullptr) return;
  CMatrix matrix = CMatrix::Identity();
  if (HasExplicitScale()) {
    const CVector3& scale = GetExplicitScale();
    matrix.Scale(scale.x, scale.y, scale.z);
  } else if (m_Motion.GetNumberOfChannels() >= 7) {
    matrix.Scale(m_Motion.GetChannel(MOTION_SCALE_X)->GetValue(),
                 m_Motion.GetChannel(MOTION_SCALE_Y)->GetValue(),
                 m_Motion.GetChannel(MOTION_SCALE_Z)->GetValue());
  }
  // An explicit quaternion is used only when explicit rotation is also set; otherwise the Euler
  // angles turn about Z, then X by y, then Y by x, as PrepareMatrices does.
  if (HasExplicitRotation() && HasExplicitQuaternion()) {
    MultiplyByQuaternionRotation(&matrix, GetExplicitQuaternion());
  } else {
    const CVector3 rotation = GetLocalRotation(*this, m_Motion);
    matrix.RotateZ(rotation.z);
    matrix.RotateX(rotation.y);
    matrix.RotateY(rotation.x);
  }
  const CVector3 position = GetLocalPosition(*this, m_Motion);
  matrix.Move(position.x, position.y, position.z);
  ApplyParentPlacement(&matrix, frame);
  *out = matrix;
}

void CLight::PrepareMatrices(float frame) {
  // A light not following the frame is placed at its pinned frame m_fFrameSet.
  if (m_dwFollowFrame == 0) frame = m_fFrameSet;
  // Only when AskForMatrixPass allows a pass are the motion and envelopes evaluated; otherwise the
  // matrices from the last pass stay, but the frame stamps below are still renewed.
  if (AskForMatrixPass(frame, &m_dwChanged)) {
    m_Motion.Evaluate(frame);
    m_mtxView = CMatrix::Identity();
    const CVector3 position = GetLocalPosition(*this, m_Motion);
    if (m_wType == LIGHT_SPOT || m_wType == LIGHT_DISTANT) {
      const CVector3 rotation = GetLocalRotation(*this, m_Motion);
      m_mtxMatrix.SetRotateZ(rotation.z);
      m_mtxMatrix.RotateX(rotation.y);
      m_mtxMatrix.RotateY(rotation.x);
      // The rotation matrix is taken before the translation, so it only turns. A distant light
      // gets no translation at all.
      m_mtxRotationMatrix = m_mtxMatrix;
      if (m_wType == LIGHT_SPOT) m_mtxMatrix.Move(position.x, position.y, position.z);
    } else {
      // Point lights and any other type take position only; SetMove replaces the whole matrix.
      m_mtxMatrix.SetMove(position.x, position.y, position.z);
      // The parent's rotation is multiplied in at every recomputation, so it starts afresh.
      m_mtxRotationMatrix = CMatrix::Identity();
    }
    // These are stepped on every pass; the cones are stepped only for spots, so a point light's
    // cone value is left as it was.
    static constexpr EnvelopeRole kAlwaysStepped[] = {ENVELOPE_INTENSITY, ENVELOPE_FLARE_SIZE,
                                                      ENVELOPE_RANGE, ENVELOPE_RED,
                                                      ENVELOPE_GREEN, ENVELOPE_BLUE};
    for (EnvelopeRole role : kAlwaysStepped) GetEnvelope(role)->CalcStep(frame);
    if (m_wType == LIGHT_SPOT) {
      GetEnvelope(ENVELOPE_CONE_ANGLE)->CalcStep(frame);
      GetEnvelope(ENVELOPE_INNER_CONE_ANGLE)->CalcStep(frame);
    }
    // Keyed, or set by a script: the volume follows the range and cone the light has now.
    if ((m_wType == LIGHT_POINT || m_wType == LIGHT_SPOT) && VolumeInputsChanged())
      RecalculateBoundVolume();
  }
  // m_fFrameEvaluated at -1 lets the next UpdateHierarchy run once for this frame.
  m_fFramePrepared = frame;
  m_fFrameEvaluated = -1.0f;
}

// A NaN range also fails the test and comes back as kMaxRange. The warning is logged on every call
// that caps the range.
float CLight::ClampedRange() {
  const float range = Value(ENVELOPE_RANGE);
  if (range <= kMaxRange) return range;
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "WARNING!!! - Light (%s From %s) Range Exceeded Maximum Acceptable Value, Will Be "
        "Rounded\n",
        m_szName, m_pScene != nullptr ? m_pScene->GetName() : "");
  return kMaxRange;
}

void CLight::UpdateHierarchy(float frame) {
  // A target that hangs below this light asks for the light's matrix while the light asks for
  // the target's position: the inner request takes the matrices as they stand.
  if (m_fFrameEvaluated != -1.0f || m_bInHierarchyPass) return;
  // A pinned frame overrides the requested one, matching PrepareMatrices.
  if (m_fFrameSet != -1.0f) frame = m_fFrameSet;
  // Frame -1 means no frame: nothing is placed, but m_fFrameEvaluated is still set below.
  if (frame != -1.0f && TakePlacement()) {
    m_bInHierarchyPass = true;
    // The Direct3D colour is colour times intensity, while the flare takes the colour alone. Red
    // 1, green 0.5, blue 0 and intensity 2 give a diffuse of (2, 1, 0) and a flare packed from (1,
    // 0.5, 0).
    const float red = Value(ENVELOPE_RED), green = Value(ENVELOPE_GREEN),
                blue = Value(ENVELOPE_BLUE), intensity = Value(ENVELOPE_INTENSITY);
    SetFlareColor(PackColor(red, green, blue));
    m_D3DLight.Diffuse = {red * intensity, green * intensity, blue * intensity, 1.0f};
    m_D3DLight.Specular = m_D3DLight.Diffuse;

    if (CWorldObject* parent = GetParent()) {
      // A parent prepared for this frame gives its finished matrices, which may run its own
      // hierarchy update. Otherwise its placement is built from its motion. Products are child
      // times parent, for row vectors.
      if (parent->GetFramePrepared() == frame) {
        m_mtxMatrix = m_mtxMatrix * *parent->GetMatrix(frame);
        m_mtxRotationMatrix = m_mtxRotationMatrix * *parent->GetRotationMatrix(frame);
      } else {
        CMatrix placement;
        parent->MotionToMatrix(&placement, frame);
        m_mtxMatrix = m_mtxMatrix * placement;
        // Clearing the translation row leaves a pure turn for the rotation product.
        placement._41 = placement._42 = placement._43 = 0.0f;
        m_mtxRotationMatrix = m_mtxRotationMatrix * placement;
      }
    }

    switch (m_wType) {
      case LIGHT_SPOT:
        UpdateSpot(frame);
        break;
      case LIGHT_DISTANT:
        // The direction is +Z turned by the rotation and normalised, and the view is the inverse
        // of the placement.
        m_vecLightVector = Normalised(CVector3(0.0f, 0.0f, 1.0f) * m_mtxRotationMatrix);
        m_D3DLight.Direction = {m_vecLightVector.x, m_vecLightVector.y, m_vecLightVector.z};
        m_mtxView = InverseOf(m_mtxMatrix);
        m_mtxProjection = CMatrix::Identity();
        m_D3DLight.Type = D3DLIGHT_DIRECTIONAL;
        break;
      case LIGHT_POINT:
        // The Direct3D range is capped, but the projection uses the raw range. The attenuation
        // gives 1 / (0.25 + 0.25 d): at distance 2 the light is scaled by 1 / 0.75, about 1.33.
        m_vecLightVector = CVector3() * m_mtxMatrix;
        m_D3DLight.Position = {m_vecLightVector.x, m_vecLightVector.y, m_vecLightVector.z};
        m_D3DLight.Range = ClampedRange();
        m_D3DLight.Attenuation0 = 0.25f;
        m_D3DLight.Attenuation1 = 0.25f;
        m_D3DLight.Attenuation2 = 0.0f;
        m_mtxView = InverseOf(m_mtxMatrix);
        SetPointProjection(kNearPlane, Value(ENVELOPE_RANGE));
        m_D3DLight.Type = D3DLIGHT_POINT;
        break;
      // Types beyond the three named ones keep whatever Direct3D type they had and only get a
      // position and view.
      default:
        m_vecLightVector = CVector3() * m_mtxMatrix;
        m_D3DLight.Position = {m_vecLightVector.x, m_vecLightVector.y, m_vecLightVector.z};
        m_mtxView = InverseOf(m_mtxMatrix);
        m_mtxProjection = CMatrix::Identity();
    }
    // Keyed, or set by a script: the quad follows the size wherever the light has one (a distant
    // light gets its quad from a keyed size only).
    if (GetEnvelope(ENVELOPE_FLARE_SIZE)->GetIsEnvelope() != 0 || m_wType != LIGHT_DISTANT)
      SetFlareSize(Value(ENVELOPE_FLARE_SIZE) * kFlareScale);
    m_bInHierarchyPass = false;
  }
  // Set even when nothing was placed, so later GetMatrix calls in the same frame return at once.
  m_fFrameEvaluated = frame;
}

void CLight::UpdateSpot(float frame) {
  // The eye comes from the placement, parent included, before BuildViewMatrix replaces m_mtxMatrix
  // and m_mtxRotationMatrix.
  const CVector3 eye = CVector3() * m_mtxMatrix;
  CVector3 lookAt;
  // Without a null or mesh target the spot shines along its own Z axis.
  if (!GetTargetPosition(m_Target.Get(), frame, &lookAt))
    lookAt = CVector3(0.0f, 0.0f, 1.0f) * m_mtxMatrix;
  // The bank channel, negated, becomes the roll about the line of sight.
  const float bank = GetMotion(frame)->GetChannel(MOTION_BANK)->GetValue();
  BuildViewMatrix(eye, lookAt, -bank);

  // Read after BuildViewMatrix, so the direction follows the look-at target, not the motion's
  // rotation.
  m_vecLightVector = Normalised(CVector3(0.0f, 0.0f, 1.0f) * m_mtxRotationMatrix);
  m_D3DLight.Direction = {m_vecLightVector.x, m_vecLightVector.y, m_vecLightVector.z};
  m_D3DLight.Position = {eye.x, eye.y, eye.z};
  m_D3DLight.Attenuation0 = 0.25f;
  m_D3DLight.Attenuation1 = 0.25f;
  m_D3DLight.Attenuation2 = 0.0f;
  m_D3DLight.Range = ClampedRange();
  float cone = Value(ENVELOPE_CONE_ANGLE);
  if (cone > kMaxConeAngle) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Light (%s) Cone Exceeded Maximum Acceptable Value, Will Be Rounded\n",
          m_szName);
    cone = kMaxConeAngle;
  }
  // Direct3D refuses a spot whose cones are not 0 <= theta <= phi: the default inner angle (80)
  // already lies beyond the held cone (70), and a keyed cone may swing below 0.
  m_D3DLight.Phi = std::max(cone, 0.0f) * kDegreesToFullConeRadians;
  m_D3DLight.Falloff = 1.0f;
  m_D3DLight.Type = D3DLIGHT_SPOT;
  m_D3DLight.Theta = std::clamp(
      (cone - Value(ENVELOPE_INNER_CONE_ANGLE)) * kDegreesToFullConeRadians, 0.0f, m_D3DLight.Phi);
  // The held cone, as Direct3D lights it: at 90 degrees the projection would be flat and the
  // spot's frustum culling would see nothing.
  SetSpotProjection(kNearPlane, Value(ENVELOPE_RANGE), cone);
}

// For row vectors, the view moves the eye to the origin and then turns by the look rotation. The
// placement is the view's inverse, and the rotation matrix is the look rotation's inverse.
void CLight::BuildViewMatrix(const CVector3& eye, const CVector3& lookAt, float roll) {
  ComputeLookRotation(eye, lookAt, roll, &m_mtxLookRotation);
  CMatrix translation;
  translation.SetMove(-eye.x, -eye.y, -eye.z);
  m_mtxView = translation * m_mtxLookRotation;
  m_mtxRotationMatrix = InverseOf(m_mtxLookRotation);
  m_mtxMatrix = InverseOf(m_mtxView);
}

// _11 and _22 are the cotangent of the half angle: 45° gives 1. Depth maps near to 0 and far to 1:
// with near 1 and far 11, _33 is 1.1 and _43 is -1.1. A zero sine or equal planes leaves the old
// projection.
void CLight::SetSpotProjection(float nearPlane, float farPlane, float angleDegrees) {
  const float angle = angleDegrees * static_cast<float>(M_PI / 180.0);
  const float sine = std::sin(angle);
  if (sine == 0.0f || farPlane == nearPlane) return;
  m_mtxProjection = CMatrix();
  m_mtxProjection._11 = m_mtxProjection._22 = std::cos(angle) / sine;
  m_mtxProjection._33 = farPlane / (farPlane - nearPlane);
  m_mtxProjection._34 = 1.0f;
  m_mtxProjection._43 = nearPlane * farPlane / (nearPlane - farPlane);
}

// The same depth mapping as the spot's with a unit scale, a field of view of 90° on each axis.
void CLight::SetPointProjection(float nearPlane, float farPlane) {
  if (farPlane == nearPlane) return;
  m_mtxProjection = CMatrix();
  m_mtxProjection._11 = m_mtxProjection._22 = 1.0f;
  m_mtxProjection._33 = farPlane / (farPlane - nearPlane);
  m_mtxProjection._34 = 1.0f;
  m_mtxProjection._43 = nearPlane * farPlane / (nearPlane - farPlane);
}

// Maps the box from low to high onto x and y from -1 to 1 and z from 0 to 1: x = low.x gives 2
// low.x / size.x - (low.x + high.x) / size.x = -1. A flat or inverted box leaves the old
// projection.
void CLight::SetDirectionalProjection(const CVector3& low, const CVector3& high) {
  const CVector3 size = high - low;
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) return;
  m_mtxProjection = CMatrix::Identity();
  m_mtxProjection._11 = 2.0f / size.x;
  m_mtxProjection._22 = 2.0f / size.y;
  m_mtxProjection._33 = 1.0f / size.z;
  m_mtxProjection._41 = -(low.x + high.x) / size.x;
  m_mtxProjection._42 = -(low.y + high.y) / size.y;
  m_mtxProjection._43 = -low.z / size.z;
}

// Both accessors update first and return pointers to members that the next update overwrites.
CMatrix* CLight::GetMatrix(float frame) {
  UpdateHierarchy(frame);
  return &m_mtxMatrix;
}

CMatrix* CLight::GetRotationMatrix(float frame) {
  UpdateHierarchy(frame);
  return &m_mtxRotationMatrix;
}

// --- clone ---

UINT CLight::Clone(CLightInterface** out) {
  // The new light gets a fresh id and default envelopes from the base constructor. It is handed
  // out and added to the scene before its fields are copied.
  auto* clone =
      new CLight(static_cast<CD3D9RendererInterface*>(m_pRendererContext), m_pLog, m_pScene);
  if (out != nullptr) *out = clone;
  if (m_pScene != nullptr) m_pScene->AppendWorldObject(clone);

  clone->m_D3DLight = m_D3DLight;
  m_Motion.CopyTo(clone->m_Motion);
  // Set through the base, skipping SetParentObject's self-parent check.
  clone->CWorldObject::SetParent(GetParentObject(0));
  clone->m_Target.Set(m_Target.Get());
  // A full copy: the clone shines with the same envelopes, keyed or constant.
  for (UINT role = 0; role < ENVELOPE_COUNT; ++role) {
    CEnvelope& source = *m_pEnvelopes[role];
    clone->m_pEnvelopes[role] =
        std::make_unique<CEnvelope>(source.GetIsEnvelope(), &source.Channel(), source.GetValue());
  }
  clone->m_VisibleMeshes = m_VisibleMeshes;
  // The clone keeps the larger capacity, so copying the lists raises no warning.
  clone->m_dwVisibleMeshCapacity = std::max(clone->m_dwVisibleMeshCapacity, m_dwVisibleMeshCapacity);
  clone->m_VisibleShadowVolumes = m_VisibleShadowVolumes;
  clone->m_dwVisibleShadowVolumeCapacity =
      std::max(clone->m_dwVisibleShadowVolumeCapacity, m_dwVisibleShadowVolumeCapacity);
  clone->m_fVisibilityStamp = m_fVisibilityStamp;
  std::memcpy(clone->m_FlareQuad, m_FlareQuad, sizeof m_FlareQuad);
  std::memcpy(clone->m_szName, m_szName, sizeof m_szName);
  clone->SetExplicitPosition(GetExplicitPosition());
  clone->SetExplicitRotation(GetExplicitRotation());
  clone->SetExplicitScale(GetExplicitScale());
  // Every explicit value is copied, then those the source has not set are cleared, so the clone's
  // flags match the source's.
  const float* quaternion = GetExplicitQuaternion();
  clone->SetExplicitQuaternion(quaternion[0], quaternion[1], quaternion[2], quaternion[3]);
  clone->ClearExplicitValues(!HasExplicitPosition(), !HasExplicitRotation(), !HasExplicitScale(),
                             !HasExplicitQuaternion());
  clone->m_vecLightVector = m_vecLightVector;
  clone->m_mtxMatrix = m_mtxMatrix;
  clone->m_mtxRotationMatrix = m_mtxRotationMatrix;
  clone->m_mtxProjection = m_mtxProjection;
  clone->m_mtxView = m_mtxView;
  clone->m_mtxLookRotation = m_mtxLookRotation;
  clone->m_fFrameSet = m_fFrameSet;
  clone->m_fFramePrepared = m_fFramePrepared;
  clone->m_fFrameEvaluated = m_fFrameEvaluated;
  clone->m_dwFallOffType = m_dwFallOffType;
  clone->m_dwParentNumber = m_dwParentNumber;
  clone->m_dwParentReferenceType = m_dwParentReferenceType;
  clone->m_dwTargetNumber = m_dwTargetNumber;
  clone->m_dwTargetType = m_dwTargetType;
  clone->m_wType = m_wType;
  clone->m_wNumber = m_wNumber;
  clone->m_dwIsFlare = m_dwIsFlare;
  clone->m_dwActive = m_dwActive;
  clone->m_dwChanged = m_dwChanged;
  clone->m_dwFollowFrame = m_dwFollowFrame;
  // Only the user data pointer and the two values are copied; both lights then point at the same
  // data.
  void* data;
  UINT value1, value2;
  CWorldObject::GetUserDefinedData(&data, &value1, &value2);
  clone->CWorldObject::SetUserDefinedData(data, value1, value2);
  // The clone gets a volume of its own when the source has one, and 1 is returned on every path.
  if (m_pBoundVolume != nullptr) clone->CreateBoundVolume();
  return 1;
}

// --- visibility lists ---

void CLight::ClearVisibleLists() {
  m_VisibleMeshes.clear();
  m_VisibleShadowVolumes.clear();
  // A stamp of -1 marks the lists as belonging to no frame.
  m_fVisibilityStamp = -1.0f;
}

void CLight::ForgetVisibleMesh(CWorldObject* mesh) {
  // Every occurrence is removed from both lists.
  std::erase(m_VisibleMeshes, mesh);
  std::erase(m_VisibleShadowVolumes, mesh);
}

CWorldObject* CLight::GetVisibleMesh(UINT index) const {
  return index < m_VisibleMeshes.size() ? m_VisibleMeshes[index] : nullptr;
}

CWorldObject* CLight::GetVisibleShadowVolume(UINT index) const {
  return index < m_VisibleShadowVolumes.size() ? m_VisibleShadowVolumes[index] : nullptr;
}

void CLight::Append(std::vector<CWorldObject*>& list, UINT& capacity, CWorldObject* mesh,
                    const char* warning) {
  // With capacity C full, the next append raises it to C + kVisibleListStep, logs that number and
  // reserves for it.
  if (list.size() >= capacity) {
    capacity += kVisibleListStep;
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, warning, capacity);
    list.reserve(capacity);
  }
  list.push_back(mesh);
}

void CLight::UpdateVisibleLists(float frame) {
  ClearVisibleLists();
  // Without a scene or an active camera both lists stay empty, yet the stamp still becomes this
  // frame.
  if (m_pScene != nullptr && m_pScene->GetActiveCameraObject() != nullptr) {
    if (m_wType == LIGHT_DISTANT)
      CollectForDistantLight();
    else if (m_wType == LIGHT_POINT)
      CollectForPointLight();
    else if (m_wType == LIGHT_SPOT)
      CollectForSpotLight();
  }
  m_fVisibilityStamp = frame;
}

static const char* const kMeshesWarning =
    "WARNING!!! - Increasing Light's Visible Meshes Buffer To: %i\n";
static const char* const kShadowVolumesWarning =
    "WARNING!!! - Increasing Light's Visible-Shadow-Volumes-At-Camera-View Buffer To: %i\n";

void CLight::CollectForDistantLight() {
  CCamera* camera = m_pScene->GetActiveCameraObject();
  // A distant light has no range, so every mesh the camera sees is lit.
  for (UINT i = 0; i < camera->GetNumberOfVisibleMeshes(); ++i)
    Append(m_VisibleMeshes, m_dwVisibleMeshCapacity, camera->GetVisibleMesh(i), kMeshesWarning);

  // w is 0, so adding the extrusion to a corner with w 1 moves it without changing w.
  const CVector4 extrusion(m_D3DLight.Direction.x * kDistantExtrusion,
                           m_D3DLight.Direction.y * kDistantExtrusion,
                           m_D3DLight.Direction.z * kDistantExtrusion, 0.0f);
  const CMatrix viewProjection =
      *camera->GetCurrentWorld2CameraMatrix() * *camera->GetProjectionMatrix();
  for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
    CWorldObject* object = m_pScene->GetMeshObject(i);
    CMeshInterface* mesh = MeshOf(object);
    if (!IsCandidate(mesh) || mesh->GetCanCastShadowVolume() == 0) continue;
    const CVector4* corners = mesh->GetBoundingBox(1)->GetPoints();
    if (corners == nullptr) continue;
    const CMatrix& world = *mesh->GetMatrix(mesh->GetFrame());
    CVector4 projected[8], extruded[8];
    for (UINT c = 0; c < 8; ++c) {
      // The direction is the world's: the corners are taken there before they are extruded.
      const CVector4 corner = CVector4(corners[c].x, corners[c].y, corners[c].z, 1.0f) * world;
      projected[c] = corner * viewProjection;
      extruded[c] = (corner + extrusion) * viewProjection;
      // Dividing by |w| instead of w keeps the signs of x, y and z for points behind the camera.
      for (CVector4* p : {&projected[c], &extruded[c]}) {
        const float w = std::fabs(p->w);
        p->x /= w;
        p->y /= w;
        p->z /= w;
      }
    }
    // A mesh is kept when any segment from a corner to its extruded copy shows on screen.
    if (CCamera::AnySegmentVisible(projected, extruded) == 1)
      Append(m_VisibleShadowVolumes, m_dwVisibleShadowVolumeCapacity, object,
             kShadowVolumesWarning);
  }
}

// Bounds, in mesh space, each corner and the same corner pushed away from the light by length. A
// corner at (1,0,0) with the light at the origin and length 5 adds (6,0,0). The camera then tests
// that box under the mesh's world matrix.
bool CLight::ExtrudedBoxVisible(const CVector4* corners,
                                const CVector3& origin, float length,
                                const CMatrix& world) const {
  CVector3 minimum(FLT_MAX, FLT_MAX, FLT_MAX), maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  auto include = [&](const CVector3& p) {
    minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
    maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
  };
  for (UINT c = 0; c < 8; ++c) {
    const CVector3 corner(corners[c]);
    include(corner);
    include(corner + Normalised(corner - origin) * length);
  }
  return m_pScene->GetActiveCameraObject()->IsBoxVisible(minimum, maximum, world) == 1;
}

void CLight::CollectForPointLight() {
  CCamera* camera = m_pScene->GetActiveCameraObject();
  CVector3 position;
  // The world position from the matrices the last update left.
  GetPosition(&position, 0);
  const float range = Value(ENVELOPE_RANGE);
  for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
    CWorldObject* object = m_pScene->GetMeshObject(i);
    CMeshInterface* mesh = MeshOf(object);
    if (!IsCandidate(mesh)) continue;
    const CMatrix world = *mesh->GetMatrix(mesh->GetFrame());
    // The light is brought into mesh space so the box corners need no transforming.
    const CVector3 local = position * InverseOf(world);
    const CVector4* corners = mesh->GetBoundingBox(1)->GetPoints();
    if (corners == nullptr) continue;
    // The light reaches a mesh whose box comes within its range anywhere, not only at a corner.
    const float reach = ReachInMeshSpace(range, world);
    // The negated test also drops a NaN distance. A mesh scaled by 2 with range 10 has a reach of
    // 5, so a box 3 units away in mesh space (6 in the world) is kept.
    if (!(DistanceToBox(corners, local) <= reach)) continue;
    if (camera->IsMeshVisible(object) == 1)
      Append(m_VisibleMeshes, m_dwVisibleMeshCapacity, object, kMeshesWarning);
    // A shadow volume is tested whether or not the camera sees the mesh itself.
    if (mesh->GetCanCastShadowVolume() != 0 &&
        ExtrudedBoxVisible(corners, local, reach, world))
      Append(m_VisibleShadowVolumes, m_dwVisibleShadowVolumeCapacity, object,
             kShadowVolumesWarning);
  }
}

void CLight::CollectForSpotLight() {
  CCamera* camera = m_pScene->GetActiveCameraObject();
  CVector3 position;
  GetPosition(&position, 0);
  const float range = Value(ENVELOPE_RANGE);
  // View times projection takes world points into the spot's clip space; each mesh prepends its
  // world matrix.
  const CMatrix lightClip = m_mtxView * m_mtxProjection;
  for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
    CWorldObject* object = m_pScene->GetMeshObject(i);
    CMeshInterface* mesh = MeshOf(object);
    if (!IsCandidate(mesh)) continue;
    const CMatrix world = *mesh->GetMatrix(mesh->GetFrame());
    CMatrix clip = world * lightClip;
    // Meshes outside the spot's frustum are neither lit nor shadowing.
    if (mesh->GetBoundingBox(1)->CheckVisibility(clip) != 1) continue;
    if (camera->IsMeshVisible(object) == 1)
      Append(m_VisibleMeshes, m_dwVisibleMeshCapacity, object, kMeshesWarning);
    const CVector4* corners = mesh->GetBoundingBox(1)->GetPoints();
    if (mesh->GetCanCastShadowVolume() == 0 || corners == nullptr) continue;
    const CVector3 local = position * InverseOf(world);
    // w is 0, so the inverse rotation turns the light direction into mesh space without moving it.
    const CVector4 turned =
        CVector4(m_vecLightVector.x, m_vecLightVector.y, m_vecLightVector.z, 0.0f) *
        InverseOf(*mesh->GetRotationMatrix(mesh->GetFrame()));
    const CVector3 normal = Normalised(CVector3(turned.x, turned.y, turned.z));
    bool inFront = true;
    // All eight corners must lie on or ahead of the plane through the light square to its
    // direction. With direction (0,0,1) and the light at the origin, one corner with negative z
    // rejects the mesh.
    for (UINT c = 0; c < 8 && inFront; ++c)
      inFront = dot(CVector3(corners[c]) - local, normal) >= 0.0f;
    if (inFront && ExtrudedBoxVisible(corners, local, ReachInMeshSpace(range, world), world))
      Append(m_VisibleShadowVolumes, m_dwVisibleShadowVolumeCapacity, object,
             kShadowVolumesWarning);
  }
}

// --- gizmo ---

void CLight::DrawHelper() {
  auto* renderer = static_cast<CD3D9RendererInterface*>(m_pRendererContext);
  // Types beyond LIGHT_SPOT draw nothing.
  if (renderer == nullptr || m_wType > LIGHT_SPOT) return;
  constexpr DWORD kGizmoColour = 0x80FFFFC0;
  // The lamp of distant and spot lights: a box open towards +Z and the rim of its mouth.
  static constexpr float kLamp[12][3] = {
      {-0.75f, -0.75f, 1.0f}, {-0.75f, -0.75f, -1.0f}, {0.75f, -0.75f, -1.0f},
      {0.75f, -0.75f, 1.0f},  {-0.75f, 0.75f, 1.0f},   {-0.75f, 0.75f, -1.0f},
      {0.75f, 0.75f, -1.0f},  {0.75f, 0.75f, 1.0f},    {-1.25f, -1.0f, 1.25f},
      {-1.25f, 1.0f, 1.25f},  {1.25f, -1.0f, 1.25f},   {1.25f, 1.0f, 1.25f}};
  static constexpr WORD kLampLines[18][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                             {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
                                             {0, 8}, {4, 9}, {3, 10}, {7, 11}, {8, 9}, {10, 11}};
  static constexpr float kAxes[6][3] = {{-0.75f, 0, 0}, {0.75f, 0, 0}, {0, -0.75f, 0},
                                        {0, 0.75f, 0},  {0, 0, -0.75f}, {0, 0, 0.75f}};

  std::vector<FlareVertex> vertices;
  std::vector<WORD> indices;
  auto vertex = [&](float x, float y, float z) {
    vertices.push_back({x, y, z, kGizmoColour, 0, 0.0f, 0.0f});
  };
  // A point light is three crossing axis lines of length 1.5, giving three lines in all.
  if (m_wType == LIGHT_POINT) {
    for (const auto& p : kAxes) vertex(p[0], p[1], p[2]);
    indices = {0, 1, 2, 3, 4, 5};
  } else {
    for (const auto& p : kLamp) vertex(p[0], p[1], p[2]);
    // Twelve box edges, four spokes to the rim and two rim lines make 18 lines from the 12 lamp
    // vertices.
    for (const auto& line : kLampLines) indices.insert(indices.end(), {line[0], line[1]});
    if (m_wType == LIGHT_SPOT) {
      // The cone: from the apex to four points on its rim at the range.
      const float d = Value(ENVELOPE_RANGE);
      // Vertex 12 is the apex, and 13 to 16 sit at the range, offset by tan(cone) × range: a cone
      // of 45 and a range of 10 put them 10 off the axis, giving 22 lines in all.
      const float s = std::tan(Value(ENVELOPE_CONE_ANGLE) * static_cast<float>(M_PI / 180.0)) * d;
      vertex(0, 0, 0);
      vertex(0, s, d);
      vertex(0, -s, d);
      vertex(s, 0, d);
      vertex(-s, 0, d);
      for (WORD rim = 13; rim < 17; ++rim) indices.insert(indices.end(), {12, rim});
    }
  }
  // The gizmo takes the light's placement as its world matrix, so it moves and turns with the
  // light.
  renderer->SetTransform(D3DTS_WORLD, &m_mtxMatrix);
  UseFixedFunction(renderer);
  renderer->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  renderer->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, static_cast<UINT>(vertices.size()),
                                   static_cast<UINT>(indices.size() / 2), indices.data(),
                                   D3DFMT_INDEX16, vertices.data(), sizeof(FlareVertex));
  // The fill mode goes back to solid so later draws are not wireframe.
  renderer->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}

// --- lens flare ---

void CLight::RenderFlare(CCamera& camera, CTextureInterface* flareTexture) {
  auto* renderer = static_cast<CD3D9RendererInterface*>(m_pRendererContext);
  // Only a light whose m_dwIsFlare is exactly 1 draws a flare.
  if (m_dwIsFlare != 1 || renderer == nullptr) return;
  // Where the light stands in the world: its parent and a position set by hand included.
  CVector3 position;
  GetPosition(&position, 0);
  CMatrix placement;
  placement.SetMove(position.x, position.y, position.z);
  // The quad is turned by the camera's rotation matrix, then moved to the light's world position.
  const CMatrix world = *camera.GetCurrentRotationMatrix() * placement;
  renderer->SetTransform(D3DTS_WORLD, &world);
  if (flareTexture != nullptr) flareTexture->Set(0);
  UseFixedFunction(renderer);
  // Colour and alpha are both diffuse times texture, and stage 1 is disabled so no earlier texture
  // leaks in.
  renderer->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  renderer->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  renderer->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  renderer->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  renderer->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  renderer->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  renderer->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  renderer->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // Four vertices as a strip make two triangles, in the corner order FillFlareQuad and
  // SetFlareSize set.
  renderer->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 4, m_FlareQuad, sizeof(FlareVertex));
}

// Each storage interface is used only when the renderer has one: the flare vertex format is set
// and both shaders are cleared before the gizmo and flare draw.
void CLight::UseFixedFunction(CD3D9RendererInterface* renderer) {
  if (auto* declarations = renderer->GetVertexDeclarationStorageInterface())
    declarations->SetFVF(kFlareFVF);
  if (auto* vertexShaders = renderer->GetVertexShaderStorageInterface())
    vertexShaders->SetShader(nullptr);
  if (auto* pixelShaders = renderer->GetPixelShaderStorageInterface())
    pixelShaders->SetShader(nullptr);
}
