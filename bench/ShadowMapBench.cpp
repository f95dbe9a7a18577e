// The frame cost of lighting model 3's shadows: a floor and 48 boxes that cast shadows, lit by
// the sun or by a point light, drawn with the shadow-map set read from the packed shader archive
// through the per-pixel passes in profile 12 (each light's map drawn from the boxes, the lit
// meshes compared with it into the stencil) against profile 13 (the same scene unshadowed), on
// the GL back end offscreen at 512 x 512 with R32F maps of 1024 (cubes of edge 256).
//   build/bench/shadow_map_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "PackedShaderWorld.h"
#include "ShadowCasterBox.h"
#include "spatial/CollisionManager.h"
#include "spatial/MeshSpatialServices.h"

namespace {

constexpr UINT kSide = 512;
constexpr DWORD kR32F = 0x400;

class ShadowedBoxes {
 public:
  explicit ShadowedBoxes(WORD lightType) {
    GetEngineContext()->ports.meshSpatial.Set(&meshSpatial);
    CVector3 eye(0.0f, 4.0f, 3.0f), target(0.0f, -1.0f, 9.0f);
    world.camera->LookAt(&eye, &target, 0.0f);
    world.camera->CalculateProjectionMatrix(0.5f, 1000.0f, 1.0f);
    CMesh* floor = world.AddBox("floor", CVector3(0.0f, -4.0f, 9.0f), 3.0f,
                                world.SolidTexture("grey", 0xFF808080));
    floor->RebuildBoundVolume();
    shaded.Shade(floor);
    for (UINT i = 0; i < 48; ++i) {
      const std::string name = "box" + std::to_string(i);
      shaded.Shade(AddShadowCasterBox(
          world, name.c_str(),
          CVector3(-1.75f + 0.5f * (i % 8), -0.8f + 0.1f * (i % 3), 7.0f + 0.5f * (i / 8)), 0.15f));
    }
    CLight& light = *world.light;
    light.SetType(lightType);
    if (lightType == LIGHT_POINT)
      light.SetPosition(CVector3(-2.0f, 1.5f, 8.0f));
    else
      light.SetRotation(CVector3(0.6f, 1.0f, 0.0f));
    light.GetRangeEnvelope(0)->SetValue(30.0f);
    light.FinishLoaded();
    light.PrepareMatrices(0.0f);
    light.UpdateHierarchy(0.0f);
  }
  ~ShadowedBoxes() { GetEngineContext()->ports.meshSpatial.Reset(); }

  void DrawFrame(UINT profile) { shaded.DrawFrame(profile); }

  PackedShaderWorld shaded{kSide, kSide,
                           {{kR32F, SURFACE_KIND_FLOAT_RECTANGLE, 1, 2 * kSide, 2 * kSide, 0},
                            {kR32F, SURFACE_KIND_FLOAT_CUBE, 1, 0, 0, kSide / 2}},
                           3};
  GenericPassScene& world = shaded.world;
  CCollisionManager collisions{&world.banks.Renderer(), &world.banks.bench.log};
  CMeshSpatialServices meshSpatial{&world.banks.bench.log, &collisions};
};

// Arguments: the light's type (0 distant, 1 point) and the profile (12 shadowed, 13 not).
void BM_ShadowMapFrame(benchmark::State& state) {
  ShadowedBoxes scene(static_cast<WORD>(state.range(0)));
  const UINT profile = static_cast<UINT>(state.range(1));
  scene.DrawFrame(profile);
  for (auto _ : state) scene.DrawFrame(profile);
  state.SetLabel(std::string(state.range(0) == LIGHT_POINT ? "point" : "sun") +
                 (profile == 12 ? ", shadow maps" : ", no shadows"));
}
BENCHMARK(BM_ShadowMapFrame)
    ->Args({LIGHT_DISTANT, 12})
    ->Args({LIGHT_DISTANT, 13})
    ->Args({LIGHT_POINT, 12})
    ->Args({LIGHT_POINT, 13})
    ->Unit(benchmark::kMillisecond);

}  // namespace
