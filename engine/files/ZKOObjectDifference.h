#pragma once
// What two object files differ in, said the way a content maker knows the object: its vertices,
// faces, edges, bounding box, flags and shadow volume, and for each surface (by its name) its
// colour, material, triangles, textures and the rest. Meshes of one name share one object file,
// so a save refuses a second mesh whose file would differ, and names what differs.
#include <cstdint>
#include <string>
#include <vector>

// "Vertices, Surface skin (Colour)": the parts in which `saved` differs from `held`, both whole
// object files as the mesh exporter writes them; `surfaceNames` names the surfaces in file order.
// Empty when the files are the same, or do not walk as chunks.
std::string DescribeObjectDifference(const std::vector<uint8_t>& saved,
                                     const std::vector<uint8_t>& held,
                                     const std::vector<std::string>& surfaceNames);
