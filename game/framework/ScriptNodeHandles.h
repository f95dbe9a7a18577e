#pragma once
// Scripts hold nodes by counted handles: a handle a script keeps (in a global, say) holds a
// reference of the node's own, so the node outlives the tree that let it go for as long as a
// script names it. A handle to a part of a node (its properties, its animations) holds the node.
// The script engine counts the handles it copies itself; what crosses a registered function is
// counted here, by the script library's rule: an object handed to a script comes with a
// reference the script gives back, and a handle a script passes in comes with one the function
// gives back when it returns.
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

// An object handed to a script carries a reference for it.
template <class T>
T geHandToScript(T value) {
  if constexpr (geTIsScriptCounted<T>::value)
    if (TInternalBaseObject* pCounted = value ? geScriptCountedObject(value) : nullptr)
      pCounted->AddRef();
  return value;
}

// A handle a script passed in gives its reference back.
template <class T>
void geTakeBackFromScript(T value) {
  if constexpr (geTIsScriptCounted<T>::value)
    if (TInternalBaseObject* pCounted = value ? geScriptCountedObject(value) : nullptr)
      pCounted->Release();
}

namespace geScriptNodeGlue {

template <class T>
void AddReference(T* pObject) {
  geHandToScript(pObject);
}
template <class T>
void ReleaseReference(T* pObject) {
  geTakeBackFromScript(pObject);
}

template <class Arguments, std::size_t... I>
void GiveBack(const Arguments& arguments, std::index_sequence<I...>) {
  (geTakeBackFromScript(std::get<I>(arguments)), ...);
}

// Calls `call`, hands its result to the script, then gives back the first `nCounted` arguments:
// the result takes its reference first, since it may be one of them.
template <std::size_t nCounted, class Call, class... A>
decltype(auto) CallCounted(Call call, A... args) {
  using R = decltype(call(args...));
  if constexpr (std::is_void_v<R>) {
    call(args...);
    GiveBack(std::forward_as_tuple(args...), std::make_index_sequence<nCounted>());
  } else {
    R result = geHandToScript(call(args...));
    GiveBack(std::forward_as_tuple(args...), std::make_index_sequence<nCounted>());
    return result;
  }
}

template <auto F, class Signature = decltype(F)>
struct Function;
template <auto F, class R, class... A>
struct Function<F, R (*)(A...)> {
  static R Call(A... args) { return CallCounted<sizeof...(A)>(F, args...); }
};

template <auto F, class Signature = decltype(F)>
struct Glue;
template <auto F, class R, class... A>
struct Glue<F, R (*)(A...)> {
  static R Call(A... args) { return CallCounted<sizeof...(A) - 1>(F, args...); }
};
template <auto F, class C, class R, class... A>
struct Glue<F, R (C::*)(A...)> {
  static R Call(A... args, C* self) {
    return CallCounted<sizeof...(A)>([self](A... a) { return (self->*F)(a...); }, args...);
  }
};
template <auto F, class C, class R, class... A>
struct Glue<F, R (C::*)(A...) const> {
  static R Call(A... args, const C* self) {
    return CallCounted<sizeof...(A)>([self](A... a) { return (self->*F)(a...); }, args...);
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
// scripts count, through the node's own count. Its members are registered as before: only the
// counting is added.
template <class T>
void geCheckedCountedType(const char* szName, int nByteSize) {
  geCheckedType(szName, nByteSize, AngelScript::asOBJ_REF);
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_ADDREF, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::AddReference<T>));
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_RELEASE, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::ReleaseReference<T>));
}
