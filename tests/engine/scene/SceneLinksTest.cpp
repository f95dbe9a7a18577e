// Links between the objects of scenes across their lives: what a released object leaves behind in
// the objects that named it (parents, targets, morph targets), objects that outlive their scene,
// links and list entries reaching into another scene, and the sprites a released scene listed.
#include <gtest/gtest.h>

#include <string>

#include "EngineContextScope.h"
#include "FakeSprite.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Scene.h"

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
  camera->SetParent(parent);
  camera->SetTarget(parent);
  camera->AddRef();
  RunFrame(first, 0.0f);

  first->Release();
  first = nullptr;
  EXPECT_EQ(camera->GetParent(), nullptr);
  EXPECT_EQ(camera->GetTarget(), nullptr);
  camera->PrepareMatrices(1.0f);
  camera->UpdateHierarchy(1.0f);
  camera->Release();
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
