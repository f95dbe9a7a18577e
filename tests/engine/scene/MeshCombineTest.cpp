/*
 * Exercises CMesh::Clone and CMesh::Merge on strip meshes built by MakeStrip and registered in a
 * SurfaceTestBench scene. The fixture points the mesh spatial port at a fake whose collision
 * manager is real, so merged meshes get colliders whose reference counts can be read. The clone
 * tests compare what the copy owns (arrays, surfaces, bones) with what it shares (vertex buffer,
 * collider). The merge tests check offsets of appended faces, edges and surface indices, refused
 * inputs that leave both meshes untouched, links to the taken-in mesh being cleared, and new
 * vertex buffers being made on the path the mesh was drawn on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeMeshShaderLibrary.h"
#include "FakeMeshSpatial.h"
#include "FakeMeshVertexBuffer.h"
#include "RecordingGenericPass.h"
#include "RecordingRenderingProfile.h"
#include "SurfaceTestBench.h"
#include "scene/Camera.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "spatial/Collider.h"
#include "spatial/CollisionManager.h"

namespace {

// A strip of quads along x: 2 * quads faces over (quads + 1) * 2 vertices, the edges between
// neighbouring faces, every face of unit normal +z.
struct Strip {
  // Filled column by column: column i holds vertex 2i at y = 0 and vertex 2i + 1 at y = 1.
  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<Edge> edges;
};

// For 2 quads this gives 6 vertices, 4 faces and 2 edges; extraVertices raises the vertex count
// without adding faces, as the merge tests need to get near the 16-bit index limit.
Strip MakeStrip(UINT quads, UINT extraVertices = 0) {
  Strip strip;
  for (UINT i = 0; i <= quads; ++i)
    for (float y : {0.0f, 1.0f}) {
      Vertex vertex{};
      vertex.vecPosition = {static_cast<float>(i), y, 0.0f};
      vertex.vecNormal = {0, 0, 1};
      vertex.vecTangent = {1, 0, 0};
      vertex.vecBiNormal = {0, 1, 0};
      strip.vertices.push_back(vertex);
    }
  // The extra vertices copy the top vertex of the last column, and no face or edge uses them.
  strip.vertices.resize(strip.vertices.size() + extraVertices, strip.vertices.back());
  for (UINT i = 0; i < quads; ++i) {
    // a and b are the bottom and top of column i, c and d those of column i + 1; the WORD casts
    // hold only while 2 * quads + 3 stays below 65536.
    const WORD a = static_cast<WORD>(2 * i), b = a + 1, c = a + 2, d = a + 3;
    for (Face face : {Face{}, Face{}}) {
      face.vecNormal = {0, 0, 1};
      face.wFaceIndex = static_cast<WORD>(strip.faces.size());
      // The face count alternates in parity, so each quad gets triangle (a, c, b) and then (b, c,
      // d), and wFaceIndex equals the face's place in the array.
      if (strip.faces.size() % 2 == 0) {
        face.wIndex1 = a, face.wIndex2 = c, face.wIndex3 = b;
      } else {
        face.wIndex1 = b, face.wIndex2 = c, face.wIndex3 = d;
      }
      strip.faces.push_back(face);
    }
    // The diagonal b-c is shared by the quad's two faces.
    Edge edge{};
    edge.wIndex1 = b;
    edge.wIndex2 = c;
    edge.wFace1 = static_cast<WORD>(2 * i);
    edge.wFace2 = static_cast<WORD>(2 * i + 1);
    strip.edges.push_back(edge);
  }
  return strip;
}

class MeshCombineTest : public ::testing::Test {
 protected:
  // The fake spatial port is given the collision manager, which logs to the bench's log, so meshes
  // reach it through the port.
  MeshCombineTest() : collisions(nullptr, &bench.log) {
    context->ports.meshSpatial.Set(&spatial);
    spatial.collisions = &collisions;
  }
  // The bench releases its scene after the fake is gone: the meshes go without it, as without
  // the spatial subsystem.
  ~MeshCombineTest() override { context->ports.meshSpatial.Reset(); }

  // Order matters: SetFaces checks corners against the vertices already set, and the edge owners
  // must point into the mesh's own face array, which exists only after SetFaces has run.
  CMesh* AddStripMesh(const char* name, UINT quads, UINT extraVertices = 0) {
    CMesh* mesh = bench.AddMesh(name);
    Strip strip = MakeStrip(quads, extraVertices);
    mesh->SetVertices(static_cast<UINT>(strip.vertices.size()), strip.vertices.data(), 0);
    mesh->SetFaces(static_cast<UINT>(strip.faces.size()), strip.faces.data());
    // Owners must be set for SetEdges to take the second face.
    for (Edge& edge : strip.edges) {
      edge.pOwner1 = mesh->GetFace(edge.wFace1);
      edge.pOwner2 = mesh->GetFace(edge.wFace2);
    }
    mesh->SetEdges(static_cast<UINT>(strip.edges.size()), strip.edges.data());
    return mesh;
  }

  // A surface over every face of the mesh, coloured so that similarity can be chosen.
  CSurface* AddSurface(CMesh* mesh, const char* name, float red) {
    auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
    surface->SetName(name);
    float color[3] = {red, 0.5f, 0.5f};
    surface->SetColor(color);
    std::vector<WORD> indices;
    for (UINT i = 0; i < mesh->GetNumberOfFaces(); ++i) {
      const Face* face = mesh->GetFace(i);
      indices.insert(indices.end(), {face->wIndex1, face->wIndex2, face->wIndex3});
    }
    surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    return surface;
  }

  // After faces are copied or appended, every owner pointer must be rebased onto the new array; an
  // edge whose wFace2 is 0xFFFF passes only if its pOwner2 is null, since GetFace returns null
  // past the end.
  static void ExpectOwnersFollowFaceNumbers(CMesh* mesh) {
    for (UINT i = 0; i < mesh->GetNumberOfEdges(); ++i) {
      const Edge* edge = mesh->GetEdge(i);
      EXPECT_EQ(edge->pOwner1, mesh->GetFace(edge->wFace1)) << "edge " << i;
      EXPECT_EQ(edge->pOwner2, mesh->GetFace(edge->wFace2)) << "edge " << i;
    }
  }

  // A linear search of the scene's mesh list, used to tell a clone that was added or a merged-away
  // mesh that was released.
  bool SceneHolds(CMesh* mesh) {
    for (UINT i = 0; i < bench.scene->GetNumberOfMeshes(); ++i)
      if (bench.scene->GetMesh(i) == mesh) return true;
    return false;
  }

  EngineContextScope context;
  // These outlive the scene, whose meshes drop their references to their buffers.
  std::unique_ptr<FakeMeshVertexBuffer> vertexBuffer;
  RecordingGenericPass generic;
  FakeVertexBufferStorage storage;
  FakeMeshShaderLibrary shaders;
  SurfaceTestBench bench;
  FakeMeshSpatial spatial;
  CCollisionManager collisions;
};

TEST_F(MeshCombineTest, CloneOwnsItsArraysButSharesVertexBufferAndCollider) {
  CMesh* other = AddStripMesh("other", 2);
  CMesh* mesh = AddStripMesh("box", 3);
  AddSurface(mesh, "skin", 1.0f);
  // A merge gives the mesh a collider; the vertex buffer comes afterwards.
  ASSERT_EQ(mesh->Merge(other, 0, nullptr, nullptr), 1u);
  ASSERT_NE(mesh->GetCollider(), nullptr);
  // The buffer wraps the merged array, 14 vertices (8 from three quads plus 6 from two), because a
  // merge would replace any earlier buffer.
  vertexBuffer = std::make_unique<FakeMeshVertexBuffer>("box", mesh->GetVertices(),
                                                        mesh->GetNumberOfVertices());
  FakeMeshVertexBuffer* buffer = vertexBuffer.get();
  mesh->SetGenericPathData(buffer);
  mesh->SetPosition(CVector3(1, 2, 3));

  CMeshInterface* cloneInterface = nullptr;
  ASSERT_EQ(mesh->Clone(&cloneInterface), 1u);
  auto* clone = dynamic_cast<CMesh*>(cloneInterface);
  ASSERT_NE(clone, nullptr);

  EXPECT_STREQ(clone->GetName(), "box");
  EXPECT_TRUE(SceneHolds(clone));
  EXPECT_EQ(clone->GetNumberOfVertices(), mesh->GetNumberOfVertices());
  EXPECT_EQ(clone->GetNumberOfFaces(), mesh->GetNumberOfFaces());
  EXPECT_EQ(clone->GetNumberOfEdges(), mesh->GetNumberOfEdges());
  EXPECT_NE(clone->GetVertices(), mesh->GetVertices());
  EXPECT_NE(clone->GetFace(0), mesh->GetFace(0));
  EXPECT_NE(clone->GetEdge(0), mesh->GetEdge(0));
  ExpectOwnersFollowFaceNumbers(clone);

  // Both the buffer and the collider go from one holder to two; the copy takes a reference rather
  // than its own object.
  EXPECT_EQ(clone->GetVertexBuffer(0), buffer);
  EXPECT_EQ(buffer->references, 2);
  EXPECT_EQ(clone->GetCollider(), mesh->GetCollider());
  EXPECT_EQ(mesh->GetCollider()->GetReferenceCount(), 2u);

  ASSERT_EQ(clone->GetNumberOfSurfaces(), 1u);
  EXPECT_NE(clone->GetSurface(0), mesh->GetSurface(0));
  // The copied surface belongs to the clone, not to the mesh it came from.
  EXPECT_EQ(dynamic_cast<CSurface*>(clone->GetSurface(0))->GetParentMeshObject(), clone);
  CVector3 position;
  clone->GetPosition(&position, 1);
  EXPECT_EQ(position, CVector3(1, 2, 3));

  // Releasing the clone gives back its shares only.
  clone->Release();
  EXPECT_EQ(buffer->references, 1);
  EXPECT_EQ(mesh->GetCollider()->GetReferenceCount(), 1u);
}

TEST_F(MeshCombineTest, CloneLinksBonesWithinItsOwnSkeleton) {
  CMesh* mesh = AddStripMesh("boned", 1);
  ASSERT_NE(mesh->CreateBones(3), nullptr);
  mesh->SetUseBones(1);
  ASSERT_EQ(mesh->SetBoneParent(1, BONE_PARENT_ITEM_BONE, 0), 1u);
  ASSERT_EQ(mesh->SetBoneParent(2, BONE_PARENT_ITEM_BONE, 1), 1u);
  mesh->GetBone(2)->SetFalloffType(5);

  CMeshInterface* cloneInterface = nullptr;
  ASSERT_EQ(mesh->Clone(&cloneInterface), 1u);
  auto* clone = dynamic_cast<CMesh*>(cloneInterface);
  ASSERT_EQ(clone->GetNumberOfBones(), 3u);
  // The parents point into the clone's own bone array, so the chain 0 <- 1 <- 2 carries over
  // without touching the original's bones.
  EXPECT_EQ(clone->GetBone(0)->GetParent(), nullptr);
  EXPECT_EQ(clone->GetBone(1)->GetParent(), clone->GetBone(0));
  EXPECT_EQ(clone->GetBone(2)->GetParent(), clone->GetBone(1));
  EXPECT_EQ(clone->GetBone(2)->GetFalloffType(), 5u);
}

TEST_F(MeshCombineTest, MergeAppendsWithOffsetsAndRenumbersFaces) {
  // 30,000 vertices each: the sum stays within the 16-bit limit.
  CMesh* mesh = AddStripMesh("left", 2, 30000 - 6);
  CMesh* other = AddStripMesh("right", 3, 30000 - 8);
  // The other's last edge has one face only.
  Edge* open = other->GetEdge(2);
  open->pOwner2 = nullptr;
  // 0xFFFF marks a missing second face; the merge must keep it as it is rather than add the face
  // offset to it.
  open->wFace2 = 0xFFFF;
  // Copied before the merge, because the other mesh is released by it.
  const std::vector<Face> otherFaces(other->GetFace(0), other->GetFace(0) + 6);
  const std::vector<Edge> otherEdges(other->GetEdge(0), other->GetEdge(0) + 3);
  CMatrix matrix;
  // 1.5707964 is a quarter turn; with points multiplied on the left, (1, 1, 0) turns to (-1, 1, 0)
  // and then moves to (9, 1, 0).
  matrix.SetRotateZ(1.5707964f);
  matrix.Move(10, 0, 0);

  ASSERT_EQ(mesh->Merge(other, 0, "joined", &matrix), 1u);

  EXPECT_STREQ(mesh->GetName(), "joined");
  EXPECT_EQ(mesh->GetNumberOfVertices(), 60000u);
  ASSERT_EQ(mesh->GetNumberOfFaces(), 10u);
  ASSERT_EQ(mesh->GetNumberOfEdges(), 5u);
  for (UINT i = 0; i < 6; ++i) {
    // Appended faces start at 4, this mesh's face count; vertex numbers shift by 30000 and edge
    // numbers by 2, this mesh's edge count.
    const Face* face = mesh->GetFace(4 + i);
    EXPECT_EQ(face->wIndex1, otherFaces[i].wIndex1 + 30000);
    EXPECT_EQ(face->wIndex3, otherFaces[i].wIndex3 + 30000);
    EXPECT_EQ(face->wEdge1, otherFaces[i].wEdge1 + 2);
    EXPECT_EQ(face->wFaceIndex, 4 + i) << "appended faces are numbered by their place";
  }
  for (UINT i = 0; i < 3; ++i) {
    const Edge* edge = mesh->GetEdge(2 + i);
    EXPECT_EQ(edge->wIndex1, otherEdges[i].wIndex1 + 30000);
    EXPECT_EQ(edge->wFace1, otherEdges[i].wFace1 + 4);
    // The third appended edge is the open one, checked below.
    if (i < 2) {
      EXPECT_EQ(edge->wFace2, otherEdges[i].wFace2 + 4);
    }
  }
  EXPECT_EQ(mesh->GetEdge(4)->wFace2, 0xFFFF);
  EXPECT_EQ(mesh->GetEdge(4)->pOwner2, nullptr);
  ExpectOwnersFollowFaceNumbers(mesh);

  // The other's vertex (1, 1, 0) turned a quarter about z and moved by 10 along x.
  const Vertex* moved = mesh->GetVertex(30000 + 3);
  EXPECT_NEAR(moved->vecPosition.x, 9.0f, 1e-4f);
  EXPECT_NEAR(moved->vecPosition.y, 1.0f, 1e-4f);
  EXPECT_NEAR(moved->vecNormal.z, 1.0f, 1e-5f);
  EXPECT_NEAR(moved->vecTangent.y, 1.0f, 1e-5f) << "directions turn without the translation";
  EXPECT_NEAR(moved->vecTangent.Length(), 1.0f, 1e-5f);
  // This mesh's own vertices stay where they were.
  EXPECT_EQ(mesh->GetVertex(3)->vecPosition, CVector3(1, 1, 0));

  EXPECT_FALSE(SceneHolds(other)) << "the merged mesh is released";
  EXPECT_NE(mesh->GetCollider(), nullptr);
}

TEST_F(MeshCombineTest, MergeRefusalsChangeNothing) {
  struct Case {
    const char* what;
    UINT ownQuads, ownExtra, otherQuads, otherExtra;
    bool otherBones;
    const char* message;
  };
  // "vertices": 40004 + 40004 exceeds 65535; "no faces": a strip of zero quads gives this mesh 6
  // vertices and no faces; "bones": the other mesh has a bone.
  const Case cases[] = {
      {"vertices", 1, 40000, 1, 40000, false, "The Number Of Vertices Is Too High"},
      {"no faces", 0, 4, 1, 0, false, "The Number Of Faces Is 0"},
      {"bones", 1, 0, 1, 0, true, "Bones"},
  };
  for (const Case& c : cases) {
    // Cleared so each case's message is searched for in its own entries only.
    bench.log.entries.clear();
    CMesh* mesh = AddStripMesh("mine", c.ownQuads, c.ownExtra);
    CMesh* other = AddStripMesh("theirs", c.otherQuads, c.otherExtra);
    if (c.otherBones) other->CreateBones(1);
    const UINT vertices = mesh->GetNumberOfVertices(), faces = mesh->GetNumberOfFaces();

    EXPECT_EQ(mesh->Merge(other, 0, "renamed", nullptr), 0u) << c.what;

    EXPECT_STREQ(mesh->GetName(), "mine") << c.what;
    EXPECT_EQ(mesh->GetNumberOfVertices(), vertices) << c.what;
    EXPECT_EQ(mesh->GetNumberOfFaces(), faces) << c.what;
    EXPECT_TRUE(SceneHolds(other)) << c.what;
    EXPECT_NE(bench.log.TextAt(CEngineLog::kLevelError).find(c.message), std::string::npos)
        << c.what;
  }
}

TEST_F(MeshCombineTest, MergeOfSelfIsRefused) {
  CMesh* mesh = AddStripMesh("alone", 1);
  EXPECT_EQ(mesh->Merge(mesh, 0, nullptr, nullptr), 0u);
  EXPECT_TRUE(SceneHolds(mesh));
  EXPECT_EQ(mesh->GetNumberOfFaces(), 2u);
}

// The merged-away mesh is freed: nothing may go on naming it, its own merger included when
// the merger hung from it.
TEST_F(MeshCombineTest, MergeLeavesNoLinkToTheMeshItTookIn) {
  CMesh* taken = AddStripMesh("taken", 1);
  CMesh* merger = AddStripMesh("merger", 1);
  CMesh* child = AddStripMesh("child", 1);
  CMesh* morphing = AddStripMesh("morphing", 1);
  auto* camera = new CCamera(&bench.renderer, &bench.log, bench.scene);
  bench.scene->AppendWorldObject(camera);
  // merger, child, morphing and camera all name taken, so the merge must clear each of these links
  // before taken is freed.
  merger->SetParentObject(taken);
  child->SetParentObject(taken);
  morphing->SetMorphTarget(taken);
  // SetIsMorph is accepted only once a morph target is set.
  morphing->SetIsMorph(1);
  camera->SetTarget(taken);
  for (CMesh* mesh : {merger, child, morphing}) mesh->PrepareMatrices(0.0f);

  ASSERT_EQ(merger->Merge(taken, 0, nullptr, nullptr), 1u);
  EXPECT_EQ(merger->GetParent(), nullptr);
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(morphing->GetMorphedTo(1), nullptr);
  EXPECT_EQ(morphing->GetIsMorph(), 0u);
  EXPECT_EQ(camera->GetTarget(), nullptr);
  // The next frame places them without the freed mesh.
  for (CMesh* mesh : {merger, child, morphing}) {
    mesh->PrepareMatrices(1.0f);
    mesh->UpdateHierarchy(1.0f);
  }
  camera->PrepareMatrices(1.0f);
  camera->UpdateHierarchy(1.0f);
}

TEST_F(MeshCombineTest, MergeSurfacesJoinSimilarOnesOrAppendShifted) {
  // With flags 0 every incoming surface is appended; with flags 1 one of the same colour is joined
  // into the existing surface, even though the names differ.
  for (UINT flags : {0u, 1u}) {
    CMesh* mesh = AddStripMesh("base", 1);
    CMesh* other = AddStripMesh("extra", 1);
    AddSurface(mesh, "grey", 0.5f);
    AddSurface(other, "also grey", 0.5f);
    AddSurface(other, "red", 1.0f);

    ASSERT_EQ(mesh->Merge(other, flags, nullptr, nullptr), 1u);

    auto surface = [&](UINT i) { return dynamic_cast<CSurface*>(mesh->GetSurface(i)); };
    if (flags == 0) {
      ASSERT_EQ(mesh->GetNumberOfSurfaces(), 3u);
      EXPECT_EQ(surface(0)->GetNumberOfIndices(), 6u);
      EXPECT_STREQ(surface(1)->GetName(), "also grey");
    } else {
      ASSERT_EQ(mesh->GetNumberOfSurfaces(), 2u) << "the similar surface joins the first";
      EXPECT_EQ(surface(0)->GetNumberOfIndices(), 12u);
      // Index 6 is the first joined index: the other's vertex 0, shifted past this mesh's four
      // vertices.
      EXPECT_EQ(surface(0)->GetIndices()[6], 0 + 4);
    }
    CSurface* red = surface(mesh->GetNumberOfSurfaces() - 1);
    EXPECT_STREQ(red->GetName(), "red");
    EXPECT_EQ(red->GetParentMeshObject(), mesh);
    // The appended surface's indices number the other's vertices after this mesh's four.
    EXPECT_EQ(red->GetIndices()[0], 0 + 4) << "flags " << flags;
  }
}

// Merging replaces the vertex array, so the buffers drawn from the old one go: the mesh must get
// new ones on the path it was drawn on, or it vanishes from the screen.
TEST_F(MeshCombineTest, MergedMeshIsDrawnAgainOnTheCodedPath) {
  // The fake pass makes a buffer each time it prepares a mesh and records the mesh, so the test
  // can see which meshes were prepared again.
  generic.makeBuffers = true;
  context->ports.genericPass.Set(&generic);
  CMesh* mesh = AddStripMesh("walls", 1);
  generic.PrepareMesh(mesh);  // as a mesh loaded without shaders is
  FakeMeshVertexBuffer* loaded = generic.buffers.back().get();
  CMesh* unprepared = AddStripMesh("built in code", 1);

  ASSERT_EQ(mesh->Merge(AddStripMesh("wall", 1), 1, nullptr, nullptr), 1u);
  ASSERT_EQ(unprepared->Merge(AddStripMesh("other", 1), 1, nullptr, nullptr), 1u);

  EXPECT_EQ(loaded->references, 0) << "the old buffer is released";
  // Recorded twice: once by the explicit prepare and once after the merge; the mesh never prepared
  // is not recorded.
  ASSERT_EQ(generic.meshes, (std::vector<CMesh*>{mesh, mesh}));
  EXPECT_EQ(mesh->GetVertexBuffer(0), generic.buffers.back().get());
  // Four vertices from each one-quad strip.
  EXPECT_EQ(generic.buffers.back()->GetNumberOfVertices(), 8u);
  EXPECT_EQ(unprepared->GetVertexBuffer(0), nullptr) << "a mesh never prepared is left so";

  // A rendering profile that prepared the mesh is told of its new geometry instead.
  RecordingRenderingProfile profile;
  // While a profile is set, the third merge goes to the profile and not to the generic pass; it is
  // cleared again before the local profile goes away.
  context->pRenderingProfile = &profile;
  ASSERT_EQ(mesh->Merge(AddStripMesh("third", 1), 1, nullptr, nullptr), 1u);
  context->pRenderingProfile = nullptr;
  EXPECT_EQ(profile.meshes, (std::vector<CMeshInterface*>{mesh}));
  EXPECT_EQ(generic.meshes.size(), 2u);
}

TEST_F(MeshCombineTest, MergedMeshWithAShaderBindsItsStreamsToTheNewBuffer) {
  bench.renderer.vertexBufferStorage = &storage;
  context->ports.meshShaders.Set(&shaders);
  // One pass with one mesh stream, which the shader path must bind to whatever buffer the mesh
  // holds.
  shaders.passes = {{{SHADER_STREAM_MESH, nullptr}}};
  CMesh* mesh = AddStripMesh("walls", 1);
  // Creating the shader makes the first buffer through the renderer's storage, the one the merge
  // must replace.
  ASSERT_EQ(mesh->CreateShader("wall.ssh", nullptr, 0, 0), 1u);
  FakeMeshVertexBuffer* first = storage.buffers.back().get();

  ASSERT_EQ(mesh->Merge(AddStripMesh("wall", 1), 1, nullptr, nullptr), 1u);

  EXPECT_EQ(first->references, 0);
  ASSERT_EQ(storage.buffers.size(), 2u);
  FakeMeshVertexBuffer* merged = storage.buffers.back().get();
  EXPECT_EQ(merged->GetNumberOfVertices(), 8u);
  EXPECT_EQ(mesh->GetVertexBuffer(0), merged);
  EXPECT_EQ(shaders.passes[0][0].pVertexBuffer, merged) << "no stream left on the freed buffer";
}

}  // namespace
