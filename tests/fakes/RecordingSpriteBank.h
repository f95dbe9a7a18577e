#pragma once
// A sprite bank that records every sprite it is asked for and hands out fake sprites with the
// number of quads asked for, or nothing while `refuse` is set. It finds sprites by name in any
// letter case, as the engine's bank does; with `sharesByName` it also hands out the sprite made
// before under that name and reuse flag instead of a new one, as the engine's bank does.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeSprite.h"
#include "ZeKorbD3DHeader.h"

class RecordingSpriteBank final : public CSpriteStorageInterface {
 public:
  struct Request {
    std::string name;
    UINT quadCount;
    D3DVERTEXELEMENT9* elements;
    SurfaceTexture** surfaceTextures;
    UINT textureCount;
    CMaterialInterface* material;
    UINT orientationFlags;
    UINT reuse;
  };

  CSpriteInterface* CreateSprite(const char* name, UINT quadCount, D3DVERTEXELEMENT9* elements,
                                 SurfaceTexture** surfaceTextures, UINT textureCount,
                                 CMaterialInterface* material, UINT orientationFlags, UINT reuse,
                                 UINT) override {
    requests.push_back({name ? name : "", quadCount, elements, surfaceTextures, textureCount,
                        material, orientationFlags, reuse});
    if (refuse) return nullptr;
    if (sharesByName)
      for (size_t i = 0; i < sprites.size(); ++i)
        if (Named(*sprites[i], name) && spriteReuse[i] == reuse) return sprites[i].get();
    sprites.push_back(std::make_unique<FakeSprite>(name ? name : "", quadCount));
    spriteReuse.push_back(reuse);
    sprites.back()->orientationFlags = orientationFlags;
    return sprites.back().get();
  }
  CSpriteInterface* GetSpriteByName(const char* name, UINT) override {
    for (const auto& sprite : sprites)
      if (Named(*sprite, name)) return sprite.get();
    return nullptr;
  }
  UINT Draw() override { return 0; }

  static bool Named(FakeSprite& sprite, const char* name) {
    return name != nullptr && strcasecmp(sprite.GetSpriteName(), name) == 0;
  }

  std::vector<Request> requests;
  std::vector<std::unique_ptr<FakeSprite>> sprites;
  std::vector<UINT> spriteReuse;  // the reuse flag each sprite was made with
  bool refuse = false;
  bool sharesByName = false;
};
