#include "script/ScriptReachability.h"

#include <utility>

#include "script/ScriptHandles.h"
#include "script/ScriptOwnedObjects.h"
#include "script/ScriptReferences.h"

CScriptReachability::CScriptReachability(AngelScript::asIScriptEngine* engine,
                                         std::vector<AngelScript::asIScriptContext*> contexts,
                                         std::function<std::vector<const void*>()> roots)
    : m_pEngine(engine), m_Contexts(std::move(contexts)), m_Roots(std::move(roots)) {}

std::vector<const void*> CScriptReachability::Roots() const {
  return m_Roots ? m_Roots() : std::vector<const void*>();
}

unsigned long long CScriptReachability::Additions() {
  return CScriptHandles::Instance().Additions() + CScriptOwnedObjects::Instance().Additions() +
         CScriptReferences::Instance().Additions();
}

const CScriptReach& CScriptReachability::Reach() {
  if (!m_bReachKnown) {
    // The ways to what is kept are noted, for the runs' ends to come.
    std::vector<CScriptReach::Range> kept;
    CScriptHandles::Instance().ListKept(kept);
    CScriptOwnedObjects::Instance().ListKept(kept);
    CScriptReferences::Instance().ListKept(kept);
    m_ddwAdditionsAtReach = Additions();
    m_Reach = CScriptReach::Gather(m_pEngine, m_Contexts, Roots(), std::move(kept));
    m_bReachKnown = true;
    ++m_ddwWalks;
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
  // Nothing new was kept, and everything kept is still named where it was: nothing can go.
  if (m_bSettled && Additions() == m_ddwAdditionsSettled &&
      m_Settled.WatchedStillNamed(m_pEngine, Roots()))
    return;
  const CScriptReach& reach = Reach();
  // What the owned objects free may be kept in turn, while a script names a part of it.
  owned.LetGo(reach);
  references.LetGo(reach);
  // A block kept from the run was not watched (most go at once): the next run's end walks
  // again, and watches it.
  m_bSettled = !handles.LetGo(reach);
  m_Settled = reach.Watched();
  m_ddwAdditionsSettled = m_ddwAdditionsAtReach;
}
