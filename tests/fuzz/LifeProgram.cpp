/*
 * Interprets each input as a program over two engine scenes. Run decodes an operation byte and its
 * operand bytes; Do then lists every reachable object afresh and dispatches, choosing scenes and
 * objects by operand modulo what exists, while the object lists, scripts and engine calls share
 * the program's state: the two scenes (swapped through Replace), extra references the program
 * holds (m_kept), objects whose placement is no longer checked (m_reshaped), fixed sprites, and
 * the lazily made sprite bank and emitter factory. After operations, ReadLinks dereferences every
 * link, and CheckPlacements, CheckActiveCameras, CheckDrawnDiffuse, SurfaceEnvelope and
 * CheckEmitters abort when a rule breaks. The destructor lets scripts and handles go before
 * objects and scenes, and emitters before sprites.
 */
#include "LifeProgram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "D3DTestDevice.h"
#include "FuzzEnvelopes.h"
#include "FuzzHarness.h"
#include "FuzzObjects.h"
#include "LifeGameScript.h"
#include "LifeScript.h"
#include "framework/ScriptEngineHandles.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/ParticleEmiter.h"
#include "scene/Scene.h"
#include "scene/Surface.h"
#include "script/ScriptHandles.h"
#include "script/ScriptOwnedObjects.h"
#include "shaders/ObjectCamera.h"
#include "startup/ZeKorbD3D.h"

namespace {

// Bounds a walk along a scene's list: a list that loops must not hang the program.
constexpr int kLongestList = 256;

template <class T>
T* As(CWorldObjectInterface* object) {
  // Null for a null object or any other kind, which lets callers try one kind after another.
  return dynamic_cast<T*>(object);
}

// Clones the object when it is a T; false for any other kind.
template <class T>
bool CloneAs(CWorldObjectInterface* object, CWorldObjectInterface*& clone) {
  // Returns true even when Clone leaves the clone null, so callers test the clone as well.
  auto* original = As<T>(object);
  if (original == nullptr) return false;
  T* made = nullptr;
  original->Clone(&made);
  clone = made;
  return true;
}

// One null device for the process: the vertex buffers' streams live in it.
IDirect3DDevice9* NullDevice() {
  // Made on first call and kept for the process; every program's banks share it.
  static CD3DTestDevice device(ZK_D3D_BACKEND_NULL);
  return device.get();
}

// Stops the run where a rule broke, saying which.
[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "life: %s\n", rule);
  std::abort();
}

// Emitters' names: some that differ only in case (the sprite bank's names do not tell them
// apart), and long ones that differ only past what an emitter keeps of a name, or in case.
const std::vector<std::string>& EmitterNames() {
  static const std::string fire(300, 'x');
  static const std::vector<std::string> names = {"smoke", "Smoke", "SMOKE",     "spark",
                                                 "Spark", "fire" + fire + "1", "fire" + fire + "2",
                                                 "FIRE" + fire + "1"};
  return names;
}

}  // namespace

LifeProgram::LifeProgram() {
  m_bench.renderer.device = NullDevice();
  // Declarations come first because the vertex buffer bank is built on them; both are then handed
  // to the renderer.
  m_pDeclarations = std::make_unique<CVertexDeclarationBank>(&m_bench.renderer, &m_bench.log);
  m_pVertexBuffers = std::make_unique<CVertexBufferBank>(m_pDeclarations.get(),
                                                         &m_bench.renderer, &m_bench.log, 0);
  m_bench.renderer.vertexDeclarationStorage = m_pDeclarations.get();
  m_bench.renderer.vertexBufferStorage = m_pVertexBuffers.get();
  CEngineContext* context = GetEngineContext();
  context->pRenderer = &m_bench.renderer;
  context->ports.lightSpatial.Set(&m_lightSpatial);
  // The engine's released-objects port goes to the script handle table.
  context->ports.releasedObjects.Set(&CScriptHandles::Instance());
  context->ports.sceneFiles.Set(&m_sceneFiles);
  LifeScript::Instance().Serve(context);
  // Cleared again in the destructor before the handle table frees everything.
  CScriptHandles::Instance().SetReachability(&LifeScript::Instance().Reachability());
  for (CScene*& scene : m_scenes) scene = NewScene();
  // The game script is given the scenes only once both exist.
  LifeGameScript::Instance().SetScenes(m_scenes[0], m_scenes[1]);
}

LifeProgram::~LifeProgram() {
  // Both scripts drop their handles before any object or scene is released.
  LifeScript::Instance().Forget();
  LifeGameScript::Instance().Forget();
  // Extra references go before the scenes, so each scene's release is the last one for its listed
  // objects.
  for (CWorldObjectInterface* object : m_kept) object->Release();
  for (CScene* scene : m_scenes) ReleaseScene(scene);
  // No script runs between the scenes' release and this reset.
  LifeGameScript::Instance().SetScenes(nullptr, nullptr);
  CScriptHandles::Instance().SetReachability(nullptr);
  // Reachability is cleared first, so freeing the tables does not consult the script.
  CScriptHandles::Instance().FreeAll();
  CScriptOwnedObjects::Instance().FreeAll();
  LifeScript::Instance().ReleaseVoices();
  // The emitters before their sprites' bank, as the engine's shutdown lets them go.
  m_pEmitters.reset();
  m_bench.renderer.spriteStorage = nullptr;
  m_pSprites.reset();
  // The meshes gave their buffers back with their scenes.
  m_bench.renderer.vertexBufferStorage = nullptr;
  m_pVertexBuffers.reset();
}

// Each scene made here is released through ReleaseScene, by Replace or the destructor.
CScene* LifeProgram::NewScene() { return new CScene(&m_bench.renderer, &m_bench.log); }

void LifeProgram::Replace(int place, CScene* scene) {
  CScene* replaced = m_scenes[place];
  m_scenes[place] = scene;
  // The game script's accessors are pointed at the new scene before the replaced one is released,
  // so they never hand that scene out.
  LifeGameScript::Instance().SetScenes(m_scenes[0], m_scenes[1]);
  ReleaseScene(replaced);
}

void LifeProgram::Run(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    // The operation byte wraps modulo the count of 40: 55 is 15, kStep.
    const auto op = static_cast<LifeOp>(data[at++] % static_cast<uint8_t>(LifeOp::kCount));
    // Operands default to zero, so an input that ends early still gives a full operation: {15}
    // alone steps to frame 0.
    uint8_t operands[kMostLifeOperands] = {};
    for (uint8_t i = 0; i < kLifeOperands[static_cast<int>(op)] && at < size; ++i)
      operands[i] = data[at++];
    Do(op, operands);
  }
  // A last step and every kind of call on both scripts make handles held at the end of the input
  // be used once more.
  Step(1.0f);
  for (uint32_t kind = 0; kind < 6; ++kind) LifeScript::Instance().Call(kind);
  for (uint32_t kind = 0; kind < 5; ++kind) LifeScript::Instance().CallPart(kind);
  for (uint32_t kind = 0; kind < 4; ++kind) LifeGameScript::Instance().Call(kind);
}

void LifeProgram::Do(LifeOp op, const uint8_t* operands) {
  // Taken before the operation so CheckActiveCameras can compare the cameras looked through
  // against what it left.
  const std::array<CWorldObject*, 2> looked = NamedActiveCameras();
  // The list is made before the operation; operations that need one kind, or that create objects,
  // list again.
  const std::vector<CWorldObjectInterface*> all = Objects();
  // Creation operations are skipped once the two scenes and kept objects reach the object limit.
  const bool room = all.size() < kMostObjects;
  CScene* scene = SceneAt(operands[0]);
  CWorldObjectInterface* object = Pick(all, operands[0]);
  switch (op) {
    case LifeOp::kAddMesh:
      if (room) AddMesh(scene, operands[1]);
      break;
    case LifeOp::kAddLight:
      if (room) scene->AddLight();
      break;
    case LifeOp::kAddCamera:
      if (room) scene->AddCamera();
      break;
    case LifeOp::kAddNull:
      if (room) scene->AddNull();
      break;
    case LifeOp::kRelease: Release(object); break;
    case LifeOp::kKeep:
      // One extra reference per object at most, dropped by Release or the destructor.
      if (object != nullptr && !IsKept(object)) {
        object->AddRef();
        m_kept.push_back(object);
      }
      break;
    case LifeOp::kSetParent: SetParent(object, PickOrNone(all, operands[1])); break;
    case LifeOp::kSetTarget:
      // The first operand picks among cameras and lights only; the target may be any object or
      // none.
      SetTarget(Pick(Objects(WORLD_OBJECT_CAMERA | WORLD_OBJECT_LIGHT), operands[0]),
                PickOrNone(all, operands[1]));
      break;
    case LifeOp::kSetMorphTarget: {
      const std::vector<CWorldObjectInterface*> meshes = Objects(WORLD_OBJECT_MESH);
      if (auto* mesh = As<CMesh>(Pick(meshes, operands[0]))) {
        auto* target = As<CMesh>(PickOrNone(meshes, operands[1]));
        mesh->SetMorphTarget(target);
        // The morph flag follows whether a target was chosen: none turns morphing off.
        mesh->SetIsMorph(target != nullptr ? 1 : 0);
      }
      break;
    }
    case LifeOp::kMerge: Merge(operands); break;
    case LifeOp::kClone: {
      // A mesh's clone measures its bound volume, which ends the engine for a mesh without
      // vertices.
      auto* mesh = As<CMeshInterface>(object);
      if (room && (mesh == nullptr || mesh->GetNumberOfVertices() > 0)) Clone(object);
      break;
    }
    case LifeOp::kLoadObject:
      if (auto* mesh = As<CMeshInterface>(Pick(Objects(WORLD_OBJECT_MESH), operands[0]))) {
        mesh->LoadMesh(kObjectFile, 0, 0);
        // A mesh given new contents is no longer held to the placement check.
        m_reshaped.insert(mesh);
      }
      break;
    case LifeOp::kCreateBuffers:
      if (auto* mesh = As<CMeshInterface>(Pick(Objects(WORLD_OBJECT_MESH), operands[0])))
        mesh->CreateVertexBuffers();
      break;
    case LifeOp::kAddKey: AddKey(operands); break;
    case LifeOp::kRemoveKey: RemoveKey(operands); break;
    case LifeOp::kStep: Step(static_cast<float>(operands[0]) / 4.0f); break;
    // The operand's low bit chooses which of the two places gets the new scene.
    case LifeOp::kReleaseScene: Replace(operands[0] % 2, NewScene()); break;
    case LifeOp::kMergeScenes: {
      CSceneInterface* source = SceneAt(operands[0] + 1);
      // Only the low four bits of the operand pass as world-object type bits.
      scene->AddMeshes(&source, operands[1] & 0x0F);
      break;
    }
    case LifeOp::kListObject: ListObject(scene, Pick(all, operands[1])); break;
    // Sprites are fixed members chosen modulo kSprites; scenes keep pointers to them.
    case LifeOp::kAddSprite: scene->AddSprite(&m_sprites[operands[1] % kSprites]); break;
    case LifeOp::kRemoveSprite: scene->RemoveSprite(&m_sprites[operands[1] % kSprites]); break;
    case LifeOp::kScriptHold: LifeScript::Instance().Hold(scene, operands[1], operands[2]); break;
    case LifeOp::kScriptCall: LifeScript::Instance().Call(operands[0]); break;
    case LifeOp::kScriptLink: LifeScript::Instance().Link(scene, operands[1], operands[2]); break;
    case LifeOp::kScriptKey:
      LifeScript::Instance().Key(&m_scriptChannel, operands[0], operands[1]);
      break;
    case LifeOp::kShaderCamera: PlaceShaderCamera(operands); break;
    case LifeOp::kActiveCamera: SetActiveCamera(scene, operands[1]); break;
    case LifeOp::kScenePass:
      if (operands[1] % 2 == 0)
        scene->PrepareMatrices();
      else
        scene->UpdateHierarchy();
      break;
    case LifeOp::kMove: Move(operands); break;
    case LifeOp::kSettle: Settle(operands[0]); break;
    case LifeOp::kScriptPart:
      LifeScript::Instance().HoldPart(scene, operands[1], operands[2]);
      break;
    case LifeOp::kScriptPartCall: LifeScript::Instance().CallPart(operands[0]); break;
    case LifeOp::kGameHold:
      LifeGameScript::Instance().Hold(operands[0], operands[1], operands[2]);
      break;
    case LifeOp::kGameCall: LifeGameScript::Instance().Call(operands[0]); break;
    case LifeOp::kMorphCloneGrow:
      if (room) MorphCloneGrow(operands);
      break;
    case LifeOp::kSaveLoad: SaveAndLoad(operands); break;
    case LifeOp::kGiveBones: GiveBones(operands); break;
    case LifeOp::kSurfaceEnvelope: SurfaceEnvelope(operands); break;
    case LifeOp::kEmitter: Emitter(operands); break;
    case LifeOp::kScriptStream: LifeScript::Instance().Stream(operands[0], operands[1]); break;
    case LifeOp::kCount: break;
  }
  // Only the program (or the script's Set) chooses another camera to look through.
  if (op != LifeOp::kActiveCamera && op != LifeOp::kScriptCall) CheckActiveCameras(looked);
}

// Lists scene 0's objects, then scene 1's, then kept objects no list reached, each once; picks
// depend on this order. Each walk stops after kLongestList steps.
std::vector<CWorldObjectInterface*> LifeProgram::Objects() const {
  std::vector<CWorldObjectInterface*> objects;
  std::unordered_set<CWorldObjectInterface*> seen;
  for (CScene* scene : m_scenes) {
    int steps = 0;
    for (CWorldObjectInterface* object = scene->GetWorldObjects();
         object != nullptr && steps < kLongestList; object = object->GetNextWorldObject(), ++steps)
      if (seen.insert(object).second) objects.push_back(object);
  }
  for (CWorldObjectInterface* object : m_kept)
    if (seen.insert(object).second) objects.push_back(object);
  return objects;
}

// Keeps objects with any of the mask's type bits: a camera-or-light mask drops meshes and nulls.
std::vector<CWorldObjectInterface*> LifeProgram::Objects(UINT typeMask) const {
  std::vector<CWorldObjectInterface*> objects = Objects();
  std::erase_if(objects, [typeMask](CWorldObjectInterface* object) {
    return (object->GetWorldObjectType() & typeMask) == 0;
  });
  return objects;
}

CWorldObjectInterface* LifeProgram::Pick(const std::vector<CWorldObjectInterface*>& from,
                                         uint8_t operand) {
  // Null on an empty list; with 5 objects, operand 12 picks index 2.
  return from.empty() ? nullptr : from[operand % from.size()];
}

CWorldObjectInterface* LifeProgram::PickOrNone(const std::vector<CWorldObjectInterface*>& from,
                                               uint8_t operand) {
  // One extra choice stands for none: with 3 objects, operand 7 gives 7 % 4 = 3, none, and operand
  // 6 gives index 2.
  const size_t choice = operand % (from.size() + 1);
  return choice < from.size() ? from[choice] : nullptr;
}

bool LifeProgram::IsKept(CWorldObjectInterface* object) const {
  return std::find(m_kept.begin(), m_kept.end(), object) != m_kept.end();
}

// Removes every entry for the object without releasing the reference.
void LifeProgram::Forget(CWorldObjectInterface* object) { std::erase(m_kept, object); }

CSceneInterface* LifeProgram::OwnerScene(CWorldObjectInterface* object) {
  CWorldObject* engineObject = CWorldObject::FromInterface(object);
  // Null when the interface is not an engine world object or no scene owns it.
  return engineObject != nullptr ? engineObject->GetOwnerScene() : nullptr;
}

// Collects a mesh's two motions, its dissolve envelope and every surface's material envelopes; a
// light's motion and its role envelopes; a camera's motion and zoom envelope; a null's motion.
// Missing motions, envelopes and channels are skipped, and other kinds or a null object give none.
std::vector<CChannelEnvelopeInterface*> LifeProgram::Channels(CWorldObjectInterface* object) {
  std::vector<CMotionInterface*> motions;
  std::vector<CEnvelopeInterface*> envelopes;
  if (auto* mesh = As<CMesh>(object)) {
    motions = {mesh->GetMotion(0.0f), mesh->GetSecondMotion()};
    envelopes = {mesh->GetEnvDissolve()};
    for (UINT s = 0; s < mesh->GetNumberOfSurfaces(); ++s)
      for (UINT channel : kSurfaceEnvelopeChannels)
        envelopes.push_back(mesh->GetSurface(s)->GetMaterialEnvelope(channel));
  } else if (auto* light = As<CLight>(object)) {
    motions = {light->GetMotion(0.0f)};
    for (UINT role = 0; role < CLight::ENVELOPE_COUNT; ++role)
      envelopes.push_back(light->GetEnvelope(static_cast<CLight::EnvelopeRole>(role)));
  } else if (auto* camera = As<CCameraInterface>(object)) {
    motions = {camera->GetMotion(0.0f)};
    envelopes = {camera->GetZoomEnvelope(0)};
  } else if (auto* null = As<CNullInterface>(object)) {
    motions = {null->GetMotion(0.0f)};
  }
  std::vector<CChannelEnvelopeInterface*> channels;
  for (CMotionInterface* motion : motions)
    if (motion != nullptr)
      for (UINT c = 0; c < motion->GetNumberOfChannels(); ++c)
        if (CChannelEnvelopeInterface* channel = motion->GetChannel(c)) channels.push_back(channel);
  for (CEnvelopeInterface* envelope : envelopes)
    if (envelope != nullptr)
      if (CChannelEnvelopeInterface* channel = envelope->GetChannelEnvelope())
        channels.push_back(channel);
  return channels;
}

void LifeProgram::AddMesh(CScene* scene, uint8_t shape) {
  CMeshInterface* mesh = scene->AddMesh(0);
  // Shape 0 leaves the mesh empty, 1 gives a tetrahedron, 2 the same with a surface: operand 5
  // gives 5 % 3 = 2, with a surface.
  if (mesh != nullptr && shape % 3 != 0) GiveTetrahedron(mesh, shape % 3 == 2 ? 1 : 0);
}

// The kept reference goes first: the scene's list still stands for the creator's.
void LifeProgram::Release(CWorldObjectInterface* object) {
  if (object == nullptr) return;
  // The kept reference goes first; any other entry for the object is dropped as well.
  Forget(object);
  // The game's handles forget the object while it still exists, before the release that may free
  // it.
  Gone(object);
  object->Release();
}

void LifeProgram::ReleaseScene(CScene* scene) { geReleaseEngineScene(scene); }

// The game's handles are kept by the interface the object was handed out as.
void LifeProgram::Gone(CWorldObjectInterface* object) {
  // The three checks are independent, so an object answering to more than one interface is
  // forgotten under each.
  geCScriptEngineHandles& handles = geCScriptEngineHandles::Instance();
  if (auto* mesh = As<CMeshInterface>(object)) handles.Gone(mesh);
  if (auto* light = As<CLightInterface>(object)) handles.Gone(light);
  if (auto* camera = As<CCameraInterface>(object)) handles.Gone(camera);
}

void LifeProgram::SetParent(CWorldObjectInterface* object, CWorldObjectInterface* parent) {
  // Cameras take a parent through SetParent, the other kinds through SetParentObject; a null
  // parent is passed on as chosen, and other kinds are left alone.
  if (auto* mesh = As<CMeshInterface>(object))
    mesh->SetParentObject(parent);
  else if (auto* light = As<CLightInterface>(object))
    light->SetParentObject(parent);
  else if (auto* camera = As<CCameraInterface>(object))
    camera->SetParent(parent);
  else if (auto* null = As<CNullInterface>(object))
    null->SetParentObject(parent);
}

void LifeProgram::SetTarget(CWorldObjectInterface* object, CWorldObjectInterface* target) {
  // Only lights and cameras take a target; anything else is left alone.
  if (auto* light = As<CLightInterface>(object))
    light->SetTargetObject(target);
  else if (auto* camera = As<CCameraInterface>(object))
    camera->SetTarget(target);
}

// A merge releases the mesh merged away, which must then be gone: a kept one is not offered.
void LifeProgram::Merge(const uint8_t* operands) {
  const std::vector<CWorldObjectInterface*> meshes = Objects(WORLD_OBJECT_MESH);
  auto* mesh = As<CMeshInterface>(Pick(meshes, operands[0]));
  auto* other = As<CMeshInterface>(Pick(meshes, operands[1]));
  if (mesh == nullptr || IsKept(other)) return;
  // Marked before merging, whether or not the merge is accepted.
  m_reshaped.insert(mesh);
  CMatrix moved = CMatrix::Identity();
  // A shift of 2 along x, passed only when flag bit 4 is set.
  moved.m[3][0] = 2.0f;
  // Bit 1 goes as the merge's first flag, bit 2 asks for the name "merged", bit 4 for the shift:
  // flags 6 give the name and the shift with the first flag 0.
  const uint8_t flags = operands[2];
  // An accepted merge lets the other mesh go, as the game's level merging its walls: the game's
  // handles forget it by its address alone.
  if (mesh->Merge(other, flags & 1, (flags & 2) != 0 ? "merged" : nullptr,
                  (flags & 4) != 0 ? &moved : nullptr) != 0)
    geCScriptEngineHandles::Instance().Gone(other);
}

// A clone joins the scene of its original; the clone of an object no scene lists is the
// harness's to release.
void LifeProgram::Clone(CWorldObjectInterface* object) {
  // Kinds are tried as mesh, light, camera, null; any other kind is not cloned.
  CWorldObjectInterface* clone = nullptr;
  if (!(CloneAs<CMeshInterface>(object, clone) || CloneAs<CLightInterface>(object, clone) ||
        CloneAs<CCameraInterface>(object, clone) || CloneAs<CNullInterface>(object, clone)))
    return;
  // A clone no scene owns holds a reference the harness releases later.
  if (clone != nullptr && OwnerScene(clone) == nullptr) m_kept.push_back(clone);
  // A clone of a reshaped object is reshaped too, so its placement is not checked either.
  if (clone != nullptr && m_reshaped.contains(object)) m_reshaped.insert(clone);
}

void LifeProgram::AddKey(const uint8_t* operands) {
  CWorldObjectInterface* object = Pick(Objects(), operands[0]);
  const std::vector<CChannelEnvelopeInterface*> channels = Channels(object);
  if (channels.empty()) return;
  m_reshaped.insert(object);
  // The time is the signed operand over 4: 0xF8 is -8, time -2.0.
  const float time = static_cast<float>(static_cast<int8_t>(operands[2])) / 4.0f;
  // The same byte sets the value and the key's shape: 40 gives value 2.5 and shape 40 modulo the
  // shape count.
  const UINT shape = operands[3] % (KEY_SHAPE_BEZIER2D + 1);
  channels[operands[1] % channels.size()]->AddKeyData(static_cast<float>(operands[3]) / 16.0f, time,
                                                      shape, 0, 0, 0, 0, 0, 0, 0);
}

void LifeProgram::RemoveKey(const uint8_t* operands) {
  CWorldObjectInterface* object = Pick(Objects(), operands[0]);
  const std::vector<CChannelEnvelopeInterface*> channels = Channels(object);
  if (channels.empty()) return;
  m_reshaped.insert(object);
  CChannelEnvelopeInterface* channel = channels[operands[1] % channels.size()];
  // A channel without keys is left as it is; otherwise the key index wraps over its keys.
  if (const UINT keys = channel->GetNumberOfKeys(); keys > 0)
    channel->RemoveKey(channel->GetKey(static_cast<UINT>(operands[2] % keys)));
}

// An object no scene lists that a scene takes in is the scene's from then on: the reference the
// harness kept now stands for the list's.
void LifeProgram::ListObject(CScene* scene, CWorldObjectInterface* object) {
  if (object == nullptr) return;
  const bool unlisted = OwnerScene(object) == nullptr;
  // Only an accepted add of an unlisted object transfers the reference; a listed object added
  // again keeps m_kept as it was.
  if (scene->AddWorldObject(object) != 0 && unlisted) Forget(object);
}

// Remembered for Settle and CheckPlacements, which compare against this frame.
void LifeProgram::Step(float frame) {
  m_frame = frame;
  for (CScene* scene : m_scenes) {
    scene->SetFrame(frame);
    scene->PrepareMatrices();
    scene->UpdateHierarchy();
    // Before every envelope is stepped through its keys.
    CheckDrawnDiffuse(scene);
    StepScene(scene);
  }
  for (CWorldObjectInterface* object : m_kept)
    if (OwnerScene(object) == nullptr) object->GetMatrix(frame);
  ReadLinks();
}

void LifeProgram::ReadLinks() {
  // Reading the type dereferences the link, so a link to freed memory is read here.
  const auto read = [](CWorldObjectInterface* linked) {
    if (linked != nullptr) linked->GetWorldObjectType();
  };
  for (CWorldObjectInterface* object : Objects()) {
    read(object->GetParentObject(0));
    if (auto* light = As<CLightInterface>(object)) read(light->GetTargetObject(0));
    if (auto* camera = As<CCameraInterface>(object)) read(camera->GetTargetObject(0));
    if (auto* mesh = As<CMeshInterface>(object)) read(mesh->GetMorphedTo(0));
    if (auto* camera = As<CCameraInterface>(object)) ReadCamera(camera);
    // A mesh's own camera, replaced by a light's own camera when the object is a light.
    CCamera* own = As<CMesh>(object) != nullptr ? As<CMesh>(object)->GetCamera() : nullptr;
    if (auto* light = As<CLight>(object)) own = dynamic_cast<CCamera*>(light->GetCamera());
    if (own != nullptr) ReadCamera(own);
  }
  // The camera each scene looks through is read as well, even when no list reaches it.
  for (CScene* scene : m_scenes)
    if (CCamera* active = scene->GetActiveCameraObject()) ReadCamera(active);
  // A sprite's draw reaches the scene it names.
  for (FakeSprite& sprite : m_sprites)
    if (CSceneInterface* scene = sprite.GetScene()) scene->GetFrame();
}

void LifeProgram::ReadCamera(CCameraInterface* camera) {
  // The scene a camera names and each visible mesh and light are dereferenced.
  if (CSceneInterface* scene = camera->GetScene()) scene->GetFrame();
  for (UINT i = 0; i < camera->GetNumberOfVisibleMeshes(); ++i)
    camera->GetVisibleMesh(i, 0)->GetWorldObjectType();
  for (UINT i = 0; i < camera->GetNumberOfVisibleLights(); ++i)
    camera->GetVisibleLight(i, 0)->GetWorldObjectType();
}

// As the shading language's SETCAMERA places it, in the scene of the object.
void LifeProgram::PlaceShaderCamera(const uint8_t* operands) {
  // Only lights and meshes that a scene owns get a camera; others do nothing.
  CWorldObjectInterface* object = Pick(Objects(WORLD_OBJECT_LIGHT | WORLD_OBJECT_MESH), operands[0]);
  CWorldObject* engineObject = CWorldObject::FromInterface(object);
  CScene* scene = engineObject != nullptr ? engineObject->GetOwnerScene() : nullptr;
  if (scene == nullptr) return;
  CObjectCamera cameras(&m_bench.renderer, &m_bench.log);
  CCamera* camera = As<CLight>(object) != nullptr ? cameras.ForLight(As<CLight>(object))
                                                  : cameras.ForMesh(As<CMesh>(object));
  if (camera == nullptr) return;
  const CMatrix& world = *engineObject->GetMatrixPointer();
  // The eye is the translation row of the object's world matrix.
  const CVector3 eye(world._41, world._42, world._43);
  // Direction 0 to 5 aims at a cube face; 6 looks along +z: operand 13 gives 6.
  const UINT direction = operands[1] % 7;
  const CVector3 target =
      direction < 6 ? CObjectCamera::CubeTarget(eye, direction) : eye + CVector3(0, 0, 1);
  cameras.Place(scene, camera, eye, target, 1.0f, 0.0f, operands[2] % 2);
}

void LifeProgram::SetActiveCamera(CScene* scene, uint8_t camera) {
  // One past the cameras names none: with 2 cameras, operand 2 gives none and 5 gives camera 2 %
  // 3, none.
  scene->SetActiveCamera(camera % (scene->GetNumberOfCameras() + 1));
}

void LifeProgram::Move(const uint8_t* operands) {
  CWorldObjectInterface* object = Pick(Objects(), operands[0]);
  // The signed operand over 4: 0x0A gives 2.5, 0xF6 gives -2.5.
  const float amount = static_cast<float>(static_cast<int8_t>(operands[2])) / 4.0f;
  const auto moved = [&](auto* kind) {
    CVector3 at;
    kind->GetPosition(&at, 1);
    float* axes[3] = {&at.x, &at.y, &at.z};
    *axes[operands[1] % 3] = amount;
    kind->SetPosition(at);
  };
  if (auto* mesh = As<CMeshInterface>(object))
    moved(mesh);
  else if (auto* light = As<CLightInterface>(object))
    moved(light);
  else if (auto* camera = As<CCameraInterface>(object))
    moved(camera);
  else if (auto* null = As<CNullInterface>(object))
    moved(null);
}

void LifeProgram::Settle(uint8_t order) {
  // Bit 0 chooses which scene goes first; bit 1 runs both scenes' matrix passes before either
  // hierarchy pass. Order 3 starts with scene 1, pass by pass.
  const int first = order % 2;
  const bool passByPass = (order / 2) % 2 == 1;
  // Every scene returns to the last stepped frame, so prepared frames match m_frame.
  for (CScene* scene : m_scenes) scene->SetFrame(m_frame);
  // Two rounds let a change from one pass or scene reach the other before checking.
  for (int round = 0; round < 2; ++round) {
    CScene* scenes[2] = {m_scenes[first], m_scenes[1 - first]};
    if (passByPass) {
      for (CScene* scene : scenes) scene->PrepareMatrices();
      for (CScene* scene : scenes) scene->UpdateHierarchy();
    } else {
      for (CScene* scene : scenes) {
        scene->PrepareMatrices();
        scene->UpdateHierarchy();
      }
    }
  }
  CheckPlacements();
  ReadLinks();
}

bool LifeProgram::IsCheckable(CWorldObject* object) const {
  int depth = 0;
  // Walks from the object up its parents; each one must pass for the object to be checked.
  for (CWorldObject* at = object; at != nullptr; at = at->GetParent(), ++depth) {
    const UINT type = at->GetWorldObjectType();
    // A camera parent is placed by its view, which the children's fresh computations do not
    // read; lights place themselves by their kind.
    const bool placedByMotion = type == WORLD_OBJECT_MESH || type == WORLD_OBJECT_NULL ||
                                (type == WORLD_OBJECT_CAMERA && at == object);
    CScene* scene = at->GetOwnerScene();
    // Fails for a parent that is not a mesh or null, a chain longer than kLongestList, a scene
    // other than the two, a reshaped object, or a frame other than the last stepped one.
    if (!placedByMotion || depth > kLongestList || (scene != m_scenes[0] && scene != m_scenes[1]) ||
        m_reshaped.contains(at->GetInterface()) || at->GetFramePrepared() != m_frame)
      return false;
  }
  return true;
}

void LifeProgram::CheckPlacements() {
  // A NaN counts as near; otherwise the tolerance grows with size: 1000 and 1000.5 differ by 0.5,
  // under 1e-3 times 1001.
  const auto near = [](float a, float b) {
    return std::isnan(a) || std::isnan(b) ||
           std::fabs(a - b) <= 1e-3f * (1.0f + std::max(std::fabs(a), std::fabs(b)));
  };
  for (CWorldObjectInterface* listed : Objects()) {
    CWorldObject* object = CWorldObject::FromInterface(listed);
    if (object == nullptr || !IsCheckable(object)) continue;
    CMatrix fresh;
    object->MotionToMatrix(&fresh, m_frame);
    const CMatrix& world = *object->GetMatrixPointer();
    CVector3 placed(world._41, world._42, world._43);
    // A camera's placed position is read from its position vector, not its matrix.
    if (auto* camera = As<CCamera>(listed)) placed = *camera->GetPositionVector();
    if (near(placed.x, fresh._41) && near(placed.y, fresh._42) && near(placed.z, fresh._43))
      continue;
    std::fprintf(stderr,
                 "life: a change was lost: %s stands at (%g %g %g), its motion and parents place "
                 "it at (%g %g %g)\n",
                 object->GetWorldObjectName(), placed.x, placed.y, placed.z, fresh._41, fresh._42,
                 fresh._43);
    std::abort();
  }
}

std::array<CWorldObject*, 2> LifeProgram::NamedActiveCameras() const {
  std::array<CWorldObject*, 2> named = {};
  // The camera object behind each scene's active number, before the operation runs.
  for (int i = 0; i < 2; ++i)
    named[i] = m_scenes[i]->GetCameraObject(m_scenes[i]->GetActiveCameraNumber());
  return named;
}

void LifeProgram::CheckActiveCameras(const std::array<CWorldObject*, 2>& before) const {
  for (int i = 0; i < 2; ++i) {
    CScene* scene = m_scenes[i];
    bool listed = false;
    for (UINT c = 0; c < scene->GetNumberOfCameras(); ++c)
      listed = listed || scene->GetCameraObject(c) == before[i];
    // Skipped when no camera was active or it is no longer listed; otherwise the active number
    // must still name that camera after the operation.
    if (before[i] == nullptr || !listed ||
        scene->GetCameraObject(scene->GetActiveCameraNumber()) == before[i])
      continue;
    std::fprintf(stderr, "life: scene %d's active camera number names another camera\n", i);
    std::abort();
  }
}

void LifeProgram::MorphCloneGrow(const uint8_t* operands) {
  const std::vector<CWorldObjectInterface*> meshes = Objects(WORLD_OBJECT_MESH);
  auto* mesh = As<CMesh>(Pick(meshes, operands[0]));
  auto* target = As<CMesh>(Pick(meshes, operands[1]));
  // Both meshes are needed, and the morphing mesh must have vertices.
  if (mesh == nullptr || target == nullptr || mesh->GetNumberOfVertices() == 0) return;
  mesh->SetMorphTarget(target);
  mesh->SetIsMorph(1);
  // The buffers are made with the target's vertices before the clone copies the mesh.
  mesh->CreateVertexBuffers();
  CWorldObjectInterface* clone = nullptr;
  if (!CloneAs<CMeshInterface>(mesh, clone) || clone == nullptr) return;
  if (OwnerScene(clone) == nullptr) m_kept.push_back(clone);
  // Bit 7 grows the original instead of its clone.
  auto* grown = As<CMesh>((operands[2] & 0x80) != 0 ? static_cast<CWorldObjectInterface*>(mesh)
                                                     : clone);
  std::vector<Vertex> vertices(grown->GetVertices(),
                               grown->GetVertices() + grown->GetNumberOfVertices());
  // Adds 1 plus the operand modulo 64 copies of the last vertex: 0x85 adds 6 to the original.
  vertices.resize(vertices.size() + 1 + operands[2] % 64, vertices.back());
  grown->SetVertices(static_cast<UINT>(vertices.size()), vertices.data(), 1);
}

void LifeProgram::SaveAndLoad(const uint8_t* operands) {
  // At most kMostSaves saves per program; the count rises even when saving fails.
  if (m_saves >= kMostSaves) return;
  ++m_saves;
  CScene* saved = SceneAt(operands[0]);
  // Fixed name and an empty directory, so the file written is the one loaded back.
  saved->SetName(kSavedScene);
  saved->SetDirectory("");
  if (operands[2] % 2 == 1) NameMeshesApart(saved);
  // A save that does not answer 1 leaves both scenes as they were.
  if (CZeKorbD3D::Instance()->SaveSceneToZKS(saved, 0) != 1) return;
  CScene* loaded = nullptr;
  bool read = false;
  MustNotStop("loading a scene that was saved", [&] {
    read = GetEngineContext()->ports.sceneFiles->LoadScene(&loaded, kSavedFile, 0);
  });
  if (!read) Broken("a scene that was saved did not load");
  // The loaded scene takes place (first + second operand) modulo 2: operands 3 and 4 give place 1.
  Replace((operands[0] + operands[1]) % 2, loaded);
}

void LifeProgram::NameMeshesApart(CScene* scene) {
  // Names meshes "mesh 0", "mesh 1" and so on, so no two share a name.
  for (UINT i = 0; i < scene->GetNumberOfMeshes(); ++i)
    scene->GetMesh(i)->SetName(("mesh " + std::to_string(i)).c_str());
}

void LifeProgram::GiveBones(const uint8_t* operands) {
  auto* mesh = As<CMesh>(Pick(Objects(WORLD_OBJECT_MESH), operands[0]));
  // Between 1 and kMostBones bones.
  const UINT count = 1 + operands[1] % kMostBones;
  if (mesh == nullptr || mesh->CreateBones(count) == nullptr) return;
  // One past the bones names none: a root. The next is past the skeleton.
  for (UINT i = 0; i < count; ++i) {
    // With 2 bones and operand 0, bone 0 gets 0, itself, and bone 1 gets 3, one past the bones, a
    // root.
    const UINT parent = (operands[2] + 3 * i) % (count + 2);
    mesh->GetBone(i)->SetParentLink(parent == count + 1 ? 0 : parent,
                                    parent == count + 1 ? 0 : BONE_PARENT_ITEM_BONE);
  }
  // A second pass, so every bone's link is set before any is used as a parent.
  for (UINT i = 0; i < count; ++i)
    if (const CBone* bone = mesh->GetBone(i); bone->GetParentLinkType() == BONE_PARENT_ITEM_BONE)
      mesh->SetBoneParent(i, BONE_PARENT_ITEM_BONE, bone->GetParentNumber());
  mesh->CalculateBonesRestMatrices();
  mesh->SetUseBones(1);
}

void LifeProgram::SurfaceEnvelope(const uint8_t* operands) {
  auto* mesh = As<CMeshInterface>(Pick(Objects(WORLD_OBJECT_MESH), operands[0]));
  const UINT surfaces = mesh != nullptr ? mesh->GetNumberOfSurfaces() : 0;
  if (surfaces == 0) return;
  // The surface index wraps over the mesh's surfaces.
  CSurfaceInterface* surface = mesh->GetSurface(operands[1] % surfaces);
  if (surface->GetMaterial(0) == nullptr) GiveMaterial(surface);
  constexpr size_t kChannels = std::size(kSurfaceEnvelopeChannels);
  // The operand's remainder picks the channel; its quotient picks the step.
  const UINT channel = kSurfaceEnvelopeChannels[operands[2] % kChannels];
  const float value = static_cast<float>(operands[3]) / 64.0f;
  // The diffuse level before the change, compared afterwards.
  const float level = surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE);
  switch (operands[2] / kChannels % 3) {
    // A keyed envelope returns here, as it may change the diffuse level.
    case 0: surface->SetMaterialEnvelope(channel, KeyedEnvelope(value)); return;
    case 1: surface->SetMaterialEnvelope(channel, nullptr); break;
    default:
      surface->SetMaterialValue(
          channel == CSurface::CHANNEL_DIFFUSE ? CSurface::CHANNEL_LUMINOSITY : channel, value);
      break;
  }
  if (!SameLevel(surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE), level))
    Broken("an envelope taken away or another value changed the diffuse level");
}

void LifeProgram::CheckDrawnDiffuse(CScene* scene) {
  for (UINT m = 0; m < scene->GetNumberOfMeshes(); ++m) {
    CMeshInterface* mesh = scene->GetMesh(m);
    for (UINT s = 0; s < mesh->GetNumberOfSurfaces(); ++s) {
      CSurfaceInterface* surface = mesh->GetSurface(s);
      // Surfaces with no drawn level are skipped.
      const std::optional<float> drawn = DrawnDiffuseLevel(surface);
      const float read = surface->GetMaterialValue(CSurface::CHANNEL_DIFFUSE);
      if (!drawn || SameLevel(read, *drawn)) continue;
      std::fprintf(stderr, "life: %s of %s reads a diffuse level of %g, the frame drew %g\n",
                   surface->GetName(), mesh->GetName(), read, *drawn);
      std::abort();
    }
  }
}

CParticleEmiterFactory* LifeProgram::Emitters() {
  // Made on first use and registered with the renderer; the emitter factory needs the bank.
  if (m_pSprites == nullptr) {
    m_pSprites = std::make_unique<CSpriteBank>(&m_bench.renderer, &m_bench.log, &m_bench.textures,
                                               &m_bench.indexBuffers);
    m_bench.renderer.spriteStorage = m_pSprites.get();
  }
  if (m_pEmitters == nullptr)
    m_pEmitters = std::make_unique<CParticleEmiterFactory>(GetEngineContext(), &m_bench.log);
  return m_pEmitters.get();
}

void LifeProgram::Emitter(const uint8_t* operands) {
  const std::vector<std::string>& names = EmitterNames();
  // Names from EmitterNames, chosen modulo their count.
  const char* name = names[operands[1] % names.size()].c_str();
  // Makes the bank and factory if missing, so every step below has both.
  CParticleEmiterFactory* factory = Emitters();
  switch (operands[0] % 5) {
    case 0: {
      const UINT before = factory->GetNumberOfParticleEmiters();
      CParticleEmiter* made = factory->CreateParticleEmiter(
          name, operands[2] % 17, nullptr, nullptr, nullptr, nullptr, 0.5f, 0, 1.5f, nullptr, 0,
          nullptr, 0, SPRITE_CAMERA_FACING);
      const UINT after = factory->GetNumberOfParticleEmiters();
      // A null result must leave the count as it was; a made emitter must raise it by one and be
      // found by its name.
      if (made == nullptr ? after != before
                          : after != before + 1 || factory->GetParticleEmiter(name) != made)
        Broken("an emitter's creation left other than it answered");
      break;
    }
    case 1:
      if (CParticleEmiter* found = factory->GetParticleEmiter(name)) {
        found->Reset();
        found->SetSpriteParameter(found->GetSpriteValue() ^ operands[2]);
      }
      break;
    case 2:
      m_pSprites->CreateSprite(name, 2, nullptr, nullptr, 0, nullptr, SPRITE_CAMERA_FACING,
                               operands[2] % 2, 0);
      break;
    // Step 3 frees the factory only; the sprite bank stays.
    case 3: m_pEmitters.reset(); break;
    default:
      // The emitters go before the bank, and the renderer drops the bank before it is freed.
      m_pEmitters.reset();
      m_bench.renderer.spriteStorage = nullptr;
      m_pSprites.reset();
      break;
  }
  // Checked after every step, including after the factory is freed.
  CheckEmitters();
}

void LifeProgram::CheckEmitters() const {
  // Nothing to check once the factory is gone.
  if (m_pEmitters == nullptr) return;
  for (const std::string& name : EmitterNames())
    if (CParticleEmiter* found = m_pEmitters->GetParticleEmiter(name.c_str());
        found != nullptr && found->GetSprite() == nullptr)
      Broken("a name finds an emitter without its sprite");
}
