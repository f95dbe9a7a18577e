#pragma once
// A number property a node reads again every frame, so that scripts can change it: its text is
// read through the one number reader, and so named when it is no clean number, only when it
// changed since the last frame. A value set from code is taken as it is.
#include <tinyxml.h>

#include <optional>
#include <string>

#include "framework/Properties.h"

class geCFrameNumberProperty {
 public:
  geCFrameNumberProperty(const char* szName, double dDefault) : m_szName(szName), m_dDefault(dDefault) {}

  // The property's number; `dDefault` when it is not set or holds no number.
  double Read(const geCProperties& properties, const TiXmlElement* pElement);

 private:
  const char* m_szName;
  double m_dDefault;
  std::optional<std::string> m_strText;  // the text last read, if it was one
  double m_dValue = 0.0;                 // and the number taken from it
};
