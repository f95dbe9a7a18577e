#include "script/ScriptHandles.h"

#include <iterator>
#include <new>

#include "script/ScriptReach.h"
#include "script/ScriptReachability.h"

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
  if (m_pReachability == nullptr) return false;
  if (!m_pReachability->IsRunning() && !m_pReachability->Reach().AnyWithin(block, size))
    return false;
  m_Kept.emplace(static_cast<const char*>(block), size);
  return true;
}

void CScriptHandles::LetGo(const CScriptReach& reach) {
  const auto named = [&reach](const auto& kept) {
    return reach.AnyWithin(kept.first, kept.second);
  };
  for (const auto& [start, size] : TakeUnnamed(m_Kept, named))
    ::operator delete(const_cast<char*>(start));
}

std::size_t CScriptHandles::KeptBytes() const {
  std::size_t bytes = 0;
  for (const auto& [start, size] : m_Kept) bytes += size;
  return bytes;
}

void CScriptHandles::FreeAll() {
  std::map<const char*, std::size_t> kept;
  kept.swap(m_Kept);
  for (const auto& [start, size] : kept) ::operator delete(const_cast<char*>(start));
}
