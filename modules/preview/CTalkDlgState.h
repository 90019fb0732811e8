#pragma once
// The text chat's window-free part: what may be sent, the lines a message makes, the per-user,
// per-peer chat log (UTF-16LE with its byte-order mark) and reading that log back.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/CString.h"

constexpr int kChatMaxChars = 256;
// The talk message carries at most this many bytes of UTF-8: a longer line is refused here
// rather than cut on the way, which could split a character.
constexpr int kChatMaxUtf8Bytes = 255;
extern const wchar_t kChatTooManyChars[];   // "最大允许输入256个字符"
extern const wchar_t kChatTooManyBytes[];

enum class ChatInput { Empty, TooManyChars, TooManyBytes, Ok };
ChatInput CheckChatInput(const CString& text);

// ".\cache\chat\<user>-<peer id>" with the user name made one safe file-name component.
CString ChatLogPath(const CString& folder, const CString& userName, int peerId);

struct ChatLines {
    CString history;   // sender, two blanks, time, CRLF, text, CRLF
    CString log;       // the same with the title inside <ChatTitle></ChatTitle>
};
ChatLines MakeChatLines(const CString& sender, const SYSTEMTIME& t, const CString& text);

// The bytes to append for line: UTF-16LE, after the byte-order mark when the file is empty.
std::string ChatLogBytes(const CString& line, bool fileEmpty);
bool AppendChatLog(const CString& path, const CString& line);

struct ChatHistoryLine {
    bool title = false;
    CString text;   // ends with CRLF
};
// The log's lines as the history shows them; a last line without its line feed is left out.
std::vector<ChatHistoryLine> ParseChatLog(const std::string& bytes);
std::vector<ChatHistoryLine> ReadChatLog(const CString& path);
