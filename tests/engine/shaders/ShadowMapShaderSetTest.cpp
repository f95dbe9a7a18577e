// The build's writer of the shadow-map shader set, run as the build runs it on a small
// shadow-volume set: the volume passes and programs go, the shadow-map passes go into the
// techniques of schemes with version 2 shaders (the others draw without shadows), and the
// shadow-map programs lie beside each folder's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileText.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// The lines from the technique line that names `target` up to its ENDTECHNIQUE.
std::string Technique(const std::string& file, const std::string& target) {
  const size_t start = file.find("TARGET " + target);
  if (start == std::string::npos) return "";
  const size_t end = file.find("ENDTECHNIQUE", start);
  return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A technique of the shadow-volume set: a pass and a volume pass.
std::string VolumeTechnique(const std::string& target, const std::string& begin = "BEGINTECHNIQUE",
                            const std::string& end = "ENDTECHNIQUE") {
  return begin + " TARGET " + target +
         "\nBEGINPASS AMBIENTPASS\nRENDER AMBIENTPASS\nENDPASS\n"
         "BEGINPASS POINTSHADOWVOLUMEEXTRUSION IMPLEMENTS DYNAMICSHADOWVOLUME\n"
         "SETVERTEXSHADER volume_point.vsh\nRENDER POINTSHADOWVOLUMEEXTRUSION\nENDPASS\n" +
         end + "\n";
}

TEST(ShadowMapShaderSetTest, VolumePassesMakeWayForShadowMapPassesInVersion2Techniques) {
  TempDir folder;
  const fs::path source = fs::path(folder.Path()) / "ShadowVolume";
  const fs::path written = fs::path(folder.Path()) / "ShadowMap";
  // A mesh file for an old scheme and, in lower case, for a version 2 one; a surface file for
  // another version 2 scheme; a skinned mesh file; and their programs.
  folder.Write("ShadowVolume/NoNormalMap/mesh_nobones_nomorph.ssh",
               "# A mesh\n" + VolumeTechnique("GEFORCE3") +
                   VolumeTechnique("radeon9700", "begintechnique", "endtechnique"));
  folder.Write("ShadowVolume/NoNormalMap/mesh_bones_nomorph.ssh", VolumeTechnique("GEFORCEFX"));
  folder.Write("ShadowVolume/NoNormalMap/surface.ssh", VolumeTechnique("RADEONX800"));
  folder.Write("ShadowVolume/NoNormalMap/vsh/static.vsh", "vs_2_0\n");
  folder.Write("ShadowVolume/NoNormalMap/vsh/volume_point.vsh", "vs_2_0\n");
  folder.Write("ShadowVolume/NoNormalMap/psh/volume.psh", "ps_2_0\n");
  const std::string command = std::string("\"") + ZK_CMAKE_COMMAND + "\" -DSOURCE=\"" +
                              source.string() + "\" -DSHADOWMAPS=\"" + ZK_SHADOW_MAP_PASSES +
                              "\" -DDESTINATION=\"" + written.string() + "\" -P \"" +
                              ZK_SHADOW_MAP_SCRIPT + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const fs::path set = written / "NoNormalMap";
  const std::string mesh = ReadFileText(set / "mesh_nobones_nomorph.ssh");
  EXPECT_EQ(mesh.find("SHADOWVOLUMEEXTRUSION"), std::string::npos) << mesh;
  EXPECT_EQ(mesh.rfind("# A mesh\n", 0), 0u) << "the rest of the file stays";
  const std::string old = Technique(mesh, "GEFORCE3"), version2 = Technique(mesh, "radeon9700");
  EXPECT_NE(old.find("BEGINPASS AMBIENTPASS"), std::string::npos) << old;
  EXPECT_EQ(old.find("SHADOWMAPPASS"), std::string::npos) << old;
  for (const char* pass : {"BEGINPASS SQUARESHADOWMAPPASS", "BEGINPASS SQUARESHADOWMASKPASS",
                           "BEGINPASS CUBESHADOWMAPPASS", "BEGINPASS CUBESHADOWMASKPASS",
                           "SETVERTEXSHADER shadowmap_static.vsh"})
    EXPECT_NE(version2.find(pass), std::string::npos) << pass << " in\n" << version2;
  EXPECT_NE(Technique(ReadFileText(set / "mesh_bones_nomorph.ssh"), "GEFORCEFX")
                .find("SETVERTEXSHADER shadowmap_bones.vsh"),
            std::string::npos);
  const std::string surface = Technique(ReadFileText(set / "surface.ssh"), "RADEONX800");
  EXPECT_NE(surface.find("SETPIXELSHADER shadowmask_square.psh"), std::string::npos) << surface;

  EXPECT_TRUE(fs::exists(set / "vsh" / "static.vsh"));
  EXPECT_FALSE(fs::exists(set / "vsh" / "volume_point.vsh"));
  EXPECT_FALSE(fs::exists(set / "psh" / "volume.psh"));
  for (const char* program : {"vsh/shadowmap_static.vsh", "vsh/shadowmap_cube_bones.vsh",
                              "psh/shadowmap_square.psh", "psh/shadowmask_cube.psh"})
    EXPECT_TRUE(fs::exists(set / program)) << program;
}

}  // namespace
