/*
 * Runs a tree control in a real window and checks how ticking, locking, searching, selecting,
 * dragging and painting behave. Each test builds its own fixture: a host window that records
 * notifications, and a tree with one root, two branches and three leaves. Clicks go in as mouse
 * messages at points computed from the item rows, and the results are read back from item states
 * and from the codes the host recorded. The drag tests instead build the begin-drag notification
 * by hand and send it to the host, which passes it back to the tree.
 */
#include "widgets/plixTreeCtrl.h"
#include "widgets/DragBlock.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"
#include "tests/support/DropTarget.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SideTree : public plixTreeCtrl {
public:
    // Leaves get a fixed side text and items with children keep the base class's answer, so both
    // paths are in use when the tree paints.
    bool GetItemSideText(HTREEITEM item, CString& text) override {
        if (ItemHasChildren(item))
            return plixTreeCtrl::GetItemSideText(item, text);
        text = L"在线";
        return true;
    }
};

class TreeHost : public CWnd {
public:
    std::vector<int> codes;
    // The code is stored before the base class runs, because CWnd::OnNotify reflects the
    // notification to the control that sent it. The drag tests rely on that reflection to reach
    // the tree's own handler.
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        // NMHDR holds the code unsigned, while the NM_ values wrap below zero; the cast to int
        // makes them compare equal in Count.
        codes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lp)->code));
        return CWnd::OnNotify(wp, lp, result);
    }
    int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

struct TreeFixture {
    TreeHost host;
    SideTree tree;
    HTREEITEM root, east, gate, park, west, store;
    // Check boxes are on by default; tests about selection and dragging pass 0 to go without them.
    explicit TreeFixture(DWORD extraStyle = TVS_CHECKBOXES) {
        liststest::EnsureTestSkin();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(20, 440, 300, 700), CWnd::FromHandle(liststest::Stage()), 0));
        // The id 4100 is repeated in the notifications the drag tests build, so a change here must
        // be made there too.
        REQUIRE(tree.Create(WS_CHILD | WS_VISIBLE | extraStyle, CRect(0, 0, 280, 260), &host, 4100));
        tree.InitImageList();
        root = tree.InsertItem(L"全部设备");
        east = tree.InsertItem(L"东区", root);
        gate = tree.InsertItem(L"大门摄像机", east);
        park = tree.InsertItem(L"停车场出入口", east);
        west = tree.InsertItem(L"西区", root);
        store = tree.InsertItem(L"仓库", west);
        // Expanding has to wait until the children exist, and the point helpers need it: an item
        // under a collapsed parent has no row rectangle.
        for (HTREEITEM item : {root, east, west})
            tree.Expand(item, TVE_EXPAND);
        liststest::PumpPending();
    }
    // Destroying the host destroys the child tree window as well, while both C++ objects are still
    // alive, since members are torn down only after this body.
    ~TreeFixture() { host.DestroyWindow(); }
    CRect Row(HTREEITEM item) {
        CRect r;
        // FALSE asks for the whole row instead of just the label, which lets CheckPoint measure
        // from the row's right edge: a row ending at 280 gives x = 272.
        tree.GetItemRect(item, &r, FALSE);
        return r;
    }
    // The button-up is queued first: the tree's own press handling waits for it.
    void Click(CPoint pt, UINT keys = 0) {
        tree.PostMessage(WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
        tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(pt.x, pt.y));
        liststest::PumpPending();
    }
    CPoint CheckPoint(HTREEITEM item) { return CPoint(Row(item).right - 8, Row(item).CenterPoint().y); }
    CPoint TextPoint(HTREEITEM item) {
        // The x moves with the indent: level 2 gives 2 * 12 + 60 = 84.
        return CPoint(tree.GetItemLevel(item) * 12 + 60, Row(item).CenterPoint().y);
    }
    bool Selected(HTREEITEM item) { return (tree.GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0; }
};

}  // namespace

TEST_CASE("tree: unticking a grandchild unticks its parent and grandparent") {
    TreeFixture f;
    for (HTREEITEM item : {f.root, f.east, f.gate, f.park})
        f.tree.SetCheck(item, true);
    // Clearing travels upward only: the sibling leaf keeps its tick.
    f.tree.SetCheck(f.gate, false);
    CHECK_FALSE(f.tree.IsChecked(f.gate));
    CHECK_FALSE(f.tree.IsChecked(f.east));
    CHECK_FALSE(f.tree.IsChecked(f.root));
    CHECK(f.tree.IsChecked(f.park));
}

TEST_CASE("tree: a parent's check box brings its unlocked children along, one notice per toggle") {
    TreeFixture f;
    f.tree.LockItem(f.park, true);
    f.Click(f.CheckPoint(f.root));
    CHECK(f.tree.IsChecked(f.root));
    for (HTREEITEM item : {f.east, f.gate, f.west, f.store})
        CHECK(f.tree.IsChecked(item));
    CHECK_FALSE(f.tree.IsChecked(f.park));                  // locked: unchanged
    CHECK(f.host.Count(NM_TREE_CHECK_TOGGLED) == 5);        // root and its four unlocked descendants
    f.Click(f.CheckPoint(f.park));                          // a locked item's box only selects it
    CHECK_FALSE(f.tree.IsChecked(f.park));
    CHECK(f.tree.GetSelectedItem() == f.park);
}

TEST_CASE("tree: deleted items leave the check and lock lists") {
    // Handles of deleted items stayed ticked and locked; a new item could reuse them.
    TreeFixture f;
    f.tree.SetCheck(f.store, true);
    f.tree.LockItem(f.gate, true);
    f.tree.DeleteItem(f.store);
    f.tree.DeleteItem(f.gate);
    CHECK(f.tree.CheckedItems().empty());
    CHECK_FALSE(f.tree.IsLocked(f.gate));
}

TEST_CASE("tree: find by text from no start") {
    TreeFixture f;
    // With the selection cleared as well, the search has neither a start item nor a selected one
    // to begin from.
    f.tree.SelectItem(nullptr);
    CHECK(f.tree.FindItem(L"仓库", false, true, false, nullptr) == f.store);
    CHECK(f.tree.FindItem(L"不存在", false, true, false, nullptr) == nullptr);
    f.tree.SelectItem(f.gate);
    // Both branch labels contain this character, so a part of the label is enough to match. Going
    // on from the gate, the search passes the park and stops at the west branch without returning
    // to the east one.
    CHECK(f.tree.FindNextItem(L"区", false, true, false, f.gate) == f.west);
}

TEST_CASE("tree: Shift selects the visible range in multi-select mode") {
    TreeFixture f(0);
    f.tree.m_multiSelect = TRUE;
    f.Click(f.TextPoint(f.gate));
    // Shift travels only in the message's key flags. The range runs from the item clicked before,
    // over the visible rows and across the branch boundary.
    f.Click(f.TextPoint(f.store), MK_SHIFT);
    for (HTREEITEM item : {f.gate, f.park, f.west, f.store})
        CHECK(f.Selected(item));
    CHECK_FALSE(f.Selected(f.root));
    CHECK_FALSE(f.Selected(f.east));
}

TEST_CASE("tree: double click on a leaf tells the parent, on a parent it toggles") {
    TreeFixture f(0);
    CPoint leaf = f.TextPoint(f.store);
    f.tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(leaf.x, leaf.y));
    CHECK(f.host.Count(NM_DBLCLK) == 1);
    CPoint parent = f.TextPoint(f.west);
    f.tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(parent.x, parent.y));
    // The fixture left this branch expanded, so one toggle must collapse it. The count below stays
    // at 1 because the parent window hears nothing of this double click.
    CHECK((f.tree.GetItemState(f.west, TVIS_EXPANDED) & TVIS_EXPANDED) == 0);
    CHECK(f.host.Count(NM_DBLCLK) == 1);
}

TEST_CASE("tree: right-button drag reorders only among siblings") {
    TreeFixture f(0);
    // Plays a whole drag: the begin notification goes through the host, then the move and the
    // button-up go straight to the tree.
    auto rightDrag = [&](HTREEITEM item, HTREEITEM onto) {
        NMTREEVIEWW nm{};
        nm.hdr = {f.tree.m_hWnd, 4100, static_cast<UINT>(TVN_BEGINRDRAGW)};
        nm.itemNew.hItem = item;
        nm.ptDrag = f.TextPoint(item);
        f.host.SendMessage(WM_NOTIFY, 4100, reinterpret_cast<LPARAM>(&nm));
        CPoint to = f.TextPoint(onto);
        f.tree.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(to.x, to.y));
        f.tree.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    };
    rightDrag(f.store, f.park);                 // another parent: nothing changes
    CHECK(f.tree.GetChildItem(f.west) == f.store);
    rightDrag(f.gate, f.park);                  // a sibling: the gate moves after the park
    HTREEITEM first = f.tree.GetChildItem(f.east);
    CHECK(first == f.park);
    // The moved item is looked up by position and text, so the check does not depend on its old
    // handle surviving the move.
    HTREEITEM second = f.tree.GetNextSiblingItem(first);
    REQUIRE(second != nullptr);
    CHECK(f.tree.GetItemText(second) == L"大门摄像机");
    CHECK(f.tree.GetSelectedItem() == second);
}

TEST_CASE("tree: a selected leaf drags as a TREE: block, a parent does not drag") {
    TreeFixture f(0);
    CWnd target;
    REQUIRE(target.CreateEx(0, AfxRegisterWndClass(0), L"drop", WS_CHILD | WS_VISIBLE, CRect(700, 600, 800, 680),
                            CWnd::FromHandle(liststest::Stage()), 0));
    testsupport::DropTarget drop;
    // An OLE drag looks for its target under the cursor, which is therefore put at 750,640, the
    // middle of the target's 700..800 by 600..680 rectangle.
    REQUIRE(SUCCEEDED(::RegisterDragDrop(target.m_hWnd, &drop)));
    ::SetCursorPos(750, 640);
    auto beginDrag = [&](HTREEITEM item) {
        f.tree.SelectItem(item);
        NMTREEVIEWW nm{};
        nm.hdr = {f.tree.m_hWnd, 4100, static_cast<UINT>(TVN_BEGINDRAGW)};
        nm.itemNew.hItem = item;
        f.host.SendMessage(WM_NOTIFY, 4100, reinterpret_cast<LPARAM>(&nm));
    };
    beginDrag(f.east);
    CHECK(drop.drops == 0);
    beginDrag(f.store);
    REQUIRE(drop.drops == 1);
    // REQUIRE ends the test on a wrong size, before the lines below index into the bytes.
    REQUIRE(drop.bytes.size() == widgets::kDragBlockBytes);
    CHECK(drop.bytes[0] == 1);
    CHECK(drop.bytes[1] == 0);
    // The text starts at byte 4 and is read up to the first zero byte.
    CHECK(std::string(reinterpret_cast<const char*>(drop.bytes.data() + 4)) == "TREE:\xb2\xd6\xbf\xe2");
    // The refused drag of the branch sent no such notice; the one counted here belongs to the
    // leaf.
    CHECK(f.host.Count(NM_TREE_DRAG_DONE) == 1);
    // Without a label to carry, the block names the item by its handle value in decimal.
    f.tree.SetItemText(f.gate, L"");
    beginDrag(f.gate);
    CHECK(std::string(reinterpret_cast<const char*>(drop.bytes.data() + 4)) ==
          "TREE:" + std::to_string(reinterpret_cast<intptr_t>(f.gate)));
    ::RevokeDragDrop(target.m_hWnd);
    target.DestroyWindow();
}

TEST_CASE("tree screenshot: check images, side texts and a locked item") {
    TreeFixture f;
    f.tree.LockItem(f.park, true);
    f.tree.SetCheck(f.gate, true);
    f.tree.SetCheck(f.store, true);
    // The branch is ticked explicitly, after its only leaf.
    f.tree.SetCheck(f.west, true);
    f.tree.SelectItem(f.gate);
    // The picture is taken from the screen, so painting has to finish before the capture.
    f.tree.RedrawWindow();
    liststest::PumpPending();
    CRect r;
    f.host.GetWindowRect(&r);
    CHECK(liststest::SaveScreen("tree", r));
}
