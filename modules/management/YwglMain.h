#pragma once
// YWGLWndMain: the business management grid. Its panes show GIFs; the full-screen pop-out
// moves the grid into a window over the whole screen and back. UI thread only.
#include "video/plixGridWnd.h"

class CDlgForGridWnd;

class YWGLWndMain : public plixGridWnd {
public:
    // owner: the panel, which hears the grid's notifications and takes the grid back.
    void SetPanel(CWnd* panel) { m_panel = panel; }
    // Opens the pop-out over the screen the grid is on, or closes it when open.
    void PopOutFullScreen() override;
    bool IsPoppedOut() const { return m_popout != nullptr; }
    CDlgForGridWnd* PopOut() const { return m_popout; }
    // The pop-out is going: the grid returns into the panel at rect (panel coordinates).
    void ReturnTo(CWnd* panel, const RECT& rect);

private:
    CWnd* m_panel = nullptr;              // borrowed
    CDlgForGridWnd* m_popout = nullptr;   // deletes itself; cleared when it tells the panel
};
