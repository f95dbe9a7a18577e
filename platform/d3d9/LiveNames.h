#pragma once
// The names of one kind of object a back end has made and not destroyed yet, so that tests can
// see what it still holds.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

class CLiveNames {
 public:
  void Add(uintptr_t name);
  void Remove(uintptr_t name);
  size_t Count() const { return m_names.size(); }

 private:
  std::unordered_set<uintptr_t> m_names;
};
