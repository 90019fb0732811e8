#pragma once
// What the left tab panels need of the session: the two refresh starters, leaving the result
// holders, and whether the operator's roles show the phone-user page. The application provides
// it (shell/LeftPanelHostCaches.h); tests put in their own.
class Receiver;

class LeftPanelHost {
public:
    virtual ~LeftPanelHost() = default;
    // 1 started (waiter hears how it ended, once), 0 a load runs already.
    virtual int RefreshDeviceTree(Receiver* waiter) = 0;
    virtual int RefreshTalkInfo() = 0;
    virtual void DetachFromAppReceivers(Receiver* receiver) = 0;
    virtual bool ShowsAccountPage() = 0;
};
