// Textures filled from image files, precomputed DDS files, archives and the engine's own images
// through the bank's LoadAllTextures, on the null back end; texels are read through locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <cstring>
#include <string>

#include "ImageWriter.h"
#include "ProcessExitCatcher.h"
#include "TextureTestBench.h"
#include "ZkzWriter.h"
#include "d3d/EmbeddedImages.h"
#include "scene/Surface.h"

namespace {

// The 32-bit texel (x, y) of a level, as the texture holds it (A8R8G8B8 or X8R8G8B8).
DWORD Texel(CTextureInterface* texture, UINT level, UINT x, UINT y) {
  // A failed lock returns a fixed marker value instead of reading, so the comparing expectation
  // fails rather than the test reading through a null pointer.
  D3DLOCKED_RECT locked = {};
  if (!texture->Lock(level, nullptr, &locked)) return 0xDEADBEEF;
  // Rows lie Pitch bytes apart, and Pitch can exceed width × 4, so the row is found by byte offset
  // before indexing 32-bit texels; for example, y = 3 with a Pitch of 32 starts the row 96 bytes
  // in.
  const DWORD texel = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
  // The level is unlocked before returning so that the next probe can lock it again.
  texture->Unlock(level);
  return texel;
}

// Reads one 8-bit texel of level 0, for single-channel formats such as L8, using the same
// byte-offset row addressing as Texel; a failed lock yields 0.
BYTE ByteTexel(CTextureInterface* texture, UINT x, UINT y) {
  D3DLOCKED_RECT locked = {};
  if (!texture->Lock(0, nullptr, &locked)) return 0;
  const BYTE texel = static_cast<const BYTE*>(locked.pBits)[y * locked.Pitch + x];
  texture->Unlock(0);
  return texel;
}

// Repacks a source pixel, whose bytes are taken as R, G, B, A, into the A8R8G8B8 order that Texel
// returns; for example, (10, 20, 30, 255) becomes 0xFF0A141E.
DWORD Argb(const RgbaImage& image, UINT x, UINT y) {
  const uint8_t* t = image.At(x, y);
  return DWORD{t[3]} << 24 | DWORD{t[0]} << 16 | DWORD{t[1]} << 8 | t[2];
}

// A DDS file of A8R8G8B8 texels with `levels` levels, each level one colour.
std::string ArgbDds(UINT width, UINT height, UINT levels, const DWORD* colours) {
  DdsHeader header = DdsHeader::Argb(width, height);
  std::string payload;
  // With more than one level, the header gets extra flag and caps bits and the level count; a
  // single level leaves the header as DdsHeader::Argb made it.
  if (levels > 1) {
    header.flags |= 0x20000;
    header.mipMapCount = levels;
    header.caps |= 0x400008;
  }
  for (UINT level = 0; level < levels; ++level) {
    // Each level halves both sides but never goes below 1, so a 4×4 base gives 2×2 and then 1×1
    // for the three-level file used below.
    const UINT w = std::max(1u, width >> level), h = std::max(1u, height >> level);
    // Every texel of a level gets that level's colour, appended as the four bytes it has in
    // memory.
    for (UINT i = 0; i < w * h; ++i) payload.append(reinterpret_cast<const char*>(&colours[level]), 4);
  }
  return EncodeDds(header, payload);
}

// Counts overlapping matches as well, because each search resumes one character past the previous
// match; for example, "aaa" occurs twice in "aaaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

// One 8×8 pattern goes through three mipmapping policies: levels made by the device, levels
// filtered on the CPU when the card cannot make them, and mipmapping switched off.
TEST(TextureLoading, APlainImageGetsItsMipmapsFromTheDeviceOrTheCPU) {
  const RgbaImage image = RgbaImage::Pattern(8, 8);
  TestCard noAutoGen = ShaderModel3Card();
  // Clearing this cap on a copy of the card is the only thing that steers the second case onto the
  // CPU path.
  noAutoGen.caps.Caps2 &= ~D3DCAPS2_CANAUTOGENMIPMAP;
  struct Case {
    const char* label;
    TestCard card;
    DWORD mipmapping;
    UINT levels;  // a texture the device fills reports one level
    DWORD usage;
    const char* report;
  };
  const Case cases[] = {
      {"automatic", ShaderModel3Card(), 1, 1, D3DUSAGE_AUTOGENMIPMAP,
       "    - MipMap Levels: 1, From: 1 (Automaticly Generated: TRUE)\n"},
      {"on the CPU", noAutoGen, 1, 4, 0, "    - MipMap Levels: 4, From: 1 (Automaticly Generated: FALSE)\n"},
      {"none", ShaderModel3Card(), 0, 1, 0, "    - MipMap Levels: 1, From: 1 (Automaticly Generated: TRUE)\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a new bench, so that its card and dwMipmapping value start from a fresh
    // device and bank.
    TextureTestBench t([&](DeviceSettings& s) { s.dwMipmapping = c.mipmapping; }, c.card);
    t.folder.Write("pattern.png", EncodePng(image));
    // The name is asked for in a different letter case from the file on disk; it is still found,
    // and the report calls it pattern_png.
    CTextureInterface* texture = t.bank->CreateTexture("Pattern.png", 0);
    // LoadAllTextures is expected to report 1, the single texture created just before.
    ASSERT_EQ(t.bank->LoadAllTextures(), 1u) << c.label;
    EXPECT_EQ(texture->IsLoaded(), 1u);
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetFormat(), D3DFMT_X8R8G8B8) << c.label;
    EXPECT_EQ(texture->GetD3DTexture()->GetLevelCount(), c.levels) << c.label;
    D3DSURFACE_DESC desc = {};
    texture->GetD3DTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Usage, c.usage) << c.label;
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED) << c.label;
    // The format has no alpha, so only the low 24 colour bits are compared with the source pixel.
    EXPECT_EQ(Texel(texture, 0, 5, 3) & 0xFFFFFF, Argb(image, 5, 3) & 0xFFFFFF) << c.label;
    EXPECT_NE(t.Infos().find(c.report), std::string::npos) << c.label << "\n" << t.Infos();
    EXPECT_NE(t.Infos().find("  - Texture: pattern_png Loaded\n    - 8x8 (FMT: D3DFMT_X8R8G8B8)\n"), std::string::npos);
    // Only the CPU case keeps four levels, and only that case has a level 2 worth checking against
    // a hand-computed mean.
    if (c.levels == 4 && c.card.caps.Caps2 == noAutoGen.caps.Caps2) {
      // Level 2 is filtered from the top level: the mean of its 4 x 4 block.
      int sum = 0;
      // Level 2 of an 8×8 image is 2×2, so texel (1, 0) covers source columns 4 to 7 and rows 0 to
      // 3; their sixteen green bytes are summed here.
      for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) sum += image.At(4 + x, y)[1];
      // The integer mean sum / 16 may round differently from the filter, hence the tolerance of 1
      // in the green byte.
      EXPECT_NEAR(static_cast<int>((Texel(texture, 2, 1, 0) >> 8) & 0xFF), sum / 16, 1);
    }
  }
}

TEST(TextureLoading, APrecomputedDDSIsPreferredWithItsOwnLevelsWhenItHasSeveral) {
  // dwMipmapping 1 applies here as well, so a one-level DDS falls under the same policy as a plain
  // image.
  TextureTestBench t([](DeviceSettings& s) { s.dwMipmapping = 1; });
  t.folder.Write("rock.tga", EncodeTga(RgbaImage::Solid(8, 8, 1, 2, 3, 255)));
  const DWORD oneLevel[] = {0xFF102030};
  // The DDS is 4×4 while the TGA beside it is 8×8, so the width shows which of the two was read.
  t.folder.Write("rock_tga.dds", ArgbDds(4, 4, 1, oneLevel));
  const DWORD threeLevels[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  t.folder.Write("sky.tga", EncodeTga(RgbaImage::Solid(8, 8, 1, 2, 3, 255)));
  // Each of the three levels has a distinct colour, so a level made by the device would show up as
  // a mismatch.
  t.folder.Write("sky_tga.dds", ArgbDds(4, 4, 3, threeLevels));
  CTextureInterface* rock = t.bank->CreateTexture("rock.tga", 0);
  CTextureInterface* sky = t.bank->CreateTexture("sky.tga", 0);
  t.bank->LoadAllTextures();
  // One level: an ordinary image under the policies (the device's mipmaps here).
  EXPECT_EQ(rock->GetWidth(), 4u);
  D3DSURFACE_DESC desc = {};
  rock->GetD3DTexture()->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_AUTOGENMIPMAP));
  // The colour is the DDS value 0x102030, not the TGA's 1, 2, 3, which confirms the DDS was
  // preferred.
  EXPECT_EQ(Texel(rock, 0, 1, 1) & 0xFFFFFF, 0x102030u);
  // Several levels: its own, managed.
  EXPECT_EQ(sky->GetD3DTexture()->GetLevelCount(), 3u);
  // Levels 1 and 2 hold the file's second and third colours, so the file's own levels were kept
  // and not regenerated.
  EXPECT_EQ(Texel(sky, 1, 0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Texel(sky, 2, 0, 0) & 0xFFFFFF, 0xFF0000u);
  sky->GetD3DTexture()->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  // A multi-level file is reported under the DDS file name, and the report includes its level
  // count.
  EXPECT_NE(t.Infos().find("  - Texture: sky_tga.dds Loaded\n    - DDS File Contains: 3 MipMaps\n"), std::string::npos);
}

TEST(TextureLoading, DXTFormatsOfSidesBelowFourBecomeSixteenBit) {
  TextureTestBench t;
  // For a 2×64 DXT1 file the payload is one column of 16 blocks of 8 bytes each, which is 128
  // bytes; the 2×2 files below need one 16-byte block each.
  t.folder.Write("thin.dds", EncodeDds(DdsHeader::Dxt("DXT1", 2, 64), std::string(16 * 8, '\0')));
  t.folder.Write("tiny.dds", EncodeDds(DdsHeader::Dxt("DXT5", 2, 2), std::string(16, '\0')));
  t.folder.Write("three.dds", EncodeDds(DdsHeader::Dxt("DXT3", 2, 2), std::string(16, '\0')));
  CTexture* thin = t.bank->CreateTextureKeepFormat("thin.dds", 0, 1);
  CTexture* tiny = t.bank->CreateTextureKeepFormat("tiny.dds", 0, 1);
  CTexture* three = t.bank->CreateTextureKeepFormat("three.dds", 0, 1);
  // Before loading, the texture still reports the file's DXT format; the switch happens only
  // inside LoadAllTextures.
  EXPECT_EQ(thin->GetFormat(), D3DFMT_DXT1);
  t.bank->LoadAllTextures();
  // DXT1 becomes R5G6B5, which has no alpha, while DXT5 becomes A4R4G4B4, which keeps an alpha
  // channel.
  EXPECT_EQ(thin->GetFormat(), D3DFMT_R5G6B5);
  EXPECT_EQ(tiny->GetFormat(), D3DFMT_A4R4G4B4);
  // The 2×2 DXT3 file keeps its format and produces no warning.
  EXPECT_EQ(three->GetFormat(), D3DFMT_DXT3);
  const std::string warning = "WARNING!!! - Changing Texture Format To 16bpp Because DXT compression needs the texture "
                              "dimensions to be larger than 4: ";
  EXPECT_EQ(Count(t.Errors(), warning + "thin_dds\n"), 1);
  EXPECT_EQ(Count(t.Errors(), warning + "tiny_dds\n"), 1);
  // A total of two warnings proves that the DXT3 texture logged none of them.
  EXPECT_EQ(Count(t.Errors(), warning), 2);
}

TEST(TextureLoading, PackedTexturesTakeTheirChannelsFromFilesAndValues) {
  TextureTestBench t;
  t.folder.Write("colour.png", EncodePng(RgbaImage::Solid(4, 4, 10, 20, 30, 255)));
  t.folder.Write("masks/mask.jpeg", EncodeJpeg(RgbaImage::Solid(4, 4, 200, 200, 200, 255), 100));
  t.folder.Write("gloss.png", EncodePng(RgbaImage::Solid(8, 2, 60, 70, 80, 255)));
  t.folder.Write("grey.png", EncodePng(RgbaImage::Solid(2, 4, 90, 90, 90, 255)));
  // Colour comes from one file and alpha from another; the alpha path uses a backslash while the
  // file was written with a slash, and it still resolves.
  CTextureInterface* twoFiles = t.bank->CreateTexture("colour.png", "masks\\mask.jpeg", 0);
  // Without a colour file only the alpha file is read, which yields the single-channel L8 texture
  // checked below.
  CTextureInterface* alphaOnly = t.bank->CreateTexture(nullptr, "grey.png", 0);
  MaterialTexture1 mixed{nullptr, "gloss.png", nullptr, "grey.png", 11, 0, 33, 0};
  CTextureInterface* material = t.bank->CreateTexture(&mixed);
  MaterialTexture2 values{nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4};
  CTextureInterface* allValues = t.bank->CreateTexture(&values);
  t.bank->LoadAllTextures();

  EXPECT_EQ(twoFiles->GetFormat(), D3DFMT_A8R8G8B8);
  EXPECT_EQ(Texel(twoFiles, 0, 2, 2) & 0xFFFFFF, 0x0A141Eu);
  // The JPEG mask is lossy even at quality 100, so its grey 200 is allowed to be off by 2 in
  // alpha.
  EXPECT_NEAR(static_cast<int>(Texel(twoFiles, 0, 2, 2) >> 24), 200, 2);

  EXPECT_EQ(alphaOnly->GetFormat(), D3DFMT_L8);
  // Texel (1, 3) is inside the 2×4 grey file, whose value is 90.
  EXPECT_EQ(ByteTexel(alphaOnly, 1, 3), 90);
  EXPECT_NE(t.Infos().find("    - MipMap Levels: 1 (Automaticaly Generated: FALSE)\n"), std::string::npos);

  // The largest size of the files; a coloured file gives its first channel (blue).
  EXPECT_EQ(material->GetWidth(), 8u);
  // Each side is the largest of that side across the files: the width of 8 comes from gloss.png
  // (8×2) and the height of 4 from grey.png (2×4).
  EXPECT_EQ(material->GetHeight(), 4u);
  // The expected value has alpha 0x5A = 90 from grey.png, red 0x0B = 11 from the diffuse value,
  // green 0x50 = 80 from gloss.png's blue channel, and blue 0x21 = 33 from the specular exponent
  // value.
  EXPECT_EQ(Texel(material, 0, 1, 1), 0x5A0B5021u);
  EXPECT_NE(t.Infos().find("    - Diffuse Value: 11\n    - Specular Gloss Texture: gloss.png\n"
                           "    - Specular Exp Value: 33\n    - Reflection Texture: grey.png\n"),
            std::string::npos);

  // With no files at all the texture is 1×1, and its texel 0x04010203 places the fourth value in
  // alpha and the first three in red, green and blue.
  EXPECT_EQ(allValues->GetWidth(), 1u);
  EXPECT_EQ(Texel(allValues, 0, 0, 0), 0x04010203u);
}

TEST(TextureLoading, ANormalMapLeftToTheLoaderTakesTheImagesFormat) {
  TextureTestBench t([](DeviceSettings& s) { s.SecondaryTextureFormat = D3DFMT_X8R8G8B8; });
  t.folder.Write("bumps.png", EncodePng(RgbaImage::Pattern(4, 4)));
  CTexture* normal = t.bank->CreateTextureKeepFormat("bumps.png", 1, 0);
  // The format stays unknown until loading, when the loader takes it from the image.
  EXPECT_EQ(normal->GetFormat(), D3DFMT_UNKNOWN);
  t.bank->LoadAllTextures();
  EXPECT_NE(normal->GetFormat(), D3DFMT_UNKNOWN);
  EXPECT_EQ(normal->IsLoaded(), 1u);
  // The whole texel is compared, alpha included, against the source pixel.
  EXPECT_EQ(Texel(normal, 0, 1, 2), Argb(RgbaImage::Pattern(4, 4), 1, 2));
}

TEST(TextureLoading, ASavedDDSIsWhatTheNextLoadReads) {
  const RgbaImage image = RgbaImage::Pattern(4, 4);
  std::string saved;
  {
    TextureTestBench t;
    t.folder.Write("logo.png", EncodePng(image));
    CTexture* logo = t.bank->CreateTextureKeepFormat("logo.png", 0, 0);
    t.bank->LoadAllTextures();
    // SaveAsDDS writes logo_png.dds next to the source file, and that DDS is read back just below.
    ASSERT_EQ(logo->SaveAsDDS(), 1u);
    // The PNG is deleted before the DDS is read, so only the saved DDS remains in this folder.
    std::remove((t.folder / "logo.png").c_str());
    FILE* file = std::fopen((t.folder / "logo_png.dds").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    // The file is read in 4096-byte chunks until fread returns 0, which gathers every byte however
    // large the file is.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) saved.append(buffer, n);
    std::fclose(file);
  }
  // The fresh bench holds only the DDS, so the request for logo.png can be served only from
  // logo_png.dds.
  TextureTestBench t;
  t.folder.Write("logo_png.dds", saved);
  CTextureInterface* logo = t.bank->CreateTexture("logo.png", 0);
  t.bank->LoadAllTextures();
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(Texel(logo, 0, x, y) & 0xFFFFFF, Argb(image, x, y) & 0xFFFFFF);
}

TEST(TextureLoading, TheEnginesOwnImagesHaveTheirShapes) {
  TextureTestBench t;
  struct Probe {
    UINT x, y;
    int low, high;  // grey
  };
  struct Case {
    const char* resource;
    UINT width, height;
    std::vector<Probe> probes;
    bool alphaIsComplement;
  };
  const Case cases[] = {
      {kAttenuationXYImage, 256, 256, {{128, 128, 0, 0}, {128, 0, 254, 254}, {0, 128, 254, 254},
                                       {255, 128, 254, 254}, {128, 255, 254, 254}, {0, 0, 255, 255},
                                       {255, 255, 255, 255}}, true},
      {kAttenuationZImage, 256, 1, {{128, 0, 0, 0}, {64, 0, 70, 70}, {0, 0, 255, 255}, {255, 0, 255, 255}}, true},
      {kSpotImage, 64, 64, {{32, 32, 255, 255}, {0, 32, 7, 8}, {63, 32, 7, 8}, {0, 0, 0, 1}, {63, 63, 0, 1}}, false},
  };
  for (const Case& c : cases) {
    D3DXIMAGE_INFO info = {};
    // The images are read from the engine's image module through D3DX, independently of the bank.
    ASSERT_EQ(D3DXGetImageInfoFromResourceA(GetEngineImageModule(), c.resource, &info), D3D_OK) << c.resource;
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    ASSERT_EQ(info.Width, c.width);
    ASSERT_EQ(info.Height, c.height);
    IDirect3DSurface9* surface = nullptr;
    // A system-memory A8R8G8B8 surface of the image's exact size can be locked for reading after
    // the load.
    ASSERT_EQ(t.bench.device->CreateOffscreenPlainSurface(c.width, c.height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                          &surface, nullptr), D3D_OK);
    // D3DX_FILTER_NONE with equal sizes copies the texels without resampling, so the probes see
    // the stored values.
    ASSERT_EQ(D3DXLoadSurfaceFromResourceA(surface, nullptr, nullptr, GetEngineImageModule(), c.resource, nullptr,
                                           D3DX_FILTER_NONE, 0, nullptr), D3D_OK);
    D3DLOCKED_RECT locked = {};
    surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    for (const Probe& p : c.probes) {
      const DWORD texel = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + p.y * locked.Pitch)[p.x];
      const int red = (texel >> 16) & 0xFF, green = (texel >> 8) & 0xFF, blue = texel & 0xFF, alpha = texel >> 24;
      // Each probe accepts red within the range [low, high]; a case such as {128, 0, 254, 254}
      // requires red to be exactly 254.
      EXPECT_TRUE(red >= p.low && red <= p.high) << c.resource << " (" << p.x << ", " << p.y << "): " << red;
      EXPECT_TRUE(red == green && green == blue) << c.resource;
      // In the attenuation images alpha is 255 − red, so the centre probe with red 0 must have
      // alpha 255; in the spot image alpha tracks red within 6.
      if (c.alphaIsComplement) EXPECT_EQ(alpha, 255 - red) << c.resource;
      else EXPECT_LE(std::abs(alpha - red), 6) << c.resource;
    }
    surface->UnlockRect();
    surface->Release();
  }
  // The flare resource is a JPEG, so only its format and width are checked and not its alpha.
  D3DXIMAGE_INFO flare = {};
  ASSERT_EQ(D3DXGetImageInfoFromResourceA(GetEngineImageModule(), kFlareImage, &flare), D3D_OK);
  EXPECT_EQ(flare.ImageFileFormat, D3DXIFF_JPG);
  EXPECT_EQ(flare.Width, 256u);
}

TEST(TextureLoading, OnlyANameThatBeginsWithFlareJpgIsTheEnginesFlare) {
  TextureTestBench t;
  t.folder.Write("textures/flare.jpg", EncodeJpeg(RgbaImage::Solid(16, 16, 0, 0, 255, 255), 100));
  // The name begins with "flare.jpg" regardless of letter case, so it resolves to the engine's own
  // flare, and the stored name is lowercased.
  CTexture* builtIn = t.bank->CreateTextureKeepFormat("FLARE.JPG.bak", 0, 0);
  // The format is already set at creation, before LoadAllTextures runs.
  EXPECT_EQ(builtIn->GetFormat(), D3DFMT_X8R8G8B8);
  EXPECT_STREQ(builtIn->GetFileName(), "flare.jpg.bak");
  CTexture* file = t.bank->CreateTextureKeepFormat("textures\\flare.jpg", 0, 0);
  t.bank->LoadAllTextures();
  // The built-in flare has the 256-pixel resource width, while "textures\flare.jpg" does not begin
  // with flare.jpg and so reads the 16×16 file on disk.
  EXPECT_EQ(builtIn->GetWidth(), 256u);
  EXPECT_EQ(file->GetWidth(), 16u);
}

TEST(TextureLoading, AMissingOrCorruptFileEndsTheProcessWithItsMessage) {
  struct Case {
    const char* file;
    std::string contents;
    const char* text;
  };
  const Case cases[] = {
      {"missing.png", "",
       "(1dd) Can't Get Image Info: missing.png\nD3DERR_NOTFOUND - Not found"},
      {"corrupt.png", "not an image at all",
       "(1dd) Can't Get Image Info: corrupt.png\nD3DXERR_INVALIDDATA - The data is not valid"},
  };
  for (const Case& c : cases) {
    TextureTestBench t;
    // An empty contents string means no file is written, which gives the missing case.
    if (!c.contents.empty()) t.folder.Write(c.file, c.contents);
    // While the catcher lives, ending the process throws ProcessExited, and the message boxes
    // shown are recorded.
    ProcessExitCatcher exits;
    try {
      // The failure happens in CreateTexture itself rather than at load time, so the line after it
      // must not be reached.
      t.bank->CreateTexture(c.file, 0);
      ADD_FAILURE() << c.file << " was accepted";
    } catch (const ProcessExited& exit) {
      EXPECT_EQ(exit.code, 1u);
    }
    ASSERT_EQ(exits.Boxes().size(), 1u) << c.file;
    EXPECT_EQ(exits.Boxes()[0].caption, std::string("Error While Loading Image (Plain)"));
    EXPECT_EQ(exits.Boxes()[0].text, c.text);
    // After the failure the bank is back to its system textures only, so no entry for the failed
    // file remains.
    EXPECT_EQ(t.bank->GetNumberOfTextures(), CTextureBank::kSystemTextures) << "nothing half-made stays";
  }
}

TEST(TextureLoading, LoadAllTexturesLoadsEachTextureOnce) {
  TextureTestBench t;
  t.folder.Write("once.png", EncodePng(RgbaImage::Pattern(4, 4)));
  t.bank->CreateTexture("once.png", 0);
  t.bank->LoadAllTextures();
  // A texture defined by format and size, with no file behind it, is the only new one for the
  // second LoadAllTextures call.
  t.bank->CreateTexture("filled", D3DFMT_A8R8G8B8, 4, 4, 1, 0);
  t.bank->LoadAllTextures();
  // The second load does not load once_png again, yet each call logs its own success line.
  EXPECT_EQ(Count(t.Infos(), "  - Texture: once_png Loaded\n"), 1);
  EXPECT_EQ(Count(t.Infos(), "- Textures Successfully Loaded\n"), 2);
}

TEST(TextureLoading, ASurfaceTextureInAMountedArchiveIsFilledFromThere) {
  TextureTestBench t;
  const RgbaImage image = RgbaImage::Pattern(4, 4);
  ZkzWriter().Add("textures\\stone.png", EncodePng(image)).Write(t.folder / "data.zkz");
  // Mounting the archive is expected to return 0 before any texture is asked for.
  ASSERT_EQ(t.files.AddVirtualDisk("data.zkz", VFS_DISK_DATA, 0, 0, nullptr), 0u);
  auto* surface = new CSurface(t.bench.renderer.get(), &t.bench.log, nullptr);
  // SetTexture receives a mixed-case path; the texture is then looked up under its lowercased name
  // and is already loaded without any LoadAllTextures call.
  ASSERT_EQ(surface->SetTexture(SURFACE_TEXTURE_COLOR0, "Textures\\Stone.png"), 1u);
  CTextureInterface* stone = t.bank->GetTextureByName("textures\\stone.png", 0);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->IsLoaded(), 1u);
  EXPECT_EQ(Texel(stone, 0, 3, 1) & 0xFFFFFF, Argb(image, 3, 1) & 0xFFFFFF);
  // The surface is given back through Release once the checks are done.
  surface->Release();
}
