// The shader library: the error table and its reporter, the bank that shares compiled shaders,
// recompiling, the nested-mesh stack, where shader files are read from, and the free functions
// that make and hand out the one library.
#include <filesystem>

#include "ProcessExitCatcher.h"
#include "Rar4Writer.h"
#include "ShaderFixture.h"

namespace {

// Fixture that writes two shader files whose names differ only in letter case, each holding one
// pass with a different name, so a test can tell from the pass name which of the two was compiled.
class ShaderLibraryTest : public ShaderFixture {
 protected:
  ShaderLibraryTest() {
    folder.Write("plain.ssh", Technique(Pass("MAIN", "RENDER\n")));
    folder.Write("Plain.ssh", Technique(Pass("OTHER", "RENDER\n")));
  }
};

// Checks the text lookup for listed codes and codes outside the table, then checks that
// ReportError returns 1 and logs one error entry.
TEST_F(ShaderLibraryTest, ErrorTextsAndTheReporter) {
  struct Case {
    UINT code;
    const char* text;
  };
  // Every known text begins with its code in parentheses. Codes 37 and 99 fall between the known
  // 36 and 100 yet still get "Unknown Error", so the table has gaps and is not one continuous
  // range.
  const Case cases[] = {
      {1, "(1) Can't Open Shader File, Check If The File Exists Or Its Directory Is Correct ie. "
          "s:\\!!Shaders"},
      {17, "(17) Not Implemented Yet"},
      {33, "(33) Wrong Shader Parent, Check #TYPE Value"},
      {36, "(36) Not Enuff Capabilities To Execute The Command (ie trying to run pixel shader on "
           "GF2 class card)"},
      {100, "(100) Can't Use \"Render\" In Surface Shader"},
      {256, "(256) Implementation Error"},
      {0, "Unknown Error"},
      {37, "Unknown Error"},
      {99, "Unknown Error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(GetShaderErrorText(c.code), c.text) << c.code;

  // Library() makes the library, which logs its initializing line first; that is why the report is
  // the second entry.
  EXPECT_EQ(Library().ReportError(24, "CShaderVariable"), 1u);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].text, "- Initializing ZeKorb Shader Library [128 Free Entries]\n");
  EXPECT_EQ(log.entries[1].level, CEngineLog::kLevelError);
  // An error entry is "ERROR! - ", then the code's text, a newline, then the sender on an indented
  // "Sent By:" line.
  EXPECT_EQ(log.entries[1].text,
            "ERROR! - (24) Multiple Definition\n        Sent By: CShaderVariable\n");
}

TEST_F(ShaderLibraryTest, TheBankSharesShadersByFileNameAndParameterNames) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* second;
    Names first, then;
    bool shared;
  };
  // Parameter names count as a set: order does not matter, but an extra name, a different name, or
  // "AB" against "A" makes a new shader. "Plain.ssh" is compiled anew, so file names are compared
  // with case.
  const Case cases[] = {
      {"plain.ssh", {}, {}, true},
      {"plain.ssh", {"A", "B"}, {"B", "A"}, true},
      {"plain.ssh", {"A"}, {"A", "B"}, false},
      {"plain.ssh", {"A", "B"}, {"A", "C"}, false},
      {"plain.ssh", {"AB"}, {"A"}, false},
      {"Plain.ssh", {}, {}, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh library, so the shader count is 1 when the second call shares
    // and 2 when it compiles.
    Library();
    CShader* first = Compile("plain.ssh", SHADER_TARGET_MESH, c.first);
    ASSERT_NE(first, nullptr) << Errors();
    // Clearing the log leaves Infos() holding only what the second compile logged.
    log.entries.clear();
    CShader* second = Compile(c.second, SHADER_TARGET_MESH, c.then);
    ASSERT_NE(second, nullptr) << Errors();
    EXPECT_EQ(first == second, c.shared) << c.second;
    EXPECT_EQ(library->GetNumberOfShaders(), c.shared ? 1u : 2u);
    const bool fromBank =
        Infos().find(std::string("  - Loading Shader From Bank ( ") + c.second + " )\n") !=
        std::string::npos;
    EXPECT_EQ(fromBank, c.shared) << Infos();
  }

  // Values play no part; the parameters are logged in the order given.
  Library();
  // Two parameter arrays with the same name "A" but values 1 and 2.
  ShaderParameter one[1] = {{1, 0, "A"}}, two[1] = {{2, 0, "A"}};
  CShader* shader = library->CreateShader("plain.ssh", nullptr, SHADER_TARGET_MESH, one, 1);
  log.entries.clear();
  // The second call with value 2 gets the first shader back, and that shader keeps value 1. Values
  // are neither compared nor copied over.
  EXPECT_EQ(library->CreateShader("plain.ssh", nullptr, SHADER_TARGET_MESH, two, 1), shader);
  EXPECT_EQ(Infos(), "  - Parameter 0: A\n  - Loading Shader From Bank ( plain.ssh )\n");
  EXPECT_EQ(shader->GetParameters()[0].dwValue, 1u);
}

// A missing file, a name that is too long, and a full bank each make CreateShader return null.
TEST_F(ShaderLibraryTest, AFailedCompileLeavesTheBankAsItWasAndAFullBankRefusesMore) {
  Library();
  // A missing file gives three reports in order: code 1 from CShader, then the file name, then
  // code 6 from CreateShader.
  EXPECT_EQ(Compile("missing.ssh"), nullptr);
  // The file that could not be opened is named after the report, without a line.
  EXPECT_EQ(Errors(), Reported(1, "CShader") + Failed("missing.ssh") + Reported(6, "CreateShader"));
  EXPECT_EQ(library->GetNumberOfShaders(), 0u);
  EXPECT_EQ(Compile(std::string(256, 'x').c_str()), nullptr);  // longer than the name field

  // Fills every slot with a distinct shader, each differing only by its parameter name, so none of
  // them is shared.
  for (UINT i = 0; i < CShaderLibrary::kBankSize; ++i)
    ASSERT_NE(Compile("plain.ssh", SHADER_TARGET_MESH, {"P" + std::to_string(i)}), nullptr);
  log.entries.clear();
  // One more distinct shader is refused with only the code 6 report from CreateShader.
  EXPECT_EQ(Compile("plain.ssh", SHADER_TARGET_MESH, {"ONE_TOO_MANY"}), nullptr);
  EXPECT_EQ(Errors(), Reported(6, "CreateShader"));
  // P7 is already in the bank, so a full bank still hands out shaders it holds and refuses only
  // new ones.
  EXPECT_NE(Compile("plain.ssh", SHADER_TARGET_MESH, {"P7"}), nullptr);  // still shared
}

TEST_F(ShaderLibraryTest, UpdateRecompilesTheFirstShaderOfThatNameFromItsFile) {
  Library();
  CShader* shader = Compile("plain.ssh");
  ASSERT_NE(shader, nullptr);
  // The file is rewritten with two passes, the second holding two lines, so the recompile shows on
  // the same CShader object.
  folder.Write("plain.ssh", Technique(Pass("A", "RENDER\n") + Pass("B", "RENDER\nRENDER\n")));
  log.entries.clear();
  // Returns 1, and the pointer taken before now has the new passes, so the shader is rebuilt in
  // place.
  EXPECT_EQ(library->UpdateShader("plain.ssh"), 1u);
  ASSERT_EQ(shader->GetNumberOfPasses(), 2u);
  EXPECT_STREQ(shader->GetPass(1)->GetName(), "B");
  EXPECT_EQ(shader->GetPass(1)->GetNumberOfLines(), 2u);
  EXPECT_EQ(Infos().rfind("- Updating Shader: plain.ssh\n  - Updating Shader...\n", 0), 0u)
      << Infos();

  log.entries.clear();
  // An upper-case name matches no shader: the call returns 0, logs only its header line and leaves
  // the shader untouched.
  EXPECT_EQ(library->UpdateShader("PLAIN.SSH"), 0u);
  EXPECT_EQ(Infos(), "- Updating Shader: PLAIN.SSH\n");
  EXPECT_EQ(shader->GetNumberOfPasses(), 2u);

  // A file that no longer compiles leaves the shader without passes.
  folder.Write("plain.ssh", Technique(Pass("A", "SETVIEWPORT\n")));
  EXPECT_EQ(library->UpdateShader("plain.ssh"), 0u);
  EXPECT_EQ(shader->GetNumberOfPasses(), 0u);
  // Asking for a pass past the last one returns null.
  EXPECT_EQ(shader->GetPass(0), nullptr);
}

TEST_F(ShaderLibraryTest, TheNestedMeshStackHolds256Meshes) {
  Library();
  // The test needs only distinct addresses, one more than the stack holds; no mesh is constructed.
  static char meshes[CShaderLibrary::kNestedMeshes + 1];
  auto mesh = [](int i) { return reinterpret_cast<CMesh*>(&meshes[i]); };
  // Each push returns the slot it took, from 0 up to 255.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(library->PushNestedMesh(mesh(i)), i);
  log.entries.clear();
  // The 257th push returns -1 with a warning and is not recorded.
  EXPECT_EQ(library->PushNestedMesh(mesh(256)), -1);
  EXPECT_EQ(library->IsNestedMesh(mesh(256)), 0u);
  // Popping 254 while 255 is on top fails with a warning and leaves the stack as it was; only the
  // top entry can be removed.
  library->PopNestedMesh(mesh(254));
  EXPECT_EQ(Errors(),
            "WARNING!!! - ShaderLib: Nested Meshes Stack Exceeded\n"
            "WARNING!!! - ShaderLib: Can't Remove Nested Mesh, Incorrect Pointers\n");
  EXPECT_EQ(library->IsNestedMesh(mesh(255)), 1u);
  library->PopNestedMesh(mesh(255));
  EXPECT_EQ(library->IsNestedMesh(mesh(255)), 0u);
  EXPECT_EQ(library->IsNestedMesh(mesh(0)), 1u);
  // Slot 255, freed by the pop, is taken by the next push.
  EXPECT_EQ(library->PushNestedMesh(mesh(256)), 255);
}

// A file in the shader folder is read ahead of the archive's copy, so that a loose copy can be
// changed without packing; what the folder lacks still comes from the archive.
TEST_F(ShaderLibraryTest, TheShaderFolderComesBeforeTheShaderDisk) {
  folder.Write("PerVertex/surface.ssh", Technique(Pass("LOOSE", "RENDER\n")));
  folder.Write("PerVertex/both.ssh", Technique(Pass("LOOSE", "RENDER\n")));
  folder.Write("shaders.zkr",
               Rar4Writer()
                   .Add("pervertex\\mesh.ssh", Technique(Pass("PACKED", "RENDER\n")))
                   .Add("pervertex\\both.ssh", Technique(Pass("PACKED", "RENDER\n")))
                   .Bytes());
  // Registers the archive as the shader disk; 0 means it was added.
  ASSERT_EQ(vfs.AddVirtualDisk((folder / "shaders.zkr").c_str(), VFS_DISK_SHADER, 0, 0, nullptr),
            0u);
  Library();
  CShader* packed = Compile("PerVertex\\mesh.ssh");
  ASSERT_NE(packed, nullptr) << Errors();
  EXPECT_STREQ(packed->GetPass(0)->GetName(), "PACKED");
  // A file read from the archive logs no path line. Loose files log their full path, with
  // backslashes after the folder.
  EXPECT_EQ(Infos().find("File Path Is"), std::string::npos);
  for (const char* name : {"surface.ssh", "both.ssh"}) {
    SCOPED_TRACE(name);
    CShader* loose = Compile((std::string("PerVertex\\") + name).c_str());
    ASSERT_NE(loose, nullptr) << Errors();
    EXPECT_STREQ(loose->GetPass(0)->GetName(), "LOOSE");
    EXPECT_NE(Infos().find("    - File Path Is: " + folder.Path() + "\\PerVertex\\" + name + "\n"),
              std::string::npos);
  }
}

// Shader files copied into the folder without the archive's folders are never read: the first
// file looked for that the folder holds elsewhere, while it has supplied none, makes it say so,
// once. A folder that supplies a file, or holds nothing of the name, says nothing.
TEST_F(ShaderLibraryTest, AShaderFolderFilledWithoutItsFoldersSaysSoOnce) {
  const std::string packed = Technique(Pass("PACKED", "RENDER\n"));
  folder.Write("shaders.zkr", Rar4Writer()
                                  .Add("pervertex\\surface.ssh", packed)
                                  .Add("pervertex\\mesh.ssh", packed)
                                  .Add("pervertex\\other.ssh", packed)
                                  .Bytes());
  // The archive holds all three files asked for below. The loose layouts are: flat with no
  // PerVertex folder, an extra "shaders" level, surface.ssh correctly placed, and no shader files
  // at all.
  ASSERT_EQ(vfs.AddVirtualDisk((folder / "shaders.zkr").c_str(), VFS_DISK_SHADER, 0, 0, nullptr), 0u);
  const std::string loose = Technique(Pass("LOOSE", "RENDER\n"));
  folder.Write("flat/surface.ssh", loose);
  folder.Write("flat/mesh.ssh", loose);
  folder.Write("nested/shaders/PerVertex/surface.ssh", loose);
  folder.Write("placed/PerVertex/surface.ssh", loose);
  folder.Write("placed/mesh.ssh", loose);
  folder.Write("unrelated/notes.txt", "");
  struct Case {
    const char* folder;
    std::string warning;  // empty: none
  };
  const std::string flat = folder.Path() + "/flat", nested = folder.Path() + "/nested";
  const Case cases[] = {
      {"flat", "WARNING! - Shader Folder " + flat + " Holds None Of The Files The Engine Looks For: It Has "
                   "surface.ssh, The Engine Looks For " + flat + "\\PerVertex\\surface.ssh (Loose Shader Files "
                   "Keep Their Folders)\n"},
      {"nested", "WARNING! - Shader Folder " + nested + " Holds None Of The Files The Engine Looks For: It Has "
                     "shaders\\PerVertex\\surface.ssh, The Engine Looks For " + nested +
                     "\\PerVertex\\surface.ssh (Loose Shader Files Keep Their Folders)\n"},
      // It supplies PerVertex\surface.ssh first; its mesh.ssh lying loose is someone's choice.
      {"placed", ""},
      {"unrelated", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    log.entries.clear();
    // Each case gets its own library rooted at one subfolder. All four lookups succeed, from the
    // archive where the folder lacks the file. surface.ssh is asked for twice, but at most one
    // warning appears.
    CShaderLibrary own(&renderer, &log, ZK_SCHEME_GEFORCEFX, kEverySchemeBelowFX,
                       (folder.Path() + "/" + c.folder).c_str(), lines);
    for (const char* name : {"PerVertex\\surface.ssh", "PerVertex\\mesh.ssh", "PerVertex\\other.ssh",
                             "PerVertex\\surface.ssh"})
      EXPECT_NE(own.CreateShader(name, nullptr, SHADER_TARGET_MESH, nullptr, 0), nullptr) << Errors();
    EXPECT_EQ(Errors(), c.warning);
  }
}

TEST_F(ShaderLibraryTest, TheOneLibraryIsMadeOnceAndHandedOutAfterwards) {
  ProcessExitCatcher exits;
  // Asking for the bank before any library exists ends the process, caught here as ProcessExited.
  EXPECT_THROW(GetShaderBankInterface(), ProcessExited);
  CShaderLibrary* made = GetShaderLibInterface(&renderer, &log, ZK_SCHEME_GEFORCE4, 14, "dir");
  ASSERT_NE(made, nullptr);
  // Once made, later calls ignore their arguments and return the same library.
  EXPECT_EQ(GetShaderLibInterface(nullptr, nullptr, 0, 0, nullptr), made);
  EXPECT_EQ(GetShaderBankInterface(), made);
  EXPECT_STREQ(made->GetShaderDirectory(), "dir");
  EXPECT_THROW(CreateShaderLibrary(&renderer, &log, 0, 0, "dir"), ProcessExited);
  // Deleting the library clears the single instance, so the bank accessor ends the process again.
  delete made;
  EXPECT_THROW(GetShaderBankInterface(), ProcessExited);
  const std::vector<ZkTestMessageBox> boxes = exits.Boxes();
  // Three boxes are recorded; the third repeats the first case.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Error In Shader Bank Interface");
  EXPECT_EQ(boxes[0].text, "Hasn't Been Initialized");
  EXPECT_EQ(boxes[1].caption, "Error While Initializing ShaderLibrary");
  EXPECT_EQ(boxes[1].text, "Already Initialized");
}

}  // namespace
