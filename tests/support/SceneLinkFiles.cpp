#include "SceneLinkFiles.h"

#include "ChunkBuilder.h"

namespace {

// A link as scene files keep it: number, then kind (2 lights, 3 cameras, 5 meshes and nulls
// from one).
void Link(CChunkBuilder& b, const char* tag, uint32_t number, uint32_t kind) {
  b.Begin(tag).U32(number).U32(kind).End();
}

void Name(CChunkBuilder& b, const char* name) { b.Begin("NAME").Text(name, 256).End(); }

}  // namespace

std::vector<uint8_t> SceneAimedBelowItself() {
  CChunkBuilder file;
  file.Begin("ZKS5")
      .U32Chunk("MSHN", 0)
      .U32Chunk("LITN", 1)
      .U32Chunk("CAMN", 1)
      .U32Chunk("NULN", 1);
  file.Begin("CAME");
  Link(file, "TRGT", 1, 5);
  file.End();
  file.Begin("LITE");
  Name(file, "lamp");
  Link(file, "TRGT", 0, 2);
  file.End();
  file.Begin("NULL");
  Name(file, "below");
  Link(file, "PRNT", 0, 3);
  file.End();
  file.U32Chunk("FFRM", 0).End();
  return file.Bytes();
}
