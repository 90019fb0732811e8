#pragma once
// The Microsoft run-time names the project uses and glibc lacks, for 2-byte wchar_t.
// glibc's own wide functions (wcslen, wcscpy, swprintf, wcstol, ...) assume a 4-byte wchar_t
// and must never be called: use these, CString, or the platform:: helpers at the bottom.
// Formatting functions follow platform/Format.h (%I64d, %ld as 32-bit, %S for the other width).
// _fsopen and fopen_s take Windows paths (".\\log\\a.txt", "C:\\...") in the ANSI code page.
#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>

#ifndef _countof
#define _countof(array) (sizeof(array) / sizeof((array)[0]))
#endif
#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
#ifndef _SH_DENYNO
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#endif

typedef int errno_t;
// glibc declares __time64_t only where time_t is 32-bit; here time_t is already 64-bit.
typedef long long __time64_t;

// Times: seconds since 1970 UTC. _localtime64 accepts 0 .. 3000-12-31 23:59:59 UTC and gives
// null outside (as the Microsoft run time); its result lives in per-thread storage.
__time64_t _time64(__time64_t* out);
struct tm* _localtime64(const __time64_t* time);
errno_t _localtime64_s(struct tm* out, const __time64_t* time);
// -1 when the local time cannot be represented (before 1970 or after the year 3000).
__time64_t _mktime64(struct tm* local);

FILE* _fsopen(const char* path, const char* mode, int shareFlag);
errno_t fopen_s(FILE** file, const char* path, const char* mode);

// Formatting into a buffer of size characters. On overflow the buffer holds an empty text and
// -1 is returned (the Microsoft run time would end the program).
int sprintf_s(char* buffer, size_t size, const char* format, ...);
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...);
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
// Writes at most count characters (or as many as fit with _TRUNCATE), always terminated;
// -1 when the text was cut.
int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...);
int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args);

int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
long long _wtoi64(const wchar_t* text);
double _wtof(const wchar_t* text);
long long _atoi64(const char* text);
char* _i64toa(long long value, char* buffer, int radix);
errno_t _itoa_s(int value, char* buffer, size_t size, int radix);

// Copies: 0 on success; EINVAL/ERANGE (destination emptied) when the text does not fit.
// strncpy_s/wcsncpy_s with count _TRUNCATE copy what fits and return STRUNCATE when cut.
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count);
errno_t strcat_s(char* dest, size_t size, const char* src);
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src);
errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count);
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src);

// Case-insensitive ordinal comparisons (ASCII letters fold, as in the "C" locale).
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);

template <size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsprintf_s(buffer, N, format, args);
    va_end(args);
    return n;
}
template <size_t N>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswprintf_s(buffer, N, format, args);
    va_end(args);
    return n;
}
template <size_t N>
int _snprintf_s(char (&buffer)[N], size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf_s(buffer, N, count, format, args);
    va_end(args);
    return n;
}
template <size_t N>
errno_t strcpy_s(char (&dest)[N], const char* src) { return strcpy_s(dest, N, src); }
template <size_t N>
errno_t strncpy_s(char (&dest)[N], const char* src, size_t count) { return strncpy_s(dest, N, src, count); }
template <size_t N>
errno_t strcat_s(char (&dest)[N], const char* src) { return strcat_s(dest, N, src); }
template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src) { return wcscpy_s(dest, N, src); }
template <size_t N>
errno_t wcsncpy_s(wchar_t (&dest)[N], const wchar_t* src, size_t count) { return wcsncpy_s(dest, N, src, count); }
template <size_t N>
errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src) { return wcscat_s(dest, N, src); }
template <size_t N>
errno_t _itoa_s(int value, char (&buffer)[N], int radix) { return _itoa_s(value, buffer, N, radix); }

namespace platform {

// 2-byte wide-text helpers in place of glibc's wcslen, wcscmp, wcschr, wcsstr.
size_t WLen(const wchar_t* text);
int WCmp(const wchar_t* a, const wchar_t* b);
const wchar_t* WChr(const wchar_t* text, wchar_t ch);
const wchar_t* WStr(const wchar_t* text, const wchar_t* sub);

}  // namespace platform
