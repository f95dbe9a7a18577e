/*
 * Plain global allocation; the sized delete hands block and size to CReleasedObjectMemory::Free,
 * while the nothrow delete, used when a constructor throws, frees directly.
 */
#include "scene/KeepableMemory.h"

#include "scene/ReleasedObjectMemory.h"

void* CKeepableMemory::operator new(std::size_t size) { return ::operator new(size); }

void* CKeepableMemory::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}

void CKeepableMemory::operator delete(void* block, std::size_t size) {
  CReleasedObjectMemory::Free(block, size);
}

void CKeepableMemory::operator delete(void* block, const std::nothrow_t&) noexcept {
  ::operator delete(block);
}
