// Labels, the image window with its overview and the animated loading picture.
#include "tools/gallery/GalleryPage.h"
#include "widgets/PictureEx.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixLabel.h"

namespace {

// Shows three labels, a zoomable image window and an animated picture in three columns. The states
// are reached by sending hover and wheel messages to the widgets, in the order a user would
// produce them. The pictures come from the skin folder by relative path, so the working folder
// must already be set. The page owns the widgets and the bitmap shown in the image window.
class LabelsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        int x = a.left, y = a.top;
        Caption(m_store, host, CRect(x, y, x + 500, y + 22), L"标签：图片与文字、边框、悬停");
        y += 30;
        struct Row { const wchar_t* text; const wchar_t* image; DWORD border; bool hover; };
        const Row rows[] = {{L"设备在线", L"skin\\ok.png", 0, false},
                            {L"连接失败", L"skin\\error.png", MAKELONG(2, 0), false},
                            {L"报警未处理", L"skin\\attention.png", 0, true}};
        // Labels are 44 high on a 52 pitch, leaving gaps of 8: the third starts at y + 104.
        for (int i = 0; i < 3; ++i) {
            auto* l = Keep<plixLabel>(m_store);
            l->m_border = rows[i].border;
            l->m_borderColor = SkinTheme.clrBorderDark;
            // Without SS_NOTIFY a static control lets mouse input pass through to its parent, so
            // it would get no hover of its own.
            l->Create(rows[i].text, WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(x, y + i * 52, x + 200, y + i * 52 + 44), host, 300 + i);
            l->SetImage(LoadGdiPlusImage(rows[i].image));
            if (rows[i].hover) l->SendMessage(WM_MOUSEHOVER, 0, 0);
        }
        Caption(m_store, host, CRect(x + 260, a.top, x + 700, a.top + 22), L"图片窗口（缩放 70%，显示全景）");
        m_image.reset(LoadGdiPlusImage(L"skin\\view_bg_default.bmp"));
        // The window receives a plain pointer; the bitmap itself stays owned by m_image.
        auto* focus = Keep<plixImageFocusWnd>(m_store, m_image.get());
        focus->Create(L"", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(x + 260, y, x + 700, y + 300), host, 310);
        // The high word holds the wheel movement, so each message is one notch forward. Six come
        // before the overview is toggled and six after.
        for (int i = 0; i < 6; ++i) focus->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        focus->ToggleOverview();
        for (int i = 0; i < 6; ++i) focus->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        Caption(m_store, host, CRect(x + 740, a.top, x + 1100, a.top + 22), L"加载动画");
        auto* picture = Keep<CPictureEx>(m_store);
        picture->Create(L"", WS_CHILD | WS_VISIBLE, CRect(x + 740, y, x + 1020, y + 210), host, 320);
        // Size, paint area and drawing are set up only if the file loads; otherwise the empty
        // control stays and the page still works.
        if (picture->Load(L"skin\\loading.gif")) {
            picture->MoveWindow(x + 740, y, 280, 210);
            picture->SetPaintRect(CRect(0, 0, 280, 210));
            picture->Draw();
        }
    }

private:
    gallery::WidgetStore m_store;
    std::unique_ptr<CGdiPlusBitmapResource> m_image;
};

}  // namespace

REGISTER_GALLERY_PAGE(LabelsPage, "labels", L"标签、图片窗口与加载动画", 3);
