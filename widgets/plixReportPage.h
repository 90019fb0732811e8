#pragma once
// The paged list: an optional title, an owner-data report list showing one page of rows, a
// divider and up to two pager bars. The page keeps every row's texts (ReportPageModel) and
// subclasses supply rows page by page through RequestPage / IsPageRequested, so a page can
// be fetched from the server only when the operator turns to it. UI thread only.
#include "widgets/CHmScrollContain.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/ReportPaging.h"
#include "widgets/plixMiniTool.h"
#include "widgets/plixReportCtrl.h"

#include <memory>

class plixReportPage;

constexpr UINT kPageTitleId = 4001;
constexpr UINT kPageTopBarId = 4003;
constexpr UINT kPageBottomBarId = 4004;

// Page style flags.
constexpr DWORD kPageTitle = 0x1;
constexpr DWORD kPageTopBar = 0x2;
constexpr DWORD kPageBottomBar = 0x4;

// The page's list: rows are absolute rows of the page's current page.
class InnerView : public plixReportCtrl {
public:
    explicit InnerView(plixReportPage& page) : m_page(page) {}
    bool OnSortColumn(bool ascending) override;
    bool DrawRowBackground(CDC* dc, RECT* rect, int kind) override;
    int DrawCellExtra(CDC* dc, int row, int column, RECT* rect, int kind) override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    afx_msg LRESULT OnScrollBatch(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    plixReportPage& m_page;
};

// A pager bar: its items' commands become the page's pager commands.
class InnerBottom : public plixMiniTool {
public:
    explicit InnerBottom(plixReportPage& page) : m_page(page) {}
    int NotifyCommand(int id, int value) override;

private:
    plixReportPage& m_page;
};

// "数据获取中......": created hidden; subclasses show it while a page loads.
class StatusLabel : public CStatic {
public:
    void SetLabelFont(HFONT font) { m_font = font; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
    HFONT m_font = nullptr;   // borrowed from the page
};

// A plain divider line across its parent.
class plixDiv : public CStatic {
public:
    bool m_horizontal = true;
    int m_thickness = 1;
    COLORREF m_color = RGB(0, 0, 0);
    // Places the divider across the parent at pt (or measured from the far edge); returns
    // its thickness.
    int PlaceAt(POINT pt, bool fromNear);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

class plixReportPage : public CWnd, protected widgets::ReportPageView {
public:
    plixReportPage();
    ~plixReportPage() override;

    BOOL Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, LPCWSTR title, LPCWSTR imagePath);
    void SetColumns(const wchar_t** names, const int* widths, int count);
    int AddRow() { return m_model.AddRow(); }
    int DeleteRow(int row);
    void SetTitle(LPCWSTR text);
    CString GetItemText(int row, int column) const;
    void SetFirstColumnText(int row, int column, LPCWSTR text);
    void SetItemText(int row, int column, LPCWSTR text) { m_model.SetItemText(row, column, text); }
    void SetItemData(int row, void* data) { m_model.SetItemData(row, data); }
    void* GetItemData(int row) const { return m_model.GetItemData(row); }
    void AllocRow(int row) { m_model.AllocRow(row); }
    void SetTotalCount(int n) { m_model.SetTotalCount(n); }
    void SetPageCount(int n) { m_model.SetPageCount(n); }
    int GetPageCount() const { return m_model.GetPageCount(); }
    int CurrentPage() const { return m_model.CurrentPage(); }
    int PageSize() const { return m_model.PageSize(); }
    void SetPageSize(int rows) { m_model.SetPageSize(rows); }
    void RefreshPage() { m_model.RefreshPage(); }
    int GetNextSelectedRow(int start);
    void RedrawRow(int row);
    void ClearSelection();
    void SelectRow(int row);
    void RecalcLayout();
    // Row height of the list, passed on to it (see OnMeasureItem).
    void SetLineHeight(int pixels) { m_list.SetLineHeight(pixels); }
    void SetDoubleLineRows() { m_list.SetDoubleLineRows(); }

    InnerView& List() { return m_list; }
    InnerBottom& TopBar() { return m_topBar; }
    InnerBottom& BottomBar() { return m_bottomBar; }
    StatusLabel& Status() { return m_status; }
    const widgets::ReportPageModel& Model() const { return m_model; }

    // Hooks of subclasses, in their order.
    virtual bool OnSortColumn(bool ascending);
    virtual void BuildPagerBar(int which, InnerBottom* bar);
    virtual void OnPagerCommand(int command, LPARAM value);
    virtual void OnRowRightClick() {}
    virtual bool DrawRowBackground(CDC* dc, RECT* rect, int kind);
    virtual int DrawCellExtra(CDC*, int, int, RECT*, int) { return 0; }
    virtual void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align);
    bool RequestPage(int, int) override { return false; }
    bool IsPageRequested(int) override { return true; }

    bool m_useScrollContainer = true;
    int m_titleHeight = 36;
    int m_barHeight = 20;
    COLORREF m_textColor[3];
    COLORREF m_selectedRowColor;
    COLORREF m_focusedRowColor;

protected:
    // What the page model asks of the window.
    void EnablePagerItem(int id, bool on) override;
    void SetPagerText(int id, const WCHAR* text) override;
    void WidenNumberLabels(int px) override;
    void RedrawList() override;
    void UpdateSelection() override;
    int ListItemCount() override;
    void SetListItemCount(int count) override;

    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    DECLARE_MESSAGE_MAP()

    widgets::ReportPageModel m_model{*this};
    InnerView m_list{*this};
    InnerBottom m_topBar{*this};
    InnerBottom m_bottomBar{*this};
    StatusLabel m_status;
    ToolLabel m_title;
    plixDiv m_div;
    CHmScrollContain m_scroll;
    std::unique_ptr<CGdiPlusBitmapResource> m_titleImage;
    DWORD m_flags = 0;
    CString m_titleText;
    CFont m_pageFont;
    CBrush m_pageBrush;
};
