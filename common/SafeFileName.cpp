#include "common/SafeFileName.h"

#include <windows.h>

namespace {

bool IsRefused(wchar_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
    case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
        return true;
    default:
        return false;
    }
}

bool IsDeviceName(const CString& name) {
    int dot = name.Find(L'.');
    CString stem = dot >= 0 ? name.Left(dot) : name;
    stem.TrimRight(L' ');
    stem.MakeUpper();
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device) return true;
    return stem.GetLength() == 4 && (stem.Left(3) == L"COM" || stem.Left(3) == L"LPT") &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

CString Absolute(const CString& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameW(path, MAX_PATH * 2, buffer, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return CString();
    return CString(buffer);
}

}  // namespace

CString SafeFileNameComponent(const CString& name, int maxChars) {
    CString out;
    for (int i = 0; i < name.GetLength(); ++i)
        out += IsRefused(name[i]) ? L'_' : name[i];
    out.TrimLeft(L' ');
    out.TrimRight(L" .");
    if (out.IsEmpty() || out == L"." || out == L"..") out = L"_";
    if (IsDeviceName(out)) out = L"_" + out;
    if (maxChars < 1) maxChars = 1;
    if (out.GetLength() > maxChars) {
        int dot = out.ReverseFind(L'.');
        CString ext = (dot > 0 && out.GetLength() - dot <= 11) ? out.Mid(dot) : CString();
        if (ext.GetLength() >= maxChars) ext.Empty();
        out = out.Left(maxChars - ext.GetLength()) + ext;
        out.TrimRight(L" .");
        if (out.IsEmpty()) out = L"_";
    }
    return out;
}

bool PathInsideFolder(const CString& folder, const CString& path) {
    CString base = Absolute(folder);
    CString full = Absolute(path);
    if (base.IsEmpty() || full.IsEmpty()) return false;
    base.TrimRight(L'\\');
    base += L'\\';
    return full.GetLength() > base.GetLength() && full.Left(base.GetLength()).CompareNoCase(base) == 0;
}
