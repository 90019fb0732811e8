#pragma once
// The player back-ends' own log files (".\log\avPlay_vlc.log", "avPlay_plix.log"): one line
// per event, "[YYYY-MM-DD hh:mm:ss.mmm][PLAYER] text". Any thread may write.
#include <windows.h>
#include <cstdio>

namespace video {

class PlayerLog {
public:
    PlayerLog();
    ~PlayerLog();
    PlayerLog(const PlayerLog&) = delete;
    PlayerLog& operator=(const PlayerLog&) = delete;

    // Creates (truncates) the file; a log whose file cannot be opened writes nothing.
    bool Open(const char* unixPath);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One line of another part (the SIP agent's "SIP") under its own tag.
    void WriteTagged(const char* tag, const char* text);

private:
    CRITICAL_SECTION m_lock;
    FILE* m_file = nullptr;
    unsigned m_lines = 0;
};

}  // namespace video
