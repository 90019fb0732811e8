#pragma once
// Pan-tilt-zoom pad: twelve square buttons (up, down, left, right, zoom, focus and three
// blank cells) with a tip naming the button under the mouse. It does not talk to cameras:
// the parent gets WM_NOTIFY (wParam the control id, an NMCAMERAPAD block) with code 1 when a
// button is pressed and 2 when it is let go, whichever way the press ends. UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/CameraPad.h"
#include "widgets/TipLabel.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ImagePair.h"

constexpr UINT_PTR TIMER_PAD_TIP = 54002;
// SetButtonImage's answer when no button carries the key.
constexpr int PAD_NO_SUCH_KEY = 12;

class plixCameraControl : public CStatic {
public:
    plixCameraControl();

    // Images of the button with this key (the second one while pressed); the pad owns them.
    // PAD_NO_SUCH_KEY when no button has the key (the images are then the caller's).
    int SetButtonImage(int key, CGdiPlusBitmapResource* first, CGdiPlusBitmapResource* second);
    int CellPx() const { return m_pad.CellPx(); }
    const CameraPad& Pad() const { return m_pad; }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnCancelMode();
    afx_msg void OnKillFocus(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    void Apply(const CameraPad::Effect& e);
    void DrawButton(CDC& dc, int index);
    void Relayout(int cx, int cy);

    CameraPad m_pad;
    CBrush m_pressedBrush;
    CBrush m_hoverBrush;
    CBrush m_normalBrush;
    CFont m_font;
    TipLabel m_tip{&m_font};
    DWORD m_tipShownTick = 0;
    bool m_timerRunning = false;
    bool m_applying = false;
    ImagePair m_images[kPadButtonCount];
};
