// A mini frame with its side bars, a folder panel and a centre view.
#include "tools/gallery/GalleryPage.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixFolder.h"
#include "widgets/plixLabel.h"
#include "widgets/plixMiniFrameWnd.h"

namespace {

// The centre of the demo frame: the video background the panels show.
class CViewArea : public CWnd {
protected:
    // Stretches the skin's view bitmap over the whole client area, whatever its size, without
    // keeping its proportions. Returning TRUE stops the default erase from painting over it.
    afx_msg BOOL OnEraseBkgnd(CDC* dc) {
        CRect client;
        GetClientRect(&client);
        CDC mem;
        mem.CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem.m_hDC, SkinTheme.hbmViewBg);
        BITMAP bm;
        ::GetObjectW(SkinTheme.hbmViewBg, sizeof(bm), &bm);
        // HALFTONE averages source pixels when shrinking, where the default mode would drop lines
        // and look coarse.
        dc->SetStretchBltMode(HALFTONE);
        dc->StretchBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        ::SelectObject(mem.m_hDC, old);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CViewArea, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class PanelsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        m_frame.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, a, host, 400);
        // The 10 by 10 rectangle is a nominal start size, used for the centre and the two bars as
        // well; the panes are handed to the frame further down.
        m_folder.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), host, 401);
        const wchar_t* sections[] = {L"方向与变倍", L"预置位"};
        for (int i = 0; i < 2; ++i) {
            auto* l = Keep<plixLabel>(m_store);
            // The section labels are children of the folder, so it must be created first. They
            // lack WS_VISIBLE and start hidden, unlike the other labels.
            l->Create(sections[i], WS_CHILD, CRect(0, 0, 100, 30), &m_folder, 410 + i);
            m_folder.AddFolder(l);
        }
        m_view.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host, 402);
        auto* top = Keep<plixLabel>(m_store);
        top->Create(L"  实时预览 · 16 画面", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host, 403);
        top->m_autoSize = FALSE;
        auto* bottom = Keep<plixLabel>(m_store);
        bottom->Create(L"  录像查询结果：共 24 条", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host, 404);
        bottom->m_autoSize = FALSE;
        // The panes are siblings of the frame under the same host, not its children. They are
        // registered after creation, so the frame receives existing windows.
        m_frame.SetPane(&m_folder, kDockLeft, 240, 8, 400, FALSE, 0);
        m_frame.SetPane(top, kDockTop, 36, 0, 0, TRUE, 0);
        m_frame.SetPane(bottom, kDockBottom, 120, 8, 300, FALSE, 0);
        m_frame.SetPane(&m_view, 0, 0, 0, 0, FALSE, 0);
        m_frame.SetPane(nullptr, kDockLeft, 0, 0, 0, FALSE, 5);
        // Comes last, when both sections have been added and the folder has its place in the
        // frame.
        m_folder.OpenSection(1);
    }

private:
    gallery::WidgetStore m_store;
    plixMiniFrameWnd m_frame;
    plixFolder m_folder;
    CViewArea m_view;
};

}  // namespace

REGISTER_GALLERY_PAGE(PanelsPage, "panels", L"面板框架、停靠栏与折叠面板", 4);
