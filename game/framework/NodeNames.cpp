/*
 * Keeps two indexes in step: per name the ids that took it, latest last, and per id the map
 * entries it sits in, so Forget visits only that node's names instead of scanning every name.
 */
#include "framework/NodeNames.h"

#include <algorithm>

namespace {

geCNodeNames& NodeNames() {
  static auto* const names = new geCNodeNames;
  return *names;
}

}  // namespace

geCNodeNames& g_mapNodeNames = NodeNames();

void geCNodeNames::Take(std::string_view name, DWORD dwID) {
  const auto [entry, added] = m_takers.try_emplace(std::string(name));
  std::vector<DWORD>& ids = entry->second;
  const auto earlier = std::find(ids.begin(), ids.end(), dwID);
  // A node taking a name again moves to the end, so takes by A, B, A leave [B, A]; only a first
  // take records the entry for Forget.
  if (earlier != ids.end())
    ids.erase(earlier);
  else
    m_taken[dwID].push_back(entry);
  ids.push_back(dwID);
}

void geCNodeNames::Forget(DWORD dwID) {
  const auto node = m_taken.find(dwID);
  if (node == m_taken.end()) return;
  // std::map iterators stay valid when other entries are erased, so erasing one emptied name
  // leaves the remaining stored iterators usable.
  for (const Takers::iterator& entry : node->second) {
    std::vector<DWORD>& ids = entry->second;
    ids.erase(std::find(ids.begin(), ids.end(), dwID));
    if (ids.empty()) m_takers.erase(entry);
  }
  m_taken.erase(node);
}

bool geCNodeNames::Find(std::string_view name, DWORD* pID,
                        const std::function<bool(DWORD)>& accepts) const {
  const auto entry = m_takers.find(name);
  if (entry == m_takers.end()) return false;
  const std::vector<DWORD>& ids = entry->second;
  const auto taker =
      std::find_if(ids.rbegin(), ids.rend(), [&](DWORD dwID) { return !accepts || accepts(dwID); });
  if (taker == ids.rend()) return false;
  *pID = *taker;
  return true;
}

void geCNodeNames::Clear() {
  m_takers.clear();
  m_taken.clear();
}
