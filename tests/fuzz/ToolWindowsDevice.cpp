#include "ToolWindowsDevice.h"

#include <cstdio>
#include <cstdlib>

#include "FuzzHarness.h"

ToolWindowsDevice& ToolWindowsDevice::Instance() {
  // After the harness's headless set-up, which the window and the device need.
  FuzzHarness::Instance();
  static ToolWindowsDevice* device = new ToolWindowsDevice;
  return *device;
}

ToolWindowsDevice::ToolWindowsDevice() {
  // The buffer and shader banks stay the recording ones; textures, materials and render targets
  // are the renderer's own.
  CD3D9Renderer::Banks banks;
  banks.pIndexBuffers = &renderer.indexBuffers;
  banks.pVertexBuffers = &renderer.vertexBuffers;
  banks.pVertexShaders = &renderer.vertexShaders;
  banks.pPixelShaders = &renderer.pixelShaders;
  Renderer()->SetBanks(banks);
  DeviceSettings settings = RendererTestBench::WindowedSettings();
  previewTarget = {0x1, SURFACE_KIND_RECTANGLE, 1, 32, 32, 0};
  SurfaceDescriptorList& rectangles = settings.Descriptors[2];
  rectangles.pDescriptors[rectangles.dwCount++] = &previewTarget;
  renderer.CreateDevice(settings);
  if (gui.InitializeCEGUI(GuiTextureNullRenderer::Make()) != 1) {
    std::fprintf(stderr, "tool windows: the GUI does not start\n%s", renderer.Errors().c_str());
    std::abort();
  }
  CEngineContext* context = GetEngineContext();
  context->pRenderer = Renderer();
  context->pVirtualFileSystem = &files;
  context->pGui = &gui;
  context->ports.guiTextures.Set(static_cast<GuiTextureNullRenderer*>(gui.GetRenderer()));
}
