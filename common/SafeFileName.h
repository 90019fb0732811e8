#pragma once
// Names from the server or a page that become part of a file path: one rule for every module.
#include "platform/CString.h"

// name as a single file-name component: path separators, reserved characters (: * ? " < > |)
// and control characters become "_", ".." cannot survive, trailing dots and spaces go (Windows
// drops them), and the result is at most maxChars long; never empty ("_" instead).
CString SafeFileNameComponent(const CString& name, int maxChars = 64);

// True when path lies inside folder (folder ends in "\" or "/"): no ".." component, same
// prefix, letter case ignored.
bool PathInsideFolder(const CString& folder, const CString& path);
