/*
 * Checks that the object exporter writes a mesh to "Objects\<name>.zko" under the scene directory
 * and reads it back into a new mesh of the same scene. Each test either shapes a mesh through the
 * MeshFileBench fixture, saves it, inspects the raw bytes and loads it again, or builds a file by
 * hand with CChunkBuilder, writes it with WriteObject and checks how loading fails. The byte
 * helpers walk the top-level chunks, each a 4-byte tag, a 4-byte size word and its payload, after
 * the file's own 8-byte header. Before a load whose messages are checked, a test clears
 * log.entries, so Logged sees only that load's messages.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChunkStreams.h"
#include "MeshFileBench.h"
#include "files/ZKOBoundingBoxExporter.h"
#include "scene/SurfaceFactory.h"
#include "spatial/BoundVolumeMesh.h"
#include "spatial/MeshBoundVolume.h"
#include "spatial/MeshShadowVolume.h"
#include "spatial/ShadowVolumeGeometry.h"

namespace {

using ObjectFile = MeshFileBench;

// The top-level tags of an object file, in order.
std::vector<std::string> TopLevelTags(const std::vector<uint8_t>& bytes) {
  // Starts at 8, past the magic and the file's size word; each step skips a chunk's tag, size word
  // and payload, so a first chunk with a 4-byte payload puts the next tag at 8 + 8 + 4 = 20.
  std::vector<std::string> tags;
  // Stops once fewer than 8 bytes remain, so a trailing partial header is never read as a tag.
  for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + U32At(bytes, at + 4))
    tags.emplace_back(reinterpret_cast<const char*>(&bytes[at]), 4);
  return tags;
}

// Where the payload of the first top-level chunk `tag` starts in the file, or -1.
int64_t PayloadOffset(const std::vector<uint8_t>& bytes, const char* tag) {
  // Same walk as TopLevelTags; the payload begins 8 bytes after the tag, past the size word.
  for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + U32At(bytes, at + 4))
    if (std::memcmp(&bytes[at], tag, 4) == 0) return int64_t(at + 8);
  return -1;
}

// The size word of the first top-level chunk `tag`, or -1.
int64_t ChunkSize(const std::vector<uint8_t>& bytes, const char* tag) {
  const int64_t payload = PayloadOffset(bytes, tag);
  // The size word is the 4 bytes just before the payload, so it is read at payload - 4.
  return payload < 0 ? -1 : int64_t(U32At(bytes, size_t(payload) - 4));
}

// Compares whole records byte by byte, so every field of Corners' distinct values must land in
// place.
void ExpectSameVertices(const Vertex* expected, const Vertex* actual, UINT count) {
  // An empty run passes before the null check, so a part the loader left out may have a null
  // array.
  if (count == 0) return;
  ASSERT_NE(actual, nullptr);
  for (UINT i = 0; i < count; ++i)
    EXPECT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(Vertex)), 0) << "vertex " << i;
}

TEST_F(ObjectFile, ClosedMeshRoundTripsGeometryFlagsBoxShadowVolumeAndGetsACollider) {
  CMesh* saved = Tetrahedron("tetra");
  // Each of the tetrahedron's six edges has two faces, which is what makes it closed and gives it
  // a shadow volume.
  ASSERT_EQ(saved->GetIsClosed(), 1u);
  saved->SetIsBlended(1);
  ASSERT_TRUE(Save(saved));

  const std::vector<uint8_t> bytes = FileBytes(ObjectPath("tetra"));
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZKO6");
  // The size word after the magic counts every byte after the 8-byte header.
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
  // SWVL comes last and only because the mesh is closed; compare the open mesh below, whose file
  // ends at BLND.
  EXPECT_EQ(TopLevelTags(bytes),
            (std::vector<std::string>{"VRTN", "VERT", "FACN", "FACE", "VLME", "EDGN", "EDGE",
                                      "BBOX", "SRFN", "BLND", "SWVL"}));
  // Record sizes: a vertex is 88 bytes (position 12, weights 16, bone indices 8, three vectors 36,
  // two texture coordinate pairs 16), so 4 vertices give 352.
  EXPECT_EQ(ChunkSize(bytes, "VERT"), 4 * 88);
  // A face is 28 bytes (a 12-byte normal and eight 16-bit words, as Faces writes them) and an edge
  // 20, so 4 faces give 112 and 6 edges give 120.
  EXPECT_EQ(ChunkSize(bytes, "FACE"), 4 * 28);
  EXPECT_EQ(ChunkSize(bytes, "EDGE"), 6 * 20);

  bool loaded = false;
  CMesh* mesh = Load("tetra", &loaded);
  // On failure the error-level log text is printed to show why.
  ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(mesh->GetNumberOfVertices(), 4u);
  ExpectSameVertices(saved->GetVertices(), mesh->GetVertices(), 4);
  // Read straight from the file, the records sit where their bytes do within a cache line
  // (where an ordinary block would start at a multiple of 16): the kernel copies them fastest so.
  const size_t phase = PayloadOffset(bytes, "VERT") % 64;
  // With a phase that is a multiple of 16, an ordinary 16-aligned allocation could match by
  // chance, so the address check below would prove nothing.
  ASSERT_NE(phase % 16, 0u);
  // The loaded vertex array sits at the same offset within 64 bytes as the VERT payload within the
  // file.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mesh->GetVertices()) % 64, phase);
  // Saved again, the loaded mesh gives the same bytes.
  ASSERT_TRUE(Save(mesh));
  // Save writes to the same path, overwriting the first file, so equal bytes mean nothing was lost
  // or changed on the way through the loader.
  EXPECT_EQ(FileBytes(ObjectPath("tetra")), bytes);
  ASSERT_EQ(mesh->GetNumberOfFaces(), 4u);
  for (UINT i = 0; i < 4; ++i)
    EXPECT_EQ(std::memcmp(saved->GetFace(i), mesh->GetFace(i), sizeof(Face)), 0) << "face " << i;
  ASSERT_EQ(mesh->GetNumberOfEdges(), 6u);
  for (UINT i = 0; i < 6; ++i) {
    // Edges are compared field by field rather than as whole records, because their owner pointers
    // differ between the two meshes.
    const Edge& want = *saved->GetEdge(i);
    const Edge& edge = *mesh->GetEdge(i);
    EXPECT_EQ(edge.wIndex1, want.wIndex1);
    EXPECT_EQ(edge.wIndex2, want.wIndex2);
    EXPECT_EQ(edge.wFace1, want.wFace1);
    EXPECT_EQ(edge.wFace2, want.wFace2);
    // The owners are the loaded mesh's own faces, rebuilt from the numbers.
    EXPECT_EQ(edge.pOwner1, mesh->GetFace(want.wFace1));
    EXPECT_EQ(edge.pOwner2, mesh->GetFace(want.wFace2));
  }
  EXPECT_EQ(mesh->GetIsClosed(), 1u);
  EXPECT_EQ(mesh->GetIsBlended(), 1u);

  auto* box = static_cast<CMeshBoundVolume*>(mesh->GetBoundVolume());
  auto* savedBox = static_cast<CMeshBoundVolume*>(saved->GetBoundVolume());
  ASSERT_NE(box, nullptr);
  // The loaded mesh gets its own bound volume, not the saved mesh's object.
  ASSERT_NE(box, savedBox);
  ASSERT_EQ(box->GetNumberOfRecords(), 1u);
  EXPECT_EQ(std::memcmp(box->GetRecord(0)->vecCorners, savedBox->GetRecord(0)->vecCorners,
                        sizeof savedBox->GetRecord(0)->vecCorners),
            0);
  EXPECT_EQ(box->GetRecord(0)->vecMax, savedBox->GetRecord(0)->vecMax);

  CMeshShadowVolume* want = saved->GetShadowVolumeManager();
  CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
  // Both parts must be non-empty, or the equal-count checks that follow would pass on two empty
  // volumes.
  ASSERT_GT(want->GetNumberOfDynamicVertices(), 0u);
  ASSERT_GT(want->GetNumberOfStaticVertices(), 0u);
  ASSERT_EQ(shadow->GetNumberOfDynamicVertices(), want->GetNumberOfDynamicVertices());
  ASSERT_EQ(shadow->GetNumberOfStaticVertices(), want->GetNumberOfStaticVertices());
  ExpectSameVertices(want->GetDynamicVertices(), shadow->GetDynamicVertices(),
                     want->GetNumberOfDynamicVertices());
  ExpectSameVertices(want->GetStaticVertices(), shadow->GetStaticVertices(),
                     want->GetNumberOfStaticVertices());
  ASSERT_EQ(shadow->GetNumberOfDynamicIndices(), want->GetNumberOfDynamicIndices());
  EXPECT_TRUE(std::equal(want->GetDynamicIndices(),
                         want->GetDynamicIndices() + want->GetNumberOfDynamicIndices(),
                         shadow->GetDynamicIndices()));
  ASSERT_NE(shadow->GetDynamicIndexBuffer(), nullptr);
  // The loader makes an index buffer for the loaded indices and names its owner after the mesh.
  EXPECT_STREQ(shadow->GetDynamicIndexBuffer()->GetMeshOwner(), "tetra_shadow_volume_1");
  EXPECT_EQ(mesh->GetCanCastShadowVolume(), 0u) << "the shadow options were not loaded here";

  // The fixture's spatial services carry a collision manager, so loading gives the mesh a
  // collider; compare the test with withoutManager below.
  EXPECT_NE(mesh->GetCollider(), nullptr);
}

// An open edge names no second face: the loaded edge must not point at a face 65535.
TEST_F(ObjectFile, OpenEdgeKeepsItsSecondOwnerEmpty) {
  // A single triangle has three edges, each with only one face, so the mesh is not closed.
  CMesh* saved = AddMesh("leaf");
  Shape(saved, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  ASSERT_EQ(saved->GetNumberOfEdges(), 3u);
  ASSERT_EQ(saved->GetIsClosed(), 0u);
  ASSERT_TRUE(Save(saved));
  // An open mesh has no shadow volume, so no SWVL chunk follows BLND.
  EXPECT_EQ(TopLevelTags(FileBytes(ObjectPath("leaf"))).back(), "BLND") << "no shadow volume";

  bool loaded = false;
  CMesh* mesh = Load("leaf", &loaded);
  ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(mesh->GetNumberOfEdges(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    // The file keeps 0xFFFF as the missing second face; only the rebuilt pointer must stay null.
    EXPECT_EQ(mesh->GetEdge(i)->wFace2, 0xFFFF);
    EXPECT_EQ(mesh->GetEdge(i)->pOwner1, mesh->GetFace(0));
    EXPECT_EQ(mesh->GetEdge(i)->pOwner2, nullptr);
  }
  EXPECT_EQ(mesh->GetShadowVolumeManager()->GetNumberOfDynamicVertices(), 0u);
}

TEST_F(ObjectFile, MeshWithoutEdgesWritesNoEdgeChunks) {
  CMesh* saved = AddMesh("bare");
  std::vector<Vertex> vertices = Corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Zero-initialised, so wIndex1 is 0 and the face is the triangle 0, 1, 2.
  Face face{};
  face.wIndex2 = 1;
  face.wIndex3 = 2;
  ASSERT_NE(saved->SetVertices(3, vertices.data(), 0), 0u);
  ASSERT_NE(saved->SetFaces(1, &face), 0u);
  ASSERT_TRUE(Save(saved));
  // No edges were given, so EDGN and EDGE are left out, and with no shadow volume SWVL is too.
  EXPECT_EQ(TopLevelTags(FileBytes(ObjectPath("bare"))),
            (std::vector<std::string>{"VRTN", "VERT", "FACN", "FACE", "VLME", "BBOX", "SRFN",
                                      "BLND"}));
  // A BBOX chunk of 4 bytes holds only its record count, here 0.
  EXPECT_EQ(ChunkSize(FileBytes(ObjectPath("bare")), "BBOX"), 4) << "a mesh without a box";

  bool loaded = false;
  CMesh* mesh = Load("bare", &loaded);
  ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(mesh->GetNumberOfEdges(), 0u);
  EXPECT_EQ(mesh->GetNumberOfFaces(), 1u);
  ASSERT_NE(mesh->GetBoundVolume(), nullptr);
  // Loading an empty box chunk still gives the mesh a bound volume, one with no records.
  EXPECT_EQ(static_cast<CMeshBoundVolume*>(mesh->GetBoundVolume())->GetNumberOfRecords(), 0u);
}

// One box per animation time: none, one without a time, two with their times.
TEST_F(ObjectFile, BoundingBoxesRoundTripWithTheirSizes) {
  struct Case {
    UINT boxes;
    int64_t size;
  };
  // Sizes: a box record without time is 176 bytes (four 12-byte vectors and eight 16-byte
  // corners), so one box gives 4 + 176 = 180; with a 4-byte time each record is 180, so two give 4
  // + 2 × 180 = 364.
  for (const Case& c : {Case{0, 4}, Case{1, 180}, Case{2, 364}}) {
    SCOPED_TRACE(c.boxes);
    const std::string name = "boxes" + std::to_string(c.boxes);
    CMesh* saved = AddMesh(name.c_str());
    std::vector<CMeshBoundVolume::Record> records(c.boxes);
    for (UINT i = 0; i < c.boxes; ++i) {
      const float f = static_cast<float>(i + 1);
      records[i].fTime = f * 0.5f;
      records[i].vecMin = {-f, -2 * f, -3 * f};
      records[i].vecMax = {f, 2 * f, 3 * f};
      records[i].vecCentre = {0, f, 0};
      records[i].vecExtents = {f, 2 * f, 3 * f};
      for (int k = 0; k < 8; ++k) records[i].vecCorners[k] = {f * k, f, -f * k, 1};
    }
    // The volume is built over a CBoundVolumeMesh of the saved mesh and then handed to it with
    // SetBoundVolume.
    auto* volume = new CMeshBoundVolume(std::make_unique<CBoundVolumeMesh>(saved, &log));
    volume->SetRecords(records);
    ASSERT_TRUE(saved->SetBoundVolume(volume));
    ASSERT_TRUE(Save(saved));
    EXPECT_EQ(ChunkSize(FileBytes(ObjectPath(name.c_str())), "BBOX"), c.size);

    bool loaded = false;
    CMesh* mesh = Load(name.c_str(), &loaded);
    ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
    auto* box = static_cast<CMeshBoundVolume*>(mesh->GetBoundVolume());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetNumberOfRecords(), c.boxes);
    for (UINT i = 0; i < c.boxes; ++i) {
      const CMeshBoundVolume::Record& r = *box->GetRecord(i);
      // A lone box is written without its time, so the time is compared only when there are two.
      if (c.boxes > 1) {
        EXPECT_EQ(r.fTime, records[i].fTime);
      }
      EXPECT_EQ(r.vecMin, records[i].vecMin);
      EXPECT_EQ(r.vecMax, records[i].vecMax);
      EXPECT_EQ(r.vecCentre, records[i].vecCentre);
      EXPECT_EQ(r.vecExtents, records[i].vecExtents);
      EXPECT_EQ(std::memcmp(r.vecCorners, records[i].vecCorners, sizeof r.vecCorners), 0);
    }
  }
}

// The writer leaves out each part of the shadow volume the mesh lacks; whatever it writes
// must read back.
TEST_F(ObjectFile, EveryShadowVolumeCombinationTheWriterWritesReadsBack) {
  struct Case {
    const char* name;
    bool dynamic, indices, statics;
  };
  // Each case drops a different part of the shadow volume, down to none at all.
  const Case cases[] = {{"static_only", false, false, true},
                        {"no_indices", true, false, true},
                        {"dynamic_only", true, true, false},
                        {"empty", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMesh* saved = AddMesh(c.name);
    const std::vector<Vertex> vertices = Corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    CShadowVolumeGeometry geometry(c.name, &log);
    if (c.dynamic) geometry.m_DynamicVertices = vertices;
    if (c.indices) geometry.m_Indices = {0, 2, 1, 1, 2};
    if (c.statics) geometry.m_StaticVertices = Corners({{5, 5, 5}, {6, 6, 6}});
    // Copied before SetGeometry, so the expected values do not depend on what SetGeometry does
    // with the geometry it is given.
    const CShadowVolumeGeometry want = geometry;
    WORD none = 0;
    // A dynamic index buffer is made only when there are indices; it comes from the fixture's
    // recording bank.
    auto* buffer = c.indices ? static_cast<CCountedIndexBuffer*>(
                                 indexBuffers.CreateIndexBuffer("x", "x", &none, 1, 0, 0))
                             : nullptr;
    saved->GetShadowVolumeManager()->SetGeometry(geometry, buffer);
    saved->SetCastsShadowVolume(1);
    ASSERT_TRUE(Save(saved));

    bool loaded = false;
    CMesh* mesh = Load(c.name, &loaded);
    ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
    CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
    ASSERT_EQ(shadow->GetNumberOfDynamicVertices(), want.m_DynamicVertices.size());
    ExpectSameVertices(want.m_DynamicVertices.data(), shadow->GetDynamicVertices(),
                       shadow->GetNumberOfDynamicVertices());
    ASSERT_EQ(shadow->GetNumberOfStaticVertices(), want.m_StaticVertices.size());
    ExpectSameVertices(want.m_StaticVertices.data(), shadow->GetStaticVertices(),
                       shadow->GetNumberOfStaticVertices());
    ASSERT_EQ(shadow->GetNumberOfDynamicIndices(), want.m_Indices.size());
    EXPECT_TRUE(std::equal(want.m_Indices.begin(), want.m_Indices.end(),
                           shadow->GetDynamicIndices()));
    // After loading, the mesh has an index buffer exactly when the saved geometry had indices.
    EXPECT_EQ(shadow->GetDynamicIndexBuffer() != nullptr, c.indices);
  }
}

// A block that is not a whole number of records gives its whole records; the bytes left over
// are read as the next place's tag, and the shadow volume loads when what follows still ends
// exactly with the "SWVL" chunk.
TEST_F(ObjectFile, ShadowBlocksOfPartRecordsLeaveTheirLastBytesAsTheNextTag) {
  const std::vector<Vertex> vertices = Corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Writes two whole vertices (176 bytes) into DSVV, followed by `extra` bytes that make up no
  // vertex.
  auto dynamic = [&](CChunkBuilder& b, size_t extra) {
    b.Begin("DSVV").Raw(vertices.data(), 2 * sizeof(Vertex)).Raw(std::vector<uint8_t>(extra, 'x'));
    b.End();
  };
  struct Case {
    const char* name;
    std::function<void(CChunkBuilder&)> shadow;
    bool loads;
    UINT dynamicVertices, staticVertices;
  };
  const Case cases[] = {
      {"four bytes left at the end", [&](CChunkBuilder& b) { dynamic(b, 4); }, true, 2, 0},
      {"four bytes left before the static vertices",
       [&](CChunkBuilder& b) {
         dynamic(b, 4);
         b.Begin("SSVV").Raw(&vertices[2], sizeof(Vertex)).End();
       },
       true, 2, 1},
      {"odd index bytes before the end",
       [&](CChunkBuilder& b) {
         dynamic(b, 0);
         b.Begin("DSVI").U16(1).U16(0).Raw(std::vector<uint8_t>(1, 'y')).End();
         // The byte past DSVI's two whole indices and these three zero bytes make four, the width
         // of one tag, so SWVL still ends exactly.
         b.Raw(std::vector<uint8_t>(3, 0));
       },
       true, 2, 0},
      {"two bytes left, too few for a tag", [&](CChunkBuilder& b) { dynamic(b, 2); }, false, 0, 0},
      {"eight bytes left, read as two tags",
       [&](CChunkBuilder& b) {
         dynamic(b, 8);
         b.Begin("SSVV").Raw(&vertices[2], sizeof(Vertex)).End();
       },
       false, 0, 0},
  };
  // Each case is wrapped in "ZKO6" and "SWVL" and saved as "m", replacing the previous case's
  // file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChunkBuilder file;
    file.Begin("ZKO6");
    file.Begin("SWVL");
    c.shadow(file);
    file.End().End();
    WriteObject("m", file.Bytes());
    log.entries.clear();
    bool loaded = false;
    CMesh* mesh = Load("m", &loaded);
    ASSERT_EQ(loaded, c.loads) << log.TextAt(CEngineLog::kLevelError);
    if (!c.loads) {
      // When loading fails, the size error for the SWVL chunk must be logged; the shadow checks
      // are skipped.
      EXPECT_TRUE(Logged("ERROR!!! - Incorrect Size Of SWVL Chunk: m\n"));
      continue;
    }
    CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
    ASSERT_EQ(shadow->GetNumberOfDynamicVertices(), c.dynamicVertices);
    ExpectSameVertices(vertices.data(), shadow->GetDynamicVertices(), c.dynamicVertices);
    ASSERT_EQ(shadow->GetNumberOfStaticVertices(), c.staticVertices);
    // The only static vertex comes from vertices[2], which is what SSVV carries.
    ExpectSameVertices(&vertices[2], shadow->GetStaticVertices(), c.staticVertices);
  }
}

TEST_F(ObjectFile, MeshWithIncorrectEdgesIsNotSaved) {
  CMesh* mesh = AddMesh("fan");
  // Three faces on one edge.
  Shape(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  // With such an edge no shadow volume geometry is built, even though the shape was given.
  ASSERT_EQ(mesh->GetHasShadowVolumeGeometry(), 0u);
  EXPECT_FALSE(Save(mesh));
  EXPECT_TRUE(Logged("ERROR!!! - Can't Save Object With Incorrect Edges: fan\n"));
  struct stat info;
  // A failing stat shows that no file was left behind by the refused save.
  EXPECT_NE(stat(ObjectPath("fan").c_str(), &info), 0);
}

// Loading looks only in "Objects": the save makes the folder, or fails.
TEST_F(ObjectFile, SaveMakesTheObjectsFolderOrFails) {
  CMesh* mesh = Tetrahedron("tetra");
  // Nothing has made the Objects folder yet in this test, so the save has to create it.
  ASSERT_TRUE(Save(mesh));
  struct stat info;
  EXPECT_EQ(stat(ObjectPath("tetra").c_str(), &info), 0);

  // Two levels of this directory do not exist, so making Objects inside it fails.
  scene->SetDirectory((dir / "missing/deeper/").c_str());
  EXPECT_FALSE(Save(mesh));
  // The logged path joins the directory and "Objects" as given, then a backslash and the file
  // name.
  EXPECT_TRUE(Logged("ERROR!!! - Can't Open Object File: " + dir.Path() +
                     "/missing/deeper/Objects\\tetra.zko\n"));
  // The object is not written directly into the directory either.
  EXPECT_NE(stat((dir / "missing/deeper/tetra.zko").c_str(), &info), 0);
}

TEST_F(ObjectFile, PathsThatDoNotFitTheirBuffersAreRefused) {
  // A 255-character name is refused at save, with the name in the message.
  const std::string longName(255, 'n');
  CMesh* mesh = Tetrahedron(longName.c_str());
  EXPECT_FALSE(Save(mesh));
  EXPECT_TRUE(Logged("ERROR!!! - Object File Name Too Long: " + longName + "\n"));

  const std::string longDirectory(400, 'd');
  // A 400-character directory is refused at load, and the message again names the object.
  EXPECT_FALSE(reader.GetObjectExporter()->LoadObjectFromDirectory(mesh, longDirectory.c_str(),
                                                                   longName.c_str(), 0));
  EXPECT_TRUE(Logged("ERROR! - MESH::LoadMesh, Object File Name Too Long: " + longName + "\n"));
}

TEST_F(ObjectFile, OlderMagicOlderShadowLayoutAndUnknownChunksLoad) {
  const std::vector<Vertex> vertices = Corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  CChunkBuilder file;
  // "ZKO5" is the older magic the loader also accepts.
  file.Begin("ZKO5").U32Chunk("VRTN", 3).Begin("VERT").Raw(vertices.data(), 3 * sizeof(Vertex)).End();
  // An unknown tag is skipped by its size word instead of failing the load.
  file.U32Chunk("XTRA", 7);
  // Indices before their vertices: both are kept for the end of the file.
  file.U32Chunk("SVIN", 3).Begin("SVIX").U16(2).U16(1).U16(0).End();
  // The older SVVN/SVVR vertex chunks end up as the mesh's dynamic shadow vertices.
  file.U32Chunk("SVVN", 3).Begin("SVVR").Raw(vertices.data(), 3 * sizeof(Vertex)).End();
  file.U32Chunk("BLND", 1).End();
  WriteObject("old", file.Bytes());

  bool loaded = false;
  CMesh* mesh = Load("old", &loaded);
  ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(mesh->GetNumberOfVertices(), 3u);
  EXPECT_EQ(mesh->GetIsBlended(), 1u);
  CMeshShadowVolume* shadow = mesh->GetShadowVolumeManager();
  ASSERT_EQ(shadow->GetNumberOfDynamicVertices(), 3u);
  ExpectSameVertices(vertices.data(), shadow->GetDynamicVertices(), 3);
  ASSERT_EQ(shadow->GetNumberOfDynamicIndices(), 3u);
  EXPECT_EQ(shadow->GetDynamicIndices()[0], 2);
  ASSERT_NE(shadow->GetDynamicIndexBuffer(), nullptr);
  // The buffer from the older layout is named after the mesh as well.
  EXPECT_STREQ(shadow->GetDynamicIndexBuffer()->GetMeshOwner(), "old_shadow_volume");
}

TEST_F(ObjectFile, FewerSurfacesThanCountedLoadTheOnesRead) {
  CSurfaceFactory surfaces;
  // A factory of the test's own is registered, so that SURF chunks can be turned into surfaces.
  context->ports.surfaceFactory.Set(&surfaces);
  CChunkBuilder file;
  // SRFN counts three surfaces, but only one SURF chunk follows.
  file.Begin("ZKO6").U32Chunk("SRFN", 3);
  file.Begin("SURF").Begin("NAME").Text("only", 256).End().End();
  file.U32Chunk("BLND", 0).End();
  WriteObject("m", file.Bytes());
  bool loaded = false;
  CMesh* mesh = Load("m", &loaded);
  ASSERT_TRUE(loaded) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(mesh->GetNumberOfSurfaces(), 1u);
  EXPECT_STREQ(mesh->GetSurface(0)->GetName(), "only");
  // Only the one surface read exists, so asking for a second gives null.
  EXPECT_EQ(mesh->GetSurface(1), nullptr);
}

TEST_F(ObjectFile, MissingCollisionsLeaveALoadedMeshWithoutCollider) {
  ASSERT_TRUE(Save(Tetrahedron("tetra")));
  // Swapped in after the save, so only the load runs against services without a collision manager.
  context->ports.meshSpatial.Set(&withoutManager);
  bool loaded = false;
  CMesh* mesh = Load("tetra", &loaded);
  // Missing collision support fails neither the load nor the geometry; only the collider is
  // missing.
  EXPECT_TRUE(loaded);
  EXPECT_EQ(mesh->GetCollider(), nullptr);
  EXPECT_EQ(mesh->GetNumberOfFaces(), 4u);
}

// --- malformed files ---

void Vertices(CChunkBuilder& b, uint32_t count) {
  // Zeroed vertices, since these tests check only the counts and indices the loader refuses.
  std::vector<Vertex> vertices(count);
  b.U32Chunk("VRTN", count).Begin("VERT").Raw(vertices.data(), count * sizeof(Vertex)).End();
}

void Faces(CChunkBuilder& b, std::vector<std::array<WORD, 3>> triangles) {
  b.U32Chunk("FACN", static_cast<uint32_t>(triangles.size())).Begin("FACE");
  // Each 28-byte face is the normal (0, 0, 1), its three vertex indices and five zero words.
  for (const auto& t : triangles) b.F32(0).F32(0).F32(1).U16(t[0]).U16(t[1]).U16(t[2]).U16(0).U16(0).U16(0).U16(0).U16(0);
  b.End();
}

void Edges(CChunkBuilder& b, std::vector<std::array<WORD, 4>> edges) {
  b.U32Chunk("EDGN", static_cast<uint32_t>(edges.size())).Begin("EDGE");
  // Each 20-byte edge is two zero 32-bit words, then vertex 1, vertex 2, face 1 and face 2, then
  // one more zero word.
  for (const auto& e : edges) b.U32(0).U32(0).U16(e[0]).U16(e[1]).U16(e[2]).U16(e[3]).U32(0);
  b.End();
}

struct Malformed {
  const char* name;
  std::function<void(CChunkBuilder&)> body;
  // Every listed message must appear among the load's log entries; other messages may appear too.
  std::vector<std::string> messages;
};

TEST_F(ObjectFile, MalformedFilesAreRefusedWithTheirMessages) {
  // 0x02E8BA2F vertices of 88 bytes come to 2^32 + 40 bytes: 40 in 32 bits.
  const std::vector<Malformed> cases = {
      {"wrapping_vertex_count",
       [](CChunkBuilder& b) { b.U32Chunk("VRTN", 0x02E8BA2F).Begin("VERT").Raw(std::vector<uint8_t>(40)).End(); },
       {"ERROR! - Mesh::VERT incorrect length\n", "ERROR! - Can't Load Vertices: m\n"}},
      {"records_of_another_tag",
       [](CChunkBuilder& b) { b.U32Chunk("VRTN", 0).Begin("FACE").End(); },
       {"ERROR! - Found FACE, Mesh::VERT Expected (m)\n"}},
      {"faces_before_vertices", [](CChunkBuilder& b) { Faces(b, {{0, 1, 2}}); },
       {"ERROR! - Can't Load Faces: m\n"}},
      {"face_vertex_out_of_range",
       [](CChunkBuilder& b) {
         // Vertex index 3 is past the end of three vertices.
         Vertices(b, 3);
         Faces(b, {{0, 1, 3}});
       },
       {"ERROR! - Can't Load Faces: m\n"}},
      {"edges_before_faces",
       [](CChunkBuilder& b) {
         Vertices(b, 3);
         // The edge names face 0 while the mesh has no faces yet.
         Edges(b, {{0, 1, 0, 0xFFFF}});
       },
       {"ERROR! - Mesh::EDGE, Edge 0 Uses A Face Out Of Range (0 Faces): m\n",
        "ERROR! - Can't Load Edges: m\n"}},
      {"edge_second_face_out_of_range",
       [](CChunkBuilder& b) {
         Vertices(b, 3);
         Faces(b, {{0, 1, 2}});
         // Face 1 does not exist when only face 0 was loaded.
         Edges(b, {{0, 1, 0, 1}});
       },
       {"ERROR! - Mesh::EDGE, Edge 0 Uses A Face Out Of Range (1 Faces): m\n"}},
      {"edge_vertex_out_of_range",
       [](CChunkBuilder& b) {
         Vertices(b, 3);
         Faces(b, {{0, 1, 2}});
         // Vertex 3 is past the end of three vertices, even though the faces are valid.
         Edges(b, {{0, 3, 0, 0xFFFF}});
       },
       {"ERROR! - Can't Load Edges: m\n"}},
      {"one_box_with_the_size_of_two",
       [](CChunkBuilder& b) { b.Begin("BBOX").U32(1).Raw(std::vector<uint8_t>(360)).End(); },
       {"ERROR! - Bounding Box Chunk Wrong Size\n", "ERROR! - Can't Load Bounding Box: m\n"}},
      // 0x016C16C2 boxes of 180 bytes plus 4 come to 2^32 + 108 bytes: 108 in 32 bits.
      {"wrapping_box_count",
       [](CChunkBuilder& b) { b.Begin("BBOX").U32(0x016C16C2).Raw(std::vector<uint8_t>(104)).End(); },
       {"ERROR! - Bounding Box Chunk Wrong Size\n"}},
      {"more_surfaces_than_counted",
       [](CChunkBuilder& b) { b.U32Chunk("SRFN", 0).Begin("SURF").End(); },
       {"ERROR! - Mesh::SURF, More Surfaces Than Defined in Mesh::SRFN: m\n"}},
      {"flag_of_eight_bytes", [](CChunkBuilder& b) { b.Begin("BLND").U32(1).U32(1).End(); },
       {"ERROR! - Mesh::BLND incorrect length\n", "ERROR! - Can't Load IsBlended: m\n"}},
      {"shadow_bytes_left_over",
       [](CChunkBuilder& b) { b.Begin("SWVL").Begin("DSVV").Raw(std::vector<uint8_t>(100)).End().End(); },
       {"ERROR!!! - Incorrect Size Of SWVL Chunk: m\n",
        "ERROR! - Can't Load Shadow Volume Vertices: m\n"}},
      {"shadow_index_out_of_range",
       [](CChunkBuilder& b) {
         std::vector<Vertex> three(3);
         b.Begin("SWVL").Begin("DSVV").Raw(three.data(), sizeof(Vertex) * 3).End();
         // Index 3 is past the end of the three dynamic vertices.
         b.Begin("DSVI").U16(0).U16(3).End().End();
       },
       {"ERROR!!! - Shadow Volume Index 3 Out Of Range (3 Vertices): m\n"}},
      {"shadow_chunk_past_its_container",
       [](CChunkBuilder& b) { b.Begin("SWVL").Begin("DSVI", 400).U16(0).End().End(); },
       {"ERROR! - Can't Load Shadow Volume Vertices: m\n"}},
      {"older_vertices_without_records",
       [](CChunkBuilder& b) { b.U32Chunk("SVVN", 1).U32Chunk("BLND", 0); },
       {"ERROR! - Found BLND, Mesh::SVVR Expected (m)\n"}},
      {"file_size_past_the_end",
       [](CChunkBuilder& b) { b.U32Chunk("BLND", 0).Begin("XTRA", 64).End(); },
       {"ERROR! - Incorrect File Length: m\n"}},
  };
  // Covers the box cases too: one record in 4 + 360 bytes is the size of two timed records, and
  // the wrapping count has a 108-byte chunk.
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    CChunkBuilder file;
    file.Begin("ZKO6");
    c.body(file);
    file.End();
    WriteObject("m", file.Bytes());
    log.entries.clear();
    // Starts true, so only a load that reports failure passes the check below.
    bool loaded = true;
    Load("m", &loaded);
    EXPECT_FALSE(loaded);
    for (const std::string& message : c.messages)
      EXPECT_TRUE(Logged(message)) << message << "in\n" << log.TextAt(CEngineLog::kLevelError);
  }
}

// A long face run is read and checked piece by piece (a piece is 9362 faces): a face naming a
// vertex the mesh lacks is found wherever it lies, the mesh names it, and a run without one is
// taken whole.
TEST_F(ObjectFile, LongFaceRunsAreCheckedInEveryPiece) {
  constexpr int kFaces = 20000;
  // Cases: no bad face, the first face, the last of the first piece, the first of the second
  // piece, and the last face.
  for (const int bad : {-1, 0, 9361, 9362, kFaces - 1}) {
    SCOPED_TRACE(bad);
    std::vector<std::array<WORD, 3>> triangles(kFaces, {0, 1, 2});
    // {2, 3, 0} names vertex 3, but the file has only three vertices.
    if (bad >= 0) triangles[bad] = {2, 3, 0};
    CChunkBuilder file;
    file.Begin("ZKO6");
    Vertices(file, 3);
    Faces(file, triangles);
    file.End();
    WriteObject("long", file.Bytes());
    log.entries.clear();
    bool loaded = false;
    CMesh* mesh = Load("long", &loaded);
    EXPECT_EQ(loaded, bad < 0);
    if (bad < 0) {
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->GetNumberOfFaces(), UINT(kFaces));
    } else {
      const std::string errors = log.TextAt(CEngineLog::kLevelError);
      EXPECT_TRUE(Logged("ERROR! - Can't Load Faces: long\n")) << errors;
      const std::string named =
          "Face " + std::to_string(bad) + " Uses A Vertex Out Of Range (2, 3, 0 Of 3)";
      EXPECT_NE(errors.find(named), std::string::npos) << errors;
    }
  }
}

TEST_F(ObjectFile, WrongMagicAndMissingFileAreRefused) {
  CChunkBuilder file;
  // "ZKS6" is neither of the two object magics the loader accepts.
  file.Begin("ZKS6").U32Chunk("BLND", 0).End();
  WriteObject("scene", file.Bytes());
  bool loaded = true;
  Load("scene", &loaded);
  EXPECT_FALSE(loaded);
  // The message gives the full path, with a backslash before the file name, and the magic that was
  // found.
  EXPECT_TRUE(Logged("ERROR! - MESH::LoadMesh, Incorrect File - " +
                     std::string(scene->GetDirectory()) +
                     "Objects\\scene.zko, ZKO6 Or ZKO5 Header Expected But Found: ZKS6\n"));

  Load("absent", &loaded);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(Logged("ERROR! - MESH::LoadMesh, Can't Open File: " + std::string(scene->GetDirectory()) +
                     "Objects\\absent.zko\n"));
}

}  // namespace

namespace {

// The clone copies the mesh field by field: saved as an object file it must give the very bytes
// its original gives, so a field the clone forgets shows here.
TEST_F(ObjectFile, ACloneSavesTheSameBytesAsItsOriginal) {
  // A factory of the test's own, so that CreateSurface below has something to make surfaces with.
  CSurfaceFactory surfaces;
  context->ports.surfaceFactory.Set(&surfaces);
  // Boned before its shape is given, so that its shadow volume is built for a boned mesh.
  CMesh* original = AddMesh("twin");
  // Two bones are made, with bone 1 parented to bone 0.
  ASSERT_NE(original->CreateBones(2), nullptr);
  ASSERT_EQ(original->SetBoneParent(1, BONE_PARENT_ITEM_BONE, 0), 1u);
  original->SetUseBones(1);
  Shape(original, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  // Casting shadows is turned on together with a further flag bit, so the flags word is not a
  // default.
  original->SetFlags(CMesh::kFlagCastsShadow | 0x0100);
  original->SetPivot(CVector3(0.25f, 0.5f, 0.75f));
  original->SetVisibility(1, 0, 1);
  original->SetRotationOrder(3);
  original->SetIsBlended(1);
  CSurfaceInterface* surface = original->CreateSurface();
  ASSERT_NE(surface, nullptr);
  surface->SetName("skin");
  original->GetDissolveEnvelope()->SetValue(0.5f);
  // Each field set above ends up in the saved bytes, so a field the clone does not copy makes the
  // bytes differ.
  ASSERT_TRUE(Save(original));
  const std::vector<uint8_t> saved = FileBytes(ObjectPath("twin"));
  ASSERT_FALSE(saved.empty());

  CMeshInterface* clone = nullptr;
  ASSERT_EQ(original->Clone(&clone), 1u);
  // The clone has the same name, so its save overwrites the original's file at the same path, and
  // the two contents are compared.
  ASSERT_TRUE(Save(dynamic_cast<CMesh*>(clone)));
  EXPECT_EQ(FileBytes(ObjectPath("twin")), saved);
}

}  // namespace
