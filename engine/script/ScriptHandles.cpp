/*
 * Holds the memory of released engine objects that scripts may still name, and answers whether an
 * address falls inside such a block. Keep stores a block in one of two places: in m_Kept, a map
 * ordered by start, when no script runs, or appended unsorted to m_Running while one runs.
 * SortRunning sorts that unsorted tail only when IsReleased first asks about it. LetGo, given a
 * reach, frees the blocks in m_Kept that it names nothing in, then moves each named run block into
 * m_Kept and frees the rest; FreeAll frees every block.
 */
#include "script/ScriptHandles.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "script/ScriptReach.h"
#include "script/ScriptReachability.h"

namespace {

void FreeBlock(const char* start) { ::operator delete(const_cast<char*>(start)); }

}  // namespace

CScriptHandles& CScriptHandles::Instance() {
  static CScriptHandles handles;
  return handles;
}

bool CScriptHandles::IsReleased(const void* address) {
  if (address == nullptr) return false;
  const char* at = static_cast<const char*>(address);
  if (!m_Kept.empty()) {
    // Blocks do not overlap, so only the block before the first start past `at` can hold it: with
    // blocks at 100 (size 16) and 200 (size 8), 110 finds 200, steps back to 100, and 110 < 116
    // holds.
    auto next = m_Kept.upper_bound(at);
    if (next != m_Kept.begin() && at < std::prev(next)->first + std::prev(next)->second)
      return true;
  }
  if (m_Running.empty()) return false;
  // Blocks noted since the last question form an unsorted tail, and the binary search below needs
  // sorted runs.
  SortRunning();
  std::size_t begin = 0;
  // Each sorted run is searched by halves on its own, since the runs are not sorted against each
  // other.
  for (const std::size_t end : m_RunEnds) {
    auto next = std::upper_bound(m_Running.begin() + begin, m_Running.begin() + end, at,
                                 [](const char* a, const Block& block) { return a < block.start; });
    if (next != m_Running.begin() + begin && at < std::prev(next)->start + std::prev(next)->size)
      return true;
    begin = end;
  }
  return false;
}

void CScriptHandles::SortRunning() {
  const std::size_t sorted = m_RunEnds.empty() ? 0 : m_RunEnds.back();
  if (sorted == m_Running.size()) return;
  const auto byStart = [](const Block& a, const Block& b) { return a.start < b.start; };
  std::sort(m_Running.begin() + sorted, m_Running.end(), byStart);
  // The newly sorted tail becomes the last run.
  m_RunEnds.push_back(m_Running.size());
  while (m_RunEnds.size() >= 2) {
    const std::size_t last = m_RunEnds.size() - 1;
    const std::size_t lastBegin = m_RunEnds[last - 1];
    const std::size_t previousBegin = last >= 2 ? m_RunEnds[last - 2] : 0;
    // Runs of lengths 10 and 3 plus a new run of 2: 3 > 4 fails, so they merge into 5; then 10 >
    // 10 fails, so everything merges into one run of 15.
    if (lastBegin - previousBegin > 2 * (m_RunEnds[last] - lastBegin)) break;
    std::inplace_merge(m_Running.begin() + previousBegin, m_Running.begin() + lastBegin,
                       m_Running.begin() + m_RunEnds[last], byStart);
    // Drops the boundary between the two runs just merged.
    m_RunEnds.erase(m_RunEnds.end() - 2);
  }
}

bool CScriptHandles::Keep(void* block, std::size_t size) {
  // False means the block is not kept.
  if (m_pReachability == nullptr) return false;
  if (m_pReachability->IsRunning()) {
    // While a run goes on, every block is kept unchecked, since the running function may hold it
    // unseen.
    m_Running.push_back({static_cast<const char*>(block), size});
  } else {
    if (!m_pReachability->Reach().AnyWithin(block, size)) return false;
    m_Kept.emplace(static_cast<const char*>(block), size);
  }
  // Counts blocks from either branch.
  ++m_ddwAdditions;
  return true;
}

bool CScriptHandles::LetGo(const CScriptReach& reach) {
  const auto named = [&reach](const auto& kept) {
    return reach.AnyWithin(kept.first, kept.second);
  };
  for (const auto& [start, size] : TakeUnnamed(m_Kept, named)) FreeBlock(start);
  bool keptFromTheRun = false;
  for (const Block& block : m_Running) {
    if (reach.AnyWithin(block.start, block.size)) {
      // A block named at the end of the run stays in m_Kept, to be checked again by later LetGo
      // calls.
      m_Kept.emplace(block.start, block.size);
      keptFromTheRun = true;
    } else {
      FreeBlock(block.start);
    }
  }
  // The room stays for the next such run: growing it again costs a fresh page at a time.
  m_Running.clear();
  // The run ends must go together with m_Running, or SortRunning would read stale boundaries.
  m_RunEnds.clear();
  return keptFromTheRun;
}

void CScriptHandles::ListKept(std::vector<std::pair<const void*, std::size_t>>& ranges) const {
  for (const auto& [start, size] : m_Kept) ranges.emplace_back(start, size);
}

std::size_t CScriptHandles::KeptBytes() const {
  std::size_t bytes = 0;
  for (const auto& [start, size] : m_Kept) bytes += size;
  for (const Block& block : m_Running) bytes += block.size;
  return bytes;
}

void CScriptHandles::FreeAll() {
  std::map<const char*, std::size_t> kept;
  // The members are emptied before any block is freed.
  kept.swap(m_Kept);
  std::vector<Block> running;
  running.swap(m_Running);
  m_RunEnds.clear();
  for (const auto& [start, size] : kept) FreeBlock(start);
  for (const Block& block : running) FreeBlock(block.start);
}
