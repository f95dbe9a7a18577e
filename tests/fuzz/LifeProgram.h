#pragma once
// Runs one program of the life target (LifeOps.h) on two scenes built through their public
// interfaces: objects of each kind are made, linked to each other within and across the
// scenes, merged, cloned, reloaded from an object file, keyed, kept beyond their scene and
// released in the order the program says, while scenes go and new ones take their place, three
// sprites join and leave them, a script keeps handles to all of them and to the parts of meshes,
// and the game's script host keeps scenes and their objects across the scenes' release. Meshes'
// vertex buffers are the renderer's real ones (on a null device), which clones share and
// morphing meshes copy their targets into. Between operations the program steps the scenes and
// reads every link, so that a link left naming a freed object is read. It also places the
// cameras the shading language keeps on lights and meshes, chooses the scenes' cameras, runs the
// scenes' two passes in any order with moves between them, and checks that no move is lost (once
// the passes have run again, every object stands where a fresh computation places it) and that a
// scene looks through the camera it was given for as long as that camera stays in it. The
// harness owns one reference to each object it keeps (AddRef) and releases only
// the references it owns: the creator's, which a scene's list stands for, and the kept ones.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FakeSprite.h"
#include "FuzzMeshBench.h"
#include "LifeOps.h"
#include "d3d/VertexBufferBank.h"
#include "d3d/VertexDeclarationBank.h"
#include "scene/ChannelEnvelope.h"
#include "spatial/LightSpatialServices.h"

class CScene;
class CWorldObject;

class LifeProgram {
 public:
  // The object file that kLoadObject loads, in the working folder.
  static constexpr const char* kObjectFile = "object.zko";

  LifeProgram();
  // Lets go of everything in the order a host would: the script's handles, the kept objects,
  // the scenes, then what the script host kept for the scripts.
  ~LifeProgram();
  LifeProgram(const LifeProgram&) = delete;
  LifeProgram& operator=(const LifeProgram&) = delete;

  // Runs the program, then steps once more and calls through every handle the script keeps.
  void Run(const uint8_t* data, size_t size);

 private:
  static constexpr size_t kMostObjects = 48;
  static constexpr size_t kSprites = 3;

  void Do(LifeOp op, const uint8_t* operands);
  CScene* NewScene();
  CScene* SceneAt(uint8_t operand) const { return m_scenes[operand % 2]; }

  // Every object the scenes list (each once) and those kept beyond them.
  std::vector<CWorldObjectInterface*> Objects() const;
  std::vector<CWorldObjectInterface*> Objects(UINT typeMask) const;
  static CWorldObjectInterface* Pick(const std::vector<CWorldObjectInterface*>& from,
                                     uint8_t operand);
  // One past the objects picks none.
  static CWorldObjectInterface* PickOrNone(const std::vector<CWorldObjectInterface*>& from,
                                           uint8_t operand);
  bool IsKept(CWorldObjectInterface* object) const;
  void Forget(CWorldObjectInterface* object);
  static CSceneInterface* OwnerScene(CWorldObjectInterface* object);
  // Every keyed channel of the object: its motion's, and its envelopes'.
  static std::vector<CChannelEnvelopeInterface*> Channels(CWorldObjectInterface* object);

  void AddMesh(CScene* scene, uint8_t shape);
  void Release(CWorldObjectInterface* object);
  void SetParent(CWorldObjectInterface* object, CWorldObjectInterface* parent);
  void SetTarget(CWorldObjectInterface* object, CWorldObjectInterface* target);
  void Merge(const uint8_t* operands);
  void Clone(CWorldObjectInterface* object);
  void AddKey(const uint8_t* operands);
  void RemoveKey(const uint8_t* operands);
  void ListObject(CScene* scene, CWorldObjectInterface* object);
  // A mesh that morphs to another is given its buffers and cloned; then the clone, or the mesh,
  // gets more vertices.
  void MorphCloneGrow(const uint8_t* operands);
  // The game lets a scene go, or an object (as a merge lets a mesh go): its script's handles
  // forget what goes.
  static void ReleaseScene(CScene* scene);
  static void Gone(CWorldObjectInterface* object);
  // Both scenes' frame passes and envelopes at the frame, the matrices of the objects kept
  // beyond a scene, and every link an object or a sprite keeps.
  void Step(float frame);
  void ReadLinks();
  // What a camera names: its scene and what it lists as visible.
  static void ReadCamera(CCameraInterface* camera);

  void PlaceShaderCamera(const uint8_t* operands);
  void SetActiveCamera(CScene* scene, uint8_t camera);
  void Move(const uint8_t* operands);
  // Both scenes' passes twice, in one of four orders (each scene's two passes in turn, either
  // scene first, or both matrix passes before both hierarchy passes), then the check.
  void Settle(uint8_t order);
  // Aborts when an object stands elsewhere than a fresh computation of its motion and parents
  // places it.
  void CheckPlacements();
  // Whether the object and its parents all stand in the scenes at the frame the check asks
  // for, by motions whose keys the program has not changed: a key added at a frame already
  // answered is not something the objects' update guards see.
  bool IsCheckable(CWorldObject* object) const;
  // The camera each scene's active camera number names.
  std::array<CWorldObject*, 2> NamedActiveCameras() const;
  // Aborts when a camera the number named is still in its scene but no longer named.
  void CheckActiveCameras(const std::array<CWorldObject*, 2>& before) const;

  FuzzMeshBench m_bench;
  // Made once the renderer has its device.
  std::unique_ptr<CVertexDeclarationBank> m_pDeclarations;
  std::unique_ptr<CVertexBufferBank> m_pVertexBuffers;
  CLightSpatialServices m_lightSpatial{&m_bench.log};
  FakeSprite m_sprites[kSprites] = {FakeSprite("first"), FakeSprite("second"), FakeSprite("third")};
  // The channel whose keys the script takes out and puts back.
  CChannelEnvelope m_scriptChannel;
  CScene* m_scenes[2] = {};
  std::vector<CWorldObjectInterface*> m_kept;
  // The frame the scenes last stepped to, which a settle keeps.
  float m_frame = 0.0f;
  // Objects whose keys or geometry the program changed; their placement is not checked.
  std::unordered_set<CWorldObjectInterface*> m_reshaped;
};
