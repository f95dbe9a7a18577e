#pragma once
// Scripts hold nodes by counted handles: a handle a script keeps (in a global, say) holds a
// reference of the node's own, so the node outlives the tree that let it go for as long as a
// script names it. A handle to a part of a node (its properties, its animations) holds the node.
// Engine objects are held by counted handles of their own (ScriptEngineHandles.h).
// The script engine counts the handles it copies itself; what crosses a registered function is
// counted here, by the script library's rule: an object handed to a script comes with a
// reference the script gives back, and a handle a script passes in comes with one the function
// gives back when it returns. A released engine object passed in, or as the object, stops the
// script with "Object Already Released" instead of reaching the function.
//
//   geScriptFunction<&F>()   a global function (asCALL_CDECL)
//   geScriptGlue<&F>()       a free function whose last parameter is the object, or a member
//                            function (asCALL_CDECL_OBJLAST); the object itself is not counted
#include <angelscript.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/AnimationsManager.h"
#include "framework/BaseNode.h"
#include "framework/ScriptEngineHandles.h"
#include "framework/ScriptRegistration.h"

// The object whose count a script's handle keeps: a node itself, or the node a part belongs to;
// null for a part of what lasts as long as the program (the core's properties).
inline TInternalBaseObject* geScriptCountedObject(geCBaseNode* pNode) { return pNode; }
inline TInternalBaseObject* geScriptCountedObject(geCProperties* pBag) { return pBag->GetOwner(); }
inline TInternalBaseObject* geScriptCountedObject(geCAnimationsManager* pAnimations) {
  return pAnimations->GetOwner();
}

template <class T, class = void>
struct geTIsScriptCounted : std::false_type {};
template <class T>
struct geTIsScriptCounted<T*, std::void_t<decltype(geScriptCountedObject(std::declval<T*>()))>>
    : std::true_type {};

// How a value of C++ type T crosses a registered function: a node (or a part of one) handed to a
// script carries a reference for it, and one a script passes in gives its reference back; an
// engine object crosses as its counted handle (geCScriptEngineHandle), which may name an object
// the game released; anything else crosses as it is.
template <class T, class = void>
struct geTScriptCrossing {
  using Script = T;
  static T In(Script value, bool& /*released*/) { return value; }
  static Script Out(T value) {
    if constexpr (geTIsScriptCounted<T>::value)
      if (TInternalBaseObject* pCounted = value ? geScriptCountedObject(value) : nullptr)
        pCounted->AddRef();
    return value;
  }
  static void GiveBack(Script value) {
    if constexpr (geTIsScriptCounted<T>::value)
      if (TInternalBaseObject* pCounted = value ? geScriptCountedObject(value) : nullptr)
        pCounted->Release();
  }
};

template <>
struct geTScriptCrossing<void> {
  using Script = void;
};
template <class T>
struct geTScriptCrossing<T*, std::enable_if_t<geIsScriptEngineObject<std::remove_cv_t<T>>>> {
  using Script = geCScriptEngineHandle*;
  static T* In(Script pHandle, bool& released) {
    if (!pHandle) return nullptr;
    released = released || !pHandle->GetObject();
    return static_cast<T*>(pHandle->GetObject());
  }
  static Script Out(T* pObject) {
    return geCScriptEngineHandles::Instance().HandOut(const_cast<std::remove_cv_t<T>*>(pObject));
  }
  static void GiveBack(Script pHandle) {
    if (pHandle) pHandle->Release();
  }
};

// An object handed to a script carries a reference for it.
template <class T>
T geHandToScript(T value) {
  return geTScriptCrossing<T>::Out(value);
}

// A handle a script passed in gives its reference back.
template <class T>
void geTakeBackFromScript(T value) {
  geTScriptCrossing<T>::GiveBack(value);
}

namespace geScriptNodeGlue {

// The behaviours of a counted type: a node's (or part's) count, or an engine object's handle's.
template <class T>
void AddReference(T* pObject) {
  if constexpr (geTIsScriptCounted<T*>::value)
    geHandToScript(pObject);
  else
    pObject->AddRef();
}
template <class T>
void ReleaseReference(T* pObject) {
  if constexpr (geTIsScriptCounted<T*>::value)
    geTakeBackFromScript(pObject);
  else
    pObject->Release();
}

template <class T>
using Script = typename geTScriptCrossing<T>::Script;

// What a call returns when an argument names a released engine object: the script engine does
// not read it.
template <class R>
Script<R> Fallback() {
  if constexpr (!std::is_void_v<R>) return Script<R>{};
}

// Gives back the references of the arguments numbered I.
template <class... A, std::size_t... I>
void GiveBack(const std::tuple<Script<A>...>& values, std::index_sequence<I...>) {
  (geTScriptCrossing<std::tuple_element_t<I, std::tuple<A...>>>::GiveBack(std::get<I>(values)),
   ...);
}

// The arguments' references, given back when the call ends, whether or not it was made.
template <std::size_t nCounted, class... A>
class ArgumentReferences {
 public:
  explicit ArgumentReferences(Script<A>... args) : m_Values(args...) {}
  ~ArgumentReferences() { GiveBack<A...>(m_Values, std::make_index_sequence<nCounted>()); }
  ArgumentReferences(const ArgumentReferences&) = delete;
  ArgumentReferences& operator=(const ArgumentReferences&) = delete;

 private:
  std::tuple<Script<A>...> m_Values;
};

// Calls `call` with the script's arguments, of which the first `nCounted` carry a reference the
// call gives back; the others (the object of a method) are only converted. A released engine
// object among them raises the script exception instead. The result takes its reference before
// the arguments give theirs back, since it may be one of them.
template <std::size_t nCounted, class R, class... A, class Call>
Script<R> CallCrossing(Call call, Script<A>... args) {
  const ArgumentReferences<nCounted, A...> references(args...);
  bool released = false;
  std::tuple<A...> engineArgs{geTScriptCrossing<A>::In(args, released)...};
  if (released) {
    geRaiseScriptException(kReleasedEngineObject);
    return Fallback<R>();
  }
  if constexpr (std::is_void_v<R>)
    std::apply(call, engineArgs);
  else
    return geTScriptCrossing<R>::Out(std::apply(call, engineArgs));
}

template <auto F, class Signature = decltype(F)>
struct Function;
template <auto F, class R, class... A>
struct Function<F, R (*)(A...)> {
  static Script<R> Call(Script<A>... args) {
    return CallCrossing<sizeof...(A), R, A...>(F, args...);
  }
};

template <auto F, class Signature = decltype(F)>
struct Glue;
template <auto F, class R, class... A>
struct Glue<F, R (*)(A...)> {
  static Script<R> Call(Script<A>... args) {
    return CallCrossing<sizeof...(A) - 1, R, A...>(F, args...);
  }
};
template <auto F, class C, class R, class... A>
struct Glue<F, R (C::*)(A...)> {
  static Script<R> Call(Script<A>... args, Script<C*> self) {
    return CallCrossing<sizeof...(A), R, A..., C*>(
        [](A... a, C* object) { return (object->*F)(a...); }, args..., self);
  }
};
template <auto F, class C, class R, class... A>
struct Glue<F, R (C::*)(A...) const> {
  static Script<R> Call(Script<A>... args, Script<const C*> self) {
    return CallCrossing<sizeof...(A), R, A..., const C*>(
        [](A... a, const C* object) { return (object->*F)(a...); }, args..., self);
  }
};

}  // namespace geScriptNodeGlue

template <auto F>
AngelScript::asSFuncPtr geScriptFunction() {
  return AngelScript::asFunctionPtr(&geScriptNodeGlue::Function<F>::Call);
}

template <auto F>
AngelScript::asSFuncPtr geScriptGlue() {
  return AngelScript::asFunctionPtr(&geScriptNodeGlue::Glue<F>::Call);
}

// Registers the type of a node or of a part of one (class T) as a reference type whose handles
// scripts count, through the node's own count; or, for T = geCScriptEngineHandle, an engine
// type whose handles scripts count through the handle. Its members are registered as before:
// only the counting is added.
template <class T>
void geCheckedCountedType(const char* szName, int nByteSize) {
  geCheckedType(szName, nByteSize, AngelScript::asOBJ_REF);
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_ADDREF, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::AddReference<T>));
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_RELEASE, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::ReleaseReference<T>));
}
