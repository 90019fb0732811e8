#pragma once
// The base frame of the module panels (a centre window and up to four side bars laid out
// in one batch, taking part in the pop-out protocol) and its side bar, plixDockBar (one
// pane, a splitter, a collapse strip with a 60-pixel button, a pop-out button). UI thread.
#include <memory>
#include "platform/mfc/afxwin.h"
#include "widgets/MiniFrameLayout.h"

class plixMiniFrameWnd;

class plixDockBar : public CWnd {
    DECLARE_DYNAMIC(plixDockBar)
public:
    plixDockBar(int side, int value1, int value2);

    static constexpr int kButtonLength = 60;
    // The pop-out button at the bar's far end: tall enough to see and hit, marked with a
    // window-and-arrow glyph (an unmarked 6-pixel strip was found only by scanning for it).
    static constexpr int kReleaseStrip = 18;
    static constexpr int kDefaultSize = 40;

    void ToggleCollapse();
    void ToggleButton();   // what the collapse button does
    int Side() const { return m_side; }
    int Size() const { return m_size; }
    bool IsOpen() const { return m_open; }
    CWnd* Pane() const { return m_pane; }
    CRect StripRect() const;
    CRect ButtonRect() const;
    CRect ReleaseRect() const;
    CRect PaneRect() const;

    int m_stripWidth = 8;     // 0: no collapse strip
    int m_maxSize = 0;        // 0: no maximum
    int m_minSize = 0;
    int m_size = kDefaultSize;
    int m_savedSize = 0;
    int m_corner = 0;
    int m_value1, m_value2;   // kept for the owner

protected:
    friend class plixMiniFrameWnd;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void TakePane(CWnd* pane);
    plixMiniFrameWnd* Frame() const;
    void DrawTracker();
    void DrawPopOutButton(CDC& dc);
    void NotifyFrame();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg LRESULT OnGridPopout(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopupClosed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    bool m_firstOpen = true;
    int m_side;
    CWnd* m_pane = nullptr;   // borrowed: the hosted window
    bool m_buttonPressed = false;
    bool m_dragging = false;
    bool m_inRelease = false;
    bool m_open = false;
    CBrush m_brush;
    CRect m_tracker;          // screen coordinates
    CPoint m_drop;
};

class plixMiniFrameWnd : public CWnd {
    DECLARE_DYNAMIC(plixMiniFrameWnd)
public:
    plixMiniFrameWnd();
    ~plixMiniFrameWnd() override;

    // Side 1-4: the bar of that side (made on first use) hosts `pane`; side 0: `pane` becomes
    // the centre window. layoutKind 1-7 sets the bars' corner flags.
    void SetPane(CWnd* pane, int side, int size, int minSize, int maxSize, BOOL noStrip, int layoutKind,
                 int value1 = 0, int value2 = 0);
    void RecalcLayout();
    plixDockBar* Bar(int side) const { return side >= 1 && side <= 4 ? m_bars[side].get() : nullptr; }
    CWnd* Centre() const { return m_centre; }
    // The largest size a side bar may be dragged to.
    int LimitBarSize(int side, int proposed) const;

    virtual BOOL CanCollapseBar(int side);
    // A bar that may collapse was released: its pane goes into a pop-up "弹出窗口" over the
    // pane's place (a right-hand one against the screen's right edge) until that is closed.
    virtual void OnBarToggled(plixDockBar* bar, CWnd* pane, int side);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSizeChild(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridPopout(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopupClosed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd* m_centre = nullptr;   // borrowed
    CRect m_poppedRect;
    CBrush m_brush;
    std::unique_ptr<plixDockBar> m_bars[5];
};
