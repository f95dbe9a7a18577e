/*
 * Runs the built-in passes of the per-pixel profiles on a scene. The two entry points that take a
 * CSceneInterface wrap it in a CSceneBuiltInPassView tied to the library and this object's shadow
 * map, which lives only for that call, and hand it to the CBuiltInPassScene overloads. Sequence
 * chains the depth, ambient, lighting, sprite and transparency steps with &&, so the first step
 * that answers 0 stops the rest. RenderBuiltInPass runs one pass chosen by its exact name. Render
 * states one pass leaves behind carry into the next, so the steps rely on running in this order.
 */
#include "shaders/PerPixelPass.h"

#include <cstring>
#include <initializer_list>

#include "ZKDXInterface.h"
#include "shaders/SceneBuiltInPassView.h"

namespace {

// Profiles 10 and 11 are the shadow-volume forms and 12 and 13 the shadow-map forms; each public
// entry refuses any other profile.
bool ShadowVolumeForm(UINT profile) { return profile == 10 || profile == 11; }
bool ShadowMapForm(UINT profile) { return profile == 12 || profile == 13; }

}  // namespace

CPerPixelPass::CPerPixelPass(CEngineRenderer* renderer, CShaderLibrary* library, CEngineLog* log)
    : m_pRenderer(renderer),
      m_pLibrary(library),
      m_iShadows(CBuiltInPassSteps::ReadShadowsSetting()),
      m_Steps(renderer, log),
      m_ShadowMap(renderer, log) {}

UINT CPerPixelPass::Render(CSceneInterface* scene, UINT profile) {
  CSceneBuiltInPassView view(scene, m_pLibrary, &m_ShadowMap);
  return Render(view, profile);
}

UINT CPerPixelPass::RenderBuiltInPass(CSceneInterface* scene, const char* name, UINT profile) {
  CSceneBuiltInPassView view(scene, m_pLibrary, &m_ShadowMap);
  return RenderBuiltInPass(view, name, profile);
}

UINT CPerPixelPass::Render(CBuiltInPassScene& scene, UINT profile) {
  if (!ShadowVolumeForm(profile) && !ShadowMapForm(profile)) return 0;
  return Sequence(scene, profile);
}

UINT CPerPixelPass::Sequence(CBuiltInPassScene& scene, UINT profile) {
  // A scene that cannot be drawn counts as done, so the caller gets 1 and not a failure.
  if (!m_Steps.CanDraw(scene)) return 1;
  return LayingZDownPass(scene, profile) && AmbientPass(scene, profile) &&
                 LightingPass(scene, profile) && m_Steps.Sprites(scene) &&
                 TransparencyPass(scene, profile)
             ? 1
             : 0;
}

UINT CPerPixelPass::RenderBuiltInPass(CBuiltInPassScene& scene, const char* name, UINT profile) {
  if (name == nullptr || (!ShadowVolumeForm(profile) && !ShadowMapForm(profile))) return 0;
  if (std::strcmp(name, "LAYINGZDOWNPASS") == 0) return LayingZDownPass(scene, profile);
  if (std::strcmp(name, "AMBIENTPASS") == 0) return AmbientPass(scene, profile);
  if (std::strcmp(name, "LIGHTINGPASS") == 0) return LightingPass(scene, profile);
  // In the shadow-map forms a reflection pass draws nothing and still answers 1.
  if (std::strcmp(name, "REFLECTIONPASS") == 0)
    return ShadowVolumeForm(profile) ? ReflectionPass(scene, profile) : 1;
  if (std::strcmp(name, "TRANSPARENCYPASS") == 0) return TransparencyPass(scene, profile);
  return 0;
}

UINT CPerPixelPass::LayingZDownPass(CBuiltInPassScene& scene, UINT) {
  if (!m_Steps.CanDraw(scene)) return 1;
  // The first pass of the sequence starts from the default states; with colour writes at 0 it
  // fills only the depth buffer, and 15 turns all four colour channels back on for the passes
  // after it.
  m_Steps.SetDefaultStates();
  scene.SetCamera();
  // Vertex constant c15 holds the camera position with w 1; each pass that draws sets it again.
  m_Steps.VertexConstant(15, scene.GetCameraPosition(), 1.0f);
  m_Steps.State(D3DRS_COLORWRITEENABLE, 0);
  m_Steps.DisableStageZero();
  m_Steps.VisibleMeshWalk(scene, "LAYINGZDOWNPASS");
  m_Steps.State(D3DRS_COLORWRITEENABLE, 15);
  return 1;
}

UINT CPerPixelPass::AmbientPass(CBuiltInPassScene& scene, UINT) {
  if (!m_Steps.CanDraw(scene)) return 1;
  const CVector3 camera = scene.GetCameraPosition();
  // With depth writes off and an equal depth test, only the pixels whose depth matches the laid
  // depth are drawn. The lighting pass does not reset the depth test, so it keeps this equal test.
  m_Steps.State(D3DRS_ZWRITEENABLE, FALSE);
  m_Steps.State(D3DRS_ZFUNC, D3DCMP_EQUAL);
  m_Steps.VertexConstant(15, camera, 1.0f);
  m_Steps.VisibleMeshWalk(scene, "AMBIENTPASS");
  return 1;
}

UINT CPerPixelPass::LightingPass(CBuiltInPassScene& scene, UINT profile) {
  if (!m_Steps.CanDraw(scene)) return 1;
  // With two-sided stencil, additive blending is also set once before any light is handled,
  // besides the setting made for each light.
  const bool twoSided = m_Steps.UsesTwoSidedStencil();
  const bool stencil = profile == 11;
  const bool shadowMaps = profile == 12;
  m_Steps.VertexConstant(15, scene.GetCameraPosition(), 1.0f);
  m_Steps.State(D3DRS_ZWRITEENABLE, FALSE);
  if (twoSided) m_Steps.AdditiveBlending();
  // Lights are walked by type: distant, then point, then spot. For each light the stencil stage
  // (profile 11) or the shadow-map stage (profile 12) runs first, then additive blending is set so
  // that the light adds onto what is already drawn. Point and spot lights get attenuation in c14
  // and their position in c13, spot lights also their direction in c12, and distant lights their
  // direction in vertex c12 and pixel c5.
  for (WORD type : {LIGHT_DISTANT, LIGHT_POINT, LIGHT_SPOT})
    m_Steps.LightsOfType(scene, type, [&](CBuiltInPassScene::Object light) {
      if (type != LIGHT_DISTANT) m_Steps.AttenuationConstant(scene, light, 14);
      if (stencil)
        m_Steps.StencilStage(scene, light, CBuiltInPassSteps::VolumePassName(type), twoSided,
                             false);
      if (shadowMaps) m_Steps.ShadowMapStage(scene, light, type);
      m_Steps.AdditiveBlending();
      if (type == LIGHT_DISTANT) {
        const CVector3 direction = scene.GetLightDirection(light);
        m_Steps.VertexConstant(12, direction, 1.0f);
        m_Steps.PixelConstant(5, direction, 1.0f);
      } else {
        m_Steps.VertexConstant(13, scene.GetLightPosition(light), 1.0f);
        if (type == LIGHT_SPOT) m_Steps.VertexConstant(12, scene.GetLightDirection(light), 1.0f);
      }
      m_Steps.RenderLitMeshes(scene, light, CBuiltInPassSteps::OpaquePassName(type));
    });
  // Stencil is switched off after the last light so that sprites and transparency are not masked
  // by the last light's count.
  m_Steps.State(D3DRS_STENCILENABLE, FALSE);
  return 1;
}

UINT CPerPixelPass::ReflectionPass(CBuiltInPassScene& scene, UINT profile) {
  // The profile only chooses between 11 and 10. For example, profile 12 reruns as 10, and profile
  // 11 with "shadows" 1 also reruns as 10, so reflections never use shadow maps.
  return Sequence(scene, m_iShadows == 2 && profile == 11 ? 11 : 10);
}

UINT CPerPixelPass::TransparencyPass(CBuiltInPassScene& scene, UINT profile) {
  // Volume forms blend with INVSRCALPHA as the destination factor, map forms with ONE.
  return m_Steps.TransparencyPass(
      scene, ShadowVolumeForm(profile) ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
}
