// Writes the seed corpus of every fuzz target: the fixtures the test suites build, made by the
// same writers, and a few of the malformed cases of their tables. Run once by hand when a
// writer or a format changes:  build/fuzz/zk_fuzz_seeds tests/fuzz/corpus
// Each seed is named after what it is; cases found by fuzzing sit beside them as
// "crash-<what>" and are kept.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AceWriter.h"
#include "BoxGeometry.h"
#include "ChunkBuilder.h"
#include "CursorFileWriter.h"
#include "EarlierSurfaceLayout.h"
#include "EngineContextScope.h"
#include "FuzzMeshBench.h"
#include "FuzzObjects.h"
#include "FuzzSceneBench.h"
#include "ImageWriter.h"
#include "LWOBuilder.h"
#include "LWSBuilder.h"
#include "LifeOps.h"
#include "LightWaveExample.h"
#include "Mp3Writer.h"
#include "OggWriter.h"
#include "Rar4Writer.h"
#include "Rar5Writer.h"
#include "SceneLinkFiles.h"
#include "RecordingRenderer.h"
#include "TempDir.h"
#include "TestScene.h"
#include "ToolWindowsOps.h"
#include "WaveWriter.h"
#include "WorkingFolderScope.h"
#include "ZipWriter.h"
#include "ZkzWriter.h"
#include "files/ZKSSceneExporter.h"
#include "files/ZKOMeshExporter.h"
#include "scene/Envelope.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;

void Seed(const char* target, const std::string& name, const std::string& bytes) {
  fs::create_directories(g_root / target);
  std::ofstream(g_root / target / name, std::ios::binary) << bytes;
}
void Seed(const char* target, const std::string& name, const std::vector<uint8_t>& bytes) {
  Seed(target, name, std::string(bytes.begin(), bytes.end()));
}
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string Cut(std::string bytes, size_t keep) { return bytes.substr(0, std::min(keep, bytes.size())); }

std::vector<int16_t> Tone(size_t frames, int channels) {
  std::vector<int16_t> samples;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<int16_t>(9000 * std::sin(double(i) * (0.02 + 0.01 * c))));
  return samples;
}

void ChunkSeeds() {
  CChunkBuilder good;
  good.Begin("LITE")
      .U32Chunk("PROP", 42)
      .Chunk("NAME", [](CChunkBuilder& c) { c.Text("lamp", 32); })
      .Chunk("LIST", [](CChunkBuilder& c) { c.U32(2).F32(1.5f).U16(7).F32(-2).U16(9); })
      .Chunk("SKIP", [](CChunkBuilder& c) { c.U32(4).U32(0); })
      .Chunk("WRAP", [](CChunkBuilder& c) { c.Begin("INNR").U32Chunk("PROP", 1).End(); })
      .Chunk("NEST", [](CChunkBuilder& c) { c.U32Chunk("PROP", 2).U32Chunk("ZZZZ", 3); })
      .End()
      .U32Chunk("NEXT", 9);
  Seed("chunk_fuzz", "containers", good.Bytes());
  CChunkBuilder wrong;
  wrong.Begin("LITE").Chunk("PROP", 8, [](CChunkBuilder& c) { c.U32(1); }).End();
  Seed("chunk_fuzz", "prop-size-wrong", wrong.Bytes());
  CChunkBuilder longer;
  longer.Begin("LITE", 4000).U32Chunk("PROP", 1).End();
  Seed("chunk_fuzz", "container-longer-than-file", longer.Bytes());
}

// A scene of a light, a camera and a null (with keys) saved by the scene writer, and a few
// hand-made files.
void SceneSeeds() {
  TempDir folder;
  WorkingFolderScope working(folder.Path());
  EngineContextScope context;
  FuzzSceneBench bench;
  auto* scene = new TestScene(0u, nullptr, &bench.log);
  scene->SetName("level");
  auto* light = dynamic_cast<CLight*>(scene->AddLight());
  light->SetName("sun");
  light->SetType(LIGHT_SPOT);
  scene->AddCamera();
  auto* pivot = dynamic_cast<CNull*>(scene->AddNull());
  pivot->SetName("pivot");
  if (bench.reader.GetSceneExporter()->SaveScene(scene))
    Seed("scene_fuzz", "light-camera-null", ReadAll("level.zks"));
  else
    std::fprintf(stderr, "seeds: the scene was not saved\n");
  scene->Release();

  CChunkBuilder counts;
  counts.Begin("ZKS5")
      .U32Chunk("MSHN", 0).U32Chunk("LITN", 0).U32Chunk("CAMN", 0).U32Chunk("NULN", 1)
      .Begin("NULL").Chunk("NAME", [](CChunkBuilder& b) { b.Text("one", 256); }).End()
      .U32Chunk("FFRM", 0)
      .End();
  Seed("scene_fuzz", "one-null", counts.Bytes());

  // Keys stand in the order of the file, whatever their times; counts without objects.
  CChunkBuilder keys;
  keys.Begin("ZKS5").U32Chunk("NULN", 1).Begin("NULL");
  keys.Chunk("NAME", [](CChunkBuilder& b) { b.Text("walker", 256); });
  keys.Begin("MOTN").U32Chunk("CHNN", 1).Begin("CENV").U32(3).U32(2).U32(1);
  for (float time : {5.0f, 1.0f, 5.0f}) {
    keys.Begin("KEYM").U32(KEY_SHAPE_TCB);
    for (int field = 0; field < 9; ++field) keys.F32(field == 3 ? time : 0.5f);
    keys.End();
  }
  keys.End().End().End().U32Chunk("FFRM", 0).End();
  Seed("scene_fuzz", "keys-out-of-time-order", keys.Bytes());
  CChunkBuilder countsOnly;
  countsOnly.Begin("ZKS6").U32Chunk("MSHN", 2).U32Chunk("CAMN", 1).End();
  Seed("scene_fuzz", "counts-without-objects", countsOnly.Bytes());
  Seed("scene_fuzz", "targets-below-their-objects", SceneAimedBelowItself());
}

// A lamp saved as the object writer laid surfaces out before it stored their diffuse level: the
// material's x holds the diffuse red, beside a keyed luminosity.
void EarlierSurfaceLayoutSeed() {
  TempDir folder;
  EngineContextScope context;
  FuzzMeshBench bench;
  auto* scene = new TestScene(&bench.renderer, &bench.log);
  scene->SetDirectory((folder.Path() + "/").c_str());
  auto* mesh = new CMesh(&bench.renderer, &bench.log, scene, 0);
  mesh->SetName("lamp");
  scene->AppendWorldObject(mesh);
  GiveTetrahedron(mesh, 1);
  CSurfaceInterface* surface = mesh->GetSurface(0);
  D3DCOLORVALUE diffuse{1, 1, 1, 1}, specular{}, emissive{0, 0, 0, 1};
  CVector4 additional1(1, 0, 0, 0), additional2(0, 0, 1, 0);
  surface->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  float colour[3] = {0.5f, 0.8f, 0.4f};
  surface->SetColor(colour);
  surface->SetMaterialValue(1, 0.8f);
  auto* luminosity = new CEnvelope(1, nullptr, 0);
  luminosity->Channel().AddKeyData(0, 0, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  luminosity->Channel().AddKeyData(1, 10, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  surface->SetMaterialEnvelope(9, luminosity);
  if (bench.reader.GetObjectExporter()->SaveObject(mesh)) {
    const std::string saved = ReadAll(folder / "Objects/lamp.zko");
    std::vector<uint8_t> bytes(saved.begin(), saved.end());
    if (StoreDiffuseRedAsLevel(bytes) == 1)
      Seed("object_fuzz", "earlier-layout-diffuse-red-keyed", bytes);
    else
      std::fprintf(stderr, "seeds: the lamp's material was not found\n");
  } else {
    std::fprintf(stderr, "seeds: the lamp was not saved\n");
  }
  scene->Release();
}

void ObjectSeeds() {
  TempDir folder;
  EngineContextScope context;
  FuzzFileBench bench;
  CRecordingEngineLog& log = bench.log;
  RecordingRenderer renderer;
  bool made = false;
  CZKReader reader{&renderer, &log, made};
  auto* scene = new TestScene(&renderer, &log);
  scene->SetDirectory((folder.Path() + "/").c_str());
  auto* mesh = new CMesh(&renderer, &log, scene, 0);
  mesh->SetName("tetra");
  scene->AppendWorldObject(mesh);
  Vertex vertices[4] = {};
  const CVector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    vertices[i].vecPosition = corners[i];
    vertices[i].fTU[0] = float(i);
  }
  const WORD triangles[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  Face faces[4] = {};
  for (int i = 0; i < 4; ++i) {
    faces[i].wIndex1 = triangles[i][0];
    faces[i].wIndex2 = triangles[i][1];
    faces[i].wIndex3 = triangles[i][2];
    faces[i].wFaceIndex = WORD(i);
  }
  mesh->SetVertices(4, vertices, 1);
  mesh->SetFaces(4, faces);
  if (reader.GetObjectExporter()->SaveObject(mesh))
    Seed("object_fuzz", "tetrahedron", ReadAll(folder / "Objects/tetra.zko"));
  else
    std::fprintf(stderr, "seeds: the object was not saved\n");
  scene->Release();

  CChunkBuilder old;
  old.Begin("ZKO5").U32Chunk("VRTN", 3).Begin("VERT").Raw(vertices, 3 * sizeof(Vertex)).End();
  old.U32Chunk("XTRA", 7);
  old.U32Chunk("SVIN", 3).Begin("SVIX").U16(2).U16(1).U16(0).End();
  old.U32Chunk("SVVN", 3).Begin("SVVR").Raw(vertices, 3 * sizeof(Vertex)).End();
  old.U32Chunk("BLND", 1).End();
  Seed("object_fuzz", "older-magic-shadow-volume", old.Bytes());

  // Shadow vertices that are not a whole number of records: the bytes left over are read as the
  // next place's tag.
  CChunkBuilder part;
  part.Begin("ZKO6").U32Chunk("VRTN", 3).Begin("VERT").Raw(vertices, 3 * sizeof(Vertex)).End();
  part.Begin("SWVL").Begin("DSVV").Raw(vertices, 2 * sizeof(Vertex)).U32(0).End();
  part.Begin("SSVV").Raw(vertices, sizeof(Vertex)).End().End();
  part.U32Chunk("BLND", 0).End();
  Seed("object_fuzz", "shadow-vertices-part-record", part.Bytes());

  // Objects smaller and larger than the one the target's second mesh holds when they are loaded
  // into it.
  Seed("object_fuzz", "smaller-than-resident",
       ObjectFileBytes({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {{0, 1, 2}}, false}));
  const std::vector<Vertex> cubeCorners = BoxVertices({0, 0, 0}, {1, 1, 1});
  FuzzObject cube;
  for (const Vertex& corner : cubeCorners) cube.Corners.push_back(corner.vecPosition);
  for (const Face& face : BoxFaces())
    cube.Triangles.push_back({face.wIndex1, face.wIndex2, face.wIndex3});
  cube.Surfaces = {{0, 2, 3, 0, 3, 1}, {4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4}};
  cube.bShadowVolume = true;
  Seed("object_fuzz", "larger-than-resident", ObjectFileBytes(cube));
  // A surface naming a vertex the object lacks, as a mesh whose vertices were cut after its
  // surfaces' indices were set saves it: the reader leaves that triangle out.
  FuzzObject cut = ResidentObject();
  cut.Surfaces = {{0, 2, 1, 1, 2, 4, 0, 1, 3}};
  Seed("object_fuzz", "surface-triangle-past-the-vertices", ObjectFileBytes(cut));
  EarlierSurfaceLayoutSeed();
}

// A root with two leaf children, for a minimum cell size of 1.
void OctreeSeeds() {
  const auto vector = [](CChunkBuilder& b, const char* tag, float x, float y, float z) {
    b.Chunk(tag, [&](CChunkBuilder& p) { p.F32(x).F32(y).F32(z); });
  };
  const auto cell = [&](CChunkBuilder& b, UINT id, UINT level, float size,
                        const std::function<void(CChunkBuilder&)>& links) {
    b.Begin("OCTR");
    links(b);
    vector(b, "VPOS", size / 2, size / 2, size / 2);
    vector(b, "VEXT", size / 2, size / 2, size / 2);
    vector(b, "VMAX", size, size, size);
    vector(b, "VMIN", 0, 0, 0);
    b.U32Chunk("MYID", id).U32Chunk("LEVL", level).End();
  };
  CChunkBuilder cells;
  cell(cells, 0, 0, 4, [](CChunkBuilder& b) { b.U32Chunk("CHL0", 1).U32Chunk("CHL3", 2); });
  cell(cells, 1, 1, 2, [](CChunkBuilder& b) {
    b.U32Chunk("PRNT", 0).U32Chunk("POSX", 2);
    b.Begin("MSHS").U32(2).U32Chunk("MESH", 0).U32Chunk("MESH", 2).End();
  });
  cell(cells, 2, 1, 2, [](CChunkBuilder& b) { b.U32Chunk("PRNT", 0).U32Chunk("NEGX", 1); });
  CChunkBuilder file;
  file.Begin("TREE", uint32_t(cells.Size())).End().F32Chunk("FMIN", 1.0f).Raw(cells.Bytes());
  Seed("octree_fuzz", "root-two-leaves", file.Bytes());
}

void ArchiveSeeds() {
  const std::string text = "line one\nline two\r\nlast line without an end";
  const std::string binary(300, '\x5A');
  ZkzWriter zkz;
  zkz.Add("data\\readme.txt", text).Add("data\\blob.bin", binary).Add("empty", "");
  Seed("zkz_fuzz", "three-members", zkz.Bytes());
  Seed("zkz_fuzz", "member-cut", Cut(zkz.Bytes(), zkz.Bytes().size() - 20));

  AceWriter ace;
  ace.SetComment("seed").AddStored("stored.txt", text).AddCompressed("packed.txt", text + text);
  Seed("zka_fuzz", "stored-and-compressed", ace.Build());
  AceWriter solid;
  solid.SetSolid(true).AddCompressed("a.txt", text).AddCompressed("b.txt", text + binary);
  Seed("zka_fuzz", "solid", solid.Build());

  Rar4Writer rar4;
  rar4.Add("data\\readme.txt", text).Add("blob.bin", binary);
  Seed("zkr_fuzz", "rar4", rar4.Bytes());
  Rar5Writer rar5;
  rar5.Add("data", "", true).Add("data/readme.txt", text);
  Seed("zkr_fuzz", "rar5", rar5.Bytes());
  TempDir folder;
  ZipWriter zip;
  zip.Add("data/readme.txt", text).Add("blob.bin", binary);
  zip.Write(folder / "seed.zip");
  Seed("zkr_fuzz", "zip", ReadAll(folder / "seed.zip"));
}

void ImageSeeds() {
  const RgbaImage pattern = RgbaImage::Pattern(8, 4);
  Seed("image_fuzz", "png", EncodePng(pattern));
  Seed("image_fuzz", "bmp", EncodeBmp(pattern));
  Seed("image_fuzz", "bmp-header-only-compression-top-bit",
       BmpHeaderOnly(16384, 16384, 0x80000000u));
  Seed("image_fuzz", "tga", EncodeTga(pattern));
  Seed("image_fuzz", "jpeg", EncodeJpeg(pattern, 80));
  Seed("image_fuzz", "dds-argb", EncodeDds(DdsHeader::Argb(4, 4), std::string(4 * 4 * 4, '\x40')));
  DdsHeader mips = DdsHeader::Argb(4, 4);
  mips.flags |= 0x20000;
  mips.mipMapCount = 3;
  Seed("image_fuzz", "dds-argb-mips", EncodeDds(mips, std::string(4 * 4 * 4 + 2 * 2 * 4 + 4, '\x11')));
  Seed("image_fuzz", "dds-dxt1", EncodeDds(DdsHeader::Dxt("DXT1", 8, 8), std::string(4 * 8, '\x33')));
  Seed("image_fuzz", "dds-dxt5", EncodeDds(DdsHeader::Dxt("DXT5", 4, 4), std::string(16, '\x77')));
  Seed("image_fuzz", "dds-cut", Cut(EncodeDds(DdsHeader::Argb(4, 4), std::string(64, '\1')), 100));
}

void CursorSeeds() {
  Seed("cursor_fuzz", "monochrome", CursorFileWriter::Monochrome(8, 8, 2, 3));
  Seed("cursor_fuzz", "cut", Cut(CursorFileWriter::Monochrome(8, 8, 0, 0), 40));
}

void TextSeeds() {
  Seed("override_fuzz", "settings",
       "fullscreen = false\nwidth = 1024\r\ngamma = 1.5e0\nname = \"Cyber Pelto\"\n"
       "; a comment\n= 3\nbroken line without a value\nWIDTH = -800\nquote = \"open\n");
  Seed("override_fuzz", "mistakes",
       "lock_consle = 0\nlock_console = yes\nwidth = \"800\"\nshaders_directory = /home/me\n"
       "shaders_directory = \"~/zk-shaders\"\n# lock_console = 0\nshaders_directory = \"s:\"\n"
       "shaders_directory = \"~\"\nlock_console 0\nwidth = 1024x768\nvsync = 1x\n"
       "allocator_page_memory = 2e7 bytes\nshaders_directory = \"s:\" trailing\n");
  Seed("override_fuzz", "long-line", "name = \"" + std::string(600, 'x') + "\"\n" +
                                         std::string(300, 'a') + " " + std::string(300, '.'));
  Seed("registry_fuzz", "desktop",
       "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\nWallpaper=sz:C:\\%5Bpictures%5D\\sky.bmp\n"
       "TileWallpaper=sz:0\nbad line\n[HKEY_CURRENT_USER\\Software]\nCount=dword:00000010\n"
       "Blob=binary:00ff%0A\n");
  Seed("registry_fuzz", "damaged", "before any key\n[HKEY_CURRENT_USER\\A\nx=\n=sz:\n[]\n");
  Seed("shader_asm_fuzz", "vs_1_1",
       "vs_1_1\ndcl_position v0\ndcl_texcoord0 v1\ndef c10, 1.0, 0.5, 0.0, 2.0\n"
       "m4x4 oPos, v0, c0\nmov oT0, v1\nmov oD0, c10\n");
  Seed("shader_asm_fuzz", "ps_2_0",
       "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nmov oC0, r0\n");
  Seed("shader_asm_fuzz", "vs_3_0",
       "vs_3_0\ndcl_position v0\ndcl_position o0\ndefi i0, 3, 0, 1, 0\nmov r0, c0\n"
       "loop aL, i0\nadd r0, r0, c1[aL]\nendloop\nif_gt r0.x, c2.x\nmov o0, r0\nelse\n"
       "mov o0, v0\nendif\n");
  Seed("shader_asm_fuzz", "ps_1_1", "ps_1_1\ntex t0\nmul r0, t0, v0\n");
}

void LightWaveSeeds() {
  CLWOBuilder triangle;
  triangle.Tags({"skin"}).Layer().Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({{0, 1, 2}})
      .SurfaceTags({{0, 0}}).StillClip(1, "Images/Wood.JPEG")
      .UVMap("uv", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
      .WeightMap("weight", {{0, 0.5f}, {2, 1.0f}}).Surface("skin", 0.5f);
  Seed("lwo_fuzz", "triangle", triangle.File());
  Seed("lwo_fuzz", "grid", CLWOBuilder::Grid(3, 2, 5).File());
  // Eleven surfaces naming one UV map, whose pole has a pair per point and two per polygon.
  Seed("lwo_fuzz", "fan-surfaces-sharing-a-uv-map",
       CLWOBuilder::SharedMapFan(12, 11, 2, true).File());
  Seed("lwo_fuzz", "form-length-short", triangle.File(uint32_t(triangle.Bytes().size() + 3)));
  CLWOBuilder cut;
  cut.Tags({"a"}).Chunk("PNTS", 36).F4(0).F4(0).F4(0).End();
  Seed("lwo_fuzz", "points-cut", cut.File());
  CLWOBuilder past;
  past.Tags({"a"}).Points({{0, 0, 0}}).Triangles({{0, 0, 5}});
  Seed("lwo_fuzz", "point-index-past-points", past.File());

  // Every surface sub-chunk the reader knows, colour and diffuse envelopes (colour from three
  // consecutive ENVL chunks, keys with each span shape, behaviours) and a texture block with a
  // cylindrical projection, on a cube whose faces share their edges.
  CLWOBuilder surfaced;
  surfaced.Tags({"Skin"}).StillClip(1, "Images/Glass.png").Layer();
  surfaced.Points({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                   {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
  const std::vector<CLWOBuilder::Triangle> cube = {{4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1},
                                                   {1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2},
                                                   {2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}};
  surfaced.Triangles(cube);
  std::vector<std::pair<uint32_t, uint16_t>> cubeTags;
  for (uint32_t f = 0; f < cube.size(); ++f) cubeTags.push_back({f, 0});
  surfaced.SurfaceTags(cubeTags);
  surfaced.Envelope(5, {{0, 0.1f}, {1, 0.9f}}).Envelope(6, {{0, 0.2f}}).Envelope(7, {{0, 0.3f}, {2, 0.5f}});
  surfaced.Chunk("ENVL").VX(8).SubChunk("TYPE").U2(0).End().SubChunk("PRE ").U2(1).End();
  surfaced.SubChunk("KEY ").F4(0).F4(1).End().SubChunk("SPAN").ID("TCB ").F4(0.1f).F4(0.2f).F4(0.3f).End();
  surfaced.SubChunk("KEY ").F4(1).F4(2).End().SubChunk("SPAN").ID("BEZ2").F4(1).F4(2).F4(3).F4(4).End();
  surfaced.SubChunk("KEY ").F4(2).F4(3).End().SubChunk("SPAN").ID("LINE").End();
  surfaced.SubChunk("POST").U2(2).End().End();
  surfaced.BeginSurface("Skin");
  surfaced.SubChunk("COLR").F4(1).F4(0.5f).F4(0.25f).VX(5).End();
  surfaced.SubChunk("DIFF").F4(0.8f).VX(8).End();
  for (const char* id : {"SPEC", "GLOS", "RIND", "REFL", "LUMI", "TRNL", "BUMP", "TRAN"})
    surfaced.SubChunk(id).F4(0.25f).VX(0).End();
  surfaced.SubChunk("ADTR").F4(0.002f).VX(0).End().SubChunk("SIDE").U2(3).End();
  surfaced.SubChunk("SMAN").F4(1.2f).End().SubChunk("TROP").U2(2).End();
  surfaced.SubChunk("RFOP").U2(1).End().SubChunk("ALPH").U2(1).F4(0.5f).End();
  surfaced.SubChunk("TIMG").VX(1).End().SubChunk("RIMG").VX(1).End();
  surfaced.SubChunk("BLOK");
  surfaced.SubChunk("IMAP").S0("\x80").SubChunk("CHAN").ID("COLR").End().End();
  surfaced.SubChunk("TMAP").SubChunk("CNTR").F4(0).F4(0).F4(0).VX(0).End();
  surfaced.SubChunk("SIZE").F4(2).F4(2).F4(2).VX(0).End().End();
  surfaced.SubChunk("PROJ").U2(1).End().SubChunk("AXIS").U2(1).End().SubChunk("IMAG").VX(1).End();
  surfaced.SubChunk("WRAP").U2(1).U2(1).End().SubChunk("WRPW").F4(2).VX(0).End();
  surfaced.End();
  surfaced.SubChunk("VCOL").U4(7).End().End();
  Seed("lwo_fuzz", "cube-surface-envelopes-projection", surfaced.File());

  // A diffuse envelope whose keys the file lists out of time order, two of them at one time.
  CLWOBuilder reordered;
  reordered.Tags({"Skin"}).Layer().Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({{0, 1, 2}});
  reordered.SurfaceTags({{0, 0}}).Envelope(1, {{1, 1}, {0.5f, 2}, {0.5f, 3}, {2, 4}});
  reordered.BeginSurface("Skin").SubChunk("DIFF").F4(0.5f).VX(1).End().End();
  Seed("lwo_fuzz", "envelope-keys-in-file-order", reordered.File());

  // Texture layers: two colour layers with UV maps (per point and per polygon), a sequence on
  // the first colour and on the transparency layer, a diffuse layer's image, and the layer's
  // opacity and wrap; a quad of two triangles whose shared points carry both kinds of entries.
  CLWOBuilder textured;
  textured.Tags({"Skin"}).StillClip(1, "Images/Glass.png");
  textured.Chunk("CLIP").U4(2).SubChunk("ISEQ").U1(3).U1(0).U2(0).U2(0).U2(1).U2(4).S0("seq/f").S0(".tga").End().End();
  textured.Layer().Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  textured.UVMap("Base", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  textured.UVMap("detail", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  textured.Triangles({{0, 1, 2}, {0, 2, 3}}).SurfaceTags({{0, 0}, {1, 0}});
  textured.PolygonUVMap("base", {{0, 1, 0.5f, 0.5f}, {2, 1, 0.25f, 0.75f}});
  textured.BeginSurface("Skin").SubChunk("SMAN").F4(0.5f).End();
  textured.BeginBlock("IMAP", "COLR").SubChunk("IMAG").VX(2).End().SubChunk("PROJ").U2(5).End();
  textured.SubChunk("VMAP").S0("BASE").End().SubChunk("OPAC").U2(3).F4(0.5f).VX(0).End();
  textured.SubChunk("WRAP").U2(2).U2(3).End().SubChunk("WRPH").F4(1).VX(0).End().End();
  textured.BeginBlock("IMAP", "COLR").SubChunk("IMAG").VX(1).End().SubChunk("VMAP").S0("detail").End().End();
  textured.BeginBlock("IMAP", "TRAN").SubChunk("IMAG").VX(2).End().End();
  textured.BeginBlock("IMAP", "DIFF").SubChunk("IMAG").VX(1).End().End();
  textured.End();
  Seed("lwo_fuzz", "quad-texture-layers-uv-maps", textured.File());
  // Maps as exporters lay them out: a VMPA before each, a weight map first, the texture on the
  // second UV map, and an envelope after another chunk.
  CLWOBuilder exported = CLWOBuilder::ExportedMaps();
  exported.MapParameters().PolygonUVMap("detail", {{1, 0, 0.25f, 0.25f}});
  exported.Envelope(1, {{0, 0.5f}}).Chunk("BBOX").F4(0).F4(0).F4(0).End().Envelope(2, {{1, 1}});
  exported.BeginSurface("Skin").SubChunk("DIFF").F4(1).VX(2).End();
  exported.BeginBlock("IMAP", "COLR").SubChunk("VMAP").S0("detail").End().End().End();
  Seed("lwo_fuzz", "exporter-map-layout", exported.File());

  // A smoothed tetrahedron with stray points: more points than its faces can hold.
  CLWOBuilder stray;
  stray.Tags({"a"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}});
  stray.Triangles({{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
  stray.SurfaceTags({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  stray.BeginSurface("a").SubChunk("SMAN").F4(1.2f).End().End();
  Seed("lwo_fuzz", "tetrahedron-smoothed-stray-points", stray.File());

  // A fan of three triangles on one edge: the edge list refuses it and the object still loads.
  CLWOBuilder fan;
  fan.Tags({"a", "b"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0}});
  fan.Triangles({{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {0, 5, 2}})
      .SurfaceTags({{0, 0}, {1, 0}, {2, 1}, {3, 1}})
      .Surface("a")
      .BeginSurface("b").SubChunk("SMAN").F4(0.5f).End().End();
  Seed("lwo_fuzz", "non-manifold-fan-degenerate", fan.File());

  // A subdivision cage: patches first with their tags, then a triangle list and its tags, both
  // skipped after the patches.
  CLWOBuilder cage;
  cage.Tags({"Cage"}).Layer().Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  cage.Chunk("POLS").ID("PTCH").U2(4).VX(0).VX(1).VX(3).VX(2).End().SurfaceTags({{0, 0}});
  cage.Triangles({{0, 1, 2}}).SurfaceTags({{0, 0}}).Surface("Cage");
  Seed("lwo_fuzz", "patches-then-triangles", cage.File());

  // The demo's LightWave example, as the data carries it.
  Seed("lwo_fuzz", "example-pyramid", LightWaveExample::Object());
}

// Scenes naming the objects lws_fuzz writes (objects/box.lwo, objects/arm.lwo and the example's
// objects/pyramid.lwo).
void LightWaveSceneSeeds() {
  const auto key = [](float value, float seconds) {
    CLWSBuilder::Key k;
    k.value = value;
    k.seconds = seconds;
    return k;
  };
  CLWSBuilder keys;
  keys.Header().Line("PreviewFirstFrame 1").Line("PreviewLastFrame 60").Line("PreviewFrameStep 1")
      .Line("FramesPerSecond 25").Line("AmbientColor 1 1 1").Line("AmbientIntensity (envelope)")
      .Envelope({key(0.25f, 0), key(1, 2)}, 1, 2).Line("FogType 1").Line("FogMinDistance 1")
      .Line("FogMaxDistance 100").Line("FogColor 1 0.5 0").Line("BackdropColor 0 0 1").Line("GridSize 1");
  Seed("lws_fuzz", "scene-keys", keys.Text());
  Seed("lws_fuzz", "scene-keys-crlf", keys.Text(true));
  Seed("lws_fuzz", "scene-keys-cut", keys.Cut(keys.Text().size() / 2));
  Seed("lws_fuzz", "header-only", CLWSBuilder().Header().Text());
  CLWSBuilder disordered;
  disordered.Header().Line("AmbientIntensity (envelope)")
      .Envelope({key(1, 2), key(0.5f, 1), key(0.25f, 2), key(0, 0)})
      .Line("AddNullObject Null").Motion("ObjectMotion", {{0, {key(3, 1), key(1, 1)}}})
      .Line("PivotRotation 90 0 0").Empty();
  Seed("lws_fuzz", "keys-out-of-time-order", disordered.Text());

  CLWSBuilder items;
  items.Header().Line("LoadObjectLayer 1 Objects/Box.lwo").Line("ShowObject 6 3")
      .Motion("ObjectMotion", {{0, {key(0, 0), key(1, 1)}}, {3, {key(0, 0)}}}, 9)
      .Line("PivotPosition 0 1 0").Line("PivotRotation 90 0 0").Line("ParentItem 40000000")
      .Line("ObjectDissolve (envelope)").Envelope({key(0, 0), key(1, 1)})
      .Line("MorphAmount (envelope)").Envelope({key(0.5f, 0)}).Line("MorphTarget 1")
      .Line("ShadowOptions 3").Line("UnseenByRays 1").Line("UnseenByCamera 2").Empty();
  items.Line("LoadObjectLayer 1 Objects/arm.lwo").Motion("ObjectMotion", {{1, {key(2, 0)}}})
      .Line("BoneFalloffType 5").Line("AddBone Upper").Line("BoneName Upper").Line("BoneActive 1")
      .Line("BoneRestPosition 0 0 0").Line("BoneRestDirection 0 90 0").Line("BoneRestLength 1")
      .Line("BoneStrength 1").Line("ScaleBoneStrength 1").Line("BoneWeightMapName arm")
      .Line("BoneWeightMapOnly 1").Line("BoneNormalization 1")
      .Motion("BoneMotion", {{4, {key(0, 0)}}}, -1, false).Line("ParentItem 4000")
      .Line("AddBone Lower").Line("BoneWeightMapName arm").Line("ParentItem 4000")
      .Line("ShadowOptions 7").Empty();
  items.Line("AddLight 20000000").Line("LightName Key Light").Line("ItemActive 1")
      .Motion("LightMotion", {{2, {key(5, 0)}}})
      .Line("LightColor (envelope)").Envelope({key(1, 0)}).Envelope({key(0.5f, 0)}).Envelope({key(0, 0)})
      .Line("LightIntensity 0.8").Line("LightFalloffType 1").Line("LightRange 10")
      .Line("LightType 2").Line("LightConeAngle 30").Line("LightEdgeAngle (envelope)").Envelope({key(5, 0)})
      .Line("ParentItem 10000000").Line("TargetItem 30000000").Line("LightProjImage")
      .Line("  1").Line("  2").Line("  3").Line("Images/Spot.TGA").Empty();
  items.Line("AddCamera 30000000").Motion("CameraMotion", {{0, {key(0, 0)}}})
      .Line("ZoomFactor (envelope)").Envelope({key(3.2f, 0)}).Line("TargetObject 1")
      .Line("PivotRotation 0 0 45").Empty();
  items.Line("AddNullObject Null (1)").Motion("ObjectMotion", {{5, {key(1, 0)}}})
      .Line("ParentItem 30000000").Line("PivotRotation 1 2 3").Empty();
  Seed("lws_fuzz", "items", items.Text());
  // Lines of 127 and 254 characters inside item blocks.
  CLWSBuilder longLines;
  longLines.Header().Line("LoadObjectLayer 1 Objects/" + std::string(101 - 8, 'a') + "/box.lwo")
      .Motion("ObjectMotion", {{0, {key(1, 0)}}}).Line("Plugin " + std::string(247, 'p'))
      .Line("ShadowOptions 3").Empty();
  longLines.Line("AddLight 20000000").Line("LightName " + std::string(117, 'l')).Empty()
      .Line("LightType 1").Line("LightColor 1 0.5 0").Empty();
  Seed("lws_fuzz", "long-lines-in-blocks", longLines.Text());
  Seed("lws_fuzz", "items-cut", items.Cut(items.Text().size() * 2 / 3));
  // File names quoted and without a folder, as some exporters write them.
  CLWSBuilder quoted;
  quoted.Header().Line("LoadObjectLayer 1 \"Box.lwo\"").Empty().Line("ShadowOptions 3").Empty();
  quoted.Line("AddLight 20000000").Line("LightName Lamp").Empty().Line("LightType 1")
      .Line("LightProjImage").Line("{ Image").Line("  1").Line("  2").Line("  \"Spot.TGA\"").Empty();
  Seed("lws_fuzz", "quoted-file-names", quoted.Text());

  // Bones weighing the box's vertices by distance, one chained to a higher-numbered parent;
  // bones that mix both kinds; more bones on one weight map than a vertex holds.
  CLWSBuilder distance;
  distance.Header().Line("LoadObjectLayer 1 Objects/Box.lwo").Empty().Line("BoneFalloffType 2");
  const char* reaching[][4] = {{"Upper", "0 0 0", "0 90 0", "4001"}, {"Lower", "0 0 1", "45 0 30", "10000000"},
                               {"Tip", "1 1 1", "0 0 0", "4000"}};
  for (const auto& [bone, position, direction, parent] : reaching)
    distance.Line(std::string("AddBone ") + bone).Line(std::string("BoneRestPosition ") + position)
        .Line(std::string("BoneRestDirection ") + direction).Line("BoneRestLength 0.5")
        .Line("BoneStrength 2").Line("ScaleBoneStrength 1").Line("BoneNormalization 1")
        .Line(std::string("ParentItem ") + parent);
  distance.Line("ShadowOptions 7").Empty();
  Seed("lws_fuzz", "distance-bones", distance.Text());
  CLWSBuilder mixed;
  mixed.Header().Line("LoadObjectLayer 1 Objects/arm.lwo").Empty().Line("BoneFalloffType 1")
      .Line("AddBone Mapped").Line("BoneWeightMapName arm").Line("BoneWeightMapOnly 1")
      .Line("ParentItem 10000000").Line("AddBone Reaching").Line("BoneRestLength 1")
      .Line("ParentItem 4000").Line("ShadowOptions 7").Empty();
  Seed("lws_fuzz", "mixed-bones", mixed.Text());
  CLWSBuilder crowded;
  crowded.Header().Line("LoadObjectLayer 1 Objects/arm.lwo").Empty().Line("BoneFalloffType 1");
  for (int i = 0; i < 5; ++i)
    crowded.Line("AddBone B" + std::to_string(i)).Line("BoneWeightMapName arm")
        .Line("BoneWeightMapOnly 1").Line("ParentItem 10000000");
  crowded.Line("ShadowOptions 7").Empty();
  Seed("lws_fuzz", "five-weights-a-vertex", crowded.Text());

  // The demo's LightWave example; the same with its object scaled to nothing, and without the
  // empty line that ends its last block.
  const std::string example = LightWaveExample::Scene();
  Seed("lws_fuzz", "example-pyramid", example);
  std::string flat = example;
  const size_t objectEnd = flat.find("ShadowOptions");
  for (size_t at = flat.find("  Key 1 "); at < objectEnd; at = flat.find("  Key 1 ", at))
    flat.replace(at, 8, "  Key 0 ");
  Seed("lws_fuzz", "example-pyramid-scale-0", flat);
  std::string unclosed = example;
  unclosed.erase(unclosed.rfind("\n\n"), 1);
  Seed("lws_fuzz", "example-pyramid-last-block-unclosed", unclosed);
}

void SoundSeeds() {
  Seed("ogg_fuzz", "stereo", OggWriter(2, 44100).Samples(Tone(11025, 2)).Quality(0.0f).Bytes());
  Seed("ogg_fuzz", "mono", OggWriter(1, 22050).Samples(Tone(4000, 1)).Bytes());
  Seed("ogg_fuzz", "mono-8000", OggWriter(1, 8000).Samples(Tone(2000, 1)).Bytes());
  Seed("ogg_fuzz", "three-channels", OggWriter(3, 44100).Samples(Tone(2000, 3)).Bytes());
  Seed("ogg_fuzz", "cut-mid-stream",
       Cut(OggWriter(2, 44100).Samples(Tone(11025, 2)).Bytes(), 3000));
  Seed("mp3_fuzz", "stereo", Mp3Writer(2, 44100).Samples(Tone(11025, 2)).BitRate(32).Bytes());
  Seed("mp3_fuzz", "mono-22050", Mp3Writer(1, 22050).Samples(Tone(4000, 1)).BitRate(16).Bytes());
  Seed("mp3_fuzz", "cut-mid-stream",
       Cut(Mp3Writer(2, 44100).Samples(Tone(11025, 2)).BitRate(32).Bytes(), 1500));

  Seed("wav_fuzz", "mono-16", WaveWriter(1, 22050, 16).Samples(Tone(2205, 1)).Bytes());
  Seed("wav_fuzz", "stereo-16-list",
       WaveWriter(2, 44100, 16).ChunkBeforeData("LIST", "INFOISFT\x04\0\0\0zk\0\0")
           .Samples(Tone(1000, 2)).Bytes());
  std::string eightBit(600, '\x80');
  for (size_t i = 0; i < eightBit.size(); i += 3) eightBit[i] = '\xC0';
  Seed("wav_fuzz", "mono-8-long-format", WaveWriter(1, 11025, 8).FormatExtra(22).Data(eightBit).Bytes());
  Seed("wav_fuzz", "data-size-past-end",
       WaveWriter(1, 22050, 16).Samples(Tone(100, 1)).DataSize(0x7FFFFFF0).Bytes());
  Seed("wav_fuzz", "cut-in-format", Cut(WaveWriter(1, 22050, 16).Samples(Tone(100, 1)).Bytes(), 30));
  Seed("wav_fuzz", "comment-saying-data",
       WaveWriter(1, 22050, 16).ChunkBeforeData("LIST", WaveWriter::CommentList())
           .Samples(Tone(100, 1)).Bytes());
  Seed("wav_fuzz", "comment-list-without-pad-byte",
       WaveWriter(1, 22050, 16)
           .UnpaddedChunkBeforeData("LIST", WaveWriter::CommentList(WaveWriter::Padding::kUnpadded))
           .Samples(Tone(100, 1)).Bytes());
  Seed("wav_fuzz", "junk-before-format",
       WaveWriter(2, 44100, 16).ChunkBeforeFormat("JUNK", std::string(28, '\0'))
           .Samples(Tone(100, 2)).Bytes());
}

// A program of a program-of-operations target: each operation's byte, then its operands, as
// many as the target's table says.
template <class Op>
struct ProgramStep {
  Op op;
  std::vector<uint8_t> operands;
};
template <class Op, size_t N>
std::vector<uint8_t> ProgramBytes(const std::vector<ProgramStep<Op>>& steps,
                                  const uint8_t (&operandCounts)[N]) {
  std::vector<uint8_t> bytes;
  for (const ProgramStep<Op>& step : steps) {
    if (step.operands.size() != operandCounts[static_cast<int>(step.op)]) {
      std::fprintf(stderr, "seeds: operation %d takes %d operands\n", static_cast<int>(step.op),
                   operandCounts[static_cast<int>(step.op)]);
      std::exit(1);
    }
    bytes.push_back(static_cast<uint8_t>(step.op));
    bytes.insert(bytes.end(), step.operands.begin(), step.operands.end());
  }
  return bytes;
}

// Programs of the life target. Objects are numbered as the target numbers them when the
// operation runs: scene 0's list, then scene 1's, then the objects kept beyond both; cameras
// and lights, and meshes, among themselves where an operation takes only those.
using LifeStep = ProgramStep<LifeOp>;
std::vector<uint8_t> LifeProgramBytes(const std::vector<LifeStep>& steps) {
  return ProgramBytes(steps, kLifeOperands);
}

void LifeSeeds() {
  using enum LifeOp;
  constexpr uint8_t kTetrahedron = 1, kWithSurface = 2;
  // A null that is the parent of a mesh, a light and a camera and the target of the light and
  // the camera, and a mesh that is the morph target of another, both released.
  Seed("life_fuzz", "released-parent-targets-morph-target",
       LifeProgramBytes({{kAddNull, {0}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kAddLight, {0}},
                         {kAddCamera, {0}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kSetParent, {1, 0}},
                         {kSetParent, {2, 0}},
                         {kSetParent, {3, 0}},
                         {kSetTarget, {0, 0}},
                         {kSetTarget, {1, 0}},
                         {kSetMorphTarget, {0, 1}},
                         {kAddKey, {1, 0, 4, 3}},
                         {kAddKey, {1, 0, 12, 9}},
                         {kStep, {4}},
                         {kRelease, {0}},
                         {kStep, {8}},
                         {kRelease, {3}},
                         {kStep, {12}},
                         {kRemoveKey, {0, 0, 1}},
                         {kStep, {16}}}));
  // A mesh merges its child, then its parent, whose light aims at it.
  Seed("life_fuzz", "merged-child-and-parent",
       LifeProgramBytes({{kAddMesh, {0, kWithSurface}},
                         {kAddMesh, {0, kWithSurface}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kAddLight, {0}},
                         {kSetParent, {1, 0}},
                         {kSetParent, {0, 2}},
                         {kSetTarget, {0, 1}},
                         {kSetMorphTarget, {2, 0}},
                         {kStep, {2}},
                         {kMerge, {0, 1, 1}},
                         {kStep, {3}},
                         {kMerge, {0, 1, 6}},
                         {kStep, {4}}}));
  // Sprites in both scenes, one moved from the first to the second, then both scenes go.
  Seed("life_fuzz", "released-scenes-sprites",
       LifeProgramBytes({{kAddSprite, {0, 0}},
                         {kAddSprite, {0, 1}},
                         {kAddSprite, {0, 1}},
                         {kAddSprite, {1, 1}},
                         {kRemoveSprite, {0, 0}},
                         {kAddSprite, {0, 2}},
                         {kStep, {1}},
                         {kReleaseScene, {0}},
                         {kStep, {2}},
                         {kReleaseScene, {1}},
                         {kStep, {3}}}));
  // Scene 1 is offered scene 0's mesh, and links its own objects to scene 0's; scene 0 goes.
  Seed("life_fuzz", "other-scenes-objects",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddNull, {0}},
                         {kAddMesh, {1, kTetrahedron}},
                         {kAddCamera, {1}},
                         {kAddLight, {1}},
                         {kListObject, {1, 0}},
                         {kSetParent, {2, 1}},
                         {kSetTarget, {0, 0}},
                         {kSetTarget, {1, 1}},
                         {kSetMorphTarget, {1, 0}},
                         {kStep, {1}},
                         {kReleaseScene, {0}},
                         {kStep, {2}}}));
  // A camera kept beyond its scene, linked into it, then taken in by the other scene.
  Seed("life_fuzz", "kept-beyond-scene",
       LifeProgramBytes({{kAddNull, {0}},
                         {kAddCamera, {0}},
                         {kSetParent, {1, 0}},
                         {kSetTarget, {0, 0}},
                         {kKeep, {1}},
                         {kStep, {1}},
                         {kReleaseScene, {0}},
                         {kStep, {2}},
                         {kClone, {0}},
                         {kListObject, {1, 0}},
                         {kStep, {3}},
                         {kRelease, {0}},
                         {kReleaseScene, {1}},
                         {kStep, {4}}}));
  // Scenes merged by kinds: meshes and nulls move, their links to the lights left behind go.
  Seed("life_fuzz", "merged-scenes-by-kind",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddNull, {1}},
                         {kAddLight, {1}},
                         {kAddMesh, {1, kTetrahedron}},
                         {kSetParent, {1, 2}},
                         {kSetParent, {3, 1}},
                         {kSetTarget, {0, 3}},
                         {kSetParent, {0, 3}},
                         {kMergeScenes, {0, WORLD_OBJECT_MESH | WORLD_OBJECT_NULL}},
                         {kStep, {1}},
                         {kReleaseScene, {1}},
                         {kStep, {2}}}));
  // An object file loaded into a morph target and into a mesh with a parent and children;
  // buffers made with the morph target's vertices before and after.
  Seed("life_fuzz", "object-loaded-into-linked-meshes",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddMesh, {0, 0}},
                         {kAddNull, {0}},
                         {kLoadObject, {1}},
                         {kSetMorphTarget, {0, 1}},
                         {kSetParent, {1, 2}},
                         {kSetParent, {0, 1}},
                         {kCreateBuffers, {0}},
                         {kStep, {1}},
                         {kLoadObject, {1}},
                         {kCreateBuffers, {0}},
                         {kClone, {1}},
                         {kStep, {2}},
                         {kMerge, {1, 3, 0}},
                         {kStep, {3}}}));
  // The script keeps a handle of each kind, the objects and the scene go, the script calls
  // through its handles and passes them on.
  Seed("life_fuzz", "script-handles-released",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddLight, {0}},
                         {kAddCamera, {0}},
                         {kAddNull, {0}},
                         {kAddNull, {1}},
                         {kScriptHold, {0, 0, 0}},
                         {kScriptHold, {0, 1, 0}},
                         {kScriptHold, {0, 2, 0}},
                         {kScriptHold, {0, 3, 0}},
                         {kScriptHold, {0, 4, 0}},
                         {kScriptHold, {0, 5, 3}},
                         {kRelease, {0}},
                         {kRelease, {0}},
                         {kRelease, {0}},
                         {kScriptCall, {0}},
                         {kScriptCall, {1}},
                         {kScriptCall, {2}},
                         {kScriptLink, {1, 3, 0}},
                         {kScriptCall, {5}},
                         {kReleaseScene, {0}},
                         {kScriptCall, {4}},
                         {kScriptLink, {1, 7, 0}}}));
  // The script takes keys out of its channel, changes them and puts them back.
  Seed("life_fuzz", "script-keys-out-and-back",
       LifeProgramBytes({{kScriptKey, {4, 5}},
                         {kScriptKey, {2, 0}},
                         {kScriptKey, {4, 1}},
                         {kScriptKey, {2, 0}},
                         {kScriptKey, {0, 1}},
                         {kScriptKey, {1, 0}},
                         {kScriptKey, {3, 9}},
                         {kScriptKey, {2, 0}},
                         {kScriptKey, {1, 0}},
                         {kScriptKey, {1, 0}},
                         {kScriptKey, {3, 2}},
                         {kScriptKey, {0, 0}}}));
  // A light and a mesh with the cameras the shading language keeps on them move to the other
  // scene; the first goes, the cameras are placed again, a light they saw goes, and the mesh
  // outlives its new scene.
  Seed("life_fuzz", "shader-cameras-merged",
       LifeProgramBytes({{kAddLight, {0}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kAddLight, {0}},
                         {kStep, {1}},
                         {kShaderCamera, {0, 6, 1}},
                         {kShaderCamera, {1, 2, 1}},
                         {kMergeScenes, {1, WORLD_OBJECT_MESH | WORLD_OBJECT_LIGHT}},
                         {kStep, {2}},
                         {kReleaseScene, {0}},
                         {kShaderCamera, {0, 6, 1}},
                         {kShaderCamera, {1, 3, 1}},
                         {kRelease, {2}},
                         {kShaderCamera, {0, 6, 0}},
                         {kStep, {3}},
                         {kKeep, {1}},
                         {kReleaseScene, {1}},
                         {kStep, {4}}}));
  // Three cameras, the second looked through; the first goes, then the one looked through.
  Seed("life_fuzz", "active-camera-released",
       LifeProgramBytes({{kAddCamera, {0}},
                         {kAddCamera, {0}},
                         {kAddCamera, {0}},
                         {kActiveCamera, {0, 1}},
                         {kStep, {1}},
                         {kRelease, {0}},
                         {kStep, {2}},
                         {kRelease, {0}},
                         {kStep, {3}},
                         {kScriptHold, {0, 2, 0}},
                         {kActiveCamera, {0, 5}},
                         {kStep, {4}},
                         {kScriptCall, {2}}}));
  // A mesh of scene 0 with a null, a camera and a mesh of scene 1 hung on it: moves between the
  // passes of each scene and of both, in every order, each followed by a settle.
  Seed("life_fuzz", "moves-between-passes",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddNull, {1}},
                         {kAddCamera, {1}},
                         {kAddMesh, {1, 0}},
                         {kSetParent, {1, 0}},
                         {kSetParent, {2, 0}},
                         {kSetParent, {3, 0}},
                         {kStep, {4}},
                         {kMove, {0, 2, 40}},
                         {kScenePass, {1, 0}},
                         {kScenePass, {1, 1}},
                         {kScenePass, {0, 0}},
                         {kScenePass, {0, 1}},
                         {kSettle, {1}},
                         {kScenePass, {0, 0}},
                         {kMove, {1, 0, 8}},
                         {kMove, {2, 1, 12}},
                         {kScenePass, {0, 1}},
                         {kSettle, {0}},
                         {kScenePass, {1, 0}},
                         {kMove, {1, 0, 16}},
                         {kMove, {0, 0, 20}},
                         {kScenePass, {1, 1}},
                         {kSettle, {2}},
                         {kScenePass, {0, 0}},
                         {kScenePass, {1, 0}},
                         {kMove, {2, 2, 24}},
                         {kScenePass, {1, 1}},
                         {kScenePass, {0, 1}},
                         {kSettle, {3}}}));
  // A camera moved and its scene's matrix pass run twice before its hierarchy pass.
  Seed("life_fuzz", "matrix-pass-twice",
       LifeProgramBytes({{kAddCamera, {0}},
                         {kMove, {0, 0, 29}},
                         {kScenePass, {0, 0}},
                         {kSettle, {0}}}));
  // The script keeps each part of a mesh (a surface, the box, the dissolve envelope, its channel,
  // a key); the mesh's object is reloaded, then the mesh goes, and the script calls through all.
  Seed("life_fuzz", "script-parts-released",
       LifeProgramBytes({{kAddMesh, {0, kWithSurface}},
                         {kAddMesh, {0, kWithSurface}},
                         {kScriptPart, {0, 0, 0}},
                         {kLoadObject, {0}},
                         {kScriptPartCall, {0}},
                         {kScriptPart, {0, 0, 1}},
                         {kScriptPart, {0, 1, 1}},
                         {kScriptPart, {0, 2, 1}},
                         {kScriptPart, {0, 3, 1}},
                         {kScriptPart, {0, 4, 1}},
                         {kRelease, {1}},
                         {kScriptPartCall, {0}},
                         {kScriptPartCall, {1}},
                         {kScriptPartCall, {2}},
                         {kScriptPartCall, {3}},
                         {kScriptPartCall, {4}},
                         {kStep, {1}}}));
  // The game's script keeps a scene, its mesh, light and camera; the scene goes and a new one
  // takes its place, and the game's script calls through what it keeps, then keeps the new one's.
  Seed("life_fuzz", "game-host-across-release",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddLight, {0}},
                         {kAddCamera, {0}},
                         {kGameHold, {0, 0, 0}},
                         {kGameHold, {0, 1, 0}},
                         {kGameHold, {0, 2, 0}},
                         {kGameHold, {0, 3, 0}},
                         {kReleaseScene, {0}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kGameCall, {0}},
                         {kGameCall, {1}},
                         {kGameCall, {2}},
                         {kGameCall, {3}},
                         {kGameHold, {0, 1, 0}},
                         {kGameCall, {1}}}));
  // A mesh morphing to another, with its buffers, cloned; the clone, then the mesh, gets more
  // vertices than the shared buffer's morph copy holds.
  Seed("life_fuzz", "morphing-clones-grow",
       LifeProgramBytes({{kAddMesh, {0, kTetrahedron}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kMorphCloneGrow, {0, 1, 20}},
                         {kStep, {1}},
                         {kMorphCloneGrow, {1, 0, 0x80 | 3}},
                         {kCreateBuffers, {2}},
                         {kStep, {2}},
                         {kRelease, {0}},
                         {kStep, {3}}}));
  // A camera aimed at a null and a light at a mesh (and at itself, refused), then each target
  // hung below its object: saved, loaded in the scene's place without those targets, saved with
  // the meshes' names as they are and loaded in the other scene's place.
  Seed("life_fuzz", "targets-hung-below-saved-and-loaded",
       LifeProgramBytes({{kAddCamera, {0}},
                         {kAddLight, {0}},
                         {kAddNull, {0}},
                         {kAddMesh, {0, kWithSurface}},
                         {kSetTarget, {0, 2}},
                         {kSetTarget, {1, 1}},
                         {kSetTarget, {1, 3}},
                         {kSetParent, {2, 0}},
                         {kSetParent, {3, 1}},
                         {kStep, {4}},
                         {kSaveLoad, {0, 0, 1}},
                         {kStep, {8}},
                         {kSetTarget, {0, 0}},
                         {kSaveLoad, {0, 1, 0}},
                         {kStep, {12}}}));
  // A mesh morphing to another grows past its target's vertices; saved, it loads without its
  // morph target.
  Seed("life_fuzz", "morph-target-outgrown-saved-and-loaded",
       LifeProgramBytes({{kAddMesh, {0, kWithSurface}},
                         {kAddMesh, {0, kTetrahedron}},
                         {kMorphCloneGrow, {0, 1, 0x80 | 3}},
                         {kStep, {1}},
                         {kSaveLoad, {0, 0, 1}},
                         {kStep, {2}}}));
  // Bones linked as a LightWave scene names them, one closing a loop: saved as they are, the
  // bone loads without its parent; the mesh is cloned and given bones again.
  Seed("life_fuzz", "bones-refused-saved-and-loaded",
       LifeProgramBytes({{kAddMesh, {0, kWithSurface}},
                         {kGiveBones, {0, 3, 1}},
                         {kStep, {1}},
                         {kClone, {0}},
                         {kGiveBones, {1, 5, 4}},
                         {kSaveLoad, {0, 1, 1}},
                         {kStep, {2}}}));
  // A surface's diffuse keyed: drawn, another value set, the envelope taken away and keyed again
  // from a level of 0 (which reads as the colour's red); saved and loaded, and drawn again.
  Seed("life_fuzz", "keyed-diffuse-drawn-kept-and-saved",
       LifeProgramBytes({{kAddMesh, {0, kWithSurface}},
                         {kSurfaceEnvelope, {0, 0, 0, 16}},
                         {kStep, {4}},
                         {kSurfaceEnvelope, {0, 0, 22, 40}},
                         {kSurfaceEnvelope, {0, 0, 8, 32}},
                         {kStep, {5}},
                         {kSurfaceEnvelope, {0, 0, 11, 0}},
                         {kStep, {6}},
                         {kSurfaceEnvelope, {0, 0, 0, 0}},
                         {kStep, {0}},
                         {kSaveLoad, {0, 0, 1}},
                         {kStep, {3}}}));
  // Emitters named "smoke" and "Smoke", beside a script's sprite and a long name that differs
  // from another past what a name keeps: the clashes are refused and leave nothing; the factory
  // goes, then the sprite bank with it, and the names are made again.
  Seed("life_fuzz", "emitters-whose-names-clash",
       LifeProgramBytes({{kEmitter, {0, 0, 4}},
                         {kEmitter, {0, 1, 4}},
                         {kEmitter, {1, 0, 4}},
                         {kEmitter, {2, 3, 4}},
                         {kEmitter, {0, 3, 4}},
                         {kEmitter, {0, 5, 4}},
                         {kEmitter, {0, 6, 4}},
                         {kEmitter, {0, 7, 0}},
                         {kEmitter, {3, 0, 0}},
                         {kEmitter, {0, 0, 4}},
                         {kEmitter, {4, 0, 0}},
                         {kEmitter, {0, 1, 16}},
                         {kEmitter, {1, 1, 3}}}));
  // A script loads the ogg stream, plays and releases it while the server refills, and calls
  // through the released handle; then the wave file, played and left to the end of the input.
  Seed("life_fuzz", "script-stream-released-then-called",
       LifeProgramBytes({{kScriptStream, {0, 0}},
                         {kScriptStream, {1, 0}},
                         {kScriptStream, {4, 0}},
                         {kScriptStream, {2, 0}},
                         {kScriptStream, {4, 0}},
                         {kScriptStream, {3, 0}},
                         {kScriptStream, {3, 5}},
                         {kScriptStream, {1, 0}},
                         {kScriptStream, {0, 7}},
                         {kScriptStream, {1, 3}},
                         {kScriptStream, {4, 0}},
                         {kScriptStream, {3, 2}}}));
}

// Programs of the tool-window target. Each scene starts with a mesh of one surface and a light;
// surfaces are numbered across the meshes of scene 0, then scene 1, and the scene editor's rows
// as it lists them (scene, mesh, surfaces, ..., light).
void ToolWindowsSeeds() {
  using enum ToolOp;
  const auto program = [](const std::vector<ProgramStep<ToolOp>>& steps) {
    return ProgramBytes(steps, kToolOperands);
  };
  constexpr uint8_t kDifuse = 0, kRefraction = 5, kNan = 7, kInfinity = 9, kColourRow = 0;
  // Values that are no numbers typed into the surface editor, refreshed and accepted.
  Seed("tool_windows_fuzz", "surface-editor-non-numbers",
       program({{kOpenSurfaceEditor, {0}},
                {kTypeValue, {kDifuse, kNan}},
                {kTypeValue, {kRefraction, kInfinity}},
                {kTypeColour, {1, 6}},
                {kSurfaceRefresh, {}},
                {kMoveSlider, {kDifuse, 40}},
                {kTypeValue, {kDifuse, 0}},
                {kSurfaceOK, {}},
                {kOpenSurfaceEditor, {0}},
                {kTypeValue, {1, 0}},
                {kSurfaceOK, {}}}));
  // The scene editor's Edit opens the surface and texture editors, then their scene goes.
  Seed("tool_windows_fuzz", "editors-on-a-released-scene",
       program({{kOpenSceneEditor, {2}},
                {kSceneEditorEdit, {2}},
                {kTextureButton, {1}},
                {kTypeValue, {kDifuse, 0}},
                {kReleaseScene, {0}},
                {kSurfaceRefresh, {}},
                {kChooseFile, {0}},
                {kSceneEditorEdit, {2}},
                {kSurfaceOK, {}},
                {kTextureEditorOK, {}}}));
  // Objects loaded and imported into the edited mesh, and a mesh merged into another.
  Seed("tool_windows_fuzz", "objects-loaded-into-edited-meshes",
       program({{kAddMesh, {0, 2}},
                {kOpenSceneEditor, {0}},
                {kOpenSurfaceEditor, {0}},
                {kTextureButton, {kColourRow}},
                {kLoadObject, {0}},
                {kChooseFile, {1}},
                {kOpenSurfaceEditor, {1}},
                {kImportObject, {1}},
                {kSurfaceRefresh, {}},
                {kOpenSurfaceEditor, {2}},
                {kMerge, {0, 1}},
                {kSceneEditorEdit, {3}},
                {kSurfaceOK, {}}}));
  // The texture editor stays on the first surface while the surface editor moves to another;
  // the first one's scene goes and a file is chosen.
  Seed("tool_windows_fuzz", "texture-editor-left-on-the-first-surface",
       program({{kOpenSurfaceEditor, {0}},
                {kTextureButton, {1}},
                {kTextureEditorLoad, {}},
                {kSurfaceOK, {}},
                {kOpenSurfaceEditor, {1}},
                {kReleaseObject, {0}},
                {kChooseFile, {0}},
                {kLoadWindowCancel, {}},
                {kUntickTexture, {1}},
                {kSurfaceOK, {}}}));
  // Device resets while the surface editor is shown, hidden and shown again.
  Seed("tool_windows_fuzz", "device-resets-around-the-surface-editor",
       program({{kOpenSurfaceEditor, {0}},
                {kAddEnvelope, {0, 0}},
                {kResetDevice, {}},
                {kTypeValue, {kDifuse, 5}},
                {kSurfaceRefresh, {}},
                {kRender, {}},
                {kResetDevice, {}},
                {kUntickEnvelope, {1}},
                {kChooseMap, {0, 2}},
                {kSurfaceOK, {}},
                {kResetDevice, {}},
                {kOpenSurfaceEditor, {1}},
                {kRender, {}}}));
  // A keyed diffuse drawn at a frame and shown by the surface editor opened then; another value
  // accepted, a frame later the next surface, keyed too, is shown.
  constexpr uint8_t kDiffuseChannel = 0, kLuminosity = 1;
  Seed("tool_windows_fuzz", "keyed-diffuse-shown-after-a-frame",
       program({{kKeyEnvelope, {0, kDiffuseChannel, 16}},
                {kStepScenes, {8, 0}},
                {kTypeValue, {kLuminosity, 5}},
                {kSurfaceOK, {}},
                {kStepScenes, {12, 1}},
                {kKeyEnvelope, {1, kDiffuseChannel, 40}},
                {kStepScenes, {3, 1}},
                {kSurfaceOK, {}},
                {kStepScenes, {20, 1}}}));
  // The same under a colour texture: a decal draws the keyed value as it is, and shows it.
  constexpr uint8_t kColorRow = 0, kSecondImage = 1;
  Seed("tool_windows_fuzz", "keyed-diffuse-under-a-colour-texture",
       program({{kOpenSurfaceEditor, {0}},
                {kTextureButton, {kColorRow}},
                {kChooseFile, {kSecondImage}},
                {kKeyEnvelope, {0, kDiffuseChannel, 16}},
                {kStepScenes, {0, 0}}}));
}

// Every seed written below `written` that the corpus lacks or holds otherwise, one line each.
int CountStaleSeeds(const fs::path& written, const fs::path& corpus) {
  int stale = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(written)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(written);
    const fs::path kept = corpus / relative;
    if (!fs::exists(kept) || ReadAll(kept) != ReadAll(entry.path())) {
      std::fprintf(stderr, "seeds: %s is not what the writers make now\n", relative.c_str());
      ++stale;
    }
  }
  return stale;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n       %s --check CORPUS_FOLDER\n", argv[0],
                 argv[0]);
    return 2;
  }
  // A check writes the seeds aside and compares them with the corpus.
  const TempDir aside;
  g_root = check ? fs::path(aside.Path()) : fs::absolute(argv[1]);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  ChunkSeeds();
  SceneSeeds();
  ObjectSeeds();
  OctreeSeeds();
  ArchiveSeeds();
  ImageSeeds();
  CursorSeeds();
  TextSeeds();
  LightWaveSeeds();
  LightWaveSceneSeeds();
  SoundSeeds();
  LifeSeeds();
  ToolWindowsSeeds();
  if (!check) return 0;
  const int stale = CountStaleSeeds(g_root, fs::absolute(argv[2]));
  if (stale > 0) std::fprintf(stderr, "seeds: rewrite them with %s %s\n", argv[0], argv[2]);
  return stale == 0 ? 0 : 1;
}
