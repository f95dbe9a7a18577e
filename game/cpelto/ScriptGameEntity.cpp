/*
 * Registers CEntityWalking with scripts as a reference-counted type, along with its methods, one
 * float property and a cast from geCBaseNode. The type, its members and the cast are registered by
 * separate calls, so the type can be declared before any declaration that names it.
 */
#include "cpelto/ScriptGameEntity.h"

#include "ZKDXMath.h"
#include "cpelto/EntityWalking.h"
#include "framework/BaseNode.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"

using namespace AngelScript;

namespace {

constexpr const char* kEntity = "CEntityWalking";

// Vectors come from scripts by value.
void SetEntityRotation(CVector3 angles, CEntityWalking* pEntity) { pEntity->SetRotation(angles); }
// Hands scripts a reference into the entity's stored position, so script writes move it directly;
// it dereferences GetPosition's result without a null check.
CVector3& EntityPosition(CEntityWalking* pEntity) { return *pEntity->GetPosition(); }

}  // namespace

// Null when the node is not a CEntityWalking, and for a null node.
CEntityWalking* GetEntityObject(geCBaseNode* pNode) { return dynamic_cast<CEntityWalking*>(pNode); }

void RegisterEntityScriptType() {
  geCheckedCountedType<CEntityWalking>(kEntity, sizeof(CEntityWalking));
}

void RegisterEntityScriptMembers() {
  geCheckedGlue(kEntity, "CVector3& GetPosition()", asFUNCTION(EntityPosition));
  geCheckedMethod(kEntity, "void Pause()", asMETHOD(CEntityWalking, Pause));
  geCheckedMethod(kEntity, "void Resume()", asMETHOD(CEntityWalking, Resume));
  geCheckedMethod(kEntity, "CVector3 GetRotation()", asMETHOD(CEntityWalking, GetRotation));
  geCheckedGlue(kEntity, "void SetRotation( CVector3 )", asFUNCTION(SetEntityRotation));
  geCheckedMethod(kEntity, "void SetPosition( float x, float y, float z )",
                  asMETHOD(CEntityWalking, SetPosition));
  // The script-side name m_fVelocityFactor is bound to the field m_fSpeedFactor through that
  // field's offset.
  geCheckedProperty(kEntity, "float m_fVelocityFactor", asOFFSET(CEntityWalking, m_fSpeedFactor));
}

void RegisterEntityScriptCast() {
  geCheckedFunction("CEntityWalking@ GetEntityObject( geCBaseNode@ )",
                    geScriptFunction<&GetEntityObject>());
}
