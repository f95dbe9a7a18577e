/*
 * Moves a link between its old and new targets' naming chains; a cut also clears the link's word
 * and forces the holder's update guard.
 */
#include "scene/WorldObjectLink.h"

#include "scene/WorldObject.h"

void CWorldObjectLink::Set(CWorldObject* target) {
  if (target == m_pTarget) return;
  if (m_pTarget != nullptr) m_pTarget->ForgetNamingLink(this);
  m_pTarget = target;
  if (m_pTarget != nullptr) m_pTarget->AddNamingLink(this);
}

void CWorldObjectLink::Cut() {
  Set(nullptr);
  if (m_pLinkWord != nullptr) *m_pLinkWord = 0;
  m_pHolder->GetGuard()->Force();
}
