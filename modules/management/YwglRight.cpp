#include "modules/management/YwglRight.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/management/YwglGifStore.h"
#include "modules/management/YwglRules.h"

void YWGLWndRight::ShowGifList(const CString& devNum) {
    DeleteRow(-1);
    m_devNum = devNum;
    m_gifs = devNum.IsEmpty() ? std::vector<GifRow>() : ywgl::LoadDeviceGifs(devNum);
    for (GifRow& gif : m_gifs) {
        int row = AddRow();
        SetItemText(row, 0, ywgl::GifFileName(gif.filePath));
        SetItemText(row, 1, gif.endDate);
        SetItemText(row, 2, L"开始时间：" + gif.startDate);
        SetItemData(row, &gif);
    }
    SetTotalCount(GifCount());
    RefreshPage();
    WriteRunLog("business management: %d GIFs of device %s", GifCount(), WideToAnsi(devNum));
}

BEGIN_MESSAGE_MAP(CYWGLDlgRight, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CYWGLDlgRight::Build(CWnd* parent) {
    if (!CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 200, 400),
                  parent, 0))
        return FALSE;
    if (!m_list.Create(kPageTitle, CRect(0, 0, 200, 400), this, ywgl::kGifListId, L"GIF列表", L"skin\\record.png"))
        return FALSE;
    const wchar_t* names[] = {L"文件", L"结束时间", L"开始时间"};
    int widths[] = {40, 30, 30};
    m_list.SetColumns(names, widths, 3);
    return TRUE;
}

void CYWGLDlgRight::OnSize(UINT, int cx, int cy) {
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

bool CYWGLDlgRight::PlayGifRow() {
    int row = m_list.GetNextSelectedRow(-1);
    const GifRow* gif = m_list.Gif(row);
    if (!gif || !m_view) return false;
    m_view->SendCommand(ywgl::kCmdPlayGif, reinterpret_cast<UINT_PTR>(gif), ywgl::kPlayGifParam, nullptr);
    return true;
}
