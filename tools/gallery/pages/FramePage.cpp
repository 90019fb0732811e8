// The skinned frame of the main window: its caption band, borders and caption buttons, with
// the maximise button hovered and its tip shown.
#include "tools/gallery/GalleryPage.h"
#include "widgets/plixSkinFrame.h"

namespace {

class FramePage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        Caption(m_store, host, CRect(a.left, a.top, a.left + 600, a.top + 22), L"主框架：标题栏按钮与提示");
        CRect r(a.left + 40, a.top + 40, a.left + 840, a.top + 440);
        host->ClientToScreen(&r);
        m_frame = new plixSkinFrame;  // deletes itself with its window
        const DWORD style = WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE;
        if (!m_frame->Create(nullptr, L"lumaris", style, r, host)) {
            m_frame = nullptr;
            return;
        }
        // The view the main frame keeps in its client area.
        CRect client;
        m_frame->GetClientRect(&client);
        m_view.Create(L"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, client, m_frame, AFX_IDW_PANE_FIRST);
        CRect window;
        m_frame->GetWindowRect(&window);
        const CaptionButton& max = m_frame->Button(1);
        m_frame->SendMessage(WM_NCMOUSEMOVE, HTCAPTION,
                             MAKELPARAM(window.left + max.x + max.width / 2, window.top + 16));
    }
    ~FramePage() override {
        if (m_view.m_hWnd) m_view.DestroyWindow();
        if (m_frame && ::IsWindow(m_frame->m_hWnd)) m_frame->DestroyWindow();
    }

private:
    gallery::WidgetStore m_store;
    plixSkinFrame* m_frame = nullptr;
    CStatic m_view;
};

}  // namespace

REGISTER_GALLERY_PAGE(FramePage, "frame", L"主框架", 61);
