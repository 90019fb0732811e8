#pragma once
// The REST client's lines in the run log. Texts are in the ANSI code page, as the log is.
#include <string>

// printf-style; one run-log line.
void ApiLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A fixed text of this library (written in UTF-8 in the source) in the ANSI code page.
// The result lives for the whole process.
const char* AnsiText(const char* utf8);
