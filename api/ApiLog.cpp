#include "api/ApiLog.h"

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
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length >= 0) {
        std::vector<char> line(static_cast<size_t>(length) + 1);
        vsnprintf(line.data(), line.size(), format, args);
        WriteRunLog("%s", line.data());
    }
    va_end(args);
}

const char* AnsiText(const char* utf8) {
    static std::mutex lock;
    static std::map<std::string, std::string>* texts = new std::map<std::string, std::string>;
    std::lock_guard<std::mutex> guard(lock);
    auto it = texts->find(utf8);
    if (it == texts->end())
        it = texts->emplace(utf8, JsonToAnsi(utf8)).first;
    return it->second.c_str();
}
