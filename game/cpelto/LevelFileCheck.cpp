/*
 * Walks a level's XML tree and warns about each element the table does not list and each attribute
 * its entry does not name, with Param taking any attribute. An unknown element is reported once,
 * and its children are not visited.
 */
#include "cpelto/LevelFileCheck.h"

#include <tinyxml.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "framework/XmlDocument.h"

namespace {

// One table row: an element name, the attributes read of it, and whether any attribute at all is
// accepted.
struct ElementReading {
  const char* szElement;
  std::initializer_list<const char*> attributes;
  bool bAnyAttribute = false;
};

// Kept to what the level, its nodes and their renderable and widget parts read.
const ElementReading kLevelElements[] = {
    {"Node", {"Type", "Name", "NotCreateAutomaticly"}},
    {"Param", {}, true},
    {"map", {"file", "collides", "Width", "Height", "GenerationHeight"}},
    {"element_types", {"id", "file"}},
    {"AddMusic", {"File", "Name", "Loop"}},
    {"Animation", {"Id", "Start", "End", "animation_type", "Active"}},
    {"SetVisibilityForAll", {"Cameras", "Rays", "Collisions"}},
    {"SetVisibility", {"MeshName", "Cameras", "Rays", "Collisions"}},
    {"Events", {}},
    {"GoIn", {"AnimationId"}},
    {"GoOut", {"AnimationId"}},
    {"MouseOver", {"AnimationId"}},
    {"Enabled", {"AnimationId"}},
    {"Clicked", {"AnimationId"}},
};

// Exact, case-sensitive match; returns null for an element the table lacks.
const ElementReading* FindReading(const char* szElement) {
  for (const ElementReading& reading : kLevelElements)
    if (std::strcmp(reading.szElement, szElement) == 0) return &reading;
  return nullptr;
}

std::string ElementNames() {
  return geJoinNames(kLevelElements, [](const ElementReading& reading) {
    return "<" + std::string(reading.szElement) + ">";
  });
}

// A listed name always passes; an unlisted one passes only for an entry, such as Param, that
// accepts any attribute.
bool Reads(const ElementReading& reading, const char* szAttribute) {
  for (const char* szName : reading.attributes)
    if (std::strcmp(szName, szAttribute) == 0) return true;
  return reading.bAnyAttribute;
}

void CheckElement(const TiXmlElement* pElement) {
  const ElementReading* pReading = FindReading(pElement->Value());
  if (!pReading) {
    geWarnAboutXml(pElement,
                   "<%s> is not read, so it is left out with all it holds (a level reads %s)",
                   pElement->Value(), ElementNames().c_str());
    return;
  }
  // Joined once per element, not once per warning.
  const std::string strAttributes =
      geJoinNames(pReading->attributes, [](const char* szName) { return szName; });
  for (const TiXmlAttribute* pAttribute = pElement->FirstAttribute(); pAttribute;
       pAttribute = pAttribute->Next())
    if (!Reads(*pReading, pAttribute->Name()))
      geWarnAboutXml(pElement, "<%s> has no attribute %s, so it is left out (it reads %s)",
                     pElement->Value(), pAttribute->Name(),
                     strAttributes.empty() ? "none" : strAttributes.c_str());
  // Children are checked only under a known element, at any depth.
  for (const TiXmlElement* pChild = pElement->FirstChildElement(); pChild;
       pChild = pChild->NextSiblingElement())
    CheckElement(pChild);
}

}  // namespace

// A missing root checks nothing.
void CheckLevelFile(const TiXmlElement* pLevel) {
  if (pLevel) CheckElement(pLevel);
}
