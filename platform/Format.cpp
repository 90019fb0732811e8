/*
 * Expands printf-style formats with Windows rules for argument sizes and text widths, into narrow
 * or 2-byte wide output. AppendFormatImpl copies plain text and hands each % field to ParseField,
 * whose Field result selects the conversion. Numbers are rebuilt as a narrow format for snprintf,
 * while strings and characters are converted to the output's width and padded here. The helpers
 * share one argument list by reference, so every field must read exactly the arguments it stands
 * for, in order, or all later fields go wrong.
 */
#include "platform/Format.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

enum class Size { Default, Char, Short, Long32, Int64, Wide, Narrow };

// One parsed % field. A width or precision of -1 means that none was given, which differs from an
// explicit precision of 0.
struct Field {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    char conv = 0;
};

template <typename C>
const C* ParseField(const C* p, Field& s, va_list& args) {
    for (;; ++p) {
        if (*p == '-') s.left = true;
        else if (*p == '+') s.plus = true;
        else if (*p == ' ') s.space = true;
        else if (*p == '#') s.alt = true;
        else if (*p == '0') s.zero = true;
        else break;
    }
    if (*p == '*') {
        s.width = va_arg(args, int);
        // A negative width argument means left alignment with its magnitude: -6 pads on the right
        // to 6.
        if (s.width < 0) {
            s.left = true;
            s.width = -s.width;
        }
        ++p;
    } else {
        while (*p >= '0' && *p <= '9') s.width = (s.width < 0 ? 0 : s.width * 10) + (*p++ - '0');
    }
    if (*p == '.') {
        ++p;
        s.precision = 0;
        if (*p == '*') {
            s.precision = va_arg(args, int);
            // A negative precision argument counts as no precision at all.
            if (s.precision < 0) s.precision = -1;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
        }
    }
    if (p[0] == 'h' && p[1] == 'h') { s.size = Size::Char; p += 2; }
    else if (p[0] == 'h') { s.size = Size::Short; ++p; }
    else if (p[0] == 'l' && p[1] == 'l') { s.size = Size::Int64; p += 2; }
    else if (p[0] == 'l') { s.size = Size::Long32; ++p; }
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { s.size = Size::Int64; p += 3; }
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { s.size = Size::Default; p += 3; }
    else if (p[0] == 'I' || p[0] == 'z' || p[0] == 'j' || p[0] == 't') { s.size = Size::Int64; ++p; }
    else if (p[0] == 'L') { s.size = Size::Default; ++p; }
    else if (p[0] == 'w') { s.size = Size::Wide; ++p; }
    // Characters outside ASCII become 0, so a wide one cannot be narrowed into a valid conversion
    // letter by accident.
    s.conv = (*p > 0 && *p < 128) ? static_cast<char>(*p) : 0;
    // A format that ends inside a field stops on the terminator, so the caller's loop ends there
    // instead of running past it.
    return *p ? p + 1 : p;
}

// The numeric conversions go through glibc's narrow snprintf, which agrees with Windows on them.
std::string NarrowFormat(const Field& s, const char* lengthModifier, char conv) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.alt) f += '#';
    if (s.zero) f += '0';
    if (s.width >= 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += '.' + std::to_string(s.precision);
    f += lengthModifier;
    f += conv;
    return f;
}

template <typename T>
std::string FormatNumber(const std::string& narrowFormat, T value) {
    // The first call only measures and the second writes. The extra character is for snprintf's
    // terminator, which the final resize drops. An empty result is legitimate, as for the value 0
    // with precision 0.
    int n = std::snprintf(nullptr, 0, narrowFormat.c_str(), value);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), narrowFormat.c_str(), value);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Reads the argument at its passed size, cuts it to the size the field names, and widens it to 64
// bits so that one ll format serves all sizes. For example, %hd with 70000 gives 4464, and %u with
// -1 gives 4294967295.
std::string FormatInteger(const Field& s, va_list& args) {
    bool isSigned = s.conv == 'd' || s.conv == 'i';
    long long v;
    switch (s.size) {
    case Size::Int64: v = va_arg(args, long long); break;
    case Size::Long32: {
        // Windows' long is 32-bit: read the whole slot, keep the low half.
        long raw = va_arg(args, long);
        v = isSigned ? static_cast<long long>(static_cast<int>(raw))
                     : static_cast<long long>(static_cast<unsigned>(raw));
        break;
    }
    default: {
        // Variadic calls promote char and short to int, so these sizes are read as int and
        // narrowed afterwards.
        int raw = va_arg(args, int);
        if (s.size == Size::Short) v = isSigned ? (long long)(short)raw : (long long)(unsigned short)raw;
        else if (s.size == Size::Char) v = isSigned ? (long long)(signed char)raw : (long long)(unsigned char)raw;
        else v = isSigned ? (long long)raw : (long long)(unsigned)raw;
        break;
    }
    }
    if (isSigned) return FormatNumber(NarrowFormat(s, "ll", 'd'), v);
    return FormatNumber(NarrowFormat(s, "ll", s.conv), static_cast<unsigned long long>(v));
}

std::string FormatPointer(const Field& s, va_list& args) {
    void* p = va_arg(args, void*);
    Field hex = s;
    hex.zero = false;
    hex.alt = false;
    // Precision supplies the leading zeros: 0x1234 is written as 0000000000001234, with no 0x
    // prefix. A larger width still pads with spaces.
    hex.precision = 16;
    return FormatNumber(NarrowFormat(hex, "ll", 'X'), reinterpret_cast<unsigned long long>(p));
}

void Append(std::vector<char>& out, const char* text, size_t n) { out.insert(out.end(), text, text + n); }

// Enough for the ASCII text of formatted numbers, which needs no code page; text arguments go
// through Convert instead.
void Append(std::vector<wchar_t>& out, const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(text[i]));
}

// Converts a text of the other width into the output's width (ANSI code page for narrow).
void Convert(const wchar_t* src, size_t n, std::vector<char>& dst) {
    // The Windows conversion calls treat a length of 0 as an error, so empty text is left as an
    // empty result.
    if (n == 0) return;
    // The first call gives the size needed. As the length is passed explicitly, no terminator is
    // counted or written.
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, src, (int)n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    dst.resize((size_t)bytes);
    ::WideCharToMultiByte(CP_ACP, 0, src, (int)n, dst.data(), bytes, nullptr, nullptr);
}

void Convert(const char* src, size_t n, std::vector<wchar_t>& dst) {
    if (n == 0) return;
    int units = ::MultiByteToWideChar(CP_ACP, 0, src, (int)n, nullptr, 0);
    if (units <= 0) return;
    dst.resize((size_t)units);
    ::MultiByteToWideChar(CP_ACP, 0, src, (int)n, dst.data(), units);
}

// Counts units up to the terminator or the precision, whichever comes first: abcdef with precision
// 3 gives 3. It works at either width, where glibc's wcslen would assume 4-byte characters.
template <typename T>
size_t Length(const T* s, int precision) {
    size_t n = 0;
    while (s[n] && (precision < 0 || n < (size_t)precision)) ++n;
    return n;
}

template <typename C>
void AppendPadded(std::vector<C>& out, const C* text, size_t n, const Field& s) {
    size_t pad = (s.width > 0 && (size_t)s.width > n) ? (size_t)s.width - n : 0;
    // Zero fill applies to text as well, but only on the left: %05s with ab gives 000ab, and with
    // the minus flag the padding is spaces.
    C fill = (s.zero && !s.left) ? C('0') : C(' ');
    if (!s.left) out.insert(out.end(), pad, fill);
    out.insert(out.end(), text, text + n);
    if (s.left) out.insert(out.end(), pad, C(' '));
}

// A string or character argument of either width, written at the output's width.
template <typename C, typename Arg>
void AppendText(std::vector<C>& out, const Arg* text, size_t n, const Field& s) {
    if constexpr (sizeof(Arg) == sizeof(C)) {
        AppendPadded(out, reinterpret_cast<const C*>(text), n, s);
    } else {
        // Padding comes after the conversion, so the width counts output units. The precision was
        // already applied to the source text, in source units.
        std::vector<C> converted;
        Convert(text, n, converted);
        AppendPadded(out, converted.data(), converted.size(), s);
    }
}

template <typename C, typename Arg>
void AppendStringArg(std::vector<C>& out, const Field& s, const Arg* text) {
    if (text) {
        AppendText(out, text, Length(text, s.precision), s);
        return;
    }
    // A null string is written as (null) in full, even when the precision is shorter; the width
    // still pads it.
    Field nullField = s;
    nullField.precision = -1;
    AppendText(out, "(null)", 6, nullField);
}

template <typename C>
void AppendString(std::vector<C>& out, const Field& s, bool wideArg, va_list& args) {
    if (wideArg) AppendStringArg(out, s, va_arg(args, const wchar_t*));
    else AppendStringArg(out, s, va_arg(args, const char*));
}

template <typename C>
void AppendChar(std::vector<C>& out, const Field& s, bool wideArg, va_list& args) {
    // Both character types arrive promoted to int. The length is passed as 1, so a zero character
    // is written too instead of ending the text.
    int raw = va_arg(args, int);
    if (wideArg) {
        wchar_t ch = static_cast<wchar_t>(raw);
        AppendText(out, &ch, 1, s);
    } else {
        char ch = static_cast<char>(raw);
        AppendText(out, &ch, 1, s);
    }
}

template <typename C>
void AppendFormatImpl(std::vector<C>& out, const C* format, va_list args) {
    if (!format) return;
    const bool wideOut = sizeof(C) == 2;
    va_list ap;
    // The helpers need a real va_list to advance by reference, and on x86-64 a va_list parameter
    // has decayed to a pointer that cannot bind to one. The copy provides it and must be released
    // with va_end.
    va_copy(ap, args);
    for (const C* p = format; *p;) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        Field s;
        const C* start = p;
        p = ParseField(p + 1, s, ap);
        std::string number;
        switch (s.conv) {
        // The continue statements in this switch go on with the outer loop and skip the append of
        // number below it.
        case '%': out.push_back(C('%')); continue;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            number = FormatInteger(s, ap);
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            // The argument is read as double even after an L prefix, matching Windows, where long
            // double has the size of double.
            number = FormatNumber(NarrowFormat(s, "", s.conv), va_arg(ap, double));
            break;
        case 'p': number = FormatPointer(s, ap); break;
        // The pointer is taken from the list to keep later arguments in step, but nothing is
        // stored through it.
        case 'n': (void)va_arg(ap, void*); continue;
        case 's': case 'S': case 'c': case 'C': {
            bool upper = s.conv == 'S' || s.conv == 'C';
            // An h prefix forces narrow, and l or w forces wide. Otherwise s and c follow the
            // output's width and S and C take the other one: in a wide format %s reads wide text
            // and %S narrow.
            bool wideArg = s.size == Size::Short ? false
                         : (s.size == Size::Long32 || s.size == Size::Wide) ? true
                         : (upper ? !wideOut : wideOut);
            if (s.conv == 's' || s.conv == 'S') AppendString(out, s, wideArg, ap);
            else AppendChar(out, s, wideArg, ap);
            continue;
        }
        default:
            // Unknown conversion: keep the text as written.
            out.insert(out.end(), start, p);
            continue;
        }
        Append(out, number.data(), number.size());
    }
    va_end(ap);
}

}  // namespace

// Adds to what out already holds and writes no terminator; a null format adds nothing.
void AppendFormatV(std::vector<char>& out, const char* format, va_list args) {
    AppendFormatImpl(out, format, args);
}

void AppendFormatV(std::vector<wchar_t>& out, const wchar_t* format, va_list args) {
    AppendFormatImpl(out, format, args);
}

std::string FormatText(const char* format, va_list args) {
    std::vector<char> out;
    AppendFormatImpl(out, format, args);
    return std::string(out.begin(), out.end());
}

}  // namespace platform
