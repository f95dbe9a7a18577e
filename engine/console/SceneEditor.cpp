/*
 * Builds the scene editor window: a frame holding a two-column list of kinds and names and four
 * buttons, of which OK and Edit do something. Show resets the list and lists one scene, or every
 * scene of the scene items manager except the preview scene, as a scene row followed by one row
 * for each of its meshes, surfaces, nulls, lights and cameras. Both items of a row carry the
 * listed object as their user data. OK and Edit are static handlers that find the window by name;
 * Forget drops the rows of released objects and closes a window that was opened on the released
 * scene.
 */
#include "console/SceneEditor.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/PushButton.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ZKDXInterface.h"
#include "console/Console.h"
#include "console/NoOpHandler.h"
#include "console/ReleasedObjects.h"
#include "console/RelativeMetrics.h"
#include "console/SelectionListItem.h"
#include "console/ToolWindows.h"
#include "console/WindowRegistry.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "scene/SceneItemsManager.h"

namespace {

const char kSource[] = "scene";
// Each column's id is also the id of its items, which OnEdit checks to tell the kind item from the
// name item.
enum Column : unsigned { kKindColumn, kNameColumn };
// A row's name: an indent and a name of the scene graph, which keeps names below 256 bytes.
constexpr size_t kRowTextSize = 272;

// Full window name of a child, e.g. Name("/OK") gives "ZeKorb/Console/SceneEditorWindow/OK".
std::string Name(const char* path) { return std::string(CSceneEditor::kFrameName) + path; }

// "%s" of a name the scene graph may leave null.
const char* Text(const char* name) { return name ? name : ""; }

}  // namespace

CSceneEditor::CSceneEditor(CWindowRegistry& windows, CEngineLog* log)
    : m_pLog(log), m_windows(windows) {
  // A failed build destroys the frame when it was made, so no half-built tree stays behind, and
  // then raises the exception again.
  try {
    Build();
  } catch (const CEGUI::Exception&) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CEGUI::Exception When Creating SceneEditor Window\n");
    if (m_pFrame) CEGUI::WindowManager::getSingleton().destroyWindow(m_pFrame);
    throw;
  }
}

CSceneEditor::~CSceneEditor() {
  if (m_windows.Contains(kFrameName))
    CEGUI::WindowManager::getSingleton().destroyWindow(m_windows.Find(kFrameName));
}

void CSceneEditor::Build() {
  auto* frame = static_cast<CEGUI::FrameWindow*>(
      m_windows.Create("TaharezLook/FrameWindow", kFrameName, m_windows.Find("root_wnd")));
  m_pFrame = frame;
  Place(frame, 0.25f, 0.25f, 0.7f, 0.7f);
  frame->setMinSize(RelativeSize(0.1f, 0.1f));
  frame->setMaxSize(RelativeSize(0.9f, 0.9f));
  frame->setText("Scene Editor");
  frame->setCloseButtonEnabled(false);
  // OnOK is static and clears the open flag through this pointer.
  frame->setUserData(&m_dwOpen);
  ShowToolFrame(frame, false, false);

  m_pList = static_cast<CEGUI::MultiColumnList*>(
      m_windows.Create("TaharezLook/MultiColumnList", Name("/MultiColumnList").c_str(), frame));
  Place(m_pList, 0.015f, 0.055f, 0.85f, 0.925f);
  // Whole rows are selected, so OnEdit gets a row's kind item and then its name item; user sorting
  // is off so rows keep their listing order, where each scene row comes before its own rows, which
  // DropRows relies on.
  m_pList->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
  m_pList->setUserSortControlEnabled(false);

  struct Button {
    const char* path;
    float y;
    const char* text;
    bool enabled;
    CEGUI::Event::Subscriber handler;
  };
  const Button buttons[] = {
      {"/OK", 0.075f, "OK", true, CEGUI::Event::Subscriber(&CSceneEditor::OnOK)},
      {"/Edit", 0.15f, "Edit", true, CEGUI::Event::Subscriber(&CSceneEditor::OnEdit)},
      {"/Configure", 0.275f, "Config", false, CEGUI::Event::Subscriber(&NoOpHandler)},
      {"/Find", 0.35f, "Find", false, CEGUI::Event::Subscriber(&NoOpHandler)},
  };
  // The buttons are kept here so their click handlers are subscribed only once the list is set up.
  CEGUI::Window* made[std::size(buttons)] = {};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    made[i] = m_windows.Create("TaharezLook/Button", Name(buttons[i].path).c_str(), frame);
    PlaceButton(made[i], 0.875f, buttons[i].y, buttons[i].text);
    // Configure and Find are disabled, and their handler does nothing.
    if (!buttons[i].enabled) made[i]->setEnabled(false);
  }

  m_pList->addColumn("Type", kKindColumn, cegui_reldim(0.1f));
  m_pList->addColumn("Name", kNameColumn, cegui_reldim(0.9f));
  m_pList->setUserData(this);
  ClearSelection(m_pList);

  m_pList->subscribeEvent(CEGUI::MultiColumnList::EventSelectionChanged,
                          CEGUI::Event::Subscriber(&NoOpHandler));
  // OK, Edit, then Find before Configure.
  for (size_t i : {0, 1, 3, 2})
    made[i]->subscribeEvent(CEGUI::PushButton::EventClicked, buttons[i].handler);
}

void CSceneEditor::Show(CSceneInterface* scene) {
  // Showing an open window keeps the rows it already shows.
  if (m_dwOpen) return;
  m_dwOpen = 1;
  m_pShownScene = scene;
  try {
    ShowToolFrame(m_pFrame, true, false);
    // Rows of an earlier listing go before the new one is made.
    m_pList->resetList();
    if (scene) {
      ListScene(scene);
      return;
    }
    CSceneItemsManager* items = GetEngineContext()->pSceneItems;
    // Without a scene items manager the window opens with an empty list.
    if (items == nullptr) return;
    items->GetScenes().ForEach([this](void* value) {
      auto* listed = static_cast<CSceneInterface*>(value);
      // Text turns a null name into "", so strcmp never gets null.
      if (std::strcmp(Text(listed->GetName()), kPreviewSceneName) != 0) ListScene(listed);
    });
  } catch (const CEGUI::Exception&) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CEGUI::Exception When Displaying SceneEditor Window\n");
  }
}

void CSceneEditor::ListScene(CSceneInterface* scene) {
  // snprintf cuts the row text to fit this buffer.
  char text[kRowTextSize];
  // A row of an object named with an indent.
  auto named = [&](const char* kind, const char* indent, auto* object) {
    std::snprintf(text, sizeof text, "%s%s", indent, Text(object->GetName()));
    AddRow(kind, text, object);
  };
  AddRow("scene", Text(scene->GetName()), scene);
  for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i) {
    CMeshInterface* mesh = scene->GetMesh(i);
    named("mesh", "  ", mesh);
    for (UINT j = 0; j < mesh->GetNumberOfSurfaces(); ++j) named("surf", "    ", mesh->GetSurface(j));
  }
  for (UINT i = 0; i < scene->GetNumberOfNullObjects(); ++i) named("null", "  ", scene->GetNull(i));
  for (UINT i = 0; i < scene->GetNumberOfLights(); ++i) named("light", "  ", scene->GetLight(i));
  for (UINT i = 0; i < scene->GetNumberOfCameras(); ++i) {
    // Cameras are listed by index rather than by name, e.g. "  Camera 2".
    std::snprintf(text, sizeof text, "  Camera %i", static_cast<int>(i));
    AddRow("camera", text, scene->GetCamera(i));
  }
}

void CSceneEditor::AddRow(const char* kind, const char* name, void* object) {
  const unsigned row = m_pList->addRow();
  // The items are handed to the list, which frees them; both carry the object, so either item of
  // the row leads to it.
  auto* kindItem = new SelectionListItem(kind, kKindColumn);
  kindItem->setUserData(object);
  m_pList->setItem(kindItem, kKindColumn, row);
  auto* nameItem = new SelectionListItem(name, kNameColumn);
  nameItem->setUserData(object);
  m_pList->setItem(nameItem, kNameColumn, row);
}

void CSceneEditor::Forget(const CReleasedObjects& released) {
  // Only a window opened on exactly this scene closes; in the every-scene view only the released
  // rows go.
  const bool shownAlone = released.GetScene() != nullptr && m_pShownScene == released.GetScene();
  if (shownAlone) m_pShownScene = nullptr;
  try {
    if (shownAlone && m_dwOpen) {
      m_dwOpen = 0;
      ShowToolFrame(m_pFrame, false, false);
    }
    // Rows are dropped whether or not the window was closed, so a hidden list holds no row of a
    // released object either.
    DropRows(released);
  } catch (const CEGUI::Exception&) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - CEGUI::Exception When Removing Released Rows\n");
  }
}

void CSceneEditor::DropRows(const CReleasedObjects& released) {
  // Objects another scene handed over to the released one since the listing sit in that scene's
  // rows: they go by what the released scene holds now.
  bool inSceneRows = false;
  // The index moves on only when a row is kept, because removing a row moves the following rows
  // up.
  for (unsigned row = 0; row < m_pList->getRowCount();) {
    const CEGUI::ListboxItem* kind =
        m_pList->getItemAtGridReference(CEGUI::MCLGridRef(row, kKindColumn));
    const void* object = kind ? kind->getUserData() : nullptr;
    // Each scene row starts a new run of rows, which is dropped whole only when that scene is the
    // released one; e.g. rows "scene A, mesh, surf, scene B, mesh" lose their first three rows
    // when A goes and keep B's rows unless Holds names them.
    if (kind && kind->getText() == "scene")
      inSceneRows = released.GetScene() != nullptr && object == released.GetScene();
    if (inSceneRows || released.Holds(object))
      m_pList->removeRow(row);
    else
      ++row;
  }
}

bool CSceneEditor::OnOK(const CEGUI::EventArgs&) {
  try {
    CEGUI::Window* frame = FindToolWindow(kFrameName);
    // Clears the editor's open flag through the frame's user data, so the next Show is not
    // refused.
    if (auto* open = static_cast<UINT*>(frame->getUserData())) *open = 0;
    ShowToolFrame(frame, false, false);
    return true;
  } catch (const CEGUI::Exception&) {
    return false;
  }
}

bool CSceneEditor::OnEdit(const CEGUI::EventArgs&) {
  try {
    auto* list = static_cast<CEGUI::MultiColumnList*>(FindToolWindow(Name("/MultiColumnList")));
    const CEGUI::ListboxItem* first = list->getFirstSelectedItem();
    // The first selected item must be the kind item of the selected row.
    if (first == nullptr || first->getID() != kKindColumn) return false;
    const CEGUI::String kind = first->getText();
    if (kind == "surf") {
      // The surface comes from the name item that follows the kind item in the same row.
      const CEGUI::ListboxItem* named = list->getNextSelected(first);
      if (named && named->getID() == kNameColumn)
        if (CConsole* console = GetEngineContext()->pConsole)
          console->OpenSurfaceEditor(static_cast<CSurfaceInterface*>(named->getUserData()));
      // A surface row counts as handled even when there is no console to open the editor.
      return true;
    }
    // The other kinds are handled but open nothing.
    return kind == "mesh" || kind == "camera" || kind == "null" || kind == "light" ||
           kind == "scene";
  } catch (const CEGUI::Exception&) {
    return false;
  }
}
