/*
 * Runs an AngelScript module, built once on the engine's registered types, whose functions keep
 * engine handles in script globals and call through them, so each input exercises handle lifetimes
 * the way game scripts do. The constructor builds the module, looks up each entry function, starts
 * a sound server on a manually driven test clock and fills a start-up configuration, which Serve
 * then hands to an engine context. Each public method prepares one script function on the single
 * shared context, sets its arguments and runs it through Execute. Stream also records every stream
 * loaded this input and whether the script released it, so that a later call through a released
 * handle can be checked for the expected exception. Forget clears the globals, releases what the
 * script left and resets the load budget, ready for the next input.
 */
#include "LifeScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "script/BasicTypes.h"
#include "sound/SoundObject.h"
#include "sound/Tonaris.h"
#include "sound/VoiceManager.h"
#include "startup/ZeKorbD3D.h"
#include "zktest/ZkTestClock.h"

using namespace AngelScript;

namespace {

// Indices are taken modulo what the scene holds; a kind it has none of leaves a null handle,
// and a call through that stops the script, as it would stop a game script.
constexpr const char* kModule = R"(
CMeshInterface@ g_mesh;
CLightInterface@ g_light;
CCameraInterface@ g_camera;
CNullInterface@ g_null;
CSceneInterface@ g_scene;
CWorldObjectInterface@ g_object;
CKeyInterface@ g_key;
CSurfaceInterface@ g_surface;
CMeshBoundVolumeInterface@ g_box;
CEnvelopeInterface@ g_envelope;
CChannelEnvelopeInterface@ g_channel;
CKeyInterface@ g_partKey;
TonarisStream@ g_stream;

uint Within(uint index, uint count) { return count == 0 ? 0 : index % count; }

CWorldObjectInterface@ ObjectAt(CSceneInterface@ scene, uint index) {
  uint count = 0;
  for (CWorldObjectInterface@ o = scene.GetWorldObjects(); o !is null && count < 256;
       @o = o.GetNextWorldObject())
    ++count;
  CWorldObjectInterface@ object = scene.GetWorldObjects();
  for (uint i = Within(index, count); i > 0 && object !is null; --i)
    @object = object.GetNextWorldObject();
  return object;
}
CMeshInterface@ MeshAt(CSceneInterface@ s, uint i) { return s.GetMesh(Within(i, s.GetNumberOfMeshes())); }
CLightInterface@ LightAt(CSceneInterface@ s, uint i) { return s.GetLight(Within(i, s.GetNumberOfLights())); }
CCameraInterface@ CameraAt(CSceneInterface@ s, uint i) { return s.GetCamera(Within(i, s.GetNumberOfCameras())); }
CNullInterface@ NullAt(CSceneInterface@ s, uint i) { return s.GetNull(Within(i, s.GetNumberOfNullObjects())); }

void Hold(CSceneInterface@ scene, uint kind, uint index) {
  switch (kind % 6) {
    case 0: @g_mesh = MeshAt(scene, index); break;
    case 1: @g_light = LightAt(scene, index); break;
    case 2: @g_camera = CameraAt(scene, index); break;
    case 3: @g_null = NullAt(scene, index); break;
    case 4: @g_scene = MeshAt(scene, index).GetScene(); break;
    default: @g_object = ObjectAt(scene, index); break;
  }
}

void Call(uint kind) {
  switch (kind % 6) {
    case 0: g_mesh.GetName(); g_mesh.GetMatrix(0); g_mesh.GetParentObject(); break;
    case 1: g_light.GetColor(); g_light.GetTargetObject(); break;
    case 2: g_camera.GetTargetObject(); g_camera.Set(); break;
    case 3: g_null.GetNullOptions(); g_null.GetParentObject(); break;
    case 4: g_scene.GetName(); g_scene.GetNumberOfMeshes(); break;
    default: g_object.GetWorldObjectType(); g_object.GetMatrix(0); break;
  }
}

void Link(CSceneInterface@ scene, uint kind, uint index) {
  switch (kind % 8) {
    case 0: MeshAt(scene, index).SetParentObject(g_object); break;
    case 1: LightAt(scene, index).SetTargetObject(g_object); break;
    case 2: CameraAt(scene, index).SetTarget(g_object); break;
    case 3: NullAt(scene, index).SetParentObject(g_object); break;
    case 4: g_mesh.SetParentObject(ObjectAt(scene, index)); break;
    case 5: g_light.SetTargetObject(ObjectAt(scene, index)); break;
    case 6: g_camera.SetParent(ObjectAt(scene, index)); break;
    default: g_null.SetParentObject(ObjectAt(scene, index)); break;
  }
}

void Key(CChannelEnvelopeInterface@ channel, uint step, uint index) {
  switch (step % 5) {
    case 0: {
      uint count = channel.GetNumberOfKeys();
      if (count > 0) @g_key = channel.GetKey(index % count);
      break;
    }
    case 1: channel.RemoveKey(g_key); break;
    case 2: channel.AddKey(g_key); break;
    case 3: g_key.SetKeyTime(float(index)); g_key.SetKeyValue(float(step)); break;
    default: @g_key = channel.CreateKey(); g_key.SetKeyTime(float(index)); break;
  }
}

// A part of a mesh of the scene: a surface, the box, the dissolve envelope, its channel or a key.
void HoldPart(CSceneInterface@ scene, uint kind, uint index) {
  CMeshInterface@ mesh = MeshAt(scene, index);
  switch (kind % 5) {
    case 0: @g_surface = mesh.GetSurface(Within(index, mesh.GetNumberOfSurfaces())); break;
    case 1: @g_box = mesh.GetBoundingBox(); break;
    case 2: @g_envelope = mesh.GetEnvDissolve(); break;
    case 3: @g_channel = mesh.GetEnvDissolve().GetChannelEnvelope(); break;
    default: {
      CChannelEnvelopeInterface@ channel = mesh.GetEnvDissolve().GetChannelEnvelope();
      if (channel.GetNumberOfKeys() == 0) channel.AddKey(channel.CreateKey());
      @g_partKey = channel.GetKey(Within(index, channel.GetNumberOfKeys()));
      break;
    }
  }
}

void CallPart(uint kind) {
  switch (kind % 5) {
    case 0: g_surface.GetName(); g_surface.GetMaterialValue(1); g_surface.GetParentMesh(); break;
    case 1: { CVector3 v; g_box.GetMin(v); g_box.GetMaxTransformed(v); break; }
    case 2: g_envelope.GetValue(); g_envelope.GetChannelEnvelope().GetNumberOfKeys(); break;
    case 3: g_channel.EvalEnvelope(1.0f); g_channel.GetKey(0); break;
    default: g_partKey.GetKeyValue(); g_partKey.SetKeyTime(2.0f); g_partKey.GetNextKey(); break;
  }
}

// Loads the ogg or the wave file (`choice`) with the flags given, plays, releases or calls through
// the stream (`step`).
void Stream(uint step, uint choice, uint flags) {
  switch (step) {
    case 0: {
      TonarisInterface@ sound = GetZeKorbD3DInterface().GetTonarisInterface();
      if (choice % 2 == 0)
        sound.LoadStream("stream.ogg", g_stream, flags);
      else
        sound.LoadStream("stream.wav", g_stream, flags);
      break;
    }
    case 1: g_stream.Play(); g_stream.SetPositionInSeconds(0.125 * double(choice % 4)); break;
    case 2: g_stream.Release(); break;
    default:
      switch (choice % 6) {
        case 0: g_stream.GetIsPlayed(); g_stream.GetPositionInSeconds(); break;
        case 1: g_stream.Play(); break;
        case 2: g_stream.SetVolume(-100); g_stream.GetVolume(); break;
        case 3: { float x, y, z; g_stream.GetPosition(x, y, z); g_stream.SetPosition(1, 2, 3); break; }
        case 4: g_stream.Stop(); g_stream.Reset(); break;
        default: g_stream.Release(); break;
      }
      break;
  }
}

void Forget() {
  @g_mesh = null; @g_light = null; @g_camera = null; @g_null = null;
  @g_scene = null; @g_object = null; @g_key = null;
  @g_surface = null; @g_box = null; @g_envelope = null; @g_channel = null; @g_partKey = null;
  @g_stream = null;
}
)";

// Values of the `step` passed to the script's Stream, which handles 0 to 2 and treats any other as
// a call; kRefill never reaches the script, and kStreamSteps is the modulus, so step 7 gives 7 % 5
// = 2, kRelease.
enum StreamStep : uint32_t { kLoad, kPlay, kRelease, kCall, kRefill, kStreamSteps };
// The call through a stream that releases it.
constexpr uint32_t kCallReleasing = 5, kCalls = 6;
// Streamed, whole, placed in the scene, with the wave controls.
constexpr UINT kStreamFlags[] = {
    CSoundObject::kFlagVolume, CSoundObject::kFlagVolume | CSoundObject::kFlagStatic,
    CSoundObject::kFlag3D | CSoundObject::kFlagVolume,
    CSoundObject::kFlagPan | CSoundObject::kFlagVolume | CSoundObject::kFlagFrequency};
// The manual clock moves a quarter second before each refill, so the server sees time pass between
// UpdateStreams calls.
constexpr uint64_t kRefillMicroseconds = 250'000;
// Stream compares the context's exception text to this exactly.
constexpr const char* kReleasedStream = "Stream Already Released";

// Aborting turns a setup failure or a broken expectation into a crash that the fuzzer reports,
// with the collected messages after it.
[[noreturn]] void Fail(const char* what, const std::string& messages) {
  std::fprintf(stderr, "life script: %s\n%s", what, messages.c_str());
  std::abort();
}

}  // namespace

// Built on first use and shared by every input; a failure in the constructor aborts at that first
// call.
LifeScript& LifeScript::Instance() {
  static LifeScript script;
  return script;
}

// The types must be registered before the build, since the module's globals and parameters name
// them.
LifeScript::LifeScript() {
  if (!RegisterBasicTypes(m_registrar))
    Fail("the engine types", m_log.TextAt(CEngineLog::kLevelError));
  // asGM_ALWAYS_CREATE discards any earlier module of that name.
  m_module = m_script.engine->GetModule("life", asGM_ALWAYS_CREATE);
  if (m_module->AddScriptSection("life", kModule) < 0 || m_module->Build() < 0)
    Fail("the module", m_script.messages);
  // Each declaration must match the script text exactly, or Function aborts with the compiler's
  // messages.
  m_hold = Function("void Hold(CSceneInterface@, uint, uint)");
  m_call = Function("void Call(uint)");
  m_link = Function("void Link(CSceneInterface@, uint, uint)");
  m_key = Function("void Key(CChannelEnvelopeInterface@, uint, uint)");
  m_forget = Function("void Forget()");
  m_holdPart = Function("void HoldPart(CSceneInterface@, uint, uint)");
  m_callPart = Function("void CallPart(uint)");
  m_stream = Function("void Stream(uint, uint, uint)");
  // KeptStream reads g_stream through this index.
  m_streamVariable = m_module->GetGlobalVarIndexByName("g_stream");
  if (m_streamVariable < 0) Fail("g_stream", m_script.messages);

  // As start-up makes it, on a clock that moves only when the program says.
  ZkTestClockSetManual(1'000'000);
  TonarisInterface* server = nullptr;
  m_soundConfig = {sizeof(TonarisConfig), 0xFFFFFFFF, 0, 16, 16};
  // A zero return, a null server or an Init result other than 1 all count as failure.
  if (CreateTonarisInterface(reinterpret_cast<HWND>(0x1), 1, 0, &server) == 0 || server == nullptr ||
      server->Init(&m_soundConfig) != 1)
    Fail("the sound server", "");
  // The concrete class is kept for GetVoiceManager and UpdateStreams.
  m_pServer = static_cast<CTonaris*>(server);
  m_config.dwSize = sizeof m_config;
  // m_config points into this object; that holds because the object is a static that lives as long
  // as the process.
  m_config.pTonarisConfig = &m_soundConfig;
  m_config.dwUseSound = 1;
  m_config.wWidth = 640;
  m_config.wHeight = 480;
}

// The context keeps pointers to members of the singleton, which outlives every input.
void LifeScript::Serve(CEngineContext* context) {
  context->pConfig = &m_config;
  context->pSoundServer = m_pServer;
  context->ports.scriptTop.Set(CZeKorbD3D::Instance());
  context->ports.scriptStreams.Set(&m_streamRelease);
}

// Looks up an entry function by its declaration.
asIScriptFunction* LifeScript::Function(const char* declaration) const {
  asIScriptFunction* function = m_module->GetFunctionByDecl(declaration);
  if (function == nullptr) Fail(declaration, m_script.messages);
  return function;
}

// The reachability scope covers only the run itself. Any result other than finished or a script
// exception (for example, suspended) aborts.
int LifeScript::Execute() {
  const CScriptReachability::RunScope run(m_reachability);
  const int result = m_script.context->Execute();
  if (result != asEXECUTION_FINISHED && result != asEXECUTION_EXCEPTION)
    Fail("a call that neither finished nor stopped", m_script.messages);
  return result;
}

// Dereferences the address of the global handle to get the pointer it holds, which is null when
// nothing is kept; no reference is taken.
TonarisStream* LifeScript::KeptStream() const {
  return *static_cast<TonarisStream**>(m_module->GetAddressOfGlobalVar(m_streamVariable));
}

// Arguments follow the declaration's order; the result is dropped, because an exception only ends
// the call.
void LifeScript::Hold(CSceneInterface* scene, uint32_t kind, uint32_t index) {
  m_script.context->Prepare(m_hold);
  m_script.context->SetArgObject(0, scene);
  m_script.context->SetArgDWord(1, kind);
  m_script.context->SetArgDWord(2, index);
  Execute();
}

void LifeScript::Call(uint32_t kind) {
  m_script.context->Prepare(m_call);
  m_script.context->SetArgDWord(0, kind);
  Execute();
}

void LifeScript::Link(CSceneInterface* scene, uint32_t kind, uint32_t index) {
  m_script.context->Prepare(m_link);
  m_script.context->SetArgObject(0, scene);
  m_script.context->SetArgDWord(1, kind);
  m_script.context->SetArgDWord(2, index);
  Execute();
}

void LifeScript::Key(CChannelEnvelopeInterface* channel, uint32_t step, uint32_t index) {
  m_script.context->Prepare(m_key);
  m_script.context->SetArgObject(0, channel);
  m_script.context->SetArgDWord(1, step);
  m_script.context->SetArgDWord(2, index);
  Execute();
}

// The script's Forget runs first, so the globals let go before the streams still marked unreleased
// are released here; clearing the map and the count starts the next input fresh.
void LifeScript::Forget() {
  m_script.context->Prepare(m_forget);
  Execute();
  for (const auto& [stream, released] : m_streams)
    if (!released) stream->Release();
  m_streams.clear();
  m_loads = 0;
}

// Does nothing when the server has no voice manager.
void LifeScript::ReleaseVoices() {
  if (CVoiceManager* voices = m_pServer->GetVoiceManager()) voices->ReleaseVoices();
}

void LifeScript::Stream(uint32_t step, uint32_t choice) {
  const uint32_t kind = step % kStreamSteps;
  // A refill never enters the script and does not use up the load budget.
  if (kind == kRefill) {
    ZkTestClockAdvance(kRefillMicroseconds);
    m_pServer->UpdateStreams();
    return;
  }
  // The post-increment lets loads through while the count is 0, 1 and 2; from the fourth load on,
  // the call returns before running.
  if (kind == kLoad && m_loads++ >= kMostLoads) return;
  // Read before the run, so that a load can be told apart from an unchanged handle and a release
  // can be credited to this stream.
  TonarisStream* const before = KeptStream();
  const auto known = m_streams.find(before);
  // Only a stream this input recorded as released counts; a handle that is unknown or still live
  // does not.
  const bool released = known != m_streams.end() && known->second;
  m_script.context->Prepare(m_stream);
  m_script.context->SetArgDWord(0, kind);
  m_script.context->SetArgDWord(1, choice);
  // The file comes from choice % 2 in the script and the flags from choice / 2 % 4; for choice 5
  // that is the wave file with index 2, placed in the scene.
  m_script.context->SetArgDWord(2, kStreamFlags[choice / 2 % std::size(kStreamFlags)]);
  const int result = Execute();
  // A load only adds an entry; it never takes the branches below.
  if (kind == kLoad) {
    // A new stream, though one freed before may have had its address; a load that failed may
    // leave the handle as it was.
    if (TonarisStream* loaded = KeptStream(); loaded != nullptr && loaded != before)
      m_streams[loaded] = false;
    return;
  }
  // Both missing and wrong exceptions fail, and the message carries the text that was raised, or
  // "(none)".
  if (released) {
    const char* raised =
        result == asEXECUTION_EXCEPTION ? m_script.context->GetExceptionString() : nullptr;
    if (raised == nullptr || std::strcmp(raised, kReleasedStream) != 0)
      Fail("a call through a released stream did not raise its exception",
           raised != nullptr ? raised : "(none)");
    return;
  }
  // Matches the script's releasing paths: step 2, or a call whose inner switch reaches its
  // default; for example, choice 11 gives 11 % 6 = 5.
  const bool releasing = kind == kRelease || (kind == kCall && choice % kCalls == kCallReleasing);
  // The stream is marked only when the call finished; if it raised instead, for example on a null
  // handle, it stays unreleased for Forget to release.
  if (releasing && before != nullptr && result == asEXECUTION_FINISHED) m_streams[before] = true;
}

// Same pattern as Hold, on the part-keeping function.
void LifeScript::HoldPart(CSceneInterface* scene, uint32_t kind, uint32_t index) {
  m_script.context->Prepare(m_holdPart);
  m_script.context->SetArgObject(0, scene);
  m_script.context->SetArgDWord(1, kind);
  m_script.context->SetArgDWord(2, index);
  Execute();
}

// Calls through the part kept by HoldPart; a null part raises and ends only this call.
void LifeScript::CallPart(uint32_t kind) {
  m_script.context->Prepare(m_callPart);
  m_script.context->SetArgDWord(0, kind);
  Execute();
}
