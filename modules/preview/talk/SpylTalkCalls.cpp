/*
 * Connects the panel's phone buttons and player events to one SpylVoiceLine, and adds the text
 * chat to it. VoiceTalkCalls passes commands and stream endings to the line; the line calls back
 * through PlatformVoiceCalls for requests to the platform, and through the privately inherited
 * VoicePrompts for boxes, waits and state changes. Every change of the line ends in Refresh, which
 * copies it to the host's TalkState and tells the host. The chat runs beside this, with
 * m_chatState recording whether a text waits unseen, and it follows the phone kept in m_phone.
 */
#include "modules/preview/talk/SpylTalkCalls.h"

#include "api/Receiver.h"
#include "api/httpRequest_Misc.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/SpylIds.h"
#include "modules/preview/SpylSelectDlgs.h"
#include "modules/preview/talk/CTalkDlg.h"
#include "modules/preview/talk/SpylVoiceLine.h"
#include "platform/PumpWait.h"
#include "shell/CPanelView.h"
#include "shell/MainFrameHost.h"
#include "shell/PlayerSyncDraw.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"
#include "shell/TalkTask.h"
#include "video/CAVPlayer.h"
#include "widgets/MessageDlg.h"

namespace spyl {

namespace {

// A text that arrives while the chat is hidden moves quiet to waiting, and opening the chat moves
// waiting to opened. Once opened, later texts no longer raise the waiting mark until Refresh sees
// an idle line and returns to quiet.
enum ChatState { kChatQuiet = 0, kChatTextWaiting = 1, kChatOpened = 2 };

class PlatformVoiceCalls : public VoicePlatform {
public:
    bool TalkStart(const std::string& sipNumber, const std::string& phoneId, CString* subMsg) override {
        SyncReceiver receiver;
        int sent = ApiTalkStart(sipNumber, phoneId, &receiver);
        // Success needs both: the request went out (1) and the platform's answer says so. The
        // answer's message is copied before ReleaseAll, whatever the outcome.
        bool ok = sent == 1 && receiver.IsSuccess();
        if (subMsg)
            *subMsg = AnsiToWide(receiver.Result().GetSubMsg().c_str());
        receiver.ReleaseAll();
        return ok;
    }
    void TalkStop(const std::string& sipNumber, const std::string& phoneId) override {
        SyncReceiver receiver;
        ApiTalkStop(0, sipNumber, phoneId, &receiver);
        receiver.ReleaseAll();
    }
    void TalkStopNoWait(const std::string& sipNumber, const std::string& phoneId) override {
        // With no receiver there is no answer to wait for, so only a failure to send can be
        // noticed, and it is just logged.
        if (ApiTalkStop(4, sipNumber, phoneId, nullptr) < 0)
            WriteRunLog("[SPYL] talk stop of %s could not be sent\n", phoneId.c_str());
    }
    bool UploadAddress(const CString& fileName, double length, int choice, CString* address) override {
        *address = AskTalkUploadAddress(fileName, length, choice);
        return !address->IsEmpty();
    }
    bool HandOff(const CString& localPath, const CString& address) override {
        const MainFrameHost& host = TheMainFrameHost();
        // The upload hook is optional in the host; without one the hand-off reports false.
        return host.handUpload && host.handUpload(localPath, address);
    }
};

class VoiceTalkCalls : public TalkCalls, private VoicePrompts {
public:
    explicit VoiceTalkCalls(const TalkHost& host)
        : m_host(host),
          m_line(m_platform, *this, CurrentSession().voice.account, CurrentSession().programFolder) {}

    int PhoneCommand(int command, const PhonePane& pane) override {
        switch (command) {
        case CMD_SPYL_VOICE_CALL:
            // Stored before the line runs, because CallOrHangUp pumps messages while it waits, and
            // a text that arrives once the call is up needs this phone's id and name.
            m_phone = pane.phone;
            m_line.CallOrHangUp(pane.player, pane.phone.value.c_str(), pane.playing, pane.players);
            return 0;
        case CMD_SPYL_TEXT_CHAT:
            return OpenChat();
        case CMD_SPYL_MARK:
            return m_line.ToggleMark(pane.player);
        case CMD_SPYL_TALK_STORAGE:
            m_line.ToggleStorage();
            return 0;
        default:
            return -1;
        }
    }

    void EndCall() override {
        const VoiceStateBlock& block = m_line.Block();
        if (block.voiceState == kVoiceIdle)
            return;
        // Phone and player are copied because Reset clears the block. Reset comes first so that a
        // running recording is stopped and handed to upload while the player still has its
        // streams; only then is the platform told and the player hung up.
        std::string phone = block.phoneId;
        CAVPlayer* player = block.player;
        m_line.Reset();
        m_platform.TalkStop(CurrentSession().voice.account, phone);
        if (player)
            player->HangCall();
    }

    void TalkEnded(CAVPlayer* player) override { CallOverOn(player, "talk"); }
    void PhoneVideoEnded(CAVPlayer* player) override { CallOverOn(player, "video"); }

    void TalkFailed(CAVPlayer* player) override { m_line.TalkFailed(player); }

    bool CallRunsOn(CAVPlayer* player) const override {
        const VoiceStateBlock& block = m_line.Block();
        return player && block.player == player && !m_line.HangingUp() &&
               (block.voiceState == kVoiceCalling || block.voiceState == kVoiceInCall);
    }

    void PhoneShows(const std::vector<CAVPlayer*>& players) override { m_line.ResetIfNoTalk(players); }

    void PlayerReleased(CAVPlayer* player) override {
        const VoiceStateBlock& block = m_line.Block();
        // HangCall is still made on the player in here, so this must be called before the player
        // is destroyed.
        if (player && block.player == player && block.voiceState != kVoiceIdle)
            EndCall();
    }

    void TextArrived(CAVPlayer*, const char* utf8) override {
        if (m_chat && m_chat->m_hWnd) {
            // Texts come from the phone in the call: its conversation is the one shown and
            // logged, whichever phone user was chosen last.
            if (m_line.Block().voiceState == kVoiceInCall)
                ChatWithCallPhone();
            // Sent, not posted: utf8 need only live until this returns. Without a chat window the
            // text is not shown and only the waiting mark below reports it.
            m_chat->SendMessage(MSG_TALK_TEXT, 0, reinterpret_cast<LPARAM>(utf8));
        }
        if (m_chatState != kChatOpened && !ChatShown()) {
            m_chatState = kChatTextWaiting;
            Refresh(m_line.Block());
        }
    }

    std::unique_ptr<CWnd> MakeChatWindow(CPanelView* bottom, CWnd* parent) override {
        // The program folder is joined without a separator, so it must end in "\". The chat folder
        // ends in one too, which the chat's folder creation relies on.
        CString folder = CurrentSession().programFolder + L"cache\\chat\\";
        if (CurrentSession().programFolder.IsEmpty())
            folder = L".\\cache\\chat\\";
        // Captures the bottom view by plain pointer, so the view must outlive the chat window. The
        // command's result goes back to the chat, which keeps the typed text unless it is 0.
        auto send = [bottom](const CString& line, int peerId) {
            return bottom->SendCommand(CMD_SPYL_TALK_TEXT, reinterpret_cast<UINT_PTR>(line.GetString()), peerId,
                                       nullptr);
        };
        auto chat = std::make_unique<CTalkDlg>(send, CurrentSession().userName, folder);
        if (!chat->CreatePage(parent)) {
            WriteRunLog("[SPYL] the chat window could not be created\n");
            return nullptr;
        }
        // Set only after the page exists, so a failed creation never leaves a pointer to a deleted
        // window here.
        m_chat = chat.get();
        return chat;
    }

private:
    // A stream of the call's player ended by itself (what: "talk", "video"): the call is over.
    void CallOverOn(CAVPlayer* player, const char* what) {
        const VoiceStateBlock& block = m_line.Block();
        if (player && block.player == player && block.voiceState != kVoiceIdle) {
            // Logged before Reset, which empties phoneId. The line alone is cleaned up here: no
            // stop request is sent and the player is not hung up.
            WriteRunLog("[SPYL] the %s of %s ended: the call is over\n", what, block.phoneId);
            m_line.Reset();
        }
    }

    // The bottom view's bar is open (folded, the chat has no height).
    bool ChatShown() const {
        CRect client;
        if (!m_chat || !m_chat->m_hWnd || !m_chat->IsWindowVisible())
            return false;
        m_chat->GetClientRect(&client);
        return client.Height() > 0;
    }

    int OpenChat() {
        if (m_line.Block().voiceState != kVoiceInCall) {
            Message(L"提示", L"当前不在视频对讲中！", false);
            return -1;
        }
        SyncPlayerDraw(0);
        // The peer is switched before the chat is unfolded, so that it opens with the right
        // conversation.
        ChatWithCallPhone();
        if (m_host.toggleChat)
            m_host.toggleChat();
        // Opening with nothing waiting leaves the state quiet, so a text that comes after the chat
        // is folded again still raises the mark.
        if (m_chatState == kChatTextWaiting)
            m_chatState = kChatOpened;
        Refresh(m_line.Block());
        return 0;
    }

    void ChatWithCallPhone() {
        // Setting the same peer again would clear the history and reread its log for nothing.
        if (m_chat && m_chat->PeerId() != m_phone.deviceId)
            m_chat->SetPeer(m_phone.deviceId, CString(AnsiToWide(m_phone.name.c_str())));
    }

    // VoicePrompts: the skinned boxes, and the right pane's copy of the line's state.
    void Notice(const CString& text, int seconds) override { ShowTimedNoticeDlg(text, seconds); }
    void Message(const CString& title, const CString& text, bool error) override { ShowMessageDlg(title, text, error); }
    bool Confirm(const CString& text) override { return AskConfirmDlg(L"提示", text) == IDYES; }
    CString ChooseStorage() override {
        SplyTreeSelect select;
        return CString(AnsiToWide(select.Run().c_str()));
    }
    void Refresh(const VoiceStateBlock& block) override {
        // The end of a call also drops a waiting text's mark. This comes before the copy below, so
        // that the host never sees an idle line with a message waiting.
        if (block.voiceState == kVoiceIdle)
            m_chatState = kChatQuiet;
        TalkState& state = m_host.state;
        state.peer = block.voiceState == kVoiceIdle ? std::string() : std::string(block.phoneId);
        state.state = block.voiceState;
        state.flagSet = block.markFlag != 0;
        state.messageWaiting = m_chatState == kChatTextWaiting;
        if (m_host.changed)
            m_host.changed();
    }
    // The condition is never true, so this lasts the full time while messages keep being handled.
    // Commands can therefore arrive in the middle of a call's start, which is why CallOrHangUp
    // turns them away while the line is calling.
    void Wait(DWORD ms) override { platform::PumpUntil([] { return false; }, ms); }

    TalkHost m_host;
    PlatformVoiceCalls m_platform;
    // Built from m_platform and this object, so it must stay declared after m_platform.
    SpylVoiceLine m_line;
    DeviceInfo m_phone;          // the phone of the last call
    CTalkDlg* m_chat = nullptr;  // owned by the bottom view, which outlives the calls' use of it
    int m_chatState = kChatQuiet;
};

}  // namespace

std::unique_ptr<TalkCalls> MakeVoiceTalkCalls(const TalkHost& host) { return std::make_unique<VoiceTalkCalls>(host); }

}  // namespace spyl

void RegisterSpylTalk() { spyl::SetTalkCallsFactory(spyl::MakeVoiceTalkCalls); }
