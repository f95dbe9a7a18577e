// Building a scene from the LightWave reader's records: the creators append in reading order,
// UpdateScene takes the scene record's settings and builds the per-kind tables from the list;
// and a mesh filled from an imported object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EdgedFaces.h"
#include "EngineContextScope.h"
#include "FakeLightWaveLoader.h"
#include "FakeMeshShaderLibrary.h"
#include "FakeMeshSpatial.h"
#include "FakeMeshVertexBuffer.h"
#include "FakeSurfaceBanks.h"
#include "ProcessExitCatcher.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "TestScene.h"
#include "scene/LWOImportBuffer.h"
#include "scene/LWSCameraBuffer.h"
#include "scene/LWSLightBuffer.h"
#include "scene/LWSNullBuffer.h"
#include "scene/LWSSceneBuffer.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"
#include "spatial/MeshShadowVolume.h"
#include "spatial/MeshSpatialServices.h"

namespace {

class SceneImportTest : public ::testing::Test {
 protected:
  // The scene has no renderer. The body then installs the fakes and the log into the context's
  // ports, which the scene's creators and UpdateScene use.
  SceneImportTest() : scene(new TestScene(nullptr, &log)) {
    context->ports.meshSpatial.Set(&spatial);
    context->ports.surfaceFactory.Set(&surfaces);
    context->pLog = &log;
    context->ports.lightWave.Set(&lightWave);
    // Both buffers start from their defaults, so a test sets only the fields it checks.
    record.Reset();
    object->Reset();
  }
  // The scene is freed through Release, not deleted directly.
  ~SceneImportTest() override { scene->Release(); }

  // A named object of `points` points in a row and one triangle over the first three.
  void FillObject(const char* name, UINT points) {
    object->Reset();
    CopyName(object->fileName, name);
    ASSERT_TRUE(object->AllocatePoints(points));
    for (UINT i = 0; i < points; ++i) {
      object->points[i].position = {static_cast<float>(i), 0, 0};
      object->points[i].normal = {0, 1, 0};
      object->points[i].uv[0] = {0.25f, 0.5f, 0, 0, 0};
      object->points[i].uv[1] = {0.75f, 1.0f, 0, 0, 0};
    }
    object->faceCount = 1;
    object->faces[0].v[0] = 0;
    object->faces[0].v[1] = 1;
    object->faces[0].v[2] = 2;
    object->faces[0].normal = {0, 0, 1};
  }

  // The object over the triangles, with the edges the import's processing makes of them.
  void FillEdged(const char* name, const std::vector<CVector3>& corners,
                 const std::vector<Triangle>& triangles) {
    // Starts from the plain object, then replaces its positions and its single face with the given
    // triangles.
    FillObject(name, static_cast<UINT>(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) object->points[i].position = corners[i];
    // Computes shared edges for the triangles. Each face below takes its three edge indices from
    // this result, in corner order.
    EdgedFaces built = FacesWithEdges(triangles, &log);
    object->faceCount = static_cast<UINT>(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
      LWOFace& face = object->faces[i];
      const WORD edges[3] = {built.faces[i].wEdge1, built.faces[i].wEdge2, built.faces[i].wEdge3};
      for (int k = 0; k < 3; ++k) {
        face.v[k] = triangles[i][k];
        face.edgeIndex[k] = edges[k];
      }
      face.normal = {0, 0, 1};
    }
    // The edge array is moved into the object, so built no longer holds it.
    object->edges = std::move(built.edges);
    object->edgeCount = built.edgeCount;
  }

  // Walks the scene's linked list of world objects from the first one, collecting names in list
  // order.
  std::vector<std::string> ObjectNames() {
    std::vector<std::string> names;
    for (CWorldObject* object = scene->GetFirstWorldObject(); object != nullptr;
         object = object->GetNext())
      names.emplace_back(object->GetWorldObjectName());
    return names;
  }

  EngineContextScope context;
  CRecordingEngineLog log;
  FakeMeshSpatial spatial;
  FakeLightWaveLoader lightWave;
  CSurfaceFactory surfaces;
  TestScene* scene;
  LWSSceneBuffer record;
  std::unique_ptr<LWOImportBuffer> object = std::make_unique<LWOImportBuffer>();
};

TEST_F(SceneImportTest, ObjectsJoinInReadingOrderAndTheTablesFollowTheList) {
  LWSNullBuffer null;
  LWSLightBuffer light;
  LWSCameraBuffer camera;
  null.Reset();
  light.Reset();
  camera.Reset();

  // The expected list further down shows this null keeps only "pivot" from the name.
  CopyName(null.name, "Pivot;Spin()");
  // The null is created before its parent mesh exists. The link is resolved only in UpdateScene,
  // once every object is in the list.
  null.parentType = 1;  // meshes and nulls, in list order: 1 is the mesh "first"
  null.parentIndex = 1;
  ASSERT_EQ(scene->CreateSceneNull(null), 1u);
  FillObject("first", 3);
  ASSERT_EQ(scene->CreateSceneMesh(*object), 1u);
  CopyName(light.name, "sun");
  ASSERT_EQ(scene->CreateSceneLight(light), 1u);
  camera.zoomFactor.value = 2.0f;
  ASSERT_EQ(scene->CreateSceneCamera(camera), 1u);
  FillObject("second", 4);
  ASSERT_EQ(scene->CreateSceneMesh(*object), 1u);

  // The record counts nothing right: the tables still hold what the list holds.
  record.lightCount = 5;
  ASSERT_EQ(scene->UpdateScene(record), 1u);

  // The list keeps creation order. The camera was given no name and appears as "Camera".
  EXPECT_EQ(ObjectNames(),
            (std::vector<std::string>{"pivot", "first", "sun", "Camera", "second"}));
  ASSERT_EQ(scene->GetNumberOfMeshes(), 2u);
  EXPECT_STREQ(scene->GetMesh(0)->GetName(), "first");
  EXPECT_STREQ(scene->GetMesh(1)->GetName(), "second");
  EXPECT_EQ(scene->GetNumberOfLights(), 1u);
  EXPECT_EQ(scene->GetNumberOfCameras(), 1u);
  EXPECT_EQ(scene->GetNumberOfNullObjects(), 1u);
  EXPECT_EQ(scene->GetNull(0)->GetScene(), scene);
  EXPECT_EQ(scene->GetCamera(0)->GetScene(), scene);
  // The scene's only camera becomes the active one.
  EXPECT_EQ(scene->GetActiveCamera(), scene->GetCamera(0));
  EXPECT_FLOAT_EQ(scene->GetCamera(0)->GetZoomEnvelope(0)->GetValue(), 2.0f);
  // Parent index 1 resolves to the first mesh, because the null itself holds index 0 in that list.
  EXPECT_EQ(scene->GetNullObject(0)->GetParent(), scene->GetMeshObject(0));
  EXPECT_NE(log.TextAt(CEngineLog::kLevelInfo).find("- Applying NullObjects Scripts...\n"),
            std::string::npos);
}

TEST_F(SceneImportTest, ALinkThatDoesNotResolveEndsTheEngine) {
  // Here a process exit throws ProcessExited, and message boxes are recorded for inspection.
  ProcessExitCatcher exits;
  context->dwInitialized = 0;
  LWSNullBuffer null;
  null.Reset();
  CopyName(null.name, "orphan");
  null.parentType = 1;
  // Index 9 points past the only object in the scene, so the link cannot resolve.
  null.parentIndex = 9;
  ASSERT_EQ(scene->CreateSceneNull(null), 1u);
  CopyName(record.name, "broken.lws");
  try {
    scene->UpdateScene(record);
    // Reaching this line means UpdateScene returned instead of ending the engine.
    FAIL() << "returned";
  } catch (const ProcessExited& exit) {
    EXPECT_EQ(exit.code, 1u);
  }
  ASSERT_FALSE(exits.Boxes().empty());
  // The message box names the scene record's file.
  EXPECT_EQ(exits.Boxes().back().text, "Can't Built Hierarchy: broken.lws");
}

TEST_F(SceneImportTest, UpdateSceneTakesTheRecordsSettings) {
  CopyName(record.name, "level.lws");
  CopyName(record.directory, "levels/");
  record.ambientColor[0] = 1.0f;
  record.ambientColor[1] = 0.5f;
  record.ambientColor[2] = 2.0f;  // out of range: held to a byte
  record.previewFirstFrame = 2;
  record.previewLastFrame = 90;
  record.previewFrameStep = 3;
  record.ambientIntensity.value = 0.75f;
  record.fogType = 3;
  record.fogMinDistance = 10.0f;
  record.fogMaxDistance = 20.0f;
  record.fogColor = 0x00FF7F00;
  record.backdropColor = 0x00102030;
  record.framesPerSecond = 25.0f;

  FillObject("only", 3);
  ASSERT_EQ(scene->CreateSceneMesh(*object), 1u);
  ASSERT_EQ(scene->UpdateScene(record), 1u);

  EXPECT_STREQ(scene->GetName(), "level.lws");
  EXPECT_STREQ(scene->GetDirectory(), "levels/");
  EXPECT_EQ(scene->GetColor()->cRed, 255);
  // Each channel is scaled to a byte: 1.0 gives 255, 0.5 gives 127 (127.5 truncated), and 2.0 is
  // held at 255.
  EXPECT_EQ(scene->GetColor()->cGreen, 127);
  EXPECT_EQ(scene->GetColor()->cBlue, 255);
  EXPECT_EQ(scene->GetFirstFrame(), 2u);
  EXPECT_EQ(scene->GetLastFrame(), 90u);
  EXPECT_EQ(scene->GetFrameStep(), 3u);
  EXPECT_FLOAT_EQ(scene->GetAmbLightIntensityEnvelope()->GetValue(), 0.75f);
  EXPECT_EQ(scene->GetFogType(), 3u);
  EXPECT_FLOAT_EQ(scene->GetMinimumFogDistance(), 10.0f);
  EXPECT_FLOAT_EQ(scene->GetMaximumFogDistance(), 20.0f);
  EXPECT_EQ(scene->GetFogColor(), 0x00FF7F00u);
  EXPECT_EQ(scene->GetBackgroundColor(), 0x00102030u);
  EXPECT_FLOAT_EQ(scene->GetFramesPerSecond(), 25.0f);

  // One mesh, no camera: the mesh is the first object and SetActiveCamera(0) still runs.
  EXPECT_EQ(scene->GetWorldObjects(), scene->GetMesh(0));
  EXPECT_EQ(scene->GetNumberOfMeshes(), 1u);
  EXPECT_EQ(scene->GetActiveCamera(), nullptr);
  EXPECT_NE(log.TextAt(CEngineLog::kLevelError).find("Trying To Set A NonExisting Camera (0)"),
            std::string::npos);
  const std::string info = log.TextAt(CEngineLog::kLevelInfo);
  EXPECT_NE(info.find("- Updating Scene - level.lws\n"), std::string::npos);
  EXPECT_NE(info.find("  - Scene Updated\n"), std::string::npos);
}

TEST_F(SceneImportTest, AMeshFilledFromAnObjectTakesItsGeometry) {
  FillObject("crate", 4);
  // Corner k's edge index becomes wEdgeN with N = k + 1, so this 7 is read back as wEdge2.
  object->faces[0].edgeIndex[1] = 7;
  object->faces[0].normal = {0, 0, 0};  // reported, kept
  object->pivotPosition = {1, 2, 3};
  object->shadowOptions = 0x0006;
  object->seenByRays = 1;
  object->dissolve.value = 0.5f;

  // Built without a renderer or scene, so only the imported data itself is checked.
  CMesh mesh(nullptr, &log, nullptr, 0);
  ASSERT_EQ(mesh.UpdateFromImportedData(*object), 1u);

  EXPECT_STREQ(mesh.GetName(), "crate");
  ASSERT_EQ(mesh.GetNumberOfVertices(), 4u);
  ASSERT_EQ(mesh.GetNumberOfFaces(), 1u);
  // FillObject sets no edges, so the mesh has none.
  EXPECT_EQ(mesh.GetNumberOfEdges(), 0u);
  const Vertex* vertex = mesh.GetVertex(3);
  EXPECT_EQ(vertex->vecPosition, CVector3(3, 0, 0));
  EXPECT_EQ(vertex->vecNormal, CVector3(0, 1, 0));
  EXPECT_FLOAT_EQ(vertex->fTU[0], 0.25f);
  EXPECT_FLOAT_EQ(vertex->fTV[0], 0.5f);
  EXPECT_FLOAT_EQ(vertex->fTU[1], 0.75f);
  EXPECT_FLOAT_EQ(vertex->fTV[1], 1.0f);
  // With no bones, every vertex gets four unused bone slots: index 0xFFFF and weight 0.
  for (UINT i = 0; i < mesh.GetNumberOfVertices(); ++i)
    for (UINT k = 0; k < 4; ++k) {
      EXPECT_EQ(mesh.GetVertex(i)->wBonesIndices[k], 0xFFFF);
      EXPECT_EQ(mesh.GetVertex(i)->fWeights[k], 0.0f);
    }
  const Face* face = mesh.GetFace(0);
  // The third index comes from the face's third corner, which is point 2.
  EXPECT_EQ(face->wIndex3, 2);
  EXPECT_EQ(face->wEdge2, 7);
  EXPECT_EQ(face->wFaceIndex, 0);
  EXPECT_EQ(*mesh.GetPivot(), CVector3(1, 2, 3));
  // The object's shadow options become the mesh flags unchanged.
  EXPECT_EQ(mesh.GetFlags(), 0x0006);
  EXPECT_EQ(mesh.GetVisibleByRays(), 1u);
  // Visibility to rays is set; visibility to cameras was not set and stays 0.
  EXPECT_EQ(mesh.GetVisibleByCameras(), 0u);
  EXPECT_FLOAT_EQ(mesh.GetEnvDissolve()->GetValue(), 0.5f);
  // A zero-length face normal is reported at error level with the face number and its three
  // components.
  EXPECT_NE(log.TextAt(CEngineLog::kLevelError).find("Mesh Face 0: 0.000000, 0.000000, 0.000000 - Wrong Length\n"),
            std::string::npos);
  EXPECT_TRUE(lightWave.attached.empty()) << "no bones to attach";
}

TEST_F(SceneImportTest, ImportedSurfacesBelongToTheNewMesh) {
  RecordingRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  FakeMaterialStorage materials;
  renderer.indexBufferStorage = &indexBuffers;
  renderer.materialStorage = &materials;
  // A second scene with a renderer, so surfaces get index buffers and materials. It is released
  // separately from the fixture's scene.
  auto* lit = new TestScene(&renderer, &log);
  FillObject("crate.lwo", 3);
  object->surfaceCount = 1;
  LWOSurface& wood = object->surfaces[0];
  wood.SetDefaults();
  wood.SetName("wood");
  const WORD indices[] = {0, 1, 2};
  wood.SetIndices(indices, 3);

  ASSERT_EQ(lit->CreateSceneMesh(*object), 1u);
  auto* mesh = dynamic_cast<CMesh*>(lit->GetFirstWorldObject());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetNumberOfSurfaces(), 1u);
  auto* surface = dynamic_cast<CSurface*>(mesh->GetSurface(0));
  EXPECT_STREQ(surface->GetName(), "wood");
  EXPECT_EQ(surface->GetParentMeshObject(), mesh);
  EXPECT_EQ(surface->GetNumberOfIndices(), 3u);
  // The info log names the mesh and its surface count of 1.
  EXPECT_NE(log.TextAt(CEngineLog::kLevelInfo).find("  - Mesh Updated - crate.lwo, 1\n"),
            std::string::npos);
  lit->Release();
}

// The coded path draws transparent surfaces only in its blended pass: an imported mesh is
// drawn there when any of its surfaces is transparent, and only there when all are.
TEST_F(SceneImportTest, TransparentImportedSurfacesSetTheMeshsBlendingMode) {
  struct Case {
    const char* name;
    std::vector<float> opacities;
    UINT blending;
  };
  // A transparency value of 1 counts as opaque. Blending is 0 with no transparent surface, 1 when
  // every surface is transparent, and 2 when only some are: 1.0 and 0.25 give 2.
  const Case cases[] = {{"no surface", {}, 0},
                        {"opaque", {1.0f, 1.0f}, 0},
                        {"glass", {0.5f}, 1},
                        {"glass and wood", {1.0f, 0.25f}, 2}};
  RecordingRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  FakeMaterialStorage materials;
  renderer.indexBufferStorage = &indexBuffers;
  renderer.materialStorage = &materials;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, so the mesh is always the first world object.
    auto* lit = new TestScene(&renderer, &log);
    FillObject("pane.lwo", 3);
    const WORD indices[] = {0, 1, 2};
    for (float opacity : c.opacities) {
      // Each surface fills the next free slot, and the count is raised after it is filled.
      LWOSurface& surface = object->surfaces[object->surfaceCount];
      surface.SetDefaults();
      surface.SetName(("surface " + std::to_string(object->surfaceCount)).c_str());
      surface.channel[LWO_CHANNEL_TRANSPARENCY].SetValue(opacity);
      surface.SetIndices(indices, 3);
      ++object->surfaceCount;
    }
    ASSERT_EQ(lit->CreateSceneMesh(*object), 1u);
    auto* mesh = dynamic_cast<CMesh*>(lit->GetFirstWorldObject());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetIsBlended(), c.blending);
    lit->Release();
  }
}

TEST_F(SceneImportTest, ComplementingFlipsTheFirstVOfBothSlots) {
  FillObject("flip", 3);
  object->AppendUVEntry(object->points[1], 0, {0.25f, 0.5f, 0, 0, 0});
  // A later entry is left alone.
  object->AppendUVEntry(object->points[1], 0, {0.5f, 0.25f, 0, 0, 0});
  ASSERT_EQ(CScene::ComplementImportedPointValues(*object), 1u);
  // The first V of each slot becomes 1 minus V: 0.5 stays 0.5 and 1.0 becomes 0.0. U is left as it
  // was.
  EXPECT_FLOAT_EQ(object->points[1].uv[0].v, 0.5f);
  EXPECT_FLOAT_EQ(object->points[1].uv[1].v, 0.0f);
  EXPECT_FLOAT_EQ(object->points[1].uv[0].u, 0.25f);
  ASSERT_EQ(object->uvOverflow.size(), 1u);
  EXPECT_FLOAT_EQ(object->uvOverflow[0].entry.v, 0.25f);

  object->Reset();  // no points: nothing to do
  // An object with no points still reports success.
  EXPECT_EQ(CScene::ComplementImportedPointValues(*object), 1u);
}

TEST_F(SceneImportTest, ImportedBonesAreCopiedAndAttached) {
  FillObject("walker", 3);
  object->hasBones = 1;
  object->boneCount = 2;
  // Bone 1's parent is a pointer into the object's own bone array.
  object->bones[1].SetParent(BONE_PARENT_ITEM_BONE, &object->bones[0]);
  object->bones[1].SetFalloffType(3);

  CMesh mesh(nullptr, &log, nullptr, 0);
  mesh.UpdateFromImportedData(*object);

  ASSERT_EQ(mesh.GetNumberOfBones(), 2u);
  // In the copy, bone 1's parent is the mesh's own bone 0, not the object's.
  EXPECT_EQ(mesh.GetBone(1)->GetParent(), mesh.GetBone(0));
  EXPECT_EQ(mesh.GetBone(1)->GetFalloffType(), 3u);
  // The mesh is attached through the LightWave port exactly once.
  EXPECT_EQ(lightWave.attached, std::vector<CMesh*>{&mesh});
}

// An imported object replaces the one the mesh holds whole: nothing built from the old one stays
// (its shadow-volume geometry, the buffer the mesh's shader draws), and the matrices and the box
// follow at the next pass though the frame stays the same.
TEST_F(SceneImportTest, AnObjectImportedIntoAMeshThatHoldsOneLeavesNothingOfTheOld) {
  // Real spatial services replace the fake, so shadow-volume geometry is actually built for the
  // mesh.
  CMeshSpatialServices services{&log, nullptr};
  context->ports.meshSpatial.Set(&services);
  FakeMeshShaderLibrary shaders;
  // One pass reading the mesh stream, with no vertex buffer yet. CreateShader is expected to fill
  // that slot with the mesh's buffer.
  shaders.passes = {{{SHADER_STREAM_MESH, nullptr}}};
  context->ports.meshShaders.Set(&shaders);
  RecordingRenderer renderer;
  FakeVertexBufferStorage vertexBuffers;
  FakeIndexBufferStorage indexBuffers;
  renderer.vertexBufferStorage = &vertexBuffers;
  renderer.indexBufferStorage = &indexBuffers;
  CMesh mesh(&renderer, &log, nullptr, 0);
  // Four triangles forming a closed tetrahedron. With these the mesh has shadow-volume geometry;
  // the single open triangle later leaves it with none.
  FillEdged("closed", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  ASSERT_EQ(mesh.UpdateFromImportedData(*object), 1u);
  ASSERT_TRUE(mesh.GetShadowVolumeManager()->HasGeometry());
  ASSERT_EQ(mesh.CreateShader("plain.ssh", nullptr, 0, 0), 1u);
  mesh.SetPosition({10, 0, 0});
  // Preparing at frame 0, then frame 1, at the same position leaves the mesh not dynamic by frame
  // 1.
  mesh.PrepareMatrices(0.0f);
  mesh.UpdateHierarchy(0.0f);
  mesh.PrepareMatrices(1.0f);
  ASSERT_EQ(mesh.GetIsDynamic(), 0u) << "settled at frame 1";
  mesh.UpdateHierarchy(1.0f);

  FillEdged("open", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}});
  ASSERT_EQ(mesh.UpdateFromImportedData(*object), 1u);
  EXPECT_FALSE(mesh.GetShadowVolumeManager()->HasGeometry());
  ASSERT_NE(mesh.GetVertexBuffer(0), nullptr);
  EXPECT_EQ(mesh.GetVertexBuffer(0)->GetNumberOfVertices(), 3u);
  // The shader pass now points at the new 3-vertex buffer, not the old one.
  EXPECT_EQ(shaders.passes[0][0].pVertexBuffer, mesh.GetVertexBuffer(0));
  // The import starts the world matrix afresh; the next pass places the new box.
  mesh.PrepareMatrices(1.0f);
  // Dynamic again at the same frame, because the import started the world matrix afresh.
  EXPECT_EQ(mesh.GetIsDynamic(), 1u);
  mesh.UpdateHierarchy(1.0f);
  CVector3 low, high;
  mesh.GetBoundingBox(0)->GetMinTransformed(&low);
  mesh.GetBoundingBox(0)->GetMaxTransformed(&high);
  // The new triangle spans 0 to 2 in x and y. Moved by the position (10, 0, 0), it spans (10, 0,
  // 0) to (12, 2, 0).
  EXPECT_EQ(low, CVector3(10, 0, 0));
  EXPECT_EQ(high, CVector3(12, 2, 0));
}

}  // namespace
