#pragma once
// The operations of the life target's programs: a byte for the operation (taken modulo their
// count), then its operands, a byte each (an input that ends early reads 0). Operands name
// scenes (0 or 1), objects, sprites and channels by index, taken modulo what exists when the
// operation runs, so that every input is a valid program.
#include <algorithm>
#include <cstddef>
#include <cstdint>

enum class LifeOp : uint8_t {
  kAddMesh,         // scene, shape (0 empty, 1 a tetrahedron, 2 the same with a surface)
  kAddLight,        // scene
  kAddCamera,       // scene
  kAddNull,         // scene
  kRelease,         // object
  kKeep,            // object: one more reference, held until released or the input ends
  kSetParent,       // object, parent (one past the objects: none)
  kSetTarget,       // camera or light, target (one past the objects: none)
  kSetMorphTarget,  // mesh, mesh (one past the meshes: none)
  kMerge,           // mesh, mesh merged into it, flags
  kClone,           // object
  kLoadObject,      // mesh: the object file replaces what it holds
  kCreateBuffers,   // mesh: its vertex buffers, with its morph target's vertices
  kAddKey,          // object, channel, time, value
  kRemoveKey,       // object, channel, key
  kStep,            // frame: both scenes' passes and envelopes, then every link is read
  kReleaseScene,    // scene: released, and a new one made in its place
  kMergeScenes,     // scene taking the other's objects, kinds (world-object type bits)
  kListObject,      // scene, object: offered to the scene's list
  kAddSprite,       // scene, sprite
  kRemoveSprite,    // scene, sprite
  kScriptHold,      // scene, kind (mesh, light, camera, null, scene), index: a script keeps it
  kScriptCall,      // kind: the script calls through what it keeps
  kScriptLink,      // scene, kind, index: an object of the scene is linked to what the script keeps
  kScriptKey,       // step (hold, remove, add back, change, make), index: on the script's channel
  // Cameras, the two passes and moves between them.
  kShaderCamera,    // light or mesh, direction (0 to 5 a cube face, 6 straight on), refresh: the
                    // camera the shading language keeps on the object placed there
  kActiveCamera,    // scene, camera (one past the cameras: none): the scene looks through it
  kScenePass,       // scene, pass (even: the matrix pass, odd: the hierarchy pass)
  kMove,            // object, axis, amount: an explicit position
  kSettle,          // order: both scenes' passes twice more without a move; every object must
                    // then stand where a fresh computation places it
  // Parts of objects, the game's script host, clones of morphing meshes.
  kScriptPart,      // scene, kind (surface, box, envelope, channel, key), index: a script keeps it
  kScriptPartCall,  // kind: the script calls through the part it keeps
  kGameHold,        // scene, kind (scene, mesh, light, camera), index: the game's script keeps it
  kGameCall,        // kind: the game's script calls through what it keeps
  kMorphCloneGrow,  // mesh, target, count: a morphing mesh's clone (or the mesh) gets more vertices
  // Scene files, bones, surfaces' envelopes, particle emitters, a script's sound streams.
  kSaveLoad,        // scene, place (even: its own, odd: the other's), names (odd: the meshes named
                    // apart first): the scene saved and loaded into a new one that takes the place
  kGiveBones,       // mesh, count, parents: bones linked as a LightWave scene names their parents
  kSurfaceEnvelope, // mesh, surface, channel and step (give a keyed envelope, take it away, set
                    // another value), value
  kEmitter,         // step (create, look up, a script's sprite, free the factory), name, particles
  kScriptStream,    // step (load, play, release, call, the server's refill), choice
  kCount
};

// How many operand bytes each operation reads.
constexpr uint8_t kLifeOperands[] = {2, 1, 1, 1, 1, 1, 2, 2, 2, 3, 1, 1, 1,
                                     4, 3, 1, 1, 2, 2, 2, 2, 3, 1, 3, 2,
                                     // Cameras, the two passes and moves between them.
                                     3, 2, 2, 3, 1,
                                     // Parts of objects, the game's host, morphing clones.
                                     3, 1, 3, 1, 3,
                                     // Scene files, bones, envelopes, emitters, streams.
                                     3, 3, 4, 3, 2};
static_assert(sizeof kLifeOperands == static_cast<size_t>(LifeOp::kCount));
constexpr uint8_t kMostLifeOperands = 4;
static_assert(std::ranges::max(kLifeOperands) <= kMostLifeOperands);
