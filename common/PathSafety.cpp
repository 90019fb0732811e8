#include "common/PathSafety.h"

#include <windows.h>

namespace {

bool IsForbidden(wchar_t c) {
    if (c < 32 || c == 127) return true;
    switch (c) {
    case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
        return true;
    default:
        return false;
    }
}

bool IsDeviceName(const CString& name) {
    CString stem = name;
    int dot = stem.Find(L'.');
    if (dot >= 0) stem = stem.Left(dot);
    stem.TrimRight(L" ");
    stem.MakeUpper();
    static const wchar_t* const kFixed[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* fixed : kFixed) {
        if (stem == fixed) return true;
    }
    if (stem.GetLength() == 4 && (stem.Left(3) == L"COM" || stem.Left(3) == L"LPT"))
        return stem[3] >= L'0' && stem[3] <= L'9';
    return false;
}

CString FullPath(const CString& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path, MAX_PATH * 2, buffer, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return CString();
    return CString(buffer);
}

}  // namespace

CString SafeFileNameComponent(const CString& name) {
    CString out;
    for (int i = 0; i < name.GetLength(); ++i) out += IsForbidden(name[i]) ? L'_' : name[i];
    // Dots and blanks at either end make "..", hidden or unwritable names.
    out.Trim(L" .");
    if (out.GetLength() > kSafeNameMaxChars) {
        out = out.Left(kSafeNameMaxChars);
        out.TrimRight(L" .");
    }
    if (out.IsEmpty()) return CString(L"_");
    if (IsDeviceName(out)) out = L"_" + out;
    return out;
}

bool PathInsideFolder(const CString& folder, const CString& path) {
    CString base = FullPath(folder);
    CString full = FullPath(path);
    if (base.IsEmpty() || full.IsEmpty()) return false;
    if (base.Right(1) != L"\\") base += L"\\";
    if (full.GetLength() <= base.GetLength()) return false;
    return full.Left(base.GetLength()).CompareNoCase(base) == 0;
}

CString PathInFolder(const CString& folder, const CString& name) {
    CString base = folder;
    if (!base.IsEmpty() && base.Right(1) != L"\\" && base.Right(1) != L"/") base += L"\\";
    CString path = base + SafeFileNameComponent(name);
    return PathInsideFolder(base, path) ? path : CString();
}
