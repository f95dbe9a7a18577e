#pragma once
// One light's shadow map while the lighting pass handles the light: a floating-point target of
// the rendering profile's shadow kinds (a square one for a distant or spot light, a cube for a
// point light), parked in the light's first slot of that shape, where the shading language's
// light values find it, and drawn face by face as seen from the light. A distant light's
// projection is fitted first around the meshes it lights and the meshes that may shadow them, for
// as long as the light holds the map; a point light's faces see from just short of its nearest
// caster to just past its farthest.
#include "ZKDXMath.h"
#include "windef.h"

class CCamera;
class CCubeRenderTarget;
class CEngineLog;
class CEngineRenderer;
class CLight;
class CRenderTargetInterface;
class CTextureRenderTarget;

class CLightShadowMap {
 public:
  CLightShadowMap(CEngineRenderer* renderer, CEngineLog* log)
      : m_pRenderer(renderer), m_pLog(log) {}
  CLightShadowMap(const CLightShadowMap&) = delete;
  CLightShadowMap& operator=(const CLightShadowMap&) = delete;

  // Takes a map for the light: the number of faces to draw (1 square, 6 cube), or 0 when the
  // light gets none this frame: the profile describes no map of its shape or none is free, or
  // the light has nothing a map could cover. Gives back a map still held for another light.
  UINT Take(CLight* light);
  // Makes face `face` of the map the render target, cleared to the farthest depth, a point
  // light's camera looking through that face (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z); false when
  // the map cannot be drawn to.
  bool BeginFace(UINT face);
  // Back to the render target and the active camera from before the first face; the light's
  // camera gets its own clip planes back.
  void EndFaces();
  // The map goes back to the bank; the light's slot and projection are again what they were.
  void GiveBack();

  CLight* GetLight() const { return m_pLight; }

 private:
  // Whether the rendering profile describes maps of the kind that the device can make; said
  // once when it does not.
  bool CanMake(UINT kind);
  // A distant light's projection around the meshes it lights, deep enough for the meshes that
  // shadow them; false when none of them has a bounding box. The light's own is kept.
  bool FitDistantProjection(CLight* light);
  // The light's own projection in place of a fitted one.
  void PutBackProjection(CLight* light);
  // The clip planes of a point light's faces around the meshes that shadow; false when none of
  // them has a bounding box.
  bool FitCubeDepths(CLight* light);

  CEngineRenderer* m_pRenderer;
  CEngineLog* m_pLog;
  CLight* m_pLight = nullptr;
  CTextureRenderTarget* m_pSquare = nullptr;
  CCubeRenderTarget* m_pCube = nullptr;
  // What the light's slot held before the map.
  CRenderTargetInterface* m_pSlotBefore = nullptr;
  // The active camera before a point light's faces, put back at the end.
  CCamera* m_pCameraBefore = nullptr;
  // The light's projection before it was fitted.
  CMatrix m_mtxOwnProjection;
  bool m_bProjectionFitted = false;
  float m_fCubeNear = 0.0f;
  float m_fCubeFar = 0.0f;
  // The camera that looks through a point light's faces, and its clip planes before them.
  CCamera* m_pFaceCamera = nullptr;
  float m_fFaceCameraNear = 0.0f;
  float m_fFaceCameraFar = 0.0f;
  bool m_bOnStack = false;
  bool m_bSharedDepthLogged = false;
  bool m_bUnusableLogged = false;
};
