#include "sqlite/SqlLog.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

void TraceSink(const std::string& line) {
    ::OutputDebugStringA((line + "\n").c_str());
}

std::atomic<SqlLogSink> g_sqlLogSink{TraceSink};

}  // namespace

void SetSqlLogSink(SqlLogSink sink) {
    g_sqlLogSink = sink ? sink : TraceSink;
}

void SqlLog(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    g_sqlLogSink.load()(line);
}
