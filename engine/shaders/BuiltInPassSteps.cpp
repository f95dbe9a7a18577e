/*
 * Carries out the render steps the built-in passes share, sending each state, constant and clear
 * to one CEngineRenderer and reading the scene only through CBuiltInPassScene. CanDraw gates a
 * pass on an active camera, and the mesh walks re-read the scene's counts as they go. StencilStage
 * and ShadowMapStage each build a per-light mask in the stencil buffer. When they succeed they
 * leave the stencil test comparing EQUAL against kStencilClearValueLit, so the light's following
 * pass draws only unmasked pixels. ShadowMapStage takes, draws and gives back the light's map
 * within one call.
 */
#include "shaders/BuiltInPassSteps.h"

#include "ZKDXGlobals.h"
#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/SettingEntry.h"
#include "core/Settings.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/EngineRenderer.h"

namespace {

// Source name under which CanDraw's warning is logged.
const char kSource[] = "BuiltInPass";
// The kind of a pass declared to implement dynamic shadow volumes.
constexpr UINT kShadowVolumePassKind = 5;
// The reference both stencil stages compare against with EQUAL once their mask is built; a pixel
// whose count ends at any other value is dropped from the light's pass.
constexpr UINT kStencilClearValueLit = 128;

}  // namespace

int CBuiltInPassSteps::ReadShadowsSetting() {
  CSettings* settings = GetEngineContext()->pSettings;
  CSettingEntry* entry = settings != nullptr ? settings->GetSetting("shadows") : nullptr;
  return entry != nullptr ? entry->GetNumber() : 0;
}

// The flag belongs to the CBuiltInPassSteps object and nothing in this class clears it, so once
// one camera-less scene is logged, any later camera-less scene, even a different one, is refused
// silently.
bool CBuiltInPassSteps::CanDraw(CBuiltInPassScene& scene) {
  if (scene.HasActiveCamera()) return true;
  if (!m_bNoCameraLogged)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING! - Scene Without Active Camera Is Not Drawn: %s\n", scene.GetName());
  m_bNoCameraLogged = true;
  return false;
}

// A null enumeration answers false, so the one-sided stencil path is taken; any scheme value at or
// above ZK_SCHEME_RADEON9700 counts.
bool CBuiltInPassSteps::UsesTwoSidedStencil() {
  const CD3D9Enumeration* enumeration = m_pRenderer->GetEnumeration();
  return enumeration != nullptr && enumeration->GetSelectedScheme() >= ZK_SCHEME_RADEON9700;
}

void CBuiltInPassSteps::State(UINT state, UINT value) { m_pRenderer->SetRenderState(state, value); }

void CBuiltInPassSteps::DisableStageZero() {
  m_pRenderer->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  m_pRenderer->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void CBuiltInPassSteps::SetDefaultStates() { m_pRenderer->SetDefaultStates(); }

// Fills one four-float register; the CVector3 overload below passes its x, y and z with the given
// w.
void CBuiltInPassSteps::VertexConstant(UINT reg, float x, float y, float z, float w) {
  const float value[4] = {x, y, z, w};
  m_pRenderer->SetVertexShaderConstantF(reg, value, 1);
}

void CBuiltInPassSteps::VertexConstant(UINT reg, const CVector3& value, float w) {
  VertexConstant(reg, value.x, value.y, value.z, w);
}

void CBuiltInPassSteps::PixelConstant(UINT reg, const CVector3& value, float w) {
  const float constant[4] = {value.x, value.y, value.z, w};
  m_pRenderer->SetPixelShaderConstantF(reg, constant, 1);
}

// Example: Attenuation0 1, Attenuation1 0, Attenuation2 0.01 and Range 50 land in register reg as
// (1, 0, 0.01, 50).
void CBuiltInPassSteps::AttenuationConstant(CBuiltInPassScene& scene, Object light, UINT reg) {
  const D3DLIGHT9 properties = scene.GetLightProperties(light);
  VertexConstant(reg, properties.Attenuation0, properties.Attenuation1, properties.Attenuation2,
                 properties.Range);
}

// With ZFUNC EQUAL only pixels whose depth matches what an earlier pass wrote are drawn, and
// ONE/ONE blending adds this light's colour onto what is already there.
void CBuiltInPassSteps::AdditiveBlending() {
  State(D3DRS_ZFUNC, D3DCMP_EQUAL);
  State(D3DRS_ALPHABLENDENABLE, TRUE);
  State(D3DRS_SRCBLEND, D3DBLEND_ONE);
  State(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

// The count is read again at every step: a mesh pass may change the camera's lists.
void CBuiltInPassSteps::VisibleMeshWalk(CBuiltInPassScene& scene, const char* passName) {
  for (UINT i = 0; i < scene.GetNumberOfVisibleMeshes(); ++i) {
    Object mesh = scene.GetVisibleMesh(i);
    // A nonzero answer skips the mesh, so a CALL already running its passes does not draw it a
    // second time from inside.
    if (scene.IsNestedMesh(mesh) == 0) scene.RenderMesh(mesh, passName, 0);
  }
}

void CBuiltInPassSteps::RenderLitMeshes(CBuiltInPassScene& scene, Object light,
                                        const char* passName) {
  for (UINT j = 0; j < scene.GetNumberOfLitMeshes(light); ++j)
    scene.RenderMesh(scene.GetLitMesh(light, j), passName, 0);
}

void CBuiltInPassSteps::StencilStage(CBuiltInPassScene& scene, Object light,
                                     const char* volumePassName, bool twoSided, bool depthPass) {
  // Colour writes go off so the volumes only change the stencil; the depth test stays on with
  // LESS, and STENCILFUNC ALWAYS lets every volume fragment reach the stencil ops.
  m_pRenderer->ClearBuffers(D3DCLEAR_STENCIL, 0);
  State(D3DRS_COLORWRITEENABLE, 0);
  State(D3DRS_ZFUNC, D3DCMP_LESS);
  State(D3DRS_ALPHABLENDENABLE, FALSE);
  State(D3DRS_STENCILENABLE, TRUE);
  State(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  const UINT volumes = scene.GetNumberOfShadowVolumes(light);
  // Faces of one winding increment and faces of the other decrement in a single draw, on depth
  // failure or, with depthPass, on depth pass; culling is off so both windings reach the stencil.
  // Example: a pixel whose volume faces come in matched pairs keeps its value and stays lit, while
  // one unmatched face leaves it one off, so EQUAL fails.
  if (twoSided) {
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILPASS, depthPass ? D3DSTENCILOP_INCRSAT : D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, depthPass ? D3DSTENCILOP_KEEP : D3DSTENCILOP_INCRSAT);
    State(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_CCW_STENCILZFAIL, depthPass ? D3DSTENCILOP_KEEP : D3DSTENCILOP_DECRSAT);
    State(D3DRS_CCW_STENCILPASS, depthPass ? D3DSTENCILOP_DECRSAT : D3DSTENCILOP_KEEP);
    State(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    State(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    State(D3DRS_CULLMODE, D3DCULL_NONE);
    for (UINT k = 0; k < scene.GetNumberOfShadowVolumes(light); ++k)
      scene.RenderMesh(scene.GetShadowVolume(light, k), volumePassName, kShadowVolumePassKind);
    State(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
  } else {
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    for (UINT k = 0; k < volumes; ++k) {
      Object volume = scene.GetShadowVolume(light, k);
      State(D3DRS_STENCILZFAIL, D3DSTENCILOP_INCRSAT);
      State(D3DRS_CULLMODE, D3DCULL_CCW);
      scene.RenderMesh(volume, volumePassName, kShadowVolumePassKind);
      State(D3DRS_STENCILZFAIL, D3DSTENCILOP_DECRSAT);
      State(D3DRS_CULLMODE, D3DCULL_CW);
      scene.RenderMesh(volume, volumePassName, kShadowVolumePassKind);
    }
  }
  // Restores CW culling and all four colour channels (mask 15), then sets EQUAL against the
  // reference so the light's pass draws only where the count balanced.
  State(D3DRS_CULLMODE, D3DCULL_CW);
  State(D3DRS_COLORWRITEENABLE, 15);
  State(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  State(D3DRS_STENCILREF, kStencilClearValueLit);
  State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  // Left at INCRSAT, every lit fragment would raise the stencil and hide the next fragment
  // drawn on that pixel under STENCILFUNC EQUAL.
  if (twoSided && depthPass) State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
}

bool CBuiltInPassSteps::ShadowMapStage(CBuiltInPassScene& scene, Object light, WORD lightType) {
  // The map is taken only when the light has at least one shadow volume; example: a point light
  // whose scene answers 6 has each of the six faces drawn in turn.
  const UINT faces = scene.GetNumberOfShadowVolumes(light) > 0 ? scene.TakeShadowMap(light) : 0;
  if (faces == 0) {
    // Another light's mask may still be in the stencil buffer.
    State(D3DRS_STENCILENABLE, FALSE);
    return false;
  }
  // States are saved before the map and comparison settings and loaded after them, so the stencil
  // setup at the end is written after the load and survives it.
  m_pRenderer->SaveStates();
  // The nearest caster's depth wins each texel.
  State(D3DRS_ZENABLE, TRUE);
  State(D3DRS_ZWRITEENABLE, TRUE);
  State(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  State(D3DRS_ALPHABLENDENABLE, FALSE);
  State(D3DRS_STENCILENABLE, FALSE);
  State(D3DRS_COLORWRITEENABLE, 15);
  bool drawn = true;
  // The first face that cannot be begun stops the loop with drawn false; example: with 6 faces and
  // face 2 failing, faces 0 and 1 are drawn, no mask is counted and the stage returns false.
  for (UINT face = 0; face < faces && drawn; ++face) {
    drawn = scene.BeginShadowMapFace(light, face);
    for (UINT k = 0; drawn && k < scene.GetNumberOfShadowVolumes(light); ++k)
      scene.RenderMesh(scene.GetShadowVolume(light, k), ShadowMapPassName(lightType), 0);
  }
  // Called whether or not every face was drawn, so the earlier render target and camera come back
  // either way.
  scene.EndShadowMapFaces(light);
  if (drawn) {
    // Each lit mesh where it was laid down; its pixels that the map shadows count up.
    m_pRenderer->ClearBuffers(D3DCLEAR_STENCIL, 0);
    State(D3DRS_COLORWRITEENABLE, 0);
    State(D3DRS_ZWRITEENABLE, FALSE);
    State(D3DRS_ZFUNC, D3DCMP_EQUAL);
    State(D3DRS_STENCILENABLE, TRUE);
    State(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    State(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    for (UINT j = 0; j < scene.GetNumberOfLitMeshes(light); ++j)
      scene.RenderMesh(scene.GetLitMesh(light, j), ShadowMaskPassName(lightType), 0);
  }
  m_pRenderer->LoadStates();
  // Every path that took a map gives it back here, success or failure.
  scene.GiveBackShadowMap(light);
  if (!drawn) {
    State(D3DRS_STENCILENABLE, FALSE);
    return false;
  }
  // All three stencil ops KEEP, so the light's pass reads the mask without changing it.
  State(D3DRS_STENCILENABLE, TRUE);
  State(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  State(D3DRS_STENCILREF, kStencilClearValueLit);
  State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  return true;
}

UINT CBuiltInPassSteps::TransparencyPass(CBuiltInPassScene& scene, UINT destinationBlend) {
  // Returns 1 whether or not the scene could be drawn.
  if (!CanDraw(scene)) return 1;
  // LESSEQUAL with depth writes off tests transparent meshes against the opaque depth without
  // letting them hide one another; the source factor is the fragment's alpha and the destination
  // factor is the caller's.
  State(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  State(D3DRS_ZWRITEENABLE, FALSE);
  State(D3DRS_ALPHABLENDENABLE, TRUE);
  State(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  State(D3DRS_DESTBLEND, destinationBlend);
  VisibleMeshWalk(scene, "TRANSPARENTPASS");
  return 1;
}

UINT CBuiltInPassSteps::Sprites(CBuiltInPassScene& scene) {
  for (UINT i = 0; i < scene.GetNumberOfSprites(); ++i) scene.DrawSprite(i);
  return 1;
}

// Only LIGHT_DISTANT gets the directional names, here and in OpaquePassName; every other light
// type falls to the point ones.
const char* CBuiltInPassSteps::VolumePassName(WORD lightType) {
  return lightType == LIGHT_DISTANT ? "DIRECTIONALSHADOWVOLUMEEXTRUSION"
                                    : "POINTSHADOWVOLUMEEXTRUSION";
}

const char* CBuiltInPassSteps::OpaquePassName(WORD lightType) {
  return lightType == LIGHT_DISTANT ? "DIRECTIONALOPAQUEPASS" : "POINTOPAQUEPASS";
}

const char* CBuiltInPassSteps::ShadowMapPassName(WORD lightType) {
  return lightType == LIGHT_POINT ? "CUBESHADOWMAPPASS" : "SQUARESHADOWMAPPASS";
}

const char* CBuiltInPassSteps::ShadowMaskPassName(WORD lightType) {
  return lightType == LIGHT_POINT ? "CUBESHADOWMASKPASS" : "SQUARESHADOWMASKPASS";
}
