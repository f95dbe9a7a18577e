/*
 * Assembles LWO2 byte streams for tests. Primitive writers append big-endian values. Begin and End
 * keep a stack of open chunks and patch each length field at End, unless the caller stated a
 * length. Higher-level helpers write whole chunks such as tags, layers, points, polygons, maps,
 * clips and surfaces. Grid, ExportedMaps and SharedMapFan combine these into complete objects.
 * File wraps the finished bytes in a FORM header, and Bytes and File refuse to run while any chunk
 * is open.
 */
#include "LWOBuilder.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

CLWOBuilder& CLWOBuilder::ID(const char* id) {
  // Exactly four characters are required; no terminator is written.
  if (std::strlen(id) != 4) throw std::invalid_argument("an identifier has four characters");
  m_bytes.insert(m_bytes.end(), id, id + 4);
  return *this;
}

CLWOBuilder& CLWOBuilder::U1(uint8_t value) {
  m_bytes.push_back(value);
  return *this;
}

// Big-endian, high byte first: U4(0x01020304) appends 01 02 03 04.
CLWOBuilder& CLWOBuilder::U2(uint16_t value) { return U1(uint8_t(value >> 8)).U1(uint8_t(value)); }

CLWOBuilder& CLWOBuilder::U4(uint32_t value) {
  return U2(uint16_t(value >> 16)).U2(uint16_t(value));
}

// Writes the float's bit pattern unchanged, as a big-endian word.
CLWOBuilder& CLWOBuilder::F4(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return U4(bits);
}

CLWOBuilder& CLWOBuilder::VX(uint32_t index) {
  // Indices below 0xFF00 take two bytes. Larger ones take four with a 0xFF top byte, so 0xFF00
  // becomes FF 00 FF 00.
  return index < 0xFF00 ? U2(uint16_t(index)) : VX4(index);
}

// Only the low 24 bits of the index are kept.
CLWOBuilder& CLWOBuilder::VX4(uint32_t index) { return U4(0xFF000000u | (index & 0xFFFFFFu)); }

CLWOBuilder& CLWOBuilder::S0(const std::string& text) {
  m_bytes.insert(m_bytes.end(), text.begin(), text.end());
  U1(0);
  // Text plus terminator is padded to an even length: "ab" becomes 61 62 00 00, while "abc"
  // becomes 61 62 63 00.
  if ((text.size() + 1) % 2 != 0) U1(0);
  return *this;
}

CLWOBuilder& CLWOBuilder::Raw(const std::vector<uint8_t>& bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

CLWOBuilder& CLWOBuilder::Begin(const char* id, int lengthSize, bool fill, uint32_t statedLength) {
  ID(id);
  // Records where the length field starts and how wide it is, for End to patch it later.
  m_open.push_back({m_bytes.size(), lengthSize, fill});
  // A 2-byte stated length keeps only the low 16 bits.
  return lengthSize == 4 ? U4(statedLength) : U2(uint16_t(statedLength));
}

CLWOBuilder& CLWOBuilder::Chunk(const char* id) { return Begin(id, 4, true, 0); }
CLWOBuilder& CLWOBuilder::Chunk(const char* id, uint32_t statedLength) {
  return Begin(id, 4, false, statedLength);
}
CLWOBuilder& CLWOBuilder::SubChunk(const char* id) { return Begin(id, 2, true, 0); }
CLWOBuilder& CLWOBuilder::SubChunk(const char* id, uint16_t statedLength) {
  return Begin(id, 2, false, statedLength);
}

CLWOBuilder& CLWOBuilder::End() {
  if (m_open.empty()) throw std::logic_error("End() without a chunk");
  const Open open = m_open.back();
  m_open.pop_back();
  // A stated length stays as written, whatever the chunk actually holds.
  if (!open.fill) return *this;
  // Counts every byte after the length field, nested chunks and padding included.
  // SubChunk("CHAN").ID("COLR").End() gives 4.
  const size_t length = m_bytes.size() - open.lengthOffset - open.lengthSize;
  if (open.lengthSize == 2 && length > 0xFFFF)
    throw std::length_error("a sub-chunk holds at most 65535 bytes");
  for (int i = 0; i < open.lengthSize; ++i)
    m_bytes[open.lengthOffset + i] = uint8_t(length >> (8 * (open.lengthSize - 1 - i)));
  return *this;
}

CLWOBuilder& CLWOBuilder::Tags(const std::vector<std::string>& names) {
  Chunk("TAGS");
  for (const std::string& name : names) S0(name);
  return End();
}

CLWOBuilder& CLWOBuilder::Layer(uint16_t number) {
  // Writes the number, a zero word, three zero floats and an empty name.
  return Chunk("LAYR").U2(number).U2(0).F4(0).F4(0).F4(0).S0("").End();
}

CLWOBuilder& CLWOBuilder::Points(const std::vector<Point>& points) {
  Chunk("PNTS");
  for (const Point& p : points) F4(p.x).F4(p.y).F4(p.z);
  return End();
}

CLWOBuilder& CLWOBuilder::Triangles(const std::vector<Triangle>& triangles) {
  Chunk("POLS").ID("FACE");
  // Each polygon is a count of 3 followed by three VX point indices.
  for (const Triangle& t : triangles) U2(3).VX(t[0]).VX(t[1]).VX(t[2]);
  return End();
}

CLWOBuilder& CLWOBuilder::SurfaceTags(
    const std::vector<std::pair<uint32_t, uint16_t>>& polygonTags) {
  Chunk("PTAG").ID("SURF");
  for (const auto& [polygon, tag] : polygonTags) VX(polygon).U2(tag);
  return End();
}

CLWOBuilder& CLWOBuilder::StillClip(uint32_t index, const std::string& image) {
  // The inner End closes STIL and the outer one closes CLIP.
  return Chunk("CLIP").U4(index).SubChunk("STIL").S0(image).End().End();
}

CLWOBuilder& CLWOBuilder::UVMap(const std::string& name, const std::vector<Point>& uvs) {
  Chunk("VMAP").ID("TXUV").U2(2).S0(name);
  // Point i gets the x and y of uvs[i]; z is ignored.
  for (uint32_t i = 0; i < uvs.size(); ++i) VX(i).F4(uvs[i].x).F4(uvs[i].y);
  return End();
}

CLWOBuilder& CLWOBuilder::WeightMap(const std::string& name,
                                    const std::vector<WeightEntry>& entries) {
  Chunk("VMAP").ID("WGHT").U2(1).S0(name);
  for (const WeightEntry& e : entries) VX(e.point).F4(e.weight);
  return End();
}

CLWOBuilder& CLWOBuilder::MapParameters() { return Chunk("VMPA").U4(0).U4(0).End(); }

CLWOBuilder& CLWOBuilder::Surface(const std::string& name, float transparency) {
  // Two Ends close TRAN and then the SURF opened by BeginSurface.
  return BeginSurface(name).SubChunk("TRAN").F4(transparency).VX(0).End().End();
}

CLWOBuilder& CLWOBuilder::BeginSurface(const std::string& name) {
  // Leaves SURF open after its name and an empty second string; the caller must call End.
  return Chunk("SURF").S0(name).S0("");
}

CLWOBuilder& CLWOBuilder::BeginBlock(const char* type, const char* channel) {
  // The block header's id and length are written by hand, so End never patches them. Only CHAN is
  // closed here; BLOK stays open for the caller.
  return SubChunk("BLOK").ID(type).U2(8).U1(0x80).U1(0).SubChunk("CHAN").ID(channel).End();
}

CLWOBuilder& CLWOBuilder::PolygonUVMap(const std::string& name,
                                       const std::vector<PolygonUV>& entries) {
  Chunk("VMAD").ID("TXUV").U2(2).S0(name);
  for (const PolygonUV& e : entries) VX(e.point).VX(e.polygon).F4(e.u).F4(e.v);
  return End();
}

CLWOBuilder& CLWOBuilder::Envelope(uint32_t index, const std::vector<Key>& keys) {
  Chunk("ENVL").VX(index);
  for (const Key& key : keys) {
    SubChunk("KEY ").F4(key.seconds).F4(key.value).End();
    // Every key is followed by a SPAN of type "TCB " with three zero floats.
    SubChunk("SPAN").ID("TCB ").F4(0).F4(0).F4(0).End();
  }
  return End();
}

CLWOBuilder CLWOBuilder::Grid(uint32_t columns, uint32_t rows, uint32_t perSurface) {
  if (perSurface == 0) throw std::invalid_argument("a surface holds at least one triangle");
  // Grid(3, 2, 4) has 12 triangles and (12 + 3) / 4 = 3 surfaces. perSurface is checked above
  // because it divides here.
  const uint32_t triangles = 2 * columns * rows;
  const uint32_t surfaces = (triangles + perSurface - 1) / perSurface;
  std::vector<std::string> names;
  for (uint32_t s = 0; s < surfaces; ++s) names.push_back("surface" + std::to_string(s));

  std::vector<Point> points;
  std::vector<Point> uvs;
  // Builds (columns + 1) × (rows + 1) points in row order, so point (x, y) has index y × stride +
  // x.
  for (uint32_t y = 0; y <= rows; ++y)
    for (uint32_t x = 0; x <= columns; ++x) {
      points.push_back({float(x), float(y), 0.0f});
      // The texture repeats every four cells: coordinates of a cell far apart enough for the
      // tangent space to follow them.
      uvs.push_back({0.25f * float(x), 0.25f * float(y), 0});
    }
  std::vector<Triangle> faces;
  const uint32_t stride = columns + 1;
  for (uint32_t y = 0; y < rows; ++y)
    for (uint32_t x = 0; x < columns; ++x) {
      const uint32_t corner = y * stride + x;
      // Splits each cell into two triangles. With columns 3, the cell at the origin gives {0, 1,
      // 4} and {1, 5, 4}.
      faces.push_back({corner, corner + 1, corner + stride});
      faces.push_back({corner + 1, corner + stride + 1, corner + stride});
    }
  std::vector<std::pair<uint32_t, uint16_t>> tags;
  // Face f goes to surface f / perSurface, so with 4 per surface faces 0 to 3 use surface 0.
  for (uint32_t f = 0; f < faces.size(); ++f) tags.push_back({f, uint16_t(f / perSurface)});

  CLWOBuilder grid;
  // Chunk order: TAGS, CLIP, LAYR, PNTS, VMAP, then POLS and PTAG, then one SURF per name.
  grid.Tags(names).StillClip(1, "Images/Grid.png").Layer().Points(points).UVMap("grid", uvs);
  grid.Triangles(faces).SurfaceTags(tags);
  for (const std::string& name : names) {
    // Each surface gets SMAN 1.5 and a COLR image block that refers to clip 1, projection 5 and
    // map "grid". The last two Ends close BLOK and SURF.
    grid.BeginSurface(name).SubChunk("SMAN").F4(1.5f).End().BeginBlock("IMAP", "COLR");
    grid.SubChunk("IMAG").VX(1).End().SubChunk("PROJ").U2(5).End().SubChunk("VMAP").S0("grid").End();
    grid.End().End();
  }
  return grid;
}

CLWOBuilder CLWOBuilder::ExportedMaps() {
  CLWOBuilder object;
  object.Tags({"Skin"}).Layer().Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Each vertex map is preceded by its own VMPA chunk.
  object.MapParameters().WeightMap("bone", {{0, 1.0f}, {1, 1.0f}});
  object.MapParameters().UVMap("base", {{0, 0, 0}, {0.25f, 0.5f, 0}, {0, 1, 0}});
  object.MapParameters().UVMap("detail", {{0, 0, 0}, {0.75f, 0.5f, 0}, {0, 1, 0}});
  object.Triangles({{0, 1, 2}}).SurfaceTags({{0, 0}});
  return object;
}

CLWOBuilder CLWOBuilder::SharedMapFan(uint32_t faces, uint32_t surfaces, uint32_t polygonPairs,
                                      bool pointPair) {
  std::vector<std::string> names;
  for (uint32_t s = 0; s < surfaces; ++s) names.push_back("s" + std::to_string(s));
  std::vector<Point> points = {{0, 0, 0}};
  std::vector<Point> uvs = {{0.125f, 0.5f, 0}};
  std::vector<Triangle> triangles;
  std::vector<std::pair<uint32_t, uint16_t>> tags;
  std::vector<PolygonUV> polygonUVs;
  for (uint32_t f = 0; f < faces; ++f) {
    // Point 0 is the centre and the rim points lie on the unit circle. Face f joins the centre
    // with two neighbouring rim points, and the last face wraps round: with 4 faces, face 3 is {0,
    // 4, 1}.
    const float angle = float(f) * 6.2831853f / float(faces);
    points.push_back({std::cos(angle), std::sin(angle), 0});
    uvs.push_back({0.75f, 0.75f, 0});
    triangles.push_back({0, 1 + f, 1 + (f + 1) % faces});
    // Surfaces are assigned round-robin.
    tags.push_back({f, uint16_t(f % surfaces)});
    // The first polygonPairs faces get a per-polygon entry for point 0, whose u rises by 1/64 per
    // face: face 2 gets 0.28125.
    if (f < polygonPairs) polygonUVs.push_back({0, f, 0.25f + float(f) / 64.0f, 0.5f});
  }
  CLWOBuilder object;
  object.Tags(names).Layer().Points(points);
  // The per-point map is written only when pointPair is set. The per-polygon map is always
  // written, and is empty when polygonPairs is 0.
  if (pointPair) object.UVMap("uv", uvs);
  object.Triangles(triangles).SurfaceTags(tags).PolygonUVMap("uv", polygonUVs);
  for (const std::string& name : names) {
    object.BeginSurface(name).BeginBlock("IMAP", "COLR").SubChunk("VMAP").S0("uv").End();
    object.End().End();
  }
  return object;
}

const std::vector<uint8_t>& CLWOBuilder::Bytes() const {
  // Throws while any Begin lacks its End.
  if (!m_open.empty()) throw std::logic_error("a chunk is still open");
  return m_bytes;
}

// The default FORM length adds 4 for the "LWO2" id to the body.
std::vector<uint8_t> CLWOBuilder::File() const { return File(uint32_t(Bytes().size() + 4)); }

std::vector<uint8_t> CLWOBuilder::File(uint32_t statedFormLength) const {
  CLWOBuilder file;
  // A separate builder keeps the FORM header out of this builder's bytes. The stated length is
  // written exactly as given.
  file.ID("FORM").U4(statedFormLength).ID("LWO2").Raw(Bytes());
  return file.m_bytes;
}
