/*
 * Connects the right pane to the panel by turning each host call into a command on the panel's
 * view, and supplies the factory that builds the pane. A command result of 0 counts as success.
 * With no view, the commands are skipped and queries report nothing found.
 */
#include "modules/preview/SpylRightPane.h"

#include <memory>

#include "common/RunLog.h"
#include "modules/preview/CSPYLPanel.h"
#include "modules/preview/SPYLDlgRight.h"
#include "modules/preview/SpylIds.h"
#include "shell/CPanelView.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "shell/SessionState.h"

namespace spyl {

bool ViewPaneHost::FocusedDevice(DeviceInfo& out) {
    return m_view && m_view->SendCommand(CMD_SPYL_DEVICE_NAME, reinterpret_cast<UINT_PTR>(&out), 0, nullptr) == 0;
}

void ViewPaneHost::SendPtz(int code) {
    if (m_view)
        m_view->SendCommand(CMD_SPYL_PTZ, 0, code, nullptr);
}

void ViewPaneHost::SendPhoneCommand(int command) {
    if (m_view)
        m_view->SendCommand(command, 0, 0, nullptr);
}

const TalkState* ViewPaneHost::Talk() {
    if (!m_talkAsked && m_view) {
        // Marked before sending, so a refusal is remembered as null and a nested call does not ask
        // again.
        m_talkAsked = true;
        if (m_view->SendCommand(CMD_SPYL_TALK_STATE, reinterpret_cast<UINT_PTR>(&m_talk), 0, nullptr) != 0)
            m_talk = nullptr;
    }
    return m_talk;
}

bool ViewPaneHost::ForcePtzMode() {
    return VoiceForcesPtz(CurrentSession().voiceState);
}

void ViewPaneHost::PostDeviceNodeEvent(const DeviceInfo& device, int action) {
    // Without session caches the event is dropped.
    if (SessionCaches* caches = CurrentCaches())
        caches->PostDeviceNodeEvent(device, action);
}

}  // namespace spyl

namespace {

std::unique_ptr<CWnd> MakeRightPane(CPanelView* view, CWnd* parent) {
    auto parts = std::make_unique<SpylRightParts>();
    // The host goes into the parts and the parts into the pane, so when creation fails, dropping
    // the pane frees them all and the panel gets null.
    parts->host = std::make_unique<spyl::ViewPaneHost>(view);
    auto pane = std::make_unique<SPYLDlgRight>(std::move(parts));
    if (!pane->CreatePane(parent, IDC_SPYL_RIGHT_PANE)) {
        WriteRunLog("[SPYL] the right pane could not be created\n");
        return nullptr;
    }
    return pane;
}

}  // namespace

void RegisterSpylRightPane() { CSPYLPanel::SetRightPaneFactory(MakeRightPane); }
