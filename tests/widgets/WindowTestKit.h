#pragma once
// Real windows for widget tests: a visible host window that records what its children tell
// it, and pop-up menus opened and looked at. Pumping, the skin and screenshots come from
// WidgetTestEnv.h.
#include "platform/mfc/afxwin.h"
#include "tests/widgets/WidgetTestEnv.h"

#include <functional>
#include <string>
#include <vector>

// The build folder (LUMARIS_BUILD) as a Windows path: what the program's folder is at run time.
CString BuildFolder();
// A top-level window on screen that hosts the widgets under test.
class TestHost : public CWnd {
public:
    struct Notice {
        HWND from;
        UINT_PTR idFrom;
        int code;
        int key;  // camera pad blocks only
    };
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL CreateHost(int x, int y, int width, int height);
    // Forgets what it recorded.
    void Reset();
    std::vector<Notice> notices;
    std::vector<Posted> posted;   // MSG_TAB_SELECTED / MSG_TAB_CLOSED it received
    std::vector<UINT> commands;   // WM_COMMAND ids
    LRESULT vetoSelChange = 0;    // answer to TCN_SELCHANGING
    int CountNotices(int code) const;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The one host of the test program, shown at (1010, 20), 580 x 960 (clear of the drop targets
// of the list and tree tests), emptied of what it recorded.
// Creating and destroying top-level windows costs Wine seconds without a window manager:
// tests put their widgets into this one and destroy only those, then hide it (HideSharedHost)
// so that it never lies over other tests' windows.
TestHost& SharedHost();
void HideSharedHost();

// Installs the owner-drawn menu hook for this thread, as the application does at start-up.
void InstallMenuHook();
// Opens a pop-up menu with `open` (which blocks while the menu is tracked); while the menu is
// on screen `inspect` gets its window, then the menu is closed. False when no menu showed.
bool WhileMenuOpen(const std::function<void()>& open, const std::function<void(HWND)>& inspect);
// The command ids of the pop-up menu that `open` shows (closed again at once); empty when none
// shows.
std::vector<UINT> MenuIds(const std::function<void()>& open);
// Saves what a window drew (frame included, from its own surface) as <LUMARIS_SCREENSHOTS>/<name>.png
// when that variable is set: for windows the X screen does not show as Wine sees them.
void SaveWindowImage(HWND wnd, const char* name);
// Pixels of a window (frame included) that have exactly this colour.
int CountWindowPixels(HWND wnd, COLORREF colour);
// A CF_HDROP block naming the files (wide paths), as the shell offers dragged files.
HGLOBAL DropFilesBlock(const std::vector<CString>& files);
