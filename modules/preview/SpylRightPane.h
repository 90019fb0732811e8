#pragma once
// The right pane as the video browsing panel hosts it: the pane reaches the panel through the
// commands of its RIGHT view (15 the focused device, 30 PTZ, the phone buttons), and the
// panel makes it through its right pane factory. UI thread only.
#include "modules/preview/SpylCloudActions.h"

class CPanelView;

namespace spyl {

class ViewPaneHost : public SpylPaneHost {
public:
    explicit ViewPaneHost(CPanelView* view) : m_view(view) {}   // the panel's view, outlives the pane
    bool FocusedDevice(DeviceInfo& out) override;
    void SendPtz(int code) override;
    void SendPhoneCommand(int command) override;
    // The panel's talk record, asked for once (command 62); null when the panel has none.
    const TalkState* Talk() override;
    // The session's voice failed (module or registration).
    bool ForcePtzMode() override;
    void PostDeviceNodeEvent(const DeviceInfo& device, int action) override;

private:
    CPanelView* m_view;
    bool m_talkAsked = false;
    const TalkState* m_talk = nullptr;   // the panel's
};

}  // namespace spyl

// Makes the video browsing panel build its right pane (SPYLDlgRight) in every panel made after.
void RegisterSpylRightPane();
