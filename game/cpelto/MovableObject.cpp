/*
 * Keeps a level object that moves from grid cell to grid cell. Configure reads its placement and
 * angles and places its first mesh. StartMove records the from and to cells and a direction, and
 * each Update then slides the object by speed times frame time until a whole unit has been
 * covered, when it snaps to the centre of the target cell. After moving, each Update tests the
 * player's meshes against its own and raises FoundCollision on every frame they touch. MoveAhead
 * moves the position and both cells together, so a slide that is under way keeps its course.
 */
#include "cpelto/MovableObject.h"

#include "ZKDXInterface.h"
#include "cpelto/GameMaths.h"
#include "cpelto/LevelObjects.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoPlayer.h"
#include "cpelto/PeltoWall.h"
#include "framework/GameCore.h"
#include "framework/Logger.h"

namespace {
// π/180: turns the configured degrees into the radians kept in heading, pitch and bank.
constexpr float kRadiansPerDegree = 0.017453292f;
}  // namespace

CMovableObject::CMovableObject(geCBaseNode* pParent) : geCRenderableObject(pParent) {
  CPeltoLevel* pLevel = FindPeltoLevel(this);
  if (pLevel)
    pLevel->AddMovableObject(this);
  else
    // Without a level nothing can push the object; it still shows and reports contact.
    g_GameLogger.Log("WARNING: movable object found no level to join\n");
}

size_t CMovableObject::GetClassSize() const { return sizeof(CMovableObject); }

const char* CMovableObject::GetClassName() const { return "CMovableObject"; }

bool CMovableObject::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CMovableObject") || geCRenderableObject::IsKindOf(szClassName);
}

void CMovableObject::Configure(TiXmlElement* pElement) {
  geCRenderableObject::Configure(pElement);
  m_vecPosition = CPeltoWall::ReadPlacement(m_Properties, pElement);
  const CVector3 angles = CPeltoWall::ReadAngles(m_Properties, pElement);
  m_fHeading = angles.x * kRadiansPerDegree;
  m_fPitch = angles.y * kRadiansPerDegree;
  m_fBank = angles.z * kRadiansPerDegree;
  // The quaternion is built from the degrees themselves, not from the radians above; the initial
  // copy keeps the configured rotation.
  m_qRotation = QuaternionFromDegrees(angles.x, angles.y, angles.z);
  m_qInitialRotation = m_qRotation;
  if (CMeshInterface* pMesh = GetMesh(0)) CPeltoWall::PlaceMesh(pMesh, m_vecPosition, m_qRotation);
}

void CMovableObject::StartMove(int nFromX, int nFromZ, int nToX, int nToZ) {
  // A second push during a slide is dropped, not redirected.
  if (m_dwMoving) return;
  // The direction is not normalised: from (3,5) to (3,6) gives (0,0,1), so the speed is in cells
  // per second along that axis.
  m_vecMove = CVector3(static_cast<float>(nToX - nFromX), 0.0f, static_cast<float>(nToZ - nFromZ));
  m_dwMoving = 1;
  m_nFromX = nFromX;
  m_nFromZ = nFromZ;
  m_nToX = nToX;
  m_nToZ = nToZ;
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  // Without a player the slide takes one second for a one-cell move.
  m_fSpeed = pPlayer ? pPlayer->m_fVelocity : 1.0f;
  m_fTravelled = 0.0f;
}

void CMovableObject::MoveAhead(int nRows) {
  m_vecPosition.z += static_cast<float>(nRows);
  m_nFromZ += nRows;
  m_nToZ += nRows;
  if (CMeshInterface* pMesh = GetMesh(0)) pMesh->SetPosition(m_vecPosition);
}

void CMovableObject::Update(geSUpdateArgument* pArg) {
  // During an input reset the object neither updates, slides nor tests contact, and its touching
  // flag keeps its last value.
  if (g_pGameCore && g_pGameCore->GetInputResetRequest()) return;
  geCRenderableObject::Update(pArg);
  if (m_dwMoving) Slide(pArg->m_fDeltaTime);
  // Its script may have taken it out of the tree just now: it no longer meets the player.
  if (m_bLeftTree) {
    m_dwTouchingPlayer = 0;
    return;
  }
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  if (!pPlayer) {
    if (!m_bWarnedNoPlayer)
      g_GameLogger.Log("WARNING: movable object '%s' found no player\n", GetName());
    m_bWarnedNoPlayer = true;
    m_dwTouchingPlayer = 0;
    return;
  }
  // Re-evaluated on every frame, so the collision event repeats for as long as the contact lasts,
  // not once.
  m_dwTouchingPlayer = PlayerTouchesMeshes(pPlayer, m_vMeshes) ? 1 : 0;
  if (m_dwTouchingPlayer) RaiseFoundCollision(this, pPlayer);
}

void CMovableObject::Slide(float fDeltaTime) {
  // With speed 2 and 0.1 s frames each step is (0,0,0.2): the slide ends on the fifth frame, when
  // the travelled distance reaches 1.0.
  const CVector3 step = m_vecMove * (m_fSpeed * fDeltaTime);
  m_fTravelled += step.Length();
  m_vecPosition = m_vecPosition + step;
  // The last step may overshoot; the snap sets x and z to the target cell's centre (cell + 0.5)
  // and leaves y alone.
  if (m_fTravelled >= 1.0f) {
    m_dwMoving = 0;
    m_vecPosition.x = static_cast<float>(m_nToX) + 0.5f;
    m_vecPosition.z = static_cast<float>(m_nToZ) + 0.5f;
  }
  if (CMeshInterface* pMesh = GetMesh(0)) pMesh->SetPosition(m_vecPosition);
}
