#include "framework/FontProperties.h"

#include "framework/ParamValue.h"

bool geHasFontProperty(const geCProperties& properties, const char* szName) {
  return properties.Get(szName).GetType() != geCVariant::TYPE_EMPTY;
}

float geReadFontScale(const geCProperties& properties, const TiXmlElement* pElement,
                      const char* szName, float fDefault) {
  return static_cast<float>(geReadNumberProperty(properties, pElement, szName, fDefault));
}

bool geReadFontFlag(const geCProperties& properties, const TiXmlElement* pElement,
                    const char* szName) {
  return static_cast<int>(geReadNumberProperty(properties, pElement, szName, 0.0)) == 1;
}
