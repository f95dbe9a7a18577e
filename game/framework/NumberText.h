#pragma once
// What a text written in an XML file holds as a number, for the checks that tell the user when a
// value is read other than as it was meant: the conversions themselves read any text.
#include <string>

// True when `szText` is a whole decimal number and nothing else (spaces around it allowed);
// `nValue` then holds it.
bool geReadWholeNumber(const char* szText, long& nValue);
// True when `szText` is a number, whole or with a point or an exponent, and nothing else.
bool geIsNumber(const char* szText);
// The decimal number `szText` begins with (after blanks: a sign, digits with a point and an
// exponent or not), as it is written; empty when it begins with none. The conversions read a
// text that goes on past such a number as that number.
std::string geLeadingNumber(const char* szText);
