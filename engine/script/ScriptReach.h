#pragma once
// The engine objects the scripts of one script engine can still name: every handle held in a
// module's globals, in the engine's registered global properties, in the variables of a
// suspended context, in an object the garbage collector holds, and in the script objects,
// arrays and delegates those reach, together with what the host hands back on its own (the
// parent objects). Only addresses are gathered; no engine object is read. Gathered while no
// script runs: a running function may hold a handle in a temporary that nothing can see.
#include <angelscript.h>

#include <cstddef>
#include <utility>
#include <vector>

class CScriptReach {
 public:
  CScriptReach() = default;

  // What the scripts of `engine` reach, with the stacks of those of `contexts` that are
  // suspended, and `roots`.
  static CScriptReach Gather(AngelScript::asIScriptEngine* engine,
                             const std::vector<AngelScript::asIScriptContext*>& contexts,
                             const std::vector<const void*>& roots);

  // Whether a script names an address in [start, start + size): the object there or a part of
  // it (a null's options, an envelope's channel).
  bool AnyWithin(const void* start, std::size_t size) const;
  bool Names(const void* address) const { return AnyWithin(address, 1); }
  bool Empty() const { return m_Addresses.empty(); }

 private:
  std::vector<const char*> m_Addresses;  // sorted, each once
};

// Takes the entries of a table (a map) for which `named(entry)` is false out of it, and hands
// them back, so that the caller frees what they hold once the table is consistent again.
template <class Table, class Named>
std::vector<std::pair<typename Table::key_type, typename Table::mapped_type>> TakeUnnamed(
    Table& table, Named named) {
  std::vector<std::pair<typename Table::key_type, typename Table::mapped_type>> taken;
  for (auto entry = table.begin(); entry != table.end();) {
    if (named(*entry)) {
      ++entry;
      continue;
    }
    taken.emplace_back(entry->first, std::move(entry->second));
    entry = table.erase(entry);
  }
  return taken;
}
