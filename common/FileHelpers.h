#pragma once
// File-name and folder helpers. Paths are Windows paths in the ANSI code page.
#include <string>

#include "platform/CString.h"

// path itself when no such file exists, else the first free "name(n).ext" (n = 1, 2, ...) in
// the same folder: ".\cache\a.mp4" gives ".\cache\a(1).mp4". A name without an extension
// gets "name(n)".
std::string MakeUniqueFileName(std::string path);

// Creates every missing folder of path (backslash separated, up to 260 bytes). True when the
// whole path exists afterwards.
bool CreateDirectoryPath(const char* path);

// The running program's file version "a.b.c.d" into out; false (out untouched) when it has
// no version resource.
bool GetAppFileVersion(CString& out);
// The same for any module file.
bool GetFileVersionText(const wchar_t* modulePath, CString& out);
