/*
 * Registers the script-side views of textures, texture slots, materials, material and texture
 * storages, the two material-texture records and surfaces. CScriptTypeRows builds each type's
 * rows, and ScriptGlue generates the call wrappers. Most rows bind an engine member directly. The
 * free functions in the anonymous namespace add a fixed trailing argument, check capacity or keep
 * envelope ownership straight before reaching the engine. RegisterMaterialTypes is the entry
 * point: it gives the types defined here their rows ahead of the methods that name them, and
 * finally reports whether the registrar met any failure.
 */
#include "script/MaterialTypes.h"

#include <cstddef>
#include <memory>
#include <new>

#include "MaterialEntriesInterface.h"
#include "ZKDXInterface.h"
#include "ZeKorbD3DHeader.h"
#include "core/FatalError.h"
#include "scene/Envelope.h"
#include "scene/Surface.h"
#include "script/ScriptGlue.h"
#include "script/ScriptMaterialTexture.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReferences.h"
#include "script/ScriptRegistrar.h"
#include "script/ScriptTypeRows.h"

using namespace AngelScript;
using ScriptGlue::Function;
using ScriptGlue::kRejectNull;
using ScriptGlue::Method;
using ScriptGlue::Overload;

namespace {

// The convention for a free function whose first parameter is the script's object; every helper
// below that is glued with Function takes it.
constexpr asDWORD kObjFirst = asCALL_CDECL_OBJFIRST;
// Shorthands for the two row kinds this file passes to CScriptTypeRows.
constexpr auto kInterface = CScriptTypeRows::kInterface;
constexpr auto kRecord = CScriptTypeRows::kRecord;

// ---- materials

// A default material (diffuse white, the rest 0) of the script's own: scripts colour materials
// through their records in place, so two must never be one shared by equal values. A full bank
// stops the script, not the program; the materials scripts no longer name go back to it.
CMaterialInterface* CreateMaterial(CMaterialStorageInterface* storage) {
  // Only a storage that is also an entry bank is checked; any other storage goes straight to
  // CreateMaterial with no capacity test.
  if (auto* bank = dynamic_cast<CMaterialEntriesInterface*>(storage);
      bank != nullptr && !bank->HasFreeEntry()) {
    ScriptGlue::RaiseException("Not Enuff Material Entries");
    return nullptr;
  }
  // Alpha is 1 as well, so a fresh material is opaque white.
  D3DCOLORVALUE diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  D3DCOLORVALUE specular = {};
  D3DCOLORVALUE emissive = {};
  CVector4 additional1(0.0f, 0.0f, 0.0f, 0.0f);
  CVector4 additional2(0.0f, 0.0f, 0.0f, 0.0f);
  // The exception path above returns before this, so CScriptReferences is only handed what the
  // storage actually created.
  return CScriptReferences::Instance().Handed(
      storage->CreateMaterial(&diffuse, &specular, &emissive, &additional1, &additional2, 1));
}

// ---- material textures

void ConstructMaterialTexture(ScriptMaterialTexture* self) { new (self) ScriptMaterialTexture(); }
// The script engine hands raw memory to construct into, so both constructors build in place with
// placement new. The destructor is called explicitly and never frees. Assignment returns the
// object so the script sees the usual reference result.
void CopyMaterialTexture(ScriptMaterialTexture* self, const ScriptMaterialTexture& other) {
  new (self) ScriptMaterialTexture(other);
}
void DestroyMaterialTexture(ScriptMaterialTexture* self) { self->~ScriptMaterialTexture(); }
ScriptMaterialTexture& AssignMaterialTexture(ScriptMaterialTexture* self,
                                             const ScriptMaterialTexture& other) {
  return *self = other;
}

// Registers one script value type with ScriptMaterialTexture's layout under the given name. It
// adds a default and a copy constructor, a destructor and assignment. names[0..3] become four bstr
// properties over szNames, and names[4..7] become four uint8 properties over values.
void RegisterMaterialTexture(CScriptRegistrar& registrar, const char* type,
                             const char* const (&names)[8]) {
  CScriptTypeRows t(registrar, type, kRecord);
  // asOBJ_APP_CLASS_CDAK tells the script engine the C++ class has a constructor, destructor,
  // assignment and copy constructor, matching the four behaviours registered next.
  t.Type(sizeof(ScriptMaterialTexture),
         asOBJ_VALUE | asOBJ_APP_CLASS_CDAK | asGetTypeTraits<ScriptMaterialTexture>());
  // A std::string so declarations and error texts can be joined; each c_str() temporary lasts
  // until the end of the call it is passed to.
  const std::string name = type;
  registrar.Behaviour(type, asBEHAVE_CONSTRUCT, "void f()",
                      {asFUNCTION(ConstructMaterialTexture), kObjFirst},
                      ("Can't Declare Contructor1 For " + name).c_str());
  registrar.Behaviour(type, asBEHAVE_CONSTRUCT, ("void f(const " + name + " &in)").c_str(),
                      {asFUNCTION(CopyMaterialTexture), kObjFirst},
                      ("Can't Declare Contructor2 For " + name).c_str());
  registrar.Behaviour(type, asBEHAVE_DESTRUCT, "void f()",
                      {asFUNCTION(DestroyMaterialTexture), kObjFirst},
                      ("Can't Declare Destructor For " + name).c_str());
  registrar.Method(type, (name + " &opAssign(const " + name + " &in)").c_str(),
                   {asFUNCTION(AssignMaterialTexture), kObjFirst},
                   ("Can't Declare Assigment For " + name).c_str());
  // Property i lies i strings past the start of szNames, so szNames must hold consecutive
  // std::string entries; e.g. names[2] sits at offsetof(szNames) + 2 * sizeof(std::string).
  for (int i = 0; i < 4; ++i)
    t.Property((std::string("bstr ") + names[i]).c_str(),
               static_cast<int>(offsetof(ScriptMaterialTexture, szNames) + i * sizeof(std::string)),
               i + 2);
  // The values are bytes one apart: names[5] is read at offsetof(values) + 1.
  for (int i = 0; i < 4; ++i)
    t.Property((std::string("uint8 ") + names[4 + i]).c_str(),
               static_cast<int>(offsetof(ScriptMaterialTexture, values) + i), i + 6);
}

// The order matters: the first four entries name the texts and the last four the byte values, as
// RegisterMaterialTexture splits them.
constexpr const char* kMaterialTexture1[8] = {
    "szDiffuseInRed",    "szSpecularGlossInGreen",     "szSpecularExpInBlue",
    "szReflectionInAlpha", "DiffuseValueInRed",        "SpecularGlossValueInGreeen",
    "SpecularExpValueInBlue", "ReflectionValueInAlpha"};
constexpr const char* kMaterialTexture2[8] = {
    "szTranslucencyInRed",   "szFresnelExponentInGreen",    "szRefractionInBlue",
    "szLuminosityInAlpha",   "TranslucencyValueInRed",      "FresnelExponentValueInGreen",
    "RefractionValueInBlue", "LuminosityValueInAlpha"};

// ---- textures

template <typename Record>
CTextureInterface* CreateMaterialTexture(CTextureStorageInterface* storage,
                                         const ScriptMaterialTexture& description) {
  // The engine record is a local that ends when this function returns; CreateTexture receives only
  // its address.
  Record record = description.ToEngine<Record>();
  return storage->CreateTexture(&record);
}

CTextureInterface* CreateTextureWithAlpha(CTextureStorageInterface* storage, const char* file,
                                          const char* alpha) {
  return storage->CreateTexture(file, alpha, 0u);
}
// Scripts always leave the file's format unchanged.
CTextureInterface* CreateTexture(CTextureStorageInterface* storage, const char* file) {
  return storage->CreateTexture(file, 0u);
}
// These lookups and SetTexture pass a fixed trailing argument that scripts cannot choose.
CTextureInterface* GetTextureByName(CTextureStorageInterface* storage, const char* name) {
  return storage->GetTextureByName(name, 1u);
}
CTextureInterface* GetTextureByNames(CTextureStorageInterface* storage, const char* file,
                                     const char* alpha) {
  return storage->GetTextureByName(file, alpha, 1u);
}
// Registered with kRejectNull, so texture is never null here.
UINT SetTexture(CTextureStorageInterface* storage, CTextureInterface* texture, WORD stage) {
  return storage->SetTexture(texture, stage, 1);
}

// ---- surfaces

CMaterialInterface* GetMaterial(CSurfaceInterface* surface) { return surface->GetMaterial(1); }
CMeshInterface* GetParentMesh(CSurfaceInterface* surface) { return surface->GetParentMesh(1); }

// The whole count: the interface's answer is cut to 16 bits.
UINT GetNumberOfIndices(CSurfaceInterface* surface) {
  // Only the engine's own CSurface can give more; any other implementation falls back to the
  // interface, and a count above 65535 is lost there.
  if (auto* engineSurface = dynamic_cast<CSurface*>(surface))
    return engineSurface->GetIndexCount();
  return surface->GetNumberOfIndices();
}

// The surface owns and later frees the envelope it is given, so it gets a copy of any envelope
// that is not already its own for the channel: one owned by a light, a scene or another channel
// would otherwise be freed twice. The envelope it gives up may still be named by a script (and
// its channel and keys with it): the script host keeps it.
void SetMaterialEnvelope(CSurfaceInterface* surface, UINT channel, CEnvelopeInterface* envelope) {
  // An unchanged envelope needs nothing. This check comes before the type checks, so re-setting
  // the current envelope never raises an exception.
  if (surface->GetMaterialEnvelope(channel) == envelope) return;
  // Both casts are needed: the copy is built with CEnvelope's constructor, and the exchange exists
  // only on CSurface.
  auto* source = dynamic_cast<CEnvelope*>(envelope);
  auto* engineSurface = dynamic_cast<CSurface*>(surface);
  if (source == nullptr || engineSurface == nullptr) {
    ScriptGlue::RaiseException(source == nullptr ? "Not An Engine Envelope"
                                                 : "Not An Engine Surface");
    return;
  }
  // The copy is built from the source's envelope flag, channel and value, so the source stays as
  // it was, with its owner.
  auto* copy =
      NewOrFatal<CEnvelope>("Error While Copying Envelope", "Can't Allocate Memory",
                            source->GetIsEnvelope(), &source->Channel(), source->GetValue());
  // The unique_ptr frees whatever comes back unless it is released to the script host just below.
  std::unique_ptr<CEnvelopeInterface> previous =
      engineSurface->ExchangeMaterialEnvelope(channel, copy);
  // A channel without an envelope hands the copy back, which nobody names: it goes at once.
  if (previous.get() != copy) CScriptOwnedObjects::Instance().Own(previous.release());
}

// The surface type has size 0 and engine-object flags, so scripts reach it by handle only.
// GetMaterial, GetParentMesh, GetNumberOfIndices and SetMaterialEnvelope go through the helpers
// above; every other row binds a member directly.
void RegisterSurface(CScriptRegistrar& registrar) {
  using Surface = CSurfaceInterface;
  CScriptTypeRows s(registrar, "CSurfaceInterface", kInterface);
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  s.Method("bstr GetName()", Method<&Surface::GetName>());
  s.Method("CMaterialInterface@ GetMaterial()", Function<&GetMaterial>(kObjFirst));
  s.Method("CMeshInterface@ GetParentMesh()", Function<&GetParentMesh>(kObjFirst));
  // Each returns a reference into the surface's slot record; SurfaceTexture has its properties
  // before RegisterSurface runs, so scripts edit the slot in place.
  s.Method("SurfaceTexture &GetColor0Texture()", Method<&Surface::GetColor0Texture>());
  s.Method("SurfaceTexture &GetColor1Texture()", Method<&Surface::GetColor1Texture>());
  s.Method("SurfaceTexture &GetNormalTexture()", Method<&Surface::GetNormalTexture>());
  s.Method("SurfaceTexture &GetMaterialTexture1()", Method<&Surface::GetMaterialTexture1>());
  s.Method("SurfaceTexture &GetMaterialTexture2()", Method<&Surface::GetMaterialTexture2>());
  s.Method("uint GetShadeType()", Method<&Surface::GetShadeType>());
  s.Method("uint16 GetFlags()", Method<&Surface::GetFlags>());
  s.Method("uint GetNumberOfIndices()", Function<&GetNumberOfIndices>(kObjFirst));
  s.Method("float GetMaterialValue(uint)", Method<&Surface::GetMaterialValue>());
  // A channel without a texture gives an empty name.
  s.Method("bstr GetTextureFileName(uint)", Method<&Surface::GetTextureFileName>());
  s.Method("void SetFlags(uint16)", Method<&Surface::SetFlags>());
  s.Method("void SetShadingType(uint)", Method<&Surface::SetShadingType>());
  s.Method("void SetMaterialValue(uint, float)", Method<&Surface::SetMaterialValue>());
  s.Method("CEnvelopeInterface@ GetColorREnvelope()", Method<&Surface::GetColorREnvelope>());
  s.Method("CEnvelopeInterface@ GetColorGEnvelope()", Method<&Surface::GetColorGEnvelope>());
  s.Method("CEnvelopeInterface@ GetColorBEnvelope()", Method<&Surface::GetColorBEnvelope>());
  s.Method("CEnvelopeInterface@ GetLuminosityEnvelope()",
           Method<&Surface::GetLuminosityEnvelope>());
  s.Method("CEnvelopeInterface@ GetDiffuseEnvelope()", Method<&Surface::GetDiffuseEnvelope>());
  s.Method("CEnvelopeInterface@ GetReflectionEnvelope()",
           Method<&Surface::GetReflectionEnvelope>());
  s.Method("CEnvelopeInterface@ GetRefractionEnvelope()",
           Method<&Surface::GetRefractionEnvelope>());
  s.Method("CEnvelopeInterface@ GetSpecularGlossinessEnvelope()",
           Method<&Surface::GetSpecularGlossinessEnvelope>());
  s.Method("CEnvelopeInterface@ GetSpecularExponentEnvelope()",
           Method<&Surface::GetSpecularExponentEnvelope>());
  s.Method("CEnvelopeInterface@ GetTransparencyEnvelope()",
           Method<&Surface::GetTransparencyEnvelope>());
  s.Method("CEnvelopeInterface@ GetFresnelEnvelope()", Method<&Surface::GetFresnelEnvelope>());
  s.Method("CEnvelopeInterface@ GetMaterialEnvelope(uint)",
           Method<&Surface::GetMaterialEnvelope>());
  // kRejectNull stops a null envelope handle with a script exception first, so a script cannot
  // clear a channel through this row.
  s.Method("void SetMaterialEnvelope(uint, CEnvelopeInterface@)",
           Function<&SetMaterialEnvelope, kRejectNull>(kObjFirst), 29);
}

}  // namespace

// Every row below reports failures to the registrar, which keeps going; the result at the end is
// false if any of them failed.
bool RegisterMaterialTypes(CScriptRegistrar& registrar) {
  CScriptRegistrar::SourceScope source(registrar, "MaterialTypes");

  using Texture = CTextureInterface;
  CScriptTypeRows t(registrar, "CTextureInterface", kInterface);
  // Size 0 because scripts never allocate a texture; they hold it by handle only and never count
  // or free it.
  t.Type(0, ScriptGlue::kEngineObjectFlags);
  t.Method("void Set(uint16)", Method<&Texture::Set>());
  t.Method("uint IsLoaded()", Method<&Texture::IsLoaded>());
  t.Method("uint HasAlphaChannel()", Method<&Texture::HasAlphaChannel>(), 5);
  t.Method("uint GetWidth()", Method<&Texture::GetWidth>());
  t.Method("uint GetHeight()", Method<&Texture::GetHeight>());
  t.Method("uint16 GetTextureType()", Method<&Texture::GetTextureType>());

  // The slot record is known already; here it gets the fields scripts see.
  CScriptTypeRows slot(registrar, "SurfaceTexture", kRecord);
  slot.Known();
  // Each property reads the C++ field in place by its offset, so the script view always follows
  // SurfaceTexture's actual layout.
  slot.Property("CTextureInterface@ pTextureImage", offsetof(SurfaceTexture, pTextureImage));
  slot.Property("CMatrix mtxMatrix", offsetof(SurfaceTexture, mtxMatrix));
  slot.Property("uint16 wFlags", offsetof(SurfaceTexture, wFlags));
  slot.Property("uint16 wOpacity", offsetof(SurfaceTexture, wOpacity));
  slot.Property("float fOpacityValue", offsetof(SurfaceTexture, fOpacityValue));

  using Material = CMaterialInterface;
  CScriptTypeRows m(registrar, "CMaterialInterface", kInterface);
  m.Known();
  m.Method("void Set(uint)", Method<&Material::Set>());
  // The returned references let scripts change a material's colours in place, which is why
  // CreateMaterial hands each script a material of its own.
  m.Method("D3DMATERIAL9 &GetD3DMaterial()", Method<&Material::GetD3DMaterial>());
  m.Method("CVector4 &GetAdditionalMaterial1()", Method<&Material::GetAdditionalMaterial1>());
  m.Method("CVector4 &GetAdditionalMaterial2()", Method<&Material::GetAdditionalMaterial2>(), 4);

  using Materials = CMaterialStorageInterface;
  CScriptTypeRows ms(registrar, "CMaterialStorageInterface", kInterface);
  ms.Known();
  // Goes through the helper so that a full entry bank raises a script exception instead of
  // reaching the storage.
  ms.Method("CMaterialInterface@ CreateMaterial()", Function<&CreateMaterial>(kObjFirst));
  // Overload picks the member matching each declaration. The handle form rejects null. In the
  // D3DMATERIAL9 forms the pointer the member gets is the address of the script's value.
  ms.Method("void SetMaterial(CMaterialInterface@, uint)",
            Method<Overload<void(CMaterialInterface*, UINT)>(&Materials::SetMaterial),
                   kRejectNull>());
  ms.Method("void SetMaterial(const D3DMATERIAL9 &in, uint)",
            Method<Overload<void(D3DMATERIAL9*, UINT)>(&Materials::SetMaterial)>());
  ms.Method("void SetMaterial(const D3DMATERIAL9 &in)",
            Method<Overload<void(D3DMATERIAL9*)>(&Materials::SetMaterial)>());

  // Both records must exist before the texture storage's CreateTexture overloads that take them.
  RegisterMaterialTexture(registrar, "MaterialTexture1", kMaterialTexture1);
  RegisterMaterialTexture(registrar, "MaterialTexture2", kMaterialTexture2);

  CScriptTypeRows ts(registrar, "CTextureStorageInterface", kInterface);
  ts.Known();
  ts.Method("CTextureInterface@ CreateTexture(const bstr &in, const bstr &in)",
            Function<&CreateTextureWithAlpha>(kObjFirst));
  ts.Method("CTextureInterface@ CreateTexture(const bstr &in)",
            Function<&CreateTexture>(kObjFirst));
  // One instantiation per record type, each converting the script record with its own ToEngine.
  ts.Method("CTextureInterface@ CreateTexture(const MaterialTexture1 &in)",
            Function<&CreateMaterialTexture<MaterialTexture1>>(kObjFirst));
  ts.Method("CTextureInterface@ CreateTexture(const MaterialTexture2 &in)",
            Function<&CreateMaterialTexture<MaterialTexture2>>(kObjFirst));
  ts.Method("CTextureInterface@ GetTextureByName(const bstr &in)",
            Function<&GetTextureByName>(kObjFirst));
  ts.Method("CTextureInterface@ GetTextureByName(const bstr &in, const bstr &in)",
            Function<&GetTextureByNames>(kObjFirst));
  ts.Method("uint SetTexture(CTextureInterface@, uint16)",
            Function<&SetTexture, kRejectNull>(kObjFirst));
  ts.Method("uint LoadAllTextures()", Method<&CTextureStorageInterface::LoadAllTextures>());
  ts.Method("CTextureInterface@ GetTextureByID(uint)",
            Method<&CTextureStorageInterface::GetTextureByID>());
  ts.Method("uint GetNumberOfTextures()",
            Method<&CTextureStorageInterface::GetNumberOfTextures>());

  // Last, because the surface rows name SurfaceTexture and CMaterialInterface, which get their
  // rows above.
  RegisterSurface(registrar);
  return registrar.Succeeded();
}
