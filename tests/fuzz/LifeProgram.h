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
// scene looks through the camera it was given for as long as that camera stays in it. Scenes are
// saved as the game saves them and loaded back in place of one of the two, with whatever links,
// bones and keyed surfaces the program gave them; a scene saved must load. Particle emitters are
// made and looked up by names that differ only in case, and a keyed diffuse must read the level
// the frame drew. The harness owns one reference to each object it keeps (AddRef) and releases
// only the references it owns: the creator's, which a scene's list stands for, and the kept ones.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "FakeSprite.h"
#include "FuzzMeshBench.h"
#include "LifeOps.h"
#include "d3d/SpriteBank.h"
#include "d3d/VertexBufferBank.h"
#include "d3d/VertexDeclarationBank.h"
#include "files/ZKSSceneFileReader.h"
#include "scene/ChannelEnvelope.h"
#include "scene/ParticleEmiterFactory.h"
#include "spatial/LightSpatialServices.h"

class CScene;
class CWorldObject;

class LifeProgram {
 public:
  // The object file that kLoadObject loads, in the working folder.
  static constexpr const char* kObjectFile = "object.zko";
  // The name a scene is saved under, and its file, in the working folder.
  static constexpr const char* kSavedScene = "saved";
  static constexpr const char* kSavedFile = "saved.zks";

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
  // Saving and loading a scene costs more than the rest of an input.
  static constexpr int kMostSaves = 3;
  static constexpr unsigned kMostBones = 6;

  void Do(LifeOp op, const uint8_t* operands);
  CScene* NewScene();
  // The scene takes the place of the one there, which goes as the game lets a scene go.
  void Replace(int place, CScene* scene);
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
  // The scene saved through the top interface; when saved, loaded by the scene reader the
  // top interface loads with, in place of itself or of the other scene.
  void SaveAndLoad(const uint8_t* operands);
  // The scene's meshes named apart, so that each has an object file of its own.
  static void NameMeshesApart(CScene* scene);
  // Bones whose parents are named by number, as a LightWave scene names them, then linked by
  // the mesh, which refuses a number past its bones and a link that closes a loop.
  void GiveBones(const uint8_t* operands);
  // Gives a surface (and a material, when it has none) a keyed envelope, takes one away or sets
  // another value; neither of the last two may change the diffuse level the surface draws with.
  void SurfaceEnvelope(const uint8_t* operands);
  // Aborts when a keyed diffuse of the scene's meshes reads other than the level its envelope
  // gave the frame the scene's passes just drew.
  static void CheckDrawnDiffuse(CScene* scene);
  // Creates, looks up or gives a script's sprite a name of a few that differ in case or only
  // past what a name keeps, or frees the factory (and with it, or not, the sprite bank).
  void Emitter(const uint8_t* operands);
  CParticleEmiterFactory* Emitters();
  // Aborts when a name finds an emitter without its sprite.
  void CheckEmitters() const;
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
  CZKSSceneFileReader m_sceneFiles{&m_bench.reader};
  int m_saves = 0;
  // Made on first use; the emitters' sprites live in the bank, which outlives the factory.
  std::unique_ptr<CSpriteBank> m_pSprites;
  std::unique_ptr<CParticleEmiterFactory> m_pEmitters;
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
