#pragma once
// The agent's console lines, and its failures also in its own log file. The agent runs hidden,
// so the console is for whoever starts it by hand or redirects its output (the tests do); what
// went wrong must be readable afterwards as well. Lines are formatted in UTF-8 and written in the
// ANSI code page, whole, from any thread.
#include <cstddef>
#include <string>

// The agent's log file, in its working folder beside its job table. It is kept across runs;
// past kAgentLogCapBytes it starts anew and the earlier part is kept as ".bak".
constexpr wchar_t kAgentLogFile[] = L".\\plixUpload.log";
constexpr wchar_t kAgentLogBackup[] = L".\\plixUpload.log.bak";
constexpr size_t kAgentLogCapBytes = 1024 * 1024;

void AgentWrite(const char* utf8Format, ...) __attribute__((format(printf, 1, 2)));
// A failure: the console line, and the same line with the local time in the log file.
void AgentFail(const char* utf8Format, ...) __attribute__((format(printf, 1, 2)));
// UTF-8 of a UTF-16 text, for the %s of AgentWrite.
std::string Utf8(const wchar_t* text);
