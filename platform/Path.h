#pragma once
// The one conversion between the Windows paths the program uses and the Unix paths that native
// libraries (SQLite, libcurl, LibVLC, fopen) need. Relative paths resolve against the process's
// current directory as Win32 sees it. A path whose folders do not exist yet still converts
// (the missing part is appended as it is), so it can name a file or folder about to be made.
// A path that already starts with "/" is taken as a Unix path and returned unchanged.
#include <string>

#include "platform/CString.h"

namespace platform {

// The Unix path (UTF-8) for a Windows path; empty for a null or empty path.
std::string UnixPath(const wchar_t* windowsPath);
// The same for a path in the ANSI code page.
std::string UnixPathFromAnsi(const char* windowsPath);
// The Windows path (Z:\... for folders outside the drives) for a Unix path; empty on failure.
CString DosPath(const char* unixPath);

}  // namespace platform
