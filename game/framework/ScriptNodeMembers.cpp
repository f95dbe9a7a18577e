/*
 * Exposes geCBaseNode and geCRenderableObject members to scripts. geRegisterScriptNodeMembers
 * binds each script declaration in one of two ways: straight to a member function as a thiscall
 * method, or to glue that takes the object last. The glue is either geScriptGlue or a free
 * function in the anonymous namespace, and the free functions turn the script's text into C
 * strings before calling the node. geRegisterScriptRenderablePropertyReaders adds the renderable's
 * GetProperty readers as a separate step. Every registration goes through the checked helpers, so
 * a failed one is logged and the rest still run.
 */
#include "framework/ScriptNodeMembers.h"

#include <bit>
#include <cstddef>
#include <string>

#include "ZKDXInterface.h"
#include "framework/BaseNode.h"
#include "framework/RenderableObject.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// The script type names that the registrations below attach members to; a type has to be
// registered under exactly this name first.
constexpr const char* kNode = "geCBaseNode";
constexpr const char* kRenderable = "geCRenderableObject";
// What a node answers for a float property it never registered.
constexpr float kUnregisteredFloat = -1.0e16f;

// Scripts read and write the first-update mark in place. A data member pointer holds the
// member's offset in the object (the Itanium C++ ABI), the form the script engine wants.
struct SFirstTimeUpdateField : geCBaseNode {
  static int Offset() {
    // Naming the member through the derived struct gives access to it even if it is protected,
    // while the pointer's type still names geCBaseNode, where the member is declared.
    constexpr DWORD geCBaseNode::*kField = &SFirstTimeUpdateField::m_bFirstTimeUpdate;
    return static_cast<int>(std::bit_cast<std::ptrdiff_t>(kField));
  }
};

// The script passes a std::string by value, and the node's lookup is handed its C string.
geCBaseNode* NodeByName(std::string name, geCBaseNode* pNode) {
  return pNode->GetNodeByName(name.c_str(), 1);
}
std::string NodeName(geCBaseNode* pNode) { return pNode->GetName(); }
bstr NodeNameAsBstr(geCBaseNode* pNode) { return pNode->GetName(); }
// The one-argument glue calls the node's one-argument Enable or Disable; the two-argument script
// overloads go to EnableTree and DisableTree, which pass bRecursive on.
DWORD Enable(asUINT dwValue, geCBaseNode* pNode) { return pNode->Enable(dwValue); }
DWORD Disable(asUINT dwValue, geCBaseNode* pNode) { return pNode->Disable(dwValue); }
DWORD EnableTree(asUINT dwValue, asUINT bRecursive, geCBaseNode* pNode) {
  return pNode->Enable(dwValue, bRecursive);
}
DWORD DisableTree(asUINT dwValue, asUINT bRecursive, geCBaseNode* pNode) {
  return pNode->Disable(dwValue, bRecursive);
}
// The script's text is wrapped in a geCVariant and stored under the name in the node's property
// bag.
void SetProperty(bstr name, bstr value, geCBaseNode* pNode) {
  pNode->GetProperties()->Set(name.c_str(), geCVariant(value));
}
// Registration is checked before reading, so a script tells an unknown name by getting -1.0e16,
// while a registered name returns GetFloat's value.
float PropertyAsFloat(bstr name, geCBaseNode* pNode) {
  const geCProperties* pBag = pNode->GetProperties();
  return pBag->IsRegistred(name.c_str()) ? pBag->GetFloat(name.c_str()) : kUnregisteredFloat;
}
// Held while its module runs the text, which may drop the script's last handle on it.
void RunScript(const std::string& text, geCBaseNode* pNode) {
  // The reference is dropped only when this function returns, after the node's RunScript has
  // finished.
  const geTRefPtr<geCBaseNode> hold(pNode);
  pNode->RunScript(text.c_str());
}

// Serves both the string and the bstr form of GetMeshByName, since both arrive as a std::string
// reference.
CMeshInterface* MeshByName(const std::string& name, geCRenderableObject* pObject) {
  return pObject->FindMeshByName(name.c_str(), 0);
}
void PlaySound(std::string name, geCRenderableObject* pObject) {
  pObject->PlaySoundByName(name.c_str());
}
void StopSound(std::string name, geCRenderableObject* pObject) {
  pObject->StopSoundByName(name.c_str());
}
// A name not registered in the renderable's bag gives the empty string; otherwise the stored value
// is converted to text.
std::string Property(const std::string& name, geCRenderableObject* pObject) {
  const geCProperties* pBag = pObject->GetProperties();
  return pBag->IsRegistred(name.c_str()) ? pBag->Get(name.c_str()).AsString() : std::string();
}

}  // namespace

// Every type named in these declarations has to be known to the script engine beforehand, or the
// declarations that name it fail, are logged and are left out.
void geRegisterScriptNodeMembers() {
  geCheckedGlue(kNode, "geCBaseNode@ GetNodeByName( string )", geScriptGlue<&NodeByName>());
  geCheckedGlue(kNode, "geCBaseNode@ GetNodeByID( uint )",
                geScriptGlue<&geCBaseNode::GetNodeByID>());
  // Members whose C++ signature already fits the script declaration go in directly as methods; the
  // others need glue.
  geCheckedMethod(kNode, "uint GetID()", asMETHOD(geCBaseNode, GetID));
  geCheckedMethod(kNode, "uint IsFistTimeUpdate()", asMETHOD(geCBaseNode, IsFistTimeUpdate));
  geCheckedMethod(kNode, "uint GetNodesCount()", asMETHOD(geCBaseNode, GetNodesCount));
  geCheckedGlue(kNode, "geCBaseNode@ GetNode( uint Num )", geScriptGlue<&geCBaseNode::GetNode>());
  geCheckedGlue(kNode, "geCProperties@ GetProperties()",
                geScriptGlue<&geCBaseNode::GetProperties>());
  geCheckedGlue(kNode, "string GetName()", asFUNCTION(NodeName));
  geCheckedGlue(kNode, "bstr GetNameAsBSTR()", asFUNCTION(NodeNameAsBstr));
  geCheckedGlue(kNode, "uint Enable( uint val )", asFUNCTION(Enable));
  geCheckedGlue(kNode, "uint Disable( uint val )", asFUNCTION(Disable));
  // Scripts see Enable and Disable as overloads told apart only by their argument count.
  geCheckedGlue(kNode, "uint Enable( uint val, uint bRecursiveChildren )", asFUNCTION(EnableTree));
  geCheckedGlue(kNode, "uint Disable( uint val, uint bRecursiveChildren )",
                asFUNCTION(DisableTree));
  geCheckedGlue(kNode, "void SetProperty( bstr Name, bstr Value )", asFUNCTION(SetProperty));
  geCheckedGlue(kNode, "float GetPropertyAsFloat( bstr Name )", asFUNCTION(PropertyAsFloat));
  // bstr and string are the same text underneath: one glue serves both. Where a declaration has
  // a form for each, both take their text by reference, so a literal picks the bstr form.
  geCheckedGlue(kNode, "void RunScript( const bstr &in a_pszScriptText )", asFUNCTION(RunScript));
  geCheckedGlue(kNode, "void RunScript( const string &in a_pszScriptText )", asFUNCTION(RunScript));
  // The script's uint is 32 bits like DWORD, so script reads and writes cover exactly the field at
  // that offset.
  geCheckedProperty(kNode, "uint m_bFirstTimeUpdate", SFirstTimeUpdateField::Offset());

  geCheckedGlue(kRenderable, "geCAnimationsManager@ GetAnimations()",
                geScriptGlue<&geCGameObject::GetAnimations>());
  geCheckedGlue(kRenderable, "CSceneInterface@ GetOwnerScene()",
                geScriptGlue<&geCGameObject::GetOwnerScene>());
  // The tab inside the declaration is only whitespace to the script parser.
  geCheckedGlue(kRenderable, "CMeshInterface@\t GetMesh( uint a_dwIndex )",
                geScriptGlue<&geCGameObject::GetMesh>());
  geCheckedMethod(kRenderable, "uint GetNumberOfMeshes()",
                  asMETHOD(geCGameObject, GetNumberOfMeshes));
  geCheckedMethod(kRenderable, "float GetFrame()", asMETHOD(geCGameObject, GetFrame));
  geCheckedGlue(kRenderable, "geCBaseNode@\t GetParent()", geScriptGlue<&geCBaseNode::GetParent>());
  geCheckedMethod(kRenderable, "void\t SetLastFrame( float a_fFrame )",
                  asMETHOD(geCGameObject, SetLastFrame));
  geCheckedMethod(kRenderable, "float GetLastFrame()", asMETHOD(geCGameObject, GetLastFrame));
  geCheckedGlue(kRenderable, "void PlayTonarisByName( string a_pszName )", asFUNCTION(PlaySound));
  geCheckedGlue(kRenderable, "void StopTonarisByName( string a_pszName )", asFUNCTION(StopSound));
  geCheckedGlue(kRenderable, "CMeshInterface@\t GetMeshByName( const string &in a_strName )",
                geScriptGlue<&MeshByName>());
  geCheckedGlue(kRenderable, "CMeshInterface@\t GetMeshByName( const bstr &in a_strName )",
                geScriptGlue<&MeshByName>());
}

// Needs kRenderable, string and bstr to be registered first; it adds only the two GetProperty
// overloads, which share one glue function.
void geRegisterScriptRenderablePropertyReaders() {
  geCheckedGlue(kRenderable, "string GetProperty( const string &in a_strName )",
                asFUNCTION(Property));
  geCheckedGlue(kRenderable, "string GetProperty( const bstr &in a_strName )",
                asFUNCTION(Property));
}
