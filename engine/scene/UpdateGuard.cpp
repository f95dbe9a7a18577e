#include "scene/UpdateGuard.h"

#include <algorithm>
#include <cstring>

#include "scene/Motion.h"
#include "scene/WorldObject.h"

namespace {

UINT ParentOrTargetChanged(CWorldObject* object, float frame) {
  if (object == nullptr || object->GetGuard() == nullptr) return 0;
  return object->GetGuard()->Update(frame);
}

bool IsAnimated(CMotion* motion) {
  if (motion == nullptr) return false;
  for (UINT i = 0; i < motion->GetNumberOfChannels(); ++i)
    if (motion->GetChannel(i)->GetNumberOfKeys() > 1) return true;
  return false;
}

// The owner's own inputs, its parent and target aside.
bool OwnInputsChange(const CUpdateInputs& inputs) {
  if (inputs.dwAlwaysChanged != 0 || IsAnimated(inputs.pMotion)) return true;
  for (UINT i = 0; i < inputs.dwNumberOfEnvelopes; ++i)
    if (inputs.pEnvelopes[i]->GetIsEnvelope() != 0) return true;
  return false;
}

}  // namespace

CUpdateGuard::CUpdateGuard(CWorldObject* owner, UINT mode)
    : m_pOwner(mode >= GUARD_CAMERA && mode <= GUARD_FRAME_ONLY ? owner : nullptr),
      m_dwMode(mode >= GUARD_CAMERA && mode <= GUARD_FRAME_ONLY ? mode : 0) {}

UINT CUpdateGuard::Update(float frame) {
  if (frame == m_fLastFrame && m_dwForce == 0) return m_dwChanged;
  switch (m_dwMode) {
    case GUARD_CAMERA:
    case GUARD_LIGHT:
    case GUARD_MESH:
    case GUARD_NULL: {
      // The frame is stored and the force spent first, so a loop of links back to this guard
      // reads the cache.
      m_fLastFrame = frame;
      const UINT forced = m_dwForce;
      m_dwForce = 0;
      const UINT changed = InspectInputs(frame);
      if (m_dwMode == GUARD_MESH || m_dwMode == GUARD_NULL) m_dwInputsChanged = changed;
      m_dwChanged = forced == 1 ? 1 : changed;
      return m_dwChanged;
    }
    case GUARD_FRAME_ONLY:
      m_dwChanged = 1;
      m_fLastFrame = frame;
      return 1;
    default:
      m_dwChanged = 1;
      return 1;
  }
}

UINT CUpdateGuard::InspectInputs(float frame) {
  if (m_pOwner == nullptr) return 0;
  CUpdateInputs inputs;
  m_pOwner->GetUpdateInputs(&inputs);
  // Every input is asked, even after one has answered: parents and targets must store the
  // frame in their own guards.
  UINT changed = ParentOrTargetChanged(inputs.pParent, frame);
  changed |= ParentOrTargetChanged(inputs.pTarget, frame);
  const bool valuesMoved = EnvelopeValuesMoved(inputs);
  return OwnInputsChange(inputs) || valuesMoved ? 1 : changed;
}

bool CUpdateGuard::EnvelopeValuesMoved(const CUpdateInputs& inputs) {
  bool moved = inputs.dwNumberOfEnvelopes != m_dwEnvelopesSeen;
  for (UINT i = 0; i < inputs.dwNumberOfEnvelopes; ++i) {
    const float value = inputs.pEnvelopes[i]->GetValue();
    // Compared bit for bit, so that a value that is not a number counts as kept.
    moved = moved || std::memcmp(&value, &m_fEnvelopeValues[i], sizeof value) != 0;
    m_fEnvelopeValues[i] = value;
  }
  m_dwEnvelopesSeen = inputs.dwNumberOfEnvelopes;
  return moved;
}

bool CUpdateGuard::CanEverChange() const {
  std::vector<const CUpdateGuard*> seen;
  return CanEverChange(seen);
}

bool CUpdateGuard::CanEverChange(std::vector<const CUpdateGuard*>& seen) const {
  // Frame-only and ownerless guards answer 1 at every frame.
  if (m_dwMode == GUARD_FRAME_ONLY || m_pOwner == nullptr) return true;
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return false;
  seen.push_back(this);
  CUpdateInputs inputs;
  m_pOwner->GetUpdateInputs(&inputs);
  if (OwnInputsChange(inputs)) return true;
  for (CWorldObject* linked : {inputs.pParent, inputs.pTarget})
    if (linked != nullptr && linked->GetGuard() != nullptr &&
        linked->GetGuard()->CanEverChange(seen))
      return true;
  return false;
}
