#pragma once
#include <string>

// The run log: one text file per run, ".\log\appRun.log" under the current directory, into
// which every part of the program writes diagnostic lines. Safe from any Win32 thread.

// Called once at start before any line: creates ".\log" when missing, moves the previous
// run's log to ".\appRun.log.bak" (replacing an older backup), starts a new log and writes
// its header (the local time and a row of "="). Calling it again starts a new log the same
// way. False when the log could not be opened; writing then does nothing.
bool OpenRunLog();

// Within a run the log is capped: once the file passes this size it moves to
// ".\log\appRun.log.1" (replacing the run's earlier part) and a new log with a header starts.
constexpr size_t kRunLogCapBytes = 32u << 20;

// The log is written in the ANSI code page (936), as its readers expect, and nothing else.
//
// printf-style (the Microsoft conventions of platform/Format.h). Writes the text and a newline
// and flushes, so the file is complete up to the last line if the program dies. A text longer
// than 524,287 bytes is cut. Lines from several threads never mix. The format and its text
// arguments are ANSI: a narrow literal with Chinese in it is UTF-8 (sources are) and would
// land in the log as such, so such lines use the wide form below.
void WriteRunLog(const char* format, ...);
// Every line goes through MaskSecrets (common/LogMask.h) before it is written: passwords and
// tokens in bodies, replies and addresses never reach the file, whoever wrote the line.
//
// The same with a UTF-16 format (%s wide, %S narrow ANSI); the line is converted to ANSI once
// and cut after 262,143 characters.
void WriteRunLog(const wchar_t* format, ...);

// The same, with the line cut after keepBytes (whole characters, secrets masked before the
// cut) and its full length noted: for whole replies, whose head is what a reader needs.
void WriteRunLogCut(size_t keepBytes, const char* format, ...);

// The session's token, hidden (as its loggable form) wherever it appears in a later line. An
// empty text hides nothing.
void HideInRunLog(const std::string& token);
