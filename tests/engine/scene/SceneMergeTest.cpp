// Merging scenes: the objects of the kinds asked for move from the source into this scene, the
// parent links that would reach across are cut, and each scene lists, counts and releases only
// its own objects afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSprite.h"
#include "RayMeshBench.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Null.h"

namespace {

// Each test gets two scenes, target and source, both made by the bench, whose log and release
// calls the checks go through.
class SceneMergeTest : public ::testing::Test {
 protected:
  // bench is declared before target and source, so it is built first; both initializers need it
  // because they call bench.NewScene.
  SceneMergeTest() : target(bench.NewScene("target")), source(bench.NewScene("source")) {}

  // The helpers name every object because the merge log lines carry object names, and the checks
  // match those lines.
  static CMesh* Mesh(CScene* scene, const char* name) {
    auto* mesh = dynamic_cast<CMesh*>(scene->AddMesh(0));
    mesh->SetName(name);
    return mesh;
  }
  static CNull* Null(CScene* scene, const char* name) {
    auto* null = dynamic_cast<CNull*>(scene->AddNull());
    null->SetName(name);
    return null;
  }
  static CLight* Light(CScene* scene, const char* name) {
    auto* light = dynamic_cast<CLight*>(scene->AddLight());
    light->SetName(name);
    return light;
  }

  // The objects of the scene's list, in order.
  static std::vector<CWorldObject*> List(CScene* scene) {
    // The list is walked from GetFirstWorldObject along GetNext until null, so it shows list order
    // rather than the per-kind arrays.
    std::vector<CWorldObject*> objects;
    for (CWorldObject* object = scene->GetFirstWorldObject(); object != nullptr;
         object = object->GetNext())
      objects.push_back(object);
    return objects;
  }

  // True when the info level holds the text at least once. Tests that need an exact count call
  // CountLogged directly.
  bool Logged(const std::string& text) const {
    return bench.CountLogged(CEngineLog::kLevelInfo, text) > 0;
  }

  RayMeshBench bench;
  TestScene* target;
  TestScene* source;
};

// A refused merge returns 0, logs exactly one error, leaves the caller's scene pointer as it was
// passed and moves no mesh: each scene still counts one.
TEST_F(SceneMergeTest, RefusedCallsChangeNothing) {
  Mesh(target, "kept");
  Mesh(source, "staying");
  struct Case {
    const char* what;
    bool nullAddress;
    CSceneInterface* from;
    UINT kinds;
    const char* error;
  };
  const Case cases[] = {
      {"no kinds", false, source, 0, "ERROR!!! - No World Objects Type Specified To Move\n"},
      {"null address", true, source, 1, "ERROR!!! - Can't Call AddMeshes From Null Pointer\n"},
      {"null scene", false, nullptr, 1, "ERROR!!! - Can't Call AddMeshes From Null Pointer\n"},
      {"itself", false, target, 1, "ERROR!!! - Can't Add World Objects Of target To Itself\n"},
  };
  for (const Case& c : cases) {
    // The log is cleared for each case so TextAt compares only this case's error.
    bench.log.entries.clear();
    CSceneInterface* from = c.from;
    EXPECT_EQ(target->AddMeshes(c.nullAddress ? nullptr : &from, c.kinds), 0u) << c.what;
    EXPECT_EQ(from, c.from) << c.what;
    EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError), c.error) << c.what;
    EXPECT_EQ(target->GetNumberOfMeshes(), 1u) << c.what;
    EXPECT_EQ(source->GetNumberOfMeshes(), 1u) << c.what;
  }
}

// Kind 1 moves only meshes. The three source meshes are appended after the target's two in source
// order, so m1 lands at index 2 and m3 at index 4. The null and the light stay in the source in
// their order.
TEST_F(SceneMergeTest, MovedMeshesJoinTheListAndArraysAndLeaveTheSource) {
  CMesh* t1 = Mesh(target, "t1");
  CMesh* t2 = Mesh(target, "t2");
  CMesh* m1 = Mesh(source, "m1");
  CNull* null = Null(source, "n");
  CMesh* m2 = Mesh(source, "m2");
  CLight* light = Light(source, "l");
  CMesh* m3 = Mesh(source, "m3");

  CSceneInterface* from = source;
  ASSERT_EQ(target->AddMeshes(&from, 1), 1u);
  EXPECT_EQ(from, nullptr);

  EXPECT_EQ(List(target), (std::vector<CWorldObject*>{t1, t2, m1, m2, m3}));
  EXPECT_EQ(target->GetNumberOfMeshes(), 5u);
  EXPECT_EQ(target->GetMesh(2), m1);
  EXPECT_EQ(target->GetMesh(4), m3);
  EXPECT_EQ(m2->GetScene(0), target);
  EXPECT_EQ(List(source), (std::vector<CWorldObject*>{null, light}));
  EXPECT_EQ(source->GetNumberOfMeshes(), 0u);
  EXPECT_EQ(source->GetNumberOfNullObjects(), 1u);
  EXPECT_EQ(source->GetNumberOfLights(), 1u);
  EXPECT_TRUE(Logged("- Adding World Objects:\n"));
  EXPECT_TRUE(Logged("  - mesh\n"));
  EXPECT_FALSE(Logged("  - null\n"));
  EXPECT_TRUE(Logged("    From source To target\n"));
  // m3 had no parent, so its line reports none.
  EXPECT_TRUE(Logged("    - Adding mesh: m3, Parent: none (null pointer)\n"));

  // Each scene frees what it lists, each object once.
  bench.Release(source);
  // The source now holds only the null and the light, so releasing it releases no mesh.
  EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo, "- (CNull) Releasing n\n"), 1);
  EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo, "- Mesh Released\n"), 0);
  bench.Release(target);
  // Each moved mesh is released once, by the target, and its log line names the target as its
  // scene.
  for (const char* name : {"t1", "t2", "m1", "m2", "m3"})
    EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo,
                                std::string("- (CMesh) Releasing ") + name + " Of target\n"),
              1)
        << name;
  EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo, "- Mesh Released\n"), 5);
  EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo, "- (CLight) Releasing l\n"), 1);
}

// Kinds 1, 4, 5 and 8 move the mesh, the null, both, or only lights. Only when both move does the
// child keep its parent. In every other case the link is cut and two lines are logged.
TEST_F(SceneMergeTest, ParentLinksThatWouldCrossTheScenesAreCut) {
  struct Case {
    const char* what;
    UINT kinds;
    bool kept;
    const char* adding;  // the line that moves the child, or the holder
  };
  const Case cases[] = {
      {"child moves, parent stays", 1, false,
       "    - Adding mesh: child, Parent: none (null pointer)\n"},
      {"both move", 5, true, "    - Adding mesh: child, Parent: null: holder\n"},
      {"parent moves, child stays", 4, false,
       "    - Adding null: holder, Parent: none (null pointer)\n"},
      // What stays behind is left without parents as well.
      {"neither moves", 8, false, nullptr},
  };
  for (const Case& c : cases) {
    // Fresh scenes for each case keep a link cut in one case from affecting the next.
    TestScene* into = bench.NewScene("into");
    TestScene* from = bench.NewScene("from");
    CNull* holder = Null(from, "holder");
    CMesh* child = Mesh(from, "child");
    child->SetParentObject(holder);
    // Clearing here leaves only this merge's lines for Logged to find.
    bench.log.entries.clear();
    CSceneInterface* pointer = from;
    ASSERT_EQ(into->AddMeshes(&pointer, c.kinds), 1u) << c.what;
    EXPECT_EQ(child->GetParentObject(0), c.kept ? holder : nullptr) << c.what;
    // The removal line and the former-parent line appear exactly when the link is cut.
    EXPECT_EQ(Logged("    - Removing Parent Object For Mesh: child\n"), !c.kept) << c.what;
    EXPECT_EQ(Logged("      - The Parent Was:null: holder\n"), !c.kept) << c.what;
    if (c.adding != nullptr) {
      EXPECT_TRUE(Logged(c.adding)) << c.what;
    }
  }
}

// Targets and morph targets that would point into the other scene are cut too; those that move
// with their object stay.
TEST_F(SceneMergeTest, TargetsThatWouldCrossTheScenesAreCut) {
  // Meshes and lights move, nulls and cameras stay. So the morph link between two moving meshes
  // survives, while the light's aim at a null and the camera's aim at a light would cross scenes
  // and are cut.
  CMesh* shape = Mesh(source, "shape");
  CMesh* morph = Mesh(source, "morph");
  morph->SetMorphTarget(shape);
  CNull* aim = Null(source, "aim");
  CLight* light = Light(source, "light");
  light->SetTarget(aim);
  auto* camera = dynamic_cast<CCamera*>(source->AddCamera());
  camera->SetTargetObject(light);

  CSceneInterface* from = source;
  ASSERT_EQ(target->AddMeshes(&from, WORLD_OBJECT_MESH | WORLD_OBJECT_LIGHT), 1u);
  EXPECT_EQ(morph->GetMorphTargetObject(), shape);  // both moved
  EXPECT_EQ(light->GetTarget(), nullptr);          // its null stayed behind
  EXPECT_EQ(camera->GetTarget(), nullptr);         // it stayed, its light moved
  bench.Release(source);
  bench.Release(target);
}

// What the source's camera saw of a mesh that moved must not outlive the mesh in its new scene.
TEST_F(SceneMergeTest, TheSourcesCamerasForgetTheMeshesThatMoved) {
  // The assert below checks that the camera's first passes list the cube as visible. After the
  // move, that entry must not be left in the source camera.
  CMesh* moving = bench.AddCube(source, "moving", {0, 0, 5});
  auto* camera = dynamic_cast<CCamera*>(source->AddCamera());
  camera->PrepareMatrices(0.0f);
  camera->UpdateHierarchy(0.0f);
  ASSERT_EQ(source->SetActiveCamera(0), 1u);
  ASSERT_EQ(camera->GetVisibleMesh(0u), moving);

  CSceneInterface* from = source;
  ASSERT_EQ(target->AddMeshes(&from, WORLD_OBJECT_MESH), 1u);
  // The list is emptied by the merge itself. After the mesh is released, index 0 yields null
  // rather than a pointer to the freed mesh.
  EXPECT_EQ(camera->GetNumberOfVisibleMeshes(), 0u);
  moving->Release();
  EXPECT_EQ(camera->GetVisibleMesh(0u), nullptr);
}

// Kind 8 moves only the lights. The empty scene's list then starts with the first light, and the
// mesh and the camera keep their slots in the source.
TEST_F(SceneMergeTest, LightsIntoAnEmptySceneLeaveTheOtherKindsAlone) {
  TestScene* empty = bench.NewScene("empty");
  CMesh* mesh = Mesh(source, "mesh");
  auto* camera = dynamic_cast<CCamera*>(source->AddCamera());
  CLight* first = Light(source, "first");
  CLight* second = Light(source, "second");
  ASSERT_EQ(source->SetActiveCamera(0), 1u);

  CSceneInterface* from = source;
  ASSERT_EQ(empty->AddMeshes(&from, 8), 1u);
  EXPECT_EQ(empty->GetWorldObjects(), first);
  EXPECT_EQ(List(empty), (std::vector<CWorldObject*>{first, second}));
  EXPECT_EQ(empty->GetNumberOfLights(), 2u);
  EXPECT_EQ(empty->GetNumberOfMeshes(), 0u);
  EXPECT_EQ(source->GetMesh(0), mesh);
  EXPECT_EQ(source->GetCamera(0), camera);
  EXPECT_EQ(source->GetNumberOfLights(), 0u);

  // The cameras follow; the source no longer looks through one it gave away.
  from = source;
  // Kind 2 moves the cameras. The source's active camera, camera 0, goes with them, so the source
  // has none.
  ASSERT_EQ(target->AddMeshes(&from, 2), 1u);
  EXPECT_EQ(target->GetCamera(0), camera);
  EXPECT_EQ(source->GetActiveCamera(), nullptr);
  EXPECT_EQ(source->GetNumberOfCameras(), 0u);
}

// Kind 4 moves both source nulls after the target's own, so carrier lands at index 1. The sprite
// set on its option moves with it: the target lists it, the source's slot is empty, and the sprite
// names the target.
TEST_F(SceneMergeTest, MovedNullsAreCountedAndTakeTheirSprites) {
  FakeSprite sprite("marker");
  CNull* null = Null(source, "carrier");
  Null(source, "plain");
  source->AddSprite(&sprite);
  null->GetOptions()->SetSpriteOption(&sprite, 1);
  Null(target, "own");

  CSceneInterface* from = source;
  ASSERT_EQ(target->AddMeshes(&from, 4), 1u);
  EXPECT_EQ(target->GetNumberOfNullObjects(), 3u);
  EXPECT_EQ(source->GetNumberOfNullObjects(), 0u);
  EXPECT_EQ(target->GetNull(1), null);
  EXPECT_EQ(target->GetSprite(0), &sprite);
  EXPECT_EQ(source->GetSprite(0), nullptr);
  EXPECT_EQ(sprite.GetScene(), target);
  EXPECT_EQ(bench.CountLogged(CEngineLog::kLevelInfo,
                              "      - Setting Parent Scene For Null's Option Sprite\n"),
            1);
  target->DropSprites();  // the sprite goes first, as the device's do at shutdown
}

TEST_F(SceneMergeTest, MovedMeshesLeaveTheSourceTreeForTheTarget) {
  // Merge with octrees: the source tree stops returning the moved mesh, and the target tree
  // returns it alongside its own cube.
  bench.context->pVirtualFileSystem = nullptr;  // trees are built, not loaded
  CMesh* moving = bench.AddCube(source, "moving", {0, 0, 0});
  bench.AddCube(source, "staying", {6, 0, 0});
  bench.AddCube(target, "own", {0, 0, 0});
  ASSERT_EQ(source->BuildOctree(2.0f, 0), 1u);
  ASSERT_EQ(target->BuildOctree(2.0f, 0), 1u);

  CSceneInterface* from = source;
  ASSERT_EQ(target->AddMeshes(&from, 1), 1u);
  // GetPossibleColliders hands back an array pointer and a count. The lambda copies them into a
  // vector so results compare by value.
  auto colliders = [](CScene* scene, CVector3 point) {
    CMeshInterface** meshes = nullptr;
    UINT count = 0;
    scene->GetPossibleColliders(point, 0.1f, &meshes, &count);
    return std::vector<CMeshInterface*>(meshes, meshes + count);
  };
  // Probing inside the moved cube's cell: the source finds nothing, while the target finds its own
  // cube and the moved one.
  EXPECT_EQ(colliders(source, {0.5f, 0.5f, 0.5f}), std::vector<CMeshInterface*>{});
  EXPECT_EQ(colliders(target, {0.5f, 0.5f, 0.5f}).size(), 2u);
  // The moved mesh's next hierarchy pass refiles it in the target's tree only, after the
  // source and its cells are gone.
  bench.Release(source);
  moving->SetPosition({0, 0.5f, 0});
  RayMeshBench::Place(moving);
  // After the source is released and the mesh is moved and placed again, the target still returns
  // exactly those two meshes.
  EXPECT_EQ(colliders(target, {0.5f, 0.5f, 0.5f}).size(), 2u);
  // The refile logs no error.
  EXPECT_EQ(bench.log.TextAt(CEngineLog::kLevelError), "");
}

}  // namespace
