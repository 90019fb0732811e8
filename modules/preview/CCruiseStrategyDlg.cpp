/*
 * Shows a device's strategies in seven weekday lists and opens a second dialog to edit one or
 * start a new one. Each row remembers the index of its strategy, which a double click uses to find
 * the record again. The edit dialog fills its fields from that record at once and asks the device
 * for its cruise routes. The answer comes back as a window message carrying a heap receiver, which
 * the dialog must free, whether it handles the message or is destroyed first.
 */
#include "modules/preview/CCruiseStrategyDlg.h"

#include <cstdio>
#include <memory>

#include <commctrl.h>

#include "api/Receiver.h"
#include "api/Records_Ptz.h"
#include "api/httpRequest_Ptz.h"
#include "common/TextConvert.h"
#include "resources/preview_res.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr UINT MSG_CRUISE_RESULT = 1542;
constexpr int kNewButtonRightPx = 15;   // a new strategy's button from the right edge
const UINT kListIds[7] = {IDC_CRUISE_MON, IDC_CRUISE_TUE, IDC_CRUISE_WED, IDC_CRUISE_THU,
                          IDC_CRUISE_FRI, IDC_CRUISE_SAT, IDC_CRUISE_SUN};
const wchar_t* const kDays[9] = {L"星期一", L"星期二", L"星期三", L"星期四", L"星期五",
                                 L"星期六", L"星期日", L"工作日", L"每天"};

// All three numbers are needed: "08:30:00" gives 8, 30 and 0, while "08:30" yields two and returns
// false, so the picker keeps the time it had. The date is a fixed filler that makes the SYSTEMTIME
// valid; the pickers show hours, minutes and seconds only.
bool ParseTime(const std::string& text, SYSTEMTIME& out) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) != 3)
        return false;
    out = SYSTEMTIME{};
    out.wYear = 2018;
    out.wMonth = 1;
    out.wDay = 1;
    out.wHour = static_cast<WORD>(h);
    out.wMinute = static_cast<WORD>(m);
    out.wSecond = static_cast<WORD>(s);
    return true;
}

}  // namespace

int CruiseListOfDay(int day) { return day >= 1 && day <= 7 ? day - 1 : -1; }

CString CruiseRowText(const CruiseStrategy& strategy) {
    return AnsiToCString(strategy.start) + L" - " + AnsiToCString(strategy.end);
}

CCruiseStrategyDlg::CCruiseStrategyDlg(const CString& deviceName, const CString& deviceId, CWnd* parent)
    : plixDialog(IDD_CRUISE_STRATEGY, parent), m_deviceName(deviceName), m_deviceId(deviceId) {}

BOOL CCruiseStrategyDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CString caption;
    caption.Format(L"巡航策略（%s）", static_cast<LPCWSTR>(m_deviceName));
    SetWindowText(caption);
    for (int i = 0; i < 7; ++i) {
        // A list that could not be attached keeps a null window and is passed over again when the
        // rows are put in.
        if (!m_lists[i].SubclassDlgItem(kListIds[i], this))
            continue;
        m_lists[i].InsertColumn(0, L"时间", LVCFMT_LEFT, 60);
        m_lists[i].InsertColumn(1, L"巡航路线", LVCFMT_LEFT, 50);
    }
    for (size_t s = 0; s < m_strategies.size(); ++s) {
        // Day 1 goes to list 0 and day 7 to list 6. Codes 8 and 9 give -1, so those strategies get
        // no row.
        int list = CruiseListOfDay(m_strategies[s].day);
        if (list < 0 || !m_lists[list].m_hWnd)
            continue;
        int row = m_lists[list].InsertItem(m_lists[list].GetItemCount(), CruiseRowText(m_strategies[s]));
        m_lists[list].SetItemText(row, 1, AnsiToCString(m_strategies[s].routeName));
        // The row carries the index into m_strategies, because row numbers count within one day
        // only. The indexes hold as long as the vector is not replaced while the dialog is open.
        m_lists[list].SetItemData(row, s);
    }
    return TRUE;
}

BOOL CCruiseStrategyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CRUISE_NEW) {
        CCruiseStrategySetDlg dlg(nullptr, m_deviceId, this);
        dlg.DoModal();
        return TRUE;
    }
    return plixDialog::OnCommand(wParam, lParam);
}

BOOL CCruiseStrategyDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    for (int i = 0; hdr && i < 7; ++i) {
        if (hdr->hwndFrom != m_lists[i].m_hWnd || hdr->code != NM_DBLCLK)
            continue;
        // With no row selected the double click is still taken as handled, and nothing opens.
        int row = m_lists[i].GetNextItem(-1, LVNI_SELECTED);
        if (row < 0)
            return TRUE;
        size_t index = m_lists[i].GetItemData(row);
        if (index < m_strategies.size()) {
            // The edit dialog keeps a pointer to this element. That works because DoModal returns
            // before the vector can go away.
            CCruiseStrategySetDlg dlg(&m_strategies[index], m_deviceId, this);
            dlg.DoModal();
        }
        return TRUE;
    }
    return plixDialog::OnNotify(wParam, lParam, result);
}

CCruiseStrategySetDlg::CCruiseStrategySetDlg(const CruiseStrategy* strategy, const CString& deviceId, CWnd* parent)
    : plixDialog(IDD_CRUISE_STRATEGY_SET, parent), m_strategy(strategy), m_deviceId(deviceId.Left(128)) {}

BOOL CCruiseStrategySetDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    HWND day = ::GetDlgItem(m_hWnd, IDC_CRUISE_DAY);
    for (int i = 0; i < 9; ++i) {
        // The item data is the day code, one more than the loop index: the first entry carries 1
        // and the last, every day, carries 9.
        auto at = ::SendMessageW(day, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDays[i]));
        ::SendMessageW(day, CB_SETITEMDATA, at, i + 1);
    }
    ::SendMessageW(day, CB_SETCURSEL, 0, 0);
    // The strategy's own route goes in first and is selected, so the combo shows it before the
    // device has answered; OnRoutes then leaves that route out. The day is selected by its code
    // less one, so code 8 picks entry 7, the working days.
    if (m_strategy) {
        HWND route = ::GetDlgItem(m_hWnd, IDC_CRUISE_ROUTE);
        CString name = AnsiToCString(m_strategy->routeName);
        auto at = ::SendMessageW(route, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        ::SendMessageW(route, CB_SETITEMDATA, at, m_strategy->route);
        ::SendMessageW(route, CB_SETCURSEL, at, 0);
        ::SendMessageW(day, CB_SETCURSEL, m_strategy->day - 1, 0);
        SYSTEMTIME t;
        if (ParseTime(m_strategy->start, t))
            ::SendDlgItemMessageW(m_hWnd, IDC_CRUISE_START, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
        if (ParseTime(m_strategy->end, t))
            ::SendDlgItemMessageW(m_hWnd, IDC_CRUISE_END, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    } else {
        SetWindowText(L"新建策略");
        SetDlgItemText(IDC_CRUISE_MODIFY, L"新建策略");
        if (CWnd* del = GetDlgItem(IDC_CRUISE_DELETE))
            del->ShowWindow(SW_HIDE);
        // The one button left takes the bottom right corner.
        if (CWnd* button = GetDlgItem(IDC_CRUISE_MODIFY)) {
            CRect client, r;
            GetClientRect(&client);
            button->GetWindowRect(&r);
            ScreenToClient(&r);
            button->MoveWindow(client.right - kNewButtonRightPx - r.Width(), r.top, r.Width(), r.Height());
        }
    }
    for (int id : {IDC_CRUISE_START, IDC_CRUISE_END})
        ::SendDlgItemMessageW(m_hWnd, id, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH':'mm':'ss"));
    // Made on the heap because the answer arrives after this method has returned. The message
    // handler takes it over: OnRoutes frees it, or the WM_DESTROY branch does when the answer is
    // still queued.
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_CRUISE_RESULT);
    ApiDeviceGetCruise(4, WideToAnsi(m_deviceId), -2, receiver, 10);
    return TRUE;
}

LRESULT CCruiseStrategySetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_CRUISE_RESULT) {
        OnRoutes(reinterpret_cast<Receiver*>(wParam));
        return 0;
    }
    if (message == WM_DESTROY) {
        MSG m;
        // Messages left in the queue of a destroyed window are never dispatched, so the receivers
        // they carry would leak. Each is taken out and freed here, while the window handle is
        // still valid.
        while (::PeekMessageW(&m, m_hWnd, MSG_CRUISE_RESULT, MSG_CRUISE_RESULT, PM_REMOVE)) {
            auto* r = reinterpret_cast<Receiver*>(m.wParam);
            r->ReleaseAll();
            delete r;
        }
    }
    return plixDialog::WindowProc(message, wParam, lParam);
}

void CCruiseStrategySetDlg::OnRoutes(Receiver* receiver) {
    // The receiver itself is deleted on each way out. What it carries is let go by ReleaseAll,
    // which therefore has to run before each return.
    std::unique_ptr<Receiver> owned(receiver);
    if (!owned->IsSuccess()) {
        // The text is built before ReleaseAll, so the error box does not depend on the receiver's
        // result.
        CString text = L"错误消息：";
        text += AnsiToWide(owned->Result().subMsg.c_str());
        owned->ReleaseAll();
        ShowErrorDlg(L"获取巡航路劲时发生错误", text);
        EndDialog(IDCANCEL);
        return;
    }
    std::vector<CruiseInfo*> routes = owned->ItemsOf<CruiseInfo>();
    if (routes.empty()) {
        owned->ReleaseAll();
        ShowErrorDlg(L"提示", L"此设备还未配置巡航路径！");
        EndDialog(IDCANCEL);
        return;
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_CRUISE_ROUTE);
    for (CruiseInfo* route : routes) {
        // This route is already in the combo from OnInitDialog; adding it again would show it
        // twice.
        if (m_strategy && route->cruiseGr == m_strategy->route)
            continue;
        CString name = AnsiToCString(route->cruiseName);
        auto at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        ::SendMessageW(combo, CB_SETITEMDATA, at, route->cruiseGr);
    }
    // Nothing is selected yet for a new strategy, so the first route is taken. When a strategy is
    // edited its own route stays selected.
    if (::SendMessageW(combo, CB_GETCURSEL, 0, 0) < 0)
        ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    // The routes are the receiver's records, so they are released only after the last one has been
    // read.
    owned->ReleaseAll();
}

BOOL CCruiseStrategySetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (id == IDC_CRUISE_MODIFY || id == IDC_CRUISE_DELETE) {
        // No platform call stores or deletes a strategy: the operator is told which step ran.
        ShowMessageDlg(L"提示", id == IDC_CRUISE_MODIFY ? L"OnBnClickedBtnModify" : L"OnBnClickedBtnDelete", false);
        return TRUE;
    }
    return plixDialog::OnCommand(wParam, lParam);
}
