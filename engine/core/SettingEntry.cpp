/*
 * Holds one setting's name and typed value in fixed buffers, with a key lock under which the
 * setters return without change. Each getter answers only for the type last set, and GetNumber
 * alone converts a float. The previous and next pointers are only stored here, for the owning list
 * to link and walk.
 */
#include "core/SettingEntry.h"

#include <climits>
#include <cmath>
#include <cstring>

CSettingEntry::CSettingEntry(const char* name) { CopyText(m_name, name); }

int CSettingEntry::CopyText(char* field, const char* text) {
  // A null text stores an empty string, and strnlen stops at kMaxText, so a 300-character text
  // keeps and returns 255.
  size_t length = text ? strnlen(text, kMaxText) : 0;
  if (length) std::memcpy(field, text, length);
  field[length] = '\0';
  return static_cast<int>(length);
}

void CSettingEntry::SetInt(int value) {
  if (m_locked) return;
  m_integer = value;
  m_type = kInteger;
}

void CSettingEntry::SetFloat(float value) {
  if (m_locked) return;
  m_float = value;
  m_type = kFloat;
}

int CSettingEntry::SetString(const char* text) {
  if (m_locked) return 0;
  // The type becomes kString before the copy, so a null text still leaves an empty string of type
  // kString.
  m_type = kString;
  return CopyText(m_string, text);
}

int CSettingEntry::GetNumber() {
  if (m_type == kInteger) return m_integer;
  if (m_type != kFloat || std::isnan(m_float)) return 0;
  // Compared as doubles: INT_MAX itself is no float.
  const double whole = std::trunc(static_cast<double>(m_float));
  // For example, a float of 3e9 truncates to 3000000000 and gives INT_MAX, while -2.7 truncates to
  // -2.
  if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(whole);
}

int CSettingEntry::GetType() { return m_type; }
int CSettingEntry::GetInt() { return m_type == kInteger ? m_integer : 0; }
float CSettingEntry::GetFloat() { return m_type == kFloat ? m_float : 0.0f; }
const char* CSettingEntry::GetString() { return m_type == kString ? m_string : nullptr; }

int CSettingEntry::Lock(unsigned key) {
  if (m_locked) return 0;
  m_lockKey = key;
  m_locked = 1;
  return 1;
}

int CSettingEntry::Unlock(unsigned key) {
  if (!m_locked) return 1;
  if (key != m_lockKey) return 0;
  m_lockKey = 0;
  m_locked = 0;
  return 1;
}

const char* CSettingEntry::GetName() { return m_name; }
CSettingEntry* CSettingEntry::GetNext() { return m_next; }
void CSettingEntry::SetNext(CSettingEntry* entry) { m_next = entry; }
CSettingEntry* CSettingEntry::GetPrevious() { return m_previous; }
void CSettingEntry::SetPrevious(CSettingEntry* entry) { m_previous = entry; }
