// Where the default shader files' programs lie: beside each file whose passes set them, in the
// loose folder the build lays out and in the packed shader archive alike, the effects program of
// the per-pixel sets laid from its one source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "RecordingAllocator.h"
#include "RecordingEngineLog.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "vfs/VirtualFileSystem.h"

namespace {

namespace fs = std::filesystem;

// Every program a pass of a default file sets, by the name the shader library opens it with
// ("ShadowVolume\NoNormalMap\psh\effects.phl"), with its path in the loose folder.
std::map<std::string, fs::path> NamedPrograms() {
  const fs::path loose = ZK_DEFAULT_SHADERS_DIR;
  std::map<std::string, fs::path> programs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(loose)) {
    if (entry.path().extension() != ".ssh") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string keyword, program;
      words >> keyword >> program;
      const char* kind = keyword == "SETPIXELSHADER"    ? "psh"
                         : keyword == "SETVERTEXSHADER" ? "vsh"
                                                        : nullptr;
      if (kind == nullptr) continue;
      const fs::path path = entry.path().parent_path() / kind / program;
      std::string name = path.lexically_relative(loose).string();
      std::replace(name.begin(), name.end(), '/', '\\');
      programs[name] = path;
    }
  }
  return programs;
}

TEST(DefaultShaderFilesLayoutTest, EveryProgramLiesBesideItsFileLooseAndPacked) {
  const std::map<std::string, fs::path> programs = NamedPrograms();
  ASSERT_FALSE(programs.empty());
  // The working folder holds nothing, so only the archive can answer.
  TempDir nothingLoose;
  WorkingFolderScope workingFolder{nothingLoose.Path()};
  CRecordingEngineLog log;
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&log, &allocator, nullptr};
  ASSERT_NE(vfs.AddVirtualDisk(ZK_SHADER_ARCHIVE, VFS_DISK_SHADER, 0, 0, nullptr), VFS_NOT_FOUND);

  for (const auto& [name, path] : programs) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_regular_file(path));
    VFSFile* packed = vfs.OpenShaderFile(name.c_str(), "rb");
    ASSERT_NE(packed, nullptr);
    std::string bytes(packed->GetFileLength(), '\0');
    EXPECT_EQ(packed->Read(bytes.data(), 1, static_cast<UINT>(bytes.size())), bytes.size());
    packed->Close();
    EXPECT_EQ(bytes, ReadFileText(path));
  }
}

// The per-pixel sets, with shadow volumes and with shadow maps, normal-mapped or not, share one
// effects program: one source, copied by the build into each set's pixel programs.
TEST(DefaultShaderFilesLayoutTest, TheSharedEffectsProgramHasOneSource) {
  std::vector<fs::path> sources;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ZK_SHADER_SOURCES))
    if (entry.path().filename() == "effects.phl") sources.push_back(entry.path());
  ASSERT_EQ(sources.size(), 1u);
  const std::string source = ReadFileText(sources[0]);
  std::vector<std::string> sets;
  for (const auto& [name, path] : NamedPrograms())
    if (path.filename() == "effects.phl") {
      sets.push_back(name);
      EXPECT_EQ(ReadFileText(path), source) << name;
    }
  EXPECT_EQ(sets, (std::vector<std::string>{
                      "ShadowMap\\NoNormalMap\\psh\\effects.phl",
                      "ShadowMap\\NormalMap\\NoHeightMap\\psh\\effects.phl",
                      "ShadowVolume\\NoNormalMap\\psh\\effects.phl",
                      "ShadowVolume\\NormalMap\\NoHeightMap\\psh\\effects.phl"}));
}

}  // namespace
