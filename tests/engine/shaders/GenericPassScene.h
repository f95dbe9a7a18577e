#pragma once
// A scene that the coded rendering path draws on a renderer with all its real banks: textured
// cubes in front of a camera at the origin looking down +Z, one white distant light shining
// along +Z, and the scene's ambient colour. Shared by the pixel tests and the benchmark.
#include <string>
#include <utility>
#include <vector>

#include "FakeMeshBoundVolume.h"
#include "FakeMeshSpatial.h"
#include "PassesTestScene.h"
#include "RealBanksBench.h"
#include "d3d/SurfaceTextureImage.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Surface.h"
#include "scene/SurfaceFactory.h"
#include "shaders/GenericPass.h"

class GenericPassScene {
 public:
  // Drawn on a back buffer of `width` x `height`, the test device's size unless given, with the
  // render targets described (RealBanksBench).
  explicit GenericPassScene(ZkTestD3DBackend backend, UINT width = CD3DTestDevice::kWidth,
                            UINT height = CD3DTestDevice::kHeight,
                            std::vector<ConfigureGFXSurface> renderTargets = {})
      : banks(backend, width, height, std::move(renderTargets)) {
    CD3D9Renderer& renderer = banks.Renderer();
    banks.bench.context->ports.surfaceFactory.Set(&surfaces);
    banks.bench.context->ports.meshSpatial.Set(&spatial);
    spatial.boundVolume = &volume;
    scene = new PassesTestScene(&renderer, &banks.bench.log);
    // The renderer clears to the active scene's colour.
    banks.bench.context->pActiveScene = scene;
    camera = new CCamera(&renderer, &banks.bench.log, scene);
    scene->AppendWorldObject(camera);
    CVector3 eye(0.0f, 0.0f, 0.0f), target(0.0f, 0.0f, 1.0f);
    camera->LookAt(&eye, &target, 0.0f);
    camera->CalculateProjectionMatrix(0.5f, 100.0f, 1.0f);
    light = new CLight(&renderer, &banks.bench.log, scene);
    scene->AppendWorldObject(light);
    D3DLIGHT9& record = *light->GetD3DLightProperties();
    record = {};
    record.Type = D3DLIGHT_DIRECTIONAL;
    record.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    record.Direction = {0.0f, 0.0f, 1.0f};
    scene->SetAmbientColor(0x404040);
    scene->GetAmbLightIntensityEnvelope()->SetValue(1.0f);
  }
  ~GenericPassScene() { scene->Release(); }
  GenericPassScene(const GenericPassScene&) = delete;
  GenericPassScene& operator=(const GenericPassScene&) = delete;

  // Makes `lamp` a point light of range 30 at `position` with constant and linear attenuation,
  // placed as a loaded light is.
  static void MakePointLight(CLight& lamp, const CVector3& position, float constant,
                             float linear) {
    lamp.SetType(LIGHT_POINT);
    lamp.SetPosition(position);
    lamp.GetRangeEnvelope(0)->SetValue(30.0f);
    lamp.FinishLoaded();
    lamp.PrepareMatrices(0.0f);
    lamp.UpdateHierarchy(0.0f);
    D3DLIGHT9& record = *lamp.GetD3DLightProperties();
    record.Attenuation0 = constant;
    record.Attenuation1 = linear;
    record.Attenuation2 = 0.0f;
  }
  // A point light of its own colour beside the scene's light.
  CLight* AddPointLight(const CVector3& position, D3DCOLORVALUE colour, float constant,
                        float linear) {
    auto* lamp = new CLight(&banks.Renderer(), &banks.bench.log, scene);
    scene->AppendWorldObject(lamp);
    MakePointLight(*lamp, position, constant, linear);
    lamp->GetD3DLightProperties()->Diffuse = colour;
    return lamp;
  }

  // A 4x4 texture of one colour, made in the renderer's texture bank.
  CTextureInterface* SolidTexture(const char* name, D3DCOLOR colour) {
    CTextureInterface* texture = banks.Renderer().GetTextureStorageInterface()->CreateTexture(
        name, D3DFMT_A8R8G8B8, 4, 4, 1, 0);
    D3DLOCKED_RECT locked;
    texture->GetD3DTexture()->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 4; ++y)
      for (UINT x = 0; x < 4; ++x) static_cast<D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x] = colour;
    texture->GetD3DTexture()->UnlockRect(0);
    return texture;
  }

  // A 4x4 texture of `left` in its two left columns and `right` in the others.
  CTextureInterface* SplitTexture(const char* name, D3DCOLOR left, D3DCOLOR right) {
    CTextureInterface* texture = banks.Renderer().GetTextureStorageInterface()->CreateTexture(
        name, D3DFMT_A8R8G8B8, 4, 4, 1, 0);
    D3DLOCKED_RECT locked;
    texture->GetD3DTexture()->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 4; ++y)
      for (UINT x = 0; x < 4; ++x)
        static_cast<D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x] = x < 2 ? left : right;
    texture->GetD3DTexture()->UnlockRect(0);
    return texture;
  }

  // An axis-aligned box centred at `centre` with half-size `half`, its faces wound clockwise
  // seen from outside; one surface with a white material and `texture` (or none), flags given.
  // Unless `prepare` is false the pass prepares it, as when its scene is loaded.
  CMesh* AddBox(const char* name, CVector3 centre, float half, CTextureInterface* texture,
                float alpha = 1.0f, WORD flags = 0, bool prepare = true) {
    return MakeBox(name, centre, half, texture, alpha, flags, prepare, UnitScale);
  }

  // A box of half-size 1 around its own origin, placed at `position` and stretched by `scale`
  // by its motion (so that its position is its centre); otherwise as AddBox.
  CMesh* AddPlacedBox(const char* name, const CVector3& position, const CVector3& scale,
                      CTextureInterface* texture, float alpha = 1.0f, WORD flags = 0) {
    return MakeBox(name, CVector3(), 1.0f, texture, alpha, flags, true, [&](CMotion* motion) {
      UnitScale(motion);
      const float keys[] = {position.x, position.y, position.z, scale.x, scale.y, scale.z};
      const UINT channels[] = {MOTION_POSITION_X, MOTION_POSITION_Y, MOTION_POSITION_Z,
                               MOTION_SCALE_X,    MOTION_SCALE_Y,    MOTION_SCALE_Z};
      for (int i = 0; i < 6; ++i) {
        CChannelEnvelope* channel = motion->GetChannel(channels[i]);
        channel->RemoveAllKeys();
        channel->AddKeyData(keys[i], 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
      }
    });
  }

  // A normal map of one colour on the box's surface, each face's tangent and binormal the
  // directions its u and v grow in.
  void GiveNormalMap(CMesh* box, const char* name, D3DCOLOR normal) {
    Vertex* vertices = box->GetVertices();
    for (UINT i = 0; i < box->GetNumberOfVertices(); i += 4) {
      CVector3 u = vertices[i + 3].vecPosition - vertices[i].vecPosition;
      CVector3 v = vertices[i].vecPosition - vertices[i + 1].vecPosition;
      u.Normalize();
      v.Normalize();
      for (UINT k = 0; k < 4; ++k) {
        vertices[i + k].vecTangent = u;
        vertices[i + k].vecBiNormal = v;
      }
    }
    auto* surface = dynamic_cast<CSurface*>(box->GetSurface(0));
    CTextureInterface* map = SolidTexture((std::string(name) + " map").c_str(), normal);
    if (auto* counted = dynamic_cast<CSurfaceTextureImage*>(map)) counted->AddReference();
    surface->NewTextureRecord(CSurface::SLOT_NORMAL)->pTextureImage = map;
  }

 private:
  template <class PlaceMotion>
  CMesh* MakeBox(const char* name, CVector3 centre, float half, CTextureInterface* texture,
                 float alpha, WORD flags, bool prepare, PlaceMotion place) {
    auto* mesh = new CMesh(&banks.Renderer(), &banks.bench.log, scene, 0);
    mesh->SetName(name);
    scene->AppendWorldObject(mesh);
    std::vector<Vertex> vertices;
    std::vector<WORD> indices;
    // Each face: its normal and two axes spanning it, so that u x v points inwards (clockwise
    // from outside with row vectors and a left-handed view).
    const CVector3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const auto& face : faces) {
      const WORD first = static_cast<WORD>(vertices.size());
      const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      for (const auto& corner : corners) {
        Vertex v = {};
        v.vecPosition = centre + (face[0] + face[1] * corner[0] + face[2] * corner[1]) * half;
        v.vecNormal = face[0];
        v.fTU[0] = (corner[0] + 1) / 2;
        v.fTV[0] = (1 - corner[1]) / 2;
        for (WORD& bone : v.wBonesIndices) bone = 0xFFFF;
        vertices.push_back(v);
      }
      for (WORD i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<WORD>(first + i));
    }
    mesh->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
    place(mesh->GetFirstMotion());
    mesh->PrepareMatrices(0.0f);
    auto* surface = dynamic_cast<CSurface*>(mesh->CreateSurface());
    surface->SetIndices(static_cast<UINT>(indices.size()), indices.data());
    D3DCOLORVALUE diffuse = {1, 1, 1, alpha}, specular = {0, 0, 0, 0}, emissive = {0, 0, 0, 0};
    // A refraction index of 1, as a modelled surface has: light passes straight through.
    CVector4 first(1.0f, 0.0f, 0.0f, 0.0f), second(0.0f, 0.0f, 1.0f, 0.0f);
    surface->CreateMaterial(&diffuse, &specular, &emissive, &first, &second, 0);
    surface->SetSurfaceParameter(1.0f);
    surface->SetShadingType(D3DSHADE_GOURAUD);
    surface->SetFlags(flags);
    if (texture != nullptr) {
      if (auto* counted = dynamic_cast<CSurfaceTextureImage*>(texture)) counted->AddReference();
      surface->NewTextureRecord(CSurface::SLOT_COLOR0)->pTextureImage = texture;
    }
    if (prepare) pass.PrepareMesh(mesh);
    return mesh;
  }

 public:
  // A motion that keeps its object where it stands, at unit scale.
  static void UnitScale(CMotion* motion) {
    motion->SetNumberOfChannels(MOTION_CHANNELS);
    for (UINT channel = MOTION_SCALE_X; channel < MOTION_CHANNELS; ++channel)
      motion->GetChannel(channel)->AddKeyData(1.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  }

  // One frame: clear to `clear`, the scene through the coded path.
  void DrawFrame(D3DCOLOR clear) {
    CD3D9Renderer& renderer = banks.Renderer();
    renderer.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | ZK_CLEAR_NO_FRAME_LIMIT,
                   clear);
    renderer.BeginRendering();
    scene->SetActiveCamera(0);
    pass.RenderScene(scene);
    renderer.EndRendering();
  }

  RealBanksBench banks;
  CSurfaceFactory surfaces;
  FakeMeshSpatial spatial;
  FakeMeshBoundVolume volume;
  PassesTestScene* scene;
  CCamera* camera;
  CLight* light;
  CGenericPass pass{&banks.Renderer(), &banks.bench.log};
};
