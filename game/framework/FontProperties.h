#pragma once
// Property reads both textured fonts make.
#include <windef.h>

#include <tinyxml.h>

#include "framework/Properties.h"

// The clear flags the fonts draw their queue with.
inline constexpr DWORD kFontClearFlags = 2;

// Whether the property holds a value.
bool geHasFontProperty(const geCProperties& properties, const char* szName);
// Whether a flag property of the font reads as 1.
bool geReadFontFlag(const geCProperties& properties, const TiXmlElement* pElement,
                    const char* szName);
