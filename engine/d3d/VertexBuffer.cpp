/*
 * Holds a mesh's vertices in memory, with an optional second (morph target) set of the same count.
 * Each supported declaration layout gets a stream set: one stream record per stream index, with a
 * stride and a reference count. Records with equal element lists are shared among this buffer's
 * sets. The bank fills, binds and removes streams. The buffer itself is reference counted and
 * deletes itself when its last reference is released. CreateCompatibleWith must have added a
 * layout equal to the current declaration before SetCurrentStreams can bind anything.
 */
#include "d3d/VertexBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>

#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3DLog.h"
#include "d3d/VertexBufferBank.h"
#include "d3d/VertexDeclaration.h"
#include "d3d/VertexDeclarationBankInterface.h"
#include "d3d/VertexElements.h"
#include "d3d/VertexStream.h"
#include "d3d/VertexStreamSet.h"

namespace {

const char kSource[] = "D3DVertexBuffer";
const char kTitle[] = "Error While Creating Vertex Buffer";

// This never returns; an allocation failure ends the program with the buffer's name.
[[noreturn]] void NoMemoryFor(const char* name) {
  FatalErrorWithTitle("Error While Creating VB", "Can't Allocate Memory For Vertex Buffer: %s",
                      name);
}

bool SameVector(const CVector3& a, const CVector3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Field by field, exact: the record's padding-free layout is not relied on.
bool SameVertex(const Vertex& a, const Vertex& b) {
  for (int i = 0; i < 4; ++i)
    if (a.fWeights[i] != b.fWeights[i] || a.wBonesIndices[i] != b.wBonesIndices[i]) return false;
  for (int i = 0; i < 2; ++i)
    if (a.fTU[i] != b.fTU[i] || a.fTV[i] != b.fTV[i]) return false;
  return SameVector(a.vecPosition, b.vecPosition) && SameVector(a.vecNormal, b.vecNormal) &&
         SameVector(a.vecTangent, b.vecTangent) && SameVector(a.vecBiNormal, b.vecBiNormal);
}

}  // namespace

CVertexBuffer::CVertexBuffer(CVertexDeclarationBankInterface* declarations, CVertexBufferBank* bank,
                             CEngineLog* log, const Vertex* vertices, Vertex* second, UINT count,
                             const char* name, UINT kind, UINT dynamic)
    : m_pLog(log),
      m_pBank(bank),
      m_pDeclarations(declarations),
      m_dwVertexCount(count),
      m_dwKind(kind),
      m_dwDynamic(dynamic) {
  // A null name becomes empty, and a long one is cut to the field size. The name is then
  // lower-cased, so IsIdentical compares it against an already lower-cased name with plain strcmp.
  snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
  for (char* c = m_szName; *c; ++c)
    *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo,
         "    - Creating Vertex Buffer For: %s - Dynamic: %s - Number Of Vertices: %i\n", m_szName,
         dynamic == 1 ? "TRUE" : "FALSE", static_cast<int>(count));
  try {
    m_Vertices.assign(vertices, vertices + count);
    // The second set is copied only when given, so an empty m_Second means the buffer has no morph
    // target.
    if (second != nullptr) m_Second.assign(second, second + count);
  } catch (const std::bad_alloc&) {
    NoMemoryFor(m_szName);
  }
  LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo,
         "      - Copying Data To The Vertex Buffer\n");
}

CVertexBuffer::~CVertexBuffer() = default;

// Floats are compared exactly, so two values that differ only in the last bit count as different
// buffers.
bool CVertexBuffer::IsIdentical(const char* loweredName, UINT kind, const Vertex* vertices,
                                const Vertex* second, UINT count) const {
  // The second (morph target) vertices give streams of their own: they must be equal too.
  if (strcmp(loweredName, m_szName) != 0 || kind != m_dwKind || count != m_dwVertexCount ||
      (second != nullptr) != !m_Second.empty())
    return false;
  for (UINT i = 0; i < count; ++i)
    if (!SameVertex(m_Vertices[i], vertices[i]) ||
        (second != nullptr && !SameVertex(m_Second[i], second[i])))
      return false;
  return true;
}

UINT CVertexBuffer::CreateCompatibleWithDeclaration(CVertexDeclarationInterface* declaration) {
  // A null declaration gives 0 without any log line.
  return declaration ? CreateCompatibleWith(declaration->GetVertexElement()) : 0;
}

bool CVertexBuffer::CheckLayout(const D3DVERTEXELEMENT9* elements, UINT count) const {
  // A stream's elements must stand together: once a stream is left it may not come back.
  bool seen[CVertexStreamSet::kMaxStreams] = {};
  for (UINT i = 0; i < count; ++i) {
    const WORD stream = elements[i].Stream;
    if (stream >= CVertexStreamSet::kMaxStreams) {
      LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
             "ERROR!!! - Vertex Layout Uses Stream %u Above 7: %s\n", stream, m_szName);
      return false;
    }
    // For example, streams 0,0,1,0 fail at the fourth element, because stream 0 was seen and the
    // element before it was on stream 1. `i - 1` is never read at i = 0, since nothing is marked
    // seen yet.
    if (seen[stream] && elements[i - 1].Stream != stream) {
      LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
             "ERROR!!! - Vertex Layout Has The Elements Of Stream %u Apart: %s\n", stream,
             m_szName);
      return false;
    }
    seen[stream] = true;
  }
  return true;
}

UINT CVertexBuffer::CreateCompatibleWith(D3DVERTEXELEMENT9* elements) {
  LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo,
         "  - Creating Compatible Vertex Buffer...\n");
  // A null list and a list without an end marker both count as having no end marker.
  const UINT count = elements ? GetVertexElementCount(elements) : kNoEndMarker;
  if (count == kNoEndMarker) {
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
           "ERROR!!! - Vertex Layout Without An End Marker: %s\n", m_szName);
    return 0;
  }
  // A layout that is already present succeeds without adding a second set.
  if (FindSet(elements, count)) {
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo, "    - Already Exists\n");
    return 1;
  }
  if (!CheckLayout(elements, count)) return 0;
  UINT slot = 0;
  while (slot < kMaxStreamSets && m_pSets[slot]) ++slot;
  // A free slot is found before any allocation; if every slot is taken, the result is a fatal
  // error rather than a return of 0.
  if (slot == kMaxStreamSets) FatalErrorWithTitle(kTitle, "No Enuff Stream Entries: %s", m_szName);
  auto* set = new (std::nothrow) CVertexStreamSet;
  if (!set) FatalErrorWithTitle(kTitle, "Can't Allocate Memory For VB: %s", m_szName);
  m_pSets[slot].reset(set);
  // The list is copied with count + 1 elements, so the end marker is kept.
  set->elements.assign(elements, elements + count + 1);
  set->dwElementCount = count;
  UINT highest = 0;
  for (UINT i = 0; i < count; ++i)
    highest = elements[i].Stream > highest ? elements[i].Stream : highest;
  // For example, elements on streams 0 and 2 give 3 streams. Stream 1 finds no elements below and
  // is skipped.
  set->dwNumberOfStreams = highest + 1;

  for (UINT s = 0; s < set->dwNumberOfStreams; ++s) {
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo,
           "    - Number Of Streams: %i\n    - Number Of Elements: %i\n",
           static_cast<int>(set->dwNumberOfStreams), static_cast<int>(count));
    std::vector<D3DVERTEXELEMENT9> collected;
    for (UINT i = 0; i < count; ++i)
      if (elements[i].Stream == s) collected.push_back(elements[i]);
    // A stream the layout leaves out gets no record and is not set.
    if (collected.empty()) continue;
    // The layout's own end marker terminates each per-stream list.
    collected.push_back(elements[count]);
    // A stream equal to one in another set of this buffer is shared, and its reference count goes
    // up.
    set->pStreams[s] = FindOrCreateStream(collected);
    // Without a main buffer a static stream is filled at once (a shared one is already). A
    // dynamic one is filled at every setting anyway, and filling it now would overwrite the
    // dynamic streams that are bound.
    const CVertexStream* record = set->pStreams[s];
    if (m_pBank && m_pBank->GetMainBufferSize() == 0 && !record->dwLoaded && !record->dwDynamic)
      m_pBank->FillTheBuffer(this, set, s);
  }
  LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo, "    - Done\n");
  return 1;
}

// Returns the first set whose element list equals the given one, or null.
CVertexStreamSet* CVertexBuffer::FindSet(const D3DVERTEXELEMENT9* elements, UINT count) const {
  for (const auto& set : m_pSets)
    if (set && VertexElementListsEqual(set->elements.data(), set->dwElementCount, elements, count))
      return set.get();
  return nullptr;
}

bool CVertexBuffer::MakeCompatibleWith(const D3DVERTEXELEMENT9* elements) {
  const UINT count = elements ? GetVertexElementCount(elements) : kNoEndMarker;
  if (count != kNoEndMarker && FindSet(elements, count)) return true;
  bool room = false;
  // When all slots are full, this returns false rather than letting CreateCompatibleWith end in a
  // fatal error.
  for (const auto& set : m_pSets) room |= !set;
  return room && CreateCompatibleWith(const_cast<D3DVERTEXELEMENT9*>(elements)) != 0;
}

CVertexStream* CVertexBuffer::FindOrCreateStream(const std::vector<D3DVERTEXELEMENT9>& elements) {
  // The count excludes the trailing end marker.
  const UINT count = static_cast<UINT>(elements.size() - 1);
  for (const auto& set : m_pSets)
    if (set)
      for (CVertexStream* record : set->pStreams)
        if (record && VertexElementListsEqual(record->elements.data(), record->ElementCount(),
                                              elements.data(), count, true)) {
          // Each set that uses a record holds one reference to it, so Release can drop one
          // reference per use.
          ++record->dwReferences;
          return record;
        }
  auto* record = new (std::nothrow) CVertexStream;
  if (!record)
    FatalErrorWithTitle("Error While Creating Vertex Buffer Stream", "Can't Allocate Memory: %s",
                        m_szName);
  record->elements = elements;
  record->dwReferences = 1;
  record->dwVertexCount = m_dwVertexCount;
  record->dwDynamic = m_dwDynamic;
  // The stride is the sum of the element sizes. For example, elements of 12 and 8 bytes give a
  // stride of 20. An element of unknown type adds 0 and is logged.
  for (UINT i = 0; i < count; ++i) {
    const UINT size = GetVertexElementSize(elements[i].Type);
    if (size == 0) LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelInfo, "!!!UNKNOWN!!!, ");
    record->dwStride += size;
  }
  return record;
}

bool CVertexBuffer::SetCurrentStreams() {
  if (!m_pBank) return false;
  CVertexDeclaration* current =
      m_pDeclarations ? m_pDeclarations->GetCurrentDeclaration() : nullptr;
  // Only a set equal to the current declaration is bound. With no current declaration, nothing is
  // bound.
  if (current)
    for (const auto& set : m_pSets)
      if (set && current->IsEqual(set->elements.data(), set->dwElementCount))
        return m_pBank->SetStreamSources(this, set.get());
  // Each missing declaration is logged once per buffer. A null declaration counts as one entry.
  if (std::find(m_MissingLayoutsLogged.begin(), m_MissingLayoutsLogged.end(), current) ==
      m_MissingLayoutsLogged.end()) {
    m_MissingLayoutsLogged.push_back(current);
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
           "ERROR: - There's no adequate VB: %s\n", m_szName);
  }
  // The streams bound are another buffer's: what is drawn next must not read them.
  m_pBank->ClearStreams();
  return false;
}

IDirect3DVertexBuffer9* CVertexBuffer::GetDirect3DVertexBuffer() {
  // This is the first stream of the first set, or null when none exists.
  const CVertexStream* first = m_pSets[0] ? m_pSets[0]->pStreams[0] : nullptr;
  return first ? first->pBuffer : nullptr;
}

CMeshVertexBuffer* CVertexBuffer::SetOwnVertices(Vertex* vertices, UINT count) {
  CVertexBuffer* own = nullptr;
  // Copy on write: a buffer shared by others gets a new buffer for the new vertices, with its
  // second set cut or grown to the new count.
  if (m_dwReferences > 1 && m_pBank != nullptr) {
    std::vector<Vertex> second = m_Second;
    FitSecondTo(second, count);
    own = static_cast<CVertexBuffer*>(
        m_pBank->CreateVertexBuffer(vertices, second.empty() ? nullptr : second.data(), count,
                                    m_szName, m_dwKind, m_dwDynamic));
  }
  // A buffer that is not shared, or a failed creation, is changed in place.
  if (own == nullptr) {
    SetVertices(vertices, count);
    return this;
  }
  for (const auto& set : m_pSets)
    if (set) own->CreateCompatibleWith(set->elements.data());
  // This drops only this caller's reference. The sets were read above, before it.
  Release();
  return own;
}

void CVertexBuffer::SetVertices(Vertex* vertices, UINT count) {
  // A shared buffer is still changed after the warning.
  if (m_dwReferences != 1)
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
           "WARNING!!! - You Are Trying to Change Vertex Data For A Vertex Buffer Referenced More "
           "Than Once: %s\n",
           m_szName);
  // A zero count with no vertices is allowed and empties the buffer.
  if (count && !vertices) {
    LogD3D(m_pLog, kSource, __LINE__, CEngineLog::kLevelError,
           "ERROR!!! - No Vertices To Put Into The Vertex Buffer: %s\n", m_szName);
    return;
  }
  try {
    m_Vertices.assign(vertices, vertices + count);
  } catch (const std::bad_alloc&) {
    NoMemoryFor(m_szName);
  }
  m_dwVertexCount = count;
  // The second set keeps the same count as the main vertices; an empty second set stays empty.
  FitSecondTo(m_Second, count);
  if (!m_pBank) return;
  // A loaded static stream still holds the old vertices, sized for the old count: drawing the
  // new indices from it reads past its end. It gives its place up and is filled again from the
  // new data when next set; dynamic streams are refilled at every setting anyway.
  for (const auto& set : m_pSets)
    if (set)
      for (CVertexStream* record : set->pStreams)
        if (record && record->dwLoaded && !record->dwDynamic) m_pBank->RemoveStream(record);
  // Setting the same set again is skipped, so new data would never reach the device.
  m_pBank->ForgetStreamSet(this);
}

// Added entries are default-constructed; a shrink drops the tail.
void CVertexBuffer::FitSecondTo(std::vector<Vertex>& second, UINT count) {
  if (second.empty()) return;
  try {
    second.resize(count);
  } catch (const std::bad_alloc&) {
    NoMemoryFor(m_szName);
  }
}

void CVertexBuffer::Release() {
  // Releasing a buffer with no references does nothing, so the count never wraps around.
  if (m_dwReferences == 0) return;
  if (--m_dwReferences != 0) return;
  // Stream 0 is unbound before the records go, so the device does not keep a buffer that is about
  // to be removed.
  if (m_pBank) m_pBank->SetStreamSource(nullptr, 0, 0);
  for (auto& set : m_pSets) {
    if (!set) continue;
    for (CVertexStream*& record : set->pStreams) {
      if (!record) continue;
      // For example, a record shared by two sets has 2 references. The first set brings it to 1,
      // and the second removes and deletes it.
      if (--record->dwReferences == 0) {
        if (m_pBank) m_pBank->RemoveStream(record);
        delete record;
      }
      // The pointer is cleared even when other sets still hold the record, so this set never
      // reaches it again.
      record = nullptr;
    }
    set.reset();
  }
  if (m_pBank) m_pBank->RemoveBuffer(this);
  // The buffer must have been made with new, and nothing may touch it after this call.
  delete this;
}
