#pragma once
// A camera's weekly cruise strategies (dialog 407) and the edit of one (dialog 408). The platform
// has no call that loads or stores strategies: the lists show what they are given and the edit's
// modify and delete buttons only say so. Modal; UI thread only.
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/mfc/ListCtrl.h"
#include "widgets/plixDialog.h"

struct CruiseStrategy {
    int id = 0;
    std::string name;
    int day = 1;               // 1-7 Monday to Sunday, 8 working days, 9 every day
    std::string start;         // "%d:%d:%d"
    std::string end;
    int route = 0;             // the route's cruiseGr
    std::string routeName;
};

// The weekday list (0 Monday ... 6 Sunday) a strategy is shown in; -1 for codes 8, 9 and others.
int CruiseListOfDay(int day);
// A row's first column: "<start> - <end>".
CString CruiseRowText(const CruiseStrategy& strategy);

class CCruiseStrategyDlg : public plixDialog {
public:
    CCruiseStrategyDlg(const CString& deviceName, const CString& deviceId, CWnd* parent = nullptr);
    void SetStrategies(std::vector<CruiseStrategy> strategies) { m_strategies = std::move(strategies); }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CString m_deviceName;
    CString m_deviceId;
    std::vector<CruiseStrategy> m_strategies;
    CListCtrl m_lists[7];
};

class CCruiseStrategySetDlg : public plixDialog {
public:
    // strategy: the one edited, null for a new one.
    CCruiseStrategySetDlg(const CruiseStrategy* strategy, const CString& deviceId, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnRoutes(class Receiver* receiver);

    const CruiseStrategy* m_strategy;   // the caller's
    CString m_deviceId;
};
