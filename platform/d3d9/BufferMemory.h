#pragma once
// The memory of a vertex or index buffer with Direct3D's lock rules, and the range the back end
// has not seen yet.
#include <cstdint>
#include <vector>

#include "d3d9.h"

class IRenderBackend;

class CBufferMemory {
 public:
  explicit CBufferMemory(UINT size);
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  UINT Size() const { return static_cast<UINT>(m_bytes.size()); }
  const BYTE* Data() const { return m_bytes.data(); }
  bool IsLocked() const { return m_lockCount > 0; }
  // The largest of `count` indices of `size` bytes (2 or 4) from index `first`, which the
  // caller has checked lie inside the buffer. Static lists are drawn over and over, so the
  // answer for the last range asked is kept until the buffer is locked for writing.
  UINT LargestIndexOf(UINT first, UINT count, UINT size) const;
  static UINT LargestIndex(const BYTE* indices, UINT count, UINT size);
  // Creates the back end's buffer when needed and sends it the changed range.
  uintptr_t Upload(IRenderBackend& backend);
  void ReleaseBackendObject(IRenderBackend& backend);

 private:
  std::vector<BYTE> m_bytes;
  UINT m_lockCount = 0;
  UINT m_dirtyBegin = 0;
  UINT m_dirtyEnd = 0;
  uintptr_t m_handle = 0;
  struct SLargestIndex {
    bool known;
    UINT first, count, size, value;
  };
  mutable SLargestIndex m_largest = {};
};
