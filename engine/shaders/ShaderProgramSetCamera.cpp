/*
 * Compiles a SETCAMERA line into one mode number, and on each run points the scene at a camera
 * that mode picks. The constructor matches the line's second token against the mode table. Execute
 * restores the scene's own camera for DEFAULT, sends modes from kMeshCubeFirst up to FromMesh and
 * the rest to FromLight. Both take the object's camera from CObjectCamera and place it at the
 * object's position. FromMesh hands the mirror mode to Mirror, which copies the active camera's
 * lens and reflects its view through a plane.
 */
#include "shaders/ShaderProgramSetCamera.h"

#include <cmath>
#include <cstring>

#include "core/EngineLog.h"
#include "core/Tokenizer.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Motion.h"
#include "scene/Scene.h"
#include "shaders/ObjectCamera.h"
#include "shaders/MirrorPlane.h"
#include "shaders/MirrorSurfacePlanes.h"
#include "shaders/Shader.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderPass.h"

namespace {

const char kSource[] = "ShaderProgram";

// Pairs a mode word with the mode stored in m_dwMode; 0 is no mode, so it marks a failed match.
struct ModeWord {
  const char* szWord;
  UINT dwMode;
};

// Tried in this order; the word must begin with the name. CURRENT_LIGHT comes last, as every
// light cube name begins with it.
constexpr ModeWord kModeWords[] = {
    {"DEFAULT", CShaderProgramSetCamera::kDefault},
    {"CURRENT_LIGHT_CUBE_POSITIVE_X", 3},
    {"CURRENT_LIGHT_CUBE_POSITIVE_Y", 4},
    {"CURRENT_LIGHT_CUBE_POSITIVE_Z", 5},
    {"CURRENT_LIGHT_CUBE_NEGATIVE_X", 6},
    {"CURRENT_LIGHT_CUBE_NEGATIVE_Y", 7},
    {"CURRENT_LIGHT_CUBE_NEGATIVE_Z", 8},
    {"CURRENT_MESH_CUBE_POSITIVE_X", 10},
    {"CURRENT_MESH_CUBE_POSITIVE_Y", 11},
    {"CURRENT_MESH_CUBE_POSITIVE_Z", 12},
    {"CURRENT_MESH_CUBE_NEGATIVE_X", 13},
    {"CURRENT_MESH_CUBE_NEGATIVE_Y", 14},
    {"CURRENT_MESH_CUBE_NEGATIVE_Z", 15},
    {"CURRENT_MESH_MIRROR", CShaderProgramSetCamera::kMeshMirror},
    {"CURRENT_LIGHT", CShaderProgramSetCamera::kCurrentLight},
};

}  // namespace

CShaderLine* MakeShaderProgramSetCamera(const ShaderLineArguments& arguments) {
  // With std::nothrow a failed allocation returns null instead of throwing.
  return new (std::nothrow) CShaderProgramSetCamera(arguments);
}

CShaderProgramSetCamera::CShaderProgramSetCamera(const ShaderLineArguments& arguments)
    : m_pPass(arguments.pPass), m_pRenderer(arguments.pRenderer), m_pLog(arguments.pLog) {
  CTokenizer* tokenizer = m_pPass->GetShader()->GetLibrary()->GetTokenizer();
  // Tokens are upper-cased, so the mode words match whatever case the line was written in.
  tokenizer->Tokenize(arguments.szLine, CTokenizer::kCaseUpper);
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "    - Compiling SetCamera: %s", arguments.szLine);
  const char* word = tokenizer->GetToken(1);
  // Only the first match is kept, since m_dwMode stops being 0; matching runs over the entry's
  // length, so CURRENT_LIGHT_CUBE_NEGATIVE_Z takes 8 and CURRENT_LIGHTS still takes 2.
  for (const ModeWord& mode : kModeWords)
    if (m_dwMode == 0 && std::strncmp(word, mode.szWord, std::strlen(mode.szWord)) == 0)
      m_dwMode = mode.dwMode;
  // An unknown word leaves the mode at 0, and the line is refused with error 27 and pSuccess 0.
  if (m_dwMode == 0) {
    m_pPass->ReportError(27, "CShaderProgramSetMaterial::CShaderProgramSetMaterial");
    *arguments.pSuccess = 0;
    return;
  }
  *arguments.pSuccess = 1;
}

UINT CShaderProgramSetCamera::Execute() {
  CScene* scene = m_pPass->GetShader()->GetTargetScene();
  if (scene == nullptr) {
    m_pPass->ReportError(256, "CShaderProgramSetCamera::Execute");
    return 0;
  }
  if (m_dwMode == kDefault) {
    scene->SetActiveCamera(scene->GetActiveCameraNumber());
    return 1;
  }
  // Modes 10 to 16 belong to the current mesh, and 2 to 8 to the current light.
  return m_dwMode >= kMeshCubeFirst ? FromMesh(scene) : FromLight(scene);
}

UINT CShaderProgramSetCamera::FromLight(CScene* scene) {
  auto* light = dynamic_cast<CLight*>(scene->GetCurrentLight());
  if (light == nullptr) {
    // Nothing to place a camera at; stopping the engine would be out of all proportion.
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING! - SetCamera Without Current Light Does Nothing\n");
    return 1;
  }
  CObjectCamera cameras(m_pRenderer, m_pLog);
  CCamera* camera = cameras.ForLight(light);
  // No camera could be made for the light, so the run fails with 0.
  if (camera == nullptr) return 0;
  CVector3 eye;
  light->GetPosition(&eye, 0);
  if (m_dwMode != kCurrentLight) {
    // m_dwMode - kLightCubeFirst gives the face index 0 to 5; NEGATIVE_X, mode 6, gives 3.
    cameras.Place(scene, camera, eye, CObjectCamera::CubeTarget(eye, m_dwMode - kLightCubeFirst),
                  1.0f, 0.0f, 1);
    return 1;
  }
  // The cone envelope's value is read in degrees and turned into radians.
  const float angle = light->GetConeAngleEnvelope(0)->GetValue() * 0.017453292f;
  const float bank = light->GetMotion(light->GetFrame())->GetChannel(MOTION_BANK)->GetValue();
  // The target is the light's local (0,0,1) put through its matrix, and the bank is negated.
  // cos/sin is the cotangent of the cone angle: a 45-degree cone gives 1, the value the cube faces
  // pass.
  cameras.Place(scene, camera, eye, CVector3(0.0f, 0.0f, 1.0f) * *light->GetMatrixPointer(),
                std::cos(angle) / std::sin(angle), -bank, 1);
  return 1;
}

UINT CShaderProgramSetCamera::FromMesh(CScene* scene) {
  auto* mesh = dynamic_cast<CMesh*>(scene->GetCurrentMesh());
  if (mesh == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING! - SetCamera Without Current Mesh Does Nothing\n");
    return 1;
  }
  CObjectCamera cameras(m_pRenderer, m_pLog);
  CCamera* camera = cameras.ForMesh(mesh);
  if (camera == nullptr) return 0;
  if (m_dwMode == kMeshMirror) {
    Mirror(scene, mesh, camera);
    return 1;
  }
  CVector3 eye;
  mesh->GetPosition(&eye, 0);
  cameras.Place(scene, camera, eye, CObjectCamera::CubeTarget(eye, m_dwMode - kMeshCubeFirst),
                1.0f, 0.0f, 1);
  return 1;
}

void CShaderProgramSetCamera::Mirror(CScene* scene, CMesh* mesh, CCamera* camera) {
  CCamera* viewer = scene->GetActiveCameraObject();
  const CVector3 eye = viewer != nullptr ? *viewer->GetPositionVector() : CVector3();
  CMirrorPlane plane;
  // The plane comes from the planes kept with this camera, for this mesh and the viewer's eye, at
  // the shader's run value.
  if (viewer == nullptr || !CMirrorSurfacePlanes::KeptBy(*camera).Find(
                               *mesh, eye, m_pPass->GetShader()->GetRunValue(), &plane)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING! - SetCamera Mirror Without An Active Camera Or A Mirror Plane Does Nothing\n");
    return;
  }
  // The mirror shows what the active camera would see through it, so its camera keeps that
  // camera's lens (a square target then holds the whole view, stretched).
  const CVector3 ahead = eye + *viewer->GetDirectionVector();
  CObjectCamera::Settle(camera);
  const float zoom = viewer->GetZoomEnvelope(0)->GetValue();
  camera->SetScreenSize(viewer->GetXScreenCoordinate(), viewer->GetYScreenCoordinate());
  camera->SetAspect(viewer->GetAspect());
  camera->SetNearClipPlane(viewer->GetNearClipPlane());
  camera->SetFarClipPlane(viewer->GetFarClipPlane());
  camera->GetZoomEnvelope(0)->SetValue(zoom);
  // Reflecting both the eye and a point along the viewer's direction turns the whole view about
  // the plane.
  CVector3 mirroredEye = plane.Reflect(eye), mirroredAhead = plane.Reflect(ahead);
  camera->LookAt(&mirroredEye, &mirroredAhead, 0.0f);
  // Clipping follows LookAt and reads the camera's world-to-camera matrix, so it matches the
  // reflected placement.
  plane.ClipProjection(*camera->GetCurrentWorld2CameraMatrix(), camera->GetProjectionMatrix());
  // The visible lists are emptied and rebuilt for the mirrored camera, so objects seen by its
  // earlier placement do not carry over.
  camera->ClearVisibleLights();
  camera->ClearVisibleMeshes();
  scene->UpdateVisibility(camera, 1);
}
