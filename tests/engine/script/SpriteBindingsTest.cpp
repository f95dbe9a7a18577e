// Sprites and the sprite storage as scripts drive them, on the renderer's real sprite bank:
// sprites made from script arrays, quads checked against the sprite, the fixed arguments, and
// the sprite a null object gets from CreateSpriteForNullObject.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "D3DBindingsBench.h"
#include "FakeEngineTexture.h"
#include "FakeSprite.h"
#include "TestScene.h"
#include "d3d/MaterialBank.h"
#include "scene/Null.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// Every slot TestSlot makes points at this one texture, and stagesSet records the stages a draw
// binds it to, so a test sees whether a sprite drew from a slot. It outlives each fixture, so
// SetUp empties the record first.
FakeEngineTexture g_slotTexture;

// A slot showing the test's texture, as a surface's would.
SurfaceTexture TestSlot() {
  // Returned by value: a script's array holds its own copy of the slot, so a sprite keeps reaching
  // g_slotTexture only through the slot data it keeps, as the first test checks.
  SurfaceTexture slot;
  slot.Clear();
  slot.pTextureImage = &g_slotTexture;
  slot.wOpacity = 4;
  slot.fOpacityValue = 1.0f;
  return slot;
}

// Runs scripts against the renderer's sprite bank with a new TestScene for each test. Scripts
// reach a FakeSprite as g_fake, and they build slot arrays with TestSlot.
class SpriteBindingsTest : public D3DBindingsTest {
 protected:
  void SetUp() override {
    D3DBindingsTest::SetUp();
    g_slotTexture.stagesSet.clear();
    // Registered so that scripts can fill array<SurfaceTexture> with slots that show the test's
    // texture.
    ASSERT_GE(script.engine->RegisterGlobalFunction("SurfaceTexture TestSlot()",
                                                    asFUNCTION(TestSlot), asCALL_CDECL),
              0);
    ASSERT_GE(script.engine->RegisterGlobalProperty("CSpriteInterface@ g_fake", &fakeHandle), 0);
    // Each test gets its own scene. TearDown releases whatever scene this member holds at the end,
    // so a test that releases it early must store a new one here.
    scene = new TestScene(renderer, &banks.bench.log);
  }
  void TearDown() override {
    scene->Release();
    D3DBindingsTest::TearDown();
  }

  CSpriteBank& Bank() { return banks.Sprites(); }
  // The null is told its scene and appended to it, so the sprite CreateSpriteForNullObject makes
  // for it lands in that scene.
  CNull* AddNull(const char* name) {
    auto* null = new CNull(renderer, &banks.bench.log, name);
    null->SetOwnerScene(scene);
    scene->AppendWorldObject(null);
    return null;
  }
  // Counts only the non-null entries, so a scene table with 3 places of which one is empty gives
  // 2.
  UINT SpritesInScene() {
    UINT count = 0;
    for (UINT i = 0; i < scene->GetNumberOfSprites(); ++i) count += scene->GetSprite(i) != nullptr;
    return count;
  }
  // A dynamic sprite of `quads` quads made by a script with one slot showing g_slotTexture.
  CSpriteInterface* ScriptSprite(const char* name, UINT quads = 2) {
    // The call asks for one slot (t holds one TestSlot) and no material. Handle returns whatever
    // the script returned, so a refused CreateSprite shows as nullptr.
    return Handle<CSpriteInterface>(
        "CSpriteInterface@",
        ScriptElements() + "array<SurfaceTexture> t = {TestSlot()};" +
            "return g_sprites.CreateSprite(\"" + name + "\", " +
            std::to_string(quads) + ", e, t, 1, null, 0, 1);");
  }

  // Scripts reach this as g_fake through fakeHandle; drawFrames records the frame each Draw was
  // given.
  FakeSprite fake{"fake", 2};
  // The script property keeps the address of this pointer, so the pointer must live as long as the
  // fixture.
  CSpriteInterface* fakeHandle = &fake;
  TestScene* scene = nullptr;
  // A deque keeps the addresses of earlier elements when emplace_back adds one, and a vector's
  // growth would not.
  std::deque<CNullInterface*> nullHandles;  // script globals point into it
};

TEST_F(SpriteBindingsTest, ASpriteKeepsItsSlotsAfterTheScriptsArrayIsGone) {
  CSpriteInterface* sprite = ScriptSprite("Glow");
  ASSERT_NE(sprite, nullptr);
  // The name is stored in lower case, so "Glow" becomes "glow", and the lookup by "GLOW" below
  // still finds it.
  EXPECT_STREQ(sprite->GetSpriteName(), "glow");
  // Collecting frees the script's array t, so any slot the sprite still draws from must be the
  // data kept for it under the sprite storage.
  script.engine->GarbageCollect();
  ASSERT_NE(CScriptKeptData::Instance().Find(renderer->GetSpriteStorageInterface(), sprite),
            nullptr);

  // The draw reads the slot the array held: a copy, since the array is freed.
  Run("CSpriteInterface@ s = g_sprites.GetSpriteByName(\"GLOW\");"
      "Vertex a, b, c, d; b.vecPosition.x = 1; c.vecPosition.y = 1; d.vecPosition.x = 1;"
      "d.vecPosition.y = 1; s.AddIntoQuad(0, a, b, c, d); s.Draw();");
  // Stage 0 set exactly once shows that the draw bound g_slotTexture through the kept copy of the
  // slot.
  EXPECT_EQ(g_slotTexture.stagesSet, std::vector<WORD>{0}) << banks.bench.Errors();
}

TEST_F(SpriteBindingsTest, TheSameNameInAnyCaseAndTheSameDynamicFlagGiveTheSameSprite) {
  CSpriteInterface* first = ScriptSprite("Glow");
  // The address of the kept slot data. If it is the same after the second call, that call neither
  // replaced the data nor kept it again.
  const void* kept = CScriptKeptData::Instance().Find(renderer->GetSpriteStorageInterface(), first);
  // "GLOW" matches "glow", so the second call hands back the first sprite, and the bank still
  // holds one.
  EXPECT_EQ(ScriptSprite("GLOW"), first);
  EXPECT_EQ(Bank().GetNumberOfSprites(), 1u);
  // The sprite still draws from the slots of its first call.
  EXPECT_EQ(CScriptKeptData::Instance().Find(renderer->GetSpriteStorageInterface(), first), kept);
}

// A sprite points at the material it was made with: a script's own material that no script
// names any more stays the sprite's, and the sprite draws with it, while the script's other
// materials go back to the bank.
TEST_F(SpriteBindingsTest, AScriptsMaterialStaysWithTheSpriteMadeWithIt) {
  CMaterialStorageInterface* materials = renderer->GetMaterialStorageInterface();
  ASSERT_GE(
      script.engine->RegisterGlobalProperty("CMaterialStorageInterface@ g_materials", &materials),
      0);
  // The cast reaches the real bank, whose count of materials in use the interface alone does not
  // give.
  auto& bank = dynamic_cast<CMaterialBank&>(*materials);
  const UINT before = bank.GetNumberOfMaterialsInUse();
  // The first CreateMaterial's result is dropped and the second goes to the sprite. After the run
  // ends as the host ends it, the count rises by exactly one: the sprite's material stays and the
  // dropped one goes back.
  RunAsHost(ScriptElements() + "array<SurfaceTexture> t = {TestSlot()};" +
            "g_materials.CreateMaterial();"
            "g_sprites.CreateSprite(\"lit\", 1, e, t, 1, g_materials.CreateMaterial(), 0, 1);");
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before + 1);
  // Clears the recorded calls, so the SetMaterial found below can only come from this draw.
  banks.bench.ForgetCalls();
  Run("CSpriteInterface@ s = g_sprites.GetSpriteByName(\"lit\");"
      "Vertex a, b, c, d; b.vecPosition.x = 1; c.vecPosition.y = 1; d.vecPosition.x = 1;"
      "d.vecPosition.y = 1; s.AddIntoQuad(0, a, b, c, d); s.Draw();");
  EXPECT_FALSE(RendererTestBench::Calls({"SetMaterial"}).empty()) << banks.bench.Errors();
}

TEST_F(SpriteBindingsTest, ArraysShorterThanTheirCountMakeNoSprite) {
  const std::string create = "g_sprites.CreateSprite(\"s\", 1, e, t, ";
  // Each case claims more than its arrays hold. ScriptElements(false) gives elements too short for
  // the call, a count of 2 slots is given with one slot, a count of 1 is given with a null slot
  // array, and a null element array is given.
  const std::string cases[] = {
      ScriptElements(false) + "array<SurfaceTexture> t = {TestSlot()};" + create + "1, null, 0, 0);",
      ScriptElements() + "array<SurfaceTexture> t = {TestSlot()};" + create + "2, null, 0, 0);",
      ScriptElements() + "array<SurfaceTexture>@ t = null;" + create + "1, null, 0, 0);",
      "array<D3DVERTEXELEMENT9>@ e = null; array<SurfaceTexture> t;" + create + "0, null, 0, 0);",
  };
  // Each case must throw in the script, and the bank count below shows that none of them left a
  // sprite behind.
  for (const std::string& code : cases) Throws(code);
  EXPECT_EQ(Bank().GetNumberOfSprites(), 0u);
  // No slots at all is a sprite without textures.
  Run(ScriptElements() + "array<SurfaceTexture>@ t = null;" + create + "0, null, 0, 0);");
  EXPECT_EQ(Bank().GetNumberOfSprites(), 1u);
}

TEST_F(SpriteBindingsTest, QuadsOutsideTheSpriteAreRefused) {
  CSpriteInterface* sprite = ScriptSprite("quads", 2);
  ASSERT_NE(sprite, nullptr);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CSpriteInterface@ g_sprite", &sprite), 0);
  // Quads are numbered from 0. A sprite of 2 quads refuses index 2 with 0 and takes index 1 with
  // 1.
  EXPECT_EQ(script.Eval<asUINT>("uint", "Vertex v; return g_sprite.AddIntoQuad(2, v, v, v, v);"),
            0u);
  EXPECT_EQ(script.Eval<asUINT>("uint", "Vertex v; return g_sprite.AddIntoQuad(1, v, v, v, v);"),
            1u);
  // Corners run from 0 to 3. Quad 2 or corner 4 throws in the script instead of handing back a
  // vertex.
  Throws("g_sprite.GetQuadVertex(2, 0);");
  Throws("g_sprite.GetQuadVertex(0, 4);");
  // Out of range here gives 0 rather than an exception.
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_sprite.GetIsActive(2);"), 0u);
  // A corner is the sprite's own vertex: written in place.
  Run("g_sprite.GetQuadVertex(1, 3).vecPosition.x = 7;");
  EXPECT_EQ(sprite->GetQuadVertex(1, 3)->vecPosition.x, 7.0f);
  // The one-argument overload reads back the rotation the two-argument call stored.
  EXPECT_EQ(script.Eval<float>("float", "g_sprite.SetQuadRotation(1, 0.5f);"
                                        "return g_sprite.SetQuadRotation(1);"),
            0.5f);
}

TEST_F(SpriteBindingsTest, PassThroughsReachTheSprite) {
  CSpriteInterface* sprite = ScriptSprite("states", 1);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CSpriteInterface@ g_sprite", &sprite), 0);
  Run("g_sprite.SetCullMode(1); g_sprite.SetZWrite(0); g_sprite.SetAlphaBlendingSource(5);"
      "g_sprite.SetPosition(CVector3(1, 2, 3)); g_sprite.GetRotation().y = 4;"
      "g_sprite.SetScale(CVector3(2, 2, 2)); g_sprite.SetIsActive(0);");
  EXPECT_EQ(sprite->GetCullMode(), 1u);
  EXPECT_EQ(sprite->GetZWrite(), 0u);
  EXPECT_EQ(sprite->GetAlphaBlendingSource(), 5u);
  EXPECT_EQ(*sprite->GetPosition(), CVector3(1, 2, 3));
  EXPECT_EQ(sprite->GetRotation()->y, 4.0f);
  EXPECT_EQ(*sprite->GetScale(), CVector3(2, 2, 2));
  EXPECT_EQ(sprite->GetIsActive(), 0u);

  // The name is a copy; the scene handle may be cleared.
  EXPECT_EQ(script.Eval<bstr>("bstr", "bstr n = g_sprite.GetSpriteName(); n += \"x\"; return n;"),
            "statesx");
  EXPECT_STREQ(sprite->GetSpriteName(), "states");
  // A scene is set from C++ first, so the script's null has a scene to clear.
  sprite->SetScene(scene);
  Run("g_sprite.SetScene(null);");
  EXPECT_EQ(sprite->GetScene(), nullptr);

  // Both draws go at the current frame.
  Run("g_fake.Draw();");
  // The fake records -1 for a draw at the current frame.
  EXPECT_EQ(fake.drawFrames, std::vector<float>{-1.0f});
}

TEST_F(SpriteBindingsTest, ANullGetsOneCameraFacingQuadNamedAfterIt) {
  struct Case {
    const char* name;
    UINT additive;
    UINT blending, source, destination;
  };
  CSpriteInterface* plain = ScriptSprite("plain", 1);
  // "lamp" asks for additive blending (1) and must get blending on with ONE/ONE. "torch" asks for
  // 0 and must match whatever a plain script sprite has, read from plain, not fixed numbers.
  const Case cases[] = {
      {"lamp", 1, 1, D3DBLEND_ONE, D3DBLEND_ONE},
      {"torch", 0, plain->GetAlphaBlending(), plain->GetAlphaBlendingSource(),
       plain->GetAlphaBlendingDestination()},
  };
  for (const Case& c : cases) {
    CNull* null = AddNull(c.name);
    // emplace_back returns a reference to the new deque element, and g_lamp or g_torch keeps its
    // address.
    ASSERT_GE(script.engine->RegisterGlobalProperty(
                  (std::string("CNullInterface@ g_") + c.name).c_str(), &nullHandles.emplace_back(null)),
              0);
    Run(std::string("CreateSpriteForNullObject(\"flare.png\", 2.5f, g_") + c.name + ", " +
        std::to_string(c.additive) + ");");
    // The sprite is named after the null: "lamp" gives "lamp_options_sprite".
    CSpriteInterface* sprite = Bank().GetSpriteByName((std::string(c.name) + "_options_sprite").c_str(), 1);
    ASSERT_NE(sprite, nullptr) << c.name;
    EXPECT_EQ(sprite->GetNumberOfSpriteQuads(), 1u);
    EXPECT_EQ(sprite->GetOrientationFlags(), UINT(SPRITE_CAMERA_FACING));
    EXPECT_EQ(sprite->GetCullMode(), UINT(D3DCULL_NONE));
    EXPECT_EQ(sprite->GetMaterialInterface(), nullptr);
    EXPECT_EQ(sprite->GetAlphaBlending(), c.blending) << c.name;
    EXPECT_EQ(sprite->GetAlphaBlendingSource(), c.source) << c.name;
    EXPECT_EQ(sprite->GetAlphaBlendingDestination(), c.destination) << c.name;
    EXPECT_EQ(sprite->GetIsActive(0), 1u);
    // A size of 2.5 puts the corners at ±2.5. Texture coordinates run against position: the corner
    // at (-2.5, -2.5) maps to (1, 1), and the corner at (2.5, 2.5) maps to (0, 0).
    const float corners[4][4] = {{-2.5f, -2.5f, 1, 1}, {-2.5f, 2.5f, 1, 0}, {2.5f, -2.5f, 0, 1},
                                 {2.5f, 2.5f, 0, 0}};
    for (UINT i = 0; i < 4; ++i) {
      const Vertex* v = sprite->GetQuadVertex(0, i);
      EXPECT_EQ(v->vecPosition, CVector3(corners[i][0], corners[i][1], 0)) << c.name << i;
      EXPECT_EQ(v->fTU[0], corners[i][2]) << c.name << i;
      EXPECT_EQ(v->fTV[0], corners[i][3]) << c.name << i;
      EXPECT_EQ(v->vecNormal, CVector3(0, 0, 0));
    }
    // The sprite is stored as the null's type-8 option, with option flags 1.
    EXPECT_EQ(null->GetNullOptions()->GetType8Option(), sprite);
    EXPECT_EQ(null->GetNullOptions()->GetOptionFlags(), 1u);
    EXPECT_EQ(sprite->GetScene(), scene);
  }
  // Two nulls, two sprites, and both are in the test's scene.
  EXPECT_EQ(SpritesInScene(), 2u);
}

TEST_F(SpriteBindingsTest, ASecondCallForTheSameNullReusesItsSpriteAndSlot) {
  CNull* null = AddNull("lamp");
  CNullInterface* handle = null;
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_null", &handle), 0);
  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_null, 0);");
  CSpriteInterface* sprite = null->GetNullOptions()->GetType8Option();
  const void* slot = CScriptKeptData::Instance().Find(renderer->GetSpriteStorageInterface(), sprite);
  ASSERT_NE(slot, nullptr);
  // A new size of 3 and additive 1 change the existing sprite in place. Corner 3 moves to (3, 3,
  // 0) and the source blend becomes ONE, while the sprite and its kept slot stay the same.
  Run("CreateSpriteForNullObject(\"flare.png\", 3, g_null, 1);");
  EXPECT_EQ(null->GetNullOptions()->GetType8Option(), sprite);
  EXPECT_EQ(Bank().GetNumberOfSprites(), 1u);
  EXPECT_EQ(CScriptKeptData::Instance().Find(renderer->GetSpriteStorageInterface(), sprite), slot);
  EXPECT_EQ(sprite->GetQuadVertex(0, 3)->vecPosition, CVector3(3, 3, 0));
  EXPECT_EQ(sprite->GetAlphaBlendingSource(), UINT(D3DBLEND_ONE));
  EXPECT_EQ(SpritesInScene(), 1u);
}

// Nulls share names (every null a script makes is "a new null"): each still gets a sprite of
// its own, which follows it.
TEST_F(SpriteBindingsTest, NullsOfOneNameGetASpriteEach) {
  CNull* first = AddNull("a new null");
  CNull* second = AddNull("a new null");
  first->SetPosition(CVector3(-4, 0, 10));
  second->SetPosition(CVector3(4, 0, 10));
  CNullInterface* handles[2] = {first, second};
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_first", &handles[0]), 0);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_second", &handles[1]), 0);
  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_first, 1);"
      "CreateSpriteForNullObject(\"flare.png\", 1, g_second, 1);");
  CSpriteInterface* firstSprite = first->GetNullOptions()->GetType8Option();
  CSpriteInterface* secondSprite = second->GetNullOptions()->GetType8Option();
  ASSERT_NE(firstSprite, nullptr);
  ASSERT_NE(secondSprite, nullptr);
  EXPECT_NE(firstSprite, secondSprite);
  EXPECT_EQ(SpritesInScene(), 2u);
  for (CNull* null : {first, second}) {
    // Matrices first, then the hierarchy. After both steps each sprite stands where its own null
    // does.
    null->PrepareMatrices(0.0f);
    null->UpdateHierarchy(0.0f);
  }
  EXPECT_EQ(*firstSprite->GetPosition(), CVector3(-4, 0, 10));
  EXPECT_EQ(*secondSprite->GetPosition(), CVector3(4, 0, 10));
}

// The sprite outlives the scene of its null (the renderer's bank keeps it): it stops naming the
// released scene and draws without one, and the null of the level loaded again has its sprite
// in its own scene, even when that scene is made where the old one was.
TEST_F(SpriteBindingsTest, ANullsSpriteForgetsItsReleasedScene) {
  CNullInterface* handle = AddNull("lamp");
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_null", &handle), 0);
  CSpriteInterface* kept = nullptr;
  ASSERT_GE(script.engine->RegisterGlobalProperty("CSpriteInterface@ g_kept", &kept), 0);
  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_null, 0);"
      "@g_kept = g_sprites.GetSpriteByName(\"lamp_options_sprite\");");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->GetScene(), scene);

  // Releasing the scene clears the sprite's scene, and the sprite can still draw without one.
  scene->Release();
  EXPECT_EQ(kept->GetScene(), nullptr);
  Run("g_kept.Draw();");

  scene = new TestScene(renderer, &banks.bench.log);
  // g_null points at handle, so the script now names the new null in the new scene.
  handle = AddNull("lamp");
  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_null, 0);");
  EXPECT_EQ(SpritesInScene(), 1u);
  // The new null's sprite is in the new scene, while the sprite released with the old scene stays
  // without one.
  EXPECT_EQ(kept->GetScene(), nullptr);
}

TEST_F(SpriteBindingsTest, NamesThatDoNotFitAndMissingNullsMakeNothing) {
  // 241 characters plus the 15 of "_options_sprite" make 256 and are refused; 240 make 255 and
  // fit.
  const std::string longName(241, 'n');
  CNull* tooLong = AddNull(longName.c_str());
  CNull* fits = AddNull(std::string(240, 'f').c_str());
  CNullInterface* handles[] = {tooLong, fits};
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_long", &handles[0]), 0);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CNullInterface@ g_fits", &handles[1]), 0);

  // A null handle makes nothing and the script still finishes.
  Run("CreateSpriteForNullObject(\"flare.png\", 1, null, 1);");
  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_long, 1);");
  const std::string longTexture = "bstr t; for (int i = 0; i < 255; ++i) t += \"t\";";
  // A texture name of 255 characters is refused with the same "Name Too Long" message.
  Run(longTexture + "CreateSpriteForNullObject(t, 1, g_fits, 1);");
  EXPECT_EQ(Bank().GetNumberOfSprites(), 0u);
  const std::string errors = banks.bench.Errors();
  EXPECT_NE(errors.find("ERROR!!! - Can't Create Sprite For Null Object, Name Too Long: " +
                        longName + "\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("Name Too Long: " + std::string(255, 't') + "\n"), std::string::npos);

  Run("CreateSpriteForNullObject(\"flare.png\", 1, g_fits, 1);");
  EXPECT_STREQ(fits->GetNullOptions()->GetType8Option()->GetSpriteName(),
               (std::string(240, 'f') + "_options_sprite").c_str());
}

}  // namespace
