/*
 * Picks the default shader file and parameter names for a mesh or a surface. GatherMesh and
 * GatherSurface read the engine objects into fact structs, and ReadSettings reads the engine
 * settings and the selected scheme. ForMesh and ForSurface turn a lighting model, the facts and
 * the settings into a DefaultShader without touching the engine again, so the rules run on facts
 * alone. SceneProfile maps a lighting model to a profile number the same way. An empty file in the
 * result means that model or object has no default file.
 */
#include "shaders/DefaultShaderChoice.h"

#include "ZKDXGlobals.h"
#include "ZKDXInterface.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"

namespace {

// A setting counts as off only when it exists and reads 0; a missing entry or a null settings
// object leaves the feature on.
bool Off(CSettings* settings, const char* name) {
  CSettingEntry* entry = settings != nullptr ? settings->GetSetting(name) : nullptr;
  return entry != nullptr && entry->GetNumber() == 0;
}

// A texture with a frame array is judged by its first frame, otherwise by its single image; a null
// texture or image has no alpha.
bool HasAlpha(const SurfaceTexture* texture) {
  if (texture == nullptr) return false;
  CTextureInterface* image =
      texture->pFrames != nullptr ? texture->pFrames[0] : texture->pTextureImage;
  return image != nullptr && image->HasAlphaChannel() != 0;
}

// What the rules read of one surface; the engine's surfaces answer the channel tests.
struct SurfaceReading {
  // Surfaces that are not the engine's CSurface get a null engine pointer, so every Channel test,
  // and every rule built on one, is false for them while flags and textures are still read.
  explicit SurfaceReading(CSurfaceInterface& surface)
      : surface(surface), engine(dynamic_cast<CSurface*>(&surface)) {}
  bool Channel(UINT channel) const {
    return engine != nullptr && engine->IsMaterialChannelActive(channel);
  }
  bool Flag(WORD flag) const { return (surface.GetFlags() & flag) != 0; }
  // Both channels 2 and 3 must be active.
  bool Specular() const { return Channel(2) && Channel(3); }
  bool AlphaChannel() const { return HasAlpha(surface.GetColor0Texture()); }
  // Channel 6 or an alpha channel in the Color0 texture makes the surface transparent.
  bool Transparent() const { return Channel(6) || AlphaChannel(); }
  // Each reflection kind needs its flag and channel 5; the plain kind also needs a reflection
  // texture.
  bool Cube() const { return Flag(SURFACE_FLAG_CUBE_REFLECTION) && Channel(5); }
  bool Plane() const { return Flag(SURFACE_FLAG_PLANE_REFLECTION) && Channel(5); }
  bool Plain() const {
    return Flag(SURFACE_FLAG_PLAIN_REFLECTION) &&
           surface.GetTexture(SURFACE_TEXTURE_REFLECTION) != nullptr && Channel(5);
  }
  CSurfaceInterface& surface;
  CSurface* engine;
};

// False for a null mesh or dissolve; only a GetIsEnvelope of exactly 1 counts.
bool DissolveIsEnvelope(CMeshInterface* mesh) {
  CEnvelopeInterface* dissolve = mesh != nullptr ? mesh->GetEnvDissolve() : nullptr;
  return dissolve != nullptr && dissolve->GetIsEnvelope() == 1;
}

// The three listed opacity values pick a blend name; any other value gives D3DTOP_DISABLE.
const char* BlendParameter(WORD opacity) {
  switch (opacity) {
    case 4: return "D3DTOP_MODULATE";
    case 7: return "D3DTOP_ADD";
    case 10: return "D3DTOP_SUBTRACT";
    default: return "D3DTOP_DISABLE";
  }
}

void AddIf(std::vector<std::string>& parameters, bool condition, const char* name) {
  if (condition) parameters.emplace_back(name);
}

// Adds at most one name: TWOUVS when two UV sets are used, NOUVS when none, and nothing for
// exactly one.
void AddUVs(std::vector<std::string>& parameters, bool twoUV, bool anyUV) {
  if (twoUV)
    parameters.emplace_back("TWOUVS");
  else if (!anyUV)
    parameters.emplace_back("NOUVS");
}

}  // namespace

DefaultShaderSettings CDefaultShaderChoice::ReadSettings(CSettings* settings,
                                                         DWORD selectedScheme) {
  DefaultShaderSettings read;
  read.shadowsOff = Off(settings, "shadows");
  read.reflectionsOff = Off(settings, "reflections");
  read.refractionsOff = Off(settings, "refractions");
  read.fullEffectsOff = Off(settings, "shaders_force_full_effects");
  // True only for an exact match with the GeForce2 scheme.
  read.geForce2 = selectedScheme == ZK_SCHEME_GEFORCE2;
  return read;
}

bool CDefaultShaderChoice::SceneProfile(UINT lightingModel, bool anyShadowCaster,
                                        const DefaultShaderSettings& settings, UINT* profile) {
  // Shadows need a caster and a shadows setting that is not off. Example: model 2 with a caster
  // and shadows on gives 11; model 3 reverses the order, giving 12 with shadows and 13 without.
  // Any other model returns false and leaves *profile as it was.
  const bool shadows = anyShadowCaster && !settings.shadowsOff;
  switch (lightingModel) {
    case 1: *profile = shadows ? 2 : 1; return true;
    case 2: *profile = shadows ? 11 : 10; return true;
    case 3: *profile = shadows ? 12 : 13; return true;
    default: return false;
  }
}

DefaultShader CDefaultShaderChoice::ForMesh(UINT lightingModel, const MeshShaderFacts& facts,
                                            const DefaultShaderSettings& settings) {
  DefaultShader chosen;
  std::vector<std::string>& parameters = chosen.parameters;
  // Transparent meshes never get CANEXTRUDESV, even when they can cast shadow volumes.
  const bool extrudes = facts.canCastShadowVolume && !facts.transparent;
  if (lightingModel == 1) {
    // In the per-vertex model the GeForce2 scheme also turns reflections off; the other models
    // consult only the reflections setting.
    const bool reflections =
        facts.plainReflection && !settings.geForce2 && !settings.reflectionsOff;
    // Parameters are appended in the fixed order of these calls, whatever order the facts were
    // gathered in.
    AddIf(parameters, facts.specular, "SPECULAR");
    AddIf(parameters, facts.opaque, "OPAQUE");
    AddIf(parameters, facts.transparent, "TRANSPARENT");
    AddIf(parameters, reflections, "REFLECTIONS");
    AddIf(parameters, extrudes, "CANEXTRUDESV");
    AddUVs(parameters, facts.twoUV, facts.anyUV);
    // Morph meshes keep their parameters but get no file.
    if (facts.morph) return chosen;
    if (facts.bones)
      chosen.file = "PerVertex\\mesh_bones_nomorph.ssh";
    else
      chosen.file = facts.twoUV ? "PerVertex\\mesh_nobones_nomorph_2uv.ssh"
                                : "PerVertex\\mesh_nobones_nomorph.ssh";
    return chosen;
  }
  const bool reflections = !settings.reflectionsOff;
  AddIf(parameters, facts.specular, "SPECULAR");
  AddIf(parameters, facts.opaque, "OPAQUE");
  AddIf(parameters, facts.fresnel, "FRESNEL");
  AddIf(parameters, facts.transparent, "TRANSPARENT");
  AddIf(parameters, facts.refraction && !settings.refractionsOff, "REFRACTIONS");
  AddIf(parameters, facts.cubeReflection && reflections, "GEN_CUBE_REFLECTIONS");
  AddIf(parameters, facts.planeReflection && reflections, "GEN_PLANE_REFLECTIONS");
  AddIf(parameters, facts.plainReflection && reflections, "REFLECTIONS_PLANE");
  AddIf(parameters, extrudes, "CANEXTRUDESV");
  AddUVs(parameters, facts.twoUV, facts.anyUV);
  // Only the shadow-volume and shadow-map models have folders of mesh shaders.
  if (facts.morph || (lightingModel != 2 && lightingModel != 3)) return chosen;
  // Example: model 3 and a boned mesh whose surfaces all have normal textures give
  // ShadowMap\NormalMap\NoHeightMap\mesh_bones_nomorph.ssh; the two-UV file is chosen only for
  // unboned meshes without normal maps.
  chosen.file = lightingModel == 2 ? "ShadowVolume\\" : "ShadowMap\\";
  if (facts.bones)
    chosen.file += facts.allNormal ? "NormalMap\\NoHeightMap\\mesh_bones_nomorph.ssh"
                                   : "NoNormalMap\\mesh_bones_nomorph.ssh";
  else if (facts.allNormal)
    chosen.file += "NormalMap\\NoHeightMap\\mesh_nobones_nomorph.ssh";
  else
    chosen.file += facts.twoUV ? "NoNormalMap\\mesh_nobones_nomorph_2uv.ssh"
                               : "NoNormalMap\\mesh_nobones_nomorph.ssh";
  return chosen;
}

DefaultShader CDefaultShaderChoice::ForSurface(UINT lightingModel,
                                               const SurfaceShaderFacts& facts,
                                               const DefaultShaderSettings& settings) {
  DefaultShader chosen;
  std::vector<std::string>& parameters = chosen.parameters;
  if (lightingModel == 1) {
    AddIf(parameters, facts.specular, "SPECULAR");
    AddIf(parameters, facts.plainReflection && !settings.geForce2 && !settings.reflectionsOff,
          "REFLECTIONS");
    // ALPHATEST needs both a clip value other than 1 and an alpha channel in the Color0 texture.
    AddIf(parameters, facts.clipValueNotOne && facts.alphaChannel, "ALPHATEST");
    AddIf(parameters, facts.alphaChannel, "ALPHACHANNEL");
    // Exactly one of TRANSPARENT and OPAQUE is always added, and the Color1 blend name only when a
    // second UV set exists.
    parameters.emplace_back(facts.transparent ? "TRANSPARENT" : "OPAQUE");
    if (facts.uv2) parameters.emplace_back(BlendParameter(facts.color1Opacity));
    // The second UV set wins over the first; with neither, the no-UV file is used.
    chosen.file = facts.uv2   ? "PerVertex\\surface_uv2.ssh"
                  : facts.uv1 ? "PerVertex\\surface.ssh"
                              : "PerVertex\\surface_nouvs.ssh";
    return chosen;
  }
  // Models other than 1, 2 and 3 return no parameters and an empty file.
  if (lightingModel != 2 && lightingModel != 3) return chosen;
  // Turning full effects off drops both material textures, and with them any ADDMAT they alone
  // caused.
  const bool material1 = facts.materialTexture1 && !settings.fullEffectsOff;
  const bool material2 = facts.materialTexture2 && !settings.fullEffectsOff;
  const bool reflections = !settings.reflectionsOff;
  const char* reflection = nullptr;
  // At most one reflection name is kept, by priority: a surface with both cube and plain
  // reflection gets only GEN_CUBE_REFLECTIONS.
  if (reflections) {
    if (facts.cubeReflection)
      reflection = "GEN_CUBE_REFLECTIONS";
    else if (facts.planeReflection)
      reflection = "GEN_PLANE_REFLECTIONS";
    else if (facts.plainReflection)
      reflection = "REFLECTIONS";
  }
  AddIf(parameters, facts.specular, "SPECULAR");
  AddIf(parameters, material1 || material2, "MATERIALTXT");
  AddIf(parameters, material1, "MATTXT1");
  AddIf(parameters, material2, "MATTXT2");
  AddIf(parameters, facts.luminosity, "LUMINOSITY");
  // ADDMAT marks any of the extra material effects; example: a surface with only translucency gets
  // ADDMAT and TRANSLUCENCY.
  AddIf(parameters,
        facts.refraction || facts.translucency || reflection != nullptr || facts.fresnel ||
            material1 || material2,
        "ADDMAT");
  AddIf(parameters, facts.refraction, "REFRACTIONS");
  AddIf(parameters, facts.fresnel, "FRESNEL");
  AddIf(parameters, facts.translucency, "TRANSLUCENCY");
  // The name is read only when the condition holds, so a null reflection is never appended.
  AddIf(parameters, reflection != nullptr, reflection);
  AddIf(parameters, facts.alphaChannel, "ALPHACHANNEL");
  parameters.emplace_back(facts.transparent ? "TRANSPARENT" : "OPAQUE");
  if (facts.uv2) parameters.emplace_back(BlendParameter(facts.color1Opacity));
  // Example: model 2 with a normal texture and only a Color0 texture gives
  // ShadowVolume\NormalMap\NoHeightMap\surface.ssh.
  chosen.file = lightingModel == 2 ? "ShadowVolume\\" : "ShadowMap\\";
  chosen.file += facts.normalMap ? "NormalMap\\NoHeightMap\\" : "NoNormalMap\\";
  chosen.file += facts.uv2 ? "surface_2uv.ssh" : facts.uv1 ? "surface.ssh" : "surface_nouv.ssh";
  return chosen;
}

MeshShaderFacts CDefaultShaderChoice::GatherMesh(CMesh& mesh) {
  // Surface facts are ORed across the mesh, except allNormal, which starts true and falls to false
  // on any surface without a normal texture.
  MeshShaderFacts facts;
  facts.bones = mesh.GetNumberOfBones() > 0;
  facts.morph = mesh.GetIsMorph() != 0;
  facts.canCastShadowVolume = mesh.GetCanCastShadowVolume() == 1;
  facts.allNormal = true;
  for (UINT i = 0; i < mesh.GetNumberOfSurfaces(); ++i) {
    CSurfaceInterface* surface = mesh.GetSurface(i);
    // Null surfaces are skipped, so a mesh with no readable surface keeps allNormal true and sets
    // neither opaque nor transparent.
    if (surface == nullptr) continue;
    const SurfaceReading reading(*surface);
    if (surface->GetNormalTexture() == nullptr) facts.allNormal = false;
    if (reading.Specular()) facts.specular = true;
    // Each surface sets one of the two flags, so a mesh mixing surfaces reports both.
    if (reading.Transparent())
      facts.transparent = true;
    else
      facts.opaque = true;
    // A Color1 texture counts toward twoUV only on a surface that also has Color0.
    if (surface->GetColor0Texture() != nullptr) {
      facts.anyUV = true;
      if (surface->GetColor1Texture() != nullptr) facts.twoUV = true;
    }
    facts.fresnel = facts.fresnel || reading.Channel(8);
    facts.refraction = facts.refraction || reading.Channel(4);
    facts.cubeReflection = facts.cubeReflection || reading.Cube();
    facts.planeReflection = facts.planeReflection || reading.Plane();
    facts.plainReflection = facts.plainReflection || reading.Plain();
  }
  // An envelope dissolve makes the whole mesh transparent and clears opaque, whatever its surfaces
  // said.
  if (DissolveIsEnvelope(&mesh)) {
    facts.transparent = true;
    facts.opaque = false;
  }
  return facts;
}

SurfaceShaderFacts CDefaultShaderChoice::GatherSurface(CSurface& surface) {
  const SurfaceReading reading(surface);
  SurfaceShaderFacts facts;
  facts.specular = reading.Specular();
  facts.alphaChannel = reading.AlphaChannel();
  // The parent mesh's envelope dissolve also makes the surface transparent.
  facts.transparent = reading.Transparent() || DissolveIsEnvelope(surface.GetParentMeshObject());
  facts.uv1 = surface.GetColor0Texture() != nullptr;
  // uv2 and the Color1 opacity depend on Color1 alone, independent of Color0; without Color1 the
  // opacity is left unset here.
  if (const SurfaceTexture* color1 = surface.GetColor1Texture()) {
    facts.uv2 = true;
    facts.color1Opacity = color1->wOpacity;
  }
  // An exact float comparison: any value other than precisely 1.0f counts.
  facts.clipValueNotOne = surface.GetSurfaceParameter() != 1.0f;
  facts.materialTexture1 = surface.GetMaterialTexture1() != nullptr;
  facts.materialTexture2 = surface.GetMaterialTexture2() != nullptr;
  facts.luminosity = reading.Channel(9);
  facts.refraction = reading.Channel(4);
  facts.fresnel = reading.Channel(8);
  facts.translucency = reading.Channel(10);
  facts.cubeReflection = reading.Cube();
  facts.planeReflection = reading.Plane();
  facts.plainReflection = reading.Plain();
  facts.normalMap = surface.GetNormalTexture() != nullptr;
  return facts;
}
