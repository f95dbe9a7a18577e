#pragma once
// A test scene whose meshes and surfaces take their default shader files from the packed shader
// archive and are drawn by the engine's per-pixel passes on the GL back end offscreen: what the
// shader files' benchmarks time. The engine context reaches its shader library, light volumes
// and passes while it lives.
#include <memory>
#include <utility>
#include <vector>

#include "GenericPassScene.h"
#include "RecordingAllocator.h"
#include "shaders/PerPixelPass.h"
#include "shaders/ShaderLibrary.h"
#include "spatial/LightSpatialServices.h"
#include "vfs/VirtualFileSystem.h"

class PackedShaderWorld {
 public:
  // A back buffer of `width` x `height` with the render targets described, the scene in
  // `lightingModel`.
  PackedShaderWorld(UINT width, UINT height, std::vector<ConfigureGFXSurface> renderTargets,
                    UINT lightingModel)
      : world(ZK_D3D_BACKEND_GL, width, height, std::move(renderTargets)) {
    CEngineContext& context = *GetEngineContext();
    context.pVirtualFileSystem = &vfs;
    vfs.AddVirtualDisk(ZK_SHADER_ARCHIVE, 1, 0, 0, nullptr);
    library = std::make_unique<CShaderLibrary>(&world.banks.Renderer(), &world.banks.bench.log,
                                               ZK_SCHEME_RADEON9700, 0, "no-loose-shaders");
    context.ports.meshShaders.Set(library.get());
    context.ports.surfaceShaders.Set(library.get());
    context.ports.lightSpatial.Set(&lightVolumes);
    passes = std::make_unique<CPerPixelPass>(&world.banks.Renderer(), library.get(),
                                             &world.banks.bench.log);
    // The meshes' calls that draw the scene again (reflections) go through it.
    context.pPerPixelPass = passes.get();
    world.scene->SetLightingModel(lightingModel);
  }
  ~PackedShaderWorld() {
    CEngineContext& context = *GetEngineContext();
    context.pPerPixelPass = nullptr;
    context.ports.meshShaders.Reset();
    context.ports.surfaceShaders.Reset();
    context.ports.lightSpatial.Reset();
  }
  PackedShaderWorld(const PackedShaderWorld&) = delete;
  PackedShaderWorld& operator=(const PackedShaderWorld&) = delete;

  // The mesh and its first surface take their default shaders, the mesh its vertex buffers.
  void Shade(CMesh* mesh) {
    library->ApplyDefaultShaderForMesh(mesh);
    library->ApplyDefaultShaderForSurface(dynamic_cast<CSurface*>(mesh->GetSurface(0)));
    mesh->CreateVertexBuffers();
  }

  // One frame in `profile`, presented unless `present` is false (to read the back buffer).
  void DrawFrame(UINT profile, bool present = true) {
    CD3D9Renderer& renderer = world.banks.Renderer();
    renderer.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | ZK_CLEAR_NO_FRAME_LIMIT,
                   0);
    renderer.BeginRendering();
    world.scene->SetActiveCamera(0);
    passes->Render(world.scene, profile);
    renderer.EndRendering();
    if (present) renderer.Flip(nullptr, 0);
  }

  GenericPassScene world;
  CLightSpatialServices lightVolumes{&world.banks.bench.log};
  CRecordingAllocator allocator;
  CVirtualFileSystem vfs{&world.banks.bench.log, &allocator, nullptr};
  std::unique_ptr<CShaderLibrary> library;
  std::unique_ptr<CPerPixelPass> passes;
};
