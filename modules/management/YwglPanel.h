#pragma once
// CYWGLPanel: the business management module (module 7, YWGL family), docked as the
// recording modules are: the device page on the left, the command bar above the grid, the
// device's GIF list on the right and the time ruler below. The command bar's layouts and
// pop-outs act on the grid. A GIF row plays as an animation in the focused pane; a right click
// on a pane that shows a GIF offers "停止播放"/"开始播放" and "全屏" (the grid's full-screen
// pop-out). Every panel record that reaches it is given back to the pool. UI thread only.
#include <memory>

#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelMessage.h"
#include "widgets/plixMiniFrameWnd.h"

class YWGLWndMain;
class CYWGLDlgRight;
class plixVideoView;
class CWatchCmdBar;
class TimeRulerPane;

class CYWGLPanel : public plixMiniFrameWnd {
public:
    CYWGLPanel();
    ~CYWGLPanel() override;

    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    YWGLWndMain* Grid() const { return m_grid; }
    CYWGLDlgRight* GifList() const { return m_right; }
    CPanelView_YWGL_LEFT& LeftView() { return m_left; }
    CPanelView_YWGL_RIGHT& RightView() { return m_rightView; }
    CPanelView_LXHF_TOP& TopView() { return m_top; }
    CWatchCmdBar* CommandBar() const { return m_cmdBar; }
    TimeRulerPane* Ruler() const { return m_ruler; }
    // The pane with the focus, or null.
    plixVideoView* FocusedView() const;
    // Plays a GIF file in the focused pane; false when there is no pane or the file is unusable.
    bool ShowGif(const CString& path);
    // The pane menu for view (null when the pane shows no picture); the caller destroys it.
    HMENU BuildPaneMenu(plixVideoView* view) const;
    // The pane menu's two commands, on the focused pane.
    void TogglePlay();
    void ToggleFullScreen();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnShowGifs(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnPopupClosed(WPARAM wp, LPARAM lp);
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    DECLARE_MESSAGE_MAP()

private:
    bool CreateGrid();
    bool CreateBars();
    int HandleRecord(UINT message, PanelMessage* record);

    PanelMessageDispatcher m_dispatcher;
    CPanelView_YWGL_LEFT m_left;
    CPanelView_YWGL_MAIN m_main;
    CPanelView_YWGL_RIGHT m_rightView;
    CPanelView_LXHF_TOP m_top;              // the recording modules' own views
    CPanelView_LXHF_BOTTOM m_bottom;
    YWGLWndMain* m_grid = nullptr;          // owned by m_main's adapter
    CYWGLDlgRight* m_right = nullptr;       // owned by m_rightView
    CWatchCmdBar* m_cmdBar = nullptr;       // owned by m_top
    TimeRulerPane* m_ruler = nullptr;       // owned by m_bottom
    plixVideoView* m_menuView = nullptr;    // the pane the open menu was made for
};
