#pragma once
// Where the memory of a destroyed world object, scene or part of one (a surface, an envelope, a
// channel, a key, a box) goes. Scripts hold engine objects by handles the script engine does not
// count, so a script may still name an object the engine has released: the script host keeps the
// memory of such an object while a script may name it, so that a call through the handle can be
// refused and no later object is made at an address a script knows as released. By default the
// memory is freed at once.
#include <cstddef>

class CReleasedObjectMemory {
 public:
  // Takes over the block of a destroyed object; false leaves it to be freed.
  virtual bool Keep(void* block, std::size_t size) = 0;

  static CReleasedObjectMemory& Default();
  // Keeps the block or frees it.
  static void Free(void* block, std::size_t size);

 protected:
  ~CReleasedObjectMemory() = default;
};
