#pragma once
// Engine objects the script host owns on behalf of scripts. Scripts hold handles without counts:
// they cannot free what they make (timers, envelopes, channels, keys), and what they let go of (a
// released stream, a key taken out of its channel, an envelope a surface no longer uses) may
// still be named by a handle. Such an object is kept here until no script names it or a part of
// it any more (CScriptReachability), or until something takes it over (a channel taking a key
// back); one the engine may still point at is kept until the script host ends.
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CEnvelopeInterface;
class CScriptReach;

class CScriptOwnedObjects {
 public:
  static CScriptOwnedObjects& Instance();

  // Keeps the object until no script names it nor any of `parts` (what the engine hands out of
  // it: an envelope's channel), then frees it with `free`. False for null, and for an object
  // kept already (which keeps what it was given first).
  bool Own(const void* object, std::function<void()> free, std::vector<const void*> parts = {});
  // The same, freed with delete.
  template <class T>
  bool Own(T* object, std::vector<const void*> parts = {}) {
    const auto free = [object] { delete object; };
    return Own(object, free, std::move(parts));
  }
  // An envelope, kept while a script names it or its channel.
  bool Own(CEnvelopeInterface* envelope);
  // The engine points at the object (a stream a null's options hold): owned now or later, it is
  // kept until the script host ends, named by scripts or not.
  void KeepToTheEnd(const void* object) {
    if (object != nullptr) m_ToTheEnd.insert(object);
  }
  bool Owns(const void* object) const { return m_Objects.count(object) != 0; }
  bool OwnsAny() const { return !m_Objects.empty(); }
  // How many objects were taken so far: a new one may be one no script names.
  unsigned long long Additions() const { return m_ddwAdditions; }
  // Appends the address of each object that goes once no script names it, and of its parts.
  void ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const;
  // Another owner took the object over: it is no longer freed here.
  void HandOver(const void* object) { m_Objects.erase(object); }
  // Frees what the reach names nothing of.
  void LetGo(const CScriptReach& reach);
  // Frees every object kept so far.
  void FreeAll();

 private:
  struct Owned {
    std::function<void()> free;
    std::vector<const void*> parts;
  };

  std::map<const void*, Owned> m_Objects;
  std::set<const void*> m_ToTheEnd;
  unsigned long long m_ddwAdditions = 0;
};
