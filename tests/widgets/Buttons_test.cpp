// Skinned buttons on real windows: state colours, clicks, check and radio states, blinking,
// focus hand-over and cursor ownership.
#include "widgets/plixCheckButton.h"

#include <vector>

#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/SkinTheme.h"

using namespace widgettest;

namespace {

// Popup parent that counts the two ways a button can report a click: BN_CLICKED through WM_COMMAND
// and NM_CLICK through WM_NOTIFY. Both handlers still hand the message on to CWnd, so normal
// routing is unchanged.
class CButtonHost : public CWnd {
public:
    int clicks = 0;
    int nmClicks = 0;
    CButtonHost() {
        EnsureSkin();
        REQUIRE(CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    }
protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        if (HIWORD(wp) == BN_CLICKED) ++clicks;
        return CWnd::OnCommand(wp, lp);
    }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* r) override {
        if (reinterpret_cast<NMHDR*>(lp)->code == (UINT)NM_CLICK) ++nmClicks;
        return CWnd::OnNotify(wp, lp, r);
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

struct TipSearch {
    HWND owner;
    std::vector<CString> texts;
};

// Keeps a window only if its class is the tooltip class, compared without case, and its owner is
// the one searched for. Both exits return TRUE, because FALSE would end the enumeration at the
// first window.
BOOL CALLBACK CollectTip(HWND wnd, LPARAM data) {
    auto* search = reinterpret_cast<TipSearch*>(data);
    WCHAR cls[64] = {};
    ::GetClassNameW(wnd, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0 || ::GetWindow(wnd, GW_OWNER) != search->owner) return TRUE;
    // Zeroed, so a tip window without a tool still adds an entry, an empty string, and is counted.
    WCHAR text[80] = {};
    TTTOOLINFOW ti = {sizeof(ti)};
    ti.lpszText = text;
    ::SendMessageW(wnd, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti));
    search->texts.push_back(text);
    return TRUE;
}

// The texts of the tip windows that `owner` owns, one per window (its first tool's).
std::vector<CString> TipTexts(HWND owner) {
    // Tip windows are top-level, so a search through children would miss them. The enumeration is
    // synchronous, which lets it fill a local through its address.
    TipSearch search{owner, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectTip, reinterpret_cast<LPARAM>(&search));
    return search.texts;
}

}  // namespace

TEST_CASE("plixButton paints its normal, hover and pressed backgrounds; a press dragged off is no click") {
    CButtonHost host;
    plixButton b;
    REQUIRE(b.Create(L"确定", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &host, 101));
    // The pixel at (3, 3) is compared with the theme's background colours below, so the button has
    // to paint its own background.
    b.m_transparent = FALSE;
    b.SetText(L"确定");
    CHECK(ClientPixel(b.m_hWnd, 3, 3) == SkinTheme.clrFace);
    b.SendMessage(WM_MOUSEHOVER, 0, At(5, 5));
    CHECK(ClientPixel(b.m_hWnd, 3, 3) == SkinTheme.clrHoverBk);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    CHECK(b.IsPressed());
    CHECK(ClientPixel(b.m_hWnd, 3, 3) == SkinTheme.clrPressedBk);
    // The button is 100 by 30, so (300, 150) in its client coordinates lies well past its edge.
    b.SendMessage(WM_LBUTTONUP, 0, At(300, 150));   // released outside
    // Queued messages are run before the counter is read, so a click that was posted rather than
    // sent would show up too.
    Pump();
    CHECK_FALSE(b.IsPressed());
    CHECK(host.clicks == 0);
    CHECK(ClientPixel(b.m_hWnd, 3, 3) == SkinTheme.clrFace);
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    b.SendMessage(WM_LBUTTONUP, 0, At(5, 5));
    Pump();
    // One in total: the press that was dragged off has added nothing.
    CHECK(host.clicks == 1);
    // Index 12 gives 3 and index 11 gives 0, so the two checks pin the edge between them.
    CHECK(b.SetColor(12, 0) == 3);
    CHECK(b.SetColor(11, RGB(1, 2, 3)) == 0);
}

// Every button of a bar made its tip window at once: a module's opening paid for a top-level
// window per button. The window comes with the pointer's first move now, with the text.
TEST_CASE("a button's tip window comes with the pointer's first move and keeps its text") {
    CButtonHost host;
    plixButton b;
    REQUIRE(b.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &host, 102));
    b.SetTooltipText(L"4 分格");
    CHECK(TipTexts(host.m_hWnd).empty());
    // The message goes straight to PreTranslateMessage, since a sent message bypasses the message
    // loop that would call it.
    MSG move = {b.m_hWnd, WM_MOUSEMOVE, 0, At(5, 5)};
    b.PreTranslateMessage(&move);
    CHECK(TipTexts(host.m_hWnd) == std::vector<CString>{L"4 分格"});
    // The second move must not make a second window. TipTexts returns one entry per window, so the
    // one-element result below checks both the count and the replaced text.
    b.PreTranslateMessage(&move);
    b.SetTooltipText(L"9 分格");
    CHECK(TipTexts(host.m_hWnd) == std::vector<CString>{L"9 分格"});
}

TEST_CASE("a check button toggles on click, answers BM_GETCHECK and tells its parent once per click") {
    CButtonHost host;
    plixCheckButton c;
    REQUIRE(c.Create(L"记住密码", WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 36), &host, 102));
    // Three rounds show that the state flips both ways and that the button still works after a
    // full cycle.
    for (int expected : {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}) {
        CAPTURE(expected);
        // The counter runs on over the rounds, so each one compares with its own starting value.
        int before = host.nmClicks;
        c.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        c.SendMessage(WM_LBUTTONUP, 0, At(5, 5));
        Pump();
        CHECK(c.SendMessage(BM_GETCHECK) == expected);
        CHECK(host.nmClicks == before + 1);
    }
}

TEST_CASE("a radio button is checked by a click and stays checked on the next") {
    CButtonHost host;
    plixRadioButton r;
    REQUIRE(r.Create(L"主码流", WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 36), &host, 103));
    for (int i = 0; i < 2; ++i) {
        r.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        r.SendMessage(WM_LBUTTONUP, 0, At(5, 5));
        Pump();
        CHECK(r.SendMessage(BM_GETCHECK) == BST_CHECKED);
    }
    // Clicks alone leave the radio checked; the message is the way to clear it here.
    r.SendMessage(BM_SETCHECK, BST_UNCHECKED);
    CHECK(r.SendMessage(BM_GETCHECK) == BST_UNCHECKED);
}

TEST_CASE("a blinking button alternates its normal background between the face colour and green") {
    CButtonHost host;
    plixButton b;
    REQUIRE(b.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &host, 104));
    b.m_transparent = FALSE;
    b.StartBlink();
    // Green is awaited first because the button starts in the face colour: waiting for the face
    // first could succeed before any blink. The second wait then proves that the colour comes
    // back.
    CHECK(PumpUntil([&] { return ClientPixel(b.m_hWnd, 3, 3) == RGB(150, 180, 20); }));
    CHECK(PumpUntil([&] { return ClientPixel(b.m_hWnd, 3, 3) == SkinTheme.clrFace; }));
    b.StopBlink();
}

TEST_CASE("disabling the focused button moves the focus to the next tab stop") {
    CButtonHost host;
    ::SetForegroundWindow(host.m_hWnd);
    plixButton first, second;
    // Both buttons carry WS_TABSTOP, so the second one is a valid target when the first loses the
    // focus.
    REQUIRE(first.Create(L"一", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 90, 40), &host, 105));
    REQUIRE(second.Create(L"二", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(100, 10, 180, 40), &host, 106));
    first.SetFocus();
    // Without the focus on the first button the hand-over would prove nothing, so the test stops
    // here if it was not granted.
    REQUIRE(::GetFocus() == first.m_hWnd);
    // No messages are pumped afterwards: the focus must have moved by the time EnableWindow
    // returns.
    first.EnableWindow(FALSE);
    CHECK(::GetFocus() == second.m_hWnd);
}

TEST_CASE("a button destroys only the cursor it owns") {
    CButtonHost host;
    // One bit per pixel: 32 * 32 / 8 = 128 bytes for each mask. AND bits of one with XOR bits of
    // zero leave the screen unchanged, so the cursor is invisible.
    BYTE andMask[128], xorMask[128];
    memset(andMask, 0xFF, sizeof(andMask));
    memset(xorMask, 0, sizeof(xorMask));
    HCURSOR shared = ::CreateCursor(nullptr, 0, 0, 32, 32, andMask, xorMask);
    HCURSOR owned = ::CreateCursor(nullptr, 0, 0, 32, 32, andMask, xorMask);
    {
        // The inner scope ends both buttons before the cursors are looked at. Only b is given
        // ownership, through the second argument.
        plixButton a, b;
        REQUIRE(a.Create(L"", WS_CHILD, CRect(0, 0, 10, 10), &host, 107));
        REQUIRE(b.Create(L"", WS_CHILD, CRect(0, 0, 10, 10), &host, 108));
        a.SetBtnCursor(shared);
        b.SetBtnCursor(owned, true);
    }
    ICONINFO info = {};
    // Used to destroy a cursor the button only borrowed from the skin.
    CHECK(::GetIconInfo(shared, &info));
    // GetIconInfo hands out bitmap copies that the caller must delete. A monochrome cursor has no
    // colour bitmap, hence the null tests.
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    // GetIconInfo fails on a destroyed handle, which makes it the test for whether the cursor is
    // still alive.
    CHECK_FALSE(::GetIconInfo(owned, &info));
    ::DestroyCursor(shared);
}

TEST_CASE("plixCheckBox draws its own check square on the window pattern") {
    CButtonHost host;
    plixCheckBox box;
    REQUIRE(box.Create(L"同时删除本地文件", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 210, 34), &host, 109));
    // Used to rely on a visual manager we do not have: the square must be there, ticked or not.
    auto squareLit = [&] {
        // The control is 24 px high, so row 12 crosses its middle, where the sides of the square
        // must show. The scan stays in the leftmost 20 px.
        for (int x = 0; x < 20; ++x)
            if (ClientPixel(box.m_hWnd, x, 12) == SkinTheme.clrText) return true;
        return false;
    };
    CHECK(squareLit());
    box.SetCheck(BST_CHECKED);
    CHECK(box.GetCheck() == BST_CHECKED);
    CHECK(squareLit());
}
