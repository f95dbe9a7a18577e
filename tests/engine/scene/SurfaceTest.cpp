/*
 * Exercises the scene surface through a test bench that builds meshes and surfaces and stands in
 * for the index-buffer, texture, material and shader banks and the engine log, so each test can
 * count live references and read logged text after calling the surface. The cases follow a
 * surface's resources in turn: its index list and the buffer made from it, texture records grouped
 * into slots by kind, the material block written from colour, channel values and envelopes,
 * shaders, cloning, saving and release. Surfaces come from bench.Make. A test that releases one
 * itself first passes it through bench.Take, and clones are passed to bench.Adopt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakeEnvelopes.h"
#include "ProcessExitCatcher.h"
#include "SurfaceTestBench.h"
#include "winuser.h"

namespace {

// An envelope that tells when it is deleted.
class WatchedEnvelope final : public FakeEnvelope {
 public:
  // Keeps the caller's flag pointer. The flag must outlive the envelope, because the destructor
  // writes through it.
  explicit WatchedEnvelope(bool* deleted) : m_pDeleted(deleted) {}
  // Setting the flag here is how tests see whether the surface deleted an envelope it was handed,
  // whether that was on replacement, on refusal or on the surface's release.
  ~WatchedEnvelope() override { *m_pDeleted = true; }

 private:
  bool* m_pDeleted;
};

// Casts the record's image back to the bench's counted texture so tests can read its reference
// count, file names and flags. The static_cast does no check, so the image must have come from the
// bench's texture bank.
FakeCountedTexture* TextureOf(SurfaceTexture* record) {
  return static_cast<FakeCountedTexture*>(record->pTextureImage);
}

// Each test gets a fresh bench and a mesh "m" made by it. The member order matters: mesh is
// initialised from bench, so bench must be declared first.
class SurfaceTest : public ::testing::Test {
 protected:
  // Gives the surface a material with black diffuse and emissive colours at alpha 1, no specular,
  // and the diffuse level in the first additional vector's x. Later tests see colour writes scaled
  // by that level, and read it back from GetAdditionalMaterial1()->x.
  void GiveMaterial(CSurface* surface, float diffuseLevel) {
    D3DCOLORVALUE diffuse{0, 0, 0, 1}, specular{}, emissive{0, 0, 0, 1};
    CVector4 additional1{diffuseLevel, 0, 0, 0}, additional2{};
    surface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  }

  SurfaceTestBench bench;
  // Eight vertices and a second argument of 0. Its surfaces get static index buffers, while the
  // mesh made with 1 in the buffer test gets dynamic ones.
  CMesh* mesh = bench.AddMesh("m", 0, 8);
};

// Pins the defaults of an unnamed surface: no material, parent mesh, indices, texture or Fresnel
// envelope. It also pins the name limit: a 300-character name or shader file name makes the setter
// answer 255, and a null name answers 0.
TEST_F(SurfaceTest, ANewSurfaceIsEmptyAndNamesAreBounded) {
  CSurface* surface = bench.Make("");
  EXPECT_STREQ(surface->GetName(), "");
  // The parameter starts at 0.5, and the animation time starts at -1, the same value a clone is
  // reset to.
  EXPECT_EQ(surface->GetSurfaceParameter(), 0.5f);
  EXPECT_EQ(surface->GetAnimationTime(), -1.0f);
  EXPECT_EQ(surface->GetMaterial(0), nullptr);
  EXPECT_EQ(surface->GetParentMesh(0), nullptr);
  EXPECT_EQ(surface->GetNumberOfIndices(), 0);
  EXPECT_EQ(surface->GetTexture(1), nullptr);
  EXPECT_EQ(surface->GetFresnelEnvelope(), nullptr);
  const std::string longName(300, 'x');
  EXPECT_EQ(surface->SetName(longName.c_str()), 255u);
  EXPECT_EQ(surface->SetShaderFileName(longName.c_str(), 1), 255u);
  EXPECT_EQ(surface->SetName(nullptr), 0u);
}

// A count of 0 and a null pointer are each refused with 0, and the three indices set first stay.
TEST_F(SurfaceTest, SetIndicesRefusesNothingAndKeepsTheOldList) {
  CSurface* surface = bench.Make("s", mesh);
  WORD indices[] = {0, 1, 2};
  ASSERT_EQ(surface->SetIndices(3, indices), 1u);
  EXPECT_EQ(surface->SetIndices(0, indices), 0u);
  EXPECT_EQ(surface->SetIndices(3, nullptr), 0u);
  EXPECT_EQ(surface->GetNumberOfIndices(), 3);
  // Each refusal logs the same warning at error level, so the text holds it twice.
  EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - CSurface::SetIndices, (s) Can't Add Indices (NULL Pointer Or No "
                "Indices)\n"
                "WARNING!!! - CSurface::SetIndices, (s) Can't Add Indices (NULL Pointer Or No "
                "Indices)\n");
}

// Indices name vertices of the owning mesh. One past them is refused, as a face naming a missing
// vertex is, and the surface keeps its list and buffer: an object file could not be read back
// with it. A surface of no mesh has nothing to check against.
TEST_F(SurfaceTest, SetIndicesRefusesIndicesPastTheMeshsVertices) {
  // Four vertices, so 0 to 3 are valid and 4 is one past the end.
  CMesh* quad = bench.AddMesh("quad", 0, 4);
  // No vertex count is given, and the log later names 0 vertices for it.
  CMesh* empty = bench.AddMesh("empty");
  // The list each surface holds before the call under test. A refused call must leave exactly this
  // list.
  const std::vector<WORD> kept = {0, 1, 2, 2, 1, 3};
  struct Case {
    const char* name;
    CMesh* mesh;
    std::vector<WORD> indices;
    const char* refusal;  // null: accepted
  };
  // The log names the position of the first offending index, not its value alone. {0, 1, 4} fails
  // at position 2, and {3, 0xFFFF, 1} fails at position 1, so the highest WORD value is refused as
  // well.
  const Case cases[] = {
      {"all named", quad, {3, 2, 1, 0, 1, 2}, nullptr},
      {"one past", quad, {0, 1, 4}, "(s) Index 2 Uses Vertex 4, Past The 4 Vertices Of quad\n"},
      {"the highest number", quad, {3, 0xFFFF, 1},
       "(s) Index 1 Uses Vertex 65535, Past The 4 Vertices Of quad\n"},
      {"a mesh without vertices", empty, {0, 0, 0},
       "(s) Index 0 Uses Vertex 0, Past The 0 Vertices Of empty\n"},
      {"no mesh", nullptr, {7, 8, 9}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSurface* surface = bench.Make("s", c.mesh);
    std::vector<WORD> before = kept;
    // The empty mesh cannot take the kept list, because every index is past its 0 vertices. Its
    // surface therefore starts with no indices.
    if (c.mesh != empty) {
      ASSERT_EQ(surface->SetIndices(6, before.data()), 1u);
    }
    // The buffer and the count of made buffers are recorded, and the log is cleared, so the checks
    // below see only the effect of the call under test.
    CIndexBufferInterface* buffer = surface->GetIndexBuffer();
    const size_t made = bench.indexBuffers.made.size();
    bench.log.entries.clear();
    std::vector<WORD> indices = c.indices;
    const UINT result = surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    // Accepted lists replace the stored one and log nothing. This includes any list on a surface
    // with no mesh, such as {7, 8, 9}.
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, 1u);
      EXPECT_EQ(std::vector<WORD>(surface->GetIndices(),
                                  surface->GetIndices() + surface->GetIndexCount()),
                c.indices);
      EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError), "");
      continue;
    }
    EXPECT_EQ(result, 0u);
    // A refusal keeps the earlier list: the six kept indices, or none for the mesh without
    // vertices.
    const std::vector<WORD> expected = c.mesh != empty ? kept : std::vector<WORD>();
    EXPECT_EQ(std::vector<WORD>(surface->GetIndices(),
                                surface->GetIndices() + surface->GetIndexCount()),
              expected);
    // A refusal makes no new buffer and leaves the old one attached.
    EXPECT_EQ(surface->GetIndexBuffer(), buffer);
    EXPECT_EQ(bench.indexBuffers.made.size(), made);
    EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError),
              std::string("ERROR!!! - CSurface::SetIndices, ") + c.refusal);
  }
}

// The same two lists go to a surface of a static mesh and to one of a dynamic mesh. Three buffers
// are made in all: two for the static surface and one for the dynamic surface.
TEST_F(SurfaceTest, StaticBuffersAreRemadeAndDynamicOnesRewritten) {
  CSurface* still = bench.Make("still", mesh);
  CSurface* moving = bench.Make("moving", bench.AddMesh("dyn", 1, 8));
  WORD first[] = {0, 1, 2}, second[] = {2, 1, 0, 3, 4, 5};
  for (CSurface* surface : {still, moving}) {
    surface->SetIndices(3, first);
    surface->SetIndices(6, second);
  }
  // The static surface made a second buffer and gave the first back.
  ASSERT_EQ(bench.indexBuffers.made.size(), 3u);
  // made[0] was the static surface's first buffer, and its count of 0 shows it was released when
  // replaced. made[1] is its second buffer, tagged with the mesh and surface names; made[2]
  // belongs to "moving".
  EXPECT_EQ(bench.indexBuffers.made[0]->references, 0);
  EXPECT_EQ(still->GetIndexBuffer(), bench.indexBuffers.made[1].get());
  EXPECT_EQ(bench.indexBuffers.made[1]->meshOwner, "m");
  EXPECT_EQ(bench.indexBuffers.made[1]->surfaceOwner, "still");
  EXPECT_EQ(bench.indexBuffers.made[1]->dynamic, 0u);
  // The dynamic one kept its buffer and rewrote it.
  auto* dynamic = static_cast<FakeIndexBuffer*>(moving->GetIndexBuffer());
  EXPECT_EQ(dynamic->dynamic, 1u);
  // A single rewrite: the six indices of the second list went into the buffer made for the three
  // of the first.
  EXPECT_EQ(dynamic->rewrites, 1);
  EXPECT_EQ(dynamic->indices, std::vector<WORD>(second, second + 6));
  EXPECT_EQ(moving->GetNumberOfIndices(), 6);
}

// A dynamic surface's clone shares its index buffer: new indices of either go to a buffer of
// its own, and only a buffer held alone is rewritten in place.
TEST_F(SurfaceTest, NewIndicesOfASharedDynamicBufferGoToABufferOfTheirOwn) {
  CMesh* moving = bench.AddMesh("dyn", 1, 8);
  CSurface* original = bench.Make("s", moving);
  WORD first[] = {0, 1, 2}, second[] = {2, 1, 0}, third[] = {1, 2, 0};
  original->SetIndices(3, first);
  CSurface* clone = original->Clone(moving);
  // The clone is handed to the bench, as every clone in these tests is.
  bench.Adopt(clone);
  auto* shared = static_cast<FakeIndexBuffer*>(original->GetIndexBuffer());
  ASSERT_EQ(clone->GetIndexBuffer(), shared);

  // The clone holds a second reference to the shared buffer, so its new list gets a buffer of its
  // own. The shared buffer keeps the first list, and its count falls back to 1.
  clone->SetIndices(3, second);
  EXPECT_NE(clone->GetIndexBuffer(), shared);
  EXPECT_EQ(shared->indices, std::vector<WORD>(first, first + 3));
  EXPECT_EQ(shared->references, 1);
  EXPECT_EQ(static_cast<FakeIndexBuffer*>(clone->GetIndexBuffer())->indices,
            std::vector<WORD>(second, second + 3));
  // The original now holds the buffer alone, so its list is rewritten in place and the buffer
  // pointer stays the same.
  original->SetIndices(3, third);
  EXPECT_EQ(original->GetIndexBuffer(), shared);
  EXPECT_EQ(shared->indices, std::vector<WORD>(third, third + 3));
}

// With a failing buffer bank the call answers 0 and leaves no buffer. The surface still reports
// three indices, so the list is kept even though no buffer could be made.
TEST_F(SurfaceTest, AnIndexBufferThatCannotBeMadeIsLogged) {
  CSurface* surface = bench.Make("s", mesh);
  bench.indexBuffers.fail = true;
  WORD indices[] = {0, 1, 2};
  EXPECT_EQ(surface->SetIndices(3, indices), 0u);
  EXPECT_EQ(surface->GetIndexBuffer(), nullptr);
  EXPECT_EQ(surface->GetNumberOfIndices(), 3);
  EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError), "ERROR! - Can't Create Index Buffer\n");
}

TEST_F(SurfaceTest, TextureKindsSelectTheirSlotAndImage) {
  struct KindCase {
    UINT kind;
    const char* expectedName;  // what GetTextureFileName answers for the kind afterwards
    // A pointer to the slot's getter, called on each fresh surface to find the record that the
    // kind must have filled.
    SurfaceTexture* (CSurface::*slot)();
  };
  // Several kinds share a slot: 7, 8, 9 and 11 go to material texture 1, and 17, 15, 10 and 16 go
  // to material texture 2. Kinds 21 and 22 get a record but answer no file name.
  const KindCase cases[] = {
      {1, "k1.png", &CSurface::GetColor0Texture},
      {2, "k2.png", &CSurface::GetColor1Texture},
      {13, "k13.png", &CSurface::GetNormalTexture},
      {7, "k7.png", &CSurface::GetMaterialTexture1},
      {8, "k8.png", &CSurface::GetMaterialTexture1},
      {9, "k9.png", &CSurface::GetMaterialTexture1},
      {11, "k11.png", &CSurface::GetMaterialTexture1},
      {17, "k17.png", &CSurface::GetMaterialTexture2},
      {15, "k15.png", &CSurface::GetMaterialTexture2},
      {10, "k10.png", &CSurface::GetMaterialTexture2},
      {16, "k16.png", &CSurface::GetMaterialTexture2},
      {21, nullptr, &CSurface::GetReflectionTexture},
      {22, nullptr, &CSurface::GetRefractionTexture},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    CSurface* surface = bench.Make("s");
    const std::string name = "k" + std::to_string(c.kind) + ".png";
    ASSERT_EQ(surface->SetTexture(c.kind, name.c_str()), 1u);
    SurfaceTexture* record = (surface->*c.slot)();
    ASSERT_NE(record, nullptr);
    // GetTexture(kind) must hand back the very record the slot getter returns, not a copy.
    EXPECT_EQ(surface->GetTexture(c.kind), record);
    if (c.expectedName != nullptr)
      EXPECT_STREQ(surface->GetTextureFileName(c.kind), c.expectedName);
    else
      EXPECT_EQ(surface->GetTextureFileName(c.kind), nullptr);
    // Each new record starts with opacity on, an opacity value of 1 and a matrix whose _11 is 1.
    EXPECT_EQ(record->wOpacity, 1);
    EXPECT_EQ(record->fOpacityValue, 1.0f);
    EXPECT_EQ(record->mtxMatrix._11, 1.0f);
  }
  CSurface* surface = bench.Make("s");
  // Kind 3 takes no texture. The set answers 0 and leaves neither a record nor a name.
  EXPECT_EQ(surface->SetTexture(3, "x.png"), 0u);
  EXPECT_EQ(surface->GetTexture(3), nullptr);
  EXPECT_EQ(surface->GetTextureFileName(3), nullptr);
}

TEST_F(SurfaceTest, KindsOfOneSlotShareItsTexture) {
  CSurface* surface = bench.Make("s");
  surface->SetTexture(1, "colour.png");
  FakeCountedTexture* single = TextureOf(surface->GetColor0Texture());
  // Kind 12 joins the colour 0 slot, so one new two-image texture replaces the single-image one,
  // which is released.
  surface->SetTexture(12, "alpha.png");
  FakeCountedTexture* pair = TextureOf(surface->GetColor0Texture());
  EXPECT_EQ(single->references, 0) << "the replaced texture goes back";
  EXPECT_EQ(pair->names[0], "colour.png");
  EXPECT_EQ(pair->names[4], "alpha.png");
  EXPECT_STREQ(surface->GetTextureFileName(12), "alpha.png");

  surface->SetTexture(13, "normal.png");
  surface->SetTexture(20, "height.png");
  // Kind 20 turns the normal slot's texture into a normal map. Asking kind 20 for its file name
  // answers the normal map's file, not the height map's.
  EXPECT_TRUE(TextureOf(surface->GetNormalTexture())->normalMap);
  EXPECT_STREQ(surface->GetTextureFileName(20), "normal.png");

  // Material texture 2's kinds ignore material texture 1.
  surface->SetTexture(7, "diffuse.png");
  EXPECT_EQ(surface->GetTextureFileName(17), nullptr);
  // Kind 8 added to kind 7's slot makes one packed texture from both files. The bank's last packed
  // bytes are all 255, and its load-all call was reached.
  surface->SetTexture(8, "gloss.png");
  FakeCountedTexture* packed = TextureOf(surface->GetMaterialTexture1());
  EXPECT_EQ(packed->names[1], "diffuse.png");
  EXPECT_EQ(packed->names[2], "gloss.png");
  EXPECT_EQ(bench.textures.packedBytes.back(), (std::array<BYTE, 4>{255, 255, 255, 255}));
  EXPECT_GT(bench.textures.loadAllCalls, 0);
}

// The colour and normal slots hold one texture of up to two images: the transparency (kind 12)
// or height map (kind 20) joins the first image's file, whatever the bank calls the texture.
TEST_F(SurfaceTest, SecondImagesJoinTheFirstImagesFile) {
  bench.textures.bankNames = true;
  struct SlotCase {
    UINT first, second;
    SurfaceTexture* (CSurface::*slot)();
    bool normalMap;
  };
  const SlotCase slots[] = {{1, 12, &CSurface::GetColor0Texture, false},
                            {13, 20, &CSurface::GetNormalTexture, true}};
  // The files the slot's texture was made from ("" for none), or "empty".
  auto files = [](CSurface* surface, const SlotCase& c) -> std::string {
    SurfaceTexture* record = (surface->*c.slot)();
    if (record == nullptr) return "empty";
    const FakeCountedTexture* texture = TextureOf(record);
    EXPECT_EQ(texture->normalMap, c.normalMap);
    // The first file, a plus sign, then the second file. Either side is blank when that image is
    // absent, as in "new.png+".
    return texture->names[1] + "+" + texture->names[4];
  };
  for (const SlotCase& c : slots) {
    SCOPED_TRACE(c.second);
    CSurface* surface = bench.Make("with first");
    ASSERT_EQ(surface->SetTexture(c.first, "Maps\\first.png"), 1u);
    ASSERT_EQ(surface->SetTexture(c.second, "second.png"), 1u);
    EXPECT_EQ(files(surface, c), "Maps\\first.png+second.png");
    EXPECT_EQ(surface->SetTexture(c.second, "other.png"), 1u) << "again, over a two-image texture";
    EXPECT_EQ(files(surface, c), "Maps\\first.png+other.png");
    EXPECT_EQ(surface->SetTexture(c.first, "new.png"), 1u);
    EXPECT_EQ(files(surface, c), "new.png+other.png") << "a new first image keeps the second";
    EXPECT_EQ(surface->SetTexture(c.second, nullptr), 1u);
    EXPECT_EQ(files(surface, c), "new.png+") << "dropping the second keeps the first alone";

    CSurface* alone = bench.Make("without first");
    ASSERT_EQ(alone->SetTexture(c.second, "second.png"), 1u);
    EXPECT_EQ(files(alone, c), "+second.png") << "the second image alone";
    EXPECT_EQ(alone->SetTexture(c.first, "first.png"), 1u);
    EXPECT_EQ(files(alone, c), "first.png+second.png");
    // Dropping the first image and setting the second again returns the slot to a second image
    // alone. The next drop then leaves nothing.
    alone->SetTexture(c.first, nullptr);
    alone->SetTexture(c.second, "second.png");
    EXPECT_EQ(alone->SetTexture(c.second, nullptr), 1u);
    EXPECT_EQ(files(alone, c), "empty") << "dropping the only image empties the slot";
  }
  // Each pass leaves one live texture, "new.png+" on the "with first" surface, and none on
  // "alone". Two passes therefore leave two.
  EXPECT_EQ(bench.textures.LiveReferences(), 2) << "every replaced texture went back";
}

// A copy makes every image again from the source's files, over the textures it held: two-image
// textures from their two files (the height map with its normal map), and what the source lacks
// leaves the copy.
TEST_F(SurfaceTest, ACopyMakesItsTexturesFromTheSourcesFiles) {
  bench.textures.bankNames = true;
  auto files = [](SurfaceTexture* record) -> std::string {
    if (record == nullptr) return "empty";
    return TextureOf(record)->names[1] + "+" + TextureOf(record)->names[4];
  };
  CSurface* source = bench.Make("source");
  source->SetTexture(1, "colour.png");
  source->SetTexture(12, "alpha.png");
  source->SetTexture(13, "normal.png");
  source->SetTexture(20, "height.png");
  source->SetTexture(7, "diffuse.png");
  CSurface* copy = bench.Make("copy");
  // The copy starts with stale second images on its colour and normal slots, and with a colour 1
  // texture that the source lacks. The copy must replace or drop each of these.
  copy->SetTexture(12, "stale.png");
  copy->SetTexture(20, "stale.png");
  copy->SetTexture(2, "second.png");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);  // the second copy goes over the first one's two-image textures
    ASSERT_EQ(copy->CopyMaterialFrom(source), 1u);
    EXPECT_EQ(files(copy->GetColor0Texture()), "colour.png+alpha.png");
    EXPECT_EQ(files(copy->GetNormalTexture()), "normal.png+height.png");
    // The source has no colour 1 texture, so the copy's is dropped rather than kept.
    EXPECT_EQ(files(copy->GetColor1Texture()), "empty");
    EXPECT_STREQ(copy->GetTextureFileName(7), "diffuse.png");
  }
  // With the source's second images dropped, a further copy leaves only the first images on both
  // slots.
  source->SetTexture(12, nullptr);
  source->SetTexture(20, nullptr);
  copy->CopyMaterialFrom(source);
  EXPECT_EQ(files(copy->GetColor0Texture()), "colour.png+");
  EXPECT_EQ(files(copy->GetNormalTexture()), "normal.png+");
}

TEST_F(SurfaceTest, EmptyingSlotsGivesTheirTexturesBack) {
  CSurface* surface = bench.Make("s");
  surface->SetTexture(7, "diffuse.png");
  surface->SetTexture(2, "second.png");
  // Emptying kind 7's slot answers 0 because no channel image is left, yet the record is still
  // removed.
  EXPECT_EQ(surface->SetTexture(7, nullptr), 0u) << "no channel image left";
  EXPECT_EQ(surface->GetMaterialTexture1(), nullptr);
  EXPECT_EQ(surface->SetTexture(2, nullptr), 1u);
  EXPECT_EQ(surface->GetColor1Texture(), nullptr);
  // Zero live references after both slots are emptied shows that each texture was released.
  EXPECT_EQ(bench.textures.LiveReferences(), 0);
  // A bank that fails changes nothing.
  surface->SetTexture(1, "colour.png");
  // With a failing bank the set answers 0, and the old colour file is still reported.
  bench.textures.fail = true;
  EXPECT_EQ(surface->SetTexture(1, "other.png"), 0u);
  EXPECT_STREQ(surface->GetTextureFileName(1), "colour.png");
}

TEST_F(SurfaceTest, EmptyingAnImageSequenceReleasesEveryFrame) {
  CSurface* surface = bench.Make("s");
  surface->SetTexture(1, "seq_000.png");
  SurfaceTexture* record = surface->GetColor0Texture();
  // The single image's reference is dropped by hand because the frames built below take its place.
  // The record then points at frame 1 as its current image, while names come from frame 0.
  TextureOf(record)->Release();  // the sequence's frames replace the single image
  record->dwSourceKind = SURFACE_TEXTURE_SEQUENCE;
  record->dwNumberOfFrames = 3;
  record->pFrames = new CTextureInterface*[3];
  for (int i = 0; i < 3; ++i)
    record->pFrames[i] = bench.textures.CreateTexture(("f" + std::to_string(i)).c_str(), 0);
  record->pTextureImage = record->pFrames[1];
  EXPECT_STREQ(surface->GetTextureFileName(1), "f0") << "names come from the first frame";
  // Three live references, one per frame. The current image, which is frame 1, adds none of its
  // own.
  ASSERT_EQ(bench.textures.LiveReferences(), 3);
  // Emptying the slot releases all three frames and removes the record.
  surface->SetTexture(1, nullptr);
  EXPECT_EQ(surface->GetColor0Texture(), nullptr);
  EXPECT_EQ(bench.textures.LiveReferences(), 0);
}

TEST_F(SurfaceTest, ReleaseGivesBackEverythingTheSurfaceHolds) {
  // Taken from the bench so that this test alone drives the surface's release.
  CSurface* surface = bench.Take(bench.Make("s", mesh));
  WORD indices[] = {0, 1, 2};
  surface->SetIndices(3, indices);
  GiveMaterial(surface, 1.0f);
  // Seven kinds, each in a slot of its own, give seven live textures.
  for (UINT kind : {1u, 2u, 13u, 7u, 17u, 21u, 22u}) surface->SetTexture(kind, "t.png");
  bool envelopesDeleted[2] = {};
  surface->SetMaterialEnvelope(CSurface::CHANNEL_COLOR_RED, new WatchedEnvelope(&envelopesDeleted[0]));
  surface->SetMaterialEnvelope(CSurface::CHANNEL_REFLECTION,
                               new WatchedEnvelope(&envelopesDeleted[1]));
  ASSERT_EQ(bench.textures.LiveReferences(), 7);

  // An AddRef and Release pair leaves the count where it was, so the first lone Release below must
  // free nothing.
  surface->AddRef();
  surface->Release();
  EXPECT_EQ(bench.materials.live, 1) << "a reference is still held";
  // Dropping the last reference gives back the textures, the index buffer and the material,
  // deletes both envelopes, and logs an info line naming the surface and its mesh.
  surface->Release();
  EXPECT_EQ(bench.textures.LiveReferences(), 0);
  EXPECT_EQ(bench.indexBuffers.LiveReferences(), 0);
  EXPECT_EQ(bench.materials.live, 0);
  EXPECT_TRUE(envelopesDeleted[0]);
  EXPECT_TRUE(envelopesDeleted[1]);
  EXPECT_NE(bench.log.TextAt(CEngineLog::kLevelInfo).find("- (CSurface) Releasing s Of m\n"),
            std::string::npos);
}

TEST_F(SurfaceTest, ReplacingAMaterialGivesTheOldOneBack) {
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 0.8f);
  // Three hundred colour and luminosity changes, then a second material creation. Only one
  // material may be live after each, so every replaced material was given back.
  for (int i = 0; i < 300; ++i) {
    float color[3] = {1, 0.5f, static_cast<float>(i) / 300};
    surface->SetColor(color);
    surface->SetMaterialValue(CSurface::CHANNEL_LUMINOSITY, 0.25f);
  }
  EXPECT_EQ(bench.materials.live, 1);
  GiveMaterial(surface, 0.8f);
  EXPECT_EQ(bench.materials.live, 1);
}

TEST_F(SurfaceTest, ColourFromBlackKeepsTheDiffuseLevel) {
  // The colour starts at 0: the level comes from the material's diffuse level, not a division.
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 0.8f);
  float color[3] = {1, 0.5f, 0.25f};
  // Colour (1, 0.5, 0.25) times the level 0.8 gives a diffuse colour of (0.8, 0.4, 0.2), with
  // alpha left at 1.
  surface->SetColor(color);
  const D3DMATERIAL9* block = surface->GetMaterial(0)->GetD3DMaterial();
  EXPECT_FLOAT_EQ(block->Diffuse.r, 0.8f);
  EXPECT_FLOAT_EQ(block->Diffuse.g, 0.4f);
  EXPECT_FLOAT_EQ(block->Diffuse.b, 0.2f);
  EXPECT_EQ(block->Diffuse.a, 1.0f);
  // The green channel reads back the colour's 0.5, not the scaled 0.4.
  EXPECT_EQ(surface->GetMaterialValue(CSurface::CHANNEL_COLOR_GREEN), 0.5f);

  // Then a colour channel scales by the stored colour; a zero one by the level again.
  surface->SetMaterialValue(CSurface::CHANNEL_COLOR_GREEN, 1.0f);
  // Setting green to 1 makes the diffuse green 1 times 0.8, which is 0.8.
  EXPECT_FLOAT_EQ(surface->GetMaterial(0)->GetD3DMaterial()->Diffuse.g, 0.8f);
  float black[3] = {0, 0, 0};
  surface->SetColor(black);
  // A black stored colour gives nothing to scale by, so the level is used again: 0.5 times 0.8 is
  // 0.4, and the result is finite.
  surface->SetMaterialValue(CSurface::CHANNEL_COLOR_BLUE, 0.5f);
  EXPECT_TRUE(std::isfinite(surface->GetMaterial(0)->GetD3DMaterial()->Diffuse.b));
  EXPECT_FLOAT_EQ(surface->GetMaterial(0)->GetD3DMaterial()->Diffuse.b, 0.4f);

  // With a colour 0 texture only the colour is kept.
  CSurface* decal = bench.Make("d", mesh);
  GiveMaterial(decal, 0.8f);
  decal->SetTexture(1, "c.png");
  decal->SetColor(color);
  // With a kind 1 texture the diffuse red is 0 after the colour is set, yet the colour itself is
  // stored, and its blue reads 0.25.
  EXPECT_EQ(decal->GetMaterial(0)->GetD3DMaterial()->Diffuse.r, 0.0f);
  EXPECT_EQ(decal->GetColor()[2], 0.25f);
}

TEST_F(SurfaceTest, MaterialChannelsLandWhereTheyLive) {
  struct ChannelCase {
    UINT channel;
    float value;
    bool activeAfter;
  };
  // Each channel reads back what was written. Channels 3, 4 and 8 stay inactive with these values
  // (0.05, 1.0 and 0.0), and the rest become active.
  const ChannelCase cases[] = {{1, 0.7f, true},  {2, 0.3f, true},  {3, 0.05f, false},
                               {4, 1.0f, false}, {5, 0.2f, true},  {6, 0.5f, true},
                               {8, 0.0f, false}, {9, 0.6f, true},  {10, 0.1f, true}};
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 1.0f);
  float white[3] = {1, 1, 1};
  surface->SetColor(white);
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.channel);
    surface->SetMaterialValue(c.channel, c.value);
    EXPECT_FLOAT_EQ(surface->GetMaterialValue(c.channel), c.value);
    EXPECT_EQ(surface->IsMaterialChannelActive(c.channel), c.activeAfter);
  }
  const D3DMATERIAL9* block = surface->GetMaterial(0)->GetD3DMaterial();
  // The colour is white, so the block gets plain copies: channel 2 goes to specular green, 9 to
  // emissive blue, and 3 to the power.
  EXPECT_FLOAT_EQ(block->Specular.g, 0.3f);
  EXPECT_FLOAT_EQ(block->Emissive.b, 0.6f);
  EXPECT_FLOAT_EQ(block->Power, 0.05f);
  // Channel 7 was never set, so it reads 0 and is inactive.
  EXPECT_EQ(surface->GetMaterialValue(7), 0.0f);
  EXPECT_FALSE(surface->IsMaterialChannelActive(7));
  // All nine writes still leave a single live material.
  EXPECT_EQ(bench.materials.live, 1);
}

// The diffuse channel reads the level it is set to, not the Diffuse red: every value read and
// written back, as the surface editor and scripts do, leaves the surface as it was, whatever its
// colour. (A red of 0 once read back as a level of 0: the surface turned black.)
TEST_F(SurfaceTest, EveryValueReadAndWrittenBackLeavesTheSurfaceAsItWas) {
  struct LevelCase {
    const char* name;
    float color[3];
    bool texture;
  };
  const LevelCase cases[] = {{"orange", {0.8f, 0.5f, 0.25f}, false},
                             {"blue green, no red", {0.0f, 0.8f, 0.4f}, false},
                             {"under a colour texture", {0.8f, 0.5f, 0.25f}, true}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSurface* surface = bench.Make(c.name, mesh);
    GiveMaterial(surface, 1.0f);
    if (c.texture) {
      ASSERT_EQ(surface->SetTexture(1, "colour.png"), 1u);
    }
    float color[3] = {c.color[0], c.color[1], c.color[2]};
    surface->SetColor(color);
    surface->SetMaterialValue(CSurface::CHANNEL_DIFFUSE, 0.5f);
    surface->SetMaterialValue(CSurface::CHANNEL_LUMINOSITY, 0.25f);
    const D3DCOLORVALUE diffuse = surface->GetMaterial(0)->GetD3DMaterial()->Diffuse;
    // Green is 0.5 times the colour's green, or a flat 0.5 under a colour texture.
    EXPECT_FLOAT_EQ(diffuse.g, c.texture ? 0.5f : 0.5f * c.color[1]);
    // Three rounds of reading each channel from diffuse to translucency and writing it back, so
    // drift in any one would build over the rounds.
    for (int round = 0; round < 3; ++round)
      for (UINT channel = CSurface::CHANNEL_DIFFUSE; channel <= CSurface::CHANNEL_TRANSLUCENCY; ++channel)
        surface->SetMaterialValue(channel, surface->GetMaterialValue(channel));
    EXPECT_FLOAT_EQ(surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), 0.5f);
    const D3DCOLORVALUE after = surface->GetMaterial(0)->GetD3DMaterial()->Diffuse;
    EXPECT_FLOAT_EQ(after.r, diffuse.r);
    EXPECT_FLOAT_EQ(after.g, diffuse.g);
    EXPECT_FLOAT_EQ(after.b, diffuse.b);
    // Diffuse is active by the red it draws.
    EXPECT_EQ(surface->IsMaterialChannelActive(CSurface::CHANNEL_DIFFUSE), diffuse.r > 0.0f);
  }
}

TEST_F(SurfaceTest, OpacityDrivesTheTransparentFlagAndEnvelopesLockChannels) {
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 1.0f);
  // A value of 0.5 sets the transparent flag and 1 clears it, so the channel behaves as opacity.
  surface->SetMaterialValue(CSurface::CHANNEL_TRANSPARENCY, 0.5f);
  EXPECT_EQ(surface->GetFlags() & SURFACE_FLAG_TRANSPARENT, SURFACE_FLAG_TRANSPARENT);
  surface->SetMaterialValue(CSurface::CHANNEL_TRANSPARENCY, 1.0f);
  EXPECT_EQ(surface->GetFlags() & SURFACE_FLAG_TRANSPARENT, 0);

  bool replacedDeleted = false, fresnelDeleted = false;
  surface->SetMaterialEnvelope(CSurface::CHANNEL_REFLECTION, new WatchedEnvelope(&replacedDeleted));
  // Replacing the reflection envelope deletes the earlier one.
  surface->SetMaterialEnvelope(CSurface::CHANNEL_REFLECTION, new FakeEnvelope());
  EXPECT_TRUE(replacedDeleted);
  // The Fresnel channel has no envelope: the one handed over is not kept.
  surface->SetMaterialEnvelope(CSurface::CHANNEL_FRESNEL_EXPONENT,
                               new WatchedEnvelope(&fresnelDeleted));
  EXPECT_TRUE(fresnelDeleted);
  EXPECT_EQ(surface->GetMaterialEnvelope(CSurface::CHANNEL_FRESNEL_EXPONENT), nullptr);
  // The envelope locks the channel: setting 0.9 leaves the read value at 0, yet the channel
  // reports active.
  surface->SetMaterialValue(CSurface::CHANNEL_REFLECTION, 0.9f);
  EXPECT_EQ(surface->GetMaterialValue(CSurface::CHANNEL_REFLECTION), 0.0f);
  EXPECT_TRUE(surface->IsMaterialChannelActive(CSurface::CHANNEL_REFLECTION));
}

TEST_F(SurfaceTest, AMaterialTheBankRefusesLeavesTheOldOne) {
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 1.0f);
  CMaterialInterface* before = surface->GetMaterial(0);
  bench.materials.fail = true;
  // Records the message boxes shown while it lives. Exactly one is expected below.
  ProcessExitCatcher catcher;
  surface->SetMaterialValue(CSurface::CHANNEL_TRANSPARENCY, 0.5f);
  // The refused material leaves the old one in place and the transparent flag unset, even though
  // 0.5 would otherwise set it.
  EXPECT_EQ(surface->GetMaterial(0), before);
  EXPECT_EQ(surface->GetFlags() & SURFACE_FLAG_TRANSPARENT, 0);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  EXPECT_EQ(catcher.Boxes()[0].caption, "Error When Creating Material");
  EXPECT_EQ(catcher.Boxes()[0].text, "Can't Create Material");

  // Creation with null colours answers 0, leaves no material at all (none live), and logs an error
  // naming the surface.
  EXPECT_EQ(surface->CreateMaterial(nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(surface->GetMaterial(0), nullptr);
  EXPECT_EQ(bench.materials.live, 0);
  EXPECT_NE(bench.log.TextAt(CEngineLog::kLevelError).find("ERROR! - Can't Create Material For s\n"),
            std::string::npos);
}

TEST_F(SurfaceTest, ShadersAreCreatedOrReplacedByNone) {
  int fakeShader = 0;
  auto* shader = reinterpret_cast<CShader*>(&fakeShader);
  CSurface* surface = bench.Make("s", mesh);
  bench.shaders.shaderToGive = shader;
  ShaderParameter parameters[2] = {};
  EXPECT_EQ(surface->CreateShader("a.ssh", parameters, 2, 1), 1u);
  EXPECT_EQ(surface->GetShader(), shader);
  EXPECT_STREQ(surface->GetShaderFileName(), "a.ssh");
  // A shader made from a file is kept by AssignShader(nullptr), which answers 1. The bench counts
  // one reset of the default state.
  EXPECT_EQ(surface->AssignShader(nullptr), 1u) << "a manual shader is kept";
  EXPECT_EQ(bench.shaders.defaultStateResets, 1);
  // A null parameter list with a count of 5 asks the bank for 0 parameters.
  EXPECT_EQ(surface->CreateShader("b.ssh", nullptr, 5, 1), 1u);
  EXPECT_EQ(bench.shaders.requestedParameterCounts.back(), 0u) << "no parameters, no count";

  bench.shaders.shaderToGive = nullptr;
  ProcessExitCatcher catcher;
  // A bank that gives no shader makes creation answer 0, set the file name to "none", leave no
  // shader, and show one stop-icon box naming the file.
  EXPECT_EQ(surface->CreateShader("broken.ssh", nullptr, 0, 0), 0u);
  EXPECT_STREQ(surface->GetShaderFileName(), "none");
  EXPECT_EQ(surface->GetShader(), nullptr);
  ASSERT_EQ(catcher.Boxes().size(), 1u);
  EXPECT_EQ(catcher.Boxes()[0].caption, "Error While Creating Shader");
  EXPECT_EQ(catcher.Boxes()[0].text, "Can't Create Shader: broken.ssh");
  EXPECT_EQ(catcher.Boxes()[0].type, UINT(MB_OK | MB_ICONSTOP));
}

TEST_F(SurfaceTest, AssignShaderAsksTheChooserOrTheDefault) {
  int fakeShader = 0;
  CSurface* surface = bench.Make("s", mesh);
  // A chooser is asked, and its answer of 1 is returned.
  EXPECT_EQ(surface->AssignShader([](CSurfaceInterface*) { return 1u; }), 1u);
  // Without a chooser the default is asked. With no default shader set, assignment answers 0.
  EXPECT_EQ(surface->AssignShader(nullptr), 0u) << "the default gave no shader";
  bench.shaders.defaultShader = reinterpret_cast<CShader*>(&fakeShader);
  // Once a default exists, assignment answers 1, sets program 1 and leaves the file name "none".
  EXPECT_EQ(surface->AssignShader(nullptr), 1u);
  EXPECT_EQ(surface->GetShaderProgram(), 1u);
  EXPECT_STREQ(surface->GetShaderFileName(), "none");
}

TEST_F(SurfaceTest, ACloneSharesResourcesWithReferencesOfItsOwn) {
  CSurface* original = bench.Make("s", mesh);
  WORD indices[] = {0, 1, 2};
  original->SetIndices(3, indices);
  GiveMaterial(original, 0.5f);
  original->SetTexture(1, "c.png");
  original->SetTexture(7, "d.png");
  // Flags, shading type, animation time and the envelope flag are set so that the clone's copy of
  // each can be checked.
  original->SetFlags(0x24);
  original->SetShadingType(2);
  original->SetAnimationTime(3.0f);
  original->SetHasEnvelopes(1);
  auto* colour = new FakeEnvelope();
  auto* diffuse = new FakeEnvelope();
  diffuse->SetIsEnvelope(1);
  diffuse->channel.AddKeyData(0.25f, 2.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  // The colour red envelope has no keys, while the diffuse one has one key at 0.25.
  original->SetMaterialEnvelope(CSurface::CHANNEL_COLOR_RED, colour);
  original->SetMaterialEnvelope(CSurface::CHANNEL_DIFFUSE, diffuse);

  CMesh* other = bench.AddMesh("other");
  CSurface* clone = original->Clone(other);
  bench.Adopt(clone);
  EXPECT_EQ(clone->GetParentMeshObject(), other);
  EXPECT_STREQ(clone->GetName(), "s");
  // The index buffer is shared: the same pointer, with two live references.
  EXPECT_EQ(clone->GetIndexBuffer(), original->GetIndexBuffer());
  EXPECT_EQ(bench.indexBuffers.LiveReferences(), 2);
  // Two textures, each held by both surfaces, give four references.
  EXPECT_EQ(bench.textures.LiveReferences(), 4);
  // The material is not shared. Each surface has its own, so two are live.
  EXPECT_NE(clone->GetMaterial(0), original->GetMaterial(0));
  EXPECT_EQ(bench.materials.live, 2);
  // The unkeyed red envelope is not carried over. The keyed diffuse one becomes a new envelope
  // equal to the original.
  EXPECT_EQ(clone->GetColorREnvelope(), nullptr);
  ASSERT_NE(clone->GetDiffuseEnvelope(), nullptr);
  EXPECT_NE(clone->GetDiffuseEnvelope(), diffuse);
  EXPECT_TRUE(CEnvelopeInterface::IsEqual(clone->GetDiffuseEnvelope(), diffuse));
  EXPECT_EQ(clone->GetFlags(), 0x24);
  EXPECT_EQ(clone->GetShadeType(), 2u);
  // Flags and shade type carry over, but the animation time goes back to -1.
  EXPECT_EQ(clone->GetAnimationTime(), -1.0f);
  EXPECT_TRUE(original->IsSimilar(clone));

  // Dropping the original leaves the clone's resources alive.
  bench.Take(original)->Release();
  EXPECT_EQ(bench.indexBuffers.LiveReferences(), 1);
  EXPECT_EQ(bench.textures.LiveReferences(), 2);
  EXPECT_EQ(bench.materials.live, 1);
}

TEST_F(SurfaceTest, KeyedEnvelopesWriteTheMaterialEachFrame) {
  CSurface* surface = bench.Make("s", mesh);
  GiveMaterial(surface, 1.0f);
  surface->SetHasEnvelopes(1);
  auto keyed = [](float value) {
    auto* envelope = new FakeEnvelope();
    envelope->SetIsEnvelope(1);
    envelope->channel.AddKeyData(value, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return envelope;
  };
  float color[3] = {1, 0.5f, 0.25f};
  surface->SetColor(color);
  surface->SetMaterialEnvelope(CSurface::CHANNEL_DIFFUSE, keyed(0.5f));
  surface->SetMaterialEnvelope(CSurface::CHANNEL_TRANSPARENCY, keyed(0.25f));
  surface->SetMaterialEnvelope(CSurface::CHANNEL_SPECULAR_EXPONENT, keyed(16));
  auto* constant = new FakeEnvelope();  // not keyed: it does not count
  constant->SetValue(0.9f);
  surface->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, constant);
  // Updating at frame 2 steps each keyed envelope once and writes the block.
  surface->UpdateMaterial(2.0f);

  const D3DMATERIAL9* block = surface->GetMaterial(0)->GetD3DMaterial();
  // The diffuse key 0.5 times colour (1, 0.5, 0.25) gives red 0.5 and green 0.25. Ambient follows
  // with blue 0.5 times 0.25, which is 0.125.
  EXPECT_FLOAT_EQ(block->Diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(block->Diffuse.g, 0.25f);
  EXPECT_FLOAT_EQ(block->Ambient.b, 0.125f);
  // The transparency key 0.25 leaves alpha at 0.75, which is 1 minus 0.25, and the exponent key
  // sets the power to 16.
  EXPECT_FLOAT_EQ(block->Diffuse.a, 0.75f);
  EXPECT_FLOAT_EQ(block->Power, 16);
  // The unkeyed luminosity envelope's 0.9 is not applied, so emissive red stays 0.
  EXPECT_EQ(block->Emissive.r, 0.0f);
  EXPECT_FLOAT_EQ(surface->GetMaterial(0)->GetAdditionalMaterial1()->x, 0.5f);
  EXPECT_EQ(static_cast<FakeEnvelope*>(surface->GetDiffuseEnvelope())->steppedFrames,
            std::vector<float>{2.0f});
  EXPECT_EQ(bench.materials.live, 1) << "the frame writes in place";
}

TEST_F(SurfaceTest, SavingTexturesAsksEveryTexture) {
  CSurface* surface = bench.Make("s");
  for (UINT kind : {1u, 2u, 13u, 7u, 17u, 21u, 22u}) surface->SetTexture(kind, "t.png");
  // Every texture still referenced is saved once, and any texture with no references is not saved.
  EXPECT_EQ(surface->SaveTexturesAsDDS(), 1u);
  for (const auto& texture : bench.textures.made)
    EXPECT_EQ(texture->saves, texture->references > 0 ? 1 : 0);

  // One texture that cannot be written fails the surface's save, its mesh's and its scene's,
  // and the others are still written.
  auto* failing = dynamic_cast<CSurface*>(mesh->CreateSurface());
  auto* after = dynamic_cast<CSurface*>(mesh->CreateSurface());
  ASSERT_TRUE(failing != nullptr && after != nullptr);
  failing->SetTexture(1, "a.png");
  FakeCountedTexture* full = bench.textures.made.back().get();
  after->SetTexture(1, "b.png");
  FakeCountedTexture* written = bench.textures.made.back().get();
  EXPECT_EQ(bench.scene->SaveTextures(), 1u);
  // One texture that cannot be written makes its surface, its mesh and its scene answer 0, while
  // the other surface still answers 1.
  full->saveFails = true;
  EXPECT_EQ(failing->SaveTexturesAsDDS(), 0u);
  EXPECT_EQ(after->SaveTexturesAsDDS(), 1u);
  EXPECT_EQ(mesh->SaveTextures(), 0u);
  EXPECT_EQ(bench.scene->SaveTextures(), 0u);
  // "b.png" was saved four times: by the first scene save, by its surface's own save, by the mesh
  // save and by the last scene save. The failing texture therefore stopped none of them.
  EXPECT_EQ(written->saves, 4);
  for (CSurface* made : {failing, after}) made->ReleaseTextures();
  // ReleaseTextures drops every texture reference and answers 1, but the records stay in their
  // slots.
  EXPECT_EQ(surface->ReleaseTextures(), 1u);
  EXPECT_EQ(bench.textures.LiveReferences(), 0);
  EXPECT_NE(surface->GetColor0Texture(), nullptr) << "the records stay";
}

TEST_F(SurfaceTest, TheMeshMakesSurfacesThroughTheFactory) {
  // A surface made through the mesh comes back as a CSurface whose parent is that mesh.
  CSurfaceInterface* made = mesh->CreateSurface();
  auto* surface = dynamic_cast<CSurface*>(made);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetParentMesh(0), mesh);
}

}  // namespace
