#pragma once
// Names from the server or a page that become part of a local path go through here, so no
// such name can leave its folder, name a device, or carry characters Windows refuses.
#include "platform/CString.h"

constexpr int kSafeNameMaxChars = 64;

// One file-name component made from name: path separators, reserved characters (: * ? " < > |),
// control characters and surrogates without their partner become "_"; bidirectional controls
// (U+202A-202E, U+2066-2069, U+200E, U+200F, U+061C) are left out; leading and trailing spaces and
// trailing dots go; "", "." and ".." become "_"; reserved device names (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with or without an extension) get a "_" in front; a name longer than maxChars UTF-16
// units is cut, never inside a surrogate pair, keeping an extension of up to 10 characters.
CString SafeFileNameComponent(const CString& name, int maxChars = kSafeNameMaxChars);

// True when path, made absolute, lies inside folder (made absolute), never the folder itself.
bool PathInsideFolder(const CString& folder, const CString& path);
