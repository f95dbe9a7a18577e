/*
 * Keeps one shared copy per (storage, object) pair until ForgetAll; Find returns it without shared
 * ownership.
 */
#include "script/ScriptKeptData.h"

CScriptKeptData& CScriptKeptData::Instance() {
  static CScriptKeptData kept;
  return kept;
}

void CScriptKeptData::Keep(const void* storage, const void* object, std::shared_ptr<void> data) {
  if (object == nullptr) return;
  // try_emplace keeps the first data given; a later copy for the same pair is not stored.
  m_Kept.try_emplace({storage, object}, std::move(data));
}

const void* CScriptKeptData::Find(const void* storage, const void* object) const {
  auto found = m_Kept.find({storage, object});
  return found != m_Kept.end() ? found->second.get() : nullptr;
}
