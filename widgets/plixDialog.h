#pragma once
// Base of every skinned dialog: its own flat frame (2-pixel border, 28-pixel caption band in
// the frame colour, the caption in the title font, a close button drawn from the shared
// caption strips, and a maximise button left of it when the window has the maximise box) in
// place of the system's, and a common colouring of its controls.
#include "platform/mfc/afxwin.h"

class plixDialog : public CDialogEx {
    DECLARE_DYNAMIC(plixDialog)
public:
    // The parent is not passed on: the dialog is owned as its base decides.
    plixDialog(UINT templateId, CWnd* parent);
    ~plixDialog() override;

    static constexpr int kCaptionHeight = 28;
    static constexpr int kBorder = 2;

    struct CaptionButton {
        int id = 0;          // 110 close, 111 maximise/restore, 112 minimise; 0 = empty slot
        int x = 0, y = 0, width = 0, height = 0;   // window coordinates
        int hot = 0;
        HICON normal = nullptr;   // borrowed from the shared caption icons
        HICON hotIcon = nullptr;
    };
    const CaptionButton& Button(int slot) const { return m_buttons[slot]; }
    int HotButton() const { return m_hotButton; }
    HBRUSH LightBrush() const { return m_lightBrush; }

    // Paints the dialog and its static texts with a tile of bitmap (borrowed; null: back to
    // the plain colours). Without it statics are left unpainted, which shows black on Wine.
    void SetBkBitmap(HBITMAP bitmap);
    bool HasBkBitmap() const { return m_bkBrush.m_hObject != nullptr; }

    // Colours of child controls; derived dialogs call it for the kinds they leave.
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    afx_msg void OnNcMouseLeave();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void PaintFrame();
    bool HasCaption() const { return (GetStyle() & WS_CAPTION) != 0; }
    // Index of the slot under a window point (any slot), or -1.
    int HotSearch(CPoint windowPoint) const;
    // Command id of the used slot under a window point, or -1.
    int CommandSearch(CPoint windowPoint) const;
    CPoint ToWindow(CPoint screenPoint) const;
    void PlaceButtons(int windowWidth, LONG_PTR style);

    CaptionButton m_buttons[4];
    CBrush m_lightBrush;
    CBrush m_faceBrush;
    CBrush m_bkBrush;          // from SetBkBitmap, else none
    COLORREF m_ctlTextColor;
    COLORREF m_frameColor;
    BOOL m_active = FALSE;
    int m_hotButton = -1;
    BOOL m_trackingLeave = FALSE;
    CFont m_titleFont;
    CFont m_normalFont;
    CString m_caption;
};

// Icon of the caption strips (0 settings, 1 minimise, 2 maximise, 3 close), made once for the
// program and shared by every skinned window; borrowed, never destroyed by the caller.
HICON SharedCaptionIcon(int index, bool hot);
