#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ChunkStreams.h"
#include "FakeMeshShaderLibrary.h"
#include "MeshFileBench.h"
#include "OctreeCells.h"
#include "ProcessExitCatcher.h"
#include "files/ZKSMeshExporter.h"
#include "files/ZKSSceneExporter.h"
#include "files/ZKShaderChunk.h"
#include "scene/Bone.h"
#include "scene/Scene.h"
#include "scene/Surface.h"
#include "spatial/Octree.h"

namespace {

class MeshChunk : public SurfaceServices, public MeshFileBench {
 protected:
  CZKSMeshExporter* Meshes() { return reader.GetMeshExporter(); }

  // The "MESH" chunk of the mesh; the object file goes beside it.
  std::vector<uint8_t> Write(CMesh* mesh, bool* written) {
    WrittenStream stream;
    UINT total = 0;
    *written = Meshes()->WriteMesh(mesh, stream.Stream(), total);
    std::vector<uint8_t> bytes = stream.Bytes();
    EXPECT_EQ(total, bytes.size());
    return bytes;
  }

  // Reads a "MESH" chunk (its tag included) into a new mesh of the scene.
  CMesh* Read(const std::vector<uint8_t>& bytes, bool* read) {
    CMesh* mesh = AddMesh("");
    MemoryChunkFile file(bytes);
    ChunkTag tag;
    *read = file.in.Tag(tag) && tag.Is("MESH") && Meshes()->ReadMesh(mesh, file.in, 0);
    *read = *read && file.in.AtEnd();
    return mesh;
  }

  // The names of the entries of a folder.
  static std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      found.insert(entry.path().filename().string());
    return found;
  }

  static void Key(CMotion* motion, UINT channel, float time, float value) {
    ASSERT_EQ(motion->GetChannel(channel)->AddKeyData(value, time, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0,
                                                       0, 0),
              1u);
    if (motion->GetNumberOfChannels() <= channel) motion->SetNumberOfChannels(channel + 1);
  }
};

// The sub-chunk tags of the "MESH" chunk at the start of `bytes`.
std::vector<std::string> SubChunkTags(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> tags;
  for (size_t at = 8; at + 8 <= bytes.size(); ) {
    tags.emplace_back(reinterpret_cast<const char*>(&bytes[at]), 4);
    // "MOTN" counts only its channels in its size word: 12 bytes of "CHNN" come first.
    const size_t extra = tags.back() == "MOTN" ? 12 : 0;
    at += 8 + U32At(bytes, at + 4) + extra;
  }
  return tags;
}

TEST_F(MeshChunk, PlainMeshWritesSevenSubChunksAndItsObjectFileAndReadsBack) {
  CMesh* saved = Tetrahedron("tetra");
  saved->SetPivot({1, 2, 3});
  saved->SetVisibility(0, 1, 0);
  saved->SetFlags(CMesh::kFlagCastsShadow);
  saved->GetDissolveEnvelope()->SetValue(0.25f);
  Key(saved->GetFirstMotion(), MOTION_POSITION_Y, 2, 7);
  bool written = false;
  const std::vector<uint8_t> bytes = Write(saved, &written);
  ASSERT_TRUE(written) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(SubChunkTags(bytes), (std::vector<std::string>{"NAME", "MOTN", "PRNT", "PIVT", "DISL",
                                                            "VSBL", "SWOP"}));
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
  EXPECT_FALSE(FileBytes(ObjectPath("tetra")).empty());

  bool read = false;
  CMesh* mesh = Read(bytes, &read);
  ASSERT_TRUE(read) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_STREQ(mesh->GetName(), "tetra");
  EXPECT_EQ(mesh->GetParentType(), 0u) << "no parent";
  EXPECT_EQ(*mesh->GetPivot(), (CVector3{1, 2, 3}));
  EXPECT_EQ(mesh->GetVisibleByCameras(), 0u);
  EXPECT_EQ(mesh->GetVisibleByRays(), 1u);
  EXPECT_EQ(mesh->GetFlags(), CMesh::kFlagCastsShadow);
  EXPECT_EQ(mesh->GetEnvDissolve()->GetValue(), 0.25f);
  EXPECT_EQ(mesh->GetFirstMotion()->GetNumberOfChannels(), MOTION_POSITION_Y + 1);
  EXPECT_EQ(mesh->GetFirstMotion()->GetChannel(MOTION_POSITION_Y)->GetNumberOfKeys(), 1u);
  // The geometry came from the object file as the name was read.
  EXPECT_EQ(mesh->GetNumberOfFaces(), 4u);
  EXPECT_EQ(mesh->GetCanCastShadowVolume(), 1u);
  EXPECT_NE(mesh->GetCollider(), nullptr);
  EXPECT_EQ(mesh->GetUseBones(), 0u);
  EXPECT_EQ(mesh->GetIsMorph(), 0u);
}

TEST_F(MeshChunk, BonesMorphingAndShaderRoundTrip) {
  FakeMeshShaderLibrary shaders;
  context->ports.meshShaders.Set(&shaders);
  CMesh* saved = Tetrahedron("rig");
  ASSERT_NE(saved->CreateBones(2), nullptr);
  for (UINT i = 0; i < 2; ++i) {
    CBone* bone = saved->GetBone(i);
    const float f = static_cast<float>(i + 1);
    bone->SetName(i == 0 ? "hip" : "knee");
    bone->SetScaleByLength(i);
    bone->SetFalloffType(i + 2);
    bone->SetActive(1);
    bone->SetStrength(f * 1.5f);
    bone->SetRange(f * 3);
    bone->SetRestLength(f);
    bone->SetRestRotation({0, f / 4, 0});
    bone->SetRestPosition({0, f, 0});
    Key(bone->GetMotion(), MOTION_HEADING, f, f);
  }
  saved->GetBone(0)->SetParentLink(0, 1);
  ASSERT_EQ(saved->SetBoneParent(1, BONE_PARENT_ITEM_BONE, 0), 1u);
  saved->SetUseBones(1);
  saved->SetMorphReference(5, 1);
  Key(saved->GetSecondMotion(), MOTION_SCALE_X, 4, 2);
  ShaderParameter parameters[2] = {{7, 0, "gloss"}, {9, 3, "tint"}};
  ASSERT_EQ(saved->CreateShader("metal.ssh", parameters, 2, 1), 1u);

  bool written = false;
  const std::vector<uint8_t> bytes = Write(saved, &written);
  ASSERT_TRUE(written) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(SubChunkTags(bytes),
            (std::vector<std::string>{"NAME", "MOTN", "BONN", "PRNT", "MORF", "PIVT", "DISL",
                                      "VSBL", "SWOP", "SHDR"}));

  bool read = false;
  CMesh* mesh = Read(bytes, &read);
  ASSERT_TRUE(read) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(mesh->GetNumberOfBones(), 2u);
  EXPECT_EQ(mesh->GetUseBones(), 1u);
  for (UINT i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CBone* want = saved->GetBone(i);
    CBone* bone = mesh->GetBone(i);
    EXPECT_STREQ(bone->GetName(), want->GetName());
    EXPECT_EQ(bone->GetParentNumber(), want->GetParentNumber());
    EXPECT_EQ(bone->GetParentLinkType(), want->GetParentLinkType());
    EXPECT_EQ(bone->GetScaleByLength(), want->GetScaleByLength());
    EXPECT_EQ(bone->GetFalloffType(), want->GetFalloffType());
    EXPECT_EQ(bone->GetActive(), 1u);
    EXPECT_EQ(bone->GetStrength(), want->GetStrength());
    EXPECT_EQ(bone->GetRange(), want->GetRange());
    EXPECT_EQ(bone->GetRestLength(), want->GetRestLength());
    EXPECT_EQ(bone->GetRestRotation(), want->GetRestRotation());
    EXPECT_EQ(bone->GetRestPosition(), want->GetRestPosition());
    EXPECT_EQ(bone->GetMotion()->GetChannel(MOTION_HEADING)->GetNumberOfKeys(), 1u);
  }
  // The skeleton is linked and its rest pose built: the knee's rest lies above the hip's.
  EXPECT_EQ(mesh->GetBone(1)->GetParent(), mesh->GetBone(0));
  EXPECT_EQ(mesh->GetBone(0)->GetParent(), nullptr);
  saved->CalculateBonesRestMatrices();
  EXPECT_EQ(*mesh->GetBone(1)->GetRestMatrix(0), *saved->GetBone(1)->GetRestMatrix(0));
  // Unlinked, the knee would rest at its own height of 2; the hip lifts it by about 1.
  EXPECT_GT(mesh->GetBone(1)->GetRestMatrix(0)->_42, 2.5f);
  EXPECT_EQ(mesh->GetNumberOfMorphTarget(), 5u);
  EXPECT_EQ(mesh->GetIsMorph(), 1u);
  EXPECT_EQ(mesh->GetSecondMotion()->GetChannel(MOTION_SCALE_X)->GetNumberOfKeys(), 1u);
  EXPECT_STREQ(mesh->GetShaderFileName(), "metal.ssh");
  EXPECT_EQ(mesh->GetUseShader(), 1u);
  EXPECT_EQ(mesh->GetManualShader(), 1u);
  UINT count = 0;
  const ShaderParameter* loaded = mesh->GetShaderParameters(&count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(loaded[1].dwValue, 9u);
  EXPECT_EQ(loaded[1].dwDynamicID, 3u);
  EXPECT_STREQ(loaded[1].szParameterName, "tint");
  ASSERT_EQ(shaders.createCalls.size(), 2u);
  EXPECT_EQ(shaders.createCalls[1].numberOfParameters, 2u);
}

TEST_F(MeshChunk, MeshWhoseObjectFileCannotBeSavedLeavesACompleteChunkAndFails) {
  CMesh* mesh = AddMesh("fan");
  Shape(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  bool written = true;
  const std::vector<uint8_t> bytes = Write(mesh, &written);
  EXPECT_FALSE(written);
  EXPECT_TRUE(Logged("- Can't Save ZKO Mesh: fan\n"));
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
}


// The scene file holds each mesh's place; each mesh's geometry comes back from its own object
// file, and the parent and morph links from one mesh to another are resolved.
TEST_F(MeshChunk, WholeSceneWithMeshesRoundTrips) {
  scene->SetName("level");
  CMesh* rock = Tetrahedron("rock");
  CMesh* leaf = AddMesh("leaf");
  Shape(leaf, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  leaf->SetParentObject(rock);
  leaf->SetMorphTarget(rock);
  ASSERT_EQ(leaf->SetIsMorph(1), 1u);
  rock->SetFlags(CMesh::kFlagCastsShadow);
  ASSERT_TRUE(reader.GetSceneExporter()->SaveScene(scene)) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_FALSE(FileBytes(ObjectPath("rock")).empty());
  EXPECT_FALSE(FileBytes(ObjectPath("leaf")).empty());

  CScene* loaded = nullptr;
  const bool read =
      reader.GetSceneExporter()->LoadScene(&loaded, (dir / "level.zks").c_str(), 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(read) << log.TextAt(CEngineLog::kLevelError);
  auto* loadedRock = dynamic_cast<CMesh*>(loaded->GetMeshByName("rock", 0));
  auto* loadedLeaf = dynamic_cast<CMesh*>(loaded->GetMeshByName("leaf", 0));
  ASSERT_NE(loadedRock, nullptr);
  ASSERT_NE(loadedLeaf, nullptr);
  EXPECT_EQ(loadedRock->GetNumberOfFaces(), 4u);
  EXPECT_EQ(loadedRock->GetNumberOfEdges(), 6u);
  EXPECT_EQ(loadedRock->GetCanCastShadowVolume(), 1u);
  EXPECT_NE(loadedRock->GetCollider(), nullptr);
  EXPECT_EQ(loadedLeaf->GetNumberOfVertices(), 3u);
  EXPECT_EQ(loadedLeaf->GetParent(), loadedRock);
  EXPECT_EQ(loadedLeaf->GetMorphTargetObject(), loadedRock);
  loaded->Release();
}

// Links the mesh refuses on loading, though the scene writer writes them, are left out of the
// loaded scene, each logged, and the scene loads.
class RefusedMeshLinks : public MeshChunk {
 protected:
  RefusedMeshLinks() {
    scene->SetName("level");
    ServeSurfaces(renderer);
  }
  ~RefusedMeshLinks() override {
    if (loaded != nullptr) loaded->Release();
  }

  // Saves the scene and loads it back into `loaded`; the log then holds only the loading.
  bool SaveAndLoad() {
    if (!reader.GetSceneExporter()->SaveScene(scene)) return false;
    log.entries.clear();
    return reader.GetSceneExporter()->LoadScene(&loaded, (dir / "level.zks").c_str(), 0);
  }
  CMesh* LoadedMesh(const char* name) {
    return dynamic_cast<CMesh*>(loaded->GetMeshByName(name, 0));
  }
  void ExpectLogged(std::initializer_list<const char*> lines) const {
    for (const char* line : lines)
      EXPECT_TRUE(Logged(line)) << line << "in\n" << log.TextAt(CEngineLog::kLevelError);
  }

  CScene* loaded = nullptr;
};

// A morph target with fewer vertices than its mesh since the mesh's vertices changed.
TEST_F(RefusedMeshLinks, AMorphTargetWithFewerVerticesIsLeftOut) {
  CMesh* rock = Tetrahedron("rock");
  CMesh* leaf = AddMesh("leaf");
  Shape(leaf, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  leaf->SetMorphTarget(rock);
  ASSERT_EQ(leaf->SetIsMorph(1), 1u);
  Shape(leaf, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}, {{0, 1, 2}});
  ASSERT_EQ(leaf->GetNumberOfVertices(), 5u);

  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  CMesh* loadedLeaf = LoadedMesh("leaf");
  ASSERT_NE(loadedLeaf, nullptr);
  EXPECT_EQ(loadedLeaf->GetMorphTargetObject(), nullptr);
  EXPECT_EQ(loadedLeaf->GetIsMorph(), 0u);
  EXPECT_EQ(loadedLeaf->GetNumberOfVertices(), 5u);
  ExpectLogged({"ERROR!!! - Can't Morph leaf To A Mesh With Fewer Vertices\n",
                "ERROR!!! - Morph Target 1 Of leaf Left Out\n"});
}

// Bone parents a LightWave scene gave that the mesh refused (closing a loop, out of range): the
// bones keep them as the scene numbered them, and the scene writer writes them so.
TEST_F(RefusedMeshLinks, BoneParentsTheMeshRefusedAreLeftOut) {
  CMesh* rock = Tetrahedron("rock");
  ASSERT_NE(rock->CreateBones(3), nullptr);
  const char* names[3] = {"hip", "knee", "toe"};
  for (UINT i = 0; i < 3; ++i) rock->GetBone(i)->SetName(names[i]);
  ASSERT_EQ(rock->SetBoneParent(0, BONE_PARENT_ITEM_BONE, 1), 1u);
  // As the LightWave reader leaves them when the mesh refuses them.
  rock->GetBone(1)->SetParentLink(0, BONE_PARENT_ITEM_BONE);
  rock->GetBone(2)->SetParentLink(9, BONE_PARENT_ITEM_BONE);
  rock->SetUseBones(1);

  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  CMesh* loadedRock = LoadedMesh("rock");
  ASSERT_NE(loadedRock, nullptr);
  ASSERT_EQ(loadedRock->GetNumberOfBones(), 3u);
  EXPECT_EQ(loadedRock->GetUseBones(), 1u);
  EXPECT_EQ(loadedRock->GetBone(0)->GetParent(), loadedRock->GetBone(1));
  for (UINT i : {1u, 2u}) {
    EXPECT_EQ(loadedRock->GetBone(i)->GetParent(), nullptr) << i;
    EXPECT_EQ(loadedRock->GetBone(i)->GetParentLinkType(), 0u) << i;
  }
  ExpectLogged({"ERROR!!! - CMesh::SetBoneParent, (rock) Bone 1 Can't Be Parented To Bone 0, It "
                "Would Close A Loop\n",
                "ERROR! - Bone 1 In rock Left Without Its Parent\n",
                "ERROR!!! - CMesh::SetBoneParent, (rock) Bone Number Out Of Range: 2, 9 Of 3\n",
                "ERROR! - Bone 2 In rock Left Without Its Parent\n"});
}

// A surface's indices are refused where they are set when they pass the mesh's vertices, but the
// vertices may be cut after them (the faces must still find theirs, the surfaces are not
// asked): the triangle past them is left out of the loaded surface, and the scene loads.
TEST_F(RefusedMeshLinks, TrianglesPastTheVerticesAreLeftOut) {
  CMesh* rock = AddMesh("rock");
  Shape(rock, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 2}},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  CSurfaceInterface* surface = rock->CreateSurface();
  surface->SetName("skin");
  WORD indices[] = {0, 2, 1, 1, 2, 4, 0, 1, 3};
  ASSERT_EQ(surface->SetIndices(9, indices), 1u);
  const std::vector<Vertex> kept(rock->GetVertices(), rock->GetVertices() + 4);
  ASSERT_EQ(rock->SetVertices(4, const_cast<Vertex*>(kept.data()), 1), 4u);

  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  CMesh* loadedRock = LoadedMesh("rock");
  ASSERT_NE(loadedRock, nullptr);
  ASSERT_EQ(loadedRock->GetNumberOfSurfaces(), 1u);
  auto* loadedSkin = dynamic_cast<CSurface*>(loadedRock->GetSurface(0));
  ASSERT_NE(loadedSkin, nullptr);
  EXPECT_EQ(std::vector<WORD>(loadedSkin->GetIndices(),
                              loadedSkin->GetIndices() + loadedSkin->GetIndexCount()),
            (std::vector<WORD>{0, 2, 1, 0, 1, 3}));
  EXPECT_EQ(loadedRock->GetNumberOfFaces(), 4u);
  ExpectLogged({"ERROR! - Surface::INDC, 1 Of 3 Triangles Past The 4 Vertices Left Out: rock, "
                "skin\n"});
}

// Faces and edges are reached in place (scripts get them from GetFace and GetEdge), past the
// checks of SetFaces and SetEdges: one that numbers a vertex or face the mesh lacks would be
// saved and refused by the loader, so the save is refused, naming it, and nothing is written.
TEST_F(RefusedMeshLinks, FacesAndEdgesNumberingWhatTheMeshLacksAreNotSaved) {
  CMesh* rock = Tetrahedron("rock");
  struct Case {
    const char* name;
    WORD* field;
    WORD value;
    const char* refusal;
  };
  const Case cases[] = {
      {"face vertex", &rock->GetFace(1)->wIndex3, 4,
       "ERROR!!! - Can't Save Object Of rock, Face 1 Uses A Vertex Out Of Range (0, 1, 4 Of 4)\n"},
      {"edge vertex", &rock->GetEdge(2)->wIndex2, 4,
       "ERROR!!! - Can't Save Object Of rock, Edge 2 Uses A Vertex Or Face Out Of Range\n"},
      {"edge's first face", &rock->GetEdge(3)->wFace1, 4,
       "ERROR!!! - Can't Save Object Of rock, Edge 3 Uses A Vertex Or Face Out Of Range\n"},
      {"edge's second face", &rock->GetEdge(0)->wFace2, 4,
       "ERROR!!! - Can't Save Object Of rock, Edge 0 Uses A Vertex Or Face Out Of Range\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD kept = *c.field;
    *c.field = c.value;
    log.entries.clear();
    EXPECT_FALSE(reader.GetSceneExporter()->SaveScene(scene));
    EXPECT_TRUE(Logged(c.refusal)) << log.TextAt(CEngineLog::kLevelError);
    EXPECT_FALSE(std::filesystem::exists(dir / "level.zks"));
    EXPECT_FALSE(std::filesystem::exists(ObjectPath("rock")));
    *c.field = kept;
  }
  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_NE(LoadedMesh("rock"), nullptr);
  EXPECT_EQ(LoadedMesh("rock")->GetNumberOfEdges(), 6u);
}

// The loader takes at most 16 shader parameters: a mesh shader with more would be saved and
// never read back, so the save is refused.
TEST_F(RefusedMeshLinks, AMeshShaderWithMoreParametersThanTheLoaderTakesIsNotSaved) {
  context->ports.meshShaders.Set(&shaders);
  CMesh* rock = Tetrahedron("rock");
  std::vector<ShaderParameter> parameters(CZKShaderChunk::kMaxParameters + 1);
  ASSERT_EQ(rock->CreateShader("metal.ssh", parameters.data(), 17, 1), 1u);
  EXPECT_FALSE(reader.GetSceneExporter()->SaveScene(scene));
  EXPECT_TRUE(Logged("Error When Saving ZKO - Can't Save Shader: rock\n"))
      << log.TextAt(CEngineLog::kLevelError);
  EXPECT_FALSE(std::filesystem::exists(dir / "level.zks"));

  ASSERT_EQ(rock->CreateShader("metal.ssh", parameters.data(), 16, 1), 1u);
  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_NE(LoadedMesh("rock"), nullptr);
  EXPECT_EQ(shaders.createCalls.back().numberOfParameters, 16u);
}

// The virtual file system opens names of at most 255 characters: a scene or object file whose
// path is longer would be written and never read back, so the save is refused.
TEST_F(RefusedMeshLinks, FilesTheLoaderCannotOpenAreNotSaved) {
  CMesh* rock = Tetrahedron("rock");
  const std::string directory = scene->GetDirectory();
  // Names that make the scene's or the object's path `length` characters long.
  const auto objectName = [&](size_t length) {
    return std::string(length - directory.size() - std::strlen("Objects\\.zko"), 'o');
  };
  const auto sceneName = [&](size_t length) {
    return std::string(length - directory.size() - std::strlen(".zks"), 's');
  };
  struct Case {
    std::string scene, mesh;
    const char* refusal;  // followed by the name; null: saved and read back
  };
  const Case cases[] = {
      {"level", objectName(255), nullptr},
      {"level", objectName(256), "ERROR!!! - Object File Name Too Long: "},
      {sceneName(255), "rock", nullptr},
      {sceneName(256), "rock", "- Scene File Name Too Long: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal != nullptr ? c.refusal : "saved");
    scene->SetName(c.scene.c_str());
    rock->SetName(c.mesh.c_str());
    log.entries.clear();
    const bool saved = reader.GetSceneExporter()->SaveScene(scene);
    const std::string path = directory + c.scene + ".zks";
    if (c.refusal != nullptr) {
      EXPECT_FALSE(saved);
      const std::string named = c.mesh == "rock" ? path : c.mesh;
      EXPECT_NE(log.TextAt(CEngineLog::kLevelError).find(c.refusal + named + "\n"),
                std::string::npos)
          << log.TextAt(CEngineLog::kLevelError);
      EXPECT_FALSE(std::filesystem::exists(c.mesh == "rock" ? path : ObjectPath(c.mesh.c_str())));
      continue;
    }
    ASSERT_TRUE(saved) << log.TextAt(CEngineLog::kLevelError);
    CScene* back = nullptr;
    EXPECT_TRUE(reader.GetSceneExporter()->LoadScene(&back, path.c_str(), 0))
        << log.TextAt(CEngineLog::kLevelError);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetNumberOfMeshes(), 1u);
    EXPECT_EQ(back->GetMesh(0)->GetNumberOfFaces(), 4u);
    back->Release();
  }
}

// An object file is named after its mesh, and the loader finds it by that name, its letters in
// either case (the file system lowers names). Meshes of one name write one file.
class MeshesOfOneName : public RefusedMeshLinks {
 protected:
  // A surface with indices and a material, as every saved surface has.
  static void GiveSkin(CMesh* mesh, std::vector<WORD> indices) {
    CSurfaceInterface* skin = mesh->CreateSurface();
    skin->SetName("skin");
    ASSERT_EQ(skin->SetIndices(static_cast<UINT>(indices.size()), indices.data()), 1u);
    D3DCOLORVALUE diffuse{1, 1, 1, 1}, specular{}, emissive{0, 0, 0, 1};
    CVector4 additional1(1, 0, 0, 0), additional2(0, 0, 1, 0);
    ASSERT_EQ(skin->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0),
              1u);
  }
};

// Where the geometry of two meshes of one name differs, the save is refused, naming them, and
// nothing on disk changes: neither would load with its own geometry. Under a name of its own the
// second mesh saves.
TEST_F(MeshesOfOneName, OtherGeometryUnderTheSameNameIsNotSaved) {
  CMesh* rock = Tetrahedron("rock");
  GiveSkin(rock, {0, 2, 1, 0, 1, 3});
  ASSERT_TRUE(reader.GetSceneExporter()->SaveScene(scene)) << log.TextAt(CEngineLog::kLevelError);
  const std::vector<uint8_t> sceneBytes = FileBytes(dir / "level.zks");
  const std::vector<uint8_t> rockBytes = FileBytes(ObjectPath("rock"));
  const std::set<std::string> objects = FolderNames(dir / "Objects");

  CMesh* other = AddMesh("");
  Shape(other, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  GiveSkin(other, {0, 2, 1});
  for (const char* name : {"rock", "ROCK"}) {
    SCOPED_TRACE(name);
    other->SetName(name);
    log.entries.clear();
    EXPECT_FALSE(reader.GetSceneExporter()->SaveScene(scene));
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
              std::string("ERROR!!! - Can't Save Object Of ") + name +
                  ": Mesh rock Saves Another Object Under That Name; They Differ In Vertices, "
                  "Bounding Box, Surface skin (Triangles), Shadow Volume\n" +
                  "- Can't Save World To: " + (dir / "level.zks") + "\n");
    EXPECT_TRUE(Logged(std::string("- Can't Save ZKO Mesh: ") + name + "\n"));
    EXPECT_EQ(FileBytes(dir / "level.zks"), sceneBytes);
    EXPECT_EQ(FileBytes(ObjectPath("rock")), rockBytes);
    EXPECT_EQ(FolderNames(dir / "Objects"), objects);
  }

  other->SetName("stone");
  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  for (const char* name : {"rock", "stone"}) {
    SCOPED_TRACE(name);
    CMesh* mesh = LoadedMesh(name);
    CMesh* saved = name[0] == 'r' ? rock : other;
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetNumberOfVertices(), 4u);
    EXPECT_EQ(mesh->GetVertex(1)->vecPosition, saved->GetVertex(1)->vecPosition);
    ASSERT_EQ(mesh->GetNumberOfSurfaces(), 1u);
    EXPECT_EQ(mesh->GetSurface(0)->GetNumberOfIndices(),
              saved->GetSurface(0)->GetNumberOfIndices());
  }
}

// The refusal names what the two objects differ in: the parts of the object, and a surface by its
// name with what in it differs. Once the second mesh is renamed, the next row's pair is the only
// one refused.
TEST_F(MeshesOfOneName, TheRefusalSaysWhatTheObjectsDifferIn) {
  const struct {
    const char* change;
    std::function<void(CMesh*)> apply;
    const char* differing;
  } cases[] = {
      {"a surface's colour",
       [](CMesh* mesh) {
         float red[3] = {1, 0, 0};
         mesh->GetSurface(0)->SetColor(red);
       },
       "Surface skin (Colour, Material)"},
      {"a surface's material level",
       [](CMesh* mesh) { mesh->GetSurface(0)->SetMaterialValue(MATERIAL_LUMINOSITY, 0.5f); },
       "Surface skin (Material)"},
      {"a surface's triangles",
       [](CMesh* mesh) {
         WORD indices[3] = {1, 2, 3};
         ASSERT_EQ(mesh->GetSurface(0)->SetIndices(3, indices), 1u);
       },
       "Surface skin (Triangles)"},
      {"a second surface",
       [](CMesh* mesh) {
         GiveSkin(mesh, {1, 2, 3});
         mesh->GetSurface(1)->SetName("moss");
       },
       "Number Of Surfaces, Surface moss"},
      {"a second surface of the same name",
       [](CMesh* mesh) { GiveSkin(mesh, {1, 2, 3}); },
       "Number Of Surfaces, Surface 2 skin"},
      {"the blending flag", [](CMesh* mesh) { mesh->SetIsBlended(1); }, "Blending Flag"},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const std::string name = "rock" + std::to_string(row++);
    for (CMesh* mesh : {Tetrahedron(name.c_str()), Tetrahedron(name.c_str())})
      GiveSkin(mesh, {0, 2, 1, 0, 1, 3});
    CMesh* second = dynamic_cast<CMesh*>(scene->GetMesh(scene->GetNumberOfMeshes() - 1));
    ASSERT_TRUE(reader.GetSceneExporter()->SaveScene(scene))
        << "the same twice: " << log.TextAt(CEngineLog::kLevelError);
    c.apply(second);
    log.entries.clear();
    EXPECT_FALSE(reader.GetSceneExporter()->SaveScene(scene));
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
              "ERROR!!! - Can't Save Object Of " + name + ": Mesh " + name +
                  " Saves Another Object Under That Name; They Differ In " + c.differing +
                  "\n- Can't Save World To: " + (dir / "level.zks") + "\n");
    second->SetName((name + "b").c_str());
  }
}

// Meshes of one name whose object files would hold the same bytes, as clones', share that one
// file: the save goes through, both load with its geometry, each in its own place, and the loaded
// pair saves again to the same file.
TEST_F(MeshesOfOneName, ClonesShareTheirObjectFile) {
  CMesh* rock = Tetrahedron("rock");
  GiveSkin(rock, {0, 2, 1, 0, 1, 3});
  CMeshInterface* copy = nullptr;
  ASSERT_EQ(rock->Clone(&copy), 1u);
  ASSERT_NE(copy, nullptr);
  Key(dynamic_cast<CMesh*>(copy)->GetFirstMotion(), MOTION_POSITION_X, 0, 5);

  ASSERT_TRUE(SaveAndLoad()) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(FolderNames(dir / "Objects"), (std::set<std::string>{"rock.zko"}));
  const std::vector<uint8_t> rockBytes = FileBytes(ObjectPath("rock"));
  ASSERT_EQ(loaded->GetNumberOfMeshes(), 2u);
  for (UINT i = 0; i < 2; ++i) {
    auto* mesh = dynamic_cast<CMesh*>(loaded->GetMesh(i));
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "rock");
    EXPECT_EQ(mesh->GetNumberOfFaces(), 4u);
    ASSERT_EQ(mesh->GetNumberOfSurfaces(), 1u);
    EXPECT_EQ(mesh->GetSurface(0)->GetNumberOfIndices(), 6);
    // The clone's own place is in the scene file.
    EXPECT_EQ(mesh->GetFirstMotion()->GetNumberOfChannels(), i == 0 ? 0u : MOTION_POSITION_X + 1);
  }

  log.entries.clear();
  EXPECT_TRUE(reader.GetSceneExporter()->SaveScene(loaded)) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(FileBytes(ObjectPath("rock")), rockBytes);
}

// The object writer refuses a mesh with an edge of three faces, after an earlier mesh's object
// was written: the scene file and every object file saved before stay byte for byte, nothing
// new is left beside them, and the scene still loads.
TEST_F(MeshChunk, ASaveThatFailsPartWayKeepsTheFilesSavedBefore) {
  scene->SetName("level");
  CMesh* rock = Tetrahedron("rock");
  ASSERT_TRUE(reader.GetSceneExporter()->SaveScene(scene)) << log.TextAt(CEngineLog::kLevelError);
  const std::vector<uint8_t> sceneBytes = FileBytes(dir / "level.zks");
  const std::vector<uint8_t> rockBytes = FileBytes(ObjectPath("rock"));
  ASSERT_FALSE(sceneBytes.empty());
  const std::set<std::string> before = FolderNames(dir.Path()),
                              objectsBefore = FolderNames(dir / "Objects");

  rock->SetIsBlended(1);
  CMesh* fan = AddMesh("fan");
  Shape(fan, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  EXPECT_FALSE(reader.GetSceneExporter()->SaveScene(scene));
  EXPECT_TRUE(Logged("- Can't Save ZKO Mesh: fan\n"));
  EXPECT_EQ(FileBytes(dir / "level.zks"), sceneBytes);
  EXPECT_EQ(FileBytes(ObjectPath("rock")), rockBytes);
  EXPECT_EQ(FolderNames(dir.Path()), before);
  EXPECT_EQ(FolderNames(dir / "Objects"), objectsBefore);

  CScene* loaded = nullptr;
  EXPECT_TRUE(reader.GetSceneExporter()->LoadScene(&loaded, (dir / "level.zks").c_str(), 0))
      << log.TextAt(CEngineLog::kLevelError);
  ASSERT_NE(loaded, nullptr);
  auto* loadedRock = dynamic_cast<CMesh*>(loaded->GetMeshByName("rock", 0));
  ASSERT_NE(loadedRock, nullptr);
  EXPECT_EQ(loadedRock->GetNumberOfFaces(), 4u);
  EXPECT_EQ(loadedRock->GetIsBlended(), 0u);
  EXPECT_EQ(loaded->GetMeshByName("fan", 0), nullptr);
  loaded->Release();
}

// A mesh with dynamic buffers is left out of the scene file, so the scene read back has one
// mesh fewer; the octree saved beside it numbers its meshes as the scene file does, and loads
// back into that scene with the static mesh in its cells.
TEST_F(MeshChunk, OctreeOfADynamicMeshBeforeAStaticOneLoadsIntoTheSavedScene) {
  scene->SetName("level");
  auto* cable = new CMesh(&renderer, &log, scene, 1);
  cable->SetName("cable");
  scene->AppendWorldObject(cable);
  Shape(cable, {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {2, 2, 3}},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  CMesh* rock = Tetrahedron("rock");
  // The test scene's own passes record only; the meshes run theirs as the build would. Cells of
  // 0.75 put the rock in no more cells than a mesh has room for.
  for (CMesh* mesh : {cable, rock}) {
    mesh->PrepareMatrices(0.0f);
    mesh->UpdateHierarchy(0.0f);
  }
  ASSERT_EQ(scene->BuildOctree(1.0f, 0), 1u);
  const std::set<UINT> rockCells = OctreeCellsListing(scene->GetOctree(), rock);
  ASSERT_FALSE(rockCells.empty());
  ASSERT_EQ(scene->SaveOctree(), 1u) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_TRUE(reader.GetSceneExporter()->SaveScene(scene)) << log.TextAt(CEngineLog::kLevelError);

  CScene* loaded = nullptr;
  ASSERT_TRUE(reader.GetSceneExporter()->LoadScene(&loaded, (dir / "level.zks").c_str(), 0))
      << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(loaded->GetNumberOfMeshes(), 1u);
  log.entries.clear();
  EXPECT_EQ(loaded->BuildOctree(1.0f, 0), 1u);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");
  EXPECT_TRUE(Logged("- Loading Octree File Finished\n"));
  ASSERT_NE(loaded->GetOctree(), nullptr);
  EXPECT_EQ(OctreeCellsListing(loaded->GetOctree(), loaded->GetMesh(0)), rockCells);
  loaded->Release();
}

// A "MESH" chunk around the given sub-chunks, for a mesh "m" whose object file exists.
class MalformedMeshChunk : public MeshChunk {
 protected:
  MalformedMeshChunk() {
    CChunkBuilder object;
    object.Begin("ZKO6").U32Chunk("BLND", 0).End();
    WriteObject("m", object.Bytes());
  }

  static std::vector<uint8_t> Mesh(const std::function<void(CChunkBuilder&)>& body,
                                   const char* name = "m") {
    CChunkBuilder b;
    b.Begin("MESH").Begin("NAME").Text(name, 256).End();
    body(b);
    b.End();
    return b.Bytes();
  }

  static void Motion(CChunkBuilder& b) { b.Begin("MOTN").U32Chunk("CHNN", 0).End(); }
};

TEST_F(MalformedMeshChunk, RefusedWithTheirMessages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"object_file_missing", Mesh([](CChunkBuilder&) {}, "nowhere"),
       {"ERROR! - Mesh - nowhere, Can't Load ZKO\n"}},
      {"too_many_bones", Mesh([](CChunkBuilder& b) { b.Begin("BONN").U32(100000).End(); }),
       {"ERROR! - MESH::BONN, Too Many Bones (100000): m\n", "ERROR! - Mesh - m, Can't Load Bones\n"}},
      {"bone_count_past_the_chunk",
       Mesh([](CChunkBuilder& b) { b.Begin("BONN").U32(2).Begin("BONE").End().End(); }),
       {"ERROR! - Can't Load Bone 1 In m\n"}},
      {"bone_strength_of_eight_bytes",
       Mesh([](CChunkBuilder& b) {
         b.Begin("BONN").U32(1).Begin("BONE").Begin("STRN").U32(0).U32(0).End().End().End();
       }),
       {"ERROR! - BONE::STRN Incorrect Size\n", "ERROR! - Bone, Can't Load Strength\n"}},
      {"morph_with_bytes_after_its_motion",
       Mesh([](CChunkBuilder& b) {
         b.Begin("MORF").U32(1);
         Motion(b);
         b.U32(0).End();
       }),
       {"ERROR! - MESH::MORF, Incorrect Chunk Size: m\n", "ERROR! - Mesh - m, Can't Load Morphing\n"}},
      {"dissolve_with_bytes_after_its_envelope",
       Mesh([](CChunkBuilder& b) { b.Begin("DISL").F32Chunk("ENVN", 0).U32(0).End(); }),
       {"ERROR! - Mesh::DISL Incorrect Size\n",
        "ERROR! - Mesh - m, Can't Load Disslove Envelope\n"}},
      {"pivot_of_eight_bytes", Mesh([](CChunkBuilder& b) { b.Begin("PIVT").F32(0).F32(0).End(); }),
       {"ERROR! - MESH::PIVT, Incorrect Chunk Size: m\n", "ERROR! - Mesh - m, Can't Load Pivot\n"}},
      {"too_many_shader_parameters",
       Mesh([](CChunkBuilder& b) {
         b.Begin("SHDR").Begin("NAME").Text("s.ssh", 256).End();
         b.Begin("PARM").Raw(std::vector<uint8_t>(17 * 64)).End().End();
       }),
       {"ERROR! - Not Enuff shader Parameteres Entries In Mesh Loader\n",
        "ERROR! - Mesh - m, Can't Load Shader\n"}},
      {"sub_chunk_past_the_mesh",
       Mesh([](CChunkBuilder& b) { b.Begin("XTRA", 50).End(); }),
       // Skipped by its size, the sub-chunk would end 58 bytes past the mesh's 272.
       {"ERROR! - Mesh - m, Incorrect Size Of Chunk Length And Read Data (330, 322 - 272)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.entries.clear();
    bool read = true;
    Read(c.bytes, &read);
    EXPECT_FALSE(read);
    for (const std::string& message : c.messages)
      EXPECT_TRUE(Logged(message)) << message << "in\n" << log.TextAt(CEngineLog::kLevelError);
  }
}

TEST_F(MalformedMeshChunk, ShadowOptionsKeepTheirLowWordAndEmptyBoneListLoads) {
  bool read = false;
  CMesh* mesh = Read(Mesh([](CChunkBuilder& b) {
                       b.U32Chunk("SWOP", 0x00010002);
                       b.Begin("BONN").U32(0).End();
                     }),
                     &read);
  ASSERT_TRUE(read) << log.TextAt(CEngineLog::kLevelError);
  EXPECT_EQ(mesh->GetFlags(), 2u);
  EXPECT_EQ(mesh->GetNumberOfBones(), 0u);
}

TEST_F(MalformedMeshChunk, EveryEntryOfTheBoneListIsReadAsABoneWhateverItsTag) {
  bool read = false;
  CMesh* mesh = Read(Mesh([](CChunkBuilder& b) {
                       b.Begin("BONN").U32(2);
                       b.Begin("LITE").Begin("NAME").Text("hip", 256).End().End();
                       b.Begin("BONE").Begin("NAME").Text("knee", 256).End().End();
                       b.End();
                     }),
                     &read);
  ASSERT_TRUE(read) << log.TextAt(CEngineLog::kLevelError);
  ASSERT_EQ(mesh->GetNumberOfBones(), 2u);
  EXPECT_STREQ(mesh->GetBone(0)->GetName(), "hip");
  EXPECT_STREQ(mesh->GetBone(1)->GetName(), "knee");
  EXPECT_EQ(mesh->GetUseBones(), 1u);
}

// A shader that cannot be made is logged under the name the failed creation left, and the
// mesh loads without it.
TEST_F(MalformedMeshChunk, MeshWhoseShaderCannotBeMadeLoadsWithoutIt) {
  FakeMeshShaderLibrary shaders;
  shaders.createSucceeds = false;
  context->ports.meshShaders.Set(&shaders);
  ProcessExitCatcher boxes;
  bool read = false;
  CMesh* mesh = Read(Mesh([](CChunkBuilder& b) {
                       b.Begin("SHDR").Begin("NAME").Text("broken.ssh", 256).End().End();
                     }),
                     &read);
  EXPECT_TRUE(read);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "ERROR! - Can't Create Shader: none\n");
  EXPECT_EQ(mesh->GetUseShader(), 0u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Can't Create Shader: broken.ssh");
}

TEST_F(MalformedMeshChunk, MeshWithoutNameHasNoGeometry) {
  CChunkBuilder b;
  b.Begin("MESH").Begin("PIVT").F32(1).F32(2).F32(3).End().End();
  bool read = false;
  CMesh* mesh = Read(b.Bytes(), &read);
  EXPECT_TRUE(read);
  EXPECT_EQ(mesh->GetNumberOfVertices(), 0u);
  EXPECT_EQ(*mesh->GetPivot(), (CVector3{1, 2, 3}));
}

}  // namespace
