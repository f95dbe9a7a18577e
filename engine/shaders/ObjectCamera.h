#pragma once
// The camera the shading language places at a light or a mesh to draw the scene from there: made
// in the object's scene the first time and kept on the object, then placed at an eye point
// looking at a target on a screen the size of the current render target, and made the scene's
// active camera.
#include "ZKDXMath.h"
#include "windef.h"

class CCamera;
class CEngineLog;
class CEngineRenderer;
class CLight;
class CMesh;
class CScene;
class CWorldObject;

class CObjectCamera {
 public:
  CObjectCamera(CEngineRenderer* renderer, CEngineLog* log) : m_pRenderer(renderer), m_pLog(log) {}

  // The object's camera, made and attached the first time; null (logged) without memory.
  CCamera* ForLight(CLight* light);
  CCamera* ForMesh(CMesh* mesh);
  // Places `camera` at `eye` looking at `target` with the zoom and bank given, and makes it the
  // scene's active camera. `refresh` 1 rebuilds the visible lists of the camera and the lights
  // for it; 0 only sets the view and projection, leaving the lists as they are.
  void Place(CScene* scene, CCamera* camera, const CVector3& eye, const CVector3& target,
             float zoom, float bank, UINT refresh);
  // Readies a camera that only the shading language places for its first placement.
  static void Settle(CCamera* camera);
  // The point one unit from `eye` along the cube direction (0 +x, 1 +y, 2 +z, 3 -x, 4 -y, 5 -z).
  static CVector3 CubeTarget(const CVector3& eye, UINT direction);

 private:
  CCamera* Make(CWorldObject* object, const char* failure);
  // The screen the camera renders to: the current render target's size, or 512 x 512.
  void ScreenSize(float* width, float* height);

  CEngineRenderer* m_pRenderer;
  CEngineLog* m_pLog;
};
