// The playback panel's commands: what the views, the tool bar and the command bar ask of it.
#include "modules/playback/PlaybackPanel.h"

#include "common/TextConvert.h"
#include "modules/playback/PlaybackRecordList.h"
#include "shell/PanelIds.h"
#include "video/CAVPlayerVLC.h"
#include "video/PlaybackGridWnd.h"
#include "video/plixGridWnd.h"
#include "widgets/MessageDlg.h"

// Lets the record or lParam name the target: stop, pause, speed, snapshot and recording find their
// window from lParam through WindowOf, while the focused-window queries ignore it. For kCmdShown,
// lParam is the visibility flag itself and not a view.
INT_PTR PlaybackPanel::RunCommand(int code, PanelMessage* record, LPARAM lParam) {
    switch (code) {
    case kCmdPlayLocal: case kCmdPlayRecord: case kCmdOpenAt:
        return Play(code, record);
    case kCmdStop:
        return StopWindow(record, lParam);
    case kCmdTopText:
        if (CWnd* top = TopWindow()) top->SetWindowText(reinterpret_cast<LPCWSTR>(record->payload));
        return 0;
    case kCmdLock:
        // A window flag (param) locks the focused window; without it the layout is locked.
        if (record->param) SlotAt(FocusedWindow()).locked = record->payload != 0;
        else m_switchLocked = record->payload != 0;
        return 0;
    case kCmdRecord:
        return Record(SlotAt(WindowOf(lParam)));
    case kCmdRecordStop:
        return RecordStop(SlotAt(WindowOf(lParam)));
    case kCmdPause: case kCmdFaster: case kCmdSlower: case kCmdNormalSpeed:
        return ChangeSpeed(code, lParam);
    case kCmdSeek:
        return Seek(static_cast<int>(record->param));
    case kCmdStopAll:
        return StopAll(nullptr, record->param);
    case kCmdStopDevice: {
        auto* device = reinterpret_cast<const DeviceInfo*>(record->payload);
        // StopAll reads a null device as "every window", so a command without a device has to end
        // here or it would stop all playback.
        if (!device) return -1;
        return StopAll(&device->value, record->param);
    }
    case kCmdSnapshot:
        return Snapshot(SlotAt(WindowOf(lParam)));
    case kCmdIsPlaying: {
        Slot* slot = SlotOfBinding(reinterpret_cast<RecordBinding*>(record->payload));
        return slot && WindowPlays(slot->index) ? 1 : 0;
    }
    case kCmdShown:
        PauseWhileHidden(lParam != 0);
        return 0;
    case kCmdFocusedRecord: {
        Slot& slot = SlotAt(FocusedWindow());
        // The pointer is borrowed: the slot's shared reference keeps the binding alive, so the
        // caller must not delete it or count on it once the slot lets go. It is null while nothing
        // was opened.
        return reinterpret_cast<INT_PTR>(slot.binding.get());
    }
    case kCmdFocusedView:
        return reinterpret_cast<INT_PTR>(ViewAt(FocusedWindow()));
    case kCmdWindowMask:
        return m_grid ? static_cast<INT_PTR>(m_grid->GetWindowMask(record->param != 0)) : 0;
    case kCmdToRight:
        return ToRightPane(record);
    case kCmdDownloadText:
        return StopDownloadOf(record);
    case kCmdDownloadAdd:
        return AddDownloads(record);
    default:
        // Codes up to 12 that no case above took, and 18, go to Layout, so the pop-outs 11 and 12
        // arrive there too. A code such as 19 does nothing and returns 0.
        if (code <= kCmdLayoutLast || code == kCmdLayoutPopout) return Layout(code, record);
        return 0;
    }
}

INT_PTR PlaybackPanel::StopWindow(PanelMessage* record, LPARAM lParam) {
    Slot& slot = SlotAt(WindowOf(lParam));
    INT_PTR result = Stop(slot, true);
    // The lock bits are applied after the stop and whatever its result, so a window changes its
    // lock even when Stop reports a failure.
    ApplyLockBits(slot, record->param);
    return result;
}

INT_PTR PlaybackPanel::ChangeSpeed(int code, LPARAM lParam) {
    Slot& slot = SlotAt(WindowOf(lParam));
    if (!slot.player || !slot.active) return -1;
    if (code == kCmdPause) return slot.player->Pause();
    if (code == kCmdFaster) return slot.player->Faster();
    if (code == kCmdSlower) return slot.player->Slower();
    return slot.player->NormalSpeed();
}

// Hiding marks and pauses just the windows that play at that moment. One the user had already
// paused gets no mark, so showing the panel again leaves it paused.
void PlaybackPanel::PauseWhileHidden(bool shown) {
    for (auto& slot : m_slots) {
        if (!slot->player || !slot->active) continue;
        if (!shown && slot->player->IsPlayingNow(true)) {
            slot->wasPlaying = true;          // only the playing ones, resumed exactly
            slot->player->Pause();
        } else if (shown && slot->wasPlaying) {
            slot->wasPlaying = false;
            slot->player->Play();
        }
    }
}

INT_PTR PlaybackPanel::ToRightPane(PanelMessage* record) {
    CWnd* right = m_right ? m_right->GetWnd() : nullptr;
    if (!right || !right->m_hWnd) return -1;
    right->PostMessage(MSG_PLAYBACK_RIGHT_RECORD, 0, static_cast<LPARAM>(record->payload));
    return 0;
}

INT_PTR PlaybackPanel::StopDownloadOf(PanelMessage* record) {
    // The download list stops the task of this address; the left panel frees the text.
    CWnd* left = m_left ? m_left->GetWnd() : nullptr;
    const char* address = reinterpret_cast<const char*>(record->payload);
    if (!left || !left->m_hWnd || !address) return -1;
    // The message is posted and read after this returns, when the caller's address may be gone, so
    // the text travels as a heap copy of its own.
    auto text = std::make_unique<CString>(AnsiToWide(address));
    UINT message = m_family.lxhf ? MSG_LXHF_DOWNLIST_TEXT : MSG_MTGL_DOWNLIST_TEXT;
    if (!left->PostMessage(message, 0, reinterpret_cast<LPARAM>(text.get()))) return -1;
    // Ownership passes on only once the post succeeded; on a failed post the unique_ptr still
    // frees the text. The 0 returned means the request is queued, not that the download has
    // stopped.
    text.release();
    return 0;
}

INT_PTR PlaybackPanel::AddDownloads(PanelMessage* record) {
    CWnd* left = m_left ? m_left->GetWnd() : nullptr;
    if (!left || !left->m_hWnd) return -1;
    UINT add = m_family.lxhf ? MSG_LXHF_DOWNLIST_ADD : MSG_MTGL_DOWNLIST_ADD;
    // Sent rather than posted: the left panel is finished with the message before this returns, so
    // the payload may be a local of the caller, and its answer comes straight back. param carries
    // the batch number that several rows share, or 0.
    return left->SendMessage(add, record->param, static_cast<LPARAM>(record->payload));
}

int PlaybackPanel::FocusedRecordToDownloads(bool stop) {
    Slot& slot = SlotAt(FocusedWindow());
    const RecordBinding* binding = slot.binding.get();
    // A downloaded file playing from disk has nothing to download.
    if (!binding || !binding->hasCurrent || binding->current.httpUri.empty() || slot.openCommand == kCmdPlayLocal)
        return -1;
    if (stop) return Command(kCmdDownloadText, reinterpret_cast<UINT_PTR>(binding->current.httpUri.c_str()), 0);
    NewDownload task = DownloadOfRecord(binding->current);
    return Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), 0);
}

INT_PTR PlaybackPanel::Layout(int code, PanelMessage*) {
    // The layout lock set by kCmdLock holds back changes of the grid's split, while popping a
    // window out stays allowed.
    if (m_switchLocked && code != kCmdPopOutWindow && code != kCmdPopOutFullScreen) {
        ShowMessageDlg(L"错误", L"窗口切换被锁定", true);
        return -1;
    }
    // Both pop-out codes lie inside the layout range 0 to 12, so they must be handled before the
    // code is turned into a layout index.
    if (code == kCmdPopOutWindow || code == kCmdPopOutFullScreen) {
        if (code == kCmdPopOutWindow) m_grid->PopOutWindow();
        else m_grid->PopOutFullScreen();
        return 0;
    }
    int index = LayoutOfCommand(code);
    if (index < 0) return 0;
    int newCount = WindowCountForLayoutIndex(index);
    if (newCount > 0) {
        std::vector<bool> playing;
        // One flag for each window of the current layout, in window order, so the check sees what
        // plays now before the grid changes.
        for (int i = 0; i < WindowCountOfLayout(m_grid->Layout()); ++i) playing.push_back(WindowPlays(i));
        int blocker = LayoutChangeBlocker(playing, newCount);
        // A positive result is the window number shown to the user; zero or less means that no
        // playing window stands in the way.
        if (blocker > 0) {
            CString text;
            text.Format(L"当前第%d个窗口在播放视频，请关闭视频后再切换", blocker);
            ShowWarningDlg(L"提示", text);
            return -1;
        }
    }
    // Checked after the playing windows, so when both apply the user is told about the playing
    // window first. The layout stays untouched on each refusal.
    if (m_grid->HasMaximisedWindow()) {
        ShowWarningDlg(L"提示", L"请先双击退出当前播放窗口最大化，再切换分屏模式！");
        return -1;
    }
    m_grid->SetLayout(index);
    m_grid->SetFocus();
    return 0;
}
