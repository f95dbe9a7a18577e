/*
 * Tells whether text is a number by parsing it with strtol or strtod and then requiring that only
 * spaces remain, or by scanning a leading decimal number by hand. EndsTheText rejects both an
 * empty parse and any trailing text other than spaces.
 */
#include "framework/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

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
  // errno is cleared because strtol sets it only on overflow; "99999999999999999999" gives ERANGE
  // and is refused.
  errno = 0;
  const long nRead = std::strtol(szText, &pEnd, 10);
  if (errno == ERANGE || !EndsTheText(szText, pEnd)) return false;
  nValue = nRead;
  return true;
}

bool geIsNumber(const char* szText) {
  if (!szText) return false;
  char* pEnd = nullptr;
  // strtod also accepts forms such as "inf", "nan" and hexadecimal, so those count as numbers
  // here.
  std::strtod(szText, &pEnd);
  return EndsTheText(szText, pEnd);
}

std::string geLeadingNumber(const char* szText) {
  if (!szText) return "";
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (std::isspace(static_cast<unsigned char>(*szText))) ++szText;
  const char* p = szText + (*szText == '+' || *szText == '-');
  const char* pDigits = p;
  while (isDigit(*p)) ++p;
  bool bDigits = p > pDigits;
  if (*p == '.') {
    const char* pFraction = p + 1;
    while (isDigit(*pFraction)) ++pFraction;
    // A point counts only next to a digit: "5." and ".5" are kept, a lone "." or "-." gives an
    // empty string.
    if (bDigits || pFraction > p + 1) p = pFraction, bDigits = true;
  }
  if (!bDigits) return "";
  if (*p == 'e' || *p == 'E') {
    const char* pExponent = p + 1 + (p[1] == '+' || p[1] == '-');
    const char* pExponentEnd = pExponent;
    while (isDigit(*pExponentEnd)) ++pExponentEnd;
    // An exponent without digits is left off: "2e" gives "2", while "2e-3" is kept whole.
    if (pExponentEnd > pExponent) p = pExponentEnd;
  }
  return std::string(szText, p);
}
