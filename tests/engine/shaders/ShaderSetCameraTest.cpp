// SETCAMERA: the light's and the mesh's own cameras, made once and kept, placed and sized for the
// current render target, made the scene's active camera, and the scene's camera again with
// DEFAULT.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "ShaderSceneFixture.h"
#include "scene/Camera.h"
#include "scene/Motion.h"
#include "shaders/MirrorSurfacePlanes.h"

namespace {

class ShaderSetCameraTest : public ShaderSceneFixture {
 protected:
  ShaderSetCameraTest() {
    sceneCamera = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(sceneCamera);
    EXPECT_EQ(scene->SetActiveCamera(0), 1u);
  }
  static CCamera* CameraOf(CLight* light) { return dynamic_cast<CCamera*>(light->GetCamera()); }

  // A mesh of one mirroring surface made of `quads`, each four corners clockwise seen from its
  // front, standing where its vertices are.
  // Placed by its motion at `position`, turned by `rotation` (heading, pitch, bank) and stretched
  // by `scale`.
  CMesh* AddMirror(const char* name, const std::vector<std::array<CVector3, 4>>& quads,
                   const CVector3& position = CVector3(), const CVector3& rotation = CVector3(),
                   const CVector3& scale = CVector3(1, 1, 1)) {
    std::vector<CVector3> corners;
    std::vector<WORD> indices;
    for (const auto& quad : quads) {
      const WORD first = static_cast<WORD>(corners.size());
      corners.insert(corners.end(), quad.begin(), quad.end());
      for (WORD i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<WORD>(first + i));
    }
    return AddMirror(name, corners, indices, position, rotation, scale);
  }
  // The same of triangles that share their corners.
  CMesh* AddMirror(const char* name, const std::vector<CVector3>& corners,
                   std::vector<WORD> indices, const CVector3& position = CVector3(),
                   const CVector3& rotation = CVector3(),
                   const CVector3& scale = CVector3(1, 1, 1)) {
    CMesh* mesh = AddMesh(name, 1);
    std::vector<Vertex> vertices(corners.size(), Vertex{});
    for (size_t i = 0; i < corners.size(); ++i) vertices[i].vecPosition = corners[i];
    mesh->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
    CMotion* motion = mesh->GetFirstMotion();
    motion->SetNumberOfChannels(MOTION_CHANNELS);
    const float keys[MOTION_CHANNELS] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                         rotation.z, scale.x,    scale.y,    scale.z};
    for (UINT channel = 0; channel < MOTION_CHANNELS; ++channel)
      motion->GetChannel(channel)->AddKeyData(keys[channel], 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
    mesh->PrepareMatrices(0.0f);
    mesh->GetSurface(0)->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    mesh->GetSurface(0)->SetFlags(SURFACE_FLAG_PLANE_REFLECTION);
    return mesh;
  }

  // Where the mesh's mirror camera stands.
  static CVector3 MirrorEye(CMesh* mesh) {
    CCamera* camera = mesh->GetCamera();
    return camera != nullptr ? CVector3() * *camera->GetCurrentMatrix()
                             : CVector3(NAN, NAN, NAN);
  }
  static void ExpectNear(const CVector3& actual, const CVector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }

  CCamera* sceneCamera;
};

TEST_F(ShaderSetCameraTest, ModeWordsCompileByPrefixInTheirOrder) {
  struct Case {
    const char* word;
    UINT mode;
  };
  const Case cases[] = {
      {"DEFAULT", 1},
      {"DEFAULTS", 1},
      {"CURRENT_LIGHT", 2},
      {"CURRENT_LIGHTS", 2},
      {"CURRENT_LIGHT_CUBE_POSITIVE_X", 3},
      {"CURRENT_LIGHT_CUBE_NEGATIVE_Z", 8},
      {"CURRENT_MESH_CUBE_POSITIVE_X", 10},
      {"CURRENT_MESH_CUBE_NEGATIVE_Y", 14},
      {"CURRENT_MESH_CUBE_NEGATIVE_Z", 15},
      {"CURRENT_MESH_MIRROR", 16},
      {"CURRENT_LIGHT_CUBE", 2},  // no face: the plain light mode
      {"CURRENT_MESH", 0},
      {"CAMERA", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Reset();
    CShader* shader = CompileTechnique(Pass("P", std::string("SETCAMERA ") + c.word + "\n"));
    if (c.mode == 0) {
      EXPECT_EQ(shader, nullptr);
      EXPECT_EQ(Errors().rfind(Reported(27, "CShaderProgramSetMaterial::CShaderProgramSetMaterial"), 0),
                0u)
          << Errors();
      continue;
    }
    ASSERT_NE(shader, nullptr) << Errors();
    auto* line = dynamic_cast<CShaderProgramSetCamera*>(shader->GetPass(0)->GetLine(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetMode(), c.mode);
    EXPECT_NE(Infos().find(std::string("    - Compiling SetCamera: SETCAMERA ") + c.word + "\n"),
              std::string::npos);
  }
}

TEST_F(ShaderSetCameraTest, ALightCameraLooksAlongTheLightWithItsConeAsZoom) {
  struct Case {
    float coneDegrees;
    float zoom;
  };
  for (const Case& c : {Case{45.0f, 1.0f}, Case{30.0f, 1.7320508f}}) {
    SCOPED_TRACE(c.coneDegrees);
    CLight* spot = AddLight("spot", LIGHT_SPOT);
    spot->GetConeAngleEnvelope(0)->SetValue(c.coneDegrees);
    SceneShader(Pass("P", "FOREACH SPOTLIGHT\nSETCAMERA CURRENT_LIGHT\nENDFOR\n"),
                "spot" + std::to_string(int(c.coneDegrees)) + ".ssh");
    RunScene();
    CCamera* camera = CameraOf(spot);
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->GetZoomEnvelope(0)->GetValue(), c.zoom, 1e-5f);
    // No render target: a 512 x 512 screen.
    EXPECT_EQ(camera->GetXScreenCoordinate(), 512.0f);
    EXPECT_EQ(camera->GetYScreenCoordinate(), 512.0f);
    EXPECT_EQ(scene->GetActiveCameraObject(), camera);
    EXPECT_EQ(scene->GetActiveCameraNumber(), 0u);
    spot->ReleaseReference();
  }
}

TEST_F(ShaderSetCameraTest, CubeFacesReuseOneCameraPerLightAndDefaultBringsTheSceneCameraBack) {
  CLight* first = AddLight("first", LIGHT_POINT);
  CLight* second = AddLight("second", LIGHT_POINT);
  AddLight("sun", LIGHT_DISTANT);
  std::string faces;
  for (const char* face : {"POSITIVE_X", "POSITIVE_Y", "POSITIVE_Z", "NEGATIVE_X", "NEGATIVE_Y",
                           "NEGATIVE_Z"})
    faces += std::string("SETCAMERA CURRENT_LIGHT_CUBE_") + face + "\nRENDER FACE\n";
  SceneShader(Pass("P", "FOREACH POINTLIGHT\n" + faces + "ENDFOR\n") +
              Pass("BACK", "SETCAMERA DEFAULT\n"));
  CCamera* cameras[2] = {};
  RunScene();
  cameras[0] = CameraOf(first);
  cameras[1] = CameraOf(second);
  ASSERT_TRUE(cameras[0] && cameras[1]);
  EXPECT_NE(cameras[0], cameras[1]);
  EXPECT_EQ(Runs().size(), 12u);
  EXPECT_EQ(CameraOf(dynamic_cast<CLight*>(scene->GetLightObject(2))), nullptr);  // the sun
  for (CCamera* camera : cameras) EXPECT_EQ(camera->GetZoomEnvelope(0)->GetValue(), 1.0f);
  // The BACK pass ran last: the scene's own camera is active again.
  EXPECT_EQ(scene->GetActiveCameraObject(), sceneCamera);

  // A second frame places the same cameras again.
  RunScene();
  EXPECT_EQ(CameraOf(first), cameras[0]);
  EXPECT_EQ(CameraOf(second), cameras[1]);
}

// The passes drawn through a light's camera ask for its view at their own frame; the camera,
// which follows no motion of its own, keeps the placement the command gave it, frame after frame.
TEST_F(ShaderSetCameraTest, ALightCameraKeepsItsPlacementWhenAskedAtAFrame) {
  CLight* lamp = AddLight("lamp", LIGHT_POINT);
  lamp->SetPosition(CVector3(1.0f, 2.0f, 3.0f));
  lamp->PrepareMatrices(0.0f);
  lamp->UpdateHierarchy(0.0f);
  SceneShader(Pass("P", "FOREACH POINTLIGHT\nSETCAMERA CURRENT_LIGHT_CUBE_POSITIVE_Z\nENDFOR\n"));
  for (float frame : {0.0f, 5.0f}) {
    RunScene();
    CCamera* camera = CameraOf(lamp);
    ASSERT_NE(camera, nullptr);
    const CMatrix view = *camera->GetWorld2CameraMatrix(frame);
    // The lamp sits at the eye, a point ahead of it along +z straight ahead.
    const CVector3 eye = CVector3(1.0f, 2.0f, 3.0f) * view;
    const CVector3 ahead = CVector3(1.0f, 2.0f, 7.0f) * view;
    EXPECT_NEAR(eye.Length(), 0.0f, 1e-4f) << frame;
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f) << frame;
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f) << frame;
    EXPECT_NEAR(ahead.z, 4.0f, 1e-4f) << frame;
  }
}

TEST_F(ShaderSetCameraTest, AMeshCameraLooksFromTheMeshAlongTheCubeAxis) {
  CMesh* mesh = AddMesh("ball");
  SceneShader(Pass("P", "FOREACH MESH\nSETCAMERA CURRENT_MESH_CUBE_NEGATIVE_Y\nENDFOR\n"));
  RunScene();
  CCamera* camera = mesh->GetCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(scene->GetActiveCameraObject(), camera);
  EXPECT_EQ(camera->GetZoomEnvelope(0)->GetValue(), 1.0f);
  // A square screen and a lens of 90 degrees each way, whatever the game's screen: the six faces
  // of a cube meet.
  const CMatrix& projection = *camera->GetProjectionMatrix();
  EXPECT_FLOAT_EQ(projection._11, 1.0f);
  EXPECT_FLOAT_EQ(projection._22, 1.0f);
}

// A floor quad at y = -1 under the scene's camera at (0, 2, 0) looking at (0, 0, 4): the floor's
// mirror camera stands at (0, -4, 0) looking at (0, -2, 4) with the camera's lens, and the floor
// is its near plane, so that nothing below the floor hides what the floor mirrors.
TEST_F(ShaderSetCameraTest, AMirrorCameraIsTheActiveCameraReflectedInTheMeshsPlane) {
  CVector3 eye(0.0f, 2.0f, 0.0f), target(0.0f, 0.0f, 4.0f);
  sceneCamera->SetScreenCoordinates(640.0f, 480.0f);
  sceneCamera->GetZoomEnvelope(0)->SetValue(2.0f);
  sceneCamera->LookAt(&eye, &target, 0.0f);
  // Clockwise seen from above: its front faces up.
  CMesh* floor = AddMirror("floor", {{CVector3(-5, -1, -5), CVector3(-5, -1, 15),
                                      CVector3(5, -1, 15), CVector3(5, -1, -5)}});
  SceneShader(Pass("P", "FOREACH MESH\nSETCAMERA CURRENT_MESH_MIRROR\nENDFOR\n"));
  RunScene();
  CCamera* mirror = floor->GetCamera();
  ASSERT_NE(mirror, nullptr) << Errors();
  EXPECT_EQ(scene->GetActiveCameraObject(), mirror);
  const CVector3 at = CVector3() * *mirror->GetCurrentMatrix();
  EXPECT_NEAR(at.x, 0.0f, 1e-5f);
  EXPECT_NEAR(at.y, -4.0f, 1e-5f);
  EXPECT_NEAR(at.z, 0.0f, 1e-5f);
  const CVector3& along = *mirror->GetDirectionVector();
  EXPECT_NEAR(along.y / along.z, 0.5f, 1e-5f);
  EXPECT_EQ(mirror->GetZoomEnvelope(0)->GetValue(), 2.0f);
  EXPECT_EQ(mirror->GetAspect(), sceneCamera->GetAspect());
  const CMatrix view = *mirror->GetWorld2CameraMatrix(mirror->GetFrame());
  const CMatrix clip = view * *mirror->GetProjectionMatrix();
  const CVector4 above = CVector4(0.0f, 0.0f, 4.0f, 1.0f) * clip;
  const CVector4 below = CVector4(0.0f, -2.0f, 4.0f, 1.0f) * clip;
  EXPECT_GE(above.z / above.w, 0.0f);
  EXPECT_LE(above.z / above.w, 1.0f);
  EXPECT_LT(below.z, 0.0f);
}

// A mirroring slab under a camera looking down at it from above and in front: the slab mirrors
// in its top, which shows the camera more of itself than its front edge does; looked at from
// straight ahead it mirrors in its front.
TEST_F(ShaderSetCameraTest, AMirrorOfManyFacesTakesThePlaneThatShowsTheCameraTheMost) {
  CMesh* slab = AddMirror(
      "slab",
      {// the top, y = 0, and the front edge, z = 0
       {CVector3(-2, 0, 0), CVector3(-2, 0, 6), CVector3(2, 0, 6), CVector3(2, 0, 0)},
       {CVector3(-2, -0.2f, 0), CVector3(-2, 0, 0), CVector3(2, 0, 0), CVector3(2, -0.2f, 0)}});
  SceneShader(Pass("P", "FOREACH MESH\nSETCAMERA CURRENT_MESH_MIRROR\nENDFOR\n"));
  struct Case {
    CVector3 eye, target, mirrored;
  };
  const Case cases[] = {{{0, 3, -2}, {0, 0, 3}, {0, -3, -2}},
                        {{0, -0.1f, -4}, {0, -0.1f, 0}, {0, -0.1f, 4}}};
  for (const Case& c : cases) {
    CVector3 eye = c.eye, target = c.target;
    sceneCamera->LookAt(&eye, &target, 0.0f);
    ASSERT_EQ(scene->SetActiveCamera(0), 1u);
    RunScene();
    ASSERT_NE(slab->GetCamera(), nullptr) << Errors();
    const CVector3 at = CVector3() * *slab->GetCamera()->GetCurrentMatrix();
    EXPECT_NEAR(at.x, c.mirrored.x, 1e-4f);
    EXPECT_NEAR(at.y, c.mirrored.y, 1e-4f);
    EXPECT_NEAR(at.z, c.mirrored.z, 1e-4f);
  }
}

// A mirror whose triangles change between frames mirrors in their new plane, whichever way they
// changed: other indices, new vertices, or vertices moved where they lie.
TEST_F(ShaderSetCameraTest, AMirrorFollowsItsTrianglesWhenTheyChange) {
  CVector3 eye(0.0f, 2.0f, 0.0f), target(0.0f, 0.0f, 4.0f);
  sceneCamera->LookAt(&eye, &target, 0.0f);
  // Two floors facing up, at y = -1 (vertices 0 to 3) and y = -3 (4 to 7).
  CMesh* floor = AddMirror("floors", {{CVector3(-5, -1, -5), CVector3(-5, -1, 15),
                                       CVector3(5, -1, 15), CVector3(5, -1, -5)},
                                      {CVector3(-5, -3, -5), CVector3(-5, -3, 15),
                                       CVector3(5, -3, 15), CVector3(5, -3, -5)}});
  WORD upper[] = {0, 1, 2, 0, 2, 3}, lower[] = {4, 5, 6, 4, 6, 7};
  CSurfaceInterface* surface = floor->GetSurface(0);
  surface->SetIndices(6, upper);
  SceneShader(Pass("P", "FOREACH MESH\nSETCAMERA CURRENT_MESH_MIRROR\nENDFOR\n"));
  // A frame: the mirror seen from the scene's camera, not from the mirror's camera of the last.
  const auto frame = [&] {
    ASSERT_EQ(scene->SetActiveCamera(0), 1u);
    RunScene();
  };
  frame();
  ExpectNear(MirrorEye(floor), CVector3(0.0f, -4.0f, 0.0f));

  surface->SetIndices(6, lower);
  frame();
  ExpectNear(MirrorEye(floor), CVector3(0.0f, -8.0f, 0.0f));

  std::vector<Vertex> vertices(floor->GetVertices(), floor->GetVertices() + 8);
  for (int i = 4; i < 8; ++i) vertices[i].vecPosition.y = -2.0f;
  floor->SetVertices(8, vertices.data(), 0);
  frame();
  ExpectNear(MirrorEye(floor), CVector3(0.0f, -6.0f, 0.0f));

  for (int i = 4; i < 8; ++i) floor->GetVertices()[i].vecPosition.y = -1.5f;
  frame();
  ExpectNear(MirrorEye(floor), CVector3(0.0f, -5.0f, 0.0f));
}

// Terraces rippled a vertex at a time, up and down between their levels and now and then aside:
// the planes a mirror's camera keeps from frame to frame, filed again only where vertices moved,
// find the plane that planes gathered anew from the mesh as it stands find, from eyes on both
// sides, through planes emptied, planes that lose the triangle they began with, and the
// gatherings anew that the moves bring about.
TEST_F(ShaderSetCameraTest, AMirrorKeptWhileItRipplesFindsWhatAFreshLookFinds) {
  constexpr int kQuads = 8;
  std::mt19937 random(143);
  const float levels[] = {0.0f, 0.5f, 1.0f};
  std::vector<CVector3> corners;
  for (int row = 0; row <= kQuads; ++row)
    for (int column = 0; column <= kQuads; ++column)
      corners.emplace_back(static_cast<float>(column), static_cast<float>(row),
                           levels[random() % 3]);
  std::vector<WORD> indices;
  const auto at = [](int row, int column) {
    return static_cast<WORD>(row * (kQuads + 1) + column);
  };
  for (int row = 0; row < kQuads; ++row)
    for (int column = 0; column < kQuads; ++column) {
      const WORD quad[4] = {at(row, column), at(row + 1, column), at(row + 1, column + 1),
                            at(row, column + 1)};
      for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(quad[i]);
    }
  CMesh* terraces = AddMirror("terraces", corners, indices);
  const CVector3 eyes[] = {{2.3f, 6.1f, -5.0f}, {7.7f, 1.2f, -3.0f}, {3.1f, 3.9f, 6.0f}};
  CMirrorSurfacePlanes kept;
  for (int frame = 0; frame < 800; ++frame) {
    Vertex* moved = terraces->GetVertex(random() % static_cast<UINT>(corners.size()));
    moved->vecPosition.z = levels[random() % 3];
    if (frame % 7 == 0) moved->vecPosition.x += random() % 2 ? 0.25f : -0.25f;
    for (const CVector3& eye : eyes) {
      CMirrorPlane keptPlane, freshPlane;
      const bool found = kept.Find(*terraces, eye, 0.0f, &keptPlane);
      ASSERT_EQ(found, CMirrorSurfacePlanes().Find(*terraces, eye, 0.0f, &freshPlane)) << frame;
      if (!found) continue;
      const CVector3 normal = keptPlane.GetNormal(), fresh = freshPlane.GetNormal();
      EXPECT_NEAR(normal.x, fresh.x, 1e-5f) << frame;
      EXPECT_NEAR(normal.y, fresh.y, 1e-5f) << frame;
      EXPECT_NEAR(normal.z, fresh.z, 1e-5f) << frame;
      EXPECT_NEAR(keptPlane.Distance(eye), freshPlane.Distance(eye), 1e-4f) << frame;
    }
  }
}

// A floor quad laid out around its own origin and placed by its motion mirrors in the plane it
// is placed in; placed mirrored, it turns its back to the camera above and mirrors nothing.
TEST_F(ShaderSetCameraTest, AMirrorMirrorsInThePlaneItsMotionPlacesItIn) {
  struct Case {
    const char* name;
    CVector3 position, rotation, scale;
    bool mirrors;
    CVector3 eye;  // of the mirror camera
  };
  const float quarter = 1.5707963f;
  const Case cases[] = {
      {"moved down", {0, -1, 0}, {0, 0, 0}, {1, 1, 1}, true, {0, -4, 0}},
      {"turned about its normal and stretched", {0, -1, 0}, {0.7f, 0, 0}, {3, 0.5f, 2}, true,
       {0, -4, 0}},
      // Pitched up into a wall at z = 4 facing the camera.
      {"stood up", {0, 0, 4}, {0, -quarter, 0}, {1, 1, 1}, true, {0, 2, 8}},
      {"mirrored", {0, -1, 0}, {0, 0, 0}, {-1, 1, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    CVector3 eye(0.0f, 2.0f, 0.0f), target(0.0f, 0.0f, 4.0f);
    sceneCamera->LookAt(&eye, &target, 0.0f);
    ASSERT_EQ(scene->SetActiveCamera(0), 1u);
    CMesh* floor = AddMirror(c.name,
                             {{CVector3(-5, 0, -5), CVector3(-5, 0, 15), CVector3(5, 0, 15),
                               CVector3(5, 0, -5)}},
                             c.position, c.rotation, c.scale);
    SceneShader(Pass("P", "FOREACH MESH\nSETCAMERA CURRENT_MESH_MIRROR\nENDFOR\n"));
    RunScene();
    if (c.mirrors)
      ExpectNear(MirrorEye(floor), c.eye);
    else
      EXPECT_NE(Errors().find("WARNING! - SetCamera Mirror Without An Active Camera Or A Mirror "
                              "Plane Does Nothing\n"),
                std::string::npos)
          << Errors();
    floor->ReleaseReference();
  }
}

TEST_F(ShaderSetCameraTest, ALightModeWithoutALightAndAMeshModeWithoutAMeshDoNothing) {
  SceneShader(Pass("P", "SETCAMERA CURRENT_LIGHT\nSETCAMERA CURRENT_MESH_CUBE_POSITIVE_Z\n"
                        "RENDER AFTER\n"));
  RunScene();
  EXPECT_EQ(Runs(), (Texts{"AFTER - - -"}));
  EXPECT_EQ(Errors(),
            "WARNING! - SetCamera Without Current Light Does Nothing\n"
            "WARNING! - SetCamera Without Current Mesh Does Nothing\n");
  EXPECT_EQ(scene->GetActiveCameraObject(), sceneCamera);
}

TEST_F(ShaderSetCameraTest, TheCamerasGoWithTheirLightOrMesh) {
  CLight* lamp = AddLight("lamp", LIGHT_POINT);
  AddLight("bulb", LIGHT_POINT);
  AddMesh("ball");
  SceneShader(Pass("P", "FOREACH POINTLIGHT\nSETCAMERA CURRENT_LIGHT_CUBE_POSITIVE_X\nENDFOR\n"
                        "FOREACH MESH\nSETCAMERA CURRENT_MESH_CUBE_POSITIVE_X\nENDFOR\n"
                        "FOREACH POINTLIGHT\nSETCAMERA CURRENT_LIGHT_CUBE_POSITIVE_X\nENDFOR\n"));
  RunScene();
  // The last camera placed is the bulb's, the active one; releasing the lamp leaves it.
  CCamera* bulbCamera = scene->GetActiveCameraObject();
  ASSERT_NE(bulbCamera, nullptr);
  log.entries.clear();
  lamp->ReleaseReference();
  EXPECT_EQ(scene->GetActiveCameraObject(), bulbCamera);
  EXPECT_NE(Infos().find("- (CCamera) Releasing\n"), std::string::npos);

  // Releasing the active camera's light leaves the scene without an active camera, not with a
  // freed one.
  scene->GetLightObject(0)->ReleaseReference();
  EXPECT_EQ(scene->GetActiveCameraObject(), nullptr);

  log.entries.clear();
  scene->Release();
  scene = nullptr;
  size_t released = 0;
  for (size_t at = Infos().find("- (CCamera) Releasing\n"); at != std::string::npos;
       at = Infos().find("- (CCamera) Releasing\n", at + 1))
    ++released;
  EXPECT_EQ(released, 2u);  // the scene's own and the mesh's
}

}  // namespace
