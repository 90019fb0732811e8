#include "shell/CMainView.h"

#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(CMainView, plixTabPanel)

BEGIN_MESSAGE_MAP(CMainView, plixTabPanel)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int CMainView::OnCreate(LPCREATESTRUCT cs) {
    if (plixTabPanel::OnCreate(cs) == -1) return -1;
    LOGFONTW normal = SkinTheme.lfNormal;
    LOGFONTW bold = SkinTheme.lfNormalBold;
    Strip().SetFonts(normal, bold, normal);
    SetSkinBitmaps(SkinTheme.hbmToolBg, SkinTheme.hbmWndBg);
    return 0;
}

BOOL CMainView::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainView::OnPaint() {
    CPaintDC dc(this);
    int current = GetCurrentPage();
    if (current >= 0 && current < GetPageCount()) {
        auto* rec = reinterpret_cast<TabPageRecord*>(Strip().GetItemData(current));
        if (rec && rec->page && ::IsWindow(rec->page->m_hWnd)) return;
    }
    CRect client;
    GetClientRect(&client);
    if (!SkinTheme.hbmViewBg) {
        dc.FillSolidRect(&client, RGB(0, 0, 0));
        return;
    }
    // The watermark at its own size, centred on its own edge colour: stretched over the whole
    // view it turned into a blurred ellipse.
    BITMAP bm = {};
    ::GetObjectW(SkinTheme.hbmViewBg, sizeof(bm), &bm);
    dc.FillSolidRect(&client, PatternColour(SkinTheme.hbmViewBg));
    CPoint at((client.Width() - bm.bmWidth) / 2, (client.Height() - bm.bmHeight) / 2);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CDCSelectGuard select(mem.m_hDC, SkinTheme.hbmViewBg);
    dc.BitBlt(at.x, at.y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
}

void CMainView::SwitchWhole(const std::function<void()>& change) {
    if (m_switching++ > 0 || !m_hWnd) {
        change();
        --m_switching;
        return;
    }
    // Building and showing a module pumps messages (its first requests), and painting its many
    // windows takes longer than the screen waits: without the cover the windows of the new
    // module reached the screen one by one over the module before.
    const bool covered = m_cover.Cover(m_hWnd);
    SetRedraw(FALSE);
    change();
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (covered) m_cover.Uncover();
    --m_switching;
}

BOOL CMainView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom == Strip().m_hWnd && static_cast<int>(hdr->code) == TCN_SELCHANGE) {
        SwitchWhole([&] { SetActivePage(Strip().GetCurSel()); });
        return TRUE;
    }
    return plixTabPanel::OnNotify(wParam, lParam, result);
}

void CMainView::DestroyPages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* rec = reinterpret_cast<TabPageRecord*>(Strip().GetItemData(i));
        if (!rec || !rec->page) continue;
        CWnd* page = rec->page;
        rec->page = nullptr;
        if (::IsWindow(page->m_hWnd)) page->DestroyWindow();
    }
}

void CMainView::OnDestroy() {
    DestroyPages();
    plixTabPanel::OnDestroy();
}
