// The surface editor's widget handlers over real surfaces: check boxes dropping textures and
// envelopes at once, edits and sliders in step without echo, texture buttons opening the texture
// editor, what only marks the window as changed, failures, and the subscriptions in all.
#include <gtest/gtest.h>

#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/Combobox.h>
#include <CEGUI/widgets/Slider.h>

#include <memory>
#include <string>

#include "EditorBench.h"
#include "console/SurfaceEditor.h"
#include "console/TextureEditor.h"
#include "scene/Envelope.h"

namespace {

// Short form of CSurfaceEditor::Widget, which turns a path below the editor frame, such as
// "/Refresh", into a full window name.
std::string W(const char* path) { return CSurfaceEditor::Widget(path); }

class SurfaceEditorHandlersTest : public ::testing::Test {
 protected:
  // Each test starts from a started console, a fresh editor and one surface named "brick". The
  // ASSERT ends SetUp with the console's errors if start-up failed, so no test body runs on a
  // broken GUI.
  void SetUp() override {
    ASSERT_TRUE(bench.console->started) << bench.Errors();
    editor = std::make_unique<CSurfaceEditor>(bench.Windows(), bench.Log());
    surface = bench.AddSurface("brick");
  }
  // The editor is destroyed here, before the bench and its GUI are torn down.
  void TearDown() override { editor.reset(); }

  // The Refresh button is the editor's changed mark. Enabled means some edit is not yet written to
  // the surface; disabled means nothing is pending. OK writes only when it is enabled.
  bool RefreshEnabled() { return !bench.Window(W("/Refresh"))->isDisabled(); }
  CEGUI::ToggleButton* Box(const char* path) { return bench.CheckBox(W(path)); }
  CEGUI::Slider* Slider(const char* path) { return static_cast<CEGUI::Slider*>(bench.Window(W(path))); }
  // Writes an image file through the bench and sets it as texture `kind`. SetTexture returns 1 on
  // success, and the kind is printed when it does not.
  void SetTexture(UINT kind, const char* file) {
    ASSERT_EQ(surface->SetTexture(kind, bench.WriteImage(file)), 1u) << kind;
  }

  EditorBench bench;
  std::unique_ptr<CSurfaceEditor> editor;
  CSurfaceInterface* surface = nullptr;
};

// Kinds 7 and 8 are the first and second image of one slot, so unticking the diffuse box must drop
// kind 7 alone. The box then turns disabled, and ticking it again does not bring the file back.
TEST_F(SurfaceEditorHandlersTest, UntickingATextureBoxDropsTheTextureAtOnceAndTickingChangesNothing) {
  SetTexture(7, "diffuse.tga");
  SetTexture(8, "gloss.tga");
  editor->Show(surface);
  ASSERT_TRUE(Box("/Difuse/TextureCheckBox")->isSelected());
  ASSERT_FALSE(RefreshEnabled());
  Box("/Difuse/TextureCheckBox")->setSelected(false);
  EXPECT_EQ(surface->GetTextureFileName(7), nullptr);
  EXPECT_STREQ(surface->GetTextureFileName(8), "gloss.tga") << "the slot's other image stays";
  EXPECT_TRUE(RefreshEnabled());
  EXPECT_TRUE(Box("/Difuse/TextureCheckBox")->isDisabled());

  Box("/Difuse/TextureCheckBox")->setSelected(true);
  EXPECT_EQ(surface->GetTextureFileName(7), nullptr);
  EXPECT_STREQ(surface->GetTextureFileName(8), "gloss.tga");
}

TEST_F(SurfaceEditorHandlersTest, EachRowsBoxesDropItsOwnTexturesAndEnvelopes) {
  // The second images of the colour and normal textures (kinds 12 and 20) have a test of their
  // own.
  struct Case {
    // The row's name below the frame, as in "/Difuse/TextureCheckBox".
    const char* key;
    // The texture kind this row's texture box drops.
    UINT kind;
    UINT channel;  // 0: the row keeps no envelope
  };
  const Case cases[] = {{"Difuse", 7, 1},      {"Luminosity", 16, 9}, {"SpecularGloss", 8, 2},
                        {"SpecularExp", 9, 3}, {"Refraction", 10, 4}, {"Reflection", 11, 5},
                        {"Fresnel", 15, 0},    {"Translucency", 17, 10}, {"Bump", 13, 0}};
  // Kinds 1 and 2 are both dropped by the single colour texture box, which is checked after the
  // loop.
  SetTexture(1, "colour.tga");
  SetTexture(2, "second.tga");
  for (const Case& c : cases) {
    SetTexture(c.kind, (std::string(c.key) + ".tga").c_str());
    // The envelope is set only for rows that have a channel. Its presence is what ticks and
    // enables the row's envelope box at Show.
    if (c.channel) surface->SetMaterialEnvelope(c.channel, new CEnvelope(1, nullptr, 0.5f));
  }
  // The colour row keeps three envelopes, on channels 15 to 17. Its one envelope box drops all
  // three at the end.
  for (UINT channel : {15u, 16u, 17u}) surface->SetMaterialEnvelope(channel, new CEnvelope(1, nullptr, 0.5f));
  editor->Show(surface);
  // Textures and envelopes set before Show are not edits, so Refresh starts disabled.
  EXPECT_FALSE(RefreshEnabled());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string row = std::string("/") + c.key + "/";
    ASSERT_NE(surface->GetTextureFileName(c.kind), nullptr);
    // Unticking a texture box writes to the surface at once, not at Refresh or OK, so the surface
    // is checked straight after.
    Box((row + "TextureCheckBox").c_str())->setSelected(false);
    EXPECT_EQ(surface->GetTextureFileName(c.kind), nullptr);
    // Fresnel and Bump keep no envelope, so only their texture boxes are exercised.
    if (c.channel == 0) continue;
    // Each envelope box was ticked by Show from the envelope set above. Unticking it removes the
    // envelope from the surface and disables the box.
    ASSERT_TRUE(Box((row + "EnvelopeCheckBox").c_str())->isSelected());
    Box((row + "EnvelopeCheckBox").c_str())->setSelected(false);
    EXPECT_EQ(surface->GetMaterialEnvelope(c.channel), nullptr);
    EXPECT_TRUE(Box((row + "EnvelopeCheckBox").c_str())->isDisabled());
  }
  // The colour texture box drops both images of the colour texture, kinds 1 and 2, in one untick.
  Box("/Color/TextureCheckBox")->setSelected(false);
  EXPECT_EQ(surface->GetTexture(1), nullptr);
  EXPECT_EQ(surface->GetTexture(2), nullptr);
  Box("/Color/EnvelopeCheckBox")->setSelected(false);
  for (UINT channel : {15u, 16u, 17u}) EXPECT_EQ(surface->GetMaterialEnvelope(channel), nullptr) << channel;
}

// The transparency and height maps are the second images of the colour and normal textures:
// loaded through the texture editor they join the first image's file, or make a texture of their
// own without one; Show ticks their boxes by the second image, and unticking drops it alone.
TEST_F(SurfaceEditorHandlersTest, SecondImagesLoadThroughTheTextureEditorAndDropAlone) {
  struct Case {
    const char* key;
    // The kind that holds the row's first image, and the kind through which its second image is
    // set and read back.
    UINT first, second;
    const char* firstFile;  // files of its own for each row: the bank shares textures by name
    const char* secondFile;
  };
  // The texture editor opened from the surface editor has this frame name. OnFileChosen is handed
  // this frame, as a file pick inside it would do.
  const std::string textureFrame = "ZeKorb/Console/SurfaceEditorTextureEditorWindow";
  for (const Case& c : {Case{"Transparency", 1, 12, "colour.tga", "alpha.tga"},
                        Case{"Height", 13, 20, "normal.tga", "height.tga"}}) {
    // Without a first image, the second image makes a texture record of its own with no first file
    // name. That whole record goes when the box is unticked.
    for (bool withFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.key) + (withFirst ? " over a first image" : " alone"));
      // A new surface on each pass keeps one case from seeing another case's textures.
      CSurfaceInterface* layered = bench.AddSurface("layered");
      if (withFirst) {
        ASSERT_EQ(layered->SetTexture(c.first, bench.WriteImage(c.firstFile)), 1u);
      }
      const std::string box = std::string("/") + c.key + "/TextureCheckBox";
      editor->Show(layered);
      // A first image alone does not tick the box: Show ticks it by the second image only.
      EXPECT_FALSE(Box(box.c_str())->isSelected()) << "no second image yet";

      ASSERT_TRUE(bench.Click(W((std::string("/") + c.key + "/TextureButton").c_str())));
      // Calls the texture editor's file handler directly with the written image and the editor
      // frame, as a file pick in that window would.
      CTextureEditor::OnFileChosen(bench.WriteImage(c.secondFile), bench.Window(textureFrame));
      const SurfaceTexture* record = layered->GetTexture(c.second);
      ASSERT_NE(record, nullptr) << bench.Errors();
      // With a first image, the record keeps that file and gains the second as its alpha file
      // name. Without one, its file name is null.
      EXPECT_STREQ(record->pTextureImage->GetFileName(), withFirst ? c.firstFile : nullptr);
      EXPECT_STREQ(record->pTextureImage->GetAlphaFileName(), c.secondFile);
      EXPECT_TRUE(Box(box.c_str())->isSelected());
      EXPECT_TRUE(RefreshEnabled());
      // Closing both windows with OK makes the next Show a fresh showing, which must tick the box
      // from the surface alone.
      bench.Click(textureFrame + "/OK");
      bench.Click(W("/OK"));

      editor->Show(layered);
      EXPECT_TRUE(Box(box.c_str())->isSelected());
      // The preview copies the surface's textures over the ones it copied at Show.
      EXPECT_TRUE(bench.Click(W("/Refresh")));
      // Unticking drops only the second image. With a first image the record stays and loses its
      // alpha file; without one the whole record is gone.
      Box(box.c_str())->setSelected(false);
      record = layered->GetTexture(c.second);
      if (withFirst) {
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->pTextureImage->GetFileName(), c.firstFile);
        EXPECT_EQ(record->pTextureImage->GetAlphaFileName(), nullptr);
      } else {
        EXPECT_EQ(record, nullptr);
      }
      bench.Click(W("/OK"));
    }
  }
  // All four passes together must log nothing.
  EXPECT_EQ(bench.Errors(), "");
}

// Show ticking or clearing a box must not fire the drop that a user's untick fires.
TEST_F(SurfaceEditorHandlersTest, ShowSetsAndClearsBoxesWithoutDroppingAnything) {
  SetTexture(1, "colour.tga");
  SetTexture(2, "second.tga");
  editor->Show(surface);
  ASSERT_TRUE(Box("/Color/TextureCheckBox")->isSelected());
  bench.Click(W("/OK"));
  // The colour's first image goes elsewhere; showing again clears the box, which must not drop
  // the second.
  surface->SetTexture(1, nullptr);
  // Kind 1 was cleared outside the editor. This Show clears the colour box without dropping kind
  // 2, and Refresh stays disabled because no edit was made.
  editor->Show(surface);
  EXPECT_FALSE(Box("/Color/TextureCheckBox")->isSelected());
  EXPECT_NE(surface->GetTexture(2), nullptr);
  EXPECT_FALSE(RefreshEnabled());
}

TEST_F(SurfaceEditorHandlersTest, EditAndSliderKeepInStepWithoutEcho) {
  editor->Show(surface);
  // The counters see every text change of the edit and every value change of the slider. They show
  // that keeping the two in step does not bounce a change back and forth.
  int editWrites = 0, sliderMoves = 0;
  bench.Window(W("/Refraction/Edit"))->subscribeEvent(CEGUI::Window::EventTextChanged,
      [&editWrites](const CEGUI::EventArgs&) { return ++editWrites, true; });
  Slider("/Refraction/Slider")->subscribeEvent(CEGUI::Slider::EventValueChanged,
      [&sliderMoves](const CEGUI::EventArgs&) { return ++sliderMoves, true; });

  bench.Window(W("/Refraction/Edit"))->setText("1.5");
  // The refraction slider is shifted: the edit shows the slider's value plus 1. Typing 1.5 puts
  // the slider at 0.5, and a slider at 0.25 shows "1.25".
  EXPECT_FLOAT_EQ(Slider("/Refraction/Slider")->getCurrentValue(), 0.5f);
  EXPECT_TRUE(RefreshEnabled());
  EXPECT_EQ(editWrites, 1) << "the slider did not write the edit back";

  // With the counts reset, moving the slider raises its own change once and writes the edit once.
  // That write does not move the slider again.
  editWrites = sliderMoves = 0;
  Slider("/Refraction/Slider")->setCurrentValue(0.25f);
  EXPECT_EQ(bench.Window(W("/Refraction/Edit"))->getText(), "1.25");
  EXPECT_EQ(editWrites, 1);
  EXPECT_EQ(sliderMoves, 1) << "the edit did not move the slider back";

  // Text that is no number reads 0 on the diffuse slider.
  bench.Window(W("/Difuse/Edit"))->setText("abc");
  EXPECT_FLOAT_EQ(Slider("/Difuse/Slider")->getCurrentValue(), 0.0f);
}

// A texture button sets the texture editor's kind and the check box it will update. A second click
// while the texture editor is open keeps the first kind and box.
TEST_F(SurfaceEditorHandlersTest, TextureButtonsOpenTheTextureEditorOnTheirKind) {
  editor->Show(surface);
  CTextureEditor* textures = editor->GetTextureEditor();
  EXPECT_TRUE(bench.Click(W("/Color/TextureButton")));
  EXPECT_EQ(textures->GetTextureKind(), 1u);
  EXPECT_EQ(textures->GetCheckBox(), Box("/Color/TextureCheckBox"));
  EXPECT_TRUE(bench.Click(W("/Bump/TextureButton")));
  EXPECT_EQ(textures->GetTextureKind(), 1u) << "open already: the first kind stays";
  // Refresh is disabled by hand so the file pick can be seen to enable it again.
  bench.Window(W("/Refresh"))->setEnabled(false);
  CTextureEditor::OnFileChosen(bench.WriteImage("colour.tga"),
                               bench.Window("ZeKorb/Console/SurfaceEditorTextureEditorWindow"));
  // The file pick ticks and enables the colour box only, the one tied to the open texture editor;
  // the Bump box stays clear.
  EXPECT_TRUE(Box("/Color/TextureCheckBox")->isSelected());
  EXPECT_FALSE(Box("/Color/TextureCheckBox")->isDisabled());
  EXPECT_FALSE(Box("/Bump/TextureCheckBox")->isSelected());
  EXPECT_TRUE(RefreshEnabled());
  bench.Click("ZeKorb/Console/SurfaceEditorTextureEditorWindow/OK");

  // The reflection and refraction map Load buttons open the texture editor on kinds 21 and 22,
  // with no check box and with the kind's own title.
  const std::pair<const char*, UINT> maps[] = {{"/ReflectionCombo/Load", 21}, {"/RefractionCombo/Load", 22}};
  for (const auto& [button, kind] : maps) {
    EXPECT_TRUE(bench.Click(W(button)));
    EXPECT_EQ(textures->GetTextureKind(), kind);
    EXPECT_EQ(textures->GetCheckBox(), nullptr);
    EXPECT_EQ(bench.Window("ZeKorb/Console/SurfaceEditorTextureEditorWindow")->getText(),
              CTextureEditor::TitleOf(kind));
    bench.Click("ZeKorb/Console/SurfaceEditorTextureEditorWindow/OK");
  }
}

// Bump and height values are edited through both of their widgets without enabling Refresh. A
// colour edit or a combobox pick does enable it, but leaves the surface's colour and flags
// untouched until Refresh or OK.
TEST_F(SurfaceEditorHandlersTest, ColourAndMapChangesOnlyMarkTheWindowAndBumpAndHeightTriggerNothing) {
  float colour[3] = {0.5f, 0.5f, 0.5f};
  surface->SetColor(colour);
  surface->SetFlags(0x0100);
  editor->Show(surface);
  for (const char* typed : {"/Bump/Edit", "/Height/Edit"}) bench.Window(W(typed))->setText("0.7");
  Slider("/Bump/Slider")->setCurrentValue(0.2f);
  Slider("/Height/Slider")->setCurrentValue(0.2f);
  EXPECT_FALSE(RefreshEnabled());

  bench.Window(W("/Color/Edit/G"))->setText("10");
  EXPECT_TRUE(RefreshEnabled());
  // Typing 10 for green leaves the surface's green at 0.5: the edit only marks the window as
  // changed.
  EXPECT_EQ(surface->GetColor()[1], 0.5f);
  bench.Window(W("/Refresh"))->setEnabled(false);
  bench.Window(W("/ReflectionCombo/Combobox"))->setText("Cube Still Image");
  // Fire returning 1 shows that the combobox's selection handler ran.
  EXPECT_EQ(bench.Fire(W("/ReflectionCombo/Combobox"), CEGUI::Combobox::EventListSelectionAccepted), 1);
  EXPECT_TRUE(RefreshEnabled());
  EXPECT_EQ(surface->GetFlags(), 0x0100);
}

// Destroying Refresh makes every handler that marks the window fail to find its widget. Destroying
// the Fresnel texture box does the same for its texture button. Each failure is caught and logged
// as one warning naming the handler's family; the colour edits and the value edits use different
// spellings.
TEST_F(SurfaceEditorHandlersTest, AHandlerWhoseWidgetIsGoneLogsItsFamilysLine) {
  editor->Show(surface);
  CEGUI::WindowManager::getSingleton().destroyWindow(bench.Window(W("/Refresh")));
  CEGUI::WindowManager::getSingleton().destroyWindow(bench.Window(W("/Fresnel/TextureCheckBox")));
  struct Case {
    const char* widget;
    const CEGUI::String& event;
    const char* line;
  };
  const Case cases[] = {
      {"/Color/Edit/R", CEGUI::Window::EventTextChanged, "Editbox"},
      {"/Difuse/Edit", CEGUI::Window::EventTextChanged, "EditBox"},
      {"/Difuse/Slider", CEGUI::Slider::EventValueChanged, "Slider"},
      {"/Difuse/EnvelopeCheckBox", CEGUI::ToggleButton::EventSelectStateChanged, "Checkbox"},
      {"/RefractionCombo/Combobox", CEGUI::Combobox::EventListSelectionAccepted, "Combobox"},
      {"/Fresnel/TextureButton", CEGUI::PushButton::EventClicked, "Button"},
  };
  for (const Case& c : cases) {
    // The log is cleared on each pass, so Errors holds only this event's warning.
    bench.console->log.entries.clear();
    // Fire counts 0 for a handler that reports the event unhandled after catching the failure.
    EXPECT_EQ(bench.Fire(W(c.widget), c.event), 0) << c.widget;
    EXPECT_EQ(bench.Errors(),
              std::string("WARNING!!! - CEGUI::Exception When Handling ") + c.line + " Message\n");
  }
}

// Every event a widget of the window can raise, fired once at each widget: each subscription
// handles its own. Static texts are left out: the GUI library's own text rendering listens to
// their text.
TEST_F(SurfaceEditorHandlersTest, ConstructionSubscribes76Handlers) {
  // The five events that widgets of the window raise. Each is fired at each widget, and only
  // subscriptions made by the editor count as handled.
  const CEGUI::String* events[] = {&CEGUI::PushButton::EventClicked, &CEGUI::ToggleButton::EventSelectStateChanged,
                                   &CEGUI::Window::EventTextChanged, &CEGUI::Slider::EventValueChanged,
                                   &CEGUI::Combobox::EventListSelectionAccepted};
  CEGUI::Window* frame = bench.Window(CSurfaceEditor::kFrameName);
  std::vector<std::string> widgets;
  for (size_t i = 0; i < frame->getChildCount(); ++i)
    if (!frame->getChildAtIdx(i)->isAutoWindow() &&
        frame->getChildAtIdx(i)->getType() != "TaharezLook/StaticText")
      widgets.push_back(frame->getChildAtIdx(i)->getName().c_str());
  // Guards the widget list. If the window gains or loses widgets, this fails before the handler
  // count can mislead.
  ASSERT_EQ(widgets.size(), 98u - 17u);
  int handled = 0;
  for (const std::string& name : widgets)
    for (const CEGUI::String* event : events)
      handled += bench.Fire(name, *event);
  // 76 of the firings are handled. Firing an event at a widget with no subscription for it adds
  // nothing.
  EXPECT_EQ(handled, 76);
}

}  // namespace
