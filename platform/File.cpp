/*
 * Opens, reads, writes and resizes files through Win32 handles, and walks the folder entries that
 * match a pattern. A CFile holds one handle, and INVALID_HANDLE_VALUE marks it as closed; the
 * operations on an open file test for that before they use the handle. CFileFind stays one entry
 * ahead of the one it reports, so FindNextFile must run once after FindFile before an entry's
 * name, size or times can be read. Both classes can be used again, because Open and FindFile first
 * close what was held.
 */
#include "platform/File.h"

namespace {

// Gives -1 when there is no separator, so callers add 1 and get the start of the name either way:
// C:\rec\a.mp4 gives 6 and the name starts at 7, a.mp4 gives -1 and it starts at 0.
int LastSeparator(const CString& path) {
    int last = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == L'\\' || path[i] == L'/') last = i;
    return last;
}

}  // namespace

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile(CFile&& other) noexcept
    : m_hFile(other.m_hFile), m_strFileName(std::move(other.m_strFileName)) {
    // The source must end up closed, or its destructor would close the handle that now belongs to
    // this object.
    other.m_hFile = INVALID_HANDLE_VALUE;
}

CFile& CFile::operator=(CFile&& other) noexcept {
    // Without this test a self-move would close the file it is meant to keep.
    if (this != &other) {
        Close();
        m_hFile = other.m_hFile;
        m_strFileName = std::move(other.m_strFileName);
        other.m_hFile = INVALID_HANDLE_VALUE;
    }
    return *this;
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    Close();
    // The access mode is a number in the low two bits, not a set of flags: modeRead is 0 and has
    // no bit to test.
    DWORD access = (openFlags & 3) == modeWrite ? GENERIC_WRITE
                 : (openFlags & 3) == modeReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    DWORD share;
    // Compared as a whole field, because shareDenyRead (0x30) contains the bits of both
    // shareExclusive (0x10) and shareDenyWrite (0x20).
    switch (openFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    // Denying nothing includes deletion: a scan that peeks at a file must not stop its removal.
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE; break;
    default: share = 0; break;  // shareCompat and shareExclusive, as in MFC
    }
    // modeNoTruncate counts only together with modeCreate: both open an existing file with its
    // content or create a new one, while modeCreate alone empties an existing file.
    DWORD disposition = !(openFlags & modeCreate) ? OPEN_EXISTING
                      : (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & osWriteThrough) attributes |= FILE_FLAG_WRITE_THROUGH;
    if (openFlags & osRandomAccess) attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (openFlags & osSequentialScan) attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, !(openFlags & modeNoInherit)};
    HANDLE h = fileName ? ::CreateFileW(fileName, access, share, &sa, disposition, attributes, nullptr)
                        : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        if (error) {
            // Read right after the failed open, before another call can replace the thread's last
            // error.
            DWORD e = fileName ? ::GetLastError() : ERROR_INVALID_PARAMETER;
            error->m_lOsError = (LONG)e;
            error->m_cause = e == ERROR_FILE_NOT_FOUND ? CFileException::fileNotFound
                           : e == ERROR_PATH_NOT_FOUND ? CFileException::badPath
                           : e == ERROR_ACCESS_DENIED ? CFileException::accessDenied
                           : e == ERROR_SHARING_VIOLATION ? CFileException::sharingViolation
                           : CFileException::genericException;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_strFileName = fileName;
    return TRUE;
}

// May be called repeatedly. The file name is kept, so GetFilePath and GetFileName still answer
// after closing.
void CFile::Close() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    DWORD read = 0;
    if (!IsOpen() || count == 0 || !::ReadFile(m_hFile, buffer, count, &read, nullptr)) return 0;
    return read;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (!IsOpen()) return FALSE;
    if (count == 0) return TRUE;
    DWORD written = 0;
    // A write that succeeds but stores fewer bytes than asked also counts as a failure.
    return ::WriteFile(m_hFile, buffer, count, &written, nullptr) && written == count;
}

BOOL CFile::Flush() { return IsOpen() && ::FlushFileBuffers(m_hFile); }

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    DWORD method = from == end ? FILE_END : from == current ? FILE_CURRENT : FILE_BEGIN;
    if (!IsOpen() || !::SetFilePointerEx(m_hFile, distance, &position, method)) return (ULONGLONG)-1;
    return (ULONGLONG)position.QuadPart;
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero{}, position;
    if (!IsOpen() || !::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) return (ULONGLONG)-1;
    return (ULONGLONG)position.QuadPart;
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!IsOpen() || !::GetFileSizeEx(m_hFile, &size)) return 0;
    return (ULONGLONG)size.QuadPart;
}

// SetEndOfFile cuts or extends at the current position, so the position is moved there and then
// put back. It is limited to the new end: with position 500 and a new length of 200 it becomes
// 200, with position 50 it stays 50.
BOOL CFile::SetLength(ULONGLONG newLength) {
    ULONGLONG keep = GetPosition();
    if (Seek((LONGLONG)newLength, begin) == (ULONGLONG)-1 || !::SetEndOfFile(m_hFile)) return FALSE;
    Seek((LONGLONG)(keep < newLength ? keep : newLength), begin);
    return TRUE;
}

CString CFile::GetFileName() const { return m_strFileName.Mid(LastSeparator(m_strFileName) + 1); }

BOOL CFile::Remove(LPCWSTR fileName) { return fileName && ::DeleteFileW(fileName); }

BOOL CFile::Rename(LPCWSTR oldName, LPCWSTR newName) {
    return oldName && newName && ::MoveFileW(oldName, newName);
}

BOOL CFileFind::FindFile(LPCWSTR pattern, DWORD) {
    Close();
    CString path = pattern ? CString(pattern) : CString(L"*.*");
    // Found entries carry only a bare name, so the folder part is kept here for GetFilePath. A
    // pattern without a separator leaves it empty, and the paths are then relative.
    m_root = path.Left(LastSeparator(path) + 1);
    m_find = ::FindFirstFileW(path, &m_next);
    m_hasNext = m_find != INVALID_HANDLE_VALUE;
    return m_hasNext;
}

// With matches a and b, FindFile has already loaded a into m_next. The first call makes a current,
// fetches b and returns true; the second makes b current and returns false, though b is still to
// be handled.
BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_current = m_next;
    m_hasCurrent = true;
    m_hasNext = ::FindNextFileW(m_find, &m_next) != FALSE;
    return m_hasNext;
}

void CFileFind::Close() {
    if (m_find != INVALID_HANDLE_VALUE) ::FindClose(m_find);
    m_find = INVALID_HANDLE_VALUE;
    m_hasNext = m_hasCurrent = false;
}

CString CFileFind::GetFileName() const { return m_hasCurrent ? CString(m_current.cFileName) : CString(); }

CString CFileFind::GetFilePath() const { return m_hasCurrent ? m_root + m_current.cFileName : CString(); }

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    // A leading dot does not start an extension: .profile stays whole, while a.tar.gz gives a.tar.
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return m_hasCurrent ? ((ULONGLONG)m_current.nFileSizeHigh << 32) | m_current.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* time) const {
    if (!m_hasCurrent || !time) return FALSE;
    *time = m_current.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    if (!m_hasCurrent || !IsDirectory()) return FALSE;
    const WCHAR* n = m_current.cFileName;
    // The terminator is checked too, so a folder named ..a is not taken for the parent entry.
    return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0));
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasCurrent && (m_current.dwFileAttributes & mask) != 0;
}
