/*
 * Tests that surfaces written by the exporter come back intact when read, and that bad input is
 * refused. Most tests build a surface on the fixture's bench, turn it into bytes with Write, split
 * the bytes with SubChunks, and load them again with Read, which sets the fixture's `read` flag
 * and fills the log that Errors and Infos return. Other tests hand-build "SURF" bodies with
 * CChunkBuilder helpers to reach layouts a writer never makes: earlier files, keyed envelopes,
 * shader parameters, malformed sizes, and indices past the mesh's vertices.
 */
#include <cstring>

#include "EarlierSurfaceLayout.h"
#include "ProcessExitCatcher.h"
#include "SurfaceChunkFixture.h"
#include "scene/Envelope.h"

namespace {

using SurfaceChunk = SurfaceChunkFixture;

// The bench gives surfaces FakeMaterial objects, so slot 0 can be cast down to read the values the
// loader stored and the `unique` flag.
FakeMaterial* MaterialOf(CSurface* surface) {
  return static_cast<FakeMaterial*>(surface->GetMaterial(0));
}

// A surface with a material and three indices; the fields that every surface writes.
CSurface* PlainSurface(SurfaceTestBench& bench, CMesh* mesh) {
  // Every field is set to a distinct value so a round trip shows which chunk carried it. Specular,
  // emissive and the two extra vectors run 1 to 16, which lets one check per vector find a swapped
  // or shifted field.
  CSurface* surface = bench.Make("lid", mesh);
  D3DCOLORVALUE diffuse{0.5f, 0.25f, 0.125f, 0.75f}, specular{1, 2, 3, 4}, emissive{5, 6, 7, 8};
  CVector4 additional1(9, 10, 11, 12), additional2(13, 14, 15, 16);
  surface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  float color[3] = {0.1f, 0.2f, 0.3f};
  std::memcpy(surface->GetColor(), color, sizeof color);
  WORD indices[] = {0, 7, 3};
  surface->SetIndices(3, indices);
  surface->SetShadingType(2);
  surface->SetFlags(0x8001);
  surface->SetSurfaceParameter(0.25f);
  return surface;
}

// The name is written as fixed-width text of 256 bytes, so the "NAME" sub-chunk takes 264 bytes
// with its 8-byte header. The malformed cases use 255 bytes to break that width.
void NameChunk(CChunkBuilder& b, const std::string& name) {
  b.Begin("NAME").Text(name, 256).End();
}

// Twenty floats, 0 to 19, give the 80-byte payload that "MATR" needs. The values only need to fill
// the chunk.
void Material(CChunkBuilder& b) {
  b.Begin("MATR");
  for (int i = 0; i < 20; ++i) b.F32(static_cast<float>(i));
  b.End();
}

// Builds an envelope sub-chunk whose only content is an "ENVN" holding one float, a constant
// envelope.
void ConstantEnvelope(CChunkBuilder& b, const char* tag, float value) {
  b.Begin(tag).Begin("ENVN").F32(value).End().End();
}

// Each parameter takes 64 bytes: two 32-bit words and 56 bytes of text, so "PARM" is 8 + 64 ×
// parameters. Only the parameter at index 1 gets a nonzero second word.
void Shader(CChunkBuilder& b, const std::string& file, uint32_t parameters) {
  b.Begin("SHDR");
  NameChunk(b, file);
  if (parameters > 0) {
    b.Begin("PARM");
    for (uint32_t i = 0; i < parameters; ++i)
      b.U32(i).U32(i == 1 ? 7 : 0).Text("p" + std::to_string(i), 56);
    b.End();
  }
  b.End();
}

TEST_F(SurfaceChunk, PlainSurfaceWritesItsFixedChunksAndReadsBack) {
  CSurface* written = PlainSurface(bench, mesh);
  const std::vector<uint8_t> bytes = Write(written);
  const std::vector<SubChunk> chunks = SubChunks(bytes);
  EXPECT_EQ(Tags(chunks), (std::vector<std::string>{"NAME", "COLR", "MATR", "INDN", "INDC", "SHAD",
                                                    "FLAG", "ALPH"}));
  // The word after the "SURF" tag is its payload size. Each term is one sub-chunk, an 8-byte
  // header plus its payload, in the order of the tags above. For example, "INDC" is 8 + 2 × 3 =
  // 14. The total is 434.
  EXPECT_EQ(U32At(bytes, 4), 264u + 20 + 88 + 12 + (8 + 2 * 3) + 12 + 12 + 12);
  // The seventh sub-chunk is "FLAG". 0x8001 must be stored as four little-endian bytes.
  const std::vector<uint8_t> flagBytes(bytes.begin() + chunks[6].payload,
                                       bytes.begin() + chunks[6].payload + 4);
  EXPECT_EQ(flagBytes, (std::vector<uint8_t>{0x01, 0x80, 0x00, 0x00}));

  // Clearing the log leaves only the read's own messages, so Infos below can be matched exactly.
  bench.log.entries.clear();
  CSurface* loaded = Read(bytes);
  ASSERT_TRUE(read) << Errors();
  EXPECT_STREQ(loaded->GetName(), "lid");
  EXPECT_EQ(loaded->GetColor()[0], 0.1f);
  EXPECT_EQ(loaded->GetColor()[2], 0.3f);
  EXPECT_EQ(loaded->GetShadeType(), 2u);
  EXPECT_EQ(loaded->GetFlags(), 0x8001);
  EXPECT_EQ(loaded->GetSurfaceParameter(), 0.25f);
  EXPECT_EQ(loaded->GetHasEnvelopes(), 0u);

  FakeMaterial* material = MaterialOf(loaded);
  ASSERT_NE(material, nullptr);
  // A surface read without envelopes is not given a material of its own.
  EXPECT_EQ(material->unique, 0u) << "a surface without envelopes may share its material";
  EXPECT_EQ(material->block.Diffuse.g, 0.25f);
  EXPECT_EQ(material->block.Specular.a, 4.0f);
  EXPECT_EQ(material->block.Emissive.b, 7.0f);
  EXPECT_EQ(material->additional1.w, 12.0f);
  EXPECT_EQ(material->additional2.x, 13.0f);

  ASSERT_EQ(loaded->GetIndexCount(), 3u);
  auto* buffer = static_cast<FakeIndexBuffer*>(loaded->GetIndexBuffer());
  ASSERT_NE(buffer, nullptr);
  // The index buffer records both the mesh and the surface it was made for. "crate" is the
  // fixture's mesh.
  EXPECT_EQ(buffer->meshOwner, "crate");
  EXPECT_EQ(buffer->surfaceOwner, "lid");
  EXPECT_EQ(buffer->indices, (std::vector<WORD>{0, 7, 3}));
  EXPECT_EQ(Infos(), "  - crate - lid Loaded Successfully\n");
  EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_F(SurfaceChunk, IndexBuffersFollowTheMeshsDynamicFlag) {
  // A mesh added with a dynamic flag of 1 must pass that flag to the index buffer its surface
  // makes.
  CMesh* dynamicMesh = bench.AddMesh("flag", 1);
  Vertex vertices[3] = {};
  dynamicMesh->SetVertices(3, vertices, 0);
  CSurface* loaded = bench.Make("", dynamicMesh);
  MemoryChunkFile f(Surf([](CChunkBuilder& b) {
    NameChunk(b, "cloth");
    b.U32Chunk("INDN", 3).Begin("INDC").U16(0).U16(1).U16(2).End();
  }));
  // ReadSURF is called directly here, so the outer "SURF" tag has to be taken off the stream
  // first.
  ChunkTag tag;
  ASSERT_TRUE(f.in.Tag(tag));
  ASSERT_TRUE(Exporter()->ReadSURF(loaded, f.in, nullptr)) << Errors();
  auto* buffer = static_cast<FakeIndexBuffer*>(loaded->GetIndexBuffer());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->dynamic, 1u);
  EXPECT_EQ(buffer->meshOwner, "flag");
}

TEST_F(SurfaceChunk, SurfaceWithoutMaterialIsStoredWithADefaultOne) {
  CSurface* bare = bench.Make("bare", mesh);
  const std::vector<uint8_t> bytes = Write(bare);
  // A surface with no material and no indices still writes the same eight sub-chunks, including a
  // default "MATR" and an empty "INDC".
  EXPECT_EQ(Tags(SubChunks(bytes)), (std::vector<std::string>{"NAME", "COLR", "MATR", "INDN",
                                                              "INDC", "SHAD", "FLAG", "ALPH"}));
  CSurface* loaded = Read(bytes);
  ASSERT_TRUE(read) << Errors();
  FakeMaterial* material = MaterialOf(loaded);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->block.Diffuse.r, 0.0f);
  EXPECT_EQ(material->block.Diffuse.a, 1.0f);
  EXPECT_EQ(loaded->GetIndexBuffer(), nullptr) << "an empty index list has no buffer";
  EXPECT_EQ(loaded->GetIndexCount(), 0u);
}

TEST_F(SurfaceChunk, EnvelopesRoundTripBeforeTheMaterialAndMakeItUnshared) {
  CSurface* written = PlainSurface(bench, mesh);
  // Every channel with an envelope: constants and keyed ones.
  const UINT channels[] = {
      CSurface::CHANNEL_COLOR_RED,  CSurface::CHANNEL_COLOR_GREEN,
      CSurface::CHANNEL_COLOR_BLUE, CSurface::CHANNEL_DIFFUSE,
      CSurface::CHANNEL_LUMINOSITY, CSurface::CHANNEL_REFLECTION,
      CSurface::CHANNEL_REFRACTION, CSurface::CHANNEL_SPECULAR_GLOSSINESS,
      CSurface::CHANNEL_SPECULAR_EXPONENT, CSurface::CHANNEL_TRANSPARENCY,
      CSurface::CHANNEL_TRANSLUCENCY};
  for (UINT i = 0; i < std::size(channels); ++i) {
    // Even positions keep a constant value of 0.1 × i. Odd positions get two linear keys and are
    // marked as envelopes, so both kinds round-trip.
    auto* envelope = new CEnvelope(0, nullptr, 0.1f * static_cast<float>(i));
    if (i % 2 == 1) {
      envelope->Channel().AddKeyData(1, 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
      envelope->Channel().AddKeyData(static_cast<float>(i), 10, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0,
                                     0, 0);
      envelope->SetIsEnvelope(1);
    }
    written->SetMaterialEnvelope(channels[i], envelope);
  }
  const std::vector<uint8_t> bytes = Write(written);
  // Each envelope sub-chunk comes right after "NAME" and before "COLR" and "MATR", in channel
  // order. The reader therefore meets envelopes before the material it must make unique.
  EXPECT_EQ(Tags(SubChunks(bytes)),
            (std::vector<std::string>{"NAME", "ECLR", "ECLG", "ECLB", "EDIF", "ELUM", "EREL",
                                      "ERER", "EGLS", "EEXP", "ETRP", "ETRC", "COLR", "MATR",
                                      "INDN", "INDC", "SHAD", "FLAG", "ALPH"}));

  CSurface* loaded = Read(bytes);
  ASSERT_TRUE(read) << Errors();
  EXPECT_EQ(loaded->GetHasEnvelopes(), 1u);
  for (UINT channel : channels) {
    CEnvelopeInterface* original = written->GetMaterialEnvelope(channel);
    CEnvelopeInterface* copy = loaded->GetMaterialEnvelope(channel);
    ASSERT_NE(copy, nullptr) << "channel " << channel;
    EXPECT_TRUE(CEnvelopeInterface::IsEqual(original, copy)) << "channel " << channel;
  }
  ASSERT_NE(MaterialOf(loaded), nullptr);
  EXPECT_EQ(MaterialOf(loaded)->unique, 1u);
}

// The material vector's x carries the surface's diffuse level, which a shared material does not
// hold (it holds the diffuse red): a surface saved and loaded keeps its level, so an envelope
// given afterwards scales its colour by the level, not by the red. A file that holds the red
// there, as files written before did, reads its level from its colour.
TEST_F(SurfaceChunk, TheDiffuseLevelRoundTripsAndFilesHoldingTheRedReadItFromTheColour) {
  CSurface* written = bench.Make("lid", mesh);
  D3DCOLORVALUE diffuse{0.4f, 0.25f, 0.125f, 1}, specular{}, emissive{0, 0, 0, 1};
  CVector4 additional1(0.5f, 0, 0, 0), additional2;
  written->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  float color[3] = {0.8f, 0.5f, 0.25f};
  std::memcpy(written->GetColor(), color, sizeof color);
  const std::vector<uint8_t> bytes = Write(written);
  // "MATR" is the third sub-chunk. Its diffuse, specular and emissive colours take 12 floats, or
  // 48 bytes, so the next float, additional1.x, is the diffuse level: 0.5 here, not the red of
  // 0.4.
  const SubChunk matr = SubChunks(bytes)[2];
  ASSERT_EQ(matr.tag, "MATR");
  float level = 0;
  std::memcpy(&level, &bytes[matr.payload + 48], sizeof level);
  EXPECT_EQ(level, 0.5f);

  CSurface* loaded = Read(bytes);
  ASSERT_TRUE(read) << Errors();
  EXPECT_FLOAT_EQ(loaded->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), 0.5f);
  loaded->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, Ramp(0, 1));
  loaded->UpdateMaterial(0);
  // With the luminosity envelope the material is rebuilt from the level and the colour: 0.5 × 0.8
  // = 0.4 red and 0.5 × 0.5 = 0.25 green.
  EXPECT_FLOAT_EQ(MaterialOf(loaded)->block.Diffuse.r, 0.4f);
  EXPECT_FLOAT_EQ(MaterialOf(loaded)->block.Diffuse.g, 0.25f);

  CSurface* old = Read(Surf([](CChunkBuilder& b) {
    NameChunk(b, "old");
    b.Begin("COLR").F32(0.8f).F32(0.5f).F32(0.25f).End();
    // The earlier layout holds 20 floats: diffuse, eight zeros, then the diffuse red 0.4 where the
    // level now goes, then seven zeros.
    b.Begin("MATR").F32(0.4f).F32(0.25f).F32(0.125f).F32(1);
    for (int i = 0; i < 8; ++i) b.F32(0);
    b.F32(0.4f);
    for (int i = 0; i < 7; ++i) b.F32(0);
    b.End();
  }));
  ASSERT_TRUE(read) << Errors();
  EXPECT_EQ(MaterialOf(old)->block.Diffuse.r, 0.4f);
  EXPECT_EQ(MaterialOf(old)->block.Diffuse.b, 0.125f);
  // The level is taken back from the colour: a red of 0.4 over a colour red of 0.8 gives 0.5.
  EXPECT_FLOAT_EQ(old->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), 0.5f);
  old->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, Ramp(0, 1));
  old->UpdateMaterial(0);
  EXPECT_FLOAT_EQ(MaterialOf(old)->block.Diffuse.r, 0.4f);
  EXPECT_FLOAT_EQ(MaterialOf(old)->block.Diffuse.b, 0.125f);
}

// A surface coloured at a diffuse level, under a colour image when one is named (shown modulated,
// so that the frame draws the level).
struct Levelled {
  // Names the case for SCOPED_TRACE.
  const char* name;
  float colour[3];
  float level;
  // Null means no colour image.
  const char* image;
};

CSurface* LevelledSurface(SurfaceTestBench& bench, CMesh* mesh, const Levelled& look) {
  CSurface* surface = bench.Make("lid", mesh);
  D3DCOLORVALUE diffuse{1, 1, 1, 1}, specular{}, emissive{0, 0, 0, 1};
  // The material starts white with a level of 1 in additional1.x. SetColor and SetMaterialValue
  // then set the colour and the real level after the material exists.
  CVector4 additional1(1, 0, 0, 0), additional2(0, 0, 1, 0);
  surface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  if (look.image != nullptr) {
    surface->SetTexture(CSurface::TEXTURE_COLOR0, look.image);
    surface->GetColor0Texture()->wOpacity = 4;
  }
  float colour[3] = {look.colour[0], look.colour[1], look.colour[2]};
  surface->SetColor(colour);
  surface->SetMaterialValue(CSurface::CHANNEL_DIFFUSE, look.level);
  return surface;
}

// Alpha is left out; only the drawn colour is compared.
void ExpectSameDiffuse(CSurface* drawn, CSurface* expected) {
  const D3DCOLORVALUE& a = MaterialOf(drawn)->block.Diffuse;
  const D3DCOLORVALUE& b = MaterialOf(expected)->block.Diffuse;
  EXPECT_FLOAT_EQ(a.r, b.r);
  EXPECT_FLOAT_EQ(a.g, b.g);
  EXPECT_FLOAT_EQ(a.b, b.b);
}

// Files written before the level was stored hold the diffuse red in its place. Their surfaces
// keep their colour at the first frame of a keyed channel, keyed in the file or given after
// loading, and read the level they were given. (They drew at the level times the red: 0.4
// became 0.2, and a colour without red turned black.) Under a colour image the Diffuse is the
// level itself, and the value read is the level in either layout.
TEST_F(SurfaceChunk, EarlierFilesHoldingTheDiffuseRedKeepTheirColourAtTheFirstFrame) {
  struct EarlierCase {
    Levelled look;
    bool keyedInTheFile;
  };
  const EarlierCase cases[] = {
      {{"orange, keyed in the file", {0.5f, 0.8f, 0.4f}, 0.8f, nullptr}, true},
      {{"orange, keyed after loading", {0.5f, 0.8f, 0.4f}, 0.8f, nullptr}, false},
      {{"green and blue, no red", {0.0f, 0.5f, 0.25f}, 0.8f, nullptr}, true},
      {{"under a colour image", {0.5f, 0.8f, 0.4f}, 0.6f, "colour.png"}, true},
  };
  for (const EarlierCase& c : cases) {
    SCOPED_TRACE(c.look.name);
    CSurface* written = LevelledSurface(bench, mesh, c.look);
    // The ramp is keyed before writing when the file itself should carry it. Otherwise it is given
    // to both surfaces after loading, further down.
    if (c.keyedInTheFile) written->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, Ramp(0, 1));
    std::vector<uint8_t> bytes = Write(written);
    // Rewrites the freshly written bytes into the earlier layout, which must change exactly one
    // place.
    ASSERT_EQ(StoreDiffuseRedAsLevel(bytes), 1u);

    CSurface* loaded = Read(bytes);
    ASSERT_TRUE(read) << Errors();
    EXPECT_FLOAT_EQ(loaded->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), c.look.level);
    if (!c.keyedInTheFile) {
      written->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, Ramp(0, 1));
      loaded->SetMaterialEnvelope(CSurface::CHANNEL_LUMINOSITY, Ramp(0, 1));
    }
    written->UpdateMaterial(0);
    loaded->UpdateMaterial(0);
    EXPECT_FLOAT_EQ(MaterialOf(loaded)->block.Diffuse.g,
                    c.look.level * (c.look.image ? 1.0f : c.look.colour[1]));
    ExpectSameDiffuse(loaded, written);
  }
}

// Files written now hold the level, and read back as they were written, byte for byte, also
// where the level happens to equal the diffuse red, as it does in an earlier file: a red of 1 or
// a level of 0 (the colour gives back the same level), a colour image (whose Diffuse is the
// level), or a keyed red (whose Diffuse is the frame's).
TEST_F(SurfaceChunk, FilesWrittenNowReadBackExactlyWhereverTheLevelEqualsTheRed) {
  struct NowCase {
    Levelled look;
    // Only the keyed channel differs between cases; the level, colour and image come from `look`.
    UINT keyed;  // the channel a ramp keys, from `from` at frame 0 to `to` at frame 10
    float from, to;
  };
  const NowCase cases[] = {
      {{"level apart from the red", {0.5f, 0.8f, 0.4f}, 0.8f, nullptr},
       CSurface::CHANNEL_LUMINOSITY, 0, 1},
      {{"a red of 1", {1.0f, 0.5f, 0.25f}, 0.6f, nullptr}, CSurface::CHANNEL_LUMINOSITY, 0, 1},
      {{"a level of 0", {0.5f, 0.8f, 0.4f}, 0.0f, nullptr}, CSurface::CHANNEL_LUMINOSITY, 0, 1},
      {{"no red", {0.0f, 0.5f, 0.25f}, 0.8f, nullptr}, CSurface::CHANNEL_LUMINOSITY, 0, 1},
      {{"under a colour image", {0.5f, 0.8f, 0.4f}, 0.6f, "colour.png"},
       CSurface::CHANNEL_LUMINOSITY, 0, 1},
      {{"a keyed diffuse drawn at the red", {1.0f, 0.5f, 0.2f}, 1.0f, nullptr},
       CSurface::CHANNEL_DIFFUSE, 1, 0},
      // The green would give back 0.4 * 0.8 / 0.8, a hair from 0.4.
      {{"a keyed red drawn at 1", {0.5f, 0.8f, 0.4f}, 0.4f, nullptr},
       CSurface::CHANNEL_COLOR_RED, 1, 1},
  };
  for (const NowCase& c : cases) {
    SCOPED_TRACE(c.look.name);
    CSurface* written = LevelledSurface(bench, mesh, c.look);
    written->SetMaterialEnvelope(c.keyed, Ramp(c.from, c.to));
    // The level is taken at frame 7.5, after the envelope has acted. For the keyed diffuse case, a
    // ramp from 1 at frame 0 to 0 at frame 10 would stand at 0.25 there. The file must store that
    // value.
    written->UpdateMaterial(7.5f);
    const float level = written->GetMaterialValue(CSurface::CHANNEL_DIFFUSE);
    const std::vector<uint8_t> bytes = Write(written);

    CSurface* loaded = Read(bytes);
    ASSERT_TRUE(read) << Errors();
    // Exact equality: reading back must not pass the level through a division by the colour.
    EXPECT_EQ(loaded->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), level);
    // Writing the loaded surface again must give the same bytes, so the writer and reader agree on
    // every field.
    EXPECT_EQ(Write(loaded), bytes);
    // A second frame checks that the envelope, not only the saved values, came back the same.
    written->UpdateMaterial(2.5f);
    loaded->UpdateMaterial(2.5f);
    const D3DCOLORVALUE& a = MaterialOf(loaded)->block.Diffuse;
    const D3DCOLORVALUE& b = MaterialOf(written)->block.Diffuse;
    EXPECT_EQ(std::vector<float>({a.r, a.g, a.b}), std::vector<float>({b.r, b.g, b.b}));
  }
}

TEST_F(SurfaceChunk, AnEnvelopeGivesTheSurfaceAMaterialOfItsOwnWhereverItIsRead) {
  // An envelope animates the material in place, so the surface gets one of its own: made so
  // when the envelope comes first, as every written file has it, and made anew when it follows.
  CSurface* before = Read(Surf([](CChunkBuilder& b) {
    ConstantEnvelope(b, "ELUM", 0.5f);
    Material(b);
  }));
  ASSERT_TRUE(read) << Errors();
  EXPECT_EQ(before->GetHasEnvelopes(), 1u);
  EXPECT_EQ(MaterialOf(before)->unique, 1u);

  CSurface* after = Read(Surf([](CChunkBuilder& b) {
    Material(b);
    ConstantEnvelope(b, "ELUM", 0.5f);
  }));
  ASSERT_TRUE(read) << Errors();
  EXPECT_EQ(after->GetHasEnvelopes(), 1u);
  EXPECT_EQ(MaterialOf(after)->unique, 1u);
}

TEST_F(SurfaceChunk, OwnShaderRoundTripsWithItsParameters) {
  int token = 0;
  // Any non-null pointer given back by the shader bench lets the surface's shader creation
  // succeed. The int only supplies an address.
  bench.shaders.shaderToGive = reinterpret_cast<CShader*>(&token);
  for (UINT count : {0u, 2u}) {
    SCOPED_TRACE(count);
    CSurface* written = PlainSurface(bench, mesh);
    ShaderParameter parameters[2] = {{5, 0, "bump"}, {6, 3, "time"}};
    // Only the first `count` parameters are passed. The final 1 marks the shader as the surface's
    // own, which is what makes it written.
    ASSERT_EQ(written->CreateShader("water.ssh", parameters, count, 1), 1u);
    const std::vector<uint8_t> bytes = Write(written);
    const std::vector<SubChunk> chunks = SubChunks(bytes);
    ASSERT_EQ(chunks.back().tag, "SHDR");
    // "SHDR" holds its 264-byte "NAME", plus an 8-byte "PARM" header and 64 bytes per parameter
    // when there are any. For 2 parameters that is 272 + 128 = 400.
    EXPECT_EQ(chunks.back().size, count == 0 ? 264u : 272u + 64 * count);
    EXPECT_NE(Infos().find("SAVING PARAM: " + std::to_string(count) + "\n"), std::string::npos);

    // The lists are cleared so the checks below see only the requests made by this read.
    bench.shaders.requestedFiles.clear();
    bench.shaders.requestedParameterCounts.clear();
    CSurface* loaded = Read(bytes);
    ASSERT_TRUE(read) << Errors();
    EXPECT_EQ(bench.shaders.requestedFiles, (std::vector<std::string>{"water.ssh"}));
    EXPECT_EQ(bench.shaders.requestedParameterCounts, (std::vector<UINT>{count}));
    EXPECT_EQ(loaded->GetShaderProgram(), 1u);
    EXPECT_EQ(loaded->GetManualShader(), 1u);
    ASSERT_EQ(loaded->GetShaderParameters().size(), count);
    for (UINT i = 0; i < count; ++i) {
      EXPECT_EQ(loaded->GetShaderParameters()[i].dwValue, parameters[i].dwValue);
      EXPECT_EQ(loaded->GetShaderParameters()[i].dwDynamicID, parameters[i].dwDynamicID);
      EXPECT_STREQ(loaded->GetShaderParameters()[i].szParameterName,
                   parameters[i].szParameterName);
    }
  }
  // Put back to null, so shader creation fails again from here on.
  bench.shaders.shaderToGive = nullptr;
}

TEST_F(SurfaceChunk, ShaderIsWrittenOnlyWhenItIsTheSurfacesOwn) {
  CSurface* chosen = PlainSurface(bench, mesh);
  chosen->SetShaderFileName("surface.ssh", 0);  // picked by the library, not the surface's
  // A shader picked by the library is not saved, so "ALPH" stays last.
  EXPECT_EQ(Tags(SubChunks(Write(chosen))).back(), "ALPH");
  CSurface* own = PlainSurface(bench, mesh);
  own->SetShaderFileName("glass.ssh", 1);  // named, never compiled: no parameters to store
  const std::vector<SubChunk> chunks = SubChunks(Write(own));
  EXPECT_EQ(chunks.back().tag, "SHDR");
  // 264 is the "NAME" sub-chunk alone; no "PARM" follows.
  EXPECT_EQ(chunks.back().size, 264u);
}

TEST_F(SurfaceChunk, ShaderChunkReadingEdges) {
  int token = 0;
  bench.shaders.shaderToGive = reinterpret_cast<CShader*>(&token);
  // Sixteen parameters fill the reader's table.
  Read(Surf([](CChunkBuilder& b) { Shader(b, "full.ssh", 16); }));
  EXPECT_TRUE(read) << Errors();
  EXPECT_EQ(bench.shaders.requestedParameterCounts.back(), 16u);

  // Without "PARM" the next sub-chunk is given back and read normally.
  CSurface* loaded = Read(Surf([](CChunkBuilder& b) {
    Shader(b, "plain.ssh", 0);
    // A sub-chunk right after a "SHDR" without "PARM" must still be read.
    b.U32Chunk("FLAG", 0x12340042);
  }));
  EXPECT_TRUE(read) << Errors();
  EXPECT_EQ(loaded->GetFlags(), 0x0042) << "the high 16 bits are not flags";
  EXPECT_EQ(bench.shaders.requestedParameterCounts.back(), 0u);

  // A shader that cannot be made leaves the surface without one, and the load goes on.
  bench.shaders.shaderToGive = nullptr;
  // Collects the message boxes shown while it lives, so the failed shader's box can be checked
  // below.
  ProcessExitCatcher boxes;
  loaded = Read(Surf([](CChunkBuilder& b) {
    Shader(b, "broken.ssh", 1);
    b.U32Chunk("SHAD", 3);
  }));
  // The surface still loads. The shader failure is logged and shown, not returned as an error.
  EXPECT_TRUE(read);
  EXPECT_EQ(loaded->GetShadeType(), 3u);
  EXPECT_EQ(loaded->GetShaderProgram(), 0u);
  EXPECT_NE(Errors().find("ERROR! - Can't Create Shader: none\n"), std::string::npos) << Errors();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Can't Create Shader: broken.ssh");
}

TEST_F(SurfaceChunk, UnknownSubChunksAreSkipped) {
  CSurface* loaded = Read(Surf([](CChunkBuilder& b) {
    NameChunk(b, "later");
    b.Begin("XTRA").U32(1).U32(2).U32(3).End();
    // An unknown sub-chunk with an empty payload is skipped the same way.
    b.Begin("NONE").End();
    b.U32Chunk("SHAD", 9);
  }));
  EXPECT_TRUE(read) << Errors();
  EXPECT_STREQ(loaded->GetName(), "later");
  EXPECT_EQ(loaded->GetShadeType(), 9u);
}

// Each case: a malformed "SURF" and the lines it must leave in the error log, in order.
struct Malformed {
  const char* name;
  std::function<void(CChunkBuilder&)> body;
  std::string errors;
  // Most cases log nothing to the information log. The missing "INDC" case logs its wrong-tag line
  // there.
  std::string infos = "";
};

TEST_F(SurfaceChunk, MalformedSurfacesAreRefused) {
  const Malformed cases[] = {
      {"name of the wrong size",
       [](CChunkBuilder& b) { b.Begin("NAME").Text("x", 255).End(); },
       "ERROR! - Surface::Name incorrect length\n"
       "ERROR! - Error When Loading Surface::NAME: crate, \n"},
      {"colour of the wrong size",
       [](CChunkBuilder& b) {
         NameChunk(b, "s");
         // Two floats where "COLR" needs three.
         b.Begin("COLR").F32(1).F32(1).End();
       },
       "ERROR! - Surface::COLR incorrect length\n"
       "ERROR! - Error When Loading Surface::COLR: crate, s\n"},
      {"material of the wrong size",
       [](CChunkBuilder& b) { b.Begin("MATR").F32(1).End(); },
       "ERROR! - Surface::MATR incorrect length\n"
       "ERROR! - Error When Loading Surface::MATR: crate, \n"},
      {"index count without its list",
       [](CChunkBuilder& b) {
         NameChunk(b, "s");
         // "INDN" promises one index, but a "SHAD" comes where "INDC" must follow. The tag
         // mismatch is logged as information, and the error blames "INDN".
         b.U32Chunk("INDN", 1).U32Chunk("SHAD", 0);
       },
       "ERROR! - Error When Loading Surface::INDN: crate, s\n",
       "ERROR - Incorrect chunk name (SHAD), Surface::INDC expected\n"},
      {"index list of the wrong size",
       [](CChunkBuilder& b) { b.U32Chunk("INDN", 2).Begin("INDC").U16(0).U16(1).U16(2).End(); },
       "ERROR! - Surface::INDC incorrect length\n"
       "ERROR! - Error When Loading Surface::INDN: crate, \n"},
      {"shading type of the wrong size",
       [](CChunkBuilder& b) {
         NameChunk(b, "s");
         b.Begin("SHAD").U32(1).U32(2).End();
       },
       "ERROR! - Surface::SHAD Incorrect Size: crate, s\n"
       "ERROR! - Error When Loading Surface::SHAD: crate, s\n"},
      {"flags of the wrong size",
       [](CChunkBuilder& b) { b.Begin("FLAG").U16(1).End(); },
       "ERROR! - Surface::FLAG Incorrect Size: crate, \n"
       "ERROR! - Error When Loading Surface::FLAG: crate, \n"},
      {"parameter of the wrong size",
       [](CChunkBuilder& b) { b.Begin("ALPH").U32(1).U32(1).End(); },
       "ERROR! - Error When Loading Surface::ALPH: crate, \n"},
      {"envelope shorter than its size word",
       [](CChunkBuilder& b) { b.Begin("ECLR", 16).Begin("ENVN").F32(1).End().U32(0).End(); },
       "ERROR! - Surface::ECLR Incorrect Size\n"
       "ERROR! - Error When Loading Surface::ECLR: crate, \n"},
      {"envelope longer than its size word",
       [](CChunkBuilder& b) {
         b.Begin("ETRC", 8).Begin("ENVN").F32(1).End().End();
         b.U32Chunk("SHAD", 0);
       },
       "ERROR! - Surface::ETRC Incorrect Size\n"
       "ERROR! - Error When Loading Surface::ETRC: crate, \n"},
      {"shader name of the wrong size",
       [](CChunkBuilder& b) { b.Begin("SHDR").Begin("NAME").Text("a", 128).End().End(); },
       "ERROR! - Surface::SHDR Incorrect Size Of NAME: crate, \n"
       "ERROR! - Error When Loading Surface::SHDR: crate, \n"},
      {"seventeen shader parameters",
       [](CChunkBuilder& b) { Shader(b, "big.ssh", 17); },
       "ERROR! - Not Enuff shader Parameteres Entries In Surface Loader\n"
       "ERROR! - Error When Loading Surface::SHDR: crate, \n"},
      {"sub-chunk running past the end of the surface",
       [](CChunkBuilder& b) {
         NameChunk(b, "s");
         // Claims 40 bytes but only 4 follow, running past the "SURF" body.
         b.Begin("XTRA", 40).U32(0).End();
       },
       "ERROR! - Surface, Incorrect Size Of Chunk Length And Read Data: crate, s\n"},
      {"bytes left over that make no chunk",
       [](CChunkBuilder& b) {
         b.U32Chunk("SHAD", 1);
         // Two bytes are too few for a sub-chunk header, so the surface's size and the data read
         // cannot agree.
         b.U16(0);
       },
       "ERROR! - Surface, Incorrect Size Of Chunk Length And Read Data: crate, \n"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared for each case, so each expected string holds only that case's lines.
    bench.log.entries.clear();
    Read(Surf(c.body));
    EXPECT_FALSE(read);
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_EQ(Infos(), c.infos);
  }
}

// The mesh ("crate", eight vertices) may have lost vertices after a surface's indices were set,
// and a file written so (or before such indices were refused) holds triangles naming vertices it
// lacks: they are left out, logged, and the surface loads with the rest. Indices that make no
// whole triangle at the end go with it.
TEST_F(SurfaceChunk, TrianglesPastTheMeshsVerticesAreLeftOut) {
  struct Case {
    const char* name;
    std::vector<WORD> written;
    std::vector<WORD> loaded;
    const char* logged;
  };
  const Case cases[] = {
      {"all named", {0, 1, 2, 7, 6, 5}, {0, 1, 2, 7, 6, 5}, ""},
      {"the middle one past", {0, 1, 2, 3, 9, 4, 5, 6, 7}, {0, 1, 2, 5, 6, 7},
       "ERROR! - Surface::INDC, 1 Of 3 Triangles Past The 8 Vertices Left Out: crate, s\n"},
      {"every one past", {8, 1, 2, 0, 65535, 1}, {},
       "ERROR! - Surface::INDC, 2 Of 2 Triangles Past The 8 Vertices Left Out: crate, s\n"},
      {"a part triangle past", {0, 1, 2, 7, 8}, {0, 1, 2},
       "ERROR! - Surface::INDC, 1 Of 2 Triangles Past The 8 Vertices Left Out: crate, s\n"},
      {"a part triangle named", {0, 1, 2, 7}, {0, 1, 2, 7}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bench.log.entries.clear();
    // The count is taken before each read so the check below sees only that read's buffer, and
    // none when every index is removed.
    const size_t buffers = bench.indexBuffers.made.size();
    CSurface* loaded = Read(Surf([&](CChunkBuilder& b) {
      NameChunk(b, "s");
      b.U32Chunk("INDN", static_cast<uint32_t>(c.written.size())).Begin("INDC");
      for (WORD index : c.written) b.U16(index);
      b.End().U32Chunk("SHAD", 4);
    }));
    ASSERT_TRUE(read) << Errors();
    const WORD* indices = loaded->GetIndices();
    EXPECT_EQ(std::vector<WORD>(indices, indices + loaded->GetIndexCount()), c.loaded);
    EXPECT_EQ(loaded->GetShadeType(), 4u) << "the sub-chunks after the list are read";
    EXPECT_EQ(bench.indexBuffers.made.size(), buffers + (c.loaded.empty() ? 0 : 1));
    EXPECT_EQ(Errors(), c.logged);
  }
}

TEST_F(SurfaceChunk, SurfaceLongerThanTheFileIsRefused) {
  CChunkBuilder b;
  // The size word claims 400 bytes, far more than the one "NAME" that follows.
  b.Begin("SURF", 400);
  NameChunk(b, "cut");
  b.End();
  Read(b.Bytes());
  EXPECT_FALSE(read);
  EXPECT_EQ(Errors(), "ERROR! - Surface, Incorrect Size Of Chunk Length And Read Data: crate, \n");
}

TEST_F(SurfaceChunk, FailedWritesFailTheSurface) {
  CSurface* surface = PlainSurface(bench, mesh);
  RefusingStream refusing;
  UINT total = 0;
  // A stream that refuses writes must make WriteSURF fail, and a null surface must fail as well.
  EXPECT_FALSE(Exporter()->WriteSURF(surface, refusing.Stream(), total));
  EXPECT_FALSE(Exporter()->WriteSURF(nullptr, refusing.Stream(), total));
}

}  // namespace
