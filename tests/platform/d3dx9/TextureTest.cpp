// Textures from image files and DDS saving, against the in-memory device of tests/fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakeCubeTexture.h"
#include "FakeDevice.h"
#include "FakeTexture.h"
#include "FileSizeLimit.h"
#include "FileText.h"
#include "ImageWriter.h"
#include "TempDir.h"
#include "d3dx9.h"

namespace {

// Deleter for std::unique_ptr that drops one COM reference instead of deleting, so each texture or
// buffer a test makes is released at the end of its scope.
struct Released {
  void operator()(IUnknown* object) const { object->Release(); }
};

// Byte i is first + 7i, wrapping through the cast. For example, first 200 gives 200, 207, 214, …
// 249, then 0.
std::vector<BYTE> Counting(size_t count, BYTE first) {
  std::vector<BYTE> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(first + i * 7);
  return bytes;
}

// Turns bytes into a string so they can be concatenated into file payloads.
std::string AsString(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Wraps D3DXCreateTextureFromFileInMemoryEx with default filters, no colour key and no palette.
// The result is checked with EXPECT rather than ASSERT, so the helper still returns whatever
// pointer came back. The cast presumes the texture was made by the fake device.
CFakeTexture* CreateFromMemory(CFakeDevice& device, const std::string& file, UINT width, UINT height, UINT levels,
                               D3DFORMAT format, D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0,
                               D3DXIMAGE_INFO* info = nullptr) {
  IDirect3DTexture9* texture = nullptr;
  HRESULT hr =
      D3DXCreateTextureFromFileInMemoryEx(&device, file.data(), (UINT)file.size(), width, height, levels, usage, format,
                                          pool, D3DX_DEFAULT, D3DX_DEFAULT, 0, info, nullptr, &texture);
  EXPECT_EQ(hr, D3D_OK);
  return static_cast<CFakeTexture*>(texture);
}

// Every level of a texture, packed, level after level.
std::vector<std::vector<BYTE>> Levels(CFakeTexture* texture) {
  // One packed byte vector per level, largest first, so that two textures compare with a single
  // EXPECT_EQ.
  std::vector<std::vector<BYTE>> levels;
  for (UINT i = 0; i < texture->GetLevelCount(); ++i) levels.push_back(texture->Level(i).PackedBytes());
  return levels;
}

}  // namespace

TEST(D3DXCreateTexture, DefaultSizeRoundsUpToAPowerOfTwoAndBuildsTheChain) {
  CFakeDevice device;
  // A 3x5 solid image with R 10, G 20, B 30, A 40.
  std::string png = EncodePng(RgbaImage::Solid(3, 5, 10, 20, 30, 40));
  D3DXIMAGE_INFO info{};
  std::unique_ptr<CFakeTexture, Released> texture(CreateFromMemory(
      device, png, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, &info));
  ASSERT_TRUE(texture);
  ASSERT_EQ(device.TextureRequests().size(), 1u);
  const CFakeDevice::TextureRequest& request = device.TextureRequests()[0];
  // D3DX_DEFAULT sizes round each side up to the next power of two: 3 → 4 and 5 → 8.
  EXPECT_EQ(request.width, 4u);
  EXPECT_EQ(request.height, 8u);
  // Levels D3DX_DEFAULT reaches the device as 0, meaning the whole chain.
  EXPECT_EQ(request.levels, 0u);
  EXPECT_EQ(request.format, D3DFMT_A8R8G8B8);  // the file's
  EXPECT_EQ(info.Width, 3u);
  ASSERT_EQ(texture->GetLevelCount(), 4u);  // 4x8, 2x4, 1x2, 1x1
  for (UINT level = 0; level < 4; ++level) {
    std::vector<BYTE> texels = texture->Level(level).PackedBytes();
    // A8R8G8B8 stores each texel as B, G, R, A bytes, hence 30, 20, 10, 40. Averaging a solid
    // image has to keep that value in every level.
    for (size_t i = 0; i < texels.size(); i += 4)
      ASSERT_EQ(std::vector<BYTE>(texels.begin() + i, texels.begin() + i + 4), (std::vector<BYTE>{30, 20, 10, 40}))
          << "level " << level;
  }
  // Explicit sizes and D3DX_DEFAULT_NONPOW2 are kept.
  std::unique_ptr<CFakeTexture, Released> exact(
      CreateFromMemory(device, png, D3DX_DEFAULT_NONPOW2, 7, 1, D3DFMT_R5G6B5));
  // D3DX_DEFAULT_NONPOW2 keeps the file's width of 3. The height 7 is kept as given, though it is
  // neither a power of two nor the file's 5.
  EXPECT_EQ(device.TextureRequests()[1].width, 3u);
  EXPECT_EQ(device.TextureRequests()[1].height, 7u);
  EXPECT_EQ(exact->GetLevelCount(), 1u);
  // (10, 20, 30) in 5:6:5 is (1, 5, 4): 0x08a4.
  std::vector<BYTE> texels = exact->Level(0).PackedBytes();
  // Channels are rounded, not truncated: 30·31/255 ≈ 3.65 gives 4, where a shift by 3 would give
  // 3. The 16-bit word is stored low byte first.
  EXPECT_EQ(texels[0], 0xa4);
  EXPECT_EQ(texels[1], 0x08);
}

TEST(D3DXCreateTexture, GeneratedLevelsAverageTheLevelAbove) {
  CFakeDevice device;
  RgbaImage image = RgbaImage::Pattern(4, 4);
  // 4x4 with 2 levels, so level 1 is 2x2.
  std::unique_ptr<CFakeTexture, Released> texture(CreateFromMemory(device, EncodePng(image), 4, 4, 2, D3DFMT_A8R8G8B8));
  ASSERT_EQ(texture->GetLevelCount(), 2u);
  std::vector<BYTE> level1 = texture->Level(1).PackedBytes();
  for (UINT y = 0; y < 2; ++y)
    for (UINT x = 0; x < 2; ++x) {
      const int channelOf[4] = {2, 1, 0, 3};  // B, G, R, A bytes from R, G, B, A
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (UINT dy = 0; dy < 2; ++dy)
          for (UINT dx = 0; dx < 2; ++dx) sum += image.At(2 * x + dx, 2 * y + dy)[channelOf[c]];
        // The 0.5 tolerance accepts either rounding of the average. For example, a sum of 10
        // averages to 2.5, and the byte may be 2 or 3.
        EXPECT_NEAR(level1[(y * 2 + x) * 4 + c], sum / 4.0, 0.5) << x << "," << y << " byte " << c;
      }
    }
}

TEST(D3DXCreateTexture, ADdsKeepsItsOwnLevels) {
  // Levels that are not averages of each other: generated ones would differ.
  std::vector<BYTE> top = Counting(4 * 4 * 4, 1), second = Counting(2 * 2 * 4, 200), third = Counting(4, 99);
  DdsHeader header = DdsHeader::Argb(4, 4);
  // A 4x4 chain of three levels is 4x4, 2x2 and 1x1, stored back to back after the header as 64,
  // 16 and 4 bytes.
  header.mipMapCount = 3;
  std::string dds = EncodeDds(header, AsString(top) + AsString(second) + AsString(third));
  CFakeDevice device;
  std::unique_ptr<CFakeTexture, Released> texture(CreateFromMemory(device, dds, 4, 4, 3, D3DFMT_A8R8G8B8));
  ASSERT_EQ(texture->GetLevelCount(), 3u);
  // Every level must come back exactly as stored.
  EXPECT_EQ(Levels(texture.get()), (std::vector<std::vector<BYTE>>{top, second, third}));

  // Asked for the full chain of a one-level DDS, the rest is generated.
  DdsHeader single = DdsHeader::Argb(4, 4);
  // Levels 0 asks for the full chain of 3, of which only the top comes from the file.
  std::unique_ptr<CFakeTexture, Released> chained(
      CreateFromMemory(device, EncodeDds(single, AsString(top)), 4, 4, 0, D3DFMT_A8R8G8B8));
  ASSERT_EQ(chained->GetLevelCount(), 3u);
  EXPECT_EQ(chained->Level(0).PackedBytes(), top);
  // Level 2 must have been written, not left holding the bytes the fake keeps in untouched texels,
  // as checked at the end of this file.
  EXPECT_NE(chained->Level(2).PackedBytes(), std::vector<BYTE>(4, 0xcd));
}

TEST(D3DXCreateTexture, DefaultPoolIsFilledThroughASystemMemoryCopy) {
  CFakeDevice device;
  std::string png = EncodePng(RgbaImage::Solid(2, 2, 1, 2, 3, 4));
  std::unique_ptr<CFakeTexture, Released> texture(
      CreateFromMemory(device, png, 2, 2, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
  // The default-pool texture is not locked for filling. A second, system-memory texture is
  // requested, and its contents reach the target through one update call.
  ASSERT_EQ(device.TextureRequests().size(), 2u);
  EXPECT_EQ(device.TextureRequests()[1].pool, D3DPOOL_SYSTEMMEM);
  EXPECT_EQ(device.UpdateCalls(), 1);
  EXPECT_EQ(texture->Level(0).LockCount(), 0);
  // R 1, G 2, B 3, A 4 as B, G, R, A bytes, for each of the four texels.
  EXPECT_EQ(texture->Level(0).PackedBytes(), (std::vector<BYTE>{3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}));
  // A dynamic one is locked directly.
  std::unique_ptr<CFakeTexture, Released> dynamic(
      CreateFromMemory(device, png, 2, 2, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC));
  // A dynamic texture is locked and filled directly, so the update count stays at 1.
  EXPECT_EQ(device.UpdateCalls(), 1);
  EXPECT_EQ(dynamic->Level(0).LockCount(), 1);
}

TEST(D3DXCreateTexture, FailuresLeaveNoTexture) {
  CFakeDevice device;
  std::string png = EncodePng(RgbaImage::Pattern(4, 4));
  // A non-null dummy value, so each check shows the output was set to null on failure.
  IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
  // Only the first 20 bytes of the PNG are passed, so the data is cut short.
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(&device, png.data(), 20, 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(texture, nullptr);
  // The device's failure code comes back unchanged.
  device.FailNextCreateTexture(E_OUTOFMEMORY);
  EXPECT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(&device, png.data(), (UINT)png.size(), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
      E_OUTOFMEMORY);
  EXPECT_EQ(texture, nullptr);
  DdsHeader cube = DdsHeader::Argb(1, 1);
  // With caps2 set this way, the file of six faces (6 × 4 payload bytes) is refused by the 2D
  // texture loader as invalid data.
  cube.caps2 = 0x200 | 0xfc00;
  std::string cubeFile = EncodeDds(cube, std::string(6 * 4, '\0'));
  EXPECT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(&device, cubeFile.data(), (UINT)cubeFile.size(), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
      D3DXERR_INVALIDDATA);
  // A file that does not exist gives D3DERR_NOTFOUND.
  EXPECT_EQ(D3DXCreateTextureFromFileExA(&device, "missing.dds", 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                         D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DERR_NOTFOUND);
  EXPECT_EQ(texture, nullptr);
}

TEST(D3DXSaveTexture, SavedTexturesLoadBackBitForBit) {
  struct Case {
    const char* name;
    D3DFORMAT format;
    UINT size, levels;
  } cases[] = {
      {"A8R8G8B8 with mips", D3DFMT_A8R8G8B8, 8, 4},
      {"DXT5 with mips", D3DFMT_DXT5, 8, 4},
      {"DXT1", D3DFMT_DXT1, 4, 1},
      {"A16B16G16R16F", D3DFMT_A16B16G16R16F, 4, 3},
      {"L8", D3DFMT_L8, 4, 1},
      {"V8U8", D3DFMT_V8U8, 2, 2},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::unique_ptr<CFakeTexture, Released> original(
        new CFakeTexture(c.format, c.size, c.size, c.levels, 0, D3DPOOL_MANAGED));
    for (UINT level = 0; level < c.levels; ++level)
      original->Level(level).SetPackedBytes(Counting(original->Level(level).PackedBytes().size(), (BYTE)(level * 40)));
    std::string path = dir / (std::string(c.name) + ".dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, original.get(), nullptr), D3D_OK) << c.name;

    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK) << c.name;
    EXPECT_EQ(info.Format, c.format) << c.name;
    EXPECT_EQ(info.MipLevels, c.levels) << c.name;
    CFakeDevice device;
    IDirect3DTexture9* raw = nullptr;
    // D3DX_FROM_FILE sizes and levels, D3DFMT_FROM_FILE and D3DX_FILTER_NONE on both filters keep
    // the reload from converting, resizing or regenerating anything, so byte equality tests the
    // file alone.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(&device, path.c_str(), D3DX_FROM_FILE, D3DX_FROM_FILE, D3DX_FROM_FILE, 0,
                                           D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                           nullptr, nullptr, &raw),
              D3D_OK)
        << c.name;
    // Takes ownership so the reloaded texture is released at the end of each case.
    std::unique_ptr<CFakeTexture, Released> reloaded(static_cast<CFakeTexture*>(raw));
    EXPECT_EQ(Levels(reloaded.get()), Levels(original.get())) << c.name;
  }
}

TEST(D3DXSaveTexture, CubeTexturesKeepEveryFaceAndLevel) {
  // Six faces with 2 levels each: 4x4 and 2x2.
  std::unique_ptr<CFakeCubeTexture, Released> cube(new CFakeCubeTexture(D3DFMT_A8R8G8B8, 4, 2, D3DPOOL_MANAGED));
  std::string expectedPayload;
  for (UINT face = 0; face < 6; ++face)
    for (UINT level = 0; level < 2; ++level) {
      // The start value face·30 + level gives each of the 12 surfaces its own pattern.
      std::vector<BYTE> bytes = Counting(cube->Surface(face, level).PackedBytes().size(), (BYTE)(face * 30 + level));
      cube->Surface(face, level).SetPackedBytes(bytes);
      expectedPayload += AsString(bytes);
    }
  ID3DXBuffer* buffer = nullptr;
  ASSERT_EQ(D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_DDS, cube.get(), nullptr), D3D_OK);
  std::unique_ptr<ID3DXBuffer, Released> hold(buffer);
  std::string file(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
  // 128 bytes of header, the 4-byte magic plus the 124-byte DDS header, precede the face data.
  ASSERT_EQ(file.size(), 128 + expectedPayload.size());
  EXPECT_EQ(file.substr(128), expectedPayload);  // face after face, each largest level first
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), (UINT)file.size(), &info), D3D_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(info.MipLevels, 2u);
  EXPECT_EQ(info.Width, 4u);
}

TEST(D3DXSaveTexture, PictureFormatsHoldTheTopLevel) {
  // 3x2 R5G6B5 with two levels, of which only level 0 is filled. The picture formats hold only the
  // top level, as MipLevels 1 below confirms.
  std::unique_ptr<CFakeTexture, Released> texture(new CFakeTexture(D3DFMT_R5G6B5, 3, 2, 2, 0, D3DPOOL_MANAGED));
  // Six 16-bit texels, low byte first.
  texture->Level(0).SetPackedBytes({0x00, 0xf8, 0xe0, 0x07, 0x1f, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xf8});
  // Red, green, blue / white, black, red, as A8R8G8B8 bytes.
  const std::vector<BYTE> expected = {0,   0,   255, 255, 0, 255, 0, 255, 255, 0, 0,   255,
                                      255, 255, 255, 255, 0, 0,   0, 255, 0,   0, 255, 255};
  for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_PNG, D3DXIFF_BMP, D3DXIFF_TGA}) {
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&buffer, format, texture.get(), nullptr), D3D_OK) << format;
    std::unique_ptr<ID3DXBuffer, Released> hold(buffer);
    D3DXIMAGE_INFO info{};
    // A system-memory A8R8G8B8 surface of the same 3x2 size, loaded with no filter, so the check
    // compares decoded texels without resampling.
    CFakeSurface surface(D3DFMT_A8R8G8B8, 3, 2, D3DPOOL_SYSTEMMEM, nullptr);
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, nullptr, buffer->GetBufferPointer(),
                                              buffer->GetBufferSize(), nullptr, D3DX_FILTER_NONE, 0, &info),
              D3D_OK)
        << format;
    EXPECT_EQ(info.ImageFileFormat, format);
    EXPECT_EQ(info.MipLevels, 1u);
    // R5G6B5 has no alpha, so every texel reads back with alpha 255.
    EXPECT_EQ(surface.PackedBytes(), expected) << format;
  }
}

// A texture saved over an earlier file replaces it whole or not at all: a write that fails
// part-way (a full disk) leaves the earlier file as it was and nothing beside it.
TEST(D3DXSaveTexture, AFailedSaveLeavesTheEarlierFile) {
  // The level holds 64·64·4 = 16384 bytes, far over the 1024-byte limit below, so the first save
  // must fail part-way.
  std::unique_ptr<CFakeTexture, Released> texture(
      new CFakeTexture(D3DFMT_A8R8G8B8, 64, 64, 1, 0, D3DPOOL_MANAGED));
  TempDir dir;
  const std::string earlier(100, 'e');
  dir.Write("wall_png.dds", earlier);
  const std::string path = dir / "wall_png.dds";
  {
    // The limit holds only inside this block, and the save after it runs without one.
    const FileSizeLimit disk(1024);
    EXPECT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture.get(), nullptr),
              D3DERR_INVALIDCALL);
  }
  EXPECT_EQ(ReadFileText(path), earlier);
  // The directory holds exactly one entry, the earlier file, with no partial or extra file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture.get(), nullptr), D3D_OK);
  // The saved file holds the header plus 16384 texel bytes.
  EXPECT_GT(ReadFileText(path).size(), 64u * 64u * 4u);
}

TEST(D3DXSaveTexture, RefusesWhatItCannotWrite) {
  std::unique_ptr<CFakeTexture, Released> texture(new CFakeTexture(D3DFMT_A8R8G8B8, 2, 2, 1, 0, D3DPOOL_MANAGED));
  TempDir dir;
  // A null texture is refused.
  EXPECT_EQ(D3DXSaveTextureToFileA((dir / "none.dds").c_str(), D3DXIFF_DDS, nullptr, nullptr), D3DERR_INVALIDCALL);
  // HDR cannot be written and gives E_NOTIMPL.
  EXPECT_EQ(D3DXSaveTextureToFileA((dir / "t.hdr").c_str(), D3DXIFF_HDR, texture.get(), nullptr), E_NOTIMPL);
  // The path runs through a folder that does not exist.
  EXPECT_EQ(D3DXSaveTextureToFileA((dir / "missing/folder/t.dds").c_str(), D3DXIFF_DDS, texture.get(), nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->Level(0).LockCount(), 1);  // read once, for the file that could not be made
  // The level is unlocked again even though the save failed.
  EXPECT_FALSE(texture->Level(0).IsLocked());
}

TEST(D3DXLoadSurface, DefaultPoolSurfacesAreFilledThroughUpdateSurface) {
  // The engine's dynamic textures without automatic mipmaps: default pool, usage 0.
  CFakeDevice device;
  std::unique_ptr<CFakeTexture, Released> texture(
      new CFakeTexture(D3DFMT_A8R8G8B8, 4, 4, 1, 0, D3DPOOL_DEFAULT, &device));
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  std::string png = EncodePng(RgbaImage::Solid(2, 2, 9, 8, 7, 6));
  // RECT right and bottom are exclusive, so the 2x2 image fills x 2–3 and y 2–3 of the 4x4 level.
  const RECT corner = {2, 2, 4, 4};
  EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(level, nullptr, &corner, png.data(), (UINT)png.size(), nullptr,
                                            D3DX_DEFAULT, 0, nullptr),
            D3D_OK);
  // Drops the reference GetSurfaceLevel added.
  level->Release();
  EXPECT_EQ(device.UpdateSurfaceCalls(), 1);
  std::vector<BYTE> texels = texture->Level(0).PackedBytes();
  // The texel at (2, 2) starts at byte (2·4 + 2)·4 = 40 and must hold B, G, R, A = 7, 8, 9, 6,
  // from the image's R 9, G 8, B 7, A 6.
  EXPECT_EQ(std::vector<BYTE>(texels.begin() + (2 * 4 + 2) * 4, texels.begin() + (2 * 4 + 3) * 4),
            (std::vector<BYTE>{7, 8, 9, 6}));
  EXPECT_EQ(texels[0], 0xcd);  // outside the rectangle: untouched
}
