#pragma once
// The operations of the tool-window target's programs: a byte for the operation (taken modulo
// their count), then its operands, a byte each (an input that ends early reads 0). Operands name
// scenes, rows, surfaces, meshes and texts by index, taken modulo what exists when the operation
// runs, so that every input is a valid program.
#include <algorithm>
#include <cstddef>
#include <cstdint>

enum class ToolOp : uint8_t {
  kOpenSceneEditor,    // scene (one past the scenes: every scene)
  kSceneEditorEdit,    // row: selected, then Edit pressed
  kSceneEditorOK,      //
  kOpenSurfaceEditor,  // surface of the scenes
  kSurfaceOK,          //
  kSurfaceRefresh,     //
  kTypeValue,          // value row, text
  kTypeColour,         // component, text
  kMoveSlider,         // value row, position
  kChooseMap,          // combobox, map kind
  kUntickTexture,      // row
  kUntickEnvelope,     // row
  kTextureButton,      // row (past the rows: the reflection and refraction map buttons)
  kTextureEditorOK,    //
  kTextureEditorLoad,  // the load window opens
  kLoadWindowCancel,   //
  kChooseFile,         // image: the load window's answer
  kAddEnvelope,        // surface, channel
  kAddMesh,            // scene, surfaces
  kReleaseObject,      // object of the scenes
  kReleaseScene,       // scene: released, and a new one made in its place
  kLoadObject,         // mesh: the object file replaces what it holds
  kImportObject,       // mesh: a LightWave object replaces what it holds
  kMerge,              // mesh, mesh merged into it
  kResetDevice,        //
  kRender,             // the open console draws a frame
  kKeyEnvelope,        // surface, channel, value: keyed from the value to its complement
  kStepScenes,         // frame, surface: both scenes drawn at the frame; the surface editor, when
                       // closed, opens on the surface
  kCount
};

// How many operand bytes each operation reads.
constexpr uint8_t kToolOperands[] = {1, 1, 0, 1, 0, 0, 2, 2, 2, 2, 1, 1, 1,
                                     0, 0, 0, 1, 2, 2, 1, 1, 1, 1, 2, 0, 0,
                                     3, 2};
static_assert(sizeof kToolOperands == static_cast<size_t>(ToolOp::kCount));
constexpr uint8_t kMostToolOperands = 3;
static_assert(std::ranges::max(kToolOperands) <= kMostToolOperands);
