#include "script/ScriptOwnedObjects.h"

#include <utility>

CScriptOwnedObjects& CScriptOwnedObjects::Instance() {
  static CScriptOwnedObjects objects;
  return objects;
}

bool CScriptOwnedObjects::Own(const void* object, std::function<void()> free) {
  return object != nullptr && m_Objects.try_emplace(object, std::move(free)).second;
}

void CScriptOwnedObjects::FreeAll() {
  for (auto& [object, free] : std::exchange(m_Objects, {})) free();
}
