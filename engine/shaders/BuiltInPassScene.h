#pragma once
// What the built-in passes read and draw of one scene: its active camera and the camera's
// visible meshes and lights, each light's values and the meshes and shadow volumes it reaches,
// the scene's current light and sprites, the drawing of one mesh pass, and a light's shadow
// map. Meshes and lights are opaque handles that only the scene they came from reads.
#include "ZKDXMath.h"
#include "d3d9.h"
#include "windef.h"

class CBuiltInPassScene {
 public:
  using Object = void*;

  virtual const char* GetName() = 0;
  virtual bool HasActiveCamera() = 0;
  // Makes the active camera active again, which rebuilds its visible lists and its lights'.
  virtual void SetCamera() = 0;
  virtual CVector3 GetCameraPosition() = 0;
  virtual UINT GetNumberOfVisibleMeshes() = 0;
  virtual Object GetVisibleMesh(UINT index) = 0;
  virtual UINT GetNumberOfVisibleLights() = 0;
  virtual Object GetVisibleLight(UINT index) = 0;

  virtual WORD GetLightType(Object light) = 0;
  virtual D3DLIGHT9 GetLightProperties(Object light) = 0;
  // (0, 0, 1) turned by the light's rotation; zero for a point light.
  virtual CVector3 GetLightDirection(Object light) = 0;
  virtual CVector3 GetLightPosition(Object light) = 0;
  virtual UINT GetNumberOfLitMeshes(Object light) = 0;
  virtual Object GetLitMesh(Object light, UINT index) = 0;
  virtual UINT GetNumberOfShadowVolumes(Object light) = 0;
  virtual Object GetShadowVolume(Object light, UINT index) = 0;
  virtual void SetCurrentLight(Object light) = 0;

  // Whether a CALL of a mesh pass is running this mesh's passes already.
  virtual UINT IsNestedMesh(Object mesh) = 0;
  virtual void RenderMesh(Object mesh, const char* passName, UINT passKind) = 0;
  // A shadow map for the light, parked where the light's values find it: the number of faces
  // to draw (1 square, 6 cube), or 0 when the light gets none this time.
  virtual UINT TakeShadowMap(Object light) = 0;
  // Makes face `face` of the light's map the render target, cleared to the farthest depth and
  // seen from the light; false when it cannot be drawn to.
  virtual bool BeginShadowMapFace(Object light, UINT face) = 0;
  // Back to the render target and camera from before the map's faces.
  virtual void EndShadowMapFaces(Object light) = 0;
  // The light's map goes back to the render-target bank.
  virtual void GiveBackShadowMap(Object light) = 0;
  virtual UINT GetNumberOfSprites() = 0;
  // Draws the sprite of the slot at the scene's current frame; an empty slot draws nothing.
  virtual void DrawSprite(UINT index) = 0;

 protected:
  ~CBuiltInPassScene() = default;
};
