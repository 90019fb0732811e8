#pragma once
// The one time text of the system, "YYYY-MM-DD hh:mm:ss" in local time, both ways.
#include <windows.h>

#include <string>

// Writes the local time of a 64-bit time value into buffer (at least 20 bytes) and returns
// buffer; a time the run time cannot show (before 1970 or after the year 3000) gives an
// empty text. Null buffer: returns null.
char* FormatDateTime(long long time, char* buffer);
// The same text as a string.
std::string DateTimeText(long long time);

// The time value of "Y-M-D h:m:s" (local time; fields out of range are normalised); 0 for a
// null or empty text or when any of the six numbers is missing; -1 when not representable.
long long ParseDateTime(const char* text);

// The fields of a "Y-M-D h:m:s" text as they stand (not normalised); false when any of the six
// numbers is missing.
bool SystemTimeOfText(const char* text, SYSTEMTIME& out);
