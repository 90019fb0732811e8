#pragma once
// The left tab panels' view of the application object.
#include "shell/LeftPanelHost.h"

class CLumarisApp;

class LeftPanelHostApp : public LeftPanelHost {
public:
    // accountPage: the operator's roles show the phone-user page (those of the report button).
    LeftPanelHostApp(CLumarisApp& app, bool accountPage) : m_app(app), m_accountPage(accountPage) {}
    int RefreshDeviceTree(Receiver* listener) override;
    int RefreshTalkInfo() override;
    void DetachFromAppReceivers(Receiver* receiver) override;
    bool ShowsAccountPage() override { return m_accountPage; }

private:
    CLumarisApp& m_app;
    bool m_accountPage;
};
