// The skinned dialog frame on real windows: geometry, colours, hit tests, caption close.
#include "widgets/plixDialog.h"

#include "resources/widgets_res.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/SkinTheme.h"

using namespace widgettest;

namespace {

// Counts two stages of a close, the SC_CLOSE command and OnCancel, and passes both on to
// plixDialog so that the dialog still closes.
class CFrameProbe : public plixDialog {
public:
    CFrameProbe() : plixDialog(IDD_DELETE_CFM_DLG, nullptr) {}
    int sysCloses = 0;
    int cancels = 0;
protected:
    void OnCancel() override {
        ++cancels;
        plixDialog::OnCancel();
    }
    afx_msg void OnSysCommand(UINT id, LPARAM lp) {
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((id & 0xFFF0) == SC_CLOSE) ++sysCloses;
        plixDialog::OnSysCommand(id, lp);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFrameProbe, plixDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

struct OpenProbe {
    CFrameProbe dlg;
    OpenProbe() {
        // The skin comes first so that the dialog is created and painted with the loaded colours
        // and icons.
        EnsureSkin();
        REQUIRE(dlg.Create(IDD_DELETE_CFM_DLG));
        dlg.SetWindowText(L"请确认！");
        dlg.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        Pump();
    }
    CRect Window() const { CRect r; dlg.GetWindowRect(&r); return r; }
    LPARAM ScreenPoint(int wx, int wy) const {
        // Non-client mouse messages carry screen coordinates, so a point counted from the window's
        // corner is shifted by where the window is now.
        CRect w = Window();
        return MAKELPARAM(w.left + wx, w.top + wy);
    }
};

}  // namespace

TEST_CASE("plixDialog draws a 2-pixel frame and a 28-pixel caption band in the frame colour") {
    OpenProbe p;
    CRect w = p.Window();
    CRect client;
    p.dlg.GetClientRect(&client);
    // The frame takes 2 + 2 pixels of the width and 28 + 2 of the height.
    CHECK(client.Width() == w.Width() - 4);
    CHECK(client.Height() == w.Height() - 30);
    CPoint origin(0, 0);
    p.dlg.ClientToScreen(&origin);
    CHECK(origin.x - w.left == 2);
    CHECK(origin.y - w.top == 28);
    Screenshot("plixDialog_frame");
    COLORREF frame = SkinTheme.clrBorderLight;
    CHECK(WindowPixel(p.dlg.m_hWnd, 0, w.Height() / 2) == frame);          // left border line
    // Row 26 is still in the 28-pixel band, and 40 pixels from the right is left of the close
    // glyph, which begins 28 pixels from that edge.
    CHECK(WindowPixel(p.dlg.m_hWnd, w.Width() - 40, 26) == frame);         // caption band
    CHECK(WindowPixel(p.dlg.m_hWnd, w.Width() / 2, w.Height() - 1) == frame);
    CHECK(WindowPixel(p.dlg.m_hWnd, 1, w.Height() / 2) != frame);          // pattern inside the line
}

TEST_CASE("plixDialog keeps the close glyph 4 pixels from the right edge across a resize") {
    OpenProbe p;
    CHECK(p.dlg.Button(0).id == 110);
    // In a 300-pixel window the 24-pixel glyph would start at 300 - 24 - 4 = 272; widened by 77,
    // it has to be at 349.
    CHECK(p.dlg.Button(0).x == p.Window().Width() - 24 - 4);
    p.dlg.SetWindowPos(nullptr, 0, 0, p.Window().Width() + 77, p.Window().Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CHECK(p.dlg.Button(0).x == p.Window().Width() - 24 - 4);
    CHECK(p.dlg.Button(0).y == 2);
}

TEST_CASE("plixDialog never answers a hit test with the system's caption buttons") {
    OpenProbe p;
    CRect w = p.Window();
    for (int y = 0; y < w.Height(); y += 3) {
        for (int x = 0; x < w.Width(); x += 3) {
            LRESULT hit = p.dlg.SendMessage(WM_NCHITTEST, 0, p.ScreenPoint(x, y));
            // Such an answer would let Windows track and draw its own caption buttons over the
            // skinned ones.
            if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE) {
                CAPTURE(x);
                CAPTURE(y);
                FAIL("system caption button hit");
            }
        }
    }
}

TEST_CASE("plixDialog closes on press and release over the close glyph only") {
    OpenProbe p;
    const auto& b = p.dlg.Button(0);
    LPARAM onGlyph = p.ScreenPoint(b.x + 12, b.y + 10);
    LPARAM elsewhere = p.ScreenPoint(40, 14);

    // The press lands on the glyph but the release does not, so nothing may close.
    p.dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, onGlyph);
    p.dlg.SendMessage(WM_NCLBUTTONUP, HTCAPTION, elsewhere);
    // A close may be posted and not sent, so the queue is emptied before the counter is read.
    Pump();
    CHECK(p.dlg.sysCloses == 0);
    CHECK(p.dlg.IsWindowVisible());

    p.dlg.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, onGlyph);
    CHECK(p.dlg.sysCloses == 0);                     // pressing only repaints
    p.dlg.SendMessage(WM_NCLBUTTONUP, HTCAPTION, onGlyph);
    Pump();
    CHECK(p.dlg.sysCloses == 1);
    CHECK(p.dlg.cancels == 1);
    CHECK_FALSE(p.dlg.IsWindowVisible());
}

TEST_CASE("plixDialog without a caption has a 2-pixel border on every side") {
    OpenProbe p;
    // SWP_FRAMECHANGED makes Windows work out the client area again; a style change alone would
    // leave the old 28-pixel band in place.
    p.dlg.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    Pump();
    CRect w = p.Window();
    CRect client;
    p.dlg.GetClientRect(&client);
    CPoint origin(0, 0);
    p.dlg.ClientToScreen(&origin);
    CHECK(origin.x - w.left == 2);
    CHECK(origin.y - w.top == 2);
    CHECK(client.Width() == w.Width() - 4);
    CHECK(client.Height() == w.Height() - 4);
    CHECK(WindowPixel(p.dlg.m_hWnd, w.Width() / 2, 0) == SkinTheme.clrBorderLight);
}

TEST_CASE("skinned dialogs share one set of caption icons that outlives each dialog") {
    HICON first = nullptr;
    {
        OpenProbe a;
        first = a.dlg.Button(0).normal;
        REQUIRE(first != nullptr);
    }
    OpenProbe b;
    // Dialog `a` was destroyed at the end of its block, so this compares a new dialog's icon with
    // one taken from a dialog that is gone.
    CHECK(b.dlg.Button(0).normal == first);
    ICONINFO info = {};
    CHECK(::GetIconInfo(first, &info));   // still alive: nobody destroyed the shared icon
    // GetIconInfo hands out copies of the bitmaps, which the caller must delete; the icon itself
    // is left alone.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
}
