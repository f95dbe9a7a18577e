/*
 * Tests the LWO object reader end to end: a CLWOBuilder writes the file, and LWOReaderTestBench
 * loads it into an LWOImportBuffer and an LWOReaderState. Each test then checks the points, faces,
 * tags, surfaces, clips, UV and weight maps, remembered chunk positions and logs that result. Load
 * returns 1 in every case here, broken input included, so the checks lie in the buffer and the
 * log. A bench that loads twice must keep nothing of the first object. ClassifyTransparency and
 * FindOrAddUVMap are also called directly on a freshly reset buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LWOReaderTestBench.h"

namespace {

// Builds one layer with three points and one triangle, whose only surface tag, Skin, is also its
// surface.
CLWOBuilder Triangle() {
  CLWOBuilder object;
  object.Tags({"Skin"})
      .Layer()
      .Points({{0, 0, 0}, {1, 0, 0}, {0, 1.5f, -2}})
      .Triangles({{0, 1, 2}})
      .SurfaceTags({{0, 0}})
      .Surface("Skin");
  return object;
}

// A cube of two surfaces with a still image, an image sequence, two UV maps, a weight map and
// the chunks the reader only remembers or skips.
CLWOBuilder Cube() {
  CLWOBuilder object;
  // Clip 1 is a still image, and clip 2 is an ISEQ with 3 digits, flags 1, offset 5, first frame 1
  // and last frame 30. Faces 0 and 1 are Wood and the other ten are Metal. The VMAD gives point 0
  // of triangle 3 its own UVMain coordinate.
  object.Tags({"Wood", "Metal"})
      .StillClip(1, "Images/Wood.JPEG")
      .Chunk("CLIP")
      .U4(2)
      .SubChunk("ISEQ")
      .U1(3)
      .U1(1)
      .U2(5)
      .U2(0)
      .U2(1)
      .U2(30)
      .S0("Seq/Frame_")
      .S0(".PNG")
      .End()
      .End()
      .Chunk("ENVL")
      .VX(1)
      .SubChunk("TYPE")
      .U1(0)
      .U1(0)
      .End()
      .End()
      .Layer()
      .Points({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
               {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}})
      .Chunk("BBOX")
      .F4(-1).F4(-1).F4(-1).F4(1).F4(1).F4(1)
      .End()
      .UVMap("UVMain", {{0, 0, 0}, {1, 0, 0}})
      .WeightMap("Bone1", {{0, 1.0f}, {7, 0.25f}})
      .UVMap("uvDetail", {{0, 1, 0}})
      .Triangles({{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                  {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}})
      .Chunk("VMAD")
      .ID("TXUV")
      .U2(2)
      .S0("UVMain")
      .VX(0)
      .VX(3)
      .F4(0.5f)
      .F4(0.5f)
      .End()
      .SurfaceTags({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                    {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}})
      .Chunk("DESC")
      .S0("made by a test")
      .End()
      .Surface("Wood")
      .Surface("Metal", 0.5f);
  return object;
}

// The identifier that ends at (or, for ENVL, starts at) a remembered position.
std::string IdAt(const std::vector<uint8_t>& file, UINT position) {
  return std::string(file.begin() + position, file.begin() + position + 4);
}

TEST(LWOReaderTest, ATriangleFillsPointsFacesAndTags) {
  LWOReaderTestBench t;
  ASSERT_EQ(t.Load(Triangle()), 1u);
  const LWOImportBuffer& b = *t.buffer;
  ASSERT_EQ(b.pointCount, 3u);
  EXPECT_EQ(b.points[2].position.y, 1.5f);
  EXPECT_EQ(b.points[2].position.z, -2.0f);
  for (UINT i = 0; i < 3; ++i) {
    // Each point keeps its own position in both index fields and is marked used by the triangle.
    EXPECT_EQ(b.points[i].index16, i);
    EXPECT_EQ(b.points[i].index, i);
    EXPECT_EQ(b.points[i].used, 1u);
  }
  ASSERT_EQ(b.faceCount, 1u);
  EXPECT_EQ(b.faces[0].v[0], 0);
  EXPECT_EQ(b.faces[0].v[1], 1);
  EXPECT_EQ(b.faces[0].v[2], 2);
  ASSERT_EQ(b.tagCount, 1u);
  EXPECT_STREQ(b.tags[0].name, "Skin");
  EXPECT_EQ(b.tags[0].usedByPolygons, 1u);
  ASSERT_EQ(b.surfaceCount, 1);
  EXPECT_STREQ(b.surfaces[0].name, "Skin");
  EXPECT_EQ(b.tags[0].isSurface, 1);
  EXPECT_EQ(b.transparencyClass, LWOImportBuffer::TRANSPARENCY_NONE);
  // layerSeen is 1 after the object's one Layer chunk; no projected map was taken, so the next one
  // is still the first.
  EXPECT_EQ(t.state.layerSeen, 1u);
  EXPECT_EQ(t.state.nextProjectedMap, LWOReaderState::kFirstProjectedMap);
  // This is the whole info log in order: the load, smoothing groups, mender, optimisation and
  // final counts, all staying at three vertices and one face.
  EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelInfo),
            "- Loading LWO6 Mesh:obj.lwo\n"
            "  - Smoothing Groups Calculated\n    - Vertices: 3 (Was: 3)\n"
            "  - Mender (obj.lwo): 3 - 3\n"
            "  - Optimized Number Of Vertices Is 3 ( Was 3 ), Faces 1 ( Was 1 )\n"
            "  - Final Number Of Vertices Is: 3 (0 Unused!!!)\n");
  EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), "");
}

TEST(LWOReaderTest, ACubeReadsEveryChunkItKnows) {
  LWOReaderTestBench t;
  // With the directory "Data\\", clip names are lower-cased, lose their own folders and go under
  // data\\textures\\, so "Images/Wood.JPEG" becomes "data\\textures\\wood.jpeg".
  ASSERT_TRUE(t.state.SetTextureDirectory("Data\\"));
  const std::vector<uint8_t> file = Cube().File();
  t.Write(file);
  ASSERT_EQ(t.Load(), 1u);
  const LWOImportBuffer& b = *t.buffer;

  // Not smoothed: each corner once for each of its three sides.
  EXPECT_EQ(b.pointCount, 24u);
  ASSERT_EQ(b.faceCount, 12u);
  EXPECT_EQ(b.faces[3].v[1], 7);
  ASSERT_EQ(b.tagCount, 2u);
  EXPECT_STREQ(b.tags[1].name, "Metal");
  EXPECT_EQ(b.faces[1].tag, 0);
  EXPECT_EQ(b.faces[2].tag, 1);
  // Wood covers two faces and Metal ten, so a sum of 2 rather than 12 shows that usedByPolygons
  // marks a tag as used instead of counting its faces.
  EXPECT_EQ(b.tags[0].usedByPolygons + b.tags[1].usedByPolygons, 2u);

  ASSERT_EQ(b.clipCount, 2u);
  EXPECT_EQ(b.clips[0].index, 1u);
  EXPECT_STREQ(b.clips[0].name, "data\\textures\\wood.jpeg");
  EXPECT_EQ(b.clips[0].isSequence, 0u);
  // FindClip looks a clip up by the index its CLIP chunk gives, 2 here.
  const LWOClip* sequence = b.FindClip(2);
  ASSERT_NE(sequence, nullptr);
  EXPECT_STREQ(sequence->name, "data\\textures\\frame_");
  // The sequence prefix is handled like a still image's name, but its suffix keeps its case.
  EXPECT_STREQ(sequence->suffix, ".PNG");
  EXPECT_EQ(sequence->isSequence, 1u);
  EXPECT_EQ(sequence->digits, 3);
  EXPECT_EQ(sequence->flags, 1);
  EXPECT_EQ(sequence->offset, 5u);
  EXPECT_EQ(sequence->first, 1u);
  EXPECT_EQ(sequence->last, 30u);
  EXPECT_STREQ(t.state.TextureDirectory(), "data\\");

  ASSERT_EQ(b.uvMapCount, 2u);
  EXPECT_STREQ(b.uvMapNames[0].name, "UVMain");
  EXPECT_STREQ(b.uvMapNames[1].name, "uvDetail");
  ASSERT_EQ(b.weightMapCount, 1u);
  EXPECT_STREQ(b.weightMaps[0].name, "Bone1");
  ASSERT_EQ(b.weightMaps[0].count, 2u);
  EXPECT_EQ(b.weightMaps[0].entries[1].point, 7u);
  EXPECT_EQ(b.weightMaps[0].entries[1].weight, 0.25f);

  // firstVMAP and firstVMAD remember the position just past the chunk ID, while firstENVL
  // remembers the ID's own position.
  EXPECT_EQ(IdAt(file, t.state.firstVMAP - 4), "VMAP");
  EXPECT_EQ(IdAt(file, t.state.firstVMAD - 4), "VMAD");
  EXPECT_EQ(IdAt(file, t.state.firstENVL), "ENVL");
  EXPECT_EQ(t.state.polsCount, 1u);
  // Of all the chunks written, only DESC is unknown; BBOX and the remembered chunks raise no
  // warning.
  EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! Unknown Chunk: DESC In obj.lwo\n");
}

TEST(LWOReaderTest, AnObjectOfASceneLiesUnderObjects) {
  LWOReaderTestBench t;
  t.Write(Triangle().File(), "Level/Objects/obj.lwo");
  // With the directory "Level\\" and the scene flag 1, the file is looked for under
  // Level/Objects/.
  EXPECT_EQ(t.Load(LWOReaderTestBench::kFileName, "Level\\", 1), 1u);
  EXPECT_EQ(t.buffer->faceCount, 1u);
}

TEST(LWOReaderTest, ASecondLoadKeepsNothingOfTheFirst) {
  LWOReaderTestBench t;
  t.Write(Cube().File());
  ASSERT_EQ(t.Load(), 1u);
  // What the processing would have written for the first object.
  const WORD list[] = {0, 1, 2};
  // The second load must clear these indices, along with indexCountCopy, as the checks below show.
  ASSERT_TRUE(t.buffer->surfaces[3].SetIndices(list, 3));

  ASSERT_EQ(t.Load(Triangle()), 1u);
  const LWOImportBuffer& b = *t.buffer;
  EXPECT_EQ(b.pointCount, 3u);
  EXPECT_EQ(b.faceCount, 1u);
  // Slots past the new counts read 0, so the buffer is cleared and not only its counts reset.
  EXPECT_EQ(b.faces[1].v[0] + b.faces[11].v[2] + b.faces[11].tag, 0);
  EXPECT_EQ(b.tagCount, 1u);
  EXPECT_EQ(b.clipCount + b.uvMapCount + b.weightMapCount, 0u);
  EXPECT_EQ(b.FindClip(1), nullptr);
  EXPECT_EQ(b.weightMaps[0].entries, nullptr);
  EXPECT_EQ(b.surfaces[3].indices[1], 0);
  EXPECT_EQ(b.surfaces[3].indexCountCopy, 0);
  EXPECT_EQ(t.state.firstVMAP + t.state.firstVMAD + t.state.firstENVL, 0u);
  // The first object's points were turned upside down in place; the second's start from 0.
  for (UINT i = 0; i < b.pointCount; ++i) {
    EXPECT_EQ(b.points[i].uv[0].v, 1.0f);
    EXPECT_EQ(b.points[i].uv[1].v, 1.0f);
  }
}

TEST(LWOReaderTest, PointChunkLeftoversAreSkippedWhateverTheirLength) {
  // PNTS carries nine floats, which make three points of 12 bytes, followed by 1, 2 or 11 stray
  // bytes that make no whole point. The reader must skip them and still find the TAGS chunk after
  // them.
  for (size_t extra : {1u, 2u, 11u}) {
    SCOPED_TRACE(extra);
    LWOReaderTestBench t;
    CLWOBuilder object;
    object.Chunk("PNTS");
    for (int i = 0; i < 9; ++i) object.F4(float(i));
    object.Raw(std::vector<uint8_t>(extra, 0xEE)).End().Tags({"after"});
    object.Triangles({{0, 1, 2}}).SurfaceTags({{0, 0}}).Surface("after");
    ASSERT_EQ(t.Load(object), 1u);
    EXPECT_EQ(t.buffer->pointCount, 3u);
    // The ninth float, 8, is the third point's z.
    EXPECT_EQ(t.buffer->points[2].position.z, 8.0f);
    ASSERT_EQ(t.buffer->tagCount, 1u);
    EXPECT_STREQ(t.buffer->tags[0].name, "after");
  }
}

TEST(LWOReaderTest, OnlyTheFirstTrianglePolygonListAndItsSurfaceTagsAreRead) {
  struct Case {
    const char* name;
    CLWOBuilder object;
    UINT faceCount;
    std::string warnings;
  };
  CLWOBuilder twoLists;
  twoLists.Tags({"a", "b"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  twoLists.Triangles({{0, 1, 2}}).SurfaceTags({{0, 0}});
  // The second list and its surface tags are skipped, so tag b is never used.
  twoLists.Triangles({{2, 1, 0}, {0, 2, 1}}).SurfaceTags({{0, 1}}).Surface("a");
  CLWOBuilder partTags;
  partTags.Tags({"a", "b"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({{0, 1, 2}});
  partTags.SurfaceTags({{0, 0}}).Surface("a");
  // The PART and SMGP tag types are each skipped with their own warning.
  partTags.Chunk("PTAG").ID("PART").VX(0).U2(1).End();
  partTags.Chunk("PTAG").ID("SMGP").VX(0).U2(1).End();
  CLWOBuilder patches;
  // A patch list alone has no tags and no points, so nothing is dropped and no dropped warning is
  // logged.
  patches.Chunk("POLS").ID("PTCH").U2(3).VX(0).VX(1).VX(2).End();
  // A subdivision cage: its tags name patches, none of which were read.
  CLWOBuilder taggedPatches;
  taggedPatches.Tags({"a"}).Layer().Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  taggedPatches.Chunk("POLS").ID("PTCH").U2(4).VX(0).VX(1).VX(3).VX(2).End();
  taggedPatches.SurfaceTags({{0, 0}}).Surface("a");
  CLWOBuilder patchesFirst;
  patchesFirst.Tags({"a"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The first POLS chunk holds patches, so the triangle list after it counts as a later list and
  // is not read either; the three points are then dropped.
  patchesFirst.Chunk("POLS").ID("PTCH").U2(3).VX(0).VX(1).VX(2).End().SurfaceTags({{0, 0}});
  patchesFirst.Triangles({{0, 1, 2}}).SurfaceTags({{0, 0}}).Surface("a");
  const std::string skipped = "Unknown POLS Chunk Type In obj.lwo\n";
  const std::string patchType = "  - Polygons Of Type PTCH Are Not Read, Nor Their Tags\n";
  const std::string laterList =
      "  - Only The First POLS Chunk Is Read, Not This FACE Chunk Nor Its Tags\n";
  const std::string tagsSkipped = "WARNING!! - Unknown PTAG Chunk: obj.lwo\n";
  const auto dropped = [](int points) {
    return "WARNING!!! - No Triangles In obj.lwo, Its " + std::to_string(points) +
           " Points Are Dropped\n";
  };
  const Case cases[] = {
      {"second FACE list", twoLists, 1, skipped + laterList + tagsSkipped},
      {"PART and SMGP tags", partTags, 1, tagsSkipped + tagsSkipped},
      {"patches", patches, 0, skipped + patchType},
      {"patches with their surface tags", taggedPatches, 0,
       skipped + patchType + tagsSkipped + dropped(4)},
      {"triangles after patches", patchesFirst, 0,
       skipped + patchType + tagsSkipped + skipped + laterList + tagsSkipped + dropped(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LWOReaderTestBench t;
    ASSERT_EQ(t.Load(c.object), 1u);
    EXPECT_EQ(t.buffer->faceCount, c.faceCount);
    // faces[0].tag is 0 in every case, including those with no faces.
    EXPECT_EQ(t.buffer->faces[0].tag, 0);
    if (t.buffer->tagCount > 1) {
      EXPECT_EQ(t.buffer->tags[1].usedByPolygons, 0u);
    }
    EXPECT_EQ(t.bench.log.TextAt(CEngineLog::kLevelError), c.warnings);
  }
}

TEST(LWOReaderTest, TransparencyClassesFollowTheSurfacesOpacity) {
  struct Case {
    const char* name;
    std::vector<float> opacities;  // below 0: opaque with an opacity image
    UINT transparencyClass;
  };
  const Case cases[] = {{"no surface", {}, LWOImportBuffer::TRANSPARENCY_NONE},
                        {"opaque", {1.0f, 1.0f}, LWOImportBuffer::TRANSPARENCY_NONE},
                        {"all transparent", {0.5f, -1.0f}, LWOImportBuffer::TRANSPARENCY_ALL},
                        {"both kinds", {1.0f, 0.5f}, LWOImportBuffer::TRANSPARENCY_MIXED},
                        {"an image in an opaque one", {1.0f, -1.0f},
                         LWOImportBuffer::TRANSPARENCY_MIXED}};
  auto buffer = std::make_unique<LWOImportBuffer>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is reused, and Reset starts each case with no surfaces.
    buffer->Reset();
    for (float opacity : c.opacities) {
      LWOSurface& surface = buffer->surfaces[buffer->surfaceCount++];
      surface.SetDefaults();
      // A transparency image makes a surface count as transparent whatever its value, as the case
      // of an opaque surface beside an image surface giving MIXED shows.
      if (opacity < 0.0f)
        std::strcpy(surface.channel[LWO_CHANNEL_TRANSPARENCY].image, "data\\textures\\mask.tga");
      else
        surface.channel[LWO_CHANNEL_TRANSPARENCY].SetValue(opacity);
    }
    // 7 is not a class, so the value checked must come from ClassifyTransparency and not from what
    // Reset left.
    buffer->transparencyClass = 7;
    ClassifyTransparency(*buffer);
    EXPECT_EQ(buffer->transparencyClass, c.transparencyClass);
  }
}

TEST(LWOReaderTest, UVMapsAreFoundWithoutRegardToCase) {
  auto buffer = std::make_unique<LWOImportBuffer>();
  buffer->Reset();
  char first[] = "UVMain";
  char same[] = "uvmain";
  char longer[] = "UVMain2";
  EXPECT_EQ(FindOrAddUVMap(*buffer, first), 0u);
  // The name passed in is lower-cased in place.
  EXPECT_STREQ(first, "uvmain");
  // UVMain2 starts with uvmain but is not the same name, so it gets a new slot, 1.
  EXPECT_EQ(FindOrAddUVMap(*buffer, longer), 1u);
  EXPECT_EQ(FindOrAddUVMap(*buffer, same), 0u);
  // A stored name in capitals still matches, since case is ignored, and the stored entry is
  // lower-case after the match.
  std::strcpy(buffer->uvMapNames[1].name, "UVMAIN2");
  char again[] = "uvMain2";
  EXPECT_EQ(FindOrAddUVMap(*buffer, again), 1u);
  EXPECT_STREQ(buffer->uvMapNames[1].name, "uvmain2");
  EXPECT_EQ(buffer->uvMapCount, 2u);
}

}  // namespace
