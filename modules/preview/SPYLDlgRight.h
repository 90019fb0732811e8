#pragma once
// The right view of the video browsing module: a folder whose only page, SPYLDlgCloud, works
// on the device of the focused video window: the PTZ pad with presets and cruise for a camera,
// the phone buttons for a phone user. It reaches the panel only through SpylPaneHost.
// UI thread only.
#include <memory>

#include "modules/preview/PtzSequencer.h"
#include "modules/preview/SpylCloudActions.h"
#include "modules/preview/SpylPtzPad.h"
#include "platform/mfc/afxwin.h"
#include "shell/PanelReceivers.h"
#include "shell/SkinnedPage.h"
#include "widgets/plixButton.h"
#include "widgets/plixFolder.h"

constexpr UINT MSG_SPYL_RIGHT_REFRESH = 1283;
constexpr UINT MSG_SPYL_RIGHT_NOTICE = 1285;

// The operator's answers through the skinned boxes and the list selector.
class SpylDialogPrompts : public spyl::SpylPrompts {
public:
    void Message(const CString& caption, const CString& text, bool error) override;
    bool Confirm(const CString& text) override;
    bool Choose(const CString& title, const CString& label, const std::vector<spyl::ChoiceEntry>& entries,
                int& chosenId) override;
};

// The PTZ questions and notices in the skinned boxes.
class DialogPtzPrompts : public spyl::PtzPrompts {
public:
    bool AskInterruptCruise() override;
    void ShowInfo(const CString& text) override;
    void ShowError(const CString& title, const CString& text) override;
};

class SPYLDlgCloud : public SkinnedPage {
public:
    // host, platform and prompts outlive the page.
    SPYLDlgCloud(spyl::SpylPaneHost& host, spyl::SpylPlatform& platform, spyl::SpylPrompts& prompts);
    ~SPYLDlgCloud() override;
    void Refresh();
    spyl::PaneMode Mode() const { return m_mode; }
    SpylPtzPad& Pad() { return m_pad; }
    spyl::SpylCloudActions& Actions() { return m_actions; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void OnPad(int area, bool pressed);
    void ShowMode(spyl::PaneMode mode);
    void Layout(int cx, int cy);

    spyl::SpylPaneHost& m_host;
    spyl::SpylCloudActions m_actions;
    spyl::PaneMode m_mode = spyl::PaneMode::Ptz;
    SpylPtzPad m_pad;
    plixButton m_voice;
    plixButton m_flag;
    plixButton m_message;
    plixButton m_more;
    bool m_blinking = false;
};

// What a right pane made for the panel owns besides its windows: its way to the panel, the
// platform calls and the operator's answers.
struct SpylRightParts {
    std::unique_ptr<spyl::SpylPaneHost> host;
    spyl::SpylPlatformCalls platform;
    SpylDialogPrompts prompts;
};

class SPYLDlgRight : public SkinnedPage {
public:
    // host, platform and prompts outlive the pane.
    SPYLDlgRight(spyl::SpylPaneHost& host, spyl::SpylPlatform& platform, spyl::SpylPrompts& prompts);
    // The pane owns its parts (made before and destroyed after its windows).
    explicit SPYLDlgRight(std::unique_ptr<SpylRightParts> parts);
    ~SPYLDlgRight() override;

    BOOL CreatePane(CWnd* parent, UINT id);
    SPYLDlgCloud& Cloud() { return m_cloud; }
    plixFolder& Folder() { return m_folder; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void ListenToActiveDevice();

    std::unique_ptr<SpylRightParts> m_parts;   // first: the page below borrows from it
    plixFolder m_folder;
    SPYLDlgCloud m_cloud;
    std::unique_ptr<PanelReceiver> m_activeNode;
};
