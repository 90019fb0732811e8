#pragma once
// The application object: one per program, reached through AfxGetApp. Runs the message
// pump (every message passes PreTranslateMessage of its window and that window's parents
// first). The client's own CLumarisApp derives from it.
#include "platform/mfc/Wnd.h"

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWnd* m_pMainWnd = nullptr;       // borrowed: the main window object
    DWORD m_nThreadID = ::GetCurrentThreadId();

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return m_exitCode; }
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called when the queue is empty; returns TRUE to be called again before waiting.
    virtual BOOL OnIdle(LONG count);
    // One GetMessage/translate/dispatch turn; FALSE on WM_QUIT.
    BOOL PumpMessage();

protected:
    int m_exitCode = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    LPCWSTR m_pszAppName = nullptr;

    // Names the registry key of the application's profile (HKCU\Software\<key>\<app name>),
    // as MFC does; no profile call of ours reads it.
    void SetRegistryKey(LPCWSTR key) { m_registryKey = key ? key : L""; }
    LPCWSTR RegistryKey() const { return m_registryKey.GetString(); }

    HICON LoadIcon(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }
    HCURSOR LoadCursor(UINT id) const { return ::LoadCursorW(m_hInstance, MAKEINTRESOURCEW(id)); }
    HCURSOR LoadStandardCursor(LPCWSTR id) const { return ::LoadCursorW(nullptr, id); }

private:
    CString m_registryKey;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Entry of a program built on CWinApp: InitInstance, then the message loop.
int AfxWinMain(HINSTANCE instance, LPWSTR cmdLine, int showCmd);
