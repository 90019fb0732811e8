#pragma once
// Makes a folder the process's current directory for one test and restores the old one.
#include <windows.h>

#include "platform/CString.h"

class CurrentDir {
public:
    explicit CurrentDir(const CString& folder) {
        WCHAR old[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, old);
        m_old = old;
        ::SetCurrentDirectoryW(folder);
    }
    ~CurrentDir() { ::SetCurrentDirectoryW(m_old); }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    CString m_old;
};
