// Scenes and objects released while the console's tool windows show them: the scene editor drops
// their rows (or closes when it showed that scene alone), the surface editor and its texture
// editor close on a surface of theirs, and every button pressed afterwards reaches nothing that
// was freed.
// Run under the address sanitizer, a window left holding a freed object fails here.
#include <gtest/gtest.h>

#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include <string>
#include <vector>

#include "EditorBench.h"
#include "ZKDXGlobals.h"
#include "console/SceneEditor.h"
#include "console/SurfaceEditor.h"
#include "console/TextureEditor.h"
#include "d3d/TextureRenderTarget.h"

namespace {

const std::string kSceneList = std::string(CSceneEditor::kFrameName) + "/MultiColumnList";
const std::string kTextureFrame = "ZeKorb/Console/SurfaceEditorTextureEditorWindow";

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
  Console().OpenSceneEditor(scene);
  ASSERT_TRUE(Edit(3));
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  CTextureRenderTarget* target = editor->GetPreviewTarget();
  ASSERT_NE(target, nullptr) << bench.Errors();
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/Difuse/TextureButton")));
  ASSERT_TRUE(Shown(kTextureFrame));
  bench.Window(CSurfaceEditor::Widget("/Difuse/Edit"))->setText("0.5");
  ASSERT_FALSE(bench.Window(CSurfaceEditor::Widget("/Refresh"))->isDisabled());

  bench.ReleaseScene(scene);
  EXPECT_FALSE(editor->IsShown());
  EXPECT_FALSE(Shown(CSurfaceEditor::kFrameName));
  EXPECT_EQ(editor->GetSurface(), nullptr);
  EXPECT_EQ(editor->GetPreviewTarget(), nullptr);
  EXPECT_EQ(target->GetLockCount(), 0u);
  EXPECT_FALSE(Shown(kTextureFrame));
  EXPECT_EQ(editor->GetTextureEditor()->GetSurface(), nullptr);
  EXPECT_FALSE(Shown(CSceneEditor::kFrameName));

  EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/Refresh")));
  EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/OK")));
  CTextureEditor::OnFileChosen(bench.WriteImage("late.tga"), bench.Window(kTextureFrame));
  EXPECT_EQ(bench.Bank()->GetTextureByName("late.tga", nullptr, 0), nullptr) << "loaded nowhere";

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

}  // namespace
