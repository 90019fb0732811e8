#pragma once
// Frame window with its own caption: a 30-pixel band and 6-pixel borders on the skin
// pattern, minimise, maximise/restore and close buttons with hot images and tips, and a
// caption double-click that maximises or restores. Base of the application's main frame.
// Heap-allocated like every CFrameWnd. UI thread only.
#include "platform/mfc/afxwin.h"

#include "widgets/TipLabel.h"

#include "widgets/WidgetIds.h"

// Caption command that the base leaves to a deriving frame (OnSettingsButton).
constexpr int kCaptionSettings = 113;

struct CaptionButton {
    int commandId;
    int x, y;        // window coordinates
    int width, height;
    bool hot;
    HICON normalIcon;  // borrowed from the shared caption icons
    HICON hotIcon;
};

class plixSkinFrame : public CFrameWnd {
    DECLARE_DYNAMIC(plixSkinFrame)
public:
    static constexpr int kCaptionHeightPx = 30;
    static constexpr int kBorderPx = 6;
    static constexpr int kButtonCount = 3;

    plixSkinFrame();

    // Button with command id 113 released; the main frame opens its settings.
    virtual void OnSettingsButton() {}

    // Index of the button under a point in window coordinates, -1 for none.
    int ButtonAt(CPoint windowPt) const;
    const CaptionButton& Button(int index) const { return m_buttons[index]; }
    CaptionButton& Button(int index) { return m_buttons[index]; }
    // Tip of a caption command as the operator sees it.
    CString TipText(int commandId) const;
    TipLabel& Tip() { return m_tip; }
    // Icon the maximise/restore button shows now.
    HICON MaxRestoreIcon(bool hot) const;

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg LRESULT OnNcHitTest(CPoint screenPt);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnNcPaint();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg void OnNcMouseMove(UINT hit, CPoint screenPt);
    afx_msg void OnNcMouseLeave();
    afx_msg void OnNcLButtonDown(UINT hit, CPoint screenPt);
    afx_msg void OnNcLButtonUp(UINT hit, CPoint screenPt);
    afx_msg void OnNcLButtonDblClk(UINT hit, CPoint screenPt);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CPoint ToWindow(CPoint screenPt) const;
    void PaintNonClient();
    void LayoutButtons();
    void ShowTip(int button, CPoint windowPt);
    void HideTip();

    int m_captionHeightPx = kCaptionHeightPx;
    int m_borderPx = kBorderPx;
    CaptionButton m_buttons[kButtonCount];
    int m_hotButton = -1;
    int m_pressedButton = -1;  // pressed here: only its own release runs its command
    bool m_tracking = false;
    CRgn m_region;
    CRect m_menuArea;
    CFont m_font;
    TipLabel m_tip{&m_font};
};
