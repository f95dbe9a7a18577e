#pragma once
// The allocation of the objects scripts may hold while the engine destroys them (world objects,
// scenes and their parts): their memory goes back through the engine's released-object port
// (CReleasedObjectMemory), which may keep it while a script still holds the object by handle.
#include <cstddef>
#include <new>

class CKeepableMemory {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block, std::size_t size);
  // Frees the block of an object whose constructor threw (a fatal stop while importing): no
  // script was handed it.
  static void operator delete(void* block, const std::nothrow_t&) noexcept;
};
