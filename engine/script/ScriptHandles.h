#pragma once
// What scripts hold of engine objects that the engine destroys. Scripts hold engine objects by
// handles the script engine does not count, so a script may still name an object, or a part of
// one (a mesh's surface, an envelope's channel, a key), after the engine destroyed it. Objects
// that may be destroyed while scripts run (world objects, scenes, surfaces, envelopes, channels,
// keys, boxes) give their memory back through the released-object port, which is this: a block
// that a script may still name is kept (the object itself is destroyed), and a call through a
// handle into kept memory raises a script exception. Since no later object is made in kept
// memory, a handle to a new object is never taken for a released one, nor the reverse.
//
// What scripts may name is what they can reach (CScriptReachability): while a script runs every
// block is kept, since the running function may hold the object where nothing can see it; when
// none runs, a block is kept only while a script names an address inside it, and kept blocks are
// freed as soon as none does. Without a script host every block is freed at once.
//
// A run may release thousands of objects at once (a scene): their blocks are only noted as they
// come, and sorted when a call first asks about one, so that a release inside a run costs about
// what it costs outside one.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "scene/ReleasedObjectMemory.h"

class CScriptReach;
class CScriptReachability;

class CScriptHandles final : public CReleasedObjectMemory {
 public:
  // The text of the exception raised for a call through a released object's handle.
  static constexpr const char* kReleasedAccess = "Object Already Released";

  static CScriptHandles& Instance();

  // The scripts whose reach decides what is kept; null when there are none.
  void SetReachability(CScriptReachability* reachability) { m_pReachability = reachability; }
  // Whether the address lies in the memory of a released object kept here.
  bool IsReleased(const void* address);

  bool Keep(void* block, std::size_t size) override;
  // Frees the kept blocks in which the reach names nothing. True when it keeps one released
  // during the run just ended, which a script still names.
  bool LetGo(const CScriptReach& reach);
  bool KeepsAny() const { return !m_Kept.empty() || !m_Running.empty(); }
  // How many blocks were kept so far: a new one may be one no script names.
  unsigned long long Additions() const { return m_ddwAdditions; }
  // Appends the range of each block kept between runs (those released during a run are many,
  // and mostly go at its end).
  void ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const;
  // The bytes of the blocks kept now.
  std::size_t KeptBytes() const;
  // The script host ended: every kept block is freed.
  void FreeAll();

 private:
  struct Block {
    const char* start;
    std::size_t size;
  };

  // Sorts what came since the last call into a run, merging runs so that each is more than
  // twice as long as the next: a few runs, each searched by halves.
  void SortRunning();

  CScriptReachability* m_pReachability = nullptr;
  std::map<const char*, std::size_t> m_Kept;  // start and size of each block kept between runs
  std::vector<Block> m_Running;               // kept during the run, in runs sorted by start
  std::vector<std::size_t> m_RunEnds;         // where each sorted run ends; the rest is unsorted
  unsigned long long m_ddwAdditions = 0;
};
