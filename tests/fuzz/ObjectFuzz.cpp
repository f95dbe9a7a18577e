// Object files, read as the engine's mesh-file port reads them: through the virtual file system
// into a mesh of a scene, with its surfaces, bound volumes, shadow volume and collision model;
// once into a new mesh and once into a mesh that already holds an object, which the input's
// object replaces (or, when the input cannot be read, leaves as it was).
#include "FuzzHarness.h"
#include "FuzzMeshBench.h"
#include "FuzzObjects.h"
#include "ReleasingPtr.h"
#include "TestScene.h"
#include "scene/Mesh.h"

namespace {

const std::vector<uint8_t>& ResidentFile() {
  static const std::vector<uint8_t> bytes = ObjectFileBytes(ResidentObject());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHarness& harness = FuzzHarness::Instance();
  harness.WriteFile("object.zko", data, size);
  harness.WriteFile("resident.zko", ResidentFile().data(), ResidentFile().size());
  harness.Run([] {
    FuzzMeshBench bench;
    // The scene owns the meshes and frees them with itself.
    ReleasingPtr<TestScene> scene(new TestScene(&bench.renderer, &bench.log));
    CZKOMeshFileReader& files = bench.files;
    for (bool holding : {false, true}) {
      auto* mesh = new CMesh(&bench.renderer, &bench.log, scene.get(), 0);
      mesh->SetName("object");
      scene->AppendWorldObject(mesh);
      if (holding) {
        if (!files.LoadObject(mesh, "resident.zko", 0)) return;
        mesh->PrepareMatrices(0.0f);
        mesh->UpdateHierarchy(0.0f);
      }
      files.LoadObject(mesh, "object.zko", 0);
      // The collider over the faces the mesh holds, as the first collision query builds it.
      mesh->GetCollider();
    }
  });
  return 0;
}
