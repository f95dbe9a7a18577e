#pragma once
// Object files (".zko"): the geometry of one mesh — vertices, faces, edges, the bounding
// volume, the surfaces, two flags and the shadow-volume geometry — in "ZKO6" (written) or
// "ZKO5" (read alike). Scene files keep only the mesh's place; each mesh's object file lies in
// "Objects\\" beside the scene.
//
// The mesh checks the numbers the records carry as it takes them (faces against vertices,
// edges against vertices and faces) and builds its collider when it gets its faces.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/ZKExporter.h"
#include "zkplatform/ZkReplacingFile.h"

class CMesh;

class CZKOMeshExporter final : public CZKExporter {
 public:
  static constexpr UINT kPathLength = kLongestOpenedPath + 1;
  static constexpr UINT kLoadPathLength = 512;
  static constexpr UINT kTextureDirectoryLength = 256;

  CZKOMeshExporter(CZKReader* reader, CEngineLog* log, CD3D9RendererInterface* renderer)
      : CZKExporter(reader, log, renderer, ".\\Sources\\ZKOMeshExporter") {}

  // A written object file waiting for the scene file that names it, and the mesh it holds.
  struct HeldFile {
    std::unique_ptr<ZkReplacingFile> file;
    std::string key;  // its path as the loader finds it
    CMesh* mesh;
  };
  using HeldFiles = std::vector<HeldFile>;

  // Writes "<scene directory>Objects\\<mesh name>.zko", making the folder when it is missing.
  // A mesh whose edges are not correct, whose faces or edges number what it lacks, or whose path
  // is longer than the loader opens, is refused before anything is written. The file takes the
  // place of the earlier one only when it was written whole; while files are held (below) it
  // waits beside it.
  bool SaveObject(CMesh* mesh);
  // While a list is given, written object files wait in it instead of taking their places, so
  // that a scene save can put them in place together with the scene file that names them, or
  // drop them all. Null: each object file takes its place as soon as it is written. Meshes of
  // one name (in either case) share one file: a mesh whose file is held already is saved only
  // when its object is the same to the byte (clones), and refused otherwise.
  void HoldObjectFiles(HeldFiles* held) { m_pHeld = held; }
  // Reads the object file at `path` through the virtual file system into the mesh; the file's
  // object replaces the one the mesh holds once the whole file was read, and a file that cannot
  // be read leaves the mesh as it was.
  bool LoadObject(CMesh* mesh, const char* path, UINT loadFlag);
  // Clears the texture directory and loads "<directory>Objects\\<name>.zko".
  bool LoadObjectFromDirectory(CMesh* mesh, const char* directory, const char* name, UINT loadFlag);
  // The directory the surface reader looks for textures in; null clears it, a longer text is
  // cut to the buffer.
  void SetTextureDirectory(const char* directory);
  const char* GetTextureDirectory() const { return m_szTextureDirectory; }
  UINT GetLoadFlag() const { return m_dwLoadFlag; }

 private:
  bool WriteBody(CMesh* mesh, FILE* stream, const char* path);
  // Faces and edges are reached in place (GetFace, GetEdge) past the mesh's checks: one that
  // numbers a vertex or face the mesh lacks, which the loader would refuse, is refused (logged).
  bool NumbersInRange(CMesh* mesh);
  // A mesh whose object file is held already for an earlier mesh of the name: true when the two
  // objects are the same to the byte, refused (logged) otherwise.
  bool SameAsHeld(CMesh* mesh, const HeldFile& held, const char* path);
  // The object file the mesh makes, written into a scratch file and read back.
  bool ObjectBytes(CMesh* mesh, const char* path, std::vector<uint8_t>& bytes);
  bool WriteVRTN(CMesh* mesh, FILE* stream, UINT& total);
  bool WriteFACN(CMesh* mesh, FILE* stream, UINT& total);
  bool WriteEDGN(CMesh* mesh, FILE* stream, UINT& total);
  bool WriteSRFN(CMesh* mesh, FILE* stream, UINT& total);

  // The chunks after the file's header, `size` bytes of them, into the mesh emptied for them.
  bool ReadObject(CMesh* mesh, CChunkReader& in, uint32_t size);

  bool ReadVRTN(CMesh* mesh, CChunkReader& in);
  bool ReadFACN(CMesh* mesh, CChunkReader& in);
  bool ReadEDGN(CMesh* mesh, CChunkReader& in);
  bool ReadSRFN(CMesh* mesh, CChunkReader& in);

  char m_szTextureDirectory[kTextureDirectoryLength] = {};
  UINT m_dwLoadFlag = 0;
  HeldFiles* m_pHeld = nullptr;
};
