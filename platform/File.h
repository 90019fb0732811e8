#pragma once
// CFile and CFileFind: the MFC file classes on Win32 handles. They do not throw: Open,
// Read, Write and the static helpers report failure through their results, and
// GetLastError() says why.
#include <windows.h>

#include "platform/CString.h"

class CFileException {
public:
    enum { none = 0, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
           invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
           lockViolation, diskFull, endOfFile };
    int m_cause = none;
    LONG m_lOsError = 0;
    CString m_strFileName;
};

// Owns its file handle; closes it in Close() or the destructor. One thread at a time.
class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030, shareDenyNone = 0x0040, modeNoInherit = 0x0080,
        modeCreate = 0x1000, modeNoTruncate = 0x2000, typeText = 0x4000, typeBinary = 0x8000,
        osNoBuffer = 0x10000, osWriteThrough = 0x20000, osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    static const HANDLE hFileNull;

    CFile() = default;
    explicit CFile(HANDLE file) : m_hFile(file ? file : INVALID_HANDLE_VALUE) {}
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;

    BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    void Close();
    void Abort() { Close(); }
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    operator HANDLE() const { return m_hFile; }

    // Bytes read; 0 at the end of the file or on failure.
    UINT Read(void* buffer, UINT count);
    // False unless all count bytes were written.
    BOOL Write(const void* buffer, UINT count);
    BOOL Flush();
    // The new position from the start, or (ULONGLONG)-1 on failure.
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetPosition() const;
    ULONGLONG GetLength() const;
    BOOL SetLength(ULONGLONG newLength);

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static BOOL Remove(LPCWSTR fileName);
    static BOOL Rename(LPCWSTR oldName, LPCWSTR newName);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

private:
    CString m_strFileName;
};

// Walks the entries matching a pattern such as L"C:\\rec\\*.mp4":
//   BOOL more = find.FindFile(pattern);
//   while (more) { more = find.FindNextFile(); ... find.GetFileName() ... }
class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    BOOL FindFile(LPCWSTR pattern = nullptr, DWORD unused = 0);
    // Moves to the next entry; false when the entry it moved to is the last one.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetCreationTime(FILETIME* time) const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsDots() const;
    BOOL MatchesMask(DWORD mask) const;

private:
    HANDLE m_find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW m_next{};
    WIN32_FIND_DATAW m_current{};
    bool m_hasNext = false;
    bool m_hasCurrent = false;
    CString m_root;  // the pattern's folder with its trailing separator, or empty
};
