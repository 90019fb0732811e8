/*
 * Checks the rules behind a download list row and a small tool bar as plain calculations, without
 * creating a window. Raw state numbers pass through DownloadStateFromInt before each click, tip or
 * activity lookup, so the tables test that mapping along with the rules. Expected values sit in
 * tables or literals, and CAPTURE names the row that failed.
 */
#include "widgets/DownloadRowLogic.h"
#include "widgets/MiniToolLayout.h"
#include "tests/support/Doctest.h"

#include <initializer_list>

#include <string>

using namespace widgets;

namespace {
std::u16string Str(const WCHAR* s) {
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"<none>";
}
}  // namespace

TEST_CASE("download list click codes by state and button") {
    struct Row { int state; int button; int code; };
    // States 2 and 1 differ only at button 0, which plays or does nothing. States 0, -1 and -5
    // give the start code whichever button is hit, and 7 plays like 2.
    const Row rows[] = {
        {2, 0, kDownloadCodePlay}, {2, 1, kDownloadCodeOpenFile}, {2, 2, kDownloadCodeDelete},
        {2, 3, kDownloadCodeStop}, {7, 0, kDownloadCodePlay},
        {1, 0, kDownloadCodeNone}, {1, 1, kDownloadCodeOpenFile}, {1, 2, kDownloadCodeDelete},
        {1, 3, kDownloadCodeStop},
        {0, 0, kDownloadCodeStart}, {0, 1, kDownloadCodeStart}, {0, 2, kDownloadCodeStart},
        {-1, 0, kDownloadCodeStart}, {-5, 2, kDownloadCodeStart},
    };
    for (const Row& r : rows) {
        CAPTURE(r.state);
        CAPTURE(r.button);
        CHECK(DownloadClickCode(DownloadStateFromInt(r.state), r.button) == r.code);
    }
}

TEST_CASE("download list buttons, tips and fixed status texts") {
    // In a row 300 wide and 44 high the strip ends 4 px before the right edge and starts at half
    // the height. Its width, 296 - 236 = 60, holds the three 20 px buttons probed next.
    RECT area = DownloadButtonArea(RECT{0, 0, 300, 44});
    CHECK(area.left == 236);
    CHECK(area.right == 296);
    CHECK(area.top == 22);
    struct Hit { int x; int button; };
    // x counts from the strip's left edge, not the row's. The probes sit on both sides of each
    // border: 19 and 20, 39 and 40, 59 and 60; outside the strip the answer is -1.
    for (Hit h : {Hit{-1, -1}, Hit{0, 0}, Hit{19, 0}, Hit{20, 1}, Hit{39, 1}, Hit{40, 2},
                  Hit{59, 2}, Hit{60, -1}}) {
        CAPTURE(h.x);
        CHECK(DownloadButtonAt(h.x) == h.button);
    }
    struct Tip { int state; int button; std::u16string tip; bool active; };
    // Tip and activity are separate answers: (1, 0) has no tip but is active, while (0, 0) has
    // neither.
    const Tip tips[] = {
        {2, 0, u"播放", true}, {2, 1, u"查看文件", true}, {2, 2, u"删除下载", true},
        {1, 0, u"<none>", true}, {1, 1, u"查看文件", true}, {1, 2, u"删除下载", true},
        {0, 0, u"<none>", false}, {0, 1, u"<none>", false}, {0, 2, u"开始下载", true},
        {-1, 2, u"开始下载", true},
    };
    for (const Tip& t : tips) {
        CAPTURE(t.state);
        CAPTURE(t.button);
        auto state = DownloadStateFromInt(t.state);
        CHECK(Str(DownloadButtonTip(state, t.button)) == t.tip);
        CHECK(DownloadButtonActive(state, t.button) == t.active);
    }
    CHECK(Str(DownloadFixedStatus(DownloadRowState::Waiting)) == u"等待下载中");
    CHECK(Str(DownloadFixedStatus(DownloadRowState::Failed)) == u"下载失败或取消");
    // Finished has no fixed text, so callers must be ready for null.
    CHECK(DownloadFixedStatus(DownloadRowState::Finished) == nullptr);
}

TEST_CASE("mini tool bar places right-aligned items leftwards and left items from the left") {
    RECT client{0, 0, 300, 24};
    std::vector<ToolItemBox> items = {
        {40, 30, kToolAlignRight},   // first: rightmost
        {30, 10, kToolAlignRight},   // lower than the bar: centred
        {0, 20, kToolAlignRight},    // width 0: skipped
        {50, 20, 0},                 // left item in a right bar
        {20, 20, kToolAlignRight},
    };
    // The right cursor starts at 300 - 1 - 5 = 294 and drops by each right item's width: 254, 224,
    // then 204. The 30 px high item is held to 3..21; the 10 px one is centred at (24 - 10) / 2 =
    // 7.
    auto r = LayoutToolItems(client, 5, kToolAlignRight, items);
    CHECK(r[0].right == 294);        // 1 px frame and the 5 px margin
    CHECK(r[0].left == 254);
    CHECK(r[0].top == 3);
    CHECK(r[0].bottom == 21);
    CHECK(r[1].right == 254);
    CHECK(r[1].left == 224);
    CHECK(r[1].top == 7);
    CHECK(r[1].bottom == 17);
    // A skipped item still has its entry in the result, so result and item indexes stay in step.
    CHECK(r[2].right == 0);
    // Against the bar's own alignment only the 1 px frame counts; in a left bar the margin is
    // added, 1 + 5 = 6.
    CHECK(r[3].left == 1);
    CHECK(r[3].right == 51);
    CHECK(r[4].right == 224);        // the left item did not move the right cursor
    auto left = LayoutToolItems(client, 5, 0, {{40, 20, 0}});
    CHECK(left[0].left == 6);
}

TEST_CASE("page number labels widen by page count") {
    struct Row { int pages; int px; };
    // The first step comes at 100, the later ones at 999, 9999 and 99999, one page before a new
    // digit. From 999999 the answer is 0 again.
    for (Row r : {Row{99, 0}, Row{100, 15}, Row{998, 15}, Row{999, 20}, Row{9998, 20},
                  Row{9999, 30}, Row{99998, 30}, Row{99999, 40}, Row{999998, 40}, Row{999999, 0}}) {
        CAPTURE(r.pages);
        CHECK(PageNumberWidenPx(r.pages) == r.px);
    }
}
