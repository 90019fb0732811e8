/*
 * Sends mouse messages straight to a camera pad and checks the notices that reach its parent.
 * PadFixture makes the pad by subclassing a plain STATIC control on the shared host; a case turns
 * a key into a point with Centre, feeds it to Move, Down and Up, and then counts the matching
 * notices. The messages are sent and not posted, so the pad has handled one by the time the call
 * returns.
 */
#include "widgets/plixCameraControl.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"

namespace {

constexpr UINT kPadId = 2101;

struct PadFixture {
    TestHost& host = SharedHost();
    plixCameraControl pad;

    PadFixture() {
        HWND stat = ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 400, host.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPadId)), nullptr, nullptr);
        REQUIRE(stat);
        REQUIRE(pad.SubclassWindow(stat));
        widgettest::Pump();
    }
    ~PadFixture() {
        // The host outlives the fixture, so a pad left on it would still be there in the next
        // test.
        pad.DestroyWindow();
        HideSharedHost();
    }
    CPoint Centre(int key) {
        // A key is not a position: FindKey maps it to the index that PadButtonRect takes, and a
        // negative index means no button has the key.
        int index = CameraPad().FindKey(key);
        REQUIRE(index >= 0);
        return CRect(PadButtonRect(index, pad.CellPx())).CenterPoint();
    }
    void Move(CPoint pt, bool held) { pad.SendMessage(WM_MOUSEMOVE, held ? MK_LBUTTON : 0, MAKELPARAM(pt.x, pt.y)); }
    void Down(CPoint pt) { pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)); }
    void Up(CPoint pt) { pad.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    int Count(int code, int key) {
        int n = 0;
        for (const TestHost::Notice& x : host.notices) n += x.code == code && x.key == key && x.idFrom == kPadId;
        return n;
    }
};

}  // namespace

TEST_CASE("a 200 x 400 pad takes 44-pixel cells and becomes 148 pixels wide") {
    PadFixture f;
    CHECK(f.pad.CellPx() == 44);
    CRect r;
    f.pad.GetWindowRect(&r);
    CHECK(r.Width() == 148);
    CHECK(r.Height() == 400);
}

TEST_CASE("pressing and releasing 云台向上 starts and stops key 1") {
    PadFixture f;
    CPoint up = f.Centre(1);
    f.Move(up, false);
    f.Down(up);
    CHECK(f.Count(PAD_NOTIFY_PRESSED, 1) == 1);
    f.Up(up);
    CHECK(f.Count(PAD_NOTIFY_RELEASED, 1) == 1);
    // One notice for the press and one for the release: moving onto the button sent nothing.
    CHECK(f.host.notices.size() == 2);
    CHECK(kPadButtons[1].tip == CString(L"云台向上"));
}

TEST_CASE("blank cells are inert") {
    PadFixture f;
    // Index 0 is a blank cell, so its rectangle is asked for by position and not by key.
    RECT blank = PadButtonRect(0, f.pad.CellPx());
    CPoint pt = CRect(blank).CenterPoint();
    f.Move(pt, false);
    f.Down(pt);
    f.Up(pt);
    CHECK(f.host.notices.empty());
}

TEST_CASE("leaving the pad while a button is pressed stops the camera") {
    // the pad once went back to normal without the release notice: the camera kept moving
    PadFixture f;
    CPoint left = f.Centre(3);
    f.Move(left, false);
    f.Down(left);
    // (400, 420) lies outside the 148 x 400 pad, so this move has to release key 3 although the
    // button is still held; the button-up that follows must not report it again.
    f.Move(CPoint(400, 420), true);
    CHECK(f.Count(PAD_NOTIFY_RELEASED, 3) == 1);
    f.Up(CPoint(400, 420));
    CHECK(f.Count(PAD_NOTIFY_RELEASED, 3) == 1);

    f.Move(f.Centre(7), false);
    f.Down(f.Centre(7));
    f.pad.SendMessage(WM_CANCELMODE);
    CHECK(f.Count(PAD_NOTIFY_RELEASED, 7) == 1);
}

TEST_CASE("an image for a key no button has is refused with 12") {
    PadFixture f;
    std::unique_ptr<CGdiPlusBitmapResource> image(LoadGdiPlusImage(BuildFolder() + L"\\skin\\ptz_up.png"));
    REQUIRE(image);
    CHECK(f.pad.SetButtonImage(99, image.get(), nullptr) == PAD_NO_SUCH_KEY);
    // The refused call above left the image with the unique_ptr, so the same image can be offered
    // again.
    CHECK(f.pad.SetButtonImage(1, image.get(), nullptr) == 0);
    image.release();  // the pad owns it now
}

TEST_CASE("the camera pad on screen") {
    PadFixture f;
    CString skin = BuildFolder() + L"\\skin\\";
    struct Glyph { int key; LPCWSTR name; };
    const Glyph glyphs[] = {{1, L"ptz_up"},       {3, L"ptz_left"},     {7, L"ptz_right"},    {10, L"ptz_zoomin"},
                            {4, L"ptz_down"},     {12, L"ptz_zoomout"}, {13, L"ptz_focusnear"}, {14, L"ptz_zoomstop"},
                            {15, L"ptz_focusfar"}};
    for (const Glyph& g : glyphs) {
        std::unique_ptr<CGdiPlusBitmapResource> normal(LoadGdiPlusImage(skin + g.name + L".png"));
        std::unique_ptr<CGdiPlusBitmapResource> pressed(LoadGdiPlusImage(skin + g.name + L"_on.png"));
        // Ownership passes only on a result of 0; otherwise the unique_ptrs free the images at the
        // end of the round.
        if (f.pad.SetButtonImage(g.key, normal.get(), pressed.get()) == 0) {
            normal.release();  // the pad owns them now
            pressed.release();
        }
    }
    // The glyph's own pixels change between its normal, hot and pressed pictures.
    const CPoint centre = f.Centre(1);
    // The pad has no border, so its client and window coordinates agree and Centre's point can be
    // used as it is.
    const COLORREF normal = widgettest::WindowPixel(f.pad.m_hWnd, centre.x, centre.y);
    f.Move(centre, false);
    f.Down(centre);
    f.Move(centre, true);
    f.pad.UpdateWindow();
    CHECK(widgettest::WindowPixel(f.pad.m_hWnd, centre.x, centre.y) != normal);
    widgettest::Screenshot("camera_pad");
    f.Up(f.Centre(1));
}
