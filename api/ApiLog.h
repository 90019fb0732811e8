#pragma once
// The REST client's lines in the run log. Texts are in the ANSI code page, as the log is.
#include <string>

// printf-style; one run-log line.
void ApiLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a line carrying a whole reply: its head only, with the reply's length. The class
// plan every minute and a day's alarms in every query used to go into the log in full.
void ApiLogReply(const char* format, ...) __attribute__((format(printf, 1, 2)));
constexpr size_t kLoggedReplyBytes = 2048;

// A fixed text of this library (written in UTF-8 in the source) in the ANSI code page.
// The result lives for the whole process.
const char* AnsiText(const char* utf8);
