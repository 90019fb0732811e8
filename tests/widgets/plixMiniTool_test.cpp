/*
 * Tests a small tool bar whose labels and edits are child windows found by id. The fixture puts
 * the bar on a host that records command ids; tests add items, click them or press Enter in an
 * edit, and compare the recorded ids, item rectangles and texts. Once a command callback is set,
 * commands are expected there and no longer at the host.
 */
#include "widgets/plixMiniTool.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"

#include <vector>

namespace {

class CommandHost : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        // Only the id in the low word is kept; the notification code in the high word plays no
        // part in the comparisons.
        commands.push_back(LOWORD(wp));
        return CWnd::OnCommand(wp, lp);
    }
};

struct BarFixture {
    CommandHost host;
    plixMiniTool bar;
    BarFixture() {
        liststest::EnsureTestSkin();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(20, 300, 520, 340), CWnd::FromHandle(liststest::Stage()), 0));
        REQUIRE(bar.Create(WS_VISIBLE, CRect(0, 0, 480, 24), &host, 4003));
    }
    ~BarFixture() { host.DestroyWindow(); }
    // Gives the rectangle in client coordinates of the bar. The id must belong to an added item,
    // as the window is used without a check.
    CRect ItemRect(UINT id) {
        CRect r;
        bar.ItemWindow(id)->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        return r;
    }
    void Click(UINT id) {
        CWnd* w = bar.ItemWindow(id);
        // The point (2, 2) is relative to the item and the messages go straight to its window, so
        // its place on the bar doesn't matter.
        w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        w->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        liststest::PumpPending();
    }
};

// An alignment of -1 puts the item at the right side, 0 at the left.
ToolItemDesc Label(UINT id, LPCWSTR text, BOOL clickable = TRUE, int alignment = -1) {
    ToolItemDesc d;
    d.id = id;
    d.text = text;
    d.clickable = clickable;
    d.alignment = alignment;
    return d;
}

}  // namespace

TEST_CASE("mini tool bar: right-aligned items go leftwards, a left item starts at the left edge") {
    BarFixture f;
    f.bar.AddLabel(Label(1, L" 末页>| "));
    f.bar.AddLabel(Label(2, L" 下页> "));
    f.bar.AddLabel(Label(3, L"共 3 页", FALSE, 0));
    f.bar.AddLabel(Label(4, L" <上页 "));
    CRect first = f.ItemRect(1), second = f.ItemRect(2), left = f.ItemRect(3), third = f.ItemRect(4);
    // The bar is 480 wide and keeps one pixel free at the right. If the first label is 60 wide it
    // spans 419 to 479, and the second one ends at 419.
    CHECK(first.right == 480 - 1);
    CHECK(second.right == first.left);
    CHECK(third.right == second.left);     // the left item did not move the right cursor
    CHECK(left.left == 1);
    // The total is four pixels more than the four widths together: widths of 60, 60, 50 and 60
    // give 234.
    CHECK(f.bar.GetItemsWidth() == 4 + first.Width() + second.Width() + left.Width() + third.Width());
}

TEST_CASE("mini tool bar: commands from clicks, Enter in an edit, inert labels and the callback") {
    BarFixture f;
    f.bar.AddLabel(Label(4006, L" 下页> ", FALSE));
    ToolEditDesc edit;
    edit.id = 4011;
    edit.numeric = TRUE;
    edit.width = 40;
    REQUIRE(f.bar.AddEdit(edit) >= 0);
    CHECK((f.bar.ItemWindow(4011)->GetStyle() & ES_NUMBER) != 0);

    f.Click(4006);                                   // inert: nothing
    CHECK(f.host.commands.empty());
    // Enabling makes a label that was added as not clickable send its command, so the same click
    // now arrives.
    f.bar.EnableItem(4006, true);
    f.Click(4006);
    CHECK(f.host.commands == std::vector<UINT>{4006});

    // The key is posted so that it passes through the message loop, where it can be seen before
    // dispatch. A sent message would go directly to the edit.
    f.bar.ItemWindow(4011)->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    liststest::PumpPending();
    CHECK(f.host.commands == std::vector<UINT>{4006, 4011});

    std::vector<int> called;
    f.bar.SetCommandCallback([&](int id, int) { called.push_back(id); return 1; });
    f.Click(4006);
    f.bar.ItemWindow(4011)->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    liststest::PumpPending();
    CHECK(called == std::vector<int>{4006, 4011});
    CHECK(f.host.commands.size() == 2);              // nothing more reached the parent

    f.bar.EnableItem(4006, false);
    f.Click(4006);
    CHECK(called.size() == 2);
}

TEST_CASE("mini tool bar: item texts by id") {
    BarFixture f;
    f.bar.AddLabel(Label(4014, L"   0   ", FALSE));
    CHECK(f.bar.SetItemText(4014, L"120"));
    CString text;
    CHECK(f.bar.GetItemText(4014, text));
    CHECK(text == L"120");
    CHECK_FALSE(f.bar.SetItemText(9999, L"x"));
    // An unknown id gives false and leaves the caller's string alone, so the earlier 120 is still
    // there.
    CHECK_FALSE(f.bar.GetItemText(9999, text));
    CHECK(text == L"120");
    // No id is passed, yet the text lands in item 4014, so a bar that shows a total must give its
    // label that id.
    CHECK(f.bar.SetTotalText(L"7"));
    f.bar.GetItemText(4014, text);
    CHECK(text == L"7");
}
