/*
 * Re-reads a number property every frame but only re-parses its text when the text changes, so a
 * bad value is reported once and not on every frame.
 */
#include "framework/FrameNumberProperty.h"

#include "framework/ParamValue.h"

double geCFrameNumberProperty::Read(const geCProperties& properties, const TiXmlElement* pElement) {
  geCVariant value = properties.Get(m_szName);
  const bool bText = value.GetType() == geCVariant::TYPE_STRING;
  // Unchanged text returns the cached number. A non-text value is read through
  // geReadNumberProperty every time.
  if (bText && m_strText == value.AsString()) return m_dValue;
  m_dValue = geReadNumberProperty(properties, pElement, m_szName, m_dDefault);
  m_strText.reset();
  if (bText) m_strText = value.AsString();
  return m_dValue;
}
