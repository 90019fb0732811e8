/*
 * Switches between page windows stacked under a tab strip, with each tab's item data pointing at
 * the record of its page. Strip notifications arrive in OnNotify and lead to SetActivePage or
 * ClosePage, which hide the old page, move m_current, then size, show and announce the new one.
 * m_current and m_previous are tab indexes, with -1 for none, so closing a tab has to renumber
 * them. Layout, background painting and strip height all read m_current, so it must be updated
 * before they run.
 */
#include "widgets/plixTabPanel.h"

#include "widgets/PopOuts.h"
#include "widgets/SkinTheme.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(plixTabPanel, CWnd)

namespace {

constexpr WCHAR kClassName[] = L"plixTabPanel";
// Low style bits that are meant for the strip: PreCreateWindow takes them off the panel and
// OnCreate hands them to the strip.
constexpr DWORD kStripStyleMask = 0xFFF;

}  // namespace

BEGIN_MESSAGE_MAP(plixTabPanel, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(MSG_TAB_ACTIVATE_PAGE, &plixTabPanel::OnActivatePage)
END_MESSAGE_MAP()

plixTabPanel* FindParentTabPanel(CWnd* wnd) {
    // The walk starts at the parent, so wnd itself is never the answer. Only permanently mapped
    // windows are looked at, and others on the way up are stepped over. A null wnd gives null.
    for (HWND h = wnd ? ::GetParent(wnd->GetSafeHwnd()) : nullptr; h; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(plixTabPanel))) return static_cast<plixTabPanel*>(w);
    }
    return nullptr;
}

plixTabPanel::plixTabPanel() {
    m_bgBrush.CreatePatternBrush(SkinTheme.hbmWndBg);
}

plixTabPanel::~plixTabPanel() {
    for (int i = 0; i < m_strip.GetItemCount(); ++i) std::free(Record(i));
}

BOOL plixTabPanel::PreCreateWindow(CREATESTRUCTW& cs) {
    // Runs before OnCreate, which needs both saved values. The height passed to Create becomes the
    // strip's height: a 40 pixel high rect gives a 40 pixel strip, and later resizing of the panel
    // does not change it.
    m_stripStyle = cs.style & kStripStyleMask;
    m_stripHeight = cs.cy;
    cs.style &= ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | kStripStyleMask);
    if (!AfxRegisterNamedClass(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(5))) {
        return FALSE;
    }
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

BOOL plixTabPanel::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kClassName, L"", style, rect, parent, id);
}

int plixTabPanel::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The strip starts with zero width and gets its real one from RecalcLayout on WM_SIZE.
    // Returning -1 makes the creation of the whole panel fail.
    if (!m_strip.Create(m_stripStyle | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, m_stripHeight), this,
                        ID_TAB_PANEL_STRIP)) {
        return -1;
    }
    return 0;
}

TabPageRecord* plixTabPanel::Record(int index) {
    if (index < 0 || index >= m_strip.GetItemCount()) return nullptr;
    return reinterpret_cast<TabPageRecord*>(m_strip.GetItemData(index));
}

int plixTabPanel::StripHeightFor(int index) {
    // A missing record, as with m_current at -1, still reserves the full strip height.
    TabPageRecord* rec = Record(index);
    return rec && rec->hideStrip ? 0 : m_stripHeight;
}

CWnd* plixTabPanel::FindPage(LPCWSTR title) {
    for (int i = 0; i < m_strip.GetItemCount(); ++i) {
        TabPageRecord* rec = Record(i);
        // The first tab with an equal title wins, and a null title matches nothing.
        if (rec && title && lstrcmpW(rec->title, title) == 0) return rec->page;
    }
    return nullptr;
}

int plixTabPanel::GetPageIndex(CWnd* page) {
    for (int i = 0; i < m_strip.GetItemCount(); ++i) {
        TabPageRecord* rec = Record(i);
        if (rec && rec->page == page) return i;
    }
    return -1;
}

void plixTabPanel::HidePage(int index) {
    TabPageRecord* rec = Record(index);
    if (!rec || !rec->page || !::IsWindow(rec->page->m_hWnd)) return;
    // A page's pop-outs give their content back before it hides: none floats over the next one.
    popouts::CloseInside(rec->page->m_hWnd);
    rec->page->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    rec->page->ShowWindow(SW_HIDE);
}

void plixTabPanel::ShowPage(int index, UINT extraFlags) {
    // The caller must already have checked that the record exists and its page window is alive.
    // The page takes the focus unless the panel itself holds it.
    TabPageRecord* rec = Record(index);
    CRect client;
    GetClientRect(&client);
    int strip = StripHeightFor(index);
    rec->page->SetWindowPos(nullptr, client.left, client.top + strip, client.Width(), client.Height() - strip,
                            SWP_NOZORDER | extraFlags);
    rec->page->ShowWindow(SW_SHOW);
    if (::GetFocus() != m_hWnd) rec->page->SetFocus();
}

void plixTabPanel::SetActivePage(int index) {
    // Choosing the current page again does nothing, so it is not announced twice and does not
    // become its own m_previous.
    if (index == m_current) return;
    if (m_current >= 0) {
        m_previous = m_current;
        HidePage(m_current);
    }
    m_strip.SetCurSel(index);
    m_current = index;
    TabPageRecord* rec = Record(m_current);
    // A tab whose page window is gone falls back to page 0; if that one is dead too, nothing is
    // shown or announced.
    if (!rec || !rec->page || !::IsWindow(rec->page->m_hWnd)) {
        m_current = 0;
        rec = Record(0);
        if (!rec || !rec->page || !::IsWindow(rec->page->m_hWnd)) return;
    }
    ShowPage(m_current, 0);
    NotifyPageSelected(m_current);
}

void plixTabPanel::RestorePreviousPage(int index) {
    // Only the current page can be sent back. The index -1 that GetPageIndex gives for an unknown
    // page stops here too.
    if (index < 0 || index != m_current) return;
    HidePage(m_current);
    if (m_previous < 0) return;
    TabPageRecord* rec = Record(m_previous);
    if (!rec || !rec->page || !::IsWindow(rec->page->m_hWnd)) return;
    // Done by hand instead of through SetActivePage, which would record the page being left as
    // m_previous. Clearing m_previous means the way back is a single step.
    m_strip.SetCurSel(m_previous);
    m_current = m_previous;
    m_previous = -1;
    ShowPage(m_current, SWP_FRAMECHANGED);
    RecalcLayout(0, 0);
    NotifyPageSelected(m_current);
}

void plixTabPanel::ClosePage(int index) {
    // The record is fetched before DeleteItem, because afterwards the index belongs to the next
    // tab or to none.
    TabPageRecord* rec = Record(index);
    if (index < 0 || index >= m_strip.GetItemCount()) return;
    CWnd* page = rec ? rec->page : nullptr;
    if (page && ::IsWindow(page->m_hWnd)) {
        popouts::CloseInside(page->m_hWnd);   // while what they give back still exists
        page->DestroyWindow();
    }
    // The page is gone: receivers may only compare this pointer with pages they know.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(MSG_TAB_CLOSED, reinterpret_cast<WPARAM>(page), 0);
    m_strip.DeleteItem(index);
    std::free(rec);  // the panel owns the records: closing one once leaked it
    // Tabs behind the closed one move down by one: with m_previous 4, closing tab 1 makes it 3.
    if (m_previous == index) m_previous = -1;
    else if (m_previous > index) --m_previous;

    const int old = m_current;
    // With no current page SetActivePage neither returns early nor hides anything, even when the
    // new index equals the old one.
    m_current = -1;
    if (old == index) {
        if (index == 0 && m_strip.GetItemCount() == 0) {
            SetRedraw(TRUE);
            Invalidate();
            UpdateWindow();
        } else {
            // The left neighbour takes over, or the new first tab when the first was closed:
            // closing 3 shows 2, closing 0 shows 0.
            SetActivePage(index == 0 ? 0 : index - 1);
        }
    } else if (old >= 0) {
        // The same page stays current under its new index: with 3 current, closing 1 activates 2,
        // while closing 5 keeps 3.
        SetActivePage(index < old ? old - 1 : old);
    }
    if (m_current >= 0) NotifyPageSelected(m_current);
}

void plixTabPanel::NotifyPageSelected(int index) {
    TabPageRecord* rec = Record(index);
    if (!rec || !rec->page || !::IsWindow(rec->page->m_hWnd)) return;
    if (CWnd* parent = GetParent()) {
        // Posted to the parent but sent to the page, so the page has handled the change before
        // this returns and the parent hears of it later from its queue.
        parent->PostMessage(MSG_TAB_SELECTED, reinterpret_cast<WPARAM>(rec->page),
                            reinterpret_cast<LPARAM>(rec->pageData));
    }
    rec->page->SendMessage(MSG_TAB_SELECTED, 0, 0);
}

void plixTabPanel::SetSkinBitmaps(HBITMAP first, HBITMAP second) {
    m_strip.SetBkBitmaps(first, second);
    if (first) m_bgBrush.CreatePatternBrush(first);
    if (m_hWnd) Invalidate();
}

void plixTabPanel::RecalcLayout(int, int) {
    // WM_SIZE can come before the strip exists.
    if (!m_hWnd || !m_strip.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int strip = StripHeightFor(m_current);
    int left = client.left + GetLeftMargin();
    TabPageRecord* rec = Record(m_current);
    bool hasPage = rec && rec->page && ::IsWindow(rec->page->m_hWnd);
    HDWP dwp = ::BeginDeferWindowPos(2);
    // With SWP_NOMOVE the zero positions are ignored and only sizes change; the page's position
    // comes from ShowPage.
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (dwp && strip > 0) {
        // DeferWindowPos returns null on failure and the batch is then lost, hence the test of dwp
        // before each further step.
        dwp = ::DeferWindowPos(dwp, m_strip.m_hWnd, nullptr, 0, 0, client.right - left - GetRightMargin(), strip, flags);
    }
    if (dwp && hasPage) {
        dwp = ::DeferWindowPos(dwp, rec->page->m_hWnd, nullptr, 0, 0, client.right - left, client.Height() - strip,
                               flags);
    }
    if (dwp) ::EndDeferWindowPos(dwp);
}

void plixTabPanel::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout(cx, cy);
}

// Everything around the page is ours to paint (the strip's empty end included): what is not
// painted keeps the pixels of the module shown there before.
BOOL plixTabPanel::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    TabPageRecord* rec = Record(m_current);
    if (rec && rec->page && ::IsWindow(rec->page->m_hWnd) && rec->page->IsWindowVisible()) {
        CRect page;
        rec->page->GetWindowRect(&page);
        ScreenToClient(&page);
        // The visible page is cut out of the clip region, so filling the whole client area does
        // not flicker over it.
        dc->ExcludeClipRect(&page);
    }
    dc->FillRect(&client, &m_bgBrush);
    return TRUE;
}

LRESULT plixTabPanel::OnActivatePage(WPARAM wParam, LPARAM) {
    // The pointer is only compared with the known pages, not followed.
    if (wParam) RestorePreviousPage(GetPageIndex(reinterpret_cast<CWnd*>(wParam)));
    return 0;
}

BOOL plixTabPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (wParam == ID_TAB_PANEL_STRIP && hdr && hdr->hwndFrom == m_strip.m_hWnd) {
        if (static_cast<int>(hdr->code) == TCN_SELCHANGE) {
            // The strip has already changed its selection here, so the panel catches up with it.
            SetActivePage(m_strip.GetCurSel());
            return TRUE;
        }
        if (static_cast<int>(hdr->code) == TABN_CLOSE) {
            ClosePage(m_strip.GetCurSel());
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
