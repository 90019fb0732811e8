#include "modules/management/YwglPanel.h"

#include "common/TextConvert.h"
#include "modules/management/YwglGifStore.h"
#include "modules/management/YwglLeft.h"
#include "modules/management/YwglMain.h"
#include "modules/management/YwglRight.h"
#include "modules/management/YwglRules.h"
#include "resources/playback_res.h"
#include "resources/video_tools_res.h"
#include "resources/ywgl_res.h"
#include "shell/LocalDatabase.h"
#include "shell/PanelIds.h"
#include "shell/PanelRouting.h"
#include "sqlite/CDbSQLite.h"
#include "tests/shell/StandInTree.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CCreateGifDlg.h"
#include "video/CDlgForGridWnd.h"
#include "video/CWatchCmdBar.h"
#include "video/GridIds.h"
#include "video/TimeRulerPane.h"
#include "video/plixVideoView.h"
#include "widgets/PictureEx.h"

using widgettest::Pump;
using widgettest::Screenshot;

namespace {

const wchar_t kGateNumber[] = L"34020000001320000001";    // 东街口大门
const wchar_t kLaneNumber[] = L"34020000001320000004";    // 南后街口

HTREEITEM FindText(CTreeCtrl& tree, const wchar_t* text, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) return item;
        if (HTREEITEM found = FindText(tree, text, tree.GetChildItem(item))) return found;
    }
    return nullptr;
}

CString MenuText(HMENU menu, int position) {
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

class TestLeftPage : public CYWGLDlgLeft_Equipment {
public:
    using CYWGLDlgLeft_Equipment::CYWGLDlgLeft_Equipment;
    std::vector<CString> errors;
    std::vector<CString> dialogTitles;

protected:
    INT_PTR RunGifDialog(CCreateGifDlg& dialog) override {
        // The dialog is not run: the test stands in for an operator who made a GIF.
        (void)dialog;
        dialogTitles.push_back(L"run");
        return IDOK;
    }
    void ShowError(LPCWSTR caption, LPCWSTR text) override { errors.push_back(CString(caption) + text); }
};

// The panel over a stage window, its gifList in a fresh database: 60 GIFs of the gate camera
// (only the newest three have files: copies of the skin's animation) and one of the lane.
struct PanelFixture {
    TempDir folder;
    CWnd stage;
    CYWGLPanel panel;
    CYWGLDlgLeft_Equipment* page = nullptr;

    PanelFixture() {
        widgettest::EnsureSkin();
        CString db = folder.File(L"lumaris.db");
        {
            CDbSQLite file;
            REQUIRE(file.Open(db));
            LocalDatabase local(file);
            REQUIRE(local.CreateUserInfoTable());
            REQUIRE(local.CreateTables());
            std::vector<CString> removed;
            for (int i = 0; i < 60; ++i) {
                GifRow gif;
                gif.devNum = kGateNumber;
                gif.filePath.Format(L"%s\\gate_%02d.gif", folder.Path().GetString(), i);
                if (i >= 57) REQUIRE(::CopyFileW(L"skin\\loading.gif", gif.filePath, FALSE));
                gif.startDate = L"2026-12-12";
                gif.endDate = L"2026-12-12";
                REQUIRE(local.InsertGif(L"operator", gif, removed));
            }
            GifRow lane;
            lane.devNum = kLaneNumber;
            lane.filePath = folder.File(L"lane.gif");
            REQUIRE(local.InsertGif(L"operator", lane, removed));
        }
        ywgl::SetGifDatabasePath(db);
        REQUIRE(stage.CreateEx(0, AfxRegisterWndClass(0, nullptr, HBRUSH(::GetStockObject(BLACK_BRUSH))), L"stage",
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1280, 720), nullptr, 0));
        REQUIRE(panel.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 720), &stage, 4007));
        page = static_cast<CYWGLDlgLeft_Equipment*>(panel.LeftView().TabPanel().Page(LeftPageId::YWGL_Equipment));
        REQUIRE(page);
        page->FillTree(StandInTree());
        Pump();
    }
    ~PanelFixture() {
        stage.DestroyWindow();
        ywgl::SetGifDatabasePath(L"lumaris.db");
    }
    HTREEITEM Item(const wchar_t* text) {
        HTREEITEM item = FindText(page->Tree(), text, page->Tree().GetRootItem());
        REQUIRE(item);
        return item;
    }
    YWGLWndRight& List() { return panel.GifList()->List(); }
};

}  // namespace

TEST_CASE("business management: a device's GIFs, at most fifty, replaced by another device's") {
    PanelFixture f;
    CHECK(f.List().GifCount() == 0);
    f.page->ShowDeviceOf(f.Item(L"东街口大门"));
    REQUIRE(f.List().GifCount() == 50);
    CHECK(f.List().DeviceNumber() == kGateNumber);
    // The newest fifty: the first ten were let go when the later ones came.
    CHECK(f.List().GetItemText(0, 0) == L"gate_10.gif");
    CHECK(f.List().GetItemText(49, 0) == L"gate_59.gif");
    CHECK(f.List().GetItemText(0, 2) == L"开始时间：2026-12-12");
    f.page->ShowDeviceOf(f.Item(L"南后街口"));
    CHECK(f.List().GifCount() == 1);
    CHECK(f.List().GetItemText(0, 0) == L"lane.gif");
    f.page->ShowDeviceOf(f.Item(L"东街街道"));      // a district changes nothing
    CHECK(f.List().DeviceNumber() == kLaneNumber);
}

TEST_CASE("business management: a row plays in the focused pane; the pane menu stops, starts and pops out") {
    PanelFixture f;
    // Only the rows whose files exist stay.
    {
        CDbSQLite file;
        REQUIRE(file.Open(f.folder.File(L"lumaris.db")));
        REQUIRE(file.DirectStatement(L"DELETE FROM gifList WHERE rowid NOT IN "
                                     L"(SELECT rowid FROM gifList ORDER BY rowid DESC LIMIT 4)") == 0);
    }
    f.page->ShowDeviceOf(f.Item(L"东街口大门"));
    REQUIRE(f.List().GifCount() == 3);
    int inUse = PanelMessagePool::InUse();
    f.List().SelectRow(1);
    REQUIRE(f.panel.GifList()->PlayGifRow());
    CHECK(PanelMessagePool::InUse() == inUse);
    plixVideoView* view = f.panel.FocusedView();
    REQUIRE(view);
    CPictureEx* picture = view->ShownPicture();
    REQUIRE(picture);
    CHECK(picture->FrameCount() > 1);
    CHECK(picture->IsAnimating());
    int first = picture->CurrentFrame();
    CHECK(testsupport::WaitUntil([&] { return picture->CurrentFrame() != first; }, 10000));   // it moves
    // To the mouse the picture is part of its pane: a right click on it reaches the grid, which
    // opens the pane menu (the picture's own window took the button, and no menu came).
    CRect shown;
    picture->GetWindowRect(&shown);
    CHECK(::WindowFromPoint(shown.CenterPoint()) == view->m_hWnd);
    CHECK(::WindowFromPoint(CPoint(shown.left + 2, shown.top + 2)) == view->m_hWnd);
    Screenshot("ywgl_panel_playing");

    HMENU menu = f.panel.BuildPaneMenu(view);
    REQUIRE(menu);
    CHECK(MenuText(menu, 0) == L"停止播放");
    CHECK(MenuText(menu, 1) == L"全屏");
    ::DestroyMenu(menu);
    f.panel.SendMessage(WM_COMMAND, ID_YWGL_GIF_PLAY);
    CHECK_FALSE(picture->IsAnimating());
    menu = f.panel.BuildPaneMenu(view);
    CHECK(MenuText(menu, 0) == L"开始播放");
    ::DestroyMenu(menu);
    f.panel.SendMessage(WM_COMMAND, ID_YWGL_GIF_PLAY);
    CHECK(picture->IsAnimating());
    // A pane without a picture has no menu.
    CHECK(f.panel.BuildPaneMenu(f.panel.Grid()->GetViewByIndex(1)) == nullptr);

    YWGLWndMain* grid = f.panel.Grid();
    f.panel.SendMessage(WM_COMMAND, ID_YWGL_GIF_FULLSCREEN);
    REQUIRE(grid->IsPoppedOut());
    CHECK(grid->GetParent() != &f.panel);
    Pump();
    Screenshot("ywgl_fullscreen");
    f.panel.SendMessage(WM_COMMAND, ID_YWGL_GIF_FULLSCREEN);
    CHECK_FALSE(grid->IsPoppedOut());
    CHECK(grid->GetParent() == &f.panel);
    CHECK(grid->GetDlgCtrlID() == int(ywgl::kGridId));
    // Esc in the pop-out brings the grid back as well.
    f.panel.ToggleFullScreen();
    REQUIRE(grid->PopOut());
    grid->PopOut()->SendMessage(WM_COMMAND, IDCANCEL);
    CHECK_FALSE(grid->IsPoppedOut());
    CHECK(grid->GetParent() == &f.panel);
    CHECK(view->ShownPicture() == picture);
}

TEST_CASE("business management: every record that reaches the panel goes back to the pool") {
    PanelFixture f;
    int inUse = PanelMessagePool::InUse();
    DeviceInfo device;
    for (int code = 0; code < 100; ++code) {
        f.panel.RightView().SendCommand(code, 0, 0, nullptr);
        f.panel.LeftView().SendCommand(code, reinterpret_cast<UINT_PTR>(&device), 0, nullptr);
    }
    f.panel.RightView().SendCommand(ywgl::kCmdPlayGif, 0, ywgl::kPlayGifParam, nullptr);   // no row given
    CHECK(PanelMessagePool::InUse() == inUse);
    // A bare code 20 is WM_ERASEBKGND, never taken for a record.
    f.panel.SendMessage(WM_ERASEBKGND, 0, 0);
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("business management: GIF制作 needs a device; a GIF made joins the device's list") {
    PanelFixture f;
    TestLeftPage page(&f.panel.LeftView());
    REQUIRE(page.Build(&f.stage));
    page.FillTree(StandInTree());
    page.OpenGifDialog();
    CHECK(page.errors == std::vector<CString>{L"错误！请选择设备节点！"});
    page.Tree().SelectItem(FindText(page.Tree(), L"东街街道", page.Tree().GetRootItem()));
    page.OpenGifDialog();
    CHECK(page.errors.back() == L"错误！请选择设备或者用户节点！");
    CHECK(page.dialogTitles.empty());
    page.Tree().SelectItem(FindText(page.Tree(), L"南后街口", page.Tree().GetRootItem()));
    page.OpenGifDialog();
    CHECK(page.dialogTitles.size() == 1);
    REQUIRE(f.List().GifCount() == 2);                        // the new one, listed at once
    CHECK(f.List().GetItemText(1, 0).Left(5) == L"南后街口_");
    CHECK(ywgl::LoadDeviceGifs(kLaneNumber).size() == 2);
    page.DestroyWindow();
}

TEST_CASE("business management: the grid has the recording tool bar without the volume triangle") {
    PanelFixture f;
    YWGLWndMain* grid = f.panel.Grid();
    REQUIRE(grid->GetMiniTool());
    CHECK(grid->Volume() == nullptr);
    CHECK(grid->Tool().GetItemsWidth() < 5 * 22);   // four buttons, no triangle
    // A press on a pane puts the bar over it; the panel places it.
    plixVideoView* pane = grid->GetViewByIndex(0);
    REQUIRE(pane);
    NMGRIDCELL nm{};
    nm.hdr.hwndFrom = grid->m_hWnd;
    nm.hdr.idFrom = ywgl::kGridId;
    nm.hdr.code = UINT(GRID_NM_PRESS);
    nm.view = pane;
    f.panel.SendMessage(WM_NOTIFY, ywgl::kGridId, reinterpret_cast<LPARAM>(&nm));
    CHECK(grid->Tool().Pane() == pane);
    CRect bar, paneRect;
    grid->Tool().GetWindowRect(&bar);
    pane->GetWindowRect(&paneRect);
    CHECK(bar.right == paneRect.right);
    CHECK(bar.top == paneRect.top);
    // Its buttons reach the panel as the family's commands, which it acts on none of and
    // gives back every record of.
    int inUse = PanelMessagePool::InUse();
    for (UINT id : {kPlaybackToolFaster, kPlaybackToolSlower, kPlaybackToolNormal, kPlaybackToolSnapshot})
        CHECK(grid->OnToolCommand(int(id)) == 0);
    CHECK(PanelMessagePool::InUse() == inUse);
    CHECK(pane->ShownPicture() == nullptr);
    // The shared pop-out, under the grid's own title rather than the recording module's.
    f.panel.ToggleFullScreen();
    REQUIRE(grid->PopOut());
    CHECK(widgettest::WindowText(grid->PopOut()->m_hWnd) == L"视频窗口");
    f.panel.ToggleFullScreen();
    CHECK_FALSE(grid->IsPoppedOut());
}

TEST_CASE("business management: the list has a one-page pager") {
    PanelFixture f;
    YWGLWndRight& list = f.List();
    f.page->ShowDeviceOf(f.Item(L"东街口大门"));
    REQUIRE(list.GifCount() == 50);
    CHECK(list.PagerText(widgets::kPagerPageCount) == L"1/");
    CHECK(list.PagerText(widgets::kPagerPageLabel) == L"第1页");
    CHECK(list.RequestPage(0, 50));
    CHECK_FALSE(list.RequestPage(1, 50));   // no page beyond the fifty
    CHECK(list.GetPageCount() == 1);
    Pump();
    Screenshot("ywgl_gif_list");

    f.page->ShowDeviceOf(f.Item(L"南后街口"));
    CHECK(list.PagerText(widgets::kPagerPageCount) == L"1/");
    list.ShowGifList(L"");                  // no device: no rows, no page
    CHECK(list.PagerText(widgets::kPagerPageCount) == L"0/");
    CHECK_FALSE(list.RequestPage(0, 50));
}

TEST_CASE("business management: a GIF row is two lines, the name and end date over the start date") {
    PanelFixture f;
    YWGLWndRight& list = f.List();
    f.page->ShowDeviceOf(f.Item(L"东街口大门"));
    REQUIRE(list.GifCount() == 50);
    CListCtrl& view = list.List();
    CHECK((view.GetStyle() & LVS_NOCOLUMNHEADER) != 0);
    CRect first, second;
    view.GetItemRect(0, &first, LVIR_BOUNDS);
    view.GetItemRect(1, &second, LVIR_BOUNDS);
    CHECK(first.Height() == 44);                  // two lines of 20 pixels and their padding
    CHECK(second.top - first.top == 44);

    // Row 0 selected: its texts lie on a plain colour, so any other colour is ink.
    list.SelectRow(0);
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    CRect label;
    view.GetItemRect(0, &label, LVIR_LABEL);
    HDC dc = ::GetDC(view.m_hWnd);
    REQUIRE(dc);
    SIZE date{};
    {
        HGDIOBJ old = ::SelectObject(dc, list.List().ListFont());
        ::GetTextExtentPoint32W(dc, L"2026-12-12", 10, &date);
        ::SelectObject(dc, old);
    }
    ywgl::GifRowRects r = ywgl::LayoutGifRow(label, date.cx);
    COLORREF plain = ::GetPixel(dc, r.endDate.right + 4, label.top + 2);
    auto ink = [&](const RECT& box) {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) n += ::GetPixel(dc, x, y) != plain;
        return n;
    };
    int name = ink(r.name), endDate = ink(r.endDate), startDate = ink(r.startDate);
    int pastDate = ink(RECT{r.endDate.right + 1, r.endDate.top, r.endDate.right + 15, r.endDate.bottom});
    ::ReleaseDC(view.m_hWnd, dc);
    CAPTURE(plain);
    CHECK(name > 20);          // "gate_10.gif"
    CHECK(endDate > 20);       // "2026-12-12", right-aligned
    CHECK(startDate > 20);     // "开始时间：2026-12-12" on the second line
    CHECK(pastDate == 0);      // nothing in the 25 pixels after the date
    CHECK(list.GetItemText(0, 1) == L"2026-12-12");
    Screenshot("ywgl_gif_rows");
}

TEST_CASE("business management: the search field finds devices in the tree") {
    PanelFixture f;
    CEquipmentTree& tree = f.page->Tree();
    HWND search = ::GetDlgItem(f.page->m_hWnd, IDC_YWGL_SEARCH);
    REQUIRE(search);
    struct Case {
        const wchar_t* keyword;
        const wchar_t* found;   // null: nothing found, the selection stays
    };
    const Case cases[] = {
        {L"南后", L"南后街口"},
        {L"东街口", L"东街口大门"},
        {L"没有这台设备", nullptr},
        {L"", nullptr},
        {L"   ", nullptr},
    };
    for (const Case& c : cases) {
        std::string keyword = WideToUtf8(c.keyword);
        CAPTURE(keyword);
        HTREEITEM before = tree.GetSelectedItem();
        ::SetWindowTextW(search, c.keyword);
        HTREEITEM found = f.page->FindNext();
        if (c.found) {
            REQUIRE(found);
            CHECK(tree.GetItemText(found) == c.found);
            CHECK(tree.GetSelectedItem() == found);
        } else {
            CHECK(found == nullptr);
            CHECK(tree.GetSelectedItem() == before);
        }
    }
    // A device found shows its GIFs, as a click does.
    ::SetWindowTextW(search, L"南后");
    REQUIRE(f.page->FindNext());
    CHECK(f.List().DeviceNumber() == kLaneNumber);
    // Enter in the field searches; a second time it goes on from the found node.
    ::SetWindowTextW(search, L"街口");
    HTREEITEM first = f.page->FindNext();
    REQUIRE(first);
    MSG enter = {search, WM_KEYDOWN, VK_RETURN, 0};
    CHECK(f.page->PreTranslateMessage(&enter));
    HTREEITEM second = tree.GetSelectedItem();
    CHECK(second != first);
    CHECK(tree.GetItemText(second).Find(L"街口") >= 0);
}

TEST_CASE("business management: the device page's status text sits on the skin's background") {
    PanelFixture f;
    CHECK(f.page->HasBkBitmap());
    CWnd* status = f.page->GetDlgItem(IDC_YWGL_STATUS);
    REQUIRE(status);
    f.page->SetDlgItemText(IDC_YWGL_STATUS, L"设备树");
    f.page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    CRect r;
    status->GetClientRect(&r);
    COLORREF label = widgettest::ClientPixel(status->m_hWnd, r.right - 2, r.bottom - 1);
    CAPTURE(label);
    CHECK(label != RGB(0, 0, 0));
    Screenshot("ywgl_device_page");
}

namespace {

CRect ScreenRect(CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
}

bool Overlap(const CRect& a, const CRect& b) {
    CRect both;
    return both.IntersectRect(&a, &b) != FALSE;
}

}  // namespace

TEST_CASE("business management: docked as recording playback, its command bar switches the grid") {
    PanelFixture f;
    YWGLWndMain* grid = f.panel.Grid();
    CWatchCmdBar* bar = f.panel.CommandBar();
    REQUIRE(bar);
    REQUIRE(f.panel.Ruler());
    // The five places: the grid in the centre, the bar above, the ruler below, the tree page
    // left and the GIF list right.
    CHECK(f.panel.Centre() == grid);
    REQUIRE(f.panel.Bar(2));
    CHECK(f.panel.Bar(2)->Pane() == bar);
    REQUIRE(f.panel.Bar(4));
    CHECK(f.panel.Bar(4)->Pane() == f.panel.Ruler());
    REQUIRE(f.panel.Bar(1));
    CHECK(f.panel.Bar(1)->Pane() == f.panel.LeftView().GetWnd());
    REQUIRE(f.panel.Bar(3));
    CHECK(f.panel.Bar(3)->Pane() == f.panel.GifList());
    CRect g = ScreenRect(grid);
    CHECK(g.Width() > 300);
    CHECK(g.Height() > 300);
    CHECK(ScreenRect(bar).bottom <= g.top);
    CHECK(ScreenRect(f.panel.Ruler()).top >= g.bottom);
    CHECK(ScreenRect(f.panel.LeftView().GetWnd()).right <= g.left);
    CHECK(ScreenRect(f.panel.GifList()).left >= g.right);
    // No bar covers the grid: a point of a pane belongs to that pane.
    for (int side = 1; side <= 4; ++side) CHECK_FALSE(Overlap(ScreenRect(f.panel.Bar(side)), g));
    CHECK(::WindowFromPoint(g.CenterPoint()) == grid->GetViewByIndex(0)->m_hWnd);

    // It starts on one window; "4 分格" gives four, and the bar shows the button chosen.
    CHECK(WindowCountOfLayout(grid->Layout()) == 1);
    int inUse = PanelMessagePool::InUse();
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CMDBAR_GRID4, BN_CLICKED), 0);
    Pump();
    CHECK(WindowCountOfLayout(grid->Layout()) == 4);
    CHECK(bar->SelectedButton() == UINT(IDC_CMDBAR_GRID4));
    CHECK(PanelMessagePool::InUse() == inUse);
    CRect pane3 = ScreenRect(grid->GetViewByIndex(3));
    CHECK(::WindowFromPoint(pane3.CenterPoint()) == grid->GetViewByIndex(3)->m_hWnd);
    Screenshot("ywgl_docked_four_windows");

    // The bar's full screen pops the grid out; closing the pop-out gives it back to the centre.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CMDBAR_FULL, BN_CLICKED), 0);
    REQUIRE(grid->IsPoppedOut());
    CHECK(f.panel.Centre() == nullptr);
    grid->PopOut()->SendMessage(WM_COMMAND, IDCANCEL);
    CHECK_FALSE(grid->IsPoppedOut());
    CHECK(f.panel.Centre() == grid);
    CHECK(grid->GetParent() == &f.panel);
    CHECK(grid->GetDlgCtrlID() == int(ywgl::kGridId));
    CHECK(ScreenRect(grid) == g);
    CHECK(WindowCountOfLayout(grid->Layout()) == 4);
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("business management: the GIF list's menu copies the selected GIFs into a chosen folder") {
    PanelFixture f;
    f.page->ShowDeviceOf(f.Item(L"东街口大门"));
    YWGLWndRight& list = f.List();
    REQUIRE(list.GifCount() == 50);
    CMenu none;
    CHECK(list.BuildRowMenu(none) == nullptr);   // no row selected: no menu
    list.SelectRow(48);                          // gate_58.gif
    {
        CMenu menu;
        CMenu* popup = list.BuildRowMenu(menu);
        REQUIRE(popup);
        CHECK(popup->GetMenuItemCount() == 1);
        CHECK(MenuText(popup->m_hMenu, 0) == L"下载视频");
        CHECK(popup->GetMenuItemID(0) == UINT(ID_PLAYBACK_FILE_DOWNLOAD));
    }
    list.List().SetItemState(49, LVIS_SELECTED, LVIS_SELECTED);   // and gate_59.gif
    REQUIRE(list.SelectedRows() == std::vector<int>{48, 49});
    {
        CMenu menu;
        CMenu* popup = list.BuildRowMenu(menu);
        REQUIRE(popup);
        CHECK(MenuText(popup->m_hMenu, 0) == L"下载选中文件");
    }
    TempDir target;
    CString folder = target.Path() + L"\\gifs\\";
    CYWGLDlgRight& pane = *f.panel.GifList();
    pane.askFolder = [] { return CString(); };   // the question cancelled
    CHECK(pane.DownloadSelectedRows() == -1);
    pane.askFolder = [&] { return folder; };
    pane.SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_DOWNLOAD);
    CHECK(::GetFileAttributesW(folder + L"gate_58.gif") != INVALID_FILE_ATTRIBUTES);
    CHECK(::GetFileAttributesW(folder + L"gate_59.gif") != INVALID_FILE_ATTRIBUTES);
    // Again: the copies already there stay, the new ones take other names.
    CHECK(pane.DownloadSelectedRows() == 2);
    int files = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(folder + L"*.gif", &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(search, &found)) ++files;
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    CHECK(files == 4);
    // Stopping a download has nothing to stop for a local file, and takes nothing away.
    pane.SendMessage(WM_COMMAND, ID_PLAYBACK_FILE_STOP);
    CHECK(list.GifCount() == 50);
}

TEST_CASE("business management: saving GIFs tells the files that are gone") {
    TempDir folder;
    CString present = folder.File(L"present.gif");
    widgettest::EnsureSkin();
    REQUIRE(::CopyFileW(L"skin\\loading.gif", present, FALSE));
    ywgl::GifSaveResult r = ywgl::SaveGifsTo({present, folder.File(L"gone.gif")}, folder.File(L"out"));
    CHECK(r.copied == 1);
    CHECK(r.missing == std::vector<CString>{L"gone.gif"});
    CHECK(r.failed.empty());
    CHECK(::GetFileAttributesW(folder.File(L"out") + L"\\present.gif") != INVALID_FILE_ATTRIBUTES);
}
