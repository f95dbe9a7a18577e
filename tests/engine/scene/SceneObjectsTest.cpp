/*
 * Tests the scene's list of objects: adding each kind, finding an object by kind and number,
 * turning the stored parent, morph and target references into links, refusing links that would
 * loop or aim an object at itself or below itself, and running the scripts carried in null names.
 * The fixture registers a recording script host in the engine context and builds a TestScene on a
 * recording renderer and log, whose error and info text the checks read. References that cannot be
 * resolved at all end the engine; ProcessExitCatcher turns that exit into a thrown ProcessExited
 * and records the message box.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineContextScope.h"
#include "ProcessExitCatcher.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "RecordingNullScriptHost.h"
#include "TestScene.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"

namespace {

// The scene is built after the context, renderer, log and script host, because it is declared
// last. The destructor releases it once; the tests release none of the objects they add.
class SceneObjectsTest : public ::testing::Test {
 protected:
  SceneObjectsTest() : scene(new TestScene(&renderer, &log)) {
    // Points the context's null-script port at the recording host, so ApplyNullScripts records its
    // runs there instead of running scripts.
    context->ports.nullScripts.Set(&scripts);
  }
  ~SceneObjectsTest() override { scene->Release(); }

  CMesh* Mesh() { return dynamic_cast<CMesh*>(scene->AddMesh(0)); }
  CNull* Null() { return dynamic_cast<CNull*>(scene->AddNull()); }
  CLight* Light() { return dynamic_cast<CLight*>(scene->AddLight()); }
  CCamera* Camera() { return dynamic_cast<CCamera*>(scene->AddCamera()); }
  // Builds the null directly from its name text instead of through AddNull. The text after the
  // first semicolon is the script that ApplyNullScripts later runs, e.g. "door;OpenDoor();" runs
  // "OpenDoor();".
  CNull* ScriptedNull(const char* nameText) {
    auto* null = new CNull(&renderer, &log, nameText);
    null->SetOwnerScene(scene);
    scene->AppendWorldObject(null);
    return null;
  }

  EngineContextScope context;
  RecordingDrawRenderer renderer;
  CRecordingEngineLog log;
  RecordingNullScriptHost scripts;
  TestScene* scene;
};

// The first object added heads the list, the last added ends it, and each kind gets its default
// name.
TEST_F(SceneObjectsTest, AddOperationsAppendNameAndCount) {
  CLight* light = Light();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(scene->GetWorldObjects(), light);
  EXPECT_EQ(scene->GetNumberOfLights(), 1u);
  EXPECT_STREQ(light->GetName(), "a new name");

  CMesh* first = Mesh();
  CMesh* second = Mesh();
  CNull* null = Null();
  CCamera* camera = Camera();
  ASSERT_TRUE(first && second && null && camera);
  EXPECT_EQ(scene->GetMesh(0), first);
  EXPECT_EQ(scene->GetMesh(1), second);
  EXPECT_STREQ(first->GetName(), "a new mesh");
  EXPECT_STREQ(null->GetName(), "a new null");
  EXPECT_EQ(scene->GetNumberOfNullObjects(), 1u);
  EXPECT_EQ(scene->GetCamera(0), camera);
  EXPECT_EQ(scene->GetLastWorldObject(), camera);
  // Each object belongs to the scene, so releasing one takes it out of the list.
  EXPECT_EQ(null->GetScene(), scene);
  // AddMesh's argument comes back as the mesh's dynamic-buffer flag.
  EXPECT_EQ(dynamic_cast<CMesh*>(scene->AddMesh(1))->GetHasDynamicBuffers(), 1u);
}

// Kind 1 counts meshes and nulls together (a, b, d), kind 2 counts lights (c, f) and kind 3 counts
// cameras (e), each in list order. The FromOne variant shifts numbers by one: kind 1 number 3
// gives d, while 0, or 4 past the end, gives null.
TEST_F(SceneObjectsTest, ReferencesCountTheirKindInListOrder) {
  // mesh A, null B, light C, mesh D, camera E, light F
  CWorldObject* a = Mesh();
  CWorldObject* b = Null();
  CWorldObject* c = Light();
  CWorldObject* d = Mesh();
  CWorldObject* e = Camera();
  CWorldObject* f = Light();
  struct Case {
    UINT number, kind;
    bool fromOne;
    CWorldObject* expected;
  };
  const Case cases[] = {
      {0, 1, false, a},       {1, 1, false, b},      {2, 1, false, d},      {3, 1, false, nullptr},
      {0, 2, false, c},       {1, 2, false, f},      {2, 2, false, nullptr}, {0, 3, false, e},
      {1, 3, false, nullptr}, {1, 1, true, a},       {3, 1, true, d},       {0, 1, true, nullptr},
      {4, 1, true, nullptr},  {2, 2, true, f},
  };
  for (const Case& check : cases)
    EXPECT_EQ(check.fromOne ? scene->FindObjectOfKindFromOne(check.number, check.kind)
                            : scene->FindObjectOfKind(check.number, check.kind),
              check.expected)
        << "number " << check.number << " kind " << check.kind << " from one " << check.fromOne;
}

// Kind 4 is none of the known kinds. The engine shows a message box and exits, which the catcher
// records and turns into a throw.
TEST_F(SceneObjectsTest, UnknownLinkKindEndsTheEngine) {
  Mesh();
  ProcessExitCatcher catcher;
  EXPECT_THROW(scene->FindObjectOfKind(0, 4), ProcessExited);
  ASSERT_FALSE(catcher.Boxes().empty());
  EXPECT_EQ(catcher.Boxes().back().caption, "Error While Building Hierarchy");
  EXPECT_EQ(catcher.Boxes().back().text, "Unknown Parent Type (hierarchy)");
}

// Parent references are (kind, number) from zero; morph references are (number, kind) from one.
// For example, d's (1, 3) walks kind 1's list a, b, morph, e to e, and morph's (1, 1) is a.
TEST_F(SceneObjectsTest, BuildHierarchyLinksEveryKind) {
  CMesh* a = Mesh();
  CNull* b = Null();
  CLight* c = Light();
  CCamera* d = Camera();
  CMesh* morph = Mesh();
  CMesh* e = Mesh();
  a->SetParentReference(1, 1);  // the null
  b->SetParentReference(2, 0);  // the light
  c->SetParentReference(3, 0);  // the camera
  d->SetParentReference(1, 3);  // the last mesh
  morph->SetMorphReference(1, 1);  // mesh A, counted from one
  ASSERT_EQ(scene->BuildHierarchy(), 1u);
  EXPECT_EQ(a->GetParent(), b);
  EXPECT_EQ(b->GetParent(), c);
  EXPECT_EQ(c->GetParent(), d);
  EXPECT_EQ(d->GetParent(), e);
  EXPECT_EQ(e->GetParent(), nullptr);
  EXPECT_EQ(morph->GetMorphTargetObject(), a);
}

// References are resolved in list order. first's link, made before second fails, is kept. third's,
// after the stop, is never made, and BuildHierarchy returns 0.
TEST_F(SceneObjectsTest, BuildHierarchyStopsAtTheFirstUnresolvedLink) {
  CNull* first = Null();
  CNull* second = Null();
  CNull* third = Null();
  first->SetParentReference(1, 2);
  second->SetParentReference(1, 7);  // no eighth mesh or null
  third->SetParentReference(1, 0);
  EXPECT_EQ(scene->BuildHierarchy(), 0u);
  EXPECT_EQ(first->GetParent(), third);  // resolved before the stop: kept
  EXPECT_EQ(third->GetParent(), nullptr);

  CMesh* mesh = Mesh();
  // Kind 0 takes second out of the resolving, so the only failure left is the morph reference.
  // Counted from one in kind 1 (first, second, third, mesh), number 2 is a null, which a mesh
  // cannot morph to.
  second->SetParentReference(0, 0);
  mesh->SetMorphReference(2, 1);  // the second null: not a mesh
  EXPECT_EQ(scene->BuildHierarchy(), 0u);
  EXPECT_EQ(mesh->GetMorphTargetObject(), nullptr);
}

// c's link would close the loop a, b, c, a, so it is refused with an "Own Child" error while a's
// and b's links stand. A null naming itself (kind 1, number 3) is refused the same way.
TEST_F(SceneObjectsTest, LinksThatCloseALoopAreBrokenData) {
  CNull* a = Null();
  CNull* b = Null();
  CNull* c = Null();
  a->SetParentReference(1, 1);
  b->SetParentReference(1, 2);
  c->SetParentReference(1, 0);  // a -> b -> c -> a
  EXPECT_EQ(scene->BuildHierarchy(), 0u);
  EXPECT_EQ(c->GetParent(), nullptr);
  EXPECT_NE(log.TextAt(CEngineLog::kLevelError).find("Own Child"), std::string::npos);

  CNull* self = Null();
  a->SetParentReference(0, 0);
  self->SetParentReference(1, 3);
  EXPECT_EQ(scene->BuildHierarchy(), 0u);
  EXPECT_EQ(self->GetParent(), nullptr);

  // A morph target the mesh refuses (itself) is left out: the mesh loads without morphing.
  self->SetParentReference(0, 0);
  c->SetParentReference(0, 0);  // a and b still hang from b and c
  CMesh* mesh = Mesh();
  mesh->SetName("m");
  // Counted from one, kind 1 lists a, b, c, self, mesh, so number 5 is the mesh itself. Unlike a
  // failed parent link, this only logs two errors and leaves morphing off, and BuildHierarchy
  // still returns 1.
  mesh->SetMorphReference(5, 1);  // itself
  log.entries.clear();
  EXPECT_EQ(scene->BuildHierarchy(), 1u);
  EXPECT_EQ(mesh->GetMorphTargetObject(), nullptr);
  EXPECT_EQ(mesh->GetIsMorph(), 0u);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "ERROR!!! - Can't Morph m To Itself\nERROR!!! - Morph Target 5 Of m Left Out\n");
}

TEST_F(SceneObjectsTest, TargetsResolveByKind) {
  // With no camera, ResolveCameraTargets returns 0.
  EXPECT_EQ(scene->ResolveCameraTargets(), 0u);  // no camera

  CMesh* a = Mesh();
  CNull* b = Null();
  CCamera* camera = Camera();
  CCamera* untargeted = Camera();
  CLight* light = Light();
  // The list is a, b, camera, untargeted, light. Kind 5 counts meshes and nulls from one, so
  // number 2 is b. Kind 1 counts them from zero, so 0 is a. A camera with no reference stays
  // untargeted.
  camera->SetTargetReference(5, 2);  // meshes and nulls from one: the null
  light->SetTargetReference(1, 0);   // meshes and nulls from zero: the mesh
  EXPECT_EQ(scene->ResolveCameraTargets(), 1u);
  EXPECT_EQ(scene->ResolveLightTargets(), 1u);
  EXPECT_EQ(camera->GetTargetObject(0), b);
  EXPECT_EQ(untargeted->GetTargetObject(0), nullptr);
  EXPECT_EQ(light->GetTargetObject(0), a);
}

// A target reference past the end of its kind ends the engine. The message box text carries the
// kind and number as given.
TEST_F(SceneObjectsTest, UnresolvedTargetsEndTheEngine) {
  Null();
  CCamera* camera = Camera();
  CLight* light = Light();
  ProcessExitCatcher catcher;

  camera->SetTargetReference(5, 2);  // only one mesh or null
  EXPECT_THROW(scene->ResolveCameraTargets(), ProcessExited);
  EXPECT_EQ(catcher.Boxes().back().text, "Vemo, nie moge ustawic targeta dla kamery: 5, 2\n");

  light->SetTargetReference(2, 1);  // only one light
  EXPECT_THROW(scene->ResolveLightTargets(), ProcessExited);
  EXPECT_EQ(catcher.Boxes().back().text, "Vemo, nie moge ustawic targeta dla swiatla: 2, 1,\n");
}

// A camera aiming at a null that hangs below it would follow itself: such a target, and the
// object itself, are left out, logged, and the other targets resolve.
TEST_F(SceneObjectsTest, TargetsAtOrBelowTheirObjectAreLeftOut) {
  CNull* null = Null();
  CCamera* camera = Camera();
  CLight* light = Light();
  light->SetName("lamp");
  CLight* aimed = Light();
  camera->SetTargetReference(5, 1);
  // The null is hung below the camera before resolving, so the camera's target check finds it
  // below.
  null->SetParent(camera);
  light->SetTargetReference(2, 0);  // itself
  aimed->SetTargetReference(5, 1);
  // Both return 1 even though targets were left out. Only aimed, whose null is unrelated, gets its
  // target, and the two refusals are logged in resolve order, camera first.
  EXPECT_EQ(scene->ResolveCameraTargets(), 1u);
  EXPECT_EQ(scene->ResolveLightTargets(), 1u);
  EXPECT_EQ(camera->GetTargetObject(0), nullptr);
  EXPECT_EQ(camera->GetTargetType(), 0u);
  EXPECT_EQ(light->GetTarget(), nullptr);
  EXPECT_EQ(light->GetTargetType(), 0u);
  EXPECT_EQ(aimed->GetTarget(), null);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "ERROR!!! - Target 1 Of Kind 5 Is Camera Itself Or Hangs Below It, Left Out\n"
            "ERROR!!! - Target 0 Of Kind 2 Is lamp Itself Or Hangs Below It, Left Out\n");
}

// Set from code or scripts, a target that is the object itself is refused and clears the link,
// one that hangs below it is refused and leaves the link as it was, as parents are; its parent
// or an unrelated object may be aimed at.
TEST_F(SceneObjectsTest, TargetsAtOrBelowTheirObjectAreRefusedWhereSet) {
  CLight* light = Light();
  light->SetName("lamp");
  CCamera* camera = Camera();
  CNull* above = Null();
  CNull* elsewhere = Null();
  CNull* child = Null();
  CMesh* grandchild = Mesh();
  grandchild->SetName("grandchild");
  grandchild->SetParentObject(child);
  struct Aimer {
    const char* name;
    CWorldObject* object;
    std::function<void(CWorldObjectInterface*)> aim;
    std::function<CWorldObject*()> target;
  };
  const Aimer aimers[] = {
      {"Camera", camera, [&](CWorldObjectInterface* o) { camera->SetTarget(o); },
       [&] { return camera->GetTarget(); }},
      {"lamp", light, [&](CWorldObjectInterface* o) { light->SetTargetObject(o); },
       [&] { return light->GetTarget(); }},
  };
  // Every aimer hangs from above and has child, and through it grandchild, below it. The cases run
  // in order on one link: a refused child or grandchild leaves the earlier elsewhere, itself
  // clears it to null, and null clears it without a warning.
  for (const Aimer& aimer : aimers) {
    SCOPED_TRACE(aimer.name);
    aimer.object->SetParent(above);
    child->SetParentObject(aimer.object->GetInterface());
    const std::string own =
        std::string("WARNING!!! - Can't Target Item To Its Own Child: ") + aimer.name + "\n";
    const std::string itself =
        std::string("WARNING!!! - Can't Target Item To Itself: ") + aimer.name + "\n";
    struct Case {
      const char* name;
      CWorldObjectInterface* aimed;
      CWorldObject* expected;
      std::string warning;
    };
    const Case cases[] = {
        {"unrelated", elsewhere, elsewhere, ""},
        {"child", child, elsewhere, own},
        {"grandchild", grandchild, elsewhere, own},
        {"its parent", above, above, ""},
        {"itself", aimer.object->GetInterface(), nullptr, itself},
        {"unrelated again", elsewhere, elsewhere, ""},
        {"none", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Cleared per case so each case sees only its own warning, which the log keeps at error
      // level.
      log.entries.clear();
      aimer.aim(c.aimed);
      EXPECT_EQ(aimer.target(), c.expected);
      EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), c.warning);
    }
  }
}

TEST_F(SceneObjectsTest, NullScriptsRunInListOrder) {
  // Returns 1 even when there is no null.
  EXPECT_EQ(scene->ApplyNullScripts(), 1u);  // no nulls
  CNull* first = ScriptedNull("door;OpenDoor();");
  Mesh();
  CNull* second = ScriptedNull("lamp;Blink();");
  ScriptedNull("plain");
  // The failing result still leaves the return at 1. Only nulls whose name carries a script are
  // run, in list order, skipping the mesh between them and the plain null.
  scripts.result = -1;  // failed scripts are tried again later
  EXPECT_EQ(scene->ApplyNullScripts(), 1u);
  ASSERT_EQ(scripts.runs.size(), 2u);
  EXPECT_EQ(scripts.runs[0].parent, first);
  EXPECT_EQ(scripts.runs[0].script, "OpenDoor();");
  EXPECT_EQ(scripts.runs[1].parent, second);
  EXPECT_NE(log.TextAt(CEngineLog::kLevelInfo).find("- Applying NullObjects Scripts...\n"),
            std::string::npos);
}

}  // namespace
