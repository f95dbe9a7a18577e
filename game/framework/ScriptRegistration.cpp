/*
 * Wraps each script-engine registration call so that its result goes to LogASRegisterError and
 * registration carries on. Types, methods, properties and global functions go through the ge*
 * register functions, which also take a description. Operators and behaviours call g_pScriptEngine
 * directly.
 */
#include "framework/ScriptRegistration.h"

#include "framework/EngineGlobals.h"
#include "framework/ScriptHost.h"
#include "framework/ScriptIndex.h"

using namespace AngelScript;

void geCheckedType(const char* szName, int nByteSize, asDWORD nFlags, const char* szDescription) {
  LogASRegisterError(geRegisterObjectType(szName, nByteSize, nFlags, szDescription));
}

void geCheckedMethod(const char* szTypeName, const char* szDeclaration, const asSFuncPtr& function,
                     asDWORD nCallConv, const char* szDescription) {
  LogASRegisterError(
      geRegisterObjectMethod(szTypeName, szDeclaration, nCallConv, szDescription, function));
}

// Differs from geCheckedMethod only in fixing the calling convention to asCALL_CDECL_OBJLAST.
void geCheckedGlue(const char* szTypeName, const char* szDeclaration, const asSFuncPtr& function,
                   const char* szDescription) {
  geCheckedMethod(szTypeName, szDeclaration, function, asCALL_CDECL_OBJLAST, szDescription);
}

void geCheckedProperty(const char* szTypeName, const char* szDeclaration, int nByteOffset,
                       const char* szDescription) {
  LogASRegisterError(
      geRegisterObjectProperty(szTypeName, szDeclaration, nByteOffset, szDescription));
}

// Global functions are plain cdecl, with no object passed.
void geCheckedFunction(const char* szDeclaration, const asSFuncPtr& function,
                       const char* szDescription) {
  LogASRegisterError(
      geRegisterGlobalFunction(szDeclaration, asCALL_CDECL, szDescription, function));
}

void geCheckedOperator(const char* szTypeName, const char* szDeclaration,
                       const asSFuncPtr& function) {
  // The engine's own call takes the function before the calling convention, unlike
  // geRegisterObjectMethod.
  LogASRegisterError(g_pScriptEngine->RegisterObjectMethod(szTypeName, szDeclaration, function,
                                                           asCALL_CDECL_OBJLAST));
}

void geRaiseScriptException(const char* szText) {
  // asGetActiveContext gives null when no script context is running on this thread.
  if (asIScriptContext* pContext = asGetActiveContext()) pContext->SetException(szText);
}

void geCheckedBehaviour(const char* szTypeName, asEBehaviours behaviour, const char* szDeclaration,
                        const asSFuncPtr& function) {
  LogASRegisterError(g_pScriptEngine->RegisterObjectBehaviour(szTypeName, behaviour, szDeclaration,
                                                              function, asCALL_CDECL_OBJLAST));
}
