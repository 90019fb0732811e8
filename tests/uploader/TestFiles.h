#pragma once
// Files for the upload tests: written through Win32 at Windows paths, checked by size and CRC-32
// (the checksum the upload host records).
#include <windows.h>

#include <string>

#include "platform/CString.h"

bool WriteTestFile(const CString& path, const std::string& bytes);
// A file of sizeBytes pseudo-random bytes written in pieces; its CRC-32 in crc.
bool WriteLargeTestFile(const CString& path, long long sizeBytes, unsigned& crc);
bool FileExists(const CString& path);
unsigned Crc32(const std::string& bytes);
// UTF-8 of a UTF-16 text.
std::string Utf8Of(const wchar_t* text);
