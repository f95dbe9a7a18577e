/*
 * Runs the endless-corridor level. Load checks that the rows above row 0 split into three
 * generations and keeps each generation's wall nodes row by row. Each frame Update sets the
 * player's allowed moves from its facing, runs the plain level's update, frees camera 0 from its
 * parent and finds which generation the player's Z lies in. When that generation changes to 2 or
 * more, the generation two behind is lifted forward by Height - 1 rows, with the entities,
 * furniture and movable objects in its rows. ToMapPosition folds world Z back onto rows 1 to
 * Height - 1, and stays off until a load succeeds.
 */
#include "cpelto/PeltoMiniLevel.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "ZKDXInterface.h"
#include "cpelto/EntityWalking.h"
#include "cpelto/LevelObjects.h"
#include "cpelto/MenuText.h"
#include "cpelto/MovableObject.h"
#include "cpelto/PeltoFurniture.h"
#include "cpelto/PeltoPlayer.h"
#include "framework/GameCore.h"
#include "framework/Logger.h"
#include "framework/ParamValue.h"

namespace {

// The space argument every position read in this file passes.
constexpr UINT kWorldSpace = 0;

// The generation index of a world Z: whole generations of `dwHeight` rows from Z = 0, none
// below it.
DWORD GenerationIndex(float fZ, DWORD dwHeight) {
  // Zero, negative and NaN Z all fail this test and count as generation 0. Example: height 4, Z
  // 9.5 gives floor(2.375) = 2.
  if (!(fZ > 0.0f)) return 0;
  const double dIndex = std::floor(static_cast<double>(fZ) / dwHeight);
  // Clamped so that a huge Z cannot overflow the DWORD cast.
  return dIndex >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(dIndex);
}

// Sets the text of the menu text node of that name, when there is one; the debug lines are
// optional and no other kind of node takes text.
void ShowDebugLine(geCBaseNode* pFrom, const char* szNode, const char* szFormat, ...) {
  // A node that is missing, or is not a menu text, makes the cast null and the line is skipped.
  auto* pText = dynamic_cast<CMenuText*>(FindInTree(pFrom, szNode));
  if (!pText) return;
  // vsnprintf cuts longer text to 126 characters plus the terminator.
  char szText[127];
  va_list args;
  va_start(args, szFormat);
  vsnprintf(szText, sizeof szText, szFormat, args);
  va_end(args);
  pText->SetText(szText);
}

// A facing component that points along its axis (+1) or against it (-1).
bool Along(float fComponent) { return fComponent >= 0.9f && fComponent <= 1.1f; }
// Both checks allow 0.1 either side of the unit value, so a facing with rounding noise still
// counts as lying on its axis.
bool Against(float fComponent) { return fComponent >= -1.1f && fComponent <= -0.9f; }

}  // namespace

CPeltoMiniLevel::CPeltoMiniLevel(geCBaseNode* pParent) : CPeltoLevel(pParent) {
  SetName("CPeltoLevel");
}

CPeltoMiniLevel::~CPeltoMiniLevel() = default;

bool CPeltoMiniLevel::Load(TiXmlElement* pElement) {
  // Old generations are cleared and the layout marked refused before anything else, so a failed
  // reload leaves no stale wall pointers and keeps Update and ToMapPosition from acting.
  for (Generation& generation : m_aGenerations) generation.clear();
  m_bLayoutAccepted = false;
  // The order matters: AcceptLayout reads the map height and FillGenerations reads the cells, and
  // both exist only after the plain level's load.
  if (!CPeltoLevel::Load(pElement) || !AcceptLayout(pElement)) return false;
  FillGenerations();
  m_bLayoutAccepted = true;
  return true;
}

bool CPeltoMiniLevel::AcceptLayout(TiXmlElement* pElement) {
  TiXmlElement* pMap = pElement ? pElement->FirstChildElement("map") : nullptr;
  // A missing map element or attribute reads as 0 and is refused below.
  const int nGenerationHeight = geReadIntAttribute(pMap, "GenerationHeight", 0);
  // The rows above row 0 must be the three generations exactly: rows come round by their
  // number, while the generation the player stands in is counted in generation heights.
  const uint64_t uRows = GetMapHeight() - 1;
  if (nGenerationHeight <= 0 ||
      uRows != static_cast<uint64_t>(kGenerations) * static_cast<uint64_t>(nGenerationHeight)) {
    g_GameLogger.Log(
        "ERROR: mini level refused: GenerationHeight %d does not split rows 1 to %u into %u "
        "generations\n",
        nGenerationHeight, GetMapHeight() - 1, kGenerations);
    // Reset so that no height from an earlier layout stays behind.
    m_dwGenerationHeight = 0;
    return false;
  }
  m_dwGenerationHeight = static_cast<DWORD>(nGenerationHeight);
  return true;
}

void CPeltoMiniLevel::FillGenerations() {
  // Row 0 is skipped because it never moves. With height 4, rows 1 to 4 go to generation 0, rows 5
  // to 8 to generation 1, and rows 9 to 12 to generation 2.
  for (DWORD y = 1; y < GetMapHeight(); ++y) {
    GenerationRow row;
    row.reserve(GetMapWidth());
    for (DWORD x = 0; x < GetMapWidth(); ++x) {
      const CellRecord* pCell = GetCell(static_cast<int>(x), static_cast<int>(y));
      // Cells without a record or a wall keep a null entry, so every row stays as wide as the map.
      // LiftWalls skips the null entries.
      row.push_back(pCell ? pCell->pWallNode : nullptr);
    }
    m_aGenerations[(y - 1) / m_dwGenerationHeight].push_back(std::move(row));
  }
}

void CPeltoMiniLevel::ToMapPosition(CVector3* pPosition) {
  // Until a layout is accepted, positions pass through unchanged, as on a plain level.
  if (!pPosition || !m_bLayoutAccepted) return;
  const float fOriginalZ = pPosition->z;
  // Each lift moves a generation by the rows of all three, so the world's rows from row 1 on
  // repeat the map's rows 1 to Height - 1; row 0 and what lies before it never move.
  const double dLap = static_cast<double>(GetMapHeight()) - 1.0;
  const double dZ = pPosition->z;
  // Z below the end of the last row is left alone. Example: height 13 gives lap 12. Z 27.5 gives
  // floor(26.5 / 12) = 2, and 27.5 - 24 = 3.5.
  if (dZ >= 1.0 + dLap) {
    const float fLastRowEnd = static_cast<float>(1.0 + dLap);
    const float fMapped = static_cast<float>(dZ - dLap * std::floor((dZ - 1.0) / dLap));
    // Rounding may not carry a position past the last row.
    pPosition->z = fMapped < fLastRowEnd ? fMapped : std::nextafter(fLastRowEnd, 0.0f);
  }
  ShowDebugLine(this, "LINE_3", "OrgZ=%3.3f, AfterZ=%3.3f", fOriginalZ, pPosition->z);
}

void CPeltoMiniLevel::Update(geSUpdateArgument* pArg) {
  // On an input reset the whole frame is skipped, even the plain level's update, and the
  // generation count starts again from 0.
  if (g_pGameCore && g_pGameCore->GetInputResetRequest()) {
    m_dwCurrentGeneration = 0;
    return;
  }
  // The allowed moves are set before the plain level's update runs this frame.
  UpdateMoveMask();
  CPeltoLevel::Update(pArg);
  DetachCamera();
  // Without an accepted layout the generation height is 0, so the lift step is not run.
  if (!m_bLayoutAccepted) return;
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  CMeshInterface* pPlayerMesh = pPlayer ? pPlayer->GetMesh(0) : nullptr;
  if (!pPlayerMesh) return;
  CVector3 playerAt;
  pPlayerMesh->GetPosition(&playerAt, kWorldSpace);
  const DWORD dwGeneration = GenerationIndex(playerAt.z, m_dwGenerationHeight);
  const DWORD dwPrevious = m_dwCurrentGeneration;
  m_dwCurrentGeneration = dwGeneration;
  // Generations 0 and 1 have nothing two behind them. A lift happens only on the frame the index
  // changes. Example: height 4, Z 8.2 gives generation 2, which lifts generation 0.
  if (dwGeneration >= 2 && dwGeneration != dwPrevious) MoveOnGeneration(dwGeneration);
}

void CPeltoMiniLevel::UpdateDeferred(geSUpdateArgument*) {}

bool CPeltoMiniLevel::InRecycledRows(float fZ, DWORD dwGeneration) const {
  // The generations' rows start at row 1: the one recycled held these rows before its lift.
  const double dFrom = 1.0 + (static_cast<double>(dwGeneration) - 2.0) * m_dwGenerationHeight;
  return fZ >= dFrom && fZ < dFrom + m_dwGenerationHeight;
}

void CPeltoMiniLevel::MoveOnGeneration(DWORD dwGeneration) {
  // Generations 2, 3 and 4 lift stored generations 0, 1 and 2; generation 5 lifts 0 again.
  const DWORD dwMoved = (dwGeneration - 2) % kGenerations;
  ShowDebugLine(this, "LINE_2", "Gen=%d, Moved=%d", static_cast<int>(dwGeneration),
                static_cast<int>(dwMoved));
  // The rows of all three generations. Example: map height 13 gives a lift of 12.
  const float fLift = static_cast<float>(GetMapHeight() - 1);
  // Walls are lifted from the stored lists. The other kinds are picked by where they stand, read
  // before they move.
  LiftWalls(m_aGenerations[dwMoved], fLift);
  CarryEntities(dwGeneration, fLift);
  LiftFurniture(dwGeneration, fLift);
  LiftMovables(dwGeneration, fLift);
}

void CPeltoMiniLevel::LiftWalls(const Generation& generation, float fLift) {
  for (const GenerationRow& row : generation)
    for (geCBaseNode* pNode : row) {
      // Null entries, nodes that are not game objects, and walls without a mesh are skipped.
      auto* pWall = dynamic_cast<geCGameObject*>(pNode);
      CMeshInterface* pMesh = pWall ? pWall->GetMesh(0) : nullptr;
      if (!pMesh) continue;
      CVector3 at;
      pMesh->GetPosition(&at, kWorldSpace);
      at.z += fLift;
      pMesh->SetPosition(at);
    }
}

void CPeltoMiniLevel::CarryEntities(DWORD dwGeneration, float fLift) {
  // The offset counts whole laps. For generations 2, 3 and 4 it is one lift, 12 for a map height
  // of 13. From generation 5 on it is two.
  const CVector3 offset(0.0f, 0.0f, static_cast<float>((dwGeneration + 1) / kGenerations) * fLift);
  for (DWORD i = 0; i < GetNodesCount(); ++i) {
    auto* pEntity = dynamic_cast<CEntityWalking*>(GetNode(i));
    CMeshInterface* pMesh = pEntity ? pEntity->GetMesh(0) : nullptr;
    if (!pMesh) continue;
    CVector3 at;
    pMesh->GetPosition(&at, kWorldSpace);
    if (!InRecycledRows(at.z, dwGeneration)) continue;
    pEntity->SetCarried(1, offset);
    pMesh->SetVisibility(1, 1, 1);
    // The event is raised once for each entity carried, not once for each lift.
    RaiseNodeEvent(this, "OnNextGeneration", this);
  }
}

void CPeltoMiniLevel::LiftFurniture(DWORD dwGeneration, float fLift) {
  for (DWORD i = 0; i < GetNodesCount(); ++i) {
    auto* pFurniture = dynamic_cast<CPeltoFurniture*>(GetNode(i));
    if (!pFurniture) continue;
    // A furniture's master_null is moved instead of its body whenever it has one. Furniture with
    // neither is skipped.
    CNullInterface* pNull = pFurniture->FindNullByName("master_null", 0);
    CMeshInterface* pBody = pNull ? nullptr : pFurniture->GetBodyMesh();
    CVector3 at;
    if (pNull)
      pNull->GetPosition(&at, kWorldSpace);
    else if (pBody)
      pBody->GetPosition(&at, kWorldSpace);
    else
      continue;
    if (!InRecycledRows(at.z, dwGeneration)) continue;
    at.z += fLift;
    if (pNull)
      pNull->SetPosition(at);
    else
      pBody->SetPosition(at);
  }
}

void CPeltoMiniLevel::LiftMovables(DWORD dwGeneration, float fLift) {
  for (DWORD i = 0; i < GetNodesCount(); ++i)
    if (auto* pObject = dynamic_cast<CMovableObject*>(GetNode(i)))
      if (InRecycledRows(pObject->GetPosition()->z, dwGeneration))
        pObject->MoveAhead(static_cast<int>(fLift));
}

void CPeltoMiniLevel::UpdateMoveMask() {
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  if (!pPlayer) return;
  const CVector3 facing = pPlayer->GetFacingVector();
  // A facing that matches no axis leaves every move allowed. Z is tested before X.
  DWORD dwMoves = kAllMoves;
  if (Along(facing.z))
    dwMoves = kMovesFacingPlusZ;
  else if (Against(facing.z))
    dwMoves = kMovesFacingMinusZ;
  else if (Against(facing.x))
    dwMoves = kMovesFacingMinusX;
  else if (Along(facing.x))
    dwMoves = kMovesFacingPlusX;
  SetAllowedMoves(dwMoves);
}

void CPeltoMiniLevel::DetachCamera() {
  CPeltoLevel* pLevel = FindPeltoLevel(this);
  CSceneInterface* pScene = pLevel ? pLevel->GetOwnerScene() : nullptr;
  CCameraInterface* pCamera = pScene ? pScene->GetCamera(0) : nullptr;
  // A camera without a parent is left alone. The position is read before detaching and set back
  // afterwards, so the view does not jump.
  if (!pCamera || !pCamera->GetParentObject(1)) return;
  CVector3 at;
  pCamera->GetPosition(&at, kWorldSpace);
  pCamera->SetParent(nullptr);
  pCamera->SetPosition(at);
}
