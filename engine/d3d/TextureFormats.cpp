/*
 * Picks the Direct3D format a texture is loaded in, and gives display names for formats. A
 * single-file texture either keeps its file's format or maps the requested format against the
 * file's format. A two-file texture takes an alpha-capable format. A material texture maps one
 * requested format to its own. Each chooser returns a choice whose title and text stay null on
 * success; a failure sets both, with the format left unknown. File formats come through a reader,
 * so each path decides whether it reads the file at all.
 */
#include "d3d/TextureFormats.h"

namespace {

struct FormatName {
  D3DFORMAT format;
  const char* name;
};

#define ZK_FORMAT(name) {D3DFMT_##name, "D3DFMT_" #name}
// Lookup is linear and the first matching entry wins.
const FormatName kFormatNames[] = {
    {D3DFMT_UNKNOWN, "D3DFMT_UNKNOWN"},
    // A1R5G5B5 has always printed as unknown; reports keep that.
    {D3DFMT_A1R5G5B5, "D3DFMT_UNKNOWN"},
    ZK_FORMAT(R8G8B8), ZK_FORMAT(A8R8G8B8), ZK_FORMAT(X8R8G8B8), ZK_FORMAT(R5G6B5),
    ZK_FORMAT(X1R5G5B5), ZK_FORMAT(A4R4G4B4), ZK_FORMAT(R3G3B2), ZK_FORMAT(A8),
    ZK_FORMAT(A8R3G3B2), ZK_FORMAT(X4R4G4B4), ZK_FORMAT(A2B10G10R10), ZK_FORMAT(A8B8G8R8),
    ZK_FORMAT(X8B8G8R8), ZK_FORMAT(G16R16), ZK_FORMAT(A2R10G10B10), ZK_FORMAT(A16B16G16R16),
    ZK_FORMAT(A8P8), ZK_FORMAT(P8), ZK_FORMAT(L8), ZK_FORMAT(A8L8),
    ZK_FORMAT(A4L4), ZK_FORMAT(V8U8), ZK_FORMAT(L6V5U5), ZK_FORMAT(X8L8V8U8),
    ZK_FORMAT(Q8W8V8U8), ZK_FORMAT(V16U16), ZK_FORMAT(A2W10V10U10), ZK_FORMAT(D16_LOCKABLE),
    ZK_FORMAT(D32), ZK_FORMAT(D15S1), ZK_FORMAT(D24S8), ZK_FORMAT(D24X8),
    ZK_FORMAT(D24X4S4), ZK_FORMAT(D16), ZK_FORMAT(L16), ZK_FORMAT(D32F_LOCKABLE),
    ZK_FORMAT(D24FS8), ZK_FORMAT(VERTEXDATA), ZK_FORMAT(INDEX16), ZK_FORMAT(INDEX32),
    ZK_FORMAT(Q16W16V16U16), ZK_FORMAT(R16F), ZK_FORMAT(G16R16F), ZK_FORMAT(A16B16G16R16F),
    ZK_FORMAT(R32F), ZK_FORMAT(G32R32F), ZK_FORMAT(A32B32G32R32F), ZK_FORMAT(CxV8U8),
    ZK_FORMAT(UYVY), ZK_FORMAT(R8G8_B8G8), ZK_FORMAT(YUY2), ZK_FORMAT(G8R8_G8B8),
    ZK_FORMAT(DXT1), ZK_FORMAT(DXT2), ZK_FORMAT(DXT3), ZK_FORMAT(DXT4),
    ZK_FORMAT(DXT5), ZK_FORMAT(MULTI2_ARGB8),
};
#undef ZK_FORMAT

const char kFormatTitle[] = "Error When Loading Texture";
const char kUnknownNormalMap[] = "UnKnown NormalMap Requested Format: %s";

// A choice with no title or text is a success.
TextureFormatChoice Use(D3DFORMAT format) { return {format, nullptr, nullptr}; }
// A failure always carries this title and leaves the format unknown, so callers can tell it from a
// success by the title.
TextureFormatChoice Fatal(const char* text) { return {D3DFMT_UNKNOWN, kFormatTitle, text}; }

bool Is16Bit(D3DFORMAT format) { return format == D3DFMT_R5G6B5 || format == D3DFMT_A4R4G4B4; }

// A two-file texture in the format its file suggests: compressed stays compressed (DXT5), four
// bits stay four bits, eight bits and 5-6-5 take A8R8G8B8, and any other file (wider ones)
// takes `otherwise`.
TextureFormatChoice TwoFileByFile(D3DFORMAT file, D3DFORMAT otherwise) {
  // For example, an R5G6B5 file gives A8R8G8B8. Any format not listed in these three checks falls
  // through to `otherwise`.
  if (file == D3DFMT_A8R8G8B8 || file == D3DFMT_X8R8G8B8 || file == D3DFMT_R5G6B5)
    return Use(D3DFMT_A8R8G8B8);
  if (IsDxt1Or5(file)) return Use(D3DFMT_DXT5);
  if (file == D3DFMT_A4R4G4B4) return Use(D3DFMT_A4R4G4B4);
  return Use(otherwise);
}

// The wide formats a preset may ask for (A16B16G16R16, and A16B16G16R16F for high dynamic
// range) keep an image of eight bits or less in a plain format; only wider files take them.
TextureFormatChoice SingleFileNormalMap(D3DFORMAT requested, D3DFORMAT file) {
  // For example, a request of A16B16G16R16F with an A8R8G8B8 file gives X8R8G8B8, and with a V8U8
  // file it stays V8U8. Only a file not caught by any earlier check gets the wide format itself.
  switch (requested) {
    case D3DFMT_X8R8G8B8:
      if (IsDxt1Or5(file)) return Use(D3DFMT_DXT1);
      // With this request, a file that is neither DXT nor 16-bit gives D3DFMT_UNKNOWN, not the
      // requested format.
      return Use(Is16Bit(file) ? D3DFMT_R5G6B5 : D3DFMT_UNKNOWN);
    case D3DFMT_R5G6B5: return Use(D3DFMT_R5G6B5);
    case D3DFMT_DXT1: return Use(D3DFMT_DXT1);
    case D3DFMT_V8U8: return Use(D3DFMT_V8U8);
    case D3DFMT_G16R16:
      if (IsDxt1Or5(file)) return Use(D3DFMT_DXT1);
      if (Is16Bit(file)) return Use(D3DFMT_R5G6B5);
      // For example, a G16R16 request with an A8R8G8B8 file keeps G16R16.
      return Use(file == D3DFMT_V8U8 ? D3DFMT_V8U8 : D3DFMT_G16R16);
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
      if (IsDxt1Or5(file)) return Use(D3DFMT_DXT1);
      if (file == D3DFMT_A8R8G8B8 || file == D3DFMT_X8R8G8B8) return Use(D3DFMT_X8R8G8B8);
      if (Is16Bit(file)) return Use(D3DFMT_R5G6B5);
      if (file == D3DFMT_V8U8 || file == D3DFMT_G16R16) return Use(file);
      return Use(requested);
    case D3DFMT_R16F: return Use(D3DFMT_R16F);
    default: return Fatal(kUnknownNormalMap);
  }
}

// Unlike the normal-map path, an unlisted request is not fatal here: it gives D3DFMT_UNKNOWN.
TextureFormatChoice SingleFileDecal(D3DFORMAT requested, D3DFORMAT file) {
  switch (requested) {
    case D3DFMT_X8R8G8B8:
      if (IsDxt1Or5(file)) return Use(D3DFMT_DXT1);
      return Use(Is16Bit(file) ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8);
    case D3DFMT_DXT1:
    case D3DFMT_R5G6B5:
    case D3DFMT_R16F: return Use(requested);
    default: return Use(D3DFMT_UNKNOWN);
  }
}

TextureFormatChoice TwoFileNormalMap(D3DFORMAT requested, D3DFORMAT file, bool hasA16B16G16R16) {
  // This check comes before the request is looked at, so a G16R16 or V8U8 file fails whatever
  // format was asked for.
  if (file == D3DFMT_G16R16 || file == D3DFMT_V8U8)
    return Fatal("Only NormaMap in RGB Format May Be Merged With HeightMap: %s");
  switch (requested) {
    case D3DFMT_X8R8G8B8: return TwoFileByFile(file, D3DFMT_A8R8G8B8);
    case D3DFMT_R5G6B5: return Use(D3DFMT_A4R4G4B4);
    case D3DFMT_DXT1: return Use(D3DFMT_DXT5);
    case D3DFMT_V8U8: return Use(D3DFMT_A8R8G8B8);
    case D3DFMT_G16R16:
      // The wide format is used only when the caller reports A16B16G16R16 as available; otherwise
      // the fallback is A8R8G8B8.
      return TwoFileByFile(file, hasA16B16G16R16 ? D3DFMT_A16B16G16R16 : D3DFMT_A8R8G8B8);
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F: return TwoFileByFile(file, requested);
    case D3DFMT_R16F: return Use(D3DFMT_R16F);
    default: return Fatal(kUnknownNormalMap);
  }
}

// The file format is read only for the two requests that depend on it. The other cases never call
// the reader.
TextureFormatChoice TwoFileDecal(D3DFORMAT requested, const FileFormatReader& fileFormat) {
  switch (requested) {
    case D3DFMT_X8R8G8B8: return TwoFileByFile(fileFormat(), D3DFMT_A8R8G8B8);
    case D3DFMT_A16B16G16R16F: return TwoFileByFile(fileFormat(), requested);
    case D3DFMT_DXT1: return Use(D3DFMT_DXT5);
    case D3DFMT_R5G6B5: return Use(D3DFMT_A4R4G4B4);
    case D3DFMT_R16F: return Use(D3DFMT_R16F);
    default: return Fatal("UnKnown Decal Texture Requested Format: %s");
  }
}

}  // namespace

const char* GetD3DFormatName(D3DFORMAT format) {
  for (const FormatName& entry : kFormatNames)
    if (entry.format == format) return entry.name;
  // A format missing from the table gives "NULL", never a null pointer.
  return "NULL";
}

TextureFormatChoice ChooseSingleFileFormat(UINT normalMap, UINT keepFormat, D3DFORMAT requestedNormalMap,
                                           D3DFORMAT requestedDecal, const FileFormatReader& fileFormat) {
  // The file is read before `keepFormat` is checked, so this path always calls the reader once.
  const D3DFORMAT file = fileFormat();
  // Any nonzero `keepFormat` returns the file's own format unchanged.
  if (keepFormat != 0) return Use(file);
  // Only a `normalMap` of exactly 1 counts as a normal map; any other value takes the decal path.
  return normalMap == 1 ? SingleFileNormalMap(requestedNormalMap, file) : SingleFileDecal(requestedDecal, file);
}

TextureFormatChoice ChooseTwoFileFormat(UINT normalMap, D3DFORMAT requestedNormalMap, D3DFORMAT requestedDecal,
                                        const FileFormatReader& fileFormat, bool hasA16B16G16R16) {
  if (normalMap == 1) return TwoFileNormalMap(requestedNormalMap, fileFormat(), hasA16B16G16R16);
  return TwoFileDecal(requestedDecal, fileFormat);
}

// For example, X8R8G8B8 gives A8R8G8B8 and R5G6B5 gives A4R4G4B4. Every other format, DXT1
// included, gives DXT5.
D3DFORMAT ChooseMaterialFormat(D3DFORMAT textureFormat) {
  switch (textureFormat) {
    case D3DFMT_X8R8G8B8: return D3DFMT_A8R8G8B8;
    case D3DFMT_R5G6B5: return D3DFMT_A4R4G4B4;
    default: return D3DFMT_DXT5;
  }
}
