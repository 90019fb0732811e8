#pragma once
// The GIF list of the business management module: the selected device's GIFs from gifList
// (at most 50, so one page), each on two lines: the file name and the end date, then the
// start date (cells 0, 1 and 2 of a row). A double-click
// or a row dropped on the grid plays it in the focused pane through panel command 63. A right
// click on selected rows offers "下载视频" ("下载选中文件" for several): the GIF files are copied
// into the folder the save-folder question gives. UI thread only.
#include <functional>
#include <vector>

#include "shell/CPanelView.h"
#include "shell/LocalDatabase.h"
#include "widgets/plixReportPage.h"

class YWGLWndRight : public plixReportPage {
public:
    // Replaces the rows with the device's GIFs; an empty number empties the list.
    void ShowGifList(const CString& devNum);
    int GifCount() const { return int(m_gifs.size()); }
    const GifRow* Gif(int row) const { return row >= 0 && row < GifCount() ? &m_gifs[row] : nullptr; }
    const CString& DeviceNumber() const { return m_devNum; }
    // The pager's texts: the page count ("%d/") and the page ("第%d页").
    CString PagerText(int id);

    // Pages are never fetched: the one page read is all there is.
    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int) override { return true; }
    void BuildPagerBar(int which, InnerBottom* bar) override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;
    void OnRowRightClick() override;
    // The selected rows' menu, as a right click opens it (null: no row selected); the caller
    // owns the menu it came from.
    CMenu* BuildRowMenu(CMenu& menu);
    std::vector<int> SelectedRows();

private:
    CString m_devNum;
    std::vector<GifRow> m_gifs;   // the rows' data point into it; replaced only with the rows
};

class CYWGLDlgRight : public CWnd {
public:
    explicit CYWGLDlgRight(CPanelView* view) : m_view(view) {}
    BOOL Build(CWnd* parent);
    YWGLWndRight& List() { return m_list; }
    // Sends the selected row's GIF to the panel; false when no row is selected.
    bool PlayGifRow();
    // "下载视频": the selected GIFs copied into the folder the operator chooses; the count copied
    // (-1: nothing selected or the question cancelled).
    int DownloadSelectedRows();

    // The folder question; tests answer it.
    std::function<CString()> askFolder;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    DECLARE_MESSAGE_MAP()

private:
    CPanelView* m_view;   // the RIGHT view, which owns this pane
    YWGLWndRight m_list;
};
