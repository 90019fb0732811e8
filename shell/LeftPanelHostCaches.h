#pragma once
// The left tab panels' view of the session's caches.
#include "shell/LeftPanelHost.h"

class SessionCaches;

class LeftPanelHostCaches : public LeftPanelHost {
public:
    // accountPage: the operator's roles show the phone-user page (those of the report button).
    LeftPanelHostCaches(SessionCaches& caches, bool accountPage) : m_caches(caches), m_accountPage(accountPage) {}
    int RefreshDeviceTree(Receiver* waiter) override;
    int RefreshTalkInfo() override;
    void DetachFromAppReceivers(Receiver* receiver) override;
    bool ShowsAccountPage() override { return m_accountPage; }

private:
    SessionCaches& m_caches;
    bool m_accountPage;
};
