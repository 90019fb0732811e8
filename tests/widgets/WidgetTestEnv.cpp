/*
 * Gives the widget tests a loaded skin, an emptied message queue, pixel reads and a way to answer
 * modal dialogs. Pump empties the calling thread's queue, and PumpUntil and the pixel reads build
 * on it; ModalDriver's timer fires from whatever message loop a dialog runs. The skin path, the
 * loaded flag and the driver's step are statics or globals, so the tests of one program share
 * them.
 */
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/support/Deadline.h"

#include <cstdlib>
#include <string>
#include "platform/Path.h"
#include "widgets/SkinTheme.h"

namespace widgettest {

const CString& SkinDir() {
    static CString dir;
    if (dir.IsEmpty()) {
        const char* build = std::getenv("LUMARIS_BUILD");
        dir = platform::DosPath((std::string(build ? build : ".") + "/skin").c_str());
        if (dir.Right(1) != L"\\") dir += L"\\";
    }
    return dir;
}

void EnsureSkin() {
    static bool loaded = false;
    // A failed load leaves the flag false, so the next call tries again.
    if (!loaded) loaded = LoadSkinTheme(SkinDir());
}

void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return testsupport::WaitUntil(done, timeoutMs, Pump);
}

COLORREF WindowPixel(HWND wnd, int x, int y) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // Read the window's own surface: Wine copies it to the X screen only later.
    HDC dc = ::GetWindowDC(wnd);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd, dc);
    return c;
}

COLORREF ClientPixel(HWND wnd, int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(wnd, &p);
    RECT r;
    ::GetWindowRect(wnd, &r);
    // Window coordinates count from the outer corner: with a 2-pixel border and a 28-pixel
    // caption, client (0, 0) becomes window (2, 28).
    return WindowPixel(wnd, p.x - r.left, p.y - r.top);
}

void Screenshot(const char* name) {
    const char* dir = std::getenv("LUMARIS_SCREENSHOTS");
    const char* display = std::getenv("DISPLAY");
    if (!dir || !display) return;
    // Give Wine time to copy the window surfaces to the X screen; only the picture waits.
    DWORD start = ::GetTickCount();
    PumpUntil([start] { return ::GetTickCount() - start > 400; });
    std::string cmd = std::string("import -display ") + display + " -window root '" + dir + "/" + name + ".png'";
    // The test's screenshots are a by-product for people; a failure only loses the picture.
    if (std::system(cmd.c_str()) != 0) ::OutputDebugStringA("screenshot failed\n");
}

namespace {
// Plain global: the timer procedure is a CALLBACK function (see platform/mfc/README.md).
std::function<bool(HWND)> g_step;

void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD) {
    // The step is dropped only after it has returned; later ticks find it empty and do nothing.
    if (g_step && !g_step(ActiveDialog())) g_step = nullptr;
}

BOOL CALLBACK FindDialog(HWND wnd, LPARAM out) {
    WCHAR cls[16] = {};
    ::GetClassNameW(wnd, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0 && ::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd)) {
        *reinterpret_cast<HWND*>(out) = wnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND ActiveDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, (LPARAM)&found);
    return found;
}

void Answer(HWND dialog, WPARAM command) {
    ::PostMessageW(dialog, WM_COMMAND, command, 0);
    ::EnableWindow(dialog, FALSE);
}

CString WindowText(HWND wnd) {
    CString text;
    if (CWnd* w = CWnd::FromHandle(wnd)) w->GetWindowText(text);
    return text;
}

ModalDriver::ModalDriver(std::function<bool(HWND)> step) {
    // The step is global, so a second driver would replace the first one's; it is set before the
    // timer starts so that the first tick finds it.
    g_step = std::move(step);
    m_timer = ::SetTimer(nullptr, 0, 30, DriverTick);
}

ModalDriver::~ModalDriver() {
    ::KillTimer(nullptr, m_timer);
    // KillTimer leaves a WM_TIMER that is already in the queue, and such a late tick must find no
    // step to run.
    g_step = nullptr;
}

}  // namespace widgettest
