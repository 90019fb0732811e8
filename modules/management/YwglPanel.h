#pragma once
// CYWGLPanel: the business management module (module 7, YWGL family). The device page on
// the left, the grid in the middle, the device's GIF list on the right. A GIF row plays as
// an animation in the focused pane; a right click on a pane that shows a GIF offers
// "停止播放"/"开始播放" and "全屏" (the grid's full-screen pop-out). Every panel record that
// reaches it is given back to the pool. UI thread only.
#include <memory>

#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelMessage.h"

class YWGLWndMain;
class CYWGLDlgRight;
class plixVideoView;

class CYWGLPanel : public CWnd {
public:
    CYWGLPanel();
    ~CYWGLPanel() override;

    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    YWGLWndMain* Grid() const { return m_grid; }
    CYWGLDlgRight* GifList() const { return m_right; }
    CPanelView_YWGL_LEFT& LeftView() { return m_left; }
    CPanelView_YWGL_RIGHT& RightView() { return m_rightView; }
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
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnShowGifs(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnPopupClosed(WPARAM wp, LPARAM lp);
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    DECLARE_MESSAGE_MAP()

private:
    bool HandleRecord(UINT message, PanelMessage* record);
    RECT GridRect() const;

    PanelMessageDispatcher m_dispatcher;
    CPanelView_YWGL_LEFT m_left;
    CPanelView_YWGL_MAIN m_main;
    CPanelView_YWGL_RIGHT m_rightView;
    YWGLWndMain* m_grid = nullptr;          // owned by m_main's adapter
    CYWGLDlgRight* m_right = nullptr;       // owned by m_rightView
    plixVideoView* m_menuView = nullptr;    // the pane the open menu was made for
};
