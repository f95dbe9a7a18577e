#pragma once
// The default shader files' draw tests: the GL back end offscreen at 128 x 128 with the
// profile's render targets, the files read from the packed shader archive as the game mounts it
// (or loose, from the folder a developer's override.zk names), pixels read back at probes and
// pictures compared with goldens. The test scene is shared by the plain and the effects suites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GenericPassScene.h"
#include "ShaderFilesPicture.h"
#include "ShadowCasterBox.h"
#include "EngineContextScope.h"
#include "RecordingEngineLog.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "files/ZKReader.h"
#include "files/ZKSSceneFileReader.h"
#include "ZKDXGlobals.h"
#include "startup/EngineStartup.h"
#include "startup/ZeKorbD3D.h"
#include "RecordingAllocator.h"
#include "shaders/PerPixelPass.h"
#include "shaders/PerVertexPass.h"
#include "shaders/ShaderLibrary.h"
#include "spatial/CollisionManager.h"
#include "spatial/LightSpatialServices.h"
#include "spatial/MeshSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

// The side of the square back buffer every scene here is drawn on.
inline constexpr UINT kSide = 128;

// The reflection targets a preset of the game describes, one square (the rectangle list, the
// third of the device settings) and one cube (the fourth): sized apart from the back buffer, so
// that each draws on a depth buffer of its own.
inline const std::vector<ConfigureGFXSurface> kReflectionTargets = {
    {1, SURFACE_KIND_RECTANGLE, 1, 256, 256, 0}, {1, SURFACE_KIND_CUBE, 1, 0, 0, 64}};

inline D3DCOLOR Pixel(const std::vector<D3DCOLOR>& pixels, UINT x, UINT y) {
  return CD3DTestDevice::At(pixels, x, y, kSide);
}

inline int Red(D3DCOLOR colour) { return int((colour >> 16) & 0xFF); }
inline int Green(D3DCOLOR colour) { return int((colour >> 8) & 0xFF); }
inline int Blue(D3DCOLOR colour) { return int(colour & 0xFF); }
inline int Brightness(D3DCOLOR colour) { return Red(colour) + Green(colour) + Blue(colour); }

// A volume every camera sees, with the corners of the box from `low` to `high`.
class CornerVolume final : public FakeMeshBoundVolume {
 public:
  CornerVolume(const CVector3& low, const CVector3& high) {
    for (int c = 0; c < 8; ++c)
      corners[c] = CVector4((c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y,
                            (c & 4) ? high.z : low.z, 1.0f);
  }
  CVector4* GetPoints() override { return corners; }
  CVector4 corners[8];
};

// A bone that stays where it rests, unscaled.
inline void StillBone(CBone& bone) {
  GenericPassScene::UnitScale(bone.GetMotion());
  bone.Evaluate(0.0f);
}

struct Profile {
  UINT lightingModel;
  UINT profile;
  // Files read loose from the folder a developer's override.zk names, not from the archive.
  bool loose = false;
  // The shadow casters' scale: made this many times smaller and scaled back by their motion.
  float casterScale = 1.0f;
};

inline void PrintTo(const Profile& p, std::ostream* out) {
  *out << "profile " << p.profile << (p.loose ? " loose" : "");
  if (p.casterScale != 1.0f) *out << " casters scaled " << p.casterScale;
}

// For a loose run: a developer's override.zk naming the loose shader folder, read and applied to
// the descriptor as pre-initialisation does, before the renderer makes its banks (which take
// their folder from it). Nothing for a run from the packed archive.
class LooseShaderSettings {
 public:
  explicit LooseShaderSettings(bool loose) : m_loose(loose) {
    if (!loose) return;
    m_overrideFolder.Write("override.zk",
                           std::string("shaders_directory = \"") + ZK_DEFAULT_SHADERS_DIR + "\"\n");
    m_settings.LoadOverrideFile(m_overrideFolder.Path().c_str(), &m_log);
    m_context->pSettings = &m_settings;
    m_context->pDescriptor = &m_descriptor;
    CEngineStartup(GetEngineContext()).ApplyDescriptorSettings();
  }
  ~LooseShaderSettings() {
    if (m_loose) delete[] m_context->szShadersDirectory;
  }
  LooseShaderSettings(const LooseShaderSettings&) = delete;
  LooseShaderSettings& operator=(const LooseShaderSettings&) = delete;

  // The folder the library reads shader files from, as start-up hands it over.
  const char* Folder() const {
    return m_loose ? m_descriptor.szShadersDirectory : "no-loose-shaders";
  }

 private:
  EngineContextScope m_context;
  bool m_loose;
  TempDir m_overrideFolder;
  CRecordingEngineLog m_log;
  CSettings m_settings;
  ApplicationDescriptor m_descriptor{};
};

class DefaultShaderFilesDrawTest : public ::testing::TestWithParam<Profile> {
 protected:
  DefaultShaderFilesDrawTest() {
    CEngineContext& context = *GetEngineContext();
    context.pVirtualFileSystem = &vfs;
    if (!GetParam().loose) {
      EXPECT_NE(vfs.AddVirtualDisk(ZK_SHADER_ARCHIVE, 1, 0, 0, nullptr), VFS_NOT_FOUND);
    }
    mountLog = world.banks.bench.Errors();  // the mount logs its member count at this level
    context.ports.meshShaders.Set(library.get());
    context.ports.surfaceShaders.Set(library.get());
    context.ports.sceneShaders.Set(library.get());
    context.ports.lightSpatial.Set(&lightVolumes);
    world.scene->SetLightingModel(GetParam().lightingModel);
    world.scene->SetShadowMode(GetParam().profile);
    // The pass objects a CALL of the files runs the scene's built-in passes on.
    context.pPerVertexPass = &perVertex;
    context.pPerPixelPass = &perPixel;
  }
  ~DefaultShaderFilesDrawTest() override {
    CEngineContext& context = *GetEngineContext();
    context.pPerVertexPass = nullptr;
    context.pPerPixelPass = nullptr;
    context.ports.meshShaders.Reset();
    context.ports.surfaceShaders.Reset();
    context.ports.sceneShaders.Reset();
  }

  void Shade(CMesh* mesh) {
    ASSERT_EQ(library->ApplyDefaultShaderForMesh(mesh), 1u) << world.banks.bench.Errors();
    EXPECT_EQ(std::string(mesh->GetShaderFileName()).rfind(Folder(), 0), 0u)
        << mesh->GetShaderFileName();
    if (GetParam().loose) {
      const std::string path =
          std::string(ZK_DEFAULT_SHADERS_DIR) + "\\" + mesh->GetShaderFileName();
      EXPECT_NE(world.banks.bench.log.TextAt(CEngineLog::kLevelInfo).find(path), std::string::npos)
          << "not read from " << path;
    }
    auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(0));
    ASSERT_EQ(library->ApplyDefaultShaderForSurface(surface), 1u) << world.banks.bench.Errors();
    // As loading does: the buffers laid out for the declarations of the mesh's shader.
    mesh->CreateVertexBuffers();
  }

  std::string Folder() const {
    switch (GetParam().lightingModel) {
      case 1: return "PerVertex\\";
      case 2: return "ShadowVolume\\";
      default: return "ShadowMap\\";
    }
  }

  // A box whose half on the +x side of `centre` hangs on bone 1 and the rest on bone 0, both
  // resting where they stand.
  CMesh* AddSkinnedStrip(const char* name, const CVector3& centre, float half) {
    CMesh* strip = world.AddBox(name, centre, half, world.SolidTexture("red", 0xFFFF0000));
    CBone* bones = strip->CreateBones(2);
    EXPECT_NE(bones, nullptr);
    if (bones == nullptr) return strip;
    StillBone(bones[0]);
    StillBone(bones[1]);
    Vertex* vertices = strip->GetVertices();
    for (UINT i = 0; i < strip->GetNumberOfVertices(); ++i) {
      Vertex& v = vertices[i];
      v.wBonesIndices[0] = v.vecPosition.x > centre.x ? 1 : 0;
      v.fWeights[0] = 1.0f;
    }
    return strip;
  }
  // Bone 1 resting `up` lower than it stands: its vertices are carried `up` higher.
  static void RaiseEnd(CMesh* strip, float up) {
    CBone& end = strip->GetBones()[1];
    end.SetRestPosition(CVector3(0.0f, -up, 0.0f));
    end.Evaluate(0.0f);
  }

  // A white box with a normal map of one colour.
  CMesh* AddNormalMappedBox(const char* name, const CVector3& centre, float half, D3DCOLOR normal) {
    CMesh* box = world.AddBox(name, centre, half, world.SolidTexture("white", 0xFFFFFFFF));
    world.GiveNormalMap(box, name, normal);
    return box;
  }
  void PointLightAt(const CVector3& position) {
    GenericPassScene::MakePointLight(*world.light, position, 1.0f, 0.0f);
  }

  // `scene` in `profile`: the test scene in the test's profile unless given.
  std::vector<D3DCOLOR> Draw(CScene* scene = nullptr, UINT profile = 0) {
    if (scene == nullptr) scene = world.scene;
    if (profile == 0) profile = GetParam().profile;
    CD3D9Renderer& renderer = world.banks.Renderer();
    // As the game's loading does: the textures made so far filled, the lookup tables among them.
    renderer.GetTextureStorageInterface()->LoadAllTextures();
    renderer.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | ZK_CLEAR_NO_FRAME_LIMIT,
                   0x000000FF);
    renderer.BeginRendering();
    scene->SetActiveCamera(0);
    EXPECT_EQ(profile < 10 ? perVertex.Render(scene, profile) : perPixel.Render(scene, profile),
              1u);
    renderer.EndRendering();
    EXPECT_EQ(world.banks.bench.Errors(), mountLog);
    return world.banks.bench.device.ReadBackBuffer();
  }

  void WallBesideAPointLight(const CVector3& light, float linear);

  LooseShaderSettings looseSettings{GetParam().loose};
  GenericPassScene world{ZK_D3D_BACKEND_GL, kSide, kSide, kReflectionTargets};
  std::unique_ptr<CornerVolume> wallVolume;
  CLightSpatialServices lightVolumes{&world.banks.bench.log};
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&world.banks.bench.log, &allocator, nullptr};
  std::string mountLog;
  // Made before the pass objects, which keep it.
  std::unique_ptr<CShaderLibrary> library =
      std::make_unique<CShaderLibrary>(&world.banks.Renderer(), &world.banks.bench.log,
                                       ZK_SCHEME_RADEON9700, 0, looseSettings.Folder());
  CPerVertexPass perVertex{&world.banks.Renderer(), library.get(), &world.banks.bench.log};
  CPerPixelPass perPixel{&world.banks.Renderer(), library.get(), &world.banks.bench.log};
};

// A wall of one quad a side in front of a point light; the light's place and strength differ.
inline void DefaultShaderFilesDrawTest::WallBesideAPointLight(const CVector3& light, float linear) {
  PointLightAt(light);
  world.light->GetD3DLightProperties()->Attenuation1 = linear;
  world.scene->SetAmbientColor(0x101010);
  wallVolume =
      std::make_unique<CornerVolume>(CVector3(-2.0f, -2.0f, 8.0f), CVector3(2.0f, 2.0f, 12.0f));
  world.spatial.boundVolume = wallVolume.get();
  Shade(world.AddBox("wall", CVector3(0.0f, 0.0f, 10.0f), 2.0f, nullptr));
}

// Compares a picture with its golden, or writes it there when ZK_WRITE_GOLDENS names a folder.
inline void ExpectGolden(const std::vector<D3DCOLOR>& pixels, const std::string& name) {
  ShaderFilesPicture(pixels, kSide).ExpectGolden(name);
}

// Real bound volumes and shadow-volume geometry, so that closed meshes cast shadows and the
// lights find them.
class ShadowDrawTest : public DefaultShaderFilesDrawTest {
 protected:
  ShadowDrawTest() {
    GetEngineContext()->ports.meshSpatial.Set(&meshSpatial);
    // Looking down at the floor from above and behind, far enough for the sun's volumes.
    CVector3 eye(0.0f, 4.0f, 3.0f), target(0.0f, -1.0f, 9.0f);
    world.camera->LookAt(&eye, &target, 0.0f);
    world.camera->CalculateProjectionMatrix(0.5f, 1000.0f, 1.0f);
  }

  CMesh* AddCaster(const char* name, const CVector3& centre, float half) {
    return AddShadowCasterBox(world, name, centre, half, nullptr, GetParam().casterScale);
  }

  // The sun shining down and to the right, a floor, and a cube on it whose shadow falls to its
  // right.
  // `dressFloor`, when given, changes the floor's surface before it takes its shader.
  void FloorAndCubeInTheSun(const std::function<void(CMesh*)>& dressFloor = nullptr) {
    ASSERT_NO_FATAL_FAILURE(FloorInTheSun(dressFloor));
    CMesh* cube = AddCaster("cube", kCubeCentre, kCubeHalf);
    ASSERT_EQ(cube->GetCanCastShadowVolume(), 1u) << world.banks.bench.Errors();
    Shade(cube);
  }
  // The floor to the cube's right, where its shadow falls, and further right in the sun.
  static int ShadowedFloor(const std::vector<D3DCOLOR>& pixels) {
    return Brightness(Pixel(pixels, 68, 56));
  }
  static int SunnyFloor(const std::vector<D3DCOLOR>& pixels) {
    return Brightness(Pixel(pixels, 100, 56));
  }
  // Where the cube stands on the floor.
  static inline const CVector3 kCubeCentre{-0.5f, -0.5f, 9.0f};
  static constexpr float kCubeHalf = 0.5f;

  // The sun and the floor of the test scene, without the cube.
  void FloorInTheSun(const std::function<void(CMesh*)>& dressFloor = nullptr) {
    CLight& sun = *world.light;
    sun.SetType(LIGHT_DISTANT);
    sun.SetRotation(CVector3(0.6f, 1.0f, 0.0f));
    sun.PrepareMatrices(0.0f);
    sun.UpdateHierarchy(0.0f);
    CVector3 direction;
    sun.GetDirection(&direction);
    ASSERT_LT(direction.y, -0.5f) << direction.x << " " << direction.y << " " << direction.z;
    ASSERT_GT(direction.x, 0.1f) << direction.x << " " << direction.y << " " << direction.z;
    // The record the volumes read, as a loaded light's update leaves it.
    sun.GetD3DLightProperties()->Direction = {direction.x, direction.y, direction.z};
    world.scene->SetAmbientColor(0x202020);
    CMesh* floor = world.AddBox("floor", CVector3(0.0f, -4.0f, 9.0f), 3.0f,
                                world.SolidTexture("white", 0xFFFFFFFF));
    floor->RebuildBoundVolume();
    if (dressFloor) dressFloor(floor);
    Shade(floor);
  }

  // The rest of the test scene: a transparent red box, a skinned strip, a normal-mapped box
  // and a point lamp beside the sun.
  void GlassStripReliefAndLamp() {
    Shade(world.AddBox("glass", CVector3(1.4f, -0.6f, 8.0f), 0.4f,
                       world.SolidTexture("red", 0xFFFF0000), 0.5f));
    CMesh* strip = AddSkinnedStrip("strip", CVector3(-1.8f, -0.7f, 10.5f), 0.3f);
    Shade(strip);
    RaiseEnd(strip, 0.3f);
    Shade(AddNormalMappedBox("relief", CVector3(1.8f, -0.5f, 11.0f), 0.5f, 0xFFC080E0));
    world.AddPointLight(CVector3(1.0f, 0.5f, 9.5f), {0.6f, 0.5f, 0.2f, 1.0f}, 0.5f, 0.3f);
  }

  CCollisionManager collisions{&world.banks.Renderer(), &world.banks.bench.log};
  CMeshSpatialServices meshSpatial{&world.banks.bench.log, &collisions};
};

inline std::string ProfileName(const testing::TestParamInfo<Profile>& info) {
  std::string name = "Profile" + std::to_string(info.param.profile) + (info.param.loose ? "Loose" : "");
  if (info.param.casterScale != 1.0f) {
    // "Scaled0_01", "Scaled100": test names take letters, digits and underscores.
    std::ostringstream scale;
    scale << info.param.casterScale;
    std::string digits = scale.str();
    std::replace(digits.begin(), digits.end(), '.', '_');
    name += "Scaled" + digits;
  }
  return name;
}
