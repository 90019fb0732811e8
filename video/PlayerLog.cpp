/*
 * Both write methods end in WriteTagged, which adds the local time and holds the lock while it
 * prints, so lines from different threads do not mix.
 */
#include "video/PlayerLog.h"
#include "platform/Format.h"

#include <cstdarg>

#include "platform/Handles.h"

namespace video {

PlayerLog::PlayerLog() {
    InitializeCriticalSection(&m_lock);
}

PlayerLog::~PlayerLog() {
    if (m_file)
        fclose(m_file);
    DeleteCriticalSection(&m_lock);
}

bool PlayerLog::Open(const char* unixPath) {
    platform::CsLock hold(m_lock);
    // A second call keeps the file already open and ignores the new path.
    if (!m_file)
        m_file = fopen(unixPath, "w+");
    return m_file != nullptr;
}

void PlayerLog::Write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = platform::FormatText(format, args);
    va_end(args);
    WriteTagged("PLAYER", text.c_str());
}

void PlayerLog::WriteTagged(const char* tag, const char* text) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    platform::CsLock hold(m_lock);
    if (m_file) {
        fprintf(m_file, "[%04d-%02d-%02d %02d:%02d:%02d.%03d][%s] %s\n", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, tag, text);
        // The first, third, fifth line and so on are flushed at once, so a crash loses at most the
        // latest line.
        if (m_lines++ % 2 == 0)
            fflush(m_file);
    }
}

}  // namespace video
