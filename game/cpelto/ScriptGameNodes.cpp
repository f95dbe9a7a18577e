/*
 * Registers the game's node types with scripts, then their members: the player, the walking
 * entity, the movable object, the level, and a by-value quaternion. Casts from geCBaseNode use
 * dynamic_cast, so scripts get a null handle for a node of another type. RegisterGameNodeTypes
 * declares the types, and this must run before the member registrations whose declarations name
 * them. Fields are exposed by offset, so scripts read and write them in place, with no setter
 * running.
 */
#include "cpelto/ScriptGameNodes.h"

#include <d3dx9math.h>

#include <type_traits>

#include "ZKDXMath.h"
#include "cpelto/MovableObject.h"
#include "cpelto/PeltoLevel.h"
#include "cpelto/PeltoPlayer.h"
#include "cpelto/ScriptGameEntity.h"
#include "framework/BaseNode.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"

using namespace AngelScript;

namespace {

constexpr const char* kPlayer = "CPeltoPlayer";
constexpr const char* kMovable = "CMovableObject";
constexpr const char* kLevel = "CPeltoLevel";

// Description text attached to ForceSetState's registration, listing the state numbers scripts
// pass as iState.
constexpr const char* kStateList =
    " state_stop = 1,\n state_going_forward = 2,\n state_going_back = 3,\n"
    " state_going_left = 4,\n state_going_right = 5,\n state_strifing_right = 6,\n"
    " state_strifing_left = 7,\n state_walking_inplace = 8,\n state_idle = 9,\n"
    " state_socket_in = 10";

// Vectors come from scripts by value, so these take them by value too.
void SetPlayerRotation(CVector3 degrees, CPeltoPlayer* pPlayer) { pPlayer->SetRotation(degrees); }
// SetPosition and SetPositionf are wrapped the same way; they differ only in the player method
// each one calls.
void SetPlayerPosition(CVector3 position, CPeltoPlayer* pPlayer) { pPlayer->SetPosition(position); }
void SetPlayerPositionf(CVector3 position, CPeltoPlayer* pPlayer) {
  pPlayer->SetPositionf(position);
}
// Returns a reference into the player's own direction vector, so scripts change it in place;
// GetDirection's result is dereferenced without a check.
CVector3& PlayerDirection(CPeltoPlayer* pPlayer) { return *pPlayer->GetDirection(); }
CVector3& MovablePosition(CMovableObject* pObject) { return *pObject->GetPosition(); }

}  // namespace

// Each cast gives null for a node of another type or for a null node, and scripts see that as a
// null handle.
CPeltoLevel* CastToPeltoLevel(geCBaseNode* pNode) { return dynamic_cast<CPeltoLevel*>(pNode); }
CPeltoPlayer* GetPlayerObject(geCBaseNode* pNode) { return dynamic_cast<CPeltoPlayer*>(pNode); }
CMovableObject* GetMovableObject(geCBaseNode* pNode) {
  return dynamic_cast<CMovableObject*>(pNode);
}

void RegisterGameNodeTypes() {
  geCheckedCountedType<CPeltoPlayer>(kPlayer, sizeof(CPeltoPlayer));
  RegisterEntityScriptType();
  geCheckedCountedType<CMovableObject>(kMovable, sizeof(CMovableObject));
  // The all-floats flag tells the script engine that the native type holds only floats, which
  // native calling conventions need when it is passed by value.
  geCheckedType("CQuaternion", sizeof(D3DXQUATERNION),
                geScriptValueFlags<D3DXQUATERNION>(asOBJ_APP_CLASS_ALLFLOATS));
  geCheckedCountedType<CPeltoLevel>(kLevel, sizeof(CPeltoLevel));
}

void RegisterLevelScriptMembers() {
  geCheckedFunction("CPeltoLevel@ CastToPeltoLevel( geCBaseNode@ )",
                    geScriptFunction<&CastToPeltoLevel>());
  // The level's methods are bound directly, with no glue functions.
  geCheckedMethod(kLevel, "void SetCollisionByPos( float x, float y, int a_bVal )",
                  asMETHOD(CPeltoLevel, SetCollisionByPos));
  geCheckedMethod(kLevel, "uint GetMapWidth()", asMETHOD(CPeltoLevel, GetMapWidth));
  geCheckedMethod(kLevel, "uint GetMapHeight()", asMETHOD(CPeltoLevel, GetMapHeight));
  geCheckedMethod(kLevel, "uint GetElementMapAt( int x, int y )",
                  asMETHOD(CPeltoLevel, GetElementMapAt));
  geCheckedMethod(kLevel, "uint8 GetCollisionMapAt( int x, int y )",
                  asMETHOD(CPeltoLevel, GetCollisionMapAt));
}

void RegisterPlayerScriptMembers() {
  geCheckedFunction("CPeltoPlayer@ GetPlayerObject( geCBaseNode@ )",
                    geScriptFunction<&GetPlayerObject>());
  geCheckedMethod(kPlayer, "void SetVisibilityForAll( int bCamera, int bRays, int bCollisions )",
                  asMETHOD(CPeltoPlayer, SetVisibilityForAll));
  // The calling convention is spelled out so the state list can follow it as the description.
  geCheckedMethod(kPlayer, "void ForceSetState( int iState )",
                  asMETHOD(CPeltoPlayer, ForceSetState), asCALL_THISCALL, kStateList);
  geCheckedGlue(kPlayer, "void SetRotation( CVector3 )", asFUNCTION(SetPlayerRotation));
  geCheckedMethod(kPlayer, "CVector3 GetRotation()", asMETHOD(CPeltoPlayer, GetRotation));
}

void RegisterMovableObjectScriptMembers() {
  geCheckedGlue(kMovable, "CVector3& GetPosition()", asFUNCTION(MovablePosition));
  geCheckedFunction("CMovableObject@ GetMovableObject( geCBaseNode@ )",
                    geScriptFunction<&GetMovableObject>());
}

void RegisterPlayerScriptState() {
  geCheckedMethod(kPlayer, "void TurnStateOnOrOff( int a_dwState, int a_iVal )",
                  asMETHOD(CPeltoPlayer, TurnStateOnOrOff));
  geCheckedMethod(kPlayer, "int GetTurnStateOnOrOff( int a_dwState )",
                  asMETHOD(CPeltoPlayer, GetTurnStateOnOrOff));
  // Each field is reached by its offset in CPeltoPlayer, and script writes change the player
  // directly.
  geCheckedProperty(kPlayer, "uint ActiveSocket", asOFFSET(CPeltoPlayer, ActiveSocket));
  geCheckedProperty(kPlayer, "uint m_dwSocketType", asOFFSET(CPeltoPlayer, m_dwSocketType));
  geCheckedProperty(kPlayer, "CVector3 m_vecPosition", asOFFSET(CPeltoPlayer, m_vecPosition));
  geCheckedProperty(kPlayer, "int m_bSocketEnabled", asOFFSET(CPeltoPlayer, m_bSocketEnabled));
  geCheckedProperty(kPlayer, "bool m_bJumping", asOFFSET(CPeltoPlayer, m_bJumping));
  geCheckedGlue(kPlayer, "void SetPosition( CVector3 a_vecPosition )",
                asFUNCTION(SetPlayerPosition));
  // Unlike SetPosition and SetPositionf, GetPosition is bound as the method itself, returning a
  // reference to the stored vector.
  geCheckedMethod(kPlayer, "CVector3& GetPosition()", asMETHOD(CPeltoPlayer, GetPosition));
  geCheckedGlue(kPlayer, "void SetPositionf( CVector3 a_vecPosition )",
                asFUNCTION(SetPlayerPositionf));
  geCheckedGlue(kPlayer, "CVector3& GetDirection()", asFUNCTION(PlayerDirection));
  // The sub player is a counted handle the script reads and may point elsewhere; the script
  // engine writes the field as the plain pointer it is laid out as.
  static_assert(sizeof(geTRefPtr<CPeltoPlayer>) == sizeof(CPeltoPlayer*) &&
                std::is_standard_layout_v<geTRefPtr<CPeltoPlayer>>);
  // The static_assert above fails the build if the handle ever differs in size from a raw pointer
  // or loses standard layout.
  geCheckedProperty(kPlayer, "CPeltoPlayer@ m_pSubPlayer", asOFFSET(CPeltoPlayer, m_pSubPlayer));
  // The colours hold four floats; scripts see the first three.
  geCheckedProperty(kPlayer, "CVector3 m_vecOgonDiffuse", asOFFSET(CPeltoPlayer, m_vecOgonDiffuse));
  geCheckedProperty(kPlayer, "CVector3 m_vecOgonSpecular",
                    asOFFSET(CPeltoPlayer, m_vecOgonSpecular));
  // Scripts read and write this field as one uint at its offset.
  geCheckedProperty(kPlayer, "uint m_vecOgonFrameOffset",
                    asOFFSET(CPeltoPlayer, m_vecOgonFrameOffset));
}
