#pragma once
// Small skinned controls: plixLabel (a static with an image per state, a text, a border and
// hover colours), plixImageFocusWnd (an image with wheel zoom and an overview inset) and
// plixLookUpCtrl (a rounded search box with an inner edit and a round search button).
#include "platform/Handles.h"
#include "platform/mfc/afxcmn.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ImagePair.h"

class plixLabel : public CStatic {
    DECLARE_DYNAMIC(plixLabel)
public:
    plixLabel();
    ~plixLabel() override;
    // Takes ownership of the images (hover may be null).
    void SetImage(CGdiPlusBitmapResource* image, CGdiPlusBitmapResource* hover = nullptr);
    void SetLabelText(LPCWSTR text);
    bool SizeToContent();
    void SetTooltipText(LPCWSTR text);
    const CString& TooltipText() const { return m_tooltipText; }
    void SetLabelCursor(HCURSOR cursor) { m_cursor = cursor; }   // borrowed
    BOOL PreTranslateMessage(MSG* pMsg) override;
    COLORREF CurrentTextColor() const { return m_textColor; }
    bool IsPressed() const { return m_pressed; }

    COLORREF m_hoverTextColor;
    COLORREF m_hoverTextColor2;
    COLORREF m_normalTextColor;
    BOOL m_keepColor = FALSE;
    BOOL m_transparent = FALSE;
    COLORREF m_borderColor;
    DWORD m_border = 0;       // low word: margin in pixels; high word: sides (1 l, 2 t, 4 r, 8 b; 0 all)
    BOOL m_autoSize = TRUE;

protected:
    void PreSubclassWindow() override;
    void DrawBorder(CDC* dc, CRect& client);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnEnable(BOOL enable);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    BOOL m_enabled = TRUE;
    CToolTipCtrl m_tooltip;
    CString m_tooltipText;
    COLORREF m_textColor;
    BOOL m_trackingArmed = TRUE;
    bool m_pressed = false;
    bool m_hover = false;
    CBrush m_brush;
    CDC m_parentBg;
    CBitmap m_parentBgBitmap;
    platform::SelectGuard m_parentBgSelect;   // the bitmap in m_parentBg until both go
    CFont m_font;
    ImagePair m_images;   // normal, hover
    CString m_text;
    CSize m_imageSize;
    CSize m_textSize;
    HCURSOR m_cursor = nullptr;
};

// The overview inset of plixImageFocusWnd: the whole image, with a red frame over the part
// the parent shows at its zoom.
class InImageWnd : public CWnd {
protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class plixImageFocusWnd : public CWnd {
    DECLARE_DYNAMIC(plixImageFocusWnd)
public:
    // Borrows the image; it must outlive the window.
    explicit plixImageFocusWnd(CGdiPlusBitmapResource* image);
    BOOL Create(LPCWSTR text1, LPCWSTR text2, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr);
    void ToggleOverview();
    int Zoom() const { return m_zoom; }
    bool InsetShown() const { return m_insetShown; }
    CGdiPlusBitmapResource* Image() const { return m_image; }
    CWnd* Inset() { return &m_inset; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CGdiPlusBitmapResource* m_image;
    int m_zoom = 100;
    BOOL m_leaveArmed = TRUE;
    bool m_insetShown = false;
    InImageWnd m_inset;
    CString m_text1, m_text2;
};

// The edit of the search box: a grey prompt until it first gets the focus; the prompt is
// never read back as input.
class InnerEdit : public CEdit {
public:
    BOOL m_hintShown = TRUE;
    BOOL PreTranslateMessage(MSG* pMsg) override;
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSetFocus(CWnd* oldWnd);
    DECLARE_MESSAGE_MAP()
};

class CRoundButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    CPoint Centre() const { return m_centre; }
    int Radius() const { return m_radius; }
protected:
    void PreSubclassWindow() override;
    void MakeRound();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    CRgn m_region;
    CPoint m_centre;
    int m_radius = 0;
};

class plixLookUpCtrl : public CStatic {
    DECLARE_DYNAMIC(plixLookUpCtrl)
public:
    static constexpr UINT kEditId = 10010;
    static constexpr UINT kButtonId = 4001;
    static constexpr UINT kNotifyEnter = 221;
    static constexpr int kMaxChars = 100;

    plixLookUpCtrl();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    InnerEdit& Edit() { return m_edit; }
    // What the operator typed (empty while the prompt shows).
    CString Text() {
        CString text;
        if (m_edit.m_hWnd) m_edit.GetWindowText(text);
        return text;
    }
    // Whether header is box id's search: Enter in its field, or its button.
    static bool IsSearch(const NMHDR* header, UINT id) {
        return header && header->idFrom == id && (header->code == kNotifyEnter || header->code == 0);
    }
    CRoundButton& Button() { return m_button; }

protected:
    void PreSubclassWindow() override;
    void CreateEdit();
    void Layout();
    void NotifyParent(UINT code);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    // The rounded box, also for the search button that paints it behind itself.
    void Paint(CDC& dc);

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wp, LPARAM lp);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnSearchClicked();
    DECLARE_MESSAGE_MAP()

    CString m_hint;
    InnerEdit m_edit;
    CRoundButton m_button;
    CFont m_font;
    CBrush m_brush;
};
