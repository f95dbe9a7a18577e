#pragma once
// World objects and scenes handed to scripts. Scripts hold them by handles the script engine does
// not count, so a script may still name one after the engine released it: the memory of such an
// object is kept here (the object itself is destroyed) until the script host ends. A call through
// a handle into kept memory raises a script exception, and since no later object is made at a
// kept address, a handle to a new object is never taken for a released one, nor the reverse.
#include <cstddef>
#include <map>
#include <type_traits>
#include <unordered_set>

#include "ZKDXInterface.h"
#include "scene/ReleasedObjectMemory.h"

class CScriptHandles final : public CReleasedObjectMemory {
 public:
  // The text of the exception raised for a call through a released object's handle.
  static constexpr const char* kReleasedAccess = "Object Already Released";

  // Whether a handle of type T names an object whose memory is kept once it is released.
  template <typename T>
  static constexpr bool kKept =
      std::is_base_of_v<CWorldObjectInterface, T> || std::is_base_of_v<CSceneInterface, T>;

  static CScriptHandles& Instance();

  // A live object a script is handed, by any of its interfaces; null is ignored.
  template <typename T>
  void Handed(T* handle) {
    if (handle != nullptr) m_Handed.insert(dynamic_cast<const void*>(handle));
  }
  // Whether the address lies in the memory of a released object kept here.
  bool IsReleased(const void* address) const;

  // A handed object was destroyed: its block is kept. Any other is left to be freed.
  bool Keep(void* block, std::size_t size) override;
  // The script host ended: every kept block is freed, and nothing counts as handed any more.
  void FreeAll();

 private:
  std::unordered_set<const void*> m_Handed;   // the objects' own addresses
  std::map<const char*, std::size_t> m_Kept;  // start and size of each kept block
};
