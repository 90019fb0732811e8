#pragma once
// Small file helpers of the agent. Paths are narrow texts in the ANSI code page, as the Windows
// program gives them; every path (with its pattern or extension) must stay under 260
// characters, and a longer one is refused.
#include <string>

// Deletes everything in folder and the folder itself. False only when its contents cannot be
// listed (the folder is then left as it is).
bool DeleteFolderTree(const char* folder);
// Deletes the file, then its folder with everything in it, unless a file whose name contains
// "record" remains there.
void DeleteFileAndFolder(std::string filePath);
// Non-overlapping occurrences of text in the file; 0 when it cannot be read.
int CountTextInFile(const char* path, const char* text);
// Replaces every occurrence of find in the file by replacement. The file is rewritten whole,
// whatever its length, through a temporary file so that a failure leaves the old text.
bool ReplaceTextInFile(const char* find, const char* replacement, const char* path);
// True when neither folder + name + ".mp4" nor folder + name + ".wav" can be opened.
bool IsMediaFileMissing(const char* folder, const char* name);
