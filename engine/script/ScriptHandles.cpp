#include "script/ScriptHandles.h"

#include <iterator>
#include <new>

CScriptHandles& CScriptHandles::Instance() {
  static CScriptHandles handles;
  return handles;
}

bool CScriptHandles::IsReleased(const void* address) const {
  if (address == nullptr || m_Kept.empty()) return false;
  const char* at = static_cast<const char*>(address);
  auto next = m_Kept.upper_bound(at);
  if (next == m_Kept.begin()) return false;
  const auto& [start, size] = *std::prev(next);
  return at < start + size;
}

bool CScriptHandles::Keep(void* block, std::size_t size) {
  if (m_Handed.erase(block) == 0) return false;
  m_Kept.emplace(static_cast<const char*>(block), size);
  return true;
}

void CScriptHandles::FreeAll() {
  std::map<const char*, std::size_t> kept;
  kept.swap(m_Kept);
  m_Handed.clear();
  for (const auto& [start, size] : kept) ::operator delete(const_cast<char*>(start));
}
