#pragma once
// Answers whether anything that moves a world object changed since the object last computed its
// matrices, so the object can keep them otherwise. A still object is given the same frame for
// ever, so a frame alone does not tell one pass of its scene from the next: each answer holds
// for the frame and the scene's matrix pass it was given in, and later questions in that pass
// read it (that is also what ends walks over links that loop). At the frame already answered,
// the next pass looks only for what can change without a new frame (an explicit change, a
// parent or target that changed, a constant envelope given another value).
//
// The rule: a change is computed once, and never lost, whatever the order of scenes and passes.
// - The owner asks in its matrix pass, and its hierarchy pass follows that answer without asking
//   again. A change made after the question (between a scene's two passes, or while other
//   scenes run theirs) is computed by the owner's next matrix pass. What a matrix pass computed
//   waits for a hierarchy pass to place it, even when another matrix pass comes first
//   (CWorldObject::AskForMatrixPass).
// - Objects that depend on the owner (children, cameras and lights aiming at it) compare a count
//   of the changes the owner has computed with the count they last saw, so a change reaches
//   them whoever asked first. Only while the owner's scene walks its matrix pass, before the
//   owner's turn, does a dependant's question answer for the owner (the owner takes that answer
//   in the same walk). Asked from another scene's passes, the owner's changes count once the
//   owner's scene has computed them: a dependant whose scene runs first follows one pass later,
//   and the owner's new frame stays new for the owner's own question.
// - An owner without a scene has no pass to wait for: whoever asks first answers for the frame.
#include <vector>

#include "scene/UpdateInputs.h"
#include "windef.h"

class CWorldObject;

enum : UINT {
  GUARD_CAMERA = 1,
  GUARD_LIGHT = 2,
  GUARD_MESH = 3,
  GUARD_NULL = 4,
  GUARD_FRAME_ONLY = 5,  // a change at every new frame, whatever the inputs
};

class CUpdateGuard {
 public:
  // A mode outside 1 to 5 gives a guard without owner that answers 1 on every call.
  CUpdateGuard(CWorldObject* owner, UINT mode);

  // The owner's question: 1 when it must recompute at this frame, 0 when its cached results
  // stand. Asked again in the same pass (a camera's or null's hierarchy pass), it gives the same
  // answer.
  UINT Update(float frame);
  // An explicit value changed: the owner's next question answers 1 whatever the inputs and the
  // frame, and the objects that depend on it see a change at their next question.
  void Force();
  // A number for a scene's new matrix pass, never given before.
  static UINT NewPass();
  UINT GetMode() const { return m_dwMode; }
  // Mesh and null modes: the inputs' answer of the last recomputation, before any force.
  UINT GetInputsChanged() const { return m_dwInputsChanged; }
  // Whether anything can move the owner at some frame: inputs that always change, a motion
  // channel with more than one key, a keyed envelope, or a parent or target that can move.
  // Unlike Update, neither the first frame nor an explicit change counts.
  bool CanEverChange() const;

 private:
  // A linked object's guard and its count of changes, as last seen.
  struct Seen {
    const CUpdateGuard* pGuard = nullptr;
    UINT dwChanges = 0;
  };

  // The count of the owner's changes a dependant may count at the frame.
  UINT ChangesAt(float frame);
  // Whether a dependant's question may answer for the owner: its scene walks the matrix pass
  // and the owner has not asked in it yet, or it has no scene.
  bool AnswersForTheOwner() const;
  bool IsAnswered(float frame, UINT pass) const;
  // Inspects the inputs for the frame in the pass and stores the answer.
  void Answer(float frame, UINT pass);
  // At a new frame every input counts; at the frame of the last answer only what can change
  // without one.
  bool InputsChanged(float frame, bool newFrame);
  // Whether the linked object's guard counts other changes than last seen, remembering them.
  static bool LinkChanged(CWorldObject* object, float frame, Seen& seen);
  // Whether a constant envelope holds another value than at the last recomputation (a script
  // set it), remembering the values for the next one.
  bool EnvelopeValuesMoved(const CUpdateInputs& inputs);
  // The pass of the owner's scene; 0 for an owner without one.
  UINT CurrentPass() const;
  // `seen` holds the guards asked on the way here; a loop of links adds nothing that moves.
  bool CanEverChange(std::vector<const CUpdateGuard*>& seen) const;

  CWorldObject* m_pOwner;
  UINT m_dwMode;
  float m_fLastFrame = -19.99f;  // no real frame, so the first call always recomputes
  UINT m_dwLastPass = 0;
  UINT m_dwChanged = 1;
  UINT m_dwForce = 1;  // a new object computes its first matrices whatever its inputs
  UINT m_dwInputsChanged = 1;
  // Counts the changes of the owner's placement; a force counts at once.
  UINT m_dwChanges = 1;
  // The count when the owner last asked, which its matrices then took in.
  UINT m_dwComputedChanges = 1;
  // The scene pass of the owner's last question.
  UINT m_dwAskedPass = 0;
  // A force came after the stored answer.
  bool m_bForcedSinceAnswer = true;
  bool m_bAnswering = false;
  Seen m_Parent;
  Seen m_Target;
  float m_fEnvelopeValues[CUpdateInputs::kMaxEnvelopes] = {};
  UINT m_dwEnvelopesSeen = 0;
};
