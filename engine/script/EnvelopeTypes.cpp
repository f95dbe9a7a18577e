/*
 * Makes animation keys, channel envelopes and envelopes usable from scripts, registering each type
 * and its methods under the "EnvelopeType" source scope with a failure message per call. Most
 * methods bind straight to interface members. Four free functions, each taking the object first,
 * add what scripts need beyond that. CalcStepAtFrame turns a whole-number frame into the float the
 * envelope steps to. CreateKey, AddKey and RemoveKey move a key between the script host's
 * CScriptOwnedObjects and a channel, so a key outside any channel is held by the host. Keys are
 * registered before channels and channels before envelopes, since each later type returns handles
 * to the earlier one.
 */
#include "script/EnvelopeTypes.h"

#include "ZKDXInterface.h"
#include "scene/ChannelEnvelope.h"
#include "scene/Key.h"
#include "script/ScriptGlue.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptRegistrar.h"

using ScriptGlue::Method;
using ScriptGlue::Overload;

namespace {

// The script type names, used both to declare each type and to attach its methods.
constexpr const char* kSource = "EnvelopeType";
constexpr const char* kKey = "CKeyInterface";
constexpr const char* kChannel = "CChannelEnvelopeInterface";
constexpr const char* kEnvelope = "CEnvelopeInterface";

// Scripts give the frame as a whole number; the envelope steps to it as a frame number, not to
// the float those bits would spell.
void CalcStepAtFrame(CEnvelopeInterface* envelope, UINT frame) {
  // A frame of 12 becomes 12.0f, so the envelope steps to frame 12.
  envelope->CalcStep(static_cast<float>(frame));
}

// A key in no channel is nobody's but the script's, which cannot free it: the script host owns
// it until a channel takes it. A key a script takes out of its channel is kept the same way, so
// that the handle the script still holds can be read, changed and put back.
CKeyInterface* CreateKey(CChannelEnvelopeInterface* channel) {
  CKeyInterface* key = channel->CreateKey();
  // The key is owned before its handle reaches the script, so a key the script never adds is still
  // held by the host.
  CScriptOwnedObjects::Instance().Own(key);
  return key;
}

UINT AddKey(CChannelEnvelopeInterface* channel, CKeyInterface* key) {
  // A channel that refuses the key answers 0 and the host keeps it, so the script's handle stays
  // usable.
  if (channel->AddKey(key) == 0) return 0;
  // Ownership passes only after the channel has accepted the key.
  CScriptOwnedObjects::Instance().HandOver(key);
  return 1;
}

UINT RemoveKey(CChannelEnvelopeInterface* channel, CKeyInterface* key) {
  // TakeKey belongs to the engine's CChannelEnvelope and not to the interface, so the channel must
  // be of that class; any other raises a script exception and answers 0.
  auto* engineChannel = dynamic_cast<CChannelEnvelope*>(channel);
  if (engineChannel == nullptr) {
    ScriptGlue::RaiseException("Not An Engine Channel");
    return 0;
  }
  // A key that is not in this channel gives null: nothing changes hands and the script gets 0.
  CKey* taken = engineChannel->TakeKey(key);
  if (taken == nullptr) return 0;
  // The key taken out goes back to the host as the interface type, which is the form Own takes.
  CScriptOwnedObjects::Instance().Own(static_cast<CKeyInterface*>(taken));
  return 1;
}

}  // namespace

bool RegisterEnvelopeTypes(CScriptRegistrar& registrar) {
  CScriptRegistrar::SourceScope source(registrar, kSource);
  CScriptRegistrar& r = registrar;
  using Key = CKeyInterface;
  using Channel = CChannelEnvelopeInterface;
  using Envelope = CEnvelopeInterface;

  // Keys come first because the channel methods below take and return key handles.
  r.Type(kKey, 0, ScriptGlue::kEngineObjectFlags,
         "Can't Add CKeyInterface* ZeKorb Type To The Script (1)");
  r.Method(kKey, "float GetKeyValue()", Method<&Key::GetKeyValue>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (2)");
  r.Method(kKey, "float GetKeyTime()", Method<&Key::GetKeyTime>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (3)");
  // Neighbouring keys reach the script as handles, and may be null at either end of the channel.
  r.Method(kKey, "CKeyInterface@ GetNextKey()", Method<&Key::GetNextKey>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (4)");
  r.Method(kKey, "CKeyInterface@ GetPrevKey()", Method<&Key::GetPrevKey>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (5)");
  r.Method(kKey, "uint GetShape()", Method<&Key::GetShape>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (6)");
  r.Method(kKey, "void AddValue(float)", Method<&Key::AddValue>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (7)");
  r.Method(kKey, "void SetKeyValue(float)", Method<&Key::SetKeyValue>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (8)");
  r.Method(kKey, "void SetKeyTime(float)", Method<&Key::SetKeyTime>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (9)");
  r.Method(kKey, "void SetShape(uint)", Method<&Key::SetShape>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (10)");
  // The value first, then the parameter's number, as the key takes them.
  r.Method(kKey, "void SetParamValue(float, uint)", Method<&Key::SetParamValue>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (11)");
  r.Method(kKey, "float GetParamValue(uint)", Method<&Key::GetParamValue>(),
           "Can't Add CKeyInterface* ZeKorb Type To The Script (12)");

  // Every channel method is registered here after the key type it hands out.
  r.Type(kChannel, 0, ScriptGlue::kEngineObjectFlags,
         "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (1)");
  r.Method(kChannel, "void EvalEnvelope(float)", Method<&Channel::EvalEnvelope>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (2)");
  r.Method(kChannel, "void SetPreBehaviour(uint)", Method<&Channel::SetPreBehaviour>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (3)");
  r.Method(kChannel, "void SetPostBehaviour(uint)", Method<&Channel::SetPostBehaviour>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (4)");
  r.Method(kChannel, "float GetValue()", Method<&Channel::GetValue>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (5)");
  r.Method(kChannel, "uint GetNumberOfKeys()", Method<&Channel::GetNumberOfKeys>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (6)");
  r.Method(kChannel, "uint GetPreBehaviour()", Method<&Channel::GetPreBehaviour>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (7)");
  r.Method(kChannel, "uint GetPostBehaviour()", Method<&Channel::GetPostBehaviour>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (8)");
  // CreateKey goes through its wrapper so the host owns the key from the moment it is made.
  r.Method(kChannel, "CKeyInterface@ CreateKey()",
           ScriptGlue::Function<&CreateKey>(AngelScript::asCALL_CDECL_OBJFIRST),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (9)");
  // GetKey is overloaded on uint and float. Scripts choose a form by the argument's type, and
  // Overload picks the matching member.
  r.Method(kChannel, "CKeyInterface@ GetKey(uint)",
           Method<Overload<CKeyInterface*(UINT)>(&Channel::GetKey)>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (10)");
  r.Method(kChannel, "CKeyInterface@ GetKey(float)",
           Method<Overload<CKeyInterface*(float)>(&Channel::GetKey)>(),
           "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (11)");
  // A missing key is no key to add or remove: the script stops instead of the channel guessing.
  r.Method(
      kChannel, "uint RemoveKey(CKeyInterface@)",
      ScriptGlue::Function<&RemoveKey, ScriptGlue::kRejectNull>(AngelScript::asCALL_CDECL_OBJFIRST),
      "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (12)");
  r.Method(
      kChannel, "uint AddKey(CKeyInterface@)",
      ScriptGlue::Function<&AddKey, ScriptGlue::kRejectNull>(AngelScript::asCALL_CDECL_OBJFIRST),
      "Can't Add CChannelEnvelopeInterface* ZeKorb Type To The Script (13)");

  r.Type(kEnvelope, 0, ScriptGlue::kEngineObjectFlags,
         "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (1)");
  r.Method(kEnvelope, "uint GetIsEnvelope()", Method<&Envelope::GetIsEnvelope>(),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (2)");
  // Scripts declare CalcStep with a uint, which only the wrapper turns into the float the envelope
  // takes.
  r.Method(kEnvelope, "void CalcStep(uint)",
           ScriptGlue::Function<&CalcStepAtFrame>(AngelScript::asCALL_CDECL_OBJFIRST),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (3)");
  r.Method(kEnvelope, "uint SetIsEnvelope(uint)", Method<&Envelope::SetIsEnvelope>(),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (4)");
  r.Method(kEnvelope, "float GetValue()", Method<&Envelope::GetValue>(),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (5)");
  r.Method(kEnvelope, "uint SetValue(float)", Method<&Envelope::SetValue>(),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (6)");
  // The envelope hands out a channel handle, so the envelope type is registered after the channel
  // type.
  r.Method(kEnvelope, "CChannelEnvelopeInterface@ GetChannelEnvelope()",
           Method<&Envelope::GetChannelEnvelope>(),
           "Can't Add CEnvelopeInterface* ZeKorb Type To The Script (7)");
  return r.Succeeded();
}
