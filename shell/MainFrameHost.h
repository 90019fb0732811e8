#pragma once
// What the main frame takes from the application: the logged-in operator's texts and rights,
// the session interval, and the steps of the exit that belong to the application. Filled by
// the application before the frame is created (tests fill it themselves). UI thread only.
#include <functional>

#include "platform/mfc/afxwin.h"
#include "shell/ExitWatchdog.h"
#include "shell/ModuleTable.h"

struct MainFrameHost {
    CString userName;
    CString versionCaption;            // "版本：..."
    CString leftTopLogo;               // the operator's own logo file; empty for the skin's
    bool reportAllowed = false;        // the account's roles allow the supervision report
    long long sessionIntervalSec = 0;  // from the login result; the session timer's base
    DWORD deviceChangePollMs = 0;      // how often device changes are fetched; 0: never
    // Sends the logout and waits a bounded time for it; run while the frame is destroyed.
    std::function<void()> logout;
    // The platform ended the session: stops every call, the heartbeat, the downloads and the
    // SIP agent (its open calls get their BYE) at once.
    std::function<void()> endTraffic;
    // The exit question's "是否保存用户场景" was ticked: the saved layout is kept at exit.
    std::function<void()> keepScene;
    // The personal centre's settings and password dialogs, run modally over owner.
    std::function<void(CWnd* owner)> openSettings;
    std::function<void(CWnd* owner)> changePassword;
    // Once the frame is being destroyed, the process must end within this time (0: no
    // watchdog, for tests that destroy frames inside a running process).
    DWORD exitWatchdogMs = kExitWatchdogMs;
    // The folder of pending talk storages ("cache\tmp\upload" under the program; empty: no
    // scan), the hand-off of one file to the upload agent and the agent's process id.
    CString talkUploadRoot;
    std::function<bool(const CString& localPath, const CString& address)> handUpload;
    std::function<DWORD()> uploadAgentId;
};

MainFrameHost& TheMainFrameHost();

// A module panel factory: creates the panel as a child of parent with the child id, or
// returns null. A module without one cannot be opened.
using ModulePanelFactory = CWnd* (*)(CWnd* parent, UINT childId);

// The factory of a module index (null outside the table or for a module not built).
ModulePanelFactory ModulePanelFactoryOf(int index);
void SetModulePanelFactory(int index, ModulePanelFactory factory);

// The ordinary factory of a panel class: a new panel created as a visible child with an
// empty rectangle; null (and nothing left behind) when the window cannot be made.
template <class Panel>
CWnd* CreateModulePanel(CWnd* parent, UINT childId) {
    auto* panel = new Panel;
    if (!panel->Create(nullptr, L"", 0x56000000, CRect(0, 0, 0, 0), parent, childId)) {
        delete panel;
        return nullptr;
    }
    return panel;
}
