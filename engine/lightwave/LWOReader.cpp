/*
 * Loads one LWO2 object into the import buffer. Load builds the path and reads the whole file into
 * the state's stream. ReadHeader checks the FORM header, then ReadChunks hands each chunk, by its
 * identifier, to one reader. Each reader enters its chunk as a bounded region and leaves it at the
 * end, so unread bytes are skipped and no reader runs into the next chunk. Indices into tables
 * that may come later in the file are checked by CheckIndices once every chunk is read, before the
 * object processor and the transparency classification run.
 */
#include "LWOReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "scene/LWOImportBuffer.h"
#include "lightwave/LWOObjectProcessor.h"
#include "lightwave/LWOSurfaceReader.h"
#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "lightwave/LWOChunkHelpers.h"
#include "vfs/VFSNames.h"

namespace {

// Titles of the fatal errors, picked by the kind of failure.
constexpr const char* kLoadTitle = kLwoLoadTitle;
constexpr const char* kMeshTitle = kLwoMeshTitle;
constexpr const char* kTitle = kLwoTitle;
constexpr const char* kImporterTitle = "Error In LW Importer";

// Triangle point indices are stored in 16 bits.
constexpr UINT kMaxPointIndex = 65536;
// Polygon tags name a tag in 16 bits.
constexpr UINT kMaxTags = 65536;

// Shared by the VMAP reader and FindOrAddUVMap, so both stop with the same message when the UV map
// table is full.
[[noreturn]] void TooManyUVMaps(const LWOImportBuffer& buffer) {
  FatalErrorWithTitle("ERROR!!!",
                      "Well, Using Too Much UVMaps Is A Hardcore, Won't You Agree?? So If You're "
                      "Too Lame To Make The Object Using %i UVMaps Go And Try Your \"Powers\" "
                      "Elsewhere (The Object I Have In Mind Is: %s)",
                      int(LWOImportBuffer::kMaxUVMaps), buffer.fileName);
}

CEngineLog* EngineLog() { return GetEngineContext()->pLog; }

// For example "a-b.tga" keeps its hyphen, since '-' is 45 and so not a separator.
bool IsPathSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return c == '\\' || c == '/' || c == ':' || code < 45 || code >= 127;
}

void Lower(std::string& text) {
  for (char& c : text) c = LowerAsciiCharacter(c);
}

}  // namespace

// --- the file ---

UINT LWOReader::Load(const char* directory, UINT fromScene) {
  // The reader may be reused for another file, so the per-file flags and the state are reset
  // before anything is read.
  LWOImportBuffer& buffer = m_state.Buffer();
  LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelInfo, "- Loading LWO6 Mesh:%s\n",
        buffer.fileName);
  m_state.StartFile();
  m_polygonTagsRead = false;
  m_trianglesRead = false;

  // For example directory "data\", fromScene 1 and fileName "ship.lwo" give
  // "data\Objects\ship.lwo"; a null directory counts as empty.
  const char* folder = directory != nullptr ? directory : "";
  std::string path = folder;
  if (fromScene == 1) path += "Objects\\";
  path += buffer.fileName;
  CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
  VFSFile* file = files != nullptr ? files->OpenNormalFile(path.c_str(), "rb") : nullptr;
  if (file == nullptr) FatalErrorWithTitle(kLoadTitle, "Can't Load File:%s", path.c_str());
  // The whole file is read at once and closed before anything in it is believed, so that a
  // fatal stop leaves no file open; the chunk readers that come back later read the copy.
  const bool loaded = m_state.file.Load(file);
  file->Close();
  if (!loaded) Corrupt();

  // Surface and clip counts are reset only after the header passed, and the surfaces before SURF
  // chunks fill them.
  ReadHeader();
  buffer.surfaceCount = 0;
  buffer.clipCount = 0;
  for (LWOSurface& surface : buffer.surfaces) surface.Reset();
  ReadChunks();
  // Runs after every chunk, because PNTS or TAGS may follow the POLS and PTAG chunks that index
  // them.
  CheckIndices();
  LWOObjectProcessor(buffer, m_state.nextProjectedMap).Process();
  ClassifyTransparency(buffer);
  return 1;
}

void LWOReader::ReadHeader() {
  LWOStream& file = m_state.file;
  UINT id = 0;
  if (!file.ReadID4(id) || id != LWOID("FORM")) FatalErrorWithTitle(kMeshTitle, "Wrong File Format");
  UINT formLength = 0;
  // The FORM length counts everything after its own eight bytes of identifier and length, so a
  // 1000-byte file must state 992; the 64-bit sum keeps a length near the UINT limit from
  // wrapping.
  if (!file.ReadU4(formLength) || uint64_t{formLength} + 8 != file.Length()) Corrupt();
  if (!file.ReadID4(id) || id != LWOID("LWO2"))
    FatalErrorWithTitle(kMeshTitle, "There's No LWO2 Entry");
}

void LWOReader::ReadChunks() {
  LWOStream& file = m_state.file;
  const LWOImportBuffer& buffer = m_state.Buffer();
  while (file.Tell() < file.Length()) {
    UINT id = 0;
    if (!file.ReadID4(id)) Corrupt();
    switch (id) {
      case LWOID("TAGS"): ReadTags(); break;
      case LWOID("LAYR"): ReadLayer(); break;
      case LWOID("PNTS"): ReadPoints(); break;
      case LWOID("VMAP"):
        // VMAD and ENVL are skipped here and only their first position is kept; VMAP positions are
        // kept for the same later rereading, while the chunk is still read now.
        if (m_state.firstVMAP == 0) m_state.firstVMAP = file.Tell();
        ReadVertexMap();
        break;
      case LWOID("ENVL"):
        if (m_state.firstENVL == 0) m_state.firstENVL = file.Tell() - 4;
        if (!file.SkipChunk()) Corrupt();
        break;
      case LWOID("VMAD"):
        if (m_state.firstVMAD == 0) m_state.firstVMAD = file.Tell();
        if (!file.SkipChunk()) Corrupt();
        break;
      case LWOID("POLS"): ReadPolygons(); break;
      case LWOID("PTAG"): ReadPolygonTags(); break;
      case LWOID("CLIP"): ReadClip(); break;
      case LWOID("SURF"): LWOSurfaceReader(m_state).ReadSurface(); break;
      case LWOID("BBOX"):
        if (!file.SkipChunk()) Corrupt();
        break;
      default:
        LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelError,
              "WARNING!!! Unknown Chunk: %s In %s\n", LWOIDText(id).text, buffer.fileName);
        if (!file.SkipChunk()) Corrupt();
    }
  }
}

// --- chunks ---

void LWOReader::ReadTags() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  UINT length = 0;
  if (!file.ReadU4(length)) FatalErrorWithTitle(kTitle, "Can't Get TAGS Chunk Lenght");
  if (length == 0) FatalErrorWithTitle(kTitle, "TAGS' Lentght Is Null");
  // The chunk is read twice: the first pass only counts names so the tag table is allocated at its
  // exact size, then the stream goes back to the body and copies them.
  const UINT body = file.Tell();
  LWOStream::Region region;
  EnterChunk(length, region);
  UINT count = 0;
  std::string_view name;
  while (file.Left() > 0) {
    if (!file.ReadS0(name)) FatalErrorWithTitle(kTitle, "Can't Get Surface Name");
    // Tags are named by 16-bit indices in PTAG, so index 65535 is the last usable one and a
    // 65537th name is refused.
    if (++count > kMaxTags)
      FatalErrorWithTitle(kTitle, "TAGS Holds More Than %u Tags: %s", kMaxTags, buffer.fileName);
  }
  if (!buffer.AllocateTags(count))
    FatalErrorWithTitle(kLoadTitle, "Can't Allocate Memory For TAGS: %s\n", buffer.fileName);
  file.Seek(body);
  EnterChunk(length, region);
  for (UINT i = 0; i < count; ++i) {
    // Its result is ignored because the same bytes were read successfully in the counting pass.
    file.ReadS0(name);  // read once already
    CopyName(buffer.tags[i].name, name, "TAGS Name");
  }
  file.Leave(region);
}

void LWOReader::ReadLayer() {
  const LWOStream::Region region = EnterChunk();
  WORD number = 0;
  // The layer number is read only to keep the read within the chunk; any second LAYR is refused
  // whatever its number.
  if (!m_state.file.ReadU2(number)) Corrupt();
  if (m_state.layerSeen != 0) FatalErrorWithTitle(kTitle, "Only One Layer Meshes Are Supported");
  m_state.layerSeen = 1;
  m_state.file.Leave(region);
}

void LWOReader::ReadPoints() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  UINT length = 0;
  if (!file.ReadU4(length)) FatalErrorWithTitle(kLoadTitle, "Can't Get PNTS Chunk Length");
  if (length < 12) FatalErrorWithTitle(kLoadTitle, "Invalid PNTS Chunk Length");
  LWOStream::Region region;
  EnterChunk(length, region);
  // Each point is three F4 values, 12 bytes; a length of 40 gives 3 points and 4 bytes left for
  // Leave to skip.
  const UINT count = length / 12;
  if (!buffer.AllocatePoints(count))
    FatalErrorWithTitle(kLoadTitle, "Can't Allocate Memory For Vertices");
  // New points replace the old ones, so UV entries loaded into the old points have to be loaded
  // again.
  m_state.loadedUVValues.clear();
  for (UINT i = 0; i < count; ++i) {
    LWOPoint& point = buffer.points[i];
    if (!file.ReadF4(point.position.x) || !file.ReadF4(point.position.y) ||
        !file.ReadF4(point.position.z))
      FatalErrorWithTitle(kLoadTitle, "Can't Read Vertices");
    point.index16 = static_cast<WORD>(i);
    point.index = i;
  }
  // Leaving skips whatever is left over after the last whole point.
  file.Leave(region);
}

void LWOReader::ReadPolygons() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  const LWOStream::Region region = EnterChunk();
  UINT type = 0;
  if (!file.ReadID4(type)) Corrupt();
  // polsCount counts every POLS chunk, so a second one is skipped even when it is a FACE list;
  // only the first is taken.
  if (++m_state.polsCount != 1 || type != LWOID("FACE")) {
    LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelError, "Unknown POLS Chunk Type In %s\n",
          buffer.fileName);
    if (type != LWOID("FACE"))
      LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelError,
            "  - Polygons Of Type %s Are Not Read, Nor Their Tags\n", LWOIDText(type).text);
    else
      LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelError,
            "  - Only The First POLS Chunk Is Read, Not This FACE Chunk Nor Its Tags\n");
    file.Leave(region);
    return;
  }
  m_trianglesRead = true;
  // Faces past faceCount are zero already.
  std::fill(buffer.faces, buffer.faces + std::min(buffer.faceCount, LWOImportBuffer::kMaxFaces),
            LWOFace{});
  buffer.faceCount = 0;
  while (file.Left() > 0) {
    WORD corners = 0;
    if (!file.ReadU2(corners) || corners != 3)
      FatalErrorWithTitle(kTitle, "POLS:FACE Can Only Constain Triangles: %s", buffer.fileName);
    if (buffer.faceCount == LWOImportBuffer::kMaxFaces)
      FatalErrorWithTitle(kTitle, "POLS:FACE Holds More Than %u Triangles: %s",
                          LWOImportBuffer::kMaxFaces, buffer.fileName);
    LWOFace& face = buffer.faces[buffer.faceCount];
    for (WORD& corner : face.v) {
      UINT index = 0;
      // ReadVX reads an LWO2 variable-length index: two bytes, or four when the first byte is
      // 0xFF.
      if (!file.ReadVX(index)) Corrupt();
      // Face corners are stored as WORDs; whether the point exists is checked later in
      // CheckIndices, since PNTS may come after.
      if (index >= kMaxPointIndex)
        FatalErrorWithTitle(kTitle, "POLS:FACE Can Only Constain Indices Smaller Than 65536");
      corner = static_cast<WORD>(index);
    }
    ++buffer.faceCount;
  }
  file.Leave(region);
}

void LWOReader::ReadPolygonTags() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  const LWOStream::Region region = EnterChunk();
  UINT type = 0;
  if (!file.ReadID4(type)) Corrupt();
  // Tags name the polygons of the POLS chunk before them: those of a skipped chunk name nothing
  // that was read.
  if (type != LWOID("SURF") || m_state.polsCount != 1 || !m_trianglesRead) {
    LogTo(EngineLog(), kLwoSource, CEngineLog::kLevelError, "WARNING!! - Unknown PTAG Chunk: %s\n",
          buffer.fileName);
    file.Leave(region);
    return;
  }
  m_polygonTagsRead = true;
  while (file.Left() > 0) {
    UINT polygon = 0;
    WORD tag = 0;
    if (!file.ReadVX(polygon) || !file.ReadU2(tag)) Corrupt();
    // Faces must already exist, so PTAG has to follow its POLS; the tag check here is repeated in
    // CheckIndices.
    if (polygon >= buffer.faceCount)
      FatalErrorWithTitle(kTitle, "PTAG:SURF Names Polygon %u But There Are %u Polygons: %s",
                          polygon, buffer.faceCount, buffer.fileName);
    if (tag >= buffer.tagCount)
      FatalErrorWithTitle(kTitle, "PTAG:SURF Names Tag %u But There Are %u Tags: %s", UINT{tag},
                          buffer.tagCount, buffer.fileName);
    buffer.faces[polygon].tag = tag;
    buffer.tags[tag].usedByPolygons = 1;
  }
  file.Leave(region);
}

void LWOReader::ReadClip() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  const LWOStream::Region region = EnterChunk();
  UINT index = 0;
  if (!file.ReadU4(index)) Corrupt();
  if (buffer.clipCount >= LWOImportBuffer::kMaxClips)
    FatalErrorWithTitle(kTitle, "CLIP: More Than %u Clips: %s", LWOImportBuffer::kMaxClips,
                        buffer.fileName);
  LWOClip& clip = buffer.clips[buffer.clipCount];
  // The slot may hold a clip from an earlier file, so it is cleared before it is filled.
  clip = LWOClip{};
  clip.index = index;
  UINT type = 0;
  if (!file.ReadID4(type)) Corrupt();
  if (type == LWOID("STIL")) {
    WORD length = 0;
    LWOStream::Region image;
    std::string_view name;
    // STIL holds a nested subchunk with a U2 length; the name must lie inside it.
    if (!file.ReadU2(length) || !file.Enter(length, image) || !file.ReadS0(name)) Corrupt();
    MakeTexturePath(clip.name, name);
  } else if (type == LWOID("ISEQ")) {
    ReadImageSequence(clip);
  } else {
    FatalErrorWithTitle(kTitle, "Unknown SubChunk In PTAG Chunk");
  }
  // The clip is counted only once it is filled; any failure before stops the program.
  ++buffer.clipCount;
  file.Leave(region);
}

void LWOReader::ReadImageSequence(LWOClip& clip) {
  LWOStream& file = m_state.file;
  WORD length = 0;
  LWOStream::Region sequence;
  if (!file.ReadU2(length) || !file.Enter(length, sequence)) Corrupt();
  BYTE digits = 0, flags = 0;
  // The reserved field is read only to reach the prefix and suffix.
  WORD offset = 0, reserved = 0, first = 0, last = 0;
  std::string_view prefix, suffix;
  if (!file.ReadU1(digits) || !file.ReadU1(flags) || !file.ReadU2(offset) ||
      !file.ReadU2(reserved) || !file.ReadU2(first) || !file.ReadU2(last) ||
      !file.ReadS0(prefix) || !file.ReadS0(suffix))
    FatalErrorWithTitle(kTitle, "Error Loading ISEQ Chunk");
  clip.digits = static_cast<signed char>(digits);
  clip.flags = static_cast<signed char>(flags);
  clip.offset = offset;
  clip.first = first;
  clip.last = last;
  MakeTexturePath(clip.name, prefix);
  CopyName(clip.suffix, suffix, "CLIP:ISEQ Suffix");
  clip.isSequence = 1;
}

void LWOReader::ReadVertexMap() {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  const LWOStream::Region region = EnterChunk();
  UINT type = 0;
  if (!file.ReadID4(type)) Corrupt();
  // Checked for every VMAP type before the type is looked at, so a full UV table stops even a
  // weight map.
  if (buffer.uvMapCount >= LWOImportBuffer::kMaxUVMaps) TooManyUVMaps(buffer);
  WORD dimension = 0;
  std::string_view name;
  // The dimension is read to reach the name and not used; types other than TXUV and WGHT are
  // skipped by Leave.
  if (!file.ReadU2(dimension) || !file.ReadS0(name)) Corrupt();
  // The values of UV maps are read on demand once the surfaces ask for them.
  if (type == LWOID("TXUV")) {
    CopyName(buffer.uvMapNames[buffer.uvMapCount].name, name, "VMAP:TXUV Name");
    ++buffer.uvMapCount;
  } else if (type == LWOID("WGHT")) {
    ReadWeightMap(name);
  }
  file.Leave(region);
}

void LWOReader::ReadWeightMap(const std::string_view& name) {
  LWOStream& file = m_state.file;
  LWOImportBuffer& buffer = m_state.Buffer();
  if (buffer.weightMapCount >= LWOImportBuffer::kMaxWeightMaps)
    FatalErrorWithTitle(kTitle, "VMAP:WGHT More Than %u Weight Maps: %s",
                        LWOImportBuffer::kMaxWeightMaps, buffer.fileName);
  LWOWeightMap& map = buffer.weightMaps[buffer.weightMapCount];
  CopyName(map.name, name, "VMAP:WGHT Name");
  // An entry takes at least six bytes: a two-byte index and a weight.
  const UINT room = file.Left() / 6;
  std::unique_ptr<LWOWeightEntry[]> work(new (std::nothrow) LWOWeightEntry[room]);
  if (work == nullptr)
    FatalErrorWithTitle(kImporterTitle, "Can't Allocate Memory In Weight Maps Routines: %s",
                        buffer.fileName);
  UINT count = 0;
  while (file.Left() > 0) {
    // The room check comes first, so an entry never goes past the work array.
    if (count == room || !file.ReadVX(work[count].point) || !file.ReadF4(work[count].weight))
      FatalErrorWithTitle(kImporterTitle, "Weight Map Error: %s", buffer.fileName);
    ++count;
  }
  // The entries are copied into an array of their exact count; the map is counted only after its
  // entries are stored.
  map.entries.reset(new (std::nothrow) LWOWeightEntry[count]);
  if (map.entries == nullptr)
    FatalErrorWithTitle(kImporterTitle, "Can't Allocate Memory In Weight Maps Routines: %s",
                        buffer.fileName);
  std::copy(work.get(), work.get() + count, map.entries.get());
  map.count = count;
  ++buffer.weightMapCount;
}

void LWOReader::CheckIndices() const {
  const LWOImportBuffer& buffer = m_state.Buffer();
  // Each corner is checked against the final point count; face tags only when a PTAG chunk was
  // read.
  for (UINT i = 0; i < buffer.faceCount; ++i) {
    const LWOFace& face = buffer.faces[i];
    for (WORD corner : face.v)
      if (corner >= buffer.pointCount)
        FatalErrorWithTitle(kTitle, "POLS:FACE Triangle %u Uses Point %u But There Are %u Points: %s",
                            i, UINT{corner}, buffer.pointCount, buffer.fileName);
    // A later TAGS chunk may have replaced the tags the polygons were given.
    if (m_polygonTagsRead && face.tag >= buffer.tagCount)
      FatalErrorWithTitle(kTitle, "PTAG:SURF Names Tag %u But There Are %u Tags: %s",
                          UINT{face.tag}, buffer.tagCount, buffer.fileName);
  }
  // Weight-map entries name points by index too, and PNTS may come after the VMAP.
  for (UINT m = 0; m < buffer.weightMapCount; ++m) {
    const LWOWeightMap& map = buffer.weightMaps[m];
    for (UINT e = 0; e < map.count; ++e)
      if (map.entries[e].point >= buffer.pointCount)
        FatalErrorWithTitle(kTitle, "VMAP:WGHT %s Names Point %u But There Are %u Points: %s",
                            map.name, map.entries[e].point, buffer.pointCount, buffer.fileName);
  }
}

// --- helpers ---

LWOStream::Region LWOReader::EnterChunk() {
  UINT length = 0;
  if (!m_state.file.ReadU4(length)) Corrupt();
  LWOStream::Region region;
  EnterChunk(length, region);
  return region;
}

void LWOReader::EnterChunk(UINT length, LWOStream::Region& region) {
  if (!m_state.file.Enter(length, region)) Corrupt();
}

void LWOReader::MakeTexturePath(ImportName& field, const std::string_view& path) {
  // Lower-casing again on later calls changes nothing.
  char* directory = m_state.TextureDirectory();
  LowerAsciiInPlace(directory);
  // For example directory "Data\" and path "Images/Wood.TGA" give "data\textures\wood.tga".
  const std::string whole(path);
  std::string name = directory;
  name += "textures\\";
  name += GetFileNameWithExtension(whole.c_str());
  Lower(name);
  CopyName(field, name, "CLIP Image Path");
}

void LWOReader::CopyName(ImportName& field, const std::string_view& text, const char* what) const {
  CopyLWOName(field, text, what, m_state.Buffer().fileName);
}

void LWOReader::Corrupt() const { LWOFileCorrupt(); }

// --- free functions ---

const char* GetFileNameWithExtension(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c)
    if (IsPathSeparator(*c)) name = c + 1;
  return name;
}

UINT FindOrAddUVMap(LWOImportBuffer& buffer, char* name) {
  const size_t length = std::strlen(name);
  if (length >= kImportNameLength)
    FatalErrorWithTitle(kTitle, "%s Too Long (%u Characters): %s", "UV Map Name",
                        static_cast<UINT>(length), buffer.fileName);
  LowerAsciiInPlace(name);
  for (UINT i = 0; i < buffer.uvMapCount; ++i) {
    // Stored names from VMAP chunks keep their case until a lookup lowers them, so each is lowered
    // before the compare.
    LowerAsciiInPlace(buffer.uvMapNames[i].name);
    if (std::strcmp(buffer.uvMapNames[i].name, name) == 0) return i;
  }
  if (buffer.uvMapCount >= LWOImportBuffer::kMaxUVMaps) TooManyUVMaps(buffer);
  CopyName(buffer.uvMapNames[buffer.uvMapCount].name, name);
  // Returns the new slot, then counts it: with one name stored, a new name gets index 1.
  return buffer.uvMapCount++;
}

void ClassifyTransparency(LWOImportBuffer& buffer) {
  UINT transparent = 0;
  // The count is bounded by the surface table.
  const UINT count = std::min<UINT>(buffer.surfaceCount, LWOImportBuffer::kMaxSurfaces);
  for (UINT i = 0; i < count; ++i) {
    const LWOSurfaceChannel& opacity = buffer.surfaces[i].channel[LWO_CHANNEL_TRANSPARENCY];
    if (opacity.value[0] < 1.0f || opacity.image[0] != '\0') ++transparent;
  }
  // An object with no surfaces counts as none, since the zero test comes first; with 3 surfaces
  // and one of opacity 0.5 it is mixed.
  buffer.transparencyClass = transparent == 0       ? LWOImportBuffer::TRANSPARENCY_NONE
                             : transparent == count ? LWOImportBuffer::TRANSPARENCY_ALL
                                                    : LWOImportBuffer::TRANSPARENCY_MIXED;
}
