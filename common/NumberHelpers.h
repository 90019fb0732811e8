#pragma once
#include <string>

// Digits of an unsigned decimal text: value*10 + (c - '0') for every character, with no check
// (a non-digit adds its offset from '0': "12a" gives 169). Wraps instead of overflowing.
int ParseDecimal(const char* text);

std::string IntToString(int value);
// Fixed notation with six decimals, whatever the locale: 16.5 gives "16.500000".
std::string DoubleToString(double value);
std::string FloatToString(float value);

// Dotted numeric versions compared component by component up to the first difference or the
// end of the shorter one: "1.2.10" is newer than "1.2.9"; "1.2" is not newer than "1.2.1".
bool IsVersionNewer(std::string first, std::string second);
