/*
 * Writes a surface's "SURF" container and reads it back into a CSurface. The surface's name,
 * envelopes, colour, material, indices, shading, flags, alpha parameter, textures and shader are
 * written in a fixed order through CChunkWriter. Reading hands CChunkReader::Container a table of
 * rules, each pairing a tag with its reader and failure line. ReadSURF stores the texture
 * directory in m_szTextureDirectory, and TexturePath uses it for every texture of that surface.
 * The diffuse level is corrected only after the whole container has been read.
 */
#include "files/ZKOSurfaceExporter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chunks/ChunkWriter.h"
#include "files/ZKReader.h"
#include "files/ZKSEnvelopeExporter.h"
#include "files/ZKShaderChunk.h"
#include "core/FatalError.h"
#include "core/FileNames.h"
#include "scene/Envelope.h"
#include "scene/Mesh.h"

struct CZKOSurfaceExporter::EnvelopeChunk {
  const char* tag;
  // The surface material channel that this envelope animates, as passed to
  // Get/SetMaterialEnvelope.
  UINT channel;
  const char* incorrectSize;
  const char* loadFailure;
};

struct CZKOSurfaceExporter::TextureChunk {
  const char* tag;
  CSurface::Slot slot;
  // Passed to texture creation. It is 1 only for the normal-map slot.
  UINT normalMap;
  // Logged when the bytes consumed differ from the block's declared size.
  const char* incorrectSize;
  const char* loadFailure;
};

struct CZKOSurfaceExporter::MaterialTextureChunk {
  const char* tag;
  CSurface::Slot slot;
  // The red, green, blue and alpha channels' images.
  const char* channelTags[4];
  // Logged for a channel name of the wrong size; some channels have no line of their own.
  const char* channelIncorrectSize[4];
};

namespace {

using EnvelopeChunk = CZKOSurfaceExporter::EnvelopeChunk;
using TextureChunk = CZKOSurfaceExporter::TextureChunk;
using MaterialTextureChunk = CZKOSurfaceExporter::MaterialTextureChunk;

// Fixed byte width of every name field in the file.
constexpr UINT kTextField = CZKOSurfaceExporter::kTextField;
// A name chunk is a 4-byte tag and a 4-byte size, followed by the fixed field.
constexpr UINT kNameChunk = 8 + kTextField;
// The four 32-bit words of a TANI before its frames: sequence parameter, first frame, frame limit
// and frame count.
constexpr UINT kAnimationHeader = 16;
// Every channel of a material-texture recipe is given at full value.
constexpr BYTE kFullChannel = 255;

// In the order they are written.
constexpr EnvelopeChunk kEnvelopes[] = {
    {"ECLR", CSurface::CHANNEL_COLOR_RED, "ERROR! - Surface::ECLR Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ECLR: %s, %s\n"},
    {"ECLG", CSurface::CHANNEL_COLOR_GREEN, "ERROR! - Surface::ECLG Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ECLG: %s, %s\n"},
    {"ECLB", CSurface::CHANNEL_COLOR_BLUE, "ERROR! - Surface::ECLB Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ECLB: %s, %s\n"},
    {"EDIF", CSurface::CHANNEL_DIFFUSE, "ERROR! - Surface::EDIF Incorrect Size\n",
     "ERROR! - Error When Loading Surface::EDIF: %s, %s\n"},
    {"ELUM", CSurface::CHANNEL_LUMINOSITY, "ERROR! - Surface::ELUM Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ELUM: %s, %s\n"},
    {"EREL", CSurface::CHANNEL_REFLECTION, "ERROR! - Surface::EREL Incorrect Size\n",
     "ERROR! - Error When Loading Surface::EREL: %s, %s\n"},
    {"ERER", CSurface::CHANNEL_REFRACTION, "ERROR! - Surface::ERER Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ERER: %s, %s\n"},
    {"EGLS", CSurface::CHANNEL_SPECULAR_GLOSSINESS, "ERROR! - Surface::EGLS Incorrect Size\n",
     "ERROR! - Error When Loading Surface::EGLS: %s, %s\n"},
    {"EEXP", CSurface::CHANNEL_SPECULAR_EXPONENT, "ERROR! - Surface::EEXP Incorrect Size\n",
     "ERROR! - Error When Loading Surface::EEXP: %s, %s\n"},
    {"ETRP", CSurface::CHANNEL_TRANSPARENCY, "ERROR! - Surface::ETRP Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ETRP: %s, %s\n"},
    {"ETRC", CSurface::CHANNEL_TRANSLUCENCY, "ERROR! - Surface::ETRC Incorrect Size\n",
     "ERROR! - Error When Loading Surface::ETRC: %s, %s\n"},
};

constexpr TextureChunk kColor0 = {
    "TCR0", CSurface::SLOT_COLOR0, 0,
    "ERROR! - Read Data Size Is Not Equal To Chunk's Size, LoadColor0Texture, %s, %s\n",
    "ERROR! - Error When Loading Surface::TCR0: %s, %s\n"};
constexpr TextureChunk kColor1 = {
    "TCR1", CSurface::SLOT_COLOR1, 0,
    "ERROR! - Read Data Size Is Not Equal To Chunk's Size, LoadColor1Texture, %s, %s\n",
    "ERROR! - Error When Loading Surface::TCR1: %s, %s\n"};
constexpr TextureChunk kNormal = {
    "TNRM", CSurface::SLOT_NORMAL, 1,
    "ERROR! - Read Data Size Is Not Equal To Chunk's Size, LoadNormalTexture, %s, %s\n",
    "ERROR! - Error When Loading Surface::TNRM: %s, %s\n"};
constexpr TextureChunk kReflection = {
    "TRFL", CSurface::SLOT_REFLECTION, 0,
    "ERROR! - Read Data Size Is Not Equal To Chunk's Size, LoadReflectionTexture, %s, %s\n",
    "ERROR! - Error When Loading Surface::TRFL: %s, %s\n"};
constexpr TextureChunk kRefraction = {
    "TRFR", CSurface::SLOT_REFRACTION, 0,
    "ERROR! - Read Data Size Is Not Equal To Chunk's Size, LoadRefractionTexture, %s, %s\n",
    "ERROR! - Error When Loading Surface::TRFR: %s, %s\n"};

constexpr MaterialTextureChunk kMaterial1 = {
    "TMT1",
    CSurface::SLOT_MATERIAL1,
    {"TDIF", "TGLS", "TEXP", "TRFL"},
    {"ERROR! - Surface::TDIF Wrong Size: %s, %s\n", nullptr, nullptr, nullptr}};
constexpr MaterialTextureChunk kMaterial2 = {
    "TMT2",
    CSurface::SLOT_MATERIAL2,
    {"TTRN", "TFRS", "TRFR", "TLUM"},
    {"ERROR! - Surface::TTRN Wrong Size: %s, %s\n", "ERROR! - Surface::TFRS Wrong Size: %s, %s\n",
     "ERROR! - Surface::TRFR Wrong Size: %s, %s\n", nullptr}};
constexpr const char* kMaterialLoadFailure = "ERROR! - Error When Loading Surface::TMAT: %s, %s\n";

const char* NonEmpty(const char* text) {
  // Null and empty both come back as null, so callers test a single case.
  return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// Drops the triangles (three indices each, the last maybe fewer) that name a vertex at or past
// `vertices`, keeping the others in order; the number dropped.
UINT DropTrianglesPast(std::vector<WORD>& indices, UINT vertices) {
  // Compaction is done in place. Example: {0,1,2, 3,4,5, 1,2} with 5 vertices drops the middle
  // triangle, because it names 5, and keeps {0,1,2,1,2}. The result is 1 triangle dropped.
  size_t kept = 0;
  UINT dropped = 0;
  for (size_t start = 0; start < indices.size(); start += 3) {
    const size_t end = std::min(start + 3, indices.size());
    if (std::any_of(indices.begin() + start, indices.begin() + end,
                    [vertices](WORD index) { return index >= vertices; })) {
      ++dropped;
      continue;
    }
    for (size_t i = start; i < end; ++i) indices[kept++] = indices[i];
  }
  indices.resize(kept);
  return dropped;
}

// A texture the file can name: it has a first image or an alpha image.
bool HasImage(CTextureInterface* texture) {
  // Either a first image or an alpha image is enough.
  return texture != nullptr &&
         (NonEmpty(texture->GetFileName()) != nullptr ||
          NonEmpty(texture->GetAlphaFileName()) != nullptr);
}

bool IsSequence(const SurfaceTexture& record) {
  return record.dwSourceKind == SURFACE_TEXTURE_SEQUENCE;
}

// Whether a plain or animated slot can be written so that it reads back: every texture it
// shows must have a file. A slot without one shows nothing the file can carry.
bool CanStore(const SurfaceTexture& record) {
  if (!IsSequence(record)) return HasImage(record.pTextureImage);
  // A frame count with no frame array cannot be written. Zero frames is storable, giving a TANI
  // with only its header.
  if (record.dwNumberOfFrames > 0 && record.pFrames == nullptr) return false;
  for (DWORD i = 0; i < record.dwNumberOfFrames; ++i)
    if (!HasImage(record.pFrames[i])) return false;
  return true;
}

// Maps a slot to the surface's record for it. SLOT_COUNT gives null, which WriteTextures skips.
SurfaceTexture* SlotRecord(CSurface* surface, CSurface::Slot slot) {
  switch (slot) {
    case CSurface::SLOT_COLOR0: return surface->GetColor0Texture();
    case CSurface::SLOT_COLOR1: return surface->GetColor1Texture();
    case CSurface::SLOT_NORMAL: return surface->GetNormalTexture();
    case CSurface::SLOT_MATERIAL1: return surface->GetMaterialTexture1();
    case CSurface::SLOT_MATERIAL2: return surface->GetMaterialTexture2();
    case CSurface::SLOT_REFLECTION: return surface->GetReflectionTexture();
    case CSurface::SLOT_REFRACTION: return surface->GetRefractionTexture();
    case CSurface::SLOT_COUNT: break;
  }
  return nullptr;
}

const char* MeshName(CSurface* surface) {
  CMesh* mesh = surface->GetParentMeshObject();
  // An empty name keeps the "%s" of log lines filled when the surface has no mesh.
  return mesh != nullptr ? mesh->GetName() : "";
}

bool NameChunk(CChunkWriter& out, const char* tag, const std::string& name) {
  // The name goes into a fixed field of kTextField bytes, whatever its length.
  return out.FixedChunk(tag, kTextField, [&] { return out.Text(name.c_str(), kTextField); });
}

// "TNAM" always (empty for an alpha-only texture, so that the reader finds its first chunk),
// then "TALP" when the texture has an alpha image.
bool WriteNames(CChunkWriter& out, CTextureInterface* texture) {
  if (!NameChunk(out, "TNAM", GetWholeFileName(texture->GetFileName()))) return false;
  const char* alpha = NonEmpty(texture->GetAlphaFileName());
  return alpha == nullptr || NameChunk(out, "TALP", GetWholeFileName(alpha));
}

bool WriteFlags(CChunkWriter& out, const SurfaceTexture& record) {
  // The three chunks must stay in this order, because ReadFlags expects TFLG, TOPC, TOPF one after
  // another.
  return out.U32Chunk("TFLG", record.wFlags) && out.U32Chunk("TOPC", record.wOpacity) &&
         out.F32Chunk("TOPF", record.fOpacityValue);
}

// Files written before the diffuse level was stored hold the diffuse red in its place: where the
// value read is the red, the Diffuse over the colour tells the level. A file written since whose
// level is its red has a colour red of 1 or a level of 0 (its Diffuse is the level times the
// colour), and the colour gives back that same level. Under a colour 0 texture the Diffuse is
// the level, and an envelope on the red may have written the red: the value read stands.
void TakeEarlierDiffuseLevel(CSurface* surface) {
  CMaterialInterface* material = surface->GetMaterial(0);
  // Only material 0 is checked. A red envelope leaves the value as read.
  if (material == nullptr || surface->GetColorREnvelope() != nullptr) return;
  // This is an exact float comparison. Example: an older file with a red of 0.4 under a colour red
  // of 0.5 reads 0.4, equal to Diffuse.r, so the level taken from the colour becomes 0.8.
  if (surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE) == material->GetD3DMaterial()->Diffuse.r)
    surface->TakeDiffuseLevelFromColor();
}

bool ReadText(CChunkReader& in, std::string& text) {
  char field[kTextField];
  // The field always takes kTextField bytes of the stream, so the next tag starts right after it.
  if (!in.Text(field, sizeof field)) return false;
  text = field;
  return true;
}

}  // namespace

// --- writing ---

bool CZKOSurfaceExporter::WriteSURF(CSurface* surface, FILE* stream, UINT& total) {
  // A null surface fails before anything is written.
  if (surface == nullptr) return false;
  CChunkWriter out(stream, total);
  return out.Container("SURF", [&] {
    // Envelopes come before MATR, so their flag is already set when the reader creates the
    // material.
    return out.FixedChunk("NAME", kTextField,
                          [&] { return out.Text(surface->GetName(), kTextField); }) &&
           WriteEnvelopes(surface, out) &&
           out.FixedChunk("COLR", 12,
                          [&] {
                            const float* color = surface->GetColor();
                            return out.F32(color[0]) && out.F32(color[1]) && out.F32(color[2]);
                          }) &&
           WriteMATR(surface, out) && WriteINDN(surface, out) &&
           out.U32Chunk("SHAD", surface->GetShadeType()) &&
           out.U32Chunk("FLAG", surface->GetFlags()) &&
           out.F32Chunk("ALPH", surface->GetSurfaceParameter()) && WriteTextures(surface, out) &&
           WriteSHDR(surface, out);
  });
}

bool CZKOSurfaceExporter::WriteEnvelopes(CSurface* surface, CChunkWriter& out) {
  // Only channels with an envelope get a container, so a surface without envelopes writes none of
  // these tags.
  CZKSEnvelopeExporter* envelopes = m_pReader->GetEnvelopeExporter();
  for (const EnvelopeChunk& chunk : kEnvelopes) {
    CEnvelopeInterface* envelope = surface->GetMaterialEnvelope(chunk.channel);
    if (envelope == nullptr) continue;
    if (!out.Container(chunk.tag, [&] {
          // The envelope exporter writes through this writer's stream and running total.
          return envelopes->WriteEnvelope(envelope, out.Stream(), out.Total());
        }))
      return false;
  }
  return true;
}

bool CZKOSurfaceExporter::WriteMATR(CSurface* surface, CChunkWriter& out) {
  // A surface without a material is stored with the one it reads as: opaque black.
  D3DCOLORVALUE diffuse{0, 0, 0, 1}, specular{0, 0, 0, 0}, emissive{0, 0, 0, 1};
  // Without a material, these two stay as CVector4 builds them by default.
  CVector4 additional1, additional2;
  if (CMaterialInterface* material = surface->GetMaterial(0)) {
    const D3DMATERIAL9* block = material->GetD3DMaterial();
    diffuse = block->Diffuse;
    specular = block->Specular;
    emissive = block->Emissive;
    additional1 = *material->GetAdditionalMaterial1();
    additional2 = *material->GetAdditionalMaterial2();
    // The reader takes x as the surface's diffuse level, which a shared material does not hold
    // (it holds the diffuse red). Files written before held the red: the reader tells them apart.
    additional1.x = surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE);
  }
  auto color = [&](const D3DCOLORVALUE& c) {
    return out.F32(c.r) && out.F32(c.g) && out.F32(c.b) && out.F32(c.a);
  };
  auto vector = [&](const CVector4& v) {
    return out.F32(v.x) && out.F32(v.y) && out.F32(v.z) && out.F32(v.w);
  };
  // The 80 bytes are five groups of four floats: three colours and two vectors at 16 bytes each.
  return out.FixedChunk("MATR", 80, [&] {
    return color(diffuse) && color(specular) && color(emissive) && vector(additional1) &&
           vector(additional2);
  });
}

bool CZKOSurfaceExporter::WriteINDN(CSurface* surface, CChunkWriter& out) {
  const UINT count = surface->GetIndexCount();
  // This bound keeps count * 2 within 32 bits for the INDC size.
  if (count > UINT32_MAX / 2) return false;
  const WORD* indices = surface->GetIndices();
  // INDN holds the count and INDC the two-byte indices, and the reader requires INDC to follow
  // INDN directly.
  return out.U32Chunk("INDN", count) && out.FixedChunk("INDC", count * 2, [&] {
    for (UINT i = 0; i < count; ++i)
      if (!out.U16(indices[i])) return false;
    return true;
  });
}

bool CZKOSurfaceExporter::WriteTextures(CSurface* surface, CChunkWriter& out) {
  // In the order they are written.
  const TextureChunk* plain[CSurface::SLOT_COUNT] = {&kColor0, &kColor1, &kNormal,    nullptr,
                                                     nullptr,  &kReflection, &kRefraction};
  const MaterialTextureChunk* packed[CSurface::SLOT_COUNT] = {nullptr, nullptr, nullptr,
                                                              &kMaterial1, &kMaterial2};
  for (UINT slot = 0; slot < CSurface::SLOT_COUNT; ++slot) {
    const SurfaceTexture* record = SlotRecord(surface, static_cast<CSurface::Slot>(slot));
    // A slot without a record is skipped without a warning.
    if (record == nullptr) continue;
    bool written = true;
    // A material slot with an image is written as a packed channel chunk. Without one, it falls to
    // the warning below, because its plain entry is null.
    if (packed[slot] != nullptr && record->pTextureImage != nullptr) {
      written = WriteMaterialTexture(*packed[slot], *record, out);
    } else if (plain[slot] != nullptr && CanStore(*record)) {
      written = out.Container(plain[slot]->tag, [&] { return WriteTextureBlock(*record, out); });
    } else {
      // An unstorable texture is logged and left out, and the save still goes on.
      LogError(__LINE__, "WARNING!!! - Texture Without A File Not Saved: %s, %s\n",
               MeshName(surface), surface->GetName());
    }
    if (!written) return false;
  }
  return true;
}

bool CZKOSurfaceExporter::WriteTextureBlock(const SurfaceTexture& record, CChunkWriter& out) {
  if (IsSequence(record)) {
    // The size word is what the frames' names take, alpha images or not.
    const bool animation = out.Container("TANI", [&] {
      // The signed frame values are written as their 32-bit patterns, and ReadAnimation casts them
      // back.
      if (!out.U32(record.dwSequenceParameter) ||
          !out.U32(static_cast<uint32_t>(record.lFirstFrame)) ||
          !out.U32(static_cast<uint32_t>(record.lFrameLimit)) ||
          !out.U32(record.dwNumberOfFrames) || !out.AddToTotal(kAnimationHeader))
        return false;
      // Each frame gets a TNAM, plus a TALP when it has an alpha image.
      for (DWORD i = 0; i < record.dwNumberOfFrames; ++i)
        if (!WriteNames(out, record.pFrames[i])) return false;
      return true;
    });
    if (!animation) return false;
  } else if (!WriteNames(out, record.pTextureImage)) {
    return false;
  }
  // The flag chunks follow either a TANI container or the plain names.
  return WriteFlags(out, record);
}

bool CZKOSurfaceExporter::WriteMaterialTexture(const MaterialTextureChunk& chunk,
                                               const SurfaceTexture& record, CChunkWriter& out) {
  CTextureInterface* texture = record.pTextureImage;
  // Channels are red from the main file name, then green, blue and alpha. An empty channel writes
  // no chunk.
  const char* channels[4] = {texture->GetFileName(), texture->GetGreenFileName(),
                             texture->GetBlueFileName(), texture->GetAlphaFileName()};
  // Example: a TMT1 with only a first and an alpha image writes TDIF and TRFL, then the flags.
  return out.Container(chunk.tag, [&] {
    for (UINT i = 0; i < 4; ++i)
      if (NonEmpty(channels[i]) != nullptr &&
          !NameChunk(out, chunk.channelTags[i], GetWholeFileName(channels[i])))
        return false;
    return WriteFlags(out, record);
  });
}

bool CZKOSurfaceExporter::WriteSHDR(CSurface* surface, CChunkWriter& out) {
  const char* name = surface->GetShaderFileName();
  // The shader chunk is written only for a manual shader with a name.
  if (surface->GetManualShader() != 1 || name[0] == '\0') return true;
  const std::vector<ShaderParameter>& parameters = surface->GetShaderParameters();
  const bool withShader = surface->GetShader() != nullptr;
  // Without a loaded shader only the name is stored, with no parameters.
  const UINT count = withShader ? static_cast<UINT>(parameters.size()) : 0;
  if (withShader) LogInfo(__LINE__, "SAVING PARAM: %i\n", static_cast<int>(count));
  // More than a reader's table holds would make a file that cannot be read back.
  if (count > CZKShaderChunk::kMaxParameters) {
    LogError(__LINE__, "ERROR! - Too Many Shader Parameters To Save: %s, %s\n",
             MeshName(surface), surface->GetName());
    return false;
  }
  return CZKShaderChunk::Write(out, name, parameters.data(), count);
}

// --- reading ---

bool CZKOSurfaceExporter::ReadSURF(CSurface* surface, CChunkReader& in,
                                   const char* textureDirectory) {
  // The buffer is cleared on every call, so a surface read without a directory never uses the
  // previous surface's one. The size - 1 copy keeps a terminator.
  std::memset(m_szTextureDirectory, 0, sizeof m_szTextureDirectory);
  if (textureDirectory != nullptr)
    std::strncpy(m_szTextureDirectory, textureDirectory, sizeof m_szTextureDirectory - 1);
  // The directory is taken before the null check, so it is reset even when the read is refused.
  if (surface == nullptr) return false;

  const char* meshName = MeshName(surface);
  // The surface's name fills the messages as it stands when they are logged.
  const ChunkReport report = Report(__LINE__, meshName, surface->GetName());
  using Rule = CChunkReader::Rule;
  // The tables are static; the rules keep pointers to their rows.
  auto envelope = [&](const EnvelopeChunk& row) {
    // The rule holds the tag, its reader and the line logged when that reader fails.
    return Rule{row.tag,
                [&, chunk = &row](CChunkReader& r) {
                  return ReadEnvelope(surface, *chunk, r, report);
                },
                row.loadFailure};
  };
  auto texture = [&](const TextureChunk& row) {
    return Rule{
        row.tag,
        [&, chunk = &row](CChunkReader& r) { return ReadTexture(surface, *chunk, r, report); },
        row.loadFailure};
  };
  auto material = [&](const MaterialTextureChunk& row) {
    return Rule{row.tag,
                [&, chunk = &row](CChunkReader& r) {
                  return ReadMaterialTexture(surface, *chunk, r, report);
                },
                kMaterialLoadFailure};
  };
  // Each rule's reader is called for its tag. The last message covers a container whose declared
  // length and read bytes disagree.
  const bool read = in.Container(
      {
          {"NAME",
           [&](CChunkReader& r) {
             return r.FixedChunk(kTextField, report, "ERROR! - Surface::Name incorrect length\n",
                                 [&] {
                                   char name[kTextField];
                                   if (!r.Text(name, sizeof name)) return false;
                                   // The name is set at once, so the report's later lines already
                                   // use it.
                                   surface->SetName(name);
                                   return true;
                                 });
           },
           "ERROR! - Error When Loading Surface::NAME: %s, %s\n"},
          envelope(kEnvelopes[0]),
          envelope(kEnvelopes[1]),
          envelope(kEnvelopes[2]),
          envelope(kEnvelopes[3]),
          envelope(kEnvelopes[4]),
          envelope(kEnvelopes[5]),
          envelope(kEnvelopes[6]),
          envelope(kEnvelopes[7]),
          envelope(kEnvelopes[8]),
          envelope(kEnvelopes[9]),
          envelope(kEnvelopes[10]),
          {"MATR", [&](CChunkReader& r) { return ReadMATR(surface, r, report); },
           "ERROR! - Error When Loading Surface::MATR: %s, %s\n"},
          {"INDN", [&](CChunkReader& r) { return ReadINDN(surface, r, report); },
           "ERROR! - Error When Loading Surface::INDN: %s, %s\n"},
          {"COLR",
           [&](CChunkReader& r) {
             // The three floats are read straight into the surface's colour array.
             float* color = surface->GetColor();
             return r.FixedChunk(12, report, "ERROR! - Surface::COLR incorrect length\n", [&] {
               return r.F32(color[0]) && r.F32(color[1]) && r.F32(color[2]);
             });
           },
           "ERROR! - Error When Loading Surface::COLR: %s, %s\n"},
          texture(kColor0),
          texture(kColor1),
          texture(kNormal),
          material(kMaterial1),
          material(kMaterial2),
          texture(kReflection),
          texture(kRefraction),
          {"SHAD",
           [&](CChunkReader& r) {
             uint32_t shading = 0;
             // SHAD must be exactly 4 bytes, or the report logs the size line.
             if (!r.FixedChunk(4, report, "ERROR! - Surface::SHAD Incorrect Size: %s, %s\n",
                               [&] { return r.U32(shading); }))
               return false;
             surface->SetShadingType(shading);
             return true;
           },
           "ERROR! - Error When Loading Surface::SHAD: %s, %s\n"},
          {"FLAG",
           [&](CChunkReader& r) {
             uint32_t flags = 0;
             if (!r.FixedChunk(4, report, "ERROR! - Surface::FLAG Incorrect Size: %s, %s\n",
                               [&] { return r.U32(flags); }))
               return false;
             // The file word is cut to 16 bits: 0x10002 becomes 2.
             surface->SetFlags(static_cast<WORD>(flags));
             return true;
           },
           "ERROR! - Error When Loading Surface::FLAG: %s, %s\n"},
          {"ALPH",
           [&](CChunkReader& r) {
             // A wrong size has only the container's line.
             uint32_t size = 0;
             float parameter = 0;
             // Any size but 4 fails before the value is read.
             if (!r.U32(size) || size != 4 || !r.F32(parameter)) return false;
             surface->SetSurfaceParameter(parameter);
             return true;
           },
           "ERROR! - Error When Loading Surface::ALPH: %s, %s\n"},
          {"SHDR", [&](CChunkReader& r) { return ReadSHDR(surface, r, report); },
           "ERROR! - Error When Loading Surface::SHDR: %s, %s\n"},
      },
      report, "ERROR! - Surface, Incorrect Size Of Chunk Length And Read Data: %s, %s\n");
  if (!read) return false;
  // Only now: the colour 0 texture that decides it is written after the material.
  TakeEarlierDiffuseLevel(surface);
  LogInfo(__LINE__, "  - %s - %s Loaded Successfully\n", meshName, surface->GetName());
  return true;
}

bool CZKOSurfaceExporter::ReadEnvelope(CSurface* surface, const EnvelopeChunk& chunk,
                                       CChunkReader& in, const ChunkReport& report) {
  // The envelope is created before the size is read, so each ECLx chunk leaves a fresh envelope on
  // its channel.
  auto* envelope = NewNamedOrFatal<CEnvelope>("Error While Updating Surface",
                                              "Can't Allocate Memory For Envelope: %s",
                                              surface->GetName());
  // The surface owns it from here, whatever the read gives.
  surface->SetMaterialEnvelope(chunk.channel, envelope);
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  // The start position lets the bytes the envelope exporter consumed be compared with the declared
  // size.
  const uint64_t start = in.Position();
  if (!m_pReader->GetEnvelopeExporter()->ReadEnvelope(envelope, in)) return false;
  // Example: a declared size of 40 where the exporter consumed 36 logs the chunk's incorrect-size
  // line.
  if (in.Position() - start != size) {
    report.Error(chunk.incorrectSize);
    return false;
  }
  // An animated channel needs a material of its own.
  surface->SetHasEnvelopes(1);
  return true;
}

bool CZKOSurfaceExporter::ReadMATR(CSurface* surface, CChunkReader& in,
                                   const ChunkReport& report) {
  // The same layout WriteMATR writes: diffuse, specular and emissive, then the two additional
  // vectors.
  D3DCOLORVALUE colors[3];
  CVector4 additional[2];
  return in.FixedChunk(80, report, "ERROR! - Surface::MATR incorrect length\n", [&] {
    for (D3DCOLORVALUE& c : colors)
      if (!in.F32(c.r) || !in.F32(c.g) || !in.F32(c.b) || !in.F32(c.a)) return false;
    for (CVector4& v : additional)
      if (!in.F32(v.x) || !in.F32(v.y) || !in.F32(v.z) || !in.F32(v.w)) return false;
    // CreateMaterial returning 0 fails the chunk, and the rule logs the MATR failure line.
    return surface->CreateMaterial(&colors[0], &colors[1], &colors[2], &additional[0],
                                   &additional[1], surface->GetHasEnvelopes()) != 0;
  });
}

bool CZKOSurfaceExporter::ReadINDN(CSurface* surface, CChunkReader& in,
                                   const ChunkReport& report) {
  // INDN is a single 4-byte count.
  uint32_t count = 0;
  if (!in.FixedChunk(4, report, "ERROR! - Surface::INDN incorrect length\n",
                     [&] { return in.U32(count); }))
    return false;
  ChunkTag tag;
  if (!in.Tag(tag)) return false;
  // A wrong tag is logged at info level and fails the chunk.
  if (!tag.Is("INDC")) {
    LogInfo(__LINE__, "ERROR - Incorrect chunk name (%s), Surface::INDC expected\n", tag.Text());
    return false;
  }
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  // The comparison is done in 64 bits: a count of 0x80000000 needs 0x100000000 bytes, which a
  // 32-bit product would wrap to 0.
  if (size != uint64_t{count} * 2) {
    report.Error("ERROR! - Surface::INDC incorrect length\n");
    return false;
  }
  // The list must lie in the file before anything is allocated for it.
  if (size > in.BytesLeft()) return false;
  std::vector<WORD> indices(count);
  for (WORD& index : indices)
    if (!in.U16(index)) return false;

  // The surface refuses an index past the mesh's vertices, but the mesh may have lost vertices
  // after its surfaces' indices were set: the triangles naming missing ones are left out.
  if (CMesh* mesh = surface->GetParentMeshObject()) {
    const UINT vertices = mesh->GetNumberOfVertices();
    // This rounds up, so a partial last group counts: 8 indices make 3 triangles.
    const UINT triangles = (count + 2) / 3;
    if (const UINT dropped = DropTrianglesPast(indices, vertices); dropped != 0)
      LogError(__LINE__,
               "ERROR! - Surface::INDC, %u Of %u Triangles Past The %u Vertices Left Out: %s, %s\n",
               dropped, triangles, vertices, MeshName(surface), surface->GetName());
    // After triangles are dropped, the count follows the shortened list.
    count = static_cast<uint32_t>(indices.size());
  }
  // An empty list has no buffer; the surface logs a buffer that cannot be made.
  return count == 0 || surface->SetIndices(count, indices.data()) != 0;
}

bool CZKOSurfaceExporter::ReadSHDR(CSurface* surface, CChunkReader& in,
                                   const ChunkReport& report) {
  CZKShaderChunk::Loaded shader;
  // The two messages are for a wrong name size and for a parameter table too small for the file.
  if (!CZKShaderChunk::Read(in, shader, report,
                            "ERROR! - Surface::SHDR Incorrect Size Of NAME: %s, %s\n",
                            "ERROR! - Not Enuff shader Parameteres Entries In Surface Loader\n"))
    return false;
  // A shader that cannot be created is only logged and the chunk still succeeds. Only a created
  // shader is marked as the surface's own.
  if (surface->CreateShader(shader.szName, shader.Parameters, shader.dwNumberOfParameters, 1) == 0)
    LogError(__LINE__, "ERROR! - Can't Create Shader: %s\n", surface->GetShaderFileName());
  else
    surface->MarkOwnShader();
  return true;
}

bool CZKOSurfaceExporter::ReadTexture(CSurface* surface, const TextureChunk& chunk,
                                      CChunkReader& in, const ChunkReport& report) {
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  const uint64_t start = in.Position();
  // The slot gets a new record before the block is read, so a failed read still leaves it.
  SurfaceTexture& record = *surface->NewTextureRecord(chunk.slot);
  if (!ReadTextureBlock(surface, record, in, chunk.normalMap)) return false;
  // The declared size is compared with the bytes the block consumed.
  if (in.Position() - start != size) {
    report.Error(chunk.incorrectSize);
    return false;
  }
  return true;
}

bool CZKOSurfaceExporter::ReadTextureBlock(CSurface* surface, SurfaceTexture& record,
                                           CChunkReader& in, UINT normalMap) {
  ChunkTag tag;
  // The first tag decides the form: TANI starts an animation, and anything else must be the TNAM
  // of a plain texture.
  if (!in.Tag(tag)) return false;
  if (tag.Is("TANI")) {
    if (!ReadAnimation(surface, record, in, normalMap, tag)) return false;
  } else {
    // 0 marks a plain texture rather than a sequence.
    record.dwSourceKind = 0;
    std::string name, alpha;
    UINT chunks = 0;
    if (!ReadNames(in, tag, name, alpha, chunks)) return false;
    record.pTextureImage = CreateTexture(surface, name, alpha, normalMap);
    if (record.pTextureImage == nullptr) return false;
  }
  // Both branches leave the tag after the names in `tag`, and ReadFlags starts from it.
  if (!ReadFlags(record, in, tag)) return false;
  // Textures read from the file start with an identity matrix.
  record.mtxMatrix.SetIdentity();
  return true;
}

bool CZKOSurfaceExporter::ReadAnimation(CSurface* surface, SurfaceTexture& record,
                                        CChunkReader& in, UINT normalMap, ChunkTag& tag) {
  // The size word comes first, then the four header words WriteTextureBlock writes.
  uint32_t size = 0, sequence = 0, first = 0, limit = 0, frames = 0;
  if (!in.U32(size) || !in.U32(sequence) || !in.U32(first) || !in.U32(limit) ||
      !in.U32(frames))
    return false;
  record.dwSourceKind = SURFACE_TEXTURE_SEQUENCE;
  record.dwSequenceParameter = sequence;
  // The signed fields get back the patterns written as unsigned words.
  record.lFirstFrame = static_cast<LONG>(first);
  record.lFrameLimit = static_cast<LONG>(limit);
  // Every frame takes at least one name chunk: a count the file cannot hold is a failed read,
  // found before anything is allocated for it.
  if (uint64_t{frames} * kNameChunk > in.BytesLeft()) return false;
  // The entries start null, so frames never reached stay null.
  record.pFrames = new (std::nothrow) CTextureInterface*[frames]();  // the file's count
  if (record.pFrames == nullptr) {
    LogError(__LINE__, "ERROR! - Can't Allocate Memory For Surface Texture: %s, %s\n",
             MeshName(surface), surface->GetName());
    return false;
  }
  record.dwNumberOfFrames = frames;
  // Each frame's name chunks are subtracted from this below, and it must end at exactly zero.
  int64_t left = int64_t{size} - kAnimationHeader;
  // Reads the first frame's TNAM tag, which ReadNames expects to be already read.
  if (!in.Tag(tag)) return false;
  for (uint32_t i = 0; i < frames; ++i) {
    std::string name, alpha;
    UINT chunks = 0;
    if (!ReadNames(in, tag, name, alpha, chunks)) return false;
    left -= int64_t{chunks} * kNameChunk;
    record.pFrames[i] = CreateTexture(surface, name, alpha, normalMap);
    if (record.pFrames[i] == nullptr) return false;
  }
  // A mismatch here ends the program through FatalErrorWithTitle instead of failing the load.
  if (left != 0)
    FatalErrorWithTitle("Error When Loading ZKO", "Length Mismatch When Loading Animated Texture");
  // The first frame shows until the surface's frame update picks one.
  record.pTextureImage = frames > 0 ? record.pFrames[0] : nullptr;
  return true;
}

bool CZKOSurfaceExporter::ReadNames(CChunkReader& in, ChunkTag& tag, std::string& name,
                                    std::string& alpha, UINT& chunks) {
  // The count is 1 for a TNAM alone and 2 with a TALP.
  chunks = 0;
  if (!tag.Is("TNAM")) {
    LogError(__LINE__, "ERROR! - Inocorrect Chunk (%s), TNAM expected\n", tag.Text());
    return false;
  }
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  // A name chunk must hold exactly one fixed field.
  if (size != kTextField) {
    LogError(__LINE__, "ERROR! - SurfaceTexture::TNAM incorrect length\n");
    return false;
  }
  if (!ReadText(in, name) || !in.Tag(tag)) return false;
  ++chunks;
  // The tag just read is not an alpha name, so it is left for the caller.
  if (!tag.Is("TALP")) return true;
  if (!in.U32(size)) return false;
  if (size != kTextField) {
    LogError(__LINE__, "ERROR! - SurfaceTexture::TALP incorrect length\n");
    return false;
  }
  if (!ReadText(in, alpha) || !in.Tag(tag)) return false;
  ++chunks;
  return true;
}

bool CZKOSurfaceExporter::ReadFlags(SurfaceTexture& record, CChunkReader& in, ChunkTag& tag) {
  struct FlagChunk {
    const char* tag;
    const char* expected;
    const char* incorrectSize;
  };
  static constexpr FlagChunk kFlags[] = {
      {"TFLG", "ERROR! - Inocorrect Chunk (%s), TFLG expected\n",
       "ERROR! - SurfaceTexture::TFLG incorrect length\n"},
      {"TOPC", "ERROR! - Inocorrect Chunk (%s), TOPC expected\n",
       "ERROR! - SurfaceTexture::TOPC incorrect length\n"},
      {"TOPF", "ERROR! - Inocorrect Chunk (%s), TOPF expected\n",
       "ERROR! - SurfaceTexture::TOPF incorrect length\n"},
  };
  // The first tag was already read by the caller, so reading a tag is skipped at i == 0.
  uint32_t values[3] = {};
  for (UINT i = 0; i < 3; ++i) {
    // The tag after the last value belongs to whoever reads on.
    if (i > 0 && !in.Tag(tag)) return false;
    // A missing or reordered flag chunk fails the texture.
    if (!tag.Is(kFlags[i].tag)) {
      LogError(__LINE__, kFlags[i].expected, tag.Text());
      return false;
    }
    uint32_t size = 0;
    if (!in.U32(size)) return false;
    if (size != 4) {
      LogError(__LINE__, "%s", kFlags[i].incorrectSize);
      return false;
    }
    if (!in.U32(values[i])) return false;
  }
  // The values are cut to 16 bits, as in the FLAG chunk.
  record.wFlags = static_cast<WORD>(values[0]);
  record.wOpacity = static_cast<WORD>(values[1]);
  // The third word holds a float's bits, copied unchanged.
  std::memcpy(&record.fOpacityValue, &values[2], sizeof record.fOpacityValue);
  return true;
}

bool CZKOSurfaceExporter::ReadMaterialTexture(CSurface* surface,
                                              const MaterialTextureChunk& chunk,
                                              CChunkReader& in, const ChunkReport& report) {
  // The record is created before anything is read, as in ReadTexture.
  SurfaceTexture& record = *surface->NewTextureRecord(chunk.slot);
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  const uint64_t start = in.Position();
  ChunkTag tag;
  if (!in.Tag(tag)) return false;
  // The channels stand in their order; one that is missing has no image.
  std::string names[4];
  // Trace for a TMT1 holding TGLS then TDIF: TDIF's place passes, and TGLS is read at place 1.
  // TDIF then matches neither later place, so ReadFlags sees it and fails.
  for (UINT i = 0; i < 4; ++i) {
    if (!tag.Is(chunk.channelTags[i])) continue;
    uint32_t nameSize = 0;
    if (!in.U32(nameSize)) return false;
    if (nameSize != kTextField) {
      if (chunk.channelIncorrectSize[i] != nullptr) report.Error(chunk.channelIncorrectSize[i]);
      return false;
    }
    // Each name read fetches the next tag for the following place.
    if (!ReadText(in, names[i]) || !in.Tag(tag)) return false;
  }
  if (!ReadFlags(record, in, tag)) return false;
  record.mtxMatrix.SetIdentity();
  // The size check counts the flag chunks too.
  if (in.Position() - start != size) {
    LogError(__LINE__, "ERROR! - SurfaceTexture::TMAT incorrect length\n");
    return false;
  }

  std::string paths[4];
  const char* files[4];
  for (UINT i = 0; i < 4; ++i) {
    // An empty name gives an empty path, so NonEmpty turns that channel into null.
    paths[i] = TexturePath(surface, names[i]);
    files[i] = NonEmpty(paths[i].c_str());
  }
  // This stays null if there is no storage, so the failure below is logged.
  record.pTextureImage = nullptr;
  CTextureStorageInterface* storage = TextureStorage();
  if (storage != nullptr) {
    // MATERIAL1 gets its own recipe type, and any other slot gets the second one.
    if (chunk.slot == CSurface::SLOT_MATERIAL1) {
      MaterialTexture1 recipe{files[0],     files[1],     files[2],     files[3],
                              kFullChannel, kFullChannel, kFullChannel, kFullChannel};
      record.pTextureImage = storage->CreateTexture(&recipe);
    } else {
      MaterialTexture2 recipe{files[0],     files[1],     files[2],     files[3],
                              kFullChannel, kFullChannel, kFullChannel, kFullChannel};
      record.pTextureImage = storage->CreateTexture(&recipe);
    }
  }
  if (record.pTextureImage == nullptr) {
    LogError(__LINE__, "ERROR! - SurfaceTexture::TMAT, Can't Create Material Texture\n");
    return false;
  }
  return true;
}

CTextureStorageInterface* CZKOSurfaceExporter::TextureStorage() const {
  // Without a renderer there is no storage, and every texture creation fails with a log line.
  return m_pRenderer != nullptr ? m_pRenderer->GetTextureStorageInterface() : nullptr;
}

std::string CZKOSurfaceExporter::TexturePath(CSurface* surface, const std::string& name) const {
  // An empty name means no image, and no prefix is added.
  if (name.empty()) return {};
  const char* prefix = m_szTextureDirectory;
  // The scene's directory is used only when ReadSURF was given none.
  if (prefix[0] == '\0') {
    CMesh* mesh = surface->GetParentMeshObject();
    CSceneInterface* scene = mesh != nullptr ? mesh->GetScene(0) : nullptr;
    const char* directory = scene != nullptr ? scene->GetDirectory() : nullptr;
    prefix = directory != nullptr ? directory : "";
  }
  // No separator is added, so the prefix must end with one: "Models\\" with "rock.dds" gives
  // "Models\\Textures\\rock.dds".
  return std::string(prefix) + "Textures\\" + name;
}

CTextureInterface* CZKOSurfaceExporter::CreateTexture(CSurface* surface, const std::string& name,
                                                      const std::string& alpha, UINT normalMap) {
  const std::string namePath = TexturePath(surface, name);
  const std::string alphaPath = TexturePath(surface, alpha);
  CTextureStorageInterface* storage = TextureStorage();
  CTextureInterface* texture = nullptr;
  // With no alpha image the single-image form is used, and only the first path is passed.
  if (alphaPath.empty()) {
    if (storage != nullptr) texture = storage->CreateTexture(namePath.c_str(), normalMap);
    if (texture == nullptr) LogError(__LINE__, "ERROR! - Can't Create Texture (%s)\n", namePath.c_str());
    return texture;
  }
  // Without a first image the bank makes a texture of the alpha image alone.
  if (storage != nullptr)
    texture = storage->CreateTexture(NonEmpty(namePath.c_str()), alphaPath.c_str(), normalMap);
  if (texture == nullptr)
    LogError(__LINE__, "ERROR! - Can't Create Texture (%s, %s)\n", namePath.c_str(),
             alphaPath.c_str());
  return texture;
}
