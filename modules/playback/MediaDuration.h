#pragma once
// The length of a local media file, from Debian's MediaInfo library loaded at run time by name.
// Without the library, or for a file it cannot read, the length is unknown (-1) and nothing
// fails. Any thread (each call opens its own handle).
#include <cstdint>

#include "platform/CString.h"

// Seconds of a "Duration/String3" text "HH:MM:SS.mmm" (whole seconds); -1 when it is not one.
int64_t ParseMediaDuration(const char* text);

// Seconds of the file at path (a Windows path); -1 when unknown.
int64_t MediaDurationSec(const CString& path);
