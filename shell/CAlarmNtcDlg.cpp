/*
 * Turns timer ticks into alarm requests and each answer into at most one alarm on screen. Poll
 * hands a receiver to the API engine; its Notify runs on the engine's thread and passes the answer
 * by window message to OnPollResult, which owns the receiver from then on. m_gate tells a current
 * answer from an abandoned one, and m_since picks the alarms not yet taken, of which ShowAlarm
 * gets one. The hide timer and m_hover then decide how long the window stays. EndSession ends this
 * cycle for good, and reaches the frame only if SetFrameWnd was called before.
 */
#include "shell/CAlarmNtcDlg.h"

#include <memory>

#include <mmsystem.h>

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/httpRequest_Alarm.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimerPeriod.h"
#include "resources/frame_res.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/TextFit.h"

namespace {

constexpr int kPollTimeoutSec = 10;
constexpr int kSecondQueue = 3;
constexpr int kAlarmModulePosition = 2;

// A poll's receiver with everything it carries, freed once.
struct PollFree {
    void operator()(Receiver* r) const {
        r->ReleaseAll();
        delete r;
    }
};
using PollPtr = std::unique_ptr<Receiver, PollFree>;

// A poll's answer for the pop-up. A forced logout ends the platform traffic where the answer is
// read, on the engine's thread: a download or a call starting before the UI thread gets to the
// answer sends nothing either.
class PollReceiver : public AnsyncReceiver {
public:
    PollReceiver(HWND popup, unsigned generation, unsigned long long graceStartMs, unsigned long long graceMs)
        : AnsyncReceiver(popup, MSG_ALARM_POLL_RESULT, static_cast<LPARAM>(generation)),
          m_graceStartMs(graceStartMs), m_graceMs(graceMs) {}

    void Notify(int param) override {
        // The check reads members, so it has to run before the base class hands the receiver over:
        // from that moment the UI thread may delete it.
        if (!IsSuccess() && ForcedLogoutNotice(Result().subCode, ::GetTickCount64(), m_graceStartMs, m_graceMs))
            EndPlatformTraffic();
        AnsyncReceiver::Notify(param);            // may free this receiver
    }

private:
    const unsigned long long m_graceStartMs;
    const unsigned long long m_graceMs;
};

std::string NowText() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return FormatAlarmTime(now);
}

CString DeviceNameOf(const AlarmInfo& alarm) {
    if (!alarm.deviceName.empty())
        return AnsiToCString(alarm.deviceName);
    DeviceInfo device;
    SessionCaches* caches = CurrentCaches();
    if (!alarm.deviceNum.empty() && caches && !caches->Ended() && caches->FindDevice(alarm.deviceNum, device))
        return CString(AnsiToWide(device.name.c_str()));
    return L"未知设备";
}

// Plays the sound of an alarm level; the file started, empty when a level below 1 stopped the
// sound or the level has no file.
CString PlayAlarmSound(int priority) {
    if (priority < 1) {
        ::PlaySoundW(nullptr, nullptr, 0);
        return CString();
    }
    CString path = SessionAlarmSound(CurrentSession(), priority, false);
    if (path.IsEmpty() || ::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        WriteRunLog(L"告警弹窗：%d级警报没有声音文件", priority);
        return CString();
    }
    // SND_ASYNC returns at once, so the pop-up appears while the sound plays; SND_NODEFAULT keeps
    // Windows from playing its default sound instead.
    if (!::PlaySoundW(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT))
        WriteRunLog(L"告警弹窗：无法播放 %s", (LPCWSTR)path);
    return path;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAlarmNtcDlg, plixDialog)

BEGIN_MESSAGE_MAP(CAlarmNtcDlg, plixDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_ALARM_POLL_RESULT, &CAlarmNtcDlg::OnPollResult)
    ON_MESSAGE(WM_MOUSEHOVER, &CAlarmNtcDlg::OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, &CAlarmNtcDlg::OnMouseLeave)
    ON_BN_CLICKED(IDC_ALARM_MORE, &CAlarmNtcDlg::OnMore)
    ON_CBN_SELCHANGE(IDC_ALARM_MONITOR, &CAlarmNtcDlg::OnMonitorChosen)
END_MESSAGE_MAP()

CAlarmNtcDlg::CAlarmNtcDlg()
    : plixDialog(IDD_ALARM_NOTICE, nullptr), m_gate(m_timing.staleMs) {}

CAlarmNtcDlg::~CAlarmNtcDlg() = default;

BOOL CAlarmNtcDlg::Create(CWnd* frame) {
    // OnInitDialog runs inside this call, so the poll timer is already set when Create returns.
    if (!CDialog::Create(IDD_ALARM_NOTICE, frame)) return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

int CAlarmNtcDlg::OnCreate(LPCREATESTRUCT cs) {
    ModifyStyle(WS_SYSMENU, 0);
    return plixDialog::OnCreate(cs);
}

namespace {

CAlarmNtcDlg* g_alarmNotice = nullptr;     // the one pop-up of the frame, UI thread only

}  // namespace

CAlarmNtcDlg* CAlarmNtcDlg::Current() { return g_alarmNotice; }

BOOL CAlarmNtcDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    g_alarmNotice = this;
    m_more.SubclassDlgItem(IDC_ALARM_MORE, this);
    m_monitors.SubclassDlgItem(IDC_ALARM_MONITOR, this);
    FillMonitors();
    m_since = AlarmSince(CurrentSession().loginTime);    // the frame is made after the login
    m_timing.pollMs = TimerPeriodMs(L"AlarmPollMs", m_timing.pollMs);
    SetTimer(kTimerAlarmPoll, m_timing.pollMs, nullptr);
    return TRUE;
}

void CAlarmNtcDlg::SetTiming(const AlarmNoticeTiming& timing) {
    m_timing = timing;
    m_gate.SetStaleMs(timing.staleMs);
    // SetTimer with an id in use replaces that timer, so no second one runs. Without a window
    // nothing is started here: OnInitDialog does it from m_timing.
    if (m_hWnd && !m_gate.Stopped() && !m_noticeShown) SetTimer(kTimerAlarmPoll, m_timing.pollMs, nullptr);
}

void CAlarmNtcDlg::FillMonitors() {
    // Filled on the first call and not changed afterwards: the combo box keeps pointers to its
    // elements, which a growing vector would leave dangling.
    static std::vector<DisplayArea> displays = ActiveDisplays();   // the program's one list
    m_monitors.ResetContent();
    for (size_t i = 0; i < displays.size(); ++i) {
        CString name;
        name.Format(L"窗口 %d", (int)i + 1);
        int item = m_monitors.AddString(name);
        if (item >= 0) m_monitors.SetItemData(item, (DWORD_PTR)&displays[i]);
    }
    m_monitors.SetCurSel(0);
}

void CAlarmNtcDlg::OnTimer(UINT_PTR id) {
    if (id == kTimerAlarmPoll) {
        Poll();
    } else if (id == kTimerAlarmHide) {
        // KillTimer does not take back a WM_TIMER already in the queue, so a tick can arrive just
        // after OnMouseHover; it must not hide the window under the pointer.
        if (!m_hover) {
            ShowWindow(SW_HIDE);
            KillTimer(kTimerAlarmHide);
        }
    } else {
        plixDialog::OnTimer(id);
    }
}

void CAlarmNtcDlg::Poll() {
    SessionCaches* caches = CurrentCaches();
    unsigned long long now = ::GetTickCount64();
    if (m_noticeShown || !caches || caches->Ended() || !m_gate.MayPoll(now))
        return;
    // The generation goes out with the receiver and returns in lParam, where OnPollResult gives it
    // to Completed. Login tick and grace period are copied in now, so Notify need not read the
    // session or m_timing from the engine's thread.
    unsigned generation = m_gate.Sent(now);
    auto* poll = new PollReceiver(m_hWnd, generation, CurrentSession().loginTickMs, m_timing.graceMs);
    const std::string& start = m_since.RequestStart(NowText());
    // With resultType 1 the body carries no page fields; the receiver is the engine's now.
    if (ApiGetAlarm(kSecondQueue, "", start, "", 0, -1, 1, 50, 1, "", "", poll, kPollTimeoutSec) != 1)
        WriteRunLog("alarm poll: could not send the request from %s", start.c_str());
}

LRESULT CAlarmNtcDlg::OnPollResult(WPARAM wParam, LPARAM lParam) {
    PollPtr poll(reinterpret_cast<Receiver*>(wParam));
    if (!poll)
        return 0;
    const ResultInfo& result = poll->Result();
    // A forced logout counts whenever it comes: its receiver has ended the traffic already.
    const wchar_t* notice = poll->IsSuccess() ? nullptr
                                              : ForcedLogoutNotice(result.subCode, ::GetTickCount64(),
                                                                   CurrentSession().loginTickMs, m_timing.graceMs);
    if (notice) {
        m_gate.Completed((unsigned)lParam);
        EndSession(notice);
        return 0;
    }
    if (!m_gate.Completed((unsigned)lParam))
        return 0;                                 // the answer of a poll given up on
    if (poll->IsSuccess()) {
        TakeAlarms(*poll);
        return 0;
    }
    WriteRunLog("alarm poll failed: code %s subCode %s", result.code.c_str(), result.subCode.c_str());
    return 0;
}

void CAlarmNtcDlg::TakeAlarms(Receiver& poll) {
    // These pointers lead to items the receiver carries, which OnPollResult frees on return;
    // nothing may keep them beyond this call.
    std::vector<AlarmInfo*> items = poll.ItemsOf<AlarmInfo>();
    if (items.empty())
        return;
    SessionCaches* caches = CurrentCaches();
    // Until the subscriptions are known no alarm can be judged: keep the since-time, so the
    // same alarms come again with the next poll.
    if (!caches || caches->Ended() || !caches->IsSubscriptionLoaded()) {
        WriteRunLog("alarm poll: %d alarms held until the subscriptions are loaded", (int)items.size());
        return;
    }
    // Take moves the since-time on, so from here the alarms of this answer count as seen, shown or
    // not.
    std::vector<const AlarmInfo*> fresh = m_since.Take(std::vector<const AlarmInfo*>(items.begin(), items.end()));
    if (fresh.empty())
        return;
    ShowWindow(SW_HIDE);
    const AlarmInfo* shown = ChooseAlarmToShow(fresh, [caches](const std::string& device, bool ordinary) {
        return caches->IsAlarmSubscribed(device, ordinary);
    });
    if (shown) ShowAlarm(*shown);
}

void CAlarmNtcDlg::ShowAlarm(const AlarmInfo& alarm) {
    m_lastSound = PlayAlarmSound(alarm.alarmPriority);
    CString number;
    number.Format(L"%d", alarm.deviceAlarmId);
    SetDlgItemTextW(IDC_ALARM_NUMBER, number);
    SetDlgItemTextW(IDC_ALARM_DEVICE, DeviceNameOf(alarm));
    SetDlgItemTextW(IDC_ALARM_TIME, AnsiToCString(alarm.alarmTime));
    SetDlgItemTextW(IDC_ALARM_CONTENT, FittedText(IDC_ALARM_CONTENT, AnsiToCString(alarm.alarmDescription)));
    m_shownId = alarm.deviceAlarmId;
    // A copy, because the alarm goes with its receiver while AlarmsConfirmed may ask about it much
    // later.
    m_shownAlarm = alarm;
    ++m_shownCount;
    WriteRunLog("alarm pop-up: alarm %d of %s at %s", alarm.deviceAlarmId, alarm.deviceNum.c_str(),
                alarm.alarmTime.c_str());
    if (m_hover)
        return;                                   // the pop-up is open under the pointer
    PlaceBottomRight();
    // The same id starts the timer afresh: with the default 8 s, an alarm arriving 5 s after the
    // last one gets the full 8 s, not the remaining 3.
    SetTimer(kTimerAlarmHide, m_timing.hideMs, nullptr);
}

CString CAlarmNtcDlg::FittedText(int id, const CString& text) {
    CWnd* control = GetDlgItem(id);
    if (!control) return text;
    CRect box;
    control->GetClientRect(&box);
    CClientDC dc(control);
    // A new DC holds the system font, so without the control's own font the text would be measured
    // with the wrong widths. The guard is declared after dc, so it is destroyed while dc still
    // exists.
    CDCSelectGuard font(dc.m_hDC, reinterpret_cast<HGDIOBJ>(control->SendMessage(WM_GETFONT)));
    return FitTextToBox(dc.m_hDC, text, box.Width(), box.Height());
}

// Sits flush in the corner of the primary display's work area, or of the whole screen if that
// cannot be read: a 300x200 window in a 1920x1040 area goes to (1620, 840).
void CAlarmNtcDlg::PlaceBottomRight() {
    CRect work;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect rect;
    GetWindowRect(&rect);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, work.right - rect.Width(), work.bottom - rect.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CAlarmNtcDlg::EndSession(const wchar_t* notice) {
    if (m_noticeShown)
        return;
    // Set before the modal notice, whose message loop keeps delivering messages: Poll and a second
    // EndSession see the flag and return.
    m_noticeShown = true;
    m_gate.Stop();
    KillTimer(kTimerAlarmPoll);
    WriteRunLog(L"告警轮询：%s", notice);
    // The notice is modal and may stay open for long: the heartbeat, the timers, the queues and
    // the downloads stop first, so nothing reaches the platform after it ended the session.
    if (m_frame) ::SendMessageW(m_frame, MSG_SESSION_ENDED, 0, 0);
    ShowMessageDlg(L"提示", notice, true);
    // The frame destroys this pop-up with itself: let it do so after this handler returns.
    if (m_frame && !::PostMessageW(m_frame, MSG_FORCED_LOGOUT, 0, 0))
        WriteRunLog("alarm pop-up: could not tell the frame of the forced logout (%lu)", ::GetLastError());
}

void CAlarmNtcDlg::OnMore() {
    if (!m_frame)
        return;
    ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ::PostMessageW(m_frame, MSG_SELECT_BAR_POSITION, kAlarmModulePosition, 0);
}

void CAlarmNtcDlg::OnMonitorChosen() {
    int item = m_monitors.GetCurSel();
    if (item < 0)
        return;
    auto* display = reinterpret_cast<DisplayArea*>(m_monitors.GetItemData(item));
    // GetItemData reports failure as CB_ERR, which is not null and would pass for a pointer
    // without the second test.
    if (!display || (DWORD_PTR)display == (DWORD_PTR)CB_ERR)
        return;
    CRect rect;
    GetWindowRect(&rect);
    CPoint at = CentreOnDisplay(rect, display->area);
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CAlarmNtcDlg::OnMouseMove(UINT flags, CPoint point) {
    // The hover time of 1 ms makes WM_MOUSEHOVER follow almost at once. A hover request is used up
    // when its message is sent, so each move asks again.
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&track);
    plixDialog::OnMouseMove(flags, point);
}

LRESULT CAlarmNtcDlg::OnMouseHover(WPARAM, LPARAM) {
    KillTimer(kTimerAlarmHide);
    m_hover = true;
    return 0;
}

LRESULT CAlarmNtcDlg::OnMouseLeave(WPARAM, LPARAM) {
    // Reuses the hide timer, by default with 5000 ms instead of the 8000 after showing. m_hover
    // has to be false when it fires, or OnTimer leaves the window up.
    SetTimer(kTimerAlarmHide, m_timing.leaveHideMs, nullptr);
    m_hover = false;
    return 0;
}

void CAlarmNtcDlg::OnClose() {
    ::PlaySoundW(nullptr, nullptr, 0);
    plixDialog::OnClose();
}

void CAlarmNtcDlg::OnDestroy() {
    // Poll answers still queued die with the window: free what they carry.
    MSG msg;
    // Each temporary PollPtr frees one receiver as its statement ends. The window handle is still
    // valid during WM_DESTROY, so the messages can be fetched by it.
    while (::PeekMessageW(&msg, m_hWnd, MSG_ALARM_POLL_RESULT, MSG_ALARM_POLL_RESULT, PM_REMOVE))
        PollPtr(reinterpret_cast<Receiver*>(msg.wParam));
    KillTimer(kTimerAlarmPoll);
    KillTimer(kTimerAlarmHide);
    if (g_alarmNotice == this) g_alarmNotice = nullptr;
    plixDialog::OnDestroy();
}

void CAlarmNtcDlg::AlarmsConfirmed(const std::function<bool(const AlarmInfo&)>& covered) {
    // An id of 0 means nothing has been shown yet. covered is asked last, so only about an alarm
    // still on screen.
    if (!m_shownId || !IsWindowVisible() || !covered(m_shownAlarm))
        return;
    ::PlaySoundW(nullptr, nullptr, 0);
    KillTimer(kTimerAlarmHide);
    ShowWindow(SW_HIDE);
    WriteRunLog("alarm pop-up: alarm %d confirmed in a list, hidden", m_shownId);
}

std::vector<DisplayArea> ActiveDisplays() {
    std::vector<DisplayArea> out;
    DISPLAY_DEVICEW device = {sizeof(device)};
    // Windows lists the outputs from index 0 until the call fails; cb has to hold the structure's
    // size before each call, hence the reset in the loop step.
    for (DWORD i = 0; ::EnumDisplayDevicesW(nullptr, i, &device, 0); ++i, device.cb = sizeof(device)) {
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        if (!::EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode))
            continue;
        if (mode.dmPelsWidth == 0 || mode.dmPelsHeight == 0)
            continue;
        CRect area(CPoint(mode.dmPosition.x, mode.dmPosition.y), CSize(mode.dmPelsWidth, mode.dmPelsHeight));
        bool mirrored = false;
        // Mirrored outputs report the same desktop position and size, so an equal rectangle means
        // the picture is already listed; the first one found stays.
        for (const DisplayArea& d : out) mirrored = mirrored || d.area == area;
        if (!mirrored) out.push_back({device.DeviceName, area});
    }
    return out;
}

// Half the free space goes on each side, counted from the display's origin. A window from (100,
// 100) to (400, 300) on a 1920x1080 display starting at (1920, 0) gives (100 + 1920 - 400) >> 1 =
// 810, so x = 2730, and y = (100 + 1080 - 300) >> 1 = 440.
CPoint CentreOnDisplay(const CRect& window, const CRect& display) {
    return CPoint(((window.left + display.Width() - window.right) >> 1) + display.left,
                  ((window.top + display.Height() - window.bottom) >> 1) + display.top);
}
