#pragma once
// The owner-drawn push button of the client: flat colours by state (normal, hover,
// pressed), an optional GDI+ image beside the caption, an optional border, a tooltip, an
// optional cursor and a blinking mode. Paints in WM_PAINT through CMyMemDC. UI thread only.
#include "platform/Handles.h"
#include "platform/mfc/afxcmn.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ImagePair.h"

class plixButton : public CButton {
    DECLARE_DYNAMIC(plixButton)
public:
    plixButton();
    ~plixButton() override;

    enum ColorSlot {
        kHoverBk = 0, kHoverText, kNormalBk, kNormalText, kPressedBk, kPressedText,
        kHoverBorderTL, kNormalBorderTL, kPressedBorderTL, kHoverBorderBR, kNormalBorderBR, kPressedBorderBR,
        kColorSlots
    };
    // 0, or 3 for a slot above 11 (nothing changes then).
    int SetColor(int slot, COLORREF colour);
    COLORREF GetColor(int slot) const { return m_colors[slot].colour; }
    void SetText(LPCWSTR text);
    // Takes ownership of both images (the second may be null or the same as the first).
    int SetImage(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal);
    void FreeResources() { m_images.Clear(); }
    BOOL SizeToContent();
    // The tip shown while the pointer rests on the button.
    void SetTooltipText(LPCWSTR text);
    // The cursor shown over the button; destroyed with the button only when `owned`.
    void SetBtnCursor(HCURSOR cursor, bool owned = false);
    void StartBlink() { SetTimer(m_blinkTimer, 500); }
    void StopBlink() { KillTimer(m_blinkTimer); }

    void DrawItem(LPDRAWITEMSTRUCT) override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_trackWhileInactive = TRUE;
    BOOL m_pressOffset = FALSE;
    BOOL m_transparent = TRUE;
    BOOL m_selected = FALSE;
    BYTE m_imageAlign = 2;        // 0 image left, 1 image right, 2 image and caption centred
    BOOL m_border = FALSE;
    BOOL m_autoSize = FALSE;
    COLORREF m_blinkColors[2];

    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

protected:
    void PreSubclassWindow() override;
    void MakeTooltip();
    virtual void DrawBorder(CDC* dc, const CRect& r);
    virtual void DrawBackground(CDC* dc, const CRect& r);
    virtual int DrawGdiImage(CDC* dc, const CRect& r);
    virtual int DrawUserImage(CDC* dc, const CRect& r);
    virtual void DrawButton(CDC* dc, const CRect& r);

    // Draws the image of pair that fits the state; the x where the caption may start, or 0.
    int DrawImageOf(const ImagePair& pair, CDC* dc, const CRect& client);
    // The image's square inside the room; false when the image fills the whole room.
    bool ImageRect(const ImagePair& pair, const CRect& client, CRect* out) const;
    void CaptureParentBackground();
    void RepaintNow();

    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnCancelMode();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    struct ColorEntry {
        HBRUSH brush;       // null: the colour fills
        COLORREF colour;
    };
    UINT_PTR m_blinkTimer;
    BOOL m_trackingNeeded = TRUE;
    BOOL m_defaultButton = FALSE;
    ColorEntry m_colors[kColorSlots];
    bool m_hover = false;
    bool m_pressed = false;
    bool m_captured = false;
    CFont m_font;
    HCURSOR m_cursor = nullptr;
    bool m_ownsCursor = false;
    CToolTipCtrl m_tooltip;         // made on the pointer's first move over the button
    CString m_tipText;
    CDC m_parentBg;                 // the parent's pixels under the button
    CBitmap m_parentBgBitmap;
    platform::SelectGuard m_parentBgSelect;   // the bitmap in m_parentBg until both go
    int m_buttonType = 31;
    CString m_caption;
    CSize m_imageSize;
    CSize m_captionSize;
    ImagePair m_images;   // active (hover/pressed/selected), normal
};

// The colours the client's dialogs give their push buttons (opaque, face colours by state).
void StyleDialogButton(plixButton& button);

// A picture button that never shows a hover look.
class PictureLogo : public plixButton {
    DECLARE_DYNAMIC(PictureLogo)
protected:
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    DECLARE_MESSAGE_MAP()
};
