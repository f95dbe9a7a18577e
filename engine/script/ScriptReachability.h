#pragma once
// One script engine's scripts as the registries of what scripts hold (CScriptHandles,
// CScriptOwnedObjects, CScriptReferences) see them: whether a script runs now, and what scripts
// can still name (CScriptReach), gathered when first asked after a run. When the outermost run
// ends, what the registries keep that no script names any more goes: what they keep is bounded
// by what scripts hold, not by what they ever saw.
//
// Walking all script memory at the end of every run would cost as much as the scripts hold.
// After a walk everything kept is named, and the walk noted where; until the registries take
// something new, a run's end only looks whether each is still named there (held by a script
// object only the collector holds: whether that object still lives and holds it), and walks when
// one is not.
#include <angelscript.h>

#include <functional>
#include <vector>

#include "script/ScriptReach.h"

class CScriptReachability {
 public:
  // `contexts` are the host's own (a suspended one's variables count); `roots` gives what the
  // host hands back to scripts on its own (the parent objects).
  CScriptReachability(AngelScript::asIScriptEngine* engine,
                      std::vector<AngelScript::asIScriptContext*> contexts,
                      std::function<std::vector<const void*>()> roots = {});
  CScriptReachability(const CScriptReachability&) = delete;
  CScriptReachability& operator=(const CScriptReachability&) = delete;

  bool IsRunning() const { return m_dwRuns != 0; }
  // What scripts name now, gathered anew after each run; asked only while none runs.
  const CScriptReach& Reach();

  // Marks a script run for its scope, or anything else that runs script code (building a module
  // sets its globals). The outermost one's end lets go of what no script names.
  class RunScope {
   public:
    explicit RunScope(CScriptReachability& reachability);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

   private:
    CScriptReachability& m_reachability;
  };

  // The registries let go of what no script names; nothing while a script runs.
  void LetGoUnreached();

  // How many times all script memory was walked: a diagnostic of what the runs' ends cost.
  unsigned long long Walks() const { return m_ddwWalks; }

 private:
  std::vector<const void*> Roots() const;
  // What the registries took so far, all together.
  static unsigned long long Additions();

  AngelScript::asIScriptEngine* m_pEngine;
  std::vector<AngelScript::asIScriptContext*> m_Contexts;
  std::function<std::vector<const void*>()> m_Roots;
  unsigned m_dwRuns = 0;
  bool m_bReachKnown = false;
  CScriptReach m_Reach;
  unsigned long long m_ddwAdditionsAtReach = 0;  // when m_Reach was gathered
  // The ways to what the last letting go left kept, and what the registries had taken then;
  // none before the first.
  CScriptReach m_Settled;
  unsigned long long m_ddwAdditionsSettled = 0;
  bool m_bSettled = false;
  unsigned long long m_ddwWalks = 0;
};
