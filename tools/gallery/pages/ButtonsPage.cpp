// Buttons and tip labels in their states.
#include "tools/gallery/GalleryPage.h"
#include "widgets/SkinTheme.h"
#include "widgets/TipLabel.h"
#include "widgets/plixCheckButton.h"

namespace {

// Shows push buttons, picture widgets, a tip label, check buttons, radio buttons and check boxes
// in fixed states for a still picture. Build works down the area with y as a cursor, placing a
// caption and then a row of widgets below it. States that normally need a mouse are produced by
// sending the widget the message itself. The widgets are owned by m_store, so they live as long as
// the page.
class ButtonsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        int x = a.left, y = a.top;
        Caption(m_store, host, CRect(x, y, x + 600, y + 22), L"按钮：常态、悬停、按下、边框、闪烁");
        y += 30;
        const wchar_t* names[] = {L"确定", L"悬停", L"按下", L"带边框", L"闪烁提醒"};
        for (int i = 0; i < 5; ++i) {
            auto* b = Keep<plixButton>(m_store);
            // Buttons are 112 wide on a 130 pitch, which leaves gaps of 18: the fourth (i = 3)
            // spans x + 390 to x + 502.
            b->Create(names[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x + i * 130, y, x + i * 130 + 112, y + 32),
                      host, 100 + i);
            StyleDialogButton(*b);
            b->SetText(names[i]);
            // SendMessage returns after the handler has run, so the hover state is set before the
            // first paint and needs no real pointer.
            if (i == 1) b->SendMessage(WM_MOUSEHOVER, 0, 0);
            if (i == 2) {
                // No button-up message follows, so the button is left in its pressed state. The
                // capture is released right after, or mouse input could stay tied to this button.
                b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                ::ReleaseCapture();
            }
            if (i == 3) b->m_border = TRUE;
            if (i == 4) {
                b->m_blinkColors[0] = SkinTheme.clrBorderDark;
                b->StartBlink();
            }
        }
        y += 56;
        Caption(m_store, host, CRect(x, y, x + 600, y + 22), L"图片按钮与提示文字");
        y += 30;
        auto* image = Keep<plixButton>(m_store);
        image->Create(L"保存设置", WS_CHILD | WS_VISIBLE, CRect(x, y, x + 150, y + 34), host, 110);
        StyleDialogButton(*image);
        image->SetImage(LoadGdiPlusImage(L"skin\\ok.png"), nullptr);
        image->SetText(L"保存设置");
        image->SetTooltipText(L"保存当前设置");
        auto* logo = Keep<PictureLogo>(m_store);
        logo->Create(L"", WS_CHILD | WS_VISIBLE, CRect(x + 170, y - 3, x + 346, y + 37), host, 111);
        logo->SetImage(LoadGdiPlusImage(L"skin\\logo_default.png"), nullptr);
        auto* tip = Keep<TipLabel>(m_store);
        tip->Create(host, 160, 24);
        tip->SetWindowText(L"提示：云台已锁定");
        // Moves the tip into the same row as the two picture widgets, beyond the logo, which ends
        // at x + 346.
        tip->MoveWindow(x + 380, y + 6, 160, 24);
        tip->ShowWindow(SW_SHOW);
        y += 64;
        Caption(m_store, host, CRect(x, y, x + 600, y + 22), L"复选与单选");
        y += 30;
        const wchar_t* checks[] = {L"自动登录", L"记住密码", L"显示通道名称"};
        for (int i = 0; i < 3; ++i) {
            auto* c = Keep<plixCheckButton>(m_store);
            c->Create(checks[i], WS_CHILD | WS_VISIBLE, CRect(x + i * 150, y, x + i * 150 + 140, y + 26), host, 120 + i);
            c->SetText(checks[i]);
            // The middle one stays unchecked, so both states can be compared in one row.
            if (i != 1) c->SendMessage(BM_SETCHECK, BST_CHECKED);
        }
        y += 36;
        const wchar_t* radios[] = {L"主码流", L"子码流", L"自动"};
        for (int i = 0; i < 3; ++i) {
            auto* r = Keep<plixRadioButton>(m_store);
            r->Create(radios[i], WS_CHILD | WS_VISIBLE, CRect(x + i * 150, y, x + i * 150 + 140, y + 26), host, 130 + i);
            r->m_imageAlign = 0;
            r->SetText(radios[i]);
            if (i == 0) r->SendMessage(BM_SETCHECK, BST_CHECKED);
        }
        y += 36;
        const wchar_t* boxes[] = {L"同时删除本地文件", L"保存当前设置，下次不再提醒"};
        for (int i = 0; i < 2; ++i) {
            auto* c = Keep<plixCheckBox>(m_store);
            // The second box is 60 wider for its longer text: it runs from x + 220 to x + 490.
            c->Create(boxes[i], WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(x + i * 220, y, x + i * 220 + 210 + i * 60, y + 24),
                      host, 140 + i);
            c->SetCheck(i == 0 ? BST_CHECKED : BST_UNCHECKED);
        }
    }

private:
    gallery::WidgetStore m_store;
};

}  // namespace

// Order 1 is the lowest among the pages, which makes this the one shown without --page.
REGISTER_GALLERY_PAGE(ButtonsPage, "buttons", L"按钮、复选框与提示标签", 1);
