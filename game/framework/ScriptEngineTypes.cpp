/*
 * Registers the engine's vector and ray value types, and its light, mesh, scene and camera
 * interfaces, with the script engine, along with their methods, properties and a set of flag
 * constants. CVector3 and CRay are registered by size as value types. The four interfaces are
 * registered as counted types through geCScriptEngineHandle. Wrappers take the object last and
 * turn engine calls that fill out-pointers into returned values.
 */
#include "framework/ScriptEngineTypes.h"

#include <cstdint>
#include <string>

#include "ZKDXInterface.h"
#include "ZKDXMath.h"
#include "framework/ScriptEngineHandles.h"
#include "framework/ScriptIndex.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"

using namespace AngelScript;

namespace {

constexpr const char* kVector = "CVector3";
constexpr const char* kRay = "CRay";
constexpr const char* kLight = "CLightInterface";
constexpr const char* kMesh = "CMeshInterface";
constexpr const char* kScene = "CSceneInterface";
constexpr const char* kCamera = "CCameraInterface";

// Script constants are global properties: the engine needs addresses it may read.
struct SConstant {
  const char* szDeclaration;
  asDWORD dwValue;
};
// The entries cannot be const because each address is handed to the engine. The ray flags are
// distinct bits that a script can combine with |, and the two world-object values select the space
// for GetPosition.
SConstant g_EngineConstants[] = {
    {"const uint CRay_intersection_double_sided", 16},
    {"const uint CRay_intersection_ray_in_local_space", 32},
    {"const uint CRay_intersection_returns_face_normal", 64},
    {"const uint CRay_intersection_with_aabb", 2},
    {"const uint CRay_intersection_with_geometry", 1},
    {"const uint CRay_intersection_with_oobb", 4},
    {"const uint CWorldObjectInterface_world_space", 0},
    {"const uint CWorldObjectInterface_parent_space", 1},
};

// opAssign in object-last form: the target arrives last and is returned as the operator's result.
CVector3& AssignVector(const CVector3& source, CVector3* pTarget) { return *pTarget = source; }
CRay& AssignRay(const CRay& source, CRay* pTarget) { return *pTarget = source; }

std::string MeshName(CMeshInterface* pMesh) {
  const char* szName = pMesh->GetName();
  // A null engine name comes back as an empty string.
  return szName ? szName : "";
}
void SetMeshPosition(CVector3 position, CMeshInterface* pMesh) { pMesh->SetPosition(position); }
CVector3 MeshPosition(asUINT dwSpace, CMeshInterface* pMesh) {
  // The position starts at zero, so anything the engine leaves unwritten reads as 0. dwSpace goes
  // to the engine unchanged.
  CVector3 position(0.0f, 0.0f, 0.0f);
  pMesh->GetPosition(&position, dwSpace);
  return position;
}
bool CheckCollisionWith(CMeshInterface* pOther, CMeshInterface* pMesh) {
  // Passes 2 as the collision argument, where the core's GetCollidedMesh passes 3, and passes no
  // out-pointers.
  return pMesh->CheckCollisionWith(pOther, 2, nullptr, nullptr) != 0;
}
// A game object keeps its object id in the first word of its meshes' user data.
int UserDataAsInt(CMeshInterface* pMesh) {
  void* pData = nullptr;
  UINT dwFirst = 0, dwSecond = 0;
  pMesh->GetUserDefinedData(&pData, &dwFirst, &dwSecond);
  // Only the pointer-sized data word is read, cast to an integer, so 42 stored there reads back as
  // 42; the two counts are filled and then discarded.
  return static_cast<int>(reinterpret_cast<uintptr_t>(pData));
}
void SetParentObject(CMeshInterface* pParent, CMeshInterface* pMesh) {
  pMesh->SetParentObject(pParent);
}

std::string SceneName(CSceneInterface* pScene) {
  const char* szName = pScene->GetName();
  return szName ? szName : "";
}
// The engine may move the ray it is given; the script's ray stays as it was.
CMeshInterface* FindNearestIntersection(const CRay& ray, float& fDistance, asUINT dwFlags,
                                        CSceneInterface* pScene) {
  CRay copy = ray;
  return pScene->FindNearestIntersection(copy, &fDistance, dwFlags);
}

CVector3 CameraPosition(asUINT dwFlag, CCameraInterface* pCamera) {
  // As with meshes, the vector starts at zero and dwFlag goes to the engine unchanged.
  CVector3 position(0.0f, 0.0f, 0.0f);
  pCamera->GetPosition(&position, dwFlag);
  return position;
}
CVector3 CameraRotation(asUINT dwFlag, CCameraInterface* pCamera) {
  CVector3 rotation(0.0f, 0.0f, 0.0f);
  pCamera->GetRotation(&rotation, dwFlag);
  return rotation;
}
void SetCameraPosition(float x, float y, float z, CCameraInterface* pCamera) {
  // The script passes three separate floats, which are built into one vector here.
  pCamera->SetPosition(CVector3(x, y, z));
}
void SetCameraRotation(float x, float y, float z, CCameraInterface* pCamera) {
  pCamera->SetRotation(CVector3(x, y, z));
}

void SetOrigin(const CVector3& origin, CRay* pRay) { pRay->vecOrigin = origin; }
void SetDirection(const CVector3& direction, CRay* pRay) { pRay->vecDirection = direction; }
// These return references into the ray itself, so a script writing through GetOrigin or
// GetDirection changes the ray.
CVector3& Origin(CRay* pRay) { return pRay->vecOrigin; }
CVector3& Direction(CRay* pRay) { return pRay->vecDirection; }

}  // namespace

void geRegisterScriptEngineTypes() {
  // Types come before any member, because every declaration below names one of them. Both value
  // types are all floats and take their size and flags from the C++ type.
  geCheckedType(kVector, sizeof(CVector3), geScriptValueFlags<CVector3>(asOBJ_APP_CLASS_ALLFLOATS));
  geCheckedType(kRay, sizeof(CRay), geScriptValueFlags<CRay>(asOBJ_APP_CLASS_ALLFLOATS));
  // Counted through handles of the game's own, which outlive a released object.
  for (const char* szInterface : {kLight, kMesh, kScene, kCamera})
    geCheckedCountedType<geCScriptEngineHandle>(szInterface, 0);

  geCheckedOperator(kVector, "CVector3 &opAssign(const CVector3 &in)", asFUNCTION(AssignVector));
  geCheckedOperator(kRay, "CRay &opAssign(const CRay &in)", asFUNCTION(AssignRay));
  geCheckedProperty(kVector, "float m_fX", asOFFSET(CVector3, x));
  geCheckedProperty(kVector, "float m_fY", asOFFSET(CVector3, y));
  geCheckedProperty(kVector, "float m_fZ", asOFFSET(CVector3, z));
  // Each constant is registered at its own entry's address in g_EngineConstants.
  for (SConstant& constant : g_EngineConstants)
    geRegisterGlobalProperty(constant.szDeclaration, &constant.dwValue, "");

  geCheckedGlue(kLight, "uint GetIsActive()", geScriptGlue<&CLightInterface::GetIsActive>());
  geCheckedGlue(kLight, "void SetIsActive( uint a_bActive )",
                geScriptGlue<&CLightInterface::SetIsActive>());

  geCheckedGlue(kMesh, "string GetName()", geScriptGlue<&MeshName>());
  geCheckedGlue(kMesh, "void SetVisibility( uint a_bCamera, uint a_bRays, uint a_bCollisions )",
                geScriptGlue<&CMeshInterface::SetVisibility>());
  geCheckedGlue(kMesh, "void SetPosition( CVector3 a_vecWorldPos )",
                geScriptGlue<&SetMeshPosition>());
  geCheckedGlue(kMesh, "CVector3 GetPosition( uint a_uiSpace )", geScriptGlue<&MeshPosition>());
  geCheckedGlue(kMesh, "bool CheckCollisionWith( CMeshInterface@ )",
                geScriptGlue<&CheckCollisionWith>());
  geCheckedGlue(kMesh, "int GetUserDataAsINT()", geScriptGlue<&UserDataAsInt>());
  // The parent passes as a handle: a handle type has no copies to pass by value.
  geCheckedGlue(kMesh, "void SetParentObject( CMeshInterface@ )", geScriptGlue<&SetParentObject>());

  geCheckedGlue(kScene, "string GetName()", geScriptGlue<&SceneName>());
  // The tab in this declaration is just whitespace to the script parser.
  geCheckedGlue(kScene,
                "CMeshInterface@\tFindNearestIntersection( const CRay &in, float &out pT, "
                "uint a_dwFlags )",
                geScriptGlue<&FindNearestIntersection>());
  geCheckedGlue(kScene, "CCameraInterface@ GetCamera( uint a_dwIndex )",
                geScriptGlue<&CSceneInterface::GetCamera>());
  geCheckedGlue(kScene, "float GetFrame()", geScriptGlue<&CSceneInterface::GetFrame>());
  geCheckedGlue(kScene, "CLightInterface@ GetLight( uint a_iNumber)",
                geScriptGlue<&CSceneInterface::GetLight>());

  geCheckedGlue(kCamera, "CVector3 GetPosition( uint dwFlag )", geScriptGlue<&CameraPosition>());
  geCheckedGlue(kCamera, "CVector3 GetRotation( uint dwFlag )", geScriptGlue<&CameraRotation>());
  geCheckedGlue(kCamera, "void SetPosition( float x, float y, float x )",
                geScriptGlue<&SetCameraPosition>());
  geCheckedGlue(kCamera, "void SetRotation( float x, float y, float x )",
                geScriptGlue<&SetCameraRotation>());
  geCheckedGlue(kCamera, "void Set()", geScriptGlue<&CCameraInterface::Set>());

  geCheckedGlue(kRay, "void SetOrigin( const CVector3 &in a_vecOrigin )", asFUNCTION(SetOrigin));
  geCheckedGlue(kRay, "void SetDirection( const CVector3 &in a_vecOrigin )",
                asFUNCTION(SetDirection));
  geCheckedGlue(kRay, "CVector3& GetOrigin()", asFUNCTION(Origin));
  // Registered directly with asCALL_CDECL_OBJLAST, so Direction receives the ray as its only
  // argument.
  geRegisterObjectMethod(kRay, "CVector3& GetDirection()", asCALL_CDECL_OBJLAST, "",
                         asFUNCTION(Direction));
}
