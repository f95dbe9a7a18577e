/*
 * Builds and tests the bounding box of a point or spot light in the light's own space. Build reads
 * the range envelope and, for a spot light, the cone-angle envelope, then fills the centre,
 * extents, min, max and eight corners. Transform, or CheckVisibility which calls it, fills the
 * transformed corners; ComputeClipCodes and the transformed min and max read those corners, so
 * they need a Transform first. The overlap tests bring the other box into this light's space and
 * compare axis-aligned boxes there.
 */
#include "spatial/LightBoundVolume.h"

#include <cmath>

#include "core/EngineLog.h"
#include "spatial/BoundBox.h"
#include "spatial/BoundVolumeDrawing.h"

namespace {

const char kSource[] = ".\\Sources\\ZKLightBoundVolume";
constexpr WORD kDistantLight = 0;
constexpr WORD kPointLight = 1;
constexpr WORD kSpotLight = 2;
constexpr float kDegreesToRadians = 0.017453292f;

// The envelope's value, evaluated at frame 0 first when it is animated and asked to be.
float EnvelopeValue(CEnvelopeInterface* envelope, bool evaluateAtStart) {
  // A light with no envelope gets the value 0, which for the range collapses the box to a single
  // point at the origin.
  if (envelope == nullptr) return 0.0f;
  if (evaluateAtStart && envelope->GetIsEnvelope() != 0) envelope->CalcStep(0.0f);
  return envelope->GetValue();
}

}  // namespace

CLightBoundVolume::CLightBoundVolume(CLightInterface* owner, CEngineLog* log)
    : m_pOwner(owner), m_pLog(log) {}

void CLightBoundVolume::Calculate() { Build(true); }

void CLightBoundVolume::Recalculate() { Build(false); }

void CLightBoundVolume::Build(bool evaluateAtStart) {
  if (m_pOwner == nullptr) return;
  const WORD type = m_pOwner->GetType();
  if (type == kDistantLight) {
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR! - Can't Calculate BBox For Distant Light\n");
    return;
  }
  if (type != kPointLight && type != kSpotLight) {
    if (m_pLog != nullptr)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR! - Can't Calculate BBox For Another Light Than Spot Or Point\n");
    return;
  }

  const float range = EnvelopeValue(m_pOwner->GetRangeEnvelope(0), evaluateAtStart);
  // A point light's box is centred on the light with the range as its half size: a range of 10
  // gives min (-10,-10,-10) and max (10,10,10).
  m_vecExtents = CVector3(range, range, range);
  m_vecPosition = CVector3();
  if (type == kSpotLight) {
    const float angle =
        EnvelopeValue(m_pOwner->GetConeAngleEnvelope(0), evaluateAtStart) * kDegreesToRadians;
    // Example: a range of 10 and a cone of 30 degrees give tan(0.5236) about 0.577 and a width of
    // about 5.77.
    const float width = range * std::tan(angle);
    // From 90 degrees on the cone's width has no bound (or turns negative): the light then
    // reaches anywhere within its range, so it keeps the point light's box.
    if (std::isfinite(width) && width >= 0.0f && angle < 90.0f * kDegreesToRadians) {
      // With those numbers the extents are (5.77, 5.77, 5) and the centre is (0, 0, 5), so the box
      // runs from z 0 at the light to z 10 at the range.
      m_vecExtents = CVector3(width, width, range * 0.5f);
      m_vecPosition = CVector3(0.0f, 0.0f, range * 0.5f);
    }
  }
  // Min and max come from the centre and extents, so the spot example spans (-5.77,-5.77,0) to
  // (5.77,5.77,10).
  m_vecMax = m_vecPosition + m_vecExtents;
  m_vecMin = m_vecPosition - m_vecExtents;
  CBoundBox::FillCorners(m_vecPoints, m_vecMin, m_vecMax);
}

void CLightBoundVolume::Transform(CMatrix* matrix) {
  if (matrix == nullptr) return;
  // The transformed corners stay in the member array until the next Transform; ComputeClipCodes
  // and GetMin/MaxTransformed read them from there.
  CBoundBox::TransformCorners(m_vecTransformedPoints, m_vecPoints, *matrix);
  m_vecTransformedPosition = m_vecPosition * *matrix;
}

void CLightBoundVolume::ComputeClipCodes(BYTE* out) {
  if (out == nullptr) return;
  for (int k = 0; k < CBoundBox::kCorners; ++k)
    out[k] = CBoundBox::ClipCode(m_vecTransformedPoints[k]);
}

BYTE CLightBoundVolume::CheckVisibility(CMatrix& matrix) {
  Transform(&matrix);
  // The light counts as hidden only when all eight transformed corners lie outside one and the
  // same plane; corners outside different planes keep it visible.
  return CBoundBox::AllOutsideOnePlane(m_vecTransformedPoints) ? 0 : 1;
}

void CLightBoundVolume::GetMinTransformed(CVector3* out) {
  if (out != nullptr) *out = CBoundBox::MinimumOf(m_vecTransformedPoints);
}
void CLightBoundVolume::GetMaxTransformed(CVector3* out) {
  if (out != nullptr) *out = CBoundBox::MaximumOf(m_vecTransformedPoints);
}
CVector3* CLightBoundVolume::GetMin(CVector3* out) {
  if (out != nullptr) *out = m_vecMin;
  return out;
}
CVector3* CLightBoundVolume::GetMax(CVector3* out) {
  if (out != nullptr) *out = m_vecMax;
  return out;
}
CVector3* CLightBoundVolume::GetPosition(CVector3* out) {
  if (out != nullptr) *out = m_vecPosition;
  return out;
}
CVector3* CLightBoundVolume::GetTransformedPosition(CVector3* out) {
  if (out != nullptr) *out = m_vecTransformedPosition;
  return out;
}
CVector3* CLightBoundVolume::GetExtents(CVector3* out) {
  if (out != nullptr) *out = m_vecExtents;
  return out;
}

UINT CLightBoundVolume::Overlaps(const CVector3& otherCentre, const CVector3& otherExtents,
                                 const CMatrix& otherMatrix) {
  if (m_pOwner == nullptr) return 0;
  const CMatrix* own = m_pOwner->GetMatrix(m_pOwner->GetFrame());
  if (own == nullptr) return 0;
  // The other box brought into this light's space whole, turned and scaled with its centre,
  // and boxed again along this space's axes (a singular matrix gives the zero inverse).
  CVector4 corners[CBoundBox::kCorners];
  CBoundBox::FillCorners(corners, otherCentre - otherExtents, otherCentre + otherExtents);
  // The other box's matrix comes first and the inverse of this light's matrix second, so corners
  // go from the other's space to the world and then into the light's space.
  CBoundBox::TransformCorners(corners, corners, otherMatrix * MatrixInverse(*own));
  const CVector3 low = CBoundBox::MinimumOf(corners), high = CBoundBox::MaximumOf(corners);
  const CVector3 centre = CBoundBox::CentreOf(low, high);
  return CBoundBox::Overlaps(m_vecPosition, m_vecExtents, centre,
                             CBoundBox::ExtentsOf(high, centre))
             ? 1
             : 0;
}

UINT CLightBoundVolume::CheckAACollision(CLightBoundVolumeInterface* other,
                                         CMatrix& otherMatrix) {
  if (other == nullptr) return 0;
  CVector3 centre, extents;
  other->GetPosition(&centre);
  other->GetExtents(&extents);
  return Overlaps(centre, extents, otherMatrix);
}

UINT CLightBoundVolume::CheckAACollision(CMeshBoundVolumeInterface* other, CMatrix& otherMatrix) {
  if (other == nullptr) return 0;
  CVector3 centre, extents;
  other->GetPosition(&centre);
  other->GetExtents(&extents);
  return Overlaps(centre, extents, otherMatrix);
}

void CLightBoundVolume::Draw(CD3D9RendererInterface* renderer, CMatrix* matrix) {
  if (matrix == nullptr) return;
  // The untransformed corners are drawn through the given matrix, so the box turns with the light.
  CBoundVolumeDrawing::DrawBox(renderer, *matrix, m_vecPoints);
}
