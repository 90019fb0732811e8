#pragma once
// The one way tests include doctest. With _WIN32 defined (winegcc defines it) doctest takes
// its Windows branch and fails to build; hidden here, it runs as the Linux program it is.
#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#include <doctest/doctest.h>
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")

// Failure messages show CStrings and C strings as UTF-8 text. doctest prints a char or WCHAR
// pointer as its address, so a table row named by one was not named in a failure at all.
#include "platform/CString.h"
#include <string>
#include <vector>
namespace doctest {
namespace detail {
inline String QuotedUtf16(const WCHAR* text, int length) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], n, nullptr, nullptr);
    return String("\"") + out.c_str() + "\"";
}
}  // namespace detail
template <>
struct StringMaker<CStringW> {
    static String convert(const CStringW& s) { return detail::QuotedUtf16(s.GetString(), s.GetLength()); }
};
template <>
struct StringMaker<CStringA> {
    static String convert(const CStringA& s) { return StringMaker<CStringW>::convert(CStringW(s)); }
};
template <>
struct StringMaker<const WCHAR*> {
    static String convert(const WCHAR* s) { return s ? detail::QuotedUtf16(s, ::lstrlenW(s)) : String("nullptr"); }
};
template <>
struct StringMaker<WCHAR*> {
    static String convert(const WCHAR* s) { return StringMaker<const WCHAR*>::convert(s); }
};
// C strings in the tests are UTF-8 (sources are), or ASCII.
template <>
struct StringMaker<const char*> {
    static String convert(const char* s) { return s ? String("\"") + s + "\"" : String("nullptr"); }
};
template <>
struct StringMaker<char*> {
    static String convert(const char* s) { return StringMaker<const char*>::convert(s); }
};
// A list compared whole shows its items, where doctest printed "{?}" and hid what was seen.
template <typename T, typename A>
struct StringMaker<std::vector<T, A>> {
    static String convert(const std::vector<T, A>& items) {
        String out = "{";
        for (size_t i = 0; i < items.size(); ++i)
            out += (i ? ", " : "") + toString(items[i]);
        return out + "}";
    }
};
}  // namespace doctest
