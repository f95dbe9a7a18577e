#pragma once
// Engine objects the script host owns on behalf of scripts. Scripts hold handles without counts:
// they cannot free what they make (timers, envelopes, channels, keys), and what they let go of (a
// released stream, a key taken out of its channel, an envelope a surface no longer uses) may
// still be named by a handle. Such an object is kept here and freed only when the script host
// ends, unless something takes it over before (a channel taking a key back).
#include <functional>
#include <map>

class CScriptOwnedObjects {
 public:
  static CScriptOwnedObjects& Instance();

  // Keeps the object until FreeAll, which frees it with `free`. False for null, and for an
  // object kept already (which keeps its first `free`).
  bool Own(const void* object, std::function<void()> free);
  // The same, freed with delete.
  template <class T>
  bool Own(T* object) {
    return Own(object, [object] { delete object; });
  }
  bool Owns(const void* object) const { return m_Objects.count(object) != 0; }
  // Another owner took the object over: it is no longer freed here.
  void HandOver(const void* object) { m_Objects.erase(object); }
  // Frees every object kept so far.
  void FreeAll();

 private:
  std::map<const void*, std::function<void()>> m_Objects;
};
