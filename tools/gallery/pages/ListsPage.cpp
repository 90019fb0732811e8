// Lists, trees and scrolling: the report list, the paged report page, the tree, the download
// list, the scroll container and the window-property scroll bars.
#include "tools/gallery/GalleryPage.h"
#include "widgets/SkinScrollBar.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixDownloadListCtrl.h"
#include "widgets/plixReportPage.h"
#include "widgets/plixTreeCtrl.h"

namespace {

// Fills a report list, a device tree, a download list, a paged report and a scrolling edit with
// fixed sample data. Build splits the area into blocks and gives each to a helper, which adds a
// caption, creates the control, sets its options and columns, and then adds rows. The download
// list gets its row details by calling back into SampleDownloads, the others are given their text
// directly. Controls and the provider are members of the page, so the pointer handed to the list
// stays valid while the page is shown.
class SampleDownloads : public DownloadListProvider {
public:
    // Rows 0 to 3 give 2, 1, 0 and -1, one of each state. The bound check matters because the list
    // has five rows: row 4 falls back to 2.
    int GetState(int row, DWORD_PTR) override { return row < 4 ? kStates[row] : 2; }
    bool GetInfoText(int, DWORD_PTR, CString& text) override {
        text = L"12.5 MB  2026-12-12 09:00:00";
        return true;
    }
    bool GetTimeText(int, DWORD_PTR, CString& text) override {
        text = L"11:42 完成";
        return true;
    }
    bool GetProgressText(int, DWORD_PTR, CString& text) override {
        text = L"67%";
        return true;
    }

private:
    static constexpr int kStates[4] = {2, 1, 0, -1};
};

// Overrides the side text for leaves alone; an item with children keeps the text of the base
// class.
class SideTextTree : public plixTreeCtrl {
public:
    bool GetItemSideText(HTREEITEM item, CString& text) override {
        if (ItemHasChildren(item))
            return plixTreeCtrl::GetItemSideText(item, text);
        text = L"在线";
        return true;
    }
};

class ListsPage : public GalleryPage {
public:
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        int x = a.left, y = a.top;
        // Offsets are relative to the area's corner: the list takes the upper left, tree and
        // downloads share the row below from y + 290, and the paged report takes the right side.
        BuildReportList(host, x, y);
        BuildTree(host, x, y + 290);
        BuildDownloads(host, x + 280, y + 290);
        BuildPage(host, x + 600, y, a.right - 10);
    }

private:
    void BuildReportList(CWnd* host, int x, int y) {
        gallery::Caption(m_store, host, CRect(x, y, x + 580, y + 22), L"报表列表：复选框、全选、排序箭头");
        auto* list = gallery::Keep<plixReportCtrl>(m_store);
        list->Create(CRect(x, y + 28, x + 580, y + 270), host);
        // The check box and header options are set before the columns and rows are added, so those
        // are laid out with the options in place.
        list->m_showCheckBoxes = 1;
        list->m_header.m_showCheckAll = 1;
        list->m_header.m_showSortArrow = 1;
        list->m_header.m_sortedColumn = 2;
        list->m_header.m_ascending = 1;
        const wchar_t* names[] = {L"名称", L"类型", L"时间", L"状态"};
        int widths[] = {180, 100, 190, 110};
        list->SetColumns(names, widths, 4);
        for (int i = 0; i < 8; ++i) {
            WCHAR text[32];
            ::wsprintfW(text, L"摄像机 %d", i);
            list->InsertItem(i, text);
            // Rows 0, 3 and 6 get the second text, the others the first.
            list->SetItemText(i, 1, i % 3 ? L"球机" : L"枪机");
            list->SetItemText(i, 2, L"2026-12-12 11:20");
            // Odd rows show as online and even rows as offline, so both texts appear next to each
            // other.
            list->SetItemText(i, 3, i % 2 ? L"在线" : L"离线");
        }
        list->SetItemChecked(1, true);
        list->SetItemChecked(4, true);
        // The second argument is the mask: just the selected and focused bits change, and the
        // check mark set above is left alone.
        list->SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    void BuildTree(CWnd* host, int x, int y) {
        gallery::Caption(m_store, host, CRect(x, y, x + 260, y + 22), L"设备树：勾选、侧边文字、锁定");
        auto* tree = gallery::Keep<SideTextTree>(m_store);
        tree->Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES, CRect(x, y + 28, x + 260, y + 300), host, 4100);
        tree->InitImageList();
        // Builds root, then two areas, then cameras below them. A parent's handle is needed to
        // insert its children, so the order runs from the top down.
        HTREEITEM root = tree->InsertItem(L"全部设备");
        HTREEITEM east = tree->InsertItem(L"东区", root);
        HTREEITEM gate = tree->InsertItem(L"大门摄像机", east);
        HTREEITEM park = tree->InsertItem(L"停车场出入口", east);
        HTREEITEM west = tree->InsertItem(L"西区", root);
        HTREEITEM store = tree->InsertItem(L"仓库", west);
        // Expanding comes after the inserts, because an item without children has nothing to
        // expand.
        for (HTREEITEM item : {root, east, west})
            tree->Expand(item, TVE_EXPAND);
        tree->LockItem(park, true);
        tree->SetCheck(gate, true);
        tree->SetCheck(store, true);
        tree->SelectItem(gate);
    }

    void BuildDownloads(CWnd* host, int x, int y) {
        gallery::Caption(m_store, host, CRect(x, y, x + 300, y + 22), L"下载列表：完成、下载中、等待、失败");
        HWND raw = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                                     x, y + 28, 300, 272, host->m_hWnd, reinterpret_cast<HMENU>(4500), nullptr,
                                     nullptr);
        auto* list = gallery::Keep<plixDownloadListCtrl>(m_store);
        list->SubclassCtrl(raw);
        // The list is given the address of a page member, and gets it before rows exist, so state
        // and texts can be supplied as soon as a row is drawn.
        list->SetProvider(&m_downloads);
        // A report view shows no rows without a column, so one is made even though the header is
        // hidden.
        list->SetColumns(nullptr, nullptr, 1);
        list->SetDoubleLineRows();
        for (int i = 0; i < 5; ++i) {
            WCHAR name[64];
            ::wsprintfW(name, L"录像_%d_0900.mp4", i);
            list->InsertItem(i, name);
        }
    }

    void BuildPage(CWnd* host, int x, int y, int right) {
        gallery::Caption(m_store, host, CRect(x, y, right, y + 22), L"分页报表：标题、翻页栏、滚动条");
        auto* page = gallery::Keep<plixReportPage>(m_store);
        page->Create(kPageTitle | kPageTopBar | kPageBottomBar, CRect(x, y + 28, right, y + 420), host, 5001,
                     L"报警记录", nullptr);
        const wchar_t* names[] = {L"序号", L"设备", L"时间"};
        int widths[] = {60, 200, 140};
        page->SetColumns(names, widths, 3);
        // The cells use the index returned by AddRow instead of i, and the number shown is one
        // higher: row 0 reads 1.
        for (int i = 0; i < 50; ++i) {
            int row = page->AddRow();
            WCHAR text[32];
            ::wsprintfW(text, L"%d", row + 1);
            page->SetItemText(row, 0, text);
            ::wsprintfW(text, L"设备 %d", row);
            page->SetItemText(row, 1, text);
            page->SetItemText(row, 2, L"2026-12-12 11:20:00");
        }
        // The total of 120 is larger than the 50 rows held here, and is set before the page count
        // is read back.
        page->SetTotalCount(120);
        page->SetPageCount(page->GetPageCount());
        page->RefreshPage();
        page->SelectRow(3);

        gallery::Caption(m_store, host, CRect(x, y + 440, right, y + 462), L"窗口属性滚动条");
        auto* pane = gallery::Keep<CEdit>(m_store);
        pane->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                     CRect(x, y + 468, right, y + 590), host, 5002);
        CString text;
        // Forty lines do not fit into a pane 122 pixels high, so the vertical bar has a range to
        // scroll.
        for (int i = 0; i < 40; ++i)
            text.AppendFormat(L"第 %d 行：通道搜索结果，设备名称与地址。\r\n", i + 1);
        pane->SetWindowText(text);
        // Runs after the window exists and holds its text, as it works on the handle of a finished
        // control.
        InitSkinScrollBar(pane->m_hWnd, SkinTheme.hbmScroll);
    }

    gallery::WidgetStore m_store;
    SampleDownloads m_downloads;
};

}  // namespace

// The dialogs page also uses order 6, so which of the two sorts first is not defined; lookup by
// key is unaffected.
REGISTER_GALLERY_PAGE(ListsPage, "lists", L"列表、设备树与滚动条", 6);
