// The list, header and tree wrappers against the real common controls.
#include "platform/mfc/afxcmn.h"

#include "tests/support/Doctest.h"

namespace {

// A visible popup window that serves as parent for the control under test. Tests declare it before
// the control, so the control object is destroyed first.
struct Host {
    CWnd wnd;
    Host() {
        REQUIRE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(10, 10, 410, 310),
                             nullptr, 0));
    }
    ~Host() { wnd.DestroyWindow(); }
};

}  // namespace

TEST_CASE("list control: items, long texts, data, state and columns") {
    // The control classes must be registered before a window of them can be created.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    Host host;
    CListCtrl list;
    // Columns and the header control belong to report view, so the style is needed for the checks
    // below.
    REQUIRE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host.wnd, 7));
    CHECK(list.InsertColumn(0, L"名称", LVCFMT_LEFT, 120) == 0);
    CHECK(list.InsertColumn(1, L"大小", LVCFMT_RIGHT, 80) == 1);
    CHECK(list.GetColumnWidth(1) == 80);
    REQUIRE(list.GetHeaderCtrl() != nullptr);
    CHECK(list.GetHeaderCtrl()->GetItemCount() == 2);
    CHECK(list.InsertItem(0, L"a") == 0);
    CHECK(list.InsertItem(1, L"b") == 1);
    // 700 characters force GetItemText to retry with a larger buffer instead of returning a cut
    // text.
    CString longText;
    for (int i = 0; i < 700; ++i)
        longText += L'国';
    CHECK(list.SetItemText(1, 1, longText));
    CHECK(list.GetItemText(1, 1) == longText);         // longer than the first buffer
    CHECK(list.GetItemText(0, 0) == L"a");
    CHECK(list.SetItemData(1, 4242));
    CHECK(list.GetItemData(1) == 4242);
    // The second argument is the mask: only bits named there change.
    CHECK(list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    // Starting from -1 includes item 0 in the search.
    CHECK(list.GetNextItem(-1, LVNI_FOCUSED) == 1);
    CHECK(list.GetSelectedCount() == 1);
    CRect r;
    CHECK(list.GetItemRect(0, &r, LVIR_BOUNDS));
    // The point comes from the measured rectangle, so header height and font do not matter.
    CHECK(list.HitTest(CPoint(r.left + 5, r.top + 2)) == 0);
    CHECK(list.DeleteItem(0));
    CHECK(list.GetItemCount() == 1);
}

TEST_CASE("tree control: order, text, data and state") {
    Host host;
    CTreeCtrl tree;
    REQUIRE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 300, 200), &host.wnd, 8));
    HTREEITEM root = tree.InsertItem(L"根");
    HTREEITEM a = tree.InsertItem(L"a", root);
    // This overload also stores the image indexes, 1 for normal and 2 for selected; no image list
    // is needed to read them back.
    HTREEITEM b = tree.InsertItem(L"b", 1, 2, root);
    CHECK(tree.GetRootItem() == root);
    CHECK(tree.GetChildItem(root) == a);
    CHECK(tree.GetNextSiblingItem(a) == b);
    CHECK(tree.GetPrevSiblingItem(b) == a);
    CHECK(tree.GetParentItem(b) == root);
    CHECK(tree.ItemHasChildren(root));
    CHECK(tree.GetItemText(root) == L"根");
    CHECK(tree.SetItemText(a, L"aa"));
    CHECK(tree.GetItemText(a) == L"aa");
    CHECK(tree.SetItemData(b, 99));
    CHECK(tree.GetItemData(b) == 99);
    // Starting at -1 shows that both values were really written.
    int image = -1, selected = -1;
    CHECK(tree.GetItemImage(b, image, selected));
    CHECK(image == 1);
    CHECK(selected == 2);
    CHECK(tree.SetItemState(a, TVIS_BOLD, TVIS_BOLD));
    // The result is masked again, because the control may return other state bits along with the
    // one asked for.
    CHECK((tree.GetItemState(a, TVIS_BOLD) & TVIS_BOLD) != 0);
    // A tree gives no rectangle for an item under a collapsed parent, so the root is opened before
    // a is measured.
    tree.Expand(root, TVE_EXPAND);
    CRect r;
    // FALSE asks for the whole row rather than the text alone; the hit test therefore goes 40
    // pixels in, past the left edge.
    CHECK(tree.GetItemRect(a, &r, FALSE));
    CHECK(tree.HitTest(CPoint(r.left + 40, r.top + 2)) == a);
    CHECK(tree.GetCount() == 3);
    CHECK(tree.DeleteItem(a));
    CHECK(tree.GetCount() == 2);
}
