#include "framework/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// Whether the number that ended at `pEnd` started after `szText` and only spaces follow it.
bool EndsTheText(const char* szText, const char* pEnd) {
  if (pEnd == szText) return false;
  while (std::isspace(static_cast<unsigned char>(*pEnd))) ++pEnd;
  return *pEnd == '\0';
}

}  // namespace

bool geReadWholeNumber(const char* szText, long& nValue) {
  if (!szText) return false;
  char* pEnd = nullptr;
  errno = 0;
  const long nRead = std::strtol(szText, &pEnd, 10);
  if (errno == ERANGE || !EndsTheText(szText, pEnd)) return false;
  nValue = nRead;
  return true;
}

bool geIsNumber(const char* szText) {
  if (!szText) return false;
  char* pEnd = nullptr;
  std::strtod(szText, &pEnd);
  return EndsTheText(szText, pEnd);
}
