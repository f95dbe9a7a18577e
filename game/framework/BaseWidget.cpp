/*
 * A widget node with a small state machine (going in, enabled, mouse over, clicked, going out),
 * where each state plays the animation the XML's Events children give it. Configure fills the
 * state-to-animation table. It also registers the MouseOver and Clicked properties that
 * UpdateState checks before reacting to the mouse. Each Update picks the mesh under the cursor,
 * sets the hover and pressed marks from it, and advances the state machine; Process clears those
 * marks at the end of the frame. Messages and the first update force the going-in or going-out
 * state. SetState will not change the state while an animation is still running unless it is
 * forced.
 */
#include "framework/BaseWidget.h"

#include <tinyxml.h>

#include <algorithm>

#include "ZKDXInterface.h"
#include "framework/CorePort.h"
#include "framework/MouseDirection.h"
#include "framework/ParamValue.h"

namespace {

constexpr DWORD kPickWithGeometry = 1;
constexpr DWORD kWidgetClearFlags = 2;
// Message ids that ProcessMessage turns into states: the first starts going in, and both of the
// others start going out.
constexpr DWORD kMessageGoIn = 5;
constexpr DWORD kMessageClose = 2;
constexpr DWORD kMessageGoOut = 6;

// The "Events" children in the order they are read, with the state each gives its animation.
struct EventName {
  const char* szName;
  int nState;
};
constexpr EventName kEvents[] = {{"GoIn", geCBaseWidget::STATE_GOING_IN},
                                 {"GoOut", geCBaseWidget::STATE_GOING_OUT},
                                 {"MouseOver", geCBaseWidget::STATE_MOUSE_OVER},
                                 {"Enabled", geCBaseWidget::STATE_ENABLED},
                                 {"Clicked", geCBaseWidget::STATE_CLICKED}};

}  // namespace

geCBaseWidget::geCBaseWidget(geCBaseNode* pParent) : geCRenderableObject(pParent) {
  SetFlag(kFlagNoRenderList, true);
}

size_t geCBaseWidget::GetClassSize() const { return sizeof(geCBaseWidget); }

// Any state outside the table gives animation 0. For example, -1 and kEventTableSize both read as
// 0 rather than indexing past the array.
int geCBaseWidget::GetEventAnimation(int nState) const {
  return nState >= 0 && nState < kEventTableSize ? m_EventTable[nState].nAnimationID : 0;
}

// Only the first child of each event name counts. A missing element, a missing Events child, a
// missing event or a negative AnimationId leaves that state's entry as it was.
void geCBaseWidget::Configure(TiXmlElement* pElement) {
  geCRenderableObject::Configure(pElement);
  TiXmlElement* pEvents = pElement ? pElement->FirstChildElement("Events") : nullptr;
  if (!pEvents) return;
  for (const EventName& event : kEvents) {
    TiXmlElement* pEvent = pEvents->FirstChildElement(event.szName);
    if (!pEvent) continue;
    const int nID = geReadIntAttribute(pEvent, "AnimationId", 0);
    if (nID < 0) continue;
    // Each event keeps its own id, so GoIn and GoOut can name different animations, and both are
    // set to play once rather than loop.
    m_EventTable[event.nState].nAnimationID = nID;
    if (event.nState == STATE_GOING_IN || event.nState == STATE_GOING_OUT)
      m_Animations.SetAnimationType(static_cast<DWORD>(nID), geCAnimationsManager::kTypePlayOnce);
    // The widget reacts to the mouse only where these properties exist.
    if (event.nState == STATE_MOUSE_OVER || event.nState == STATE_CLICKED)
      m_Properties.RegisterAndSet(event.szName, geCVariant(true));
  }
}

// Unforced (bForce other than 1), the call is dropped while an animation is still running. So a
// state asked for mid-animation only takes hold on a later call made after the animation stops.
// The previous state is recorded before the new animation is activated.
void geCBaseWidget::SetState(int nState, DWORD bForce) {
  if (!m_Animations.IsStopped() && bForce != 1) return;
  m_nPreviousState = m_nState;
  m_nState = nState;
  m_Animations.SetActive(static_cast<DWORD>(GetEventAnimation(nState)));
  if (nState == STATE_MOUSE_OVER) OnMouseOver();
}

void geCBaseWidget::OnMouseOver() {
  // The mouse-over callback is given no mesh; only the click callback gets the hovered one.
  if (m_MouseOverCallback) m_MouseOverCallback(this, nullptr);
}

void geCBaseWidget::OnClick() {
  // m_pHoveredMesh is null unless this frame's pick hit one of the widget's meshes, so the click
  // callback can receive null.
  if (m_ClickCallback) m_ClickCallback(this, m_pHoveredMesh);
}

void geCBaseWidget::ProcessMessage(geMessage* pMessage) {
  // The base class handles the message first; a null message is then ignored here.
  geCRenderableObject::ProcessMessage(pMessage);
  if (!pMessage) return;
  if (pMessage->MessageID == kMessageGoIn)
    SetState(STATE_GOING_IN, 1);
  else if (pMessage->MessageID == kMessageClose || pMessage->MessageID == kMessageGoOut)
    SetState(STATE_GOING_OUT, 1);
}

// A null mesh is never owned, so a pick that hit nothing fails this test.
bool geCBaseWidget::OwnsMesh(const CMeshInterface* pMesh) const {
  return pMesh && std::find(m_vMeshes.begin(), m_vMeshes.end(), pMesh) != m_vMeshes.end();
}

// Casts a ray from the active camera's position through the mouse point and takes the nearest hit
// in the whole scene. It returns that mesh only if it belongs to this widget, so a nearer mesh of
// another object hides the widget from the mouse.
CMeshInterface* geCBaseWidget::PickMesh() {
  CSceneInterface* pScene = GetOwnerScene();
  // Without a camera of the active number there is nothing to look through.
  CCameraInterface* pCamera =
      pScene ? pScene->GetCamera(pScene->GetActiveCameraNumber()) : nullptr;
  if (!pCamera) return nullptr;
  // Not tested for null: the core port always gives a mouse status, a zeroed one when no core is
  // registered.
  const geMouseStatus* pMouse = geGetCorePort().GetMouseStatus();
  CRay ray;
  pCamera->GetPosition(&ray.vecOrigin, 0);
  ray.vecDirection = GetMouseDirection(pCamera, pScene, pMouse->fMouseX, pMouse->fMouseY);
  float fDistance = 0.0f;
  CMeshInterface* pHit = pScene->FindNearestIntersection(ray, &fDistance, kPickWithGeometry);
  return OwnsMesh(pHit) ? pHit : nullptr;
}

void geCBaseWidget::Update(geSUpdateArgument* pArg) {
  // The first update forces the going-in animation whatever is playing, and starts with no hover.
  if (m_bFirstTimeUpdate) {
    SetState(STATE_GOING_IN, 1);
    m_dwMouseOver = 0;
  }
  // Process clears the mark each frame; a frame without a hit keeps what this frame found.
  CMeshInterface* pHit = PickMesh();
  if (pHit) m_dwMouseOver = 1;
  // Once the mark is set, the hovered mesh is this frame's hit, which may be null if the mark came
  // from elsewhere.
  m_pHoveredMesh = m_dwMouseOver ? pHit : nullptr;
  // A press counts only over the widget. For example, the left button held with the cursor off
  // every widget mesh leaves m_dwPressed at 0.
  m_dwPressed = m_dwMouseOver && geGetCorePort().GetMouseStatus()->dwLeft != 0 ? 1 : 0;
  // The state machine runs before the base Update, so the animation chosen by this frame's state
  // change is the one that is updated.
  UpdateState();
  geCRenderableObject::Update(pArg);
}

// Turns the hover and press marks into transitions. A click needs both the hover and press marks
// and a registered Clicked property; a hover needs a registered MouseOver property. For example,
// an enabled widget that is hovered and clicked in one frame goes to mouse over (firing its
// callback) and then, through the final check, to clicked within the same call.
void geCBaseWidget::UpdateState() {
  const bool bFinished = m_Animations.IsStopped() != 0;
  const bool bHoverable = m_Properties.IsRegistred("MouseOver");
  const bool bClickable = m_Properties.IsRegistred("Clicked");
  const bool bClick = m_dwMouseOver && m_dwPressed && bClickable;
  switch (m_nState) {
    case STATE_GOING_IN:
      if (bFinished) SetState(STATE_ENABLED, 1);
      break;
    case STATE_ENABLED:
      if (m_dwMouseOver && bHoverable) SetState(STATE_MOUSE_OVER, 1);
      break;
    case STATE_CLICKED:
      if (bFinished && m_dwMouseOver) {
        // Unforced, but the animation has just stopped, so the change succeeds; it also fires the
        // mouse-over callback before the click is reported.
        SetState(STATE_MOUSE_OVER, 0);
        OnClick();
      } else if (!m_dwMouseOver) {
        // Takes effect once the click's animation has finished; the click is reported in every
        // frame until then.
        SetState(STATE_ENABLED, 0);
        OnClick();
      }
      break;
    case STATE_MOUSE_OVER:
      if (!m_dwMouseOver)
        SetState(STATE_ENABLED, 1);
      else if (bClick)
        SetState(STATE_CLICKED, 1);
      break;
    default:
      break;
  }
  // A click counts in every state but going out, even while going in.
  if (m_nState != STATE_GOING_OUT && bClick) SetState(STATE_CLICKED, 1);
}

// The marks are cleared only after the base Process, so everything processed below still sees this
// frame's values.
void geCBaseWidget::Process(geSUpdateArgument* pArg) {
  geCRenderableObject::Process(pArg);
  m_dwMouseOver = 0;
  m_dwPressed = 0;
}

// The passed flags are ignored: the widget always draws through geCGameObject's Render with its
// own clear flags, skipping geCRenderableObject's Render.
void geCBaseWidget::Render(DWORD) { geCGameObject::Render(kWidgetClearFlags); }
