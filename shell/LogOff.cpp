/*
 * Ends the main window after a confirmation and launches the batch file by relative name, so the
 * current directory decides whether a restart happens.
 */
#include "shell/LogOff.h"

#include <shellapi.h>

#include "common/RunLog.h"
#include "widgets/MessageDlg.h"

bool LogOffAndRestart(CWnd* mainWnd) {
    if (AskConfirmDlg(L"提示", L"是否确定注销登录？") != IDYES) return false;
    WriteRunLog(L"注销登录");
    EndMainWindow(mainWnd);
    return true;
}

void EndMainWindow(CWnd* mainWnd) {
    // A window already gone is skipped; the restart still follows.
    if (mainWnd && ::IsWindow(mainWnd->m_hWnd)) mainWnd->DestroyWindow();
    if (::GetFileAttributesW(L"LogOff.bat") != INVALID_FILE_ATTRIBUTES &&
        ::GetFileAttributesW(L"lumaris.exe") != INVALID_FILE_ATTRIBUTES)
        ::ShellExecuteW(nullptr, L"open", L"LogOff.bat", nullptr, nullptr, SW_HIDE);
}
