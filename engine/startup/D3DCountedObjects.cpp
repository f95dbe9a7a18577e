#include "startup/D3DCountedObjects.h"

#include "d3d/MeshVertexBuffer.h"
#include "d3d/SurfaceMaterial.h"

namespace {

// A bank's object when it has the counted side; another storage's object is not counted.
template <class Counted, class Handed>
std::function<void()> ReleaseOfCounted(Handed* object) {
  auto* counted = dynamic_cast<Counted*>(object);
  if (counted == nullptr) return {};
  return [counted] { counted->Release(); };
}

}  // namespace

std::function<void()> CD3DCountedObjects::ReleaseOf(CMaterialInterface* material) {
  return ReleaseOfCounted<CSurfaceMaterial>(material);
}

std::function<void()> CD3DCountedObjects::ReleaseOf(CVertexBufferInterface* buffer) {
  return ReleaseOfCounted<CMeshVertexBuffer>(buffer);
}
