#pragma once
// The small text files that mark the state of a local recording: "recording" while it runs,
// "recorded" once finished. Paths are Windows paths in the ANSI code page.
#include <cstdio>
#include <string>

// Turns every "recording" in the file into "recorded". The file is replaced as a whole, at
// once, so a reader never sees it half written and nothing beyond the markers changes.
// False when the file does not open or cannot be replaced (it is then left as it was).
bool MarkTaskRecorded(const char* path);

// Number of non-overlapping "recorded" in an open file; closes the file (null gives 0).
int CountRecordedMarkers(FILE* file);

// The file's first line without its line end; empty when the file does not open.
std::string ReadFirstLine(const char* path);
