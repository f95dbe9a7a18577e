/*
 * Keeps the host's one script engine with its context, a fixed table of named scripts and one of
 * modules, and runs strings in it. Each run is pushed on a stack of runs, which GetParent,
 * GetCurrentScript and AbortExecuteString read from the innermost end, and opens a scope of the
 * reachability, whose outermost end lets the registries go of what no script names. Initialize
 * must succeed before modules build or strings run; it ties the handles registry to the
 * reachability, which takes the parent objects as roots. Compiler messages go to whatever
 * m_pMessages points at, swapped in and back around each build or run.
 */
#include "script/ScriptStorage.h"

#include <angelscript/scripthelper.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "script/BasicTypes.h"
#include "script/Script.h"
#include "script/ScriptHandles.h"
#include "script/ScriptKeptData.h"
#include "script/ScriptModule.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReferences.h"
#include "script/ScriptRegistrar.h"

using namespace AngelScript;

namespace {
constexpr const char* kSource = "ScriptStorage";

// Created on the first GetScriptStorageInterface call; the log passed on later calls is not used.
CScriptStorage* g_pScriptStorage = nullptr;

// strcmp needs both strings; callers pass names through Text, which turns a null into an empty
// string, so a null name matches an empty one.
bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
const char* Text(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

CScriptStorage* GetScriptStorageInterface(CEngineLog* log) {
  if (g_pScriptStorage == nullptr)
    g_pScriptStorage = NewOrFatal<CScriptStorage>("Error While Initializing",
                                                  "Can't Initialize Scripting Language", log);
  return g_pScriptStorage;
}

bool ReleaseScriptStorageInterface() {
  if (g_pScriptStorage == nullptr) return true;
  // While a run is on the stack, the storage is kept and false returned, so the engine is not shut
  // down under a running script.
  if (g_pScriptStorage->IsRunning()) return false;
  delete std::exchange(g_pScriptStorage, nullptr);
  return true;
}

CScriptStorage::CScriptStorage(CEngineLog* log)
    : m_pLog(log), m_LogStream(log), m_pMessages(&m_LogStream) {}

CScriptStorage::~CScriptStorage() {
  // No script can call through a released stream, a removed key or what it made, or hold what
  // it was handed, any more.
  CScriptHandles::Instance().SetReachability(nullptr);
  // Owned objects go before handles: what they free may be kept by the handles registry in turn,
  // which its FreeAll then takes too.
  CScriptOwnedObjects::Instance().FreeAll();
  CScriptHandles::Instance().FreeAll();
  CScriptReferences::Instance().ReleaseAll();
  CScriptKeptData::Instance().ForgetAll();
  // Scripts and modules go while the context and the engine they were made with still exist.
  m_Scripts = {};
  m_Modules = {};
  if (m_pContext != nullptr) m_pContext->Release();
  if (m_pEngine != nullptr) m_pEngine->ShutDownAndRelease();
}

void CScriptStorage::Log(int line, int level, const char* format, const char* text) {
  if (m_pLog != nullptr) m_pLog->Log(kSource, line, level, format, text);
}

CScriptStorage::RunScope::RunScope(CScriptStorage& storage, CScript* script, ScriptParent parent,
                                   asIScriptContext* context)
    : m_storage(storage) {
  // Before a successful Initialize there is no reachability, and the run is only stacked.
  if (storage.m_pReachability) m_Reach.emplace(*storage.m_pReachability);
  storage.m_Runs.push_back({script, parent, context});
}

// The run leaves the stack before its reach scope ends, which may let go of what no script names.
CScriptStorage::RunScope::~RunScope() { m_storage.m_Runs.pop_back(); }

UINT CScriptStorage::Initialize() {
  // A second call creates nothing and reports 1 only when the first got as far as the context, so
  // an engine made by a call that failed later keeps every later call at 0.
  if (m_pEngine != nullptr) return m_pContext != nullptr ? 1 : 0;
  m_pEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
  if (m_pEngine == nullptr) {
    Log(__LINE__, CEngineLog::kLevelError, "%s", "ERROR!!! - Can't Create Angel Script\n");
    return 0;
  }
  // This storage is the callback's pointer, so each message reaches its current m_pMessages.
  m_pEngine->SetMessageCallback(asFUNCTION(MessageCallback), this, asCALL_CDECL);
  CScriptRegistrar registrar(m_pEngine, m_pLog);
  if (!RegisterBasicTypes(registrar)) {
    Log(__LINE__, CEngineLog::kLevelError, "%s", "ERROR!!! - Can't Register Basic Functions\n");
    return 0;
  }
  m_pContext = m_pEngine->CreateContext();
  if (m_pContext == nullptr) {
    Log(__LINE__, CEngineLog::kLevelError, "%s", "ERROR!!! - Can't Create Context\n");
    return 0;
  }
  // The storage's own context is the reachability's, so its suspended variables count as named;
  // the roots are read from Parents() at each gathering, so scripts added later count.
  m_pReachability = std::make_unique<CScriptReachability>(
      m_pEngine, std::vector<asIScriptContext*>{m_pContext}, [this] { return Parents(); });
  CScriptHandles::Instance().SetReachability(m_pReachability.get());
  return 1;
}

std::vector<const void*> CScriptStorage::Parents() const {
  // The parent of the last ExecuteString comes first, then each script's, nulls included.
  std::vector<const void*> parents = {m_Parent.object};
  for (UINT i = 0; i < m_dwScriptCount; ++i)
    if (m_Scripts[i]) parents.push_back(m_Scripts[i]->GetParentObject());
  return parents;
}

void CScriptStorage::WriteLine(CScriptOutput* output, const char* section, int row, int column,
                               const char* type, const char* text) {
  // Longer lines are cut to 4095 characters; row 3, column 7 of a.as gives "a.as (3, 7) : ERR :
  // text".
  char line[4096];
  std::snprintf(line, sizeof line, "%s (%i, %i) : %s : %s", Text(section), row, column, type,
                Text(text));
  output->Line(line);
}

void CScriptStorage::MessageCallback(const asSMessageInfo* message, void* storage) {
  // Any type other than error and warning is shown as INFO.
  const char* type = message->type == asMSGTYPE_ERROR     ? "ERR"
                     : message->type == asMSGTYPE_WARNING ? "WARN"
                                                          : "INFO";
  WriteLine(static_cast<CScriptStorage*>(storage)->m_pMessages, message->section, message->row,
            message->col, type, message->message);
}

void CScriptStorage::ReportException(asIScriptContext* context, CScriptOutput* output) {
  const char* section = nullptr;
  int column = 0;
  // The row comes back as the result, the column and the section through the pointers.
  const int row = context->GetExceptionLineNumber(&column, &section);
  WriteLine(output, section, row, column, "ERR", context->GetExceptionString());
}

CScript* CScriptStorage::CreateScript(const char* module, const char* name, const char* file,
                                      const char* function) {
  module = Text(module);
  file = Text(file);
  // A missing or empty name falls back to the file, for the log and for the comparisons below.
  const char* shownName = name != nullptr && name[0] != '\0' ? name : file;
  if (m_pLog != nullptr)
    m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- Creating Script: %s (%s)\n",
                shownName, function != nullptr ? function : "a sub script");

  // Compared as the entry keeps them, cut to its capacity.
  char wantedName[CScript::kMaxText + 1];
  // snprintf also terminates, so a name of any length compares by its first kMaxText characters.
  std::snprintf(wantedName, sizeof wantedName, "%s", shownName);
  // An entry equal in file, module, function and name is the same script and is handed back
  // without making another.
  for (UINT i = 0; i < m_dwScriptCount; ++i) {
    CScript* script = m_Scripts[i].get();
    if (script != nullptr && Equal(script->GetFileName(), file) &&
        Equal(script->GetModuleName(), module) &&
        Equal(script->GetFunctionName(), Text(function)) &&
        Equal(script->GetName(), wantedName)) {
      Log(__LINE__, CEngineLog::kLevelInfo, "%s", "  - Already Exists\n");
      return script;
    }
  }
  // The same name in the same module with another file or function is refused, since GetScript
  // finds a script by module and name alone.
  for (UINT i = 0; i < m_dwScriptCount; ++i) {
    CScript* script = m_Scripts[i].get();
    if (script != nullptr && Equal(script->GetModuleName(), module) &&
        Equal(script->GetName(), wantedName)) {
      if (m_pLog != nullptr)
        m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                    "ERROR!!! - The Script %s Already Exsists In Module %s\n", wantedName, module);
      return nullptr;
    }
  }
  // The first hole below the count is reused, else the count itself: entries 0 and 2 filled with a
  // count of 3 give slot 1 and keep the count at 3, while three filled give slot 3 and a count of
  // 4.
  UINT slot = 0;
  while (slot < m_dwScriptCount && m_Scripts[slot]) ++slot;
  // Only when no hole is left and the table already holds kMaxScripts entries.
  if (slot == kMaxScripts) {
    Log(__LINE__, CEngineLog::kLevelError, "%s",
        "ERROR!!! - Not Enough Script Entries To Add Next Script\n");
    return nullptr;
  }
  std::unique_ptr<CScript> script(NewNamedOrFatal<CScript>(
      kNoMemoryTitle, "Can't Allocate Memory For Script: %s", wantedName, this, m_pLog));
  // A failed entry is freed, in a hole as at the end: the next equal request must not find it.
  if (!script->Init(module, name, file, function)) {
    Log(__LINE__, CEngineLog::kLevelError, "ERROR!!! - Can't Initialize Script: %s\n", wantedName);
    // The slot stays empty and the count unchanged.
    return nullptr;
  }
  m_Scripts[slot] = std::move(script);
  // A reused hole returns without the Done line in the log.
  if (slot < m_dwScriptCount) return m_Scripts[slot].get();
  ++m_dwScriptCount;
  Log(__LINE__, CEngineLog::kLevelInfo, "%s", "  - Done\n");
  return m_Scripts[slot].get();
}

bool CScriptStorage::CompilesTogether(const std::vector<std::string>& files,
                                      CScriptOutput& output) {
  if (m_pEngine == nullptr) return false;
  // The trial module is discarded after each check, so its name is free again for the next one.
  constexpr const char* kTrialModule = "ZeKorbTrialBuild";
  CScriptModule trial(kTrialModule, nullptr, m_pEngine);
  for (const std::string& file : files)
    if (!trial.AddFile(file.c_str())) return false;
  // Globals are not initialised by this build, so it runs no script code and needs no run scope;
  // the engine's setting is put back afterwards.
  const asPWORD initialises = m_pEngine->GetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD);
  m_pEngine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, false);
  CScriptOutput* saved = std::exchange(m_pMessages, &output);
  const bool compiled = trial.Compile() != 0;
  m_pMessages = saved;
  m_pEngine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, initialises);
  m_pEngine->DiscardModule(kTrialModule);
  return compiled;
}

asIScriptEngine* CScriptStorage::GetScriptEngine() { return m_pEngine; }

CScript* CScriptStorage::GetScript(const char* module, const char* name) {
  for (UINT i = 0; i < m_dwScriptCount; ++i) {
    CScript* script = m_Scripts[i].get();
    if (script != nullptr && Equal(script->GetName(), Text(name)) &&
        Equal(script->GetModuleName(), Text(module)))
      return script;
  }
  return nullptr;
}

template <typename Select>
void CScriptStorage::CollectScripts(Select selects, CScript** scripts, UINT* count) {
  if (count == nullptr) return;
  // *count is read as the capacity of scripts and written back as how many were stored; a null
  // array stores none and reports 0. Matches past the capacity are not counted: a capacity of 2
  // with three matches gives the first two in table order and 2.
  const UINT capacity = scripts != nullptr ? *count : 0;
  UINT written = 0;
  for (UINT i = 0; i < m_dwScriptCount && written < capacity; ++i)
    if (m_Scripts[i] && selects(*m_Scripts[i])) scripts[written++] = m_Scripts[i].get();
  *count = written;
}

void CScriptStorage::GetScriptsByName(const char* name, CScript** scripts, UINT* count) {
  CollectScripts([name](CScript& s) { return Equal(s.GetName(), Text(name)); }, scripts, count);
}

void CScriptStorage::GetScriptsByModule(const char* module, CScript** scripts, UINT* count) {
  CollectScripts([module](CScript& s) { return Equal(s.GetModuleName(), Text(module)); }, scripts,
                 count);
}

CScriptModule* CScriptStorage::AddModule(const char* name) {
  // A null or empty name is refused rather than made a module.
  if (name == nullptr || name[0] == '\0') return nullptr;
  UINT slot = m_dwModuleCount;
  // One pass finds both the first hole and a module of that name; an existing one is returned even
  // after a hole was seen.
  for (UINT i = 0; i < m_dwModuleCount; ++i) {
    if (!m_Modules[i]) {
      if (slot == m_dwModuleCount) slot = i;
    } else if (Equal(m_Modules[i]->GetName(), name)) {
      return m_Modules[i].get();
    }
  }
  // Full only when no hole was found and the count is at kMaxModules.
  if (slot == kMaxModules) {
    Log(__LINE__, CEngineLog::kLevelError, "%s",
        "ERROR!!! - Not Enough Modules Entries To Add Next Module\n");
    return nullptr;
  }
  m_Modules[slot].reset(NewNamedOrFatal<CScriptModule>(
      kNoMemoryTitle, "Can't Allocate Memory For Module: %s", name, name, m_pLog, m_pEngine));
  if (slot == m_dwModuleCount) ++m_dwModuleCount;
  return m_Modules[slot].get();
}

UINT CScriptStorage::CompileModules() {
  // Without an engine, only an empty module table counts as built.
  if (m_pEngine == nullptr) return m_dwModuleCount == 0 ? 1 : 0;
  bool needed = false;
  for (UINT i = 0; i < m_dwModuleCount; ++i)
    needed = needed || (m_Modules[i] && m_Modules[i]->NeedsCompiling());
  // Nothing is built when no module needs it, so no scope opens and nothing is let go.
  if (!needed) return 1;
  // A build sets the module's globals, which may hold handles: it counts as a run.
  std::optional<CScriptReachability::RunScope> run;
  // Only a reachability scope opens, not a storage run, so the build is not on the run stack; the
  // scope ends as the function returns, after the messages are restored, and may let go of what no
  // global names.
  if (m_pReachability) run.emplace(*m_pReachability);
  // Module builds report to the error log, whoever asked for them.
  CScriptOutput* saved = std::exchange(m_pMessages, &m_LogStream);
  UINT all = 1;
  // A failing module clears the result, but the rest are still built.
  for (UINT i = 0; i < m_dwModuleCount; ++i)
    if (m_Modules[i] && !m_Modules[i]->Compile()) all = 0;
  m_pMessages = saved;
  return all;
}

int CScriptStorage::ExecuteString(ScriptParent parent, const char* module, const char* script,
                                  CScriptOutput* output, UINT /*flags*/) {
  // Kept as the parent GetParent gives when no run is stacked, and as the first root of the
  // reachability from now on.
  m_Parent = parent;
  // Its result is not checked: a failing build is reported in the log, and the string still runs.
  CompileModules();
  if (m_pEngine == nullptr || script == nullptr) return asERROR;
  if (output == nullptr) output = &m_LogStream;
  // The module is made when missing, so a string can run without any AddModule.
  asIScriptModule* scriptModule = m_pEngine->GetModule(Text(module), asGM_CREATE_IF_NOT_EXISTS);
  // The context comes from the engine's pool, not the storage's own, and goes back on every path.
  asIScriptContext* context = m_pEngine->RequestContext();
  if (scriptModule == nullptr || context == nullptr) {
    if (context != nullptr) m_pEngine->ReturnContext(context);
    return asERROR;
  }
  int result;
  {
    // The inner block ends the run, and with it the outermost reach scope, before the exception is
    // reported; the context still holds the exception until it is returned.
    RunScope run(*this, nullptr, parent, context);
    CScriptOutput* saved = std::exchange(m_pMessages, output);
    result = AngelScript::ExecuteString(m_pEngine, script, scriptModule, context);
    m_pMessages = saved;
  }
  if (result == asEXECUTION_EXCEPTION) ReportException(context, output);
  // An exception's state 3 becomes -3 below, while a finished run's 0 stays 0.
  m_pEngine->ReturnContext(context);
  // The library's states after a run are positive; callers take only a negative result for a
  // failure.
  return result > 0 ? -result : result;
}

int CScriptStorage::ExecuteString(CNullInterface* parent, const char* module, const char* script,
                                  CScriptOutput* output, UINT flags) {
  return ExecuteString(ScriptParent::Of(parent), module, script, output, flags);
}

asIScriptContext* CScriptStorage::GetContext() { return m_pContext; }

ScriptParent CScriptStorage::GetParent() const {
  // The innermost run's parent; with none running, the parent of the last ExecuteString.
  return m_Runs.empty() ? m_Parent : m_Runs.back().parent;
}

void* CScriptStorage::GetParentObject() { return GetParent().object; }

CScript* CScriptStorage::GetCurrentScript() const {
  // Null with no run and for a run of ExecuteString, which stacks no script.
  return m_Runs.empty() ? nullptr : m_Runs.back().script;
}

UINT CScriptStorage::AbortExecuteString() {
  // Only the innermost ExecuteString run is aborted; runs of scripts are passed over, and 0 means
  // none was found.
  for (auto run = m_Runs.rbegin(); run != m_Runs.rend(); ++run)
    if (run->script == nullptr && run->context != nullptr) {
      run->context->Abort();
      return 1;
    }
  return 0;
}
