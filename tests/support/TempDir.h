#pragma once
// A fresh folder under the Wine temp folder for one test, removed with its contents at the end.
#include "platform/CString.h"
#include "platform/File.h"
#include "platform/Path.h"

#include <string>

class TempDir {
public:
    TempDir() {
        WCHAR base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        static LONG counter = 0;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            m_path.Format(L"%slumaris-%lu-%ld", base, ::GetCurrentProcessId(),
                          ::InterlockedIncrement(&counter));
            if (::CreateDirectoryW(m_path, nullptr)) break;
        }
    }
    ~TempDir() { RemoveTree(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder as a Windows path, without a trailing separator.
    const CString& Path() const { return m_path; }
    CString File(const wchar_t* name) const { return m_path + L"\\" + name; }
    std::string UnixPath() const { return platform::UnixPath(m_path); }

private:
    static void RemoveTree(const CString& folder) {
        CFileFind find;
        BOOL more = find.FindFile(folder + L"\\*");
        while (more) {
            more = find.FindNextFile();
            if (find.IsDots()) continue;
            if (find.IsDirectory()) RemoveTree(find.GetFilePath());
            else ::DeleteFileW(find.GetFilePath());
        }
        find.Close();
        ::RemoveDirectoryW(folder);
    }

    CString m_path;
};
