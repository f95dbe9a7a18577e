/*
 * Registers the sound stream, listener and sound interface types for scripts under the source name
 * "sound". Every stream method except Release goes through LiveStream. LiveStream asks
 * CScriptOwnedObjects whether a script already released the stream, and if so raises an exception
 * instead of calling the stream. Release hands the stream to CScriptOwnedObjects with a deleter,
 * then lets the engine context's stream-release provider empty it, so every later script call on
 * that handle is refused. Listener and interface methods are forwarded without that check.
 */
#include "script/SoundTypes.h"

#include "TonarisInterface.h"
#include "core/EngineContext.h"
#include "script/ScriptGlue.h"
#include "script/ScriptRegistrar.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptStreamRelease.h"
#include "script/ScriptTypeRows.h"

using namespace AngelScript;
using ScriptGlue::Method;

namespace {

// One message for both cases: a call on a stream a script released, and a second Release of it.
constexpr const char* kReleased = "Stream Already Released";

// A stream's method, refused once a script released the stream.
template <auto Member, typename Signature = decltype(Member)>
struct LiveStream;
// Matches only non-const member functions of TonarisStream; any other member leaves the primary
// template incomplete, so StreamMethod for it does not compile.
template <auto Member, typename R, typename... A>
struct LiveStream<Member, R (TonarisStream::*)(A...)> {
  using Forward = ScriptGlue::MemberWrapper<Member, ScriptGlue::kPassNull, TonarisStream, R, A...>;
  // The stream arrives as the first argument (object-first convention), followed by the script's
  // arguments in the glue's script-side types.
  static typename ScriptGlue::Result<R>::Script Call(TonarisStream* stream,
                                                     typename ScriptGlue::Arg<A>::Script... args) {
    // Owns answers true once Release has handed the stream over, so any method called after a
    // script's Release lands here.
    if (CScriptOwnedObjects::Instance().Owns(stream)) {
      ScriptGlue::RaiseException(kReleased);
      // The exception is what the script sees; the value returned is only the glue's placeholder
      // for R.
      return ScriptGlue::Result<R>::Fallback();
    }
    // A stream not yet released is forwarded to the member through the glue's wrapper.
    return Forward::Call(stream, args...);
  }
};

template <auto Member>
ScriptCall StreamMethod() {
  // Pairs LiveStream's Call with the object-first convention, so each stream method registered
  // with it gets the check.
  return {asFunctionPtr(&LiveStream<Member>::Call), asCALL_CDECL_OBJFIRST};
}

// The stream stops and lets go of its file and buffers at once. Its emptied object stays while a
// script names it, so that the handle is refused rather than taken for a later stream, and until
// the script host ends when a null's options were given it.
void Release(TonarisStream* stream) {
  // Own takes the stream with a deleter that later calls its own Release, and answers false when
  // it already holds the stream, so a second script Release raises instead of emptying it twice.
  // Own comes before LetGo, so LiveStream refuses the stream from this point on.
  if (!CScriptOwnedObjects::Instance().Own(stream, [stream] { stream->Release(); })) {
    ScriptGlue::RaiseException(kReleased);
    return;
  }
  // The provider set at start-up frees what the stream holds; its object stays for the deleter
  // given to Own.
  GetEngineContext()->ports.scriptStreams->LetGo(stream);
}

void RegisterStream(CScriptRegistrar& registrar) {
  using Stream = TonarisStream;
  CScriptTypeRows s(registrar, "TonarisStream", CScriptTypeRows::kInterface);
  s.Known();
  s.Method("uint GetIsPlayed()", StreamMethod<&Stream::GetIsPlayed>());
  s.Method("uint Play()", StreamMethod<&Stream::Play>());
  s.Method("uint Stop()", StreamMethod<&Stream::Stop>());
  s.Method("uint Reset()", StreamMethod<&Stream::Reset>());
  s.Method("uint SetPositionInSeconds(double)", StreamMethod<&Stream::SetPositionInSeconds>());
  s.Method("uint SetPositionInBytes(uint)", StreamMethod<&Stream::SetPositionInBytes>());
  s.Method("double GetPositionInSeconds()", StreamMethod<&Stream::GetPositionInSeconds>());
  s.Method("uint GetPositionInBytes()", StreamMethod<&Stream::GetPositionInBytes>());
  s.Method("uint SetVolume(int)", StreamMethod<&Stream::SetVolume>());
  s.Method("int GetVolume()", StreamMethod<&Stream::GetVolume>());
  // Registered directly rather than through StreamMethod, since its check is Own's answer; both
  // paths raise the same message for a released stream.
  s.Method("void Release()", {asFUNCTION(Release), asCALL_CDECL_OBJFIRST});
  s.Method("float GetMaxDistance()", StreamMethod<&Stream::GetMaxDistance>());
  s.Method("float GetMinDistance()", StreamMethod<&Stream::GetMinDistance>());
  s.Method("uint SetMinDistance(float)", StreamMethod<&Stream::SetMinDistance>());
  s.Method("uint SetMaxDistance(float)", StreamMethod<&Stream::SetMaxDistance>());
  s.Method("uint SetFrequency(uint)", StreamMethod<&Stream::SetFrequency>());
  s.Method("uint GetFrequency()", StreamMethod<&Stream::GetFrequency>());
  s.Method("uint GetPosition(float &out, float &out, float &out)",
           StreamMethod<&Stream::GetPosition>());
  s.Method("uint GetVelocity(float &out, float &out, float &out)",
           StreamMethod<&Stream::GetVelocity>());
  s.Method("uint SetPosition(float, float, float)", StreamMethod<&Stream::SetPosition>());
  s.Method("uint SetVelocity(float, float, float)", StreamMethod<&Stream::SetVelocity>());
  s.Method("int GetPan()", StreamMethod<&Stream::GetPan>());
  s.Method("uint SetPan(int)", StreamMethod<&Stream::SetPan>());
}

void RegisterListener(CScriptRegistrar& registrar) {
  using Listener = TonarisListener;
  CScriptTypeRows l(registrar, "TonarisListener", CScriptTypeRows::kInterface);
  l.Type(0, ScriptGlue::kEngineObjectFlags);
  // Listener and interface methods call straight through, with no released-stream check.
  l.Method("uint GetOrientation(float &out, float &out, float &out, float &out, float &out, "
           "float &out)",
           Method<&Listener::GetOrientation>());
  l.Method("uint SetOrientation(float, float, float, float, float, float)",
           Method<&Listener::SetOrientation>());
  l.Method("uint GetPosition(float &out, float &out, float &out)", Method<&Listener::GetPosition>());
  l.Method("uint SetPosition(float, float, float)", Method<&Listener::SetPosition>());
  l.Method("uint GetVelocity(float &out, float &out, float &out)", Method<&Listener::GetVelocity>());
  l.Method("uint SetVelocity(float, float, float)", Method<&Listener::SetVelocity>());
}

void RegisterServer(CScriptRegistrar& registrar) {
  using Server = TonarisInterface;
  constexpr int kRow = 2;  // every method fails with this number
  CScriptTypeRows t(registrar, "TonarisInterface", CScriptTypeRows::kInterface);
  t.Type(0, ScriptGlue::kEngineObjectFlags);
  t.Method("uint GetGlobalVolume()", Method<&Server::GetGlobalVolume>(), kRow);
  t.Method("void SetGlobalVolume(uint)", Method<&Server::SetGlobalVolume>(), kRow);
  t.Method("uint Play()", Method<&Server::Play>(), kRow);
  t.Method("uint Stop()", Method<&Server::Stop>(), kRow);
  // The loaded stream reaches the script as a handle through the out parameter; that handle's
  // methods then go through LiveStream.
  t.Method("uint LoadStream(const bstr &in, TonarisStream@ &out, uint)",
           Method<&Server::LoadStream>(), kRow);
  t.Method("TonarisListener@ GetListenerInterface()", Method<&Server::GetListenerInterface>(),
           kRow);
  t.Method("uint Apply()", Method<&Server::Apply>(), kRow);
  t.Method("uint SetDistanceFactor(float)", Method<&Server::SetDistanceFactor>(), kRow);
  t.Method("uint SetDopplerFactor(float)", Method<&Server::SetDopplerFactor>(), kRow);
  t.Method("uint SetRolloffFactor(float)", Method<&Server::SetRolloffFactor>(), kRow);
  t.Method("float GetDistanceFactor()", Method<&Server::GetDistanceFactor>(), kRow);
  t.Method("float GetRolloffFactor()", Method<&Server::GetRolloffFactor>(), kRow);
  t.Method("float GetDopplerFactor()", Method<&Server::GetDopplerFactor>(), kRow);
}

}  // namespace

// The stream and listener types are registered first because the interface's LoadStream and
// GetListenerInterface declarations name them. Succeeded gives the registrar's record of how the
// registrations went.
bool RegisterSoundTypes(CScriptRegistrar& registrar) {
  CScriptRegistrar::SourceScope source(registrar, "sound");
  RegisterStream(registrar);
  RegisterListener(registrar);
  RegisterServer(registrar);
  return registrar.Succeeded();
}
