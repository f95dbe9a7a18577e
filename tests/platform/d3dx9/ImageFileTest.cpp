// Image information and surface loading from files the tests write: DDS, PNG, JPEG, TGA, BMP,
// read by path, from memory and from a module's resources; broken files fail cleanly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeDevice.h"
#include "FakeSurface.h"
#include "ImageWriter.h"
#include "TempDir.h"
#include "d3dx9.h"
#include "dxerr9.h"
#include "zkplatform/ZkResources.h"

namespace {

// A module handle of our own making, as an engine library registering its images would pass.
const HMODULE kModule = reinterpret_cast<HMODULE>(0x1000);

// Surface bytes come back as a byte vector, and turning them into a string lets them compare
// directly with CountingTexels output and print as one value on mismatch.
std::string Bytes(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An A8R8G8B8 DDS payload of `count` texels whose bytes count up from `first`.
std::string CountingTexels(size_t count, BYTE first) {
  // Each texel is four bytes, so count texels take count * 4 bytes; the char cast wraps values
  // past 255, so first 250 gives 250 to 255 and then 0, 1 and so on.
  std::string texels;
  for (size_t i = 0; i < count * 4; ++i) texels.push_back(static_cast<char>(first + i));
  return texels;
}

// One encoded sample together with the info that every read path must report for it; name also
// serves as the temp file stem and as the resource name.
struct NamedFile {
  const char* name;
  std::string bytes;
  D3DXIMAGE_INFO info;
};

std::vector<NamedFile> SampleFiles() {
  RgbaImage pattern = RgbaImage::Pattern(5, 3);
  DdsHeader mipped = DdsHeader::Argb(8, 4);
  mipped.mipMapCount = 3;
  DdsHeader cube = DdsHeader::Dxt("DXT1", 4, 4);
  // In the DDS caps2 field 0x200 marks a cube map and 0xfc00 sets all six face bits, so the file
  // holds a full cube.
  cube.caps2 = 0x200 | 0xfc00;
  DdsHeader volume = DdsHeader::Argb(2, 2);
  volume.depth = 4;
  // The volume flag together with depth 4 makes a 2 x 2 x 4 volume, whose payload is 16 texels.
  volume.caps2 = 0x200000;
  // Payload sizes follow the levels: 32 + 8 + 2 texels are the 8 x 4, 4 x 2 and 2 x 1 mips, and
  // the cube is six faces of one 8-byte DXT1 block each; JPEG and BMP are expected as X8R8G8B8
  // because they carry no alpha, while PNG and TGA keep it.
  return {
      {"png", EncodePng(pattern), {5, 3, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG}},
      {"jpg", EncodeJpeg(pattern, 90), {5, 3, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG}},
      {"tga", EncodeTga(pattern), {5, 3, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_TGA}},
      {"bmp", EncodeBmp(pattern), {5, 3, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_BMP}},
      {"dds with mips",
       EncodeDds(mipped, CountingTexels(32 + 8 + 2, 0)),
       {8, 4, 1, 3, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_DDS}},
      {"dds cube",
       EncodeDds(cube, std::string(6 * 8, '\x11')),
       {4, 4, 1, 1, D3DFMT_DXT1, D3DRTYPE_CUBETEXTURE, D3DXIFF_DDS}},
      {"dds volume",
       EncodeDds(volume, CountingTexels(16, 0)),
       {2, 2, 4, 1, D3DFMT_A8R8G8B8, D3DRTYPE_VOLUMETEXTURE, D3DXIFF_DDS}},
  };
}

// The fields are compared one by one so that a failure names the field and, through what, the read
// path that produced it.
void ExpectInfo(const D3DXIMAGE_INFO& actual, const D3DXIMAGE_INFO& expected, const std::string& what) {
  EXPECT_EQ(actual.Width, expected.Width) << what;
  EXPECT_EQ(actual.Height, expected.Height) << what;
  EXPECT_EQ(actual.Depth, expected.Depth) << what;
  EXPECT_EQ(actual.MipLevels, expected.MipLevels) << what;
  EXPECT_EQ(actual.Format, expected.Format) << what;
  EXPECT_EQ(actual.ResourceType, expected.ResourceType) << what;
  EXPECT_EQ(actual.ImageFileFormat, expected.ImageFileFormat) << what;
}

// B, G, R, A bytes of an RgbaImage, as an A8R8G8B8 surface holds them.
std::vector<BYTE> AsArgb(const RgbaImage& image, bool opaque) {
  // Each RGBA group becomes B, G, R, A; opaque forces alpha to 255 for formats that store none, so
  // expected bytes match what a decoder fills in.
  std::vector<BYTE> argb;
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    argb.insert(argb.end(),
                {image.rgba[i + 2], image.rgba[i + 1], image.rgba[i], opaque ? (BYTE)255 : image.rgba[i + 3]});
  return argb;
}

}  // namespace

TEST(D3DXImageInfo, ReadsEveryKindByPathMemoryAndResource) {
  TempDir dir;
  for (const NamedFile& file : SampleFiles()) {
    // The same file is written to disk, read back from memory and registered as a resource, so all
    // three paths must agree on one expected info.
    std::string path = dir / (std::string(file.name) + ".img");
    dir.Write(std::string(file.name) + ".img", file.bytes);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK) << file.name;
    ExpectInfo(info, file.info, std::string(file.name) + " by path");
    info = {};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.bytes.data(), (UINT)file.bytes.size(), &info), D3D_OK);
    ExpectInfo(info, file.info, std::string(file.name) + " in memory");
    ASSERT_TRUE(ZkRegisterResource(kModule, file.name, file.bytes.data(), file.bytes.size()));
    info = {};
    ASSERT_EQ(D3DXGetImageInfoFromResourceA(kModule, file.name, &info), D3D_OK);
    ExpectInfo(info, file.info, std::string(file.name) + " as a resource");
    // Removing the resource after each sample keeps the registry empty for the following tests,
    // which register their own names under the same module.
    ZkRemoveResource(kModule, file.name);
  }
}

TEST(D3DXImageInfo, ResourcesAreFoundByModuleAndNameInAnyCase) {
  std::string png = EncodePng(RgbaImage::Pattern(2, 2));
  ASSERT_TRUE(ZkRegisterResource(kModule, "AttenuationXY", png.data(), png.size()));
  D3DXIMAGE_INFO info;
  // The lookup ignores case, so a name registered as AttenuationXY is found as ATTENUATIONXY.
  EXPECT_EQ(D3DXGetImageInfoFromResourceA(kModule, "ATTENUATIONXY", &info), D3D_OK);
  // A null module is a separate owner, so the same name under it is not found.
  EXPECT_EQ(D3DXGetImageInfoFromResourceA(nullptr, "ATTENUATIONXY", &info), D3DXERR_INVALIDDATA)
      << "another module's resource";
  EXPECT_EQ(D3DXGetImageInfoFromResourceA(kModule, "SPOT", &info), D3DXERR_INVALIDDATA);
  // Integer identifiers made with MAKEINTRESOURCEA are registered and found like names.
  ASSERT_TRUE(ZkRegisterResource(nullptr, MAKEINTRESOURCEA(101), png.data(), png.size()));
  EXPECT_EQ(D3DXGetImageInfoFromResourceA(nullptr, MAKEINTRESOURCEA(101), &info), D3D_OK);
  EXPECT_TRUE(ZkRemoveResource(kModule, "attenuationxy"));
  // The first removal already took the resource away, so a second one reports that nothing was
  // there.
  EXPECT_FALSE(ZkRemoveResource(kModule, "attenuationxy"));
  EXPECT_TRUE(ZkRemoveResource(nullptr, MAKEINTRESOURCEA(101)));
}

TEST(D3DXLoadSurface, DecodesLosslessFilesExactlyAndJpegClosely) {
  TempDir dir;
  RgbaImage pattern = RgbaImage::Pattern(5, 3);
  struct Case {
    const char* name;
    std::string bytes;
    bool opaque;
    int tolerance;
  } cases[] = {
      {"png", EncodePng(pattern), false, 0},
      {"tga", EncodeTga(pattern), false, 0},
      {"bmp", EncodeBmp(pattern), true, 0},
  };
  for (const Case& c : cases) {
    dir.Write(c.name, c.bytes);
    // The surface is the image's own size, so the default filter has no scaling to do and lossless
    // formats must come back byte for byte.
    CFakeSurface surface(D3DFMT_A8R8G8B8, 5, 3, D3DPOOL_SYSTEMMEM, nullptr);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(
        D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, (dir / c.name).c_str(), nullptr, D3DX_DEFAULT, 0, &info),
        D3D_OK)
        << c.name;
    EXPECT_EQ(info.Width, 5u);
    // BMP holds no alpha and so decodes opaque; PNG and TGA keep the pattern's alpha.
    EXPECT_EQ(surface.PackedBytes(), AsArgb(pattern, c.opaque)) << c.name;
  }
  // JPEG is lossy: a flat colour comes back within a step or two.
  RgbaImage flat = RgbaImage::Solid(8, 8, 200, 100, 50, 255);
  std::string jpeg = EncodeJpeg(flat, 95);
  // An X8R8G8B8 surface has no meaningful alpha, so only the B, G and R bytes of each texel are
  // checked, each within 3 of 50, 100 and 200.
  CFakeSurface surface(D3DFMT_X8R8G8B8, 8, 8, D3DPOOL_SYSTEMMEM, nullptr);
  ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, nullptr, jpeg.data(), (UINT)jpeg.size(), nullptr,
                                            D3DX_DEFAULT, 0, nullptr),
            D3D_OK);
  std::vector<BYTE> texels = surface.PackedBytes();
  for (size_t i = 0; i < texels.size(); i += 4) {
    EXPECT_NEAR(texels[i], 50, 3);
    EXPECT_NEAR(texels[i + 1], 100, 3);
    EXPECT_NEAR(texels[i + 2], 200, 3);
  }
}

TEST(D3DXLoadSurface, LoadsFromAResourceAndTheTopLevelOfADds) {
  DdsHeader mipped = DdsHeader::Argb(2, 2);
  mipped.mipMapCount = 2;
  // Five texels cover the 2 x 2 top level and its 1 x 1 mip; the top level is bytes 10 to 25.
  std::string dds = EncodeDds(mipped, CountingTexels(4 + 1, 10));
  ASSERT_TRUE(ZkRegisterResource(nullptr, "FLARE", dds.data(), dds.size()));
  CFakeSurface surface(D3DFMT_A8R8G8B8, 2, 2, D3DPOOL_SYSTEMMEM, nullptr);
  D3DXIMAGE_INFO info{};
  // The resource is registered as FLARE and loaded as flare, so this load also checks the
  // case-insensitive lookup.
  ASSERT_EQ(D3DXLoadSurfaceFromResourceA(&surface, nullptr, nullptr, nullptr, "flare", nullptr, D3DX_DEFAULT, 0, &info),
            D3D_OK);
  // Info still reports both levels, even though the surface receives only the top one, as the
  // comparison below shows.
  EXPECT_EQ(info.MipLevels, 2u);
  EXPECT_EQ(Bytes(surface.PackedBytes()), CountingTexels(4, 10));
  ZkRemoveResource(nullptr, "FLARE");
}

TEST(D3DXLoadSurface, FiltersScaleAsNamed) {
  // A 2 x 2 source: black, white / red, blue (B, G, R, A bytes).
  const BYTE source[] = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
  // A row of two A8R8G8B8 texels is 8 bytes, which is the pitch passed to every load.
  const RECT whole = {0, 0, 2, 2};
  auto load = [&](UINT width, UINT height, DWORD filter) {
    CFakeSurface surface(D3DFMT_A8R8G8B8, width, height, D3DPOOL_SYSTEMMEM, nullptr);
    EXPECT_EQ(
        D3DXLoadSurfaceFromMemory(&surface, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 8, nullptr, &whole, filter, 0),
        D3D_OK);
    return surface.PackedBytes();
  };
  // Box and the default average the four texels.
  EXPECT_EQ(load(1, 1, D3DX_FILTER_BOX), (std::vector<BYTE>{128, 64, 128, 255}));
  // As with box, B is (0 + 255 + 0 + 255) / 4 = 127.5, G is 255 / 4 = 63.75 and R is 127.5; these
  // round to 128, 64 and 128.
  EXPECT_EQ(load(1, 1, D3DX_DEFAULT), (std::vector<BYTE>{128, 64, 128, 255}));
  // Point takes the texel under the centre: (1, 1), blue.
  EXPECT_EQ(load(1, 1, D3DX_FILTER_POINT), (std::vector<BYTE>{255, 0, 0, 255}));
  // Linear from 2 to 4 columns: centres at -0.25, 0.25, 0.75, 1.25 of the source, clamped.
  std::vector<BYTE> linear = load(4, 2, D3DX_FILTER_LINEAR | D3DX_FILTER_DITHER);
  // Only the first row is checked; between black and white, 0.25 gives 63.75, rounded to 64, and
  // 0.75 gives 191.25, rounded to 191, while the clamped ends stay pure black and white.
  EXPECT_EQ(std::vector<BYTE>(linear.begin(), linear.begin() + 16),
            (std::vector<BYTE>{0, 0, 0, 255, 64, 64, 64, 255, 191, 191, 191, 255, 255, 255, 255, 255}));
  // None copies without scaling; what the source does not cover is transparent black.
  std::vector<BYTE> none = load(3, 1, D3DX_FILTER_NONE);
  // The two source texels of the first row fill columns 0 and 1, and column 2 stays all zeros,
  // alpha included.
  EXPECT_EQ(none, (std::vector<BYTE>{0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0}));
}

TEST(D3DXLoadSurface, SourceAndDestinationRectangles) {
  RgbaImage pattern = RgbaImage::Pattern(4, 4);
  std::string png = EncodePng(pattern);
  CFakeSurface surface(D3DFMT_A8R8G8B8, 4, 4, D3DPOOL_SYSTEMMEM, nullptr);
  std::vector<BYTE> before = surface.PackedBytes();
  // The 2 x 2 source block starting at (1, 1) lands in the block starting at (2, 0), so
  // destination (x, y) takes source (x - 1, y + 1); for example, (2, 0) takes (1, 1).
  const RECT source = {1, 1, 3, 3}, dest = {2, 0, 4, 2};
  ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, &dest, png.data(), (UINT)png.size(), &source,
                                            D3DX_FILTER_NONE, 0, nullptr),
            D3D_OK);
  std::vector<BYTE> after = surface.PackedBytes(), expected = AsArgb(pattern, false);
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) {
      // Texels outside the destination rectangle must keep the bytes the surface had before the
      // load.
      bool inside = x >= 2 && y < 2;
      size_t at = (y * 4 + x) * 4, from = ((y + 1) * 4 + (x - 1)) * 4;
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[at + i], inside ? expected[from + i] : before[at + i]) << x << "," << y;
    }
}

// An 8 x 4 PNG whose compressed data stops inside a block that a damaged code table fills with
// copies: read on past its end as zeros, it would repeat them until memory runs out.
TEST(D3DXImageInfo, APngWhoseCompressedDataNeverEndsIsRefused) {
  // The length is passed explicitly because the bytes contain zeros that would end a C-string
  // constructor early.
  const std::string endless(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
      "\x00\x00\x00\x08\x00\x00\x00\x04\x08\x06\x00\x00\x00\xb3\xcd\x7e"
      "\xf0\x6f\x00\x00\x00\x49\x44\x41\x54\x78\x5e\x63\x64\x10\xf9\xdf"
      "\xa0\xca\xfa\x92\x17\x17\x66\xe1\x36\xfd\xf9\x98\x9b\xf5\x27\x2f"
      "\x2e\x4c\xb9\x74\x52\x4e\x53\x02\x00\x08\xe7\x26\xa3\xef\x45\x43"
      "\x78\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      93);
  D3DXIMAGE_INFO info;
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(endless.data(), UINT(endless.size()), &info),
            D3DXERR_INVALIDDATA);
  // A well-formed PNG of the same 8 x 4 size is accepted, so the refusal above comes from the
  // damaged data and not from the size.
  const std::string good = EncodePng(RgbaImage::Pattern(8, 4));
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(good.data(), UINT(good.size()), &info), D3D_OK);
}

// A BMP of its header alone passes for complete only if its compression is one the reader
// checks: read past its end as zeros, a 54-byte file would be a 16384 x 16384 black texture.
TEST(D3DXImageInfo, ABmpWithoutTexelsIsRefusedWhateverItsCompression) {
  // The list covers the small values, the high-bit value and all ones, so the refusal cannot
  // depend on which compression is named.
  for (uint32_t compression : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0x80000000u, 0xFFFFFFFFu}) {
    // Each failure is labelled with the compression that produced it.
    SCOPED_TRACE(compression);
    const std::string bmp = BmpHeaderOnly(16384, 16384, compression);
    D3DXIMAGE_INFO info;
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bmp.data(), UINT(bmp.size()), &info),
              D3DXERR_INVALIDDATA);
    CFakeSurface surface(D3DFMT_A8R8G8B8, 2, 2, D3DPOOL_SYSTEMMEM, nullptr);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, nullptr, bmp.data(),
                                              UINT(bmp.size()), nullptr, D3DX_DEFAULT, 0, nullptr),
              D3DXERR_INVALIDDATA);
    // A zero lock count shows that the load failed before it wrote anything to the surface.
    EXPECT_EQ(surface.LockCount(), 0);
  }
}

TEST(D3DXLoadSurface, BrokenFilesFailWithoutTouchingTheSurface) {
  std::vector<std::pair<std::string, std::string>> broken;
  for (const NamedFile& file : SampleFiles()) {
    const std::string& bytes = file.bytes;
    // Each sample is cut to nothing, to a few bytes, to half, and to one byte short of whole, so
    // truncation anywhere must be caught.
    for (size_t keep : {size_t(0), size_t(1), size_t(3), size_t(17), bytes.size() / 2, bytes.size() - 1})
      broken.push_back({std::string(file.name) + " cut to " + std::to_string(keep), bytes.substr(0, keep)});
  }
  DdsHeader header = DdsHeader::Argb(2, 2);
  // Each broken DDS below starts from the same valid 2 x 2 header and changes one field, so the
  // failure is due to that field alone.
  auto dds = [&](const DdsHeader& h) { return EncodeDds(h, CountingTexels(4, 0)); };
  DdsHeader h = header;
  h.headerSize = 100;
  broken.push_back({"dds header size", dds(h)});
  h = header;
  h.width = 0;
  broken.push_back({"dds width 0", dds(h)});
  h = header;
  h.width = 0x40000000;
  broken.push_back({"dds huge width", dds(h)});
  h = header;
  h.mipMapCount = 40;
  broken.push_back({"dds too many levels", dds(h)});
  h = header;
  h.bitCount = 24;
  // A 24-bit count does not match the header's colour masks, so the pixel format cannot be
  // recognised.
  broken.push_back({"dds unknown masks", dds(h)});
  h = DdsHeader::Dxt("DXT9", 4, 4);
  // Sixteen zero bytes hold two 8-byte blocks, so the refusal rests on the unknown code and not on
  // a short payload.
  broken.push_back({"dds unknown code", EncodeDds(h, std::string(16, '\0'))});
  h = header;
  h.caps2 = 0x200 | 0x400;  // a cube with one face
  broken.push_back({"dds partial cube", dds(h)});
  std::string png = EncodePng(RgbaImage::Pattern(4, 4));
  // Flipping one byte in the middle damages the compressed data or a chunk check, while the
  // signature stays intact.
  png[png.size() / 2] ^= 0x5a;
  broken.push_back({"png with a damaged byte", png});
  broken.push_back({"text", "just some text, no image at all"});
  // A GIF signature is refused, since only the formats above are read.
  broken.push_back({"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"});

  for (const auto& [name, bytes] : broken) {
    CFakeSurface surface(D3DFMT_A8R8G8B8, 2, 2, D3DPOOL_SYSTEMMEM, nullptr);
    // Zero bytes are passed with a non-null pointer, so the empty cut fails as bad data and not as
    // a null-argument call.
    HRESULT hr = D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, nullptr, bytes.empty() ? "" : bytes.data(),
                                                 (UINT)bytes.size(), nullptr, D3DX_DEFAULT, 0, nullptr);
    EXPECT_TRUE(FAILED(hr)) << name;
    EXPECT_EQ(surface.LockCount(), 0) << name;
  }
  D3DXIMAGE_INFO info;
  // Four bytes of DDS signature with no header after them count as invalid data.
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory("DDS ", 4, &info), D3DXERR_INVALIDDATA);
  // A null buffer is an invalid call, a different result from unreadable bytes.
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(nullptr, 4, &info), D3DERR_INVALIDCALL);
}

// A file read by name that cannot be had says why, by its result's name and text: the data is
// called invalid only when bytes were read and are no image.
TEST(D3DXImageInfo, AFileThatCannotBeReadSaysWhyEveryWayItIsRead) {
  TempDir folder;
  folder.Write("empty.png", "");
  folder.Write("text.png", "just some text, no image at all");
  // Writing a file inside folder.png makes that name a directory, which the cases expect to be
  // denied.
  folder.Write("folder.png/inside", "");
  folder.Write("locked.png", EncodePng(RgbaImage::Pattern(2, 2)));
  ::chmod((folder / "locked.png").c_str(), 0);
  struct Case {
    std::string path;
    HRESULT result;
    const char* text;
  };
  // A missing file, a missing directory chain and a path running through a regular file are all
  // reported as not found.
  const Case cases[] = {
      {folder / "missing.png", D3DERR_NOTFOUND, "D3DERR_NOTFOUND - Not found"},
      {folder / "no\\such\\missing.png", D3DERR_NOTFOUND, "D3DERR_NOTFOUND - Not found"},
      {folder / "text.png/missing.png", D3DERR_NOTFOUND, "D3DERR_NOTFOUND - Not found"},
      {folder / "folder.png", E_ACCESSDENIED, "E_ACCESSDENIED - Access is denied"},
      {folder / "locked.png", E_ACCESSDENIED, "E_ACCESSDENIED - Access is denied"},
      {folder / "empty.png", D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA - The data is not valid"},
      {folder / "text.png", D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA - The data is not valid"},
  };
  CFakeDevice device;
  // A locked file that is still readable is skipped; a directory is never skipped, since it stays
  // unreadable as an image for any user.
  for (const Case& c : cases) {
    // The super-user reads a file whatever its permissions say.
    if (c.result == E_ACCESSDENIED && ::access(c.path.c_str(), R_OK) == 0 && !std::filesystem::is_directory(c.path))
      continue;
    D3DXIMAGE_INFO info = {};
    const HRESULT byInfo = D3DXGetImageInfoFromFileA(c.path.c_str(), &info);
    EXPECT_EQ(byInfo, c.result) << c.path;
    // The result's name and description are joined with " - ", so both halves are checked in one
    // comparison.
    EXPECT_EQ(std::string(DXGetErrorString9A(byInfo)) + " - " + DXGetErrorDescription9A(byInfo), c.text) << c.path;
    CFakeSurface surface(D3DFMT_A8R8G8B8, 2, 2, D3DPOOL_SYSTEMMEM, nullptr);
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, c.path.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr),
              c.result)
        << c.path;
    IDirect3DTexture9* texture = nullptr;
    // Creating a texture goes through the same file read and must fail with the same result as the
    // info and surface calls.
    EXPECT_EQ(D3DXCreateTextureFromFileExA(&device, c.path.c_str(), 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              c.result)
        << c.path;
    // A failed creation leaves the output pointer null, so the caller has nothing to release.
    EXPECT_EQ(texture, nullptr) << c.path;
  }
}
