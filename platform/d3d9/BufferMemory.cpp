#include "BufferMemory.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "RenderBackend.h"

CBufferMemory::CBufferMemory(UINT size) : m_bytes(size), m_dirtyBegin(0), m_dirtyEnd(size) {}

HRESULT CBufferMemory::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  const UINT total = Size();
  if (offset > total) return D3DERR_INVALIDCALL;
  // A size of 0 locks from the offset to the end of the buffer.
  if (size == 0) size = total - offset;
  if (size > total - offset) return D3DERR_INVALIDCALL;
  if (!(flags & D3DLOCK_READONLY)) {
    m_largest.known = false;
    // Only the locked range goes to the back end again, also after a discard: what lies
    // outside it is undefined for the caller, so the old bytes serve as well as any.
    const UINT begin = offset;
    const UINT end = offset + size;
    if (m_dirtyBegin >= m_dirtyEnd) {
      m_dirtyBegin = begin;
      m_dirtyEnd = end;
    } else {
      m_dirtyBegin = std::min(m_dirtyBegin, begin);
      m_dirtyEnd = std::max(m_dirtyEnd, end);
    }
  }
  ++m_lockCount;
  *data = m_bytes.data() + offset;
  return D3D_OK;
}

HRESULT CBufferMemory::Unlock() {
  if (m_lockCount == 0) return D3DERR_INVALIDCALL;
  --m_lockCount;
  return D3D_OK;
}

uintptr_t CBufferMemory::Upload(IRenderBackend& backend) {
  if (m_bytes.empty()) return 0;
  if (m_handle == 0) {
    m_handle = backend.CreateBuffer(Size());
    m_dirtyBegin = 0;
    m_dirtyEnd = Size();
  }
  if (m_dirtyBegin < m_dirtyEnd) {
    backend.UploadBuffer(m_handle, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_bytes.data() + m_dirtyBegin);
    m_dirtyBegin = m_dirtyEnd = 0;
  }
  return m_handle;
}

void CBufferMemory::ReleaseBackendObject(IRenderBackend& backend) {
  if (m_handle) backend.DestroyBuffer(m_handle);
  m_handle = 0;
  m_dirtyBegin = 0;
  m_dirtyEnd = Size();
}

// 16-bit lists are scanned eight at a time: pmaxsw compares signed words, and flipping each
// word's top bit orders unsigned words as signed ones.
UINT CBufferMemory::LargestIndex(const BYTE* indices, UINT count, UINT size) {
  UINT largest = 0;
  UINT i = 0;
  if (size == 2) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i lanes = flip;  // 0, flipped
    for (; i + 8 <= count; i += 8) {
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i * 2));
      lanes = _mm_max_epi16(lanes, _mm_xor_si128(words, flip));
    }
    lanes = _mm_max_epi16(lanes, _mm_srli_si128(lanes, 8));
    lanes = _mm_max_epi16(lanes, _mm_srli_si128(lanes, 4));
    lanes = _mm_max_epi16(lanes, _mm_srli_si128(lanes, 2));
    largest = static_cast<UINT>(_mm_extract_epi16(lanes, 0)) ^ 0x8000u;
  }
  for (; i < count; ++i) {
    UINT value;
    if (size == 4) {
      uint32_t v;
      memcpy(&v, indices + i * 4, 4);
      value = v;
    } else {
      uint16_t v;
      memcpy(&v, indices + i * 2, 2);
      value = v;
    }
    largest = std::max(largest, value);
  }
  return largest;
}

UINT CBufferMemory::LargestIndexOf(UINT first, UINT count, UINT size) const {
  // Written through a lock still open, the indices may change under any remembered answer.
  const bool same = m_largest.known && m_largest.first == first && m_largest.count == count &&
                    m_largest.size == size;
  if (same && m_lockCount == 0) return m_largest.value;
  const UINT value = LargestIndex(m_bytes.data() + static_cast<size_t>(first) * size, count, size);
  m_largest = {m_lockCount == 0, first, count, size, value};
  return value;
}
