#pragma once
// The effects of the default shader files' test scene, added to its floor, cube, glass, strip,
// relief and lamp (the camera above and behind the floor, the sun shining down): the floor
// mirrors what stands on it (a plane reflection; a reflection image where only that is drawn), a
// glass block reflects its surroundings, more at its edges (a cube reflection and Fresnel), a
// bumpy pane refracts what lies behind it, and a sign glows in stripes and lets the sun through.
// The meshes take their default shaders afterwards. Shared by the tests and the benchmark.
#include "GenericPassScene.h"

namespace effects_scene {

// Surface flags of the three kinds of reflection.
constexpr WORD kPlainReflection = SURFACE_FLAG_PLAIN_REFLECTION;
constexpr WORD kCubeReflection = SURFACE_FLAG_CUBE_REFLECTION;
constexpr WORD kPlaneReflection = SURFACE_FLAG_PLANE_REFLECTION;

inline CSurface* SurfaceOf(CMesh* mesh) { return dynamic_cast<CSurface*>(mesh->GetSurface(0)); }

// `texture` in the surface's slot, which takes a reference of its own.
inline void PutTexture(CSurface* surface, CSurface::Slot slot, CTextureInterface* texture) {
  if (auto* counted = dynamic_cast<CSurfaceTextureImage*>(texture)) counted->AddReference();
  surface->NewTextureRecord(slot)->pTextureImage = texture;
}

// A reflection of the kind `flags` (with `image` for the plain kind) taking `amount` of it.
inline void Reflect(CMesh* mesh, WORD flags, float amount, CTextureInterface* image = nullptr) {
  CSurface* surface = SurfaceOf(mesh);
  surface->AddFlags(flags);
  surface->SetMaterialValue(CSurface::CHANNEL_REFLECTION, amount);
  if (image != nullptr) PutTexture(surface, CSurface::SLOT_REFLECTION, image);
}

// Makes `floor` a mirror; where generated reflections are not drawn it shows a pale sky.
inline void MirrorFloor(GenericPassScene& world, CMesh* floor) {
  Reflect(floor, kPlaneReflection | kPlainReflection, 0.4f,
          world.SolidTexture("pale sky", 0xFFA0C8F0));
}

// The effects' meshes, in the order they are made.
inline std::vector<CMesh*> AddEffects(GenericPassScene& world) {
  std::vector<CMesh*> meshes;
  // A clear block that reflects all round it, more where it is seen edge-on.
  CMesh* glass =
      world.AddPlacedBox("glass block", CVector3(-1.3f, -0.6f, 7.6f), CVector3(0.35f, 0.35f, 0.35f),
                         world.SolidTexture("pale cyan", 0xFFC0F0F0), 0.35f);
  Reflect(glass, kCubeReflection, 0.3f);
  SurfaceOf(glass)->SetMaterialValue(CSurface::CHANNEL_FRESNEL_EXPONENT, 0.04f);
  meshes.push_back(glass);
  // A bumpy pane that bends the view of what stands behind it.
  CMesh* pane = world.AddPlacedBox("pane", CVector3(0.6f, -0.45f, 7.0f),
                                   CVector3(0.45f, 0.45f, 0.04f), nullptr, 0.25f);
  world.GiveNormalMap(pane, "pane", 0xFFC080E0);
  SurfaceOf(pane)->SetMaterialValue(CSurface::CHANNEL_REFRACTION, 1.5f);
  meshes.push_back(pane);
  // An orange sign glowing in stripes (its luminosity in the alpha of its second material
  // texture), the sun shining through it where it does not glow.
  CMesh* sign =
      world.AddPlacedBox("sign", CVector3(-2.1f, -0.4f, 9.2f), CVector3(0.35f, 0.5f, 0.08f),
                         world.SolidTexture("orange", 0xFFEC7014));
  CSurface* face = SurfaceOf(sign);
  face->SetMaterialValue(CSurface::CHANNEL_LUMINOSITY, 1.0f);
  face->SetMaterialValue(CSurface::CHANNEL_TRANSLUCENCY, 0.6f);
  PutTexture(face, CSurface::SLOT_MATERIAL2,
             world.SplitTexture("glow stripes", 0x00FFFFFF, 0xFFFFFFFF));
  meshes.push_back(sign);
  return meshes;
}

}  // namespace effects_scene
