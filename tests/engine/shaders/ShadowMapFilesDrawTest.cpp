// Lighting model 3 on the GL back end, offscreen at 128 x 128: a cube floating over a floor,
// lit by a distant, a spot or a point light, drawn with the shadow-map set from the packed
// shader archive in profile 12 (shadows from each light's shadow map) and 13 (none), read back
// where the cube's shadow falls and where it does not; and files of the test's own, written
// without the shadow-map passes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "GenericPassScene.h"
#include "RecordingAllocator.h"
#include "RecordingEngineLog.h"
#include "ShaderFilesPicture.h"
#include "ShadowCasterBox.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "d3d/CubeRenderTarget.h"
#include "d3d/RenderTargetBank.h"
#include "d3d/TextureRenderTarget.h"
#include "shaders/PerPixelPass.h"
#include "shaders/Shader.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderVariableNode.h"
#include "spatial/CollisionManager.h"
#include "spatial/LightSpatialServices.h"
#include "spatial/MeshSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

namespace {

constexpr UINT kSide = 128;
// The rendering profile's shadow maps: R32F squares of 512 and cubes of edge 256, one of each.
constexpr DWORD kR32F = 0x400;
constexpr WORD kSquareSide = 512;
constexpr WORD kCubeEdge = 256;

// A description of squares of no size describes none made beforehand, as the game's presets.
std::vector<ConfigureGFXSurface> ShadowMapTargets(WORD squareSide) {
  const WORD squares = squareSide > 0 ? 1 : 0;
  return {{kR32F, SURFACE_KIND_FLOAT_RECTANGLE, squares, squareSide, squareSide, 0},
          {kR32F, SURFACE_KIND_FLOAT_CUBE, 1, 0, 0, kCubeEdge}};
}

// The cube floats one unit over the floor, so that its shadow lies apart from it.
const CVector3 kCubeCentre(-0.5f, 0.5f, 9.0f);
constexpr float kFloorTop = -1.0f;

enum class LightKind { kDistant, kSpot, kPoint };

// Shader files written to the language's lighting passes alone, with no shadow-map pass: each
// mesh laid down, then the ambient colour and each light's diffuse colour added where it lights.
const char kFlatVertexProgram[] =
    "vs_2_0\ndcl_position v0\nmov r0, v0\nmul r1, r0.x, c0\nmad r1, r0.y, c1, r1\n"
    "mad r1, r0.z, c2, r1\nadd oPos, r1, c3\n";
const char kColourPixelProgram[] = "ps_2_0\nmov oC0, c0\n";
const char* const kLightingPasses[] = {"LAYINGZDOWNPASS", "AMBIENTPASS", "DIRECTIONALOPAQUEPASS",
                                       "POINTOPAQUEPASS"};

std::string MeshFileWithoutShadowMapPasses() {
  std::string file = "BEGINTECHNIQUE TARGET RADEON9700\n";
  for (const std::string pass : kLightingPasses)
    file += "BEGINPASS " + pass +
            "\nDECLARATION P = <0, 0, FLOAT3, DEFAULT, POSITION, 0>\n"
            "MATRIX PROJECT = MESH.MTXOBJECT2PROJECTION\nSETVERTEXDECLARATION P\n"
            "SETVERTEXSHADER flat.vsh\nSETVERTEXSHADERCONSTANTF 0 PROJECT\nRENDER " +
            pass + "\nENDPASS\n";
  return file + "ENDTECHNIQUE\n";
}

std::string SurfaceFileWithoutShadowMapPasses() {
  std::string file = "BEGINTECHNIQUE TARGET RADEON9700\n";
  for (const std::string pass : kLightingPasses) {
    const char* colour = pass == "LAYINGZDOWNPASS" ? "<0, 0, 0, 1>"
                         : pass == "AMBIENTPASS"   ? "SCENE.AMBIENT"
                                                   : "LIGHT.VECDIFFUSE";
    file += "BEGINPASS " + pass + "\nVECTOR COLOUR = " + colour +
            "\nSETPIXELSHADERCONSTANTF 0 COLOUR\nSETPIXELSHADER colour.psh\nRENDER\nENDPASS\n";
  }
  return file + "ENDTECHNIQUE\n";
}

struct LightCase {
  LightKind kind;
  const char* name;
  // A point of the floor in the cube's shadow, and one the light reaches unhindered.
  CVector3 shadowed, lit;
};

void PrintTo(const LightCase& c, std::ostream* out) { *out << c.name; }

class ShadowMapFilesDrawTest : public testing::Test {
 protected:
  explicit ShadowMapFilesDrawTest(WORD squareSide = kSquareSide)
      : world(ZK_D3D_BACKEND_GL, kSide, kSide, ShadowMapTargets(squareSide)) {
    CEngineContext& context = *GetEngineContext();
    context.pVirtualFileSystem = &vfs;
    EXPECT_NE(vfs.AddVirtualDisk(ZK_SHADER_ARCHIVE, 1, 0, 0, nullptr), VFS_NOT_FOUND);
    mountLog = world.banks.bench.Errors();
    library = std::make_unique<CShaderLibrary>(&world.banks.Renderer(), &world.banks.bench.log,
                                               ZK_SCHEME_RADEON9700, 0, "no-loose-shaders");
    context.ports.meshShaders.Set(library.get());
    context.ports.surfaceShaders.Set(library.get());
    context.ports.sceneShaders.Set(library.get());
    context.ports.lightSpatial.Set(&lightVolumes);
    context.ports.meshSpatial.Set(&meshSpatial);
    world.scene->SetLightingModel(3);
    world.scene->SetAmbientColor(0x202020);
    // Looking down at the floor from above and behind it. The scene runs no matrix pass: the
    // camera's hierarchy is settled at frame 0 first, so that the placement holds there.
    world.camera->UpdateHierarchy(0.0f);
    CVector3 eye(0.0f, 4.0f, 3.0f), target(0.0f, -1.0f, 9.0f);
    world.camera->LookAt(&eye, &target, 0.0f);
    world.camera->CalculateProjectionMatrix(0.5f, 1000.0f, 1.0f);
  }
  ~ShadowMapFilesDrawTest() override {
    CEngineContext& context = *GetEngineContext();
    context.ports.meshShaders.Reset();
    context.ports.surfaceShaders.Reset();
    context.ports.sceneShaders.Reset();
  }

  // From now on shader files are read from a folder of the test's own, which holds `files` and
  // the programs of the files without shadow-map passes; meshes are shaded with those files. The
  // programs are read from the working folder, as the game's data folder is.
  void OwnFiles(const std::vector<std::pair<std::string, std::string>>& files = {}) {
    ownFolder.emplace();
    ownFolder->Write("mesh.ssh", MeshFileWithoutShadowMapPasses());
    ownFolder->Write("surface.ssh", SurfaceFileWithoutShadowMapPasses());
    ownFolder->Write("vsh/flat.vsh", kFlatVertexProgram);
    ownFolder->Write("psh/colour.psh", kColourPixelProgram);
    for (const auto& [name, text] : files) ownFolder->Write(name, text);
    inOwnFolder.emplace(ownFolder->Path());
    library = std::make_unique<CShaderLibrary>(&world.banks.Renderer(), &world.banks.bench.log,
                                               ZK_SCHEME_RADEON9700, 0, ownFolder->Path().c_str());
    CEngineContext& context = *GetEngineContext();
    context.ports.meshShaders.Set(library.get());
    context.ports.surfaceShaders.Set(library.get());
    context.ports.sceneShaders.Set(library.get());
  }

  void Shade(CMesh* mesh) {
    auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(0));
    if (ownFolder) {
      ASSERT_EQ(mesh->CreateShader("mesh.ssh", nullptr, 0, 1), 1u) << world.banks.bench.Errors();
      ASSERT_EQ(surface->CreateShader("surface.ssh", nullptr, 0, 1), 1u)
          << world.banks.bench.Errors();
    } else {
      ASSERT_EQ(library->ApplyDefaultShaderForMesh(mesh), 1u) << world.banks.bench.Errors();
      ASSERT_EQ(library->ApplyDefaultShaderForSurface(surface), 1u) << world.banks.bench.Errors();
    }
    mesh->CreateVertexBuffers();
  }

  // The floor, and the cube floating over it, which alone casts shadows.
  void FloorAndCube(const CVector3& centre = kCubeCentre, float half = 0.5f) {
    floor = world.AddBox("floor", CVector3(0.0f, kFloorTop - 3.0f, 9.0f), 3.0f,
                         world.SolidTexture("white", 0xFFFFFFFF));
    floor->RebuildBoundVolume();
    Shade(floor);
    CMesh* cube = AddShadowCasterBox(world, "cube", centre, half);
    ASSERT_EQ(cube->GetCanCastShadowVolume(), 1u) << world.banks.bench.Errors();
    Shade(cube);
  }

  // The scene's light, made the kind of the case; a spot and a point light shine undimmed
  // by distance, from `at` when it is given.
  void Light(LightKind kind, std::optional<CVector3> at = std::nullopt) {
    CLight& light = *world.light;
    switch (kind) {
      case LightKind::kDistant:
        // Down and to the right, a little away from the camera.
        light.SetType(LIGHT_DISTANT);
        light.SetRotation(CVector3(0.6f, 1.0f, 0.0f));
        break;
      case LightKind::kSpot:
        // Straight down from over the cube, a cone of 40 degrees.
        light.SetType(LIGHT_SPOT);
        light.SetPosition(at.value_or(CVector3(-0.5f, 3.5f, 9.0f)));
        light.SetRotation(CVector3(0.0f, 1.5707964f, 0.0f));
        light.GetConeAngleEnvelope(0)->SetValue(40.0f);
        break;
      case LightKind::kPoint:
        // Up and to the left of the cube.
        light.SetType(LIGHT_POINT);
        light.SetPosition(at.value_or(CVector3(-2.5f, 1.5f, 9.0f)));
        break;
    }
    light.GetRangeEnvelope(0)->SetValue(30.0f);
    light.FinishLoaded();
    light.PrepareMatrices(0.0f);
    light.UpdateHierarchy(0.0f);
    D3DLIGHT9& record = *light.GetD3DLightProperties();
    record.Diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    record.Attenuation0 = 1.0f;
    record.Attenuation1 = record.Attenuation2 = 0.0f;
  }

  ShaderFilesPicture Draw(UINT profile) {
    // As after a hierarchy pass: the passes evaluate their values at the meshes' frame 0.
    for (UINT i = 0; i < world.scene->GetNumberOfMeshes(); ++i)
      dynamic_cast<CMesh*>(world.scene->GetMesh(i))->UpdateHierarchy(0.0f);
    CD3D9Renderer& renderer = world.banks.Renderer();
    renderer.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | ZK_CLEAR_NO_FRAME_LIMIT,
                   0x000000FF);
    renderer.BeginRendering();
    world.scene->SetActiveCamera(0);
    const CMatrix projection = *world.light->GetProjectionMatrix();
    EXPECT_EQ(perPixel.Render(world.scene, profile), 1u);
    // What the light's map was drawn with is the map's: the light keeps its own projection.
    EXPECT_EQ(std::memcmp(world.light->GetProjectionMatrix(), &projection, sizeof projection), 0)
        << "the light's projection was left changed: _11 "
        << world.light->GetProjectionMatrix()->_11 << ", _33 "
        << world.light->GetProjectionMatrix()->_33;
    // The frame leaves no map on the render-target stack, taken or in a light's slot.
    EXPECT_EQ(Targets().GetCurrentRenderTarget()->GetRenderTargetType(), 1u);
    if (CTextureRenderTarget* map =
            Targets().GetPlainPoolEntry(CRenderTargetBank::kFloatPlainPool, 0)) {
      EXPECT_EQ(map->GetLockCount(), 0u);
    }
    if (CCubeRenderTarget* map = Targets().GetCubePoolEntry(CRenderTargetBank::kFloatCubePool, 0)) {
      EXPECT_EQ(map->GetLockCount(), 0u);
    }
    EXPECT_EQ(world.light->GetRenderTarget(0), nullptr);
    EXPECT_EQ(world.light->GetCubeRenderTarget(0), nullptr);
    renderer.EndRendering();
    EXPECT_EQ(world.banks.bench.Errors(), mountLog);
    return ShaderFilesPicture(world.banks.bench.device.ReadBackBuffer(), kSide);
  }

  // The scene with shadows from the lights' maps, and without.
  struct Pictures {
    ShaderFilesPicture profile12, profile13;
  };
  Pictures DrawProfiles12And13() { return {Draw(12), Draw(13)}; }

  // Where `shadowed` lies the floor keeps less than half the brightness that profile 13 gives it,
  // the ambient's share; at `lit`, where the light reaches it, profile 12 changes nothing.
  void ExpectShadow(const Pictures& pictures, const CVector3& shadowed, const CVector3& lit) {
    ASSERT_FALSE(pictures.profile12.Empty());
    ASSERT_FALSE(pictures.profile13.Empty());
    CCamera& camera = *world.camera;
    const int inShadow = pictures.profile12.BrightnessAt(camera, shadowed);
    const int inShadowWithout = pictures.profile13.BrightnessAt(camera, shadowed);
    const int inLight = pictures.profile12.BrightnessAt(camera, lit);
    const int inLightWithout = pictures.profile13.BrightnessAt(camera, lit);
    EXPECT_GT(inShadowWithout, 300) << "the light reaches the floor there without shadows";
    EXPECT_LT(inShadow * 2, inShadowWithout) << inShadow << " vs " << inShadowWithout;
    EXPECT_NEAR(inLight, inLightWithout, inLightWithout / 20) << "lit floor";
  }

  CRenderTargetBank& Targets() {
    return *dynamic_cast<CRenderTargetBank*>(
        world.banks.Renderer().GetRenderTargetStorageInterface());
  }

  GenericPassScene world;
  CMesh* floor = nullptr;
  std::optional<TempDir> ownFolder;
  std::optional<WorkingFolderScope> inOwnFolder;
  CLightSpatialServices lightVolumes{&world.banks.bench.log};
  CCollisionManager collisions{&world.banks.Renderer(), &world.banks.bench.log};
  CMeshSpatialServices meshSpatial{&world.banks.bench.log, &collisions};
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&world.banks.bench.log, &allocator, nullptr};
  std::string mountLog;
  std::unique_ptr<CShaderLibrary> library;
  CPerPixelPass perPixel{&world.banks.Renderer(), library.get(), &world.banks.bench.log};
};

class ShadowMapLightTest : public ShadowMapFilesDrawTest,
                           public testing::WithParamInterface<LightCase> {};

TEST_P(ShadowMapLightTest, TheCubeShadowsTheFloorInProfile12Only) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  Light(GetParam().kind);
  const Pictures pictures = DrawProfiles12And13();
  ASSERT_NO_FATAL_FAILURE(ExpectShadow(pictures, GetParam().shadowed, GetParam().lit));
  // The cube itself keeps its look: its lit faces are not shadowed by themselves.
  const CVector3 top = kCubeCentre + CVector3(0.0f, 0.5f, 0.0f);
  EXPECT_NEAR(pictures.profile12.BrightnessAt(*world.camera, top),
              pictures.profile13.BrightnessAt(*world.camera, top), 24);
}

// Files written without the four shadow-map passes: in profile 12 the light still takes its map,
// but nothing is drawn into it and nothing is masked, so the scene draws exactly as in 13.
TEST_P(ShadowMapLightTest, FilesWithoutTheShadowMapPassesDrawAsInProfile13) {
  OwnFiles();
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  Light(GetParam().kind);
  const Pictures pictures = DrawProfiles12And13();
  ASSERT_FALSE(pictures.profile12.Empty());
  ASSERT_FALSE(pictures.profile13.Empty());
  // The light's colour reaches the floor where the shadow-map set would shadow it.
  EXPECT_GT(pictures.profile13.BrightnessAt(*world.camera, GetParam().shadowed), 600);
  size_t differing = 0;
  for (UINT y = 0; y < kSide; ++y)
    for (UINT x = 0; x < kSide; ++x)
      differing += pictures.profile12.At(x, y) != pictures.profile13.At(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    LightKinds, ShadowMapLightTest,
    testing::Values(
        // The sun's rays pass the cube 1.8 units on their way to the floor.
        LightCase{LightKind::kDistant, "Distant", CVector3(0.05f, kFloorTop, 9.8f),
                  CVector3(-2.0f, kFloorTop, 9.8f)},
        LightCase{LightKind::kSpot, "Spot", CVector3(-0.5f, kFloorTop, 9.0f),
                  CVector3(1.6f, kFloorTop, 9.0f)},
        LightCase{LightKind::kPoint, "Point", CVector3(2.4f, kFloorTop, 9.0f),
                  CVector3(-1.5f, kFloorTop, 7.0f)}),
    [](const testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

// The profile comes from the setting as the default shader assignment reads it: without the
// setting the scene of a shadow-casting mesh gets profile 12 and its shadow, with "shadows" 0
// profile 13 and none.
TEST_F(ShadowMapFilesDrawTest, TheShadowsSettingAtZeroTakesTheShadowAway) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  Light(LightKind::kDistant);
  const CVector3 inShadow(0.05f, kFloorTop, 9.8f), inLight(-2.0f, kFloorTop, 9.8f);
  struct Case {
    int shadows;  // -1: no setting
    UINT profile;
    bool shadowed;
  };
  for (const Case c : {Case{-1, 12, true}, Case{0, 13, false}, Case{1, 12, true}}) {
    CSettings settings;
    if (c.shadows >= 0) settings.AddSetting("shadows")->SetInt(c.shadows);
    CSettings* const before = GetEngineContext()->pSettings;
    GetEngineContext()->pSettings = &settings;
    EXPECT_EQ(library->ApplyDefaultShaderForScene(world.scene), 1u);
    GetEngineContext()->pSettings = before;
    EXPECT_EQ(world.scene->GetShadowMode(), c.profile) << c.shadows;
    const ShaderFilesPicture picture = Draw(world.scene->GetShadowMode());
    const int shadow = picture.BrightnessAt(*world.camera, inShadow);
    const int light = picture.BrightnessAt(*world.camera, inLight);
    if (c.shadowed)
      EXPECT_LT(shadow * 2, light) << c.shadows << ": " << shadow << " vs " << light;
    else
      EXPECT_NEAR(shadow, light, light / 20) << c.shadows;
  }
}

// A caster nearer to a point light than a camera's usual near plane of 1: a box 0.45 to 0.75
// under the light still shadows the floor under it.
TEST_F(ShadowMapFilesDrawTest, ACasterWithinAUnitOfAPointLightShadowsTheFloor) {
  const CVector3 lamp(-0.5f, 0.5f, 9.0f);
  ASSERT_NO_FATAL_FAILURE(FloorAndCube(lamp - CVector3(0.0f, 0.6f, 0.0f), 0.15f));
  Light(LightKind::kPoint, lamp);
  ExpectShadow(DrawProfiles12And13(), CVector3(-0.5f, kFloorTop, 9.1f),
               CVector3(1.0f, kFloorTop, 9.0f));
  // The light's camera, which the shading language places too, keeps its own near plane.
  auto* camera = dynamic_cast<CCamera*>(world.light->GetCamera());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetNearClipPlane(), 1.0f);
}

// A spot light holding a texture target as its square target 0, as the shadow-map stage parks
// its map there: the object's shadow-map matrix takes its half-texel offset from that target's
// size, and nothing warns that it is missing.
TEST_F(ShadowMapFilesDrawTest, TheObjectShadowMapMatrixIsSizedByTheLightsMap) {
  OwnFiles({{"lookup.ssh",
             "BEGINTECHNIQUE TARGET RADEON9700\nBEGINPASS LOOKUP\n"
             "MATRIX O = MESH.MTXOBJECT2LIGHTSHADOWMAP\nENDPASS\nENDTECHNIQUE\n"}});
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  Light(LightKind::kSpot);
  CTextureRenderTarget* map = Targets().GetPlainPoolEntry(CRenderTargetBank::kFloatPlainPool, 0);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->GetWidth(), kSquareSide);
  CShader* shader = library->CreateShader("lookup.ssh", floor, SHADER_TARGET_MESH, nullptr, 0);
  ASSERT_NE(shader, nullptr) << world.banks.bench.Errors();
  world.scene->SetActiveCamera(0);
  world.scene->SetCurrentLight(world.light);
  world.light->SetRenderTarget(0, map);
  const std::string errorsBefore = world.banks.bench.Errors();
  ASSERT_EQ(shader->GetPass(0)->Execute(), 1u) << world.banks.bench.Errors();
  world.light->SetRenderTarget(0, nullptr);
  EXPECT_EQ(world.banks.bench.Errors(), errorsBefore);

  CMatrix bias = CMatrix::Identity();
  bias._11 = 0.5f;
  bias._22 = -0.5f;
  bias._41 = bias._42 = 0.5f + 0.5f / kSquareSide;
  const CMatrix expected = *floor->GetMatrix(0.0f) * *world.light->GetViewMatrix() *
                           *world.light->GetProjectionMatrix() * bias;
  const auto* actual =
      reinterpret_cast<const float*>(shader->GetPass(0)->FindVariable("O")->GetMatrix());
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual[i], expected.m[i / 4][i % 4], 1e-5f) << "element " << i;
}

// The test scene, each profile against its golden picture, made by hand and checked by eye:
// ZK_WRITE_GOLDENS=$PWD/tests/engine/shaders/goldens build/tests/engine_shaders_tests
// --gtest_filter='*ShadowMap*Golden*' writes them instead of comparing.
TEST_F(ShadowMapFilesDrawTest, TheShadowMapTestSceneMatchesItsGoldens) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  CMesh* pillar = AddShadowCasterBox(world, "pillar", CVector3(1.6f, -0.4f, 10.5f), 0.6f);
  Shade(pillar);
  Light(LightKind::kDistant);
  world.AddPointLight(CVector3(-2.0f, 2.5f, 10.0f), {0.7f, 0.5f, 0.2f, 1.0f}, 0.5f, 0.2f);
  for (UINT profile : {12u, 13u})
    Draw(profile).ExpectGolden("shadowmap_profile" + std::to_string(profile) + ".png");
}

// Shadow maps the lights cannot have: one of the back buffer's size would be drawn with the depth
// the scene laid down, one of no size (as the game's presets describe them) cannot be made at
// all. Neither is drawn, both are said once, and the light lights the scene unshadowed.
struct UnusableMap {
  const char* name;
  WORD side;
  const char* warning;
};

void PrintTo(const UnusableMap& c, std::ostream* out) { *out << c.name; }

class UnusableShadowMapTest : public ShadowMapFilesDrawTest,
                              public testing::WithParamInterface<UnusableMap> {
 protected:
  UnusableShadowMapTest() : ShadowMapFilesDrawTest(GetParam().side) {}
};

TEST_P(UnusableShadowMapTest, IsNotDrawnAndTheSceneIsLitUnshadowed) {
  ASSERT_NO_FATAL_FAILURE(FloorAndCube());
  Light(LightKind::kDistant);
  const CVector3 inShadow(0.05f, kFloorTop, 9.8f), inLight(-2.0f, kFloorTop, 9.8f);
  mountLog += GetParam().warning;
  const ShaderFilesPicture first = Draw(12);
  const ShaderFilesPicture second = Draw(12);
  EXPECT_EQ(world.banks.bench.log.TextAt(CEngineLog::kLevelError), mountLog) << "said once";
  for (const ShaderFilesPicture* picture : {&first, &second}) {
    const int light = picture->BrightnessAt(*world.camera, inLight);
    EXPECT_GT(light, 300);
    EXPECT_NEAR(picture->BrightnessAt(*world.camera, inShadow), light, light / 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, UnusableShadowMapTest,
    testing::Values(UnusableMap{"TheSceneSize", kSide,
                                "WARNING! - A Shadow Map Of Side 128 Would Share The Scene's Depth "
                                "Buffer, Not Drawn\n"},
                    UnusableMap{"NoSize", 0,
                                "WARNING! - The Shadow Maps Described (0x0, Edge 0, Format 0x400) "
                                "Can't Be Made, Lights Cast No Shadows\n"}),
    [](const testing::TestParamInfo<UnusableMap>& info) { return std::string(info.param.name); });

}  // namespace
