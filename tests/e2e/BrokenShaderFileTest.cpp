// A shader file of the game's that does not compile, as a newcomer editing the loose shader files
// makes one: a misspelt command in the per-vertex surface shader. The first level is drawn
// without that shader, its walls and floor still on screen, no draw refused by the device, and
// the error log names the file and the line once per compile instead of growing every frame. A
// loose pixel program that does not assemble is refused in the same way, and shader files copied
// into the loose folder without their folders are named once as never read.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;

// How often `text` stands in `log`.
size_t Count(const std::string& log, const std::string& text) {
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// A session whose override file names the loose folder "myshaders" (under the data folder), made
// small so that software rendering keeps up (the menu scales with it).
struct LooseFolderSession : GameSession {
  LooseFolderSession() {
    SetWindowSize(400, 300);
    std::filesystem::create_directories(Game().Bin("runtime/myshaders"));
    std::ofstream(Game().Bin("runtime/override.zk"), std::ios::binary)
        << "shaders_directory = \"myshaders\"\r\n";
  }
  // The file `relative` of the loose folder.
  std::string Loose(const std::string& relative) { return Game().Bin("runtime/myshaders/" + relative); }
  // Starts the game and plays on to the first level.
  void PlayFirstLevel() {
    Start();
    ASSERT_TRUE(Await(Log::Script, "DEMO: menu shown\n"));
    Command(ClickMenu(GameSession::MenuButton::Play));
    ASSERT_TRUE(Await(Log::Script, "DEMO: level loaded level1\n"));
  }
};

TEST(BrokenShaderFile, TheLevelStillShowsItsWallsAndTheErrorLogNamesTheLineOnce) {
  LooseFolderSession session;
  // The surface shader copied loose into the folder the override file names, which the engine
  // reads it from ahead of the archive.
  std::filesystem::create_directories(session.Loose("PerVertex"));
  std::filesystem::copy(std::string(ZK_SHADER_STAGE) + "/PerVertex/surface.ssh", session.Loose("PerVertex/surface.ssh"));
  ASSERT_TRUE(session.Edit("myshaders/PerVertex/surface.ssh", "SETTEXTURE 0 T0", "SETTEXTUER 0 T0"));

  ASSERT_NO_FATAL_FAILURE(session.PlayFirstLevel());
  const Screenshot shown = session.Shoot("level.png");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  for (const ProbeColour& colour : {demo_colours::kWall, demo_colours::kFloor})
    EXPECT_GT(shown.Share(colour), 0.005) << colour.name << " in " << shown.Path();

  // Sixty frames more of the level add nothing to the error log.
  const size_t errorsShown = session.Read(Log::EngineError).size();
  session.Command("frames 60\n");
  const Screenshot later = session.Shoot("later.png");
  ASSERT_TRUE(later.Loaded()) << later.Path();
  EXPECT_GT(later.Share(demo_colours::kWall), 0.005) << later.Path();
  const std::string errorsLater = session.Read(Log::EngineError);
  EXPECT_EQ(errorsLater.size(), errorsShown) << errorsLater.substr(errorsShown);

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(errors.find("DrawIndexedPrimitive"), std::string::npos) << errors.size() << " bytes";
  EXPECT_EQ(errors.find("There's no adequate VB"), std::string::npos) << errors.size() << " bytes";
  // Each compile of the file says why it failed, then names the file and the line.
  const std::string named =
      "Sent By: CShaderVariable::CompileExpression\n"
      "ERROR!!! - Can't Compile Shader File PerVertex\\surface.ssh, Line 9: SETTEXTUER 0 T0\n";
  EXPECT_GT(Count(errors, named), 0u) << errors.substr(0, 4000);
  EXPECT_EQ(Count(errors, "ERROR!!! - Can't Compile Shader File "), Count(errors, named));
}

// The newcomer's loose folder with a pixel program of the per-vertex set that does not assemble:
// the game plays on, the shader files that use it are refused, naming the program, the file and
// the line, and the level still shows its walls.
TEST(BrokenShaderFile, ALooseProgramThatDoesNotAssembleIsRefusedAndTheLevelStillShows) {
  LooseFolderSession session;
  std::filesystem::create_directories(session.Loose("PerVertex/psh"));
  std::ofstream(session.Loose("PerVertex/psh/texture.psh"), std::ios::binary)
      << "ps_1_1\ntex t0\nnot_an_instruction r0, t0\n";

  ASSERT_NO_FATAL_FAILURE(session.PlayFirstLevel());
  const Screenshot shown = session.Shoot("level.png");
  ASSERT_TRUE(shown.Loaded()) << shown.Path();
  EXPECT_GT(shown.Share(demo_colours::kWall), 0.005) << shown.Path();

  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_GT(Count(errors, "ERROR!!! - Error While Creating Pixel Shader: Can't Compile: pervertex\\psh\\texture.psh\n"), 0u)
      << errors.substr(0, 4000);
  const std::string named = "Sent By: CShaderProgramSetPixelShader::CShaderProgramSetPixelShader\n"
                            "ERROR!!! - Can't Compile Shader File PerVertex\\surface.ssh, Line ";
  EXPECT_GT(Count(errors, named), 0u) << errors.substr(0, 4000);
}

// Shader files copied into the loose folder without the archive's folders: none is read, and
// the error log says so once, naming a file it holds and where the engine looks for it.
TEST(BrokenShaderFile, ShaderFilesCopiedWithoutTheirFoldersAreNamedOnce) {
  LooseFolderSession session;
  for (const char* name : {"surface.ssh", "mesh_nobones_nomorph.ssh"})
    std::filesystem::copy(std::string(ZK_SHADER_STAGE) + "/PerVertex/" + name, session.Loose(name));

  ASSERT_NO_FATAL_FAILURE(session.PlayFirstLevel());
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
  const std::string errors = session.Read(Log::EngineError);
  EXPECT_EQ(Count(errors, "WARNING! - Shader Folder myshaders Holds None Of The Files The Engine Looks For: It "
                          "Has "),
            1u)
      << errors.substr(0, 4000);
  // The level's meshes are given their shader files first.
  EXPECT_EQ(Count(errors, "WARNING! - Shader Folder myshaders Holds None Of The Files The Engine Looks For: It "
                          "Has mesh_nobones_nomorph.ssh, The Engine Looks For "
                          "myshaders\\PerVertex\\mesh_nobones_nomorph.ssh (Loose Shader Files Keep Their "
                          "Folders)\n"),
            1u)
      << errors.substr(0, 4000);
}

}  // namespace
