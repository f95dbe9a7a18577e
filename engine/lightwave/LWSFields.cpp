/*
 * Takes single scene lines apart in place. Fields are stepped over one blank at a time. Paths and
 * item names are cut out of their line, text is lower-cased, and decimal numbers are read with
 * clamping to the int range.
 */
#include "lightwave/LWSFields.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* NextField(const char* from) {
  while (*from != '\0' && *from != ' ') ++from;
  return from;
}

void LowerCase(char* text) {
  for (; *text != '\0'; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

// Skips leading blanks and tabs and one opening quote, then drops the trailing line end and blanks
// and one closing quote. For example, '  "a b.tga"\r\n' gives 'a b.tga'. It writes a terminator
// into `text`, so the text must be writable.
char* PathField(char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '"') ++text;
  size_t length = std::strlen(text);
  while (length > 0 && std::strchr("\r\n\t ", text[length - 1]) != nullptr) --length;
  if (length > 0 && text[length - 1] == '"') --length;
  text[length] = '\0';
  return text;
}

const char* ItemName(const char* line, std::size_t& length) {
  const char* blank = std::strchr(line, ' ');
  const char* name = blank != nullptr ? blank + 1 : line + std::strlen(line);
  length = std::strlen(name);
  while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == '\r')) --length;
  return name;
}

bool IsField(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return *text != '\0' && *text != '\n' && *text != '\r';
}

// strnlen stops at `column`, so a line shorter than that gives its own terminator.
const char* Column(const char* line, UINT column) { return line + strnlen(line, column); }

// Once no blank remains, m_from stays on the terminator, so later calls keep giving an empty field
// that reads as 0. A line's last field still carries its line end, which the number readers stop
// at.
const char* LWSFields::Next() {
  const char* blank = NextField(m_from);
  if (*blank == '\0') {
    m_from = blank;
    return blank;
  }
  m_from = blank + 1;
  return m_from;
}

// strtol already holds a value to the long range; where long is wider than int, "5000000000" is
// held here to INT_MAX.
int LWSFields::ReadInt(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float LWSFields::ReadFloat(const char* text) { return std::strtof(text, nullptr); }
