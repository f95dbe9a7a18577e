#pragma once
// The names nodes took, each to the nodes that took it: a lookup finds the living node that took
// the name last. A renamed node keeps its old names, so code that still asks for an old name finds
// it; a node that goes hands each of its names back to the node that had it before, so a name
// taken over for a while is not lost with the node that took it. Keyed by the whole name, so two
// names that share a hash never find each other's node. Main thread only.
#include <windef.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class geCNodeNames {
 public:
  // Lookups of the name find the node from now on.
  void Take(std::string_view name, DWORD dwID);
  // The node is gone: each name it took finds the living node that took it before, if any.
  void Forget(DWORD dwID);
  // The id of the living node that took the name last, of those `accepts` takes (all without it);
  // false when none did.
  bool Find(std::string_view name, DWORD* pID,
            const std::function<bool(DWORD)>& accepts = nullptr) const;
  void Clear();

 private:
  // Per name, the ids of the nodes that took it, each once, the latest last.
  using Takers = std::map<std::string, std::vector<DWORD>, std::less<>>;
  Takers m_takers;
  // Per node, the names it took.
  std::unordered_map<DWORD, std::vector<Takers::iterator>> m_taken;
};

// Never destroyed: nodes with static storage may still go as the program exits.
extern geCNodeNames& g_mapNodeNames;
