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

// Failure messages show CStrings as UTF-8 text.
#include "platform/CString.h"
#include <string>
namespace doctest {
template <>
struct StringMaker<CStringW> {
    static String convert(const CStringW& s) {
        int n = ::WideCharToMultiByte(CP_UTF8, 0, s.GetString(), s.GetLength(), nullptr, 0, nullptr, nullptr);
        std::string out((size_t)(n > 0 ? n : 0), '\0');
        if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, s.GetString(), s.GetLength(), &out[0], n, nullptr, nullptr);
        return String("\"") + out.c_str() + "\"";
    }
};
template <>
struct StringMaker<CStringA> {
    static String convert(const CStringA& s) { return StringMaker<CStringW>::convert(CStringW(s)); }
};
}  // namespace doctest
