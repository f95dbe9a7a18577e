/*
 * Drives the grid-walking player. Configure reads placement, velocity, camera offset and cable
 * colours, and the main player takes cameras 0 and 1. ProcessMessage turns commands into states
 * through a table, and Update runs the state each frame: idle animations, steps that slide across
 * wet cells or go on while the key is held, jumps, quarter turns and plugging into a socket. It
 * then places the first mesh from the stored position, rotation and motion channels. After
 * plugging in, control passes to a sub player: this player follows its cell, lays tail points,
 * rebuilds a cable every few frames, and unplugs on command or when the socket's distance is used
 * up.
 */
#include "cpelto/PeltoPlayer.h"

#include <d3dx9math.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZKDXInterface.h"
#include "cpelto/GameCameraHold.h"
#include "cpelto/GameMaths.h"
#include "cpelto/KeyQuery.h"
#include "cpelto/LevelObjects.h"
#include "cpelto/MenuText.h"
#include "cpelto/PeltoCable.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoWall.h"
#include "cpelto/PlayerCorePort.h"
#include "framework/CorePort.h"
#include "framework/Logger.h"
#include "framework/ParamValue.h"
#include "framework/Substring.h"

namespace {
// The pitch given to the overhead camera.
constexpr float kCameraTilt = 1.5707964f;
constexpr float kPi = 3.14159265f;
// The peak of a jump's sine arc, reached halfway through the step.
constexpr float kJumpHeight = 2.0f;

// Truncates toward zero, so -0.7 and 0.7 both give 0.
float Truncate(float f) { return static_cast<float>(static_cast<int>(f)); }

bool KeyDown(DWORD dwKey) { return QueryKey(dwKey, nullptr) != 0; }

const KeyBindings& PlayerKeys() { return GetPlayerCorePort().GetKeyBindings(); }
const AnimationIdentifiers& PlayerAnimations() {
  return GetPlayerCorePort().GetAnimationIdentifiers();
}
}  // namespace

// One slide counter for each step direction, indexed by kMoveForward to kMoveLeft, so index 0 is
// never used. The array is static and shared by every player, sub players included.
int CPeltoPlayer::s_aiSlideCounters[5] = {};

CPeltoPlayer::CPeltoPlayer(geCBaseNode* pParent) : geCRenderableObject(pParent) {
  m_dwFlags = (m_dwFlags & ~kFlagNoScenePasses) | kFlagWithShaders;
}

CPeltoPlayer* CPeltoPlayer::FindGamePlayer(geCBaseNode* pNode) {
  return dynamic_cast<CPeltoPlayer*>(FindInTree(pNode, "GamePlayer"));
}

const char* CPeltoPlayer::GetClassName() const { return "CPeltoPlayer"; }

bool CPeltoPlayer::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CPeltoPlayer") || geCRenderableObject::IsKindOf(szClassName);
}

void CPeltoPlayer::RegisterProperties() {
  geCRenderableObject::RegisterProperties();
  for (const char* szName : {"SubPlayer", "InitX", "InitY", "InitZ", "Velocity", "CameraX",
                             "CameraY", "CameraZ", "OgonDiffuse", "OgonSpecular",
                             "OgonFrameOffset", "IdleTimeBeforeAnim", "MaxTimeIntervalBetweenAnim"})
    m_Properties.Register(szName);
}

void CPeltoPlayer::Configure(TiXmlElement* pElement) {
  geCRenderableObject::Configure(pElement);
  // Only the presence of SubPlayer counts, not its value.
  m_bIsSubPlayer = IsGiven("SubPlayer");
  m_fMaxTimeIntervalBetweenAnim =
      geReadFloatProperty(m_Properties, pElement, "MaxTimeIntervalBetweenAnim", 0.0f);
  m_fIdleTimeBeforeAnim = geReadFloatProperty(m_Properties, pElement, "IdleTimeBeforeAnim", 0.0f);
  // Every state is enabled again on each configure.
  for (signed char& cEnabled : m_abStateEnabled) cEnabled = 1;
  m_vecPosition = CPeltoWall::ReadPlacement(m_Properties, pElement);
  // The start height is kept so that Land can bring a jump back to it.
  m_vecStartPosition = m_vecPosition;
  m_qRotation = CPeltoWall::ReadOrientation(m_Properties, pElement);
  // The base rotation is what the facing index and GetFacingVector count from.
  m_qBaseRotation = m_qRotation;
  if (CMeshInterface* pMesh = GetMesh(0)) CPeltoWall::PlaceMesh(pMesh, m_vecPosition, m_qRotation);
  m_fVelocity = ReadVelocity();
  m_fBaseFramesPerSecond = m_fFramesPerSecond;
  // The configured rate is kept so that velocity can scale it each frame. Example: 30 frames per
  // second at velocity 2 plays at 60.
  m_fFramesPerSecond = m_fBaseFramesPerSecond * m_fVelocity;
  // Only the main player takes the cameras; a sub player gets camera 0 through AttachCamera when
  // plugged in.
  if (!m_bIsSubPlayer) TakeCameras();
  m_vecCameraOffset = CVector3(geReadFloatProperty(m_Properties, pElement, "CameraX", 0.0f),
                               geReadFloatProperty(m_Properties, pElement, "CameraY", 0.0f),
                               geReadFloatProperty(m_Properties, pElement, "CameraZ", 0.0f));
  // The default offset applies only when none of the three is given. Giving any one leaves the
  // others at 0.
  if (!IsGiven("CameraX") && !IsGiven("CameraY") && !IsGiven("CameraZ"))
    m_vecCameraOffset = CVector3(-3.0f, 2.0f, 0.0f);
  ReadColour("OgonDiffuse", m_vecOgonDiffuse);
  ReadColour("OgonSpecular", m_vecOgonSpecular);
  // The cable rebuild period in frames, 4 by default.
  m_vecOgonFrameOffset =
      static_cast<DWORD>(geReadIntProperty(m_Properties, pElement, "OgonFrameOffset", 4));
  m_bSocketEnabled = 0;
  if (m_abStateEnabled[kStateStop] == 1) m_dwState = kStateStop;
  CallScriptFunction("OnStopState");
  // Jump and input lock are cleared, so a reconfigure never starts in the air or locked.
  m_bJumping = false;
  m_bInputLocked = false;
}

float CPeltoPlayer::ReadVelocity() {
  // Read again every frame in Update, so a change to the property applies at once.
  return static_cast<float>(m_Velocity.Read(m_Properties, m_pXmlElement));
}

void CPeltoPlayer::TakeCameras() {
  CSceneInterface* pScene = GetOwnerScene();
  CCameraInterface* pFollowing = pScene ? pScene->GetCamera(0) : nullptr;
  CCameraInterface* pOverhead = pScene ? pScene->GetCamera(1) : nullptr;
  if (!pFollowing || !pOverhead) {
    // The level scene gives both; without them the player simply keeps no camera.
    g_GameLogger.Log("WARNING: player '%s' found no cameras 0 and 1 in its scene\n",
                     GetName() ? GetName() : "");
    return;
  }
  CMeshInterface* pMesh = GetMesh(0);
  // The overhead camera follows the mesh. The following camera both looks at it and moves with it.
  pOverhead->SetParent(pMesh);
  pOverhead->SetRotation(CVector3(kCameraTilt, 0.0f, 0.0f));
  pFollowing->SetTarget(pMesh);
  pFollowing->SetParent(pMesh);
}

void CPeltoPlayer::ReadColour(const char* szName, float (&colour)[4]) {
  // A colour not given is mid grey and opaque.
  if (!IsGiven(szName)) {
    colour[0] = colour[1] = colour[2] = 0.5f;
    colour[3] = 1.0f;
    return;
  }
  const std::string strText = m_Properties.GetString(szName);
  // Parts are split on ';'. Example: "1;0.5;0;1" gives (1, 0.5, 0, 1). A part that is not a number
  // reads as 0 through atof.
  for (DWORD i = 0; i < 4; ++i)
    colour[i] = static_cast<float>(std::atof(GetSubstring(strText, i, ';').c_str()));
}

void CPeltoPlayer::SetPosition(const CVector3& position) {
  // Snaps to the centre of the cell in x and z, and only truncates y. Example: (2.7, 0.4, -1.2)
  // becomes (2.5, 0, -0.5).
  m_vecPosition = CVector3(Truncate(position.x) + 0.5f, Truncate(position.y),
                           Truncate(position.z) + 0.5f);
  if (CMeshInterface* pMesh = GetMesh(0)) pMesh->SetPosition(m_vecPosition);
}

CVector3 CPeltoPlayer::GetFacingVector() const {
  // Facing 0 to 3 picks +X, +Z, -X or -Z before the base rotation is applied. Masking with 3 keeps
  // any index in range.
  static const D3DXVECTOR3 kAxes[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &m_qBaseRotation);
  const D3DXVECTOR3 turned = TransformPoint(kAxes[m_iFacing & 3], rotation);
  return CVector3(turned.x, turned.y, turned.z);
}

CVector3 CPeltoPlayer::StepDirection(BYTE byDirection) const {
  const CVector3 facing = GetFacingVector();
  switch (byDirection) {
    case kMoveForward: return facing;
    case kMoveBack: return facing * -1.0f;
    // A quarter turn about Y. For facing +X, right gives (0, 0, -1) and left gives (0, 0, 1).
    case kMoveRight: return CVector3(facing.z, facing.y, -facing.x);
    case kMoveLeft: return CVector3(-facing.z, facing.y, facing.x);
    default: return CVector3(0.0f, 0.0f, 0.0f);
  }
}

CVector3* CPeltoPlayer::GetDirection() const {
  // Static, so every call and every player overwrite the same vector. The pointer stays valid, but
  // its value changes with the next call.
  static CVector3 direction;
  direction = GetFacingVector();
  return &direction;
}

void CPeltoPlayer::SetRotation(const CVector3& degrees) {
  m_qRotation = QuaternionFromDegrees(degrees.x, degrees.y, degrees.z);
  m_qBaseRotation = m_qRotation;
  // The facing is counted from the configured orientation, which is now the one the body
  // shows: the player faces it again, and a quarter turn under way goes on from here.
  m_iFacing = 0;
  m_qTurnStart = m_qRotation;
  if (CMeshInterface* pMesh = GetMesh(0))
    pMesh->SetAdditionalTransformation(m_qRotation.x, m_qRotation.y, m_qRotation.z,
                                       m_qRotation.w);
}

CVector3 CPeltoPlayer::GetRotation() const {
  CVector3 rotation;
  if (CMeshInterface* pMesh = GetMesh(0)) pMesh->GetRotation(&rotation, 0);
  return rotation;
}

void CPeltoPlayer::SetVisibilityForAll(int bCamera, int bRays, int bCollisions) {
  for (CMeshInterface* pMesh : m_vMeshes)
    pMesh->SetVisibility(static_cast<UINT>(bCamera), static_cast<UINT>(bRays),
                         static_cast<UINT>(bCollisions));
}

void CPeltoPlayer::EnterState(int iState) {
  // A state outside the table, or a disabled one, leaves the state as it was.
  if (StateInTable(iState) && m_abStateEnabled[iState] == 1) m_dwState = iState;
}

void CPeltoPlayer::Stop() {
  EnterState(kStateStop);
  // The script runs even when the stop state was refused.
  CallScriptFunction("OnStopState");
  Land();
}

void CPeltoPlayer::Land() {
  // A jump cut short in the air comes down where it is, not to stay aloft for good.
  if (m_bJumping) m_vecPosition.y = m_vecStartPosition.y;
  m_bJumping = false;
}

void CPeltoPlayer::ForceSetState(int iState) {
  if (!StateInTable(iState) || m_abStateEnabled[iState] != 1) return;
  m_dwState = iState;
  if (iState == kStateStop) CallScriptFunction("OnStopState");
  // Unlike EnterState, this also runs the stop script and lands on stop and idle.
  if (iState == kStateStop || iState == kStateIdle) Land();
}

void CPeltoPlayer::TurnStateOnOrOff(int iState, int iValue) {
  // Any value is stored, but only 1 counts as enabled. GetTurnStateOnOrOff answers -1 outside the
  // table.
  if (StateInTable(iState)) m_abStateEnabled[iState] = static_cast<signed char>(iValue);
}

int CPeltoPlayer::GetTurnStateOnOrOff(int iState) const {
  return StateInTable(iState) ? m_abStateEnabled[iState] : -1;
}

void CPeltoPlayer::StartIdle(float fNow) {
  m_fIdleStamp = fNow;
  m_fIdleWait = m_fIdleTimeBeforeAnim;
}

void CPeltoPlayer::UpdateIdle(float fNow) {
  if (fNow - m_fIdleStamp < m_fIdleWait) return;
  // One draw picks both the animation, by odd or even, and the next wait of 0 to 0.9 of the
  // maximum interval. Example: 37 picks the odd animation and waits 0.7 times the maximum.
  const int nDraw = std::rand();
  if (m_Animations.IsStopped())
    m_Animations.SetActive(nDraw % 2 ? kIdleAnimationOdd : kIdleAnimationEven);
  // The timer restarts even when the playing animation blocked the switch.
  m_fIdleStamp = fNow;
  m_fIdleWait = static_cast<float>(nDraw % 10) * 0.1f * m_fMaxTimeIntervalBetweenAnim;
}

// ---- commands -------------------------------------------------------------------------------

geCBaseNode* CPeltoPlayer::Root() { return TreeRoot(this); }

geCBaseNode* CPeltoPlayer::FindBelowRoot(const char* szName) {
  return FindInTree(this, szName);
}

CPeltoLevel* CPeltoPlayer::FindLevel() {
  return FindPeltoLevel(this);
}

bool CPeltoPlayer::Ready() const {
  return m_dwState == kStateIdle || (m_dwState == kStateStop && AnimationStopped());
}

void CPeltoPlayer::ProcessMessage(geMessage* pMessage) {
  // The base class sees the message first, and the sub player receives every message this player
  // gets.
  geCRenderableObject::ProcessMessage(pMessage);
  if (m_pSubPlayer) m_pSubPlayer->ProcessMessage(pMessage);
  const DWORD dwCommand = pMessage->MessageID;
  if (dwCommand == kCommandCamera) {
    // Only the main player moves the camera, and a camera command goes no further.
    if (!m_bIsSubPlayer) SetCameraView(pMessage->dwData);
    return;
  }
  // While the blocking animation plays, every command except the camera command is dropped.
  if (m_Animations.GetActive() == kAnimationBlocking) return;
  // A locked player starts no step or turn. The jump, socket and lock commands below are still
  // handled.
  if (!m_bInputLocked) StartCommand(dwCommand);
  // A jump sets off only from standing, on a cell's centre and facing along an axis: one taken
  // during a step or a turn would land off the cells or leave the player part-turned.
  if (dwCommand == kCommandJump && Standing() && !m_bJumping) StartJump();
  if (dwCommand == kCommandSocket && Standing()) {
    // Plugging in needs an active socket and no linked sub player. In every other case the socket
    // command unplugs.
    if (ActiveSocket && !m_pSubPlayer)
      EnterState(kStateSocketIn);
    else
      UnplugByCommand();
  }
  // "unlock" is tested first because it contains "lock".
  if (dwCommand == kCommandLock) ProcessLockCommand(pMessage->pszName);
}

namespace {
// The commands that start a step or a turn: the state they need (ready: idle, or stopped with
// the animation ended; else standing), the state and animation they start, the event.
struct SCommandRow {
  DWORD dwCommand;
  bool bNeedsReady;
  int iState;
  DWORD dwAnimation;  // kWalkStartAnimation: the game core's idanim_moveforward_start
  const char* szEvent;
};
// A marker, not an animation id. StartCommand swaps it for the game core's id.
constexpr DWORD kWalkStartAnimation = 0xFFFFFFFE;
constexpr SCommandRow kCommandRows[] = {
    {CPeltoPlayer::kCommandForward, true, CPeltoPlayer::kStateForward, kWalkStartAnimation,
     "OnStartForward"},
    {CPeltoPlayer::kCommandStrafeRight, true, CPeltoPlayer::kStateStrafeRight,
     CPeltoPlayer::kAnimationStrafeRight, "OnStartStrifeRight"},
    {CPeltoPlayer::kCommandStrafeLeft, true, CPeltoPlayer::kStateStrafeLeft,
     CPeltoPlayer::kAnimationStrafeLeft, "OnStartStrifeLeft"},
    {CPeltoPlayer::kCommandBack, true, CPeltoPlayer::kStateBack, CPeltoPlayer::kAnimationStart,
     "OnStartBack"},
    {CPeltoPlayer::kCommandLeft, false, CPeltoPlayer::kStateLeft,
     CPeltoPlayer::kAnimationTurnLeft, "OnStartLeft"},
    {CPeltoPlayer::kCommandRight, false, CPeltoPlayer::kStateRight,
     CPeltoPlayer::kAnimationTurnRight, "OnStartRight"},
    {CPeltoPlayer::kCommandWalkInPlace, false, CPeltoPlayer::kStateWalkInPlace,
     CPeltoPlayer::kAnimationStart, "OnStartWalkInPlace"},
};
}  // namespace

void CPeltoPlayer::StartCommand(DWORD dwCommand) {
  for (const SCommandRow& row : kCommandRows) {
    if (row.dwCommand != dwCommand) continue;
    // A command in the wrong state is dropped. Only the first row that matches is used.
    if (row.bNeedsReady ? !Ready() : !Standing()) return;
    if (!row.bNeedsReady) {  // turns (and walking in place) start from the present rotation
      m_qTurnStart = m_qRotation;
      m_fTurnT = 0.0f;
    }
    // Walking in place starts its animation only once the one playing has ended.
    if (dwCommand != kCommandWalkInPlace || AnimationStopped())
      m_Animations.SetActive(row.dwAnimation == kWalkStartAnimation
                                 ? PlayerAnimations().idanim_moveforward_start
                                 : row.dwAnimation);
    EnterState(row.iState);
    // Advance reads progress 0 as a new step and takes its direction then.
    m_fMoveProgress = 0.0f;
    CallScriptFunction(row.szEvent);
    return;
  }
}

bool CPeltoPlayer::WayFree(CPeltoLevel* pLevel, BYTE byDirection, bool bTwoCells) {
  // Without a level there is no grid to move on.
  return pLevel && (!bTwoCells || TryMove(pLevel, byDirection, 1)) &&
         TryMove(pLevel, byDirection, 0);
}

void CPeltoPlayer::StartJump() {
  // A jump needs two free cells ahead. It runs in the forward state and is recognised in
  // UpdateWalk by the start animation and the jump flag.
  if (!WayFree(FindLevel(), kMoveForward, true)) return;
  EnterState(kStateForward);
  m_Animations.SetActive(kAnimationStart);
  m_fMoveProgress = 0.0f;
  m_bJumping = true;
  CallScriptFunction("OnStartJump");
}

void CPeltoPlayer::SetCameraView(DWORD dwData) {
  auto* pHold = dynamic_cast<CGameCameraHold*>(FindBelowRoot("GameCamera"));
  CSceneInterface* pScene = GetOwnerScene();
  CCameraInterface* pCamera = pScene ? pScene->GetCamera(0) : nullptr;
  // Data 1 holds the camera node and frees camera 0. Any other value releases it, puts camera 0
  // back on the mesh at the configured offset, and returns to the base facing.
  if (dwData == 1) {
    if (pHold) pHold->SetHold(1);
    if (pCamera) {
      // Detached where it stands, so the view does not jump.
      CVector3 at;
      pCamera->GetPosition(&at, 0);
      pCamera->SetParent(nullptr);
      pCamera->SetPosition(at);
    }
    EnterState(kStateDetached);
    return;
  }
  if (pHold) pHold->SetHold(0);
  if (pCamera) {
    pCamera->SetParent(GetMesh(0));
    pCamera->SetPosition(m_vecCameraOffset);
  }
  // The mesh picks up this rotation in PlaceFirstMesh on the next update.
  m_qRotation = m_qBaseRotation;
  m_iFacing = 0;
}

void CPeltoPlayer::ProcessLockCommand(const char* szName) {
  if (std::strstr(szName, "unlock")) {
    m_bInputLocked = false;
  } else if (std::strstr(szName, "lock")) {
    m_bInputLocked = true;
    Stop();
  }
}

// ---- the frame step -------------------------------------------------------------------------

void CPeltoPlayer::Update(geSUpdateArgument* pArg) {
  // Only the main player makes the cable mesh, and only on its first update.
  if (m_bFirstTimeUpdate && !m_bIsSubPlayer) CreateCableMesh();
  geCRenderableObject::Update(pArg);
  m_fVelocity = ReadVelocity();
  const float fSpeed = m_fBaseFramesPerSecond * m_fVelocity;
  m_fFramesPerSecond = fSpeed;
  const float fNow = pArg ? pArg->m_fCurrentTime : 0.0f;
  const float fDeltaTime = pArg ? pArg->m_fDeltaTime : 0.0f;
  bool bStanding = false;
  switch (m_dwState) {
    case kStateStop:
      bStanding = true;
      // A locked player stays stopped. Otherwise stop becomes idle on the next frame: the idle
      // script runs, the player lands and the idle timer starts.
      if (m_bInputLocked) break;
      CallScriptFunction("OnStartIdle");
      EnterState(kStateIdle);
      Land();
      StartIdle(fNow);
      break;
    case kStateIdle:
      bStanding = true;
      UpdateIdle(fNow);
      break;
    case kStateForward: {
      const AnimationIdentifiers& ids = PlayerAnimations();
      UpdateWalk({kMoveForward, kStateForward, ids.idanim_moveforward_start,
                  ids.idanim_moveforward, ids.idanim_moveforward_end, PlayerKeys().move_forward,
                  true},
                 fDeltaTime);
      break;
    }
    case kStateBack:
      UpdateWalk({kMoveBack, kStateBack, kAnimationStart,
                  PlayerAnimations().idanim_movebackward, kAnimationEnd, PlayerKeys().move_back,
                  false},
                 fDeltaTime);
      break;
    case kStateStrafeRight:
    case kStateStrafeLeft: UpdateStrafe(fDeltaTime); break;
    case kStateLeft:
    case kStateRight: UpdateTurn(fDeltaTime, fSpeed); break;
    case kStateSocketIn: UpdatePlugIn(); break;
    default: break;
  }
  // Standing states never run the jump arc, so Stop and ForceSetState land it first.
  if (!bStanding && m_bJumping) UpdateJump();
  UpdateCable();
  // The script runs before the mesh is placed, so any position it sets shows in this frame.
  CallScriptFunction("CPeltoPlayer_PreUpdatePosition");
  PlaceFirstMesh();
  if (m_dwState == kStateWalkInPlace && AnimationStopped()) Stop();
  UpdateLink();
  // Cleared at the end of every frame, so a socket command sees a socket only when one was set
  // since the last update.
  ActiveSocket = 0;
}

void CPeltoPlayer::UpdateJump() {
  if (m_pSubPlayer && !m_bIsSubPlayer) m_pSubPlayer->SetVisibilityForAll(1, 1, 1);
  const float fLength = StepLength();
  // Progress 0 gives height 0, half the step length gives the peak, and the full length brings it
  // back to 0.
  m_vecPosition.y = kJumpHeight * std::sin(kPi * m_fMoveProgress / fLength);
  CallScriptFunction("OnProcessJump");
  // At the end of the arc the player lands at the start height and the end animation begins.
  if (m_fMoveProgress / fLength >= 1.0f) {
    Land();
    m_Animations.SetActive(kAnimationEnd);
  }
}

void CPeltoPlayer::PlaceFirstMesh() {
  CMeshInterface* pMesh = GetMesh(0);
  if (!pMesh) return;
  float afChannels[6] = {};
  // A mesh without motion keeps every channel at 0. Channels 0 to 2 offset the position, and 3 to
  // 5 add a yaw, pitch and roll sway after the rotation.
  if (CMotionInterface* pMotion = pMesh->GetMotion(1.0f)) {
    pMotion->Evaluate(m_Animations.GetFrame(m_fFramesPerSecond));
    for (UINT i = 0; i < 6; ++i)
      if (CChannelEnvelopeInterface* pChannel = pMotion->GetChannel(i))
        afChannels[i] = pChannel->GetValue();
  }
  pMesh->SetPosition(m_vecPosition + CVector3(afChannels[0], afChannels[1], afChannels[2]));
  D3DXQUATERNION sway;
  D3DXQuaternionRotationYawPitchRoll(&sway, afChannels[3], afChannels[4], afChannels[5]);
  const D3DXQUATERNION turned = MultiplyQuaternions(m_qRotation, sway);
  pMesh->SetAdditionalTransformation(turned.x, turned.y, turned.z, turned.w);
}

// ---- steps and turns ------------------------------------------------------------------------

void CPeltoPlayer::Advance(BYTE byDirection, float fDeltaTime) {
  // The step goes on the way it set off, whatever turns the player's facing meanwhile.
  if (m_fMoveProgress == 0.0f) m_vecStepDirection = StepDirection(byDirection);
  const float fLength = StepLength();
  float fDistance = fDeltaTime * m_fVelocity;
  // The last frame of a step is shortened so that the step ends exactly on the cell.
  if (fDistance + m_fMoveProgress > fLength) fDistance = fLength - m_fMoveProgress;
  m_fMoveProgress += fDistance;
  m_vecPosition = m_vecPosition + m_vecStepDirection * fDistance;
  if (CMeshInterface* pMesh = GetMesh(0)) pMesh->SetPosition(m_vecPosition);
}

bool CPeltoPlayer::Arrive(BYTE byDirection) {
  // While linked, each arrival records the sub player's cell in the tail.
  if (m_pSubPlayer) UpdateTailPoints();
  auto* pLevel = FindLevel();
  int& iSlid = s_aiSlideCounters[byDirection];
  const CPeltoLevel::MapCell cell =
      pLevel ? pLevel->MapCellOf(m_vecPosition) : CPeltoLevel::MapCell{};
  const DWORD dwElement = pLevel ? pLevel->GetElementMapAt(cell.x, cell.z) : 0;
  // Without a level the floor is dry: nothing to slide on. A jump slides on as a jump, over
  // two cells, each of which must be free.
  if (dwElement >= 'W' && dwElement <= 'Z' && WayFree(pLevel, byDirection, m_bJumping)) {
    m_fMoveProgress = 0.0f;
    if (++iSlid == 1) CallScriptFunction("OnStartWettFloor");
    return true;
  }
  iSlid = 0;
  return false;
}

bool CPeltoPlayer::TurnOnArrival() {
  const KeyBindings& keys = PlayerKeys();
  // Left is checked before right. The step stops, then the turn is posted as a message to this
  // player.
  if (KeyDown(keys.rotate_left)) {
    Stop();
    PostToSelf("MouseLeft", kCommandLeft);
    return true;
  }
  if (KeyDown(keys.rotate_right)) {
    Stop();
    PostToSelf("MouseRight", kCommandRight);
    return true;
  }
  return false;
}

void CPeltoPlayer::PostToSelf(const char* szName, DWORD dwMessageID) {
  geGetCorePort().PostMessage(szName, GetID(), GetID(), dwMessageID, 0);
}

void CPeltoPlayer::UpdateWalk(const SWalk& walk, float fDeltaTime) {
  // A jump sets off with animation 1 and lands with animation 3 whatever the walk's own ids
  // are, so those start and end it too: a jump always moves and always ends.
  const DWORD dwActive = m_Animations.GetActive();
  // A jump starts with kAnimationStart whatever the walk's own start animation is.
  const bool bStarting = dwActive == walk.dwStartAnimation ||
                         (walk.bJumps && m_bJumping && dwActive == kAnimationStart);
  if (bStarting && AnimationStopped()) m_Animations.SetActive(walk.dwWalkAnimation);
  if (m_Animations.GetActive() == walk.dwWalkAnimation) {
    Advance(walk.byDirection, fDeltaTime);
    // An arrival needs the distance covered and the animation ended.
    const bool bArrived = m_fMoveProgress >= StepLength() && AnimationStopped();
    // The end animation is chosen only when the player did not slide, did not turn and is not
    // holding the key.
    if (bArrived && !Arrive(walk.byDirection) && !TurnOnArrival() && !KeyDown(walk.dwHoldKey))
      m_Animations.SetActive(walk.dwEndAnimation);
    // The key still held walks on into the next cell without stopping.
    if (m_fMoveProgress >= StepLength() && AnimationStopped() && KeyDown(walk.dwHoldKey)) {
      // With the key held and the way blocked, the player stays at the cell's end in the walk
      // animation, arriving again each frame, until the key is released.
      if (WayFree(FindLevel(), walk.byDirection, false)) {
        EnterState(walk.iState);
        m_Animations.SetActive(walk.dwWalkAnimation);
        m_fMoveProgress = 0.0f;
        // A jump that goes on into a walk comes down first.
        if (walk.bJumps) Land();
        CallScriptFunction("OnContinueWalking");
      }
    }
  }
  const bool bEnding = m_Animations.GetActive() == walk.dwEndAnimation ||
                       (walk.bJumps && !m_bJumping && m_Animations.GetActive() == kAnimationEnd);
  if (bEnding && AnimationStopped()) Stop();
}

void CPeltoPlayer::UpdateStrafe(float fDeltaTime) {
  const BYTE byDirection = m_dwState == kStateStrafeRight ? kMoveRight : kMoveLeft;
  Advance(byDirection, fDeltaTime);
  // A strafe stops as soon as the distance is covered, without waiting for the animation, unless
  // it slides.
  if (m_fMoveProgress >= StepLength() && !Arrive(byDirection)) Stop();
}

void CPeltoPlayer::UpdateTurn(float fDeltaTime, float fSpeed) {
  // One run of the turn animation; a range given backwards counts the same, and without a
  // record the turn takes one second at velocity 1.
  float fFrames = m_fBaseFramesPerSecond;
  if (const auto* pAnimation = m_Animations.GetAnimation(m_Animations.GetActive())) {
    const long lFirst = pAnimation->dwStartFrame, lLast = pAnimation->dwEndFrame;
    // Example: frames 10 to 39, or 39 to 10, give 30 frames. At 30 frames per second and velocity
    // 1, the turn takes one second.
    fFrames = static_cast<float>(std::labs(lLast - lFirst) + 1);
  }
  // With a record there is always at least one frame. Without one, a base rate of 0 makes the step
  // 1, so the turn finishes in one frame.
  float fStep = fFrames > 0.0f ? fSpeed / fFrames * fDeltaTime : 1.0f;
  if (fStep + m_fMoveProgress > 1.0f) fStep = 1.0f - m_fMoveProgress;
  m_fMoveProgress += fStep;
  m_fTurnT += fStep;
  const bool bRight = m_dwState == kStateRight;
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXQUATERNION quarter;
  D3DXQuaternionRotationAxis(&quarter, &up, bRight ? kPi / 2 : -kPi / 2);
  const D3DXQUATERNION target = MultiplyQuaternions(m_qTurnStart, quarter);
  // m_fTurnT grows with the progress. Both are reset when a turn starts, and SetRotation resets
  // m_fTurnT as well.
  D3DXQuaternionSlerp(&m_qRotation, &m_qTurnStart, &target, m_fTurnT);
  if (CMeshInterface* pMesh = GetMesh(0))
    pMesh->SetAdditionalTransformation(m_qRotation.x, m_qRotation.y, m_qRotation.z,
                                       m_qRotation.w);
  if (m_fMoveProgress < 1.0f) return;
  Stop();
  // A right turn lowers the index. From 0 (+X) it wraps to 3 (-Z), which matches StepDirection's
  // right of +X.
  m_iFacing += bRight ? -1 : 1;
  if (m_iFacing > 3) m_iFacing = 0;
  if (m_iFacing < 0) m_iFacing = 3;
}

// ---- socket link and cable ------------------------------------------------------------------

namespace {
constexpr float kTailHeight = 0.1f;
constexpr float kSecondStartPointOffset = 0.01f;
constexpr UINT kSurfaceFlagsCable = 4;

int Cell(float f) { return static_cast<int>(f); }
// Cells compare by truncated x and z; height is ignored.
bool SameCell(const CVector3& a, const CVector3& b) {
  return Cell(a.x) == Cell(b.x) && Cell(a.z) == Cell(b.z);
}
}  // namespace

void CPeltoPlayer::CreateCableMesh() {
  CSceneInterface* pScene = GetOwnerScene();
  if (!pScene) return;
  m_pCableMesh = pScene->AddMesh(0);
  m_pCableSurface = m_pCableMesh ? m_pCableMesh->CreateSurface() : nullptr;
}

void CPeltoPlayer::AttachCamera(CMeshInterface* pMesh) {
  CSceneInterface* pScene = GetOwnerScene();
  CCameraInterface* pCamera = pScene ? pScene->GetCamera(0) : nullptr;
  if (!pCamera) return;
  pCamera->SetParent(pMesh);
  pCamera->SetTarget(pMesh);
}

void CPeltoPlayer::SetSocketDistanceText(const char* szText) {
  geCBaseNode* pNode = FindBelowRoot("SocketDistance");
  // Only a menu text shows it; any other node of that name is left alone.
  if (CMenuText* pText = MenuNodeCast<CMenuText>(pNode, "CMenuText")) pText->SetText(szText);
}

void CPeltoPlayer::UpdatePlugIn() {
  m_iCableDistance = 0;
  // The first frame only starts the plug-in animation. Later frames wait for it to end and for an
  // active socket.
  if (m_Animations.GetActive() != kAnimationPlugIn) {
    m_Animations.SetActive(kAnimationPlugIn);
    return;
  }
  // Without a socket node the plug waits, the animation stopped.
  geCBaseNode* pSocket =
      AnimationStopped() && ActiveSocket ? Root()->GetNodeByID(ActiveSocket) : nullptr;
  if (!pSocket) return;
  m_bSocketEnabled = 1;
  Stop();
  m_Animations.SetActive(kAnimationPluggedIn);
  // These are the cell distance the cable may reach and the socket's type.
  m_iSocketDistance = pSocket->GetProperties()->GetInteger("SocketDistance");
  m_dwSocketType = static_cast<DWORD>(pSocket->GetProperties()->GetInteger("SocketType"));
  CallScriptFunction("OnActivateSocketSetMonster");
  m_vecTailPoints.clear();
  // The tail starts at this player's cell, at cable height. The second point lies a little further
  // in Z, so the first two points differ and BuildCable has the two it needs.
  m_vecTailPoints.emplace_back(m_vecPosition.x, kTailHeight, m_vecPosition.z);
  m_vecTailPoints.emplace_back(m_vecPosition.x, kTailHeight,
                               m_vecPosition.z + kSecondStartPointOffset);
  // The first build after plugging in is skipped.
  m_bSkipCableBuild = 1;
  if (m_pSubPlayer) {
    // This player is hidden from the camera but keeps rays and collisions. The camera moves to the
    // sub player, which takes over this player's position, rotation and facing.
    SetVisibilityForAll(0, 1, 1);
    AttachCamera(m_pSubPlayer->GetMesh(0));
    m_pSubPlayer->Enable(0);
    m_pSubPlayer->m_vecPosition = m_vecPosition;
    m_pSubPlayer->m_qRotation = m_qRotation;
    m_pSubPlayer->m_iFacing = m_iFacing;
  }
  ActiveSocket = 0;
}

void CPeltoPlayer::UpdateTailPoints() {
  const CVector3& sub = m_pSubPlayer->m_vecPosition;
  const size_t uPoints = m_vecTailPoints.size();
  // An arrival seen again on the same cell (a step held against a wall) lays nothing new.
  if (uPoints && SameCell(m_vecTailPoints.back(), sub)) return;
  if (uPoints >= 2 && SameCell(m_vecTailPoints[uPoints - 2], sub))
    m_vecTailPoints.pop_back();
  else
    m_vecTailPoints.emplace_back(sub.x, kTailHeight, sub.z);
}

void CPeltoPlayer::UpdateCable() {
  if (!m_pSubPlayer) {
    m_vecTailPoints.clear();
    return;
  }
  // A period of 0 would never come round: every frame builds then.
  const DWORD dwPeriod = m_vecOgonFrameOffset < 1 ? 1 : m_vecOgonFrameOffset;
  if (CPeltoCable::Get().CountFrame() % dwPeriod == 0) BuildCable();
}

CVector3 CPeltoPlayer::CablePlugPoint() {
  D3DXVECTOR3 plug(0.0f, 0.0f, 0.0f);
  // The "kabelek" null's motion gives the plug point in the sub player's mesh space. The mesh's
  // current matrix then carries it into the world. Without the null the mesh origin is used, and
  // without a matrix the point is not transformed.
  CNullInterface* pNull = m_pSubPlayer->FindNullByName("kabelek", 0);
  if (CMotionInterface* pMotion = pNull ? pNull->GetMotion(0.0f) : nullptr) {
    pMotion->Evaluate(m_pSubPlayer->GetAnimations()->GetFrame(m_fFramesPerSecond));
    float afChannels[3] = {};
    for (UINT i = 0; i < 3; ++i)
      if (CChannelEnvelopeInterface* pChannel = pMotion->GetChannel(i))
        afChannels[i] = pChannel->GetValue();
    plug = D3DXVECTOR3(afChannels[0], afChannels[1], afChannels[2]);
  }
  if (CMeshInterface* pMesh = m_pSubPlayer->GetMesh(0)) {
    if (const CMatrix* pCurrent = pMesh->GetCurrentMatrix()) {
      D3DXMATRIX matrix;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) matrix.m[i][j] = pCurrent->m[i][j];
      plug = TransformPoint(plug, matrix);
    }
  }
  return CVector3(plug.x, plug.y, plug.z);
}

void CPeltoPlayer::BuildCable() {
  // No cable is built without a socket or with fewer than two tail points.
  if (!m_bSocketEnabled || m_vecTailPoints.size() < 2) return;
  if (m_bSkipCableBuild) {
    m_bSkipCableBuild = 0;
    return;
  }
  CPeltoCable& cable = CPeltoCable::Get();
  if (!cable.Build(m_vecTailPoints, CablePlugPoint()) || !m_pCableMesh) return;
  std::vector<Vertex>& vertices = cable.GetVertices();
  std::vector<WORD>& indices = cable.GetIndices();
  std::vector<Face>& faces = cable.GetFaces();
  // The mesh refuses vertices its faces reach beyond, so a shorter cable (a new link after a
  // long one) hands its faces over first.
  const UINT uVertices = static_cast<UINT>(vertices.size());
  const UINT uFaces = static_cast<UINT>(faces.size());
  // Example: going from 40 vertices to 24, the faces are set first so no face refers to a vertex
  // that is gone. When growing, the vertices are set first.
  if (uVertices < m_pCableMesh->GetNumberOfVertices()) {
    m_pCableMesh->SetFaces(uFaces, faces.data());
    m_pCableMesh->SetVertices(uVertices, vertices.data(), 1);
  } else {
    m_pCableMesh->SetVertices(uVertices, vertices.data(), 1);
    m_pCableMesh->SetFaces(uFaces, faces.data());
  }
  // Tail points and the plug point are world positions, so the mesh is kept at the origin,
  // unrotated and unscaled.
  m_pCableMesh->SetPosition(CVector3(0.0f, 0.0f, 0.0f));
  m_pCableMesh->SetRotation(CVector3(0.0f, 0.0f, 0.0f));
  m_pCableMesh->SetScale(CVector3(1.0f, 1.0f, 1.0f));
  m_pCableMesh->RebuildBoundVolume();
  if (m_pCableSurface) {
    m_pCableSurface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    m_pCableSurface->SetFlags(kSurfaceFlagsCable);
    auto colour = [](const float (&rgba)[4]) {
      return D3DCOLORVALUE{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    D3DCOLORVALUE diffuse = colour(m_vecOgonDiffuse), specular = colour(m_vecOgonSpecular);
    D3DCOLORVALUE emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    CVector4 additional1(0.0f, 0.0f, 0.0f, 0.0f), additional2(0.0f, 0.0f, 0.0f, 0.0f);
    m_pCableSurface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2,
                                    0);
  }
  // The default shader is applied on the first build only. Later builds leave the cable seen by
  // the camera but not by rays or collisions.
  if (m_bFirstCableBuild) {
    m_bFirstCableBuild = false;
    m_pCableMesh->ApplyDefaultShader(nullptr, nullptr);
  } else {
    m_pCableMesh->SetVisibility(1, 0, 0);
  }
}

void CPeltoPlayer::FollowSubPlayer() {
  const CVector3& sub = m_pSubPlayer->m_vecPosition;
  // This player sits at the centre of the sub player's cell, at height 0.
  m_vecPosition = CVector3(Truncate(sub.x) + 0.5f, 0.0f, Truncate(sub.z) + 0.5f);
  m_qRotation = m_pSubPlayer->m_qRotation;
  m_iFacing = m_pSubPlayer->m_iFacing;
}

void CPeltoPlayer::UpdateLink() {
  if (!m_pSubPlayer || m_vecTailPoints.empty()) return;
  const CVector3& sub = m_pSubPlayer->m_vecPosition;
  const CVector3& socket = m_vecTailPoints.front();
  // This is the Manhattan cell distance from the socket cell, the first tail point. Example:
  // socket (2, 5) and sub player (4, 8) give 5. With a limit of 6 the text shows "   1".
  m_iCableDistance = std::abs(Cell(sub.z) - Cell(socket.z)) + std::abs(Cell(sub.x) - Cell(socket.x));
  char szLeft[5];
  // The buffer holds 4 characters. Wider numbers are cut by snprintf.
  std::snprintf(szLeft, sizeof szLeft, "%4d", m_iSocketDistance - m_iCableDistance);
  SetSocketDistanceText(szLeft);
  FollowSubPlayer();
  // The player unplugs as soon as the distance reaches the socket's limit.
  if (m_iCableDistance >= m_iSocketDistance) UnplugByDistance();
}

void CPeltoPlayer::UnplugByDistance() {
  SetSocketDistanceText("");
  m_vecTailPoints.clear();
  if (m_pCableMesh) {
    m_pCableMesh->SetVisibility(0, 0, 0);
    FollowSubPlayer();
  }
  // The sub player pointer is still used below and is cleared only after the sub player has landed
  // and been disabled and the camera has come back.
  Stop();  // lands this player
  m_fMoveProgress = StepLength();
  m_pSubPlayer->Land();
  m_pSubPlayer->Disable(0);
  AttachCamera(GetMesh(0));
  Enable(0);
  m_pSubPlayer = nullptr;
  m_bSocketEnabled = 0;
  m_bSkipCableBuild = 1;
  CallScriptFunction("OnDeActivateSocketSetMonster");
  ActiveSocket = 0;
}

void CPeltoPlayer::UnplugByCommand() {
  SetSocketDistanceText("");
  ActiveSocket = 0;
  m_bSkipCableBuild = 1;
  m_vecTailPoints.clear();
  // With no sub player, the command still enables this player, gives back the camera and runs the
  // script.
  if (m_pSubPlayer) m_pSubPlayer->Disable(0);
  Enable(0);
  if (m_pCableMesh) m_pCableMesh->SetVisibility(0, 0, 0);
  if (m_pSubPlayer) FollowSubPlayer();
  AttachCamera(GetMesh(0));
  CallScriptFunction("OnDeActivateSocketSetMonster");
  m_pSubPlayer = nullptr;
  m_bSocketEnabled = 0;
}
