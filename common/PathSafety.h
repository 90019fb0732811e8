#pragma once
// Names from the server or a device that become part of a local path: one safe file-name
// component, and the check that a final path stays inside its folder. UTF-16 throughout.
#include "platform/CString.h"

// A file name without separators, "..", reserved or control characters, trailing dots or
// blanks, Windows device names, and at most kSafeNameMaxChars characters. Never empty ("_").
constexpr int kSafeNameMaxChars = 120;
CString SafeFileNameComponent(const CString& name);

// True when path, made absolute, lies strictly inside folder (made absolute).
bool PathInsideFolder(const CString& folder, const CString& path);

// folder (with or without its trailing "\") + the safe form of name; empty when the result
// would not lie inside folder.
CString PathInFolder(const CString& folder, const CString& name);
