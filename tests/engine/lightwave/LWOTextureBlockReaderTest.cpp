/*
 * Tests the reader for a LightWave surface's texture blocks. Most cases build a "Skin" surface
 * with CLWOBuilder, load it through a fresh LWOReaderTestBench, and check which channel each layer
 * fills: its projection, transform, wrap flags, blend operation, image or frame names, and how
 * many colour layers it counts. DirectBlock skips the full load. It places one block in memory
 * with map chunks after it, records where the first VMAP and VMAD start, and calls
 * ReadTextureBlock directly. Those tests check where UV values land: in a point's own slot or in
 * the buffer's overflow list. Warnings are read from the bench's error log, and fatal errors are
 * read from its exit boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LWOReaderTestBench.h"
#include "lightwave/LWOTextureBlockReader.h"

namespace {

using Build = std::function<void(CLWOBuilder&)>;

// The surface "Skin" with texture blocks, loaded through the reader.
const LWOSurface& LoadSkin(LWOReaderTestBench& t, const Build& blocks) {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void, and this one returns a reference.
  EXPECT_EQ(t.Load(SkinWith(blocks)), 1u);
  return t.buffer->surfaces[0];
}

// Each case builds its blocks and then inspects the loaded surface with its own check.
TEST(LWOTextureBlockReaderTest, BlocksSetTheChannelsTheirLayersDrive) {
  struct Case {
    const char* name;
    Build blocks;
    std::function<void(const LWOSurface&)> check;
  };
  const Case cases[] = {
      {"PROC and GRAD blocks are skipped whole",
       [](CLWOBuilder& b) {
         // These sub-chunks would set a projection or an image if they were read as an image map,
         // so the empty results show the whole block was skipped.
         b.BeginBlock("PROC", "COLR").SubChunk("PROJ").U2(5).End().End();
         b.BeginBlock("GRAD", "COLR").SubChunk("IMAG").VX(4).End().End();
       },
       [](const LWOSurface& s) {
         EXPECT_EQ(s.colorTextureCount, 0u);
         EXPECT_EQ(s.channel[0].projection, LWO_NO_PROJECTION);
         EXPECT_STREQ(s.channel[0].image, "");
       }},
      {"an image map whose first sub-chunk is not CHAN is skipped whole",
       [](CLWOBuilder& b) {
         // The block header is written by hand so that ENAB comes before CHAN. The CHAN and IMAG
         // that follow must not be read.
         b.SubChunk("BLOK").ID("IMAP").U2(8).U1(0x80).U1(0).SubChunk("ENAB").U2(1).End();
         b.SubChunk("CHAN").ID("COLR").End().SubChunk("IMAG").VX(4).End().End();
       },
       [](const LWOSurface& s) {
         EXPECT_EQ(s.colorTextureCount, 0u);
         EXPECT_STREQ(s.channel[0].image, "");
       }},
      {"a layer of an unknown channel is skipped",
       [](CLWOBuilder& b) { b.BeginBlock("IMAP", "XXXX").SubChunk("IMAG").VX(4).End().End(); },
       [](const LWOSurface& s) {
         // An unknown channel has no slot of its own, so every channel is checked for a stray
         // image.
         for (const LWOSurfaceChannel& c : s.channel) EXPECT_STREQ(c.image, "");
       }},
      {"a diffuse layer first maps colour channel 0; a later colour layer is channel 1",
       [](CLWOBuilder& b) {
         // The diffuse block's projection and TMAP transform go to colour channel 0, which is why
         // colorTextureCount becomes 2 once the later COLR block is read.
         b.BeginBlock("IMAP", "DIFF").SubChunk("PROJ").U2(5).End();
         b.SubChunk("TMAP").SubChunk("CNTR").F4(1).F4(2).F4(3).VX(0).End();
         b.SubChunk("SIZE").F4(4).F4(5).F4(6).VX(0).End();
         b.SubChunk("ROTA").F4(7).F4(8).F4(9).VX(0).End();
         b.SubChunk("FALL").U2(0).F4(0).F4(0).F4(0).VX(0).End().End();
         // "Base" is the first map name a block uses, so it gets uvMap 0; "Detail" gets 1.
         b.SubChunk("IMAG").VX(4).End().SubChunk("VMAP").S0("Base").End().End();
         b.BeginBlock("IMAP", "COLR").SubChunk("IMAG").VX(4).End().SubChunk("VMAP").S0("Detail").End();
         b.SubChunk("PROJ").U2(4).End().End();
       },
       [](const LWOSurface& s) {
         EXPECT_EQ(s.colorTextureCount, 2u);
         const LWOSurfaceChannel& first = s.channel[LWO_CHANNEL_COLOR];
         EXPECT_EQ(first.projection, 5);
         EXPECT_EQ(first.center, CVector3(1, 2, 3));
         EXPECT_EQ(first.size, CVector3(4, 5, 6));
         EXPECT_EQ(first.rotation, CVector3(7, 8, 9));
         EXPECT_EQ(first.uvMap, 0);
         // The diffuse layer's image goes only to the diffuse channel, and the colour slot keeps
         // no image.
         EXPECT_STREQ(first.image, "");
         EXPECT_STREQ(s.channel[LWO_CHANNEL_DIFFUSE].image, "textures\\glass.png");
         const LWOSurfaceChannel& second = s.channel[LWO_CHANNEL_SECOND_COLOR];
         EXPECT_STREQ(second.image, "textures\\glass.png");
         EXPECT_EQ(second.uvMap, 1);
         EXPECT_EQ(second.projection, 4);
       }},
      {"after a colour layer another layer sets only its image",
       [](CLWOBuilder& b) {
         b.BeginBlock("IMAP", "COLR").SubChunk("PROJ").U2(5).End().End();
         // The bump layer's PROJ 4 and WRAP must not reach channel 0, which keeps the first
         // layer's projection 5.
         b.BeginBlock("IMAP", "BUMP").SubChunk("PROJ").U2(4).End().SubChunk("IMAG").VX(4).End();
         b.SubChunk("WRAP").U2(0).U2(0).End().End();
       },
       [](const LWOSurface& s) {
         EXPECT_EQ(s.colorTextureCount, 1u);
         EXPECT_EQ(s.channel[0].projection, 5);
         // The next case sets no PROJ and still expects LWO_MAP_CUBE_GENERATED, so this flag does
         // not come from PROJ 5.
         EXPECT_EQ(s.channel[0].mapFlags, LWO_MAP_CUBE_GENERATED);
         EXPECT_STREQ(s.channel[LWO_CHANNEL_BUMP].image, "textures\\glass.png");
       }},
      {"AXIS 1, WRAP 2 and 3, wrap amounts",
       [](CLWOBuilder& b) {
         b.BeginBlock("IMAP", "COLR").SubChunk("AXIS").U2(1).End().SubChunk("WRAP").U2(2).U2(3).End();
         // WRPH writes its envelope index in the four-byte form, and the wrap amount before it is
         // still read as 0.5.
         b.SubChunk("WRPW").F4(2.5f).VX(0).End().SubChunk("WRPH").F4(0.5f).VX4(3).End().End();
       },
       [](const LWOSurface& s) {
         // AXIS 1 gives LWO_MAP_AXIS_Y, WRAP width 2 gives WIDTH_REPEAT, and height 3 gives
         // HEIGHT_MIRROR.
         EXPECT_EQ(s.channel[0].mapFlags, LWO_MAP_CUBE_GENERATED | LWO_MAP_AXIS_Y |
                                              LWO_MAP_WRAP_WIDTH_REPEAT | LWO_MAP_WRAP_HEIGHT_MIRROR);
         EXPECT_EQ(s.channel[0].wrapWidth, 2.5f);
         EXPECT_EQ(s.channel[0].wrapHeight, 0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bench for each case, so layer counts, logs and exit boxes do not carry over from one
    // case to the next.
    LWOReaderTestBench t;
    c.check(LoadSkin(t, c.blocks));
    // No exit box means no case ended the load as a fatal error.
    EXPECT_TRUE(t.bench.exits.Boxes().empty());
  }
}

TEST(LWOTextureBlockReaderTest, LayerOpacityTypesBecomeBlendOperations) {
  // Each OPAC type paired with the blend operation it must become. Types 2 and 5 both give 1, and
  // types 0 and 7 both give 7.
  const std::pair<WORD, WORD> table[] = {{0, 7}, {1, 10}, {2, 1}, {3, 4}, {5, 1}, {7, 7}};
  for (const auto& [type, blendOp] : table) {
    SCOPED_TRACE(type);
    LWOReaderTestBench t;
    // The init-capture copies the structured binding into the lambda.
    const LWOSurface& s = LoadSkin(t, [type = type](CLWOBuilder& b) {
      b.BeginBlock("IMAP", "COLR").SubChunk("OPAC").U2(type).F4(0.75f).VX(0).End().End();
    });
    EXPECT_EQ(s.channel[0].blendOp, blendOp);
    EXPECT_EQ(s.channel[0].opacity, 0.75f);
  }
}

TEST(LWOTextureBlockReaderTest, AThirdColourLayerIsSkippedWithAWarning) {
  LWOReaderTestBench t;
  const LWOSurface& s = LoadSkin(t, [](CLWOBuilder& b) {
    // Three colour layers with projections 4, 5 and 6. Only the first two are kept.
    for (int layer = 0; layer < 3; ++layer)
      b.BeginBlock("IMAP", "COLR").SubChunk("PROJ").U2(WORD(4 + layer)).End().End();
  });
  EXPECT_EQ(s.colorTextureCount, 2u);
  EXPECT_EQ(s.channel[0].projection, 4);
  EXPECT_EQ(s.channel[1].projection, 5);
  // The dropped third layer must not spill into the channel after the two colour slots.
  EXPECT_EQ(s.channel[LWO_CHANNEL_SPECULAR].projection, LWO_NO_PROJECTION);
  // The warning is logged at error level and names the surface and the file.
  EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! More Than Two Color Texture Layers, Layer Skipped: Skin (obj.lwo)\n");
}

TEST(LWOTextureBlockReaderTest, ImageSequencesNameTheirFrames) {
  // Clip 5 of the fixture: frames 1 to 3 with 3 digits, prefix "seq/f", suffix ".tga".
  struct Case {
    const char* channel;
    UINT index;
    std::vector<std::string> frames;
  };
  // Both channels report frames 1 to 3, but the transparency channel names only two frames.
  const Case cases[] = {
      {"COLR", LWO_CHANNEL_COLOR, {"textures\\f001.tga", "textures\\f002.tga", "textures\\f003.tga"}},
      {"TRAN", LWO_CHANNEL_TRANSPARENCY, {"textures\\f001.tga", "textures\\f002.tga"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    LWOReaderTestBench t;
    const LWOSurface& s = LoadSkin(t, [&c](CLWOBuilder& b) {
      b.BeginBlock("IMAP", c.channel).SubChunk("IMAG").VX(5).End().End();
    });
    const LWOSurfaceChannel& channel = s.channel[c.index];
    EXPECT_EQ(channel.isSequence, 1u);
    EXPECT_EQ(channel.firstFrame, 1u);
    EXPECT_EQ(channel.lastFrame, 3u);
    // A sequence leaves the channel's image empty, so the names come only from GetFrameName.
    EXPECT_STREQ(channel.image, "");
    std::vector<std::string> frames;
    for (UINT i = 0; i < channel.frameCount; ++i) frames.push_back(channel.GetFrameName(i));
    EXPECT_EQ(frames, c.frames);
  }
}

// One texture block read straight from memory, with the object's map chunks after it, into a
// buffer of `points` points.
class DirectBlock {
 public:
  // Resets the buffer and marks colorLayersBefore layers as already read. It then builds the block
  // bytes followed by the map chunks, enters the block's region, and returns ReadTextureBlock's
  // result.
  UINT Read(CLWOBuilder block, const CLWOBuilder& maps, UINT points, UINT colorLayersBefore = 0) {
    LWOImportBuffer& b = *t.buffer;
    b.Reset();
    b.surfaces[0].colorTextureCount = colorLayersBefore;
    CopyName(b.fileName, "obj.lwo");
    EXPECT_TRUE(b.AllocatePoints(points));
    // Each point's file index and its 16-bit copy are both set to its position.
    for (UINT i = 0; i < points; ++i) b.points[i].index16 = WORD(b.points[i].index = i);
    std::vector<uint8_t> bytes = block.Bytes();
    const UINT blockEnd = UINT(bytes.size());
    t.state.StartFile();
    // The positions just after the first VMAP's and VMAD's identifiers.
    for (UINT at = 0; at + 8 <= maps.Bytes().size();) {
      const std::string id(maps.Bytes().begin() + at, maps.Bytes().begin() + at + 4);
      const uint8_t* l = &maps.Bytes()[at + 4];
      // The maps follow the block's bytes, so an offset is shifted by blockEnd. For example, with
      // a 20-byte block and the first VMAP at 0, firstVMAP becomes 24, just past the identifier.
      // Because the result is never 0, 0 can mark a chunk as not yet seen.
      if (id == "VMAP" && t.state.firstVMAP == 0) t.state.firstVMAP = blockEnd + at + 4;
      if (id == "VMAD" && t.state.firstVMAD == 0) t.state.firstVMAD = blockEnd + at + 4;
      // The chunk length is a big-endian four-byte value, and the next chunk starts 8 header bytes
      // past the data. A length of 12 at offset 0 moves to 20.
      at += 8 + (UINT(l[0]) << 24 | UINT(l[1]) << 16 | UINT(l[2]) << 8 | l[3]);
    }
    bytes.insert(bytes.end(), maps.Bytes().begin(), maps.Bytes().end());
    LWOStream& file = t.state.file;
    file.Assign(bytes);
    UINT id = 0;
    WORD length = 0;
    LWOStream::Region region;
    // Reads the BLOK identifier and its two-byte length, then limits the stream to that block, so
    // the reader starts inside the block as it would in a surface.
    EXPECT_TRUE(file.ReadID4(id) && file.ReadU2(length) && file.Enter(length, region));
    const UINT result = LWOTextureBlockReader(t.state, b.surfaces[0]).ReadTextureBlock();
    // The reader jumps ahead to the map chunks but must finish exactly at the block's end, or the
    // surface reader after it would lose its place.
    EXPECT_EQ(file.Tell(), blockEnd);
    file.Leave(region);
    return result;
  }

  // One bench per DirectBlock. Read resets its buffer, so the bench can be reused.
  LWOReaderTestBench t;
};

bool SameEntry(const LWOUVEntry& a, const LWOUVEntry& b) {
  // Every field is compared, so a value placed in the wrong slot, polygon or map fails the check.
  return a.u == b.u && a.v == b.v && a.polygon == b.polygon && a.perPolygon == b.perPolygon &&
         a.uvMap == b.uvMap;
}

TEST(LWOTextureBlockReaderTest, UVMapValuesGoToTheLayersSlotFromEveryMapChunkOfTheName) {
  CLWOBuilder maps;
  maps.UVMap("base", {{0.1f, 0.2f, 0}, {0.3f, 0.4f, 0}})
      .WeightMap("bone", {{0, 1.0f}})
      .UVMap("detail", {{0.5f, 0.6f, 0}})
      .PolygonUVMap("BASE", {{1, 7, 0.9f, 0.8f}})
      .Chunk("BBOX").U4(0).End()
      .PolygonUVMap("detail", {{0, 2, 0.7f, 0.7f}});
  // The second colour layer: its values go to slot 1, the block naming the map in capitals.
  DirectBlock d;
  CLWOBuilder block;
  block.BeginBlock("IMAP", "COLR").SubChunk("VMAP").S0("DETAIL").End().End();
  // With one colour layer before it, this block is the second colour layer, so its values land in
  // slot 1.
  ASSERT_EQ(d.Read(block, maps, 3, 1), 1u);
  const LWOImportBuffer& b = *d.t.buffer;
  ASSERT_EQ(b.uvMapCount, 2u);
  // Both names are registered, and "detail", named by the block in capitals, takes index 0, so
  // channel 1 gets uvMap 0.
  EXPECT_STREQ(b.uvMapNames[0].name, "detail");
  EXPECT_STREQ(b.uvMapNames[1].name, "base");
  EXPECT_EQ(b.surfaces[0].channel[1].uvMap, 0);
  ASSERT_EQ(b.points[0].uvCount[1], 2u);
  EXPECT_TRUE(SameEntry(b.points[0].uv[1], {0.5f, 0.6f, 0, 0, 0}));
  // The VMAD of this name, after another chunk, gives the point its pair on polygon 2.
  ASSERT_EQ(b.uvOverflow.size(), 1u);
  EXPECT_TRUE(SameEntry(b.uvOverflow[0].entry, {0.7f, 0.7f, 2, 1, 0}));
  for (UINT i = 0; i < 3; ++i) EXPECT_EQ(b.points[i].uvCount[0], 0u);
  // Point 1's VMAD pair belongs to "BASE", not "detail", so slot 1 gets nothing from it.
  EXPECT_EQ(b.points[1].uvCount[1], 0u);

  DirectBlock first;
  CLWOBuilder firstBlock;
  firstBlock.BeginBlock("IMAP", "COLR").SubChunk("VMAP").S0("Base").End().End();
  // A fresh bench with no earlier layers, so this is the first colour layer and "Base" matches
  // both "base" and "BASE".
  ASSERT_EQ(first.Read(firstBlock, maps, 3), 1u);
  const LWOImportBuffer& f = *first.t.buffer;
  ASSERT_EQ(f.points[0].uvCount[0], 1u);
  EXPECT_TRUE(SameEntry(f.points[0].uv[0], {0.1f, 0.2f, 0, 0, 0}));
  // The count of 2 is point 1's VMAP pair plus its polygon-7 pair, which waits in the overflow
  // list.
  ASSERT_EQ(f.points[1].uvCount[0], 2u);
  EXPECT_TRUE(SameEntry(f.points[1].uv[0], {0.3f, 0.4f, 0, 0, 0}));
  // The point holds its first; the later ones wait in the buffer by file index and slot.
  ASSERT_EQ(f.uvOverflow.size(), 1u);
  EXPECT_EQ(f.uvOverflow[0].point, 1u);
  EXPECT_EQ(f.uvOverflow[0].slot, 0u);
  EXPECT_TRUE(SameEntry(f.uvOverflow[0].entry, {0.9f, 0.8f, 7, 1, 0}));
  EXPECT_EQ(f.points[2].uvCount[0], 0u);
  EXPECT_EQ(f.points[0].uvCount[1], 0u);
}

// Exporters write a VMPA chunk before every map, and weight maps where they like: the UV map a
// texture names gives every point its pair wherever it lies in the file, and one no chunk has
// is logged.
TEST(LWOTextureBlockReaderTest, TexturesFindTheirMapsAsExportersLayThemOut) {
  struct Case {
    const char* name;
    const char* map;  // the texture's
    float u;  // of point 1, as processed
    std::string warning;
  };
  const Case cases[] = {
      {"the map after a weight map", "base", 0.25f, ""},
      {"the second UV map", "detail", 0.75f, ""},
      {"a map of another name", "other", 0.0f,
       "WARNING!!! UV Map Not Found, Its Texture Gets No Coordinates: other (obj.lwo)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LWOReaderTestBench t;
    CLWOBuilder object = CLWOBuilder::ExportedMaps();
    object.BeginSurface("Skin").BeginBlock("IMAP", "COLR");
    object.SubChunk("PROJ").U2(5).End().SubChunk("VMAP").S0(c.map).End().End().End();
    ASSERT_EQ(t.Load(object), 1u);
    const LWOImportBuffer& b = *t.buffer;
    const LWOPoint* point = nullptr;
    // The point at x = 1 is located by position, because processing may reorder points.
    for (UINT i = 0; i < b.pointCount; ++i)
      if (b.points[i].position.x == 1.0f) point = &b.points[i];
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->uv[0].u, c.u);
    // A point left without coordinates is expected to read u 0 and v 1; a mapped point reads v
    // 0.5.
    EXPECT_EQ(point->uv[0].v, c.u == 0.0f ? 1.0f : 0.5f);
    const std::string errors = t.bench.log.TextAt(CEngineLog::kLevelError);
    // The warning must appear exactly when the case expects one, so a spurious warning fails as
    // well.
    EXPECT_EQ(errors.find("UV Map Not Found") != std::string::npos, !c.warning.empty()) << errors;
    if (!c.warning.empty()) {
      EXPECT_NE(errors.find(c.warning), std::string::npos) << errors;
    }
  }
}

TEST(LWOTextureBlockReaderTest, AMissingMapLoadsNothing) {
  DirectBlock d;
  CLWOBuilder maps;
  maps.UVMap("other", {{0.5f, 0.5f, 0}});
  CLWOBuilder block;
  block.BeginBlock("IMAP", "COLR").End();
  // The block is read first so that the stream and the first VMAP position are set up for the
  // direct calls below.
  d.Read(block, maps, 1);
  // Each load returns the number of values it placed. An unknown name gives 0, a name with no VMAD
  // gives 0 polygon values, and "other"'s single VMAP value gives 1.
  EXPECT_EQ(LWOTextureBlockReader(d.t.state, d.t.buffer->surfaces[0]).LoadUVMapValues(0, "none"), 0u);
  EXPECT_EQ(LWOTextureBlockReader(d.t.state, d.t.buffer->surfaces[0]).LoadPolygonUVValues(0, "other"), 0u);
  EXPECT_EQ(LWOTextureBlockReader(d.t.state, d.t.buffer->surfaces[0]).LoadUVMapValues(0, "other"), 1u);
  EXPECT_EQ(d.t.buffer->points[0].uvCount[0], 1u);
}

TEST(LWOTextureBlockReaderTest, AThirtyThirdEntryOnOnePointAndSlotIsFatal) {
  DirectBlock d;
  CLWOBuilder maps;
  maps.Chunk("VMAD").ID("TXUV").U2(2).S0("uv");
  // For each of the 33 polygons, one entry on point 0 with u and v both 0.
  for (uint32_t polygon = 0; polygon < 33; ++polygon) maps.VX(0).VX(polygon).F4(0).F4(0);
  maps.End();
  CLWOBuilder block;
  block.BeginBlock("IMAP", "COLR").SubChunk("VMAP").S0("uv").End().End();
  EXPECT_THROW(d.Read(block, maps, 1), ProcessExited);
  ASSERT_EQ(d.t.bench.exits.Boxes().size(), 1u);
  EXPECT_EQ(d.t.bench.exits.Boxes()[0].caption, "Error While Loading LWO");
  EXPECT_EQ(d.t.bench.exits.Boxes()[0].text,
            "(2) You have exceeded maximum number of UVMaps per vertex in: obj.lwo (33)\n");
  // The point stays at LWO_MAX_UV_ENTRIES; the 33rd entry ends the load instead of being stored.
  EXPECT_EQ(d.t.buffer->points[0].uvCount[0], LWO_MAX_UV_ENTRIES);
}

// Exporters write one UV map for many surfaces: each surface naming it must not load the
// map's entries into the points again, or a point shared by many faces runs past its 32
// entries though the file gives it far fewer. Every corner at the pole keeps its face's pair.
TEST(LWOTextureBlockReaderTest, SurfacesSharingAMapLoadItsEntriesOnce) {
  struct Case {
    const char* name;
    uint32_t faces, surfaces, polygonPairs;
    bool pointPair;
    size_t entries;  // the pole's, as the file gives them
  };
  const Case cases[] = {
      {"a pair for each of 20 faces, one surface", 20, 1, 20, false, 20},
      {"a pair for each of 20 faces, two surfaces", 20, 2, 20, false, 20},
      {"a seam pole of two pairs, 10 surfaces", 12, 10, 2, true, 3},
      {"a seam pole of two pairs, 11 surfaces", 12, 11, 2, true, 3},
  };
  // A case that stops ends only itself.
  const auto check = [](const Case& c) {
    LWOReaderTestBench t;
    ASSERT_NO_THROW(
        t.Load(CLWOBuilder::SharedMapFan(c.faces, c.surfaces, c.polygonPairs, c.pointPair)));
    EXPECT_TRUE(t.bench.exits.Boxes().empty());
    const LWOImportBuffer& b = *t.buffer;
    ASSERT_EQ(b.faceCount, c.faces);
    for (UINT f = 0; f < b.faceCount; ++f) {
      const LWOFace& face = b.faces[f];
      CVector3 centre;
      // 3 means no corner at the origin has been found yet.
      UINT poleCorner = 3;
      for (UINT k = 0; k < 3; ++k) {
        const CVector3& position = b.points[face.v[k]].position;
        centre = centre + position;
        if (position == CVector3(0, 0, 0)) poleCorner = k;
      }
      ASSERT_LT(poleCorner, 3u);
      // The file's face lies between the rim points of its number and the next.
      float angle = std::atan2(centre.y, centre.x);
      // atan2 gives values in [-π, π]; adding 2π moves them into [0, 2π) so the angle can be
      // divided by the sector width.
      if (angle < 0) angle += 6.2831853f;
      // Each face covers 2π / faces radians. With 20 faces the sector is about 0.314, so a centre
      // at angle 0.5 belongs to face 1.
      const UINT fileFace = UINT(angle / (6.2831853f / float(c.faces)));
      SCOPED_TRACE(testing::Message() << "face " << fileFace);
      // A face with its own polygon pair expects 0.25 + face/64 (face 3 gives 0.296875). The rest
      // keep the point's pair, 0.125.
      const float u = fileFace < c.polygonPairs ? 0.25f + float(fileFace) / 64.0f : 0.125f;
      EXPECT_EQ(b.points[face.v[poleCorner]].uv[0].u, u);
    }
    // The pole's entries as the file gives them: its first, and the later ones the buffer keeps.
    size_t poleEntries = 1;
    for (const LWOOverflowUVEntry& later : b.uvOverflow)
      if (later.point == 0 && later.slot == 0) ++poleEntries;
    EXPECT_EQ(poleEntries, c.entries);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

}  // namespace
