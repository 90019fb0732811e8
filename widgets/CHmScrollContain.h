#pragma once
// Wraps a list or tree in a container with two drawn scroll bars (CSkinScroll) of its own.
// The container takes the control's place, position and control id in its parent; the
// control becomes a child of an inner window that clips its own scroll bars away; the drawn
// bars follow the control's scroll state and scroll it. Destroying the control gives it back
// to its parent and destroys the container. UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/CSkinScroll.h"

constexpr UINT kScrollHorzBarId = 100;
constexpr UINT kScrollVertBarId = 101;
constexpr UINT MSG_SCROLL_LAYOUT = 1034;   // wParam vertical shown, lParam horizontal shown
constexpr UINT_PTR kScrollSyncTimer = 1;   // 500 ms: the bars follow the control

class ScrollWnd : public CWnd {
protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CHmScrollContain : public CWnd {
public:
    CHmScrollContain();
    ~CHmScrollContain() override;
    // mode 1 for the report page's list, 2 for trees and other lists.
    BOOL Attach(CWnd* control, int mode);
    void SetBarColor(BYTE r, BYTE g, BYTE b);
    CSkinScroll& VerticalBar() { return m_vert; }
    CSkinScroll& HorizontalBar() { return m_horz; }
    HWND Control() const { return m_control; }
    void LayoutBars();

protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg LRESULT OnLayout(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Forward(UINT msg, UINT code, UINT pos);
    void SyncBar(int bar, bool onlyWhenChanged);
    void Detach();

    UINT m_barFlags = 3;          // bit 0 vertical shown, bit 1 horizontal shown
    ScrollWnd m_inner;
    CSkinScroll m_vert;
    CSkinScroll m_horz;
    HWND m_control = nullptr;     // the wrapped control (its owner keeps the object)
    WNDPROC m_previous = nullptr;
    bool m_closing = false;       // the container itself is being destroyed
};
