/*
 * Supplies Microsoft run-time functions (64-bit time, bounded string and print calls, number
 * conversion, case-blind comparison) on top of the standard C library, plus a few wide-string
 * helpers. Thin public functions pass on to templates shared by char and wchar_t: CopyN and Concat
 * for copying, FormatInto for printing, ParseInteger for reading integers. Formatting itself is
 * left to platform::AppendFormatV, and file paths go through platform::UnixPathFromAnsi. The one
 * result kept between calls is the per-thread one of _localtime64.
 */
#include "platform/Crt.h"

#include "platform/Format.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr __time64_t kMaxTime64 = 32535215999LL;  // 3000-12-31 23:59:59 UTC

// Skips blanks, takes one optional sign and stops at the first non-digit: " -12ab" gives -12. Null
// or text without digits gives 0.
template <typename C>
long long ParseInteger(const C* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= 9 && *text <= 13)) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    unsigned long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + unsigned(*text - '0');
        if (value > (unsigned long long)LLONG_MAX) return negative ? LLONG_MIN : LLONG_MAX;
    }
    return negative ? -(long long)value : (long long)value;
}

// Formats into a vector first, then copies what fits. For five characters of output and size 4,
// failOnCut leaves an empty buffer, otherwise "abc" of "abcde" stays; both return -1.
template <typename C>
int FormatInto(C* buffer, size_t size, size_t count, const C* format, va_list args, bool failOnCut) {
    if (!buffer || size == 0) return -1;
    std::vector<C> out;
    platform::AppendFormatV(out, format, args);
    // One place is kept for the terminator. A count of _TRUNCATE is the largest size_t, so then
    // only the buffer size limits.
    size_t room = std::min(size - 1, count);
    bool cut = out.size() > room;
    if (cut && failOnCut) {
        buffer[0] = 0;
        return -1;
    }
    size_t n = std::min(out.size(), room);
    std::copy(out.begin(), out.begin() + n, buffer);
    buffer[n] = 0;
    return cut ? -1 : (int)n;
}

template <typename C>
size_t Length(const C* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Copies at most count characters and always terminates a usable dest. When the text does not fit,
// a count of _TRUNCATE keeps the part that fits and returns STRUNCATE; other counts empty dest and
// return ERANGE.
template <typename C>
errno_t CopyN(C* dest, size_t size, const C* src, size_t count) {
    if (!dest || size == 0) return EINVAL;
    if (!src) {
        dest[0] = 0;
        return EINVAL;
    }
    size_t n = 0;
    while (n < count && src[n]) ++n;
    if (n >= size) {
        if (count == _TRUNCATE) {
            std::copy(src, src + size - 1, dest);
            dest[size - 1] = 0;
            return STRUNCATE;
        }
        dest[0] = 0;
        return ERANGE;
    }
    std::copy(src, src + n, dest);
    dest[n] = 0;
    return 0;
}

template <typename C>
errno_t Concat(C* dest, size_t size, const C* src) {
    if (!dest || size == 0) return EINVAL;
    size_t used = 0;
    while (used < size && dest[used]) ++used;
    // No terminator within size means dest is not a valid string to append to.
    if (used == size || !src) {
        dest[0] = 0;
        return EINVAL;
    }
    // _TRUNCATE - 1 is in effect no limit but differs from _TRUNCATE, so text that is too long
    // fails with ERANGE instead of being cut. strcpy_s and wcscpy_s rely on the same value.
    errno_t e = CopyN(dest + used, size - used, src, _TRUNCATE - 1);
    if (e) dest[0] = 0;
    return e;
}

// Folds only A to Z; other characters compare by unsigned value. Equal text ends at the common
// terminator or after count characters, and a count of 0 gives 0.
template <typename C>
int CompareNoCase(const C* a, const C* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned ca = (unsigned)(typename std::make_unsigned<C>::type)a[i];
        unsigned cb = (unsigned)(typename std::make_unsigned<C>::type)b[i];
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
    return 0;
}

}  // namespace

__time64_t _time64(__time64_t* out) {
    __time64_t now = (__time64_t)time(nullptr);
    if (out) *out = now;
    return now;
}

errno_t _localtime64_s(struct tm* out, const __time64_t* time) {
    if (!out) return EINVAL;
    if (!time || *time < 0 || *time > kMaxTime64) {
        // Filling with 0xff sets the int fields to -1, so a caller that ignores the error does not
        // read a plausible date.
        memset(out, 0xff, sizeof *out);
        return EINVAL;
    }
    time_t t = (time_t)*time;
    return localtime_r(&t, out) ? 0 : EINVAL;
}

struct tm* _localtime64(const __time64_t* time) {
    // Each thread has its own result, overwritten by that thread's next call.
    static thread_local struct tm result;
    return _localtime64_s(&result, time) == 0 ? &result : nullptr;
}

__time64_t _mktime64(struct tm* local) {
    if (!local) return -1;
    // mktime normalises the fields, such as 32 January to 1 February. Working on a copy leaves the
    // caller's struct unchanged on failure; times before 1970 also count as failure.
    struct tm copy = *local;
    time_t t = mktime(&copy);
    if (t == (time_t)-1 || t < 0 || t > kMaxTime64) return -1;
    *local = copy;
    return (__time64_t)t;
}

FILE* _fsopen(const char* path, const char* mode, int /*shareFlag: files are never locked here*/) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    std::string unixPath = platform::UnixPathFromAnsi(path);
    return fopen(unixPath.c_str(), mode);
}

errno_t fopen_s(FILE** file, const char* path, const char* mode) {
    if (!file) return EINVAL;
    *file = _fsopen(path, mode, _SH_DENYNO);
    // The fallback to ENOENT keeps a failed open from returning 0 when errno was not set.
    return *file ? 0 : (errno ? errno : ENOENT);
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
    return FormatInto(buffer, size, _TRUNCATE, format, args, true);
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsprintf_s(buffer, size, format, args);
    va_end(args);
    return n;
}

int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    return FormatInto(buffer, size, _TRUNCATE, format, args, true);
}

int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswprintf_s(buffer, size, format, args);
    va_end(args);
    return n;
}

int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args) {
    return FormatInto(buffer, size, count, format, args, false);
}

int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf_s(buffer, size, count, format, args);
    va_end(args);
    return n;
}

int _wtoi(const wchar_t* text) {
    long long v = ParseInteger(text);
    // Clamps to the int range instead of cutting off high bits: "3000000000" gives 2147483647.
    // _wtol goes through here and has the same limits.
    return (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v));
}

long _wtol(const wchar_t* text) { return _wtoi(text); }

long long _wtoi64(const wchar_t* text) { return ParseInteger(text); }

double _wtof(const wchar_t* text) {
    if (!text) return 0.0;
    std::string narrow;
    // Copies up to the first non-ASCII character; strtod then reads the longest number at the
    // front and gives 0 if there is none.
    for (; *text && *text < 128; ++text) narrow += (char)*text;
    return strtod(narrow.c_str(), nullptr);
}

long long _atoi64(const char* text) { return ParseInteger(text); }

// The caller's buffer must have room for the longest result, since no size is passed: base 2 can
// need 64 digits and a terminator.
char* _i64toa(long long value, char* buffer, int radix) {
    if (!buffer) return nullptr;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    // Like the Microsoft run time: only base 10 shows a sign; other bases print the bits.
    bool negative = radix == 10 && value < 0;
    // Subtracting from unsigned zero gives the magnitude even of LLONG_MIN, which cannot be
    // negated as a signed value.
    unsigned long long v = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    char digits[72];
    int n = 0;
    // Digits come out lowest first and are then copied backwards. The loop runs at least once, so
    // 0 prints as "0".
    do {
        digits[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % (unsigned)radix];
        v /= (unsigned)radix;
    } while (v);
    char* p = buffer;
    if (negative) *p++ = '-';
    while (n) *p++ = digits[--n];
    *p = 0;
    return buffer;
}

errno_t _itoa_s(int value, char* buffer, size_t size, int radix) {
    if (!buffer || size == 0) return EINVAL;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return EINVAL;
    }
    char text[72];
    // Going through unsigned keeps the value at 32 bits: -1 in base 16 gives "ffffffff", not
    // sixteen digits.
    long long v = radix == 10 ? (long long)value : (long long)(unsigned)value;
    _i64toa(v, text, radix);
    // A buffer that is too small ends up empty, with ERANGE returned.
    return strcpy_s(buffer, size, text);
}

errno_t strcpy_s(char* dest, size_t size, const char* src) { return CopyN(dest, size, src, _TRUNCATE - 1); }
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count) { return CopyN(dest, size, src, count); }
errno_t strcat_s(char* dest, size_t size, const char* src) { return Concat(dest, size, src); }
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src) { return CopyN(dest, size, src, _TRUNCATE - 1); }
errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count) {
    return CopyN(dest, size, src, count);
}
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src) { return Concat(dest, size, src); }

int _stricmp(const char* a, const char* b) { return CompareNoCase(a, b, _TRUNCATE); }
int _strnicmp(const char* a, const char* b, size_t count) { return CompareNoCase(a, b, count); }
int _wcsicmp(const wchar_t* a, const wchar_t* b) { return CompareNoCase(a, b, _TRUNCATE); }
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) { return CompareNoCase(a, b, count); }

namespace platform {

// Of these helpers only this one accepts null, as length 0; the others read their arguments at
// once.
size_t WLen(const wchar_t* text) { return text ? Length(text) : 0; }

int WCmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return (unsigned short)*a < (unsigned short)*b ? -1 : 1;
        if (!*a) return 0;
    }
}

// The match is tested before the end, so searching for 0 returns the terminator's position.
const wchar_t* WChr(const wchar_t* text, wchar_t ch) {
    for (;; ++text) {
        if (*text == ch) return text;
        if (!*text) return nullptr;
    }
}

// An empty sub matches at the start. The inner loop cannot run past text, because its terminator
// never equals a non-zero character of sub.
const wchar_t* WStr(const wchar_t* text, const wchar_t* sub) {
    for (;; ++text) {
        size_t i = 0;
        while (sub[i] && text[i] == sub[i]) ++i;
        if (!sub[i]) return text;
        if (!*text) return nullptr;
    }
}

}  // namespace platform
