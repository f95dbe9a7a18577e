/*
 * Holds each owned object with its free function and the parts it hands out. Own adds an object,
 * HandOver drops it without freeing, and LetGo frees those with neither the object nor a part
 * named. Objects in m_ToTheEnd are never freed by LetGo and are left out of ListKept; FreeAll
 * frees them too.
 */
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
  // A duplicate is refused and keeps what it was first given.
  if (object == nullptr ||
      !m_Objects.try_emplace(object, Owned{std::move(free), std::move(parts)}).second)
    return false;
  ++m_ddwAdditions;
  return true;
}

bool CScriptOwnedObjects::Own(CEnvelopeInterface* envelope) {
  if (envelope == nullptr) return false;
  // The channel is listed as a part, so a script naming only the channel keeps the envelope.
  return Own(envelope, [envelope] { delete envelope; }, {envelope->GetChannelEnvelope()});
}

void CScriptOwnedObjects::ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const {
  for (const auto& [object, owned] : m_Objects) {
    if (m_ToTheEnd.count(object) != 0) continue;
    // Size 1: only the address itself counts, not a range.
    ranges.emplace_back(object, 1);
    for (const void* part : owned.parts) ranges.emplace_back(part, 1);
  }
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
  // exchange empties m_Objects before any free function runs.
  for (auto& [object, owned] : std::exchange(m_Objects, {})) owned.free();
}
