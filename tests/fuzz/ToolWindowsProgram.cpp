/*
 * Drives one fuzz program against the console's editor windows. The constructor wires the
 * program's scene items, surface factory, spatial and mesh-file services and a fresh console into
 * the shared engine context, then builds two scenes. Run decodes operation bytes and operands, and
 * Do turns each one into a widget event found by window name or a change to scene objects picked
 * by operand modulo what exists. Check follows every operation: each object an editor names must
 * be in Live's set, the preview target must be pooled and locked in the render-target bank, and
 * material values must be finite.
 */
#include "ToolWindowsProgram.h"

#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "FuzzHarness.h"
#include "FuzzObjects.h"
#include "ToolWindowsDevice.h"
#include "console/SceneEditor.h"
#include "console/SurfaceEditor.h"
#include "console/SurfaceEditorRow.h"
#include "console/TextureEditor.h"
#include "core/CopyName.h"
#include "d3d/TextureRenderTarget.h"
#include "scene/Envelope.h"
#include "scene/LWOImportBuffer.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "scene/Surface.h"

namespace {

// The scene editor's frame name; child names such as "/MultiColumnList", "/Edit" and "/OK" are
// appended to it.
const std::string kSceneEditor = CSceneEditor::kFrameName;
const std::string kTextureEditor = "ZeKorb/Console/SurfaceEditorTextureEditorWindow";
const std::string kLoadWindow = "ZeKorb/Console/LoadWindow";
// Texts typed into value edits: ordinary numbers, non-numbers, an empty text, NaN and infinity
// spellings, an exponent that overflows a float and one that is subnormal. Check then demands
// every material value stays finite.
const char* const kValueTexts[] = {"0.5", "1.5", "-2", "abc", "", "0.25", "3",
                                   "nan", "-NAN", "inf", "-inf", "1e999", "1e-40"};
// Colour component texts inside 0..255, above it, negative, non-numeric and very large.
const char* const kColourTexts[] = {"0", "255", "128", "300", "-5", "abc", "99999999"};
const char* const kColourEdits[] = {"/Color/Edit/R", "/Color/Edit/G", "/Color/Edit/B"};
// Map kinds typed into the reflection and refraction comboboxes; the last names none of the
// others.
const char* const kMapTexts[] = {"Spherical Still Image", "Spherical Generated Image",
                                 "Cube Still Image", "Cube Generated Image", "None", "other"};

// Stops the run where a rule broke, saying which.
[[noreturn]] void Broken(const char* rule) {
  // Aborting makes the fuzzer record the input as a crash, with the broken rule on stderr.
  std::fprintf(stderr, "tool windows: %s\n", rule);
  std::abort();
}

// As the surface editor shows a value.
std::string Shown(float value) {
  // Formats with two decimals in a field at least three wide, so 1.5 gives "1.50". snprintf cuts a
  // wider text to kNumberSize.
  char text[CSurfaceEditor::kNumberSize];
  std::snprintf(text, sizeof text, "%3.02f", value);
  return text;
}

// Returns null on an empty list, else wraps the operand: with 5 entries, operand 7 picks index 2.
template <class T>
T* Pick(const std::vector<T*>& from, uint8_t operand) {
  return from.empty() ? nullptr : from[operand % from.size()];
}

// The value rows, top to bottom.
std::vector<const SurfaceEditorRow*> ValueRows() {
  // Keeps table order, so operand indices into this list stay stable within a run.
  std::vector<const SurfaceEditorRow*> rows;
  for (const SurfaceEditorRow& row : SurfaceEditorRow::Table())
    if (row.HasValue()) rows.push_back(&row);
  return rows;
}

// Finds the first value row bound to the diffuse channel; the run stops rather than return
// nothing.
const SurfaceEditorRow* DiffuseRow() {
  for (const SurfaceEditorRow* row : ValueRows())
    if (row->valueIndex == CSurface::CHANNEL_DIFFUSE) return row;
  Broken("the surface editor has no diffuse row");
}

// Reads count consecutive floats from values, so callers pass the first member of a block of that
// many floats. Returns false at the first NaN or infinity.
bool Finite(const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

}  // namespace

// m_readerMade is declared before m_reader, so it is already false when m_reader's constructor
// receives it.
ToolWindowsProgram::ToolWindowsProgram()
    : m_collisions(ToolWindowsDevice::Instance().Renderer(), &m_log),
      m_reader(ToolWindowsDevice::Instance().Renderer(), &m_log, m_readerMade) {
  // The context outlives each program, so every input points these ports at its own services
  // again.
  CEngineContext* context = GetEngineContext();
  context->pSceneItems = &m_items;
  context->ports.surfaceFactory.Set(&m_surfaces);
  context->ports.meshSpatial.Set(&m_spatial);
  context->ports.meshFiles.Set(&m_meshFiles);
  CD3D9Renderer* renderer = ToolWindowsDevice::Instance().Renderer();
  // The console is made only after the ports it may use are set. It is then published as the
  // context's console and as the scene-release port.
  m_console = std::make_unique<CConsole>(context, renderer, &m_log, 0);
  context->pConsole = m_console.get();
  context->ports.sceneRelease.Set(m_console.get());
  // Both slots always hold a scene; kReleaseScene refills a slot at once.
  for (CScene*& scene : m_scenes) scene = NewScene();
}

ToolWindowsProgram::~ToolWindowsProgram() {
  CEngineContext* context = GetEngineContext();
  // The scene-release port stops naming the console before the console goes, and the scenes are
  // released only after that.
  context->ports.sceneRelease.Reset();
  m_console.reset();
  context->pConsole = nullptr;
  for (CScene* scene : m_scenes) scene->Release();
  // Windows the GUI destroys later wait in its dead pool; they go with the input.
  CEGUI::WindowManager::getSingleton().cleanDeadPool();
}

// Each new scene gets one mesh and a light. AddMesh(scene, 1) gives 1 % 3 + 1 = 2 surfaces.
CScene* ToolWindowsProgram::NewScene() {
  auto* scene = new CScene(ToolWindowsDevice::Instance().Renderer(), &m_log);
  scene->SetName("scene");
  AddMesh(scene, 1);
  scene->AddLight()->SetName("lamp");
  return scene;
}

void ToolWindowsProgram::AddMesh(CScene* scene, uint8_t surfaces) {
  CMeshInterface* mesh = scene->AddMesh(0);
  mesh->SetName("mesh");
  // Gives 1 to 3 surfaces: operand 0 gives 1, 4 gives 2, and 255 gives 1.
  GiveTetrahedron(mesh, surfaces % 3 + 1);
  for (UINT j = 0; j < mesh->GetNumberOfSurfaces(); ++j) {
    CSurfaceInterface* surface = mesh->GetSurface(j);
    // Surfaces are named "surface 0", "surface 1" and so on, and each gets a material.
    surface->SetName(("surface " + std::to_string(j)).c_str());
    GiveMaterial(surface);
  }
}

// Decodes the input as a program. For bytes {6, 3, 9}, op 6 is kTypeValue and reads operands 3 and
// 9. Op byte 30 wraps to 2, kSceneEditorOK. Operands past the end stay 0, and at most
// kMostOperations (96) run.
void ToolWindowsProgram::Run(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (size_t done = 0; at < size && done < kMostOperations; ++done) {
    const auto op = static_cast<ToolOp>(data[at++] % static_cast<uint8_t>(ToolOp::kCount));
    uint8_t operands[kMostToolOperands] = {};
    for (uint8_t i = 0; i < kToolOperands[static_cast<int>(op)] && at < size; ++i)
      operands[i] = data[at++];
    Do(op, operands);
    // Checking after each operation blames the operation that broke a rule.
    Check();
  }
}

// editor is the surface editor as it stood before this operation; kRender uses it after drawing.
void ToolWindowsProgram::Do(ToolOp op, const uint8_t* operands) {
  CSurfaceEditor* editor = SurfaceEditor();
  const std::vector<const SurfaceEditorRow*> valueRows = ValueRows();
  // valueRow and row come from operands[0] for every operation, whether or not it uses them.
  const SurfaceEditorRow* valueRow = valueRows[operands[0] % valueRows.size()];
  const auto rows = SurfaceEditorRow::Table();
  const SurfaceEditorRow& row = rows[operands[0] % rows.size()];
  switch (op) {
    case ToolOp::kOpenSceneEditor:
      // Operand % 3 gives 0 or 1 for a scene and 2 for null. Operand 5 gives 2, so null is passed.
      m_console->OpenSceneEditor(operands[0] % 3 < 2 ? m_scenes[operands[0] % 3] : nullptr);
      break;
    case ToolOp::kSceneEditorEdit:
      // The selection is skipped when the list is absent or empty, so the row modulo never divides
      // by zero.
      if (auto* list = static_cast<CEGUI::MultiColumnList*>(Window(kSceneEditor + "/MultiColumnList"));
          list != nullptr && list->getRowCount() > 0) {
        list->setItemSelectState(CEGUI::MCLGridRef(operands[0] % list->getRowCount(), 0), true);
        Click(kSceneEditor + "/Edit");
      }
      break;
    case ToolOp::kSceneEditorOK: Click(kSceneEditor + "/OK"); break;
    case ToolOp::kOpenSurfaceEditor:
      if (CSurfaceInterface* surface = Pick(Surfaces(), operands[0]))
        m_console->OpenSurfaceEditor(surface);
      break;
    case ToolOp::kSurfaceOK: Click(CSurfaceEditor::Widget("/OK")); break;
    case ToolOp::kSurfaceRefresh: Click(CSurfaceEditor::Widget("/Refresh")); break;
    case ToolOp::kTypeValue:
      if (CEGUI::Window* edit = Window(valueRow->Widget("Edit")))
        edit->setText(kValueTexts[operands[1] % std::size(kValueTexts)]);
      break;
    case ToolOp::kTypeColour:
      if (CEGUI::Window* edit = Window(CSurfaceEditor::Widget(kColourEdits[operands[0] % 3])))
        edit->setText(kColourTexts[operands[1] % std::size(kColourTexts)]);
      break;
    case ToolOp::kMoveSlider:
      // The position is operand / 100, so it ranges from 0 to 2.55.
      if (auto* slider = static_cast<CEGUI::Slider*>(Window(valueRow->Widget("Slider"))))
        slider->setCurrentValue(static_cast<float>(operands[1]) / 100.0f);
      break;
    case ToolOp::kChooseMap: {
      // An odd operand picks refraction and an even one picks reflection.
      const char* combobox = operands[0] % 2 ? "/RefractionCombo/Combobox" : "/ReflectionCombo/Combobox";
      if (CEGUI::Window* window = Window(CSurfaceEditor::Widget(combobox)))
        window->setText(kMapTexts[operands[1] % std::size(kMapTexts)]);
      break;
    }
    case ToolOp::kUntickTexture: Untick(row.Widget("TextureCheckBox")); break;
    case ToolOp::kUntickEnvelope: Untick(row.Widget("EnvelopeCheckBox")); break;
    case ToolOp::kTextureButton: {
      // The two extra values reach the map load buttons. With 10 rows, operand 10 picks reflection
      // and 11 picks refraction.
      const size_t which = operands[0] % (rows.size() + 2);
      if (which < rows.size())
        Click(rows[which].Widget("TextureButton"));
      else
        Click(CSurfaceEditor::Widget(which == rows.size() ? "/ReflectionCombo/Load" : "/RefractionCombo/Load"));
      break;
    }
    case ToolOp::kTextureEditorOK: Click(kTextureEditor + "/OK"); break;
    case ToolOp::kTextureEditorLoad: Click(kTextureEditor + "/Load"); break;
    case ToolOp::kLoadWindowCancel: Click(kLoadWindow + "/Cancel"); break;
    case ToolOp::kChooseFile:
      // What the load window calls when a file is accepted.
      if (CEGUI::Window* frame = Window(kTextureEditor))
        CTextureEditor::OnFileChosen(kImageFiles[operands[0] % std::size(kImageFiles)], frame);
      break;
    case ToolOp::kAddEnvelope:
      if (CSurfaceInterface* surface = Pick(Surfaces(), operands[0]))
        surface->SetMaterialEnvelope(kSurfaceEnvelopeChannels[operands[1] % std::size(kSurfaceEnvelopeChannels)],
                                     new CEnvelope(0, nullptr, 0.5f));
      break;
    case ToolOp::kAddMesh:
      // kMostMeshes (12) is counted across both scenes; operands[0] % 2 picks the scene.
      if (Meshes().size() < kMostMeshes) AddMesh(m_scenes[operands[0] % 2], operands[1]);
      break;
    case ToolOp::kReleaseObject:
      // Objects are meshes first, then lights, so one operand can release either.
      if (CWorldObjectInterface* object = Pick(Objects(), operands[0])) object->Release();
      break;
    case ToolOp::kReleaseScene: {
      // The slot is taken by reference, so the released scene's pointer is overwritten at once
      // with the new scene.
      CScene*& scene = m_scenes[operands[0] % 2];
      scene->Release();
      scene = NewScene();
      break;
    }
    case ToolOp::kLoadObject:
      // kObjectFile is rewritten by the harness before each input.
      if (CMesh* mesh = Pick(Meshes(), operands[0])) mesh->LoadMesh(kObjectFile, 0, 0);
      break;
    case ToolOp::kImportObject:
      if (CMesh* mesh = Pick(Meshes(), operands[0])) ImportObject(mesh);
      break;
    case ToolOp::kMerge: {
      const std::vector<CMesh*> meshes = Meshes();
      CMesh* into = Pick(meshes, operands[0]);
      CMesh* other = Pick(meshes, operands[1]);
      // A self-merge is skipped. With one mesh, both picks are that mesh and nothing happens.
      if (into != nullptr && other != nullptr && into != other) into->Merge(other, 1, nullptr, nullptr);
      break;
    }
    case ToolOp::kResetDevice: ResetDevice(); break;
    case ToolOp::kRender:
      // The console is opened first so that Render has something to draw; 60.0f is passed as
      // given.
      if (!m_console->IsOpen()) m_console->Toggle();
      m_console->Render(60.0f);
      if (editor != nullptr) editor->RenderPreview();
      break;
    case ToolOp::kKeyEnvelope:
      if (CSurfaceInterface* surface = Pick(Surfaces(), operands[0]))
        surface->SetMaterialEnvelope(
            kSurfaceEnvelopeChannels[operands[1] % std::size(kSurfaceEnvelopeChannels)],
            KeyedEnvelope(static_cast<float>(operands[2]) / 64.0f));
      break;
    case ToolOp::kStepScenes: StepScenes(operands); break;
    case ToolOp::kCount: break;
  }
}

// Fills the shared buffer with a tetrahedron: four points and four triangles, all on one surface.
void ToolWindowsProgram::ImportObject(CMesh* mesh) {
  // One import buffer serves the process, as the engine's LightWave reader keeps one.
  static LWOImportBuffer* object = new LWOImportBuffer;
  // Reset clears what the previous import left in the buffer.
  object->Reset();
  CopyName(object->fileName, "imported");
  // If the points cannot be allocated, the mesh is left untouched.
  if (!object->AllocatePoints(4)) return;
  const CVector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // One row of three indices per face, used both for the faces and for the surface's 12 indices.
  const WORD indices[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  for (int i = 0; i < 4; ++i) object->points[i].position = corners[i];
  object->faceCount = 4;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) object->faces[i].v[k] = indices[3 * i + k];
  object->surfaceCount = 1;
  object->surfaces[0].SetDefaults();
  object->surfaces[0].SetName("imported");
  object->surfaces[0].SetIndices(indices, 12);
  mesh->UpdateFromImportedData(*object);
}

// Each scene is set to frame operand / 4 (10 gives 2.5), then its matrices are prepared and its
// hierarchy updated, in that order, before levels are compared.
void ToolWindowsProgram::StepScenes(const uint8_t* operands) {
  for (CScene* scene : m_scenes) {
    scene->SetFrame(static_cast<float>(operands[0]) / 4.0f);
    scene->PrepareMatrices();
    scene->UpdateHierarchy();
  }
  const std::vector<CSurfaceInterface*> surfaces = Surfaces();
  // Only surfaces with a drawn diffuse level are compared against their material's diffuse value.
  for (CSurfaceInterface* surface : surfaces)
    if (const std::optional<float> drawn = DrawnDiffuseLevel(surface);
        drawn && !SameLevel(surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), *drawn))
      Broken("a keyed diffuse reads another level than the frame drew");
  // Opened now, the editor shows the levels the frame drew.
  CSurfaceInterface* surface = Pick(surfaces, operands[1]);
  // A shown editor is not reopened, so only an editor opened after this frame is compared.
  if (surface == nullptr || (SurfaceEditor() != nullptr && SurfaceEditor()->IsShown())) return;
  m_console->OpenSurfaceEditor(surface);
  const std::optional<float> drawn = DrawnDiffuseLevel(surface);
  CEGUI::Window* edit = Window(DiffuseRow()->Widget("Edit"));
  // The comparison is by text, using the editor's own format, so 0.5 must read "0.50".
  if (drawn && edit != nullptr && edit->getText().c_str() != Shown(*drawn))
    Broken("the surface editor's diffuse row shows another level than the frame drew");
}

void ToolWindowsProgram::ResetDevice() const {
  // No holder of the device's default pool may keep the device from being reset.
  MustNotStop("a device reset", [] {
    // Any Reset result other than 1 stops the run.
    if (ToolWindowsDevice::Instance().Renderer()->Reset() != 1) Broken("the device was not reset");
  });
}

// Scene 0's meshes come before scene 1's. Only meshes that are CMesh are listed, and operand picks
// index into this order.
std::vector<CMesh*> ToolWindowsProgram::Meshes() const {
  std::vector<CMesh*> meshes;
  for (CScene* scene : m_scenes)
    for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i)
      if (auto* mesh = dynamic_cast<CMesh*>(scene->GetMesh(i))) meshes.push_back(mesh);
  return meshes;
}

// Lists every surface of Meshes(), in mesh order.
std::vector<CSurfaceInterface*> ToolWindowsProgram::Surfaces() const {
  std::vector<CSurfaceInterface*> surfaces;
  for (CMesh* mesh : Meshes())
    for (UINT j = 0; j < mesh->GetNumberOfSurfaces(); ++j) surfaces.push_back(mesh->GetSurface(j));
  return surfaces;
}

std::vector<CWorldObjectInterface*> ToolWindowsProgram::Objects() const {
  std::vector<CWorldObjectInterface*> objects;
  for (CMesh* mesh : Meshes()) objects.push_back(mesh);
  for (CScene* scene : m_scenes)
    for (UINT i = 0; i < scene->GetNumberOfLights(); ++i) objects.push_back(scene->GetLight(i));
  return objects;
}

CSurfaceEditor* ToolWindowsProgram::SurfaceEditor() const {
  // The editor is reached through the preview widget's user data, so this is null until that
  // widget is registered.
  CEGUI::Window* preview = Window(CSurfaceEditor::Widget("/PreviewWindow"));
  return preview ? static_cast<CSurfaceEditor*>(preview->getUserData()) : nullptr;
}

CEGUI::Window* ToolWindowsProgram::Window(const std::string& name) const {
  CWindowRegistry& windows = ToolWindowsDevice::Instance().gui.GetWindows();
  // Contains is checked first, so a name not yet made yields null instead of a Find.
  return windows.Contains(name.c_str()) ? windows.Find(name.c_str()) : nullptr;
}

// Fires the clicked event directly, without mouse input, and reports whether some handler marked
// it handled.
bool ToolWindowsProgram::Click(const std::string& name) const {
  CEGUI::Window* window = Window(name);
  if (window == nullptr) return false;
  CEGUI::WindowEventArgs args(window);
  window->fireEvent(CEGUI::PushButton::EventClicked, args);
  return args.handled > 0;
}

void ToolWindowsProgram::Untick(const std::string& name) const {
  // Clears a toggle only; a missing box is skipped.
  if (auto* box = static_cast<CEGUI::ToggleButton*>(Window(name))) box->setSelected(false);
}

// Collects the scenes themselves and their meshes, surfaces, lights, cameras and nulls, plus the
// surface editor's preview scene when there is one.
std::unordered_set<const void*> ToolWindowsProgram::Live() const {
  std::unordered_set<const void*> live;
  std::vector<CSceneInterface*> scenes(std::begin(m_scenes), std::end(m_scenes));
  if (CSurfaceEditor* editor = SurfaceEditor(); editor && editor->GetPreviewScene())
    scenes.push_back(editor->GetPreviewScene());
  for (CSceneInterface* scene : scenes) {
    live.insert(scene);
    for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i) {
      CMeshInterface* mesh = scene->GetMesh(i);
      live.insert(mesh);
      for (UINT j = 0; j < mesh->GetNumberOfSurfaces(); ++j) live.insert(mesh->GetSurface(j));
    }
    for (UINT i = 0; i < scene->GetNumberOfLights(); ++i) live.insert(scene->GetLight(i));
    for (UINT i = 0; i < scene->GetNumberOfCameras(); ++i) live.insert(scene->GetCamera(i));
    for (UINT i = 0; i < scene->GetNumberOfNullObjects(); ++i) live.insert(scene->GetNull(i));
  }
  return live;
}

void ToolWindowsProgram::Check() const {
  const std::unordered_set<const void*> live = Live();
  // Null counts as held, so an editor that names nothing passes.
  auto held = [&live](const void* object) { return object == nullptr || live.count(object) != 0; };
  // Each row's first-column item carries the object it names as user data.
  if (auto* list = static_cast<CEGUI::MultiColumnList*>(Window(kSceneEditor + "/MultiColumnList")))
    for (unsigned row = 0; row < list->getRowCount(); ++row)
      if (const CEGUI::ListboxItem* kind = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
          kind != nullptr && !held(kind->getUserData()))
        Broken("a row of the scene editor names an object that went");
  if (CSurfaceEditor* editor = SurfaceEditor()) {
    if (!held(editor->GetSurface())) Broken("the surface editor names a surface that went");
    if (!held(editor->GetTextureEditor()->GetSurface()))
      Broken("the texture editor names a surface that went");
    // The preview target must be in the bank's plain pool and hold at least one lock.
    if (CTextureRenderTarget* target = editor->GetPreviewTarget()) {
      CRenderTargetBank* targets = ToolWindowsDevice::Instance().Targets();
      bool pooled = false;
      for (UINT i = 0; i < targets->GetPoolCount(CRenderTargetBank::kPlainPool); ++i)
        pooled = pooled || targets->GetPlainPoolEntry(CRenderTargetBank::kPlainPool, i) == target;
      if (!pooled || target->GetLockCount() == 0)
        Broken("the preview names a render target the bank does not hold for it");
    }
  }
  // Only material 0 of each surface is checked. The four components of the diffuse, specular and
  // emissive colours, the two additional vectors and the surface's three colour values must all be
  // finite.
  for (CSurfaceInterface* surface : Surfaces()) {
    CMaterialInterface* material = surface->GetMaterial(0);
    if (material == nullptr) continue;
    const D3DMATERIAL9* block = material->GetD3DMaterial();
    if (!Finite(&block->Diffuse.r, 4) || !Finite(&block->Specular.r, 4) ||
        !Finite(&block->Emissive.r, 4) || !Finite(&material->GetAdditionalMaterial1()->x, 4) ||
        !Finite(&material->GetAdditionalMaterial2()->x, 4) || !Finite(surface->GetColor(), 3))
      Broken("a material value is no finite number");
  }
}
