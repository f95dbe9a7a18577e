// Nulls with their options, cameras, lights and light boxes as scripts drive them, on the real
// objects of a scene built in code: links set and cleared, what the references returned let a
// script change, the options a script may and may not store, and names handed out as copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingStream.h"
#include "SceneBindingsFixture.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Null.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// Adds a mesh, the active camera, a lamp and a null, in that order, so the null comes last among
// them, and publishes each to scripts as a global handle. The static_casts pick the interface base
// that each global's script type names, so the addresses scripts return match the engine pointers
// the tests compare them with.
class SceneObjectBindingsTest : public SceneBindingsTest {
 protected:
  // The base SetUp runs first, because the bench and scene it prepares must exist before any
  // object is added to them.
  void SetUp() override {
    SceneBindingsTest::SetUp();
    mesh = bench.AddCube(scene, "cube", {0, 0, 3});
    camera = scene->AddActiveCamera();
    light = MakeLight("lamp", {0, 0, 0});
    null = dynamic_cast<CNull*>(scene->AddNull());  // the scene's last object
    null->SetName("marker");
    Global("CWorldObjectInterface@ g_meshObject", static_cast<CWorldObjectInterface*>(mesh));
    Global("CWorldObjectInterface@ g_nullObject", static_cast<CWorldObjectInterface*>(null));
    Global("CWorldObjectInterface@ g_lightObject", static_cast<CWorldObjectInterface*>(light));
    // g_meshBox is the mesh's box that the light-box collision test checks a light's box against.
    Global("CMeshBoundVolumeInterface@ g_meshBox", mesh->GetBoundingBox(1));
    Global("CCameraInterface@ g_camera", static_cast<CCameraInterface*>(camera));
    Global("CLightInterface@ g_light", static_cast<CLightInterface*>(light));
    Global("CNullInterface@ g_null", static_cast<CNullInterface*>(null));
    // Scripts store this handle as a null option, and the option test compares what is stored with
    // &stream.
    Global("TonarisStream@ g_stream", static_cast<TonarisStream*>(&stream));
  }

  // A point light of range 2 with its box calculated, placed at `position`.
  CLight* MakeLight(const char* name, const CVector3& position) {
    // The range is set before FinishLoaded, and the position before Update, so the box and
    // matrices the tests read are for range 2 at `position`. With range 2, a light at x = 3
    // reaches back to x = 1, inside the lamp's box from -2 to 2, while one at x = 30 does not.
    CLight* made = scene->AddTypedLight(LIGHT_POINT);
    made->SetName(name);
    made->GetRangeEnvelope(1)->SetValue(2.0f);
    made->FinishLoaded();
    made->SetPosition(position);
    Update(made, 0.0f);
    return made;
  }

  // The matrix and hierarchy passes at the frame, as the scene runs them.
  static void Update(CLight* light, float frame) {
    // The matrix pass runs before the hierarchy pass, the order the scene uses.
    light->PrepareMatrices(frame);
    light->UpdateHierarchy(frame);
  }

  // SetUp fills these pointers. They point into the scene, and the tests use them to read the
  // engine's side of what scripts do.
  CMesh* mesh = nullptr;
  CCamera* camera = nullptr;
  CLight* light = nullptr;
  CNull* null = nullptr;
  RecordingStream stream;
};

TEST_F(SceneObjectBindingsTest, LinksAreAbsentSetAndClearedThroughScripts) {
  // One row per link: the script statement that sets it, the script expression that reads it, the
  // engine's own getter, and the second object to link to.
  struct Link {
    const char* set;  // "%" stands for the new link
    const char* get;
    std::function<CWorldObjectInterface*()> engine;
    const char* other;  // a second kind of object to link to
  };
  // The null row's second object is the light, because the null cannot be linked to itself.
  const Link links[] = {
      {"g_camera.SetParent(%);", "g_camera.GetParentObject()",
       [&] { return camera->GetParentObject(1); }, "g_nullObject"},
      {"g_camera.SetTarget(%);", "g_camera.GetTargetObject()",
       [&] { return camera->GetTargetObject(1); }, "g_nullObject"},
      {"g_light.SetParentObject(%);", "g_light.GetParentObject()",
       [&] { return light->GetParentObject(1); }, "g_nullObject"},
      {"g_light.SetTargetObject(%);", "g_light.GetTargetObject()",
       [&] { return light->GetTargetObject(1); }, "g_nullObject"},
      // The scene's last object, under a mesh and then a light.
      {"g_null.SetParentObject(%);", "g_null.GetParentObject()",
       [&] { return null->GetParentObject(); }, "g_lightObject"},
  };
  // Replaces the first '%' with `value`, so "g_camera.SetParent(%);" with "null" becomes
  // "g_camera.SetParent(null);". Every pattern must contain '%', or replace is given npos and
  // throws std::out_of_range.
  auto with = [](const char* pattern, const std::string& value) {
    std::string code = pattern;
    return code.replace(code.find('%'), 1, value);
  };
  // Three steps per row: link to the mesh, then to the row's other object (marked by a null name),
  // then clear the link with the script's null.
  const std::pair<const char*, CWorldObjectInterface*> targets[] = {
      {"g_meshObject", mesh}, {nullptr, nullptr}, {"null", nullptr}};
  for (const Link& link : links) {
    SCOPED_TRACE(link.get);
    const std::string get = std::string("return ") + link.get + ";";
    // Before anything is set, each link reads back as a null handle.
    EXPECT_EQ(Handle("CWorldObjectInterface@", get), nullptr);
    for (auto [name, expected] : targets) {
      // The second step links to the row's other kind of object.
      const std::string value = name != nullptr ? name : link.other;
      // Resolves what the step expects. A named target expects its listed object. Otherwise the
      // row's `other` name maps to the null or the light.
      CWorldObjectInterface* object =
          name != nullptr ? expected
                          : (value == "g_nullObject" ? static_cast<CWorldObjectInterface*>(null)
                                                     : static_cast<CWorldObjectInterface*>(light));
      Run(with(link.set, value));
      // The engine getter and the script getter must agree after every step, including the
      // clearing step.
      EXPECT_EQ(link.engine(), object) << value;
      EXPECT_EQ(Handle("CWorldObjectInterface@", get), object) << value;
    }
  }
  // Parent and target are separate links.
  Run("g_camera.SetParent(g_meshObject); g_camera.SetTarget(g_nullObject);");
  EXPECT_NE(Handle("CWorldObjectInterface@", "return g_camera.GetParentObject();"),
            Handle("CWorldObjectInterface@", "return g_camera.GetTargetObject();"));
  // The script sees the same GetTagetNumber value as the engine.
  EXPECT_EQ(Number("return g_camera.GetTagetNumber();"), camera->GetTagetNumber());
}

// A target that is the object itself or hangs below it is refused as such a parent is: the
// script runs on, the link is as the engine left it, and the log says why.
TEST_F(SceneObjectBindingsTest, RefusedTargetsReachScriptsAsRefusedParentsDo) {
  // Lets a script pass the camera itself as its own target.
  Global("CWorldObjectInterface@ g_cameraObject", static_cast<CWorldObjectInterface*>(camera));
  struct Row {
    const char* code;
    std::function<CWorldObject*()> link;
    CWorldObject* expected;
    const char* warning;
  };
  // The two-statement rows set the mesh first, so the expected mesh shows that a refused target
  // keeps the earlier link instead of clearing it.
  const Row rows[] = {
      {"g_camera.SetParent(g_nullObject);", [&] { return camera->GetParent(); }, nullptr,
       "WARNING!!! - Can't Parent Item To Its Own Child: Camera\n"},
      {"g_camera.SetTarget(g_meshObject); g_camera.SetTarget(g_nullObject);",
       [&] { return camera->GetTarget(); }, mesh,
       "WARNING!!! - Can't Target Item To Its Own Child: Camera\n"},
      {"g_camera.SetTarget(g_cameraObject);", [&] { return camera->GetTarget(); }, nullptr,
       "WARNING!!! - Can't Target Item To Itself: Camera\n"},
      {"g_light.SetParentObject(g_nullObject);", [&] { return light->GetParent(); }, nullptr,
       "WARNING!!! - Can't Parent Item To Its Own Child: lamp\n"},
      {"g_light.SetTargetObject(g_meshObject); g_light.SetTargetObject(g_nullObject);",
       [&] { return light->GetTarget(); }, mesh,
       "WARNING!!! - Can't Target Item To Its Own Child: lamp\n"},
      {"g_light.SetTargetObject(g_lightObject);", [&] { return light->GetTarget(); }, nullptr,
       "WARNING!!! - Can't Target Item To Itself: lamp\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // The null hangs below the object the row sets.
    const bool onCamera = std::string(row.code).rfind("g_camera", 0) == 0;
    null->SetParentObject(onCamera ? static_cast<CWorldObjectInterface*>(camera)
                                   : static_cast<CWorldObjectInterface*>(light));
    // Run asserts that the script finishes, so a refusal must not raise a script exception.
    Run(row.code);
    EXPECT_EQ(row.link(), row.expected);
    // The warning must be logged at error level with exactly this text, ending in the object's
    // name.
    EXPECT_TRUE(Logged(CEngineLog::kLevelError, row.warning));
  }
}

TEST_F(SceneObjectBindingsTest, ReferencesReachTheObjectsOwnData) {
  // Each statement assigns through the reference a getter returns. The engine fields checked below
  // only change if these are references to the objects' own data and not copies.
  Run("g_camera.GetProjectionMatrix()._11 = 3; g_light.GetProjectionMatrix()._22 = 4;"
      "g_light.GetD3DLightProperties().Range = 42; g_camera.GetDirectionVector().x = 5;"
      "g_camera.GetPositionVector().y = 6;");
  // A script's _11 is m[0][0] and its _22 is m[1][1].
  EXPECT_EQ(camera->GetProjectionMatrix()->m[0][0], 3.0f);
  EXPECT_EQ(light->GetProjectionMatrix()->m[1][1], 4.0f);
  EXPECT_EQ(light->GetD3DLightProperties()->Range, 42.0f);
  EXPECT_EQ(camera->GetDirectionVector()->x, 5.0f);
  EXPECT_EQ(camera->GetPositionVector()->y, 6.0f);

  // Whatever the frame asked for, the matrix written is the object's one matrix.
  for (const char* frame : {"0", "5"}) {
    Run(std::string("g_camera.GetMatrix(") + frame + ")._44 = 9; g_null.GetMatrix(" + frame +
        ")._44 = 9; g_light.GetRotationMatrix(" + frame + ")._44 = 9;");
    EXPECT_EQ(camera->GetCurrentMatrix()->m[3][3], 9.0f) << frame;
    EXPECT_EQ(null->GetCurrentMatrix()->m[3][3], 9.0f) << frame;
    EXPECT_EQ(light->GetCurrentRotationMatrix()->m[3][3], 9.0f) << frame;
  }
}

TEST_F(SceneObjectBindingsTest, SettersReadBackWithoutTouchingTheirNeighbours) {
  struct Case {
    const char* code;  // a snippet returning float
    float expected;
  };
  // The light cases return 1 only if setting one property left the other unchanged. The scale case
  // packs its three components into one number: 2 * 100 + 3 * 10 + 4 = 234.
  const Case cases[] = {
      {"g_camera.SetNearClipPlane(0.5f); return g_camera.GetNearClipPlane();", 0.5f},
      {"g_camera.SetFarClipPlane(1000); return g_camera.GetFarClipPlane();", 1000.0f},
      {"uint f = g_light.GetFallOffType(); g_light.SetColor(0x123456);"
       "return g_light.GetFallOffType() == f ? 1 : 0;",
       1.0f},
      {"uint c = g_light.GetColor(); g_light.SetFallOffType(2);"
       "return g_light.GetColor() == c && g_light.GetFallOffType() == 2 ? 1 : 0;",
       1.0f},
      {"g_null.SetScale(CVector3(2, 3, 4)); CVector3 s; g_null.GetScale(s);"
       "return s.x * 100 + s.y * 10 + s.z;",
       234.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(script.Eval<float>("float", c.code), c.expected) << c.code;
}

TEST_F(SceneObjectBindingsTest, NamesAreCopies) {
  for (const char* object : {"g_light", "g_null"}) {
    // Appending to `a` must leave `b` alone, so the expected result is "lamp!/lamp" and not
    // "lamp!/lamp!".
    const std::string code = std::string("bstr a = ") + object + ".GetName(); bstr b = " + object +
                             ".GetName(); a += \"!\"; return a + \"/\" + b;";
    const bstr expected = std::string(object) == "g_light" ? "lamp!/lamp" : "marker!/marker";
    EXPECT_EQ(script.Eval<bstr>("bstr", code), expected) << object;
  }
  // The appends also left the engine's own names as they were.
  EXPECT_STREQ(light->GetName(), "lamp");
  EXPECT_STREQ(null->GetName(), "marker");
}

TEST_F(SceneObjectBindingsTest, OptionsTakeAStreamAndRefuseWhatIsNotOne) {
  CNullOptionsInterface* options = null->GetNullOptions();
  const std::string warning = "WARNING!!! - Can't Set NullOption, Unknown Option Type\n";
  // Type 2 stores the stream, and the last argument, 1, becomes the flags checked below.
  Run("g_null.GetNullOptions().SetOption(2, g_stream, 1);");
  EXPECT_EQ(options->GetTonarisStreamOption(), &stream);
  EXPECT_EQ(Handle("TonarisStream@", "return g_null.GetNullOptions().GetTonarisStreamOption();"),
            &stream);
  EXPECT_EQ(Number("return g_null.GetNullOptions().GetOptionsTypes();"), 2u);

  // Type 3 is unknown; type 8 is the null's sprite, which a stream must never become.
  for (const char* type : {"3", "8"}) {
    // The log is cleared each pass, so Logged can only find this pass's warning.
    bench.log.entries.clear();
    Run(std::string("g_null.GetNullOptions().SetOption(") + type + ", g_stream, 0);");
    // For type 3 and type 8 alike, the refusal keeps every earlier value: no sprite, the same
    // stream, type 2 and flags 1, even though this call passes flags 0.
    EXPECT_TRUE(Logged(CEngineLog::kLevelError, warning)) << type;
    EXPECT_EQ(options->GetType8Option(), nullptr) << type;
    EXPECT_EQ(options->GetTonarisStreamOption(), &stream) << type;
    EXPECT_EQ(options->GetOptionsTypes(), 2u) << type;
    EXPECT_EQ(options->GetOptionFlags(), 1u) << type;
  }

  // A number cannot come through a stream handle: only clearing it is possible.
  Throws("g_null.GetNullOptions().SetOption(1, g_stream, 0);");
  EXPECT_EQ(options->GetType1Option(), 0u);
  // Passing null to types 1 and 2 clears the options, and the type then reads 0.
  Run("g_null.GetNullOptions().SetOption(1, null, 0); g_null.GetNullOptions().SetOption(2, null, 0);");
  EXPECT_EQ(options->GetTonarisStreamOption(), nullptr);
  EXPECT_EQ(options->GetOptionsTypes(), 0u);
}

TEST_F(SceneObjectBindingsTest, LightBoxesCollideWithoutChangingEitherBox) {
  // Both lights have range 2: one at x = 3 overlaps the lamp's box, and one at x = 30 does not.
  CLight* other = MakeLight("other", {3, 0, 0});
  CLight* far = MakeLight("far", {30, 0, 0});
  CLightBoundVolumeInterface* box = light->GetBoundVolume();
  ASSERT_NE(box, nullptr);
  Global("CLightBoundVolumeInterface@ g_box", box);
  Global("CLightBoundVolumeInterface@ g_near", other->GetBoundVolume());
  Global("CLightBoundVolumeInterface@ g_far", far->GetBoundVolume());
  Global("CLightInterface@ g_nearLight", static_cast<CLightInterface*>(other));
  Global("CLightInterface@ g_farLight", static_cast<CLightInterface*>(far));
  Global("CMeshInterface@ g_mesh", static_cast<CMeshInterface*>(mesh));

  // Both boxes of a check, as their corners show them.
  auto corners = [](CLightBoundVolumeInterface* volume) {
    return std::vector<CVector4>(volume->GetPoints(), volume->GetPoints() + 8);
  };
  // Snapshots are taken before any check, to compare against after each one.
  const std::vector<CVector4> before = corners(box), otherBefore = corners(other->GetBoundVolume());
  CVector3 maximum;
  box->GetMax(&maximum);
  const CVector4 corner = box->GetPoints()[7];
  struct Case {
    const char* code;
    UINT expected;
  };
  // A result of 1 means the boxes collide and 0 means they do not. Each check passes the other
  // box's object matrix at frame 0.
  const Case cases[] = {
      {"return g_box.CheckAACollision(g_near, g_nearLight.GetMatrix(0));", 1},
      {"return g_box.CheckAACollision(g_far, g_farLight.GetMatrix(0));", 0},
      {"return g_box.CheckAACollision(g_meshBox, g_mesh.GetMatrix(0));", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Number(c.code), c.expected) << c.code;
    // Neither the checking box nor the near light's box may be changed by a check.
    EXPECT_EQ(corners(box), before) << c.code;
    EXPECT_EQ(corners(other->GetBoundVolume()), otherBefore) << c.code;
  }
  EXPECT_EQ(script.Eval<CVector3>("CVector3", "CVector3 m; g_box.GetMax(m); return m;"), maximum);
  // Writing 99 into the script's array must leave the box's own corner 7 unchanged, so GetPoints
  // hands scripts a copy of the points.
  EXPECT_EQ(script.Eval<CVector4>("CVector4", "array<CVector4>@ p = g_box.GetPoints(); "
                                              "CVector4 c = p[7]; p[7].x = 99; return c;"),
            corner);
  EXPECT_EQ(box->GetPoints()[7], corner);
  // A null box handle raises a script exception, for the light-box overload and for the mesh-box
  // overload alike.
  Throws("CLightBoundVolumeInterface@ none; g_box.CheckAACollision(none, g_nearLight.GetMatrix(0));");
  Throws("CMeshBoundVolumeInterface@ none; g_box.CheckAACollision(none, g_nearLight.GetMatrix(0));");
}

}  // namespace
