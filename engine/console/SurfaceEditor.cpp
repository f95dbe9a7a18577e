/*
 * Builds and runs the surface editor window: a preview image, info texts, a shader button,
 * reflection and refraction comboboxes, a status line and one row of widgets for each entry of
 * SurfaceEditorRow::Table. Show binds a surface, takes and locks a render target for the preview,
 * fills every widget from the surface and draws a preview sphere that copies the surface's
 * material in the editor's own preview scene. OK and Refresh write the widgets back into the
 * surface through Apply, OK only while Refresh is enabled; Hide, device loss and destruction give
 * the render target back. m_pSurface, m_dwShown (the frame's user data), m_dwFilling, which is 1
 * while Fill writes the widgets, and m_bPreviewDue, set on device reset and consumed by
 * RenderDuePreview, are shared by the static handlers, which reach this editor through widget user
 * data.
 */
#include "console/SurfaceEditor.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/Combobox.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "ZKDXInterface.h"
#include "console/GuiText.h"
#include "console/NoOpHandler.h"
#include "console/PreviewSphere.h"
#include "console/RelativeMetrics.h"
#include "console/ReleasedObjects.h"
#include "console/SelectionListItem.h"
#include "console/SurfaceEditorRow.h"
#include "console/TextureEditor.h"
#include "console/ToolWindows.h"
#include "console/WindowRegistry.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "d3d/EngineRenderer.h"
#include "d3d/RenderTargetStorageInterface.h"
#include "d3d/TextureRenderTarget.h"

namespace {

const char kSource[] = "surface";
// Row i is placed at kFirstRowY + kRowHeight * i, e.g. row 2 at 0.385 + 0.0875 = 0.4725, and each
// row is kRowHeight tall.
constexpr float kRowHeight = 0.04375f;
constexpr float kFirstRowY = 0.385f;

// The map kinds the comboboxes offer, with the flag bit of each map; "None" sets none.
struct MapKind {
  const char* text;
  WORD reflection;
  WORD refraction;
};
// The order matters: MapText gives the first kind whose bit is set, and since "None" has no bits
// it is only ever the fallback.
constexpr MapKind kMapKinds[] = {
    {"Spherical Still Image", SURFACE_FLAG_PLAIN_REFLECTION, 0x1000},
    {"Spherical Generated Image", SURFACE_FLAG_PLANE_REFLECTION, 0x4000},
    {"Cube Still Image", 0x0080, 0x0800},
    {"Cube Generated Image", SURFACE_FLAG_CUBE_REFLECTION, 0x2000},
    {"None", 0, 0},
};
constexpr const char* kReflectionCombo = "/ReflectionCombo/Combobox";
constexpr const char* kRefractionCombo = "/RefractionCombo/Combobox";
// The colour row's edit columns, in the order of the colour's red, green and blue components.
constexpr const char* kColourEdits[] = {"Edit/R", "Edit/G", "Edit/B"};
// Why Apply kept a row's value; empty otherwise.
constexpr const char* kStatusText = "/Info/Status/Text";

// The text of the first map kind whose bit of that map is set.
const char* MapText(WORD flags, WORD MapKind::*bit) {
  // Kinds with no bit for this map are skipped, so they never match.
  for (const MapKind& kind : kMapKinds)
    if (kind.*bit != 0 && (flags & kind.*bit) != 0) return kind.text;
  return "None";
}
// The combobox text must equal a kind's text exactly; any other text sets no bit of that map.
WORD MapBit(const CEGUI::String& text, WORD MapKind::*bit) {
  for (const MapKind& kind : kMapKinds)
    if (text == kind.text) return kind.*bit;
  return 0;
}

// Indexed by a row's sourceImage minus one, so sourceImage 1 to 4 picks the main, green, blue or
// alpha image name.
const char* (CTextureInterface::*const kSourceImages[])() = {
    &CTextureInterface::GetFileName, &CTextureInterface::GetGreenFileName,
    &CTextureInterface::GetBlueFileName, &CTextureInterface::GetAlphaFileName};

// Null when there is no renderer or it is no CEngineRenderer; every caller checks.
CEngineRenderer* Renderer() { return dynamic_cast<CEngineRenderer*>(GetEngineContext()->pRenderer); }

// The formatted text is cut to kNumberSize bytes.
std::string Number(const char* format, double value) {
  char text[CSurfaceEditor::kNumberSize];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string WholeNumber(int value) {
  char text[CSurfaceEditor::kNumberSize];
  std::snprintf(text, sizeof text, "%i", value);
  return text;
}

// A box's enabled state follows its tick, so an unticked box also cannot be ticked by hand.
void SetChecked(CEGUI::Window* box, bool checked) {
  static_cast<CEGUI::ToggleButton*>(box)->setSelected(checked);
  box->setEnabled(checked);
}

}  // namespace

CSurfaceEditor::CSurfaceEditor(CWindowRegistry& windows, CEngineLog* log)
    : m_pLog(log), m_windows(windows) {
  try {
    Build();
  } catch (const CEGUI::Exception& exception) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - CEGUI::Exception: %s\n",
          exception.getMessage().c_str());
    // Build keeps no frame pointer, so the frame is found by name for destruction before the
    // exception is raised again.
    if (m_windows.Contains(kFrameName))
      CEGUI::WindowManager::getSingleton().destroyWindow(m_windows.Find(kFrameName));
    throw;
  }
  // A missing preview scene is only logged: the editor works and RenderPreview returns 0.
  if (CreatePreviewScene() == 0)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "WARNING!!! - Can't Create Material Sphere\n");
}

CSurfaceEditor::~CSurfaceEditor() {
  // The preview is given back while its window can still be found by name.
  GiveBackPreview();
  // Forgotten before it goes: its release tells the console, which may ask this editor.
  if (CSceneInterface* scene = std::exchange(m_pPreviewScene, nullptr)) scene->Release();
  m_pTextureEditor.reset();
  if (m_windows.Contains(kFrameName))
    CEGUI::WindowManager::getSingleton().destroyWindow(m_windows.Find(kFrameName));
}

// Returns 1 when the preview scene was made, 0 otherwise.
UINT CSurfaceEditor::CreatePreviewScene() {
  m_pPreviewScene = CPreviewSphere::CreateScene(GetEngineContext()->pRenderer, m_pLog);
  return m_pPreviewScene ? 1 : 0;
}

void CSurfaceEditor::Forget(const CReleasedObjects& released) {
  // A released preview scene is forgotten, so RenderPreview draws nothing from then on.
  if (released.Holds(m_pPreviewScene)) m_pPreviewScene = nullptr;
  const bool edited = released.Holds(m_pSurface);
  if (edited) m_pSurface = nullptr;
  try {
    // The texture editor may show another surface than this window: the one it was opened on.
    m_pTextureEditor->Forget(released);
    // The window closes only when its own surface is released.
    if (edited && m_dwShown) Hide();
  } catch (const CEGUI::Exception&) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - CEGUI::Exception When Closing SurfaceEditor Window\n");
  }
  // The shown flag is cleared even when closing threw, so a later Show is not refused.
  if (edited) m_dwShown = 0;
}

CEGUI::Window* CSurfaceEditor::Find(const std::string& name) const {
  return m_windows.Find(name.c_str());
}

void CSurfaceEditor::Build() {
  auto* frame = static_cast<CEGUI::FrameWindow*>(
      m_windows.Create("TaharezLook/FrameWindow", kFrameName, m_windows.Find("root_wnd")));
  frame->setMinSize(RelativeSize(0.1f, 0.1f));
  frame->setMaxSize(RelativeSize(0.9f, 0.9f));
  Place(frame, 0.25f, 0.25f, 0.7f, 0.8f);
  frame->setText("Surface Editor");
  frame->setCloseButtonEnabled(false);
  // OK and similar static code read and clear the shown flag through this pointer.
  frame->setUserData(&m_dwShown);
  frame->setEnabled(false);
  frame->setVisible(false);

  BuildFixedWidgets(frame);
  const auto rows = SurfaceEditorRow::Table();
  // A row's place comes from its index, so building from last to first changes only the order of
  // creation.
  for (size_t i = rows.size(); i-- > 0;)
    BuildRow(frame, rows[i], kFirstRowY + kRowHeight * static_cast<float>(i));
  Subscribe();
  m_pTextureEditor = std::make_unique<CTextureEditor>(m_windows, m_pLog, "SurfaceEditor");
}

void CSurfaceEditor::BuildFixedWidgets(CEGUI::Window* frame) {
  enum Look { kPlain, kFramed, kFramedLeft, kLeft, kDisabled, kMapCombobox };
  struct Fixed {
    const char* path;
    const char* type;
    float x, y, width, height;
    const char* text;
    Look look;
  };
  const Fixed widgets[] = {
      {"/PreviewWindow", "TaharezLook/StaticImage", 0.01f, 0.04375f, 0.375f, 0.328125f, nullptr, kFramed},
      {"/Info/Vertices/Text", "TaharezLook/StaticText", 0.4f, 0.04375f, 0.4f, 0.04375f,
       "Number Of Vertices:", kFramedLeft},
      {"/Info/Faces/Text", "TaharezLook/StaticText", 0.4f, 0.09625f, 0.4f, 0.04375f,
       "Number Of Faces:", kFramedLeft},
      {"/OK", "TaharezLook/Button", 0.85f, 0.04375f, 0.13f, 0.0525f, "OK", kPlain},
      {"/Refresh", "TaharezLook/Button", 0.85f, 0.09625f, 0.13f, 0.0525f, "Refresh", kDisabled},
      {"/Info/Shader/Text", "TaharezLook/StaticText", 0.4f, 0.175f, 0.58f, 0.04375f, "Shader:",
       kFramedLeft},
      {"/Shader/Load", "TaharezLook/Button", 0.4f, 0.23625f, 0.13f, 0.0525f, "Load Shader", kPlain},
      {"/ReflectionCombo/Text", "TaharezLook/StaticText", 0.55f, 0.21875f, 0.22f, 0.04375f,
       "Reflection:", kLeft},
      {kReflectionCombo, "TaharezLook/Combobox", 0.55f, 0.27125f, 0.22f, 0.175f, nullptr, kMapCombobox},
      {"/ReflectionCombo/Load", "TaharezLook/Button", 0.55f, 0.32375f, 0.13f, 0.0525f, "Load", kPlain},
      {"/RefractionCombo/Text", "TaharezLook/StaticText", 0.775f, 0.21875f, 0.22f, 0.04375f,
       "Refraction:", kLeft},
      {kRefractionCombo, "TaharezLook/Combobox", 0.775f, 0.27125f, 0.22f, 0.175f, nullptr,
       kMapCombobox},
      {"/RefractionCombo/Load", "TaharezLook/Button", 0.775f, 0.32375f, 0.13f, 0.0525f, "Load", kPlain},
      {kStatusText, "TaharezLook/StaticText", 0.015f, 0.92f, 0.97f, 0.04375f, "", kLeft},
  };
  for (const Fixed& fixed : widgets) {
    // Every fixed widget carries this editor as its user data; OnOK takes the editor from the
    // preview window's.
    CEGUI::Window* widget = m_windows.Create(fixed.type, Widget(fixed.path).c_str(), frame);
    Place(widget, fixed.x, fixed.y, fixed.width, fixed.height);
    if (fixed.text) widget->setText(fixed.text);
    widget->setUserData(this);
    switch (fixed.look) {
      case kFramed:
        widget->setProperty("FrameEnabled", "true");
        break;
      case kFramedLeft:
        widget->setProperty("FrameEnabled", "true");
        widget->setProperty("HorzFormatting", "LeftAligned");
        break;
      case kLeft:
        widget->setProperty("FrameEnabled", "false");
        widget->setProperty("HorzFormatting", "LeftAligned");
        break;
      case kDisabled:
        widget->setEnabled(false);
        break;
      case kMapCombobox: {
        auto* combobox = static_cast<CEGUI::Combobox*>(widget);
        // The dropdown may reach past the frame, and read-only comboboxes take only listed kinds,
        // which are the texts MapBit knows.
        combobox->setClippedByParent(false);
        combobox->setReadOnly(true);
        combobox->resetList();
        for (const MapKind& kind : kMapKinds) {
          auto* item = new SelectionListItem(kind.text);
          // The combobox frees its items.
          item->setAutoDeleted(true);
          combobox->addItem(item);
        }
        break;
      }
      case kPlain:
        break;
    }
  }
}

void CSurfaceEditor::BuildRow(CEGUI::Window* frame, const SurfaceEditorRow& row, float y) {
  // Each widget is named by the row and column, placed on the row's line and carries this editor.
  auto make = [&](const char* type, const char* column, float x, float width) {
    CEGUI::Window* widget = m_windows.Create(type, row.Widget(column).c_str(), frame);
    Place(widget, x, y, width, kRowHeight);
    widget->setUserData(this);
    return widget;
  };
  CEGUI::Window* label = make("TaharezLook/StaticText", "Text", 0.015f, 0.2f);
  label->setText(row.label);
  label->setProperty("FrameEnabled", "false");
  label->setProperty("HorzFormatting", "RightAligned");
  if (row.kind == SurfaceEditorRow::kColour) {
    // Three narrow edits of at most 8 characters, one per colour component.
    const float x[] = {0.225f, 0.275f, 0.32f};
    for (int i = 0; i < 3; ++i)
      static_cast<CEGUI::Editbox*>(make("TaharezLook/Editbox", kColourEdits[i], x[i], 0.045f))
          ->setMaxTextLength(8);
  } else {
    static_cast<CEGUI::Editbox*>(make("TaharezLook/Editbox", "Edit", 0.225f, 0.08f))->setMaxTextLength(8);
    auto* slider = static_cast<CEGUI::Slider*>(make("TaharezLook/Slider", "Slider", 0.31f, 0.05f));
    // Rows with a slider shift get a slider up to 2.0; FillRow moves the slider by that shift.
    if (row.sliderShift != 0.0f) slider->setMaxValue(2.0f);
    slider->setCurrentValue(0.33f);
  }
  make("TaharezLook/Button", "EnvelopeButton", 0.365f, 0.05f)->setText("E");
  make("TaharezLook/Checkbox", "EnvelopeCheckBox", 0.425f, 0.05f);
  make("TaharezLook/Button", "TextureButton", 0.45f, 0.05f)->setText("T");
  make("TaharezLook/Checkbox", "TextureCheckBox", 0.51f, 0.05f);
}

void CSurfaceEditor::Subscribe() {
  auto subscribe = [this](const std::string& name, const CEGUI::String& event,
                          CEGUI::Event::Subscriber handler) {
    Find(name)->subscribeEvent(event, handler);
  };
  const CEGUI::String& clicked = CEGUI::PushButton::EventClicked;
  subscribe(Widget("/OK"), clicked, CEGUI::Event::Subscriber(&CSurfaceEditor::OnOK));
  subscribe(Widget("/Refresh"), clicked, CEGUI::Event::Subscriber(&CSurfaceEditor::OnRefresh));
  subscribe(Widget("/Shader/Load"), clicked, CEGUI::Event::Subscriber(&NoOpHandler));
  for (const char* combobox : {kReflectionCombo, kRefractionCombo})
    subscribe(Widget(combobox), CEGUI::Combobox::EventListSelectionAccepted,
              CEGUI::Event::Subscriber(&CSurfaceEditor::OnMapCombobox));
  for (const char* load : {"/ReflectionCombo/Load", "/RefractionCombo/Load"})
    subscribe(Widget(load), clicked, CEGUI::Event::Subscriber(&CSurfaceEditor::OnMapLoadButton));
  const CEGUI::String& ticked = CEGUI::ToggleButton::EventSelectStateChanged;
  for (const SurfaceEditorRow& row : SurfaceEditorRow::Table()) {
    if (row.kind == SurfaceEditorRow::kColour)
      for (const char* edit : kColourEdits)
        subscribe(row.Widget(edit), CEGUI::Window::EventTextChanged,
                  CEGUI::Event::Subscriber(&CSurfaceEditor::OnColorEdit));
    // Only rows with a value get edit and slider handlers.
    if (row.HasValue()) {
      subscribe(row.Widget("Edit"), CEGUI::Window::EventTextChanged,
                CEGUI::Event::Subscriber(&CSurfaceEditor::OnValueEdit));
      subscribe(row.Widget("Slider"), CEGUI::Slider::EventValueChanged,
                CEGUI::Event::Subscriber(&CSurfaceEditor::OnValueSlider));
    }
    subscribe(row.Widget("EnvelopeButton"), clicked, CEGUI::Event::Subscriber(&NoOpHandler));
    // The envelope box reacts only on rows that have an envelope.
    subscribe(row.Widget("EnvelopeCheckBox"), ticked,
              row.HasEnvelope() ? CEGUI::Event::Subscriber(&CSurfaceEditor::OnEnvelopeCheckBox)
                                : CEGUI::Event::Subscriber(&NoOpHandler));
    subscribe(row.Widget("TextureButton"), clicked,
              CEGUI::Event::Subscriber(&CSurfaceEditor::OnTextureButton));
    subscribe(row.Widget("TextureCheckBox"), ticked,
              CEGUI::Event::Subscriber(&CSurfaceEditor::OnTextureCheckBox));
  }
}

// --- showing ---

void CSurfaceEditor::Show(CSurfaceInterface* surface) {
  // Showing while shown keeps the surface and widgets as they are.
  if (m_dwShown) return;
  m_pSurface = surface;
  // Set before filling so handlers the widgets fire while Fill writes them can tell; Fill or the
  // catch below clears it.
  m_dwFilling = 1;
  // Taken before Fill, whose ShowPreviewImage draws from m_pPreviewTarget.
  TakePreviewTarget();
  try {
    Fill();
  } catch (const CEGUI::Exception&) {
    m_dwFilling = 0;
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CEGUI::Exception When Displaying SceneEditor Window\n");
  }
  // The preview is drawn even when filling threw.
  RenderPreviewOrWarn();
}

void CSurfaceEditor::RenderPreviewOrWarn() {
  if (RenderPreview() == 0)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "WARNING!!! - Can't Render Material Sphere\n");
}

void CSurfaceEditor::TakePreviewTarget() {
  // Cleared first, so every failure leaves the editor without a target.
  m_pPreviewTarget = nullptr;
  CEngineRenderer* renderer = Renderer();
  CRenderTargetStorageInterface* bank = renderer ? renderer->GetRenderTargetStorageInterface() : nullptr;
  CTextureRenderTarget* target = nullptr;
  // The bank must answer 1 and hand over a non-null target.
  if (bank == nullptr || bank->GetPlainRenderTarget(&target, kPreviewTargetKind) != 1 || target == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Can't Get Free Rectangle Render Target\n");
    return;
  }
  if (target->Lock() == 0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Can't Lock Rectangle Render Target\n");
    target->Unlock();
    return;
  }
  // The target stays locked until GiveBackPreview unlocks it.
  m_pPreviewTarget = target;
}

void CSurfaceEditor::Fill() {
  CEGUI::Window* frame = Find(kFrameName);
  m_dwShown = 1;
  frame->setVisible(true);
  frame->setEnabled(true);
  char text[kTextSize];
  // A null name shows as empty; the title is cut to kTextSize bytes.
  std::snprintf(text, sizeof text, "Surface Editor: %s", m_pSurface->GetName() ? m_pSurface->GetName() : "");
  frame->setText(GuiText(text));

  ShowPreviewImage();
  Find(Widget(kStatusText))->setText("");
  CEGUI::Window* refresh = Find(Widget("/Refresh"));
  refresh->setEnabled(false);

  const char* shader = m_pSurface->GetShaderFileName();
  // A null or empty shader name shows as "none".
  std::snprintf(text, sizeof text, "Shader: %s", shader && shader[0] ? shader : "none");
  Find(Widget("/Info/Shader/Text"))->setText(GuiText(text));
  const WORD flags = m_pSurface->GetFlags();
  // Each combobox shows the first kind whose bit of its map is set in the flags, "None" otherwise.
  Find(Widget(kReflectionCombo))->setText(MapText(flags, &MapKind::reflection));
  Find(Widget(kRefractionCombo))->setText(MapText(flags, &MapKind::refraction));

  const auto rows = SurfaceEditorRow::Table();
  for (size_t i = rows.size(); i-- > 0;) FillRow(rows[i]);

  m_dwFilling = 0;
  // Refresh ends disabled, so OK writes nothing back unless Refresh is enabled later.
  refresh->setEnabled(false);
}

void CSurfaceEditor::FillRow(const SurfaceEditorRow& row) {
  CSurfaceInterface* surface = m_pSurface;
  // The colour row has three edits and no slider; the other rows have one edit and a slider.
  auto setEditable = [&](bool editable) {
    if (row.kind == SurfaceEditorRow::kColour) {
      for (const char* edit : kColourEdits) Find(row.Widget(edit))->setEnabled(editable);
      return;
    }
    Find(row.Widget("Edit"))->setEnabled(editable);
    Find(row.Widget("Slider"))->setEnabled(editable);
  };
  switch (row.kind) {
    // Height and bump rows show fixed texts ("1.00" for bump, empty for height), a slider at 1.0,
    // no editing and an unticked envelope box.
    case SurfaceEditorRow::kHeight:
    case SurfaceEditorRow::kBump:
      Find(row.Widget("Edit"))->setText(row.kind == SurfaceEditorRow::kBump ? "1.00" : "");
      static_cast<CEGUI::Slider*>(Find(row.Widget("Slider")))->setCurrentValue(1.0f);
      setEditable(false);
      SetChecked(Find(row.Widget("EnvelopeCheckBox")), false);
      break;
    case SurfaceEditorRow::kValue: {
      const float value = surface->GetMaterialValue(row.valueIndex);
      Find(row.Widget("Edit"))->setText(Number("%3.02f", value));
      // The slider shows the value less the row's shift, e.g. 1.5 with a shift of 1.0 puts it at
      // 0.5.
      static_cast<CEGUI::Slider*>(Find(row.Widget("Slider")))->setCurrentValue(value - row.sliderShift);
      // A row whose envelope getter gives non-null is animated: its envelope box is ticked and its
      // value cannot be edited.
      const bool animated = (surface->*row.envelope)() != nullptr;
      SetChecked(Find(row.Widget("EnvelopeCheckBox")), animated);
      setEditable(!animated);
      break;
    }
    case SurfaceEditorRow::kColour: {
      const float* colour = surface->GetColor();
      for (int i = 0; i < 3; ++i)
        Find(row.Widget(kColourEdits[i]))
            ->setText(WholeNumber(colour ? static_cast<int>(colour[i] * 255.0) : 0));
      const bool animated = surface->GetColorBEnvelope() || surface->GetColorGEnvelope() ||
                            surface->GetColorREnvelope();
      SetChecked(Find(row.Widget("EnvelopeCheckBox")), animated);
      setEditable(!animated);
      break;
    }
  }
  FillTextureCheckBox(row);
}

void CSurfaceEditor::FillTextureCheckBox(const SurfaceEditorRow& row) {
  const SurfaceTexture* record = m_pSurface->GetTexture(row.textureKind);
  CTextureInterface* texture = record ? record->pTextureImage : nullptr;
  // Ticked when the row's texture record has an image whose name for the row's source image is
  // set.
  const bool set = texture != nullptr && (texture->*kSourceImages[row.sourceImage - 1])() != nullptr;
  SetChecked(Find(row.Widget("TextureCheckBox")), set);
}

// --- writing back ---

void CSurfaceEditor::Apply() {
  CSurfaceInterface* surface = m_pSurface;
  if (surface == nullptr) return;
  // Only the kKeptFlags bits survive; the map bits are set again from both comboboxes on every
  // Apply.
  WORD flags = surface->GetFlags() & kKeptFlags;
  flags |= MapBit(Find(Widget(kReflectionCombo))->getText(), &MapKind::reflection);
  flags |= MapBit(Find(Widget(kRefractionCombo))->getText(), &MapKind::refraction);
  surface->SetFlags(flags);

  // A value that is no finite number would reach the material as one: the row keeps its value,
  // and the status line says why.
  std::string refused;
  const auto rows = SurfaceEditorRow::Table();
  for (size_t i = rows.size(); i-- > 0;) {
    const SurfaceEditorRow& row = rows[i];
    // Rows without a value, such as the colour row, are skipped here.
    if (!row.HasValue()) continue;
    CEGUI::Window* edit = Find(row.Widget("Edit"));
    const std::string typed = edit->getText().c_str();
    const std::optional<double> number = SurfaceEditorRow::ReadNumber(typed.c_str());
    float value = 0.0f;
    if (number) {
      // A read number is clamped by the row before it reaches the material.
      value = row.Clamp(*number);
      surface->SetMaterialValue(row.valueIndex, value);
    } else {
      value = surface->GetMaterialValue(row.valueIndex);
      char text[kTextSize];
      // Refusals are joined by "; ", e.g. a first one reads Label: "abc" Is No Finite Number, Kept
      // 0.50.
      std::snprintf(text, sizeof text, "%s%s: \"%s\" Is No Finite Number, Kept %3.02f",
                    refused.empty() ? "" : "; ", row.label, typed.c_str(), static_cast<double>(value));
      refused += text;
    }
    // The edit shows the value in use, e.g. a typed 0.333 becomes "0.33".
    edit->setText(Number("%3.02f", value));
  }
  // The status line goes empty when every row was accepted.
  Find(Widget(kStatusText))->setText(GuiText(refused.c_str()));

  // The colour is read from the table's first row.
  const SurfaceEditorRow& colourRow = rows.front();
  float colour[3];
  for (int i = 0; i < 3; ++i) {
    CEGUI::Window* edit = Find(colourRow.Widget(kColourEdits[i]));
    // atol reads the leading whole number, 0 when there is none; e.g. "300" gives about 1.18,
    // clamped to 1 and shown as "255", and "-5" becomes 0.
    const float component = static_cast<float>(std::atol(edit->getText().c_str())) * (1.0f / 255.0f);
    colour[i] = std::clamp(component, 0.0f, 1.0f);
    edit->setText(WholeNumber(static_cast<int>(colour[i] * 255.0)));
  }
  surface->SetColor(colour);
}

// --- the preview ---

UINT CSurfaceEditor::RenderPreview() {
  // A due preview counts as done even when it cannot be drawn.
  m_bPreviewDue = false;
  if (m_pPreviewTarget == nullptr || m_pSurface == nullptr || m_pPreviewScene == nullptr) return 0;
  CEngineRenderer* renderer = Renderer();
  // The sphere's material is the first surface of the preview scene's first mesh.
  CMeshInterface* sphere = m_pPreviewScene->GetNumberOfMeshes() ? m_pPreviewScene->GetMesh(0) : nullptr;
  CSurfaceInterface* material = sphere && sphere->GetNumberOfSurfaces() ? sphere->GetSurface(0) : nullptr;
  if (renderer == nullptr || material == nullptr) return 0;

  // A frame is begun, and later ended, only when none is under way.
  const bool beganFrame = renderer->IsRenderingBegin() == 0;
  if (beganFrame) renderer->BeginRendering();
  const bool targetSet = m_pPreviewTarget->SetAsRenderTarget(0, 0) != 0;
  CEngineContext* context = GetEngineContext();
  // Saved because activating the preview scene replaces the engine's active scene.
  CSceneInterface* previousScene = context->pActiveScene;

  // The sphere shows the material without reflection, refraction or environment maps.
  material->CopyMaterialFrom(m_pSurface);
  material->SetMaterialValue(MATERIAL_REFLECTION, 0.0f);
  material->SetMaterialValue(MATERIAL_REFRACTION, 1.0f);
  material->SetTexture(SURFACE_TEXTURE_REFLECTION, nullptr);
  material->SetTexture(SURFACE_TEXTURE_REFRACTION, nullptr);

  m_pPreviewScene->ApplyDefaultShader(nullptr, nullptr, nullptr);
  m_pPreviewScene->SetAsActiveScene();
  renderer->ClearBuffers(7, 0);
  m_pPreviewScene->SetActiveCamera(0);
  m_pPreviewScene->SetFrame(0.0f);
  m_pPreviewScene->PrepareMatrices();
  m_pPreviewScene->UpdateHierarchy();
  m_pPreviewScene->Render();

  // The engine's active scene is what it was, no scene included.
  if (previousScene)
    previousScene->SetAsActiveScene();
  else
    context->pActiveScene = nullptr;
  // The earlier render target is restored only when this one was set.
  if (targetSet) renderer->GetRenderTargetStorageInterface()->RestoreRenderTarget();
  if (beganFrame) renderer->EndRendering();
  return 1;
}

void CSurfaceEditor::ShowPreviewImage() {
  CEGUI::Window* preview = Find(Widget("/PreviewWindow"));
  // Without a target, or when the image cannot be shown, the preview image is destroyed so the
  // window shows none.
  if (m_pPreviewTarget == nullptr || !m_previewImage.Show(m_pPreviewTarget->GetTexture(), preview))
    m_previewImage.Destroy(preview);
}

// The image and target go with the device; OnDeviceReset takes them again while the window is
// shown.
void CSurfaceEditor::OnDeviceLost() { GiveBackPreview(); }

void CSurfaceEditor::OnDeviceReset() {
  // A hidden window takes no target; the next Show does.
  if (!m_dwShown) return;
  TakePreviewTarget();
  try {
    ShowPreviewImage();
  } catch (const CEGUI::Exception&) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - CEGUI::Exception When Showing The Material Sphere\n");
  }
  // Drawn inside the next frame that shows the GUI: the reset is not over while its hooks run,
  // and what the sphere sets on the fresh device would stay for the game's frame.
  m_bPreviewDue = true;
}

void CSurfaceEditor::RenderDuePreview() {
  // Draws once: RenderPreview clears the flag.
  if (m_bPreviewDue) RenderPreviewOrWarn();
}

void CSurfaceEditor::GiveBackPreview() {
  CEGUI::Window* preview = nullptr;
  // The window may already be gone, so it is looked up only while registered, and Destroy gets
  // null otherwise.
  if (m_windows.Contains(Widget("/PreviewWindow").c_str())) preview = Find(Widget("/PreviewWindow"));
  m_previewImage.Destroy(preview);
  // The locked target is unlocked and forgotten.
  if (m_pPreviewTarget) m_pPreviewTarget->Unlock();
  m_pPreviewTarget = nullptr;
  m_bPreviewDue = false;
}

void CSurfaceEditor::Hide() {
  m_dwShown = 0;
  // The preview goes back first: it needs no window to go.
  GiveBackPreview();
  CEGUI::Window* frame = Find(kFrameName);
  frame->setVisible(false);
  frame->setEnabled(false);
}

// --- OK and Refresh ---

bool CSurfaceEditor::OnOK(const CEGUI::EventArgs&) {
  try {
    // The editor comes from the preview window's user data.
    auto* editor = static_cast<CSurfaceEditor*>(FindToolWindow(Widget("/PreviewWindow"))->getUserData());
    // Changes are written back only while Refresh is enabled and a surface is bound; the window
    // hides either way.
    if (!editor->Find(Widget("/Refresh"))->isDisabled() && editor->m_pSurface) {
      editor->Apply();
      editor->m_pSurface->AssignShader(nullptr);
    }
    editor->Hide();
    return true;
  } catch (const CEGUI::Exception&) {
    return false;
  }
}

bool CSurfaceEditor::OnRefresh(const CEGUI::EventArgs&) {
  // Declared outside the try so the catch can log to the editor's log, or to the engine's when the
  // editor was never found.
  CSurfaceEditor* editor = nullptr;
  try {
    editor = static_cast<CSurfaceEditor*>(FindToolWindow(Widget("/Refresh"))->getUserData());
    if (CSurfaceInterface* surface = editor->m_pSurface) {
      editor->Apply();
      // The first parent mesh gets its default shader again before the surface's shader is
      // reassigned and the preview redrawn.
      if (CMeshInterface* mesh = surface->GetParentMesh(0)) mesh->ApplyDefaultShader(nullptr, nullptr);
      surface->AssignShader(nullptr);
      editor->RenderPreview();
    }
    // Disabled again after writing back, so OK does not write the same values a second time.
    editor->Find(Widget("/Refresh"))->setEnabled(false);
    return true;
  } catch (const CEGUI::Exception&) {
    LogTo(editor ? editor->m_pLog : GetEngineContext()->pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - CEGUI::Exception When Handling PushButton Message\n");
    return false;
  }
}
