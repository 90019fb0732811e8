#pragma once
// A still picture of a window, shown over it on a top-level window of its own while what lies
// under it changes. Painting a whole module takes longer than Wine waits before it copies
// painted windows to the screen (50 ms without going idle), so the windows of a module being
// opened reached the screen one by one over the module before it. Under the cover they are
// painted to the frame's surface only; the cover goes once the whole new picture is on the
// screen beneath it. UI thread only.
#include "platform/mfc/afxwin.h"

class ViewCover {
public:
    ViewCover() = default;
    ~ViewCover();
    ViewCover(const ViewCover&) = delete;
    ViewCover& operator=(const ViewCover&) = delete;

    // Takes the window's picture (children included) and shows it over the window, owned by the
    // window's top-level frame. False, and nothing shown, when the window is not on screen.
    bool Cover(HWND wnd);
    // Shows what was painted under the cover on it, then removes the cover.
    void Uncover();
    bool Covering() const { return m_covering; }
    // The cover's window (made on first use, then kept: making a top-level window is slow).
    HWND Window() const { return m_wnd; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool TakePicture();

    HWND m_wnd = nullptr;
    HWND m_target = nullptr;
    HBITMAP m_picture = nullptr;
    bool m_covering = false;
};

// Copies what is painted to the screen now: Wine does it whenever the thread waits.
void PresentPainted();
