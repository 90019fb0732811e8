#pragma once
// A window that shows one of several page windows under a plixFlatTabCtrl strip and
// switches pages when a tab is chosen or closed. The owner adds a page by creating its
// window, allocating a TabPageRecord with malloc, inserting a tab at the end with the record
// as item data, re-parenting the page and calling SetActivePage. The panel frees the records;
// page windows stay their owners' (ClosePage destroys one). UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/plixFlatTabCtrl.h"

// Posted to the panel's parent after a page became current (wParam page window, lParam the
// page's data), then sent to the page itself with (0, 0).
constexpr UINT MSG_TAB_SELECTED = 1128;
// Posted to the main window when a tab was closed (wParam the page window, now destroyed:
// receivers only compare it with pages they know).
constexpr UINT MSG_TAB_CLOSED = 1130;
// Names a page window (wParam); when it is the current page, the page that was current before
// it comes back.
constexpr UINT MSG_TAB_ACTIVATE_PAGE = 1124;

constexpr UINT ID_TAB_PANEL_STRIP = 4001;

struct TabPageRecord {
    WCHAR title[64];
    int32_t ownerFlag;
    int32_t hideStrip;   // the page covers the strip while it is current
    CWnd* page;          // not owned by the record
    void* pageData;      // passed to the parent with MSG_TAB_SELECTED
};

class plixTabPanel : public CWnd {
    DECLARE_DYNAMIC(plixTabPanel)
public:
    plixTabPanel();
    ~plixTabPanel() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    plixFlatTabCtrl& Strip() { return m_strip; }

    CWnd* FindPage(LPCWSTR title);
    int GetPageIndex(CWnd* page);
    int GetPageCount() { return m_strip.GetItemCount(); }
    int GetCurrentPage() const { return m_current; }
    void SetActivePage(int index);
    void RestorePreviousPage(int index);
    void ClosePage(int index);
    void NotifyPageSelected(int index);
    void SetSkinBitmaps(HBITMAP first, HBITMAP second);

    virtual void RecalcLayout(int, int);
    virtual int GetLeftMargin() { return 0; }
    virtual int GetRightMargin() { return 0; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnActivatePage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    TabPageRecord* Record(int index);
    int StripHeightFor(int index);
    void HidePage(int index);
    void ShowPage(int index, UINT extraFlags);

    int m_previous = -1;
    int m_current = -1;
    DWORD m_stripStyle = 0;
    int m_stripHeight = 40;
    CBrush m_bgBrush;
    plixFlatTabCtrl m_strip;
};

// The nearest ancestor of wnd that is a plixTabPanel, or null.
plixTabPanel* FindParentTabPanel(CWnd* wnd);
