/*
 * Lists one device's GIFs and turns actions on the rows into commands. ShowGifList loads the rows
 * into m_gifs, and both the list's row data and Gif() point into that vector. The pane around the
 * list receives its notices: a double-click or a dropped row leads to PlayGifRow, which sends the
 * row through the RIGHT view. The right-click menu is tracked for the pane, whose OnCommand starts
 * the download.
 */
#include "modules/management/YwglRight.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/management/YwglGifStore.h"
#include "modules/management/YwglRules.h"
#include "resources/playback_res.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/RecordRowMenu.h"
#include "widgets/ReportPaging.h"
#include "widgets/plixMenu.h"

#include <algorithm>


void YWGLWndRight::ShowGifList(const CString& devNum) {
    // The old rows go first, because their data points into m_gifs, which is replaced two lines
    // below.
    DeleteRow(-1);
    m_devNum = devNum;
    m_gifs = devNum.IsEmpty() ? std::vector<GifRow>() : ywgl::LoadDeviceGifs(devNum);
    // The loop takes references, as the address of each element becomes its row's data. The vector
    // must not grow or shrink while the rows exist.
    for (GifRow& gif : m_gifs) {
        int row = AddRow();
        SetItemText(row, 0, ywgl::GifFileName(gif.filePath));
        SetItemText(row, 1, gif.endDate);
        SetItemText(row, 2, L"开始时间：" + gif.startDate);
        SetItemData(row, &gif);
    }
    SetTotalCount(GifCount());
    SetPageCount(GetPageCount());
    CString count;
    count.Format(L"%d/", GetPageCount());
    SetPagerText(widgets::kPagerPageCount, count);
    RefreshPage();
    WriteRunLog("business management: %d GIFs of device %s", GifCount(), WideToAnsi(devNum));
}

CString YWGLWndRight::PagerText(int id) {
    CString text;
    if (!TopBar().GetItemText(UINT(id), text)) text.Empty();
    return text;
}

// Pages count from 0, so with a single page only page 0 is accepted.
bool YWGLWndRight::RequestPage(int page, int) { return page >= 0 && page < GetPageCount(); }

void YWGLWndRight::BuildPagerBar(int which, InnerBottom* bar) {
    if (which != 2) return;
    auto label = [bar](UINT id, LPCWSTR text, BYTE widen) {
        ToolItemDesc d;
        d.id = id;
        d.text = text;
        d.widen = widen;
        bar->AddLabel(d);
    };
    label(widgets::kPagerNext, L" 下页> ", 0);
    label(widgets::kPagerPrev, L" <上页 ", 0);
    label(widgets::kPagerPageLabel, L"第 页", 1);
    label(widgets::kPagerPageCount, L"0/", 1);
}

void YWGLWndRight::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT) {
    // The list has one column, so all three texts are drawn in its call; cells 1 and 2 only store
    // text.
    if (column != 0) return;
    CString endDate = GetItemText(row, 1);
    // The end date is measured first, since the name gets only the width the date leaves.
    ywgl::GifRowRects r = ywgl::LayoutGifRow(*rect, int(dc->GetTextExtent(endDate).cx));
    // kind is held within 0 to 2, so an unexpected value can't index further into the colours.
    dc->SetTextColor(m_textColor[std::clamp(kind, 0, 2)]);
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    dc->DrawText(GetItemText(row, 0), &r.name, line | DT_LEFT | DT_END_ELLIPSIS);
    dc->DrawText(endDate, &r.endDate, line | DT_RIGHT);
    dc->DrawText(GetItemText(row, 2), &r.startDate, line | DT_LEFT | DT_END_ELLIPSIS);
}

std::vector<int> YWGLWndRight::SelectedRows() {
    std::vector<int> rows;
    // Each row found is the starting point for the next search; -1 starts it and a negative answer
    // ends it.
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row)) rows.push_back(row);
    return rows;
}

CMenu* YWGLWndRight::BuildRowMenu(CMenu& menu) { return LoadRecordRowMenu(menu, SelectedRows().size()); }

void YWGLWndRight::OnRowRightClick() {
    // The loaded menu owns the popup, so it has to live until TrackMenu returns.
    CMenu menu;
    if (CMenu* popup = BuildRowMenu(menu)) {
        plixMenu skinned;
        skinned.TrackMenu(popup, GetParent());   // the pane runs the command
    }
}

BEGIN_MESSAGE_MAP(CYWGLDlgRight, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CYWGLDlgRight::Build(CWnd* parent) {
    if (!CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 200, 400),
                  parent, 0))
        return FALSE;
    if (!m_list.Create(kPageTitle | kPageTopBar, CRect(0, 0, 200, 400), this, ywgl::kGifListId, L"GIF列表",
                       L"skin\\record.png"))
        return FALSE;
    // One column without a header: each row draws its three texts on two lines.
    int widths[] = {100};
    m_list.SetColumns(nullptr, widths, 1);
    m_list.SetDoubleLineRows();
    return TRUE;
}

void CYWGLDlgRight::OnSize(UINT, int cx, int cy) {
    // WM_SIZE already arrives while the pane is being created, before the list has a window.
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

BOOL CYWGLDlgRight::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (nm->idFrom == ywgl::kGifListId &&
        (nm->code == UINT(NM_DBLCLK) || nm->code == UINT(NM_REPORT_DRAG_DELIVERED))) {
        PlayGifRow();
        *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wp, lp, result);
}

BOOL CYWGLDlgRight::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case ID_PLAYBACK_FILE_DOWNLOAD:
        DownloadSelectedRows();
        return TRUE;
    case ID_PLAYBACK_FILE_STOP:
        // A GIF is a local file: no download of it runs that could be stopped.
        return TRUE;
    default:
        return CWnd::OnCommand(wp, lp);
    }
}

int CYWGLDlgRight::DownloadSelectedRows() {
    std::vector<CString> paths;
    // The paths are copied before the folder question, so refilling the list while the question is
    // open can't change what is saved.
    for (int row : m_list.SelectedRows())
        if (const GifRow* gif = m_list.Gif(row)) paths.push_back(gif->filePath);
    if (paths.empty()) return -1;
    CString folder;
    if (askFolder) {
        folder = askFolder();
    } else {
        CSaveCfmDlg ask;
        folder = ask.AskSavePath(0);   // the pictures' folder
    }
    // An empty folder means the question was cancelled, and nothing is copied.
    if (folder.IsEmpty()) return -1;
    ywgl::GifSaveResult saved = ywgl::SaveGifsTo(paths, folder);
    for (const CString& name : saved.missing) ShowWarningDlg(L"提示", name + L" 文件已被删除");
    for (const CString& name : saved.failed) ShowMessageDlg(L"提示", name + L" 下载失败", true);
    return saved.copied;
}

bool CYWGLDlgRight::PlayGifRow() {
    // Of several selected rows only the first plays. With none selected the row is -1, which Gif()
    // turns into null.
    int row = m_list.GetNextSelectedRow(-1);
    const GifRow* gif = m_list.Gif(row);
    if (!gif || !m_view) return false;
    m_view->SendCommand(ywgl::kCmdPlayGif, reinterpret_cast<UINT_PTR>(gif), ywgl::kPlayGifParam, nullptr);
    return true;
}
