// The renderer, vertex declarations, index and vertex buffers and shaders as scripts drive them:
// on the renderer's real banks (null back end, device call log) where they exist, on recording
// shader storages for the rows that hand shaders their parameters. Every count a script gives
// is checked against its array before anything reaches the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "D3DBindingsBench.h"
#include "RecordingRenderer.h"
#include "d3d/VertexBuffer.h"
#include "d3d/VertexBufferBank.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// A vertex shader whose parameters are the ones it was created with; null past them.
class RecordedVertexShader final : public CVertexShaderInterface {
 public:
  // Counts every call, so a test can check that a script's `Set()` reached this exact shader
  // object.
  void Set() override { ++sets; }
  const char* GetShaderName() override { return "vertex"; }
  ShaderInputRegister* GetInputRegisters() override { return nullptr; }
  UINT GetNumberOfInputRegisters() override { return 0; }
  // Returns the address of the stored copy, so a script writing through it changes `parameters`
  // itself. Past the end it gives null, and the shader test expects a script asking for index 2 of
  // two parameters to fail.
  ShaderParameter* GetShaderParameter(UINT index) override {
    return index < parameters.size() ? &parameters[index] : nullptr;
  }
  UINT GetNumberOfShaderParameters() override { return static_cast<UINT>(parameters.size()); }
  // Holds a copy of the array the storage was handed, so the shader keeps its parameters after the
  // script's own array is gone.
  std::vector<ShaderParameter> parameters;
  int sets = 0;
};

// Records what each CreateShader and SetShader is given, as "file|profile|count".
class RecordingVertexShaders final : public CVertexShaderStorageInterface {
 public:
  // Records the call as file, profile and count joined by bars; for example `bank.vhl`, `vs_2_0`
  // and 1 give "bank.vhl|vs_2_0|1".
  CVertexShaderInterface* CreateShader(const char* file, const char* profile,
                                       ShaderParameter* parameters, UINT count) override {
    return Made(std::string(file) + "|" + profile + "|" + std::to_string(count), parameters, count);
  }
  // With no profile the middle field stays empty, so the file `vsh\plain.vsh` with two parameters
  // is recorded as "vsh\plain.vsh||2".
  CVertexShaderInterface* CreateShader(const char* file, ShaderParameter* parameters,
                                       UINT count) override {
    return Made(std::string(file) + "||" + std::to_string(count), parameters, count);
  }
  // Records null as well, so a script's `SetShader(null)` can be seen arriving as null rather than
  // being dropped.
  void SetShader(CVertexShaderInterface* shader) override { set.push_back(shader); }

  // Records the call, then makes a shader this storage owns and copies `count` parameters from the
  // pointer. The binding must have checked `count` against the script's array first, since this
  // reads that many records unchecked.
  CVertexShaderInterface* Made(const std::string& call, ShaderParameter* parameters, UINT count) {
    calls.push_back(call);
    shaders.push_back(std::make_unique<RecordedVertexShader>());
    shaders.back()->parameters.assign(parameters, parameters + count);
    return shaders.back().get();
  }
  std::vector<std::string> calls;
  // Owned here for the fixture's lifetime, so the handles returned to scripts stay valid across
  // later `Eval` calls in the same test.
  std::vector<std::unique_ptr<RecordedVertexShader>> shaders;
  std::vector<CVertexShaderInterface*> set;
};

// Records calls in the same format as the vertex storage but returns null and keeps no parameters.
// Pixel shader checks can only compare call strings and refused counts.
class RecordingPixelShaders final : public CPixelShaderStorageInterface {
 public:
  void SetShader(CPixelShaderInterface* shader) override { set.push_back(shader); }
  CPixelShaderInterface* CreateShader(const char* file, const char* profile, ShaderParameter*,
                                      UINT count) override {
    calls.push_back(std::string(file) + "|" + profile + "|" + std::to_string(count));
    return nullptr;
  }
  CPixelShaderInterface* CreateShader(const char* file, ShaderParameter*, UINT count) override {
    calls.push_back(std::string(file) + "||" + std::to_string(count));
    return nullptr;
  }
  std::vector<std::string> calls;
  std::vector<CPixelShaderInterface*> set;
};

// Exposes the renderer's real declaration, index and vertex buffer banks together with the two
// recording shader storages as script globals. Afterwards it clears the device call log, so each
// test sees only the calls its scripts make.
class D3DResourceBindingsTest : public D3DBindingsTest {
 protected:
  void SetUp() override {
    D3DBindingsTest::SetUp();
    Global("CVertexDeclarationStorageInterface@ g_declarations", &declarations);
    Global("CIndexBufferStorageInterface@ g_indices", &indexBuffers);
    Global("CVertexBufferStorageInterface@ g_vertices", &vertexBuffers);
    Global("CVertexShaderStorageInterface@ g_vs", &vertexShadersHandle);
    Global("CPixelShaderStorageInterface@ g_ps", &pixelShadersHandle);
    banks.bench.ForgetCalls();
  }
  // Registers a script global at `address`. The address must stay valid while scripts run, which
  // is why the handles below are members or locals that outlive each `Run`.
  void Global(const char* declaration, void* address) {
    ASSERT_GE(script.engine->RegisterGlobalProperty(declaration, address), 0) << declaration;
  }
  // Gives the logged device calls for the named methods, in the string form the checks below
  // compare against.
  static std::vector<std::string> Calls(const std::vector<std::string>& methods) {
    return RendererTestBench::Calls(methods);
  }

  // `banks` is a member of the base fixture and is built before these initialisers run, so
  // `Renderer()` can be used here.
  CVertexDeclarationStorageInterface* declarations =
      banks.Renderer().GetVertexDeclarationStorageInterface();
  CIndexBufferStorageInterface* indexBuffers = banks.Renderer().GetIndexBufferStorageInterface();
  CVertexBufferStorageInterface* vertexBuffers =
      banks.Renderer().GetVertexBufferStorageInterface();
  RecordingVertexShaders vertexShaders;
  RecordingPixelShaders pixelShaders;
  // A handle global is registered by the address of a pointer variable, so each storage needs a
  // pointer member of the interface type to point at.
  CVertexShaderStorageInterface* vertexShadersHandle = &vertexShaders;
  CPixelShaderStorageInterface* pixelShadersHandle = &pixelShaders;
};

// Building the same element list twice must return the same declaration object.
TEST_F(D3DResourceBindingsTest, ADeclarationIsFoundByItsElementsAndGivesACopyOfThem) {
  auto* made = Handle<CVertexDeclarationInterface>(
      "CVertexDeclarationInterface@",
      ScriptElements() + "return g_declarations.CreateVertexDeclaration(e);");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Handle<CVertexDeclarationInterface>(
                "CVertexDeclarationInterface@",
                ScriptElements() + "return g_declarations.CreateVertexDeclaration(e);"),
            made);
  // Copied into a local so that its address can back a script global for the rest of the test.
  CVertexDeclarationInterface* handle = made;
  Global("CVertexDeclarationInterface@ g_declaration", &handle);
  // Through the end element; changing the copy changes nothing.
  EXPECT_EQ(script.Eval<asUINT>("uint", "array<D3DVERTEXELEMENT9>@ a = g_declaration.GetVertexElement();"
                                        "a[1].Offset = 99; return a.length() * 1000 + a[3].Type;"),
            4017u);
  // The script wrote 99 into its copy (4 elements × 1000 + end type 17 = 4017), yet the
  // declaration's own element still reads 12.
  EXPECT_EQ(made->GetVertexElement()[1].Offset, 12);
  // A list without the end element is refused before anything is made.
  Throws(ScriptElements(false) + "g_declarations.CreateVertexDeclaration(e);");
}

TEST_F(D3DResourceBindingsTest, IndexBuffersAreStaticTheirListsCopiesAndTheirCountsChecked) {
  const std::string indices = "array<uint16> i = {0, 1, 2, 2, 1, 3};";
  auto* buffer = Handle<CIndexBufferInterface>(
      "CIndexBufferInterface@",
      indices + "return g_indices.CreateIndexBuffer(\"Mesh\", \"Skin\", i, 6, 0);");
  ASSERT_NE(buffer, nullptr);
  // Taken after the first buffer, so the refused calls below can be shown to add no buffer.
  const UINT made = indexBuffers->GetNumberOfIndexBuffers();
  // A static buffer may stand for an equal list; a dynamic one never would.
  EXPECT_EQ(Handle<CIndexBufferInterface>(
                "CIndexBufferInterface@",
                indices + "return g_indices.CreateIndexBuffer(\"Mesh\", \"Skin\", i, 6, 0);"),
            buffer);

  CIndexBufferInterface* handle = buffer;
  Global("CIndexBufferInterface@ g_buffer", &handle);
  EXPECT_EQ(script.Eval<bstr>("bstr", "bstr m = g_buffer.GetMeshOwner(); m += \"!\";"
                                      "return m + g_buffer.GetSurfaceOwner();"),
            std::string(buffer->GetMeshOwner()) + "!" + buffer->GetSurfaceOwner());
  // The returned list is a copy: 6 indices × 100 + c[3] = 2 gives 602. Writing 9 into c[5] leaves
  // the buffer's own index at 3.
  EXPECT_EQ(script.Eval<asUINT>("uint", "array<uint16>@ c = g_buffer.GetIndicesPointer(); c[5] = 9;"
                                        "return c.length() * 100 + c[3];"),
            602u);
  EXPECT_EQ(buffer->GetIndicesPointer()[5], 3);
  EXPECT_EQ(script.Eval<asUINT>("uint", indices + "return g_buffer.Compare(i, 6, 0);"),
            buffer->Compare(std::vector<WORD>{0, 1, 2, 2, 1, 3}.data(), 6, 0));

  // Each is refused: a count of 7 for a six-element list (in create, set and compare) and a null
  // list with a count of 1.
  const std::string refused[] = {
      indices + "g_indices.CreateIndexBuffer(\"Mesh\", \"Other\", i, 7, 1);",
      "array<uint16>@ i = null; g_indices.CreateIndexBuffer(\"Mesh\", \"Other\", i, 1, 1);",
      indices + "g_buffer.SetIndicesSource(i, 7);",
      indices + "g_buffer.Compare(i, 7, 0);",
  };
  for (const std::string& code : refused) Throws(code);
  EXPECT_EQ(indexBuffers->GetNumberOfIndexBuffers(), made);
  // The refused `SetIndicesSource` call left the buffer at its six indices.
  EXPECT_EQ(buffer->GetNumberOfIndices(), 6u);
  // An index past the bank's buffers yields a null handle, not a script exception.
  EXPECT_EQ(Handle("CIndexBufferInterface@", "return g_indices.GetIndexBuffer(1024);"), nullptr);
}

TEST_F(D3DResourceBindingsTest, AVertexBufferKeepsItsMorphTargetAfterTheScriptsArrayIsGone) {
  auto* buffer = Handle<CVertexBufferInterface>(
      "CVertexBufferInterface@",
      "array<Vertex> v(3); array<Vertex> m(3); m[2].vecPosition = CVector3(7, 8, 9);"
      "return g_vertices.CreateVertexBuffer(v, m, 3, \"Morphing\", 0);");
  ASSERT_NE(buffer, nullptr);
  // Collects the script arrays `v` and `m` so that the morph target read below is the buffer's own
  // copy and not their memory.
  script.engine->GarbageCollect();
  const Vertex* second = static_cast<CVertexBuffer*>(buffer)->GetSecondVertices();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[2].vecPosition, CVector3(7, 8, 9));

  CVertexBufferInterface* handle = buffer;
  Global("CVertexBufferInterface@ g_buffer", &handle);
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_buffer.GetNumberOfVertices();"), 3u);
  // The owner name given as "Morphing" comes back in lower case.
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_buffer.GetOwnerName();"), "morphing");

  // Without a morph target the second array may be null; either array short of the count is
  // refused.
  EXPECT_NE(Handle("CVertexBufferInterface@",
                   "array<Vertex> v(2); return g_vertices.CreateVertexBuffer(v, null, 2, \"b\", 0);"),
            nullptr);
  Throws("array<Vertex> v(2); g_vertices.CreateVertexBuffer(v, null, 3, \"c\", 0);");
  Throws("array<Vertex> v(3); array<Vertex> m(2); g_vertices.CreateVertexBuffer(v, m, 3, \"d\", 0);");
  Throws("g_buffer.CreateCompatibleWith(null);");

  // The host's end gives back the scripts' references: the bank frees both buffers they made.
  auto& bank = dynamic_cast<CVertexBufferBank&>(*vertexBuffers);
  // Two buffers were made by scripts in this test: the morphing one and "b". Releasing the
  // scripts' references must free both.
  const UINT live = bank.GetNumberOfBuffers();
  CScriptReferences::Instance().ReleaseAll();
  EXPECT_EQ(bank.GetNumberOfBuffers(), live - 2);
}

TEST_F(D3DResourceBindingsTest, ShadersAreMadeFromTheirFileOrABankWithTheScriptsParameters) {
  // The doubled backslashes in the C++ text become one escaped backslash in the script, so the
  // storage sees `vsh\plain.vsh`.
  Run("array<ShaderParameter> p(2); p[0].szParameterName = \"Gloss\"; p[0].dwValue = 3;"
      "p[1].dwDynamicID = 1;"
      "g_vs.CreateShader(\"vsh\\\\plain.vsh\", p, 2);"
      "g_vs.CreateShader(\"bank.vhl\", \"vs_2_0\", p, 1);"
      "g_ps.CreateShader(\"psh\\\\red.psh\", p, 0);"
      "g_ps.CreateShader(\"bank.phl\", \"ps_2_0\", p, 2);"
      "g_vs.SetShader(null); g_ps.SetShader(null);");
  EXPECT_EQ(vertexShaders.calls,
            (std::vector<std::string>{"vsh\\plain.vsh||2", "bank.vhl|vs_2_0|1"}));
  EXPECT_EQ(pixelShaders.calls,
            (std::vector<std::string>{"psh\\red.psh||0", "bank.phl|ps_2_0|2"}));
  // Only the first vertex shader was given two parameters; its copy must carry each field the
  // script set.
  ASSERT_EQ(vertexShaders.shaders[0]->parameters.size(), 2u);
  EXPECT_STREQ(vertexShaders.shaders[0]->parameters[0].szParameterName, "Gloss");
  EXPECT_EQ(vertexShaders.shaders[0]->parameters[0].dwValue, 3u);
  EXPECT_EQ(vertexShaders.shaders[0]->parameters[1].dwDynamicID, 1u);
  EXPECT_EQ(vertexShaders.set, std::vector<CVertexShaderInterface*>{nullptr});
  EXPECT_EQ(pixelShaders.set, std::vector<CPixelShaderInterface*>{nullptr});

  // Both are refused before the storage is called: one array is shorter than its count, the other
  // is null. The call counts below stay at 2.
  Throws("array<ShaderParameter> p(1); g_vs.CreateShader(\"x.vsh\", p, 2);");
  Throws("g_ps.CreateShader(\"x.phl\", \"ps_2_0\", null, 1);");
  EXPECT_EQ(vertexShaders.calls.size(), 2u);
  EXPECT_EQ(pixelShaders.calls.size(), 2u);

  CVertexShaderInterface* shader = vertexShaders.shaders[0].get();
  Global("CVertexShaderInterface@ g_shader", &shader);
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_shader.GetShaderParameter(0).szParameterName;"),
            "Gloss");
  // Writes through the parameter reference into the stored copy, then calls `Set` once.
  Run("g_shader.GetShaderParameter(1).dwValue = 12; g_shader.Set();");
  EXPECT_EQ(vertexShaders.shaders[0]->parameters[1].dwValue, 12u);
  EXPECT_EQ(vertexShaders.shaders[0]->sets, 1);
  Throws("g_shader.GetShaderParameter(2);");
}

TEST_F(D3DResourceBindingsTest, AParameterNameIsReadWrittenAndCutInsideTheRecord) {
  // The script's view of `ShaderParameter` must match the 64-byte record that shaders receive.
  EXPECT_EQ(script.engine->GetTypeInfoByName("ShaderParameter")->GetSize(), 64u);
  struct Case {
    const char* name;
    std::string expected;
  };
  // The script builds a 60-character name `n`; it comes back cut to its first 55 characters, so
  // the name is bounded inside the record.
  const std::string fits(55, 'a');
  const Case cases[] = {{"", ""}, {"Specular", "Specular"}, {nullptr, fits}};
  for (const Case& c : cases) {
    // A null case name selects the long variable `n` instead of a string literal.
    const std::string name = c.name ? std::string("\"") + c.name + "\"" : "n";
    EXPECT_EQ(script.Eval<bstr>(
                  "bstr", "bstr n; for (int i = 0; i < 60; ++i) n += \"a\"; ShaderParameter p;"
                          "p.szParameterName = " + name + "; return p.szParameterName;"),
              c.expected);
  }
  // A second name shorter than the first leaves nothing of it behind.
  EXPECT_EQ(script.Eval<bstr>("bstr", "ShaderParameter p; p.szParameterName = \"Longer\";"
                                      "p.szParameterName = \"L\"; p.dwValue = 1;"
                                      "return p.szParameterName;"),
            "L");
}

TEST_F(D3DResourceBindingsTest, RendererAdaptersAddTheirFixedArguments) {
  RecordingRenderer recording;
  CD3D9RendererInterface* handle = &recording;
  Global("CD3D9RendererInterface@ g_recording", &handle);
  // The adapters add arguments the script does not pass. `Clear(3)` reaches the device as
  // `Clear(3,0)`, `Flip(h)` as `Flip(1)` with a null window, and `m._42` lands in row 3, column 1
  // of the transform.
  Run("g_recording.Clear(3); HWND h; g_recording.Flip(h);"
      "CMatrix m; m._42 = 5; g_recording.SetTransform(256, m);");
  EXPECT_EQ(recording.frameCalls,
            (std::vector<std::string>{"Clear(3,0)", "Flip(1)", "SetTransform(256)"}));
  EXPECT_EQ(recording.flipWindows, std::vector<HWND>{nullptr});
  ASSERT_EQ(recording.transforms.size(), 1u);
  EXPECT_EQ(recording.transforms[0].m[3][1], 5.0f);

  // Float and integer constants take four values a register, Boolean ones one.
  struct Case {
    const char* code;
    std::vector<std::string> expected;  // empty: refused
  };
  // A uint array passed to a `ConstantF` method is recorded as Boolean constants ("pb"/"vb").
  // Refused rows are one value short of what the count needs, or null: for example 2 float
  // registers need 8 values but get 7, and 3 need 12 but get 8.
  const Case cases[] = {
      {"array<float> c = {1, 2, 3, 4, 5, 6, 7, 8}; g_recording.SetPixelShaderConstantF(0, c, 2);",
       {"pc 0 1,2,3,4", "pc 1 5,6,7,8"}},
      {"array<uint> b = {1, 0}; g_recording.SetPixelShaderConstantF(0, b, 2);",
       {"pb 0 1", "pb 1 0"}},
      {"array<int> c = {1, 2, 3, 4}; g_recording.SetPixelShaderConstantI(5, c, 1);",
       {"pi 5 1,2,3,4"}},
      {"array<float> c = {1, 2, 3, 4}; g_recording.SetVertexShaderConstantF(9, c, 1);",
       {"vc 9 1,2,3,4"}},
      {"array<uint> b = {1}; g_recording.SetVertexShaderConstantF(3, b, 1);", {"vb 3 1"}},
      {"array<int> c = {-1, 2, 3, 4}; g_recording.SetVertexShaderConstantI(0, c, 1);",
       {"vi 0 -1,2,3,4"}},
      {"array<float> c(7); g_recording.SetPixelShaderConstantF(0, c, 2);", {}},
      {"array<uint> b(1); g_recording.SetPixelShaderConstantF(0, b, 2);", {}},
      {"array<int> c(3); g_recording.SetPixelShaderConstantI(0, c, 1);", {}},
      {"array<float> c(8); g_recording.SetVertexShaderConstantF(0, c, 3);", {}},
      {"array<uint> b(4); g_recording.SetVertexShaderConstantF(0, b, 5);", {}},
      {"array<int>@ c = null; g_recording.SetVertexShaderConstantI(0, c, 1);", {}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a refused case is checked to have recorded nothing.
    recording.sequence.clear();
    if (c.expected.empty())
      Throws(c.code);
    else
      Run(c.code);
    EXPECT_EQ(recording.sequence, c.expected) << c.code;
  }
}

TEST_F(D3DResourceBindingsTest, DrawsFromScriptMemoryAreCheckedAgainstTheirArrays) {
  struct Case {
    const char* code;
    const char* expected;  // the device's draw, or null when refused
  };
  // One triangle: three 16-bit indices (6 bytes), three vertices of 12 bytes.
  const Case cases[] = {
      {"array<uint8> i(6); array<uint8> v(36);"
       "g_renderer.DrawIndexedPrimitiveUP(4, 0, 3, 1, i, 101, v, 12);",
       "DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"},
      {"array<uint8> i(5); array<uint8> v(36);"
       "g_renderer.DrawIndexedPrimitiveUP(4, 0, 3, 1, i, 101, v, 12);",
       nullptr},
      {"array<uint8> i(6); array<uint8> v(35);"
       "g_renderer.DrawIndexedPrimitiveUP(4, 0, 3, 1, i, 101, v, 12);",
       nullptr},
      // 32-bit indices take four bytes each.
      {"array<uint8> i(6); array<uint8> v(36);"
       "g_renderer.DrawIndexedPrimitiveUP(4, 0, 3, 1, i, 102, v, 12);",
       nullptr},
      // A strip of two triangles reads four indices.
      {"array<uint8> i(8); array<uint8> v(48);"
       "g_renderer.DrawIndexedPrimitiveUP(5, 0, 4, 2, i, 101, v, 12);",
       "DrawIndexedPrimitive(5, 0, 0, 4, 0, 2)"},
      {"array<uint8> v(36); g_renderer.DrawPrimitive(4, 1, 3, v, 12);", "DrawPrimitive(4, 0, 1)"},
      {"array<uint8> v(36); g_renderer.DrawPrimitive(4, 1, 4, v, 12);", nullptr},
      {"g_renderer.DrawPrimitive(4, 1, 3, null, 12);", nullptr},
  };
  const std::vector<std::string> draws = {"DrawIndexedPrimitive", "DrawPrimitive"};
  for (const Case& c : cases) {
    // Cleared for each case, so a refused case can be shown to reach no draw at all.
    banks.bench.ForgetCalls();
    if (c.expected == nullptr) {
      Throws(c.code);
      EXPECT_TRUE(Calls(draws).empty()) << c.code;
    } else {
      Run(c.code);
      EXPECT_EQ(Calls(draws), std::vector<std::string>{c.expected}) << c.code;
    }
  }
}

TEST_F(D3DResourceBindingsTest, TheViewportScissorAndLightReachTheDevice) {
  banks.bench.ForgetCalls();
  // Each field is written through `GetViewport()`, so the renderer's own viewport is changed
  // before `SetViewport` sends it.
  Run("g_renderer.GetViewport().X = 1; g_renderer.GetViewport().Y = 2;"
      "g_renderer.GetViewport().Width = 30; g_renderer.GetViewport().Height = 40;"
      "g_renderer.SetViewport();");
  // `rfind` at position 0 checks only that the logged call starts with the four values the script
  // set.
  EXPECT_EQ(Calls({"SetViewport"}).back().rfind("SetViewport(1, 2, 30, 40)", 0), 0u)
      << Calls({"SetViewport"}).back();

  // Packs the rectangle read back into one number: 8 × 1000000 + 4 × 10000 + 20 × 100 + 18 =
  // 8042018.
  EXPECT_EQ(script.Eval<asUINT>("uint",
                                "RECT r; r.left = 8; r.top = 4; r.right = 20; r.bottom = 18;"
                                "g_renderer.SetScissorTest(r); RECT back;"
                                "g_renderer.GetScissorTest(back);"
                                "return back.left * 1000000 + back.top * 10000 + back.right * 100 + back.bottom;"),
            8042018u);
  EXPECT_EQ(Calls({"SetScissorRect"}), std::vector<std::string>{"SetScissorRect(8, 4, 20, 18)"});

  Run("D3DLIGHT9 l; l.Type = 3; l.Direction = CVector3(0, -1, 0); g_renderer.SetLight(2, l);");
  EXPECT_EQ(Calls({"SetLight"}), std::vector<std::string>{"SetLight(2, 3)"});
  // The script's sprite storage must be the bank's own, not a separate one.
  EXPECT_EQ(Handle("CSpriteStorageInterface@", "return g_renderer.GetSpriteStorageInterface();"),
            &banks.Sprites());
}

}  // namespace
