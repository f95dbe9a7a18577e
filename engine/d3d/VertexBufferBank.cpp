/*
 * Keeps the engine's vertex buffers in slots, sharing static ones whose vertices are identical,
 * and puts their stream records on the device when a set is asked for. SetStreamSources walks a
 * set's streams, has FillTheBuffer check and write any record that is not loaded, and binds each
 * one. A record is written into one large main buffer packed as an offset-ordered linked list,
 * into a dynamic buffer written from its start for each new set, or into a buffer of its own when
 * there is no main buffer. When the main buffer is full it is emptied, and the eviction count
 * tells SetStreamSources to start the set again. OnDeviceLost and OnDeviceReset drop and remake
 * the default-pool buffers around a device reset.
 */
#include "d3d/VertexBufferBank.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <new>

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/EngineSampleScope.h"
#include "core/FatalError.h"
#include "core/Profiler.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/D3DLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/VertexBuffer.h"
#include "d3d/VertexElementWriter.h"
#include "d3d/VertexStream.h"
#include "d3d/VertexStreamSet.h"

namespace {

const char kSource[] = "D3DVertexBuffer";
constexpr int kInfo = CEngineLog::kLevelInfo;
constexpr int kError = CEngineLog::kLevelError;
// Direct3D 9 allows the DISCARD and NOOVERWRITE locks used on both shared buffers only on dynamic
// buffers; write-only goes with that usage.
constexpr DWORD kDynamicUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
// The format the main buffer is made again with after a reset; it is always drawn through
// declarations.
constexpr DWORD kResetMainFormat = 0x65;

}  // namespace

CVertexBufferBank::CVertexBufferBank(CVertexDeclarationBankInterface* declarations,
                                     CEngineRenderer* renderer, CEngineLog* log, UINT mainSize)
    : m_pRenderer(renderer), m_pLog(log), m_pDeclarations(declarations), m_dwMainSize(mainSize) {
  // With no device yet, both creations below take their failure paths.
  CreateDeviceBuffers(0);
}

CVertexBufferBank::~CVertexBufferBank() {
  ReleaseDeviceObjects();
  // Meshes the game still holds give their buffers back later, after the bank is gone.
  for (CVertexBuffer*& buffer : m_Buffers) {
    if (buffer) buffer->Detach();
    buffer = nullptr;
  }
}

void CVertexBufferBank::CreateDeviceBuffers(DWORD mainFormat) {
  IDirect3DDevice9* device = m_pRenderer->GetDevice();
  // A size of zero means no main buffer, so FillTheBuffer gives every static record a buffer of
  // its own.
  if (m_dwMainSize > 0) {
    const HRESULT result =
        device ? device->CreateVertexBuffer(m_dwMainSize, kDynamicUsage, mainFormat,
                                            D3DPOOL_DEFAULT, &m_pMainBuffer, nullptr)
               : D3DERR_INVALIDCALL;
    if (FAILED(result)) {
      LogD3D(m_pLog, kSource, __LINE__, kError,
             "ERROR!!! - Can't Create The Main Vertex Buffer Of %u Bytes, Going On Without It: %s "
             "- %s\n",
             m_dwMainSize, D3DResultName(result), D3DResultDescription(result));
      m_pMainBuffer = nullptr;
      // Zeroing the size also stops later resets from trying again, since only a positive size
      // creates the main buffer.
      m_dwMainSize = 0;
    }
  }
  const HRESULT result =
      device ? device->CreateVertexBuffer(kDynamicBufferSize, kDynamicUsage, 0, D3DPOOL_DEFAULT,
                                          &m_pDynamicBuffer, nullptr)
             : D3DERR_INVALIDCALL;
  // Unlike the main buffer, the dynamic buffer has no fallback: dynamic records are filled nowhere
  // else.
  if (FAILED(result))
    FatalErrorWithTitle("Error When Creating Vertex Buffer Bank",
                        "Can't Create Dynamic Vertex Buffer\n%s - %s", D3DResultName(result),
                        D3DResultDescription(result));
}

CVertexBufferInterface* CVertexBufferBank::CreateVertexBuffer(Vertex* vertices,
                                                              Vertex* secondVertices, UINT count,
                                                              const char* name, UINT kind,
                                                              UINT dynamic) {
  char lowered[CVertexBuffer::kNameLength];
  // snprintf cuts names to 255 characters and a null name becomes empty, so IsIdentical always
  // compares bounded, lowered names.
  snprintf(lowered, sizeof lowered, "%s", name ? name : "");
  for (char* c = lowered; *c; ++c)
    *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  LogD3D(m_pLog, kSource, __LINE__, kInfo, "  - Creating Vertex Buffer For %s...\n", lowered);
  // A zero count with null vertices is accepted; only a positive count needs data.
  if (count && !vertices) {
    LogD3D(m_pLog, kSource, __LINE__, kError,
           "ERROR!!! - No Vertices For The Vertex Buffer Of %s\n", lowered);
    return nullptr;
  }
  // Dynamic buffers change their data, so they are never shared, nor given to a static request.
  if (dynamic == 0)
    for (UINT i = 0; i < m_dwUsed; ++i) {
      CVertexBuffer* buffer = m_Buffers[i];
      if (!buffer) continue;
      LogD3D(m_pLog, kSource, __LINE__, kInfo, "- %s - %i\n", buffer->GetName(),
             static_cast<int>(buffer->GetReferenceCount()));
      if (buffer->IsDynamic() == 0 &&
          buffer->IsIdentical(lowered, kind, vertices, secondVertices, count)) {
        LogD3D(m_pLog, kSource, __LINE__, kInfo, "    - Already Exists\n");
        // A shared buffer gains a reference per request, so each caller's Release drops one of
        // them.
        buffer->AddReference();
        return buffer;
      }
    }
  // The first empty slot below m_dwUsed is reused, else the buffer goes at the end. Example: slots
  // 0 and 2 live, slot 1 empty, m_dwUsed 3: slot becomes 1 and m_dwUsed stays 3.
  UINT slot = 0;
  while (slot < m_dwUsed && m_Buffers[slot]) ++slot;
  // At most 511 buffers live side by side.
  if (slot == m_dwUsed && m_dwUsed + 1 >= kMaxBuffers)
    FatalErrorWithTitle("Error When Creating Vertex Buffer",
                        "Not Enough Vertex Buffer Entries (%i)\n", static_cast<int>(kMaxBuffers));
  // nothrow makes a failed allocation reach the error call below instead of throwing.
  auto* buffer = new (std::nothrow) CVertexBuffer(m_pDeclarations, this, m_pLog, vertices,
                                                  secondVertices, count, lowered, kind, dynamic);
  if (!buffer)
    FatalErrorWithTitle("Error While Creating VB", "Can't Allocate Memory For Vertex Buffer: %s",
                        lowered);
  if (slot == m_dwUsed) ++m_dwUsed;
  m_Buffers[slot] = buffer;
  // A new buffer starts with one reference, the caller's.
  buffer->AddReference();
  LogD3D(m_pLog, kSource, __LINE__, kInfo, "    - Done\n");
  return buffer;
}

void CVertexBufferBank::RemoveBuffer(CVertexBuffer* buffer) {
  // Every slot holding the pointer is cleared; m_dwUsed is not lowered, so the next creation finds
  // the slot free.
  for (UINT i = 0; i < m_dwUsed; ++i)
    if (m_Buffers[i] == buffer) m_Buffers[i] = nullptr;
  // Forgetting the current set keeps a set later allocated at the same address from being taken as
  // already bound.
  if (m_pCurrentBuffer == buffer) ForgetStreamSet(buffer);
}

UINT CVertexBufferBank::GetNumberOfBuffers() const {
  UINT live = 0;
  // m_dwUsed also counts cleared slots, so only non-null ones are summed.
  for (UINT i = 0; i < m_dwUsed; ++i) live += m_Buffers[i] != nullptr;
  return live;
}

void CVertexBufferBank::ForgetStreamSet(CVertexBuffer* buffer) {
  if (buffer != m_pCurrentBuffer) return;
  m_pCurrentBuffer = nullptr;
  m_pCurrentSet = nullptr;
}

void CVertexBufferBank::SetFrameNumber(UINT frame) {
  m_dwPreviousFrame = m_dwFrame;
  m_dwFrame = frame;
}

UINT CVertexBufferBank::GetCurrentNumberOfVertices() {
  // After a raw SetStreamSource no buffer is current, and the count given there is returned.
  return m_pCurrentBuffer ? m_pCurrentBuffer->GetNumberOfVertices() : m_dwRawVertexCount;
}

bool CVertexBufferBank::SetStreamSources(CVertexBuffer* buffer, CVertexStreamSet* set) {
  // A set already current is neither filled nor bound again, dynamic streams included, until
  // another set or a raw source takes its place.
  if (set == m_pCurrentSet) return true;
  m_pCurrentSet = set;
  m_pCurrentBuffer = buffer;
  m_dwRawVertexCount = 0;
  // Each new set writes its dynamic streams from the start of the dynamic buffer.
  m_dwDynamicUsed = 0;
  bool restarted = false;
  for (UINT s = 0; s < set->dwNumberOfStreams; ++s) {
    CVertexStream* record = set->pStreams[s];
    if (!record) continue;
    // Dynamic records are written at every setting; static ones only when not loaded, as after an
    // eviction or a lost device.
    if (!record->dwLoaded || record->dwDynamic) {
      record->dwVertexCount = buffer->GetNumberOfVertices();
      record->dwLoaded = 0;
      const UINT evictions = m_dwEvictions;
      // A record refused at its last setting logs no errors now, so a failing mesh drawn every
      // frame logs once.
      m_bRefusedBefore = record->dwRefused != 0;
      const bool filled = FillTheBuffer(buffer, set, s);
      // Making room dropped the set's streams already bound: fill and bind them again, once.
      const bool evicted = filled && m_dwEvictions != evictions && s > 0;
      // Example: streams of 600 and 500 bytes into a 1000-byte main buffer holding others. Stream
      // 1 empties it and drops stream 0; on the restart stream 0 empties it again and goes to
      // offset 0, stream 1 then finds only 400 bytes after it, evicts again, and the set is
      // refused.
      if (evicted && !restarted) {
        m_bRefusedBefore = false;
        restarted = true;
        m_dwDynamicUsed = 0;
        // s wraps to zero at the loop's increment, so every stream from the first is filled and
        // bound again; an eviction at stream 0 drops nothing of this set, hence the s > 0 test.
        s = ~0u;
        continue;
      }
      if (!filled)
        LogFillError(__LINE__,
                     "ERROR!!! - Can't Set A Vertex Buffers - FillTheBuffer Has Returned An "
                     "Error\n");
      else if (evicted)
        LogFillError(__LINE__,
                     "ERROR!!! - The Streams Of %s Don't Fit The Vertex Buffer Together\n",
                     buffer->GetName());
      m_bRefusedBefore = false;
      // Another buffer's vertices, or none, stand in the stream: the set must not be drawn.
      record->dwRefused = !filled || evicted;
      if (record->dwRefused) {
        // Streams bound before the refusal stay on the device, but with no current set the next
        // call fills and binds again.
        ClearStreams();
        return false;
      }
    }
    // A loaded static record is bound where it already lies, without being written.
    BindStream(s, record->pBuffer, record->dwOffset, record->dwStride);
  }
  return true;
}

void CVertexBufferBank::ClearStreams() {
  m_pCurrentSet = nullptr;
  m_pCurrentBuffer = nullptr;
  m_dwRawVertexCount = 0;
}

void CVertexBufferBank::LogFillError(int line, const char* format, ...) {
  // Set by SetStreamSources for a record refused last time, so that record's fill errors stay
  // silent.
  if (m_bRefusedBefore) return;
  char text[CEngineLog::kMaxMessage];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogD3D(m_pLog, kSource, line, kError, "%s", text);
}

void CVertexBufferBank::SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride, UINT count) {
  // Clearing the current set makes the next SetStreamSources fill and bind in full, since stream 0
  // now holds the raw buffer.
  m_pCurrentSet = nullptr;
  m_pCurrentBuffer = nullptr;
  BindStream(0, buffer, 0, stride);
  m_dwRawVertexCount = count;
}

void CVertexBufferBank::BindStream(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                   UINT stride) {
  IDirect3DDevice9* device = m_pRenderer->GetDevice();
  // With no device nothing is bound and the profiler counter is not raised.
  if (!device) return;
  HRESULT result;
  {
    CEngineSampleScope sample(SAMPLE_DIRECT3D_CALLS);
    result = device->SetStreamSource(stream, buffer, offset, stride);
  }
  if (FAILED(result))
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR! - SetStreamSource - %s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
  // The counter is raised even when the call failed.
  if (CProfiler* profiler = GetEngineContext()->pProfiler)
    profiler->AddToCounter(CProfiler::kSetVertexBuffer, 1);
}

bool CVertexBufferBank::FillTheBuffer(CVertexBuffer* buffer, CVertexStreamSet* set, UINT stream) {
  if (!buffer || !set) {
    LogFillError(__LINE__, "ERROR!!! - Can't Fill The Buffer, Vertex Buffer Is NULL (%s)\n",
                 buffer ? buffer->GetName() : "");
    return false;
  }
  if (stream >= set->dwNumberOfStreams || !set->pStreams[stream]) {
    LogFillError(__LINE__,
                 "ERROR!!! - Can't Fill The Buffer, Requested Stream Number Is Larger Than Maximum "
                 "Number Of Stream For "
                 "The Buffer (%s)\n",
                 buffer->GetName());
    return false;
  }
  CVertexStream* record = set->pStreams[stream];
  // A loaded record is left as it is and counts as filled.
  if (record->dwLoaded) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "WARNING!!! - Vertex Buffer Already Loaded (%s)\n",
           buffer->GetName());
    return true;
  }
  // A bad layout ends the process before anything is placed or locked.
  CVertexElementWriter(buffer->GetVertices(), buffer->GetSecondVertices(),
                       buffer->GetSecondVertexCount(), buffer->GetName())
      .Check(*record);
  // The size is 64-bit so the checks against the buffer sizes below cannot wrap.
  const uint64_t size = record->Size();
  // Dynamic data changes at every setting: it always goes through the dynamic buffer.
  if (record->dwDynamic) return FillFromDynamicBuffer(buffer, record, size);
  // With a main buffer present, static records never get buffers of their own.
  if (m_pMainBuffer) return FillFromMainBuffer(buffer, record, size);
  return FillOwnBuffer(buffer, record, size);
}

bool CVertexBufferBank::FillFromMainBuffer(CVertexBuffer* buffer, CVertexStream* record,
                                           uint64_t size) {
  // A record larger than the whole main buffer can never be placed, so it is refused before
  // anything is emptied.
  if (size > m_dwMainSize) {
    LogFillError(__LINE__, "ERROR!!! - The Vertex Buffer Is Not Large Enough (%i - %i)\n",
                 static_cast<int>(size), static_cast<int>(m_dwMainSize));
    return false;
  }
  // Fresh means the buffer was just emptied: a whole-buffer DISCARD lock is used, since nothing
  // else in it is kept; otherwise only the record's range is locked with NOOVERWRITE, leaving
  // other records' data untouched.
  const bool fresh = PlaceInMainBuffer(record, size);
  record->dwLoaded = 1;
  record->pBuffer = m_pMainBuffer;
  record->dwOwnsBuffer = 0;
  const bool uploaded = fresh ? Upload(buffer, record, m_pMainBuffer, 0, 0, D3DLOCK_DISCARD)
                              : Upload(buffer, record, m_pMainBuffer, record->dwOffset,
                                       static_cast<UINT>(size), D3DLOCK_NOOVERWRITE);
  // A record that could not be written gives its place back, to be placed anew next time.
  if (!uploaded) RemoveStream(record);
  return uploaded;
}

// First fit into the gap after each record, up to the next record's offset or the buffer's end.
// Example: 1000 bytes holding 0–300 and 500–700, a 150-byte record: the gap after the first is
// 200, so it goes at 300, linked between the two.
bool CVertexBufferBank::PlaceInMainBuffer(CVertexStream* record, uint64_t size) {
  record->dwInMainBuffer = 1;
  for (CVertexStream* r = m_pHead; r; r = r->pNext) {
    const uint64_t end = r->End();
    const uint64_t limit = r->pNext ? r->pNext->dwOffset : m_dwMainSize;
    // Testing limit >= end first keeps limit - end from wrapping below zero.
    if (limit >= end && limit - end >= size) {
      record->dwOffset = static_cast<UINT>(end);
      record->pPrevious = r;
      record->pNext = r->pNext;
      if (r->pNext) r->pNext->pPrevious = record;
      r->pNext = record;
      return false;
    }
  }
  // Nothing holds it: every record leaves and is filled again when next set.
  if (m_pHead) ++m_dwEvictions;
  EmptyMainBuffer();
  record->dwInMainBuffer = 1;
  record->dwOffset = 0;
  record->pNext = record->pPrevious = nullptr;
  m_pHead = record;
  return true;
}

void CVertexBufferBank::EmptyMainBuffer() {
  for (CVertexStream* r = m_pHead; r;) {
    CVertexStream* next = r->pNext;
    // Each record is left unloaded with no buffer, so its next setting fills it again.
    r->pBuffer = nullptr;
    r->dwOffset = 0;
    r->pNext = r->pPrevious = nullptr;
    r->dwLoaded = 0;
    r->dwInMainBuffer = 0;
    r = next;
  }
  m_pHead = nullptr;
}

bool CVertexBufferBank::FillFromDynamicBuffer(CVertexBuffer* buffer, CVertexStream* record,
                                              uint64_t size) {
  // The streams of one set follow each other, so that binding a later one keeps an earlier one.
  const uint64_t offset = m_dwDynamicUsed;
  // Also refused between a lost device and its reset, when there is no dynamic buffer.
  if (!m_pDynamicBuffer || offset + size > kDynamicBufferSize) {
    LogFillError(__LINE__,
                 "WARNING!!! - The Size Dynamic Vertex Buffer Is Not Enough To Hold The Requested "
                 "Geometry - %i - %i at "
                 "%s\n",
                 static_cast<int>(offset + size), static_cast<int>(kDynamicBufferSize),
                 buffer->GetName());
    record->pBuffer = nullptr;
    return false;
  }
  record->pBuffer = m_pDynamicBuffer;
  record->dwOwnsBuffer = 0;
  record->dwOffset = static_cast<UINT>(offset);
  // Example: a 400-byte stream goes at 0 with a DISCARD lock; a 240-byte one of the same set then
  // goes at 400 with NOOVERWRITE, and m_dwDynamicUsed becomes 640.
  const bool uploaded = offset == 0
                            ? Upload(buffer, record, m_pDynamicBuffer, 0, 0, D3DLOCK_DISCARD)
                            : Upload(buffer, record, m_pDynamicBuffer, record->dwOffset,
                                     static_cast<UINT>(size), D3DLOCK_NOOVERWRITE);
  // On failure m_dwDynamicUsed is unchanged, so the space is offered to the next stream.
  if (!uploaded) return false;
  m_dwDynamicUsed = static_cast<UINT>(offset + size);
  record->dwLoaded = 1;
  return true;
}

bool CVertexBufferBank::FillOwnBuffer(CVertexBuffer* buffer, CVertexStream* record, uint64_t size) {
  IDirect3DDevice9* device = m_pRenderer->GetDevice();
  CD3D9Enumeration* enumeration = m_pRenderer->GetEnumeration();
  // Hardware vertex processing gets a write-only managed buffer, software processing a
  // system-memory one; neither is in the default pool, so OnDeviceLost keeps them.
  const bool hardware = enumeration && enumeration->IsHardwareVertexProcessing();
  IDirect3DVertexBuffer9* own = nullptr;
  // CreateVertexBuffer takes a 32-bit size, so anything larger is refused as an invalid call.
  const HRESULT result = !device || size > UINT32_MAX
                             ? D3DERR_INVALIDCALL
                             : device->CreateVertexBuffer(
                                   static_cast<UINT>(size),
                                   hardware ? D3DUSAGE_WRITEONLY : D3DUSAGE_SOFTWAREPROCESSING, 0,
                                   hardware ? D3DPOOL_MANAGED : D3DPOOL_SYSTEMMEM, &own, nullptr);
  if (FAILED(result)) {
    LogFillError(__LINE__, "ERROR!!! - Can't Create Vertex Buffer: %s\n(%s - %s)",
                 buffer->GetName(), D3DResultName(result), D3DResultDescription(result));
    return false;
  }
  if (!own) {
    LogFillError(__LINE__, "ERROR!!! - Freshly Allocated VB Is NULL: %i", static_cast<int>(size));
    return false;
  }
  record->pBuffer = own;
  record->dwOwnsBuffer = 1;
  record->dwOffset = 0;
  // A failed write releases the new buffer through RemoveStream, as it is marked as owned.
  if (!Upload(buffer, record, own, 0, 0, 0)) {
    RemoveStream(record);
    return false;
  }
  record->dwLoaded = 1;
  return true;
}

bool CVertexBufferBank::Upload(CVertexBuffer* buffer, CVertexStream* record,
                               IDirect3DVertexBuffer9* target, UINT offset, UINT size,
                               DWORD flags) {
  void* data = nullptr;
  // A size of zero locks the whole buffer, which is why Upload adds the record's offset itself in
  // that case.
  const HRESULT result = target->Lock(offset, size, &data, flags);
  if (FAILED(result) || !data) {
    if (target == m_pMainBuffer)
      LogFillError(__LINE__, "ERROR!!! - Can't Lock The Vertex Buffer For Updaing\n");
    else
      LogFillError(__LINE__, "ERROR!!! - Can't Lock Vertex Buffer: %s\n(%s - %s)",
                   buffer->GetName(), D3DResultName(result), D3DResultDescription(result));
    // A successful lock that gave no data is still undone.
    if (SUCCEEDED(result)) target->Unlock();
    return false;
  }
  // A whole-buffer lock starts at the buffer's start; the record lies at its offset.
  BYTE* at = static_cast<BYTE*>(data) + (size == 0 ? record->dwOffset : 0);
  CVertexElementWriter(buffer->GetVertices(), buffer->GetSecondVertices(),
                       buffer->GetSecondVertexCount(), buffer->GetName())
      .Write(*record, at);
  target->Unlock();
  return true;
}

void CVertexBufferBank::RemoveStream(CVertexStream* record) {
  // A record in the main buffer is only unlinked; the main buffer itself stays.
  if (record->dwInMainBuffer) {
    if (record->pPrevious) record->pPrevious->pNext = record->pNext;
    if (record->pNext) record->pNext->pPrevious = record->pPrevious;
    if (m_pHead == record) m_pHead = record->pNext;
    record->pNext = record->pPrevious = nullptr;
    record->dwInMainBuffer = 0;
  } else {
    // Stream 0 is unbound, and the current set forgotten, before an owned buffer is released, so
    // the device no longer binds it there.
    SetStreamSource(nullptr, 0, 0);
    if (record->dwOwnsBuffer && record->pBuffer) record->pBuffer->Release();
  }
  record->pBuffer = nullptr;
  record->dwOwnsBuffer = 0;
  record->dwLoaded = 0;
  record->dwOffset = 0;
}

// Direct3D 9 requires default-pool buffers to be released before a reset: the main and dynamic
// buffers go, and every record in the main list is left unloaded.
void CVertexBufferBank::OnDeviceLost() {
  m_pCurrentSet = nullptr;
  m_pCurrentBuffer = nullptr;
  BindStream(0, nullptr, 0, 0);
  EmptyMainBuffer();
  if (m_pMainBuffer) m_pMainBuffer->Release();
  m_pMainBuffer = nullptr;
  if (m_pDynamicBuffer) m_pDynamicBuffer->Release();
  m_pDynamicBuffer = nullptr;
  // Dynamic records pointed into the released buffer; they are filled again when next set.
  ForEachStream([](CVertexStream& record) {
    // Own buffers are managed or system memory and survive the reset.
    if (record.dwOwnsBuffer) return;
    record.pBuffer = nullptr;
    record.dwLoaded = 0;
  });
}

// Both buffers are made again; a failure of the dynamic one is again fatal, while a failed main
// buffer leaves static records to own buffers.
void CVertexBufferBank::OnDeviceReset() { CreateDeviceBuffers(kResetMainFormat); }

// OnDeviceLost first, then the own buffers: afterwards no record reachable from a live buffer
// holds a Direct3D buffer.
void CVertexBufferBank::ReleaseDeviceObjects() {
  OnDeviceLost();
  ForEachStream([](CVertexStream& record) {
    if (!record.dwOwnsBuffer) return;
    record.pBuffer->Release();
    record.pBuffer = nullptr;
    // Clearing the flag makes a record reached through more than one set be released once.
    record.dwOwnsBuffer = 0;
    record.dwLoaded = 0;
  });
}

// Visits each non-null entry of pStreams, not only the first dwNumberOfStreams, for every set of
// every live slot.
void CVertexBufferBank::ForEachStream(const std::function<void(CVertexStream&)>& visit) {
  for (UINT i = 0; i < m_dwUsed; ++i)
    for (UINT k = 0; m_Buffers[i] && k < CVertexBuffer::kMaxStreamSets; ++k)
      if (CVertexStreamSet* set = m_Buffers[i]->GetStreamSet(k))
        for (CVertexStream* record : set->pStreams)
          if (record) visit(*record);
}
