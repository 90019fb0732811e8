// The panel's phone talk: the talk state the right pane shows, the phone buttons' commands
// handed to the call path (see SpylTalk.h), the chat line sent over the focused phone's talk
// and the chat window in the bottom view.
#include "modules/preview/CSPYLPanel.h"

#include "api/Receiver.h"
#include "api/httpRequest_Misc.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/SpylIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"
#include "video/CAVPlayer.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/MiniFrameLayout.h"

namespace spyl {

namespace {
TalkCallsFactory g_talkCalls = nullptr;
}  // namespace

void SetTalkCallsFactory(TalkCallsFactory factory) { g_talkCalls = factory; }
TalkCallsFactory CurrentTalkCallsFactory() { return g_talkCalls; }

}  // namespace spyl

void CSPYLPanel::StartTalk() {
    if (spyl::TalkCallsFactory make = spyl::CurrentTalkCallsFactory())
        m_talkCalls = make(spyl::TalkHost{m_talk, [this] { RefreshRightPane(); }, [this] { ToggleChat(); }});
}

void CSPYLPanel::EndTalk() {
    if (m_talkCalls)
        m_talkCalls->EndCall();
}

void CSPYLPanel::ForgetTalkOf(CAVPlayer* player) {
    if (m_talkCalls && player)
        m_talkCalls->PlayerReleased(player);
}

void CSPYLPanel::MakeChatPane() {
    if (!m_talkCalls)
        return;
    m_bottom.Adopt(m_talkCalls->MakeChatWindow(&m_bottom, this));
    CWnd* chat = m_bottom.GetWnd();
    if (!chat || !chat->m_hWnd)
        return;
    int h = ::GetSystemMetrics(SM_CYSCREEN);
    SetPane(chat, kDockBottom, h * 200 / 768, h * 80 / 768, h * 400 / 768, FALSE, 0);
    // Folded until the operator opens the chat of a call (command 51) or its bar.
    if (plixDockBar* bar = Bar(kDockBottom))
        bar->ToggleButton();
}

void CSPYLPanel::ToggleChat() {
    if (plixDockBar* bar = Bar(kDockBottom))
        bar->ToggleButton();
}

std::vector<CAVPlayer*> CSPYLPanel::Players() const {
    std::vector<CAVPlayer*> players;
    for (const auto& b : m_bindings.All())
        if (b->player)
            players.push_back(b->player);
    return players;
}

int CSPYLPanel::HandleTalkCommand(int code, PanelRecord& record) {
    PanelMessage* msg = record.Get();
    if (code == CMD_SPYL_TALK_STATE) {
        // The caller's pointer gets the address of the panel's record, which outlives its panes.
        auto* out = reinterpret_cast<const spyl::TalkState**>(msg->payload);
        if (!out)
            return -1;
        *out = &m_talk;
        return 0;
    }
    if (code == CMD_SPYL_TALK_TEXT)
        return SendTalkText(*msg);
    plixVideoView* view = SelectedPane();
    PlayerBinding* b = m_bindings.OfPane(view);
    if (view && (!b || !b->device) && code == CMD_SPYL_VOICE_CALL)
        WriteRunLog(L"尝试语音对讲操作时，未获取到用户信息\n");
    if (!b || !b->device || b->device->deviceType != DeviceInfo::kPhoneType)
        return -1;
    if (code == CMD_SPYL_TALK_STOP)
        return StopTalkOf(*b->device);
    if (code == CMD_SPYL_TALK_STORAGE_STOP)
        return StopTalkStorageOf(*b->device);
    if (!m_talkCalls) {
        WriteRunLog("[SPYL] phone command %d: no call path in this build\n", code);
        return -1;
    }
    spyl::PhonePane pane{*b->device, b->player, b->playing && b->bound, Players()};
    return m_talkCalls->PhoneCommand(code, pane);
}

int CSPYLPanel::SendTalkText(const PanelMessage& msg) {
    // The line goes to the chat's peer (param, its id), over the talk of a window showing that
    // phone, the selected one first; without a peer, over the selected window's phone. A line
    // sent to the selected window while the chat showed another phone's conversation reached a
    // phone that never saw the rest of it.
    const auto* line = reinterpret_cast<const wchar_t*>(msg.payload);
    int peer = static_cast<int>(msg.param);
    auto carries = [peer](const PlayerBinding* b) {
        return b && b->player && b->device && b->device->deviceType == DeviceInfo::kPhoneType &&
               (peer == 0 || b->device->deviceId == peer);
    };
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    for (size_t i = 0; peer != 0 && !carries(b) && i < m_bindings.All().size(); ++i)
        b = m_bindings.All()[i].get();
    if (!line || !carries(b))
        return -1;
    std::string text = spyl::TalkLineUtf8(line);
    return b->player->SendTalkMessage(text.c_str()) == 0 ? 0 : -1;
}

int CSPYLPanel::StopTalkStorageOf(const DeviceInfo& phone) {
    SyncReceiver receiver;
    int sent = ApiStopTalkStorage(CurrentSession().voice.account, phone.value, &receiver);
    bool ok = sent == 1 && receiver.IsSuccess();
    receiver.ReleaseAll();
    if (!ok) {
        ShowErrorDlg(L"提示", L"停止存储失败");
        return -1;
    }
    ShowMessageDlg(L"提示", L"停止存储成功", false);
    return 0;
}

int CSPYLPanel::StopTalkOf(const DeviceInfo& phone) {
    SyncReceiver receiver;
    int sent = ApiTalkStop(0, CurrentSession().voice.account, phone.value, &receiver);
    return sent == 1 && receiver.IsSuccess() ? 0 : -1;
}
