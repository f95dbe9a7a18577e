#include "script/ScriptReach.h"

#include <angelscript/scriptarray.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_set>

using namespace AngelScript;

namespace {

// The object a value of the type is, with its type: for a handle the object its slot points at,
// for an object the object itself. Nulls for a value that is no object.
std::pair<void*, asITypeInfo*> Resolve(asIScriptEngine* engine, const void* address, int typeId) {
  if (address == nullptr || (typeId & asTYPEID_MASK_OBJECT) == 0) return {nullptr, nullptr};
  asITypeInfo* type = engine->GetTypeInfoById(typeId);
  if (type == nullptr) return {nullptr, nullptr};
  const void* object =
      (typeId & asTYPEID_OBJHANDLE) != 0 ? *static_cast<void* const*>(address) : address;
  return {const_cast<void*>(object), type};
}

// How many objects the collector destroyed so far, in either of its generations.
unsigned long long CollectorDestroyed(asIScriptEngine* engine) {
  asUINT size = 0;
  asUINT destroyed = 0;
  asUINT newDestroyed = 0;
  engine->GetGCStatistics(&size, &destroyed, nullptr, nullptr, &newDestroyed);
  return static_cast<unsigned long long>(destroyed) + newDestroyed;
}

asIScriptModule* FindModule(asIScriptEngine* engine, const void* module) {
  for (asUINT m = 0; m < engine->GetModuleCount(); ++m)
    if (engine->GetModuleByIndex(m) == module) return engine->GetModuleByIndex(m);
  return nullptr;
}

}  // namespace

// Walks script memory from the roots it is given. Script objects and arrays are entered once,
// so that cycles end; engine objects are only noted, with the way to those watched.
class CScriptReach::Walk {
 public:
  Walk(asIScriptEngine* engine, CScriptReach& reach, std::vector<Range> watched)
      : m_pEngine(engine), m_reach(reach) {
    // Disjoint and sorted, so that the one range before an address is the only one to ask.
    std::sort(watched.begin(), watched.end());
    for (const auto& [start, size] : watched) {
      const char* from = static_cast<const char*>(start);
      if (!m_Watched.empty() && from <= m_Watched.back().second)
        m_Watched.back().second = std::max(m_Watched.back().second, from + size);
      else
        m_Watched.emplace_back(from, from + size);
    }
  }

  void Root(const void* root) {
    m_Path.push_back({Step::kRoot, 0, nullptr});
    Note(root);
    m_Path.pop_back();
  }

  // A value of the type reached by `step`: for a handle the address of its slot, for an object
  // the object's.
  void Visit(Step step, const void* address, int typeId) {
    m_Path.push_back(step);
    const auto [object, type] = Resolve(m_pEngine, address, typeId);
    VisitObject(object, type);
    m_Path.pop_back();
  }

  // What a suspended context's stack holds: no way leads back to it from a global.
  void Stack(asIScriptContext* context) {
    m_Path.push_back({Step::kNoWayBack, 0, nullptr});
    for (asUINT level = 0; level < context->GetCallstackSize(); ++level) {
      if (context->GetFunction(level) == nullptr) continue;
      VisitObject(context->GetThisPointer(level),
                  m_pEngine->GetTypeInfoById(context->GetThisTypeId(level)));
      const int count = context->GetVarCount(level);
      for (int i = 0; i < count; ++i)
        if (context->IsVarInScope(static_cast<asUINT>(i), level))
          Visit({Step::kNoWayBack, 0, nullptr},
                context->GetAddressOfVar(static_cast<asUINT>(i), level),
                context->GetVarTypeId(static_cast<asUINT>(i), level));
    }
    m_Path.pop_back();
  }
  // An object the collector holds, walked after all the rest: what it reaches first, nothing
  // else reaches.
  void Collected(void* object, asITypeInfo* type) {
    m_Path.push_back({Step::kCollected, 0, nullptr});
    VisitObject(object, type);
    m_Path.pop_back();
  }

 private:
  void VisitObject(void* object, asITypeInfo* type) {
    if (object == nullptr || type == nullptr) return;
    const asDWORD flags = type->GetFlags();
    if ((flags & asOBJ_SCRIPT_OBJECT) != 0) {
      if (!m_Entered.insert(object).second) return;
      auto* scriptObject = static_cast<asIScriptObject*>(object);
      m_Objects.push_back({scriptObject, type, m_Path.size(), kNotHeld});
      for (asUINT i = 0; i < scriptObject->GetPropertyCount(); ++i)
        Visit({Step::kProperty, i, type}, scriptObject->GetAddressOfProperty(i),
              scriptObject->GetPropertyTypeId(i));
      m_Objects.pop_back();
    } else if ((flags & asOBJ_FUNCDEF) != 0) {
      auto* function = static_cast<asIScriptFunction*>(object);
      m_Path.push_back({Step::kDelegate, 0, type});
      VisitObject(function->GetDelegateObject(), function->GetDelegateObjectType());
      m_Path.pop_back();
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
      for (asUINT i = 0; i < array->GetSize(); ++i)
        Visit({Step::kElement, i, type}, array->At(i), elementType);
    } else if ((flags & asOBJ_VALUE) == 0) {
      // An engine object held by handle: only its address is noted.
      Note(object);
    }
  }

  void Note(const void* object) {
    const char* address = static_cast<const char*>(object);
    m_reach.m_Addresses.push_back(address);
    if (m_Watched.empty() || !IsWatched(address) || !m_Noted.insert(address).second) return;
    const std::size_t first = m_reach.m_Steps.size();
    auto from = m_Path.begin();
    // Through the collector's list the way starts at the nearest script object, which counts
    // while it lives: what the collector destroys besides it changes nothing on the way.
    if (m_Path.front().kind == Step::kCollected && !m_Objects.empty()) {
      if (const std::size_t held = HeldIndex(m_Objects.back()); held != kNotHeld) {
        m_reach.m_Steps.push_back({Step::kHeld, static_cast<asUINT>(held), nullptr});
        from += static_cast<std::ptrdiff_t>(m_Objects.back().depth);
      }
    }
    m_reach.m_Steps.insert(m_reach.m_Steps.end(), from, m_Path.end());
    m_reach.m_Ways.push_back({address, first, m_reach.m_Steps.size() - first});
  }

  static constexpr std::size_t kNotHeld = ~std::size_t{0};
  // A script object entered on the way to what is visited now.
  struct Entered {
    asIScriptObject* object;
    asITypeInfo* type;
    std::size_t depth;  // the length of the way to it
    std::size_t held;   // in m_Held, once a way starts at it
  };

  // Where in m_Held the object is, added with its weak reference flag when missing; kNotHeld
  // when it has no flag.
  std::size_t HeldIndex(Entered& entered) {
    if (entered.held != kNotHeld) return entered.held;
    asILockableSharedBool* flag = entered.object->GetWeakRefFlag();
    if (flag == nullptr) return kNotHeld;
    flag->AddRef();
    entered.held = m_reach.m_Held.size();
    m_reach.m_Held.push_back({std::shared_ptr<asILockableSharedBool>(
                                  flag, [](asILockableSharedBool* f) { f->Release(); }),
                              entered.object, entered.type});
    return entered.held;
  }

  bool IsWatched(const char* address) const {
    auto after =
        std::upper_bound(m_Watched.begin(), m_Watched.end(), address,
                         [](const char* at, const std::pair<const char*, const char*>& range) {
                           return at < range.first;
                         });
    return after != m_Watched.begin() && address < std::prev(after)->second;
  }

  asIScriptEngine* m_pEngine;
  CScriptReach& m_reach;
  // [start, end) of what is watched, disjoint.
  std::vector<std::pair<const char*, const char*>> m_Watched;
  // The way to what is visited now.
  std::vector<Step> m_Path;
  std::unordered_set<const void*> m_Entered;
  std::vector<Entered> m_Objects;
  // Watched addresses whose way is noted.
  std::unordered_set<const char*> m_Noted;
};

CScriptReach CScriptReach::Gather(asIScriptEngine* engine,
                                  const std::vector<asIScriptContext*>& contexts,
                                  const std::vector<const void*>& roots,
                                  std::vector<Range> watched) {
  CScriptReach reach;
  Walk walk(engine, reach, std::move(watched));
  for (const void* root : roots)
    if (root != nullptr) walk.Root(root);
  if (engine != nullptr) {
    for (asUINT m = 0; m < engine->GetModuleCount(); ++m) {
      asIScriptModule* module = engine->GetModuleByIndex(m);
      for (asUINT i = 0; module != nullptr && i < module->GetGlobalVarCount(); ++i) {
        int typeId = 0;
        module->GetGlobalVar(i, nullptr, nullptr, &typeId);
        walk.Visit({Step::kModuleGlobal, i, module}, module->GetAddressOfGlobalVar(i), typeId);
      }
    }
    for (asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i) {
      int typeId = 0;
      void* pointer = nullptr;
      engine->GetGlobalPropertyByIndex(i, nullptr, nullptr, &typeId, nullptr, nullptr, &pointer);
      walk.Visit({Step::kEngineGlobal, i, nullptr}, pointer, typeId);
    }
    // A suspended context goes on later with what its variables hold.
    for (asIScriptContext* context : contexts)
      if (context != nullptr && context->GetState() == asEXECUTION_SUSPENDED) walk.Stack(context);
    // Objects the collector holds may be in cycles no root reaches; until it destroys them
    // (their destructors may call through what they hold) they count as reached.
    reach.m_ddwCollectorDestroyed = CollectorDestroyed(engine);
    void* object = nullptr;
    asITypeInfo* type = nullptr;
    for (asUINT i = 0; engine->GetObjectInGC(i, nullptr, &object, &type) >= 0; ++i)
      walk.Collected(object, type);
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

CScriptReach CScriptReach::Watched() const {
  CScriptReach watched;
  watched.m_Ways = m_Ways;
  watched.m_Steps = m_Steps;
  watched.m_Held = m_Held;
  watched.m_ddwCollectorDestroyed = m_ddwCollectorDestroyed;
  return watched;
}

bool CScriptReach::WatchedStillNamed(asIScriptEngine* engine,
                                     const std::vector<const void*>& roots) const {
  for (const Way& way : m_Ways) {
    const Step* step = m_Steps.data() + way.first;
    const Step* const end = step + way.count;
    if (step == end) return false;
    // Each step reads a slot of what the one before found there now: nothing read is older
    // than this call.
    std::pair<void*, asITypeInfo*> at;
    switch (step->kind) {
      case Step::kRoot:
        if (std::find(roots.begin(), roots.end(), way.address) == roots.end()) return false;
        continue;
      case Step::kModuleGlobal: {
        asIScriptModule* module = engine != nullptr ? FindModule(engine, step->owner) : nullptr;
        if (module == nullptr || step->index >= module->GetGlobalVarCount()) return false;
        int typeId = 0;
        module->GetGlobalVar(step->index, nullptr, nullptr, &typeId);
        at = Resolve(engine, module->GetAddressOfGlobalVar(step->index), typeId);
        break;
      }
      case Step::kEngineGlobal: {
        if (engine == nullptr || step->index >= engine->GetGlobalPropertyCount()) return false;
        int typeId = 0;
        void* pointer = nullptr;
        engine->GetGlobalPropertyByIndex(step->index, nullptr, nullptr, &typeId, nullptr, nullptr,
                                         &pointer);
        at = Resolve(engine, pointer, typeId);
        break;
      }
      case Step::kHeld: {
        // Set once the object is destroyed; until then the object is there to read.
        const Held& held = m_Held[step->index];
        if (held.destroyed->Get()) return false;
        at = {held.object, held.type};
        break;
      }
      case Step::kCollected:
        // No script can reach the object to change it, so it names what it did until the
        // collector destroys it; the collector's counts are read, not the object.
        if (engine == nullptr || CollectorDestroyed(engine) != m_ddwCollectorDestroyed)
          return false;
        continue;
      default: return false;
    }
    for (++step; step != end; ++step) {
      auto [object, type] = at;
      if (object == nullptr || type != step->owner) return false;
      if (step->kind == Step::kProperty) {
        auto* scriptObject = static_cast<asIScriptObject*>(object);
        if (step->index >= scriptObject->GetPropertyCount()) return false;
        at = Resolve(engine, scriptObject->GetAddressOfProperty(step->index),
                     scriptObject->GetPropertyTypeId(step->index));
      } else if (step->kind == Step::kElement) {
        auto* array = static_cast<CScriptArray*>(object);
        if (step->index >= array->GetSize()) return false;
        at = Resolve(engine, array->At(step->index), array->GetElementTypeId());
      } else if (step->kind == Step::kDelegate) {
        auto* function = static_cast<asIScriptFunction*>(object);
        at = {function->GetDelegateObject(), function->GetDelegateObjectType()};
      } else {
        return false;
      }
    }
    if (at.first != way.address) return false;
  }
  return true;
}
