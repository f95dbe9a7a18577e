/*
 * Supplies a default keeper that refuses every block, and frees a destroyed object's memory unless
 * the engine context's current keeper takes it over.
 */
#include "scene/ReleasedObjectMemory.h"

#include <new>

#include "core/EngineContext.h"

namespace {

class CFreedAtOnce final : public CReleasedObjectMemory {
 public:
  bool Keep(void*, std::size_t) override { return false; }
};

}  // namespace

CReleasedObjectMemory& CReleasedObjectMemory::Default() {
  static CFreedAtOnce none;
  return none;
}

void CReleasedObjectMemory::Free(void* block, std::size_t size) {
  // A null block is skipped; a block the keeper refuses goes to plain operator delete, so the
  // keeper must return true only when it owns the block.
  if (block != nullptr && !GetEngineContext()->ports.releasedObjects->Keep(block, size))
    ::operator delete(block);
}
