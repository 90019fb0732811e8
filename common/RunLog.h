#pragma once
// The run log: one text file per run, ".\log\appRun.log" under the current directory, into
// which every part of the program writes diagnostic lines. Safe from any Win32 thread.

// Called once at start before any line: creates ".\log" when missing, moves the previous
// run's log to ".\appRun.log.bak" (replacing an older backup), starts a new log and writes
// its header (the local time and a row of "="). Calling it again starts a new log the same
// way. False when the log could not be opened; writing then does nothing.
bool OpenRunLog();

// printf-style (the Microsoft conventions of platform/Format.h). Writes the text and a newline
// and flushes, so the file is complete up to the last line if the program dies. A text longer
// than 524,287 bytes is cut. Lines from several threads never mix.
void WriteRunLog(const char* format, ...);
