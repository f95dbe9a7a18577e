#pragma once
// Property reads both textured fonts make.
#include <windef.h>

#include <tinyxml.h>

#include "framework/Properties.h"

// The clear flags the fonts draw their queue with.
inline constexpr DWORD kFontClearFlags = 2;

// Whether the property holds a value.
bool geHasFontProperty(const geCProperties& properties, const char* szName);
// A scale property of the font configured from `pElement`, read as a number and kept as a float,
// or the default when it is not set or holds no number (a scale of 0 would hide every glyph).
float geReadFontScale(const geCProperties& properties, const TiXmlElement* pElement,
                      const char* szName, float fDefault);
// Whether a flag property of the font reads as 1.
bool geReadFontFlag(const geCProperties& properties, const TiXmlElement* pElement,
                    const char* szName);
