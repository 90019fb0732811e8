/*
 * Formats printf-style lines for the run log and converts the library's own UTF-8 texts to the
 * ANSI code page, once per text.
 */
#include "api/ApiLog.h"
#include "platform/Format.h"

#include "api/JsonRead.h"
#include "common/RunLog.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

void ApiLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = platform::FormatText(format, args);
    va_end(args);
    // The finished text goes in as an argument; passed as the format, a percent sign inside it
    // would be taken for a conversion.
    WriteRunLog("%s", line.c_str());
}

void ApiLogReply(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = platform::FormatText(format, args);
    va_end(args);
    WriteRunLogCut(kLoggedReplyBytes, "%s", line.c_str());
}

const char* AnsiText(const char* utf8) {
    static std::mutex lock;
    // Map nodes do not move and none is erased, so returned pointers stay valid after the lock is
    // released.
    static std::map<std::string, std::string>* texts = new std::map<std::string, std::string>;
    std::lock_guard<std::mutex> guard(lock);
    auto it = texts->find(utf8);
    if (it == texts->end())
        it = texts->emplace(utf8, JsonToAnsi(utf8)).first;
    return it->second.c_str();
}
