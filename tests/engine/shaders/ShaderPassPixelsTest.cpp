// Shader passes drawn by the GL back end offscreen on the renderer's own banks, read back: a
// mesh shader's declaration, assembly programs and colour constant, and a scene shader that
// renders a mesh into a texture target and shows that target on a quad.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EdgedFaces.h"
#include "FakeMeshSpatial.h"
#include "PassesTestScene.h"
#include "ProcessExitCatcher.h"
#include "RecordingAllocator.h"
#include "RenderTargetTestBench.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "core/EngineContext.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"
#include "shaders/Shader.h"
#include "shaders/ShaderLibrary.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

namespace {

// One square texture target of half the screen's size, for REFLECTION targets.
void HalfScreenTarget(RenderTargetTestBench& b, DeviceSettings& s) {
  b.Add(s, RenderTargetTestBench::kRectangle, 1, 0x1, 32, 32);
}

// Positions straight through as clip coordinates, with or without texture coordinates.
const char kFlatVertexProgram[] = "vs_1_1\ndcl_position v0\nmov oPos, v0\n";
const char kTexturedVertexProgram[] =
    "vs_1_1\ndcl_position v0\ndcl_texcoord0 v1\nmov oPos, v0\nmov oT0, v1\n";
const char kConstantPixelProgram[] = "ps_1_1\nmov r0, c0\n";
const char kTexturePixelProgram[] = "ps_1_1\ntex t0\nmov r0, t0\n";

const char kPositions[] = "DECLARATION D = <0, 0, FLOAT3, DEFAULT, POSITION, 0>\n";
const char kPositionsAndUVs[] =
    "DECLARATION D = <0, 0, FLOAT3, DEFAULT, POSITION, 0> \\\n  <0, 12, FLOAT2, DEFAULT, TEXCOORD, 0>\n";

constexpr D3DCOLOR kBackground = 0x0000FF;

// A mesh pass that draws its surfaces through the flat programs in one colour ("r, g, b, a"),
// `setup` (the vertex declaration unless given) coming before the programs.
std::string FlatPass(const char* colour, const std::string& setup = "SETVERTEXDECLARATION D\n") {
  return std::string(kPositions) + "VECTOR COLOUR = <" + colour + ">\n" + setup +
         "SETVERTEXSHADER FLAT.VSH\nSETPIXELSHADER CONSTANT.PSH\n"
         "SETPIXELSHADERCONSTANTF 0 COLOUR\nRENDER SURFACEPASS\n";
}

struct Corner {
  float x, y, u, v;
  float z = 0.5f;
};

class ShaderPassPixelsTest : public testing::Test {
 protected:
  ShaderPassPixelsTest() {
    CEngineContext& context = *GetEngineContext();
    context.pVirtualFileSystem = &vfs;
    context.ports.surfaceFactory.Set(&surfaces);
    context.ports.meshSpatial.Set(&spatial);
    library = std::make_unique<CShaderLibrary>(b.Renderer(), &b.bench.log, ZK_SCHEME_GEFORCEFX, 0,
                                               folder.Path().c_str());
    context.ports.meshShaders.Set(library.get());
    context.ports.surfaceShaders.Set(library.get());
    context.ports.sceneShaders.Set(library.get());
    scene = new PassesTestScene(b.bench.renderer.get(), &b.bench.log);
    scene->SetBackgroundColor(kBackground);
    context.pActiveScene = scene;
    // The programs are read from the working folder, as the game's data folder is.
    folder.Write("vsh/FLAT.VSH", kFlatVertexProgram);
    folder.Write("vsh/TEXTURED.VSH", kTexturedVertexProgram);
    folder.Write("psh/CONSTANT.PSH", kConstantPixelProgram);
    folder.Write("psh/TEXTURE.PSH", kTexturePixelProgram);
    folder.Write("surface.ssh", Technique("SURFACEPASS", "RENDER\n"));
  }
  ~ShaderPassPixelsTest() override {
    GetEngineContext()->pActiveScene = nullptr;
    scene->Release();
    library.reset();
  }

  static std::string Technique(const std::string& pass, const std::string& body) {
    return "BEGINTECHNIQUE TARGET GEFORCEFX\nBEGINPASS " + pass + "\n" + body +
           "ENDPASS\nENDTECHNIQUE\n";
  }

  // A mesh of one surface drawn from `corners` as a fan, whose shader file `file` holds `pass`
  // with `body`; the surface's shader draws it with its pass SURFACEPASS. With `closed`
  // triangles in place of the fan, the mesh casts shadow volumes.
  CMesh* AddMesh(const char* name, const std::vector<Corner>& corners, const std::string& file,
                 const std::string& pass, const std::string& body,
                 const std::vector<Triangle>& closed = {}) {
    folder.Write(file, Technique(pass, body));
    auto* mesh = new CMesh(b.bench.renderer.get(), &b.bench.log, scene, 0);
    mesh->SetName(name);
    scene->AppendWorldObject(mesh);
    std::vector<Vertex> vertices;
    for (const Corner& corner : corners) {
      Vertex vertex = {};
      vertex.vecPosition = CVector3(corner.x, corner.y, corner.z);
      vertex.fTU[0] = corner.u;
      vertex.fTV[0] = corner.v;
      for (WORD& bone : vertex.wBonesIndices) bone = 0xFFFF;
      vertices.push_back(vertex);
    }
    mesh->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
    std::vector<WORD> indices;
    for (WORD i = 2; i < corners.size() && closed.empty(); ++i)
      indices.insert(indices.end(), {0, WORD(i - 1), i});
    for (const Triangle& triangle : closed)
      indices.insert(indices.end(), triangle.begin(), triangle.end());
    if (!closed.empty()) {
      EdgedFaces built = FacesWithEdges(closed, &b.bench.log);
      mesh->SetFaces(static_cast<UINT>(built.faces.size()), built.faces.data());
      mesh->SetFlags(mesh->GetFlags() | CMesh::kFlagCastsShadow);
      mesh->PrepareShadowVolume(built.edges.get(), built.edgeCount);
    }
    auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
    surface->SetName("skin");
    surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    EXPECT_EQ(surface->CreateShader("surface.ssh", nullptr, 0, 1), 1u) << b.Errors();
    EXPECT_EQ(mesh->CreateShader(file.c_str(), nullptr, 0, 1), 1u) << b.Errors();
    return mesh;
  }

  // A red band over the top half of the target and a quad on the screen's left half showing the
  // target, texture coordinates (0, 0) at the top left; a lamp, and a scene shader that for it
  // takes a target, makes it current with the lines `setTarget`, draws the band into it and
  // shows it on the quad. Returns the lamp.
  CLight* BandShownThroughATarget(const std::string& setTarget) {
    AddMesh("band", {{-1, 0, 0, 0}, {-1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}}, "band.ssh",
            "INTOTARGET", FlatPass("1, 0, 0, 1"));
    AddMesh("screen", {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {0, 1, 1, 0}, {0, -1, 1, 1}}, "screen.ssh",
            "SHOWTARGET",
            std::string(kPositionsAndUVs) +
                "SETVERTEXDECLARATION D\nSETVERTEXSHADER TEXTURED.VSH\n"
                "SETPIXELSHADER TEXTURE.PSH\nRENDER SURFACEPASS\n");
    auto* light = new CLight(b.bench.renderer.get(), &b.bench.log, scene);
    light->SetName("lamp");
    scene->AppendWorldObject(light);
    folder.Write("scene.ssh",
                 "# TYPE SCENE\n" + Technique("MAIN",
                                              "FOREACH LIGHT\n"
                                              "GETRENDERTARGET 0 SQUARE REFLECTION\n" +
                                                  setTarget +
                                                  "CLEAR COLOR DEPTH\n"
                                                  "RENDER INTOTARGET USE VISIBLEATSCENE\n"
                                                  "SETRENDERTARGET DEFAULT\n"
                                                  "SETRENDERTARGETASTEXTURE 0 SQUARE 0\n"
                                                  "RENDER SHOWTARGET USE VISIBLEATSCENE\n"
                                                  "RELEASERENDERTARGET 0 SQUARE\n"
                                                  "ENDFOR\n"));
    EXPECT_EQ(scene->CreateShader("scene.ssh", nullptr, 0, 1), 1u) << b.Errors();
    return light;
  }

  // Clears the screen to the scene's colour, runs `draw` inside the frame and reads the screen
  // back.
  template <class Draw>
  std::vector<D3DCOLOR> Frame(Draw draw) {
    CD3D9Renderer& renderer = *b.bench.renderer;
    renderer.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | ZK_CLEAR_NO_FRAME_LIMIT, 0);
    renderer.BeginRendering();
    draw();
    renderer.EndRendering();
    return b.bench.device.ReadBackBuffer();
  }

  RenderTargetTestBench b{HalfScreenTarget, ZK_D3D_BACKEND_GL, ShaderModel3Card(),
                          RenderTargetTestBench::kRealBanks};
  TempDir folder;
  WorkingFolderScope workingFolder{folder.Path()};
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&b.bench.log, &allocator, nullptr};
  CSurfaceFactory surfaces;
  FakeMeshSpatial spatial;
  // The real services, for a test that reads a mesh's shadow volume.
  CCollisionManager collisions{b.bench.renderer.get(), &b.bench.log};
  CMeshSpatialServices meshSpatial{&b.bench.log, &collisions};
  std::unique_ptr<CShaderLibrary> library;
  PassesTestScene* scene = nullptr;
};

#define EXPECT_COLOUR(pixels, x, y, expected)                                                \
  EXPECT_TRUE(ColorNear(CD3DTestDevice::At(pixels, x, y), expected))                         \
      << "pixel (" << (x) << ", " << (y) << ") is " << std::hex << CD3DTestDevice::At(pixels, x, y)

TEST_F(ShaderPassPixelsTest, ATriangleTakesTheColourItsPassLoads) {
  // Clockwise on screen, over the middle of the target.
  CMesh* mesh = AddMesh("triangle", {{-0.5f, -0.5f, 0, 0}, {0, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}},
                        "mesh.ssh", "MAIN", FlatPass("0, 1, 0, 1"));
  const std::vector<D3DCOLOR> pixels = Frame([&] { mesh->Render("MAIN", 0); });
  EXPECT_EQ(b.Errors(), "");
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  EXPECT_COLOUR(pixels, 32, 36, 0x00FF00u);  // inside
  EXPECT_COLOUR(pixels, 4, 4, kBackground);  // the clear colour around it
  EXPECT_COLOUR(pixels, 60, 60, kBackground);
}

TEST_F(ShaderPassPixelsTest, AMeshRenderedIntoATargetShowsTheRightWayUpOnAQuad) {
  // A red band over the top half of the target, then the whole target on the screen's left
  // half, texture coordinates (0, 0) at the top left. Both clears take the scene's blue.
  CLight* light = BandShownThroughATarget("SETRENDERTARGET 0 SQUARE 0 FALSE\n");

  const std::vector<D3DCOLOR> pixels =
      Frame([&] { scene->GetShader()->ExecuteScenePasses(scene, 0.0f); });
  EXPECT_EQ(b.Errors(), "");
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  EXPECT_COLOUR(pixels, 16, 12, 0xFF0000u);     // the band, at the top of the quad
  EXPECT_COLOUR(pixels, 16, 52, kBackground);  // the target's clear colour below it
  EXPECT_COLOUR(pixels, 48, 12, kBackground);  // beside the quad: the band was not drawn here
  EXPECT_EQ(light->GetRenderTarget(0), nullptr);  // given back
}

// A surface made without a material, drawn by a surface pass that sets the surface's material
// as the per-vertex files do: there is none to set, and the surface is drawn.
TEST_F(ShaderPassPixelsTest, ASurfaceWithoutAMaterialIsDrawnByAPassThatSetsIt) {
  folder.Write("surface.ssh", Technique("SURFACEPASS",
                                        "MATERIAL M = SURFACE.MATERIAL\nSETMATERIAL M TRUE\n"
                                        "SETMATERIAL M FALSE\nRENDER\n"));
  CMesh* mesh = AddMesh("triangle", {{-0.5f, -0.5f, 0, 0}, {0, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}},
                        "mesh.ssh", "MAIN", FlatPass("0, 1, 0, 1"));
  ASSERT_EQ(mesh->GetSurface(0)->GetMaterial(0), nullptr);
  ProcessExitCatcher catcher;
  std::vector<D3DCOLOR> pixels;
  try {
    pixels = Frame([&] { mesh->Render("MAIN", 0); });
  } catch (const ProcessExited&) {
    FAIL() << "the engine ended: " << b.Errors();
  }
  EXPECT_EQ(b.Errors(), "");
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  EXPECT_COLOUR(pixels, 32, 36, 0x00FF00u);
}

// A shader whose declaration names a geometry: geometry 1 (the shadow volume) of a mesh that has
// none only warns when it is set; any other draws the mesh, shadow volumes or not.
TEST_F(ShaderPassPixelsTest, ADeclarationDrawsTheGeometryItNamesOrWarns) {
  struct Case {
    UINT geometry;
    bool castsShadows;
    D3DCOLOR inside;
    const char* errors;
  };
  const Case cases[] = {
      {1, false, kBackground,
       "WARNING!!! - Shadow Volume Vertex Buffer Is Null (triangle)\n"
       "WARNING!!! - Shadow Index Buffer Is Null (triangle)\n"},
      {2, false, 0x00FF00u, ""},
      {3, false, 0x00FF00u, ""},
      {2, true, 0x00FF00u, ""},
  };
  // A tetrahedron whose face towards the screen covers its middle, its tip behind.
  const std::vector<Corner> tetrahedron = {
      {-0.5f, -0.5f, 0, 0}, {0, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}, {0, 0, 0, 0, 0.9f}};
  const std::vector<Triangle> closed = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
  GetEngineContext()->ports.meshSpatial.Set(&meshSpatial);
  ProcessExitCatcher catcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.geometry << (c.castsShadows ? " casting" : ""));
    CMesh* mesh = nullptr;
    std::vector<D3DCOLOR> pixels;
    try {
      // A file each: the library hands out the shader it compiled from a file before.
      const std::string file =
          "mesh" + std::to_string(c.geometry) + (c.castsShadows ? "c" : "") + ".ssh";
      mesh = AddMesh(
          "triangle", tetrahedron, file, "MAIN",
          FlatPass("0, 1, 0, 1", "SETVERTEXDECLARATION D " + std::to_string(c.geometry) + "\n"),
          c.castsShadows ? closed : std::vector<Triangle>{{0, 1, 2}});
      ASSERT_EQ(mesh->GetCanCastShadowVolume(), c.castsShadows ? 1u : 0u);
      ASSERT_EQ(mesh->GetShadowVolumeVertexBuffer() != nullptr, c.castsShadows);
      b.bench.ForgetCalls();
      pixels = Frame([&] { mesh->Render("MAIN", 0); });
    } catch (const ProcessExited&) {
      ADD_FAILURE() << "the engine ended: " << b.Errors();
      continue;
    }
    EXPECT_EQ(b.Errors(), c.errors);
    ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
    EXPECT_COLOUR(pixels, 32, 36, c.inside);
    scene->UnlinkWorldObject(mesh);
    mesh->Release();
  }
}

// RENDEROUTLINE between two draws of the same mesh: the second still finds the mesh's vertices
// on the device, and its colour covers the first.
TEST_F(ShaderPassPixelsTest, AMeshDrawnAgainAfterTheOutlineIsDrawn) {
  const std::string draw =
      "SETVERTEXDECLARATION D\nSETVERTEXSHADER FLAT.VSH\n"
      "SETPIXELSHADER CONSTANT.PSH\n";
  CMesh* mesh = AddMesh(
      "triangle", {{-0.5f, -0.5f, 0, 0}, {0, 0.5f, 0, 0}, {0.5f, -0.5f, 0, 0}}, "mesh.ssh", "MAIN",
      std::string(kPositions) + "VECTOR GREEN = <0, 1, 0, 1>\nVECTOR RED = <1, 0, 0, 1>\n" + draw +
          "SETPIXELSHADERCONSTANTF 0 GREEN\nRENDER SURFACEPASS\nRENDEROUTLINE\n" + draw +
          "SETPIXELSHADERCONSTANTF 0 RED\nRENDER SURFACEPASS\n");
  const std::vector<D3DCOLOR> pixels = Frame([&] { mesh->Render("MAIN", 0); });
  EXPECT_EQ(b.Errors(), "");
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  EXPECT_COLOUR(pixels, 32, 36, 0xFF0000u);
}

// A pass that sets its target twice, as a pass does that calls another which sets it too: the
// target is drawn into and shown, frame after frame; its depth buffer, the only one of its
// size, is free again for the next frame.
TEST_F(ShaderPassPixelsTest, ATargetSetTwiceInAPassIsDrawnIntoEveryFrame) {
  BandShownThroughATarget("SETRENDERTARGET 0 SQUARE 0 FALSE\nSETRENDERTARGET 0 SQUARE 0 FALSE\n");
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<D3DCOLOR> pixels = Frame([&] {
      scene->GetShader()->ExecuteScenePasses(scene, 0.0f);
      b.bench.renderer->Flip(nullptr, 0);
    });
    EXPECT_EQ(b.Errors(), "");
    ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
    EXPECT_COLOUR(pixels, 16, 12, 0xFF0000u);
    EXPECT_COLOUR(pixels, 16, 52, kBackground);
  }
}

// SETSCISSORRECT DEFAULT after an earlier rectangle (a light's): a draw over the whole screen
// covers the whole screen, the scissor test still on.
TEST_F(ShaderPassPixelsTest, AfterTheDefaultScissorRectangleADrawCoversTheWholeScreen) {
  CMesh* mesh = AddMesh("screen", {{-1, -1, 0, 0}, {-1, 1, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}},
                        "mesh.ssh", "MAIN",
                        FlatPass("0, 1, 0, 1",
                                 "SETRENDERSTATE SCISSORTESTENABLE TRUE\nSETSCISSORRECT DEFAULT\n"
                                 "SETVERTEXDECLARATION D\n"));
  const std::vector<D3DCOLOR> pixels = Frame([&] {
    const RECT earlier = {8, 8, 24, 24};
    b.bench.renderer->SetScissorTest(&earlier);
    mesh->Render("MAIN", 0);
  });
  EXPECT_EQ(b.Errors(), "");
  ASSERT_EQ(pixels.size(), size_t{CD3DTestDevice::kWidth} * CD3DTestDevice::kHeight);
  for (const UINT x : {2u, 16u, 61u})
    for (const UINT y : {2u, 16u, 61u}) EXPECT_COLOUR(pixels, x, y, 0x00FF00u);
}

}  // namespace
