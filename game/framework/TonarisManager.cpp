/*
 * Holds every loaded sound-server stream in one of two global maps, keyed by an id taken from
 * g_dwTonarisCounter. LoadStream creates the entries. RemoveStream and the destructor release
 * streams and erase them. FindStream and FindStreamByName only look streams up, and the caller
 * must not release what they return.
 */
#include "framework/TonarisManager.h"

#include "TonarisInterface.h"
#include "ZKDXInterface.h"
#include "framework/EngineGlobals.h"
#include "framework/Logger.h"

std::map<DWORD, TonarisStream*> g_mapTonarisMusic;
std::map<DWORD, TonarisStream*> g_mapTonarisSounds;
DWORD g_dwTonarisCounter = 0;
int g_nMusicVolume = 100;
int g_nSoundVolume = 100;

namespace {

// Null while the engine global is unset, so every caller checks before use.
TonarisInterface* SoundServer() { return g_pZeKorb ? g_pZeKorb->GetTonarisInterface() : nullptr; }

// Returns whether the id was in this table, so that RemoveStream knows whether to try the other
// one.
bool ReleaseFrom(std::map<DWORD, TonarisStream*>& table, DWORD dwID) {
  const auto found = table.find(dwID);
  if (found == table.end()) return false;
  // A null entry is erased without a release.
  if (found->second) found->second->Release();
  table.erase(found);
  return true;
}

void ReleaseAll(std::map<DWORD, TonarisStream*>& table) {
  for (auto& [id, pStream] : table)
    if (pStream) pStream->Release();
  table.clear();
}

}  // namespace

geCTonarisManager::geCTonarisManager() {
  g_mapTonarisMusic.clear();
  g_mapTonarisSounds.clear();
}

geCTonarisManager::~geCTonarisManager() {
  ReleaseAll(g_mapTonarisMusic);
  ReleaseAll(g_mapTonarisSounds);
}

size_t geCTonarisManager::GetClassSize() const { return sizeof(geCTonarisManager); }

DWORD geCTonarisManager::LoadStream(const char* szFile, DWORD dwFlags, DWORD dwKind) {
  TonarisInterface* pServer = SoundServer();
  if (!pServer) {
    g_GameLogger.Log("ERROR: can't get TonarisInterface from ZeKorb\n");
    return 0;
  }
  TonarisStream* pStream = nullptr;
  // Success is judged by whether the out pointer was set, not by any result the server returns.
  pServer->LoadStream(szFile, &pStream, dwFlags);
  if (!pStream) return 0;
  // Pre-incremented, so the first stream gets id 1 and 0 stays free to signal failure.
  const DWORD dwID = ++g_dwTonarisCounter;
  // For example, a dwKind of 2, or of 0, both put the stream in the sounds table.
  const bool bMusic = dwKind == kTonarisKindMusic;
  (bMusic ? g_mapTonarisMusic : g_mapTonarisSounds)[dwID] = pStream;
  pStream->SetVolume(bMusic ? g_nMusicVolume : g_nSoundVolume);
  return dwID;
}

DWORD geCTonarisManager::LoadNamedStream(const char* szFile, const char* szName, DWORD dwFlags,
                                         DWORD dwKind, geCLogger& logger,
                                         const std::string& strAskedAt) {
  const DWORD dwID = LoadStream(szFile, dwFlags, dwKind);
  if (dwID) {
    logger.Log("- Loaded sound/tonaris '%s' as '%s'\n", szFile, szName);
    return dwID;
  }
  const std::string strAsker = strAskedAt.empty() ? "" : "; " + strAskedAt + " asks for it";
  // Without a server the line before says why; otherwise only the server's own log does.
  logger.Log("ERROR: can't load sound/tonaris '%s' as '%s', so it plays nothing%s%s\n", szFile,
             szName, SoundServer() ? " (TonarisDebug.txt says why)" : "", strAsker.c_str());
  return 0;
}

void geCTonarisManager::RemoveStream(DWORD dwID) {
  // Ids are unique across both tables, so at most one of the two releases finds the id.
  if (!ReleaseFrom(g_mapTonarisSounds, dwID)) ReleaseFrom(g_mapTonarisMusic, dwID);
}

TonarisStream* geCTonarisManager::FindStream(DWORD dwID) {
  for (const auto* pTable : {&g_mapTonarisMusic, &g_mapTonarisSounds}) {
    const auto found = pTable->find(dwID);
    if (found != pTable->end()) return found->second;
  }
  return nullptr;
}

TonarisStream* geCTonarisManager::FindStreamByName(const std::map<std::string, DWORD>& mapNames,
                                                   const char* szName) {
  // A null name is looked up, and logged, as the empty string.
  const auto found = mapNames.find(szName ? szName : "");
  if (found == mapNames.end()) {
    g_GameLogger.Log("WARNING: Not fount '%s'\n", szName ? szName : "");
    return nullptr;
  }
  return FindStream(found->second);
}
