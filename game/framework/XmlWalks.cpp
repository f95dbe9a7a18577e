#include "framework/XmlWalks.h"

#include <tinyxml.h>

#include <algorithm>

std::vector<const TiXmlElement*> geCXmlWalks::s_vWalked;
std::vector<TiXmlElement*> geCXmlWalks::s_vWaiting;
std::vector<const TiXmlElement*> geCXmlWalks::s_vGiven;

geCXmlWalks::Scope::Scope(const TiXmlElement* pElement) { s_vWalked.push_back(pElement); }

geCXmlWalks::Scope::~Scope() {
  s_vWalked.pop_back();
  if (!s_vWalked.empty()) return;
  // Only compared while the walks last, since the deletions wait until then.
  s_vGiven.clear();
  // In the order they were asked for: an element taken out after one above it was is no longer
  // reached by its node, so none of these lies inside one deleted before it.
  std::vector<TiXmlElement*> vWaiting;
  vWaiting.swap(s_vWaiting);
  for (TiXmlElement* pElement : vWaiting) DeleteNow(pElement);
}

void geCXmlWalks::Delete(TiXmlElement* pElement) {
  if (!pElement) return;
  if (IsWalked(pElement))
    s_vWaiting.push_back(pElement);
  else
    DeleteNow(pElement);
}

void geCXmlWalks::NoteNodeGiven(const TiXmlElement* pElement) {
  if (pElement && !s_vWalked.empty()) s_vGiven.push_back(pElement);
}

bool geCXmlWalks::HasNode(const TiXmlElement* pElement) {
  return std::find(s_vGiven.begin(), s_vGiven.end(), pElement) != s_vGiven.end();
}

bool geCXmlWalks::IsWalked(const TiXmlElement* pElement) {
  return std::any_of(s_vWalked.begin(), s_vWalked.end(), [pElement](const TiXmlNode* pWalked) {
    for (const TiXmlNode* pAt = pWalked; pAt; pAt = pAt->Parent())
      if (pAt == pElement) return true;
    return false;
  });
}

void geCXmlWalks::DeleteNow(TiXmlElement* pElement) {
  if (TiXmlNode* pParent = pElement->Parent()) pParent->RemoveChild(pElement);
}
