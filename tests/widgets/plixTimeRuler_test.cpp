/*
 * Subclasses a static control as a time ruler, attaches playback contexts to it and checks zoom,
 * view, picking, dragging, hover label, played stretches and painting. PlaybackContext turns
 * absolute recordings into the offsets the ruler draws and logs the times it is told to seek. The
 * usual path is to fill a context with Show, attach it with SetContext, let the ruler paint, read
 * its geometry and send mouse messages computed from it. Contexts are declared after the fixture,
 * so they are destroyed, and detach, while the ruler still exists.
 */
#include "widgets/plixTimeRuler.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/SkinTheme.h"
#include "widgets/timeRulerContext.h"

#include <memory>

namespace {

// Does what the playback and media modules do with their rulers: one context per grid
// window, filled from a record search, seeking the player on a picked time and stepping
// between recordings.
class PlaybackContext : public timeRulerContext {
public:
    // Both ends are absolute times in seconds.
    struct Recording {
        int64_t start;
        int64_t end;
    };

    // Needs at least one recording, and in time order, because the range runs from the first start
    // to the last end. Offsets are counted from the range start: with a first start of kDay, a
    // recording from kDay + 2400 to kDay + 3600 is stored as 2400 and 3600.
    void Show(const std::vector<Recording>& recordings, int zoom = kZoomAuto) {
        Clear();
        m_recordings = recordings;
        m_rangeStart = recordings.front().start;
        m_rangeEnd = recordings.back().end;
        m_endCopy = m_rangeEnd;
        m_viewStart = m_rangeStart;
        for (const Recording& r : recordings) {
            m_records.push_back({static_cast<int32_t>(r.start - m_rangeStart), static_cast<int32_t>(r.end - m_rangeStart)});
        }
        m_zoomLevel = zoom;
        m_current = 0;
    }
    void SelectTime(int64_t time) override { seeks.push_back(time); }
    // At either end of the list it returns false and leaves the current recording and the seek log
    // as they were.
    bool StepRecord(bool forward) override {
        int next = m_current + (forward ? 1 : -1);
        if (next < 0 || next >= static_cast<int>(m_recordings.size())) return false;
        m_current = next;
        seeks.push_back(m_recordings[next].start);
        return true;
    }

    std::vector<int64_t> seeks;

private:
    std::vector<Recording> m_recordings;
    int m_current = 0;
};

constexpr int64_t kDay = 1765497600;  // 2025-12-12 00:00 UTC

struct RulerFixture {
    TestHost& host = SharedHost();
    plixTimeRuler ruler;

    explicit RulerFixture(int widthPx = 560, int heightPx = 90) {
        HWND stat = ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, widthPx, heightPx, host.m_hWnd,
                                    reinterpret_cast<HMENU>(1001), nullptr, nullptr);
        REQUIRE(stat);
        // From here the ruler handles the static control's messages, so the control must already
        // exist.
        REQUIRE(ruler.SubclassWindow(stat));
        ruler.UpdateWindow();
        widgettest::Pump();
    }
    ~RulerFixture() {
        ruler.DestroyWindow();
        HideSharedHost();
        widgettest::Pump();
    }
    // With moveBy 0 no mouse move is sent at all. Otherwise the button is released at the moved
    // point, which makes it a drag.
    void Click(int x, int y, int moveBy) {
        ruler.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        if (moveBy) ruler.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + moveBy, y));
        ruler.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + moveBy, y));
    }
};

}  // namespace

TEST_CASE("attaching a context picks the zoom from its span unless it has one") {
    RulerFixture f;
    struct Row { int64_t span; int zoom; int expected; };
    // 2073600 seconds are exactly 24 days, the longest span that still gets level 11; one second
    // more needs level 12. The last row brings its own level 5 and must keep it.
    const Row rows[] = {{61, kZoomAuto, 1}, {2073600, kZoomAuto, 11}, {2073601, kZoomAuto, 12}, {86400, 5, 5}};
    for (const Row& r : rows) {
        CAPTURE(r.span);
        // The context dies at the end of every pass while still attached, which is what the null
        // check after the loop relies on.
        PlaybackContext ctx;
        ctx.Show({{kDay, kDay + r.span}}, r.zoom);
        f.ruler.SetContext(&ctx);
        CHECK(f.ruler.GetZoomLevel() == r.expected);
        CHECK(ctx.m_zoomLevel == r.expected);
        CHECK(f.ruler.View().viewStart == kDay);
    }
    CHECK(f.ruler.GetContext() == nullptr);  // each context detached itself when it went
}

TEST_CASE("the scale menu's 2-hour item sets level 9 in ruler and context") {
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 3600}});
    f.ruler.SetContext(&ctx);
    UINT id = 0;
    CMenu& menu = f.ruler.ScaleMenu();
    // The item is found by its text and its id checked afterwards, so the test ties the wording to
    // the command.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        if (text == L"大刻度=2小时") id = menu.GetMenuItemID(i);
    }
    REQUIRE(id == 51010);
    f.ruler.SendMessage(WM_COMMAND, id, 0);
    CHECK(f.ruler.GetZoomLevel() == 9);
    CHECK(ctx.m_zoomLevel == 9);
    const RulerView& v = f.ruler.View();
    // At level 9 a unit is two hours, 7200 seconds, and the view holds a whole number of units.
    CHECK(v.viewEnd - v.viewStart == 7200 * v.unitCount);
}

TEST_CASE("a click without movement picks the time under the pointer; a 3-pixel move picks none") {
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 1800}, {kDay + 2400, kDay + 3600}});
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    CRect tick = f.ruler.GetTickArea();
    CRect hit = f.ruler.HitBand();
    REQUIRE(tick.Width() > 0);
    const RulerView& v = f.ruler.View();
    // Two and a half units from the left edge. The expected time multiplies by 5 before halving to
    // stay in whole numbers: a 60-second unit would give 150 seconds.
    int x = tick.left + v.pixelsPerUnit * 2 + v.pixelsPerUnit / 2;
    f.Click(x, hit.CenterPoint().y, 0);
    REQUIRE(ctx.seeks.size() == 1);
    CHECK(ctx.seeks[0] == v.viewStart + SecondsPerUnit(v.level) * 5 / 2);

    f.Click(x, hit.CenterPoint().y, 3);
    CHECK(ctx.seeks.size() == 1);
    // One band height above the centre is half a height above the band's top edge.
    f.Click(x, hit.CenterPoint().y - hit.Height(), 0);  // above the band: nothing either
    CHECK(ctx.seeks.size() == 1);
    // Steps from the first recording to the second, which starts 2400 seconds into the day.
    CHECK(ctx.StepRecord(true));
    CHECK(ctx.seeks.back() == kDay + 2400);
}

TEST_CASE("a click on the bar of recorded pieces picks the time above it") {
    // Only the tick band took clicks: a click on the coloured bar, where an operator aims, did
    // nothing.
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 7200}}, 2);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    CRect bar = f.ruler.RecordBar();
    REQUIRE(bar.Height() > 0);
    CHECK(f.ruler.HitBand().PtInRect(bar.CenterPoint()));
    const RulerView& v = f.ruler.View();
    int x = f.ruler.GetTickArea().left + v.pixelsPerUnit * 3;
    // The top row, the middle and the last row of the bar; a rectangle's bottom lies one past its
    // last pixel.
    for (int y : {bar.top, bar.CenterPoint().y, bar.bottom - 1}) {
        CAPTURE(y);
        // Cleared for each height, so that the count of one belongs to this click alone.
        ctx.seeks.clear();
        f.Click(x, y, 0);
        REQUIRE(ctx.seeks.size() == 1);
        CHECK(ctx.seeks[0] == v.viewStart + SecondsPerUnit(v.level) * 3);
    }
}

TEST_CASE("the hover label stands under the bar, clear of the dates and the clock labels") {
    // It was drawn over the date and the next clock label.
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 7200}}, 2);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    CRect bar = f.ruler.RecordBar();
    // Five pixels from either end a label centred on the pointer would stick out of the ruler, so
    // these places test that it is kept inside.
    for (int x : {f.ruler.GetTickArea().left + 5, f.ruler.GetTickArea().right - 5}) {
        CAPTURE(x);
        f.ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, bar.CenterPoint().y));
        widgettest::Pump();
        CWnd& label = f.ruler.HoverLabel();
        REQUIRE(label.IsWindowVisible());
        CRect shown;
        label.GetWindowRect(&shown);
        // The label's rectangle comes in screen coordinates and must be converted before it is
        // compared with the bar.
        f.ruler.ScreenToClient(&shown);
        CHECK(shown.top >= bar.bottom);
        CRect client;
        f.ruler.GetClientRect(&client);
        CHECK(shown.bottom <= client.bottom);
        CHECK(shown.left >= 0);
        CHECK(shown.right <= client.right);
    }
}

TEST_CASE("dragging left moves the view to later times until the range ends") {
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 1800}}, 2);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    CRect hit = f.ruler.HitBand();
    int y = hit.CenterPoint().y;
    int x = 450;
    f.ruler.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    int64_t before = f.ruler.View().viewStart;
    // Forty steps of 5 pixels drag the pointer from 450 to 250. The view has to stop while the end
    // of the range is still within it.
    for (int i = 0; i < 40; ++i) {
        x -= 5;
        f.ruler.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    f.ruler.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    const RulerView& v = f.ruler.View();
    CHECK(v.viewStart > before);
    CHECK(v.viewStart < ctx.m_rangeEnd);
    CHECK(v.viewEnd >= ctx.m_rangeEnd);
    // Releasing the button after a drag must not seek.
    CHECK(ctx.seeks.empty());
}

TEST_CASE("play times record played stretches in the context and page the view") {
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 7200}}, 2);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    // Starts from an empty list, so that only the play times below are counted.
    ctx.m_played.clear();
    for (int64_t t = kDay + 100; t <= kDay + 110; ++t) f.ruler.SetPlayTime(t);
    f.ruler.SetPlayTime(kDay + 300);  // a jump: a new stretch
    f.ruler.SetPlayTime(kDay + 301);
    REQUIRE(ctx.m_played.size() == 2);
    // In each pair second is the start and first the end, both in seconds from the range start.
    // The eleven times from 100 to 110 join into one stretch.
    CHECK(ctx.m_played[0].second == 100);
    CHECK(ctx.m_played[0].first == 110);
    CHECK(ctx.m_played[1].second == 300);
    CHECK(ctx.m_played[1].first == 301);

    int64_t viewEnd = f.ruler.View().viewEnd;
    int64_t width = viewEnd - f.ruler.View().viewStart;
    // One second past the visible end turns the page: the new view starts where the old one ended
    // and keeps its width.
    f.ruler.SetPlayTime(viewEnd + 1);
    CHECK(f.ruler.View().viewStart == viewEnd);
    CHECK(f.ruler.View().viewEnd == viewEnd + width);
}

TEST_CASE("the first date follows each context's own flag") {
    // the flag was once copied only when off, so one context without the date hid it for all
    RulerFixture f;
    PlaybackContext noDate, withDate;
    noDate.Show({{kDay, kDay + 600}});
    noDate.m_showDate = false;
    withDate.Show({{kDay, kDay + 600}});
    // The context without the date comes first, so the second check shows that the flag is
    // switched on again too.
    f.ruler.SetContext(&noDate);
    CHECK_FALSE(f.ruler.ShowsFirstDate());
    f.ruler.SetContext(&withDate);
    CHECK(f.ruler.ShowsFirstDate());
}

TEST_CASE("a ruler 100 pixels wide or less paints, follows and picks without dividing by zero") {
    RulerFixture f(40, 20);
    CRect client;
    f.ruler.GetClientRect(&client);
    // The control was made 40 pixels wide, so the ruler must have widened itself.
    CHECK(client.Width() >= 100);
    PlaybackContext ctx;
    ctx.Show({{kDay, kDay + 600}});
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    f.ruler.SetPlayTime(kDay + 10);
    CRect hit = f.ruler.HitBand();
    f.Click(client.CenterPoint().x, hit.CenterPoint().y, 0);
    // Both values serve as divisors when times and pixels are converted, so neither may reach
    // zero.
    CHECK(f.ruler.View().unitCount >= 1);
    CHECK(f.ruler.View().pixelsPerUnit >= 10);
}

TEST_CASE("a time the C run time rejects draws no label and does not crash") {
    RulerFixture f;
    // 40000000000 seconds lie beyond the year 3000, where the Microsoft run time's time conversion
    // stops and returns null.
    f.ruler.SetView(40000000000LL, 40000000100LL, 2);
    f.ruler.UpdateWindow();
    f.ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, f.ruler.HitBand().CenterPoint().y));
    // A view that ends before it starts must survive painting as well, and its start is kept as
    // given.
    f.ruler.SetView(1, 0, 2);
    f.ruler.UpdateWindow();
    CHECK(f.ruler.View().viewStart == 1);
}

TEST_CASE("the ruler shows segments, the played band, the hover line and its label") {
    InstallMenuHook();
    RulerFixture f;
    REQUIRE(SkinTheme.hbmWndBg);  // white texts must stand on the dark pattern to be counted
    PlaybackContext ctx;
    // Recordings from 9:00 to 9:25 and from 9:35 to 11:00, so a ten-minute gap shows between the
    // segments.
    ctx.Show({{kDay + 3600 * 9, kDay + 3600 * 9 + 1500}, {kDay + 3600 * 9 + 2100, kDay + 3600 * 11}}, 3);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    // The play times stop short of 1300 seconds, inside the first recording of 1500, so played and
    // unplayed parts both show.
    for (int64_t t = ctx.m_rangeStart + 60; t < ctx.m_rangeStart + 1300; t += 2) f.ruler.SetPlayTime(t);
    CRect hit = f.ruler.HitBand();
    f.ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(330, hit.CenterPoint().y));
    widgettest::Pump();
    widgettest::Screenshot("time_ruler");

    // The scale menu, tracked twice: both times its items show their texts.
    ::SetCursorPos(1300, 100);  // the menu opens at the cursor
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        int textPixels = 0;
        // A tracked menu holds the sending call until it closes, so its pixels are counted in the
        // second callback, which runs while it is open.
        bool shown = WhileMenuOpen([&] { f.ruler.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(300, 40)); },
                                   [&](HWND menu) {
                                       textPixels = CountWindowPixels(menu, SkinTheme.clrText);
                                       if (round == 1) widgettest::Screenshot("time_ruler_menu");
                                   });
        CHECK(shown);
        CHECK(textPixels > 100);  // white item texts on the dark skin pattern
    }
}

TEST_CASE("the hover line and its label go when the pointer leaves the ruler") {
    RulerFixture f;
    PlaybackContext ctx;
    ctx.Show({{kDay + 3600 * 9, kDay + 3600 * 10}}, 3);
    f.ruler.SetContext(&ctx);
    f.ruler.UpdateWindow();
    widgettest::Pump();
    CRect hit = f.ruler.HitBand();
    // The sample lies on the pointer's column near the top of the tick area, where the hover line
    // passes.
    const int x = 330, y = f.ruler.GetTickArea().top + 2;
    HDC dc = ::GetDC(f.ruler.m_hWnd);
    // The colour without a hover line, which must change on hovering and come back after leaving.
    COLORREF before = ::GetPixel(dc, x, y);
    f.ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, hit.CenterPoint().y));
    widgettest::Pump();
    HWND label = ::GetWindow(f.ruler.m_hWnd, GW_CHILD);
    REQUIRE(label);
    CHECK(::IsWindowVisible(label));
    CHECK(::GetPixel(dc, x, y) != before);
    // Leaving used to keep both the label and the line at their last place.
    f.ruler.SendMessage(WM_MOUSELEAVE, 0, 0);
    widgettest::Pump();
    CHECK_FALSE(::IsWindowVisible(label));
    // Hiding the label is not enough: the old colour returns only if the line was painted over
    // too.
    CHECK(::GetPixel(dc, x, y) == before);
    ::ReleaseDC(f.ruler.m_hWnd, dc);
}
