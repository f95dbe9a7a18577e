#include "files/ZKOObjectDifference.h"

#include <string_view>

#include "files/RecordBytes.h"

namespace {

// A chunk's bytes, header included, under the name of the part of the object it holds.
struct NamedChunk {
  std::string name;
  std::string_view bytes;
};

// The chunks that follow each other in `bytes`, without looking into them, each named by
// `nameOf(tag)`; false when one runs past the end.
template <class NameOf>
bool WalkChunks(std::string_view bytes, NameOf nameOf, std::vector<NamedChunk>& chunks) {
  size_t at = 0;
  while (at < bytes.size()) {
    CRecordBytesReader header(reinterpret_cast<const unsigned char*>(bytes.data()) + at,
                              bytes.size() - at);
    char tag[4];
    uint32_t size = 0;
    if (!header.Bytes(tag, sizeof tag) || !header.U32(size) || size > bytes.size() - at - 8)
      return false;
    chunks.push_back({nameOf(std::string_view(tag, sizeof tag)), bytes.substr(at, size + 8)});
    at += size + 8;
  }
  return true;
}

// The chunks of a part of the object, and the part's name.
struct Part {
  const char* tags;  // four letters each
  const char* name;
};

constexpr Part kObjectParts[] = {
    {"VRTNVERT", "Vertices"},  {"FACNFACE", "Faces"},    {"VLME", "Extrusion Flag"},
    {"EDGNEDGE", "Edges"},     {"BBOX", "Bounding Box"}, {"SRFN", "Number Of Surfaces"},
    {"BLND", "Blending Flag"}, {"SWVL", "Shadow Volume"},
};
// A surface's texture slots and material envelopes come in many chunks each: T... and E....
constexpr Part kSurfaceParts[] = {
    {"NAME", "Name"},    {"COLR", "Colour"}, {"MATR", "Material"}, {"INDNINDC", "Triangles"},
    {"SHAD", "Shading"}, {"FLAG", "Flags"},  {"ALPH", "Alpha"},    {"SHDR", "Shader"},
};

// The name of the part the tag belongs to; the tag itself when none is listed.
template <size_t Count>
std::string PartOf(std::string_view tag, const Part (&parts)[Count]) {
  for (const Part& part : parts)
    for (const char* at = part.tags; *at != '\0'; at += 4)
      if (tag == std::string_view(at, 4)) return part.name;
  return std::string(tag);
}

std::string SurfacePartOf(std::string_view tag) {
  std::string part = PartOf(tag, kSurfaceParts);
  if (part == tag && tag[0] == 'T') return "Textures";
  if (part == tag && tag[0] == 'E') return "Envelopes";
  return part;
}

// The names of the parts whose chunks, joined in their order, differ between the two lists, in
// the order the parts first come in either.
std::vector<std::string> DifferingParts(const std::vector<NamedChunk>& first,
                                        const std::vector<NamedChunk>& second) {
  std::vector<std::string> names;
  std::vector<std::string> joined[2];
  const std::vector<NamedChunk>* sides[2] = {&first, &second};
  for (int side = 0; side < 2; ++side)
    for (const NamedChunk& chunk : *sides[side]) {
      size_t part = 0;
      while (part < names.size() && names[part] != chunk.name) ++part;
      if (part == names.size()) {
        names.push_back(chunk.name);
        for (std::vector<std::string>& bytes : joined) bytes.emplace_back();
      }
      joined[side][part] += chunk.bytes;
    }
  std::vector<std::string> differing;
  for (size_t part = 0; part < names.size(); ++part)
    if (joined[0][part] != joined[1][part]) differing.push_back(names[part]);
  return differing;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// An object file's chunks after its header, each surface named by its place among them, and
// each surface's own chunks.
struct WalkedObject {
  std::vector<NamedChunk> chunks;
  std::vector<std::string> surfaceNames;
  std::vector<std::vector<NamedChunk>> surfaces;

  bool Walk(const std::vector<uint8_t>& file, const std::vector<std::string>& names) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    if (bytes.size() < 8) return false;
    std::vector<size_t> surfaceChunks;
    const auto nameOf = [&](std::string_view tag) {
      if (tag != "SURF") return PartOf(tag, kObjectParts);
      const size_t index = surfaceNames.size();
      surfaceChunks.push_back(chunks.size());
      const std::string number = std::to_string(index + 1);
      const std::string given = index < names.size() ? names[index] : number;
      std::string name = "Surface " + given;
      // Two surfaces of one name are told apart by their number.
      for (const std::string& earlier : surfaceNames)
        if (earlier == name) name = "Surface " + number + " " + given;
      surfaceNames.push_back(name);
      return name;
    };
    if (!WalkChunks(bytes.substr(8), nameOf, chunks)) return false;
    surfaces.resize(surfaceChunks.size());
    for (size_t i = 0; i < surfaceChunks.size(); ++i)
      if (!WalkChunks(chunks[surfaceChunks[i]].bytes.substr(8), SurfacePartOf, surfaces[i]))
        return false;
    return true;
  }
};

}  // namespace

std::string DescribeObjectDifference(const std::vector<uint8_t>& saved,
                                     const std::vector<uint8_t>& held,
                                     const std::vector<std::string>& surfaceNames) {
  WalkedObject objects[2];
  if (!objects[0].Walk(saved, surfaceNames) || !objects[1].Walk(held, surfaceNames)) return {};
  std::vector<std::string> parts = DifferingParts(objects[0].chunks, objects[1].chunks);
  // A surface both files hold is said with what in it differs.
  for (std::string& part : parts)
    for (size_t i = 0; i < objects[0].surfaces.size() && i < objects[1].surfaces.size(); ++i)
      if (part == objects[0].surfaceNames[i]) {
        const std::string within =
            Joined(DifferingParts(objects[0].surfaces[i], objects[1].surfaces[i]));
        if (!within.empty()) part += " (" + within + ")";
      }
  return Joined(parts);
}
