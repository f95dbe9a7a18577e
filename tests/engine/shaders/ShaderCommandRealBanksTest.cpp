// SETTEXTURE and SETMATERIAL on the renderer's own texture, render-target and material banks
// over the null back end, against what reaches the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ProcessExitCatcher.h"
#include "RecordingAllocator.h"
#include "RenderTargetTestBench.h"
#include "TempDir.h"
#include "ZKDXGlobals.h"
#include "d3d/Material.h"
#include "d3d/MaterialBank.h"
#include "shaders/Shader.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderProgramSetMaterial.h"
#include "shaders/ShaderProgramSetTexture.h"
#include "shaders/ShaderVariableNode.h"
#include "vfs/VirtualFileSystem.h"
#include "zktest/ZkTestD3D.h"

namespace {

// A texture target and a cube target, besides the screen's depth buffer.
void TargetsOfEachKind(RenderTargetTestBench& b, DeviceSettings& s) {
  b.Add(s, RenderTargetTestBench::kRectangle, 1, 0x1, 64, 64);
  b.Add(s, RenderTargetTestBench::kCube, 1, 0x1, 32);
}

class ShaderCommandRealBanksTest : public testing::Test {
 protected:
  ShaderCommandRealBanksTest() {
    b.bench.context->pVirtualFileSystem = &vfs;
    library = std::make_unique<CShaderLibrary>(b.Renderer(), &b.bench.log, ZK_SCHEME_GEFORCEFX, 0,
                                               folder.Path().c_str());
    folder.Write("test.ssh",
                 "BEGINTECHNIQUE TARGET GEFORCEFX\nBEGINPASS MAIN\n"
                 "TEXTURE T = SYSTEM.TSHADOWMASK\nTEXTURE Q = LIGHT.TSQUARERENDERTEXTURE0\n"
                 "TEXTURE C = MESH.TCUBERENDERTEXTURE0\nMATERIAL MAT = SURFACE.MATERIAL\n"
                 "SETTEXTURE 0 NULL\nSETTEXTURE 1 T\nSETTEXTURE 2 Q\nSETTEXTURE 3 C\n"
                 "SETMATERIAL MAT TRUE\nENDPASS\nENDTECHNIQUE\n");
    CShader* shader = library->CreateShader("test.ssh", nullptr, SHADER_TARGET_MESH, nullptr, 0);
    pass = shader != nullptr ? shader->GetPass(0) : nullptr;
  }

  // The values the declarations' sources would give, stored by hand.
  void Store(const char* name, void* pointer) {
    pass->FindVariable(name)->GetValue()->pValue = pointer;
  }
  // Runs the command lines, after the four declarations, from `first` to `last`.
  void Run(UINT first, UINT last) {
    for (UINT i = first; i <= last; ++i) ASSERT_EQ(pass->GetLine(i)->Execute(), 1u) << i;
  }
  std::array<float, 4> PixelConstant(UINT reg) {
    std::array<float, 4> value{};
    b.Renderer()->GetDevice()->GetPixelShaderConstantF(reg, value.data(), 1);
    return value;
  }
  static std::string Bound(UINT stage, const void* texture) {
    char text[64];
    std::snprintf(text, sizeof text, "SetTexture(%u, %p)", stage, texture);
    return text;
  }

  RenderTargetTestBench b{TargetsOfEachKind};
  TempDir folder;
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&b.bench.log, &allocator, nullptr};
  std::unique_ptr<CShaderLibrary> library;
  CShaderPass* pass = nullptr;
};

TEST_F(ShaderCommandRealBanksTest, TexturesAndRenderTargetsReachTheirStages) {
  ASSERT_NE(pass, nullptr) << b.Errors();
  CTextureInterface* texture = b.Renderer()->GetTextureStorageInterface()->CreateTexture(
      "PLAIN", D3DFMT_A8R8G8B8, 16, 16, 1, 0);
  ASSERT_NE(texture, nullptr);
  CTextureRenderTarget* square = b.bank->GetPlainPoolEntry(CRenderTargetBank::kPlainPool, 0);
  CCubeRenderTarget* cube = b.bank->GetCubePoolEntry(CRenderTargetBank::kCubePool, 0);
  ASSERT_NE(square, nullptr);
  ASSERT_NE(cube, nullptr);
  Store("T", texture);
  Store("Q", static_cast<CRenderTargetInterface*>(square));
  Store("C", static_cast<CRenderTargetInterface*>(cube));
  b.bench.ForgetCalls();

  Run(4, 7);
  // Stage 0 holds nothing yet, so clearing it needs no call.
  EXPECT_EQ(RendererTestBench::Calls({"SetTexture"}),
            (std::vector<std::string>{Bound(1, texture->GetD3DTexture()),
                                      Bound(2, square->GetD3DTexture()),
                                      Bound(3, cube->GetD3DCubeTexture())}));
  // Bound already: the bank's stage cache keeps the second run off the device.
  b.bench.ForgetCalls();
  Run(4, 7);
  EXPECT_TRUE(RendererTestBench::Calls({"SetTexture"}).empty());

  // Values that hold nothing clear their stages; NULL clears stage 0 once it holds something.
  Store("T", nullptr);
  Store("Q", nullptr);
  Store("C", nullptr);
  texture->Set(0);
  b.bench.ForgetCalls();
  Run(4, 7);
  EXPECT_EQ(RendererTestBench::Calls({"SetTexture"}),
            (std::vector<std::string>{Bound(0, nullptr), Bound(1, nullptr), Bound(2, nullptr),
                                      Bound(3, nullptr)}));
  EXPECT_EQ(b.Errors(), "");
}

TEST_F(ShaderCommandRealBanksTest, AMaterialWithFlagOneKeepsThePixelConstantsLoaded) {
  ASSERT_NE(pass, nullptr) << b.Errors();
  auto& bank = static_cast<CMaterialBank&>(*b.Renderer()->GetMaterialStorageInterface());
  D3DCOLORVALUE diffuse = {0.5f, 0.25f, 0.125f, 1.0f}, specular = {1, 1, 1, 0.5f},
                emissive = {0, 0, 0, 0};
  CVector4 additional1 = {1, 2, 3, 4}, additional2 = {5, 6, 7, 8};
  CMaterial* material =
      bank.AddMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 0);
  ASSERT_NE(material, nullptr);
  Store("MAT", static_cast<CMaterialInterface*>(material));
  b.bench.ForgetCalls();
  Run(8, 8);
  EXPECT_EQ(ZkTestD3DCountCalls("SetMaterial"), 1u);
  EXPECT_EQ(PixelConstant(0), (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1.0f}));
  const CVector4& second = *material->GetAdditionalMaterial2();
  EXPECT_EQ(PixelConstant(3), (std::array<float, 4>{second.x, second.y, second.z, second.w}));
  // A register written by someone else since is loaded again; the material stays set.
  const std::array<float, 4> marker = {9, 9, 9, 9};
  b.Renderer()->SetPixelShaderConstantF(0, marker.data(), 1);
  Run(8, 8);
  EXPECT_EQ(ZkTestD3DCountCalls("SetMaterial"), 1u);
  EXPECT_EQ(PixelConstant(0), (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1.0f}));
  EXPECT_EQ(b.Errors(), "");
  material->Release();
}

}  // namespace

namespace {

// A vertex-element list the device would refuse ends the engine when the declaration is made, and
// one a mesh's vertices cannot be written into ends it when the mesh's buffer is made: both are
// refused as the file compiles, naming why, the file and the line.
TEST_F(ShaderCommandRealBanksTest, DeclarationsTheDeviceOrAMeshCannotTakeAreRefused) {
  struct Case {
    const char* elements;
    UINT kind;
    const char* line;  // the SETVERTEXDECLARATION line
    const char* why;   // null: compiles
  };
  const char* const set = "SETVERTEXDECLARATION D";
  const Case cases[] = {
      {"<0, 2, FLOAT3, DEFAULT, POSITION, 0>", SHADER_TARGET_MESH, set,
       "Vertex Declaration D Has An Offset That Is No Multiple Of 4"},
      {"<16, 0, FLOAT3, DEFAULT, POSITION, 0>", SHADER_TARGET_SCENE, set, "Vertex Declaration D Has A Stream Past 15"},
      {"<0, 0, UNUSED, DEFAULT, POSITION, 0>", SHADER_TARGET_SCENE, set, "Vertex Declaration D Has The Type UNUSED"},
      {"<0, 0, FLOAT2, DEFAULT, TEXCOORD, 16>", SHADER_TARGET_SCENE, set,
       "Vertex Declaration D Has A Usage Index Past 15"},
      {"<0, 0, FLOAT3, DEFAULT, POSITION, 0>, \\\n<0, 12, FLOAT3, DEFAULT, POSITION, 0>", SHADER_TARGET_MESH, set,
       "Vertex Declaration D Has A Usage And Index Given Twice"},
      {"<0, 0, FLOAT2, DEFAULT, POSITION, 0>", SHADER_TARGET_MESH, set,
       "POSITION Usage Should Have FLOAT3 or FLOAT4 (.w in Normal.x) Type: D"},
      {"<0, 0, D3DCOLOR, DEFAULT, COLOR, 0>", SHADER_TARGET_MESH, set, "Unknown Usage: D"},
      // A shadow volume has no index-1 source (a morph target's); a mesh may have one.
      {"<0, 0, FLOAT3, DEFAULT, POSITION, 1>", SHADER_TARGET_MESH, "SETVERTEXDECLARATION D 1",
       "Unknown Usage Index: D"},
      {"<0, 0, FLOAT3, DEFAULT, NORMAL, 1>", SHADER_TARGET_MESH, "SETVERTEXDECLARATION D 2",
       "Unknown Usage Index: D"},
      {"<0, 0, FLOAT3, DEFAULT, POSITION, 1>", SHADER_TARGET_MESH, set, nullptr},
      {"<0, 0, FLOAT4, DEFAULT, POSITION, 0>", SHADER_TARGET_MESH, "SETVERTEXDECLARATION D 1", nullptr},
      // No mesh's vertices are written into a scene shader's list.
      {"<0, 0, FLOAT2, DEFAULT, POSITION, 0>", SHADER_TARGET_SCENE, set, nullptr},
  };
  ProcessExitCatcher exits;
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // A file each: the library hands out what it compiled from a file before.
    const std::string name = "declaration" + std::to_string(file++) + ".ssh";
    const std::string text = std::string("DECLARATION D = ") + c.elements + "\n";
    folder.Write(name, "BEGINTECHNIQUE TARGET GEFORCEFX\nBEGINPASS MAIN\n" + text + c.line +
                           "\nENDPASS\nENDTECHNIQUE\n");
    b.bench.log.entries.clear();
    CShader* shader = nullptr;
    try {
      shader = library->CreateShader(name.c_str(), nullptr, c.kind, nullptr, 0);
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the process ended";
      continue;
    }
    const std::string errors = b.bench.log.TextAt(CEngineLog::kLevelError);
    if (c.why == nullptr) {
      EXPECT_NE(shader, nullptr) << errors;
      continue;
    }
    EXPECT_EQ(shader, nullptr);
    const int lineNumber = 4 + static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    const std::string expected = std::string("ERROR!!! - ") + c.why +
                                 "\nERROR! - (27) Can't Compile Program Line\n        Sent By: "
                                 "CShaderProgramSetVertexDeclaration::CShaderProgramSetVertexDeclaration\n"
                                 "ERROR!!! - Can't Compile Shader File " +
                                 name + ", Line " + std::to_string(lineNumber) + ": " + c.line + "\n";
    EXPECT_EQ(errors.rfind(expected, 0), 0u) << errors;
  }
  EXPECT_TRUE(exits.Boxes().empty());
}

}  // namespace
