/*
 * Builds the right-hand pane: a tab folder whose page shows either the PTZ pad or the phone
 * buttons, depending on the focused pane. SPYLDlgRight listens to the active device and turns
 * receiver results and refresh messages into SPYLDlgCloud::Refresh, which asks the host for the
 * device and talk state and sets the controls to match. Input runs the other way: pad presses and
 * button clicks go to the host or to m_actions. The prompt classes at the top put the questions
 * and notices on screen as modal dialogs.
 */
#include "modules/preview/SPYLDlgRight.h"

#include "modules/preview/SpylIds.h"
#include "modules/preview/SpylPadLayout.h"
#include "modules/preview/SpylSelectDlgs.h"
#include "resources/spylright_res.h"
#include "shell/AppMessages.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixTabPanel.h"

using namespace spyl;

namespace {

constexpr UINT kFolderId = 100;
constexpr int kPhoneButtonHeightPx = 30;
constexpr int kPhoneButtonGapPx = 8;
// OnInitDialog pairs these ids by position with its own list of button members, so both lists must
// keep the same order. Layout stacks the buttons in this order too.
const UINT kPhoneButtons[] = {IDC_SPYL_VOICE, IDC_SPYL_FLAG, IDC_SPYL_TEXT_MESSAGE, IDC_SPYL_MORE};
// The phone buttons' commands to the panel (voice, flag, text message, more).

// The skinned button draws its caption; the window text says the same to readers.
void SetButtonText(plixButton& button, LPCWSTR text) {
    button.SetText(text);
    button.SetWindowText(text);
}

}  // namespace

void SpylDialogPrompts::Message(const CString& caption, const CString& text, bool error) {
    ShowMessageDlg(caption, text, error);
}

bool SpylDialogPrompts::Confirm(const CString& text) {
    return AskConfirmDlg(L"提示", text) == IDYES;
}

bool SpylDialogPrompts::Choose(const CString& title, const CString& label, const std::vector<ChoiceEntry>& entries,
                               int& chosenId) {
    CSplyRightCtrlDlgCBox dlg(title, label, entries);
    if (dlg.DoModal() != IDOK)
        return false;
    // Written only after OK; a cancelled choice leaves the caller's value as it was.
    chosenId = dlg.ChosenId();
    return true;
}

bool DialogPtzPrompts::AskInterruptCruise() {
    return AskConfirmDlg(L"提示", L"此摄像头处于自动巡航中，是否中断自动巡航") == IDYES;
}

void DialogPtzPrompts::ShowInfo(const CString& text) {
    ShowMessageDlg(L"提示", text, false);
}

void DialogPtzPrompts::ShowError(const CString& title, const CString& text) {
    ShowMessageDlg(title, text, true);
}

SPYLDlgCloud::SPYLDlgCloud(SpylPaneHost& host, SpylPlatform& platform, SpylPrompts& prompts)
    : SkinnedPage(IDD_SPYL_CLOUD), m_host(host), m_actions(host, platform, prompts) {}

SPYLDlgCloud::~SPYLDlgCloud() {
    if (m_hWnd)
        DestroyWindow();   // while the pad and the buttons still exist
}

BOOL SPYLDlgCloud::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    m_pad.SubclassDlgItem(IDC_SPYL_PAD, this);
    // The handler captures this, so the pad must not report once the page is gone.
    m_pad.SetHandler([this](int area, bool pressed) { OnPad(area, pressed); });
    plixButton* buttons[] = {&m_voice, &m_flag, &m_message, &m_more};
    for (size_t i = 0; i < std::size(kPhoneButtons); ++i)
        if (buttons[i]->SubclassDlgItem(kPhoneButtons[i], this))
            StyleDialogButton(*buttons[i]);
    CRect client;
    GetClientRect(&client);
    // Places the controls now that the pad is attached; a WM_SIZE that came earlier would have
    // skipped it.
    Layout(client.Width(), client.Height());
    Refresh();
    return TRUE;
}

// Presets and cruises act once, on the press. For the other areas a press sends the area's code
// and the release sends what PadReleaseCode gives, normally the stop that ends the movement.
void SPYLDlgCloud::OnPad(int area, bool pressed) {
    if (pressed) {
        if (area == kAreaSetPreset) {
            m_actions.SetPreset();
            return;
        }
        if (area == kAreaCruisePath) {
            m_actions.ChooseCruise();
            return;
        }
        // PTZ codes start at 1, so 0 means the area has nothing to send.
        if (int code = PadAreaAt(area).pressCode)
            m_host.SendPtz(code);
        return;
    }
    if (int code = PadReleaseCode(area))
        m_host.SendPtz(code);
}

// The pad and the phone buttons share the same space at the top of the page, so one set is hidden
// whenever the other is shown.
void SPYLDlgCloud::ShowMode(PaneMode mode) {
    m_mode = mode;
    bool phone = mode == PaneMode::Phone;
    m_pad.ShowWindow(phone ? SW_HIDE : SW_SHOW);
    for (UINT id : kPhoneButtons)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), phone ? SW_SHOW : SW_HIDE);
}

void SPYLDlgCloud::Refresh() {
    // A refresh may be asked for before the page has its window; there is nothing to update then.
    if (!m_hWnd)
        return;
    DeviceInfo device;
    bool has = m_host.FocusedDevice(device);
    const TalkState* talk = m_host.Talk();
    // The short-circuit means ForcePtzMode is asked only when the focused device is a phone.
    PaneMode mode = ModeFor(has, device, has && device.deviceType == DeviceInfo::kPhoneType && m_host.ForcePtzMode(),
                            talk);
    ShowMode(mode);
    // Without a talk state the phone buttons are shown but keep their captions and enabled state.
    if (mode != PaneMode::Phone || !talk)
        return;
    PhoneButtons b = PhoneButtonsFor(device.value, *talk);
    SetButtonText(m_voice, b.voiceText);
    m_voice.EnableWindow(b.voiceEnabled);
    SetButtonText(m_message, L"文本消息");
    SetButtonText(m_flag, b.flagText);
    // Blinking is switched only when the wanted state changes, so repeated refreshes do not
    // restart it. m_blinking has to follow each switch.
    if (b.blinkMessage && !m_blinking)
        m_message.StartBlink();
    else if (!b.blinkMessage && m_blinking)
        m_message.StopBlink();
    m_blinking = b.blinkMessage;
}

void SPYLDlgCloud::Layout(int cx, int) {
    if (m_pad.m_hWnd)
        m_pad.MoveWindow(0, 4, cx, kPadHeightPx);
    // Each button sits 38 pixels below the one before: tops at 10, 48, 86 and 124. A page 200 wide
    // gives buttons of 180, with 10 free on either side.
    int y = 10;
    for (UINT id : kPhoneButtons) {
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            ::MoveWindow(button, 10, y, cx > 20 ? cx - 20 : cx, kPhoneButtonHeightPx, TRUE);
        // Advances even when a button is missing, so the others keep their places.
        y += kPhoneButtonHeightPx + kPhoneButtonGapPx;
    }
}

BOOL SPYLDlgCloud::OnCommand(WPARAM wp, LPARAM lp) {
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
        case IDC_SPYL_VOICE:
            m_actions.VoiceButton();
            return TRUE;
        // Each button does what its label says: the flag marks, the text button opens the chat.
        case IDC_SPYL_FLAG:
            m_host.SendPhoneCommand(CMD_SPYL_MARK);
            return TRUE;
        case IDC_SPYL_TEXT_MESSAGE:
            m_host.SendPhoneCommand(CMD_SPYL_TEXT_CHAT);
            return TRUE;
        case IDC_SPYL_MORE:
            m_host.SendPhoneCommand(CMD_SPYL_TALK_STORAGE);
            return TRUE;
        case IDC_SPYL_TALK_STOP:
            m_host.SendPhoneCommand(CMD_SPYL_TALK_STOP);
            return TRUE;
        }
    }
    // Clicks with other ids and other notifications go on to the base page.
    return SkinnedPage::OnCommand(wp, lp);
}

LRESULT SPYLDlgCloud::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SIZE)
        Layout(LOWORD(lp), HIWORD(lp));
    return SkinnedPage::WindowProc(message, wp, lp);
}

SPYLDlgRight::SPYLDlgRight(SpylPaneHost& host, SpylPlatform& platform, SpylPrompts& prompts)
    : SkinnedPage(IDD_SPYL_RIGHT), m_cloud(host, platform, prompts) {}

// m_cloud is built from what m_parts holds. Members are initialised in the order the class
// declares them, not in the order written here, so m_parts has to be declared before m_cloud.
SPYLDlgRight::SPYLDlgRight(std::unique_ptr<SpylRightParts> parts)
    : SkinnedPage(IDD_SPYL_RIGHT), m_parts(std::move(parts)),
      m_cloud(*m_parts->host, m_parts->platform, m_parts->prompts) {}

SPYLDlgRight::~SPYLDlgRight() {
    // The receiver was made with this window's handle, so it is detached before the window is
    // destroyed.
    if (m_activeNode)
        DetachFromAppReceivers(m_activeNode.get());
    if (m_hWnd)
        DestroyWindow();   // while the folder and the page still exist
}

BOOL SPYLDlgRight::CreatePane(CWnd* parent, UINT id) {
    if (!CreatePage(parent))
        return FALSE;
    SetDlgCtrlID(id);
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL SPYLDlgRight::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The folder comes first because it is the page's parent window. If either creation fails no
    // tab is added, but the dialog still opens.
    if (m_folder.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this, kFolderId) &&
        m_cloud.CreatePage(&m_folder))
        m_folder.AddFolder(&m_cloud);
    ListenToActiveDevice();
    return TRUE;
}

// Runs at creation and again on each tab selection, so a device node that was not there at first
// is picked up later. Without session caches or a node it changes nothing.
void SPYLDlgRight::ListenToActiveDevice() {
    SessionCaches* caches = CurrentCaches();
    if (!caches || !caches->m_activeDeviceNode)
        return;
    // One receiver is made and then reused; it is reset before being added as a listener again.
    if (!m_activeNode)
        m_activeNode = std::make_unique<PanelReceiver>(m_hWnd);
    m_activeNode->Reset();
    caches->m_activeDeviceNode->AddListener(m_activeNode.get());
}

LRESULT SPYLDlgRight::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case MSG_TAB_SELECTED:
        ListenToActiveDevice();
        return 0;
    case MSG_RECEIVER_RESULT:
    case MSG_SPYL_RIGHT_REFRESH:
        m_cloud.Refresh();
        return 0;
    case MSG_SPYL_RIGHT_NOTICE:
        ShowMessageDlg(L"提示", L"收到新消息", true);
        return 0;
    case WM_SIZE:
        // WM_SIZE can arrive before OnInitDialog has created the folder. The message then goes on
        // to the base class as well.
        if (m_folder.m_hWnd)
            m_folder.MoveWindow(0, 0, LOWORD(lp), HIWORD(lp));
        break;
    }
    return SkinnedPage::WindowProc(message, wp, lp);
}
