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
         m_Objects.try_emplace(object, Owned{std::move(free), std::move(parts), false}).second;
}

bool CScriptOwnedObjects::Own(CEnvelopeInterface* envelope) {
  if (envelope == nullptr) return false;
  return Own(envelope, [envelope] { delete envelope; }, {envelope->GetChannelEnvelope()});
}

bool CScriptOwnedObjects::OwnToTheEnd(const void* object, std::function<void()> free) {
  return object != nullptr &&
         m_Objects.try_emplace(object, Owned{std::move(free), {}, true}).second;
}

void CScriptOwnedObjects::LetGo(const CScriptReach& reach) {
  const auto named = [&reach](const auto& entry) {
    const Owned& owned = entry.second;
    return owned.bToTheEnd || reach.Names(entry.first) ||
           std::any_of(owned.parts.begin(), owned.parts.end(),
                       [&reach](const void* part) { return reach.Names(part); });
  };
  // Freed once out of the table: freeing one object may free or take over another.
  for (auto& [object, owned] : TakeUnnamed(m_Objects, named)) owned.free();
}

void CScriptOwnedObjects::FreeAll() {
  for (auto& [object, owned] : std::exchange(m_Objects, {})) owned.free();
}
