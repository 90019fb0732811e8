// Mini-frame layout (window-free), the dock bar's collapse button and the pop-out protocol,
// and the folder panel's layout.
#include "widgets/MiniFrameLayout.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/WidgetIds.h"
#include "widgets/plixFolder.h"
#include "widgets/plixMiniFrameWnd.h"

using namespace widgettest;

// Tries 7 kinds, 4 sets of sizes and the 15 non-empty choices of bars, 420 layouts in all, and
// tests rules that must hold in each rather than exact positions.
TEST_CASE("mini-frame layouts never overlap and leave the centre between the bars") {
    const CRect client(0, 0, 800, 600);
    // Ordinary bars, bars that together exceed the client area, bars of no size, and bars larger
    // than the client on their own.
    const int sizes[][4] = {{200, 40, 150, 120}, {500, 400, 500, 400}, {0, 0, 0, 0}, {900, 700, 10, 10}};
    for (int kind = 1; kind <= 7; ++kind) {
        for (const auto& size : sizes) {
            for (int present = 1; present < 16; ++present) {
                CAPTURE(kind);
                CAPTURE(present);
                CAPTURE(size[0]);
                DockBarPlace bars[5];
                for (int side = 1; side <= 4; ++side) {
                    // Bit side - 1 switches a side on: present = 5 is binary 101, which gives
                    // sides 1 and 3. Entry 0 of the array stays unused.
                    bars[side].present = (present >> (side - 1)) & 1;
                    bars[side].size = size[side - 1];
                }
                ApplyLayoutKind(kind, bars);
                MiniFrameRects r = LayoutMiniFrame(client, bars);
                for (int a = 1; a <= 4; ++a) {
                    if (!bars[a].present) continue;
                    // Inside the client; a bar squeezed out by the others may be empty.
                    const CRect& bar = r.bars[a];
                    CHECK(bar.left >= client.left);
                    CHECK(bar.top >= client.top);
                    CHECK(bar.right <= client.right);
                    CHECK(bar.bottom <= client.bottom);
                    CHECK(bar.Width() >= 0);
                    CHECK(bar.Height() >= 0);
                    CRect overlap;
                    // IntersectRect reports only a non-empty intersection, so rectangles that
                    // share an edge and bars squeezed to nothing both pass.
                    CHECK_FALSE(overlap.IntersectRect(&r.bars[a], &r.centre));
                    // Starting at a + 1 tests each pair once and never a bar against itself.
                    for (int b = a + 1; b <= 4; ++b)
                        if (bars[b].present) CHECK_FALSE(overlap.IntersectRect(&r.bars[a], &r.bars[b]));
                }
            }
        }
    }
}

TEST_CASE("layout kinds give the bars their corners") {
    DockBarPlace bars[5];
    for (int side = 1; side <= 4; ++side) bars[side] = {true, 100, 0};
    ApplyLayoutKind(1, bars);   // top and bottom full width
    MiniFrameRects r = LayoutMiniFrame(CRect(0, 0, 800, 600), bars);
    CHECK(r.bars[kDockTop] == CRect(0, 0, 800, 100));
    // Top and bottom take 100 pixels each over the full width, so the left bar runs only from 100
    // to 500.
    CHECK(r.bars[kDockLeft] == CRect(0, 100, 100, 500));
    CHECK(r.centre == CRect(100, 100, 700, 500));
    // The same bars are used again: a new kind must replace the arrangement left by the previous
    // one.
    ApplyLayoutKind(2, bars);   // left and right full height
    r = LayoutMiniFrame(CRect(0, 0, 800, 600), bars);
    CHECK(r.bars[kDockLeft] == CRect(0, 0, 100, 600));
    CHECK(r.bars[kDockTop] == CRect(100, 0, 700, 100));
}

TEST_CASE("a splitter drag keeps 40 pixels and the opposite bar free") {
    struct Row { int proposed, extent; bool centre; int opposite, expected; };
    // With a centre the limit is extent - opposite - 40: 800 - 200 - 40 = 560, so 560 passes and
    // 561 is cut. Without a centre only the opposite bar counts: 800 - 100 = 700.
    const Row rows[] = {{300, 800, true, 200, 300}, {560, 800, true, 200, 560}, {561, 800, true, 200, 560},
                        {790, 800, false, 0, 790}, {800, 800, false, 0, 800}, {900, 800, false, 100, 700}};
    for (const Row& row : rows) {
        CAPTURE(row.proposed);
        CHECK(LimitDockDrag(row.proposed, row.extent, row.centre, row.opposite) == row.expected);
    }
}

TEST_CASE("the dock bar's collapse button folds it to the strip and opens it to the saved size") {
    EnsureSkin();
    plixMiniFrameWnd frame;
    REQUIRE(frame.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    CStatic pane;
    REQUIRE(pane.Create(L"pane", WS_CHILD | WS_BORDER, CRect(0, 0, 10, 10), &frame));
    // 150 is the open width and 8 the width of the folded strip. The pane comes with a border so
    // that the check below can see SetPane remove it.
    frame.SetPane(&pane, kDockLeft, 150, 8, 400, FALSE, 1);
    plixDockBar* bar = frame.Bar(kDockLeft);
    REQUIRE(bar);
    CHECK((pane.GetStyle() & WS_BORDER) == 0);
    CRect r;
    bar->GetWindowRect(&r);
    CHECK(r.Width() == 150);
    bar->ToggleButton();
    bar->GetWindowRect(&r);
    CHECK(r.Width() == 8);
    // The second press must bring back 150, so folding may not overwrite the saved size with 8.
    bar->ToggleButton();
    bar->GetWindowRect(&r);
    CHECK(r.Width() == 150);
}

TEST_CASE("pop-out: the centre leaves and comes back once; a bar with a pane ignores a return") {
    EnsureSkin();
    plixMiniFrameWnd frame;
    REQUIRE(frame.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    CStatic centre, side, other;
    REQUIRE(centre.Create(L"centre", WS_CHILD, CRect(0, 0, 10, 10), &frame));
    REQUIRE(side.Create(L"side", WS_CHILD, CRect(0, 0, 10, 10), &frame));
    REQUIRE(other.Create(L"other", WS_CHILD, CRect(0, 0, 10, 10), &frame));
    // Side 0 is the centre; the other sides go to dock bars.
    frame.SetPane(&centre, 0, 0, 0, 0, FALSE, 1);
    frame.SetPane(&side, kDockRight, 120, 8, 0, FALSE, 1);
    // A window the frame does not show cannot be popped out: the answer is -1 and the centre
    // stays, as the next line needs.
    CHECK(frame.SendMessage(MSG_GRID_POPOUT, (WPARAM)&other, 0) == -1);
    CHECK(frame.SendMessage(MSG_GRID_POPOUT, (WPARAM)&centre, 0) == 0);
    CHECK(frame.Centre() == nullptr);
    // The return message carries the same pointer that left, and the frame must take the window
    // back as its child as well as remember it.
    CHECK(frame.SendMessage(MSG_POPUP_CLOSED, (WPARAM)&centre, 0) == 0);
    CHECK(frame.Centre() == &centre);
    CHECK(::GetParent(centre.m_hWnd) == frame.m_hWnd);
    // The centre is occupied again, so a further return is refused.
    CHECK(frame.SendMessage(MSG_POPUP_CLOSED, (WPARAM)&other, 0) == -1);
    plixDockBar* bar = frame.Bar(kDockRight);
    bar->SendMessage(MSG_POPUP_CLOSED, (WPARAM)&other, 0);
    // The bar's answer is not looked at; what matters is that its pane was not replaced.
    CHECK(bar->Pane() == &side);
}

TEST_CASE("the folder keeps 24-pixel titles and gives the open section all the rest") {
    EnsureSkin();
    CWnd host;
    REQUIRE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    plixFolder folder;
    REQUIRE(folder.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &host, 5));
    CStatic a, b;
    REQUIRE(a.Create(L"a", WS_CHILD, CRect(0, 0, 10, 10), &folder));
    REQUIRE(b.Create(L"b", WS_CHILD, CRect(0, 0, 10, 10), &folder));
    folder.AddFolder(&a);
    folder.AddFolder(&b);
    // The second height shrinks the folder, so the sections must be laid out anew on resizing and
    // not only when they are added.
    for (int height : {400, 250}) {
        CAPTURE(height);
        folder.MoveWindow(0, 0, 300, height);
        const auto& s = folder.Sections();
        REQUIRE(s.size() == 2);
        // AddFolder gets only the window, whose text is "a"; the title therefore comes from the
        // folder itself.
        CHECK(s[0].title == L"云台控制");
        CHECK(s[0].titleRect.Height() == 24);
        CHECK(s[1].titleRect.Height() == 24);
        // The section added last is the open one, and the pane of the other is hidden.
        CHECK(s[1].state == plixFolder::kOpen);
        CRect r;
        b.GetWindowRect(&r);
        // Two titles of 24 take 48 pixels, leaving 352 of 400 and 202 of 250.
        CHECK(r.Height() == height - 48);
        CHECK_FALSE(a.IsWindowVisible());
    }
}
