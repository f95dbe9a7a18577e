/*
 * Tests for CLight that check what a light builds from its envelopes each frame: the Direct3D
 * light record, the packed colour, the flare quad, the shadow view and projection matrices, the
 * bound volume and the wireframe gizmo. Every test uses the LightTest fixture, which owns a
 * TestScene, a recording log and a fake spatial port, adds lights and meshes to the scene and
 * steps them with Update. Update runs PrepareMatrices and then UpdateHierarchy for one frame. Many
 * checks read the exact warnings written to the log, and a test calls the guard's Force before
 * running another frame whose values it changed.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "FakeLightSpatial.h"
#include "FakeSceneMesh.h"
#include "ProcessExitCatcher.h"
#include "RecordingDrawRenderer.h"
#include "RecordingEngineLog.h"
#include "TestScene.h"
#include "scene/Envelope.h"
#include "scene/Light.h"

namespace {

// Used for rotations in radians, for example a quarter turn of kPi / 2.
constexpr float kPi = 3.14159265358979f;
// Expected Phi and Theta values are written as a plain angle number times this factor, so each
// case reads in the same units as the envelope it sets.
constexpr float kFullCone = 0.034906585f;

// Each of the 16 elements is checked on its own, so a failure names the element in one-based _RC
// form: row 0, column 2 prints _13.
void ExpectMatrixNear(const CMatrix& actual, const CMatrix& expected, float tolerance = 1e-5f) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
          << "element _" << row + 1 << column + 1;
}

// Compares the record's Direct3D vector with a CVector3 component by component, using a fixed
// tolerance of 1e-5.
void ExpectVectorNear(const D3DVECTOR& actual, const CVector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Walks the matrix as 16 flat indices, with i / 4 as the row and i % 4 as the column; i = 6 reads
// m[1][2]. It returns false at the first NaN or infinite element.
bool AllFinite(const CMatrix& matrix) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(matrix.m[i / 4][i % 4])) return false;
  return true;
}

// The projection both light projections share, with the given scale on x and y.
CMatrix Projection(float scale, float nearPlane, float farPlane) {
  // Only _11, _22, _33, _34 and _43 are set. With near 0.5 and far 100, _33 = 100 / 99.5 ≈ 1.005
  // and _43 = 50 / -99.5 ≈ -0.5025. With far FLT_MAX, _33 rounds to 1 and _43 to about -0.5, with
  // no overflow, because 0.5 × FLT_MAX stays finite.
  CMatrix p;
  p._11 = p._22 = scale;
  p._33 = farPlane / (farPlane - nearPlane);
  p._34 = 1.0f;
  p._43 = nearPlane * farPlane / (nearPlane - farPlane);
  return p;
}

// Turns the envelope into a keyed one with a single linear key holding value. GetIsEnvelope then
// reports 1, and evaluating the channel yields value instead of the constant set by SetValue.
void Key(CEnvelopeInterface* envelope, float value) {
  envelope->SetIsEnvelope(1);
  envelope->GetChannelEnvelope()->AddKeyData(value, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
}

// Count matches whole log entries, so these texts must match byte for byte, trailing newline
// included; "lamp" and "level" are the fixture's default light and scene names.
const char kRangeWarning[] =
    "WARNING!!! - Light (lamp From level) Range Exceeded Maximum Acceptable Value, Will Be "
    "Rounded\n";
const char kConeWarning[] =
    "WARNING!!! - Light (lamp) Cone Exceeded Maximum Acceptable Value, Will Be Rounded\n";

// The constructor names the scene "level" and installs the fake spatial port, so every
// bound-volume call a light makes lands in spatial.calls.
class LightTest : public ::testing::Test {
 protected:
  LightTest() {
    scene->SetName("level");
    context->ports.lightSpatial.Set(&spatial);
  }
  // The scene is released in the destructor body, before the members it was given (log, spatial
  // port, context) are destroyed in reverse declaration order.
  ~LightTest() override { scene->Release(); }

  // The renderer is null, so these lights cannot draw. The light is appended to the scene before
  // SetType, so a point or spot type can fit its bound volume right away. Nothing here deletes the
  // light; scene->Release in the destructor is the only cleanup.
  CLight* AddLight(WORD type, const char* name = "lamp") {
    auto* light = new CLight(nullptr, &log, scene);
    scene->AppendWorldObject(light);
    light->SetName(name);
    light->SetType(type);
    return light;
  }
  // The mesh is placed before it is appended; tests use it as a parent or as a target.
  FakeSceneMesh* AddMesh(float x, float y, float z) {
    auto* mesh = new FakeSceneMesh(scene);
    mesh->PlaceAt(x, y, z);
    scene->AppendWorldObject(mesh);
    return mesh;
  }
  // PrepareMatrices runs before UpdateHierarchy. Tests read the record and the matrices only after
  // both calls for the frame.
  static void Update(CLight* light, float frame = 0.0f) {
    light->PrepareMatrices(frame);
    light->UpdateHierarchy(frame);
  }
  // Counting exact matches lets a test show a warning is logged once per recomputation, not once
  // per getter call.
  size_t Count(const std::string& text) const {
    size_t count = 0;
    for (const auto& entry : log.entries) count += entry.text == text;
    return count;
  }

  EngineContextScope context;
  FakeLightSpatial spatial;
  CRecordingEngineLog log;
  TestScene* scene = new TestScene(nullptr, &log);
};

// --- construction, colour and plain operations ---

TEST_F(LightTest, NewLightIsADistantLightWithHalfIntensity) {
  // The counter is preset so the test can see the constructor take it as the id and then advance
  // it by one.
  context->dwLightCounter = 7;
  CLight* light = AddLight(LIGHT_DISTANT);
  EXPECT_EQ(light->GetId(), 7u);
  EXPECT_EQ(context->dwLightCounter, 8u);
  EXPECT_EQ(light->GetWorldObjectType(), 8u);
  EXPECT_EQ(light->GetType(), LIGHT_DISTANT);
  EXPECT_EQ(light->GetIsActive(), 1u);
  EXPECT_EQ(light->GetBoundVolume(), nullptr);
  // These defaults feed later tests: range FLT_MAX triggers the range warning for point and spot
  // lights, and a flare size of 20 sets the quad's half-width.
  EXPECT_FLOAT_EQ(light->GetRangeEnvelope(0)->GetValue(), FLT_MAX);
  EXPECT_FLOAT_EQ(light->GetConeAngleEnvelope(0)->GetValue(), 90.0f);
  EXPECT_FLOAT_EQ(light->GetFlareSizeEnvelope(0)->GetValue(), 20.0f);
  // Before any hierarchy update the record is empty.
  EXPECT_EQ(light->GetColor(), 0xFF000000u);
  EXPECT_EQ(light->GetFlareQuad()[0].dwDiffuse, 0u);

  Update(light);
  const D3DLIGHT9* record = light->GetD3DLightProperties();
  EXPECT_FLOAT_EQ(record->Diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(record->Diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(record->Diffuse.b, 0.5f);
  EXPECT_FLOAT_EQ(record->Diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(record->Specular.r, 0.5f);
  // A channel of 0.5 packs as 0.5 × 255 = 127.5, which truncates to 0x7F, and alpha is always
  // 0xFF.
  EXPECT_EQ(light->GetColor(), 0xFF7F7F7Fu);
  // The flare quad stays white whatever the light's colour.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(light->GetFlareQuad()[i].dwDiffuse, 0xFFFFFFFFu);
  CVector3 color;
  // GetColorVector returns the pointer it was given, so the call can be chained.
  EXPECT_EQ(light->GetColorVector(&color), &color);
  EXPECT_FLOAT_EQ(color.y, 0.5f);
}

TEST_F(LightTest, ColorPacksEachComponentIntoItsOwnByte) {
  // Each channel is colour × intensity × 255, truncated and held to 0..255. With intensity 0.5:
  // 0.2 gives 25.5 → 0x19, 0.4 gives 51 → 0x33, 0.6 gives 76.5 → 0x4C. With intensity 2: 1.0 gives
  // 2 → 0xFF, 0.5 gives 1 → 0xFF, 0.25 gives 0.5 → 0x7F. A channel of -1 gives 0x00.
  struct Case {
    float red, green, blue, intensity;
    UINT packed;
  } cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFF},
      {1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00},
      {0.2f, 0.4f, 0.6f, 0.5f, 0xFF19334C},
      // Overbright and negative values stay in their byte.
      {1.0f, 0.5f, 0.25f, 2.0f, 0xFFFFFF7F},
      {-1.0f, 0.0f, 1.0f, 1.0f, 0xFF0000FF},
  };
  CLight* light = AddLight(LIGHT_DISTANT);
  float frame = 0.0f;
  for (const Case& c : cases) {
    light->GetEnvelope(CLight::ENVELOPE_RED)->SetValue(c.red);
    light->GetEnvelope(CLight::ENVELOPE_GREEN)->SetValue(c.green);
    light->GetEnvelope(CLight::ENVELOPE_BLUE)->SetValue(c.blue);
    light->GetIntensityEnvelope(0)->SetValue(c.intensity);
    // Force, together with a new frame number for each case, makes the update take the new
    // constants instead of keeping the previous frame's result.
    light->GetGuard()->Force();
    Update(light, frame++);
    EXPECT_EQ(light->GetColor(), c.packed) << c.red << " " << c.intensity;
  }
}

TEST_F(LightTest, SetColorSetsConstantComponentsAndWarnsForKeyedOnes) {
  CLight* light = AddLight(LIGHT_POINT);
  // The alpha byte is ignored. Each colour byte becomes byte / 255, so 0x80 gives 128 / 255 ≈
  // 0.50196.
  light->SetColor(0x00FF8000);
  EXPECT_FLOAT_EQ(light->GetEnvelope(CLight::ENVELOPE_RED)->GetValue(), 1.0f);
  EXPECT_NEAR(light->GetEnvelope(CLight::ENVELOPE_GREEN)->GetValue(), 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(light->GetEnvelope(CLight::ENVELOPE_BLUE)->GetValue(), 0.0f);

  // CalcStep evaluates the keyed green channel to 0.25. SetColor then writes only the constant
  // channels and logs one warning naming the keyed channel and the light.
  Key(light->GetEnvelope(CLight::ENVELOPE_GREEN), 0.25f);
  light->GetEnvelope(CLight::ENVELOPE_GREEN)->CalcStep(0.0f);
  light->SetColor(0x000000FF);
  EXPECT_FLOAT_EQ(light->GetEnvelope(CLight::ENVELOPE_RED)->GetValue(), 0.0f);
  EXPECT_FLOAT_EQ(light->GetEnvelope(CLight::ENVELOPE_GREEN)->GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(light->GetEnvelope(CLight::ENVELOPE_BLUE)->GetValue(), 1.0f);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - Can't Set Green Color For The Light lamp, Because It's An Envelope\n");
}

TEST_F(LightTest, ParentAndTargetRules) {
  CLight* light = AddLight(LIGHT_SPOT);
  FakeSceneMesh* mesh = AddMesh(0, 0, 0);

  // The mesh has no parent of its own, so it is also the topmost parent.
  light->SetParentObject(mesh);
  EXPECT_EQ(light->GetParentObject(1), mesh);
  EXPECT_EQ(light->GetParentType(), WORLD_OBJECT_MESH);
  EXPECT_EQ(light->GetTopmostParent(), mesh);

  // Parenting to itself drops the existing parent instead of keeping the mesh, and logs a warning;
  // the light then counts as its own topmost parent.
  light->SetParentObject(light);
  EXPECT_EQ(light->GetParentObject(1), nullptr);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - Can't Parent Item To Itself: lamp\n");
  EXPECT_EQ(light->GetTopmostParent(), light);

  light->SetParentObject(mesh);
  // Clearing the parent also resets the parent type to 0.
  light->SetParentObject(nullptr);
  EXPECT_EQ(light->GetParentType(), 0u);

  // Aimed at itself the light is left without a target, as a scene file could not hold it;
  // null clears the target and its type.
  light->SetTargetObject(mesh);
  EXPECT_EQ(light->GetTargetType(), WORLD_OBJECT_MESH);
  // The log is cleared so TextAt shows only the target warning.
  log.entries.clear();
  light->SetTargetObject(light);
  EXPECT_EQ(light->GetTargetObject(0), nullptr);
  EXPECT_EQ(light->GetTargetType(), 0u);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - Can't Target Item To Itself: lamp\n");
  light->SetTargetObject(mesh);
  light->SetTargetObject(nullptr);
  EXPECT_EQ(light->GetTargetObject(0), nullptr);
  EXPECT_EQ(light->GetTargetType(), 0u);
}

TEST_F(LightTest, PositionAndRotationFlags) {
  CLight* light = AddLight(LIGHT_POINT);
  light->SetPosition(CVector3(1, 2, 3));
  light->SetRotation(CVector3(0.1f, 0.2f, 0.3f));
  Update(light);

  // The output is preset to 9s so the test can see that unknown flags 2 and 7 leave it untouched.
  // The range warning comes first because Update clamps the default point-light range.
  CVector3 v(9, 9, 9);
  light->GetPosition(&v, 2);
  EXPECT_EQ(v, CVector3(9, 9, 9));
  light->GetRotation(&v, 7);
  EXPECT_EQ(v, CVector3(9, 9, 9));
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            std::string(kRangeWarning) + "WARNING!!! - Unknown FLAG For CLight::GetPosition\n" +
                "WARNING!!! - Unknown FLAG For CLight::GetRotation\n");

  // Flag 0 gives the combined placement: with no parent, the position equals the light's own. Once
  // a parent is set, flag 1 gives the light's own rotation and flag 0 adds the parent's, so 0.1 +
  // 1 = 1.1.
  light->GetPosition(&v, 0);
  EXPECT_EQ(v, CVector3(1, 2, 3));
  FakeSceneMesh* parent = AddMesh(0, 0, 0);
  parent->rotation = CVector3(1, 1, 1);
  light->SetParentObject(parent);
  light->GetRotation(&v, 1);
  EXPECT_EQ(v, CVector3(0.1f, 0.2f, 0.3f));
  light->GetRotation(&v, 0);
  EXPECT_NEAR(v.x, 1.1f, 1e-6f);
  EXPECT_NEAR(v.z, 1.3f, 1e-6f);

  // After RemoveAdditionalTransformation the test expects the light's own position (flag 1) to be
  // zero.
  light->RemoveAdditionalTransformation();
  light->GetPosition(&v, 1);
  EXPECT_EQ(v, CVector3());
}

TEST_F(LightTest, SetNameKeepsTheNameTerminated) {
  CLight* light = AddLight(LIGHT_POINT);
  // A 300-character name keeps only its first 255 characters; a null name gives an empty string
  // instead of failing.
  const std::string longName(300, 'n');
  light->SetName(longName.c_str());
  EXPECT_EQ(std::string(light->GetName()), longName.substr(0, 255));
  light->SetName(nullptr);
  EXPECT_STREQ(light->GetName(), "");
}

TEST_F(LightTest, CloneCopiesTheLightIntoTheScene) {
  CLight* light = AddLight(LIGHT_POINT);
  // The intensity is keyed so the test can check that the clone copies the envelope and not only
  // its current value.
  Key(light->GetIntensityEnvelope(0), 3.0f);
  light->SetPosition(CVector3(4, 5, 6));
  light->SetIsFlare(1);
  Update(light);

  CLightInterface* copy = nullptr;
  // Clone returns 1 on success and appends the copy to the scene as light 1.
  ASSERT_EQ(light->Clone(&copy), 1u);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(scene->GetNumberOfLights(), 2u);
  EXPECT_EQ(scene->GetLight(1), copy);
  EXPECT_STREQ(copy->GetName(), "lamp");
  EXPECT_EQ(copy->GetType(), LIGHT_POINT);
  EXPECT_EQ(copy->GetIsFlare(), 1u);
  EXPECT_EQ(copy->GetColor(), light->GetColor());
  // The clone keeps the animation rather than falling back to a new light's constants.
  EXPECT_EQ(copy->GetIntensityEnvelope(0)->GetIsEnvelope(), 1u);
  CVector3 position;
  copy->GetPosition(&position, 1);
  EXPECT_EQ(position, CVector3(4, 5, 6));

  // Releasing the copy removes it from the scene's light list and logs an info line with its name.
  copy->Release();
  EXPECT_EQ(scene->GetNumberOfLights(), 1u);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), "- (CLight) Releasing lamp\n");
}

TEST_F(LightTest, ImportedPointLightBuildsItsRecordFlareAndVolume) {
  // A standalone keyed channel with one key of 2.0, used as the flare-size envelope of the
  // imported record.
  CChannelEnvelope flareKeys;
  flareKeys.AddKeyData(2.0f, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  CLight::ImportedRecord record;
  record.szName = "bulb";
  record.wType = LIGHT_POINT;
  record.wNumber = 3;
  record.dwTargetNumber = 2;
  record.dwTargetType = WORLD_OBJECT_NULL;
  record.envelopes[CLight::ENVELOPE_RANGE].fValue = 40.0f;
  record.envelopes[CLight::ENVELOPE_FLARE_SIZE] = {1, &flareKeys, 0.0f};
  // The light is built on the stack and never appended, yet it still creates its bound volume,
  // once, during construction.
  CLight light(nullptr, &log, scene, record);

  EXPECT_STREQ(light.GetName(), "bulb");
  EXPECT_EQ(light.GetNumber(), 3);
  EXPECT_EQ(light.GetTargetType(), WORLD_OBJECT_NULL);
  const D3DLIGHT9* d3d = light.GetD3DLightProperties();
  EXPECT_EQ(d3d->Type, D3DLIGHT_POINT);
  EXPECT_FLOAT_EQ(d3d->Range, 40.0f);
  // An imported point light gets Attenuation1 of 1.0, where a light made by the fixture gets 0.25.
  EXPECT_FLOAT_EQ(d3d->Attenuation1, 1.0f);
  // The keyed flare size is evaluated at frame 1: 2.0 × 20.
  const CLight::FlareVertex* quad = light.GetFlareQuad();
  // The corners run (-,-), (-,+), (+,-), (+,+), with half-size 40, and v runs opposite to y: the
  // bottom corners have v = 1.
  const float expected[4][4] = {{-40, -40, 0, 1}, {-40, 40, 0, 0}, {40, -40, 1, 1}, {40, 40, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]);
    EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]);
    EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]);
    EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]);
    EXPECT_EQ(quad[i].dwDiffuse, 0xFFFFFFFFu);
  }
  EXPECT_NE(light.GetLightBoundVolume(), nullptr);
  EXPECT_EQ(spatial.calls, (std::vector<std::string>{"CreateBoundVolume"}));
}

TEST_F(LightTest, ImportedSpotLightWithoutRangeIsFatal) {
  // The catcher turns the process exit into a ProcessExited exception and keeps the message boxes
  // shown before it, so the test can read the fatal message.
  ProcessExitCatcher catcher;
  CLight::ImportedRecord record;
  record.wType = LIGHT_SPOT;
  EXPECT_THROW(CLight(nullptr, &log, scene, record), ProcessExited);
  ASSERT_FALSE(catcher.Boxes().empty());
  EXPECT_EQ(catcher.Boxes().back().caption, "Error While Updating File");
  EXPECT_EQ(catcher.Boxes().back().text, "Spotlite Range Should Be Set");
}

// --- the Direct3D record by type, with its clamps ---

TEST_F(LightTest, PointLightRecordHoldsTheRangeAndWarnsEachRecomputation) {
  CLight* light = AddLight(LIGHT_POINT);
  light->SetPosition(CVector3(1, 2, 3));
  Update(light, 0.0f);
  const D3DLIGHT9* d3d = light->GetD3DLightProperties();
  EXPECT_EQ(d3d->Type, D3DLIGHT_POINT);
  ExpectVectorNear(d3d->Position, CVector3(1, 2, 3));
  EXPECT_EQ(*light->GetLightVector(), CVector3(1, 2, 3));
  // The default range of FLT_MAX is clamped to 1000 in the record and a warning is logged, while
  // the projection below keeps the unclamped far plane.
  EXPECT_FLOAT_EQ(d3d->Range, 1000.0f);
  EXPECT_FLOAT_EQ(d3d->Attenuation0, 0.25f);
  EXPECT_FLOAT_EQ(d3d->Attenuation1, 0.25f);
  EXPECT_FLOAT_EQ(d3d->Attenuation2, 0.0f);
  // The projection keeps the unheld range.
  ExpectMatrixNear(*light->GetProjectionMatrix(), Projection(1.0f, 0.5f, FLT_MAX));
  CMatrix view;
  // For an unrotated point light the view is a translation by the negated position.
  view.SetMove(-1, -2, -3);
  ExpectMatrixNear(*light->GetViewMatrix(), view);
  EXPECT_EQ(Count(kRangeWarning), 1u);

  // Two requests in one frame recompute once; a matrix pass in between recomputes again.
  light->GetMatrix(0.0f);
  light->GetRotationMatrix(0.0f);
  EXPECT_EQ(Count(kRangeWarning), 1u);
  light->GetGuard()->Force();
  light->PrepareMatrices(1.0f);
  light->GetMatrix(1.0f);
  EXPECT_EQ(Count(kRangeWarning), 2u);

  // Within the limit nothing is logged.
  light->GetRangeEnvelope(0)->SetValue(250.0f);
  light->GetGuard()->Force();
  Update(light, 2.0f);
  EXPECT_FLOAT_EQ(d3d->Range, 250.0f);
  EXPECT_EQ(Count(kRangeWarning), 2u);
  ExpectMatrixNear(*light->GetProjectionMatrix(), Projection(1.0f, 0.5f, 250.0f));
}

TEST_F(LightTest, DistantLightShinesAlongItsTurnedZAxis) {
  CLight* light = AddLight(LIGHT_DISTANT);
  light->SetPosition(CVector3(5, 5, 5));  // a distant light has no position
  // Turning the light a quarter turn by its first rotation component swings its Z axis onto world
  // +X. The view is the inverse turn about Y, and the projection is identity because a distant
  // light gets no perspective here.
  light->SetRotation(CVector3(kPi / 2, 0, 0));
  Update(light);
  const D3DLIGHT9* d3d = light->GetD3DLightProperties();
  EXPECT_EQ(d3d->Type, D3DLIGHT_DIRECTIONAL);
  ExpectVectorNear(d3d->Direction, CVector3(1, 0, 0));
  CVector3 direction;
  light->GetDirection(&direction);
  EXPECT_NEAR(direction.x, 1.0f, 1e-6f);
  ExpectMatrixNear(*light->GetProjectionMatrix(), CMatrix::Identity());
  CMatrix view;
  view.SetRotateY(-kPi / 2);
  ExpectMatrixNear(*light->GetViewMatrix(), view);
  // No warning: the range clamp does not apply to a distant light.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(LightTest, DefaultSpotLightHoldsItsConeAndBuildsItsProjectionWithIt) {
  CLight* light = AddLight(LIGHT_SPOT);
  Update(light);
  const D3DLIGHT9* d3d = light->GetD3DLightProperties();
  EXPECT_EQ(d3d->Type, D3DLIGHT_SPOT);
  // The default cone of 90 is held to 70 in the record, and the cone warning follows the range
  // warning.
  EXPECT_FLOAT_EQ(d3d->Phi, 70.0f * kFullCone);
  // The inner cone (80) lies beyond the held one: Direct3D takes no theta below 0.
  EXPECT_EQ(d3d->Theta, 0.0f);
  EXPECT_FLOAT_EQ(d3d->Falloff, 1.0f);
  EXPECT_FLOAT_EQ(d3d->Range, 1000.0f);
  EXPECT_FLOAT_EQ(d3d->Attenuation0, 0.25f);
  ExpectVectorNear(d3d->Direction, CVector3(0, 0, 1));
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), std::string(kRangeWarning) + kConeWarning);
  // cot 70°, not the flat cot 90° = 0.
  const CMatrix& projection = *light->GetProjectionMatrix();
  ExpectMatrixNear(projection, Projection(0.36397023f, 0.5f, FLT_MAX));
  EXPECT_GT(projection._11, 0.3f);
}

TEST_F(LightTest, SpotLightWithinLimitsUsesItsOwnConeAndRange) {
  CLight* light = AddLight(LIGHT_SPOT);
  light->GetConeAngleEnvelope(0)->SetValue(30.0f);
  light->GetEnvelope(CLight::ENVELOPE_INNER_CONE_ANGLE)->SetValue(20.0f);
  light->GetRangeEnvelope(0)->SetValue(100.0f);
  light->SetPosition(CVector3(1, 2, 3));
  Update(light);
  const D3DLIGHT9* d3d = light->GetD3DLightProperties();
  EXPECT_FLOAT_EQ(d3d->Phi, 30.0f * kFullCone);
  // Theta is phi minus the inner angle: 30 - 20 = 10.
  EXPECT_FLOAT_EQ(d3d->Theta, 10.0f * kFullCone);
  EXPECT_FLOAT_EQ(d3d->Range, 100.0f);
  ExpectVectorNear(d3d->Position, CVector3(1, 2, 3));
  EXPECT_TRUE(log.entries.empty());
  // The spot projection scale is the cotangent of the cone: cot 30° ≈ 1.7320508.
  ExpectMatrixNear(*light->GetProjectionMatrix(), Projection(1.7320508f, 0.5f, 100.0f));
  CMatrix view;
  view.SetMove(-1, -2, -3);
  ExpectMatrixNear(*light->GetViewMatrix(), view);
}

// Direct3D refuses a spot light unless 0 <= theta <= phi: the inner cone is held within the
// outer one, whichever of the two a scene or a script sets out of order.
TEST_F(LightTest, SpotLightKeepsItsInnerConeWithinItsOuterCone) {
  // Theta = cone - inner, held to 0..phi, and phi is held at 0 or more. Case by case: 30 - 20 =
  // 10; 30 - 40 = -10 → 0; 30 + 20 = 50 → 30; a cone of -10 gives phi 0, so theta is 0.
  const struct {
    float cone, inner, theta, phi;
  } cases[] = {
      {30.0f, 20.0f, 10.0f, 30.0f},   // in order
      {30.0f, 40.0f, 0.0f, 30.0f},    // the inner angle beyond the cone
      {30.0f, -20.0f, 30.0f, 30.0f},  // a negative inner angle
      {-10.0f, 20.0f, 0.0f, 0.0f},    // a cone keyed below 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cone " << c.cone << ", inner " << c.inner);
    CLight* light = AddLight(LIGHT_SPOT);
    light->GetRangeEnvelope(0)->SetValue(100.0f);
    light->GetConeAngleEnvelope(0)->SetValue(c.cone);
    light->GetEnvelope(CLight::ENVELOPE_INNER_CONE_ANGLE)->SetValue(c.inner);
    Update(light);
    const D3DLIGHT9* d3d = light->GetD3DLightProperties();
    EXPECT_FLOAT_EQ(d3d->Theta, c.theta * kFullCone);
    EXPECT_FLOAT_EQ(d3d->Phi, c.phi * kFullCone);
  }
}

TEST_F(LightTest, SpotViewAimsAtATargetWhateverItsOwnRotation) {
  CLight* light = AddLight(LIGHT_SPOT);
  light->GetRangeEnvelope(0)->SetValue(100.0f);
  light->SetPosition(CVector3(1, 2, 3));
  // This rotation is ignored, because a target sets the orientation.
  light->SetRotation(CVector3(0.7f, 0.3f, 0.0f));
  FakeSceneMesh* target = AddMesh(11, 2, 3);
  light->SetTargetObject(target);
  Update(light, 4.0f);

  // Looking along world +X: yaw -90°, so world X becomes view Z and world Z view -X.
  const CMatrix expected(0, 0, 1, 0,   //
                         0, 1, 0, 0,   //
                         -1, 0, 0, 0,  //
                         3, -2, -1, 1);
  ExpectMatrixNear(*light->GetViewMatrix(), expected);
  ExpectVectorNear(light->GetD3DLightProperties()->Direction, CVector3(1, 0, 0));
  CVector3 position;
  light->GetPosition(&position, 0);
  EXPECT_NEAR(position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(position.z, 3.0f, 1e-5f);
  // The light updates its target's hierarchy once, at its own frame, before aiming at it.
  EXPECT_EQ(target->hierarchyFrames, std::vector<float>{4.0f});
}

TEST_F(LightTest, SpotViewRollFollowsTheBank) {
  const float bank = 0.4f;
  CLight* light = AddLight(LIGHT_SPOT);
  light->GetRangeEnvelope(0)->SetValue(100.0f);
  CMotion* motion = light->GetMotion(0.0f);
  // The channel count is raised so that the bank channel exists before a key is added to it.
  motion->SetNumberOfChannels(9);
  motion->GetChannel(MOTION_BANK)->AddKeyData(bank, 0.0f, KEY_SHAPE_LINEAR, 0, 0, 0, 0, 0, 0, 0);
  Update(light);
  CMatrix view;
  // The view rolls by -bank, the inverse of the light's rotation matrix, which rolls by +bank.
  view.SetRotateZ(-bank);
  ExpectMatrixNear(*light->GetViewMatrix(), view);
  CMatrix rotation;
  rotation.SetRotateZ(bank);
  ExpectMatrixNear(*light->GetRotationMatrix(0.0f), rotation);
}

TEST_F(LightTest, SpotOnItsTargetKeepsItsPreviousOrientation) {
  CLight* light = AddLight(LIGHT_SPOT);
  light->GetRangeEnvelope(0)->SetValue(100.0f);
  FakeSceneMesh* target = AddMesh(10, 0, 0);
  light->SetTargetObject(target);
  Update(light, 0.0f);
  // The rotation aimed at (10, 0, 0) is saved to compare with the frame in which the target sits
  // on the light.
  const CMatrix aimed = *light->GetRotationMatrix(0.0f);

  target->PlaceAt(0, 0, 0);  // the target now sits on the light
  light->GetGuard()->Force();
  Update(light, 1.0f);
  // With no direction to the target, the light keeps the previous frame's rotation, so every
  // matrix stays finite and the direction stays +X.
  EXPECT_TRUE(AllFinite(*light->GetViewMatrix()));
  EXPECT_TRUE(AllFinite(*light->GetMatrix(1.0f)));
  ExpectMatrixNear(*light->GetRotationMatrix(1.0f), aimed);
  ExpectVectorNear(light->GetD3DLightProperties()->Direction, CVector3(1, 0, 0));
}

TEST_F(LightTest, ProjectionsRefuseDegenerateInput) {
  CLight* light = AddLight(LIGHT_SPOT);
  // A near plane of 0.5 and a far plane of 10 give scale 1.
  light->SetPointProjection(0.5f, 10.0f);
  const CMatrix point = Projection(1.0f, 0.5f, 10.0f);
  ExpectMatrixNear(*light->GetProjectionMatrix(), point);
  // A cone of 0 and a near plane equal to the far plane are both refused: the matrix stays exactly
  // as it was, which is why this check uses EXPECT_EQ.
  light->SetSpotProjection(0.5f, 10.0f, 0.0f);
  light->SetPointProjection(2.0f, 2.0f);
  EXPECT_EQ(*light->GetProjectionMatrix(), point);
  // A cone of 45 gives scale cot 45° = 1.
  light->SetSpotProjection(1.0f, 3.0f, 45.0f);
  ExpectMatrixNear(*light->GetProjectionMatrix(), Projection(1.0f, 1.0f, 3.0f));
}

// A distant light's shadow map covers a box of its view space: its corners land on the corners
// of the map, nearest depth 0, farthest 1; a box flat on an axis keeps the projection.
TEST_F(LightTest, DirectionalProjectionMapsItsBoxOntoTheMap) {
  CLight* light = AddLight(LIGHT_DISTANT);
  const CVector3 low(-2, 1, 5), high(6, 3, 9);
  light->SetDirectionalProjection(low, high);
  const CMatrix fitted = *light->GetProjectionMatrix();
  const struct {
    CVector3 point, mapped;
  } cases[] = {{low, {-1, -1, 0}}, {high, {1, 1, 1}}, {{2, 2, 7}, {0, 0, 0.5f}}};
  for (const auto& c : cases) {
    const CVector4 p = CVector4(c.point.x, c.point.y, c.point.z, 1) * fitted;
    ExpectVectorNear(D3DVECTOR{p.x, p.y, p.z}, c.mapped);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
  }
  // Each of these boxes has zero extent on one axis (y, z or x), so the previous fitted matrix is
  // kept.
  for (const CVector3& flat : {CVector3(6, 1, 9), CVector3(6, 3, 5), CVector3(-2, 3, 9)}) {
    light->SetDirectionalProjection(low, flat);
    EXPECT_EQ(*light->GetProjectionMatrix(), fitted);
  }
}

TEST_F(LightTest, OtherTypeKeepsItsRecordTypeAndGetsAnIdentityProjection) {
  CLight* light = AddLight(LIGHT_POINT);
  // Type 5 is stored as given, but the record keeps the point type it had before.
  light->SetType(5);
  EXPECT_EQ(light->GetType(), 5);
  EXPECT_EQ(light->GetD3DLightProperties()->Type, D3DLIGHT_POINT);
  light->SetPosition(CVector3(7, 8, 9));
  Update(light);
  ExpectVectorNear(light->GetD3DLightProperties()->Position, CVector3(7, 8, 9));
  ExpectMatrixNear(*light->GetProjectionMatrix(), CMatrix::Identity());
  // The range it took as a point light stays in the record.
  EXPECT_FLOAT_EQ(light->GetD3DLightProperties()->Range, FLT_MAX);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(LightTest, ParentPlacementIsCombinedOnce) {
  CLight* parent = AddLight(LIGHT_POINT, "parent");
  parent->SetPosition(CVector3(10, 0, 0));
  CLight* child = AddLight(LIGHT_POINT, "child");
  child->SetPosition(CVector3(0, 1, 0));
  child->SetParentObject(parent);
  // The parent is prepared for this frame: its own matrix is taken.
  parent->PrepareMatrices(0.0f);
  child->PrepareMatrices(0.0f);
  child->UpdateHierarchy(0.0f);
  child->UpdateHierarchy(0.0f);
  ExpectVectorNear(child->GetD3DLightProperties()->Position, CVector3(10, 1, 0));

  // A parent not prepared for the frame gives its placement from its motion.
  child->GetGuard()->Force();
  // Frame 3 was never prepared for the parent, yet the child ends at the same place.
  child->PrepareMatrices(3.0f);
  child->UpdateHierarchy(3.0f);
  ExpectVectorNear(child->GetD3DLightProperties()->Position, CVector3(10, 1, 0));
}

TEST_F(LightTest, SetFramePinsTheLightAndItsChildren) {
  CLight* light = AddLight(LIGHT_POINT);
  FakeSceneMesh* child = AddMesh(0, 0, 0);
  child->SetParentObject(light);
  FakeSceneMesh* other = AddMesh(0, 0, 0);

  // Pinning reaches the light's children only; an unrelated mesh is not told.
  light->SetFrame(5.0f, 1);
  EXPECT_EQ(child->setFrames, std::vector<float>{5.0f});
  EXPECT_TRUE(other->setFrames.empty());
  // A pinned light prepares its pinned frame (5) whatever frame it is asked for.
  light->PrepareMatrices(9.0f);
  EXPECT_EQ(light->GetFramePrepared(), 5.0f);
  light->UpdateHierarchy(9.0f);
  EXPECT_EQ(light->GetFrame(), 5.0f);

  // -1 unpins: the child is told -1 too, and the light prepares the requested frame again.
  light->SetFrame(-1.0f, 1);
  EXPECT_EQ(child->setFrames, (std::vector<float>{5.0f, -1.0f}));
  light->PrepareMatrices(9.0f);
  EXPECT_EQ(light->GetFramePrepared(), 9.0f);
}

// A light a script makes (AddLight, then SetType) is finished as loading finishes one: point and
// spot lights get their bound volume, which follows the type, range and cone set later; and a
// light that does not move shows each setting at the next frame.
TEST_F(LightTest, AScriptMadeLightGetsItsVolumeAndFollowsWhatIsSet) {
  // A distant light has no bound volume; two frames run before the cases so that the first case
  // starts from a settled state.
  CLight* light = AddLight(LIGHT_DISTANT);
  EXPECT_EQ(light->GetBoundVolume(), nullptr);
  float frame = 0.0f;
  // The spatial calls are cleared before each frame, so a case sees only the calls made during its
  // own frame.
  const auto nextFrame = [&] {
    spatial.calls.clear();
    Update(light, frame);
    frame += 1.0f;
  };
  nextFrame();
  nextFrame();
  const D3DLIGHT9& record = *light->GetD3DLightProperties();
  const std::vector<std::string> refitted{"RecalculateBoundVolume"}, kept;
  const struct Case {
    const char* setting;
    std::function<void()> set;
    std::vector<std::string> volumeCalls;  // at the next frame
    std::function<void()> check;
  } cases[] = {
      {"point", [&] { light->SetType(LIGHT_POINT); }, kept,
       [&] {
         EXPECT_NE(light->GetBoundVolume(), nullptr);
         EXPECT_EQ(record.Type, D3DLIGHT_POINT);
       }},
      {"range", [&] { light->GetRangeEnvelope(0)->SetValue(40.0f); }, refitted,
       [&] { EXPECT_FLOAT_EQ(record.Range, 40.0f); }},
      {"nothing", [] {}, kept, [&] { EXPECT_FLOAT_EQ(record.Range, 40.0f); }},
      {"colour", [&] { light->SetColor(0xFF0000); }, kept,
       [&] {
         // The intensity is still the default 0.5, so the red set by SetColor shows as 0.5.
         EXPECT_FLOAT_EQ(record.Diffuse.r, 0.5f);
         EXPECT_FLOAT_EQ(record.Diffuse.g, 0.0f);
       }},
      {"intensity", [&] { light->GetIntensityEnvelope(0)->SetValue(1.0f); }, kept,
       [&] { EXPECT_FLOAT_EQ(record.Diffuse.r, 1.0f); }},
      {"flare size", [&] { light->GetFlareSizeEnvelope(0)->SetValue(3.0f); }, kept,
       [&] {
         // The far corner of a quad of size 3 is 3 × 20 = 60.
         EXPECT_FLOAT_EQ(light->GetFlareQuad()[3].x, 60.0f);
         EXPECT_FLOAT_EQ(light->GetFlareQuad()[3].v, 0.0f);
         EXPECT_FLOAT_EQ(light->GetFlareQuad()[3].u, 1.0f);
       }},
      {"spot", [&] { light->SetType(LIGHT_SPOT); }, kept,
       [&] { EXPECT_EQ(record.Type, D3DLIGHT_SPOT); }},
      {"cone", [&] { light->GetConeAngleEnvelope(0)->SetValue(30.0f); }, refitted,
       [&] { EXPECT_NEAR(record.Phi, 30.0f * kFullCone, 1e-5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    c.set();
    nextFrame();
    EXPECT_EQ(spatial.calls, c.volumeCalls);
    c.check();
  }
  // Becoming a point or spot light fits the volume there and then: a new one, then the new type.
  spatial.calls.clear();
  CLight* other = AddLight(LIGHT_DISTANT);
  other->SetType(LIGHT_SPOT);
  other->SetType(LIGHT_POINT);
  EXPECT_EQ(spatial.calls, (std::vector<std::string>{"CreateBoundVolume", "RecalculateBoundVolume",
                                                     "RecalculateBoundVolume"}));
}

TEST_F(LightTest, KeyedRangeRecalculatesTheVolume) {
  CLight::ImportedRecord record;
  record.wType = LIGHT_SPOT;
  record.envelopes[CLight::ENVELOPE_RANGE].fValue = 50.0f;
  // Given a range, the imported spot light passes construction and fits its volume on the first
  // PrepareMatrices.
  auto* light = new CLight(nullptr, &log, scene, record);
  scene->AppendWorldObject(light);
  light->PrepareMatrices(0.0f);
  EXPECT_EQ(spatial.calls, std::vector<std::string>{"CreateBoundVolume"});
  // A key of 60 replaces the constant 50, so frame 1 refits the volume.
  Key(light->GetRangeEnvelope(0), 60.0f);
  light->PrepareMatrices(1.0f);
  EXPECT_EQ(spatial.calls, (std::vector<std::string>{"CreateBoundVolume", "RecalculateBoundVolume"}));
  light->Release();
  // Releasing the light releases its volume last.
  EXPECT_EQ(spatial.calls.back(), "ReleaseBoundVolume");
}

TEST_F(LightTest, GizmoDrawsLinesByTypeInWireframe) {
  RecordingDrawRenderer renderer;
  // Each type draws a fixed indexed line list; type 5 draws nothing and makes no renderer call.
  struct Case {
    WORD type;
    UINT vertices, lines;
  } cases[] = {{LIGHT_DISTANT, 12, 18}, {LIGHT_POINT, 6, 3}, {LIGHT_SPOT, 17, 22}, {5, 0, 0}};
  for (const Case& c : cases) {
    // Each light gets the recording renderer so DrawHelper can draw. Calls are cleared after
    // setup, so only the helper's own calls are compared.
    auto* light = new CLight(&renderer, &log, scene);
    scene->AppendWorldObject(light);
    light->SetType(c.type);
    light->GetConeAngleEnvelope(0)->SetValue(30.0f);
    light->GetRangeEnvelope(0)->SetValue(100.0f);
    renderer.calls.clear();
    renderer.draws.clear();
    light->DrawHelper();
    if (c.vertices == 0) {
      EXPECT_TRUE(renderer.calls.empty());
      continue;
    }
    // The same render state is set before the draw and set to another value after it, with both
    // shaders cleared first.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"transform 256", "fvf 450", "vertex shader null",
                                        "pixel shader null", "state 8=2", "draw", "state 8=3"}));
    ASSERT_EQ(renderer.draws.size(), 1u);
    const RecordingDrawRenderer::Draw& draw = renderer.draws[0];
    EXPECT_EQ(draw.vertexCount, c.vertices);
    EXPECT_EQ(draw.primitiveCount, c.lines);
    EXPECT_EQ(draw.stride, 28u);
    // Every index must fall inside the vertex count, so no line reaches past the buffer.
    for (WORD index : draw.indices) EXPECT_LT(index, c.vertices);
    CLight::FlareVertex first;
    // The vertex bytes are read back as FlareVertex with the same 28-byte stride the draw reports.
    std::memcpy(&first, draw.vertexBytes.data(), sizeof first);
    EXPECT_EQ(first.dwDiffuse, 0x80FFFFC0u);
    if (c.type == LIGHT_SPOT) {
      // The rim point (0, s, d) with s = tan 30° × 100.
      CLight::FlareVertex rim;
      // Vertex 13 is the rim point checked below.
      std::memcpy(&rim, draw.vertexBytes.data() + 13 * sizeof rim, sizeof rim);
      EXPECT_NEAR(rim.y, 57.735027f, 1e-3f);
      EXPECT_FLOAT_EQ(rim.z, 100.0f);
    }
  }
}

}  // namespace
