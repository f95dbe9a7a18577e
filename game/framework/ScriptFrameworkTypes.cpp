/*
 * Registers the framework's own types with scripts, then their members: variants, property bags,
 * messages, mouse status, the animations manager and the per-update argument.
 * geRegisterScriptFrameworkTypes only declares the types, and geRegisterScriptValueMembers adds
 * methods and properties that name them. Wrappers take the object last and turn script strings
 * into the C strings the framework takes.
 */
#include "framework/ScriptFrameworkTypes.h"

#include <cstring>
#include <string>

#include "framework/AnimationsManager.h"
#include "framework/InputState.h"
#include "framework/Message.h"
#include "framework/Properties.h"
#include "framework/RenderableObject.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"
#include "framework/UpdateArgument.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

constexpr const char* kVariant = "geCVariant";
constexpr const char* kProperties = "geCProperties";
constexpr const char* kMessage = "geMessage";
constexpr const char* kMouse = "geMouseStatus";
constexpr const char* kAnimations = "geCAnimationsManager";
constexpr const char* kUpdateArgument = "geSUpdateArgument";

// ---- variants: a value replaces the old one, text included ----
void SetFloat(float fValue, geCVariant* pVariant) { *pVariant = geCVariant(fValue); }
void SetInteger(int nValue, geCVariant* pVariant) { *pVariant = geCVariant(nValue); }
void SetString(std::string text, geCVariant* pVariant) { *pVariant = geCVariant(text); }
// Stored scripts pass a number; any non-zero one is true.
void SetBool(float fValue, geCVariant* pVariant) { *pVariant = geCVariant(fValue != 0.0f); }
// Each getter writes the value to the out parameter and also returns it, so a script can use
// either.
float GetFloat(float& fOut, geCVariant* pVariant) { return fOut = pVariant->AsFloat(); }
int GetInteger(int& nOut, geCVariant* pVariant) { return nOut = pVariant->AsInt(); }
bool GetBool(bool& bOut, geCVariant* pVariant) { return bOut = pVariant->AsBool(); }
std::string GetString(std::string& strOut, geCVariant* pVariant) {
  // Reads the text from a copy, so the stored variant keeps its state whatever AsString does.
  geCVariant copy(*pVariant);
  return strOut = copy.AsString();
}

// ---- property bags ----
void Register(bstr name, geCProperties* pBag) { pBag->Register(name.c_str()); }
template <class T>
void Set(bstr name, T value, geCProperties* pBag) {
  // One template serves the float, int, bool and both string overloads, each building a geCVariant
  // from the value.
  pBag->Set(name.c_str(), geCVariant(value));
}
float BagFloat(bstr name, geCProperties* pBag) { return pBag->GetFloat(name.c_str()); }
int BagInteger(bstr name, geCProperties* pBag) { return pBag->GetInteger(name.c_str()); }
bool BagBoolean(bstr name, geCProperties* pBag) { return pBag->GetBoolean(name.c_str()); }
// A property without a value reads as one zero byte, the text scripts always got for it.
bstr BagString(bstr name, geCProperties* pBag) {
  geCVariant value = pBag->Get(name.c_str());
  if (value.GetType() == geCVariant::TYPE_EMPTY) return bstr(1, '\0');
  // A stored value of any other type is converted through AsString.
  return value.AsString();
}
bool IsRegistred(bstr name, geCProperties* pBag) { return pBag->IsRegistred(name.c_str()); }

// ---- messages: the name is read as a copy, never written through; a record a script made
// itself need not hold a terminated name, so the copy stops at the field's end ----
bstr MessageName(geMessage* pMessage) {
  // strnlen stops at the field's size: "Hit" gives 3 characters, and a field with no zero byte
  // gives all of its bytes.
  return bstr(pMessage->pszName, strnlen(pMessage->pszName, sizeof pMessage->pszName));
}

// ---- mouse status: index 0 is the left button, 1 the right, 2 the middle; any other is up ----
bool ButtonDown(asUINT dwIndex, const std::atomic<DWORD>& left, const std::atomic<DWORD>& right,
                const std::atomic<DWORD>& middle) {
  const std::atomic<DWORD>* buttons[] = {&left, &right, &middle};
  // The index is checked before the array is read, so 3 or more returns false without reading. Any
  // non-zero state counts as down: MouseButton(1) reads dwRight.
  return dwIndex <= 2 && buttons[dwIndex]->load(std::memory_order_relaxed) != 0;
}
bool MouseButton(asUINT dwIndex, geMouseStatus* pStatus) {
  return ButtonDown(dwIndex, pStatus->dwLeft, pStatus->dwRight, pStatus->dwMiddle);
}
bool LastMouseButton(asUINT dwIndex, geMouseStatus* pStatus) {
  // The same mapping, applied to the previous-state fields.
  return ButtonDown(dwIndex, pStatus->dwLastLeft, pStatus->dwLastRight, pStatus->dwLastMiddle);
}

}  // namespace

void geRegisterScriptFrameworkTypes() {
  // The mouse status and the core are registered with size 0 and kScriptObjectFlags. Scripts reach
  // them through the handles from GetMouseStatus and the GameCore property.
  geCheckedType(kMouse, 0, kScriptObjectFlags);
  geCheckedType("geCGameCore", 0, kScriptObjectFlags);
  // geSUpdateArgument and geMessage are value types sized from their C++ structs, so their
  // properties are read at field offsets.
  geCheckedType(kUpdateArgument, sizeof(geSUpdateArgument),
                geScriptValueFlags<geSUpdateArgument>(asOBJ_APP_CLASS_ALLFLOATS));
  // The animations manager, nodes, renderable objects and property bags are counted types, so
  // scripts hold them by handle.
  geCheckedCountedType<geCAnimationsManager>(kAnimations, 0);
  geCheckedCountedType<geCBaseNode>("geCBaseNode", 0);
  geCheckedCountedType<geCRenderableObject>("geCRenderableObject", 0);
  geCheckedType(kMessage, sizeof(geMessage), geScriptValueFlags<geMessage>());
  geCheckedType(kVariant, 0, kScriptObjectFlags);
  geCheckedCountedType<geCProperties>(kProperties, 0);
}

void geRegisterScriptValueMembers() {
  geCheckedGlue(kVariant, "void SetFloat( float )", asFUNCTION(SetFloat));
  geCheckedGlue(kVariant, "void SetInteger( int )", asFUNCTION(SetInteger));
  geCheckedGlue(kVariant, "void SetString( string )", asFUNCTION(SetString));
  // SetBool takes a float in its script signature, which the wrapper maps to true for any non-zero
  // value.
  geCheckedGlue(kVariant, "void SetBool( float )", asFUNCTION(SetBool));
  geCheckedGlue(kVariant, "float GetFloat( float &out )", asFUNCTION(GetFloat));
  geCheckedGlue(kVariant, "int GetInteger( int &out )", asFUNCTION(GetInteger));
  geCheckedGlue(kVariant, "bool GetBool( bool &out )", asFUNCTION(GetBool));
  geCheckedGlue(kVariant, "string GetString( string &out )", asFUNCTION(GetString));

  geCheckedGlue(kProperties, "void Register( bstr Name )", asFUNCTION(Register));
  geCheckedGlue(kProperties, "void Set( bstr Name, float )", asFUNCTION(Set<float>));
  geCheckedGlue(kProperties, "void Set( bstr Name, int )", asFUNCTION(Set<int>));
  geCheckedGlue(kProperties, "void Set( bstr Name, bool )", asFUNCTION(Set<bool>));
  geCheckedGlue(kProperties, "void Set( bstr Name, const bstr &in )", asFUNCTION(Set<const bstr&>));
  geCheckedGlue(kProperties, "void Set( bstr Name, const string &in )",
                asFUNCTION(Set<const std::string&>));
  geCheckedGlue(kProperties, "float GetFloat( bstr Name )", asFUNCTION(BagFloat));
  geCheckedGlue(kProperties, "int GetInteger( bstr Name )", asFUNCTION(BagInteger));
  geCheckedGlue(kProperties, "bool GetBoolean( bstr Name )", asFUNCTION(BagBoolean));
  geCheckedGlue(kProperties, "bstr GetString( bstr Name )", asFUNCTION(BagString));
  geCheckedGlue(kProperties, "bool IsRegistred( bstr Name )", asFUNCTION(IsRegistred));

  // Both ids are read and written in place at their offsets in the record.
  geCheckedProperty(kMessage, "uint SenderID", asOFFSET(geMessage, SenderID));
  geCheckedProperty(kMessage, "uint MessageID", asOFFSET(geMessage, MessageID));
  // Read-only: the name lives inside the record, so scripts get a copy of it.
  geCheckedGlue(kMessage, "bstr get_pszName() property", asFUNCTION(MessageName));
  // The same copy is also available as a method.
  geCheckedGlue(kMessage, "bstr GetName()", asFUNCTION(MessageName));

  // The coordinates are exposed at their offsets; the buttons go through MouseButton and
  // LastMouseButton instead.
  geCheckedProperty(kMouse, "uint dwMouseX", asOFFSET(geMouseStatus, dwMouseX));
  geCheckedProperty(kMouse, "uint dwMouseY", asOFFSET(geMouseStatus, dwMouseY));
  geCheckedProperty(kMouse, "float fMouseX", asOFFSET(geMouseStatus, fMouseX));
  geCheckedProperty(kMouse, "float fMouseY", asOFFSET(geMouseStatus, fMouseY));
  geCheckedGlue(kMouse, "bool MouseButton( uint a_dwIndex )", asFUNCTION(MouseButton));
  geCheckedGlue(kMouse, "bool LastMouseButton( uint a_dwIndex )", asFUNCTION(LastMouseButton));

  // Direct member calls on the manager the script holds.
  geCheckedMethod(kAnimations, "uint GetActive()", asMETHOD(geCAnimationsManager, GetActive));
  geCheckedMethod(kAnimations, "void SetActive(uint)", asMETHOD(geCAnimationsManager, SetActive));
  geCheckedMethod(kAnimations, "uint IsStopped()", asMETHOD(geCAnimationsManager, IsStopped));

  // The time fields of the update argument, which scripts get from GetGlobalArg.
  geCheckedProperty(kUpdateArgument, "float m_fCurrentTime",
                    asOFFSET(geSUpdateArgument, m_fCurrentTime));
  geCheckedProperty(kUpdateArgument, "float m_fDeltaTime",
                    asOFFSET(geSUpdateArgument, m_fDeltaTime));
}
