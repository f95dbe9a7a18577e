// Handles scripts keep to world objects and scenes the engine releases afterwards: a call through
// one, or one given as an argument, raises a script exception instead of reaching freed memory,
// and an object made later never takes the place of a released one a script still names. Run
// under the address sanitizer, a call that reaches freed memory fails here.
#include <gtest/gtest.h>

#include <string>

#include "SceneBindingsFixture.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "script/ScriptHandles.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

class ReleasedHandlesTest : public SceneBindingsTest {
 protected:
  void SetUp() override {
    SceneBindingsTest::SetUp();
    bench.context->ports.releasedObjects.Set(&CScriptHandles::Instance());
    for (const char* declaration :
         {"CMeshInterface@ g_mesh", "CLightInterface@ g_light", "CCameraInterface@ g_camera",
          "CNullInterface@ g_null", "CMeshInterface@ g_other", "CWorldObjectInterface@ g_object",
          "CSceneInterface@ g_kept"})
      Global(declaration, static_cast<CWorldObjectInterface*>(nullptr));
  }
  // The scripts are done: what was kept for them goes, and what goes later is freed at once.
  void TearDown() override {
    bench.context->ports.releasedObjects.Reset();
    CScriptHandles::Instance().FreeAll();
  }

  // Runs `code`, which must stop with the released object's exception.
  void ThrowsReleased(const std::string& code) {
    Throws(code);
    EXPECT_EQ(script.Exception(), CScriptHandles::kReleasedAccess) << code;
  }
};

TEST_F(ReleasedHandlesTest, CallsThroughAReleasedObjectsHandleRaiseAnException) {
  CMesh* mesh = dynamic_cast<CMesh*>(scene->AddMesh(0));
  CLight* light = dynamic_cast<CLight*>(scene->AddLight());
  CCamera* camera = dynamic_cast<CCamera*>(scene->AddCamera());
  CNull* null = dynamic_cast<CNull*>(scene->AddNull());
  Run("@g_mesh = g_scene.GetMesh(0); @g_light = g_scene.GetLight(0);"
      "@g_camera = g_scene.GetCamera(0); @g_null = g_scene.GetNull(0);");
  for (CWorldObjectInterface* object :
       {static_cast<CWorldObjectInterface*>(mesh), static_cast<CWorldObjectInterface*>(light),
        static_cast<CWorldObjectInterface*>(camera), static_cast<CWorldObjectInterface*>(null)})
    object->Release();

  for (const char* call :
       {"g_mesh.GetName();", "g_mesh.GetMatrix(0);", "g_light.GetColor();", "g_camera.Set();",
        "CVector3 v; g_null.GetScale(v);", "g_null.GetNullOptions();"})
    ThrowsReleased(call);
}

TEST_F(ReleasedHandlesTest, AReleasedObjectGivenAsAnArgumentIsRefused) {
  CNull* null = dynamic_cast<CNull*>(scene->AddNull());  // the scene's first object
  CMesh* mesh = bench.AddCube(scene, "cube", {0, 0, 3});
  CMesh* gone = bench.AddCube(scene, "gone", {0, 0, 3});
  Run("@g_object = g_scene.GetWorldObjects(); @g_mesh = g_scene.GetMesh(0);"
      "@g_other = g_scene.GetMesh(1);");
  gone->Release();
  null->Release();
  ThrowsReleased("g_mesh.SetParentObject(g_object);");
  ThrowsReleased(
      "uint count; array<TrianglePair> pairs; g_mesh.CheckCollisionWith(g_other, 1, "
      "count, pairs);");
  EXPECT_EQ(mesh->GetParent(), nullptr);
  Run("g_mesh.SetParentObject(null);");  // null itself is no released object
}

// The memory of a released object a script was handed stays reserved: the next object of the
// same kind is made elsewhere, its handle works, and the old one still raises the exception.
TEST_F(ReleasedHandlesTest, ANewObjectIsNeverTakenForAReleasedOne) {
  CMesh* released = dynamic_cast<CMesh*>(scene->AddMesh(0));
  Run("@g_mesh = g_scene.GetMesh(0); @g_object = g_scene.GetWorldObjects();");
  released->Release();
  CMesh* next = dynamic_cast<CMesh*>(scene->AddMesh(0));
  next->SetName("next");
  EXPECT_NE(static_cast<void*>(next), static_cast<void*>(released));
  Run("@g_other = g_scene.GetMesh(0);");
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_other.GetName();"), "next");
  ThrowsReleased("g_mesh.GetName();");
  ThrowsReleased("g_other.SetParentObject(g_object);");
}

TEST_F(ReleasedHandlesTest, AReleasedScenesHandleRaisesAnException) {
  TestScene* other = bench.NewScene("other");
  other->AddMesh(0);
  Global("CSceneInterface@ g_other_scene", static_cast<CSceneInterface*>(other));
  Run("@g_kept = g_other_scene.GetMesh(0).GetScene();");
  bench.Release(other);
  ThrowsReleased("g_kept.GetName();");
  ThrowsReleased("g_scene.AddMeshes(g_kept);");
}

}  // namespace
