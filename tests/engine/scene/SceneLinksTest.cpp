// Links between the objects of scenes across their lives: what a released object leaves behind in
// the objects that named it (parents, targets, morph targets), objects that outlive their scene,
// links and list entries reaching into another scene, and the sprites a released scene listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeSprite.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Scene.h"
#include "shaders/ObjectCamera.h"

namespace {

class SceneLinksTest : public ::testing::Test {
 protected:
  ~SceneLinksTest() override {
    for (CScene* scene : {first, second})
      if (scene != nullptr) scene->Release();
  }

  CScene* NewScene(const char* name) {
    auto* scene = new CScene(&renderer, &log);
    scene->SetName(name);
    return scene;
  }
  static CMesh* Mesh(CScene* scene) { return dynamic_cast<CMesh*>(scene->AddMesh(0)); }
  static CNull* Null(CScene* scene) { return dynamic_cast<CNull*>(scene->AddNull()); }
  static CLight* Light(CScene* scene) { return dynamic_cast<CLight*>(scene->AddLight()); }
  static CCamera* Camera(CScene* scene) { return dynamic_cast<CCamera*>(scene->AddCamera()); }
  // How many times the error log holds `text`.
  int Logged(const std::string& text) const {
    const std::string all = log.TextAt(CEngineLog::kLevelError);
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
    return count;
  }
  // Every object's matrix and hierarchy passes, as a frame of the game runs them.
  static void RunFrame(CScene* scene, float frame) {
    scene->SetFrame(frame);
    scene->PrepareMatrices();
    scene->UpdateHierarchy();
  }

  EngineContextScope context;
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  CScene* first = NewScene("first");
  CScene* second = nullptr;
};

TEST_F(SceneLinksTest, AReleasedObjectLeavesNoLinkNamingIt) {
  CNull* parent = Null(first);
  CMesh* child = Mesh(first);
  CNull* childNull = Null(first);
  CLight* light = Light(first);
  CCamera* camera = Camera(first);
  child->SetParentObject(parent);
  childNull->SetParentObject(parent);
  light->SetParentObject(parent);
  camera->SetParent(parent);
  light->SetTargetObject(parent);
  camera->SetTarget(parent);
  CMesh* morphTarget = Mesh(first);
  child->SetMorphTarget(morphTarget);
  child->SetIsMorph(1);
  RunFrame(first, 0.0f);

  parent->Release();
  morphTarget->Release();
  for (CWorldObject* object :
       std::initializer_list<CWorldObject*>{child, childNull, light, camera}) {
    EXPECT_EQ(object->GetParent(), nullptr) << object->GetWorldObjectName();
    EXPECT_EQ(object->GetParentType(), 0u) << object->GetWorldObjectName();
  }
  EXPECT_EQ(light->GetTarget(), nullptr);
  EXPECT_EQ(light->GetTargetType(), 0u);
  EXPECT_EQ(camera->GetTarget(), nullptr);
  EXPECT_EQ(camera->GetTargetType(), 0u);
  EXPECT_EQ(child->GetMorphedTo(1), nullptr);
  EXPECT_EQ(child->GetIsMorph(), 0u);
  // The next frames place everything without reaching the released objects.
  RunFrame(first, 1.0f);
  RunFrame(first, 2.0f);
  EXPECT_EQ(first->GetActiveCamera(), camera);
}

TEST_F(SceneLinksTest, AnObjectThatOutlivesItsSceneKeepsNoLinkToWhatWentWithIt) {
  CNull* parent = Null(first);
  CCamera* camera = Camera(first);
  CLight* light = Light(first);  // distant: every camera sees it
  light->AddRef();
  camera->SetParent(parent);
  camera->SetTarget(parent);
  camera->AddRef();
  RunFrame(first, 0.0f);
  ASSERT_EQ(camera->GetNumberOfVisibleLights(), 1u);
  ASSERT_EQ(light->GetVisibilityStamp(), 0.0f);

  first->Release();
  first = nullptr;
  EXPECT_EQ(camera->GetParent(), nullptr);
  EXPECT_EQ(camera->GetTarget(), nullptr);
  // Nor does it list what it saw there.
  EXPECT_EQ(camera->GetNumberOfVisibleLights(), 0u);
  EXPECT_EQ(camera->GetVisibleLight(0, 0), nullptr);
  EXPECT_EQ(light->GetVisibilityStamp(), -1.0f);  // its lists were emptied
  camera->PrepareMatrices(1.0f);
  camera->UpdateHierarchy(1.0f);
  camera->Release();
  light->Release();
}

// Another scene's object may be linked to (the game hangs objects of their own scene from an
// ancestor's mesh), never listed: listed here too, it would cut that scene's list behind it.
// Each scene goes on its own, and what it frees leaves no link behind in the other.
TEST_F(SceneLinksTest, AnotherScenesObjectIsNotListedAndItsLinksGoWithIt) {
  CMesh* meshes[3] = {Mesh(first), Mesh(first), Mesh(first)};
  CNull* foreignNull = Null(first);
  second = NewScene("second");
  CMesh* own = Mesh(second);
  CLight* light = Light(second);
  CCamera* camera = Camera(second);

  EXPECT_EQ(second->AddWorldObject(meshes[1]), 0u);
  EXPECT_EQ(first->GetNumberOfMeshes(), 3u);
  EXPECT_EQ(meshes[1]->GetNextWorldObject(), meshes[2]);
  EXPECT_EQ(second->GetNumberOfMeshes(), 1u);
  EXPECT_EQ(Logged("ERROR!!! - Can't Add a new mesh Of The Scene first To The Scene second\n"), 1);

  own->SetParentObject(foreignNull);
  own->SetMorphTarget(meshes[0]);
  own->SetIsMorph(1);
  light->SetParentObject(foreignNull);
  light->SetTargetObject(meshes[0]);
  camera->SetParent(meshes[0]);
  camera->SetTarget(foreignNull);
  ASSERT_EQ(camera->GetTarget(), foreignNull);
  RunFrame(second, 0.0f);

  first->Release();
  first = nullptr;
  EXPECT_EQ(own->GetParent(), nullptr);
  EXPECT_EQ(own->GetMorphTargetObject(), nullptr);
  EXPECT_EQ(light->GetParent(), nullptr);
  EXPECT_EQ(light->GetTarget(), nullptr);
  EXPECT_EQ(camera->GetParent(), nullptr);
  EXPECT_EQ(camera->GetTarget(), nullptr);
  RunFrame(second, 1.0f);
  EXPECT_EQ(second->GetNumberOfMeshes(), 1u);
  EXPECT_EQ(second->GetMesh(0), own);
}

// The scene names its active camera by number, and the number follows that camera when cameras
// listed before it go. When the active camera itself goes, the number stays: the camera that
// now holds it is looked through from the next frame on, or none (logged) when none does.
TEST_F(SceneLinksTest, TheActiveCameraIsKeptAcrossReleasesOfOtherCameras) {
  struct Case {
    const char* name;
    int cameras;
    int released;        // camera released while camera 1 is active
    int activeAfter;     // camera active after the next frame, -1 none
    UINT numberAfter;
  };
  const Case cases[] = {
      {"one before it", 3, 0, 1, 0},
      {"one after it", 3, 2, 1, 1},
      {"itself, another takes its number", 3, 1, 2, 1},
      {"itself, the last", 2, 1, -1, 1},
  };
  for (const Case& c : cases) {
    CScene* scene = NewScene("cameras");
    std::vector<CCamera*> cameras;
    for (int i = 0; i < c.cameras; ++i) cameras.push_back(Camera(scene));
    ASSERT_EQ(scene->SetActiveCamera(1), 1u);
    RunFrame(scene, 0.0f);
    cameras[c.released]->Release();
    RunFrame(scene, 1.0f);
    EXPECT_EQ(scene->GetActiveCameraObject(),
              c.activeAfter < 0 ? nullptr : cameras[c.activeAfter])
        << c.name;
    EXPECT_EQ(scene->GetActiveCameraNumber(), c.numberAfter) << c.name;
    scene->Release();
  }
}

// The camera the shading language made for a light or a mesh is made in the object's scene and
// goes where the object goes: a merge takes it along, the scene left behind stops looking
// through it, and it never names a scene that is gone.
TEST_F(SceneLinksTest, AShaderCameraFollowsItsObjectIntoAnotherScene) {
  CLight* light = Light(first);
  CLight* otherLight = Light(first);
  CMesh* mirror = Mesh(first);
  RecordingRenderer engineRenderer;
  CObjectCamera cameras(&engineRenderer, &log);
  CCamera* lightCamera = cameras.ForLight(light);
  CCamera* mirrorCamera = cameras.ForMesh(mirror);
  ASSERT_NE(lightCamera, nullptr);
  ASSERT_NE(mirrorCamera, nullptr);
  cameras.Place(first, mirrorCamera, {0, 0, 0}, {0, 0, 1}, 1.0f, 0.0f, 1);
  cameras.Place(first, lightCamera, {0, 0, 0}, {0, 0, 1}, 1.0f, 0.0f, 1);
  ASSERT_EQ(lightCamera->GetNumberOfVisibleLights(), 2u);
  // A light it saw goes: its list, though it is not the scene's own camera, forgets the light.
  otherLight->Release();
  EXPECT_EQ(lightCamera->GetNumberOfVisibleLights(), 1u);
  EXPECT_EQ(mirrorCamera->GetNumberOfVisibleLights(), 1u);

  second = NewScene("second");
  CSceneInterface* source = first;
  ASSERT_EQ(second->AddMeshes(&source, WORLD_OBJECT_MESH | WORLD_OBJECT_LIGHT), 1u);
  EXPECT_EQ(lightCamera->GetScene(), second);
  EXPECT_EQ(mirrorCamera->GetScene(), second);
  EXPECT_EQ(first->GetActiveCameraObject(), nullptr);
  // What they saw in the old scene is not listed in the new one.
  EXPECT_EQ(lightCamera->GetNumberOfVisibleLights(), 0u);

  first->Release();
  first = nullptr;
  cameras.Place(second, lightCamera, {0, 0, 0}, {0, 0, 1}, 1.0f, 0.0f, 1);
  EXPECT_EQ(second->GetActiveCameraObject(), lightCamera);
  ASSERT_EQ(lightCamera->GetNumberOfVisibleLights(), 1u);
  EXPECT_EQ(lightCamera->GetVisibleLight(0), light);

  // A mesh that outlives its scene takes its camera out of it too.
  mirror->AddRef();
  second->Release();
  second = nullptr;
  EXPECT_EQ(mirrorCamera->GetScene(), nullptr);
  EXPECT_EQ(mirrorCamera->GetNumberOfVisibleLights(), 0u);
  mirror->Release();
}

TEST_F(SceneLinksTest, SpritesStopNamingTheSceneTheyLeave) {
  FakeSprite kept("kept"), twice("twice"), moved("moved");
  second = NewScene("second");
  for (FakeSprite* sprite : {&kept, &twice, &twice}) first->AddSprite(sprite);
  first->AddSprite(&moved);
  second->AddSprite(&moved);  // it names the scene it was added to last

  // Out of one slot of two the sprite still belongs to the scene.
  EXPECT_EQ(first->RemoveSprite(&twice), 1u);
  EXPECT_EQ(twice.GetScene(), first);
  EXPECT_EQ(first->RemoveSprite(&twice), 1u);
  EXPECT_EQ(twice.GetScene(), nullptr);

  first->Release();
  first = nullptr;
  EXPECT_EQ(kept.GetScene(), nullptr);
  EXPECT_EQ(moved.GetScene(), second);
  second->Release();
  second = nullptr;
  EXPECT_EQ(moved.GetScene(), nullptr);
}

}  // namespace
