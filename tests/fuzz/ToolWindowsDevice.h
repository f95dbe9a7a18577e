#pragma once
// What the tool-window target keeps for the process (bringing it up costs more than an input): a
// renderer on the null back end with its own texture, material and render-target banks (one
// target for the surface preview), and the GUI on the library's Null renderer, wrapping engine
// textures as the engine's GUI renderer does. Made before the first input, so that what it wires
// into the engine context is what every input starts from; never freed.
#include "GuiTextureNullRenderer.h"
#include "RecordingAllocator.h"
#include "RecordingEngineLog.h"
#include "RendererTestBench.h"
#include "console/GuiSystem.h"
#include "d3d/RenderTargetBank.h"
#include "vfs/VirtualFileSystem.h"

class ToolWindowsDevice {
 public:
  static ToolWindowsDevice& Instance();

  CD3D9Renderer* Renderer() const { return renderer.renderer.get(); }
  CRenderTargetBank* Targets() const {
    return dynamic_cast<CRenderTargetBank*>(Renderer()->GetRenderTargetStorageInterface());
  }

  ToolWindowsDevice(const ToolWindowsDevice&) = delete;
  ToolWindowsDevice& operator=(const ToolWindowsDevice&) = delete;

  RendererTestBench renderer{ZK_D3D_BACKEND_NULL, ShaderModel3Card(), 2, false};
  RenderTargetDescription previewTarget{};
  CRecordingAllocator allocator;
  CVirtualFileSystem files{&renderer.log, &allocator, nullptr};
  TempDir guiLogFolder;
  std::string guiLogFile = guiLogFolder / "CEGUI.log";
  CGuiSystem gui{{&renderer.log, ZK_GUI_DATA_FOLDER, guiLogFile.c_str(), false, nullptr}};

 private:
  ToolWindowsDevice();
};
