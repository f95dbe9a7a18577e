// The coded rendering path on the GL back end, offscreen: a lit, fogged, textured cube and a
// blended box or an imported glass pane in front of it, read back at probe pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GenericPassScene.h"
#include "LWOBuilder.h"
#include "RecordingAllocator.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "d3d/MeshVertexBuffer.h"
#include "d3d/VertexBuffer.h"
#include "lightwave/LWReader.h"
#include "spatial/LightSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

namespace {

// Within `tolerance` on each of red, green and blue.
::testing::AssertionResult Near(D3DCOLOR actual, int red, int green, int blue, int tolerance = 16) {
  const int got[3] = {int((actual >> 16) & 0xFF), int((actual >> 8) & 0xFF), int(actual & 0xFF)};
  const int want[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", "
                                           << got[2] << "), want (" << red << ", " << green
                                           << ", " << blue << ")";
  return ::testing::AssertionSuccess();
}

class GenericPassDrawTest : public ::testing::Test {
 protected:
  GenericPassDrawTest() {
    // A quarter of white ambient and a half-bright light straight onto the faces the camera
    // sees: lit surfaces show three quarters of their colour.
    world.light->GetD3DLightProperties()->Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    // An orange cube whose front face is 4.5 in front of the camera, over the middle 23 pixels.
    cube = world.AddBox("cube", CVector3(0.0f, 0.0f, 5.0f), 0.5f,
                        world.SolidTexture("orange", 0xFFFF8000));
  }
  std::vector<D3DCOLOR> Draw() {
    world.DrawFrame(0x000000FF);
    EXPECT_EQ(world.banks.bench.Errors(), "");
    return world.banks.bench.device.ReadBackBuffer();
  }
  // Blended only (mode 1), untextured, a lit white at half alpha, 2.8 in front of the camera.
  CMesh* AddGlassBox() {
    CMesh* glass = world.AddBox("glass", CVector3(0.0f, 0.0f, 3.0f), 0.2f, nullptr, 0.5f, 0x1);
    glass->SetIsBlended(1);
    return glass;
  }
  // The glass box mixed half and half over the middle of the cube, the cube beside it.
  void ExpectGlassBoxOverTheCube() {
    const std::vector<D3DCOLOR> pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 191, 143, 96)) << "glass over the cube";
    EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 42, 32), 191, 96, 0)) << "cube beside the glass";
    EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 2, 2), 0, 0, 255)) << "background";
  }

  // Point and spot lights' boxes, for a test that makes such a light; they go with the scene.
  CLightSpatialServices lightVolumes{nullptr};
  GenericPassScene world{ZK_D3D_BACKEND_GL};
  CMesh* cube = nullptr;
};

// A spot light made as a script makes one (a new light, then its type), red, at the camera and
// shining along its Z axis: with its default cones the device takes its record, and the cube
// shows the red light and no other.
TEST_F(GenericPassDrawTest, ASpotLightWithItsDefaultConesLightsTheCube) {
  world.banks.bench.context->ports.lightSpatial.Set(&lightVolumes);
  CLight& spot = *world.light;
  spot.SetType(LIGHT_SPOT);
  spot.SetColor(0xFF0000);
  spot.GetIntensityEnvelope(0)->SetValue(1.0f);
  spot.PrepareMatrices(0.0f);
  spot.UpdateHierarchy(0.0f);
  // Its range and cone are held, with a warning each: not what this test looks at.
  world.banks.bench.ForgetCalls();
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  // Ambient 0x40 everywhere; the red light, attenuated over 4.5, adds to red alone.
  const D3DCOLOR lit = CD3DTestDevice::At(pixels, 32, 32);
  EXPECT_GT(int((lit >> 16) & 0xFF), 120) << std::hex << lit;
  EXPECT_TRUE(Near(lit & 0x00FFFF, 0, 32, 0)) << "green and blue from ambient alone";
}

// Faces over the triangles of a box's one surface, as a loaded mesh has them: a merge takes
// only meshes with faces.
void GiveFaces(CMesh* box) {
  auto* surface = dynamic_cast<CSurface*>(box->GetSurface(0));
  const WORD* indices = surface->GetIndices();
  std::vector<Face> faces;
  for (UINT i = 0; i + 2 < surface->GetNumberOfIndices(); i += 3) {
    Face face = {};
    face.wIndex1 = indices[i];
    face.wIndex2 = indices[i + 1];
    face.wIndex3 = indices[i + 2];
    face.vecNormal = box->GetVertex(indices[i])->vecNormal;
    face.wFaceIndex = static_cast<WORD>(faces.size());
    faces.push_back(face);
  }
  box->SetFaces(static_cast<UINT>(faces.size()), faces.data());
}

TEST_F(GenericPassDrawTest, ALitTexturedCubeIsTintedByLinearFog) {
  std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 2, 2), 0, 0, 255)) << "background";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 191, 96, 0)) << "lit cube";

  // White linear fog from 0 to 10: the face at 4.5 keeps 55 % of its colour.
  world.scene->SetFogType(3);
  world.scene->SetFogMinDistance(0.0f);
  world.scene->SetFogMaxDistnace(10.0f);
  world.scene->SetFogColor(0xFFFFFF);
  pixels = Draw();
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 220, 168, 115)) << "fogged cube";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 2, 2), 0, 0, 255)) << "fog leaves the clear alone";

  // Fog type 2 draws without fog.
  world.scene->SetFogType(2);
  pixels = Draw();
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 191, 96, 0)) << "fog type 2";
}

TEST_F(GenericPassDrawTest, ABlendedBoxIsMixedHalfAndHalfOverTheCube) {
  AddGlassBox();
  ExpectGlassBoxOverTheCube();
}

// A LightWave object of one green surface at half transparency, read through the engine's
// LightWave reader into a mesh as a mesh load does, is drawn in the blended pass.
TEST_F(GenericPassDrawTest, AnImportedGlassPaneBlendsOverTheCubeAndTheBackground) {
  TempDir folder;
  WorkingFolderScope workingFolder{folder.Path()};
  CRecordingAllocator allocator;
  CVirtualFileSystem files{&world.banks.bench.log, &allocator, nullptr};
  CEngineContext& context = *GetEngineContext();
  context.pVirtualFileSystem = &files;
  LWReaderSettings settings;
  settings.pLog = &world.banks.bench.log;
  settings.pRenderer = &world.banks.Renderer();
  CLWReader reader;
  reader.Init(&settings);
  context.ports.lightWave.Set(&reader);
  context.ports.genericPass.Set(&world.pass);

  // A pane 2.8 in front of the camera from x = -0.1 to 0.9: over the cube's right half and the
  // background beside it, its triangles facing the camera.
  CLWOBuilder pane;
  pane.Tags({"Glass"}).Layer();
  pane.Points({{-0.1f, -0.3f, 3}, {-0.1f, 0.3f, 3}, {0.9f, 0.3f, 3}, {0.9f, -0.3f, 3}});
  pane.Triangles({{0, 1, 2}, {0, 2, 3}}).SurfaceTags({{0, 0}, {1, 0}});
  pane.BeginSurface("Glass").SubChunk("COLR").F4(0).F4(1).F4(0).VX(0).End();
  pane.SubChunk("TRAN").F4(0.5f).VX(0).End().End();
  const std::vector<uint8_t> bytes = pane.File();
  folder.Write("objects/glass.lwo", std::string(bytes.begin(), bytes.end()));
  auto* glass = new CMesh(&world.banks.Renderer(), &world.banks.bench.log, world.scene, 0);
  world.scene->AppendWorldObject(glass);
  ASSERT_EQ(glass->LoadMesh("objects/glass.lwo", 0, 0), 1u);
  EXPECT_EQ(glass->GetIsBlended(), 1u);
  // As the game does after loading a mesh: a single object file says nothing of visibility.
  glass->SetVisibility(1, 1, 1);
  glass->PrepareMatrices(0.0f);
  // The open pane's shadow-volume warning is not what this test looks at.
  world.banks.bench.ForgetCalls();
  const std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  // The pane lit as the cube is, (0, 191, 0) at half alpha, over the cube and over the clear.
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 36, 32), 96, 143, 0)) << "glass over the cube";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 56, 32), 0, 96, 128)) << "glass over the clear";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 24, 32), 191, 96, 0)) << "cube beside the glass";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 56, 8), 0, 0, 255)) << "clear above the glass";
}

// The glass box and the cube merged into one mesh, either way round: the merged mesh has
// surfaces of both kinds, and both show.
class GenericPassMergeDrawTest : public GenericPassDrawTest,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(GenericPassMergeDrawTest, AMergedMeshShowsItsOpaqueAndItsTransparentSurfaces) {
  const bool intoGlass = GetParam();
  CMesh* glass = AddGlassBox();
  GiveFaces(cube);
  GiveFaces(glass);
  world.banks.bench.context->ports.genericPass.Set(&world.pass);
  CMesh* merged = intoGlass ? glass : cube;
  ASSERT_EQ(merged->Merge(intoGlass ? cube : glass, 0, nullptr, nullptr), 1u);
  EXPECT_EQ(merged->GetIsBlended(), 2u);
  ASSERT_EQ(world.scene->GetNumberOfMeshes(), 1u);
  // The fake spatial subsystem makes no colliders: its line is not what this test looks at.
  world.banks.bench.ForgetCalls();
  ExpectGlassBoxOverTheCube();
}

INSTANTIATE_TEST_SUITE_P(Receivers, GenericPassMergeDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "CubeMergedIntoGlass" : "GlassMergedIntoCube";
                         });

TEST_F(GenericPassDrawTest, AMeshMadeAfterLoadingIsDrawnFromItsOwnVertices) {
  // A white box made in code beside the cube, never prepared: it must not draw from the cube's
  // vertex stream.
  world.AddBox("made in code", CVector3(0.9f, 0.0f, 4.0f), 0.2f, nullptr, 1.0f, 0, false);
  std::vector<D3DCOLOR> pixels = Draw();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 56, 32), 191, 191, 191)) << "the box made in code";
  EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 191, 96, 0)) << "the cube";
}

// A mesh that keeps a shader its scene could not use (the demo's merged wall, the cable) has a
// buffer laid out for that shader's declarations only: the path lays it out for its own
// declaration when it draws it, rather than drawing its indices from the mesh drawn before.
TEST_F(GenericPassDrawTest, AMeshLaidOutOnlyForAShaderIsDrawnInThePathsOwnLayout) {
  CMesh* box = world.AddBox("laid out for a shader", CVector3(0.9f, 0.0f, 4.0f), 0.2f, nullptr,
                            1.0f, 0, false);
  CVertexBufferStorageInterface* bank = world.banks.Renderer().GetVertexBufferStorageInterface();
  auto* buffer = dynamic_cast<CMeshVertexBuffer*>(bank->CreateVertexBuffer(
      box->GetVertices(), nullptr, box->GetNumberOfVertices(), box->GetName(), 0, 0));
  ASSERT_NE(buffer, nullptr);
  D3DVERTEXELEMENT9 positions[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  buffer->CreateCompatibleWith(positions);
  box->SetGenericPathData(buffer);
  for (int frame = 1; frame <= 2; ++frame) {
    const std::vector<D3DCOLOR> pixels = Draw();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 56, 32), 191, 191, 191)) << "the box, " << frame;
    EXPECT_TRUE(Near(CD3DTestDevice::At(pixels, 32, 32), 191, 96, 0)) << "the cube, " << frame;
  }
  // Preparing the mesh again (its scene prepared for this path) keeps the buffer it holds: the
  // bank hands that one back, and the reference it adds is given back.
  world.pass.PrepareMesh(box);
  EXPECT_EQ(box->GetVertexBuffer(0), buffer);
  EXPECT_EQ(static_cast<CVertexBuffer*>(buffer)->GetReferenceCount(), 1u);
}

}  // namespace
