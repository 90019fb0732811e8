// The video browsing panel's command table and what no other role owns: layouts, locks, PTZ,
// snapshots, local recordings, the pane menu and the menu commands.
#include "modules/preview/CSPYLPanel.h"

#include <algorithm>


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

// Finds a command code in a table of code ranges and runs the matching method on the pooled record
// that carries its arguments. The handlers for the selected pane go through its player binding and
// answer -1 when nothing plays there. Snapshots and recordings finish in two steps: the handler
// queues its own record back to the panel's window, with the file path attached where there is
// one, and OnPoolCallbackWnd releases it and shows the outcome. The pane menu joins the same path,
// as OnCommand turns many of its entries into command codes sent through m_main.
constexpr int kSnapshotKind = 0;
constexpr int kRecordKind = 1;

// What a failure box says of the player's failure: its error record, what failed and why.
CString PlayerErrorText(const CAVPlayer& player) {
    CString text;
    // A player that recorded no error still gives the box a text to show.
    return player.LastError().empty() ? CString(L"未知错误") : Utf8ToCString(text, player.LastError().c_str());
}

// A heap copy of a path that travels with a queued record (in its spare field).
void AttachPath(PanelMessage* msg, const CString& path) { msg->spare = reinterpret_cast<UINT_PTR>(new CString(path)); }
// Takes the heap path back and zeroes spare, so the path is freed once and the pooled record keeps
// no pointer to it. The notice of a stopped recording is queued without a path; its spare is
// expected to be 0 and gives an empty pointer.
std::unique_ptr<CString> DetachPath(PanelMessage* msg) {
    std::unique_ptr<CString> path(reinterpret_cast<CString*>(msg->spare));
    msg->spare = 0;
    return path;
}

// The snapshot file of a device in the folder the operator picks; empty when cancelled.
CString AskSnapshotPath(const DeviceInfo& device) {
    CSaveCfmDlg ask;
    CString folder = ask.AskSavePath(kSnapshotKind);
    // Cancelling travels up as an empty path, which both Snapshot and SnapshotPath turn into -1
    // without an error box.
    if (folder.IsEmpty())
        return CString();
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return spyl::SaveFileName(folder, AnsiToCString(device.name), now, ::GetTickCount(), L"jpg");
}

}  // namespace

// The family's commands. A record goes back to the pool when its handler returns, unless the
// handler kept it (a play's binding, a queued snapshot or recording notice).
const CSPYLPanel::CommandEntry CSPYLPanel::kCommands[] = {
    {CMD_SPYL_WINDOW_COUNT, CMD_SPYL_WINDOW_COUNT, &CSPYLPanel::CmdWindowCount},
    {CMD_SPYL_WINDOW_COUNT2, CMD_SPYL_WINDOW_COUNT2, &CSPYLPanel::CmdWindowCount},
    {CMD_WATCH_PLAY, CMD_WATCH_PLAY, &CSPYLPanel::OnPlay},
    {CMD_SPYL_PLAY_WINDOW, CMD_SPYL_PLAY_WINDOW, &CSPYLPanel::OnPlay},
    {CMD_SPYL_PLAY_SYNC, CMD_SPYL_PLAY_SYNC, &CSPYLPanel::OnPlay},
    {CMD_SPYL_PLAY_SELECTED, CMD_SPYL_PLAY_SELECTED, &CSPYLPanel::OnPlay},
    {CMD_WATCH_STOP, CMD_WATCH_STOP, &CSPYLPanel::CmdStop},
    {CMD_SPYL_TOP_TEXT, CMD_SPYL_TOP_TEXT, &CSPYLPanel::CmdTopText},
    {CMD_SPYL_LOCK, CMD_SPYL_LOCK, &CSPYLPanel::LockAll},
    {CMD_SPYL_DEVICE_NAME, CMD_SPYL_DEVICE_NAME, &CSPYLPanel::CmdDeviceName},
    {CMD_SPYL_WINDOW_MASK, CMD_SPYL_WINDOW_MASK, &CSPYLPanel::CmdWindowMask},
    {CMD_SPYL_PAUSE, CMD_SPYL_PAUSE, &CSPYLPanel::CmdPause},
    {CMD_SPYL_MOUSE_PTZ, CMD_SPYL_MOUSE_PTZ, &CSPYLPanel::CmdMousePtz},
    {CMD_SPYL_PTZ, CMD_SPYL_PTZ, &CSPYLPanel::CmdPtz},
    {CMD_SPYL_RECORD, CMD_SPYL_RECORD, &CSPYLPanel::Record},
    {CMD_SPYL_RECORD_OFF, CMD_SPYL_RECORD_OFF, &CSPYLPanel::Record},
    {CMD_SPYL_STOP_ALL, CMD_SPYL_STOP_ALL, &CSPYLPanel::CmdStopMatching},
    {CMD_SPYL_STOP_WINDOW, CMD_SPYL_STOP_WINDOW, &CSPYLPanel::CmdStopMatching},
    {CMD_SPYL_STOP_DEVICE, CMD_SPYL_STOP_DEVICE, &CSPYLPanel::CmdStopMatching},
    {CMD_SPYL_VOICE_CALL, CMD_SPYL_MARK, &CSPYLPanel::HandleTalkCommand},
    {CMD_SPYL_TALK_STOP, CMD_SPYL_TALK_TEXT, &CSPYLPanel::HandleTalkCommand},
    {CMD_SPYL_TALK_STORAGE, CMD_SPYL_TALK_STORAGE_STOP, &CSPYLPanel::HandleTalkCommand},
    {CMD_SPYL_TALK_STATE, CMD_SPYL_TALK_STATE, &CSPYLPanel::HandleTalkCommand},
    {CMD_SPYL_SNAPSHOT, CMD_SPYL_SNAPSHOT, &CSPYLPanel::Snapshot},
    {CMD_SPYL_SNAPSHOT_PATH, CMD_SPYL_SNAPSHOT_PATH, &CSPYLPanel::SnapshotPath},
    {CMD_SPYL_FREEZE, CMD_SPYL_FREEZE, &CSPYLPanel::Snapshot},
    {CMD_SPYL_PLAYBACK, CMD_SPYL_PLAYBACK, &CSPYLPanel::CmdPlayback},
    {CMD_SPYL_RESUME, CMD_SPYL_RESUME, &CSPYLPanel::CmdResume},
    {CMD_SPYL_PROGRESS, CMD_SPYL_PROGRESS, &CSPYLPanel::CmdProgress},
    {2, 12, &CSPYLPanel::CmdLayout},
    {17, 18, &CSPYLPanel::CmdLayout},
};

// The first entry whose inclusive range holds the code wins, so the table's order matters wherever
// ranges meet. Code 18, for example, reaches CmdLayout through the range 17 to 18 unless an
// earlier entry claims it. A code without an entry gives 0, which a caller cannot tell from a
// handler's success.
int CSPYLPanel::RunCommand(int code, PanelRecord& record) {
    for (const CommandEntry& entry : kCommands)
        if (code >= entry.first && code <= entry.last)
            return (this->*entry.run)(code, record);
    return 0;
}

int CSPYLPanel::CmdWindowCount(int, PanelRecord&) { return m_main.GetWindowCount(nullptr); }

int CSPYLPanel::CmdTopText(int, PanelRecord& record) {
    // The payload is read as a pointer to a zero-terminated wide string, which the sender must
    // keep alive while the command runs. Without a top window the text is dropped and the result
    // is still 0.
    if (CWnd* top = m_top.GetWnd())
        top->SetWindowText(reinterpret_cast<LPCWSTR>(record->payload));
    return 0;
}

int CSPYLPanel::CmdWindowMask(int, PanelRecord& record) {
    return m_grid ? static_cast<int>(m_grid->GetWindowMask(record->param != 0)) : 0;
}

int CSPYLPanel::CmdMousePtz(int, PanelRecord&) {
    plixVideoView* pane = SelectedPane();
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (!b || !b->playing)
        return -1;
    // The mode is flipped, not set, so sending the command twice brings back the first state.
    pane->SetPtzMode(!pane->PtzMode());
    return 0;
}

int CSPYLPanel::CmdPtz(int, PanelRecord& record) {
    SubmitPtz(SelectedPane(), static_cast<int>(record->param));
    return 0;
}

int CSPYLPanel::CmdResume(int, PanelRecord& record) {
    ResumeAll(record->param != 0);
    return 0;
}

// Keep() takes the record out of the guard's hands before the release, or it would go back to the
// pool a second time when the command returns. The switch needs nothing from it but the code,
// which is passed by value.
int CSPYLPanel::CmdLayout(int code, PanelRecord& record) {
    // The switch may pump messages (its questions): the record is done with before.
    PanelMessagePool::Release(record.Keep());
    return SwitchLayout(code);
}

// Gathers the present state, lets DecideLayoutSwitch judge it and carries the verdict out. Each
// refusal returns -1 before a binding or window has changed. Without a grid the decision is made
// as if nothing were maximised and the current layout were 0.
int CSPYLPanel::SwitchLayout(int code) {
    bool maximised = m_grid && m_grid->HasMaximisedWindow();
    // The count in m_urlWait is raised by address requests still open and also by LockAll with
    // param 0, so both weigh on this decision.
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
    // Going to a layout of 4 windows, i runs from 4 to 15: an idle binding there is removed, and
    // one that plays is left in place. The two pop-out codes skip this step and keep their
    // bindings.
    if (code != CMD_SPYL_POPOUT_WINDOW && code != CMD_SPYL_POPOUT_FULL) {
        // Idle players beyond the new count lose their pane before it goes.
        for (int i = next; i < 16; ++i) {
            PlayerBinding* b = m_bindings.OfPane(PaneOfWindow(i));
            if (b && !b->playing) {
                // The talk state lets go of the player while the binding can still name it; b must
                // not be used after Remove.
                ForgetTalkOf(b->player);
                m_bindings.Remove(b);
            }
        }
    }
    m_main.SendCommand(code, 0, 0, nullptr);
    // The selected pane is looked up after the switch, as the one selected before may be gone.
    if (plixVideoView* pane = SelectedPane())
        pane->SetFocus();
    return 0;
}

// Serves two kinds of lock, told apart by param. A non-zero param sets the lock mark of the panes:
// payload 1 with param 1 locks them, payload 0 with param 1 unlocks them. With param 0 the shared
// count in m_urlWait goes up or down instead.
int CSPYLPanel::LockAll(int, PanelRecord& record) {
    PanelMessage* msg = record.Get();
    if (msg->param != 0) {
        for (int i = 0; i < m_main.GetWindowCount(nullptr); ++i)
            if (plixVideoView* pane = PaneOfWindow(i))
                m_paneLocks[pane] = msg->payload != 0;
        msg->param = -1;
        return 0;
    }
    // This count is the one the address requests use, so a step down has to match an earlier step
    // up, or it would take away the count of a request still open.
    if (msg->payload)
        m_urlWait.StepUp();
    else
        m_urlWait.StepDown();
    return 0;
}

// Takes the picture for both the snapshot and the freeze command, which differ in path, size and
// error title. On success the record itself goes on as the notice that opens the viewer, so the
// viewer does not run inside the command.
int CSPYLPanel::Snapshot(int code, PanelRecord& record) {
    bool freeze = code == CMD_SPYL_FREEZE;
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    if (!b || !b->playing || !b->player)
        return -1;
    CString path;
    if (freeze) {
        // A freeze asks the operator nothing. Its name is built from the device's value under the
        // process's current directory, so freezing the same device again goes to the same file.
        CreateDirectoryPath(".\\cache\\tmp");
        path = CString(L".\\cache\\tmp\\") + SafeFileNameComponent(AnsiToCString(b->device->value)) + L".jpg";
    } else {
        path = AskSnapshotPath(*b->device);
    }
    if (path.IsEmpty())
        return -1;
    std::string utf8 = WideToUtf8(path);
    // On failure the record is not queued, so no viewer opens, and it returns to the pool with the
    // command.
    if (b->player->Snapshot(utf8.c_str(), freeze ? 800 : 0, freeze ? 600 : 0) != 0) {
        ShowErrorDlg(freeze ? L"画面定格失败" : L"抓图失败", PlayerErrorText(*b->player));
        return -1;
    }
    WriteRunLog(L"[SPYL] 抓图 %s", static_cast<LPCWSTR>(path));
    // The path is attached before Keep() and Queue give the record away; from then on
    // OnPoolCallbackWnd frees both, and this method must not touch the record again.
    AttachPath(record.Get(), path);
    m_dispatcher.Queue(record.Keep(), m_hWnd, ForwardPanelMessageToWindow);
    return 0;
}

// Names a snapshot file without taking the picture: the UTF-8 path goes into the caller's
// path buffer (the payload, kCommandBarBufferBytes), which a later snapshot writes.
int CSPYLPanel::SnapshotPath(int, PanelRecord& record) {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    auto* buffer = reinterpret_cast<char*>(record->payload);
    // A missing buffer is refused before the folder dialog, so the operator is not asked for a
    // path that could not be handed back.
    if (!b || !b->playing || !b->player || !buffer)
        return -1;
    std::string utf8 = WideToUtf8(AskSnapshotPath(*b->device));
    // The size counts UTF-8 bytes, not characters, and must stay below the buffer's size to leave
    // room for the terminator. In a buffer of 260 bytes, a path of 259 would fit, as the copy
    // below takes 260 with its zero.
    if (utf8.empty() || utf8.size() >= static_cast<size_t>(kCommandBarBufferBytes))
        return -1;
    memcpy(buffer, utf8.c_str(), utf8.size() + 1);
    return 0;
}

// Starts or stops a recording on the binding RecordTarget picks: the selected pane's when param is
// 0, otherwise one that plays the device with that id. Both ways end by queuing the record as the
// notice for the operator.
int CSPYLPanel::Record(int code, PanelRecord& record) {
    bool on = code == CMD_SPYL_RECORD;
    PlayerBinding* b = RecordTarget(record->param);
    if (!b || !b->playing || !b->player)
        return -1;
    // A start command on a player that already records becomes a stop once the operator agrees,
    // and falls into the stop branch below.
    if (on && b->player->IsRecording(true)) {
        if (AskConfirmDlg(L"提示", L"是否停止录像") != IDYES)
            return -1;
        on = false;
    }
    if (!on) {
        // A null path tells the player to stop.
        if (b->player->Record(nullptr, true) != 0) {
            ShowErrorDlg(L"前端录像停止失败", PlayerErrorText(*b->player));
            return -1;
        }
        // OnStreamShows reports state 3 as well, so the tree returns to what it showed when the
        // picture began.
        Reflect(*b, 3);
        // The record may have come in as a start command. OnPoolCallbackWnd chooses its text by
        // this field, so it is rewritten to name what really happened.
        record->message = MSG_SPYL_BASE + CMD_SPYL_RECORD_OFF;
        m_dispatcher.Queue(record.Keep(), m_hWnd, ForwardPanelMessageToWindow);
        return 0;
    }
    CSaveCfmDlg ask;
    CString folder = ask.AskSavePath(kRecordKind);
    if (folder.IsEmpty())
        return -1;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString path = spyl::SaveFileName(folder, AnsiToCString(b->device->name), now, ::GetTickCount(), L"mp4");
    std::string utf8 = WideToUtf8(path);
    // Cancelling has already returned without a box; an empty path at this point means no file
    // name could be built, which the operator is told.
    if (path.IsEmpty()) {
        ShowErrorDlg(L"提示", L"前端录像启动失败");   // no file to ask the player for
        return -1;
    }
    // The tree's state and the notice follow after the player has accepted the file, so neither
    // tells of a recording that failed to start.
    if (b->player->Record(utf8.c_str(), true) != 0) {
        ShowErrorDlg(L"前端录像启动失败", PlayerErrorText(*b->player));
        return -1;
    }
    WriteRunLog(L"[SPYL] 录像 %s", static_cast<LPCWSTR>(path));
    Reflect(*b, 7);
    record->message = MSG_SPYL_BASE + CMD_SPYL_RECORD;
    AttachPath(record.Get(), path);
    m_dispatcher.Queue(record.Keep(), m_hWnd, ForwardPanelMessageToWindow);
    return 0;
}

// Receives the notices that Snapshot and Record queued. Path and code are read before the record
// is released, since the pool may hand it out again, and the boxes below then run without holding
// it. The path is freed on return.
void CSPYLPanel::OnPoolCallbackWnd(PanelMessage* msg) {
    std::unique_ptr<CString> path = DetachPath(msg);
    int code = static_cast<int>(msg->message - MSG_SPYL_BASE);
    PanelMessagePool::Release(msg);
    if (code == CMD_SPYL_SNAPSHOT && path) {
        m_viewer = CImageFocusDlg::OpenPictureFile(*path, this);
    } else if (code == CMD_SPYL_FREEZE && path) {
        CImageFocusDlg* viewer = CImageFocusDlg::ShowImageFocusDlg(*path, this);
        // When no viewer comes back, the handle is cleared and does not keep pointing at an
        // earlier one.
        m_viewer = viewer ? viewer->m_hWnd : nullptr;
    }
    else if (code == CMD_SPYL_RECORD)
        ShowMessageDlg(L"提示", L"前端录像启动成功", false);
    else if (code == CMD_SPYL_RECORD_OFF)
        ShowMessageDlg(L"提示", L"前端录像已停止", false);
}

// Builds the menu anew from the resource each time and adapts it to the pane, so no changed entry
// is carried over to the next pane.
void CSPYLPanel::ShowPaneMenu(plixVideoView* pane, CPoint) {
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (!b || !b->playing || !b->device)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SPYL_VIDEO_MENU))
        return;
    // The submenu belongs to menu, which has to stay in scope until TrackMenu returns.
    CMenu* sub = menu.GetSubMenu(0);
    if (!sub)
        return;
    // Text and command id are both replaced, so the same entry later reaches OnCommand as the
    // unlock command.
    if (IsPaneLocked(pane))
        sub->ModifyMenu(IDM_VIDEO_LockWindows, MF_BYCOMMAND | MF_STRING, IDM_VIDEO_UnlockWindows, L"解锁视频窗口");
    bool phone = b->deviceType == DeviceInfo::kPhoneType;
    // A phone's entry is not replaced, so the graying below still finds it under its record id.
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
    // The buffer ends with this call, while Snapshot and Record may queue their record for later.
    // OnPoolCallbackWnd therefore must not follow the payload; it takes spare and message from the
    // record.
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
    // Without a device under the selected pane these entries do nothing, yet count as handled.
    case IDM_VIDEO_LockCamera: if (device) LockCamera(*device); return TRUE;
    case IDM_VIDEO_UnlockCamera: if (device) UnlockCamera(*device); return TRUE;
    case IDM_VIDEO_CloudRecord: if (device) CloudRecord(*device, true); return TRUE;
    case IDM_VIDEO_CloudRecordStop: if (device) CloudRecord(*device, false); return TRUE;
    case IDM_VIDEO_Playback:
        // HandOverToPlayback accepts null and copies the device before its wait pumps messages, so
        // the binding's own pointer will do. Unlike its neighbours, this entry then goes on to the
        // base class.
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
