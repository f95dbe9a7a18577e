#pragma once
// Arrays of plain geometry records (vertices, faces) that readers fill straight from a file.
// Growing one by a count alone (resize(n), or the constructor given only n) leaves the new
// records unset instead of zeroing them: a load overwrites every byte at once, and zeroing
// first would write the whole array twice, the first time into memory that is not yet cached.
// Every other way of adding records (assign, push_back, insert, a count with a value)
// constructs them as std::vector does.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class Record>
class CRecordAllocator : public std::allocator<Record> {
 public:
  CRecordAllocator() = default;
  template <class Other>
  CRecordAllocator(const CRecordAllocator<Other>&) noexcept {}  // NOLINT: rebinding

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
};

template <class Record>
using RecordArray = std::vector<Record, CRecordAllocator<Record>>;
