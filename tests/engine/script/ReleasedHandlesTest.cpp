// Handles scripts keep to world objects and scenes the engine releases afterwards: a call through
// one, or one given as an argument, raises a script exception instead of reaching freed memory,
// and an object made later never takes the place of a released one a script still names. Run
// under the address sanitizer, a call that reaches freed memory fails here.
#include <angelscript/scripthelper.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "SceneBindingsFixture.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"
#include "script/ScriptHandles.h"
#include "script/ScriptOwnedObjects.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

class ReleasedHandlesTest : public SceneBindingsTest {
 protected:
  void SetUp() override {
    SceneBindingsTest::SetUp();
    bench.context->ports.releasedObjects.Set(&CScriptHandles::Instance());
    CScriptHandles::Instance().SetReachability(&reachability);
    bench.context->ports.surfaceFactory.Set(&surfaces);
    for (const char* declaration :
         {"CMeshInterface@ g_mesh", "CLightInterface@ g_light", "CCameraInterface@ g_camera",
          "CNullInterface@ g_null", "CMeshInterface@ g_other", "CWorldObjectInterface@ g_object",
          "CSceneInterface@ g_kept", "CSurfaceInterface@ g_surface",
          "CEnvelopeInterface@ g_envelope", "CChannelEnvelopeInterface@ g_channel",
          "CKeyInterface@ g_key", "CMeshBoundVolumeInterface@ g_box"})
      Global(declaration, static_cast<CWorldObjectInterface*>(nullptr));
  }
  // The scripts are done: what was kept for them goes, and what goes later is freed at once.
  void TearDown() override {
    bench.context->ports.releasedObjects.Reset();
    CScriptHandles::Instance().SetReachability(nullptr);
    CScriptHandles::Instance().FreeAll();
    SceneBindingsTest::TearDown();
  }

  // Scripts run as the script host runs them: what no script names goes when one ends.
  void Run(const std::string& code) { RunAsHost(code); }
  // Runs `code` in `module` as the script host runs a script.
  void RunIn(asIScriptModule* module, const char* code) {
    CScriptReachability::RunScope run(reachability);
    EXPECT_EQ(ExecuteString(script.engine, code, module, script.context), asEXECUTION_FINISHED)
        << code << "\n"
        << script.messages;
  }
  void Throws(const std::string& code) { RunAsHost(code, asEXECUTION_EXCEPTION); }

  // A cube with a surface and a key in its dissolve envelope's channel.
  CMesh* AddPartedCube(const char* name) {
    CMesh* mesh = bench.AddCube(scene, name, {0, 0, 3});
    mesh->CreateSurface();
    mesh->GetEnvDissolve()->GetChannelEnvelope()->AddKeyData(0.5f, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    return mesh;
  }

  CSurfaceFactory surfaces;

  // A module of collectable objects that may hold a key the host keeps for them, with the
  // collector running only where the test says, standing for its automatic steps, which may come
  // in any run. Null when it does not build.
  asIScriptModule* BuildItemsWithKeys() {
    script.engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, false);
    AddPartedCube("cube");
    asIScriptModule* module = script.engine->GetModule("held", asGM_ALWAYS_CREATE);
    module->AddScriptSection("held", R"(
class Item { Item@ next; CKeyInterface@ key; }
Item@ g_item;
CKeyInterface@ NewKey() {
  return g_scene.GetMesh(0).GetEnvDissolve().GetChannelEnvelope().CreateKey();
})");
    EXPECT_GE(module->Build(), 0) << script.messages;
    return module->GetFunctionCount() != 0 ? module : nullptr;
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

// The parts of a released mesh that a script holds: its surface, its box, its dissolve envelope,
// that envelope's channel and the channel's key. Each raises the exception instead of reaching
// the freed part, whether its own block was freed (a surface, a box, an envelope, a key) or the
// block it lies in (the channel, inside its envelope).
TEST_F(ReleasedHandlesTest, CallsThroughThePartsOfAReleasedObjectRaiseAnException) {
  CMesh* mesh = AddPartedCube("cube");
  Run("CMeshInterface@ m = g_scene.GetMesh(0); @g_surface = m.GetSurface(0);"
      "@g_box = m.GetBoundingBox(); @g_envelope = m.GetEnvDissolve();"
      "@g_channel = g_envelope.GetChannelEnvelope(); @g_key = g_channel.GetKey(0);");
  EXPECT_EQ(script.Eval<float>("float", "return g_key.GetKeyValue();"), 0.5f);
  mesh->Release();
  for (const char* call : {"g_surface.GetName();", "CVector3 v; g_box.GetMin(v);",
                           "g_envelope.GetValue();", "g_channel.GetNumberOfKeys();",
                           "g_key.GetKeyValue();", "g_channel.AddKey(g_channel.CreateKey());"})
    ThrowsReleased(call);
}

// A surface a script holds across a reload of its mesh's object: the mesh's new surface answers,
// the old one raises the exception.
TEST_F(ReleasedHandlesTest, ASurfaceKeptAcrossAReloadRaisesAnException) {
  CMesh* mesh = AddPartedCube("cube");
  dynamic_cast<CSurface*>(mesh->GetSurface(0))->SetName("old");
  Run("@g_surface = g_scene.GetMesh(0).GetSurface(0);");
  ASSERT_TRUE(mesh->ReplaceObject([&] {
    const std::vector<Vertex> vertices = RayMeshBench::CubeVertices(1.0f);
    const std::vector<Face> faces = BoxFaces();
    mesh->SetVertices(static_cast<UINT>(vertices.size()), const_cast<Vertex*>(vertices.data()), 1);
    mesh->SetFaces(static_cast<UINT>(faces.size()), const_cast<Face*>(faces.data()));
    dynamic_cast<CSurface*>(mesh->CreateSurface())->SetName("new");
    return true;
  }));
  ThrowsReleased("g_surface.GetName();");
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_scene.GetMesh(0).GetSurface(0).GetName();"), "new");
}

// What is kept of released objects is what scripts still name, not what they ever saw: a scene
// whose meshes a script walked goes whole but for the mesh a global keeps, and that goes as soon
// as no script names it. Released while a script runs, all is kept until the run ends.
TEST_F(ReleasedHandlesTest, OnlyWhatScriptsStillNameIsKept) {
  CScriptHandles& handles = CScriptHandles::Instance();
  TestScene* level = bench.NewScene("level");
  for (const char* name : {"a", "b", "c"}) bench.AddCube(level, name, {0, 0, 3});
  Global("CSceneInterface@ g_level", static_cast<CSceneInterface*>(level));
  Run("for (uint i = 0; i < g_level.GetNumberOfMeshes(); ++i) g_level.GetMesh(i).GetName();"
      "@g_mesh = g_level.GetMesh(1); @g_level = null;");
  bench.Release(level);
  EXPECT_EQ(handles.KeptBytes(), sizeof(CMesh));
  ThrowsReleased("g_mesh.GetName();");
  Run("@g_mesh = null;");
  EXPECT_EQ(handles.KeptBytes(), 0u);

  CMesh* mesh = AddPartedCube("gone");
  {
    CScriptReachability::RunScope run(reachability);
    mesh->Release();
    EXPECT_GT(handles.KeptBytes(), sizeof(CMesh)) << "its parts too";
  }
  EXPECT_EQ(handles.KeptBytes(), 0u);
}

// Every place a script can keep a handle keeps the released object's memory, and only while it
// does: a module's global, an array, a script object (in a cycle too), a delegate's object, a
// local variable of a suspended call.
TEST_F(ReleasedHandlesTest, EveryPlaceAScriptKeepsAHandleCounts) {
  ASSERT_GE(
      script.engine->RegisterGlobalFunction(
          "void Suspend()", asFUNCTION(+[] { asGetActiveContext()->Suspend(); }), asCALL_CDECL),
      0);
  asIScriptModule* module = script.engine->GetModule("kept", asGM_ALWAYS_CREATE);
  module->AddScriptSection("kept", R"(
funcdef uint Counter();
class Holder { CMeshInterface@ mesh; Holder@ other; uint Count() { return 0; } }
CMeshInterface@ g_handle;
array<CMeshInterface@> g_array;
Holder@ g_holder;
Counter@ g_delegate;
void Keep(uint where) {
  CMeshInterface@ mesh = g_scene.GetMesh(0);
  switch (where) {
    case 0: @g_handle = mesh; break;
    case 1: g_array.insertLast(mesh); break;
    case 2: { Holder h; @h.mesh = mesh; @g_holder = h; break; }
    case 3: { Holder a, b; @a.other = b; @b.other = a; @b.mesh = mesh; break; }
    case 4: { Holder h; @h.mesh = mesh; @g_delegate = Counter(h.Count); break; }
    default: Suspend(); mesh.GetName(); break;
  }
}
void Forget() { @g_handle = null; g_array.resize(0); @g_holder = null; @g_delegate = null; })");
  ASSERT_GE(module->Build(), 0) << script.messages;
  const char* kPlaces[] = {"global", "array", "object", "cycle", "delegate", "suspended call"};
  for (asUINT where = 0; where < std::size(kPlaces); ++where) {
    SCOPED_TRACE(kPlaces[where]);
    CMesh* mesh = bench.AddCube(scene, "kept", {0, 0, 3});
    int state;
    {
      CScriptReachability::RunScope run(reachability);
      script.context->Prepare(module->GetFunctionByDecl("void Keep(uint)"));
      script.context->SetArgDWord(0, where);
      state = script.context->Execute();
    }
    mesh->Release();
    EXPECT_EQ(CScriptHandles::Instance().KeptBytes(), sizeof(CMesh));
    {
      CScriptReachability::RunScope run(reachability);
      if (state == asEXECUTION_SUSPENDED) {
        EXPECT_EQ(script.context->Execute(), asEXECUTION_EXCEPTION);
        EXPECT_EQ(script.Exception(), CScriptHandles::kReleasedAccess);
        script.context->Unprepare();
      }
      script.context->Prepare(module->GetFunctionByDecl("void Forget()"));
      script.context->Execute();
    }
    script.engine->GarbageCollect();
    CScriptReachability::RunScope after(reachability);  // the cycle's end is seen here
  }
  EXPECT_EQ(CScriptHandles::Instance().KeptBytes(), 0u);
}

// A run's end that finds nothing new kept only looks again where each kept object was found named.
// Wherever a script keeps it, the run that lets go of it frees it, and one that only moves it,
// or puts a new holder where the old one was, keeps it.
TEST_F(ReleasedHandlesTest, ARunThatLetsGoOfAKeptObjectFreesItWhereverItWasKept) {
  asIScriptModule* module = script.engine->GetModule("kept", asGM_ALWAYS_CREATE);
  module->AddScriptSection("kept", R"(
class Holder { CMeshInterface@ mesh; }
CMeshInterface@ g_handle;
array<CMeshInterface@> g_array;
Holder@ g_holder;
array<Holder@> g_holders;
void Keep(uint where) {
  CMeshInterface@ mesh = g_scene.GetMesh(0);
  switch (where) {
    case 0: @g_handle = mesh; break;
    case 1: g_array.insertLast(mesh); break;
    case 2: @g_holder = Holder(); @g_holder.mesh = mesh; break;
    default: { Holder h; @h.mesh = mesh; g_holders.insertLast(h); break; }
  }
}
void Forget() { @g_handle = null; g_array.resize(0); @g_holder = null; g_holders.resize(0); })");
  ASSERT_GE(module->Build(), 0) << script.messages;
  struct Case {
    asUINT where;
    const char* run;
    bool kept;
  };
  const Case kCases[] = {
      {0, "", true},
      {0, "@g_handle = null;", false},
      {0, "g_array.insertLast(g_handle); @g_handle = null;", true},
      {1, "g_array.insertAt(0, null);", true},
      {1, "@g_array[0] = null;", false},
      {1, "g_array.resize(0);", false},
      {2, "Holder h; @h.mesh = g_holder.mesh; @g_holder = h;", true},
      {2, "@g_holder.mesh = null;", false},
      {2, "@g_holder = Holder();", false},
      {3, "g_holders.insertAt(0, Holder());", true},
      {3, "g_holders.removeAt(0);", false},
  };
  CScriptHandles& handles = CScriptHandles::Instance();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.where) + ": " + c.run);
    CMesh* mesh = bench.AddCube(scene, "kept", {0, 0, 3});
    {
      CScriptReachability::RunScope run(reachability);
      script.context->Prepare(module->GetFunctionByDecl("void Keep(uint)"));
      script.context->SetArgDWord(0, c.where);
      ASSERT_EQ(script.context->Execute(), asEXECUTION_FINISHED);
    }
    mesh->Release();
    RunIn(module, "");  // this end walks, since a block was kept; the next looks where it was found
    ASSERT_EQ(handles.KeptBytes(), sizeof(CMesh));
    RunIn(module, c.run);
    EXPECT_EQ(handles.KeptBytes(), c.kept ? sizeof(CMesh) : 0u);
    CScriptReachability::RunScope run(reachability);
    script.context->Prepare(module->GetFunctionByDecl("void Forget()"));
    script.context->Execute();
  }
  EXPECT_EQ(handles.KeptBytes(), 0u);
}

// A collectable object that held a key the host keeps stays in the collector's list once dropped,
// alone or in a cycle, and names the key until the collector destroys it. Meanwhile the runs'
// ends after the one that found it there do not walk all script memory again; the first after
// the collector destroyed it lets the key go.
TEST_F(ReleasedHandlesTest, AKeyHeldByADroppedCollectableObjectGoesWithIt) {
  asIScriptModule* module = BuildItemsWithKeys();
  ASSERT_NE(module, nullptr);
  struct Case {
    const char* name;
    const char* make;
    const char* drop;
  };
  const Case kCases[] = {
      {"a global let go", "@g_item = Item(); @g_item.key = NewKey();", "@g_item = null;"},
      {"a cycle", "Item a, b; @a.next = b; @b.next = a; @b.key = NewKey();", ""},
  };
  CScriptOwnedObjects& owned = CScriptOwnedObjects::Instance();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunIn(module, c.make);
    RunIn(module, c.drop);
    ASSERT_TRUE(owned.OwnsAny());
    const unsigned long long walks = reachability.Walks();
    for (int run = 0; run < 3; ++run) RunIn(module, "int x = 1;");
    EXPECT_EQ(reachability.Walks(), walks);
    EXPECT_TRUE(owned.OwnsAny()) << "the collector still holds its holder";
    script.engine->GarbageCollect();
    RunIn(module, "int x = 1;");
    EXPECT_FALSE(owned.OwnsAny());
  }
}

// A key held only by a dropped cycle stays while the collector holds the cycle, and the runs'
// ends meanwhile do not walk all script memory, even when each run makes and drops a collectable
// object that the collector then destroys. The first run's end after the collector destroyed the
// cycle lets the key go.
TEST_F(ReleasedHandlesTest, AKeyHeldByADroppedCycleCostsNoWalkWhileTheCollectorDestroysOthers) {
  asIScriptModule* module = BuildItemsWithKeys();
  ASSERT_NE(module, nullptr);
  const auto destroyed = [this] {
    asUINT size = 0, old = 0, young = 0;
    script.engine->GetGCStatistics(&size, &old, nullptr, nullptr, &young);
    return old + young;
  };
  CScriptOwnedObjects& owned = CScriptOwnedObjects::Instance();
  for (const char* line : {"{ Item t; }", "array<Item@> items = { Item() };"}) {
    SCOPED_TRACE(line);
    RunIn(module, "Item a, b; @a.next = b; @b.next = a; @b.key = NewKey();");
    ASSERT_TRUE(owned.OwnsAny());
    const unsigned long long walks = reachability.Walks();
    for (int run = 0; run < 3; ++run) {
      const asUINT before = destroyed();
      RunIn(module, line);
      // Destroys what only the collector holds, but no cycle, which it would have to detect.
      script.engine->GarbageCollect(asGC_FULL_CYCLE | asGC_DESTROY_GARBAGE);
      ASSERT_GT(destroyed(), before) << "the collector destroyed what the line dropped";
    }
    RunIn(module, "int x = 1;");
    EXPECT_EQ(reachability.Walks(), walks);
    EXPECT_TRUE(owned.OwnsAny()) << "the collector still holds the cycle";
    script.engine->GarbageCollect();
    RunIn(module, "int x = 1;");
    EXPECT_FALSE(owned.OwnsAny());
  }
}

// Objects released one by one inside a run are refused at once, each of them and only them,
// however many came before; the run's end frees all but the one a script names.
TEST_F(ReleasedHandlesTest, ObjectsReleasedInsideARunAreRefusedAtOnceAndGoAtItsEnd) {
  std::vector<CMesh*> meshes;
  for (int i = 0; i < 40; ++i) meshes.push_back(bench.AddCube(scene, "cube", {0, 0, 3}));
  Run("@g_mesh = g_scene.GetMesh(17);");
  CScriptHandles& handles = CScriptHandles::Instance();
  {
    CScriptReachability::RunScope run(reachability);
    for (size_t released = 0; released < meshes.size(); ++released) {
      meshes[released]->Release();
      for (size_t i = 0; i < meshes.size(); i += 3)
        ASSERT_EQ(handles.IsReleased(static_cast<CMeshInterface*>(meshes[i])), i <= released)
            << i << " after " << released;
    }
    EXPECT_GE(handles.KeptBytes(), meshes.size() * sizeof(CMesh));
  }
  EXPECT_EQ(handles.KeptBytes(), sizeof(CMesh));
  ThrowsReleased("g_mesh.GetName();");
  Run("@g_mesh = null;");
  EXPECT_EQ(handles.KeptBytes(), 0u);
}

}  // namespace
