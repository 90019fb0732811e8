#pragma once
// YWGLWndMain: the business management grid. Its panes show GIFs. It is the recording
// modules' grid with its tool bar minus the volume triangle; the bar's commands go to the
// panel, which acts on none of them. The full-screen pop-out moves the grid into a window
// over the whole screen and back. UI thread only.
#include "video/PlaybackGridWnd.h"

class CDlgForGridWnd;

class YWGLWndMain : public PlaybackGridWnd {
public:
    explicit YWGLWndMain(ToolCommand command) : PlaybackGridWnd(std::move(command), false) {
        SetPopOutTitle(L"视频窗口");   // the grid's pop-out, not the recording module's
    }
    bool IsPoppedOut() const { return PoppedOut(); }
    CDlgForGridWnd* PopOut() const;
    // The pop-out is going: the grid returns into the panel at rect (panel coordinates).
    void ReturnTo(CWnd* panel, const RECT& rect);
};
