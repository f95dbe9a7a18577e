/*
 * Saves a mesh as a chunked object file and loads one back into a mesh. SaveObject first refuses
 * meshes with bad edges, out-of-range numbers or a path that does not fit. If a file with the same
 * loader key is already held, it compares the two objects' bytes through SameAsHeld and
 * ObjectBytes. Otherwise WriteBody writes the chunks into a replacing file, which is either
 * committed at once or finished and kept in `m_pHeld`. LoadObject checks the magic through the
 * virtual file system and runs ReadObject inside the mesh's ReplaceObject. ReadObject hands each
 * sub-chunk to its reader by tag and then applies the collected shadow volume.
 */
#include "files/ZKOMeshExporter.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chunks/ChunkWriter.h"
#include "ZKDXInterface.h"
#include "files/ZKOBoundingBoxExporter.h"
#include "files/ZKOObjectDifference.h"
#include "files/ZKOShadowVolumeExporter.h"
#include "files/ZKOSurfaceExporter.h"
#include "files/ZKReader.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "winbase.h"

namespace {

// An edge whose second face is this has only one.
constexpr WORD kNoFace = 0xFFFF;

// Whether the faces an edge names are the mesh's (a second face may be none).
bool EdgeFacesInRange(const Edge& edge, UINT faceCount) {
  // With 10 faces: wFace1 9 and wFace2 0xFFFF pass, while wFace2 10 fails because the numbers run
  // 0 to 9.
  return edge.wFace1 < faceCount && (edge.wFace2 == kNoFace || edge.wFace2 < faceCount);
}

// A count chunk ("VRTN") and the chunk of its records ("VERT").
template <class Record>
bool WriteCountedRun(CChunkWriter& out, const char* countTag, const char* recordTag,
                     const Record* records, UINT count, uint32_t recordBytes) {
  // The size is computed in 64 bits so it cannot wrap. For example, 50,000,000 vertices × 88 bytes
  // is 4.4e9, which is above UINT32_MAX and refused because the chunk length is 32-bit. A null
  // array with a nonzero count is also refused. A count of zero writes the count chunk and an
  // empty record chunk.
  const uint64_t size = uint64_t{count} * recordBytes;
  if (size > UINT32_MAX || (count > 0 && records == nullptr)) return false;
  return out.U32Chunk(countTag, count) &&
         out.FixedChunk(recordTag, static_cast<UINT>(size), [&] {
           return CZKGeometryRecords::WriteArray(out, records, count);
         });
}

// A path formed into a fixed buffer; false when it does not fit.
bool FormPath(char* buffer, size_t size, const char* format, const char* first,
              const char* second) {
  // snprintf returns the length it would have written, so a length equal to or beyond `size` means
  // the text was cut. For example, a length of 260 in a 260-byte buffer fails, because the
  // terminator needs one more byte. Null arguments become empty text.
  const int length = std::snprintf(buffer, size, format, first != nullptr ? first : "",
                                   second != nullptr ? second : "");
  return length >= 0 && static_cast<size_t>(length) < size;
}

const char* SceneDirectory(CMesh* mesh) {
  // A missing scene or directory gives "", so the path becomes "Objects\\<name>.zko" relative to
  // the working directory.
  CSceneInterface* scene = mesh->GetScene(0);
  const char* directory = scene != nullptr ? scene->GetDirectory() : nullptr;
  return directory != nullptr ? directory : "";
}

// The file a path leads the loader to: the virtual file system lowers the ASCII letters of the
// names it is asked for, and either separator parts folders.
std::string FileKey(const char* path) {
  // "C:\\Scene\\Objects\\Rock.zko" becomes "c:/scene/objects/rock.zko", so two meshes whose names
  // differ only in ASCII case get the same key and share one file.
  std::string key(path);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return key;
}

}  // namespace

void CZKOMeshExporter::SetTextureDirectory(const char* directory) {
  // The buffer is zeroed first because strncpy does not terminate a cut copy; at most size − 1
  // characters are copied, so the last byte stays zero.
  std::memset(m_szTextureDirectory, 0, sizeof m_szTextureDirectory);
  if (directory != nullptr)
    std::strncpy(m_szTextureDirectory, directory, sizeof m_szTextureDirectory - 1);
}

// --- saving ---

bool CZKOMeshExporter::SaveObject(CMesh* mesh) {
  // A zero here refuses the mesh before any path is formed or any file is opened.
  if (mesh->GetHasShadowVolumeGeometry() == 0) {
    LogError(__LINE__, "ERROR!!! - Can't Save Object With Incorrect Edges: %s\n", mesh->GetName());
    return false;
  }
  if (!NumbersInRange(mesh)) return false;
  const char* directory = SceneDirectory(mesh);
  char path[kPathLength];
  if (!FormPath(path, sizeof path, "%sObjects\\%s.zko", directory, mesh->GetName())) {
    LogError(__LINE__, "ERROR!!! - Object File Name Too Long: %s\n", mesh->GetName());
    return false;
  }
  std::string key = FileKey(path);
  // A held file with the same key is never opened again: the answer is SameAsHeld's verdict on the
  // two objects.
  if (m_pHeld != nullptr)
    for (const HeldFile& held : *m_pHeld)
      if (held.key == key) return SameAsHeld(mesh, held, path);
  // If the first open fails, the Objects folder is created and the open is tried once more. The
  // result of CreateDirectoryA is not checked; the second open decides.
  auto file = std::make_unique<ZkReplacingFile>(path, "wb");
  if (file->Stream() == nullptr) {
    // Loading looks only in "Objects\\": the file goes there or nowhere.
    char folder[kPathLength];
    if (FormPath(folder, sizeof folder, "%sObjects%s", directory, "")) CreateDirectoryA(folder, nullptr);
    file = std::make_unique<ZkReplacingFile>(path, "wb");
  }
  if (file->Stream() == nullptr) {
    LogError(__LINE__, "ERROR!!! - Can't Open Object File: %s\n", path);
    return false;
  }
  // A failed body returns before Commit or Finish is called.
  if (!WriteBody(mesh, file->Stream(), path)) return false;
  // Without a held list the file takes its place now. With one, it is finished and recorded with
  // its key and mesh, so that later meshes with the same key are compared against it.
  if (m_pHeld == nullptr) return file->Commit();
  if (!file->Finish()) return false;
  m_pHeld->push_back({std::move(file), std::move(key), mesh});
  return true;
}

bool CZKOMeshExporter::NumbersInRange(CMesh* mesh) {
  const UINT vertices = mesh->GetNumberOfVertices(), faces = mesh->GetNumberOfFaces();
  for (UINT i = 0; i < faces; ++i) {
    const Face& face = *mesh->GetFace(i);
    // With 100 vertices, a face (0, 5, 100) is refused because vertex numbers run 0 to 99; the
    // first bad face stops the check.
    if (face.wIndex1 < vertices && face.wIndex2 < vertices && face.wIndex3 < vertices) continue;
    LogError(__LINE__,
             "ERROR!!! - Can't Save Object Of %s, Face %u Uses A Vertex Out Of Range (%u, %u, %u "
             "Of %u)\n",
             mesh->GetName(), i, face.wIndex1, face.wIndex2, face.wIndex3, vertices);
    return false;
  }
  // Edges are checked for both vertex numbers and for face numbers, using the same rule as the
  // loader's EdgeFacesInRange.
  for (UINT i = 0; i < mesh->GetNumberOfEdges(); ++i) {
    const Edge& edge = *mesh->GetEdge(i);
    if (edge.wIndex1 < vertices && edge.wIndex2 < vertices && EdgeFacesInRange(edge, faces))
      continue;
    LogError(__LINE__,
             "ERROR!!! - Can't Save Object Of %s, Edge %u Uses A Vertex Or Face Out Of Range\n",
             mesh->GetName(), i);
    return false;
  }
  return true;
}

bool CZKOMeshExporter::SameAsHeld(CMesh* mesh, const HeldFile& held, const char* path) {
  std::vector<uint8_t> bytes, heldBytes;
  // Both meshes are written with the same path, so the comparison covers only what the two meshes
  // make.
  if (!ObjectBytes(mesh, path, bytes) || !ObjectBytes(held.mesh, path, heldBytes)) return false;
  if (bytes != heldBytes) {
    // Both would load with the object of the one saved last.
    std::vector<std::string> surfaceNames;
    // The surface names help DescribeObjectDifference name what differs; a missing surface or name
    // counts as "".
    for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i) {
      CSurfaceInterface* surface = mesh->GetSurface(i);
      const char* name = surface != nullptr ? surface->GetName() : nullptr;
      surfaceNames.emplace_back(name != nullptr ? name : "");
    }
    const std::string differing = DescribeObjectDifference(bytes, heldBytes, surfaceNames);
    LogError(__LINE__,
             "ERROR!!! - Can't Save Object Of %s: Mesh %s Saves Another Object Under That Name; "
             "They Differ In %s\n",
             mesh->GetName(), held.mesh->GetName(),
             differing.empty() ? "Their Object Files" : differing.c_str());
    return false;
  }
  LogInfo(__LINE__, "- Object Of %s Is Saved With Mesh %s's\n", mesh->GetName(),
          held.mesh->GetName());
  return true;
}

bool CZKOMeshExporter::ObjectBytes(CMesh* mesh, const char* path, std::vector<uint8_t>& bytes) {
  // The unique_ptr closes the scratch file on every return path.
  const std::unique_ptr<FILE, int (*)(FILE*)> scratch(std::tmpfile(), &std::fclose);
  FILE* stream = scratch.get();
  // WriteBody logs a chunk it cannot write; the scratch file's own failures are logged here.
  if (stream != nullptr && !WriteBody(mesh, stream, path)) return false;
  // The stream is flushed before ftell so that every buffered byte is counted; because writing
  // began at offset 0, the end position is the byte count.
  const long size = stream != nullptr && std::fflush(stream) == 0 ? std::ftell(stream) : -1;
  if (size >= 0) {
    bytes.resize(static_cast<size_t>(size));
    std::rewind(stream);
    if (std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return true;
  }
  LogError(__LINE__, "ERROR!!! - Can't Compare The Object Of %s, No Scratch File\n",
           mesh->GetName());
  return false;
}

bool CZKOMeshExporter::WriteBody(CMesh* mesh, FILE* stream, const char* path) {
  UINT total = 0;
  // Every step writes to the same stream and the same `total`, which each helper writer takes by
  // reference.
  CChunkWriter out(stream, total);
  CChunkWriter::ContainerMark file;
  if (!out.BeginFile("ZKO6", file)) {
    LogInfo(__LINE__, "Error When Saving ZKO - Can't Write Header: %s\n", path);
    return false;
  }
  // The order of these steps is the chunk order of the file: VRTN, FACN, VLME, EDGN, bounding box,
  // SRFN, BLND, then the shadow volume. The first step that fails logs its own message with the
  // path and ends the save.
  const struct {
    std::function<bool()> write;
    const char* failure;
  } steps[] = {
      {[&] { return WriteVRTN(mesh, stream, total); },
       "Error When Saving ZKO - Can't Save Vertices: %s\n"},
      {[&] { return WriteFACN(mesh, stream, total); },
       "Error When Saving ZKO - Can't Save Faces: %s\n"},
      {[&] { return out.U32Chunk("VLME", mesh->GetIsClosed()); },
       "Error When Saving ZKO - Can't Save Extrusion Flag: %s\n"},
      {[&] { return mesh->GetNumberOfEdges() == 0 || WriteEDGN(mesh, stream, total); },
       "Error When Saving ZKO - Can't Save Edges: %s\n"},
      {[&] { return m_pReader->GetBoundingBoxExporter()->WriteBoundingBox(mesh, stream, total); },
       "Error When Saving ZKO - Can't Save Bounding Box: %s\n"},
      {[&] { return WriteSRFN(mesh, stream, total); },
       "Error When Saving ZKO - Can't Save Surfaces: %s\n"},
      {[&] { return out.U32Chunk("BLND", mesh->GetIsBlended()); },
       "Error When Saving ZKO - Can't Save IsBlended: %s\n"},
      {[&] {
         // The shadow volume is written only when GetIsClosed() is exactly 1 and a manager exists;
         // otherwise this step succeeds without writing anything.
         return mesh->GetIsClosed() != 1 || mesh->GetShadowVolumeManager() == nullptr ||
                m_pReader->GetShadowVolumeExporter()->WriteShadowVolume(mesh, stream, total);
       },
       "Error When Saving ZKO - Can't Save Shadow Volume: %s\n"},
  };
  for (const auto& step : steps)
    if (!step.write()) {
      LogInfo(__LINE__, step.failure, path);
      return false;
    }
  // The file is closed last, after every step has written its chunks.
  if (!out.EndFile(file)) {
    LogInfo(__LINE__, "Error When Saving ZKO - Incorrect File Length: %s\n", path);
    return false;
  }
  return true;
}

bool CZKOMeshExporter::WriteVRTN(CMesh* mesh, FILE* stream, UINT& total) {
  CChunkWriter out(stream, total);
  return WriteCountedRun(out, "VRTN", "VERT", mesh->GetVertices(), mesh->GetNumberOfVertices(),
                         CZKGeometryRecords::kVertexSize);
}

bool CZKOMeshExporter::WriteFACN(CMesh* mesh, FILE* stream, UINT& total) {
  CChunkWriter out(stream, total);
  // The faces are passed as one run starting at face 0, with the mesh's face count.
  return WriteCountedRun(out, "FACN", "FACE", mesh->GetFace(0), mesh->GetNumberOfFaces(),
                         CZKGeometryRecords::kFaceSize);
}

bool CZKOMeshExporter::WriteEDGN(CMesh* mesh, FILE* stream, UINT& total) {
  CChunkWriter out(stream, total);
  // This is reached only when the mesh has edges, because the step that calls it skips a count of
  // zero.
  return WriteCountedRun(out, "EDGN", "EDGE", mesh->GetEdge(0), mesh->GetNumberOfEdges(),
                         CZKGeometryRecords::kEdgeSize);
}

bool CZKOMeshExporter::WriteSRFN(CMesh* mesh, FILE* stream, UINT& total) {
  CChunkWriter out(stream, total);
  // SRFN carries only the count. Each surface then follows as its own chunk, and a surface that is
  // not a CSurface fails the whole save.
  const UINT count = mesh->GetNumberOfSurfaces();
  if (!out.U32Chunk("SRFN", count)) return false;
  CZKOSurfaceExporter* surfaces = m_pReader->GetSurfaceExporter();
  for (UINT i = 0; i < count; ++i) {
    auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(i));
    if (surface == nullptr || !surfaces->WriteSURF(surface, stream, total)) return false;
  }
  return true;
}

// --- loading ---

bool CZKOMeshExporter::LoadObjectFromDirectory(CMesh* mesh, const char* directory,
                                               const char* name, UINT loadFlag) {
  // Clearing the texture directory means the surface reader gets an empty directory for this load.
  SetTextureDirectory(nullptr);
  char path[kLoadPathLength];
  // Load paths use a 512-byte buffer, which is separate from the save limit kPathLength.
  if (!FormPath(path, sizeof path, "%sObjects\\%s.zko", directory, name)) {
    LogError(__LINE__, "ERROR! - MESH::LoadMesh, Object File Name Too Long: %s\n",
             name != nullptr ? name : "");
    return false;
  }
  return LoadObject(mesh, path, loadFlag);
}

bool CZKOMeshExporter::LoadObject(CMesh* mesh, const char* path, UINT loadFlag) {
  // The flag is kept for the rest of the load, where GetLoadFlag returns it.
  m_dwLoadFlag = loadFlag;
  CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
  // A missing virtual file system or path is treated like a file that cannot be opened.
  VFSFile* file =
      files != nullptr && path != nullptr ? files->OpenNormalFile(path, "rb") : nullptr;
  if (file == nullptr) {
    LogError(__LINE__, "ERROR! - MESH::LoadMesh, Can't Open File: %s\n", path != nullptr ? path : "");
    return false;
  }

  CChunkReader in(file);
  ChunkTag magic;
  // A file too short for its magic is refused like a wrong one (the magic reads as empty).
  bool ok = in.Tag(magic) && (magic.Is("ZKO6") || magic.Is("ZKO5"));
  if (!ok) {
    LogError(__LINE__,
             "ERROR! - MESH::LoadMesh, Incorrect File - %s, ZKO6 Or ZKO5 Header Expected But "
             "Found: %s\n",
             path, magic.Text());
  }
  // Every later step is chained on `ok`, so a wrong magic stops the load before the size is read.
  uint32_t size = 0;
  ok = ok && in.U32(size);
  // The file's object replaces the one the mesh holds only once the whole file was read.
  ok = ok && mesh->ReplaceObject([&] { return ReadObject(mesh, in, size); });
  // The file is closed on every path once it was opened, whether the object was taken or not.
  file->Close();
  // The collider was built by the mesh when it took its faces; a mesh whose collider could
  // not be built has logged it and stays usable without collisions.
  return ok;
}

bool CZKOMeshExporter::ReadObject(CMesh* mesh, CChunkReader& in, uint32_t size) {
  // `shadowVolume` gathers what the SWVL, or the SVVN and SVIN, chunks carry. It is applied only
  // after SubChunks has read every chunk successfully.
  CZKOShadowVolumeExporter* shadow = m_pReader->GetShadowVolumeExporter();
  CZKOShadowVolumeExporter::Loaded shadowVolume;
  CZKOBoundingBoxExporter* box = m_pReader->GetBoundingBoxExporter();
  // Wraps a member reader as a handler that takes only the chunk reader, binding this exporter and
  // the mesh.
  const auto read = [&](bool (CZKOMeshExporter::*reader)(CMesh*, CChunkReader&)) {
    return [this, mesh, reader](CChunkReader& r) { return (this->*reader)(mesh, r); };
  };
  // Builds a handler for a 4-byte chunk: a different length is reported with `incorrectSize`, and
  // the word read is passed to `store`.
  const auto flag = [&](const char* incorrectSize, void (*store)(CMesh*, UINT)) {
    return [&in, mesh, store, incorrectSize, this](CChunkReader&) {
      return in.FixedChunk(4, Report(__LINE__, mesh->GetName()), incorrectSize, [&] {
        uint32_t value = 0;
        if (!in.U32(value)) return false;
        store(mesh, value);
        return true;
      });
    };
  };
  // Each tag in the payload is matched to a handler here, and a failed handler is reported with
  // its message and the mesh name.
  return in.SubChunks(
             size,
             {{"VRTN", read(&CZKOMeshExporter::ReadVRTN), "ERROR! - Can't Load Vertices: %s\n"},
              {"FACN", read(&CZKOMeshExporter::ReadFACN), "ERROR! - Can't Load Faces: %s\n"},
              {"EDGN", read(&CZKOMeshExporter::ReadEDGN), "ERROR! - Can't Load Edges: %s\n"},
              {"BBOX", [&](CChunkReader& r) { return box->ReadBoundingBox(mesh, r); },
               "ERROR! - Can't Load Bounding Box: %s\n"},
              {"SRFN", read(&CZKOMeshExporter::ReadSRFN), "ERROR! - Can't Load Surfaces: %s\n"},
              {"BLND",
               flag("ERROR! - Mesh::BLND incorrect length\n",
                    [](CMesh* m, UINT value) { m->SetIsBlended(value); }),
               "ERROR! - Can't Load IsBlended: %s\n"},
              {"VLME",
               flag("ERROR! - Mesh::VLME incorrect length\n",
                    [](CMesh* m, UINT value) { m->SetCastsShadowVolume(value); }),
               "ERROR! - Can't Load Extrusion Flag: %s\n"},
              {"SWVL",
               [&](CChunkReader& r) { return shadow->ReadShadowVolume(mesh, r, shadowVolume); },
               "ERROR! - Can't Load Shadow Volume Vertices: %s\n"},
              {"SVVN",
               [&](CChunkReader& r) { return shadow->ReadOlderVertices(mesh, r, shadowVolume); },
               "ERROR! - Can't Load Shadow Volume Vertices: %s\n"},
              {"SVIN",
               [&](CChunkReader& r) { return shadow->ReadOlderIndices(mesh, r, shadowVolume); },
               "ERROR! - Can't Load Shadow Volume Indices: %s\n"}},
             Report(__LINE__, mesh->GetName()), "ERROR! - Incorrect File Length: %s\n") &&
         shadow->Apply(mesh, shadowVolume);
}

bool CZKOMeshExporter::ReadVRTN(CMesh* mesh, CChunkReader& in) {
  static const CountedRun kRun = {"VERT", "ERROR! - Mesh::VRTN incorrect length\n",
                                  "ERROR! - Found %s, Mesh::VERT Expected (%s)\n",
                                  CEngineLog::kLevelError, "ERROR! - Mesh::VERT incorrect length\n"};
  RecordArray<Vertex> vertices;
  // With the exact record size passed in, the run's length must be the count times 88.
  if (!ReadCountedRun(in, kRun, CZKGeometryRecords::kVertexSize, mesh->GetName(), vertices))
    return false;
  // The mesh keeps the vertices only while its faces and edges still find theirs.
  return vertices.empty() || mesh->TakeVertices(std::move(vertices), 0) != 0;
}

bool CZKOMeshExporter::ReadFACN(CMesh* mesh, CChunkReader& in) {
  static const CountedRun kRun = {"FACE", "ERROR! - Mesh::FACN incorrect length\n",
                                  "ERROR! - Found %s, Mesh::FACE Expected (%s)\n",
                                  CEngineLog::kLevelError, "ERROR! - Mesh::FACE incorrect length\n"};
  RecordArray<Face> faces;
  // Each piece's vertex numbers are checked as it arrives, while it is in the cache; the mesh
  // then need not read every face again.
  const size_t vertexCount = mesh->GetNumberOfVertices();
  bool allBelow = true;
  const auto check = [&](const Face* piece, uint32_t count) {
    // Once one piece has a face beyond the vertex count, `allBelow` stays false and the later
    // pieces are not scanned.
    allBelow = allBelow && !CMesh::AnyFaceBeyond(piece, count, vertexCount);
  };
  if (!ReadCountedRun(in, kRun, CZKGeometryRecords::kFaceSize, mesh->GetName(), faces, check))
    return false;
  // Refused when a face names a vertex the mesh does not have (the mesh finds which and logs
  // it); the mesh builds its collider over the faces it takes.
  const std::optional<size_t> checkedBelow =
      allBelow ? std::optional<size_t>(vertexCount) : std::nullopt;
  return faces.empty() || mesh->TakeFaces(std::move(faces), checkedBelow) != 0;
}

bool CZKOMeshExporter::ReadEDGN(CMesh* mesh, CChunkReader& in) {
  static const CountedRun kRun = {"EDGE", "ERROR! - Mesh::EDGN incorrect length\n",
                                  "ERROR! - Found %s, Mesh::EDGE Expected (%s)\n",
                                  CEngineLog::kLevelError, "ERROR! - Mesh::EDGE incorrect length\n"};
  std::vector<Edge> edges;
  if (!ReadCountedRun(in, kRun, CZKGeometryRecords::kEdgeSize, mesh->GetName(), edges))
    return false;
  // A count of zero succeeds without calling SetEdges.
  if (edges.empty()) return true;
  // The face references come back from the face numbers, into the faces the mesh holds.
  const UINT faceCount = mesh->GetNumberOfFaces();
  for (size_t i = 0; i < edges.size(); ++i) {
    Edge& edge = edges[i];
    if (!EdgeFacesInRange(edge, faceCount)) {
      LogError(__LINE__, "ERROR! - Mesh::EDGE, Edge %u Uses A Face Out Of Range (%u Faces): %s\n",
               static_cast<UINT>(i), faceCount, mesh->GetName());
      return false;
    }
    edge.pOwner1 = mesh->GetFace(edge.wFace1);
    // An edge whose second face is kNoFace is left with a null second owner.
    edge.pOwner2 = edge.wFace2 != kNoFace ? mesh->GetFace(edge.wFace2) : nullptr;
  }
  // A zero from SetEdges fails the chunk.
  return mesh->SetEdges(static_cast<UINT>(edges.size()), edges.data()) != 0;
}

bool CZKOMeshExporter::ReadSRFN(CMesh* mesh, CChunkReader& in) {
  uint32_t size = 0, count = 0;
  if (!in.U32(size)) return false;
  // The SRFN payload must be exactly the 4-byte count; any other length is refused.
  if (size != 4) {
    LogError(__LINE__, "ERROR! - Mesh::SRFN incorrect length\n");
    return false;
  }
  if (!in.U32(count)) return false;
  CZKOSurfaceExporter* surfaces = m_pReader->GetSurfaceExporter();
  uint32_t read = 0;
  // The run ends at the first other tag, which the file loop then reads.
  for (; in.NextTagIs("SURF"); ++read) {
    if (read >= count) {
      LogError(__LINE__, "ERROR! - Mesh::SURF, More Surfaces Than Defined in Mesh::SRFN: %s\n",
               mesh->GetName());
      return false;
    }
    // A surface the mesh creates that is not a CSurface ends the load of this chunk.
    auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
    if (surface == nullptr) {
      LogInfo(__LINE__, "ERROR - Mesh::SURF, Can't Allocate Memory For Surfaces: %s\n",
              mesh->GetName());
      return false;
    }
    if (!surfaces->ReadSURF(surface, in, m_szTextureDirectory)) {
      LogInfo(__LINE__, "ERROR - Mesh::SURF, Can't Load Surface: %s - %s\n", mesh->GetName(),
              surface->GetName());
      return false;
    }
  }
  // Surfaces the count promises and the file lacks are not made: the mesh has the ones read.
  return true;
}
