// The vertex- and pixel-shader banks on the null back end over program files the tests write:
// reuse, where the source comes from, the macro lists, input checks, setting, reset and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProcessExitCatcher.h"
#include "RecordingAllocator.h"
#include "RecordingVertexInputs.h"
#include "RendererTestBench.h"
#include "TempDir.h"
#include "ZkzWriter.h"
#include "core/Profiler.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "d3d/PixelShaderBank.h"
#include "d3d/VertexShaderBank.h"
#include "vfs/VirtualFileSystem.h"

namespace {

// Declares one input, the position with usage index 0, so a shader made from it logs one input
// register; the failure cases also feed it to the pixel bank as the wrong kind of program.
const char kPositionOnly[] = "vs_1_1\ndcl_position v0\nmov oPos, v0\n";
// Reads only a constant and declares no input, so its shader logs zero input registers and can be
// set without any declaration. Its input count tells it apart from kPositionOnly when two copies
// of one file exist.
const char kNoInputs[] = "vs_1_1\nmov oPos, c0\n";
// Declares three inputs (position 0, texture coordinate 1, normal 0); the setting test expects
// them logged in this order and sets the shader only when all three are supplied.
const char kPositionAndTexture[] = "vs_1_1\ndcl_position v0\ndcl_texcoord1 v1\ndcl_normal v2\nmov oPos, v0\nmov oT0, v1\nadd oT1, v2, c0\n";
const char kPixelAssembly[] = "ps_2_0\nmov oC0, c0\n";
// Both high-level sources name their entry point main; only kPixelHlsl gets the macro checks put
// in front of it.
const char kVertexHlsl[] = "float4 main(float4 p : POSITION) : POSITION { return p; }\n";
const char kPixelHlsl[] = "float4 main() : COLOR { return float4(1, 0, 0, 1); }\n";

// Builds a parameter with an optional dynamic id; the struct starts zeroed so a shorter name stays
// terminated.
ShaderParameter Parameter(const char* name, DWORD value, DWORD dynamic = 0) {
  ShaderParameter parameter = {};
  parameter.dwValue = value;
  parameter.dwDynamicID = dynamic;
  // Copies at most the field's size: a name that fills the field or is longer is cut to it with no
  // terminating zero.
  memcpy(parameter.szParameterName, name, std::min(strlen(name), sizeof parameter.szParameterName));
  return parameter;
}

// A renderer with its null-back-end device and both real banks over `shaders` as the shaders
// directory.
class ShaderBench {
 public:
  // The pixel bank alone takes the settings, which feed the per-card macros. Members are built in
  // declaration order, so the bench and the temporary directory exist before the banks are built
  // over them, and destroyed in reverse, so the banks go before the bench's renderer.
  explicit ShaderBench(CSettings* settings = nullptr, ZkTestD3DBackend backend = ZK_D3D_BACKEND_NULL)
      : bench(backend) {
    bench.context->pProfiler = &profiler;
    vertex = std::make_unique<CVertexShaderBank>(&inputs, bench.renderer.get(), &bench.log, shaders.Path().c_str());
    pixel = std::make_unique<CPixelShaderBank>(bench.renderer.get(), &bench.log, shaders.Path().c_str(), settings);
    // The renderer gets the bench's own render-target, buffer and texture banks together with the
    // two real shader banks.
    CD3D9Renderer::Banks banks;
    banks.pRenderTargets = &bench.renderTargets;
    banks.pIndexBuffers = &bench.indexBuffers;
    banks.pVertexBuffers = &bench.vertexBuffers;
    banks.pTextures = &bench.textures;
    banks.pVertexShaders = vertex.get();
    banks.pPixelShaders = pixel.get();
    bench.renderer->SetBanks(banks);
    // Matches kPositionOnly, so a shader made from it can be set without further setup; the calls
    // made while building are forgotten so each test starts with an empty call log.
    inputs.supplied = {{D3DDECLUSAGE_POSITION, 0}};
    bench.ForgetCalls();
  }

  // Counts device calls of one method through the back end's counter, here the shader creations in
  // the reuse test.
  static size_t Count(const char* method) { return ZkTestD3DCountCalls(method); }

  RendererTestBench bench;
  CProfiler profiler;
  TempDir shaders;
  RecordingVertexInputs inputs;
  std::unique_ptr<CVertexShaderBank> vertex;
  std::unique_ptr<CPixelShaderBank> pixel;
};

// --- reuse ---

struct ReuseCase {
  // The two steps make a shader each and return it as void*, so vertex and pixel cases share one
  // type; reused says whether the second must return the first one's pointer.
  const char* name;
  std::function<void*(ShaderBench&)> first;
  std::function<void*(ShaderBench&)> second;
  bool reused;
};

TEST(ShaderBank, ReusesAShaderOnlyForTheSameNameAndParameters) {
  // ba holds the same parameters as ab reordered, a2 changes A's value, and in longer the first
  // name AA begins with A.
  ShaderParameter ab[] = {Parameter("A", 1), Parameter("B", 2)};
  ShaderParameter ba[] = {Parameter("B", 2), Parameter("A", 1)};
  ShaderParameter a2[] = {Parameter("A", 2), Parameter("B", 2)};
  ShaderParameter longer[] = {Parameter("AA", 1), Parameter("B", 2)};
  // Each helper passes a count of 2 with parameters and 0 without; the high-level form also takes
  // the profile vs_2_0.
  auto vsAsm = [](const char* file, ShaderParameter* p) {
    return [=](ShaderBench& s) -> void* { return s.vertex->CreateShader(file, p, p ? 2 : 0); };
  };
  auto vsHlsl = [](const char* file, ShaderParameter* p) {
    return [=](ShaderBench& s) -> void* { return s.vertex->CreateShader(file, "vs_2_0", p, p ? 2 : 0); };
  };
  auto psAsm = [](const char* file, ShaderParameter* p) {
    return [=](ShaderBench& s) -> void* { return s.pixel->CreateShader(file, p, p ? 2 : 0); };
  };
  // The rules checked: names match without regard to case; high-level requests match whatever the
  // parameter order, assembly ones do not; a pixel assembly request ignores the values while
  // vertex assembly and high-level ones do not; names must match whole.
  const ReuseCase cases[] = {
      {"equal", vsAsm("vsh\\Plain.vsh", ab), vsAsm("VSH\\plain.VSH", ab), true},
      {"HLSL reordered", vsHlsl("vsh\\plain.vhl", ab), vsHlsl("vsh\\plain.vhl", ba), true},
      {"assembly reordered", vsAsm("vsh\\plain.vsh", ab), vsAsm("vsh\\plain.vsh", ba), false},
      {"pixel assembly, another value", psAsm("psh\\plain.psh", ab), psAsm("psh\\plain.psh", a2), true},
      {"vertex assembly, another value", vsAsm("vsh\\plain.vsh", ab), vsAsm("vsh\\plain.vsh", a2), false},
      {"HLSL, another value", vsHlsl("vsh\\plain.vhl", ab), vsHlsl("vsh\\plain.vhl", a2), false},
      {"a name that begins with another", vsAsm("vsh\\plain.vsh", ab), vsAsm("vsh\\plain.vsh", longer), false},
      {"a stored name extending the request", vsAsm("vsh\\plain.vsh2", nullptr), vsAsm("vsh\\plain.vsh", nullptr),
       false},
  };
  // Each case gets a fresh bench, so the creation counter and the log hold only that case's work,
  // and all four files are written so every step finds its program.
  for (const ReuseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderBench s;
    s.shaders.Write("vsh/plain.vsh", kPositionOnly);
    s.shaders.Write("vsh/plain.vsh2", kPositionOnly);
    s.shaders.Write("vsh/plain.vhl", kVertexHlsl);
    s.shaders.Write("psh/plain.psh", kPixelAssembly);
    void* first = c.first(s);
    // The log is cleared between the two requests, so the check below sees only the second
    // request's lines.
    s.bench.log.entries.clear();
    void* second = c.second(s);
    EXPECT_EQ(first == second, c.reused);
    // A reused shader means one device creation, a new one two.
    EXPECT_EQ(s.Count("CreateVertexShader") + s.Count("CreatePixelShader"), c.reused ? 1u : 2u);
    const std::string info = s.bench.log.TextAt(CEngineLog::kLevelInfo);
    // Reuse is logged with either of two texts; one of them must appear exactly when the pointer
    // was reused.
    EXPECT_EQ(info.find("Already Exists!") != std::string::npos || info.find("Loading Shader From Bank") != std::string::npos,
              c.reused)
        << info;
  }
  // A reused pixel shader keeps the values it was made with.
  ShaderBench s;
  s.shaders.Write("psh/plain.psh", kPixelAssembly);
  // The second request differs only in A's value, which the pixel bank ignores, so it gets the
  // first shader, whose parameter 0 still holds 1 and not a2's 2.
  CPixelShaderInterface* made = s.pixel->CreateShader("psh\\plain.psh", ab, 2);
  EXPECT_EQ(s.pixel->CreateShader("psh\\plain.psh", a2, 2), made);
  EXPECT_EQ(made->GetShaderParameter(0)->dwValue, 1u);
}

TEST(ShaderBank, LogsTheRequestAndTheShaderItMade) {
  ShaderBench s;
  s.shaders.Write("vsh/plain.vsh", kPositionOnly);
  ShaderParameter parameters[] = {Parameter("LIGHTS", 3, 1), Parameter("FULL", 7)};
  // This name fills its whole field with no terminator; the expected log line carries 56 of these
  // letters, so the log must stop at the field's end.
  memset(parameters[1].szParameterName, 'N', sizeof parameters[1].szParameterName);  // no terminator
  // Asked in upper case, the shader's stored name comes back in lower case.
  CVertexShaderInterface* shader = s.vertex->CreateShader("VSH\\Plain.VSH", parameters, 2);
  EXPECT_STREQ(shader->GetShaderName(), "vsh\\plain.vsh");
  const std::string info = s.bench.log.TextAt(CEngineLog::kLevelInfo);
  const std::string expected = "- Creating vsh\\plain.vsh Vertex Shader With Parameters:\n"
                               "  - LIGHTS, Value: 3, Dynamic: TRUE\n"
                               "  - " + std::string(56, 'N') + ", Value: 7, Dynamic: FALSE\n";
  // rfind at position 0 checks that the log begins with the request lines; a dynamic id of 1
  // prints TRUE and 0 prints FALSE.
  EXPECT_EQ(info.rfind(expected, 0), 0u) << info;
  // The input count is printed as 1 (1) for kPositionOnly's single position input.
  EXPECT_NE(info.find("  - Vertex Shader vsh\\plain.vsh Successfully Created\n"
                      "    - Number Of Input Registers: 1 (1)\n"
                      "    - Vertex Shader Input Registers:\n"
                      "      - D3DDECLUSAGE_POSITION, 0\n"
                      "  - Number Of Vertex Shaders: 1\n"),
            std::string::npos)
      << info;
  EXPECT_EQ(shader->GetNumberOfShaderParameters(), 2u);
  EXPECT_EQ(shader->GetShaderParameter(1)->dwValue, 7u);
  // Index 2 is past the two parameters: it returns null and logs the error checked next.
  EXPECT_EQ(shader->GetShaderParameter(2), nullptr);
  EXPECT_EQ(s.bench.Errors(),
            "ERROR!!! - Trying To Get Vertex Shader Parameter Using Index Exceeding The Number Of All Parameters\n");
}

// Each bank and its shaders write under the bank's own source name, the reuse and parameter
// errors included.
TEST(ShaderBank, EachBankLogsUnderItsOwnSourceName) {
  // Each bank makes one program twice, taking the reuse path, then asks a shader with no
  // parameters for parameter 0, which logs an error; every entry, info and error alike, must carry
  // the bank's source name.
  const struct {
    const char* bank;
    std::function<void(ShaderBench&)> use;
    const char* source;
  } cases[] = {
      {"vertex",
       [](ShaderBench& s) {
         s.vertex->CreateShader("vsh\\plain.vsh", nullptr, 0);
         s.vertex->CreateShader("vsh\\plain.vsh", nullptr, 0)->GetShaderParameter(0);
       },
       ".\\Sources\\D3DVertexShader"},
      {"pixel",
       [](ShaderBench& s) {
         s.pixel->CreateShader("psh\\plain.phl", "ps_2_0", nullptr, 0);
         s.pixel->CreateShader("psh\\plain.phl", "ps_2_0", nullptr, 0)->GetShaderParameter(0);
       },
       ".\\Sources\\D3DPixelShader"},
  };
  for (const auto& c : cases) {
    ShaderBench s;
    s.shaders.Write("vsh/plain.vsh", kPositionOnly);
    s.shaders.Write("psh/plain.phl", kPixelHlsl);
    c.use(s);
    ASSERT_FALSE(s.bench.log.entries.empty()) << c.bank;
    // A non-empty error text shows the parameter error was logged, so errors are covered by the
    // source check too.
    EXPECT_FALSE(s.bench.Errors().empty()) << c.bank;
    for (const CRecordingEngineLog::Entry& entry : s.bench.log.entries)
      EXPECT_EQ(entry.source, c.source) << c.bank << ": " << entry.text;
  }
}

// --- where the source comes from ---

// A program in the shaders directory is read ahead of the archive's copy of it.
TEST(ShaderBank, FindsFilesUnderTheShadersDirectoryThenInTheShaderArchive) {
  // Runs once with the bench's shaders directory and once with a vertex bank built over no
  // directory at all.
  for (bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "shaders directory" : "none");
    TempDir working;
    ShaderBench s;
    s.vertex = std::make_unique<CVertexShaderBank>(&s.inputs, s.bench.renderer.get(), &s.bench.log,
                                                   directory ? s.shaders.Path().c_str() : nullptr);
    // loose.vsh exists only on disk; without a directory the request gives its full path.
    s.shaders.Write("vsh/loose.vsh", kNoInputs);
    // Without a directory a name is taken as it stands: from where the engine runs, here.
    const std::string loose = directory ? "vsh\\loose.vsh" : s.shaders.Path() + "/vsh/loose.vsh";
    EXPECT_NE(s.vertex->CreateShader(loose.c_str(), nullptr, 0), nullptr);

    CRecordingAllocator allocator;
    CVirtualFileSystem files(&s.bench.log, &allocator, nullptr);
    // The archive's copies are kPositionOnly while the disk's both.vsh is kNoInputs, so the input
    // count of a made shader shows which copy was compiled.
    ZkzWriter()
        .Add("vsh\\packed.vsh", kPositionOnly)
        .Add("vsh\\both.vsh", kPositionOnly)
        .Write(working / "shaders.zkz");
    s.shaders.Write("vsh/both.vsh", kNoInputs);
    // The archive is registered as the shader disk; the test expects 0 back from the call.
    ASSERT_EQ(files.AddVirtualDisk((working / "shaders.zkz").c_str(), VFS_DISK_SHADER, 0, 0, nullptr), 0u);
    s.bench.context->pVirtualFileSystem = &files;
    // Asked in mixed case, the archive member stored in lower case is still found.
    CVertexShaderInterface* packed = s.vertex->CreateShader("VSH\\Packed.vsh", nullptr, 0);
    EXPECT_EQ(packed->GetNumberOfInputRegisters(), 1u) << "the archive's member was compiled";
    // Without a directory "vsh\\both.vsh" names no file where the engine runs.
    CVertexShaderInterface* both = s.vertex->CreateShader("vsh\\both.vsh", nullptr, 0);
    // With a directory the disk copy (0 inputs) wins over the archive; without one the name finds
    // no file on disk and the archive copy (1 input) is used.
    EXPECT_EQ(both->GetNumberOfInputRegisters(), directory ? 0u : 1u);
    // The file system is a local of this iteration, so it is unhooked from the context before it
    // is shut down.
    s.bench.context->pVirtualFileSystem = nullptr;
    files.Deinitialize();
  }
}

// Every program read from the shaders directory is named in the log as the shader files are, so
// a changed copy can be seen to be read; one from the archive is not.
TEST(ShaderBank, NamesEachProgramReadFromTheShadersDirectory) {
  TempDir working;
  ShaderBench s;
  CRecordingAllocator allocator;
  CVirtualFileSystem files(&s.bench.log, &allocator, nullptr);
  ZkzWriter().Add("psh\\packed.psh", kPixelAssembly).Write(working / "shaders.zkz");
  ASSERT_EQ(files.AddVirtualDisk((working / "shaders.zkz").c_str(), VFS_DISK_SHADER, 0, 0, nullptr), 0u);
  s.bench.context->pVirtualFileSystem = &files;
  s.shaders.Write("psh/texture.psh", kPixelAssembly);
  s.shaders.Write("vsh/loose.vhl", kVertexHlsl);
  EXPECT_NE(s.pixel->CreateShader("psh\\texture.psh", nullptr, 0), nullptr);
  EXPECT_NE(s.vertex->CreateShader("vsh\\loose.vhl", "vs_2_0", nullptr, 0), nullptr);
  EXPECT_NE(s.pixel->CreateShader("psh\\packed.psh", nullptr, 0), nullptr);
  const std::string info = s.bench.log.TextAt(CEngineLog::kLevelInfo);
  for (const char* name : {"psh\\texture.psh", "vsh\\loose.vhl"}) {
    // The logged path is the directory, a backslash and the requested name.
    const std::string line = "    - File Path Is: " + s.shaders.Path() + "\\" + name + "\n";
    EXPECT_NE(info.find(line), std::string::npos) << info;
    // find and rfind giving the same place means the line appears once.
    EXPECT_EQ(info.find(line), info.rfind(line)) << "named once";
  }
  // Counts every path line in the log; two means the archive's program logged none.
  size_t named = 0;
  for (size_t at = info.find("File Path Is: "); at != std::string::npos; at = info.find("File Path Is: ", at + 1))
    ++named;
  EXPECT_EQ(named, 2u) << "not the archive's program: " << info;
  s.bench.context->pVirtualFileSystem = nullptr;
  files.Deinitialize();
}

// --- the macro lists ---

// High-level pixel source that compiles only when exactly `defined` are defined, each with its
// value.
std::string PixelSourceExpecting(const std::vector<std::pair<std::string, int>>& defined) {
  // For each of these five names, an undefined one adds an #error under #ifdef, and a defined one
  // adds an #error unless it exists with exactly its value, e.g. A with 1 gives "#if !defined(A)
  // || A != 1". Any extra, missing or wrong-valued macro stops the compile.
  const char* all[] = {"A", "B", "FX_PS20_HALFWAY_BUG", "FX_PS20_FAVOUR_SPEED", "R8500_PS14_FAVOUR_SPEED"};
  std::string text;
  for (const char* name : all) {
    auto it = std::find_if(defined.begin(), defined.end(), [&](const auto& d) { return d.first == name; });
    if (it == defined.end())
      text += std::string("#ifdef ") + name + "\n#error " + name + " defined\n#endif\n";
    else
      text += std::string("#if !defined(") + name + ") || " + name + " != " + std::to_string(it->second) +
              "\n#error " + name + " missing\n#endif\n";
  }
  return text + kPixelHlsl;
}

TEST(ShaderBank, HighLevelPixelCompilesGetTheParametersAndThePerCardMacros) {
  struct Case {
    const char* name;
    // Setting names are in lower case and the macros they give in upper case; a text setting
    // yields 0, as the case with one non-number shows.
    std::vector<std::pair<const char*, const char*>> settings;  // value null: a text setting
    std::vector<std::pair<std::string, int>> defined;
  };
  const Case cases[] = {
      {"no setting", {}, {{"A", 1}, {"B", -2}}},
      {"one", {{"r8500_ps14_favour_speed", "5"}}, {{"A", 1}, {"B", -2}, {"R8500_PS14_FAVOUR_SPEED", 5}}},
      {"two, one of them not a number",
       {{"fx_ps20_favour_speed", nullptr}, {"fx_ps20_halfway_bug", "1"}},
       {{"A", 1}, {"B", -2}, {"FX_PS20_HALFWAY_BUG", 1}, {"FX_PS20_FAVOUR_SPEED", 0}}},
      {"three",
       {{"fx_ps20_halfway_bug", "1"}, {"fx_ps20_favour_speed", "2"}, {"r8500_ps14_favour_speed", "3"}},
       {{"A", 1}, {"B", -2}, {"FX_PS20_HALFWAY_BUG", 1}, {"FX_PS20_FAVOUR_SPEED", 2}, {"R8500_PS14_FAVOUR_SPEED", 3}}},
      {"written with a point",
       {{"fx_ps20_halfway_bug", "1.0"}, {"fx_ps20_favour_speed", "2.5"}},
       {{"A", 1}, {"B", -2}, {"FX_PS20_HALFWAY_BUG", 1}, {"FX_PS20_FAVOUR_SPEED", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSettings settings;
    for (const auto& [name, value] : c.settings) {
      CSettingEntry* entry = settings.AddSetting(name);
      if (!value)
        entry->SetString("fast");
      else if (std::strchr(value, '.'))
        entry->SetFloat(static_cast<float>(atof(value)));  // as the override file reads "1.0"
      else
        entry->SetInt(atoi(value));
    }
    // The settings are read only by the pixel bank built in this bench.
    ShaderBench s(&settings);
    s.shaders.Write("psh/macros.phl", PixelSourceExpecting(c.defined));
    ShaderParameter parameters[] = {Parameter("A", 1), Parameter("B", static_cast<DWORD>(-2))};
    // An error that would end the process arrives here as ProcessExited and becomes a test failure
    // carrying the info log.
    ProcessExitCatcher catcher;
    try {
      EXPECT_NE(s.pixel->CreateShader("psh\\macros.phl", "ps_2_0", parameters, 2), nullptr);
    } catch (const ProcessExited&) {
      ADD_FAILURE() << s.bench.log.TextAt(CEngineLog::kLevelInfo);
    }
    // The count line gives only the two shader parameters, yet every defined name is listed under
    // it, in the order of defined: halfway before favour even where the settings were added the
    // other way round.
    std::string names = "  - Number of parameters: 2\n";
    for (const auto& [name, value] : c.defined) names += "    " + name + "\n";
    EXPECT_NE(s.bench.log.TextAt(CEngineLog::kLevelInfo).find(names), std::string::npos);
    // Assembly sees none of them.
    s.shaders.Write("psh/asm.psh", "#ifdef A\n#error A\n#endif\n" + std::string(kPixelAssembly));
    EXPECT_NE(s.pixel->CreateShader("psh\\asm.psh", parameters, 2), nullptr);
  }
}

// --- setting ---

TEST(ShaderBank, SettingAVertexShaderChecksItsInputsEveryTime) {
  ShaderBench s;
  s.shaders.Write("vsh/inputs.vsh", kPositionAndTexture);
  s.shaders.Write("vsh/none.vsh", kNoInputs);
  // The three inputs are logged in the order the program declares them.
  CVertexShaderInterface* reader = s.vertex->CreateShader("vsh\\inputs.vsh", nullptr, 0);
  EXPECT_NE(s.bench.log.TextAt(CEngineLog::kLevelInfo)
                .find("    - Number Of Input Registers: 3 (3)\n    - Vertex Shader Input Registers:\n"
                      "      - D3DDECLUSAGE_POSITION, 0\n      - D3DDECLUSAGE_TEXCOORD, 1\n"
                      "      - D3DDECLUSAGE_NORMAL, 0\n"),
            std::string::npos)
      << s.bench.log.TextAt(CEngineLog::kLevelInfo);
  // A second shader with no inputs logs an empty register list and brings the bank's count to two.
  CVertexShaderInterface* none = s.vertex->CreateShader("vsh\\none.vsh", nullptr, 0);
  EXPECT_NE(s.bench.log.TextAt(CEngineLog::kLevelInfo)
                .find("    - Number Of Input Registers: 0 (0)\n    - Vertex Shader Input Registers:\n"
                      "  - Number Of Vertex Shaders: 2\n"),
            std::string::npos);
  s.bench.ForgetCalls();

  // The declaration lacks the texture coordinates: no shader is set.
  s.inputs.supplied = {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_NORMAL, 0}};
  // none needs no inputs and is set; reader's failed check then sets no shader, which sends a null
  // one to the device.
  none->Set();
  reader->Set();
  EXPECT_EQ(s.bench.Errors(), "ERROR! - Shader Setting Error!!\nIncompatible Input Registers: vsh\\inputs.vsh\n");
  s.inputs.supplied.push_back({D3DDECLUSAGE_TEXCOORD, 1});
  reader->Set();
  reader->Set();
  s.vertex->SetShader(reader);
  // Four questions: the failed set, two sets of the same shader and the bank's SetShader, each
  // checking again even though the shader is already current; none's set asks nothing.
  EXPECT_EQ(s.inputs.questions, 4) << "checked every time";
  s.inputs.declared = false;
  none->Set();  // reads nothing: fine without a declaration
  reader->Set();
  // The same shader set again makes no further call: none, the null after the failure, reader
  // once, none again, and the null after reader fails without a declaration.
  EXPECT_EQ(RendererTestBench::Calls({"SetVertexShader"}).size(), 5u) << "none, null, reader once, none, null";
  s.profiler.EndFrame();
  // One frame's profiler average equals the five device calls.
  EXPECT_EQ(s.profiler.GetAverage(CProfiler::kSetVertexShader), 5u);
  IDirect3DVertexShader9* bound = nullptr;
  s.bench.renderer->GetDevice()->GetVertexShader(&bound);
  // The last set failed, so the device ends with no vertex shader bound.
  EXPECT_EQ(bound, nullptr);
}

TEST(ShaderBank, APixelShaderSetAgainReachesTheDeviceOnceAndAResetSetsNone) {
  ShaderBench s;
  s.shaders.Write("psh/red.psh", kPixelAssembly);
  s.shaders.Write("vsh/plain.vsh", kPositionOnly);
  CPixelShaderInterface* red = s.pixel->CreateShader("psh\\red.psh", nullptr, 0);
  CVertexShaderInterface* plain = s.vertex->CreateShader("vsh\\plain.vsh", nullptr, 0);
  s.bench.ForgetCalls();
  // Three requests for the same pixel shader make one device call, and the vertex set makes the
  // other.
  red->SetShader();
  red->SetShader();
  s.pixel->SetShader(red);
  plain->Set();
  s.profiler.EndFrame();
  EXPECT_EQ(s.profiler.GetAverage(CProfiler::kSetPixelShader), 1u);
  EXPECT_EQ(RendererTestBench::Calls({"SetPixelShader", "SetVertexShader"}).size(), 2u);

  // A reset leaves no shader set, so the first setting after it reaches the device.
  ZkTestD3DLoseDevice();
  s.bench.ForgetCalls();
  ASSERT_EQ(s.bench.renderer->Reset(), 1u);
  red->SetShader();
  plain->Set();
  const std::vector<std::string> calls = RendererTestBench::Calls({"SetPixelShader", "SetVertexShader"});
  ASSERT_GE(calls.size(), 2u);
  // Both shaders were current before the reset, yet each reaches the device again with a non-null
  // pointer.
  EXPECT_EQ(calls[calls.size() - 2].rfind("SetPixelShader(0x", 0), 0u) << calls[calls.size() - 2];
  EXPECT_EQ(calls.back().rfind("SetVertexShader(0x", 0), 0u) << calls.back();
}

TEST(ShaderBank, ReleasingTheDeviceFreesEveryShaderFirst) {
  // The live device object count before anything is made; it must come back to this once the
  // device is released.
  const size_t before = ZkTestD3DLiveObjects();
  ShaderBench s;
  s.shaders.Write("psh/red.psh", kPixelAssembly);
  s.shaders.Write("vsh/plain.vsh", kPositionOnly);
  CPixelShaderInterface* red = s.pixel->CreateShader("psh\\red.psh", nullptr, 0);
  s.vertex->CreateShader("vsh\\plain.vsh", nullptr, 0)->Set();
  red->SetShader();
  // The bench's dynamic index buffer is a device object the shader banks do not hold, so it is
  // released by hand for the count to return.
  s.bench.indexBuffers.dynamicBuffer->Release();
  s.bench.indexBuffers.dynamicBuffer = nullptr;
  s.bench.device.Release();
  s.bench.renderer->ReleaseDevice();
  // Back to the starting count: every shader was freed with the device.
  EXPECT_EQ(ZkTestD3DLiveObjects(), before);
  s.bench.ForgetCalls();
  // After the release, setting a shader makes no device call at all.
  red->SetShader();
  EXPECT_EQ(ZkTestD3DCallCount(), 0u);
}

TEST(ShaderBank, TheRendererBuildsBothBanksOverTheApplicationsShadersDirectory) {
  const size_t before = ZkTestD3DLiveObjects();
  TempDir shaders;
  shaders.Write("vsh/plain.vsh", kNoInputs);
  shaders.Write("psh/red.psh", kPixelAssembly);
  RendererTestBench bench(ZK_D3D_BACKEND_NULL, ShaderModel3Card(), 2, false);
  ApplicationDescriptor descriptor = {};
  // The directory path must outlive the renderer's use of it; the descriptor is hooked in before
  // the device is created.
  descriptor.szShadersDirectory = shaders.Path().c_str();
  bench.context->pDescriptor = &descriptor;
  // Only the buffer banks are given, so the renderer builds both shader banks itself over the
  // application's shaders directory.
  CD3D9Renderer::Banks banks;
  banks.pIndexBuffers = &bench.indexBuffers;
  banks.pVertexBuffers = &bench.vertexBuffers;
  bench.renderer->SetBanks(banks);
  bench.CreateDevice(RendererTestBench::WindowedSettings());

  CVertexShaderInterface* plain =
      bench.renderer->GetVertexShaderStorageInterface()->CreateShader("vsh\\plain.vsh", nullptr, 0);
  CPixelShaderInterface* red = bench.renderer->GetPixelShaderStorageInterface()->CreateShader("psh\\red.psh", nullptr, 0);
  plain->Set();
  red->SetShader();
  ASSERT_EQ(bench.renderer->Reset(), 1u);
  bench.ForgetCalls();
  plain->Set();
  red->SetShader();
  // Both shaders were current before the reset, and each still reaches the device after it.
  EXPECT_EQ(RendererTestBench::Calls({"SetVertexShader", "SetPixelShader"}).size(), 2u) << "none was current";

  bench.indexBuffers.dynamicBuffer->Release();
  bench.indexBuffers.dynamicBuffer = nullptr;
  bench.device.Release();
  bench.renderer->ReleaseDevice();
  EXPECT_EQ(ZkTestD3DLiveObjects(), before);
}

TEST(ShaderBank, APairMadeThroughTheBanksDrawsOnGL) {
  ShaderBench s(nullptr, ZK_D3D_BACKEND_GL);
  // Positions go through as they are; the pixel shader paints green.
  s.shaders.Write("vsh/pass.vsh", kPositionOnly);
  // def sets c0 to opaque green, which mov writes out.
  s.shaders.Write("psh/green.psh", "ps_2_0\ndef c0, 0, 1, 0, 1\nmov oC0, c0\n");
  CVertexShaderInterface* pass = s.vertex->CreateShader("vsh\\pass.vsh", nullptr, 0);
  CPixelShaderInterface* green = s.pixel->CreateShader("psh\\green.psh", nullptr, 0);
  CD3D9Renderer& renderer = *s.bench.renderer;
  IDirect3DDevice9* device = renderer.GetDevice();
  // Three floats per vertex, matching the stride passed to the draw.
  ASSERT_TRUE(SUCCEEDED(device->SetFVF(D3DFVF_XYZ)));
  renderer.ClearBuffers(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0);
  renderer.BeginRendering();
  // Culling is off so the triangle's winding cannot hide it.
  renderer.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  pass->Set();
  green->SetShader();
  // Positions pass through unchanged: the apex is at the top middle and the base along the bottom
  // edge, all at depth 0.5.
  const float triangle[] = {-1, -1, 0.5f, 0, 1, 0.5f, 1, -1, 0.5f};
  ASSERT_TRUE(SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 3 * sizeof(float))));
  renderer.EndRendering();
  const std::vector<D3DCOLOR> pixels = s.bench.device.ReadBackBuffer();
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  // A point below the middle lies inside the triangle and is green; the top-left corner lies
  // outside it and keeps the black clear colour.
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 32, 40), 0x0000FF00)) << std::hex << CD3DTestDevice::At(pixels, 32, 40);
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, 1, 1), 0x00000000)) << std::hex << CD3DTestDevice::At(pixels, 1, 1);
  EXPECT_EQ(s.bench.Errors(), "");
}

// --- failures ---

// A program that cannot be made is refused: the request gets no shader, the bank's texts are
// logged, and nothing ends the process; the bank goes on making the programs it can.
TEST(ShaderBank, EachBanksTableEndsAt2048ShadersAndRefusesTheNext) {
  for (bool pixelBank : {false, true}) {
    SCOPED_TRACE(pixelBank ? "pixel" : "vertex");
    ShaderBench s;
    s.shaders.Write("vsh/plain.vsh", kNoInputs);
    s.shaders.Write("psh/plain.psh", kPixelAssembly);
    // A vertex assembly request with another value is another shader; a pixel one needs another
    // parameter name.
    auto request = [&](DWORD i) -> void* {
      ShaderParameter value = Parameter("N", i);
      if (pixelBank) snprintf(value.szParameterName, sizeof value.szParameterName, "N%u", static_cast<unsigned>(i));
      return pixelBank ? static_cast<void*>(s.pixel->CreateShader("psh\\plain.psh", &value, 1))
                       : static_cast<void*>(s.vertex->CreateShader("vsh\\plain.vsh", &value, 1));
    };
    void* first = request(0);
    // With request 0 this fills entries for 2048 shaders.
    for (DWORD i = 1; i < 2048; ++i) request(i);
    EXPECT_EQ(request(0), first) << "a full table still finds what it holds";
    ProcessExitCatcher catcher;
    try {
      // A new request past the limit returns null, logs the table error, shows no message box and
      // does not end the process.
      EXPECT_EQ(request(5000), nullptr) << "a 2049th shader was made";
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the process ended";
    }
    EXPECT_TRUE(catcher.Boxes().empty());
    EXPECT_EQ(s.bench.Errors(), pixelBank ? "ERROR!!! - Error While Creating Pixel Shader: Not Enuff PS Table Entries\n"
                                          : "ERROR!!! - Error While Creating Vertex Shader: Not Enuff VS Table Entries\n");
  }
}

TEST(ShaderBank, ProgramsThatCannotBeMadeAreRefusedWithTheBanksTexts) {
  struct Case {
    const char* name;
    std::function<void*(ShaderBench&)> create;
    const char* logged;  // in the error log (after the assembler's own messages)
  };
  // 260 characters cannot fit the name field; the logged name still begins with them.
  const std::string longName(260, 'x');
  // Each case fails in its own way: a bad instruction, a file never written, an unknown register,
  // an undefined identifier, or a program of the wrong kind that assembles but that the device
  // refuses with D3DERR_INVALIDCALL.
  const Case cases[] = {
      {"vertex assembly", [](ShaderBench& s) -> void* { return s.vertex->CreateShader("vsh\\bad.vsh", nullptr, 0); },
       "ERROR!!! - Error While Creating Shader: Can't Compile (ASM) VS: vsh\\bad.vsh ("},
      {"vertex HLSL, missing file",
       [](ShaderBench& s) -> void* { return s.vertex->CreateShader("vsh\\missing.vhl", "vs_2_0", nullptr, 0); },
       "ERROR!!! - Error While Creating Shader: Can't Compile (HLSL) VS: vsh\\missing.vhl ("},
      {"pixel assembly", [](ShaderBench& s) -> void* { return s.pixel->CreateShader("psh\\bad.psh", nullptr, 0); },
       "ERROR!!! - Error While Creating Pixel Shader: Can't Compile: psh\\bad.psh\n("},
      {"pixel HLSL", [](ShaderBench& s) -> void* { return s.pixel->CreateShader("psh\\bad.phl", "ps_2_0", nullptr, 0); },
       "ERROR!!! - Error While Creating Pixel Shader: Can't Compile: psh\\bad.phl\n("},
      {"a name too long for its field",
       [&](ShaderBench& s) -> void* { return s.vertex->CreateShader(longName.c_str(), nullptr, 0); },
       "ERROR!!! - Error While Creating Shader: Can't Compile (ASM) VS: xxxx"},
      // Assembled, but code the device will not take: a vertex program where a pixel one belongs.
      {"pixel assembly of a vertex program",
       [](ShaderBench& s) -> void* { return s.pixel->CreateShader("vsh\\plain.vsh", nullptr, 0); },
       "ERROR!!! - Error While Creating Pixel Shader: Can't Create: vsh\\plain.vsh\n(D3DERR_INVALIDCALL"},
      {"vertex assembly of a pixel program",
       [](ShaderBench& s) -> void* { return s.vertex->CreateShader("psh\\plain.psh", nullptr, 0); },
       "ERROR!!! - Error While Creating Vertex Shader: Can't Create Vertex Shader: psh\\plain.psh\n(D3DERR_INVALIDCALL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderBench s;
    // All source files are written fresh for each case so every case finds or misses exactly its
    // own program.
    s.shaders.Write("vsh/bad.vsh", "vs_1_1\nnot_an_instruction r0\n");
    s.shaders.Write("psh/bad.psh", "ps_2_0\nmov oC0, nowhere\n");
    s.shaders.Write("psh/bad.phl", "float4 main() : COLOR { return undefined_value; }\n");
    s.shaders.Write("vsh/plain.vsh", kNoInputs);
    s.shaders.Write("psh/plain.psh", kPixelAssembly);
    ProcessExitCatcher catcher;
    try {
      EXPECT_EQ(c.create(s), nullptr);
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the process ended";
    }
    EXPECT_TRUE(catcher.Boxes().empty());
    EXPECT_NE(s.bench.Errors().find(c.logged), std::string::npos) << s.bench.Errors();
    // The bank holds nothing of it and goes on making what it can.
    EXPECT_EQ(s.vertex->GetNumberOfShaders() + s.pixel->GetNumberOfShaders(), 0u);
    // The pixel bank still makes a valid program after the refusal.
    EXPECT_NE(s.pixel->CreateShader("psh\\plain.psh", nullptr, 0), nullptr);
  }
}

}  // namespace
