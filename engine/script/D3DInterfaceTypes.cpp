/*
 * Exposes the engine's Direct3D-facing interfaces to AngelScript scripts: vertex declarations,
 * index buffers, vertex and pixel shaders with their parameter record, vertex buffers and the
 * renderer. Each group has a Register function that declares a script type through CScriptTypeRows
 * and binds its methods. Most bind straight to an interface member with Method. Where a script
 * array must become a raw pointer, the binding goes to a free function here that takes the object
 * first, asks Holds whether the array is long enough, and gives back null, 0 or
 * D3DERR_INVALIDCALL, or does nothing, when it is not. RegisterD3DInterfaceTypes runs the groups
 * in a fixed order.
 */
#include "script/D3DInterfaceTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ZeKorbD3DHeader.h"
#include "script/ScriptArrays.h"
#include "script/ScriptGlue.h"
#include "script/ScriptReferences.h"
#include "script/ScriptRegistrar.h"
#include "script/ScriptTypeRows.h"

using namespace AngelScript;
using ScriptArrays::CScriptArray;
using ScriptArrays::Holds;
using ScriptGlue::Function;
using ScriptGlue::Method;
using ScriptGlue::Overload;

namespace {

// The glue functions below take the engine object as their first parameter, so each is bound with
// this convention and scripts still call it as a method.
constexpr asDWORD kObjFirst = asCALL_CDECL_OBJFIRST;
constexpr auto kInterface = CScriptTypeRows::kInterface;

// ---- vertex declarations

CScriptArray* GetVertexElement(CVertexDeclarationInterface* declaration) {
  // The engine's element list carries no count and ends with an end marker, so the length is found
  // by walking to that marker.
  const D3DVERTEXELEMENT9* elements = declaration->GetVertexElement();
  // A declaration that gives no element list hands the script a null handle.
  if (elements == nullptr) return nullptr;
  asUINT count = 0;
  while (!ScriptArrays::IsEndElement(elements[count])) ++count;
  // The copy takes count + 1 elements so the end marker goes with it: a declaration with two
  // elements yields a script array of three.
  return ScriptArrays::Copy("array<D3DVERTEXELEMENT9>", elements, count + 1);
}

CVertexDeclarationInterface* CreateVertexDeclaration(CVertexDeclarationStorageInterface* storage,
                                                     CScriptArray* elements) {
  // An empty layout from the script array never reaches the storage; the script gets a null handle
  // instead.
  std::vector<D3DVERTEXELEMENT9> layout = ScriptArrays::Elements(elements);
  return layout.empty() ? nullptr : storage->CreateVertexDeclaration(layout.data());
}

// The declaration type is declared before its storage, because the storage's
// CreateVertexDeclaration returns a handle to it.
bool RegisterVertexDeclarations(CScriptRegistrar& registrar) {
  CScriptTypeRows d(registrar, "CVertexDeclarationInterface", kInterface);
  d.Type(0, ScriptGlue::kEngineObjectFlags);
  d.Method("array<D3DVERTEXELEMENT9>@ GetVertexElement()", Function<&GetVertexElement>(kObjFirst));
  d.Method("void Set()", Method<&CVertexDeclarationInterface::Set>());

  CScriptTypeRows s(registrar, "CVertexDeclarationStorageInterface", kInterface);
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  s.Method("CVertexDeclarationInterface@ CreateVertexDeclaration(array<D3DVERTEXELEMENT9>@)",
           Function<&CreateVertexDeclaration>(kObjFirst));
  s.Method("void SetFVF(uint)", Method<&CVertexDeclarationStorageInterface::SetFVF>());
  return registrar.Succeeded();
}

// ---- index buffers

void SetIndicesSource(CIndexBufferInterface* buffer, CScriptArray* indices, UINT number) {
  // An array too short for `number` indices is dropped without any report: the buffer is not
  // touched and the script learns nothing.
  if (Holds(indices, number)) buffer->SetIndicesSource(ScriptArrays::Data<WORD>(indices), number);
}

UINT Compare(CIndexBufferInterface* buffer, CScriptArray* indices, UINT number, UINT unique) {
  // A short array answers 0 without the buffer being asked.
  if (!Holds(indices, number)) return 0;
  return buffer->Compare(ScriptArrays::Data<WORD>(indices), number, unique);
}

// A copy: the script may change it without touching the buffer.
CScriptArray* GetIndicesPointer(CIndexBufferInterface* buffer) {
  const WORD* indices = buffer->GetIndicesPointer();
  // When the buffer has no indices, a copy of zero elements is asked for and GetNumberOfIndices is
  // not read.
  return ScriptArrays::Copy("array<uint16>", indices, indices ? buffer->GetNumberOfIndices() : 0);
}

// Scripts make static buffers only.
CIndexBufferInterface* CreateIndexBuffer(CIndexBufferStorageInterface* storage,
                                         const char* meshOwner, const char* surfaceOwner,
                                         CScriptArray* indices, UINT number, UINT unique) {
  // A short array creates nothing; the script gets a null handle.
  if (!Holds(indices, number)) return nullptr;
  return storage->CreateIndexBuffer(meshOwner, surfaceOwner, ScriptArrays::Data<WORD>(indices),
                                    number, unique, 0);
}

bool RegisterIndexBuffers(CScriptRegistrar& registrar) {
  using Buffer = CIndexBufferInterface;
  CScriptTypeRows b(registrar, "CIndexBufferInterface", kInterface);
  b.Type(0, ScriptGlue::kEngineObjectFlags);
  b.Method("void SetIndicesSource(array<uint16>@, uint)", Function<&SetIndicesSource>(kObjFirst));
  b.Method("uint Set()", Method<&Buffer::Set>());
  b.Method("uint Compare(array<uint16>@, uint, uint)", Function<&Compare>(kObjFirst));
  b.Method("bstr GetMeshOwner()", Method<&Buffer::GetMeshOwner>());
  b.Method("bstr GetSurfaceOwner()", Method<&Buffer::GetSurfaceOwner>());
  b.Method("array<uint16>@ GetIndicesPointer()", Function<&GetIndicesPointer>(kObjFirst));
  b.Method("uint GetNumberOfIndices()", Method<&Buffer::GetNumberOfIndices>());

  using Storage = CIndexBufferStorageInterface;
  // The storage is declared after the buffer type that it creates and returns by index.
  CScriptTypeRows s(registrar, "CIndexBufferStorageInterface", kInterface);
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  s.Method("CIndexBufferInterface@ CreateIndexBuffer(const bstr &in, const bstr &in, "
           "array<uint16>@, uint, uint)",
           Function<&CreateIndexBuffer>(kObjFirst));
  s.Method("uint GetNumberOfIndexBuffers()", Method<&Storage::GetNumberOfIndexBuffers>());
  s.Method("CIndexBufferInterface@ GetIndexBuffer(uint)", Method<&Storage::GetIndexBuffer>());
  return registrar.Succeeded();
}

// ---- shaders

// The name is held inside the record; scripts read a copy and write at most what fits.
bstr GetParameterName(const ShaderParameter* parameter) {
  // strnlen stops at the field's end, so a name that fills the whole field with no terminating
  // zero is still read without running past the record.
  return bstr(parameter->szParameterName,
              strnlen(parameter->szParameterName, sizeof parameter->szParameterName));
}
void SetParameterName(ShaderParameter* parameter, const bstr& name) {
  // At most one byte less than the field is copied and the rest is zeroed. The name therefore
  // always ends in zero, and no bytes of a longer earlier name remain. With an N-byte field, a
  // name of N + 5 characters keeps its first N − 1, and a name of 3 is followed by N − 3 zero
  // bytes.
  const size_t length = std::min(name.size(), sizeof parameter->szParameterName - 1);
  std::memcpy(parameter->szParameterName, name.data(), length);
  std::memset(parameter->szParameterName + length, 0, sizeof parameter->szParameterName - length);
}

// Shaders from their own file or from a shader bank file, for either storage.
template <typename Storage, typename Shader>
Shader* CreateShaderFromFile(Storage* storage, const char* file, CScriptArray* parameters,
                             UINT count) {
  std::vector<ShaderParameter> records;
  // ShaderParameters turns the script array into records for `count` entries; when it refuses, no
  // shader is created and the script gets null.
  if (!ScriptArrays::ShaderParameters(parameters, count, records)) return nullptr;
  // The script's count is passed even when no records were built, with a null pointer in their
  // place.
  return storage->CreateShader(file, records.empty() ? nullptr : records.data(), count);
}
template <typename Storage, typename Shader>
Shader* CreateShaderFromBank(Storage* storage, const char* file, const char* name,
                             CScriptArray* parameters, UINT count) {
  std::vector<ShaderParameter> records;
  if (!ScriptArrays::ShaderParameters(parameters, count, records)) return nullptr;
  // The bank form differs only in passing, after the file, the name of the shader to take from it.
  return storage->CreateShader(file, name, records.empty() ? nullptr : records.data(), count);
}

template <typename Storage, typename Shader>
void RegisterShaderStorage(CScriptTypeRows& s, const char* shaderType) {
  // The shader type's handle spelling, such as "CVertexShaderInterface@", is pasted into each
  // declaration so one template serves both storages.
  const std::string handle = std::string(shaderType) + "@";
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  // Two CreateShader overloads, which scripts tell apart by the number of strings: one names a
  // file, the other a file and a name within it.
  s.Method((handle + " CreateShader(const bstr &in, array<ShaderParameter>@, uint)").c_str(),
           Function<&CreateShaderFromFile<Storage, Shader>>(kObjFirst));
  s.Method((handle + " CreateShader(const bstr &in, const bstr &in, array<ShaderParameter>@, "
                     "uint)")
               .c_str(),
           Function<&CreateShaderFromBank<Storage, Shader>>(kObjFirst));
  // A null shader selects none.
  s.Method(("void SetShader(" + handle + ")").c_str(), Method<&Storage::SetShader>());
}

// The set method is passed in because the two shader interfaces name it differently: Set for
// vertex shaders, SetShader for pixel shaders.
template <typename Shader>
void RegisterShader(CScriptTypeRows& s, const char* setDeclaration, const ScriptCall& set) {
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  s.Method(setDeclaration, set);
  s.Method("bstr GetShaderName()", Method<&Shader::GetShaderName>());
  // Past the count the shader logs; the script stops.
  s.Method("ShaderParameter &GetShaderParameter(uint)", Method<&Shader::GetShaderParameter>());
  s.Method("uint GetNumberOfShaderParameters()", Method<&Shader::GetNumberOfShaderParameters>());
}

bool RegisterVertexShaders(CScriptRegistrar& registrar) {
  // ShaderParameter is a value record of plain integers, registered with its real size so script
  // copies have the engine struct's layout. It comes before both shader types because their
  // GetShaderParameter returns a reference to it.
  CScriptTypeRows p(registrar, "ShaderParameter", CScriptTypeRows::kRecord);
  p.Type(sizeof(ShaderParameter), ScriptGlue::PlainValueFlags<ShaderParameter>(asOBJ_APP_CLASS_ALLINTS));
  // The integer fields map straight onto the struct by offset.
  p.Property("uint dwDynamicID", offsetof(ShaderParameter, dwDynamicID));
  p.Property("uint dwValue", offsetof(ShaderParameter, dwValue));
  // The name is a fixed character array, so scripts see it as a bstr through get_ and set_
  // accessors that copy it out and in.
  p.Method("bstr get_szParameterName() const property", Function<&GetParameterName>(kObjFirst));
  p.Method("void set_szParameterName(const bstr &in) property",
           Function<&SetParameterName>(kObjFirst), 4);
  // A parameter a script declares has an empty, ended name.
  p.ClearingConstructor(ScriptGlue::Construct<ShaderParameter>());

  CScriptTypeRows shader(registrar, "CVertexShaderInterface", kInterface);
  RegisterShader<CVertexShaderInterface>(shader, "void Set()",
                                         Method<&CVertexShaderInterface::Set>());
  CScriptTypeRows storage(registrar, "CVertexShaderStorageInterface", kInterface);
  RegisterShaderStorage<CVertexShaderStorageInterface, CVertexShaderInterface>(
      storage, "CVertexShaderInterface");
  return registrar.Succeeded();
}

bool RegisterPixelShaders(CScriptRegistrar& registrar) {
  // Pixel shaders reuse the ShaderParameter type registered by RegisterVertexShaders, so this
  // group must run after that one.
  CScriptTypeRows shader(registrar, "CPixelShaderInterface", kInterface);
  RegisterShader<CPixelShaderInterface>(shader, "void SetShader()",
                                        Method<&CPixelShaderInterface::SetShader>());
  CScriptTypeRows storage(registrar, "CPixelShaderStorageInterface", kInterface);
  RegisterShaderStorage<CPixelShaderStorageInterface, CPixelShaderInterface>(
      storage, "CPixelShaderInterface");
  return registrar.Succeeded();
}

// ---- vertex buffers

UINT CreateCompatibleWith(CVertexBufferInterface* buffer, CScriptArray* elements) {
  // As with declarations, an empty layout answers 0 without the buffer being asked.
  std::vector<D3DVERTEXELEMENT9> layout = ScriptArrays::Elements(elements);
  return layout.empty() ? 0 : buffer->CreateCompatibleWith(layout.data());
}

// The buffer copies both arrays, so the script's may go with its variables.
CVertexBufferInterface* CreateVertexBuffer(CVertexBufferStorageInterface* storage,
                                           CScriptArray* vertices, CScriptArray* second,
                                           UINT count, const char* name, UINT kind) {
  // The second array is optional: a null one skips its check, and only arrays that are given must
  // hold `count` records.
  if (!Holds(vertices, count) || (second != nullptr && !Holds(second, count))) return nullptr;
  std::vector<Vertex> first = ScriptArrays::Records<Vertex>(vertices, count);
  std::vector<Vertex> morph = ScriptArrays::Records<Vertex>(second, count);
  // The records live in local vectors until the storage call returns; when no records came from an
  // array, the storage receives null for it.
  CVertexBufferInterface* buffer =
      storage->CreateVertexBuffer(first.empty() ? nullptr : first.data(),
                                  morph.empty() ? nullptr : morph.data(), count, name, kind, 0);
  // The new buffer passes through CScriptReferences::Handed, and what that returns is the handle
  // the script receives.
  return CScriptReferences::Instance().Handed(buffer);
}

bool RegisterVertexBuffers(CScriptRegistrar& registrar) {
  using Buffer = CVertexBufferInterface;
  CScriptTypeRows b(registrar, "CVertexBufferInterface", kInterface);
  b.Type(0, ScriptGlue::kEngineObjectFlags);
  b.Method("uint CreateCompatibleWith(array<D3DVERTEXELEMENT9>@)",
           Function<&CreateCompatibleWith>(kObjFirst));
  // Scripts call Set and GetOwnerName, which run the buffer's SetStreams and GetName.
  b.Method("void Set()", Method<&Buffer::SetStreams>());
  b.Method("bstr GetOwnerName()", Method<&Buffer::GetName>());
  b.Method("uint GetNumberOfVertices()", Method<&Buffer::GetNumberOfVertices>());

  CScriptTypeRows s(registrar, "CVertexBufferStorageInterface", kInterface);
  s.Type(0, ScriptGlue::kEngineObjectFlags);
  s.Method("CVertexBufferInterface@ CreateVertexBuffer(array<Vertex>@, array<Vertex>@, uint, "
           "const bstr &in, uint)",
           Function<&CreateVertexBuffer>(kObjFirst));
  return registrar.Succeeded();
}

// ---- the renderer

HRESULT Clear(CD3D9RendererInterface* renderer, UINT flags) { return renderer->Clear(flags, 0); }

// Scripts give only the window; the renderer's second Flip argument is always 1 here, as Clear
// above always passes 0.
HRESULT Flip(CD3D9RendererInterface* renderer, const HWND& window) {
  return renderer->Flip(window, 1);
}

// Constants come four values a register, Boolean ones one.
template <typename T, HRESULT (CD3D9RendererInterface::*Set)(UINT, const T*, UINT),
          std::uint64_t kPerRegister>
HRESULT SetConstants(CD3D9RendererInterface* renderer, UINT start, CScriptArray* values,
                     UINT count) {
  // `count` counts registers, so the array must hold count × kPerRegister values: three float
  // registers need 12 floats, three Boolean ones 3. The product is taken in 64 bits, so a count of
  // 0x40000000 float registers asks for 2^32 values instead of wrapping to 0 and passing the
  // check. A short array answers D3DERR_INVALIDCALL without the renderer being called.
  if (!Holds(values, std::uint64_t{count} * kPerRegister)) return D3DERR_INVALIDCALL;
  return (renderer->*Set)(start, ScriptArrays::Data<T>(values), count);
}
using Renderer = CD3D9RendererInterface;
// Overload picks one of the renderer's same-named members by its signature, so the template
// receives a single member pointer; the Integer setters have one form and are named directly at
// registration.
constexpr auto kPixelF = Overload<HRESULT(UINT, const float*, UINT)>(&Renderer::SetPixelShaderConstantF);
constexpr auto kPixelB = Overload<HRESULT(UINT, const UINT*, UINT)>(&Renderer::SetPixelShaderConstantF);
constexpr auto kVertexF = Overload<HRESULT(UINT, const float*, UINT)>(&Renderer::SetVertexShaderConstantF);
constexpr auto kVertexB = Overload<HRESULT(UINT, const UINT*, UINT)>(&Renderer::SetVertexShaderConstantF);

// Size in bytes of one index: D3DFMT_INDEX32 takes 4, and every other format is counted as 2.
std::uint64_t IndexSize(UINT format) { return format == D3DFMT_INDEX32 ? 4 : 2; }

void DrawIndexedPrimitiveUP(CD3D9RendererInterface* renderer, UINT type, UINT minIndex,
                            UINT vertexCount, UINT primitiveCount, CScriptArray* indices,
                            UINT indexFormat, CScriptArray* vertices, UINT stride) {
  // Both arrays are byte arrays. The indices are checked as index count × index size, and the
  // vertices as vertexCount × stride. If IndicesOfPrimitives gives 12 indices in a 16-bit format,
  // the index array must supply 24 bytes. A short array draws nothing and reports nothing.
  if (!Holds(indices, IndicesOfPrimitives(type, primitiveCount) * IndexSize(indexFormat)) ||
      !Holds(vertices, std::uint64_t{vertexCount} * stride))
    return;
  renderer->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount,
                                   ScriptArrays::Data<BYTE>(indices), indexFormat,
                                   ScriptArrays::Data<BYTE>(vertices), stride);
}

void DrawPrimitive(CD3D9RendererInterface* renderer, UINT type, UINT primitiveCount,
                   UINT vertexCount, CScriptArray* vertices, UINT stride) {
  // The vertex bytes are checked as vertexCount × stride in 64 bits, so a large stride cannot wrap
  // the product to a small number.
  if (!Holds(vertices, std::uint64_t{vertexCount} * stride)) return;
  renderer->DrawPrimitive(type, primitiveCount, vertexCount, ScriptArrays::Data<BYTE>(vertices),
                          stride);
}

bool RegisterRenderer(CScriptRegistrar& registrar) {
  // A window handle, passed on unchanged; a fresh one is null.
  registrar.Type("HWND", sizeof(HWND),
                 asOBJ_VALUE | asOBJ_POD | asOBJ_APP_PRIMITIVE,
                 "Can't Add HWND Type To The Script (1)");
  // HWND is a POD value the size of the platform handle, so scripts copy it bit for bit and hand
  // it to Flip by reference.
  registrar.Behaviour("HWND", asBEHAVE_CONSTRUCT, "void f()", ScriptGlue::Construct<HWND>(),
                      "Can't Declare Contructor1 For HWND");

  // The renderer's state setters and getters bind directly; shader constants, user-pointer draws
  // and Flip go through the wrappers above.
  CScriptTypeRows r(registrar, "CD3D9RendererInterface", kInterface);
  r.Type(0, ScriptGlue::kEngineObjectFlags);
  r.Method("uint SetViewport()", Method<&Renderer::SetViewport>());
  r.Method("uint Clear(uint)", Function<&Clear>(kObjFirst));
  r.Method("uint BeginRendering()", Method<&Renderer::BeginRendering>());
  r.Method("uint EndRendering()", Method<&Renderer::EndRendering>());
  // The renderer's own record: edited in place, applied by SetViewport().
  r.Method("D3DVIEWPORT9 &GetViewport()", Method<&Renderer::GetViewport>());
  r.Method("uint SetLightEnable(uint16, uint)", Method<&Renderer::SetLightEnable>());
  r.Method("CSpriteStorageInterface@ GetSpriteStorageInterface()",
           Method<&Renderer::GetSpriteStorageInterface>());
  r.Method("uint SetTextureStageState(uint, uint, uint)",
           Method<&Renderer::SetTextureStageState>());
  r.Method("uint SetSamplerState(uint, uint, uint)", Method<&Renderer::SetSamplerState>());
  r.Method("uint SetRenderState(uint, uint)", Method<&Renderer::SetRenderState>());
  r.Method("uint SetTransform(uint, const CMatrix &in)", Method<&Renderer::SetTransform>());
  // Each constant setter is bound with its element type and its values per register. Scripts
  // choose between the float and Boolean forms of the same name by the array's element type.
  r.Method("uint SetPixelShaderConstantF(uint, array<float>@, uint)",
           Function<&SetConstants<float, kPixelF, 4>>(kObjFirst));
  r.Method("uint SetPixelShaderConstantI(uint, array<int>@, uint)",
           Function<&SetConstants<int, &Renderer::SetPixelShaderConstantI, 4>>(kObjFirst));
  // The Boolean setters keep the name scripts have always called them by.
  r.Method("uint SetPixelShaderConstantF(uint, array<uint>@, uint)",
           Function<&SetConstants<UINT, kPixelB, 1>>(kObjFirst));
  r.Method("uint SetVertexShaderConstantF(uint, array<float>@, uint)",
           Function<&SetConstants<float, kVertexF, 4>>(kObjFirst));
  r.Method("uint SetVertexShaderConstantI(uint, array<int>@, uint)",
           Function<&SetConstants<int, &Renderer::SetVertexShaderConstantI, 4>>(kObjFirst));
  r.Method("uint SetVertexShaderConstantF(uint, array<uint>@, uint)",
           Function<&SetConstants<UINT, kVertexB, 1>>(kObjFirst));
  // Three DrawIndexedPrimitive forms, which scripts tell apart by argument count. The two shorter
  // ones drop the renderer's HRESULT, because scripts declare all three void.
  r.Method("void DrawIndexedPrimitive(uint, uint, uint, uint, uint, uint)",
           Method<Overload<void(UINT, UINT, UINT, UINT, UINT, UINT)>(
               &Renderer::DrawIndexedPrimitive)>());
  r.Method("void DrawIndexedPrimitive(uint, uint, uint, uint, uint)",
           Method<Overload<HRESULT(UINT, UINT, UINT, UINT, UINT)>(
               &Renderer::DrawIndexedPrimitive)>());
  r.Method("void DrawIndexedPrimitive(uint)",
           Method<Overload<HRESULT(UINT)>(&Renderer::DrawIndexedPrimitive)>());
  r.Method("void DrawIndexedPrimitiveUP(uint, uint, uint, uint, array<uint8>@, uint, "
           "array<uint8>@, uint)",
           Function<&DrawIndexedPrimitiveUP>(kObjFirst));
  r.Method("void DrawPrimitive(uint, uint, uint, array<uint8>@, uint)",
           Function<&DrawPrimitive>(kObjFirst));
  // Lights and scissor rectangles cross as references to the engine's own records, so D3DLIGHT9
  // and RECT must already be script types when these declarations are made.
  r.Method("uint SetLight(uint, const D3DLIGHT9 &in)", Method<&Renderer::SetLight>());
  r.Method("uint SetScissorTest(const RECT &in)", Method<&Renderer::SetScissorTest>());
  r.Method("uint GetScissorTest(RECT &out)", Method<&Renderer::GetScissorTest>());
  // Flip goes through its wrapper, which supplies the fixed second argument.
  r.Method("uint Flip(const HWND &in)", Function<&Flip>(kObjFirst));
  r.Method("uint IsRenderingBegin()", Method<&Renderer::IsRenderingBegin>());
  r.Method("uint EvictManagedResources()", Method<&Renderer::EvictManagedResources>());
  return registrar.Succeeded();
}

}  // namespace

// The groups run in this order, and && stops at the first that fails, leaving the later ones
// unregistered. The order also keeps ShaderParameter ahead of the pixel shader type that returns
// it.
bool RegisterD3DInterfaceTypes(CScriptRegistrar& registrar) {
  // The "InitD3DInterface" source scope is held for the whole of this function, around every
  // group's registration.
  CScriptRegistrar::SourceScope source(registrar, "InitD3DInterface");
  return RegisterVertexDeclarations(registrar) && RegisterIndexBuffers(registrar) &&
         RegisterVertexShaders(registrar) && RegisterPixelShaders(registrar) &&
         RegisterVertexBuffers(registrar) && RegisterRenderer(registrar);
}
