/*
 * Formats a failure line and passes it to the current sink, at first the debugger trace. The sink
 * pointer is atomic, so one thread may replace it while another logs.
 */
#include "sqlite/SqlLog.h"
#include "platform/Format.h"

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
    va_list args;
    va_start(args, format);
    std::string line = platform::FormatText(format, args);
    va_end(args);
    g_sqlLogSink.load()(line.c_str());
}
