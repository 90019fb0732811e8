// The video browsing panel's command table, pane menu, snapshots, local recordings, locks and
// the hand-over to playback.
#include "modules/preview/CSPYLPanel.h"

#include <shellapi.h>

#include "api/Receiver.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/SafeFileName.h"
#include "common/TextConvert.h"
#include "modules/preview/CameraCommands.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "shell/CMainDlgBar.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CAVPlayer.h"
#include "video/CImageFocusDlg.h"
#include "video/CVideoInfoDlg.h"
#include "video/plixVideoView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"

namespace {

constexpr int kSnapshotKind = 0;
constexpr int kRecordKind = 1;

// A heap copy of a path that travels with a queued record (in its spare field).
void AttachPath(PanelMessage* msg, const CString& path) { msg->spare = reinterpret_cast<UINT_PTR>(new CString(path)); }
std::unique_ptr<CString> DetachPath(PanelMessage* msg) {
    std::unique_ptr<CString> path(reinterpret_cast<CString*>(msg->spare));
    msg->spare = 0;
    return path;
}

// Opens a picture in the system's viewer, or in our own where no viewer is registered.
void OpenPicture(const CString& path, CWnd* owner) {
    WCHAR exe[MAX_PATH] = {};
    auto found = reinterpret_cast<INT_PTR>(::FindExecutableW(path, nullptr, exe));
    if (found > 32 && exe[0]) {
        auto rc = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOW));
        if (rc > 32)
            return;
        WriteRunLog(L"打开图片失败 %s (%d)", static_cast<LPCWSTR>(path), static_cast<int>(rc));
    }
    CImageFocusDlg::ShowImageFocusDlg(path, owner);
}

}  // namespace

int CSPYLPanel::HandleCommand(int code, PanelMessage* msg) {
    switch (code) {
    case CMD_SPYL_WINDOW_COUNT:
    case CMD_SPYL_WINDOW_COUNT2:
        return Done(msg, m_main.GetWindowCount(nullptr));
    case CMD_WATCH_PLAY:
    case CMD_SPYL_PLAY_WINDOW:
    case CMD_SPYL_PLAY_SYNC:
    case CMD_SPYL_PLAY_SELECTED:
        return OnPlay(code, msg);
    case CMD_WATCH_STOP: {
        auto* pane = reinterpret_cast<plixVideoView*>(msg->param);
        if (!pane || !m_grid || m_grid->GetViewIndex(pane) < 0)
            pane = SelectedPane();
        return Done(msg, OnStop(pane, 0));
    }
    case CMD_SPYL_TOP_TEXT:
        if (CWnd* top = m_top.GetWnd())
            top->SetWindowText(reinterpret_cast<LPCWSTR>(msg->payload));
        return Done(msg, 0);
    case CMD_SPYL_LOCK:
        return LockAll(msg);
    case CMD_SPYL_DEVICE_NAME: {
        if (msg->param == 0) {
            // The focused window's device, copied into the caller's record: 0, or -1 for none.
            PlayerBinding* b = m_bindings.OfPane(SelectedPane());
            auto* out = reinterpret_cast<DeviceInfo*>(msg->payload);
            if (!b || !b->device || !out)
                return Done(msg, -1);
            *out = *b->device;
            return Done(msg, 0);
        }
        auto* named = reinterpret_cast<DeviceInfo*>(msg->payload);
        for (const auto& b : m_bindings.All())
            if (named && b->device && b->device->deviceId == static_cast<int>(msg->param))
                SetNames(b->pane, AnsiToCString(named->name), L"", 1);
        return Done(msg, 0);
    }
    case CMD_SPYL_WINDOW_MASK:
        return Done(msg, m_grid ? static_cast<int>(m_grid->GetWindowMask(msg->param != 0)) : 0);
    case CMD_SPYL_PAUSE: {
        PlayerBinding* b = m_bindings.OfPane(SelectedPane());
        return Done(msg, b && b->player && b->playing ? b->player->Pause() : -1);
    }
    case CMD_SPYL_MOUSE_PTZ: {
        plixVideoView* pane = SelectedPane();
        PlayerBinding* b = m_bindings.OfPane(pane);
        if (!b || !b->playing)
            return Done(msg, -1);
        pane->SetPtzMode(!pane->PtzMode());
        return Done(msg, 0);
    }
    case CMD_SPYL_PTZ:
        SubmitPtz(SelectedPane(), static_cast<int>(msg->param));
        return Done(msg, 0);
    case CMD_SPYL_RECORD:
        return Record(msg, true);
    case CMD_SPYL_RECORD_OFF:
        return Record(msg, false);
    case CMD_SPYL_STOP_ALL:
    case CMD_SPYL_STOP_WINDOW:
    case CMD_SPYL_STOP_DEVICE:
        return Done(msg, StopMatching(code, msg->param));
    case CMD_SPYL_VOICE_CALL:
    case CMD_SPYL_TEXT_CHAT:
    case CMD_SPYL_MARK:
    case CMD_SPYL_TALK_STOP:
    case CMD_SPYL_TALK_STORAGE:
    case CMD_SPYL_TALK_STORAGE_STOP:
    case CMD_SPYL_TALK_TEXT:
    case CMD_SPYL_TALK_STATE:
        return HandleTalkCommand(code, msg);
    case CMD_SPYL_SNAPSHOT:
        return Snapshot(msg, false);
    case CMD_SPYL_FREEZE:
        return Snapshot(msg, true);
    case CMD_SPYL_PLAYBACK: {
        PlayerBinding* b = m_bindings.OfPane(SelectedPane());
        auto* device = msg->payload ? reinterpret_cast<DeviceInfo*>(msg->payload) : (b ? b->device.get() : nullptr);
        return Done(msg, HandOverToPlayback(device));
    }
    case CMD_SPYL_RESUME:
        ResumeAll(msg->param != 0);
        return Done(msg, 0);
    case CMD_SPYL_PROGRESS: {
        plixVideoView* pane = PaneOfWindow(static_cast<int>(msg->param & spyl::kParamWindowMask));
        auto* device = reinterpret_cast<DeviceInfo*>(msg->payload);
        PlayerBinding* b = m_bindings.OfPane(pane);
        if (!pane || !device)
            return Done(msg, -1);
        CString name = AnsiToCString(device->name);
        switch (device->extraValue2) {
        case 1:
            if (!b || !b->playing) {
                pane->ShowLoadingGif(true);
                SetNames(pane, name, L"获取播放地址中...", 3);
            }
            break;
        case 2: pane->ShowLoadingGif(false); break;
        case 3: pane->ShowLoadingGif(false); SetNames(pane, name, L"获取播放地址失败", 3); break;
        case 4: pane->ShowLoadingGif(false); SetNames(pane, name, L"视频已关闭", 3); break;
        default: break;
        }
        return Done(msg, 0);
    }
    default:
        if ((code >= 2 && code <= 12) || code == 17 || code == 18) {
            PanelMessagePool::Release(msg);
            return SwitchLayout(code);
        }
        return Done(msg, 0);
    }
}

int CSPYLPanel::SwitchLayout(int code) {
    bool maximised = m_grid && m_grid->HasMaximisedWindow();
    spyl::LayoutDecision d =
        spyl::DecideLayoutSwitch(code, m_urlWait.Count(), maximised, m_grid ? m_grid->Layout() : 0, PlayingWindows());
    switch (d.verdict) {
    case spyl::LayoutVerdict::Unknown:
        WriteRunLog("[SPYL] layout command %d refused: no such layout\n", code);
        return -1;
    case spyl::LayoutVerdict::Locked:
    case spyl::LayoutVerdict::Maximised:
        ShowErrorDlg(L"提示", d.text);
        return -1;
    case spyl::LayoutVerdict::WindowsPlaying:
        ShowMessageDlg(L"提示", d.text, false);
        return -1;
    case spyl::LayoutVerdict::Switch:
        break;
    }
    int next = WindowCountOfLayout(d.layout);
    if (code != CMD_SPYL_POPOUT_WINDOW && code != CMD_SPYL_POPOUT_FULL) {
        // Idle players beyond the new count lose their pane before it goes.
        for (int i = next; i < 16; ++i) {
            PlayerBinding* b = m_bindings.OfPane(PaneOfWindow(i));
            if (b && !b->playing) {
                ForgetTalkOf(b->player);
                m_bindings.Remove(b);
            }
        }
    }
    m_main.SendCommand(code, 0, 0, nullptr);
    if (plixVideoView* pane = SelectedPane())
        pane->SetFocus();
    return 0;
}

int CSPYLPanel::LockAll(PanelMessage* msg) {
    if (msg->param != 0) {
        for (int i = 0; i < m_main.GetWindowCount(nullptr); ++i)
            if (plixVideoView* pane = PaneOfWindow(i))
                m_paneLocks[pane] = msg->payload != 0;
        msg->param = -1;
        return Done(msg, 0);
    }
    if (msg->payload)
        m_urlWait.StepUp();
    else
        m_urlWait.StepDown();
    return Done(msg, 0);
}

int CSPYLPanel::StopMatching(int code, LPARAM param) {
    int window = static_cast<int>(param & spyl::kParamWindowMask);
    std::vector<PlayerBinding*> targets;
    for (const auto& b : m_bindings.All()) {
        if (code == CMD_SPYL_STOP_WINDOW && (!m_grid || m_grid->GetViewIndex(b->pane) != window))
            continue;
        if (code == CMD_SPYL_STOP_DEVICE && (!b->device || b->device->deviceId != static_cast<int>(param)))
            continue;
        targets.push_back(b.get());
    }
    for (PlayerBinding* b : targets)
        if (b->playing || b->requestId)
            StopBinding(*b, param, true);
        else
            ApplyLockBits(b->pane, param);
    if (code == CMD_SPYL_STOP_ALL)
        EndTalk();   // stopping everything ends a running call too
    if (code == CMD_SPYL_STOP_ALL)
        for (int i = 0; i < 16; ++i)
            if (plixVideoView* pane = PaneOfWindow(i))
                ApplyLockBits(pane, param);
    return 0;
}

void CSPYLPanel::ResumeAll(bool show) {
    if (show) {
        // Exactly the players hiding paused, and only while they still play the same open.
        for (const auto& entry : m_pausedWhileHidden)
            if (PlayerBinding* b = m_bindings.OfPlayer(entry.first, entry.second))
                if (b->playing)
                    b->player->Play();
        m_pausedWhileHidden.clear();
        return;
    }
    for (const auto& b : m_bindings.All())
        if (b->playing && b->player && b->player->GetState() == E_AV_State_Playing) {
            b->player->Pause();
            m_pausedWhileHidden.emplace_back(b->player, b->generation);
        }
}

int CSPYLPanel::Snapshot(PanelMessage* msg, bool freeze) {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    if (!b || !b->playing || !b->player)
        return Done(msg, -1);
    CString path;
    if (freeze) {
        CreateDirectoryPath(".\\cache\\tmp");
        path = CString(L".\\cache\\tmp\\") + SafeFileNameComponent(AnsiToCString(b->device->value)) + L".jpg";
    } else {
        CSaveCfmDlg ask;
        CString folder = ask.AskSavePath(kSnapshotKind);
        if (folder.IsEmpty())
            return Done(msg, -1);
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        path = spyl::SaveFileName(folder, AnsiToCString(b->device->name), now, ::GetTickCount(), L"jpg");
    }
    if (path.IsEmpty())
        return Done(msg, -1);
    std::string utf8 = WideToUtf8(path);
    if (b->player->Snapshot(utf8.c_str(), freeze ? 800 : 0, freeze ? 600 : 0) != 0) {
        ShowErrorDlg(freeze ? L"画面定格失败" : L"抓图失败", L"");
        return Done(msg, -1);
    }
    WriteRunLog(L"[SPYL] 抓图 %s", static_cast<LPCWSTR>(path));
    AttachPath(msg, path);
    m_dispatcher.Queue(msg, m_hWnd, ForwardPanelMessageToWindow);
    return 0;
}

int CSPYLPanel::Record(PanelMessage* msg, bool on) {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    if (!b || !b->playing || !b->player)
        return Done(msg, -1);
    if (on && b->player->IsRecording(true)) {
        if (AskConfirmDlg(L"提示", L"是否停止录像") != IDYES)
            return Done(msg, -1);
        on = false;
    }
    if (!on) {
        if (b->player->Record(nullptr, true) != 0) {
            ShowErrorDlg(L"提示", L"前端录像停止失败");
            return Done(msg, -1);
        }
        Reflect(*b, 3);
        msg->message = MSG_SPYL_BASE + CMD_SPYL_RECORD_OFF;
        m_dispatcher.Queue(msg, m_hWnd, ForwardPanelMessageToWindow);
        return 0;
    }
    CSaveCfmDlg ask;
    CString folder = ask.AskSavePath(kRecordKind);
    if (folder.IsEmpty())
        return Done(msg, -1);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString path = spyl::SaveFileName(folder, AnsiToCString(b->device->name), now, ::GetTickCount(), L"mp4");
    std::string utf8 = WideToUtf8(path);
    if (path.IsEmpty() || b->player->Record(utf8.c_str(), true) != 0) {
        ShowErrorDlg(L"提示", L"前端录像启动失败");
        return Done(msg, -1);
    }
    WriteRunLog(L"[SPYL] 录像 %s", static_cast<LPCWSTR>(path));
    Reflect(*b, 7);
    msg->message = MSG_SPYL_BASE + CMD_SPYL_RECORD;
    AttachPath(msg, path);
    m_dispatcher.Queue(msg, m_hWnd, ForwardPanelMessageToWindow);
    return 0;
}

void CSPYLPanel::OnPoolCallbackWnd(PanelMessage* msg) {
    std::unique_ptr<CString> path = DetachPath(msg);
    int code = static_cast<int>(msg->message - MSG_SPYL_BASE);
    PanelMessagePool::Release(msg);
    if (code == CMD_SPYL_SNAPSHOT && path)
        OpenPicture(*path, this);
    else if (code == CMD_SPYL_FREEZE && path)
        CImageFocusDlg::ShowImageFocusDlg(*path, this);
    else if (code == CMD_SPYL_RECORD)
        ShowMessageDlg(L"提示", L"前端录像启动成功", false);
    else if (code == CMD_SPYL_RECORD_OFF)
        ShowMessageDlg(L"提示", L"前端录像已停止", false);
}

int CSPYLPanel::HandOverToPlayback(const DeviceInfo* device) {
    if (!device)
        return -1;
    if (device->isSupportCloudStorage != 1) {
        ShowMessageDlg(L"提示", L"此设备未开通云空间！", false);
        return -1;
    }
    std::vector<VideoFileInfo> records;
    SessionCaches* caches = CurrentCaches();
    if (!caches || !caches->FindCachedRecords(device->value, records) || records.empty()) {
        ShowMessageDlg(L"提示", L"没有最近一天的录像数据", false);
        return -1;
    }
    if (CWnd* top = GetTopLevelParent())
        top->SendMessage(MSG_OPEN_MODULE, 2, 0);
    caches->PostDeviceNodeEvent(*device, kNodeToPlayback);
    return 0;
}

void CSPYLPanel::ShowPaneMenu(plixVideoView* pane, CPoint) {
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (!b || !b->playing || !b->device)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SPYL_VIDEO_MENU))
        return;
    CMenu* sub = menu.GetSubMenu(0);
    if (!sub)
        return;
    if (IsPaneLocked(pane))
        sub->ModifyMenu(IDM_VIDEO_LockWindows, MF_BYCOMMAND | MF_STRING, IDM_VIDEO_UnlockWindows, L"解锁视频窗口");
    bool phone = b->deviceType == DeviceInfo::kPhoneType;
    if (!phone && b->player->IsRecording(true))
        sub->ModifyMenu(IDM_VIDEO_Record, MF_BYCOMMAND | MF_STRING, IDM_VIDEO_RecordStop, L"停止前端录像");
    if (phone)
        for (UINT id : {IDM_VIDEO_LockCamera, IDM_VIDEO_UnlockCamera, IDM_VIDEO_Playback, IDM_VIDEO_Record,
                        IDM_VIDEO_CloudRecord, IDM_VIDEO_CloudRecordStop})
            sub->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    else   // a camera has no voice
        for (UINT id : {IDM_VIDEO_Call, IDM_VIDEO_Chat, IDM_VIDEO_Mark, IDM_VIDEO_TalkStore})
            sub->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    plixMenu skinned;
    skinned.TrackMenu(sub, this);
}

BOOL CSPYLPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    const DeviceInfo* device = b ? b->device.get() : nullptr;
    char buffer[kCommandBarBufferBytes] = {};
    auto bufferArg = reinterpret_cast<UINT_PTR>(buffer);
    switch (id) {
    case IDM_VIDEO_OriginalSize:
    case IDM_VIDEO_FitWindow:
        return TRUE;
    case IDM_VIDEO_Snapshot: m_main.SendPlainCommand(CMD_SPYL_SNAPSHOT, bufferArg, 0); return TRUE;
    case IDM_VIDEO_Record: m_main.SendPlainCommand(CMD_SPYL_RECORD, bufferArg, 0); return TRUE;
    case IDM_VIDEO_RecordStop: m_main.SendPlainCommand(CMD_SPYL_RECORD_OFF, 0, 0); return TRUE;
    case IDM_VIDEO_Close: m_main.SendPlainCommand(CMD_WATCH_STOP, 0, 0); return TRUE;
    case IDM_VIDEO_LockWindows: m_main.SendPlainCommand(CMD_SPYL_LOCK, 1, 1); return TRUE;
    case IDM_VIDEO_UnlockWindows: m_main.SendPlainCommand(CMD_SPYL_LOCK, 0, 1); return TRUE;
    case IDM_VIDEO_SwitchChild:
        ::MessageBoxW(m_hWnd, L"IDM_VIDEO_SwitchChild", nullptr, MB_OK);
        return TRUE;
    case IDM_VIDEO_CircleRight90:
    case IDM_VIDEO_CircleLeft90:
        ::MessageBoxW(m_hWnd, id == IDM_VIDEO_CircleRight90 ? L"IDM_VIDEO_CircleRight90" : L"IDM_VIDEO_CircleLeft90",
                      nullptr, MB_OK);
        if (b && b->player) {
            if (id == IDM_VIDEO_CircleRight90)
                b->player->Rotate90();
            else
                b->player->Rotate270();
        }
        return TRUE;
    case IDM_VIDEO_Info:
        if (b && b->player) {
            CVideoInfoDlg dlg(b->player, this);
            dlg.DoModal();
        }
        return TRUE;
    case IDM_VIDEO_LockCamera: if (device) LockCamera(*device); return TRUE;
    case IDM_VIDEO_UnlockCamera: if (device) UnlockCamera(*device); return TRUE;
    case IDM_VIDEO_CloudRecord: if (device) CloudRecord(*device, true); return TRUE;
    case IDM_VIDEO_CloudRecordStop: if (device) CloudRecord(*device, false); return TRUE;
    case IDM_VIDEO_Playback:
        HandOverToPlayback(device);
        break;
    // The phone entries act on the selected pane as the right pane's buttons do.
    case IDM_VIDEO_Call: m_main.SendCommand(CMD_SPYL_VOICE_CALL, 0, 0, nullptr); return TRUE;
    case IDM_VIDEO_Chat: m_main.SendCommand(CMD_SPYL_TEXT_CHAT, 0, 0, nullptr); return TRUE;
    case IDM_VIDEO_Mark: m_main.SendCommand(CMD_SPYL_MARK, 0, 0, nullptr); return TRUE;
    case IDM_VIDEO_TalkStore: m_main.SendCommand(CMD_SPYL_TALK_STORAGE, 0, 0, nullptr); return TRUE;
    default:
        break;
    }
    return plixMiniFrameWnd::OnCommand(wParam, lParam);
}
