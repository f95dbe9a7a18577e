/*
 * Writes a mesh's shadow-volume blocks into an object file and reads them back, from both the
 * "SWVL" container and the older top-level count pairs, into a Loaded that outlives the single
 * chunk. Read calls only fill Loaded and set its bPresent. Apply runs once the whole file has been
 * read. It checks the indices against the dynamic vertices, builds the index buffer and hands
 * everything to the mesh's shadow volume, then resets Loaded.
 */
#include "files/ZKOShadowVolumeExporter.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "chunks/ChunkWriter.h"
#include "core/EngineLog.h"
#include "scene/Mesh.h"
#include "spatial/MeshShadowVolume.h"
#include "spatial/ShadowVolumeGeometry.h"
#include "scene/CountedIndexBuffer.h"

namespace {

// Each index is a WORD and takes two bytes in the file, so a block of 300 indices is 600 bytes.
constexpr uint32_t kIndexSize = 2;

// Writes a tag, a size given in advance, and the records; the size must match what WriteArray
// writes.
template <class Item>
bool WriteBlock(CChunkWriter& out, const char* tag, const Item* items, UINT count,
                uint32_t itemBytes) {
  // The product is taken in 64 bits so that a large count cannot wrap. Sizes above UINT32_MAX fail
  // because the size word is 32 bits.
  const uint64_t size = uint64_t{count} * itemBytes;
  if (size > UINT32_MAX) return false;
  return out.FixedChunk(tag, static_cast<UINT>(size),
                        [&] { return CZKGeometryRecords::WriteArray(out, items, count); });
}

// A block of records, after its tag: as many whole records as its size holds, which must lie
// inside the container. Bytes beyond the last whole record are left unread, to be taken as the
// next tag.
template <class Item>
bool ReadBlock(CChunkReader& in, std::vector<Item>& items, uint32_t itemBytes) {
  // The size is checked against the bytes left before the vector is made, so a damaged size cannot
  // cause a huge allocation.
  uint32_t size = 0;
  if (!in.U32(size) || size > in.BytesLeft()) return false;
  // Integer division: a size of 7 with 2-byte indices gives 3 records, and the seventh byte is
  // left for the next tag read.
  const uint32_t count = size / itemBytes;
  std::vector<Item> block(count);
  if (!CZKGeometryRecords::ReadArray(in, block.data(), count)) return false;
  // The target is replaced only after the whole block has read, so a failed read leaves what was
  // there.
  items = std::move(block);
  return true;
}

const char kIncorrectSize[] = "ERROR!!! - Incorrect Size Of SWVL Chunk: %s\n";

}  // namespace

// Without a shadow-volume manager nothing is written and the save of this part fails.
bool CZKOShadowVolumeExporter::WriteShadowVolume(CMesh* mesh, FILE* stream, UINT& total) {
  CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
  if (shadow == nullptr) return false;
  CChunkWriter out(stream, total);
  // The three blocks are written in the order the reader's places expect: DSVV, DSVI, SSVV.
  return out.Container("SWVL", [&] {
    // A block whose pointer is null is left out entirely. The reader then finds the next block's
    // tag at that place.
    if (shadow->GetDynamicVertices() != nullptr &&
        !WriteBlock(out, "DSVV", shadow->GetDynamicVertices(),
                    shadow->GetNumberOfDynamicVertices(), CZKGeometryRecords::kVertexSize)) {
      LogError(__LINE__, "ERROR!!! - Can't Save Dynamic SV Vertices: %s\n", mesh->GetName());
      return false;
    }
    if (shadow->GetDynamicIndices() != nullptr &&
        !WriteBlock(out, "DSVI", shadow->GetDynamicIndices(), shadow->GetNumberOfDynamicIndices(),
                    kIndexSize)) {
      LogError(__LINE__, "ERROR!!! - Can't Save Dynamic SV Indices: %s\n", mesh->GetName());
      return false;
    }
    if (shadow->GetStaticVertices() != nullptr &&
        !WriteBlock(out, "SSVV", shadow->GetStaticVertices(), shadow->GetNumberOfStaticVertices(),
                    CZKGeometryRecords::kVertexSize)) {
      LogError(__LINE__, "ERROR!!! - Can't Save Static SV Vertices: %s\n", mesh->GetName());
      return false;
    }
    return true;
  });
}

// The report carries the mesh name into every error line logged below.
bool CZKOShadowVolumeExporter::ReadShadowVolume(CMesh* mesh, CChunkReader& in, Loaded& loaded) {
  const ChunkReport report = Report(__LINE__, mesh->GetName());
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  CChunkReader::Payload payload(in, size);
  // The declared size must fit in what is left of the enclosing data, or the read stops here.
  if (!payload.Fits()) {
    report.Error(kIncorrectSize);
    return false;
  }
  const uint32_t vertexBytes = CZKGeometryRecords::kVertexSize;
  const struct {
    const char* tag;
    std::function<bool()> read;
    const char* failure;
  } places[] = {
      {"DSVV", [&] { return ReadBlock(in, loaded.DynamicVertices, vertexBytes); },
       "ERROR!!! - Can't Load Dynamic SV Vertices: %s\n"},
      {"DSVI",
       [&] {
         // The owner suffix is set before the block is read, so the suffix for this format is
         // chosen even if the read then fails.
         loaded.szOwnerSuffix = "_shadow_volume_1";
         return ReadBlock(in, loaded.Indices, kIndexSize);
       },
       "ERROR!!! - Can't Load Dynamic SV Indices: %s\n"},
      {"SSVV", [&] { return ReadBlock(in, loaded.StaticVertices, vertexBytes); },
       "ERROR!!! - Can't Load Static SV Vertices: %s\n"},
  };
  // Each sub-chunk has its place, one after the other. A place whose block is absent, as the
  // writer leaves out a block the mesh lacks, leaves a later place's tag to that place; any
  // other tag read at a place is not skipped, and the size check below catches whatever it
  // leaves. The chunk may end before any place.
  const auto end = std::end(places);
  // Trace for a chunk holding only DSVI and SSVV: at the DSVV place the peeked DSVI matches a
  // later place, so the loop moves on. DSVI is then read at its own place, and SSVV at the next.
  for (auto place = std::begin(places); place != end && !in.AtEnd(); ++place) {
    ChunkTag tag;
    if (!in.PeekTag(tag)) {
      report.Error(kIncorrectSize);
      return false;
    }
    // The tag is only peeked, so continuing leaves it unread for the place it belongs to.
    if (std::any_of(place + 1, end, [&](const auto& later) { return tag.Is(later.tag); }))
      continue;
    // Consumes the four tag bytes. If the tag is not this place's, its body stays unread and the
    // end check below fails.
    if (!in.Skip(4)) return false;  // the tag peeked at
    if (tag.Is(place->tag) && !place->read()) {
      report.Error(place->failure);
      return false;
    }
  }
  // Bytes left after the three places mean an unknown or repeated block.
  if (!in.AtEnd()) {
    report.Error(kIncorrectSize);
    return false;
  }
  // Set only after a complete read, so Apply ignores a chunk that failed.
  loaded.bPresent = true;
  return true;
}

bool CZKOShadowVolumeExporter::ReadOlderVertices(CMesh* mesh, CChunkReader& in, Loaded& loaded) {
  // Describes the older run: the tag expected after the count, and the log lines for a wrong count
  // size, a wrong tag and a wrong run size. A wrong tag is logged at error level here but at info
  // level for indices.
  static const CountedRun kRun = {"SVVR", "ERROR! - Mesh::SVVN incorrect length\n",
                                  "ERROR! - Found %s, Mesh::SVVR Expected (%s)\n",
                                  CEngineLog::kLevelError, "ERROR! - Mesh::SVVR incorrect length\n"};
  if (!ReadCountedRun(in, kRun, CZKGeometryRecords::kVertexSize, mesh->GetName(),
                      loaded.DynamicVertices))
    return false;
  loaded.bPresent = true;
  return true;
}

bool CZKOShadowVolumeExporter::ReadOlderIndices(CMesh* mesh, CChunkReader& in, Loaded& loaded) {
  static const CountedRun kRun = {"SVIX", "ERROR! - Surface::SVIN incorrect length\n",
                                  "ERROR - Incorrect chunk name (%s), Surface::SVIX expected\n",
                                  CEngineLog::kLevelInfo, "ERROR! - Surface::SVIX incorrect length\n"};
  if (!ReadCountedRun(in, kRun, kIndexSize, mesh->GetName(), loaded.Indices)) return false;
  // Indices from the older pair get a different owner suffix from those read out of a DSVI block.
  loaded.szOwnerSuffix = "_shadow_volume";
  loaded.bPresent = true;
  return true;
}

bool CZKOShadowVolumeExporter::Apply(CMesh* mesh, Loaded& loaded) {
  // A file with no shadow-volume data leaves the mesh as it is and counts as success.
  if (!loaded.bPresent) return true;
  CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
  if (shadow == nullptr) {
    LogError(__LINE__, "ERROR!!! - Can't Allocate Memory For Shadow Volume Manager\n");
    return false;
  }
  // The shading passes index the dynamic vertices with these.
  for (WORD index : loaded.Indices)
    if (index >= loaded.DynamicVertices.size()) {
      LogError(__LINE__, "ERROR!!! - Shadow Volume Index %u Out Of Range (%u Vertices): %s\n",
               static_cast<UINT>(index), static_cast<UINT>(loaded.DynamicVertices.size()),
               mesh->GetName());
      return false;
    }
  CCountedIndexBuffer* indexBuffer = nullptr;
  // No indices means no index buffer, and SetGeometry receives null.
  if (!loaded.Indices.empty()) {
    indexBuffer = mesh->CreateShadowVolumeIndexBuffer(
        loaded.Indices.data(), static_cast<UINT>(loaded.Indices.size()), loaded.szOwnerSuffix);
    if (indexBuffer == nullptr) {
      LogError(__LINE__, "ERROR! - Can't Create Index Buffer\n");
      return false;
    }
  }
  CShadowVolumeGeometry geometry(mesh->GetName(), m_pLog);
  // The vectors are moved out, so Loaded's containers are spent after this.
  geometry.m_DynamicVertices = std::move(loaded.DynamicVertices);
  geometry.m_Indices = std::move(loaded.Indices);
  geometry.m_StaticVertices = std::move(loaded.StaticVertices);
  shadow->SetGeometry(geometry, indexBuffer);
  // Resetting clears bPresent, so a second Apply on the same Loaded does nothing.
  loaded = Loaded{};
  return true;
}
