// The play path of the video browsing panel: play commands, the play-address answer, stop and
// the players' reports.
#include "modules/preview/CSPYLPanel.h"

#include <ctime>

#include "api/Receiver.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_Misc.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/PhoneVoiceCheck.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CAVPlayer.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"
#include "video/GridIds.h"
#include "video/plixVideoView.h"
#include "widgets/MessageDlg.h"

namespace {

// Turns a play command into a running stream and follows it to its end. OnPlay picks the pane,
// gives up what it showed, binds a player and the record to it, and either opens the address the
// device carries or asks the platform for one, waiting on the spot or leaving the answer to
// OnDeviceUrl. Player threads push reports into m_events; OnPlayerEvents matches them by player
// and generation, so those of an older open fall away. Request ids do the same for late addresses.
// Methods that end a play need device and address before EndPlay drops them.
constexpr int kAsyncUrlTimeoutSec = 35;
// AskAddressNow keeps its caller waiting for the answer, so this bounds how long a command can
// hang.
constexpr int kSyncUrlTimeoutSec = 7;

// Runs on the player's event thread: one queued item per report, nothing else.
void OnPlayerReport(CAVPlayer* player, bool isVideo, void*) {
    auto* queue = static_cast<video::PlayerEventQueue*>(player->m_userData);
    if (!queue)
        return;
    int state = player->GetState();
    // The player travels as a plain number with its present generation, by which OnPlayerEvents
    // finds the binding. A stream other than video adds kTalkStream; OnPlayerState splits the two
    // with the mask 0xFFFF, so the flag has to stay outside the low 16 bits.
    queue->Push({reinterpret_cast<uint64_t>(player), player->Generation(), isVideo ? state : state | spyl::kTalkStream});
}

// The phone's texts, on the voice agent's thread: queued like the reports.
void OnPlayerText(CAVPlayer* player, bool, void* text) {
    auto* queue = static_cast<video::PlayerEventQueue*>(player->m_userData);
    // With kTalkText in the place of a state, OnPlayerEvents passes the item to the talk calls and
    // skips the state handling.
    if (queue && text)
        queue->Push({reinterpret_cast<uint64_t>(player), player->Generation(), spyl::kTalkText,
                     static_cast<const char*>(text)});
}

// The queue is set before the callbacks, as a report that finds no queue is dropped. One function
// serves six callbacks because it reads the state from the player itself.
void InstallCallbacks(CAVPlayer* player, video::PlayerEventQueue* queue) {
    player->m_userData = queue;
    player->OnTalkMessage = OnPlayerText;
    player->OnConnecting = OnPlayerReport;
    player->OnPlaying = OnPlayerReport;
    player->OnEnd = OnPlayerReport;
    player->OnStop = OnPlayerReport;
    player->OnPause = OnPlayerReport;
    player->OnFailure = OnPlayerReport;
}

}  // namespace

// A binding may name a pane that is null or whose window is gone; the text is then dropped.
// Callers pass mask 1 for the first text alone, 2 for the second alone and 3 for both.
void CSPYLPanel::SetNames(plixVideoView* pane, const CString& first, LPCWSTR second, int mask) {
    if (pane && pane->m_hWnd)
        pane->SetVideoNames(first, second, mask);
}

// Tells the platform that a stream is no longer watched. Without an address there was no stream to
// give up, so nothing is sent; a send that fails is logged and not tried again.
void CSPYLPanel::TearDown(const std::string& deviceId, const std::string& url) {
    if (deviceId.empty() || url.empty())
        return;
    if (ApiDecoderTearDown(4, deviceId, "1", url, nullptr) < 0)
        WriteRunLog("[SPYL] tear-down of %s could not be sent\n", deviceId.c_str());
}

void CSPYLPanel::LogEvent(const PlayerBinding& binding, const char* text) {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    const DeviceInfo* d = binding.device.get();
    // A missing device leaves its two fields empty but keeps the commas, so the later fields stay
    // in their places.
    WriteRunLog("[%s]:%04d-%02d-%02d %02d:%02d:%02d,%s,%s,%s,%s\n", "SPYL", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, d ? d->value.c_str() : "", d ? d->name.c_str() : "", binding.url.c_str(), text);
}

// The new lock comes from the bits in param and the pane's present lock. It is kept by pane, not
// by binding, so it outlasts the play.
void CSPYLPanel::ApplyLockBits(plixVideoView* pane, LPARAM param) {
    if (pane)
        m_paneLocks[pane] = spyl::LockAfter(param, IsPaneLocked(pane));
}

// Finds or makes the pane's binding, settles whether its player can be kept, and moves the new
// device and record in. It returns null when no player is to be had, with the binding removed.
// Until OnPlay calls Keep(), msg still belongs to OnPlay's record guard.
PlayerBinding* CSPYLPanel::ChoosePlayer(plixVideoView* pane, std::unique_ptr<DeviceInfo> device, PanelMessage* msg) {
    bool openFlag = (msg->param & spyl::kParamOpenFlag) != 0;
    bool voiceReady = CurrentSession().voiceState == 1;
    bool phone = device->deviceType == DeviceInfo::kPhoneType;
    PlayerBinding* b = m_bindings.OfPane(pane);
    // The binding stays when the device type is unchanged or voice is not ready; otherwise it is
    // removed whole, player included, and a new one is added.
    if (b && (b->deviceType == device->deviceType || !voiceReady)) {
        int kind = b->player ? b->player->GetType() : 0;
        // Kind 1 goes with the open flag, kind 2 without it. A player of kind 2 with the flag set
        // matches neither pair, so it is disposed of and another is allocated below. A binding
        // without a player gives kind 0, which does not match either.
        bool reuse = (openFlag && kind == 1) || (!openFlag && kind == 2);
        if (!reuse) {
            // Talk state refers to the player by pointer, so it must let go before the player is
            // disposed of.
            ForgetTalkOf(b->player);
            DisposePlayer(b->player);
            b->player = nullptr;
        }
    } else if (b) {
        ForgetTalkOf(b->player);
        m_bindings.Remove(b);
        b = nullptr;
    }
    if (!b)
        b = m_bindings.Add(std::make_unique<PlayerBinding>());
    // Ends what the binding still holds of the previous play. This has to come before the fields
    // are filled, or the new device and record would be dropped with the old.
    b->EndPlay();
    // Reports of the pane's previous open (its Stop among them) must not reach the new play:
    // no open has generation 0, and OpenStream sets the new one.
    b->generation = 0;
    b->pane = pane;
    b->param = msg->param;
    b->deviceType = device->deviceType;
    b->device = std::move(device);
    b->record = msg;
    b->reflector = msg->reflector;
    b->watch.stopped = false;
    b->watch.stoppedByUser = false;
    if (!b->player) {
        // A phone with voice ready gets a PLIX player even when the open flag is set; a camera
        // with the flag gets a VLC one. Without the flag both get PLIX.
        bool closedLibrary = (phone && voiceReady) || !openFlag;
        b->player = closedLibrary ? static_cast<CAVPlayer*>(AllocPlayerPLIX(pane->m_hWnd, msg))
                                  : static_cast<CAVPlayer*>(AllocPlayerVLC(pane->m_hWnd, msg));
    }
    // OnPlay's guard still owns msg, so the binding's pointer to it is cleared before EndPlay;
    // otherwise the record would be ended here and released again by the guard.
    if (!b->player) {
        // A full pool: the play ends here and nothing refers to the empty binding.
        b->record = nullptr;
        b->EndPlay();
        m_bindings.Remove(b);
        return nullptr;
    }
    // This runs for a kept player too. The name below is emptied for a camera, so a player that
    // last served a phone does not go on answering to that phone's id.
    InstallCallbacks(b->player, &m_events);
    // A phone's call and texts find their player by the phone's id.
    snprintf(b->player->m_peerName, sizeof b->player->m_peerName, "%s", phone ? b->device->value.c_str() : "");
    return b;
}

// The carried, the awaited and the later delivered address all end here. The binding must already
// have device, pane, player, record and address.
bool CSPYLPanel::OpenStream(PlayerBinding& b) {
    b.playing = true;
    b.watch.stopped = false;
    CString name = AnsiToCString(b.device->name);
    bool opened = b.player->OpenLive(b.device->name.c_str(), b.url.c_str(), b.pane->m_hWnd, b.record, true, 1, 0,
                                     MSG_PLAYER_NOTIFY);
    if (!opened) {
        // A window standing by keeps its device for the next try.
        if (!b.watch.standingBy)
            FailPlay(b, 11, L"视频异常", true);
        return false;
    }
    // Taking over the player's number is what lets OnPlayerEvents accept the reports of this open.
    b.generation = b.player->Generation();
    ++m_playSequence;
    LogEvent(b, "Start");
    // The lock bits are applied after the open has succeeded, so a failed open leaves the pane's
    // lock as it was.
    ApplyLockBits(b.pane, b.param);
    SetNames(b.pane, name, L"视频连接中...", 3);
    return true;
}

// Ends a play that could not start, with the given text in the pane and the given state in the
// tree. OpenStream asks for the tear-down because an address had been obtained; the failures to
// get an address do not.
void CSPYLPanel::FailPlay(PlayerBinding& b, int reflectState, LPCWSTR text, bool tearDown) {
    // Copied first because EndPlay drops the device, and the tear-down comes after it.
    std::string deviceId = b.device ? b.device->value : std::string();
    std::string url = b.url;
    if (b.record)
        b.record->result = -1;
    // Reflect says nothing once the binding has lost its device, so it must run before EndPlay.
    Reflect(b, reflectState);
    SetNames(b.pane, b.device ? AnsiToCString(b.device->name) : CString(), text, 3);
    if (b.pane && b.pane->m_hWnd)
        b.pane->ShowLoadingGif(false);
    // The record, the device copy and the binding's pointers to them end together.
    b.EndPlay();
    spyl::OnStreamStopped(b.watch, false);
    b.watch.stopped = true;
    if (tearDown)
        TearDown(deviceId, url);
}

// True means the pane already plays this very device and the new command ends there. A quiet
// command leaves the stream untouched; otherwise it is replayed and the operator is told.
bool CSPYLPanel::KeepsCurrentPlay(PlayerBinding* old, const DeviceInfo& device, bool quiet) {
    // A window standing by for its device plays it anew, at once.
    if (!old || !old->playing || !old->device || old->device->value != device.value || old->watch.standingBy)
        return false;
    if (!quiet) {
        old->player->Replay();
        // A replay may give the player a new number. Without taking it over, the reports of the
        // replayed stream would be dropped as those of an older open.
        old->generation = old->player->Generation();
        ShowMessageDlg(L"提示", device.deviceType == DeviceInfo::kPhoneType ? L"当前已在播放此手机视频"
                                                                           : L"当前已在播放此摄像头", false);
    }
    return true;
}

// Stops what the pane shows but keeps the binding and its player, which ChoosePlayer may use
// again. A quiet replacement does not tell the platform of the old stream's end.
void CSPYLPanel::ReplaceCurrentPlay(PlayerBinding* old, LPARAM param) {
    if (old && old->playing && old->device) {
        // The operator replaced it: the tree shows it stopped, not ended abnormally.
        Reflect(*old, 5);
        if (!(param & spyl::kParamQuiet))
            TearDown(old->device->value, old->url);
        WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_PLAY #526\n");
        old->player->Stop(true, (param & spyl::kParamOpenFlag) != 0);
        WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_PLAY #529\n");
        spyl::OnStreamStopped(old->watch, false);
    }
    // Checked apart from playing, because a binding that waits for its first address does not play
    // yet.
    if (old && old->requestId) {
        // An address still asked for this pane: its answer no longer opens anything.
        m_urlWait.Answered(old->requestId);
        old->requestId = 0;
    }
}

// Questions and refusals come first, so a command that returns -1 from them leaves the pane's
// current stream running. After ReplaceCurrentPlay there is no way back to the old stream.
int CSPYLPanel::OnPlay(int code, PanelRecord& record) {
    PanelMessage* msg = record.Get();
    // Two of the codes name their window in the low bits of param; the others act on the selected
    // pane.
    plixVideoView* pane = (code == CMD_SPYL_PLAY_WINDOW || code == CMD_SPYL_PLAY_SYNC)
                              ? PaneOfWindow(static_cast<int>(msg->param & spyl::kParamWindowMask))
                              : SelectedPane();
    if (!pane)
        return -1;
    WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_PLAY #496\n");
    if (!(msg->param & spyl::kParamSkipLockAsk) && IsPaneLocked(pane) &&
        AskConfirmDlg(L"提示", L"本视频窗口被其他视频锁占用，是否继续") != IDYES)
        return -1;
    auto* payload = reinterpret_cast<DeviceInfo*>(msg->payload);
    if (!payload)
        return -1;
    if (payload->deviceType == DeviceInfo::kPhoneType)
        spyl::CheckPhoneVoice();
    // The payload is the sender's, while the binding needs the device for as long as the play
    // lasts, so it gets a copy of its own.
    auto device = std::make_unique<DeviceInfo>(*payload);
    // Looked up after the lock question, whose box pumps messages and may have let the binding
    // change.
    PlayerBinding* old = m_bindings.OfPane(pane);
    if (KeepsCurrentPlay(old, *device, (msg->param & spyl::kParamQuiet) != 0))
        return -1;
    // One voice stream at a time: a phone's play would open a second talk beside the call.
    // Refused before the window's stream is given up.
    if (device->deviceType == DeviceInfo::kPhoneType && m_talk.state == 2 && !m_talk.peer.empty()) {
        ShowMessageDlg(L"提示", L"请先关闭语音流", false);
        return -1;
    }
    ReplaceCurrentPlay(old, msg->param);
    PlayerBinding* b = ChoosePlayer(pane, std::move(device), msg);
    if (!b) {
        ShowErrorDlg(L"内部错误", L"获取播放器失败！");
        return -1;
    }
    record.Keep();   // the binding holds the play's record now and ends it with the play
    WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_PLAY #558\n");
    // Two codes open at once with what the device carries, and so does a device that brings its
    // own address. CMD_SPYL_PLAY_SYNC without an address, for example, goes on to AskAddressNow,
    // and CMD_WATCH_PLAY to AskAddressAsync.
    if (code == CMD_SPYL_PLAY_WINDOW || code == CMD_SPYL_PLAY_SELECTED || CarriesAddress(*b->device)) {
        b->url = CarriedAddress(*b->device);
        return OpenStream(*b) ? 0 : -1;
    }
    return code == CMD_WATCH_PLAY ? AskAddressAsync(*b) : AskAddressNow(*b);
}

// Sends the request and returns; OnDeviceUrl opens the stream when the answer arrives. The
// selection moves on first, so the next command for the selected pane does not land on this one.
int CSPYLPanel::AskAddressAsync(PlayerBinding& b) {
    plixVideoView* pane = b.pane;
    m_main.SelectNextWindow();
    // With the second and third windows playing and the fourth idle, a play in the first moves the
    // selection to the second, third and fourth and stops there. If the others all play, it comes
    // round to the asking pane and ends.
    for (int i = 0; i < 16 && SelectedPane() != pane; ++i) {
        PlayerBinding* next = m_bindings.OfPane(SelectedPane());
        if (!next || !next->playing)
            break;
        m_main.SelectNextWindow();
    }
    // A requestId of 0 means no request is open, so the counter is raised before its value is
    // used.
    uint64_t id = ++m_nextRequestId;
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_SPYL_GET_DEVICE_URL, static_cast<LPARAM>(id));
    // Id and count are in place before the request goes out, so an answer finds its binding
    // however soon it comes.
    b.requestId = id;
    b.requestTick = ::GetTickCount();
    pane->ShowLoadingGif(true);
    SetNames(pane, AnsiToCString(b.device->name), L"获取播放地址中...", 3);
    m_urlWait.Sent(id);
    WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_PLAY ansyncRec = %d #599#1\n", static_cast<int>(id));
    const std::string& deviceId = b.device->value;
    int sent = b.deviceType == DeviceInfo::kPhoneType ? ApiPhonePlay(4, deviceId, receiver, kAsyncUrlTimeoutSec)
                                                      : ApiGetDevUrl(4, deviceId, 0, 0, receiver, kAsyncUrlTimeoutSec);
    if (sent < 0) {
        // The send failed: the count must not wait for an answer that may never come.
        m_urlWait.Answered(id);
        FailPlay(b, 15, L"获取播放地址失败", false);
        return -1;
    }
    return 0;
}

// Waits for the address inside the command while messages go on being handled. What is needed
// afterwards is held in locals, because asking may have been replaced or removed by the time the
// wait ends.
int CSPYLPanel::AskAddressNow(PlayerBinding& asking) {
    plixVideoView* pane = asking.pane;
    PanelMessage* msg = asking.record;
    std::string deviceId = asking.device->value;
    bool phone = asking.deviceType == DeviceInfo::kPhoneType;
    SyncReceiver receiver;
    SessionCaches* caches = CurrentCaches();
    // With a session, the receiver must be accepted as pending before the request may be sent; a
    // refusal fails the play at once. Without one, the request goes out unregistered.
    if (caches && !caches->AddPendingReceiver(&receiver)) {
        ShowErrorDlg(L"提示", L"系统反应慢，请稍后");
        FailPlay(asking, 15, L"获取播放地址失败", false);
        return -1;
    }
    // Counts the wait like an open request, so a layout command handled during it sees the count
    // in SwitchLayout.
    m_urlWait.StepUp();
    pane->ShowLoadingGif(true);
    SetNames(pane, AnsiToCString(asking.device->name), L"获取播放地址中...", 3);
    int rc = phone ? ApiPhonePlay(0, deviceId, &receiver, kSyncUrlTimeoutSec)
                   : ApiGetDevUrl(0, deviceId, 0, 0, &receiver, kSyncUrlTimeoutSec);
    // The receiver lives on this stack frame, so the session must forget it before the method
    // returns.
    if (caches)
        caches->RemovePendingReceiver(&receiver);
    pane->ShowLoadingGif(false);
    m_urlWait.StepDown();
    PlayerBinding* b = m_bindings.OfPane(pane);   // the wait pumped messages: look again
    // The record tells whether the pane still holds this play. If not, the pane is left alone, as
    // its texts now belong to another play.
    if (!b || b->record != msg)
        return -1;
    // An answer can succeed and still bring an empty address, which counts as a failure. The
    // sub-code is read before ReleaseAll.
    if (rc < 0 || !receiver.IsSuccess() || !*receiver.GetText()) {
        FailPlay(*b, 15, receiver.Result().subCode == "02" ? L"设备已离线" : L"获取播放地址失败", false);
        receiver.ReleaseAll();
        return -1;
    }
    b->url = receiver.GetText();
    receiver.ReleaseAll();
    return OpenStream(*b) ? 0 : -1;
}

// Receives the answer to AskAddressAsync and owns the receiver from here on. The stream opens if
// the id is still counted and a binding still waits for it.
void CSPYLPanel::OnDeviceUrl(Receiver* receiver, uint64_t requestId) {
    std::unique_ptr<Receiver> owned(receiver);
    // The count is settled before the binding is looked up, so it goes down even when the pane has
    // moved on.
    bool counted = m_urlWait.Answered(requestId);
    WriteRunLog("OnMsgGetDeviceUrl Receiver = %d\n", static_cast<int>(requestId));
    PlayerBinding* b = m_bindings.OfRequest(requestId);
    if (!b || !counted) {
        owned->ReleaseAll();
        return;   // a stale answer: the pane asked again or stopped since
    }
    WriteRunLog("OnMsgGetDeviceUrl #2\n");
    // Cleared before the open, so a later stop does not take the same request off the count again.
    b->requestId = 0;
    b->pane->ShowLoadingGif(false);
    if (owned->IsSuccess() && *owned->GetText()) {
        WriteRunLog("OnMsgGetDeviceUrl #5\n");
        b->url = owned->GetText();
        owned->ReleaseAll();
        if (OpenStream(*b))
            WriteRunLog("OnMsgGetDeviceUrl #6\nOnMsgGetDeviceUrl #7\n");
        else
            WriteRunLog("OnMsgGetDeviceUrl #8\n");
        return;
    }
    WriteRunLog("OnMsgGetDeviceUrl #3\n");
    // Copied, since ReleaseAll comes before the choice of the failure text.
    const std::string sub = owned->Result().subCode;
    owned->ReleaseAll();
    FailPlay(*b, 15, sub == "02" ? L"设备已离线" : sub == "03" ? L"目标手机正在语音对讲" : L"获取播放地址失败", false);
    WriteRunLog("OnMsgGetDeviceUrl #4\n");
}

// An answer still in the queue carries its receiver in wParam, and nobody else would delete it.
// The filter names one message, so others for the window stay queued.
void CSPYLPanel::DrainUrlAnswers() {
    MSG m;
    while (::PeekMessageW(&m, m_hWnd, MSG_SPYL_GET_DEVICE_URL, MSG_SPYL_GET_DEVICE_URL, PM_REMOVE)) {
        auto* receiver = reinterpret_cast<Receiver*>(m.wParam);
        receiver->ReleaseAll();
        delete receiver;
    }
}

// Stops a binding completely, whether it plays or still waits for its address. Request, call,
// player and pane are let go in turn, the tree is told, and EndPlay then drops the device. The
// binding itself stays for the next play.
void CSPYLPanel::StopBinding(PlayerBinding& b, LPARAM param, bool byUser) {
    bool wasPlaying = b.playing;
    std::string deviceId = b.device ? b.device->value : std::string();
    std::string url = b.url;
    // Taking the request off the count makes its late answer a stale one for OnDeviceUrl.
    if (b.requestId) {
        m_urlWait.Answered(b.requestId);
        b.requestId = 0;
    }
    // A phone in a call is hung up through the call path (platform and phone), not just cut.
    ForgetTalkOf(b.player);
    if (b.player)
        b.player->Stop(true, false);
    if (b.pane && b.pane->m_hWnd) {
        b.pane->ShowLoadingGif(false);
        // The pane lets go of the binding's data before EndPlay ends it.
        b.pane->SetAVPlayer(nullptr, L"");
    }
    SetNames(b.pane, CString(), L"视频已关闭", 2);
    spyl::OnStreamStopped(b.watch, byUser);
    Reflect(b, 5);
    b.EndPlay();
    b.watch.stopped = true;
    // A binding that was still waiting for its address had no stream, so there is nothing to tear
    // down.
    if (wasPlaying)
        TearDown(deviceId, url);
    ApplyLockBits(b.pane, param);
}

int CSPYLPanel::OnStop(plixVideoView* pane, LPARAM param) {
    WriteRunLog("message - MSG_SPYL_BASE == CMD_WATCH_STOP#1\n");
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (!pane || !b || !b->player)
        return -1;
    StopBinding(*b, param, true);
    return 0;
}

void CSPYLPanel::OnPlayerEvents() {
    for (const video::PlayerEvent& e : m_events.Drain()) {
        // Looked up anew for each event, because handling an earlier one from the same batch may
        // have ended the play.
        PlayerBinding* b = m_bindings.OfPlayer(reinterpret_cast<CAVPlayer*>(e.source), e.generation);
        if (!b || !b->device)
            continue;   // an older open, or a play that ended: nothing to tell
        if (e.state == spyl::kTalkText) {
            if (m_talkCalls)
                m_talkCalls->TextArrived(b->player, e.text.c_str());
            continue;
        }
        OnPlayerState(*b, e.state);
    }
}

// Splits a report into stream and state and passes it on. E_AV_State_Stop with kTalkStream, for
// example, gives state Stop and talk true, so OnStreamStop hangs up the call and leaves the
// picture alone.
void CSPYLPanel::OnPlayerState(PlayerBinding& b, int result) {
    bool talk = (result & spyl::kTalkStream) != 0;
    int state = result & 0xFFFF;
    LogEvent(b, spyl::EventName(result));
    // The record keeps the undivided value, talk flag included.
    if (b.record)
        b.record->result = result;
    CString name = AnsiToCString(b.device->name);
    switch (state) {
    case E_AV_State_Connecting:
    case E_AV_State_Buffering:
        if (!talk)
            SetNames(b.pane, name, L"视频连接中...", 3);
        return;
    case E_AV_State_Playing:
        b.watch.stopped = b.watch.stoppedByUser = false;
        // A late report for a play that has ended must not bring the pane back, and a talk stream
        // has no picture to show.
        if (b.playing && !talk)
            OnStreamShows(b, name);
        return;
    case E_AV_State_Pausing:
        SetNames(b.pane, name, L"视频播放暂停", 3);
        Reflect(b, 4);
        return;
    case E_AV_State_Stop:
        OnStreamStop(b, name, talk);
        return;
    case E_AV_State_End:
    case 11:
    case E_AV_State_Lost:
    case E_AV_State_PlayErr:
        OnStreamEnded(b, name, state, talk);
        return;
    default:
        Reflect(b, 5);
        b.pane->SetAVPlayer(nullptr, L"");
        b.EndPlay();
        return;
    }
}

// Binds the pane to the stream once its picture runs, then tells the watch state, the active node,
// the talk calls and the tree.
void CSPYLPanel::OnStreamShows(PlayerBinding& b, const CString& name) {
    // While the panel is hidden the stream is paused and noted, and the pane is not bound yet;
    // that is left to a later playing report that finds the panel visible.
    if (!m_visible) {
        b.player->Pause();
        RememberHiddenPause(b);
        return;
    }
    b.pane->ShowLoadingGif(false);
    b.pane->SetAVPlayer(&b, name);
    b.bound = true;
    SetNames(b.pane, name, L"视频播放中...", 3);
    spyl::OnStreamPlaying(b.watch);
    b.pane->SetSecondBinding((b.param & spyl::kParamFromTree) ? 1 : 0);
    PostActiveNode(&b, b.pane);
    if (b.deviceType == DeviceInfo::kPhoneType && m_talkCalls)
        m_talkCalls->PhoneShows(Players());
    Reflect(b, 3);
    RefreshRightPane();
}

// Handles a stop the player reports. It sends no tear-down, unlike OnStreamEnded.
void CSPYLPanel::OnStreamStop(PlayerBinding& b, const CString& name, bool talk) {
    LPCWSTR stopText = b.deviceType == DeviceInfo::kPhoneType ? L"手机视频对讲已关闭" : L"视频已关闭";
    if (talk) {
        b.player->HangCall();
        if (m_talkCalls)
            m_talkCalls->TalkEnded(b.player);
        return;
    }
    WriteRunLog("(vmsg->result) == E_AV_State_Stop\n");
    // The call ends before the watchdog is asked, so a window that stays on standby does not keep
    // a call without a picture.
    EndCallOfPhone(b);
    // When the watchdog takes the window over, device and record must remain for its next try, so
    // nothing below may run.
    if (LeaveToWatchdog(b, name, stopText))
        return;
    SetNames(b.pane, name, stopText, 3);
    Reflect(b, 5);
    b.pane->SetAVPlayer(nullptr, L"");
    // Noted now, as EndPlay drops the device and the log line after it still depends on this.
    const bool hadRecord = b.device != nullptr;
    if (hadRecord)
        WriteRunLog("(vmsg->result) == E_AV_State_Stop #2 Device = %d\n", b.device->deviceId);
    b.EndPlay();
    if (hadRecord)
        WriteRunLog("(vmsg->result) == E_AV_State_Stop #3\n");
    spyl::OnStreamStopped(b.watch, false);
    b.watch.stopped = true;
}

// Handles a picture that ended without a stop. A lost stream or a play error may first wait for a
// replay, while the other endings may be left to the watchdog; if neither takes it, the play
// closes as abnormal and the platform is told.
void CSPYLPanel::OnStreamEnded(PlayerBinding& b, const CString& name, int state, bool talk) {
    if (talk) {
        OnTalkEnded(b, state);
        return;
    }
    if (state == E_AV_State_Lost || state == E_AV_State_PlayErr) {
        if (AwaitReplay(b, name, state))
            return;
    } else {
        WriteRunLog("(vmsg->result) == E_AV_State_End\n");
        EndCallOfPhone(b);
        if (LeaveToWatchdog(b, name))
            return;
    }
    spyl::OnStreamStopped(b.watch, false);
    b.watch.stopped = true;
    SetNames(b.pane, name, L"视频异常终止", 3);
    // State 6 marks an abnormal end in the tree, where an ordinary stop reports 5.
    Reflect(b, 6);
    b.pane->SetAVPlayer(nullptr, L"");
    // Device and address are read straight from the binding, so this must stay ahead of EndPlay.
    TearDown(b.device->value, b.url);
    b.EndPlay();
}

void CSPYLPanel::OnTalkEnded(PlayerBinding& b, int state) {
    if (state == E_AV_State_Lost || state == E_AV_State_PlayErr) {
        // Lost or refused: the call is hung up and the platform told, as the phone cannot say it.
        if (m_talkCalls)
            m_talkCalls->TalkFailed(b.player);
        return;
    }
    // The phone ended the talk: the call is over and its window closes. Not when the operator's
    // hang-up ended it (the platform's stop makes the phone hang up too, and that end may come
    // after the hang-up returned, the call already reset).
    const bool phoneHungUp = m_talkCalls && m_talkCalls->CallRunsOn(b.player);
    if (m_talkCalls)
        m_talkCalls->TalkEnded(b.player);
    if (phoneHungUp)
        StopBinding(b, 0, true);
}

void CSPYLPanel::EndCallOfPhone(PlayerBinding& b) {
    // The phone's picture stopped or ended: the call shown for it is over too.
    if (m_talkCalls && b.deviceType == DeviceInfo::kPhoneType)
        m_talkCalls->PhoneVideoEnded(b.player);
}

int CSPYLPanel::CmdStop(int, PanelRecord& record) {
    auto* pane = reinterpret_cast<plixVideoView*>(record->param);
    // A pane that is null or unknown to the grid gives way to the selected one. The menu's close
    // entry sends zeros and so closes the selected pane.
    if (!pane || !m_grid || m_grid->GetViewIndex(pane) < 0)
        pane = SelectedPane();
    return OnStop(pane, 0);
}

int CSPYLPanel::CmdStopMatching(int code, PanelRecord& record) { return StopMatching(code, record->param); }

// Stops the bindings that fit the code: those of one window, those of one device, or, when neither
// filter applies, the whole set. For a window, the low bits of param give its number.
int CSPYLPanel::StopMatching(int code, LPARAM param) {
    int window = static_cast<int>(param & spyl::kParamWindowMask);
    // The targets are gathered before the first is stopped, so stopping does not disturb the walk
    // over the bindings.
    std::vector<PlayerBinding*> targets;
    for (const auto& b : m_bindings.All()) {
        if (code == CMD_SPYL_STOP_WINDOW && (!m_grid || m_grid->GetViewIndex(b->pane) != window))
            continue;
        if (code == CMD_SPYL_STOP_DEVICE && (!b->device || b->device->deviceId != static_cast<int>(param)))
            continue;
        targets.push_back(b.get());
    }
    for (PlayerBinding* b : targets) {
        // A binding that waits for its address does not play yet but still has a request to
        // withdraw.
        if (b->playing || b->requestId) {
            StopBinding(*b, param, true);
            continue;
        }
        // A window whose last play failed closes too: its failure text would stay under an
        // empty picture (a patrol pass that failed, then 停止轮测).
        if (b->pane && b->pane->m_hWnd) {
            b->pane->ShowLoadingGif(false);
            SetNames(b->pane, CString(), L"视频已关闭", 2);
        }
        ApplyLockBits(b->pane, param);
    }
    if (code == CMD_SPYL_STOP_ALL)
        EndTalk();   // stopping everything ends a running call too
    // Panes without a binding were not among the targets, so the lock bits are applied window by
    // window here.
    if (code == CMD_SPYL_STOP_ALL)
        for (int i = 0; i < 16; ++i)
            if (plixVideoView* pane = PaneOfWindow(i))
                ApplyLockBits(pane, param);
    return 0;
}

int CSPYLPanel::CmdPause(int, PanelRecord&) {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    // The player's own result is passed back; -1 also stands for a pane where nothing plays.
    return b && b->player && b->playing ? b->player->Pause() : -1;
}
