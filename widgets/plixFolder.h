#pragma once
// An accordion of titled sections: every section has a 24-pixel title bar, one section is
// open at a time and its window takes all the remaining height. UI thread only.
#include <vector>
#include "platform/mfc/afxcmn.h"

class plixFolder : public CWnd {
    DECLARE_DYNAMIC(plixFolder)
public:
    static constexpr int kTitleHeight = 24;
    enum State { kClosed = 0, kHovered = 1, kOpen = 2 };

    struct Section {
        int index = 0;
        int kind = 2;
        CWnd* child = nullptr;   // borrowed
        CString title;
        int reserved = -1;
        CRect titleRect;
        int state = kClosed;
    };

    plixFolder();
    // Adds `child` as a new section titled "云台控制", opened (the open one closes).
    void AddFolder(CWnd* child);
    void UpdateFolders();
    void OpenSection(int index);
    const std::vector<Section>& Sections() const { return m_sections; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void Layout();
    void DrawTitle(CDC* dc, const Section& s, bool firstOrBelowOpen);
    int SectionAt(CPoint p) const;
    void RedrawTitle(const Section& s);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    std::vector<Section> m_sections;
    CToolTipCtrl m_tooltip;
    COLORREF m_textColor, m_hoverColor, m_openColor;
    CBrush m_panelBrush;
    CBrush m_titleBrush;
    CFont m_titleFont;
};
