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
  if (object == nullptr || !release) return;
  if (!m_Held.try_emplace(object, std::move(release)).second) release();
}

void CScriptReferences::LetGo(const CScriptReach& reach) {
  const auto named = [&reach](const auto& held) { return reach.Names(held.first); };
  for (auto& [object, release] : TakeUnnamed(m_Held, named)) release();
}

void CScriptReferences::ReleaseAll() {
  std::map<const void*, std::function<void()>> held;
  held.swap(m_Held);
  for (auto& [object, release] : held) release();
}
