// An object file loaded into a mesh that already holds an object: the file's arrays replace the
// mesh's whole, a file that fails part-way leaves the mesh as it was, nothing built from the old
// object stays behind; and a mesh loaded by its path finds its textures beside the file.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "MeshFileBench.h"
#include "ProcessExitCatcher.h"
#include "files/ZKOMeshFileReader.h"
#include "spatial/MeshBoundVolume.h"
#include "spatial/MeshShadowVolume.h"

namespace {

// Two objects saved in the scene's "Objects" folder: "leaf", one open triangle with one surface,
// and "tetra", closed, with its shadow volume and two surfaces.
class ObjectReload : public SurfaceServices, public MeshFileBench {
 protected:
  ObjectReload() {
    ServeSurfaces(renderer);
    context->ports.meshShaders.Set(&shaders);
    CMesh* leaf = AddMesh("leaf");
    Shape(leaf, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    AddSurface(leaf, "face", {0, 1, 2});
    CMesh* tetra = Tetrahedron("tetra");
    AddSurface(tetra, "base", {0, 2, 1});
    AddSurface(tetra, "sides", {0, 1, 3, 0, 3, 2, 1, 2, 3});
    EXPECT_TRUE(Save(leaf));
    EXPECT_TRUE(Save(tetra));
  }

  static void AddSurface(CMesh* mesh, const char* name, std::vector<WORD> indices) {
    CSurfaceInterface* surface = mesh->CreateSurface();
    surface->SetName(name);
    surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
  }
  bool LoadInto(CMesh* mesh, const char* name) {
    return reader.GetObjectExporter()->LoadObjectFromDirectory(mesh, scene->GetDirectory(), name,
                                                               0);
  }
  static std::vector<std::string> SurfaceNames(CMesh* mesh) {
    std::vector<std::string> names;
    for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i)
      names.emplace_back(mesh->GetSurface(i)->GetName());
    return names;
  }
};

TEST_F(ObjectReload, TheFilesObjectReplacesTheOneTheMeshHolds) {
  struct Case {
    const char* first;
    const char* second;
    UINT vertices, faces, edges;
    std::vector<std::string> surfaces;
    CVector3 boxMax;
    bool shadowVolume;
  };
  const Case cases[] = {
      {"tetra", "leaf", 3, 1, 3, {"face"}, {1, 1, 0}, false},
      {"leaf", "tetra", 4, 4, 6, {"base", "sides"}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    CMesh* mesh = AddMesh((std::string(c.first) + "_" + c.second).c_str());
    ASSERT_TRUE(LoadInto(mesh, c.first)) << log.TextAt(CEngineLog::kLevelError);
    ASSERT_TRUE(LoadInto(mesh, c.second)) << log.TextAt(CEngineLog::kLevelError);
    EXPECT_EQ(mesh->GetNumberOfVertices(), c.vertices);
    EXPECT_EQ(mesh->GetNumberOfFaces(), c.faces);
    EXPECT_EQ(mesh->GetNumberOfEdges(), c.edges);
    EXPECT_EQ(SurfaceNames(mesh), c.surfaces);
    for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i)
      EXPECT_EQ(mesh->GetSurface(i)->GetParentMesh(0), mesh);
    auto* box = static_cast<CMeshBoundVolume*>(mesh->GetBoundVolume());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetNumberOfRecords(), 1u);
    EXPECT_EQ(box->GetRecord(0)->vecMax, c.boxMax);
    EXPECT_EQ(mesh->GetIsClosed(), c.shadowVolume ? 1u : 0u);
    EXPECT_EQ(mesh->GetShadowVolumeManager()->HasGeometry(), c.shadowVolume);
    EXPECT_NE(mesh->GetCollider(), nullptr);
  }
}

// What a mesh holds of its object, to compare before and after a load.
struct Held {
  UINT vertices, faces, edges;
  Vertex* vertexArray;
  Vertex firstVertex;
  std::vector<CSurfaceInterface*> surfaces;
  CMeshBoundVolumeInterface* box;
  CMeshShadowVolume* shadow;
  UINT shadowVertices, blended, closed;

  explicit Held(CMesh* mesh)
      : vertices(mesh->GetNumberOfVertices()),
        faces(mesh->GetNumberOfFaces()),
        edges(mesh->GetNumberOfEdges()),
        vertexArray(mesh->GetVertices()),
        firstVertex(*mesh->GetVertex(0)),
        box(mesh->GetBoundVolume()),
        shadow(mesh->GetShadowVolumeManager()),
        shadowVertices(shadow->GetNumberOfDynamicVertices()),
        blended(mesh->GetIsBlended()),
        closed(mesh->GetIsClosed()) {
    for (UINT i = 0; i < mesh->GetNumberOfSurfaces(); ++i) surfaces.push_back(mesh->GetSurface(i));
  }
  bool operator==(const Held& other) const {
    return vertices == other.vertices && faces == other.faces && edges == other.edges &&
           vertexArray == other.vertexArray &&
           std::memcmp(&firstVertex, &other.firstVertex, sizeof firstVertex) == 0 &&
           surfaces == other.surfaces && box == other.box && shadow == other.shadow &&
           shadowVertices == other.shadowVertices && blended == other.blended &&
           closed == other.closed;
  }
};

TEST_F(ObjectReload, AFileThatFailsPartWayLeavesTheMeshAsItWas) {
  std::vector<Vertex> moved = Corners({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 0, 1}});
  // New geometry that reads well, then the chunk that fails.
  const auto geometry = [&](CChunkBuilder& b) {
    b.U32Chunk("VRTN", 4).Begin("VERT").Raw(moved.data(), 4 * sizeof(Vertex)).End();
    b.U32Chunk("FACN", 1).Begin("FACE").F32(0).F32(0).F32(1);
    b.U16(0).U16(1).U16(2).U16(0).U16(0).U16(0).U16(0).U16(0).End();
    b.U32Chunk("VLME", 0);
  };
  struct Case {
    const char* name;
    std::function<void(CChunkBuilder&)> failing;
  };
  const Case cases[] = {
      {"flag of eight bytes", [](CChunkBuilder& b) { b.Begin("BLND").U32(1).U32(1).End(); }},
      {"second surface's index list shorter than its count",
       [](CChunkBuilder& b) {
         b.U32Chunk("SRFN", 2);
         b.Begin("SURF").Begin("NAME").Text("good", 256).End().End();
         b.Begin("SURF").Begin("NAME").Text("bad", 256).End();
         b.U32Chunk("INDN", 2).Begin("INDC").U16(1).End().End();
       }},
      {"shadow index past its vertices",
       [&](CChunkBuilder& b) {
         b.Begin("SWVL").Begin("DSVV").Raw(moved.data(), sizeof(Vertex)).End();
         b.Begin("DSVI").U16(1).End().End();
       }},
  };
  CMesh* mesh = AddMesh("held");
  ASSERT_TRUE(LoadInto(mesh, "tetra"));
  mesh->SetIsBlended(1);
  const Held before(mesh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChunkBuilder file;
    file.Begin("ZKO6");
    geometry(file);
    c.failing(file);
    file.End();
    WriteObject("broken", file.Bytes());
    EXPECT_FALSE(LoadInto(mesh, "broken"));
    EXPECT_TRUE(Held(mesh) == before);
    EXPECT_NE(mesh->GetCollider(), nullptr);
  }
  // Loaded by its path, the mesh keeps its name too.
  CZKOMeshFileReader files(&reader);
  context->ports.meshFiles.Set(&files);
  EXPECT_EQ(mesh->LoadObjectFile(ObjectPath("broken").c_str(), 0), 0u);
  EXPECT_STREQ(mesh->GetName(), "held");
  EXPECT_TRUE(Held(mesh) == before);
}

// The scripts' LoadMesh of a smaller object into a mesh that holds one: it loads (it used to stop
// the program as a file that cannot be read) and the mesh is drawn from its new vertices.
TEST_F(ObjectReload, LoadMeshTakesASmallerObjectIntoAMeshThatHoldsOne) {
  ProcessExitCatcher exits;
  context->dwInitialized = 0;  // the shutdown of a fatal path does nothing
  genericPass.makeBuffers = true;
  context->ports.genericPass.Set(&genericPass);
  CZKOMeshFileReader files(&reader);
  context->ports.meshFiles.Set(&files);
  CMesh* mesh = AddMesh("");
  for (const char* name : {"tetra", "leaf"}) {
    UINT loaded = 0;
    try {
      loaded = mesh->LoadMesh(ObjectPath(name).c_str(), 0, 0);
    } catch (const ProcessExited&) {
    }
    ASSERT_EQ(loaded, 1u) << name << ": "
                          << (exits.Boxes().empty() ? "" : exits.Boxes().back().text);
  }
  EXPECT_STREQ(mesh->GetName(), "leaf");
  EXPECT_EQ(mesh->GetNumberOfVertices(), 3u);
  auto* buffer = dynamic_cast<FakeMeshVertexBuffer*>(mesh->GetVertexBuffer(0));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->vertices.size(), 3u);
}

// Whatever was made from the old object is made again from the new one: the vertex buffer the
// mesh's shader draws (a clone keeps the old one as it was), the box where the mesh stands, and
// the matrices at the next pass, though the frame stays the same.
TEST_F(ObjectReload, NothingBuiltFromTheOldObjectStays) {
  shaders.passes = {{{SHADER_STREAM_MESH, nullptr}}};
  CMesh* mesh = AddMesh("held");
  ASSERT_TRUE(LoadInto(mesh, "leaf"));
  ASSERT_EQ(mesh->CreateShader("plain.ssh", nullptr, 0, 0), 1u);
  auto* oldBuffer = dynamic_cast<FakeMeshVertexBuffer*>(mesh->GetVertexBuffer(0));
  ASSERT_NE(oldBuffer, nullptr);
  CMeshInterface* clone = nullptr;
  ASSERT_EQ(mesh->Clone(&clone), 1u);
  mesh->SetPosition({10, 0, 0});
  mesh->PrepareMatrices(0.0f);
  mesh->UpdateHierarchy(0.0f);
  mesh->PrepareMatrices(1.0f);
  ASSERT_EQ(mesh->GetIsDynamic(), 0u) << "settled at frame 1";
  mesh->UpdateHierarchy(1.0f);

  ASSERT_TRUE(LoadInto(mesh, "tetra")) << log.TextAt(CEngineLog::kLevelError);
  auto* buffer = dynamic_cast<FakeMeshVertexBuffer*>(mesh->GetVertexBuffer(0));
  ASSERT_NE(buffer, nullptr);
  EXPECT_NE(buffer, oldBuffer);
  EXPECT_EQ(buffer->GetNumberOfVertices(), 4u);
  EXPECT_EQ(shaders.passes[0][0].pVertexBuffer, buffer);
  EXPECT_EQ(clone->GetVertexBuffer(0), oldBuffer);
  EXPECT_EQ(oldBuffer->GetNumberOfVertices(), 3u);
  EXPECT_EQ(oldBuffer->refills, 0);
  EXPECT_EQ(oldBuffer->references, 1) << "the clone's";

  CVector3 low, high;
  mesh->GetBoundingBox(0)->GetMinTransformed(&low);
  mesh->GetBoundingBox(0)->GetMaxTransformed(&high);
  EXPECT_EQ(low, CVector3(10, 0, 0));
  EXPECT_EQ(high, CVector3(11, 1, 1));

  mesh->PrepareMatrices(1.0f);
  EXPECT_EQ(mesh->GetIsDynamic(), 1u);
}

// A mesh loaded by its path looks for its textures in "Textures" beside the file; a mesh of a
// scene file, in "Textures" beside the scene.
TEST_F(ObjectReload, AnObjectLoadedByItsPathFindsItsTexturesBesideIt) {
  CZKOMeshFileReader files(&reader);
  context->ports.meshFiles.Set(&files);
  std::vector<Vertex> vertices = Corners({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  CChunkBuilder file;
  file.Begin("ZKO6").U32Chunk("VRTN", 3).Begin("VERT").Raw(vertices.data(), 3 * sizeof(Vertex));
  file.End().U32Chunk("SRFN", 1).Begin("SURF").Begin("NAME").Text("wood", 256).End();
  file.Begin("TCR0").Begin("TNAM").Text("wood.tga", 256).End();
  file.U32Chunk("TFLG", 1).U32Chunk("TOPC", 0).F32Chunk("TOPF", 1).End();
  file.End().U32Chunk("BLND", 0).End();
  mkdir((dir / "models").c_str(), 0755);
  {
    std::ofstream out(dir / "models/crate.zko", std::ios::binary);
    const std::vector<uint8_t> bytes = file.Bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  WriteObject("crate", file.Bytes());

  CMesh* byPath = AddMesh("");
  ASSERT_EQ(byPath->LoadObjectFile((dir / "models/crate.zko").c_str(), 0), 1u)
      << log.TextAt(CEngineLog::kLevelError);
  EXPECT_STREQ(byPath->GetName(), "crate");
  CMesh* ofScene = AddMesh("crate");
  ASSERT_TRUE(LoadInto(ofScene, "crate"));
  ASSERT_EQ(textures.made.size(), 2u);
  EXPECT_EQ(textures.made[0]->names[1], dir.Path() + "/models/Textures\\wood.tga");
  EXPECT_EQ(textures.made[1]->names[1], dir.Path() + "/Textures\\wood.tga");
}

}  // namespace
