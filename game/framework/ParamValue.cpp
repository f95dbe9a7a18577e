/*
 * Reads numeric XML values in three steps: a strict parse, then the number the text begins with,
 * then the default, with a warning at the XML node for the last two. Property readers first look
 * at the bag's variant type, and integer readers clamp the double into int range.
 */
#include "framework/ParamValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "framework/NumberText.h"
#include "framework/XmlDocument.h"

namespace {

// Clamps before the cast, because converting a double outside int's range is undefined; 3e10
// becomes 2147483647, and -7.9 truncates to -7.
int WholePart(double dValue) {
  constexpr double dLowest = std::numeric_limits<int>::min();
  constexpr double dHighest = std::numeric_limits<int>::max();
  return static_cast<int>(dValue < dLowest ? dLowest : dValue > dHighest ? dHighest : dValue);
}

}  // namespace

const TiXmlElement* geParamGiving(const TiXmlElement* pElement, const char* szName) {
  if (!pElement) return nullptr;
  const TiXmlElement* pGiving = pElement;
  // Each Param carrying the attribute replaces the previous one, so the last wins; the element
  // itself is kept when none carries it.
  for (const TiXmlElement* pParam = pElement->FirstChildElement("Param"); pParam;
       pParam = pParam->NextSiblingElement("Param"))
    if (pParam->Attribute(szName)) pGiving = pParam;
  return pGiving;
}

double geReadNumberText(const TiXmlNode* pWhere, const char* szName, const char* szText,
                        double dDefault) {
  if (!szText) szText = "";
  // Infinity, or a number past what a double holds, is no size or count anything can use.
  if (const double dValue = std::strtod(szText, nullptr); geIsNumber(szText) && std::isfinite(dValue))
    return dValue;
  // "12px" becomes "12", read as 12 with a warning; "1e999" passes geIsNumber but is infinite both
  // times, so it falls to the default with the "no number" warning.
  const std::string strNumber = geLeadingNumber(szText);
  if (const double dValue = std::strtod(strNumber.c_str(), nullptr);
      !strNumber.empty() && std::isfinite(dValue)) {
    geWarnAboutXml(pWhere, "%s=\"%s\" is read as %s: what follows the number is left out", szName,
                   szText, strNumber.c_str());
    return dValue;
  }
  geWarnAboutXml(pWhere, "%s=\"%s\" is no number, so it counts as %g", szName, szText, dDefault);
  return dDefault;
}

double geReadNumberProperty(const geCProperties& properties, const TiXmlElement* pElement,
                            const char* szName, double dDefault) {
  geCVariant value = properties.Get(szName);
  // An unset property gives the default silently; only text is checked and warned about.
  if (value.GetType() == geCVariant::TYPE_EMPTY) return dDefault;
  // A value set from code rather than text is a number already.
  if (value.GetType() != geCVariant::TYPE_STRING) return value.AsDouble();
  return geReadNumberText(geParamGiving(pElement, szName), szName, value.AsString().c_str(),
                          dDefault);
}

int geReadIntText(const TiXmlNode* pWhere, const char* szName, const char* szText, int nDefault) {
  // The int default travels as a double and back through WholePart unchanged.
  return WholePart(geReadNumberText(pWhere, szName, szText, nDefault));
}

int geReadIntAttribute(const TiXmlElement* pElement, const char* szName, int nDefault) {
  const char* szValue = pElement ? pElement->Attribute(szName) : nullptr;
  // A missing attribute gives the default with no warning; only a present one is parsed and
  // checked.
  return szValue ? geReadIntText(pElement, szName, szValue, nDefault) : nDefault;
}

int geReadIntProperty(const geCProperties& properties, const TiXmlElement* pElement,
                      const char* szName, int nDefault) {
  return WholePart(geReadNumberProperty(properties, pElement, szName, nDefault));
}

float geReadFloatProperty(const geCProperties& properties, const TiXmlElement* pElement,
                          const char* szName, float fDefault) {
  return static_cast<float>(geReadNumberProperty(properties, pElement, szName, fDefault));
}
