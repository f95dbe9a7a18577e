// The formats file textures are created in, by variant, requested format, file format and keep
// flag, and the printed format names.
#include <gtest/gtest.h>

#include <string>

#include "d3d/TextureFormats.h"

namespace {

// The four ways Choose calls the format choosers: single-file or two-file, for a decal or for a
// normal map.
enum Variant { kSingleDecal, kSingleNormal, kTwoDecal, kTwoNormal };

struct FormatCase {
  Variant variant;
  D3DFORMAT requested;
  D3DFORMAT file;
  // The keep flag is passed only to the single-file chooser.
  UINT keep;
  D3DFORMAT expected;         // when no fatal text
  const char* fatal;          // the fatal text, or null
  // This flag is passed only to the two-file chooser.
  bool wide = false;          // the device has A16B16G16R16 textures
};

// The expected fatal text is compared unformatted, with its %s still in place.
const char kUnknownNormal[] = "UnKnown NormalMap Requested Format: %s";

// The file format is passed as a reader lambda that counts its calls, so a test can see whether
// the chooser looked at the file. Normal-map variants pass 1 and the requested format in the first
// format slot; decals pass 0 and use the second slot.
TextureFormatChoice Choose(const FormatCase& c, int& fileReads) {
  const FileFormatReader file = [&] {
    ++fileReads;
    return c.file;
  };
  switch (c.variant) {
    case kSingleDecal: return ChooseSingleFileFormat(0, c.keep, D3DFMT_UNKNOWN, c.requested, file);
    case kSingleNormal: return ChooseSingleFileFormat(1, c.keep, c.requested, D3DFMT_UNKNOWN, file);
    case kTwoDecal: return ChooseTwoFileFormat(0, D3DFMT_UNKNOWN, c.requested, file, c.wide);
    case kTwoNormal: return ChooseTwoFileFormat(1, c.requested, D3DFMT_UNKNOWN, file, c.wide);
  }
  // No case of the four enum values reaches this line; it returns a default choice.
  return {};
}

}  // namespace

TEST(TextureFormats, FileTexturesTakeTheFormatOfTheirRow) {
  const D3DFORMAT X8 = D3DFMT_X8R8G8B8, A8 = D3DFMT_A8R8G8B8, R5 = D3DFMT_R5G6B5, A4 = D3DFMT_A4R4G4B4,
                  G16 = D3DFMT_G16R16, A16 = D3DFMT_A16B16G16R16, V8 = D3DFMT_V8U8, L8 = D3DFMT_L8,
                  R16F = D3DFMT_R16F, A16F = D3DFMT_A16B16G16R16F, DXT1 = D3DFMT_DXT1, DXT5 = D3DFMT_DXT5,
                  UNK = D3DFMT_UNKNOWN;
  // Each row holds the variant, the requested format, the file's format, the keep flag and the
  // expected result. For example, a single-file decal requesting X8 with a DXT5 file gives DXT1,
  // or DXT5 with keep 1.
  const FormatCase cases[] = {
      // single-file decals
      {kSingleDecal, X8, DXT5, 0, DXT1, nullptr},
      {kSingleDecal, X8, DXT5, 1, DXT5, nullptr},
      {kSingleDecal, X8, A4, 0, R5, nullptr},
      {kSingleDecal, X8, A8, 0, X8, nullptr},
      {kSingleDecal, DXT1, A8, 0, DXT1, nullptr},
      {kSingleDecal, R5, DXT5, 0, R5, nullptr},
      {kSingleDecal, R16F, A8, 0, R16F, nullptr},
      {kSingleDecal, A8, DXT1, 0, UNK, nullptr},
      {kSingleDecal, A16F, A8, 0, UNK, nullptr},
      // single-file normal maps
      {kSingleNormal, X8, DXT1, 0, DXT1, nullptr},
      {kSingleNormal, X8, R5, 0, R5, nullptr},
      {kSingleNormal, X8, A8, 0, UNK, nullptr},
      {kSingleNormal, R5, A8, 0, R5, nullptr},
      {kSingleNormal, DXT1, A8, 0, DXT1, nullptr},
      {kSingleNormal, V8, A8, 0, V8, nullptr},
      {kSingleNormal, G16, DXT5, 0, DXT1, nullptr},
      {kSingleNormal, G16, A4, 0, R5, nullptr},
      {kSingleNormal, G16, V8, 0, V8, nullptr},
      {kSingleNormal, G16, A8, 0, G16, nullptr},
      {kSingleNormal, A16, DXT5, 0, DXT1, nullptr},
      {kSingleNormal, A16, A8, 0, X8, nullptr},
      {kSingleNormal, A16, R5, 0, R5, nullptr},
      {kSingleNormal, A16, V8, 0, V8, nullptr},
      {kSingleNormal, A16, G16, 0, G16, nullptr},
      {kSingleNormal, A16, L8, 0, A16, nullptr},
      {kSingleNormal, R16F, A8, 0, R16F, nullptr},
      // a high-dynamic-range preset: plain files stay plain, only wide ones are widened
      {kSingleNormal, A16F, DXT5, 0, DXT1, nullptr},
      {kSingleNormal, A16F, A8, 0, X8, nullptr},
      {kSingleNormal, A16F, A4, 0, R5, nullptr},
      {kSingleNormal, A16F, V8, 0, V8, nullptr},
      {kSingleNormal, A16F, A16, 0, A16F, nullptr},
      {kSingleNormal, A8, A8, 0, UNK, kUnknownNormal},
      {kSingleNormal, A8, DXT5, 1, DXT5, nullptr},
      // two-file normal maps with a height map
      {kTwoNormal, X8, DXT1, 0, DXT5, nullptr},
      {kTwoNormal, X8, A4, 0, A4, nullptr},
      {kTwoNormal, X8, R5, 0, A8, nullptr},
      {kTwoNormal, R5, A8, 0, A4, nullptr},
      {kTwoNormal, DXT1, A8, 0, DXT5, nullptr},
      {kTwoNormal, V8, A8, 0, A8, nullptr},
      {kTwoNormal, G16, R5, 0, A8, nullptr},
      {kTwoNormal, G16, DXT1, 0, DXT5, nullptr},
      {kTwoNormal, G16, A4, 0, A4, nullptr},
      {kTwoNormal, G16, L8, 0, A16, nullptr, true},
      {kTwoNormal, G16, L8, 0, A8, nullptr, false},
      {kTwoNormal, R16F, A8, 0, R16F, nullptr},
      {kTwoNormal, A16, X8, 0, A8, nullptr},
      {kTwoNormal, A16, DXT1, 0, DXT5, nullptr},
      {kTwoNormal, A16, A4, 0, A4, nullptr},
      {kTwoNormal, A16, L8, 0, A16, nullptr},
      {kTwoNormal, A16F, R5, 0, A8, nullptr},
      {kTwoNormal, A16F, DXT5, 0, DXT5, nullptr},
      {kTwoNormal, A16F, A16F, 0, A16F, nullptr},
      {kTwoNormal, A8, A8, 0, UNK, kUnknownNormal},
      {kTwoNormal, X8, V8, 0, UNK, "Only NormaMap in RGB Format May Be Merged With HeightMap: %s"},
      {kTwoNormal, X8, G16, 0, UNK, "Only NormaMap in RGB Format May Be Merged With HeightMap: %s"},
      // two-file decals with an alpha image
      {kTwoDecal, X8, DXT5, 0, DXT5, nullptr},
      {kTwoDecal, X8, A4, 0, A4, nullptr},
      {kTwoDecal, X8, R5, 0, A8, nullptr},
      {kTwoDecal, DXT1, A8, 0, DXT5, nullptr},
      {kTwoDecal, R5, A8, 0, A4, nullptr},
      {kTwoDecal, R16F, A8, 0, R16F, nullptr},
      {kTwoDecal, A16F, X8, 0, A8, nullptr},
      {kTwoDecal, A16F, DXT1, 0, DXT5, nullptr},
      {kTwoDecal, A16F, A4, 0, A4, nullptr},
      {kTwoDecal, A16F, A16, 0, A16F, nullptr},
      {kTwoDecal, A8, A8, 0, UNK, "UnKnown Decal Texture Requested Format: %s"},
  };
  for (const FormatCase& c : cases) {
    // The read count is not checked by this test.
    int fileReads = 0;
    const TextureFormatChoice choice = Choose(c, fileReads);
    // The label names the failing row, since the rows of a table loop are otherwise hard to tell
    // apart.
    const std::string label = "variant " + std::to_string(c.variant) + ", requested " + GetD3DFormatName(c.requested) +
                              ", file " + GetD3DFormatName(c.file) + ", keep " + std::to_string(c.keep);
    // A fatal row checks the text and the shared title, but not the format.
    if (c.fatal != nullptr) {
      ASSERT_NE(choice.fatalText, nullptr) << label;
      EXPECT_STREQ(choice.fatalText, c.fatal) << label;
      EXPECT_STREQ(choice.fatalTitle, "Error When Loading Texture") << label;
    } else {
      EXPECT_EQ(choice.fatalText, nullptr) << label;
      EXPECT_EQ(choice.format, c.expected) << label << ": got " << GetD3DFormatName(choice.format);
    }
    // A two-file texture never drops the alpha channel.
    if (c.variant >= kTwoDecal && c.fatal == nullptr) {
      // This check relies on kTwoDecal and kTwoNormal being the last values of Variant, so that >=
      // selects both two-file variants.
      EXPECT_NE(choice.format, DXT1) << label;
      EXPECT_NE(choice.format, R5) << label;
    }
  }
}

TEST(TextureFormats, ATwoFileDecalReadsTheFileOnlyWhereItsRowDependsOnIt) {
  // The count adds up over the calls: a DXT1 request reads nothing, while X8 and A16F each read
  // the file once, for a total of 2.
  int reads = 0;
  Choose({kTwoDecal, D3DFMT_DXT1, D3DFMT_A8R8G8B8, 0, D3DFMT_DXT5, nullptr}, reads);
  EXPECT_EQ(reads, 0);
  Choose({kTwoDecal, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 0, D3DFMT_A8R8G8B8, nullptr}, reads);
  EXPECT_EQ(reads, 1);
  Choose({kTwoDecal, D3DFMT_A16B16G16R16F, D3DFMT_A8R8G8B8, 0, D3DFMT_A8R8G8B8, nullptr}, reads);
  EXPECT_EQ(reads, 2);
}

TEST(TextureFormats, MaterialTexturesFollowTheEnumerationsTextureFormat) {
  // The material format follows the texture format of the enumeration. X8 becomes A8 and R5G6B5
  // becomes A4R4G4B4, while A8 and UNKNOWN both become DXT5.
  EXPECT_EQ(ChooseMaterialFormat(D3DFMT_X8R8G8B8), D3DFMT_A8R8G8B8);
  EXPECT_EQ(ChooseMaterialFormat(D3DFMT_R5G6B5), D3DFMT_A4R4G4B4);
  EXPECT_EQ(ChooseMaterialFormat(D3DFMT_A8R8G8B8), D3DFMT_DXT5);
  EXPECT_EQ(ChooseMaterialFormat(D3DFMT_UNKNOWN), D3DFMT_DXT5);
}

TEST(TextureFormats, FormatNamesAsTheReportsPrintThem) {
  // Some known formats print as "D3DFMT_UNKNOWN", while others, and the value 1, print as "NULL".
  const std::pair<D3DFORMAT, const char*> cases[] = {
      {D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},
      {D3DFMT_A1R5G5B5, "D3DFMT_UNKNOWN"},
      {static_cast<D3DFORMAT>(1), "NULL"},
      {D3DFMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
      {D3DFMT_DXT5, "D3DFMT_DXT5"},
      {D3DFMT_R8G8_B8G8, "D3DFMT_R8G8_B8G8"},
      {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8"},
      {D3DFMT_CxV8U8, "D3DFMT_CxV8U8"},
      {D3DFMT_D32_LOCKABLE, "NULL"},
      {D3DFMT_A1, "NULL"},
  };
  // The format is streamed as an int, so a failure shows its number.
  for (const auto& [format, name] : cases) EXPECT_STREQ(GetD3DFormatName(format), name) << int(format);
}
