/*
 * Finds free file names, creates folder chains and reads version resources. The path helpers take
 * narrow strings and convert them to CString for the wide Windows calls. MakeUniqueFileName and
 * CreateDirectoryPath both rest on Exists, and GetAppFileVersion only finds the program's path and
 * leaves the reading to GetFileVersionText.
 */
#include "common/FileHelpers.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxPathBytes = 260;

// True for folders as well as files. Any failure to read the attributes counts as absent.
bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool MakeFolder(const CString& path) {
    if (path.IsEmpty() || Exists(path)) return true;
    // Another thread or process may have made it in the meantime.
    return ::CreateDirectoryW(path, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

// Only picks a name and creates nothing; the caller makes the file.
std::string MakeUniqueFileName(std::string path) {
    if (!Exists(CString(path.c_str()))) return path;
    // Split in the last path component only: a dot in a folder name (".\cache") is no extension.
    size_t nameStart = path.find_last_of("\\/");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    // In ".\cache\a" the last dot is at 0 and the name starts at 8, so there is no extension.
    // "a.tar.gz" splits at its last dot and becomes "a.tar(1).gz".
    bool hasExtension = dot != std::string::npos && dot >= nameStart;
    std::string base = hasExtension ? path.substr(0, dot) : path;
    std::string extension = hasExtension ? path.substr(dot) : std::string();
    for (unsigned n = 1;; ++n) {
        std::string candidate = base + "(" + std::to_string(n) + ")" + extension;
        if (!Exists(CString(candidate.c_str()))) return candidate;
    }
}

bool CreateDirectoryPath(const char* path) {
    if (!path || !*path || strlen(path) > kMaxPathBytes) return false;
    CString wide(path);
    if (Exists(wide)) return true;
    // Creates parents before children, because CreateDirectoryW makes one level only. "C:\a\b"
    // tries "C:" (skipped as a drive), then "C:\a"; the call after the loop makes the full path. A
    // leading separator gives an empty prefix, which MakeFolder accepts.
    for (int i = 0; i < wide.GetLength(); ++i) {
        if (wide[i] != L'\\' && wide[i] != L'/') continue;
        CString prefix = wide.Left(i);
        bool drive = prefix.GetLength() == 2 && prefix[1] == L':';
        if (!drive && !MakeFolder(prefix)) return false;
    }
    return MakeFolder(wide);
}

bool GetFileVersionText(const wchar_t* modulePath, CString& out) {
    if (!modulePath) return false;
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeW(modulePath, &handle);
    if (size == 0) return false;
    std::vector<BYTE> block(size, 0);
    if (!::GetFileVersionInfoW(modulePath, 0, size, block.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    // The root block "\" is the fixed version record. info points into block, so block must live
    // until the text is formatted.
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
        infoSize < sizeof *info)
        return false;
    // The four numbers are 16-bit halves: a dwFileVersionMS of 0x00020005 starts the text with
    // "2.5". out is written only here, after the checks.
    out.Format(L"%d.%d.%d.%d", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
               HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
    return true;
}

bool GetAppFileVersion(CString& out) {
    WCHAR name[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, name, MAX_PATH);
    // A result of MAX_PATH means the path was cut, and a cut path would name the wrong file.
    if (n == 0 || n >= MAX_PATH) return false;
    return GetFileVersionText(name, out);
}
