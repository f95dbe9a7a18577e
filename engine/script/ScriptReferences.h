#pragma once
// Counted engine objects a script was handed (materials, vertex buffers). Scripts hold handles
// without counts and can never give such a reference back, so it is held here, one per object,
// and given back once no script names the object any more (CScriptReachability), or when the
// script host ends; a storage that hands out the same object again hands out a reference that
// is given back at once.
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class CMaterialInterface;
class CScriptReach;
class CVertexBufferInterface;

class CScriptReferences {
 public:
  static CScriptReferences& Instance();

  // What a storage handed a script, held when the engine's counted-objects port knows how to
  // give its reference back; returned as it came.
  CMaterialInterface* Handed(CMaterialInterface* material);
  CVertexBufferInterface* Handed(CVertexBufferInterface* buffer);

  // Holds the reference `release` gives back, or gives it back now when the object is held.
  void Hold(const void* object, std::function<void()> release);
  bool IsHeld(const void* object) const { return m_Held.count(object) != 0; }
  bool HoldsAny() const { return !m_Held.empty(); }
  // How many references were held so far: a new one may be of an object no script names.
  unsigned long long Additions() const { return m_ddwAdditions; }
  // Appends the address of each object whose reference is given back once no script names it.
  void ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const;
  // A held object the engine now points at without a reference of its own (a script's material
  // a sprite was made with): its reference is kept until the script host ends.
  void HoldToTheEnd(const void* object);
  // Gives back the references of the objects the reach does not name.
  void LetGo(const CScriptReach& reach);
  // Gives back every reference held so far.
  void ReleaseAll();

 private:
  struct Held {
    std::function<void()> release;
    bool bToTheEnd;
  };

  template <class Object>
  Object* HoldHanded(Object* object);

  std::map<const void*, Held> m_Held;
  unsigned long long m_ddwAdditions = 0;
};
