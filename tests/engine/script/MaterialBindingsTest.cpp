// Textures, materials, their storages and surfaces as scripts drive them: the storages on the
// renderer's real banks (null back end), the packed material textures on the recording texture
// bank, surfaces of a mesh built in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "D3DBindingsBench.h"
#include "SurfaceTestBench.h"
#include "d3d/MaterialBank.h"
#include "scene/Envelope.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReferences.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

// The renderer's material and texture storages are exposed to scripts as g_materials and
// g_textures. The pointer members are set when the fixture is constructed, after the base class
// that owns `banks`, and they are registered by the address of their cells.
class MaterialStorageBindingsTest : public D3DBindingsTest {
 protected:
  void SetUp() override {
    D3DBindingsTest::SetUp();
    ASSERT_GE(script.engine->RegisterGlobalProperty("CMaterialStorageInterface@ g_materials",
                                                    &materials),
              0);
    ASSERT_GE(script.engine->RegisterGlobalProperty("CTextureStorageInterface@ g_textures",
                                                    &textures),
              0);
  }
  CMaterialStorageInterface* materials = banks.Renderer().GetMaterialStorageInterface();
  CTextureStorageInterface* textures = banks.Renderer().GetTextureStorageInterface();
};

// Each material a script makes is its own: a script colours it through its records in place.
TEST_F(MaterialStorageBindingsTest, EveryMaterialAScriptMakesIsItsOwn) {
  // The reference `dynamic_cast` throws `std::bad_cast` if the storage is not a `CMaterialBank`.
  // `before` is taken so that the test holds whatever number of entries the bank already uses.
  auto& bank = dynamic_cast<CMaterialBank&>(*materials);
  const UINT before = bank.GetNumberOfMaterialsInUse();
  const char* create = "return g_materials.CreateMaterial();";
  auto* first = Handle<CMaterialInterface>("CMaterialInterface@", create);
  // Running the same script twice gives two distinct materials and two more entries in use.
  auto* second = Handle<CMaterialInterface>("CMaterialInterface@", create);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before + 2);
  // A fresh material has diffuse and ambient components of 1 and specular and emissive components
  // of 0.
  const D3DMATERIAL9* made = first->GetD3DMaterial();
  EXPECT_EQ(made->Diffuse.r, 1.0f);
  EXPECT_EQ(made->Ambient.g, 1.0f);
  EXPECT_EQ(made->Specular.r, 0.0f);
  EXPECT_EQ(made->Emissive.b, 0.0f);

  // The material's own records, edited in place.
  CMaterialInterface* handle = first;
  // The global reads `handle`, so in the scripts below g_material is the first material.
  ASSERT_GE(script.engine->RegisterGlobalProperty("CMaterialInterface@ g_material", &handle), 0);
  // Both getters hand the script the material's own records, so these assignments change the first
  // material and leave the second at 0.
  Run("g_material.GetD3DMaterial().Power = 8; g_material.GetAdditionalMaterial2().w = 3;");
  EXPECT_EQ(first->GetD3DMaterial()->Power, 8.0f);
  EXPECT_EQ(first->GetAdditionalMaterial2()->w, 3.0f);
  EXPECT_EQ(second->GetD3DMaterial()->Power, 0.0f) << "the other material";
  EXPECT_EQ(second->GetAdditionalMaterial2()->w, 0.0f) << "the other material";

  // The recorded calls are cleared so that `Calls({"SetMaterial"})` sees only the calls of this
  // script, which uses both overloads: a value record, and a material with a number.
  banks.bench.ForgetCalls();
  Run("D3DMATERIAL9 m; m.Diffuse = CVector4(0.5f, 0.5f, 0.5f, 1); g_materials.SetMaterial(m);"
      "g_materials.SetMaterial(g_material, 0);");
  EXPECT_FALSE(RendererTestBench::Calls({"SetMaterial"}).empty());
  // A null material handle makes the script throw instead of reaching the renderer.
  Throws("CMaterialInterface@ none; g_materials.SetMaterial(none, 0);");

  // Scripts never give back what they were handed; the host's end does, once, freeing the entry.
  CScriptReferences::Instance().ReleaseAll();
  // After `ReleaseAll`, the two materials are returned and the count is back to `before`.
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before);
}

// A script that asks for more materials than the bank has entries is stopped, and the program
// goes on; the materials no script names any more go back to the bank when the script ends, so
// the next script gets its material. One a global keeps stays.
TEST_F(MaterialStorageBindingsTest, AFullBankStopsTheScriptAndUnnamedMaterialsGoBack) {
  auto& bank = dynamic_cast<CMaterialBank&>(*materials);
  const UINT before = bank.GetNumberOfMaterialsInUse();
  CMaterialInterface* kept = nullptr;
  ASSERT_GE(script.engine->RegisterGlobalProperty("CMaterialInterface@ g_kept", &kept), 0);
  // The global takes one material, then 300 more creations run past the bank's free entries and
  // the script stops with an exception.
  RunAsHost(
      "@g_kept = g_materials.CreateMaterial();"
      "for (uint i = 0; i < 300; ++i) g_materials.CreateMaterial();",
      asEXECUTION_EXCEPTION);
  EXPECT_EQ(script.Exception(), "Not Enuff Material Entries");
  // Only the material held by g_kept stays in use; the unnamed ones made before the exception went
  // back to the bank.
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before + 1);
  ASSERT_NE(kept, nullptr);
  // The kept material is still whole, with its default diffuse of 1.
  EXPECT_EQ(kept->GetD3DMaterial()->Diffuse.r, 1.0f);

  // Every free entry again, in one script.
  const UINT free = CMaterialBank::kMaxMaterials - before - 1;
  // `before + 1 + free` equals `kMaxMaterials`, so this loop fills the bank exactly and must end
  // without an exception. The materials it makes are unnamed, so they are returned when it ends.
  RunAsHost("for (uint i = 0; i < " + std::to_string(free) +
            "; ++i) g_materials.CreateMaterial();");
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before + 1);
  // Clearing the global returns the last entry this test took.
  RunAsHost("@g_kept = null;");
  EXPECT_EQ(bank.GetNumberOfMaterialsInUse(), before);
}

TEST_F(MaterialStorageBindingsTest, TexturesAreMadeFoundAndSetThroughTheBank) {
  // The log is cleared so that the search below finds only the entries written while the texture
  // is created.
  banks.bench.log.entries.clear();
  auto* texture = Handle<CTextureInterface>("CTextureInterface@",
                                            "return g_textures.CreateTexture(\"flare.png\");");
  ASSERT_NE(texture, nullptr);
  // The log names the file with '_' in place of '.', so "flare.png" appears as "flare_png".
  EXPECT_NE(banks.bench.log.TextAt(CEngineLog::kLevelInfo)
                .find("(flare_png)... (Leave File Format UnChanged: FALSE)"),
            std::string::npos)
      << banks.bench.log.TextAt(CEngineLog::kLevelInfo);
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_textures.LoadAllTextures();"),
            textures->LoadAllTextures());
  CTextureInterface* handle = texture;
  ASSERT_GE(script.engine->RegisterGlobalProperty("CTextureInterface@ g_texture", &handle), 0);
  // Width × 100 + height is 404, so the texture is 4 by 4.
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_texture.GetWidth() * 100 + g_texture.GetHeight();"),
            404u);
  // The script's lookup of "FLARE.PNG" finds the same texture as the host's lookup of "flare.png".
  EXPECT_EQ(Handle("CTextureInterface@", "return g_textures.GetTextureByName(\"FLARE.PNG\");"),
            textures->GetTextureByName("flare.png", 1));
  const UINT count = textures->GetNumberOfTextures();
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_textures.GetNumberOfTextures();"), count);
  // An ID equal to the count is one past the last texture and gives null.
  EXPECT_EQ(Handle("CTextureInterface@", "return g_textures.GetTextureByID(" +
                                             std::to_string(count) + ");"),
            nullptr);

  banks.bench.ForgetCalls();
  Run("g_textures.SetTexture(g_texture, 2);");
  EXPECT_FALSE(RendererTestBench::Calls({"SetTexture"}).empty());
  // Setting a null texture stops the script.
  Throws("CTextureInterface@ none; g_textures.SetTexture(none, 2);");
}

// The test bench builds a mesh "box" with a surface "Skin". The pointer members are the cells that
// the script globals read. `envelope` starts null and each test points it somewhere before a
// script uses g_envelope; g_old and g_oldKey are registered by the one test that needs them.
class SurfaceBindingsTest : public ScriptBindingsTest {
 protected:
  void SetUp() override {
    ScriptBindingsTest::SetUp();
    mesh = bench.AddMesh("box", 0, 3);
    surface = bench.Make("Skin", mesh);
    handle = surface;
    textures = &bench.textures;
    ASSERT_GE(script.engine->RegisterGlobalProperty("CSurfaceInterface@ g_surface", &handle), 0);
    ASSERT_GE(script.engine->RegisterGlobalProperty("CTextureStorageInterface@ g_textures",
                                                    &textures),
              0);
    // The engine reads the cell on each use, so a later assignment to `envelope` is seen by the
    // next script.
    ASSERT_GE(script.engine->RegisterGlobalProperty("CEnvelopeInterface@ g_envelope", &envelope),
              0);
  }
  SurfaceTestBench bench;
  CMesh* mesh = nullptr;
  CSurface* surface = nullptr;
  CSurfaceInterface* handle = nullptr;
  CTextureStorageInterface* textures = nullptr;
  CEnvelopeInterface* envelope = nullptr;  // the script's g_envelope
  CEnvelopeInterface* old = nullptr;       // the script's g_old
  CKeyInterface* oldKey = nullptr;         // the script's g_oldKey
};

TEST_F(SurfaceBindingsTest, GettersGiveCopiesOfNamesAndTheSurfacesOwnObjects) {
  // `GetName` hands the script a copy, so appending "2" leaves the surface's name as "Skin".
  EXPECT_EQ(script.Eval<bstr>("bstr", "bstr n = g_surface.GetName(); n += \"2\"; return n;"),
            "Skin2");
  EXPECT_STREQ(surface->GetName(), "Skin");
  // Channel 1 is the diffuse channel: `GetMaterialEnvelope(1)` and `GetDiffuseEnvelope()` give the
  // same object.
  EXPECT_EQ(script.Eval<void*>("CEnvelopeInterface@", "return g_surface.GetMaterialEnvelope(1);"),
            surface->GetDiffuseEnvelope());
  EXPECT_EQ(script.Eval<void*>("CEnvelopeInterface@", "return g_surface.GetDiffuseEnvelope();"),
            surface->GetMaterialEnvelope(1));
  EXPECT_EQ(script.Eval<void*>("CMeshInterface@", "return g_surface.GetParentMesh();"),
            static_cast<CMeshInterface*>(mesh));
  // `GetMaterial()` with no number gives the same material as `GetMaterial(1)`.
  EXPECT_EQ(script.Eval<void*>("CMaterialInterface@", "return g_surface.GetMaterial();"),
            surface->GetMaterial(1));
  // Before a texture is set the name is empty; after `SetTexture` it follows the surface.
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_surface.GetTextureFileName(1);"), "");
  surface->SetTexture(CSurface::TEXTURE_COLOR0, "decal.png");
  EXPECT_EQ(script.Eval<bstr>("bstr", "return g_surface.GetTextureFileName(1);"),
            surface->GetTextureFileName(1));

  Run("g_surface.SetFlags(0x21); g_surface.SetMaterialValue(1, 0.25f);");
  EXPECT_EQ(surface->GetFlags(), 0x21);
  EXPECT_EQ(script.Eval<float>("float", "return g_surface.GetMaterialValue(1);"), 0.25f);
}

TEST_F(SurfaceBindingsTest, ASlotIsWrittenInPlaceAndAMissingSlotStopsTheScript) {
  surface->SetTexture(CSurface::TEXTURE_COLOR0, "decal.png");
  // Each call of `GetColor0Texture()` reaches the same slot by reference, so all four writes land
  // in the surface.
  Run("g_surface.GetColor0Texture().wOpacity = 3; g_surface.GetColor0Texture().fOpacityValue = 0.5f;"
      "g_surface.GetColor0Texture().mtxMatrix._41 = 2; g_surface.GetColor0Texture().wFlags = 0x100;");
  const SurfaceTexture* slot = surface->GetColor0Texture();
  EXPECT_EQ(slot->wOpacity, 3);
  EXPECT_EQ(slot->fOpacityValue, 0.5f);
  // `_41` is the element `m[3][0]`.
  EXPECT_EQ(slot->mtxMatrix.m[3][0], 2.0f);
  EXPECT_EQ(slot->wFlags, 0x100);
  EXPECT_EQ(script.Eval<void*>("CTextureInterface@",
                               "return g_surface.GetColor0Texture().pTextureImage;"),
            slot->pTextureImage);
  // No color-1 texture was set, so its slot is missing and the write stops the script.
  Throws("g_surface.GetColor1Texture().wOpacity = 1;");
}

TEST_F(SurfaceBindingsTest, TheIndexCountReachesScriptsWhole) {
  std::vector<WORD> indices(70000);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<WORD>(i % 3);
  surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
  // The count passes through as a whole `uint`. Stored in a `uint16` it keeps 70000 − 65536 =
  // 4464.
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_surface.GetNumberOfIndices();"), 70000u);
  EXPECT_EQ(script.Eval<asUINT>("uint", "uint16 n = g_surface.GetNumberOfIndices(); return n;"),
            70000u % 65536);
}

TEST_F(SurfaceBindingsTest, ASurfaceGetsACopyOfAnEnvelopeThatIsNotItsOwn) {
  // Someone else's envelope (a light's, say): the surface must not take it over.
  auto others = std::make_unique<CEnvelope>(1, nullptr, 0.75f);
  CChannelEnvelopeInterface* channel = others->GetChannelEnvelope();
  channel->AddKey(channel->CreateKey());
  envelope = others.get();
  // The envelope belongs to `others`, so the surface stores a copy with the same flag, value and
  // key count, and `others` still owns the original.
  Run("g_surface.SetMaterialEnvelope(2, g_envelope);");
  CEnvelopeInterface* copy = surface->GetMaterialEnvelope(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, others.get());
  EXPECT_EQ(copy->GetIsEnvelope(), 1u);
  EXPECT_EQ(copy->GetValue(), 0.75f);
  EXPECT_EQ(copy->GetChannelEnvelope()->GetNumberOfKeys(), 1u);

  // The surface's own envelope for the channel stays as it is; its envelope of another channel
  // is copied, so that no envelope has two owners.
  envelope = copy;
  // Giving the surface its own channel-2 envelope back for channel 2 keeps that very object. Given
  // to channel 3, it is copied, and channel 2 keeps the original.
  Run("g_surface.SetMaterialEnvelope(2, g_envelope);");
  EXPECT_EQ(surface->GetMaterialEnvelope(2), copy);
  Run("g_surface.SetMaterialEnvelope(3, g_envelope);");
  EXPECT_NE(surface->GetMaterialEnvelope(3), copy);
  EXPECT_EQ(surface->GetMaterialEnvelope(2), copy);

  CEnvelopeInterface* diffuse = surface->GetMaterialEnvelope(1);
  // A null envelope stops the script and leaves the diffuse envelope in place.
  Throws("CEnvelopeInterface@ none; g_surface.SetMaterialEnvelope(1, none);");
  EXPECT_EQ(surface->GetMaterialEnvelope(1), diffuse);
}

// A script that replaces a surface's envelope may still hold the old one, its channel and its
// keys: they stay readable until the script host ends.
TEST_F(SurfaceBindingsTest, AnEnvelopeASurfaceGivesUpOutlivesTheScriptsHandles) {
  // The surface is given an envelope of its own, which the script will make it give up.
  surface->SetMaterialEnvelope(1, new CEnvelope());
  CEnvelope made(1, nullptr, 0.5f);
  envelope = &made;
  ASSERT_GE(script.engine->RegisterGlobalProperty("CEnvelopeInterface@ g_old", &old), 0);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CKeyInterface@ g_oldKey", &oldKey), 0);
  // Before replacing the envelope, the script keeps the old envelope in g_old and its first key in
  // g_oldKey, with the key's value set to 3.
  Run("@g_old = g_surface.GetDiffuseEnvelope();"
      "CChannelEnvelopeInterface@ c = g_old.GetChannelEnvelope();"
      "c.AddKey(c.CreateKey()); @g_oldKey = c.GetKey(0); g_oldKey.SetKeyValue(3);"
      "g_surface.SetMaterialEnvelope(1, g_envelope);");
  ASSERT_NE(surface->GetDiffuseEnvelope(), old);
  EXPECT_EQ(surface->GetDiffuseEnvelope()->GetValue(), 0.5f);
  // The key still works through both routes: 3 + 1 = 4, read back through the old envelope's
  // channel.
  EXPECT_EQ(script.Eval<float>("float",
                               "g_oldKey.AddValue(1);"
                               "return g_old.GetChannelEnvelope().GetKey(0).GetKeyValue();"),
            4.0f);
  // The envelope the surface gave up is now held among the script-owned objects.
  EXPECT_TRUE(CScriptOwnedObjects::Instance().Owns(old));
}

TEST_F(SurfaceBindingsTest, MaterialTextureDescriptionsReachTheBankWithTheirNamesAndValues) {
  // In a `MaterialTexture1`, red is diffuse, green is specular gloss, blue is the specular
  // exponent and alpha is reflection. Gloss and reflection are given no file, so their names stay
  // empty.
  Run("MaterialTexture1 a; a.szDiffuseInRed = \"diffuse.png\"; a.szSpecularExpInBlue = \"exp.png\";"
      "a.DiffuseValueInRed = 1; a.SpecularGlossValueInGreeen = 2; a.SpecularExpValueInBlue = 3;"
      "a.ReflectionValueInAlpha = 4; g_textures.CreateTexture(a);"
      "MaterialTexture2 b; b.szLuminosityInAlpha = \"glow.png\"; MaterialTexture2 c = b;"
      "c.TranslucencyValueInRed = 9; c.FresnelExponentValueInGreen = 8;"
      "c.RefractionValueInBlue = 7; c.LuminosityValueInAlpha = 6; g_textures.CreateTexture(c);");
  // Each `CreateTexture` call records one texture, in call order.
  ASSERT_EQ(bench.textures.made.size(), 2u);
  const auto& first = bench.textures.made[0]->names;
  EXPECT_EQ(first[1], "diffuse.png");
  EXPECT_EQ(first[2], "");  // no file: the channel is its value
  EXPECT_EQ(first[3], "exp.png");
  EXPECT_EQ(first[4], "");
  const auto& second = bench.textures.made[1]->names;
  EXPECT_EQ(second[1], "");
  EXPECT_EQ(second[4], "glow.png");
  // Each texture's four values are packed as one byte per channel in red, green, blue, alpha
  // order: 1, 2, 3, 4 and 9, 8, 7, 6.
  EXPECT_EQ(bench.textures.packedBytes,
            (std::vector<std::array<BYTE, 4>>{{1, 2, 3, 4}, {9, 8, 7, 6}}));
}

}  // namespace
