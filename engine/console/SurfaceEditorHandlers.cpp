// The surface editor's widget handlers (the window and its state are in SurfaceEditor.cpp).
#include <CEGUI/Exceptions.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <cstdio>
#include <optional>

#include "ZKDXInterface.h"
#include "console/SurfaceEditor.h"
#include "console/SurfaceEditorRow.h"
#include "console/TextureEditor.h"
#include "console/ToolWindows.h"
#include "console/WindowRegistry.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"

namespace {

const char kSource[] = "surface";
const char kButtonWarning[] = "WARNING!!! - CEGUI::Exception When Handling Button Message\n";
const char kCheckboxWarning[] = "WARNING!!! - CEGUI::Exception When Handling Checkbox Message\n";

// The row of the widget; a widget of no row is a caller's error the GUI library would report.
const SurfaceEditorRow& RowOf(CEGUI::Window* widget) {
  // OfWidget takes the row's key from the name segment after the window prefix, so every column of
  // a row (Edit, Slider, TextureCheckBox) leads to the same row.
  const SurfaceEditorRow* row = SurfaceEditorRow::OfWidget(widget->getName().c_str());
  if (row == nullptr)
    throw CEGUI::UnknownObjectException("'" + widget->getName() + "' is no row's widget.");
  return *row;
}

// Marks the write to a row's partner widget, whose own handler then does nothing.
class SyncScope {
 public:
  // The flag is 1 for the scope's life and goes back to 0 when the scope ends, also when the write
  // throws.
  explicit SyncScope(UINT& syncing) : m_syncing(syncing) { m_syncing = 1; }
  ~SyncScope() { m_syncing = 0; }
  SyncScope(const SyncScope&) = delete;
  SyncScope& operator=(const SyncScope&) = delete;

 private:
  UINT& m_syncing;
};

bool Ticked(CEGUI::Window* box) { return static_cast<CEGUI::ToggleButton*>(box)->isSelected(); }

}  // namespace

void CSurfaceEditor::EnableRefresh() const { Find(Widget("/Refresh"))->setEnabled(true); }

bool CSurfaceEditor::Handle(const CEGUI::EventArgs& args, const char* warning,
                            void (*body)(CSurfaceEditor& editor, CEGUI::Window* widget)) {
  // Declared outside the try so the catch can tell whether the editor was found; a failure before
  // that logs to the engine context's log.
  CSurfaceEditor* editor = nullptr;
  try {
    CEGUI::Window* widget = EventWindow(args);
    editor = static_cast<CSurfaceEditor*>(widget->getUserData());
    body(*editor, widget);
    return true;
  } catch (const CEGUI::Exception&) {
    LogTo(editor ? editor->m_pLog : GetEngineContext()->pLog, kSource, CEngineLog::kLevelError,
          "%s", warning);
    return false;
  }
}

bool CSurfaceEditor::OnTextureButton(const CEGUI::EventArgs& args) {
  return Handle(args, kButtonWarning, [](CSurfaceEditor& editor, CEGUI::Window* button) {
    const SurfaceEditorRow& row = RowOf(button);
    // The row's own check box goes along so that a load in the texture editor can tick it and
    // enable it again.
    auto* box = static_cast<CEGUI::ToggleButton*>(editor.Find(row.Widget("TextureCheckBox")));
    editor.m_pTextureEditor->Show(editor.m_pSurface, row.textureKind, box);
  });
}

bool CSurfaceEditor::OnMapLoadButton(const CEGUI::EventArgs& args) {
  return Handle(args, kButtonWarning, [](CSurfaceEditor& editor, CEGUI::Window* button) {
    // Any button other than the reflection map's Load counts as the refraction one; the map
    // buttons pass no check box, so a load ticks nothing.
    const bool reflection = button->getName() == Widget("/ReflectionCombo/Load").c_str();
    editor.m_pTextureEditor->Show(editor.m_pSurface, reflection ? 21 : 22, nullptr);
  });
}

bool CSurfaceEditor::OnTextureCheckBox(const CEGUI::EventArgs& args) {
  return Handle(args, kCheckboxWarning, [](CSurfaceEditor& editor, CEGUI::Window* box) {
    // A ticked box changes nothing, and neither does a change made while Fill sets the boxes from
    // the surface, so only a user's untick removes textures.
    if (Ticked(box) || editor.m_dwFilling) return;
    const SurfaceEditorRow& row = RowOf(box);
    if (CSurfaceInterface* surface = editor.m_pSurface) {
      surface->SetTexture(row.textureKind, nullptr);
      // For the Color row this drops kinds 1 and then 2; a row whose secondTextureKind is 0 drops
      // one kind.
      if (row.secondTextureKind) surface->SetTexture(row.secondTextureKind, nullptr);
    }
    editor.EnableRefresh();
    // Disabled so it cannot be ticked again by hand; OnFileChosen in the texture editor enables it
    // after a load.
    box->setEnabled(false);
  });
}

bool CSurfaceEditor::OnEnvelopeCheckBox(const CEGUI::EventArgs& args) {
  return Handle(args, kCheckboxWarning, [](CSurfaceEditor& editor, CEGUI::Window* box) {
    if (Ticked(box) || editor.m_dwFilling) return;
    const SurfaceEditorRow& row = RowOf(box);
    // The list has three slots with 0 for unused ones: Color drops channels 15, 16 and 17, each
    // value row one channel, and Bump and Height none.
    if (CSurfaceInterface* surface = editor.m_pSurface)
      for (UINT channel : row.envelopeChannels)
        if (channel) surface->SetMaterialEnvelope(channel, nullptr);
    editor.EnableRefresh();
    box->setEnabled(false);
  });
}

bool CSurfaceEditor::OnColorEdit(const CEGUI::EventArgs& args) {
  return Handle(args, "WARNING!!! - CEGUI::Exception When Handling Editbox Message\n",
                [](CSurfaceEditor& editor, CEGUI::Window*) { editor.EnableRefresh(); });
}

bool CSurfaceEditor::OnMapCombobox(const CEGUI::EventArgs& args) {
  return Handle(args, "WARNING!!! - CEGUI::Exception When Handling Combobox Message\n",
                [](CSurfaceEditor& editor, CEGUI::Window*) { editor.EnableRefresh(); });
}

bool CSurfaceEditor::OnValueEdit(const CEGUI::EventArgs& args) {
  return Handle(args, "WARNING!!! - CEGUI::Exception When Handling EditBox Message\n",
                [](CSurfaceEditor& editor, CEGUI::Window* edit) {
    // Set while the slider handler writes this edit, so that write does not travel back into the
    // slider.
    if (editor.m_dwSyncing) return;
    const SurfaceEditorRow& row = RowOf(edit);
    // A value that is no finite number leaves the slider where it is; Apply keeps the row's.
    if (const std::optional<double> value = SurfaceEditorRow::ReadNumber(edit->getText().c_str())) {
      auto* slider = static_cast<CEGUI::Slider*>(editor.Find(row.Widget("Slider")));
      SyncScope sync(editor.m_dwSyncing);
      // The slider covers the range less sliderShift: for Refraction (1 to 3, shift 1) typing 5
      // clamps to 3 and sets the slider to 2, and typing 2.5 sets it to 1.5.
      slider->setCurrentValue(row.Clamp(*value) - row.sliderShift);
    }
    editor.EnableRefresh();
  });
}

bool CSurfaceEditor::OnValueSlider(const CEGUI::EventArgs& args) {
  return Handle(args, "WARNING!!! - CEGUI::Exception When Handling Slider Message\n",
                [](CSurfaceEditor& editor, CEGUI::Window* slider) {
    if (editor.m_dwSyncing) return;
    const SurfaceEditorRow& row = RowOf(slider);
    char text[kNumberSize];
    // The edit shows the slider value plus sliderShift with two decimals, so a Refraction slider
    // at 0.5 writes 1.50; kNumberSize bounds the text.
    std::snprintf(text, sizeof text, "%3.02f",
                  static_cast<double>(static_cast<CEGUI::Slider*>(slider)->getCurrentValue() +
                                      row.sliderShift));
    CEGUI::Window* edit = editor.Find(row.Widget("Edit"));
    {
      SyncScope sync(editor.m_dwSyncing);
      edit->setText(text);
    }
    editor.EnableRefresh();
  });
}
