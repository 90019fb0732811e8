#pragma once
// The strip of layout buttons above a module's video grid. Each button goes to the host
// through its callback; a layout button is selected only when the host accepts it. Child
// dialog of the module's top view; UI thread only.
#include "platform/mfc/afxwin.h"
#include "video/WatchCmdBarState.h"
#include "widgets/plixButton.h"

#include <map>
#include <memory>

// (host's user data, code) -> non-zero refuses.
using CmdBarHostCallback = int (*)(void* userData, int code);

class CWatchCmdBar : public CDialog {
public:
    static constexpr int kBaseButtonPx = 24;

    // mode: video::kCmdBarModePreview, kCmdBarModePlayback or kCmdBarModeTvWall.
    CWatchCmdBar(int mode, CmdBarHostCallback host, void* userData);
    ~CWatchCmdBar() override;
    // Creates the bar as a child of the owner view; it then presses its 1-window button.
    BOOL CreateBar(CWnd* ownerView);
    // Replaces the background brush by a pattern of the bitmap (borrowed: the caller keeps it).
    void SetBackgroundBitmap(HBITMAP bitmap);
    // From the panels' key handlers for Ctrl combinations: posts the bar's own command.
    void OnCtrlKey(UINT key);

    UINT SelectedButton() const { return m_selected; }
    plixButton* Button(UINT id);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    void Press(UINT id, int code);
    void DrawSelected(UINT id, bool selected);

    int m_mode;
    CmdBarHostCallback m_host;
    void* m_userData;
    UINT m_selected = 0;
    int m_buttonPx = kBaseButtonPx;
    bool m_sized = false;
    CBrush m_background;
    std::map<UINT, std::unique_ptr<plixButton>> m_buttons;
};
