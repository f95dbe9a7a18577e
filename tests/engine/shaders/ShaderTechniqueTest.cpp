// Shader files: the type lines, the choice of technique by the device's scheme with its
// fallback order, the passes of the chosen technique, and the log of a compile.
#include "ShaderFixture.h"

namespace {

// Adds nothing to ShaderFixture, so every test below starts from a fresh fixture and builds the
// shader library itself through Library() before compiling.
class ShaderTechniqueTest : public ShaderFixture {};

TEST_F(ShaderTechniqueTest, TheTechniqueFollowsTheSchemeAndItsFallbackOrder) {
  // Both techniques sit in one file with GeForce3 first, so the first four cases differ only in
  // the selected scheme and the compatible mask, and the chosen pass name shows which technique
  // won.
  const std::string geforce3AndRadeon9700 =
      Technique(Pass("GF3", "RENDER\n"), "GEFORCE3") + Technique(Pass("R97", "RENDER\n"), "RADEON9700");
  // Each case compiles its file under one scheme setting and gives the technique target and the
  // single pass name it expects.
  struct Case {
    const char* name;
    std::string file;
    // selected is the device's scheme; compatible is the mask of further targets the library may
    // fall back to, handed to Library before each compile.
    DWORD selected, compatible;
    DWORD target;  // 0: no technique
    const char* pass;
  };
  // Read together: X800 takes Radeon9700 when the mask allows it and goes on to GeForce3 when only
  // that is allowed, GeForceFX picks GeForce3 over Radeon9700, a zero mask still lets a scheme
  // take its own target, lower-case lines are read and the pass name comes back upper-cased,
  // GEFORCE2X counts as GEFORCE2, and GeForce2 or an unknown target yields no shader.
  const Case cases[] = {
      {"FX falls back past Radeon9700", geforce3AndRadeon9700, ZK_SCHEME_GEFORCEFX,
       ZK_SCHEME_GEFORCE3 | ZK_SCHEME_RADEON9700, ZK_SCHEME_GEFORCE3, "GF3"},
      {"X800 falls back to Radeon9700", geforce3AndRadeon9700, ZK_SCHEME_RADEONX800,
       ZK_SCHEME_GEFORCE3 | ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON9700, "R97"},
      {"a fallback the preset does not allow", geforce3AndRadeon9700, ZK_SCHEME_RADEONX800,
       ZK_SCHEME_GEFORCE3, ZK_SCHEME_GEFORCE3, "GF3"},
      {"the scheme's own technique", geforce3AndRadeon9700, ZK_SCHEME_GEFORCE3, 0,
       ZK_SCHEME_GEFORCE3, "GF3"},
      {"the first of a repeated target",
       Technique(Pass("FIRST", "RENDER\n"), "GEFORCE4") +
           Technique(Pass("SECOND", "RENDER\n"), "GEFORCE4"),
       ZK_SCHEME_GEFORCE4, 0, ZK_SCHEME_GEFORCE4, "FIRST"},
      {"lower-case lines", "begintechnique target geforce4\nbeginpass low\nrender\nendpass\n"
                           "endtechnique\n",
       ZK_SCHEME_GEFORCE4, 0, ZK_SCHEME_GEFORCE4, "LOW"},
      {"a target word that begins with a target name",
       Technique(Pass("X", "RENDER\n"), "GEFORCE2X"), ZK_SCHEME_GEFORCE2, 0, ZK_SCHEME_GEFORCE2,
       "X"},
      {"GeForce2 has nothing to fall back to", Technique(Pass("X", "RENDER\n"), "GEFORCE3"),
       ZK_SCHEME_GEFORCE2, ZK_SCHEME_GEFORCE3, 0, nullptr},
      {"an unknown target", Technique(Pass("X", "RENDER\n"), "VOODOO"), ZK_SCHEME_GEFORCEFX,
       0x1FE, 0, nullptr},
  };
  // Library is rebuilt for every case because it takes the scheme and the mask, and the same
  // choice.ssh name is rewritten each time.
  for (const Case& c : cases) {
    Library(c.selected, c.compatible);
    folder.Write("choice.ssh", c.file);
    CShader* shader = Compile("choice.ssh");
    // A failed choice shows up as three reports in this order: code 3 from CShader, the failed
    // file, then code 6 from CreateShader.
    if (c.target == 0) {
      EXPECT_EQ(shader, nullptr) << c.name;
      EXPECT_EQ(Errors(),
                Reported(3, "CShader") + Failed("choice.ssh") + Reported(6, "CreateShader"))
          << c.name;
      // Clears the log so the next failing case compares only its own reports; the passing path
      // leaves its entries, which only appear in failure messages.
      log.entries.clear();
      continue;
    }
    // ASSERT ends the whole test here, so no later case runs once one compile fails.
    ASSERT_NE(shader, nullptr) << c.name << Errors();
    EXPECT_EQ(shader->GetTechniqueTarget(), c.target) << c.name;
    // Each passing case's technique holds exactly one pass, so pass 0 tells which technique was
    // taken.
    ASSERT_EQ(shader->GetNumberOfPasses(), 1u) << c.name;
    EXPECT_STREQ(shader->GetPass(0)->GetName(), c.pass) << c.name;
  }
}

TEST_F(ShaderTechniqueTest, TypeLinesMustNameTheKindOfTheTarget) {
  struct Case {
    const char* lines;
    // targetKind is the kind handed to Compile; the file's type lines must agree with it.
    UINT targetKind;
    UINT error;  // 0: compiles
    UINT failedLine;
  };
  // The cases show a type line matched in any letter case, a mismatch reported at the type line's
  // own number, 1 or 2, an unrecognised kind 7 failing with 256 instead of 33, and a SCENE line
  // that follows a remark expected to compile for a mesh target.
  const Case cases[] = {
      {"# TYPE MESH\n", SHADER_TARGET_SURFACE, 33, 1},
      {"# TYPE SURFACE\n# TYPE MESH\n", SHADER_TARGET_SURFACE, 33, 2},
      {"# TYPE SURFACE\n#type surface\n", SHADER_TARGET_SURFACE, 0, 0},
      {"# TYPE SCENE\n", SHADER_TARGET_SCENE, 0, 0},
      {"# TYPE MESH\n", 7, 256, 1},
      {"; a remark first\n# TYPE SCENE\n", SHADER_TARGET_MESH, 0, 0},
  };
  for (const Case& c : cases) {
    // The library is rebuilt first and only then is the log cleared, so Errors covers this compile
    // alone.
    Library();
    log.entries.clear();
    folder.Write("typed.ssh", c.lines + Technique(Pass("MAIN", "RENDER\n")));
    CShader* shader = Compile("typed.ssh", c.targetKind);
    // A shader exists exactly when no error code is expected.
    EXPECT_EQ(shader != nullptr, c.error == 0) << c.lines;
    if (c.error != 0) {
      // Every failing case fails on a '# TYPE MESH' line, hence the fixed text in the expected
      // failure.
      EXPECT_EQ(Errors(), Reported(c.error, "CShader") +
                              Failed("typed.ssh", c.failedLine, "# TYPE MESH") +
                              Reported(6, "CreateShader"))
          << c.lines;
    }
  }
}

TEST_F(ShaderTechniqueTest, EmptyFilesFailAndTechniquesWithoutPassesCompile) {
  Library();
  folder.Write("empty.ssh", "");
  EXPECT_EQ(Compile("empty.ssh"), nullptr);
  // An empty file fails with code 2, followed by the same file and CreateShader reports as a
  // failed technique choice.
  EXPECT_EQ(Errors(), Reported(2, "CShader") + Failed("empty.ssh") + Reported(6, "CreateShader"));

  // The technique holds only a remark, so it compiles with zero passes.
  folder.Write("nopasses.ssh", "; nothing to draw\n" + Technique("; yet\n"));
  CShader* shader = Compile("nopasses.ssh");
  ASSERT_NE(shader, nullptr) << Errors();
  EXPECT_EQ(shader->GetNumberOfPasses(), 0u);
  // Asking for a pass past the end yields null rather than failing.
  EXPECT_EQ(shader->GetPass(0), nullptr);
}

// A technique left open runs to the end of the file: its passes compile.
TEST_F(ShaderTechniqueTest, ATechniqueWithoutItsEndRunsToTheEndOfTheFile) {
  Library();
  const std::pair<const char*, const char*> files[] = {{"open.ssh", ""},
                                                       {"remark.ssh", "; the last line\n"}};
  // The two files differ only in what follows the last pass, so an open technique is accepted
  // whether the file ends right after it or after a remark.
  for (const auto& [name, end] : files) {
    // Cleared each round so the empty-Errors check sees only this compile's messages.
    log.entries.clear();
    folder.Write(name, "BEGINTECHNIQUE TARGET GEFORCEFX\n" + Pass("A", "RENDER\n") +
                           Pass("B", "RENDER\n") + end);
    CShader* shader = Compile(name);
    ASSERT_NE(shader, nullptr) << Errors();
    // Both passes belong to the technique that was never closed.
    ASSERT_EQ(shader->GetNumberOfPasses(), 2u);
    EXPECT_STREQ(shader->GetPass(1)->GetName(), "B");
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(ShaderTechniqueTest, ACompileLogsEachStep) {
  Library(ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCE3);
  // The third technique repeats GEFORCE3 with no passes; the trace lists all three headers, so the
  // search reads the whole file, yet pass A shows the first GeForce3 technique is the one kept.
  folder.Write("logged.ssh", Technique(Pass("A", "RENDER\n"), "GEFORCE3") +
                                 Technique(Pass("B", "RENDER\n"), "RADEON9700") +
                                 Technique("", "GEFORCE3"));
  // Cleared after Library and the write so Infos holds only the compile's own lines.
  log.entries.clear();
  ASSERT_NE(Compile("logged.ssh"), nullptr) << Errors();
  // The path joins the folder and the file name with a backslash, and only the chosen technique's
  // pass is compiled and counted.
  EXPECT_EQ(Infos(), "  - Compiling Shader (logged.ssh)...\n"
                     "    - File Path Is: " + folder.Path() + "\\logged.ssh\n"
                     "    - Looking For Adequate Technique (64)...\n"
                     "      - Implemented Path GeForce3...\n"
                     "      - Implemented Path Radeon9700...\n"
                     "      - Implemented Path GeForce3...\n"
                     "      - Target: 4...\n"
                     "    - 1 Passes\n"
                     "    - Compiling Pass: A\n"
                     "    - 1 Lines\n");
}

// The shader pool of the file system is small: a file left open on any way out of a compile
// would soon make every later compile fail.
TEST_F(ShaderTechniqueTest, TheFileIsClosedOnEveryWayOut) {
  Library();
  folder.Write("empty.ssh", "");
  // Each failing file stops the compile at a different point: an empty file, a SCENE type line, a
  // GEFORCE6800 target, and a SETVIEWPORT line inside the pass.
  folder.Write("typed.ssh", "# TYPE SCENE\n" + Technique(Pass("MAIN", "RENDER\n")));
  folder.Write("nothing.ssh", Technique(Pass("MAIN", "RENDER\n"), "GEFORCE6800"));
  folder.Write("badpass.ssh", Technique(Pass("MAIN", "SETVIEWPORT\n")));
  folder.Write("good.ssh", Technique(Pass("MAIN", "RENDER\n")));
  // Every failure is repeated twenty times, so a path that left its file open would show up as
  // later compiles failing, good.ssh among them.
  for (int round = 0; round < 20; ++round)
    for (const char* file : {"empty.ssh", "typed.ssh", "nothing.ssh", "badpass.ssh"})
      ASSERT_EQ(Compile(file), nullptr) << file;
  EXPECT_NE(Compile("good.ssh"), nullptr);
  // The file system's report of a full shader pool must not have appeared during any of these
  // compiles.
  EXPECT_EQ(Errors().find("All Shader VFS Are Opened"), std::string::npos);
}

}  // namespace
