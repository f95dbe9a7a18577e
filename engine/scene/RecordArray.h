#pragma once
// Arrays of plain geometry records (vertices, faces) that readers fill straight from a file.
// Growing one by a count alone (resize(n), or the constructor given only n) leaves the new
// records unset instead of zeroing them: a load overwrites every byte at once, and zeroing
// first would write the whole array twice, the first time into memory that is not yet cached.
// Every other way of adding records (assign, push_back, insert, a count with a value)
// constructs them as std::vector does.
//
// An allocator may also be given the file offset its records are read from: it then places
// them at the same offset past a cache-line boundary as their bytes in the file, as far as the
// records' own alignment allows. The kernel copies a file's bytes out of the page cache at its
// best only when source and destination sit at the same offset within a cache line: on this
// team's machines the copy into memory the cache does not hold took 1.5 times a cached read in
// step, and 2.1 to 6.7 times 8 to 56 bytes out of step. The record runs of a file start
// wherever the chunks before them end. Any of these allocators frees any block another
// allocated.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class Record>
class CRecordAllocator {
 public:
  using value_type = Record;
  using is_always_equal = std::true_type;

  CRecordAllocator() = default;
  // Places the records of the next allocations like bytes at `fileOffset`, as far as the
  // records' own alignment allows.
  explicit CRecordAllocator(uint64_t fileOffset) noexcept
      : m_Phase(static_cast<size_t>(fileOffset % kBlockAlignment) & ~(alignof(Record) - 1)) {}
  template <class Other>
  CRecordAllocator(const CRecordAllocator<Other>&) noexcept {}  // NOLINT: rebinding
  // A copy of an array is an ordinary array: the offset was where its source was read from.
  CRecordAllocator select_on_container_copy_construction() const noexcept { return {}; }

  Record* allocate(size_t count) {
    if (count > (SIZE_MAX - kBlockAlignment) / sizeof(Record)) throw std::bad_array_new_length();
    void* block = ::operator new(count * sizeof(Record) + m_Phase, kAlignment);
    return reinterpret_cast<Record*>(static_cast<char*>(block) + m_Phase);
  }
  // A block starts on a boundary and its records less than one boundary past it.
  void deallocate(Record* records, size_t /*count*/) noexcept {
    const uintptr_t address = reinterpret_cast<uintptr_t>(records);
    ::operator delete(reinterpret_cast<void*>(address & ~uintptr_t{kBlockAlignment - 1}), kAlignment);
  }

  // Value-initialisation, which resize() asks for: left to the caller that fills the records.
  template <class Element>
  void construct(Element* /*element*/) noexcept {
    static_assert(std::is_trivially_copyable_v<Element> && std::is_trivially_destructible_v<Element>,
                  "only plain records may be left unset");
  }
  template <class Element, class... Args>
  void construct(Element* element, Args&&... args) {
    ::new (static_cast<void*>(element)) Element(std::forward<Args>(args)...);
  }

  friend bool operator==(const CRecordAllocator&, const CRecordAllocator&) noexcept { return true; }

 private:
  static constexpr size_t kBlockAlignment = 64;
  static constexpr std::align_val_t kAlignment{kBlockAlignment};
  static_assert(alignof(Record) <= kBlockAlignment, "records aligned past a block boundary");
  size_t m_Phase = 0;
};

template <class Record>
using RecordArray = std::vector<Record, CRecordAllocator<Record>>;
