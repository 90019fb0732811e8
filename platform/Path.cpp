/*
 * Converts paths both ways between Windows and Unix form through two functions that Wine exports.
 * UnixPath makes its input absolute with Win32 and hands it to FromAbsolute, which climbs towards
 * the root until Wine can convert a folder, then adds the remaining names on the way back. Where
 * Wine gives no answer, the Unix direction falls back to swapping backslashes for slashes, while
 * DosPath returns an empty string.
 */
#include "platform/Path.h"

#include <windows.h>

namespace platform {
namespace {

using UnixNameFn = char*(CDECL*)(const WCHAR*);
using DosNameFn = WCHAR*(CDECL*)(const char*);

// Wine exports these from kernel32; looked up once (the lookup is thread-safe as a static).
template <typename Fn>
Fn WineExport(const char* name) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<Fn>(::GetProcAddress(kernel, name)) : nullptr;
}

std::string ToUtf8(const wchar_t* text, int length) {
    // WideCharToMultiByte treats a zero length as an error. With an explicit length it counts no
    // terminator, so bytes is exactly the string's size.
    if (length <= 0) return std::string();
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out((size_t)bytes, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::string SlashPath(const CString& path) {
    std::string out = ToUtf8(path.GetString(), path.GetLength());
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// wine_get_unix_file_name answers null when the parent folder is missing: convert the deepest
// existing folder and append the rest.
std::string FromAbsolute(const CString& full) {
    static const UnixNameFn toUnix = WineExport<UnixNameFn>("wine_get_unix_file_name");
    if (!toUnix) return SlashPath(full);
    // For C:\a\new\f.txt where only C:\a exists, this call fails, the recursion converts C:\a\new,
    // and "/f.txt" is appended to that result.
    if (char* unix = toUnix(full.GetString())) {
        std::string out(unix);
        ::HeapFree(::GetProcessHeap(), 0, unix);
        return out;
    }
    int slash = full.ReverseFind(L'\\');
    if (slash <= 0) return std::string();
    std::string parent = FromAbsolute(full.Left(slash));
    if (parent.empty()) return std::string();
    CString name = full.Mid(slash + 1);
    if (parent.back() != '/') parent += '/';
    return parent + ToUtf8(name.GetString(), name.GetLength());
}

}  // namespace

std::string UnixPath(const wchar_t* windowsPath) {
    if (!windowsPath || !*windowsPath) return std::string();
    CString path(windowsPath);
    // Must come before the Replace below, which would turn the leading slash of a Unix path into a
    // backslash.
    if (path[0] == L'/') return ToUtf8(path.GetString(), path.GetLength());
    path.Replace(L'/', L'\\');
    DWORD need = ::GetFullPathNameW(path, 0, nullptr, nullptr);
    if (need == 0) return SlashPath(path);
    CString full;
    DWORD n = ::GetFullPathNameW(path, need, full.GetBuffer((int)need), nullptr);
    // The sizing call counts the terminator and this one does not: C:\ab needs 6 and then returns
    // 5. A result not below need means the text did not fit, so it is dropped.
    full.ReleaseBuffer(n < need ? (int)n : 0);
    if (full.IsEmpty()) return SlashPath(path);
    // A trailing separator would make the last component empty.
    while (full.GetLength() > 3 && full[full.GetLength() - 1] == L'\\') full.Truncate(full.GetLength() - 1);
    std::string out = FromAbsolute(full);
    return out.empty() ? SlashPath(path) : out;
}

std::string UnixPathFromAnsi(const char* windowsPath) {
    if (!windowsPath || !*windowsPath) return std::string();
    return UnixPath(CString(windowsPath));
}

CString DosPath(const char* unixPath) {
    static const DosNameFn toDos = WineExport<DosNameFn>("wine_get_dos_file_name");
    if (!unixPath || !*unixPath || !toDos) return CString();
    // The returned string lies on the process heap, so it is copied and then freed here.
    WCHAR* dos = toDos(unixPath);
    if (!dos) return CString();
    CString out(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return out;
}

}  // namespace platform
