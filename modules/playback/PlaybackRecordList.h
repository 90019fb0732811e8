#pragma once
// The record list on the right of the playback panel. UI thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/Records_Media.h"
#include "modules/playback/PaneDialog.h"
#include "modules/playback/TwoLinePage.h"
#include "platform/mfc/afxwin.h"
#include "shell/AppQueries.h"
#include "shell/DownloadTasks.h"
#include "shell/PanelReceivers.h"
#include "shell/RecentSpans.h"
#include "video/RecordBinding.h"

class PlaybackPanel;
class PlaybackRecordList;

// The list page of the record list: the pieces are all at hand, so every page is present.
class RecordListPage : public TwoLinePage {
public:
    explicit RecordListPage(PlaybackRecordList& pane) : m_pane(pane) {}
    // A page of pieces at hand is present; one beyond them asks the search for its next page.
    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int page) override;
    void OnRowRightClick() override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;

protected:
    int RowsOnShownPage() override;

private:
    PlaybackRecordList& m_pane;
};

// The pieces of the last search ("录像选择"), page by page, one two-line row each: the name and
// the duration "%02d:%02d:%02d", then "开始时间：" and the start (template 341). The span
// searches reach it through the session's recording holder, whose listener it is while it lives.
class PlaybackRecordList : public PaneDialog {
public:
    explicit PlaybackRecordList(PlaybackPanel& panel);
    ~PlaybackRecordList() override;
    // Also attaches the list to the session's recording holder.
    BOOL CreatePane(CWnd* parent);
    // Listens to the session's recording holder; a search it already answered shows at once.
    void AttachRecordReceiver();
    // A result of the recording holder and the search it answers: a failure changes nothing;
    // a later page of the search shown joins its rows; another search replaces them (the one
    // shown goes to the cache of recent results when every page of a span already over is
    // there). No records: "没有对应的录像数据".
    void ShowQueryResult(const Receiver& result, const RecordQuery& query);
    // The search whose rows were last shown (empty key: none).
    const RecordQuery& ShownQuery() const { return m_query; }
    void ShowPieces(const RecordBindingRef& binding);
    // All rows of the search; the rows of the page shown (the list holds as many items).
    int RowCount() const;
    int PageRowCount() const;
    // Texts of an absolute row: column 0 the name, 1 the duration, 2 "开始时间：" and the start.
    CString RowText(int row, int column) const;
    // Plays the (absolute) row's record alone, as a double click or Enter does: in the first
    // idle window (the focused one when all are busy), with a binding and ruler context of its own.
    int PlayRow(int row);
    // Selects rows of the page shown (list items).
    void SelectRows(const std::vector<int>& items);
    RecordListPage& Page() { return m_list; }
    // Rows a page holds (50 unless set); the rows shown are laid out again.
    void SetPageSize(int rows);
    // The search's paging: `fetched` of `pages` server pages are in the pieces shown; a page
    // turned to beyond them asks request(fetched + 1) and is shown when its pieces come.
    void SetPager(std::function<int(int page)> request, int fetched, int pages);
    // Hands every selected row to the download list, several as one batch (one folder
    // question); rows already listed are named with " 任务已存在". Rows handed over.
    int DownloadSelectedRows();
    // The right-click menu of the selected rows (null: none selected); the caller owns menu.
    CMenu* BuildRowMenu(CMenu& menu);

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnReceiverResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTell(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    friend class RecordListPage;
    // Absolute rows of the selected list items.
    std::vector<int> SelectedRows();
    const RecordPiece* PieceAt(int row) const;
    // The name a row shows for its piece.
    std::string RowName(const RecordPiece& piece) const;
    bool PageAtHand(int page) const;
    // The shown search's records, its pages in order.
    std::vector<VideoFileInfo> SearchRecords() const;
    // The next page of the search shown, through the recording holder; 0 when asked.
    int AskPage(int page);
    // The search shown makes room for another: kept in the cache of recent results or let go.
    void LetShownSearchGo();
    // A box for the operator once the result's delivery has returned (it holds the engine).
    void TellLater(LPCWSTR caption, const CString& text);

    PanelReceiver m_results;   // listens to the session's recording holder
    RecordQuery m_query;       // the search shown (empty key: none yet)
    std::map<int, std::vector<VideoFileInfo>> m_pageRecords;   // its records by page number
    // The pieces made of it. Not owned: a quick search's binding made after it is freed may
    // take its address, and its rows must not read as the search's.
    std::weak_ptr<RecordBinding> m_searchPieces;
    int m_queryFetched = 0;    // its pages at hand
    int m_queryPages = 0;      // and the platform's count of them
    bool m_pageAsked = false;  // a page this list asked is on its way
    CString m_tellCaption, m_tellText;

    std::function<int(int page)> m_pageRequest;
    int m_fetched = 0;         // server pages in the pieces shown
    int m_serverPages = 0;
    int m_wantedPage = -1;     // list page turned to while its pieces were asked for

    PlaybackPanel& m_panel;
    RecordListPage m_list{*this};
    RecordBindingRef m_binding;
    // The bindings of rows played from this list: a window showing one keeps the rows.
    std::vector<RecordBindingRef> m_played;
};
