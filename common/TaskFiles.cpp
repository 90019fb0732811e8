#include "common/TaskFiles.h"

#include "common/RunLog.h"

#include "platform/CString.h"
#include "platform/Crt.h"
#include "platform/Handles.h"

#include <windows.h>

namespace {

// Task files are a few words long; anything far larger is not one of ours.
constexpr long kMaxTaskFileBytes = 16 * 1024 * 1024;

bool ReadWhole(FILE* file, std::string& text) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        if ((long)text.size() > kMaxTaskFileBytes) return false;
    }
    return !ferror(file);
}

bool WriteWhole(const CString& path, const std::string& text) {
    platform::OwnedHandle file(
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    HANDLE h = file.Get();
    DWORD written = 0;
    bool ok = text.empty() ||
              (::WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size());
    return ::FlushFileBuffers(h) && ok;
}

}  // namespace

bool MarkTaskRecorded(const char* path) {
    FILE* file = path ? _fsopen(path, "rb", _SH_DENYNO) : nullptr;
    if (!file) return false;
    std::string text;
    bool read = ReadWhole(file, text);
    fclose(file);
    if (!read) {
        WriteRunLog("MarkTaskRecorded: cannot read %s", path);
        return false;
    }
    static const char kFrom[] = "recording";
    static const char kTo[] = "recorded";
    for (size_t at = text.find(kFrom); at != std::string::npos; at = text.find(kFrom, at + sizeof kTo - 1))
        text.replace(at, sizeof kFrom - 1, kTo);

    // Write a sibling file and move it over the task file: a crash leaves the old or the new one.
    CString target(path);
    CString temporary = target + L".tmp";
    if (!WriteWhole(temporary, text) ||
        !::MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        WriteRunLog("MarkTaskRecorded: cannot replace %s (error %lu)", path, ::GetLastError());
        ::DeleteFileW(temporary);
        return false;
    }
    return true;
}

int CountRecordedMarkers(FILE* file) {
    if (!file) return 0;
    std::string text;
    ReadWhole(file, text);
    fclose(file);
    int count = 0;
    for (size_t at = text.find("recorded"); at != std::string::npos; at = text.find("recorded", at + 8)) ++count;
    return count;
}

std::string ReadFirstLine(const char* path) {
    FILE* file = path ? _fsopen(path, "rb", _SH_DENYNO) : nullptr;
    if (!file) return std::string();
    std::string line;
    for (int c; (c = fgetc(file)) != EOF && c != '\n';) line += (char)c;
    fclose(file);
    // Files written on Windows end their lines with CR LF, which its text mode read as LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
