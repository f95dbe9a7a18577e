#include "script/ScriptOwnedObjects.h"

#include <algorithm>
#include <utility>

#include "ZKDXInterface.h"
#include "script/ScriptReach.h"

CScriptOwnedObjects& CScriptOwnedObjects::Instance() {
  static CScriptOwnedObjects objects;
  return objects;
}

bool CScriptOwnedObjects::Own(const void* object, std::function<void()> free,
                              std::vector<const void*> parts) {
  return object != nullptr &&
         m_Objects.try_emplace(object, Owned{std::move(free), std::move(parts)}).second;
}

bool CScriptOwnedObjects::Own(CEnvelopeInterface* envelope) {
  if (envelope == nullptr) return false;
  return Own(envelope, [envelope] { delete envelope; }, {envelope->GetChannelEnvelope()});
}

void CScriptOwnedObjects::LetGo(const CScriptReach& reach) {
  const auto named = [this, &reach](const auto& entry) {
    const Owned& owned = entry.second;
    return m_ToTheEnd.count(entry.first) != 0 || reach.Names(entry.first) ||
           std::any_of(owned.parts.begin(), owned.parts.end(),
                       [&reach](const void* part) { return reach.Names(part); });
  };
  // Freed once out of the table: freeing one object may free or take over another.
  for (auto& [object, owned] : TakeUnnamed(m_Objects, named)) owned.free();
}

void CScriptOwnedObjects::FreeAll() {
  m_ToTheEnd.clear();
  for (auto& [object, owned] : std::exchange(m_Objects, {})) owned.free();
}
