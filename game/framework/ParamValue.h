#pragma once
// Values a node's XML gives as numbers. A text that goes on past its number, or holds none, is
// read all the same, so what is taken instead is said once with the file and line it stands at.
#include <tinyxml.h>

#include "framework/Properties.h"

// The last <Param> of `pElement` that gives `szName` (the one whose value the node keeps), or
// `pElement` itself when none does; null for a null element.
const TiXmlElement* geParamGiving(const TiXmlElement* pElement, const char* szName);
// The number `szText` holds: a text that goes on past a number is read as that number, one that
// begins with none (or one too large to hold) as `dDefault`; both are warned of at `pWhere`.
double geReadNumberText(const TiXmlNode* pWhere, const char* szName, const char* szText,
                        double dDefault);
// The node's property `szName` read as a number, warned of at the <Param> of `pElement` that gave
// it; `dDefault` when the property holds no value.
double geReadNumberProperty(const geCProperties& properties, const TiXmlElement* pElement,
                            const char* szName, double dDefault);
// The same for a whole number: a fraction is cut off, and a number beyond what an int holds is
// taken as the nearest one it does.
int geReadIntText(const TiXmlNode* pWhere, const char* szName, const char* szText, int nDefault);
// The element's attribute `szName` as a whole number; `nDefault` when the element or the attribute
// is absent.
int geReadIntAttribute(const TiXmlElement* pElement, const char* szName, int nDefault);
int geReadIntProperty(const geCProperties& properties, const TiXmlElement* pElement,
                      const char* szName, int nDefault);
float geReadFloatProperty(const geCProperties& properties, const TiXmlElement* pElement,
                          const char* szName, float fDefault);
