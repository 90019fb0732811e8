/*
 * Checks an outgoing chat message, gives it its text forms and keeps the log on disk.
 * CheckChatInput judges the text, MakeChatLines builds one string for the history and one for the
 * log, and AppendChatLog writes the second through ChatLogBytes. ReadChatLog goes the other way
 * and hands the file's bytes to ParseChatLog, so the title tags and byte order written here must
 * stay the ones the parser looks for.
 */
#include "modules/preview/CTalkDlgState.h"

#include "common/RunLog.h"
#include "common/SafeFileName.h"
#include "common/TextConvert.h"
#include "platform/Handles.h"

const wchar_t kChatTooManyChars[] = L"最大允许输入256个字符";
const wchar_t kChatTooManyBytes[] = L"消息过长，请分几次发送";

namespace {

const wchar_t kTitleOpen[] = L"<ChatTitle>";
const wchar_t kTitleClose[] = L"</ChatTitle>";
constexpr DWORD kMaxLogBytes = 8 * 1024 * 1024;   // a history beyond this is not read back

CString TimeText(const SYSTEMTIME& t) {
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

}  // namespace

ChatInput CheckChatInput(const CString& text) {
    if (text.IsEmpty()) return ChatInput::Empty;
    if (text.GetLength() > kChatMaxChars) return ChatInput::TooManyChars;
    // With no output buffer the call only returns the size needed, and the explicit length keeps a
    // terminator out of the count. 100 Chinese characters of three bytes each pass the character
    // limit but need 300 bytes, so they give TooManyBytes.
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    return bytes > kChatMaxUtf8Bytes ? ChatInput::TooManyBytes : ChatInput::Ok;
}

CString ChatLogPath(const CString& folder, const CString& userName, int peerId) {
    CString path;
    // Nothing is put between folder and name, so folder has to end with its own separator.
    path.Format(L"%s%s-%d", folder.GetString(), SafeFileNameComponent(userName).GetString(), peerId);
    return path;
}

ChatLines MakeChatLines(const CString& sender, const SYSTEMTIME& t, const CString& text) {
    CString title = sender + L"  " + TimeText(t);
    return ChatLines{title + L"\r\n" + text + L"\r\n", kTitleOpen + title + kTitleClose + L"\r\n" + text + L"\r\n"};
}

std::string ChatLogBytes(const CString& line, bool fileEmpty) {
    std::string bytes;
    if (fileEmpty) bytes += "\xFF\xFE";
    for (int i = 0; i < line.GetLength(); ++i) {
        // Low byte first: U+4E2D is stored as 2D 4E.
        unsigned unit = (unsigned)line[i];
        bytes += (char)(unit & 0xFF);
        bytes += (char)(unit >> 8);
    }
    return bytes;
}

bool AppendChatLog(const CString& path, const CString& line) {
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             OPEN_ALWAYS, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.Get(), &size) ||
        ::SetFilePointer(file.Get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
        WriteRunLog(L"对讲文字：无法打开聊天记录 %s", path.GetString());
        return false;
    }
    // The size was read before anything is written, so only the first line of a new or empty log
    // gets the byte-order mark.
    std::string bytes = ChatLogBytes(line, size.QuadPart == 0);
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data(), (DWORD)bytes.size(), &written, nullptr) || written != bytes.size()) {
        WriteRunLog(L"对讲文字：写聊天记录失败 %s", path.GetString());
        return false;
    }
    return true;
}

std::vector<ChatHistoryLine> ParseChatLog(const std::string& bytes) {
    std::vector<ChatHistoryLine> lines;
    CString line;
    size_t at = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    // Takes whole byte pairs only; an odd byte at the end is ignored.
    for (; at + 1 < bytes.size(); at += 2) {
        // Without the unsigned casts a byte of 0x80 or more would be sign-extended and spoil the
        // other half of the unit.
        wchar_t unit = (wchar_t)((unsigned char)bytes[at] | ((unsigned char)bytes[at + 1] << 8));
        line += unit;
        if (unit != L'\n') continue;
        int open = line.Find(kTitleOpen), close = line.Find(kTitleClose);
        ChatHistoryLine shown;
        if (open >= 0 && close > open) {
            int start = open + lstrlenW(kTitleOpen);
            shown.title = true;
            // The cut between the tags loses the line's own ending, so CRLF is put back.
            shown.text = line.Mid(start, close - start) + L"\r\n";
        } else {
            shown.text = line;
        }
        lines.push_back(shown);
        line = L"";
    }
    return lines;
}

std::vector<ChatHistoryLine> ReadChatLog(const CString& path) {
    // Sharing write access lets the log be opened while AppendChatLog still holds it for writing.
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxLogBytes) return {};
    std::string bytes((size_t)size.QuadPart, '\0');
    DWORD got = 0;
    if (!bytes.empty() && !::ReadFile(file.Get(), &bytes[0], (DWORD)bytes.size(), &got, nullptr)) return {};
    // Keeps only what was really read; an empty file skips the read and leaves got at 0.
    bytes.resize(got);
    return ParseChatLog(bytes);
}
