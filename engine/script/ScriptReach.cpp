#include "script/ScriptReach.h"

#include <angelscript/scriptarray.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

using namespace AngelScript;

namespace {

// Walks script memory from the roots it is given. Script objects and arrays are entered once,
// so that cycles end; engine objects are only noted.
class CReachWalk {
 public:
  CReachWalk(asIScriptEngine* engine, std::vector<const char*>& reached)
      : m_pEngine(engine), m_Reached(reached) {}

  // A value of the type: for a handle the address of its slot, for an object the object's.
  void Visit(const void* address, int typeId) {
    if (address == nullptr || (typeId & asTYPEID_MASK_OBJECT) == 0) return;
    asITypeInfo* type = m_pEngine->GetTypeInfoById(typeId);
    if (type == nullptr) return;
    const void* object =
        (typeId & asTYPEID_OBJHANDLE) != 0 ? *static_cast<void* const*>(address) : address;
    VisitObject(const_cast<void*>(object), type);
  }

  void VisitObject(void* object, asITypeInfo* type) {
    if (object == nullptr || type == nullptr) return;
    const asDWORD flags = type->GetFlags();
    if ((flags & asOBJ_SCRIPT_OBJECT) != 0) {
      if (!m_Entered.insert(object).second) return;
      auto* scriptObject = static_cast<asIScriptObject*>(object);
      for (asUINT i = 0; i < scriptObject->GetPropertyCount(); ++i)
        Visit(scriptObject->GetAddressOfProperty(i), scriptObject->GetPropertyTypeId(i));
    } else if ((flags & asOBJ_FUNCDEF) != 0) {
      auto* function = static_cast<asIScriptFunction*>(object);
      VisitObject(function->GetDelegateObject(), function->GetDelegateObjectType());
    } else if ((flags & asOBJ_TEMPLATE) != 0) {
      if (std::strcmp(type->GetName(), "array") != 0 || !m_Entered.insert(object).second) return;
      auto* array = static_cast<CScriptArray*>(object);
      const int elementType = array->GetElementTypeId();
      if ((elementType & asTYPEID_MASK_OBJECT) == 0) return;
      // Records and vectors hold no handles to follow: a vertex array is not walked.
      asITypeInfo* element = m_pEngine->GetTypeInfoById(elementType);
      if ((elementType & asTYPEID_OBJHANDLE) == 0 && element != nullptr &&
          (element->GetFlags() & asOBJ_VALUE) != 0)
        return;
      for (asUINT i = 0; i < array->GetSize(); ++i) Visit(array->At(i), elementType);
    } else if ((flags & asOBJ_VALUE) == 0) {
      // An engine object held by handle: only its address is noted.
      m_Reached.push_back(static_cast<const char*>(object));
    }
  }

  void VisitStack(asIScriptContext* context) {
    for (asUINT level = 0; level < context->GetCallstackSize(); ++level) {
      if (context->GetFunction(level) == nullptr) continue;
      VisitObject(context->GetThisPointer(level),
                  m_pEngine->GetTypeInfoById(context->GetThisTypeId(level)));
      const int count = context->GetVarCount(level);
      for (int i = 0; i < count; ++i)
        if (context->IsVarInScope(static_cast<asUINT>(i), level))
          Visit(context->GetAddressOfVar(static_cast<asUINT>(i), level),
                context->GetVarTypeId(static_cast<asUINT>(i), level));
    }
  }

 private:
  asIScriptEngine* m_pEngine;
  std::vector<const char*>& m_Reached;
  std::unordered_set<const void*> m_Entered;
};

}  // namespace

CScriptReach CScriptReach::Gather(asIScriptEngine* engine,
                                  const std::vector<asIScriptContext*>& contexts,
                                  const std::vector<const void*>& roots) {
  CScriptReach reach;
  for (const void* root : roots)
    if (root != nullptr) reach.m_Addresses.push_back(static_cast<const char*>(root));
  if (engine != nullptr) {
    CReachWalk walk(engine, reach.m_Addresses);
    for (asUINT m = 0; m < engine->GetModuleCount(); ++m) {
      asIScriptModule* module = engine->GetModuleByIndex(m);
      for (asUINT i = 0; module != nullptr && i < module->GetGlobalVarCount(); ++i) {
        int typeId = 0;
        module->GetGlobalVar(i, nullptr, nullptr, &typeId);
        walk.Visit(module->GetAddressOfGlobalVar(i), typeId);
      }
    }
    for (asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i) {
      int typeId = 0;
      void* pointer = nullptr;
      engine->GetGlobalPropertyByIndex(i, nullptr, nullptr, &typeId, nullptr, nullptr, &pointer);
      walk.Visit(pointer, typeId);
    }
    // A suspended context goes on later with what its variables hold.
    for (asIScriptContext* context : contexts)
      if (context != nullptr && context->GetState() == asEXECUTION_SUSPENDED)
        walk.VisitStack(context);
    // Objects the collector holds may be in cycles no root reaches; until it destroys them
    // (their destructors may call through what they hold) they count as reached.
    void* object = nullptr;
    asITypeInfo* type = nullptr;
    for (asUINT i = 0; engine->GetObjectInGC(i, nullptr, &object, &type) >= 0; ++i)
      walk.VisitObject(object, type);
  }
  std::sort(reach.m_Addresses.begin(), reach.m_Addresses.end());
  reach.m_Addresses.erase(std::unique(reach.m_Addresses.begin(), reach.m_Addresses.end()),
                          reach.m_Addresses.end());
  return reach;
}

bool CScriptReach::AnyWithin(const void* start, std::size_t size) const {
  const char* from = static_cast<const char*>(start);
  auto found = std::lower_bound(m_Addresses.begin(), m_Addresses.end(), from);
  return found != m_Addresses.end() && *found < from + size;
}
