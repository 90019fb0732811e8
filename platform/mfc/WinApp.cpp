/*
 * Keeps the pointer to the application object and runs the message loop around it. The object
 * registers itself in its constructor, so it must exist before AfxWinMain looks it up, runs
 * InitInstance and enters Run. Each turn of Run does idle work while the queue is empty, then
 * takes one message, offers it for pretranslation and dispatches it if nobody consumed it.
 */
#include "platform/mfc/WinApp.h"

#include "platform/PumpWait.h"
#include "platform/mfc/TempMap.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName) {
    g_app = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
}

CWinApp::~CWinApp() {
    // A later object may have taken over the pointer, so an object clears only its own
    // registration.
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    if (g_app) return g_app->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::OnIdle(LONG) {
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    MSG msg;
    BOOL got = platform::NextMessage(&msg);
    // Zero means quit, with the exit code in wParam; a negative result is a failure and ends the
    // loop with -1.
    if (got <= 0) {
        m_exitCode = got == 0 ? (int)msg.wParam : -1;
        return FALSE;
    }
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

int CWinThread::Run() {
    for (;;) {
        MSG peek;
        LONG idleCount = 0;
        while (!::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        if (!PumpMessage()) break;
    }
    return ExitInstance();
}

int AfxWinMain(HINSTANCE instance, LPWSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = instance;
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
