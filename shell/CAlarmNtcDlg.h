#pragma once
// The alarm notification pop-up that the main frame keeps: a modeless window of its own
// template, created hidden with the frame as owner. It polls the platform for alarms newer
// than the last one seen, pops a subscribed one up at the bottom right with its level's sound,
// and ends the session when the platform answers the poll with a forced logout. UI thread only;
// each poll's receiver comes back as MSG_ALARM_POLL_RESULT and is freed here.
#include <functional>
#include <vector>

#include "platform/mfc/afxwin.h"
#include "shell/AlarmPoll.h"
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"

class Receiver;

constexpr UINT MSG_ALARM_POLL_RESULT = 1539;     // wParam the poll's receiver, lParam its generation
constexpr UINT MSG_FORCED_LOGOUT = 1540;         // pop-up -> frame: the platform ended the session
constexpr UINT MSG_SELECT_BAR_POSITION = 1541;   // pop-up -> frame: press the bar button at wParam
constexpr UINT MSG_SESSION_ENDED = 1542;         // pop-up -> frame (sent): stop all traffic before the notice
constexpr UINT_PTR kTimerAlarmPoll = 1;
constexpr UINT_PTR kTimerAlarmHide = 2;

struct AlarmNoticeTiming {
    UINT pollMs = 10000;
    UINT hideMs = 8000;                          // after showing
    UINT leaveHideMs = 5000;                     // after the pointer leaves
    unsigned long long staleMs = 30000;          // a poll not answered by then is given up
    unsigned long long graceMs = 60000;          // "-2" this soon after the login is ignored
};

class CAlarmNtcDlg : public plixDialog {
    DECLARE_DYNAMIC(CAlarmNtcDlg)
public:
    CAlarmNtcDlg();
    ~CAlarmNtcDlg() override;

    // Creates the window hidden, owned by the frame; polling starts at once.
    BOOL Create(CWnd* frame);
    void SetFrameWnd(HWND frame) { m_frame = frame; }
    HWND FrameWnd() const { return m_frame; }

    // Tests shorten the periods; the poll timer restarts with the new period.
    void SetTiming(const AlarmNoticeTiming& timing);
    bool PollingStopped() const { return m_gate.Stopped(); }
    int ShownAlarmId() const { return m_shownId; }
    int ShownCount() const { return m_shownCount; }
    // The sound file the last shown alarm's level started; empty when it stopped the sound.
    const CString& LastSound() const { return m_lastSound; }
    const std::string& SinceTime() const { return m_since.Text(); }

    // Alarms the operator confirmed in a list: when the alarm on show is one of them (covered
    // says so) the pop-up hides and its sound stops; nothing else changes.
    void AlarmsConfirmed(const std::function<bool(const AlarmInfo&)>& covered);
    // The frame's pop-up while its window exists, else null. UI thread only.
    static CAlarmNtcDlg* Current();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnPollResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMore();
    afx_msg void OnMonitorChosen();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Poll();
    void TakeAlarms(Receiver& poll);
    void ShowAlarm(const AlarmInfo& alarm);
    // text cut with "…" to what the control shows (a long description was cut mid-phrase).
    CString FittedText(int id, const CString& text);
    void PlaceBottomRight();
    void EndSession(const wchar_t* notice);
    void FillMonitors();

    HWND m_frame = nullptr;
    plixButton m_more;
    CComboBox m_monitors;
    AlarmNoticeTiming m_timing;
    AlarmSince m_since;
    AlarmPollGate m_gate;
    bool m_hover = false;
    bool m_noticeShown = false;
    int m_shownId = 0;
    AlarmInfo m_shownAlarm;
    int m_shownCount = 0;
    CString m_lastSound;
};

// The distinct active displays (mirrored outputs once), as the system lists them.
struct DisplayArea {
    CString device;
    CRect area;
};
std::vector<DisplayArea> ActiveDisplays();
// Where a window of size `size` goes to be centred on `display`.
CPoint CentreOnDisplay(const CRect& window, const CRect& display);
