#include "script/ScriptReachability.h"

#include <utility>

#include "script/ScriptHandles.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReferences.h"

CScriptReachability::CScriptReachability(AngelScript::asIScriptEngine* engine,
                                         std::vector<AngelScript::asIScriptContext*> contexts,
                                         std::function<std::vector<const void*>()> roots)
    : m_pEngine(engine), m_Contexts(std::move(contexts)), m_Roots(std::move(roots)) {}

const CScriptReach& CScriptReachability::Reach() {
  if (!m_bReachKnown) {
    m_Reach = CScriptReach::Gather(m_pEngine, m_Contexts,
                                   m_Roots ? m_Roots() : std::vector<const void*>());
    m_bReachKnown = true;
  }
  return m_Reach;
}

CScriptReachability::RunScope::RunScope(CScriptReachability& reachability)
    : m_reachability(reachability) {
  ++m_reachability.m_dwRuns;
  m_reachability.m_bReachKnown = false;
}

CScriptReachability::RunScope::~RunScope() {
  if (--m_reachability.m_dwRuns != 0) return;
  m_reachability.m_bReachKnown = false;
  m_reachability.LetGoUnreached();
}

void CScriptReachability::LetGoUnreached() {
  CScriptHandles& handles = CScriptHandles::Instance();
  CScriptOwnedObjects& owned = CScriptOwnedObjects::Instance();
  CScriptReferences& references = CScriptReferences::Instance();
  if (IsRunning() || (!handles.KeepsAny() && !owned.OwnsAny() && !references.HoldsAny())) return;
  const CScriptReach& reach = Reach();
  // What the owned objects free may be kept in turn, while a script names a part of it.
  owned.LetGo(reach);
  references.LetGo(reach);
  handles.LetGo(reach);
}
