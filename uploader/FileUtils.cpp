/*
 * Deletes folders, counts and replaces text in small files, and tests whether media files can be
 * opened. Paths are converted to wide CStrings and measured with FitsPath before they are searched
 * or opened. Both text functions load the file through ReadWholeFile and work on the copy in
 * memory. DeleteFileAndFolder hands over to DeleteFolderTree, which calls itself for each
 * subfolder.
 */
#include "uploader/FileUtils.h"

#include <windows.h>
#include <shlwapi.h>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/Handles.h"

namespace {

// MAX_PATH counts the terminator, so 259 characters are left for the path.
constexpr int kMaxPathChars = MAX_PATH - 1;
constexpr ULONGLONG kMaxTextFileBytes = 16 * 1024 * 1024;  // task files are a few lines long

bool FitsPath(const CString& path) {
    return path.GetLength() <= kMaxPathChars;
}

// The whole file, or false when it cannot be read or is unreasonably large.
bool ReadWholeFile(const CString& path, std::string& text) {
    CFile file;
    if (!FitsPath(path) || !file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    ULONGLONG length = file.GetLength();
    if (length == (ULONGLONG)-1 || length > kMaxTextFileBytes)
        return false;
    text.assign((size_t)length, '\0');
    // An empty file counts as read, with empty text; a short read counts as a failure.
    return length == 0 || file.Read(&text[0], (UINT)length) == (UINT)length;
}

// FindFirstFile lists these two entries as well. Following them would lead DeleteFolderTree back
// into the same folder or up into its parent.
bool IsDots(const WCHAR* name) {
    return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0;
}

}  // namespace

bool DeleteFolderTree(const char* folder) {
    CString root(folder);
    // An empty name would become "\*.*", the root of the current drive.
    if (root.IsEmpty())
        return false;
    if (root[root.GetLength() - 1] != L'\\')
        root += L'\\';
    CString pattern = root + L"*.*";
    if (!FitsPath(pattern))
        return false;
    WIN32_FIND_DATAW entry;
    platform::OwnedFind find(::FindFirstFileW(pattern, &entry));
    if (!find)
        return false;
    do {
        if (IsDots(entry.cFileName))
            continue;
        CString child = root + entry.cFileName;
        // Results of the single deletions are not looked at: an entry that cannot be deleted
        // stays, RemoveDirectoryW then fails on the non-empty folder, and the answer is still
        // true.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            DeleteFolderTree(CStringA(child));
        else
            ::DeleteFileW(child);
    } while (::FindNextFileW(find.Get(), &entry));
    find.Reset();   // an open search keeps the folder in use
    ::RemoveDirectoryW(root);
    return true;
}

void DeleteFileAndFolder(std::string filePath) {
    CString file(filePath.c_str());
    if (!FitsPath(file))
        return;
    // Deleted before the folder is searched, so that its own name does not count: with only
    // record1.mp4 in the folder, the folder goes too, while a remaining record2.mp4 keeps it.
    if (::PathFileExistsW(file))
        ::DeleteFileW(file);
    int slash = file.ReverseFind(L'\\');
    if (slash < 0)
        return;
    CString folder = file.Left(slash);
    WIN32_FIND_DATAW entry;
    platform::OwnedFind find(::FindFirstFileW(folder + L"\\*", &entry));
    if (find) {
        bool keep = false;
        do {
            // Only files count, and the case matters: neither a subfolder named "records" nor a
            // file "Record.mp4" keeps the folder.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                CString(entry.cFileName).Find(L"record") >= 0)
                keep = true;
        } while (!keep && ::FindNextFileW(find.Get(), &entry));
        find.Reset();
        if (keep)
            return;
    }
    DeleteFolderTree(CStringA(folder));
}

int CountTextInFile(const char* path, const char* text) {
    std::string content;
    // An empty search text must be refused, since it matches everywhere and the loop would not
    // advance.
    if (!text || !*text || !ReadWholeFile(CString(path), content))
        return 0;
    int count = 0;
    size_t length = strlen(text);
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + length))
        ++count;
    return count;
}

bool ReplaceTextInFile(const char* find, const char* replacement, const char* path) {
    CString target(path);
    std::string content;
    if (!find || !*find || !replacement || !ReadWholeFile(target, content))
        return false;
    size_t findLength = strlen(find), replacementLength = strlen(replacement);
    // The search goes on behind the inserted text, so a replacement may contain the searched text:
    // "a" by "aa" turns "aba" into "aabaa" and ends.
    for (size_t at = content.find(find); at != std::string::npos;
         at = content.find(find, at + replacementLength))
        content.replace(at, findLength, replacement);
    // In the same folder as the target, so the move below is a rename within one volume.
    CString temporary = target + L".tmp";
    if (!FitsPath(temporary))
        return false;
    {
        // The block closes the file before the move, which an open handle could block.
        CFile out;
        if (!out.Open(temporary, CFile::modeCreate | CFile::modeWrite) ||
            !out.Write(content.data(), (UINT)content.size())) {
            out.Close();
            ::DeleteFileW(temporary);
            return false;
        }
    }
    if (!::MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileW(temporary);
        return false;
    }
    return true;
}

// folder and name are joined as they are, so folder must end with a backslash. A file that exists
// but cannot be opened counts as missing, and so does a path that is too long.
bool IsMediaFileMissing(const char* folder, const char* name) {
    CString base = CString(folder) + CString(name);
    for (const wchar_t* extension : {L".mp4", L".wav"}) {
        CString path = base + extension;
        if (!FitsPath(path))
            continue;
        CFile file;
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            return false;
    }
    return true;
}
