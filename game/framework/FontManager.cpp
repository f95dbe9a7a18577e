/*
 * Holds every font by reference pointer in a map keyed by ids that rise from 0. Fonts can be
 * looked up by id, by name in any letter case, or as the first font that draws its own texts.
 */
#include "framework/FontManager.h"

#include <strings.h>

DWORD g_dwDefaultFontID = 0;

// Clearing the map drops the references the manager holds.
geCFontManager::~geCFontManager() { m_mapFonts.clear(); }

DWORD geCFontManager::AddFont(geCTexturedFont* pFont) {
  // Ids are never reused: after three fonts the next one gets 3, whatever was looked up in
  // between.
  const DWORD dwID = m_dwNextID++;
  m_mapFonts[dwID] = pFont;
  return dwID;
}

geCTexturedFont* geCFontManager::GetFont(DWORD dwID) {
  const auto found = m_mapFonts.find(dwID);
  return found != m_mapFonts.end() ? found->second.Get() : nullptr;
}

geCTexturedFont* geCFontManager::GetFontByName(const char* szName) {
  if (!szName) return nullptr;
  for (auto& [dwID, pFont] : m_mapFonts)
    if (pFont && strcasecmp(pFont->GetName(), szName) == 0) return pFont.Get();
  return nullptr;
}

// Prefers the asked font when it has a sprite, then falls back to the lowest id with one. With
// none, it returns the asked font, or null for an unknown id.
geCTexturedFont* geCFontManager::GetDrawingFont(DWORD dwID) {
  geCTexturedFont* pFont = GetFont(dwID);
  if (pFont && pFont->GetSprite()) return pFont;
  for (auto& [dwOtherID, pOther] : m_mapFonts)
    if (pOther && pOther->GetSprite()) return pOther.Get();
  return pFont;
}
