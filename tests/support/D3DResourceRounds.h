#pragma once
// What a program does with each kind of object a Direct3D 9 device makes, one round at a time:
// make it, fill it, draw with it, unbind it, let it go and present. Tests count what the device's
// back end still holds after such rounds; benchmarks time them and weigh the heap they leave.
#include <vector>

#include "d3d9.h"

struct SD3DResourceKind {
  const char* name;
  // Makes the kind's objects and fills them; each goes into `made`, holding the caller's
  // reference. False when the device refused one.
  bool (*make)(IDirect3DDevice9* device, std::vector<IUnknown*>* made);
  // Binds what was made and draws with it in a scene of its own; the device's own targets are
  // bound again after a kind that draws into its own, the rest stays bound.
  bool (*draw)(IDirect3DDevice9* device, const std::vector<IUnknown*>& made);
};

// Every kind: textures (plain, mipmapped by the device, cube, render target, loaded by D3DX),
// vertex buffers (managed, and default-pool dynamic), index buffers, stand-alone surfaces (render
// target, depth-stencil, offscreen), vertex declarations and shaders.
const std::vector<SD3DResourceKind>& D3DResourceKinds();
// Empties every slot the kinds bind: textures, streams, indices, declaration and shaders.
void UnbindD3DResources(IDirect3DDevice9* device);
// Releases the caller's references to what a kind made, and empties the list.
void ReleaseD3DResources(std::vector<IUnknown*>* made);
// One whole round: make, draw, unbind, release, present. False when a step failed.
bool RunD3DResourceRound(IDirect3DDevice9* device, const SD3DResourceKind& kind);
