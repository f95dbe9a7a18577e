#include "scene/UpdateGuard.h"

#include <algorithm>
#include <cstring>

#include "scene/Motion.h"
#include "scene/Scene.h"
#include "scene/WorldObject.h"

namespace {

// The last number a scene's matrix pass was given.
UINT g_dwLastPass = 0;

bool IsAnimated(CMotion* motion) {
  if (motion == nullptr) return false;
  for (UINT i = 0; i < motion->GetNumberOfChannels(); ++i)
    if (motion->GetChannel(i)->GetNumberOfKeys() > 1) return true;
  return false;
}

// The owner's own inputs that take another value at another frame.
bool MovesWithTheFrame(const CUpdateInputs& inputs) {
  if (IsAnimated(inputs.pMotion)) return true;
  for (UINT i = 0; i < inputs.dwNumberOfEnvelopes; ++i)
    if (inputs.pEnvelopes[i]->GetIsEnvelope() != 0) return true;
  return false;
}

// The owner's own inputs, its parent and target aside.
bool OwnInputsChange(const CUpdateInputs& inputs) {
  return inputs.dwAlwaysChanged != 0 || MovesWithTheFrame(inputs);
}

bool AnswersEveryQuestion(UINT mode) { return mode == 0 || mode == GUARD_FRAME_ONLY; }

}  // namespace

CUpdateGuard::CUpdateGuard(CWorldObject* owner, UINT mode)
    : m_pOwner(mode >= GUARD_CAMERA && mode <= GUARD_FRAME_ONLY ? owner : nullptr),
      m_dwMode(mode >= GUARD_CAMERA && mode <= GUARD_FRAME_ONLY ? mode : 0) {}

UINT CUpdateGuard::NewPass() {
  // 0 is the pass of objects without a scene.
  if (++g_dwLastPass == 0) ++g_dwLastPass;
  return g_dwLastPass;
}

void CUpdateGuard::Force() {
  m_dwForce = 1;
  m_bForcedSinceAnswer = true;
  ++m_dwChanges;
}

UINT CUpdateGuard::Update(float frame) {
  if (AnswersEveryQuestion(m_dwMode)) {
    m_dwChanged = 1;
    if (m_dwMode == GUARD_FRAME_ONLY) m_fLastFrame = frame;
    return 1;
  }
  const UINT pass = CurrentPass();
  if (!IsAnswered(frame, pass)) Answer(frame, pass);
  // The owner computes what the answer says: a force it holds is done, and the changes
  // counted so far are in its matrices.
  m_dwForce = 0;
  m_dwComputedChanges = m_dwChanges;
  m_dwAskedPass = pass;
  return m_dwChanged;
}

UINT CUpdateGuard::ChangesAt(float frame) {
  if (AnswersEveryQuestion(m_dwMode)) return ++m_dwChanges;
  // A guard asked again while it answers (a loop of links) gives the count standing.
  if (m_bAnswering) return m_dwChanges;
  if (!AnswersForTheOwner()) return m_dwComputedChanges;
  const UINT pass = CurrentPass();
  if (!IsAnswered(frame, pass)) Answer(frame, pass);
  return m_dwChanges;
}

bool CUpdateGuard::AnswersForTheOwner() const {
  CScene* scene = m_pOwner != nullptr ? m_pOwner->GetOwnerScene() : nullptr;
  if (scene == nullptr) return true;
  return scene->IsPreparingMatrices() && m_dwAskedPass != scene->GetMatrixPass();
}

bool CUpdateGuard::IsAnswered(float frame, UINT pass) const {
  // A frame that is not a number equals none, so it is answered at every question.
  return frame == m_fLastFrame && pass == m_dwLastPass && !m_bForcedSinceAnswer;
}

void CUpdateGuard::Answer(float frame, UINT pass) {
  const bool newFrame = !(frame == m_fLastFrame);
  m_fLastFrame = frame;
  m_dwLastPass = pass;
  m_bForcedSinceAnswer = false;
  m_bAnswering = true;
  const UINT changed = InputsChanged(frame, newFrame) ? 1 : 0;
  m_bAnswering = false;
  if (m_dwMode == GUARD_MESH || m_dwMode == GUARD_NULL) m_dwInputsChanged = changed;
  if (changed == 1) ++m_dwChanges;
  m_dwChanged = changed | m_dwForce;
}

bool CUpdateGuard::InputsChanged(float frame, bool newFrame) {
  if (m_pOwner == nullptr) return false;
  CUpdateInputs inputs;
  m_pOwner->GetUpdateInputs(&inputs);
  // Every input is asked, even after one has answered: parents and targets bring their own
  // answers up to date, and the envelope values are remembered for the next question.
  bool changed = LinkChanged(inputs.pParent, frame, m_Parent);
  changed = LinkChanged(inputs.pTarget, frame, m_Target) || changed;
  changed = EnvelopeValuesMoved(inputs) || changed;
  // At the frame already answered, motions and keyed envelopes give the values they gave.
  return changed || inputs.dwAlwaysChanged != 0 || (newFrame && MovesWithTheFrame(inputs));
}

bool CUpdateGuard::LinkChanged(CWorldObject* object, float frame, Seen& seen) {
  CUpdateGuard* guard = object != nullptr ? object->GetGuard() : nullptr;
  const UINT changes = guard != nullptr ? guard->ChangesAt(frame) : 0;
  // Another object linked counts as a change too.
  const bool changed = guard != seen.pGuard || changes != seen.dwChanges;
  seen = {guard, changes};
  return changed;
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

UINT CUpdateGuard::CurrentPass() const {
  CScene* scene = m_pOwner != nullptr ? m_pOwner->GetOwnerScene() : nullptr;
  return scene != nullptr ? scene->GetMatrixPass() : 0;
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
