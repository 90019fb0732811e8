#pragma once
// Text between the records' narrow code pages (ANSI for the device tree, UTF-8 for the page)
// and the wide texts of windows and page calls.
#include <algorithm>
#include <string>

#include <windows.h>

#include "platform/CString.h"

namespace maptext {

inline CString Wide(const std::string& text, UINT codePage) {
    int n = ::MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), nullptr, 0);
    CString out;
    if (n > 0) {
        ::MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), out.GetBuffer(n), n);
        out.ReleaseBuffer(n);
    }
    return out;
}

inline std::string Narrow(const CString& text, UINT codePage) {
    int n = ::WideCharToMultiByte(codePage, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)std::max(n, 0), '\0');
    if (n > 0) ::WideCharToMultiByte(codePage, 0, text.GetString(), text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace maptext
