#pragma once
// The upload hand-off between the client and the agent: the client writes one UploadInfo block
// into its own memory and posts its address to the agent's main thread with UPLOAD_INFO_MSG;
// the agent reads the block out of the client's process. Nothing is sent back.
#include <windows.h>

constexpr UINT UPLOAD_INFO_MSG = 1124;  // WM_USER + 100; wParam 0, lParam the block's address
constexpr int kUploadPathChars = 260;

struct UploadInfo {
    WCHAR localPath[kUploadPathChars];   // the file to send, NUL-terminated, rest zero
    WCHAR uploadPath[kUploadPathChars];  // the address it is posted to
};
static_assert(sizeof(UploadInfo) == 1040, "the block's layout is shared with the other program");

// Zero-fills info and copies both paths; false (info left zeroed) when a path is missing or
// does not fit its field.
inline bool FillUploadInfo(UploadInfo& info, const wchar_t* localPath, const wchar_t* uploadPath) {
    ::ZeroMemory(&info, sizeof(info));
    if (!localPath || !uploadPath || ::lstrlenW(localPath) >= kUploadPathChars ||
        ::lstrlenW(uploadPath) >= kUploadPathChars)
        return false;
    ::lstrcpynW(info.localPath, localPath, kUploadPathChars);
    ::lstrcpynW(info.uploadPath, uploadPath, kUploadPathChars);
    return true;
}
