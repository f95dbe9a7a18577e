#pragma once
// Copies of script data that an engine object goes on pointing at after the call that made it
// (a sprite's texture slots): a script's array dies with the script's variable, so the bindings
// hand the engine a copy and keep it here until the script host ends, after the renderer and its
// storages (nothing draws with a copy any more).
//
// A storage may hand back an object it made earlier instead of a new one; that object uses
// what it was given then, so the new copy is dropped.
#include <map>
#include <memory>
#include <utility>

class CScriptKeptData {
 public:
  static CScriptKeptData& Instance();

  // Keeps `data` for `object` of `storage`, unless the object is null or already has data kept.
  void Keep(const void* storage, const void* object, std::shared_ptr<void> data);
  // The host ended: what was kept goes, so that storages and objects of a later host made at
  // the same addresses do not find copies of this one's.
  void ForgetAll() { m_Kept.clear(); }
  // What is kept for the object, or null.
  const void* Find(const void* storage, const void* object) const;

 private:
  std::map<std::pair<const void*, const void*>, std::shared_ptr<void>> m_Kept;
};
