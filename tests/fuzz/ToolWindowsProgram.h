#pragma once
// Runs one program of the tool-window target (ToolWindowsOps.h): a console on the process's
// renderer and GUI (ToolWindowsDevice) with two scenes of meshes, surfaces and a light. The
// program opens the scene, surface and texture editors on them, types values (non-numbers
// among them), presses their buttons, switches surfaces, and meanwhile releases objects and
// scenes, loads objects into meshes, merges meshes, keys surfaces' values, draws the scenes'
// frames and resets the device. After every operation it checks what the windows hold: no window
// names a surface, scene or object that went, no material value is a NaN or an infinity, and the
// preview's render target is one the bank holds; after a frame, every keyed diffuse reads, and
// the surface editor opened then shows, the level the frame drew. A broken rule, or a device that
// cannot be reset, stops the run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "RecordingEngineLog.h"
#include "ToolWindowsOps.h"
#include "console/Console.h"
#include "files/ZKOMeshFileReader.h"
#include "files/ZKReader.h"
#include "scene/SceneItemsManager.h"
#include "scene/SurfaceFactory.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"

class CMesh;
class CScene;
class CSceneEditor;
class CSurfaceEditor;

class ToolWindowsProgram {
 public:
  // The files the program loads, in the working folder.
  static constexpr const char* kObjectFile = "object.zko";
  static constexpr const char* kImageFiles[] = {"first.tga", "second.tga"};

  ToolWindowsProgram();
  // The console first, while the scenes its windows show are alive; then the scenes.
  ~ToolWindowsProgram();
  ToolWindowsProgram(const ToolWindowsProgram&) = delete;
  ToolWindowsProgram& operator=(const ToolWindowsProgram&) = delete;

  void Run(const uint8_t* data, size_t size);

 private:
  static constexpr size_t kMostOperations = 96;
  static constexpr size_t kMostMeshes = 12;

  void Do(ToolOp op, const uint8_t* operands);
  CScene* NewScene();
  void AddMesh(CScene* scene, uint8_t surfaces);
  std::vector<CMesh*> Meshes() const;
  std::vector<CSurfaceInterface*> Surfaces() const;
  std::vector<CWorldObjectInterface*> Objects() const;

  // The console's windows, null until made.
  CSurfaceEditor* SurfaceEditor() const;
  CEGUI::Window* Window(const std::string& name) const;
  bool Click(const std::string& name) const;
  void Untick(const std::string& name) const;
  void ResetDevice() const;
  void ImportObject(CMesh* mesh);
  void StepScenes(const uint8_t* operands);

  // Every object the program's scenes hold now, and the preview scene.
  std::unordered_set<const void*> Live() const;
  void Check() const;

  CRecordingEngineLog m_log;
  CSceneItemsManager m_items{&m_log};
  CSurfaceFactory m_surfaces;
  CCollisionManager m_collisions;
  CMeshSpatialServices m_spatial{&m_log, &m_collisions};
  bool m_readerMade = false;
  CZKReader m_reader;
  CZKOMeshFileReader m_meshFiles{&m_reader};
  std::unique_ptr<CConsole> m_console;
  CScene* m_scenes[2] = {};
};
