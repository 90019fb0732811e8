/*
 * Creates the files that the upload tests send, and computes the checksums and UTF-8 names they
 * compare with the host's record.
 */
#include "tests/uploader/TestFiles.h"

#include <winternl.h>

#include <vector>

#include "platform/File.h"

bool WriteTestFile(const CString& path, const std::string& bytes) {
    CFile file;
    return file.Open(path, CFile::modeCreate | CFile::modeWrite) &&
           (bytes.empty() || file.Write(bytes.data(), (UINT)bytes.size()));
}

bool WriteLargeTestFile(const CString& path, long long sizeBytes, unsigned& crc) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return false;
    std::vector<BYTE> piece(4 * 1024 * 1024);
    // The fixed seed gives the same bytes on every run, so a failed checksum can be reproduced.
    unsigned seed = 12345;
    crc = 0;
    for (long long left = sizeBytes; left > 0;) {
        for (auto& b : piece)
            b = (BYTE)((seed = seed * 1103515245u + 12345u) >> 24);
        UINT n = (UINT)(left < (long long)piece.size() ? left : (long long)piece.size());
        if (!file.Write(piece.data(), n))
            return false;
        // Feeding the last result back in continues the CRC, so after the last piece it covers the
        // whole file.
        crc = RtlComputeCrc32(crc, piece.data(), (INT)n);
        left -= n;
    }
    return true;
}

// True for a folder as well, which the folder tests rely on.
bool FileExists(const CString& path) {
    return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

unsigned Crc32(const std::string& bytes) {
    return RtlComputeCrc32(0, reinterpret_cast<const BYTE*>(bytes.data()), (INT)bytes.size());
}

std::string Utf8Of(const wchar_t* text) {
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the closing null: "a" gives 2, so the string gets 1.
    std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    return out;
}
