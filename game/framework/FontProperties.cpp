/*
 * Small property helpers shared by the textured fonts: whether a value is set, and whether a flag
 * reads as exactly 1.
 */
#include "framework/FontProperties.h"

#include "framework/ParamValue.h"

bool geHasFontProperty(const geCProperties& properties, const char* szName) {
  return properties.Get(szName).GetType() != geCVariant::TYPE_EMPTY;
}

bool geReadFontFlag(const geCProperties& properties, const TiXmlElement* pElement,
                    const char* szName) {
  return geReadIntProperty(properties, pElement, szName, 0) == 1;
}
