#pragma once
// The alarm list pages: the module's list (AlarmBottomReportPage, fed by the application's
// alarm holder) and the device alarm dialog's list (UnreadAlarmReportPage, its own receiver).
// Both keep a copy of every alarm they show, by absolute row, and confirm alarms in chunks.
// UI thread only.
#include <map>
#include <string>
#include <vector>

#include "api/Records_Alarm.h"
#include "modules/management/JbglQuery.h"
#include "modules/management/StatusReportPage.h"
#include "shell/AppQueries.h"
#include "shell/PanelReceivers.h"

class AlarmListPage : public StatusReportPage {
public:
    // bracketed: an unknown device reads "未知设备（%s）" (else "未知设备%s"); withCounts: the
    // last two columns ("报警次数", "确认人") are shown.
    AlarmListPage(bool bracketed, bool withCounts);

    void CreateColumns(int widthPx);
    const AlarmInfo* AlarmAt(int row) const;
    // Absolute rows of the current page, and of its selection.
    std::vector<int> CurrentPageRows() const;
    std::vector<int> SelectedRows();

    // Marks the unread alarms of rows read, one set-read call per chunk; only the rows of a
    // chunk that succeeded change (removed when removeConfirmed, else marked read by the
    // operator). Empty on success, else the first failure's text for the operator.
    CString ConfirmRows(const std::vector<int>& rows, bool removeConfirmed);
    bool Confirming() const { return m_confirming; }
    // Every alarm held, of every cached page, is read (the platform confirmed them all).
    void MarkAllRead();

protected:
    void ClearAlarms();
    // Adds a page of alarms; device names are resolved here, once.
    void AddAlarms(const std::vector<AlarmInfo*>& alarms, int pages, int total);
    // A query's page: a failure keeps the rows and shows failureText; the first page of a new
    // query (newQuery, then cleared) replaces the rows.
    void TakeResult(Receiver& result, bool& newQuery, LPCWSTR failureText);
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;
    // Read by the operator: the confirmer column names him.
    void MarkRowRead(int row, AlarmInfo& alarm, const std::string& user);

    std::map<int, AlarmInfo> m_alarms;
    bool m_bracketed;
    bool m_withCounts;
    bool m_confirming = false;
};

class AlarmBottomReportPage : public AlarmListPage {
public:
    AlarmBottomReportPage();
    ~AlarmBottomReportPage() override;

    void AttachAlarmReceiver();
    // Starts a query of page 1: 1 started, 0 the holder is busy.
    int StartQuery(const AlarmQuery& query);
    const AlarmQuery& Query() const { return m_query; }

    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int page) override { return !m_waiting; }

protected:
    afx_msg LRESULT OnReceiverResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    PanelReceiver m_receiver;
    AlarmQuery m_query;
    bool m_newQuery = false;     // the next result starts the list again
    bool m_waiting = false;
};

class AnsyncReceiver;

constexpr UINT MSG_UNREAD_ALARM_RESULT = 1544;   // wParam the receiver, lParam its generation

class UnreadAlarmReportPage : public AlarmListPage {
public:
    UnreadAlarmReportPage();

    // Starts the query (page pageNum); false when one is outstanding.
    bool StartQuery(const AlarmQuery& query);
    bool Ready() const { return m_outstanding == 0; }
    int DroppedAnswers() const { return m_dropped; }
    const AlarmQuery& Query() const { return m_query; }

    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int page) override { return Ready(); }

protected:
    afx_msg LRESULT OnUnreadResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    AlarmQuery m_query;
    unsigned m_generation = 0;
    unsigned m_outstanding = 0;   // generation of the request in flight, 0 none
    int m_dropped = 0;            // late answers of replaced queries, freed unread
    bool m_newQuery = false;
};
