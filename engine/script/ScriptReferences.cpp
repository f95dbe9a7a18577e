#include "script/ScriptReferences.h"

#include <utility>

CScriptReferences& CScriptReferences::Instance() {
  static CScriptReferences references;
  return references;
}

void CScriptReferences::Hold(const void* object, std::function<void()> release) {
  if (object == nullptr || !release) return;
  if (!m_Held.try_emplace(object, std::move(release)).second) release();
}

void CScriptReferences::ReleaseAll() {
  std::map<const void*, std::function<void()>> held;
  held.swap(m_Held);
  for (auto& [object, release] : held) release();
}
