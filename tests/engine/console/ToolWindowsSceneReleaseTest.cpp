// Scenes and objects released while the console's tool windows show them: the scene editor drops
// their rows (or closes when it showed that scene alone), the surface editor and its texture
// editor close on a surface of theirs, and every button pressed afterwards reaches nothing that
// was freed.
// Run under the address sanitizer, a window left holding a freed object fails here.
#include <gtest/gtest.h>

#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EdgedFaces.h"
#include "EditorBench.h"
#include "FakeMeshBoundVolume.h"
#include "FakeMeshSpatial.h"
#include "ZKDXGlobals.h"
#include "core/CopyName.h"
#include "console/SceneEditor.h"
#include "console/SurfaceEditor.h"
#include "console/TextureEditor.h"
#include "d3d/TextureRenderTarget.h"
#include "files/ZKOMeshExporter.h"
#include "files/ZKReader.h"
#include "scene/LWOImportBuffer.h"
#include "scene/Mesh.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"
#include "startup/EngineShutdown.h"

namespace {

const std::string kSceneList = std::string(CSceneEditor::kFrameName) + "/MultiColumnList";
const std::string kTextureFrame = "ZeKorb/Console/SurfaceEditorTextureEditorWindow";

// One triangle, drawn by the mesh's first surface.
void GiveTriangle(CMeshInterface* mesh) {
  Vertex corners[3] = {};
  corners[1].vecPosition = {1, 0, 0};
  corners[2].vecPosition = {0, 1, 0};
  Face face = {};
  face.wIndex2 = 1;
  face.wIndex3 = 2;
  WORD indices[] = {0, 1, 2};
  mesh->SetVertices(3, corners, 1);
  mesh->SetFaces(1, &face);
  mesh->GetSurface(0)->SetIndices(3, indices);
}

class ToolWindowsSceneReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.console->started) << bench.Errors(); }

  CConsole& Console() { return *bench.console->console; }
  CEGUI::MultiColumnList* List() {
    return static_cast<CEGUI::MultiColumnList*>(bench.Window(kSceneList));
  }
  // The name column of every row.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (unsigned row = 0; row < List()->getRowCount(); ++row)
      names.push_back(List()->getItemAtGridReference(CEGUI::MCLGridRef(row, 1))->getText().c_str());
    return names;
  }
  // Selects the row and presses Edit, as a user opens the surface editor.
  bool Edit(unsigned row) {
    List()->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
    return bench.Click(std::string(CSceneEditor::kFrameName) + "/Edit");
  }
  // The console's surface editor, once Edit has made it.
  CSurfaceEditor* SurfaceEditor() {
    CEGUI::Window* preview = bench.Window(CSurfaceEditor::Widget("/PreviewWindow"));
    return preview ? static_cast<CSurfaceEditor*>(preview->getUserData()) : nullptr;
  }
  bool Shown(const std::string& frame) { return bench.Window(frame)->isVisible(); }
  // The scene editor on the scene, Edit on the row, then the surface editor's texture editor
  // open and a change waiting for Refresh, as a user leaves them; null when any step failed.
  CSurfaceEditor* OpenEditorsWithAChange(CSceneInterface* scene, unsigned row) {
    Console().OpenSceneEditor(scene);
    if (!Edit(row)) return nullptr;
    CSurfaceEditor* editor = SurfaceEditor();
    if (editor == nullptr || editor->GetPreviewTarget() == nullptr ||
        !bench.Click(CSurfaceEditor::Widget("/Difuse/TextureButton")) || !Shown(kTextureFrame))
      return nullptr;
    bench.Window(CSurfaceEditor::Widget("/Difuse/Edit"))->setText("0.5");
    return bench.Window(CSurfaceEditor::Widget("/Refresh"))->isDisabled() ? nullptr : editor;
  }
  // Both editors closed on their surface, writing nothing, and the preview given back; the
  // buttons pressed and a file chosen afterwards reach no freed surface.
  void ExpectClosedAndHarmless(CSurfaceEditor* editor, CTextureRenderTarget* target) {
    EXPECT_FALSE(editor->IsShown());
    EXPECT_FALSE(Shown(CSurfaceEditor::kFrameName));
    EXPECT_EQ(editor->GetSurface(), nullptr);
    EXPECT_EQ(editor->GetPreviewTarget(), nullptr);
    EXPECT_EQ(target->GetLockCount(), 0u);
    EXPECT_FALSE(Shown(kTextureFrame));
    EXPECT_EQ(editor->GetTextureEditor()->GetSurface(), nullptr);
    EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/Refresh")));
    EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/OK")));
    CTextureEditor::OnFileChosen(bench.WriteImage("late.tga"), bench.Window(kTextureFrame));
    EXPECT_EQ(bench.Bank()->GetTextureByName("late.tga", nullptr, 0), nullptr) << "loaded nowhere";
  }

  EditorBench bench;
};

TEST_F(ToolWindowsSceneReleaseTest, TheSceneEditorDropsAReleasedScenesRowsAndEditReachesNone) {
  CScene* first = bench.AddScene("first");
  bench.AddMesh(first, "wall", 1);
  CScene* gone = bench.AddScene("gone");
  bench.AddMesh(gone, "crate", 2);
  gone->AddLight()->SetName("lamp");
  gone->AddCamera();
  CScene* last = bench.AddScene("last");
  Console().OpenSceneEditor(nullptr);
  ASSERT_EQ(Names().size(), 3u + 6u + 1u);

  List()->setItemSelectState(CEGUI::MCLGridRef(5, 0), true);  // a surface of the scene to go
  bench.ReleaseScene(gone);
  EXPECT_TRUE(Shown(CSceneEditor::kFrameName));
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "  wall", "    wall.0", "last"}));
  EXPECT_FALSE(bench.Click(std::string(CSceneEditor::kFrameName) + "/Edit")) << "its row went";
  EXPECT_EQ(SurfaceEditor(), nullptr);

  bench.ReleaseScene(last);
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "  wall", "    wall.0"}));
  EXPECT_TRUE(Edit(2)) << "the rows left still lead to their objects";
  ASSERT_NE(SurfaceEditor(), nullptr);
  EXPECT_TRUE(SurfaceEditor()->IsShown());
  EXPECT_EQ(bench.Errors(), "");
}

// Meshes moved into another scene after the listing are listed under their former scene; they
// go with the scene that holds them now.
TEST_F(ToolWindowsSceneReleaseTest, RowsOfObjectsMovedIntoAReleasedSceneGoWithIt) {
  CScene* level = bench.AddScene("level");
  CScene* extra = bench.AddScene("extra");
  bench.AddMesh(extra, "crate", 1);
  Console().OpenSceneEditor(nullptr);
  ASSERT_EQ(Names(), (std::vector<std::string>{"level", "extra", "  crate", "    crate.0"}));
  CSceneInterface* moved = extra;
  ASSERT_EQ(level->AddMeshes(&moved, WORLD_OBJECT_MESH), 1u);

  List()->setItemSelectState(CEGUI::MCLGridRef(3, 0), true);
  bench.ReleaseScene(level);
  EXPECT_EQ(Names(), (std::vector<std::string>{"extra"}));
  EXPECT_FALSE(bench.Click(std::string(CSceneEditor::kFrameName) + "/Edit"));
  EXPECT_EQ(SurfaceEditor(), nullptr);
}

TEST_F(ToolWindowsSceneReleaseTest, ASceneEditorOnOneSceneClosesWhenThatSceneGoes) {
  CScene* shown = bench.AddScene("shown");
  CScene* other = bench.AddScene("other");
  Console().OpenSceneEditor(shown);
  bench.ReleaseScene(other);
  EXPECT_TRUE(Shown(CSceneEditor::kFrameName)) << "another scene changes nothing";
  EXPECT_EQ(Names(), (std::vector<std::string>{"shown"}));

  bench.ReleaseScene(shown);
  EXPECT_FALSE(Shown(CSceneEditor::kFrameName));
  EXPECT_EQ(List()->getRowCount(), 0u);
  CScene* next = bench.AddScene("next");
  Console().OpenSceneEditor(next);
  EXPECT_TRUE(Shown(CSceneEditor::kFrameName)) << "closed, so it opens again";
  EXPECT_EQ(Names(), (std::vector<std::string>{"next"}));
}

// The surface editor, with its texture editor open and a change waiting for Refresh, on a
// surface whose scene goes: both windows close, writing nothing, the preview goes back, and the
// buttons and a file chosen afterwards touch no freed surface.
TEST_F(ToolWindowsSceneReleaseTest, TheSurfaceEditorAndItsTextureEditorCloseOnAReleasedSurface) {
  CScene* scene = bench.AddScene("level");
  bench.AddMesh(scene, "wall", 2);
  CSurfaceEditor* editor = OpenEditorsWithAChange(scene, 3);
  ASSERT_NE(editor, nullptr) << bench.Errors();
  CTextureRenderTarget* target = editor->GetPreviewTarget();

  bench.ReleaseScene(scene);
  EXPECT_FALSE(Shown(CSceneEditor::kFrameName));
  ExpectClosedAndHarmless(editor, target);

  CSurfaceInterface* next = bench.AddSurface("next");
  Console().OpenSurfaceEditor(next);
  EXPECT_TRUE(editor->IsShown()) << "closed, so it opens again";
  EXPECT_EQ(editor->GetSurface(), next);
  EXPECT_EQ(bench.Errors(), "");
}

// An object released on its own, its scene staying: its rows (a mesh's with its surfaces') go,
// and the surface editor on a surface of that mesh closes, writing nothing.
TEST_F(ToolWindowsSceneReleaseTest, AReleasedObjectsRowsGoAndItsSurfaceIsNoLongerEdited) {
  CScene* scene = bench.AddScene("level");
  bench.AddMesh(scene, "wall", 1);
  CMeshInterface* crate = bench.AddMesh(scene, "crate", 2);
  CLightInterface* lamp = scene->AddLight();
  lamp->SetName("lamp");
  Console().OpenSceneEditor(scene);
  ASSERT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0", "  crate",
                                               "    crate.0", "    crate.1", "  lamp"}));
  ASSERT_TRUE(Edit(5));
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->IsShown());

  List()->setItemSelectState(CEGUI::MCLGridRef(4, 0), true);
  crate->Release();
  EXPECT_FALSE(editor->IsShown());
  EXPECT_EQ(editor->GetSurface(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0", "  lamp"}));
  EXPECT_FALSE(bench.Click(std::string(CSceneEditor::kFrameName) + "/Edit")) << "its row went";
  lamp->Release();
  EXPECT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0"}));
  EXPECT_TRUE(Edit(2)) << "the rows left still lead to their objects";
  EXPECT_EQ(editor->GetSurface(), scene->GetMesh(0)->GetSurface(0));
  EXPECT_EQ(bench.Errors(), "");
}

// Scenes other than the edited surface's leave the editor as it is; the preview scene released
// by someone else leaves an editor without preview, which does not release it again.
TEST_F(ToolWindowsSceneReleaseTest,
       OtherScenesKeepTheSurfaceEditorAndALostPreviewSceneIsForgotten) {
  CSurfaceInterface* surface = bench.AddSurface("brick");
  CScene* other = bench.AddScene("other");
  Console().OpenSurfaceEditor(surface);
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  bench.ReleaseScene(other);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(editor->GetSurface(), surface);

  CSceneInterface* preview = editor->GetPreviewScene();
  ASSERT_NE(preview, nullptr);
  preview->Release();
  EXPECT_EQ(editor->GetPreviewScene(), nullptr);
  bench.Window(CSurfaceEditor::Widget("/Luminosity/Edit"))->setText("0.5");
  EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/Refresh")));
  EXPECT_FLOAT_EQ(surface->GetMaterialValue(9), 0.5f);
  EXPECT_EQ(editor->RenderPreview(), 0u);
}

// An object loaded into a mesh, from the engine's object file or from a LightWave object,
// frees the surfaces the mesh had: the scene editor drops their rows, and the surface and
// texture editors on one of them close, writing nothing; the mesh's row stays.
TEST_F(ToolWindowsSceneReleaseTest, AnObjectLoadedIntoTheEditedMeshClosesTheEditorsOnItsOldSurfaces) {
  struct Way {
    const char* name;
    bool (*load)(EditorBench& bench, CScene* scene, CMesh* mesh);
  };
  const Way ways[] = {
      {"object file",
       [](EditorBench& bench, CScene* scene, CMesh* mesh) {
         // The object of another mesh of the scene, saved beside it.
         auto* crate = static_cast<CMesh*>(bench.AddMesh(scene, "crate", 1));
         GiveTriangle(crate);
         bool made = false;
         CZKReader reader(bench.Renderer(), bench.Log(), made);
         return reader.GetObjectExporter()->SaveObject(crate) &&
                reader.GetObjectExporter()->LoadObjectFromDirectory(mesh, scene->GetDirectory(),
                                                                    "crate", 0);
       }},
      {"LightWave object",
       [](EditorBench& bench, CScene*, CMesh* mesh) {
         // A closed tetrahedron with the edges the import makes, for its shadow volume.
         const std::vector<Triangle> triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
         EdgedFaces built = FacesWithEdges(triangles, bench.Log());
         auto object = std::make_unique<LWOImportBuffer>();
         object->Reset();
         CopyName(object->fileName, "wall");
         if (!object->AllocatePoints(4)) return false;
         const CVector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
         for (int i = 0; i < 4; ++i) object->points[i].position = corners[i];
         object->faceCount = 4;
         std::vector<WORD> indices;
         for (size_t i = 0; i < triangles.size(); ++i) {
           const WORD edges[3] = {built.faces[i].wEdge1, built.faces[i].wEdge2, built.faces[i].wEdge3};
           for (int k = 0; k < 3; ++k) {
             object->faces[i].v[k] = triangles[i][k];
             object->faces[i].edgeIndex[k] = edges[k];
             indices.push_back(triangles[i][k]);
           }
           object->faces[i].normal = {0, 0, 1};
         }
         object->edges = std::move(built.edges);
         object->edgeCount = built.edgeCount;
         object->surfaceCount = 1;
         object->surfaces[0].SetDefaults();
         object->surfaces[0].SetName("imported");
         object->surfaces[0].SetIndices(indices.data(), static_cast<UINT>(indices.size()));
         return mesh->UpdateFromImportedData(*object) == 1;
       }},
  };
  // The object file's bound volume and shadow volume are the spatial services' to make.
  CCollisionManager collisions(bench.Renderer(), bench.Log());
  CMeshSpatialServices spatial(bench.Log(), &collisions);
  bench.console->context->ports.meshSpatial.Set(&spatial);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    CScene* scene = bench.AddScene("level");
    scene->SetDirectory((bench.folder.Path() + "/").c_str());
    auto* wall = static_cast<CMesh*>(bench.AddMesh(scene, "wall", 2));
    CSurfaceEditor* editor = OpenEditorsWithAChange(scene, 3);
    ASSERT_NE(editor, nullptr) << bench.Errors();
    ASSERT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0", "    wall.1"}));
    CTextureRenderTarget* target = editor->GetPreviewTarget();

    List()->setItemSelectState(CEGUI::MCLGridRef(2, 0), true);
    ASSERT_TRUE(way.load(bench, scene, wall)) << bench.Errors();
    ExpectClosedAndHarmless(editor, target);
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], "  wall") << "the mesh stays listed";
    for (const std::string& name : names)
      EXPECT_EQ(name.find("wall."), std::string::npos) << name << " went";
    EXPECT_FALSE(bench.Click(std::string(CSceneEditor::kFrameName) + "/Edit")) << "its row went";

    ASSERT_GT(wall->GetNumberOfSurfaces(), 0u);
    Console().OpenSurfaceEditor(wall->GetSurface(0));
    EXPECT_TRUE(editor->IsShown()) << "a surface of the new object opens";
    bench.Click(CSurfaceEditor::Widget("/OK"));
    bench.Click(std::string(CSceneEditor::kFrameName) + "/OK");
    bench.ReleaseScene(scene);
  }
  // The surface editor's preview sphere took its volumes from these services too.
  bench.ReleaseConsole();
  bench.console->context->ports.meshSpatial.Reset();
  EXPECT_EQ(bench.Errors(), "");
}

// The texture editor stays on the surface it was opened on while the surface editor moves on to
// another: it closes when its own surface goes, and the surface editor's stays.
TEST_F(ToolWindowsSceneReleaseTest, TheTextureEditorGoesWithTheSurfaceItWasOpenedOn) {
  CSurfaceInterface* first = bench.AddSurface("first");
  CScene* firstScene = bench.scenes.back();
  CSurfaceInterface* second = bench.AddSurface("second");
  Console().OpenSurfaceEditor(first);
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/Difuse/TextureButton")));
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/OK")));
  Console().OpenSurfaceEditor(second);
  ASSERT_EQ(editor->GetSurface(), second);
  ASSERT_TRUE(Shown(kTextureFrame));
  ASSERT_EQ(editor->GetTextureEditor()->GetSurface(), first);

  bench.ReleaseScene(firstScene);
  EXPECT_FALSE(Shown(kTextureFrame));
  EXPECT_EQ(editor->GetTextureEditor()->GetSurface(), nullptr);
  EXPECT_TRUE(editor->IsShown()) << "the surface editor's surface stays";
  EXPECT_EQ(editor->GetSurface(), second);
  CTextureEditor::OnFileChosen(bench.WriteImage("late.tga"), bench.Window(kTextureFrame));
  EXPECT_EQ(second->GetTexture(7), nullptr) << "a file chosen for the first loads nowhere";
  EXPECT_EQ(bench.Bank()->GetTextureByName("late.tga", nullptr, 0), nullptr);
  EXPECT_EQ(bench.Errors(), "");
}

// A mesh merged into another goes with the merge: the texture editor left on one of its surfaces
// closes and its rows go, while the surface editor, moved on to the kept mesh, stays there.
TEST_F(ToolWindowsSceneReleaseTest, AMeshMergedIntoAnotherTakesTheWindowsOnItsSurfacesAlong) {
  CScene* scene = bench.AddScene("level");
  CMeshInterface* wall = bench.AddMesh(scene, "wall", 1);
  CMeshInterface* crate = bench.AddMesh(scene, "crate", 1);
  GiveTriangle(wall);
  GiveTriangle(crate);
  Console().OpenSceneEditor(scene);
  ASSERT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0", "  crate",
                                               "    crate.0"}));
  ASSERT_TRUE(Edit(4));
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/Difuse/TextureButton")));
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/OK")));
  ASSERT_TRUE(Edit(2));
  ASSERT_EQ(editor->GetSurface(), wall->GetSurface(0));
  ASSERT_EQ(editor->GetTextureEditor()->GetSurface(), crate->GetSurface(0));

  ASSERT_EQ(wall->Merge(crate, 1, nullptr, nullptr), 1u) << bench.Errors();
  EXPECT_FALSE(Shown(kTextureFrame));
  EXPECT_EQ(editor->GetTextureEditor()->GetSurface(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"level", "  wall", "    wall.0"}));
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(editor->GetSurface(), wall->GetSurface(0));
  CTextureEditor::OnFileChosen(bench.WriteImage("late.tga"), bench.Window(kTextureFrame));
  EXPECT_EQ(bench.Bank()->GetTextureByName("late.tga", nullptr, 0), nullptr) << "loaded nowhere";
  EXPECT_EQ(bench.Errors(), "");
}

// The engine's shutdown frees the console while the scene's services are still set: the surface
// editor's preview sphere gives its volumes back to the spatial services that made them.
TEST_F(ToolWindowsSceneReleaseTest, TheShutdownFreesThePreviewSphereWhileItsSpatialServicesAreSet) {
  FakeMeshBoundVolume volume;  // the preview's camera asks it what it sees
  FakeMeshSpatial spatial;
  spatial.boundVolume = &volume;
  CEngineContext* context = GetEngineContext();
  context->ports.meshSpatial.Set(&spatial);
  Console().OpenSurfaceEditor(bench.AddSurface("wall"));
  ASSERT_NE(SurfaceEditor(), nullptr);
  ASSERT_NE(SurfaceEditor()->GetPreviewScene(), nullptr);
  // The shutdown frees the console; the GUI, the script host and the files stay the bench's.
  context->pConsole = bench.console->console.release();
  context->pGui = nullptr;
  context->pScriptStorage = nullptr;
  context->pVirtualFileSystem = nullptr;
  spatial.calls.clear();

  CEngineShutdown::Instance().ReleaseServices();
  EXPECT_EQ(context->pConsole, nullptr);
  const auto told = [&](const char* call) {
    return std::count(spatial.calls.begin(), spatial.calls.end(), call);
  };
  EXPECT_EQ(told("ReleaseShadowVolume"), 1);
  EXPECT_EQ(told("ReleaseBoundVolume"), 1);
  EXPECT_EQ(bench.Errors(), "");
}

}  // namespace
