// A reset of the device while the console's tool windows are shown: the surface editor's preview
// target and its image live in the device's default pool, which the device refuses to reset
// around. They go back before the reset and are taken again after it, while the editor is shown;
// the sphere is drawn into the new target in the next frame the console draws, not inside the
// reset, where what it set on the fresh device would stay for the game's frame.
#include <gtest/gtest.h>

#include <string>

#include "EditorBench.h"
#include "ProcessExitCatcher.h"
#include "RecordingScenePasses.h"
#include "console/SurfaceEditor.h"
#include "d3d/TextureRenderTarget.h"

namespace {

class ToolWindowsDeviceResetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.console->started) << bench.Errors(); }

  CSurfaceEditor* SurfaceEditor() {
    CEGUI::Window* preview = bench.Window(CSurfaceEditor::Widget("/PreviewWindow"));
    return preview ? static_cast<CSurfaceEditor*>(preview->getUserData()) : nullptr;
  }
  std::string PreviewImage() {
    return bench.Window(CSurfaceEditor::Widget("/PreviewWindow"))->getProperty("Image").c_str();
  }
  // Whether `target` is one the bank holds now.
  bool InThePool(CTextureRenderTarget* target) {
    CRenderTargetBank* targets = bench.Targets();
    for (UINT i = 0; i < targets->GetPoolCount(CRenderTargetBank::kPlainPool); ++i)
      if (targets->GetPlainPoolEntry(CRenderTargetBank::kPlainPool, i) == target) return true;
    return false;
  }
  // The renderer's reset; false when it ended the program.
  bool Reset() {
    ProcessExitCatcher catcher;
    try {
      return bench.Renderer()->Reset() == 1;
    } catch (const ProcessExited&) {
      return false;
    }
  }

  EditorBench bench;
};

TEST_F(ToolWindowsDeviceResetTest, TheSurfaceEditorGivesItsPreviewBackForAResetAndTakesItAgain) {
  CSurfaceInterface* surface = bench.AddSurface("brick");
  bench.console->console->OpenSurfaceEditor(surface);
  CSurfaceEditor* editor = SurfaceEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetPreviewTarget(), nullptr) << bench.Errors();

  RecordingScenePasses passes;
  bench.console->context->ports.scenePasses.Set(&passes);
  bench.console->console->Toggle();
  for (int reset = 0; reset < 2; ++reset) {
    SCOPED_TRACE(reset);
    passes.calls.clear();
    ASSERT_TRUE(Reset()) << bench.Errors();
    EXPECT_TRUE(editor->IsShown());
    CTextureRenderTarget* target = editor->GetPreviewTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(InThePool(target)) << "a target of the bank made after the reset";
    EXPECT_EQ(target->GetLockCount(), 1u);
    EXPECT_EQ(PreviewImage(), CSurfaceEditor::kPreviewImageName);
    EXPECT_TRUE(passes.calls.empty()) << "nothing drawn inside the reset";
    bench.Renderer()->BeginRendering();
    bench.console->console->Render(60.0f);
    bench.Renderer()->EndRendering();
    ASSERT_EQ(passes.calls.size(), 1u);
    EXPECT_NE(passes.calls[0].find("sphere_material_scene"), std::string::npos) << passes.calls[0];
    bench.console->console->Render(60.0f);
    EXPECT_EQ(passes.calls.size(), 1u) << "drawn once";
  }
  bench.console->context->ports.scenePasses.Reset();
  bench.Window(CSurfaceEditor::Widget("/Luminosity/Edit"))->setText("0.5");
  EXPECT_TRUE(bench.Click(CSurfaceEditor::Widget("/Refresh")));
  EXPECT_EQ(editor->RenderPreview(), 1u);

  // Closed before the console draws again, the editor has no preview left to draw; hidden, it
  // takes nothing after a reset and opens with a target again.
  ASSERT_TRUE(Reset()) << bench.Errors();
  CTextureRenderTarget* shown = editor->GetPreviewTarget();
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/OK")));
  EXPECT_EQ(shown->GetLockCount(), 0u);
  bench.console->console->Render(60.0f);
  ASSERT_TRUE(Reset()) << bench.Errors();
  EXPECT_EQ(editor->GetPreviewTarget(), nullptr);
  bench.console->console->OpenSurfaceEditor(surface);
  ASSERT_NE(editor->GetPreviewTarget(), nullptr);
  EXPECT_TRUE(InThePool(editor->GetPreviewTarget()));
  EXPECT_EQ(bench.Errors(), "");
}

}  // namespace
