#pragma once
// Scripts hold nodes by counted handles: a handle a script keeps (in a global, say) holds a
// reference of the node's own, so the node outlives the tree that let it go for as long as a
// script names it. The script engine counts the handles it copies itself; what crosses a
// registered function is counted here, by the script library's rule: a node handed to a script
// comes with a reference the script gives back, and a node handle a script passes in comes with
// one the function gives back when it returns.
//
//   geScriptFunction<&F>()   a global function (asCALL_CDECL)
//   geScriptGlue<&F>()       a free function whose last parameter is the object, or a member
//                            function (asCALL_CDECL_OBJLAST); the object itself is not counted
#include <angelscript.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/BaseNode.h"
#include "framework/ScriptRegistration.h"

template <class T>
struct geTIsScriptNode : std::false_type {};
template <class T>
struct geTIsScriptNode<T*> : std::is_base_of<geCBaseNode, T> {};
template <class T>
inline constexpr bool kIsScriptNode = geTIsScriptNode<T>::value;

// A node handed to a script carries a reference for it.
template <class T>
T geHandToScript(T value) {
  if constexpr (kIsScriptNode<T>)
    if (value) value->AddRef();
  return value;
}

// A node handle a script passed in gives its reference back.
template <class T>
void geTakeBackFromScript(T value) {
  if constexpr (kIsScriptNode<T>)
    if (value) value->Release();
}

namespace geScriptNodeGlue {

template <class T>
void AddReference(T* pNode) {
  pNode->AddRef();
}
template <class T>
void ReleaseReference(T* pNode) {
  pNode->Release();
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

// Registers a node type (of class T) as a reference type whose handles scripts count through the
// node's own reference count. Its members are registered as before: only the counting is added.
template <class T>
void geCheckedNodeType(const char* szName, int nByteSize) {
  geCheckedType(szName, nByteSize, AngelScript::asOBJ_REF);
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_ADDREF, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::AddReference<T>));
  geCheckedBehaviour(szName, AngelScript::asBEHAVE_RELEASE, "void f()",
                     AngelScript::asFunctionPtr(&geScriptNodeGlue::ReleaseReference<T>));
}
