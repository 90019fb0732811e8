/*
 * Turns an arbitrary name into one usable path component and checks where a finished path lands. A
 * name is first cleaned character by character, then trimmed, then guarded against device names
 * and last cut to length, each step working on the result of the one before. The containment check
 * stands apart from this: it compares absolute paths as text, so the files need not exist.
 */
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

// Bidirectional controls reorder what the operator reads: "name\u202Egpj.exe" shows as "nameexe.jpg".
bool IsBidiControl(wchar_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Copies name with refused characters as "_", bidirectional controls left out, and a surrogate that
// is not half of a pair (no character at all) as "_".
CString CleanCharacters(const CString& name) {
    CString out;
    const int n = name.GetLength();
    for (int i = 0; i < n; ++i) {
        wchar_t c = name[i];
        if (IsBidiControl(c)) continue;
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(name[i + 1])) {
            // The pair is copied whole and the index moves past its second half, which would
            // otherwise be taken for a lone surrogate.
            out += c;
            out += name[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || IsRefused(c)) {
            out += L'_';
        } else {
            out += c;
        }
    }
    return out;
}

// The first count units of text, one fewer when the cut would split a surrogate pair.
CString LeftWhole(const CString& text, int count) {
    if (count > 0 && count < text.GetLength() && IsHighSurrogate(text[count - 1])) --count;
    return text.Left(count);
}

// Only the part before the first dot counts, without trailing spaces and in upper case: "con .txt"
// is tested as CON.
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
    // A value at or above the buffer size is the room needed, not a length written, so an overlong
    // path gives an empty result.
    if (n == 0 || n >= MAX_PATH * 2) return CString();
    return CString(buffer);
}

}  // namespace

CString SafeFileNameComponent(const CString& name, int maxChars) {
    CString out = CleanCharacters(name);
    out.TrimLeft(L' ');
    out.TrimRight(L" .");
    if (out.IsEmpty() || out == L"." || out == L"..") out = L"_";
    if (IsDeviceName(out)) out = L"_" + out;
    if (maxChars < 1) maxChars = 1;
    if (out.GetLength() > maxChars) {
        int dot = out.ReverseFind(L'.');
        // The dot is counted too, so 11 units mean ten characters after it; a dot in first place
        // starts no extension.
        CString ext = (dot > 0 && out.GetLength() - dot <= 11) ? out.Mid(dot) : CString();
        if (ext.GetLength() >= maxChars) ext.Empty();
        // With maxChars 64 and the extension ".jpeg", the first 59 units are kept and the 5 of the
        // extension follow.
        out = LeftWhole(out, maxChars - ext.GetLength()) + ext;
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
    // Exactly one trailing backslash makes the prefix end at a folder boundary: "C:\data" must not
    // match "C:\database\x".
    base += L'\\';
    return full.GetLength() > base.GetLength() && full.Left(base.GetLength()).CompareNoCase(base) == 0;
}
