// The default coded rendering path on a recording renderer: what a surface, a mesh and a scene
// ask of the renderer in each branch, and the vertices it rebuilds on the CPU for morphing and
// skinned meshes.
#include "shaders/GenericPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "D3DTestDevice.h"
#include "EngineContextScope.h"
#include "FakeEngineTexture.h"
#include "FakeEnumerationOwner.h"
#include "FakeMeshBoundVolume.h"
#include "FakeMeshSpatial.h"
#include "FakeSurfaceBanks.h"
#include "PassesTestScene.h"
#include "ProcessExitCatcher.h"
#include "RecordingEngineLog.h"
#include "RecordingPassRenderer.h"
#include "TestCards.h"
#include "d3d/D3D9Enumeration.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"

namespace {

using Calls = std::vector<std::string>;
using R = RecordingPassRenderer;

std::string S(UINT stage, UINT type, UINT value) { return R::Stage(stage, type, value); }
std::string St(UINT state, UINT value) { return R::State(state, value); }

// The stage reset every opaque surface ends with.
Calls StageReset() {
  // StageReset lists what the pass restores, in the exact order compared: specular off, six
  // entries for each of stages 0 to 3, then two texture coordinate indices and alpha test off, 28
  // entries in all. Because whole vectors are compared, any change to this order in the pass must
  // be mirrored here.
  Calls out = {St(D3DRS_SPECULARENABLE, 0)};
  for (UINT stage = 0; stage < 4; ++stage) {
    // Stage 0 has no earlier result, so it modulates diffuse by its texture; stages 1 to 3 are
    // disabled and name the current result as first argument. For example, stage 2 yields COLOROP
    // DISABLE, ALPHAOP DISABLE, COLORARG1 CURRENT, COLORARG2 TEXTURE, ALPHAARG1 CURRENT, ALPHAARG2
    // TEXTURE.
    const UINT first = stage == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
    const UINT op = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    for (auto [type, value] : {std::pair{D3DTSS_COLOROP, op}, {D3DTSS_ALPHAOP, op},
                               {D3DTSS_COLORARG1, first}, {D3DTSS_COLORARG2, D3DTA_TEXTURE},
                               {D3DTSS_ALPHAARG1, first}, {D3DTSS_ALPHAARG2, D3DTA_TEXTURE}})
      out.push_back(S(stage, type, value));
  }
  // Texture coordinate pairs go back to stage 0 taking pair 0 and stage 1 taking pair 1, which
  // undoes the camera-space reflection index that the reflection branches set on stage 1.
  out.insert(out.end(), {S(0, D3DTSS_TEXCOORDINDEX, 0), S(1, D3DTSS_TEXCOORDINDEX, 1),
                         St(D3DRS_ALPHATESTENABLE, 0)});
  return out;
}

// How many lines of the log hold the text.
int Count(const CRecordingEngineLog& log, const std::string& text) {
  int n = 0;
  // Each entry adds at most one, through the bool converted to 0 or 1, so a line holding the text
  // twice still counts once. The "logged once" tests rely on counting lines rather than
  // occurrences.
  for (const auto& entry : log.entries) n += entry.text.find(text) != std::string::npos;
  return n;
}

// Fragments are joined in the order given, so an expected sequence reads in the same order as the
// calls the pass makes.
Calls Join(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// One stage program row: COLOROP, [COLORARG0], COLORARG1, [COLORARG2], ALPHAOP, ALPHAARG1,
// [ALPHAARG2]; 0 leaves an argument out.
Calls Row(UINT stage, UINT colorOp, UINT arg0, UINT arg1, UINT arg2, UINT alphaOp, UINT alpha1,
          UINT alpha2) {
  // The row follows the order in which the pass sets one stage: colour operation and its arguments
  // first, then alpha operation and its arguments.
  Calls out = {S(stage, D3DTSS_COLOROP, colorOp)};
  if (arg0) out.push_back(S(stage, D3DTSS_COLORARG0, arg0));
  if (arg1) out.push_back(S(stage, D3DTSS_COLORARG1, arg1));
  if (arg2) out.push_back(S(stage, D3DTSS_COLORARG2, arg2));
  out.push_back(S(stage, D3DTSS_ALPHAOP, alphaOp));
  if (alpha1) out.push_back(S(stage, D3DTSS_ALPHAARG1, alpha1));
  if (alpha2) out.push_back(S(stage, D3DTSS_ALPHAARG2, alpha2));
  return out;
}

// In this fixture a real CGenericPass drives a RecordingPassRenderer that logs each call as a
// string, and the tests compare those strings. Surfaces come from a real CSurfaceFactory, and mesh
// spatial queries go to fakes wired through the engine context.
class GenericPassTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order before this body runs, so renderer, scene and
  // pass already exist. UseCard comes last so the enumeration is built for the shader model 3
  // card; tests call it again to change card.
  GenericPassTest() {
    renderer.indexBuffers = &indexBuffers;
    context->ports.surfaceFactory.Set(&surfaces);
    context->ports.meshSpatial.Set(&spatial);
    spatial.boundVolume = &volume;
    UseCard(ShaderModel3Card());
  }
  // The scene comes from new and may be replaced by NewScene, so it is released here. The dynamic
  // buffer exists only in tests that called MakeDynamicBuffer, which is why it is checked for
  // null.
  ~GenericPassTest() override {
    scene->Release();
    if (dynamicBuffer) dynamicBuffer->Release();
  }

  // The fake texture shares renderer.calls, so its "texture NAME STAGE" lines land in the same
  // list as the renderer's states and keep their order. A non-empty alpha file name marks the
  // texture as having alpha, which the glass cases rely on.
  FakeEngineTexture Texture(const char* name, const char* alpha = "") {
    FakeEngineTexture texture;
    texture.fileName = name;
    texture.alphaFileName = alpha;
    texture.calls = &renderer.calls;
    return texture;
  }
  void UseCard(const TestCard& card) {
    // The card is applied before Direct3DCreate9, so the enumeration reads that card's
    // capabilities. Resetting the unique_ptr destroys the previous enumeration, and the renderer
    // is then pointed at the new one.
    card.Apply();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    enumeration = std::make_unique<CD3D9Enumeration>(&log, d3d, 0, &owner);
    d3d->Release();
    renderer.enumeration = enumeration.get();
  }

  // Each mesh is appended to the current scene, so PrepareScene and RenderScene will see it. The
  // vertex count may be zero, which the empty-mesh test uses.
  CMesh* AddMesh(const char* name, UINT vertexCount = 3) {
    auto* mesh = new CMesh(&renderer, &log, scene, 0);
    mesh->SetName(name);
    scene->AppendWorldObject(mesh);
    std::vector<Vertex> vertices(vertexCount);
    for (UINT i = 0; i < vertexCount; ++i) {
      Vertex& v = vertices[i];
      v = {};
      // Positions differ from vertex to vertex so written vertices can be told apart. For example,
      // i = 3 gives (3, 6, -3), and i = 4 gives (4, 8, -4) with normal (0, 1, 1).
      v.vecPosition = CVector3(float(i), float(i % 7) * 2.0f, -float(i % 5));
      v.vecNormal = CVector3(0.0f, 1.0f, float(i % 3));
      // Every vertex carries the same two texture pairs, (0.25, 0.5) and (0.75, 1.0); the
      // dynamic-buffer tests expect exactly these floats.
      v.fTU[0] = 0.25f;
      v.fTV[0] = 0.5f;
      v.fTU[1] = 0.75f;
      v.fTV[1] = 1.0f;
      // An index of 0xFFFF marks a bone slot as unused; skinning leaves a vertex whose slots are
      // all 0xFFFF as it was (see vertex 1 of the skinning test).
      for (WORD& index : v.wBonesIndices) index = 0xFFFF;
    }
    mesh->SetVertices(vertexCount, vertices.data(), 1);
    return mesh;
  }
  // A surface of two triangles with a material (specular given) and drawn without alpha test.
  CSurface* AddSurface(CMesh* mesh, float specular = 0.0f, WORD flags = 0) {
    // Flags seen in the tests: 0x1 sends a surface to the blended pass, 0x3 makes it additive, 0x4
    // makes it two-sided and 0x100 enables reflection. A surface parameter of 1.0 keeps alpha
    // testing off.
    auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
    // Six indices make two triangles, so an opaque surface built here is recorded as "draw 2".
    WORD indices[6] = {0, 1, 2, 0, 2, 1};
    surface->SetIndices(6, indices);
    // The z of the first vector, 0.2, becomes the reflection texture factor. Specular stays zero
    // unless a test passes one, because a non-zero value adds the specular stage.
    D3DCOLORVALUE diffuse = {1, 1, 1, 1}, spec = {specular, 0, 0, 8}, emissive = {};
    CVector4 first(0.0f, 0.0f, 0.2f, 0.0f), second;
    surface->CreateMaterial(&diffuse, &spec, &emissive, &first, &second, 0);
    surface->SetFlags(flags);
    surface->SetSurfaceParameter(1.0f);
    surface->SetShadingType(D3DSHADE_GOURAUD);
    return surface;
  }
  // The operation stored in wOpacity becomes the stage operation of a colour-1 texture; for
  // instance ADDSIGNED shows up as stage 1's COLOROP and ALPHAOP.
  void Give(CSurface* surface, CSurface::Slot slot, FakeEngineTexture& texture, WORD operation = 0) {
    SurfaceTexture* record = surface->NewTextureRecord(slot);
    record->pTextureImage = &texture;
    record->wOpacity = operation;
  }
  // The renderer's calls of RenderSurface alone.
  Calls Surface(CSurface* surface) {
    // Clearing first keeps calls recorded by earlier surfaces or preparation out of the
    // comparison.
    renderer.calls.clear();
    pass.RenderSurface(surface);
    return renderer.calls;
  }
  IDirect3DVertexBuffer9* MakeDynamicBuffer() {
    // The device uses the null backend so the buffer can be locked and read back on any machine.
    // The buffer is sized by the pass's own constant, and the renderer is given it as the target
    // for morphed and skinned vertices.
    device = std::make_unique<CD3DTestDevice>(ZK_D3D_BACKEND_NULL);
    (*device)->CreateVertexBuffer(CGenericPass::kDynamicBufferBytes, D3DUSAGE_DYNAMIC, 0,
                                  D3DPOOL_DEFAULT, &dynamicBuffer, nullptr);
    renderer.dynamicBuffer = dynamicBuffer;
    return dynamicBuffer;
  }
  // Position, normal and both texture pairs of the dynamic buffer's vertex i.
  std::vector<float> Written(UINT i) {
    // Passing 0 and 0 to Lock locks the whole buffer. Vertex i starts at i * 64; for instance
    // vertex 2 starts at byte 128.
    void* data = nullptr;
    dynamicBuffer->Lock(0, 0, &data, D3DLOCK_READONLY);
    std::vector<float> out(10);
    // Ten floats, 40 bytes, cover position, normal and both texture pairs. The two float3
    // coordinates at offsets 40 and 52 are not read.
    std::memcpy(out.data(), static_cast<BYTE*>(data) + i * 64, sizeof(float) * 10);
    dynamicBuffer->Unlock();
    return out;
  }

  EngineContextScope context;
  TestCardScope cardScope;
  CRecordingEngineLog log;
  FakeEnumerationOwner owner;
  std::unique_ptr<CD3D9Enumeration> enumeration;
  RecordingPassRenderer renderer;
  FakeIndexBufferStorage indexBuffers;
  CSurfaceFactory surfaces;
  FakeMeshSpatial spatial;
  FakeMeshBoundVolume volume;
  // The scene is a raw pointer so NewScene can replace it; the destructor releases whichever scene
  // is current.
  PassesTestScene* scene = new PassesTestScene(&renderer, &log);
  CGenericPass pass{&renderer, &log};
  // Textures that write their settings into the renderer's call list; glass has alpha.
  FakeEngineTexture wall = Texture("wall"), glass = Texture("glass", "glass_alpha"),
                    detail = Texture("detail"), mirror = Texture("mirror");
  // The device is kept alive as a member so the dynamic buffer created from it outlives
  // MakeDynamicBuffer.
  std::unique_ptr<CD3DTestDevice> device;
  IDirect3DVertexBuffer9* dynamicBuffer = nullptr;
};

TEST_F(GenericPassTest, PreparingAMeshMakesItsBufferInTheSixtyFourByteLayout) {
  CMesh* mesh = AddMesh("crate", 4);
  CMesh* target = AddMesh("crate_morph", 4);
  // A morph target makes preparation hand both vertex arrays to a single buffer creation.
  mesh->SetMorphTarget(target);
  pass.PrepareMesh(mesh);
  ASSERT_EQ(renderer.created.size(), 1u);
  EXPECT_EQ(renderer.created[0].vertices, mesh->GetVertices());
  EXPECT_EQ(renderer.created[0].secondVertices, target->GetVertices());
  EXPECT_EQ(renderer.created[0].count, 4u);
  EXPECT_EQ(mesh->GetVertexBuffer(0), renderer.buffers[0].get());
  EXPECT_EQ(renderer.buffers[0]->layouts, 1);
  ASSERT_NE(pass.GetDeclaration(), nullptr);
  const D3DVERTEXELEMENT9* e = pass.GetDeclaration()->GetVertexElement();
  // Each row gives offset, type, usage and usage index. The sizes 12 + 12 + 8 + 8 + 12 + 12 add up
  // to 64, the stride the dynamic buffer's stream source also uses.
  const BYTE expected[][4] = {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                              {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
                              {24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
                              {32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
                              {40, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, 2},
                              {52, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, 3}};
  UINT size = 0;
  for (UINT i = 0; i < 6; ++i) {
    EXPECT_EQ(e[i].Offset, expected[i][0]) << i;
    EXPECT_EQ(e[i].Type, expected[i][1]) << i;
    EXPECT_EQ(e[i].Usage, expected[i][2]) << i;
    EXPECT_EQ(e[i].UsageIndex, expected[i][3]) << i;
    size += GetVertexElementSize(e[i].Type);
  }
  EXPECT_TRUE(IsEndMarker(e[6]));
  EXPECT_EQ(size, 64u);

  // A second mesh shares the declaration; the scene prepares its meshes in order.
  CVertexDeclarationInterface* first = pass.GetDeclaration();
  // PrepareScene prepares both meshes again in the order they were appended, adding two creations,
  // yet it reuses the one declaration that was already made.
  pass.PrepareScene(scene);
  EXPECT_EQ(pass.GetDeclaration(), first);
  EXPECT_EQ(renderer.declarations.size(), 1u);
  ASSERT_EQ(renderer.created.size(), 3u);
  EXPECT_EQ(renderer.created[1].name, "crate");
  EXPECT_EQ(renderer.created[2].name, "crate_morph");
}

TEST_F(GenericPassTest, ABufferOrDeclarationThatCannotBeMadeIsFatal) {
  struct Case {
    bool failBuffer;
    const char* text;
  } cases[] = {{true, "Can't Create"}, {false, "Can't Create: crate"}};
  for (const Case& c : cases) {
    // A fresh pass in each case means no declaration is carried over from an earlier case, so the
    // declaration failure is actually reached.
    CGenericPass fresh(&renderer, &log);
    renderer.failBuffers = c.failBuffer;
    renderer.failDeclarations = !c.failBuffer;
    CMesh* mesh = AddMesh("crate");
    // While the catcher is in scope, a process exit turns into a ProcessExited throw, and the
    // message boxes shown before it are collected for the check.
    ProcessExitCatcher exits;
    EXPECT_THROW(fresh.PrepareMesh(mesh), ProcessExited) << c.text;
    ASSERT_EQ(exits.Boxes().size(), 1u) << c.text;
    EXPECT_EQ(exits.Boxes()[0].text, c.text);
  }
}

// A mesh made in code after its scene was prepared (a cable, say) gets its buffer when first
// drawn; one without vertices yet draws nothing rather than another mesh's stream.
TEST_F(GenericPassTest, AnUnpreparedMeshIsPreparedWhenDrawnAndAnEmptyOneIsSkipped) {
  CMesh* cable = AddMesh("cable", 4);
  AddSurface(cable);
  renderer.calls.clear();
  // The return counts what was drawn: 1 here for the cable's single opaque surface, 0 for the
  // empty mesh below.
  EXPECT_EQ(pass.RenderMesh(cable), 1u);
  ASSERT_EQ(renderer.created.size(), 1u);
  EXPECT_EQ(renderer.created[0].name, "cable");
  EXPECT_EQ(cable->GetVertexBuffer(0), renderer.buffers[0].get());
  // The lambda reads renderer.calls by reference, so each call checks the list as it stands, after
  // the clear at the top of each loop pass.
  const auto has = [&](const std::string& call) {
    return std::find(renderer.calls.begin(), renderer.calls.end(), call) != renderer.calls.end();
  };
  EXPECT_TRUE(has("streams cable"));
  EXPECT_TRUE(has("draw 2"));

  CMesh* empty = AddMesh("empty", 0);
  AddSurface(empty);
  AddSurface(empty, 0.0f, 0x1);  // blended
  for (bool blended : {false, true}) {
    renderer.calls.clear();
    EXPECT_EQ(blended ? pass.RenderBlendedMesh(empty) : pass.RenderMesh(empty), 0u) << blended;
    EXPECT_FALSE(has("draw 2")) << blended;
  }
  // The empty mesh was never prepared: the count of created buffers is still the cable's one.
  EXPECT_EQ(renderer.created.size(), 1u);
}

// Streams that could not be set (a stream the bank could not fill, no layout for the
// declaration) leave the previous mesh's vertices bound: the mesh is not drawn from them, in
// either pass, and is tried again the next frame.
TEST_F(GenericPassTest, AMeshWhoseStreamsWereNotSetDrawsNothingAndIsTriedAgainNextFrame) {
  CMesh* wall = AddMesh("wall", 4);
  AddSurface(wall);
  AddSurface(wall, 0.0f, 0x1);  // blended
  pass.PrepareMesh(wall);
  ASSERT_EQ(renderer.buffers.size(), 1u);
  // Only the streams step fails. "streams wall" is still recorded, but no draw follows, and the
  // return value is 0.
  renderer.buffers[0]->streamsFail = true;
  for (bool blended : {false, true}) {
    renderer.calls.clear();
    EXPECT_EQ(blended ? pass.RenderBlendedMesh(wall) : pass.RenderMesh(wall), 0u) << blended;
    EXPECT_EQ(renderer.Only("streams"), Calls{"streams wall"}) << blended;
    EXPECT_EQ(renderer.Only("draw"), Calls{}) << blended;
  }
  // Once the flag is cleared, both passes draw again, so a failure is not remembered from one
  // frame to the next.
  renderer.buffers[0]->streamsFail = false;
  for (bool blended : {false, true}) {
    renderer.calls.clear();
    EXPECT_EQ(blended ? pass.RenderBlendedMesh(wall) : pass.RenderMesh(wall), 1u) << blended;
    EXPECT_EQ(renderer.Only("draw"), Calls{"draw 2"}) << blended;
  }
}

// What each kind of opaque surface asks of the renderer, from the culling on.
TEST_F(GenericPassTest, SurfaceBranchesSetTheirStagePrograms) {
  CMesh* mesh = AddMesh("wall");
  const Calls ccw = {St(D3DRS_CULLMODE, D3DCULL_CCW)};
  const Calls shaded = {"material", St(D3DRS_SHADEMODE, D3DSHADE_GOURAUD)};
  // R1 lays reflection over a colour-0 texture across three stages. Stage 0 selects the texture,
  // stage 1 interpolates toward the reflection texture by the texture factor, and stage 2
  // modulates with diffuse.
  const Calls r1 = Join({Row(0, D3DTOP_SELECTARG1, 0, D3DTA_TEXTURE, D3DTA_CURRENT,
                             D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT),
                         Row(1, D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTA_TEXTURE,
                             D3DTOP_SELECTARG1, D3DTA_CURRENT, 0),
                         Row(2, D3DTOP_MODULATE, 0, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE,
                             D3DTA_DIFFUSE, D3DTA_CURRENT)});
  const UINT replicate = D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE;
  // R2, reflection with no colour texture: stage 0 selects diffuse with alpha replicated, stage 1
  // modulates by the reflection texture, and stage 2 interpolates by the factor.
  const Calls r2 = Join({Row(0, D3DTOP_SELECTARG1, 0, replicate, 0, D3DTOP_SELECTARG1, replicate, 0),
                         Row(1, D3DTOP_MODULATE, 0, D3DTA_CURRENT, D3DTA_TEXTURE,
                             D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE),
                         Row(2, D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTA_DIFFUSE,
                             D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0)});
  // (1 - 0.2) * 255 = 204, grey.
  const Calls reflection = {"texture mirror 1", St(D3DRS_TEXTUREFACTOR, 204 * 0x010101),
                            S(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)};
  const Calls secondTexture = {S(1, D3DTSS_TEXCOORDINDEX, 1),
                               S(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED),
                               S(1, D3DTSS_ALPHAOP, D3DTOP_ADDSIGNED),
                               S(1, D3DTSS_COLORARG1, D3DTA_TEXTURE),
                               S(1, D3DTSS_COLORARG2, D3DTA_CURRENT),
                               S(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
                               S(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT),
                               "draw 2"};
  const Calls blendAlpha = {St(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
                            St(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)};
  // An untextured surface unsets stage 0's texture, draws, and only then sets stage 0's alpha
  // operation back to modulate.
  const Calls noTexture = {"no texture 0", "draw 2", S(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)};

  struct Case {
    const char* what;
    FakeEngineTexture* color0;
    FakeEngineTexture* color1;
    bool reflection;
    WORD flags;
    Calls expected;
  };
  // Reflection applies only with flag 0x100, and not when a colour-1 texture is present: the first
  // case has both yet is drawn as a two-texture surface. Glass has an alpha file, so it adds the
  // source-alpha blend states.
  const Case cases[] = {
      {"colour-1 texture", &wall, &detail, true, 0x100,
       Join({ccw, {"texture wall 0", "texture detail 1"}, shaded, secondTexture})},
      {"colour-0 texture", &wall, nullptr, false, 0,
       Join({ccw, {"texture wall 0"}, shaded, {"draw 2"}})},
      {"colour-0 texture with alpha", &glass, nullptr, false, 0,
       Join({ccw, {"texture glass 0"}, shaded, blendAlpha, {"draw 2"}})},
      {"colour-0 reflection without flag", &wall, nullptr, true, 0,
       Join({ccw, {"texture wall 0"}, shaded, {"draw 2"}})},
      {"reflection over colour-0 (R1)", &wall, nullptr, true, 0x100,
       Join({ccw, {"texture wall 0"}, r1, reflection, shaded, {"draw 2"}})},
      {"reflection alone (R2)", nullptr, nullptr, true, 0,
       Join({ccw, r2, reflection, shaded, noTexture})},
      {"no texture", nullptr, nullptr, false, 0, Join({ccw, shaded, noTexture})},
      {"two-sided", nullptr, nullptr, false, 0x4,
       Join({{St(D3DRS_CULLMODE, D3DCULL_NONE)}, shaded, noTexture})},
  };
  for (const Case& c : cases) {
    // Each case adds a new surface to the same mesh; every expectation ends with the same
    // StageReset.
    CSurface* surface = AddSurface(mesh, 0.0f, c.flags);
    if (c.color0) Give(surface, CSurface::SLOT_COLOR0, *c.color0);
    if (c.color1) Give(surface, CSurface::SLOT_COLOR1, *c.color1, D3DTOP_ADDSIGNED);
    if (c.reflection) Give(surface, CSurface::SLOT_REFLECTION, mirror);
    EXPECT_EQ(Surface(surface), Join({c.expected, StageReset()})) << c.what;
  }

  // A card of pixel shader 1.1 also clears stage 1 for an untextured surface.
  UseCard(ShaderModel11Card());
  CSurface* plain = AddSurface(mesh);
  EXPECT_EQ(Surface(plain),
            Join({ccw, shaded,
                  {"no texture 0", "no texture 1", S(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), "draw 2",
                   S(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)},
                  StageReset()}));
  // A blended surface is left to the blended pass.
  EXPECT_EQ(pass.RenderSurface(AddSurface(mesh, 0.0f, 0x1)), 0u);
}

// A specular value of 0.5 enables specular and adds an ADD stage right after the stages the
// textures use. Colour-0 uses one stage, colour-1 two, a colour-0 surface with an unused
// reflection two, and R1 or R2 three.
TEST_F(GenericPassTest, SpecularIsAddedOnTheStageAfterTheTextures) {
  CMesh* mesh = AddMesh("lamp");
  struct Case {
    const char* what;
    FakeEngineTexture* color0;
    FakeEngineTexture* color1;
    bool reflection;
    WORD flags;
    UINT stage;
  } cases[] = {
      {"no texture", nullptr, nullptr, false, 0, 0},
      {"colour-0", &wall, nullptr, false, 0, 1},
      {"colour-1", &wall, &detail, false, 0, 2},
      {"colour-0 and an unused reflection", &wall, nullptr, true, 0, 2},
      {"R1", &wall, nullptr, true, 0x100, 3},
      {"R2", nullptr, nullptr, true, 0, 3},
  };
  for (const Case& c : cases) {
    CSurface* surface = AddSurface(mesh, 0.5f, c.flags);
    if (c.color0) Give(surface, CSurface::SLOT_COLOR0, *c.color0);
    if (c.color1) Give(surface, CSurface::SLOT_COLOR1, *c.color1, D3DTOP_MODULATE);
    if (c.reflection) Give(surface, CSurface::SLOT_REFLECTION, mirror);
    const Calls calls = Surface(surface);
    // As in StageReset, stage 0 has no earlier result and takes diffuse; any later stage takes the
    // current result.
    const UINT n = c.stage, first = n == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT;
    const Calls table = {S(n, D3DTSS_COLOROP, D3DTOP_ADD),      S(n, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
                         S(n, D3DTSS_COLORARG1, first),          S(n, D3DTSS_COLORARG2, D3DTA_SPECULAR),
                         S(n, D3DTSS_ALPHAARG1, first),          S(n, D3DTSS_ALPHAARG2, D3DTA_SPECULAR)};
    auto at = std::find(calls.begin(), calls.end(), St(D3DRS_SPECULARENABLE, 1));
    ASSERT_NE(at, calls.end()) << c.what;
    // The six table entries must sit between the specular enable and the shade mode, with nothing
    // else in between.
    EXPECT_EQ(Calls(at + 1, at + 7), table) << c.what;
    EXPECT_EQ(*(at + 7), St(D3DRS_SHADEMODE, D3DSHADE_GOURAUD)) << c.what;
  }
}

TEST_F(GenericPassTest, SurfaceParameterBelowOneTurnsAlphaTestingOn) {
  CMesh* mesh = AddMesh("fence");
  CSurface* surface = AddSurface(mesh);
  surface->SetSurfaceParameter(0.5f);
  const Calls calls = Surface(surface);
  // 0.5 of 255 is 127.5, recorded as 127. These three states come first, before the culling mode.
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3),
            (Calls{St(D3DRS_ALPHATESTENABLE, 1), St(D3DRS_ALPHAREF, 127),
                   St(D3DRS_ALPHAFUNC, D3DCMP_GREATER)}));
  surface->SetSurfaceParameter(1.0f);
  for (const std::string& call : Surface(surface))
    EXPECT_NE(call, St(D3DRS_ALPHATESTENABLE, 1));
}

TEST_F(GenericPassTest, ADissolvingMeshSetsAFadedCopyOfTheMaterial) {
  CMesh* mesh = AddMesh("ghost");
  CSurface* surface = AddSurface(mesh);
  // A dissolve of 0.25 leaves an alpha of 1 - 0.25 = 0.75 on the copied material's diffuse and
  // ambient, while colour channels such as diffuse red stay at 1.0.
  mesh->GetDissolveEnvelope()->SetValue(0.25f);
  const Calls calls = Surface(surface);
  const Calls expected = {St(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
                          St(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), "material copy"};
  EXPECT_NE(std::search(calls.begin(), calls.end(), expected.begin(), expected.end()), calls.end());
  ASSERT_EQ(renderer.materialCopies.size(), 1u);
  EXPECT_FLOAT_EQ(renderer.materialCopies[0].Diffuse.a, 0.75f);
  EXPECT_FLOAT_EQ(renderer.materialCopies[0].Ambient.a, 0.75f);
  EXPECT_FLOAT_EQ(renderer.materialCopies[0].Diffuse.r, 1.0f);
}

TEST_F(GenericPassTest, BlendedSurfacesChooseTheirBlendAndAlphaStages) {
  CMesh* mesh = AddMesh("window");
  // The blended pass opens by disabling stage 1 and closes with specular off and stage 1 disabled
  // again.
  const Calls open = {S(1, D3DTSS_COLOROP, D3DTOP_DISABLE), S(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE)};
  const Calls close = {St(D3DRS_SPECULARENABLE, 0), S(1, D3DTSS_COLOROP, D3DTOP_DISABLE),
                       S(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE)};
  const Calls shaded = {"material", St(D3DRS_SHADEMODE, D3DSHADE_GOURAUD)};
  const Calls modulate = {S(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), S(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT),
                          S(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE)};
  const Calls ccw = {St(D3DRS_CULLMODE, D3DCULL_CCW)};
  struct Case {
    const char* what;
    FakeEngineTexture* color0;
    WORD flags;
    Calls expected;
  } cases[] = {
      {"alpha texture", &glass, 0x1,
       Join({open, {St(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)}, ccw, {"texture glass 0"}, shaded,
             modulate, {"draw 2"}, modulate, close})},
      {"additive, no alpha", &wall, 0x3,
       Join({open, {St(D3DRS_DESTBLEND, D3DBLEND_ONE)}, ccw, {"texture wall 0"}, shaded,
             {"draw 2"}, close})},
      {"untextured, two-sided", nullptr, 0x5,
       Join({open, {St(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), St(D3DRS_CULLMODE, D3DCULL_NONE)},
             shaded,
             {"no texture 0", "no texture 1", S(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1),
              S(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), "draw 2", S(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
              S(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)},
             close})},
  };
  for (const Case& c : cases) {
    CSurface* surface = AddSurface(mesh, 0.0f, c.flags);
    if (c.color0) Give(surface, CSurface::SLOT_COLOR0, *c.color0);
    renderer.calls.clear();
    EXPECT_EQ(pass.RenderBlendedSurface(surface), 1u) << c.what;
    EXPECT_EQ(renderer.calls, c.expected) << c.what;
  }
  // A surface without flag 0x1 returns 0 from the blended pass.
  EXPECT_EQ(pass.RenderBlendedSurface(AddSurface(mesh)), 0u);
}

TEST_F(GenericPassTest, NonManifoldEdgesOfAMeshWithoutShadowGeometryAreWhiteLines) {
  CMesh* mesh = AddMesh("tri", 4);
  pass.PrepareMesh(mesh);
  Edge edges[3] = {};
  // Only edge 0 is drawn. Edge 1 is not overshared, and edge 2 is overshared but its index 900 is
  // past the mesh's four vertices, so the expected sequence has a single "line".
  edges[0].wIndex1 = 1, edges[0].wIndex2 = 3, edges[0].dwOvershared = 1;
  edges[1].wIndex1 = 0, edges[1].wIndex2 = 2;
  edges[2].wIndex1 = 2, edges[2].wIndex2 = 900, edges[2].dwOvershared = 1;  // out of range
  // An edge of three faces leaves the mesh without shadow-volume geometry.
  mesh->PrepareShadowVolume(edges, 3);
  ASSERT_EQ(mesh->GetHasShadowVolumeGeometry(), 0u);
  renderer.calls.clear();
  EXPECT_EQ(pass.RenderMesh(mesh), 1u);
  // 256 is the world transform. The line is drawn with both shaders cleared, depth test ALWAYS,
  // lighting off and no culling, and those three states are restored afterwards. FVF 450 is 0x1C2:
  // position, diffuse, specular and one texture pair, 12 + 4 + 4 + 8 = 28 bytes, matching the
  // stride.
  const Calls expected = {"transform 256", "declaration", "streams tri", "pixel shader null",
                          "vertex shader null", St(D3DRS_ZFUNC, D3DCMP_ALWAYS),
                          St(D3DRS_LIGHTING, 0), St(D3DRS_CULLMODE, D3DCULL_NONE), "fvf 450", "line",
                          St(D3DRS_CULLMODE, D3DCULL_CCW), St(D3DRS_ZFUNC, D3DCMP_LESSEQUAL),
                          St(D3DRS_LIGHTING, 1)};
  EXPECT_EQ(renderer.calls, expected);
  ASSERT_EQ(renderer.lines.size(), 1u);
  const R::Line& line = renderer.lines[0];
  EXPECT_EQ(line.type, UINT(D3DPT_LINELIST));
  EXPECT_EQ(line.vertexCount, 2u);
  EXPECT_EQ(line.primitiveCount, 1u);
  EXPECT_EQ(line.stride, 28u);
  EXPECT_EQ(line.indices, (std::vector<WORD>{0, 1}));
  std::vector<CVector3> ends;
  for (int end = 0; end < 2; ++end) {
    float position[3];
    DWORD colours[2];
    float uv[2];
    std::memcpy(position, line.vertexBytes.data() + 28 * end, sizeof position);
    std::memcpy(colours, line.vertexBytes.data() + 28 * end + 12, sizeof colours);
    std::memcpy(uv, line.vertexBytes.data() + 28 * end + 20, sizeof uv);
    ends.emplace_back(position[0], position[1], position[2]);
    // Each end is white in diffuse, zero in specular, and has zero texture coordinates.
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    EXPECT_EQ(colours[1], 0u);
    EXPECT_EQ(uv[0], 0.0f);
  }
  const CVector3 a = mesh->GetVertex(1)->vecPosition, b = mesh->GetVertex(3)->vecPosition;
  // Either end order is accepted; only the pair of positions is checked.
  EXPECT_TRUE((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a));
}

TEST_F(GenericPassTest, MorphingWritesInterpolatedVerticesIntoTheDynamicBuffer) {
  MakeDynamicBuffer();
  CMesh* mesh = AddMesh("face", 5);
  CMesh* target = AddMesh("face_open", 5);
  for (UINT i = 0; i < 5; ++i) {
    target->GetVertex(i)->vecPosition = CVector3(10.0f, 20.0f, 30.0f + i);
    target->GetVertex(i)->vecNormal = CVector3(1.0f, 0.0f, 0.0f);
  }
  mesh->SetMorphTarget(target);
  mesh->SetIsMorph(1);
  CChannelEnvelope* weight = mesh->GetSecondMotion()->GetChannel(0);
  // A key of 0.25 at time 0, evaluated at time 0, makes the morph weight 0.25.
  weight->AddKeyData(0.25f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  weight->EvalEnvelope(0.0f);
  AddSurface(mesh, 0.0f, 0x1);
  pass.PrepareMesh(mesh);
  renderer.calls.clear();
  EXPECT_EQ(pass.RenderBlendedMesh(mesh), 1u);
  for (UINT i = 0; i < 5; ++i) {
    const Vertex& p = *mesh->GetVertex(i);
    // For example, vertex 0 at (0, 0, 0) with target (10, 20, 30) is written at (2.5, 5, 7.5), and
    // its normal (0, 1, 0) blends toward (1, 0, 0) into (0.25, 0.75, 0).
    const CVector3 position = p.vecPosition + (CVector3(10.0f, 20.0f, 30.0f + i) - p.vecPosition) * 0.25f;
    const CVector3 normal = p.vecNormal + (CVector3(1.0f, 0.0f, 0.0f) - p.vecNormal) * 0.25f;
    const std::vector<float> written = Written(i);
    EXPECT_EQ(std::vector<float>(written.begin(), written.begin() + 8),
              (std::vector<float>{position.x, position.y, position.z, normal.x, normal.y, normal.z,
                                  0.25f, 0.5f}))
        << i;
  }
  // The stream source is the dynamic buffer, with stride 64 and 5 vertices; for morphing both
  // shaders are cleared.
  const Calls head = {"transform 256", "declaration", "stream source dynamic 64 5",
                      "pixel shader null", "vertex shader null"};
  EXPECT_EQ(Calls(renderer.calls.begin(), renderer.calls.begin() + 5), head);
  EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(), "draw 2"), renderer.calls.end());

  // A target that shrank since is not read: the mesh is drawn unmorphed, and that is logged once.
  std::vector<Vertex> fewer(2, *target->GetVertex(0));
  // The target now has 2 vertices against the mesh's 5. The mesh is still drawn, and vertex 4 is
  // written from the mesh's own position.
  target->SetVertices(2, fewer.data(), 0);
  log.entries.clear();
  EXPECT_EQ(pass.RenderBlendedMesh(mesh), 1u);
  EXPECT_EQ(pass.RenderBlendedMesh(mesh), 1u);
  const std::vector<float> unmorphed = Written(4);
  EXPECT_EQ(CVector3(unmorphed[0], unmorphed[1], unmorphed[2]), mesh->GetVertex(4)->vecPosition);
  // Two frames produce a single log line, so the message is written once per mesh and not once per
  // frame.
  EXPECT_EQ(Count(log, "Drawn Unmorphed: face"), 1);
}

TEST_F(GenericPassTest, TheDynamicBufferHoldsAtMost8192Vertices) {
  MakeDynamicBuffer();
  // Each pass through the loop appends a new pair of meshes to the same scene. 8192 vertices are
  // morphed and drawn, while 8193 are refused: the return is 0, a warning is logged and there is
  // no draw.
  for (UINT count : {8192u, 8193u}) {
    CMesh* target = AddMesh("big_target", count);
    CMesh* mesh = AddMesh("big", count);
    mesh->SetMorphTarget(target);
    mesh->SetIsMorph(1);
    AddSurface(mesh, 0.0f, 0x1);
    pass.PrepareMesh(mesh);
    log.entries.clear();
    renderer.calls.clear();
    const bool fits = count == 8192;
    EXPECT_EQ(pass.RenderBlendedMesh(mesh), fits ? 1u : 0u) << count;
    EXPECT_EQ(Count(log, "WARNING!!! - Not Enuff Space In Dynamic Vertex Buffer: big\n"), fits ? 0 : 1)
        << count;
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "draw 2"), fits ? 1 : 0)
        << count;
  }
}

TEST_F(GenericPassTest, SkinningSumsWeightedBoneTransformsAndSkipsBadIndices) {
  MakeDynamicBuffer();
  CMesh* mesh = AddMesh("arm", 3);
  CBone* bones = mesh->CreateBones(2);
  ASSERT_NE(bones, nullptr);
  bones[0].SetRestPosition(CVector3(1.0f, 2.0f, 3.0f));
  bones[1].SetRestRotation(CVector3(0.5f, 0.0f, 0.0f));
  bones[1].SetRestPosition(CVector3(0.0f, -1.0f, 0.0f));
  for (UINT b = 0; b < 2; ++b) bones[b].Evaluate(0.0f);
  Vertex* v = mesh->GetVertices();
  // Weights are summed without being divided, so vertex 0 gets 0.75 of bone 0 and 0.5 of bone 1,
  // 1.25 in total.
  v[0].wBonesIndices[0] = 0, v[0].fWeights[0] = 0.75f;  // two bones, weights not normalised
  v[0].wBonesIndices[2] = 1, v[0].fWeights[2] = 0.5f;
  // Bone 7 is past the two bones, so it is skipped and vertex 2 gets bone 1 at full weight. The
  // skip is logged once, over two renders.
  v[2].wBonesIndices[0] = 1, v[2].fWeights[0] = 1.0f;   // one good bone and one past the end
  v[2].wBonesIndices[1] = 7, v[2].fWeights[1] = 1.0f;
  // A colour-1 texture on the mesh makes the second texture pair be written as well.
  Give(AddSurface(mesh, 0.0f, 0x1), CSurface::SLOT_COLOR1, detail, D3DTOP_MODULATE);
  pass.PrepareMesh(mesh);
  renderer.calls.clear();
  EXPECT_EQ(pass.RenderBlendedMesh(mesh), 1u);

  const float frame = mesh->GetFrame();
  const CMatrix& m0 = *bones[0].GetBoneMatrix(frame);
  const CMatrix& m1 = *bones[1].GetBoneMatrix(frame);
  const CMatrix& r1 = *bones[1].GetBoneRotationMatrix(frame);
  // This check matters because bone 0's rest position (1, 2, 3) must give a non-identity matrix,
  // or transformed positions could not be told from copied ones.
  ASSERT_FALSE(m0 == CMatrix::Identity());
  const CVector3 expected[3][2] = {
      {v[0].vecPosition * m0 * 0.75f + v[0].vecPosition * m1 * 0.5f,
       v[0].vecNormal * *bones[0].GetBoneRotationMatrix(frame) * 0.75f + v[0].vecNormal * r1 * 0.5f},
      {v[1].vecPosition, v[1].vecNormal},  // all indices 0xFFFF: unchanged
      {v[2].vecPosition * m1, v[2].vecNormal * r1}};
  for (UINT i = 0; i < 3; ++i) {
    const std::vector<float> w = Written(i);
    for (int k = 0; k < 3; ++k) {
      // x, y and z are read as three consecutive floats of the vector.
      EXPECT_NEAR(w[k], (&expected[i][0].x)[k], 1e-5f) << i << " position " << k;
      EXPECT_NEAR(w[3 + k], (&expected[i][1].x)[k], 1e-5f) << i << " normal " << k;
    }
    // A colour-1 texture on the mesh asks for the second texture pair too.
    EXPECT_EQ(std::vector<float>(w.begin() + 6, w.end()),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  }
  // Skinning leaves the shaders alone.
  EXPECT_EQ(Calls(renderer.calls.begin(), renderer.calls.begin() + 3),
            (Calls{"transform 256", "declaration", "stream source dynamic 64 3"}));
  EXPECT_EQ(Count(log, "Bone Index Out Of Range"), 1);
  pass.RenderBlendedMesh(mesh);
  EXPECT_EQ(Count(log, "Bone Index Out Of Range"), 1);
}

// A scene with a camera that sees every mesh and every distant light.
class GenericSceneTest : public GenericPassTest {
 protected:
  // A camera is appended before any mesh or light, but it is not made active until a test calls
  // SetActiveCamera(0).
  GenericSceneTest() { AddCamera(); }
  void AddCamera() {
    camera = new CCamera(&renderer, &log, scene);
    scene->AppendWorldObject(camera);
  }
  // Starts over with an empty scene and its camera.
  void NewScene() {
    // The old scene is released and a new one made, so meshes from earlier cases are not drawn
    // again.
    scene->Release();
    scene = new PassesTestScene(&renderer, &log);
    AddCamera();
  }
  CLight* AddLight() {
    // Lights are made with a null renderer; the scene hands their properties to the recording
    // renderer when it renders.
    auto* light = new CLight(nullptr, &log, scene);
    scene->AppendWorldObject(light);
    return light;
  }
  CCamera* camera;
};

TEST_F(GenericSceneTest, WithoutAnActiveCameraNothingIsDrawnAndThatIsLoggedOnce) {
  AddSurface(AddMesh("box"));
  EXPECT_EQ(pass.RenderScene(scene), 0u);
  EXPECT_EQ(pass.RenderScene(scene), 0u);
  // Without an active camera nothing at all reaches the renderer, not even the defaults.
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(Count(log, "No Active Camera"), 1);
}

TEST_F(GenericSceneTest, NineLightsEnableTheFirstEightAndAmbientIsScaled) {
  // Nine lights are added but only eight are enabled, indices 0 to 7, and eight are set on the
  // renderer. Range i only tells the lights apart.
  for (int i = 0; i < 9; ++i) AddLight()->GetD3DLightProperties()->Range = float(i);
  *scene->GetColor() = {200, 100, 11, 0};
  scene->GetAmbLightIntensityEnvelope()->SetValue(0.5f);
  scene->SetActiveCamera(0);
  renderer.calls.clear();
  EXPECT_EQ(pass.RenderScene(scene), 1u);
  Calls enabled;
  for (const std::string& call : renderer.Only("light enable")) enabled.push_back(call);
  Calls expected;
  for (int i = 0; i < 8; ++i) expected.push_back("light enable " + std::to_string(i) + "=1");
  EXPECT_EQ(enabled, expected);
  ASSERT_EQ(renderer.lights.size(), 8u);
  EXPECT_EQ(renderer.calls[0], "defaults");
  EXPECT_EQ(renderer.calls[1], St(D3DRS_LIGHTING, 1));
  // Ambient is the scene colour times the intensity, packed as R << 16 | G << 8 | B: 200, 100 and
  // 11 at 0.5 give 100, 50 and 5, since 5.5 is recorded as 5.
  EXPECT_NE(std::find(renderer.calls.begin(), renderer.calls.end(),
                      St(D3DRS_AMBIENT, (100u << 16) + (50u << 8) + 5u)),
            renderer.calls.end());
}

TEST_F(GenericSceneTest, OnlyLinearFogIsSwitchedOnAndWithItsMode) {
  scene->SetActiveCamera(0);
  scene->SetFogType(2);
  pass.RenderScene(scene);
  // Fog type 2 records only FOGENABLE 0; type 3 switches on linear vertex fog.
  const std::string fog = "state " + std::to_string(D3DRS_FOGENABLE) + "=";
  EXPECT_EQ(renderer.Only(fog), (Calls{St(D3DRS_FOGENABLE, 0)}));
  renderer.calls.clear();
  scene->SetFogType(3);
  pass.RenderScene(scene);
  const float start = scene->GetMinimumFogDistance(), end = scene->GetMaximumFogDistance();
  DWORD startBits, endBits;
  // Float render states travel as their bit patterns in a DWORD, so start and end are copied
  // bitwise rather than converted.
  std::memcpy(&startBits, &start, 4);
  std::memcpy(&endBits, &end, 4);
  const Calls expected = {St(D3DRS_FOGENABLE, 1), St(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR),
                          St(D3DRS_FOGSTART, startBits), St(D3DRS_FOGEND, endBits),
                          St(D3DRS_FOGCOLOR, scene->GetFogColor())};
  EXPECT_NE(std::search(renderer.calls.begin(), renderer.calls.end(), expected.begin(),
                        expected.end()),
            renderer.calls.end());
}

TEST_F(GenericSceneTest, BlendingModeAndDissolveDecideWhichPassesDrawAMesh) {
  struct Case {
    const char* what;
    UINT mode;
    float dissolve;
    int opaqueDraws, blendedDraws;
  } cases[] = {{"mode 0", 0, 0.0f, 1, 0},
               {"mode 1", 1, 0.0f, 0, 1},
               {"mode 2", 2, 0.0f, 1, 1},
               {"mode 0 dissolving", 0, 0.25f, 0, 1}};
  for (const Case& c : cases) {
    NewScene();
    CMesh* mesh = AddMesh(c.what);
    mesh->SetIsBlended(c.mode);
    mesh->GetDissolveEnvelope()->SetValue(c.dissolve);
    AddSurface(mesh);           // opaque surface: one triangle pair
    WORD three[3] = {0, 1, 2};  // blended surface: one triangle
    AddSurface(mesh, 0.0f, 0x1)->SetIndices(3, three);
    scene->SetActiveCamera(0);
    renderer.calls.clear();
    pass.RenderScene(scene);
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "draw 2"), c.opaqueDraws)
        << c.what;
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "draw 1"), c.blendedDraws)
        << c.what;
    // Blended meshes come after the blend states, which come after the view and projection.
    const Calls blend = {St(D3DRS_ALPHABLENDENABLE, 1), St(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
                         St(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), St(D3DRS_ZWRITEENABLE, 0)};
    auto at = std::search(renderer.calls.begin(), renderer.calls.end(), blend.begin(), blend.end());
    ASSERT_NE(at, renderer.calls.end()) << c.what;
    // 2 and 3 are the view and projection transforms, recorded just before the blend states.
    EXPECT_EQ(*(at - 2), "transform 2");
    EXPECT_EQ(*(at - 1), "transform 3");
    // No opaque draw follows the blend states: opaque meshes are drawn before the blended pass
    // begins.
    EXPECT_EQ(std::count(at, renderer.calls.end(), "draw 2"), 0) << c.what;
    const Calls final = {St(D3DRS_LIGHTING, 0), St(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
                         St(D3DRS_DESTBLEND, D3DBLEND_ONE), St(D3DRS_ZWRITEENABLE, 1),
                         St(D3DRS_ALPHABLENDENABLE, 0), St(D3DRS_ZFUNC, D3DCMP_LESSEQUAL),
                         St(D3DRS_STENCILENABLE, 0)};
    // The frame ends with these seven states, which turn off lighting, blending and stencil and
    // restore depth writes and LESSEQUAL.
    EXPECT_EQ(Calls(renderer.calls.end() - 7, renderer.calls.end()), final) << c.what;
  }
}

}  // namespace
