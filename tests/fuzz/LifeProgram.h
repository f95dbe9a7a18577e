#pragma once
// Runs one program of the life target (LifeOps.h) on two scenes built through their public
// interfaces: objects of each kind are made, linked to each other within and across the
// scenes, merged, cloned, reloaded from an object file, keyed, kept beyond their scene and
// released in the order the program says, while scenes go and new ones take their place, three
// sprites join and leave them, a script keeps handles to all of them and to the parts of meshes,
// and the game's script host keeps scenes and their objects across the scenes' release. Meshes'
// vertex buffers are the renderer's real ones (on a null device), which clones share and
// morphing meshes copy their targets into. Between operations
// the program steps the scenes and reads every link, so that a link left naming a freed object
// is read. The harness owns one reference to each object it keeps (AddRef) and releases only
// the references it owns: the creator's, which a scene's list stands for, and the kept ones.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FakeSprite.h"
#include "FuzzMeshBench.h"
#include "LifeOps.h"
#include "d3d/VertexBufferBank.h"
#include "d3d/VertexDeclarationBank.h"
#include "scene/ChannelEnvelope.h"
#include "spatial/LightSpatialServices.h"

class CScene;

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
};
