/*
 * Exposes the game camera and the level's scene to scripts. Each function looks its node up by
 * name under the game core's root node. When the core, the root or the node is missing, the
 * getters give null or false and the setters do nothing. SetCameraPosition falls back to the first
 * camera of the level's scene when there is no GameCamera node.
 */
#include "cpelto/ScriptGameCamera.h"

#include "ZKDXInterface.h"
#include "cpelto/GameCamera.h"
#include "framework/BaseNode.h"
#include "framework/GameCore.h"
#include "framework/GameObject.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"

using namespace AngelScript;

namespace {

constexpr const char* kLevelNode = "CPeltoLevel";
constexpr const char* kCameraNode = "GameCamera";

// Null when there is no core, no root, or no node of that name.
geCBaseNode* NodeByHashedName(const char* szName) {
  geCBaseNode* pRoot = g_pGameCore ? g_pGameCore->GetRootNode() : nullptr;
  return pRoot ? pRoot->GetNodeByName(szName, 0) : nullptr;
}

// The dynamic_cast gives null when the named node is not a cpelto::CCamera, so every caller checks
// the result before use.
cpelto::CCamera* GameCamera() {
  return dynamic_cast<cpelto::CCamera*>(NodeByHashedName(kCameraNode));
}

void DisableCameraMap(bool bDisable) {
  if (cpelto::CCamera* pCamera = GameCamera()) pCamera->DisableCameraMap(bDisable);
}

bool IsDisabledCameraMap() {
  const cpelto::CCamera* pCamera = GameCamera();
  return pCamera && pCamera->IsDisabledCameraMap();
}

void SetCameraPosition(CVector3 position) {
  if (cpelto::CCamera* pCamera = GameCamera())
    pCamera->SetCameraPosition(position);
  else
    SetLevelCameraPosition(position);
}

}  // namespace

// Reaches the scene through the level node; null when that node is missing or is not a
// geCGameObject.
CSceneInterface* GetLevelScene() {
  auto* pLevel = dynamic_cast<geCGameObject*>(NodeByHashedName(kLevelNode));
  return pLevel ? pLevel->GetOwnerScene() : nullptr;
}

void SetLevelCameraPosition(const CVector3& position) {
  CSceneInterface* pScene = GetLevelScene();
  if (CCameraInterface* pCamera = pScene ? pScene->GetCamera(0) : nullptr)
    pCamera->SetPosition(position);
}

void RegisterCameraMapFunctions() {
  geCheckedFunction("void DisableCameraMap( bool a_bVal )", asFUNCTION(DisableCameraMap));
  geCheckedFunction("bool IsDisabledCameraMap()", asFUNCTION(IsDisabledCameraMap));
}

void RegisterLevelSceneFunctions() {
  // SetCameraPosition is registered here too, since its fallback path goes through GetLevelScene.
  geCheckedFunction("CSceneInterface@ GetLevelScene()", geScriptFunction<&GetLevelScene>());
  RegisterCameraPositionFunction();
}

void RegisterCameraPositionFunction() {
  geCheckedFunction("void SetCameraPosition( CVector3 )", asFUNCTION(SetCameraPosition));
}
