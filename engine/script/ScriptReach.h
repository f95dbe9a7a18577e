#pragma once
// The engine objects the scripts of one script engine can still name: every handle held in a
// module's globals, in the engine's registered global properties, in the variables of a
// suspended context, in an object the garbage collector holds, and in the script objects,
// arrays and delegates those reach, together with what the host hands back on its own (the
// parent objects). Only addresses are gathered; no engine object is read. Gathered while no
// script runs: a running function may hold a handle in a temporary that nothing can see.
//
// For the addresses it is asked to watch (what the host keeps for scripts), the gathering also
// notes the way it first found each: a global, then the properties and elements that lead from
// it. Going those ways again later tells whether each is still named there, at the cost of the
// few watched objects rather than of all script memory. What only the collector holds no script
// reaches: a way through it starts at the script object nearest to the watched address, and
// holds while that object lives (its weak reference flag) and still leads there, whatever else
// the collector destroys.
#include <angelscript.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class CScriptReach {
 public:
  // An address range of [start, start + size).
  using Range = std::pair<const void*, std::size_t>;

  CScriptReach() = default;

  // What the scripts of `engine` reach, with the stacks of those of `contexts` that are
  // suspended, and `roots`. The ways to the addresses within `watched` are noted.
  static CScriptReach Gather(AngelScript::asIScriptEngine* engine,
                             const std::vector<AngelScript::asIScriptContext*>& contexts,
                             const std::vector<const void*>& roots,
                             std::vector<Range> watched = {});

  // Whether a script names an address in [start, start + size): the object there or a part of
  // it (a null's options, an envelope's channel).
  bool AnyWithin(const void* start, std::size_t size) const;
  bool Names(const void* address) const { return AnyWithin(address, 1); }
  bool Empty() const { return m_Addresses.empty(); }

  // Whether every watched address found at the gathering is still where it was found: in one of
  // `roots`, at the end of the same way from a global, or from a script object only the collector
  // held that is not destroyed yet. False when one is not, or was found in a suspended call,
  // which goes on with what it holds. Reads only what the scripts hold now, and the script
  // objects the gathering saw only while they live.
  bool WatchedStillNamed(AngelScript::asIScriptEngine* engine,
                         const std::vector<const void*>& roots) const;
  // The ways alone, without the addresses.
  CScriptReach Watched() const;

 private:
  class Walk;

  // One step of the way to a watched address.
  struct Step {
    enum Kind : unsigned char {
      kRoot,          // one of the roots
      kModuleGlobal,  // `index`-th global of the module `owner`
      kEngineGlobal,  // `index`-th registered global property
      kProperty,      // `index`-th property of a script object of the type `owner`
      kElement,       // `index`-th element of an array of the type `owner`
      kDelegate,      // the object of a delegate of the type `owner`
      kHeld,          // the `index`-th of m_Held, while it lives
      kCollected,     // an object only the collector holds, with no script object on the way
      kNoWayBack,     // a suspended call's variables
    };
    Kind kind;
    AngelScript::asUINT index;
    const void* owner;
  };
  struct Way {
    const char* address;
    std::size_t first;  // in m_Steps
    std::size_t count;
  };
  // A script object only the collector held at the gathering; the flag is set once it is
  // destroyed, so that it is read only while it lives.
  struct Held {
    std::shared_ptr<AngelScript::asILockableSharedBool> destroyed;
    AngelScript::asIScriptObject* object;
    AngelScript::asITypeInfo* type;
  };

  std::vector<const char*> m_Addresses;  // sorted, each once
  std::vector<Way> m_Ways;
  std::vector<Step> m_Steps;
  std::vector<Held> m_Held;
  // What the collector had destroyed at the gathering.
  unsigned long long m_ddwCollectorDestroyed = 0;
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
