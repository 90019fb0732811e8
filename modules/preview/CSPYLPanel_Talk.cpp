// The panel's phone talk: the talk state the right pane shows, and the phone buttons' commands
// handed to the call path (see SpylTalk.h).
#include "modules/preview/CSPYLPanel.h"

#include "api/Receiver.h"
#include "api/httpRequest_Misc.h"
#include "common/RunLog.h"
#include "modules/preview/SpylIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"

namespace spyl {

namespace {
TalkCallsFactory g_talkCalls = nullptr;
}  // namespace

void SetTalkCallsFactory(TalkCallsFactory factory) { g_talkCalls = factory; }
TalkCallsFactory CurrentTalkCallsFactory() { return g_talkCalls; }

}  // namespace spyl

void CSPYLPanel::StartTalk() {
    if (spyl::TalkCallsFactory make = spyl::CurrentTalkCallsFactory())
        m_talkCalls = make(m_talk, [this] { RefreshRightPane(); });
}

void CSPYLPanel::EndTalk() {
    if (m_talkCalls)
        m_talkCalls->EndCall();
}

const DeviceInfo* CSPYLPanel::FocusedPhone() const {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    return b && b->device && b->device->deviceType == DeviceInfo::kPhoneType ? b->device.get() : nullptr;
}

int CSPYLPanel::HandleTalkCommand(int code, PanelMessage* msg) {
    if (code == CMD_SPYL_TALK_STATE) {
        // The caller's pointer gets the address of the panel's record, which outlives its panes.
        auto* out = reinterpret_cast<const spyl::TalkState**>(msg->payload);
        if (!out)
            return Done(msg, -1);
        *out = &m_talk;
        return Done(msg, 0);
    }
    const DeviceInfo* phone = FocusedPhone();
    if (!phone)
        return Done(msg, -1);
    if (code == CMD_SPYL_TALK_STOP)
        return Done(msg, StopTalkOf(*phone));
    if (!m_talkCalls) {
        WriteRunLog("[SPYL] phone command %d: no call path in this build\n", code);
        return Done(msg, -1);
    }
    return Done(msg, m_talkCalls->PhoneCommand(code, *phone));
}

int CSPYLPanel::StopTalkOf(const DeviceInfo& phone) {
    SyncReceiver receiver;
    int sent = ApiTalkStop(0, CurrentSession().voice.account, phone.value, &receiver);
    return sent == 1 && receiver.IsSuccess() ? 0 : -1;
}
