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
#include <cstddef>
#include <map>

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
  bool IsReleased(const void* address) const;

  bool Keep(void* block, std::size_t size) override;
  // Frees the kept blocks in which the reach names nothing.
  void LetGo(const CScriptReach& reach);
  bool KeepsAny() const { return !m_Kept.empty(); }
  // The bytes of the blocks kept now.
  std::size_t KeptBytes() const;
  // The script host ended: every kept block is freed.
  void FreeAll();

 private:
  CScriptReachability* m_pReachability = nullptr;
  std::map<const char*, std::size_t> m_Kept;  // start and size of each kept block
};
