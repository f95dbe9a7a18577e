// Pixel programs the platform cannot translate, named by a shader line: the pixel-shader bank
// refuses them, so the shader file is refused with its file and line, the platform says why, and
// nothing ends the process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProcessExitCatcher.h"
#include "RealBanksBench.h"
#include "RecordingAllocator.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "ZKDXGlobals.h"
#include "shaders/Shader.h"
#include "shaders/ShaderLibrary.h"
#include "vfs/VirtualFileSystem.h"

namespace {

TEST(UntranslatedProgram, TheShaderIsRefusedNamingTheProgramTheFileAndTheLine) {
  struct Case {
    const char* file;
    const char* program;
    const char* reason;
    // The error line gives this name under psh with a backslash, while `file` is written in upper
    // case.
    const char* bankName;  // the bank keeps names in lower case
  };
  // Both programs are ps_1_4, and each uses one instruction whose refusal the platform explains on
  // stderr in the case's `reason` text.
  const Case cases[] = {
      {"BUMP.PSH", "ps_1_4\ntexld r0, t0\ntexld r1, t1\nbem r1.rg, r0, r1\nphase\ntexld r1, r1\nmov r0, r1\n",
       "BEM unimplemented", "psh\\bump.psh"},
      {"DEPTH.PSH", "ps_1_4\ntexcrd r5.rgb, t0\ntexdepth r5\nmov r0, c0\n", "TEXDEPTH unimplemented",
       "psh\\depth.psh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Fresh banks, folder and file system for each case keep one case's log lines and files out of
    // the next case's checks.
    RealBanksBench banks;
    TempDir folder;
    WorkingFolderScope workingFolder(folder.Path());
    CRecordingAllocator allocator;
    CVirtualFileSystem vfs(&banks.bench.log, &allocator, nullptr);
    banks.bench.context->pVirtualFileSystem = &vfs;
    CShaderLibrary library(&banks.Renderer(), &banks.bench.log, ZK_SCHEME_RADEON8500, 0, folder.Path().c_str());
    folder.Write(std::string("psh/") + c.file, c.program);
    folder.Write("test.ssh", std::string("BEGINTECHNIQUE TARGET RADEON8500\nBEGINPASS MAIN\nSETPIXELSHADER ") +
                                 c.file + "\nENDPASS\nENDTECHNIQUE\n");
    // With the catcher in place, an exit surfaces as ProcessExited, caught below as a test failure
    // instead of ending the run.
    ProcessExitCatcher catcher;
    // Stderr is captured around the call because the platform's reason goes there, not into the
    // engine log.
    testing::internal::CaptureStderr();
    try {
      EXPECT_EQ(library.CreateShader("test.ssh", nullptr, SHADER_TARGET_MESH, nullptr, 0), nullptr);
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the process ended";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_TRUE(catcher.Boxes().empty());
    const std::string errors = banks.bench.log.TextAt(CEngineLog::kLevelError);
    const std::string refused = std::string("ERROR!!! - Error While Creating Pixel Shader: Can't Create: ") +
                                c.bankName + "\n(D3DERR_INVALIDCALL";
    // rfind at position 0 checks that the error text begins with the refusal, matching only the
    // opening of the D3DERR_INVALIDCALL text.
    EXPECT_EQ(errors.rfind(refused, 0), 0u) << errors;
    // Error 29's wording comes from GetShaderErrorText, so the check follows that table instead of
    // spelling the message out.
    const std::string named = std::string("ERROR! - ") + GetShaderErrorText(29) +
                              "\n        Sent By: CShaderProgramSetPixelShader::CShaderProgramSetPixelShader\n"
                              "ERROR!!! - Can't Compile Shader File test.ssh, Line 3: SETPIXELSHADER " +
                              c.file + "\n";
    EXPECT_NE(errors.find(named), std::string::npos) << errors;
  }
}

}  // namespace
