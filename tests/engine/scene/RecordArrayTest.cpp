#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "ZKDXRecords.h"
#include "scene/RecordArray.h"

namespace {

template <class Record>
uintptr_t PhaseOf(const RecordArray<Record>& records) {
  return reinterpret_cast<uintptr_t>(records.data()) % 64;
}

// Records take the phase of their file offset past a cache-line boundary, rounded down to their
// own alignment; the blocks come back whole to whichever array frees them (a block freed from
// the wrong address stops the test in the allocator).
TEST(RecordArray, RecordsSitAtTheirFileOffsetsPhaseAndAnyArrayFreesThem) {
  const struct {
    uint64_t fileOffset;
    uintptr_t vertexPhase, wordPhase;
  } cases[] = {
      {0, 0, 0},          {4, 4, 4},          {28, 28, 28},
      {6, 4, 6},          {4096 + 9, 8, 8},   {4096 + 57, 56, 56},
      {(uint64_t{1} << 40) + 47, 44, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileOffset);
    RecordArray<Vertex> vertices(3, CRecordAllocator<Vertex>(c.fileOffset));
    RecordArray<WORD> words(5, CRecordAllocator<WORD>(c.fileOffset));
    EXPECT_EQ(PhaseOf(vertices), c.vertexPhase);
    EXPECT_EQ(PhaseOf(words), c.wordPhase);

    // Moved into an array of its own: the block goes with it, and growing frees it there.
    RecordArray<Vertex> kept;
    const Vertex* block = vertices.data();
    kept = std::move(vertices);
    EXPECT_EQ(kept.data(), block);
    kept.resize(100);
    kept.push_back(Vertex{});
    EXPECT_EQ(PhaseOf(kept), 0u);
    // A copy is a plain array again; the original frees its phased block when it goes.
    RecordArray<WORD> copy = words;
    EXPECT_EQ(PhaseOf(copy), 0u);
  }
}

}  // namespace
