// What the Direct3D 9 stand-in costs as objects come and go, and what it keeps of them:
// - StandInRounds/<kind>: 300 rounds of one kind of object made, filled, drawn with, unbound,
//   released and presented, as a level load and its unload do; besides the time a round takes,
//   heapKBPerRound is what glibc's heap in use (mallinfo2) grew by a round, which is 0 when
//   nothing of a released object stays behind;
// - StandInShaderDraws: a steady frame of 1000 draws that switch between two shader programs,
//   the lookups of the back end's program caches.
// Run as standin_bench (StandInBench.cpp has the malloc settings for steady figures), e.g.
//   standin_bench --benchmark_filter='StandInRounds|StandInShaderDraws' --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "D3DResourceRounds.h"
#include "D3DTestDevice.h"

namespace {

constexpr int kRounds = 300;

void StandInRounds(benchmark::State& state, const SD3DResourceKind* kind) {
  CD3DTestDevice device(ZK_D3D_BACKEND_GL);
  if (!device.ok()) return state.SkipWithError("no GL device");
  ZkTestD3DLogCalls(false);  // as in a game, which never asks for the log
  // The first round makes what stays for good: fixed-function programs, the FVF's declaration.
  if (!RunD3DResourceRound(device.get(), *kind)) return state.SkipWithError("a round failed");
  const double before = static_cast<double>(mallinfo2().uordblks);
  for (auto _ : state)
    if (!RunD3DResourceRound(device.get(), *kind)) return state.SkipWithError("a round failed");
  const double after = static_cast<double>(mallinfo2().uordblks);
  state.counters["heapKBPerRound"] =
      (after - before) / 1024.0 / static_cast<double>(state.iterations());
}

const bool kRoundsRegistered = [] {
  for (const SD3DResourceKind& kind : D3DResourceKinds())
    benchmark::RegisterBenchmark(("StandInRounds/" + std::string(kind.name)).c_str(), StandInRounds,
                                 &kind)
        ->Iterations(kRounds)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

struct SWorldVertex {
  float x, y, z;
  D3DCOLOR color;
};

void StandInShaderDraws(benchmark::State& state) {
  constexpr UINT kDraws = 1000;
  CD3DTestDevice device(ZK_D3D_BACKEND_GL);
  if (!device.ok()) return state.SkipWithError("no GL device");
  ZkTestD3DLogCalls(false);
  const std::vector<DWORD> vertexCode[2] = {
      AssembleD3DShader("vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1\n"),
      AssembleD3DShader("vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmul oD0, v1, c0\n")};
  const std::vector<DWORD> pixelCode = AssembleD3DShader("ps_1_1\nmov r0, v0\n");
  IDirect3DVertexShader9* vertexShaders[2] = {};
  IDirect3DPixelShader9* pixelShader = nullptr;
  for (int i = 0; i < 2; ++i) device->CreateVertexShader(vertexCode[i].data(), &vertexShaders[i]);
  device->CreatePixelShader(pixelCode.data(), &pixelShader);
  if (!vertexShaders[0] || !vertexShaders[1] || !pixelShader)
    return state.SkipWithError("shaders refused");
  const float half[4] = {0.5f, 0.5f, 0.5f, 1.f};
  device->SetVertexShaderConstantF(0, half, 1);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  const SWorldVertex triangle[3] = {{-0.1f, 0.1f, 0.5f, 0xFFFF8000},
                                    {0.1f, 0.1f, 0.5f, 0xFF00FF80},
                                    {-0.1f, -0.1f, 0.5f, 0xFF8000FF}};
  auto frame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    for (UINT i = 0; i < kDraws; ++i) {
      // Each draw another program: the vertex half by turns, the pixel half every fourth draw.
      device->SetVertexShader(vertexShaders[i & 1]);
      device->SetPixelShader(i & 2 ? pixelShader : nullptr);
      device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  };
  frame();  // links the programs
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * kDraws);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  for (IDirect3DVertexShader9* shader : vertexShaders) shader->Release();
  pixelShader->Release();
}
BENCHMARK(StandInShaderDraws)->Unit(benchmark::kMillisecond);

}  // namespace
