/*
 * Drives the level scene's first camera from a node that glides it between positions. Configure
 * reads the glide time, the start position and an optional cell map, and builds one channel
 * envelope per axis whose start and end keys hold the two ends of a glide. SetCameraPosition and
 * FollowCameraMap both restart a glide: they stamp m_fGlideStartTime, copy the camera's present
 * local position into the start keys and write the goal into the end keys. Glide then evaluates
 * the channels each frame at the time since that stamp. Update picks one mode per frame: mouse
 * control, snapping to the target, or following the map and gliding.
 */
#include "cpelto/GameCamera.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ZKDXInterface.h"
#include "cpelto/CellMapFile.h"
#include "cpelto/LevelObjects.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoPlayer.h"
#include "framework/CorePort.h"
#include "framework/EngineGlobals.h"
#include "framework/InputState.h"
#include "framework/Logger.h"
#include "framework/ParamValue.h"
#include "framework/Properties.h"

namespace cpelto {

namespace {

// Passed as each channel's pre- and post-behaviour; Glide keeps evaluating after the end key once
// a glide is over, so this decides what the camera holds then.
constexpr UINT kBehaviourConstant = 1;
constexpr UINT kWorldSpace = 0;
constexpr UINT kLocalSpace = 1;
// Channel keys must follow each other in time, so a glide takes at least this long.
constexpr float kShortestGlide = 0.001f;
const CVector3 kDefaultPosition(0.0f, 2.0f, 0.0f);

const char* const kCameraProperties[] = {"Velocity", "ChangePositionTime", "HeightMap",
                                         "InitX",    "InitY",              "InitZ"};

bool KeyDown(DWORD dwKey) { return g_dwCurrentKeys[dwKey].load(std::memory_order_relaxed) != 0; }

float& Axis(CVector3& v, int nAxis) { return nAxis == 0 ? v.x : nAxis == 1 ? v.y : v.z; }
float Axis(const CVector3& v, int nAxis) { return nAxis == 0 ? v.x : nAxis == 1 ? v.y : v.z; }

}  // namespace

CCamera::CCamera(geCBaseNode* pParent) : geCRenderableObject(pParent) {
  SetName("GameCamera");
  if (m_pTimer) m_pTimer->Resume();
  Enable(1);
}

CCamera::~CCamera() { FreeEnvelopes(); }

size_t CCamera::GetClassSize() const { return sizeof(CCamera); }

const char* CCamera::GetClassName() const { return "CCamera"; }

bool CCamera::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CCamera") || geCRenderableObject::IsKindOf(szClassName);
}

void CCamera::RegisterProperties() {
  geCRenderableObject::RegisterProperties();
  for (const char* szName : kCameraProperties) m_Properties.Register(szName);
}

void CCamera::Configure(TiXmlElement* pElement) {
  geCRenderableObject::Configure(pElement);
  m_fGlideTime =
      geReadFloatProperty(m_Properties, pElement, "ChangePositionTime", kDefaultGlideTime);
  // The negated test also catches NaN: 0.0005 and NaN both become 0.001.
  if (!(m_fGlideTime >= kShortestGlide)) {
    g_GameLogger.Log("WARNING: camera glide time %f too short, using %f s\n", m_fGlideTime,
                     kShortestGlide);
    m_fGlideTime = kShortestGlide;
  }
  // Each axis falls back on its own, so giving only InitY=5 yields (0, 5, 0).
  CVector3 initial = kDefaultPosition;
  const char* const kInit[] = {"InitX", "InitY", "InitZ"};
  for (int nAxis = 0; nAxis < 3; ++nAxis)
    Axis(initial, nAxis) =
        geReadFloatProperty(m_Properties, pElement, kInit[nAxis], Axis(initial, nAxis));
  // Both keys of each channel take this same value, so until a target is set, gliding keeps the
  // camera here.
  CreateEnvelopes(initial);
  m_vecCurrentPosition = m_vecTargetPosition = initial;

  const std::string strMap = IsGiven("HeightMap") ? m_Properties.GetString("HeightMap") : "";
  CPeltoLevel* pLevel = FindLevel();
  m_dwMapWidth = pLevel ? pLevel->GetMapWidth() : 0;
  m_dwMapHeight = pLevel ? pLevel->GetMapHeight() : 0;
  m_vCameraMap.clear();
  // A map named with .cmap, or no map, leaves the map empty, so Update snaps to the target instead
  // of following a map; without a level the size is 0 and LoadCameraMap only warns.
  if (!strMap.empty() && strMap.find(".cmap") == std::string::npos) LoadCameraMap(strMap.c_str());
}

void CCamera::CreateEnvelopes(const CVector3& initial) {
  FreeEnvelopes();
  if (!g_pZeKorb) return;
  for (int nAxis = 0; nAxis < 3; ++nAxis) {
    CChannelEnvelopeInterface* pEnvelope = g_pZeKorb->CreateChannelEnvelope();
    // An axis without a channel stays null, and Glide returns at the first null channel without
    // moving the camera.
    if (!pEnvelope) continue;
    m_pEnvelopes[nAxis] = pEnvelope;
    pEnvelope->SetPreBehaviour(kBehaviourConstant);
    pEnvelope->SetPostBehaviour(kBehaviourConstant);
    CKeyInterface* pStart = pEnvelope->CreateKey();
    CKeyInterface* pEnd = pEnvelope->CreateKey();
    const float fValue = Axis(initial, nAxis);
    const float fTimes[2] = {0.0f, m_fGlideTime};
    CKeyInterface* pKeys[2] = {pStart, pEnd};
    for (int i = 0; i < 2; ++i) {
      if (!pKeys[i]) continue;
      pKeys[i]->SetKeyTime(fTimes[i]);
      pKeys[i]->SetKeyValue(fValue);
      // A key the channel refuses stays ours to free.
      if (!pEnvelope->AddKey(pKeys[i])) {
        delete pKeys[i];
        pKeys[i] = nullptr;
      }
    }
    m_pStartKeys[nAxis] = pKeys[0];
    m_pEndKeys[nAxis] = pKeys[1];
  }
}

void CCamera::FreeEnvelopes() {
  // The channels own their keys.
  for (int nAxis = 0; nAxis < 3; ++nAxis) {
    delete m_pEnvelopes[nAxis];
    m_pEnvelopes[nAxis] = nullptr;
    m_pStartKeys[nAxis] = m_pEndKeys[nAxis] = nullptr;
  }
}

// Splits the flat cell codes into rows of the level's width: with width 40, row 2 starts at code
// 80. If the file can't be read, the map stays empty.
void CCamera::LoadCameraMap(const char* szFile) {
  if (m_dwMapWidth == 0 || m_dwMapHeight == 0) {
    g_GameLogger.Log("WARNING: camera map '%s' not loaded, the level has no map size\n", szFile);
    return;
  }
  std::vector<char> codes;
  if (!ReadCellMapFile(szFile, "camera map", m_dwMapWidth, m_dwMapHeight, codes)) return;
  m_vCameraMap.resize(m_dwMapHeight);
  for (DWORD y = 0; y < m_dwMapHeight; ++y) {
    const auto first = codes.begin() + static_cast<std::ptrdiff_t>(y) * m_dwMapWidth;
    m_vCameraMap[y].assign(first, first + m_dwMapWidth);
  }
}

CPeltoLevel* CCamera::FindLevel() { return FindPeltoLevel(this); }

// Camera 0 of the scene that owns the level; null when the level, the scene or the camera is
// missing.
CCameraInterface* CCamera::LevelCamera() {
  CPeltoLevel* pLevel = FindLevel();
  CSceneInterface* pScene = pLevel ? pLevel->GetOwnerScene() : nullptr;
  return pScene ? pScene->GetCamera(0) : nullptr;
}

// Stamps the glide's start even without a camera; in that case the start keys keep their old
// values.
void CCamera::StartGlide(CCameraInterface* pCamera, float fNow) {
  m_fGlideStartTime = fNow;
  if (!pCamera) return;
  // The glide sets the camera's own position, which is relative to the player's body while the
  // camera hangs on it; so it starts from that one, not from where the camera is in the world.
  CVector3 present;
  pCamera->GetPosition(&present, kLocalSpace);
  for (int nAxis = 0; nAxis < 3; ++nAxis)
    if (m_pStartKeys[nAxis]) m_pStartKeys[nAxis]->SetKeyValue(Axis(present, nAxis));
}

void CCamera::SetCameraPosition(const CVector3& target) {
  if (m_bHold) return;
  m_vecTargetPosition = target;
  // Resetting the mark lets FollowCameraMap react again to a marked cell the player already stands
  // on.
  m_cCurrentMark = kPlainMark;
  StartGlide(LevelCamera(), geGetCorePort().GetGlobalArg()->m_fCurrentTime);
  for (int nAxis = 0; nAxis < 3; ++nAxis)
    if (m_pEndKeys[nAxis]) m_pEndKeys[nAxis]->SetKeyValue(Axis(m_vecTargetPosition, nAxis));
}

// Mouse control needs left shift held and the core property ActiveMouseCamera registered and
// non-zero.
bool CCamera::MouseCameraActive() const {
  return KeyDown(kKeyLeftShift) && g_pCoreProperties &&
         g_pCoreProperties->IsRegistred("ActiveMouseCamera") &&
         g_pCoreProperties->GetInteger("ActiveMouseCamera") != 0;
}

void CCamera::Update(geSUpdateArgument* pArg) {
  geCRenderableObject::Update(pArg);
  const float fNow = pArg ? pArg->m_fCurrentTime : 0.0f;
  if (m_bFirstTimeUpdate) {
    m_fGlideStartTime = fNow;
    m_cCurrentMark = kPlainMark;
  }
  CCameraInterface* pCamera = LevelCamera();
  if (MouseCameraActive()) {
    UpdateMouseCamera(pCamera, pArg ? pArg->m_fDeltaTime : 0.0f);
    return;
  }
  // Shift without mouse control, or a map of fewer than two rows, skips gliding and puts the
  // camera straight at the target.
  if (KeyDown(kKeyLeftShift) || m_vCameraMap.size() < 2) {
    if (!m_bHold && pCamera) {
      pCamera->SetPosition(m_vecTargetPosition);
      m_vecCurrentPosition = m_vecTargetPosition;
    }
    return;
  }
  if (m_bHold) return;
  FollowCameraMap(pCamera, fNow);
  Glide(pCamera, fNow);
}

// Zooms along the horizontal line to the player's body and moves the camera up or down with
// vertical cursor drags while any mouse button is held.
void CCamera::UpdateMouseCamera(CCameraInterface* pCamera, float fDeltaTime) {
  if (!pCamera) return;
  const bool bLeft = geAsyncButtonDown(VK_LBUTTON);
  const bool bRight = geAsyncButtonDown(VK_RBUTTON);
  const bool bMiddle = geAsyncButtonDown(VK_MBUTTON);
  // Moves are made on the camera's own position, so a camera hung on a parent moves as well.
  CVector3 position;
  pCamera->GetPosition(&position, kLocalSpace);

  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  CMeshInterface* pBody = pPlayer ? pPlayer->GetMesh(0) : nullptr;
  if (pBody) {
    CVector3 body, camera;
    pBody->GetPosition(&body, kWorldSpace);
    pCamera->GetPosition(&camera, kWorldSpace);
    CVector3 toPlayer = body - camera;
    toPlayer.z = 0.0f;
    const float fDistance = toPlayer.Length();
    toPlayer.Normalize();
    const CVector3 step = toPlayer * (kMouseCameraSpeed * fDeltaTime);
    // The right button alone or the zoom-in key moves toward the body, stopping once within
    // kClosestZoom; the left button alone or zoom-out moves away; both buttons together do
    // neither.
    if (KeyDown(kKeyZoomIn) || (bRight && !bLeft)) {
      if (fDistance > kClosestZoom) position = position + step;
    } else if (KeyDown(kKeyZoomOut) || (bLeft && !bRight)) {
      position = position - step;
    }
  }

  if (bLeft || bRight || bMiddle) {
    POINT cursor = {};
    HWND hWindow = g_pZeKorb ? g_pZeKorb->GetWindowHandle() : nullptr;
    const ZeKorbConfig* pConfig = g_pZeKorb ? g_pZeKorb->GetConfiguration() : nullptr;
    if (pConfig && GetCursorPos(&cursor) && ScreenToClient(hWindow, &cursor) && cursor.x > 0 &&
        cursor.y > 0 && cursor.x < pConfig->wWidth && cursor.y < pConfig->wHeight) {
      // The first reading has nothing to compare to and moves nothing. After that there is a
      // one-pixel dead zone: from 100, a y of 101 stays put and a y of 102 lowers the camera.
      const LONG lLastY = m_lastCursorY.value_or(cursor.y);
      if (cursor.y > lLastY + 1)
        position.y -= kMouseCameraSpeed * fDeltaTime;
      else if (cursor.y < lLastY - 1)
        position.y += kMouseCameraSpeed * fDeltaTime;
      m_lastCursorY = cursor.y;
    }
  }
  pCamera->SetPosition(position);
  m_vecCurrentPosition = position;
}

void CCamera::FollowCameraMap(CCameraInterface* pCamera, float fNow) {
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  if (!pPlayer) return;
  if (pPlayer->m_pSubPlayer) pPlayer = pPlayer->m_pSubPlayer.Get();
  CPeltoLevel* pLevel = FindLevel();
  if (!pLevel) return;
  // The cell looked up lies one facing vector behind the player, or behind the sub-player when
  // there is one.
  const CPeltoLevel::MapCell cell =
      pLevel->ClampedMapCellOf(pPlayer->GetPosition() - pPlayer->GetFacingVector());
  // The map was read at the level's size when the camera was configured.
  if (static_cast<DWORD>(cell.z) >= m_vCameraMap.size() ||
      static_cast<DWORD>(cell.x) >= m_vCameraMap[cell.z].size())
    return;
  const char cMark = m_vCameraMap[cell.z][cell.x];
  // The same mark again, or a disabled map, keeps the running glide.
  if (cMark == m_cCurrentMark || m_bCameraMapDisabled) return;
  m_cCurrentMark = cMark;
  StartGlide(pCamera, fNow);
  const bool bPlain = cMark == kPlainMark;
  // Only the x and y end keys change, so z keeps its last target. A plain cell returns to the
  // target; a marked one lifts y by kMarkedLift and fixes x at kMarkedX.
  if (m_pEndKeys[1])
    m_pEndKeys[1]->SetKeyValue(m_vecTargetPosition.y + (bPlain ? 0.0f : kMarkedLift));
  if (m_pEndKeys[0]) m_pEndKeys[0]->SetKeyValue(bPlain ? m_vecTargetPosition.x : kMarkedX);
}

// Each channel gives its value at the time elapsed since the glide began, between the start key at
// 0 and the end key at the glide time.
void CCamera::Glide(CCameraInterface* pCamera, float fNow) {
  CVector3 position;
  for (int nAxis = 0; nAxis < 3; ++nAxis) {
    CChannelEnvelopeInterface* pEnvelope = m_pEnvelopes[nAxis];
    if (!pEnvelope) return;
    pEnvelope->EvalEnvelope(fNow - m_fGlideStartTime);
    Axis(position, nAxis) = pEnvelope->GetValue();
  }
  m_vecCurrentPosition = position;
  if (pCamera) pCamera->SetPosition(position);
}

}  // namespace cpelto
