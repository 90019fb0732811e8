#pragma once
// Flat skinned edit and combo box: a one-pixel border whose colour follows the mouse, white
// text on the window pattern, an optional hint shown while the edit is empty and unfocused
// (never read back as input), and a combo box with its own arrow and a history mode.
#include "platform/mfc/afxwin.h"

class plixFlatEdit : public CEdit {
    DECLARE_DYNAMIC(plixFlatEdit)
public:
    plixFlatEdit();
    ~plixFlatEdit() override;
    // Attaches to `window`; a given font replaces the own one, a given hint shows while the
    // edit is empty and unfocused. 1 on success, 0 when subclassing fails.
    BOOL SubclassCtrl(HWND window, CFont* font, LPCWSTR hint);
    // Hint-aware password mode: the hint shows in clear, the input as "*".
    void SetPasswordMode(bool on);
    bool IsHintShown() const { return m_hintShown != 0; }
    int HoverState() const { return m_hover; }
    virtual void DrawBorder(int state, const CRect& r, CDC* dc);

    BOOL m_swallowChars = FALSE;
    BOOL m_colorText = TRUE;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ShowHint(bool show);

    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    int m_hintShown = 0;
    CString m_hint;
    BOOL m_frameComputed = FALSE;
    int m_hover = 0;
    COLORREF m_borderColors[3];
    COLORREF m_textColors[3];
    CBrush m_brush;
    CFont m_ownFont;
    CFont* m_font;          // the own font or a caller's (borrowed)
    BOOL m_trackingNeeded = TRUE;
    bool m_password = false;
    bool m_settingHint = false;
};

// The edit part of a flat combo box.
class InnerEdit2 : public CEdit {
public:
    BOOL m_clearOnFocus = FALSE;
    BOOL PreTranslateMessage(MSG* pMsg) override;
protected:
    afx_msg void OnSetFocus(CWnd* oldWnd);
    DECLARE_MESSAGE_MAP()
};

class plixFlatComboBox : public CComboBox {
    DECLARE_DYNAMIC(plixFlatComboBox)
public:
    plixFlatComboBox();
    ~plixFlatComboBox() override;
    BOOL SubclassCtrl(HWND window, CFont* font, int itemHeight);
    // -1 for an empty text. In history mode the text goes to the top (once), selected.
    int AddString(LPCWSTR text);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    InnerEdit2 m_edit;
    int m_state = 0;            // 0 normal, 1 hover, 2 pressed
    BOOL m_historyMode = FALSE;

protected:
    void PreSubclassWindow() override;
    void ApplyFont();

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg BOOL OnCloseUp();
    afx_msg BOOL OnComboKillFocus();
    afx_msg BOOL OnEditUpdate();
    afx_msg BOOL OnSelChange();
    afx_msg LRESULT OnSetCurSel(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void RequestTracking();

    BOOL m_hover = FALSE;
    COLORREF m_borderColors[3];
    CBrush m_brush;
    CBrush m_listBrush;         // the open list's: one solid colour, the field's
    COLORREF m_listColour;
    BOOL m_dropped = FALSE;
    BOOL m_trackingNeeded = TRUE;
    CFont m_ownFont;
    CFont* m_font;
    BOOL m_parentIsDialog = FALSE;
};
