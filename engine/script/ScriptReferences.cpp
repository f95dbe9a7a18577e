/*
 * Holds one reference for each counted object handed to scripts, in a map keyed by its address,
 * with the function that gives it back. ListKept lists the kept addresses for a gathering, LetGo
 * gives back those the reach no longer names, and ReleaseAll gives back the rest.
 */
#include "script/ScriptReferences.h"

#include <utility>

#include "core/EngineContext.h"
#include "script/ScriptCountedObjects.h"
#include "script/ScriptReach.h"

CScriptReferences& CScriptReferences::Instance() {
  static CScriptReferences references;
  return references;
}

template <class Object>
Object* CScriptReferences::HoldHanded(Object* object) {
  if (object != nullptr)
    Hold(object, GetEngineContext()->ports.scriptCountedObjects->ReleaseOf(object));
  return object;
}

CMaterialInterface* CScriptReferences::Handed(CMaterialInterface* material) {
  return HoldHanded(material);
}

CVertexBufferInterface* CScriptReferences::Handed(CVertexBufferInterface* buffer) {
  return HoldHanded(buffer);
}

void CScriptReferences::Hold(const void* object, std::function<void()> release) {
  // With no object or no release, nothing is held or called.
  if (object == nullptr || !release) return;
  // A second hold of the same address gives its new reference back at once, so one stays held per
  // object; only a new entry counts as an addition.
  if (!m_Held.try_emplace(object, Held{release, false}).second)
    release();
  else
    ++m_ddwAdditions;
}

void CScriptReferences::HoldToTheEnd(const void* object) {
  if (auto held = m_Held.find(object); held != m_Held.end()) held->second.bToTheEnd = true;
}

void CScriptReferences::ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const {
  for (const auto& [object, held] : m_Held)
    if (!held.bToTheEnd) ranges.emplace_back(object, 1);
}

void CScriptReferences::LetGo(const CScriptReach& reach) {
  const auto named = [&reach](const auto& held) {
    return held.second.bToTheEnd || reach.Names(held.first);
  };
  for (auto& [object, held] : TakeUnnamed(m_Held, named)) held.release();
}

void CScriptReferences::ReleaseAll() {
  // The table is emptied before any release runs, so a release that reaches back here sees nothing
  // held.
  for (auto& [object, held] : std::exchange(m_Held, {})) held.release();
}
