/*
 * Runs the login dialog from its first fill to the platform's answer. OnInitDialog places and
 * skins the controls, fills both lists and then applies the remembered values. The button, OnOK, a
 * ticked automatic login and the timer all meet in StartLogin, which checks the input, settles
 * server and tenant, and calls SendLogin. The answer arrives as a posted message in OnLoginResult,
 * which shows the refusal, repeats the login with force after a question, or goes on to
 * CompleteLogin. m_busy keeps a second attempt from starting while one is pending.
 */
#include "shell/UsrLogin.h"

#include <memory>

#include "api/AccountInfo.h"
#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Session.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/shell_res.h"
#include "shell/CLumarisApp.h"
#include "shell/LoginLayout.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"
#include "platform/Handles.h"

const wchar_t kUserPlaceholder[] = L"请输入用户名";
const wchar_t kPasswordPlaceholder[] = L"请输入密码";

namespace {

constexpr UINT_PTR kAutoLoginTimer = 5001;
// A COLORREF holds blue, green, red from the high byte down, so this is red 0x27, green 0x26, blue
// 0x28.
constexpr COLORREF kPanelColor = 0x282627;   // dialog and combo background
constexpr COLORREF kVersionColor = RGB(0x8C, 0x93, 0x9E);
constexpr COLORREF kBandColor = RGB(24, 44, 72);      // the brand band behind the close button
constexpr COLORREF kLabelColor = RGB(214, 219, 226);

// Where each control sits over the login background (pixels; the background is 460 x 400).
struct Placement {
    int id, x, y, width, height;
};
// The height of 200 for the two combos includes their drop-down list; the height of the closed
// field is kComboFieldPx, given when they are subclassed.
const Placement kLayout[] = {
    {IDC_LOGIN_SERVER, 150, 120, 250, 200},   {IDC_LOGIN_TENANT, 150, 162, 250, 200},
    {IDC_LOGIN_USER, 150, 211, 250, 26},      {IDC_LOGIN_PASSWORD, 150, 255, 250, 26},
    {IDC_LOGIN_SAVE_PASSWORD, 150, 294, 100, 22}, {IDC_LOGIN_AUTO, 300, 294, 100, 22},
    {IDC_LOGIN_BUTTON, 150, 326, 250, 36},    {IDC_LOGIN_CLOSE, 428, 8, 24, 24},
    {IDC_LOGIN_STATUS, 150, 368, 300, 22},    {IDC_LOGIN_VERSION, 12, 376, 130, 18},
};
constexpr int kWidthPx = 460;
constexpr int kHeightPx = 400;
constexpr int kComboFieldPx = 26;
constexpr int kEditMarginPx = 6;

// A remembered text that is only the placeholder counts as nothing remembered.
CString RememberedText(const CString& text, const wchar_t* placeholder) {
    return text == placeholder ? CString() : text;
}

}  // namespace

// The automatic-login box is handled through NM_CLICK, so its handler has the notify signature
// with a result pointer, unlike the two buttons.
BEGIN_MESSAGE_MAP(UsrLogin, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_LOGIN_BUTTON, &UsrLogin::OnLoginClicked)
    ON_BN_CLICKED(IDC_LOGIN_CLOSE, &UsrLogin::OnCloseClicked)
    ON_NOTIFY(NM_CLICK, IDC_LOGIN_AUTO, &UsrLogin::OnAutoLoginClicked)
    ON_MESSAGE(MSG_LOGIN_RESULT, &UsrLogin::OnLoginResult)
END_MESSAGE_MAP()

UsrLogin::UsrLogin(CLumarisApp& app) : CDialogEx(IDD_USR_LOGIN), m_app(app) {}

UsrLogin::~UsrLogin() = default;

// Needs m_font created and the dialog's controls in existence, so it runs after both in
// OnInitDialog.
void UsrLogin::SetUpControls() {
    // The dialog paints the background, the logo and the texts itself (OnEraseBkgnd).
    m_background.reset(LoadGdiPlusImage(L"skin\\bg_user_login.bmp"));
    if (!m_app.m_logos.loginLogo.IsEmpty()) m_logo.reset(LoadGdiPlusImage(m_app.m_logos.loginLogo));
    // Covers both an unset logo path and a picture that did not load.
    if (!m_logo || !m_logo->m_pBitmap) m_logo.reset(LoadGdiPlusImage(kDefaultLoginLogo));

    m_userEdit.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_LOGIN_USER), &m_font, kUserPlaceholder);
    m_passwordEdit.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_LOGIN_PASSWORD), &m_font, kPasswordPlaceholder);
    // The placeholder reads in clear, whatever is typed or remembered shows as "*".
    m_passwordEdit.SetPasswordMode(true);
    for (plixFlatEdit* edit : {&m_userEdit, &m_passwordEdit}) edit->SetMargins(kEditMarginPx, kEditMarginPx);
    m_savePasswordBox.SubclassDlgItem(IDC_LOGIN_SAVE_PASSWORD, this);
    m_autoLoginBox.SubclassDlgItem(IDC_LOGIN_AUTO, this);
    m_serverCombo.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_LOGIN_SERVER), &m_font, kComboFieldPx);
    m_tenantCombo.SubclassCtrl(::GetDlgItem(m_hWnd, IDC_LOGIN_TENANT), &m_font, kComboFieldPx);

    m_loginButton.SubclassDlgItem(IDC_LOGIN_BUTTON, this);
    m_loginButton.m_transparent = FALSE;
    m_loginButton.m_border = TRUE;
    // The pressed state puts the dark border at the top left and the bright one at the bottom
    // right, the reverse of the normal state, so the button looks pushed in.
    const std::pair<int, COLORREF> loginColours[] = {
        {plixButton::kNormalBk, SkinTheme.clrHoverBk},        {plixButton::kHoverBk, SkinTheme.clrPressedBk},
        {plixButton::kPressedBk, SkinTheme.clrPressedBk},     {plixButton::kNormalText, SkinTheme.clrText},
        {plixButton::kHoverText, SkinTheme.clrText},          {plixButton::kPressedText, SkinTheme.clrText},
        {plixButton::kNormalBorderTL, SkinTheme.clrBorderLight}, {plixButton::kNormalBorderBR, SkinTheme.clrBorderDark},
        {plixButton::kHoverBorderTL, SkinTheme.clrBorderHi},  {plixButton::kHoverBorderBR, SkinTheme.clrBorderLight},
        {plixButton::kPressedBorderTL, SkinTheme.clrBorderDark}, {plixButton::kPressedBorderBR, SkinTheme.clrBorderHi},
    };
    for (const auto& colour : loginColours) m_loginButton.SetColor(colour.first, colour.second);

    m_closeButton.SubclassDlgItem(IDC_LOGIN_CLOSE, this);
    m_closeButton.m_transparent = FALSE;
    // All three states share the band's colour, so only the pictures can change under the mouse.
    m_closeButton.SetColor(plixButton::kNormalBk, kBandColor);
    m_closeButton.SetColor(plixButton::kHoverBk, kBandColor);
    m_closeButton.SetColor(plixButton::kPressedBk, kBandColor);
    m_closeButton.SetImage(LoadGdiPlusImage(L"skin\\close_on.png"), LoadGdiPlusImage(L"skin\\close.png"));

    m_status.m_transparent = TRUE;
    m_status.m_autoSize = FALSE;
    m_status.SubclassDlgItem(IDC_LOGIN_STATUS, this);
}

// Sizes the dialog first, then places the controls and gives them the font, and centres the window
// last.
void UsrLogin::LayOut() {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidthPx, kHeightPx, SWP_NOMOVE | SWP_NOZORDER);
    for (const Placement& p : kLayout) {
        HWND control = ::GetDlgItem(m_hWnd, p.id);
        ::MoveWindow(control, p.x, p.y, p.width, p.height, FALSE);
        ::SendMessageW(control, WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), FALSE);
    }
    // The work area leaves out the taskbar and need not begin at 0, hence the added left and top.
    // In an area of 1920 x 1040 at the origin the dialog lands at (1920 - 460) / 2 = 730 and (1040
    // - 400) / 2 = 320.
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(m_hWnd, nullptr, work.left + (work.right - work.left - kWidthPx) / 2,
                   work.top + (work.bottom - work.top - kHeightPx) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL UsrLogin::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_panelBrush.Reset(::CreateSolidBrush(kPanelColor));
    // Must come before LayOut, which sends this font to every control, and SetUpControls, which
    // passes it to the edits and combos.
    m_font.CreateFontIndirect(&SkinTheme.lfTitle);
    LayOut();
    SetUpControls();

    // Both lists are filled before the remembered login is shown, because that selects entries in
    // them.
    FillTenants();
    FillServers();
    ShowRememberedLogin();
    SetDlgItemText(IDC_LOGIN_VERSION, m_app.m_versionCaption);
    // Only now do the controls hold what StartLogin reads back out of them.
    if (IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED) StartLogin();
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_LOGIN_BUTTON));
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the default
    // control.
    return FALSE;
}

void UsrLogin::FillTenants() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LOGIN_TENANT);
    int count = 0;
    for (const TenantInfo& tenant : m_app.m_tenants) {
        // Nameless tenants are skipped here just as TenantAtIndex skips them, so combo positions
        // and tenants agree: of "A", "" and "B", the last sits at index 1 for both. Change one
        // rule and the other must follow.
        if (tenant.tenantName.empty()) continue;
        // The engine hands texts over in the ANSI code page, like every other reply text.
        CString name(AnsiToWide(tenant.tenantName.c_str()));
        ::SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name.GetString());
        ++count;
    }
    // One line for the list, not one per tenant: a long list wrote thousands.
    WriteRunLog(L"登录：租户列表 %d 项", count);
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// The combo gets the entries of m_servers in the same order, and StartLogin uses the selected
// position as an index into it. Without the INI file both stay empty and StartLogin leaves
// g_apiBaseUrl as it was.
void UsrLogin::FillServers() {
    if (::GetFileAttributesW(kIniPath) == INVALID_FILE_ATTRIBUTES) return;
    m_servers = ReadServerList(kIniPath);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LOGIN_SERVER);
    for (const ServerEntry& server : m_servers)
        ::SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)server.name.GetString());
}

// Runs after the lists are filled. Where nothing usable is remembered, the first tenant stays
// selected and the edits keep their placeholders.
void UsrLogin::ShowRememberedLogin() {
    LastLogin last;
    m_app.m_localDb->LoadLastLogin(last);
    LoginChoices choices = ReadLoginChoices(kIniPath);
    HWND tenants = ::GetDlgItem(m_hWnd, IDC_LOGIN_TENANT);
    if (!last.tenantName.IsEmpty()) {
        // Starting at -1 searches the whole list; the comparison covers the full name but ignores
        // case.
        int found = (int)::SendMessageW(tenants, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)last.tenantName.GetString());
        // A remembered name missing from a filled list is dropped, as it is no longer on offer.
        // Only an empty list takes it as its single entry, so that a login is still possible
        // without the tenant list.
        if (found >= 0) {
            ::SendMessageW(tenants, CB_SETCURSEL, found, 0);
        } else if (::SendMessageW(tenants, CB_GETCOUNT, 0, 0) == 0) {
            ::SendMessageW(tenants, CB_INSERTSTRING, 0, (LPARAM)last.tenantName.GetString());
            ::SendMessageW(tenants, CB_SETCURSEL, 0, 0);
            m_tenantName = last.tenantName;
        }
    }
    // With no tenants loaded, TenantAtIndex finds nothing in StartLogin, so this remembered key is
    // the one that gets sent. When there is a list, the selected tenant supplies the key instead.
    if (!last.tenantKey.IsEmpty() && m_app.m_tenants.empty()) {
        m_tenantText = WideToAnsi(last.tenantKey);
        m_tenantKey = last.tenantKey;
    }
    // An empty edit shows its placeholder; setting an empty text would hide it.
    CString userName = RememberedText(last.userName, kUserPlaceholder);
    CString password = RememberedText(last.password, kPasswordPlaceholder);
    if (!userName.IsEmpty()) SetDlgItemText(IDC_LOGIN_USER, userName);
    if (!password.IsEmpty()) SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    ::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_SERVER, CB_SETCURSEL, choices.serverSel, 0);
    // The box needs a remembered password besides the saved choice, so it is never shown ticked
    // over an empty field.
    CheckDlgButton(IDC_LOGIN_SAVE_PASSWORD,
                   choices.savePassword == 1 && !password.IsEmpty() ? BST_CHECKED : BST_UNCHECKED);
    // A first argument outranks the INI: argument "1" with "AutoLogin" 0 ticks the box, and "0"
    // with 1 clears it. Null stands for no argument.
    int autoLogin = AutoLoginValue(choices.autoLogin,
                                   m_app.m_hasFirstArgument ? m_app.m_firstArgument.GetString() : nullptr);
    CheckDlgButton(IDC_LOGIN_AUTO, autoLogin == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void UsrLogin::SetStatus(const wchar_t* text) {
    SetDlgItemText(IDC_LOGIN_STATUS, text);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_LOGIN_STATUS), nullptr, TRUE);
}

// The base class is not called, because it would close the dialog before any answer has come.
void UsrLogin::OnOK() {
    StartLogin();
}

void UsrLogin::OnCancel() {
    // Also while a login is pending: its result then finds no window and is freed by the
    // engine, or by OnDestroy when it is already queued.
    EndDialog(IDCANCEL);
}

void UsrLogin::OnLoginClicked() {
    StartLogin();
}

void UsrLogin::OnCloseClicked() {
    OnCancel();
}

// Enter on a check box does what a click does.
void UsrLogin::Toggle(int id) {
    CheckDlgButton(id, IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    // Setting the check state by code sends no click, so the handler is called by hand; the null
    // result is why it tests that pointer.
    if (id == IDC_LOGIN_AUTO) OnAutoLoginClicked(nullptr, nullptr);
}

// The box has toggled itself; logging in by itself needs the password kept.
void UsrLogin::OnAutoLoginClicked(NMHDR*, LRESULT* result) {
    // Works one way only: clearing automatic login leaves the save-password box as it is.
    if (IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED) CheckDlgButton(IDC_LOGIN_SAVE_PASSWORD, BST_CHECKED);
    if (result) *result = 0;
}

void UsrLogin::OnTimer(UINT_PTR id) {
    if (id != kAutoLoginTimer) return;
    // A window timer repeats until it is killed, and one tick is to start one login.
    KillTimer(kAutoLoginTimer);
    StartLogin();
}

// Reads everything afresh from the controls, so a retry uses what is shown now. Every exit that
// sends nothing must clear m_busy, or no later attempt would get past the first test.
void UsrLogin::StartLogin() {
    if (m_busy) return;
    m_busy = true;
    SetStatus(L"正在登录中心平台...");
    GetDlgItemText(IDC_LOGIN_USER, m_userName);
    GetDlgItemText(IDC_LOGIN_PASSWORD, m_password);
    // The placeholder may come back as the edit's text, so it counts as empty here as well.
    if (m_userName.IsEmpty() || m_password.IsEmpty() || m_userName == kUserPlaceholder ||
        m_password == kPasswordPlaceholder) {
        SetStatus(L"用户或密码不能为空");
        m_busy = false;
        return;
    }
    // The server chosen now, not the one of an earlier attempt or of the INI file.
    int server = (int)::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_SERVER, CB_GETCURSEL, 0, 0);
    // With no selection the index is -1 and the base address set earlier stays in force.
    if (server >= 0 && server < (int)m_servers.size()) g_apiBaseUrl = WideToAnsi(m_servers[server].address);
    int tenantSel = (int)::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_TENANT, CB_GETCURSEL, 0, 0);
    WriteRunLog("teantSel = %d\n", tenantSel);
    // Null when there is no tenant at that index; the tenant values set by ShowRememberedLogin or
    // an earlier attempt then remain.
    if (const TenantInfo* tenant = TenantAtIndex(m_app.m_tenants, tenantSel)) {
        WriteRunLog("name = %s\n", tenant->tenantKey.c_str());
        m_tenantText = tenant->tenantKey;
        m_tenantName = AnsiToWide(tenant->tenantName.c_str());
        m_tenantKey = AnsiToWide(tenant->tenantKey.c_str());
        WriteRunLog("tenant = %s,%s\n", tenant->tenantName.c_str(), tenant->tenantKey.c_str());
    }
    // Overwritten by each attempt, so after a success it holds the password of that login.
    m_app.m_voicePassword = m_password;
    SendLogin(0);
}

// Works from the members, not the controls, so the forced repeat sends the same user, password and
// tenant even if the fields were edited meanwhile. The caller sets m_busy beforehand.
void UsrLogin::SendLogin(int force) {
    std::string user = WideToAnsi(m_userName);
    std::string password = WideToAnsi(m_password);
    // Comes back as the wParam of MSG_LOGIN_RESULT, where OnLoginResult or OnDestroy takes
    // ownership.
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_LOGIN_RESULT, 0);
    // Here the request was not accepted, so the dialog is opened for another attempt at once
    // instead of waiting for OnLoginResult.
    if (ApiLogin(user, password, force, m_tenantText, receiver) != 1) {
        SetStatus(L"用户名或者密码错误");
        m_busy = false;
    }
}

LRESULT UsrLogin::OnLoginResult(WPARAM wParam, LPARAM) {
    // Owned from here on, so each return below frees the answer.
    std::unique_ptr<Receiver> result(reinterpret_cast<Receiver*>(wParam));
    m_busy = false;
    if (!result->IsSuccess()) {
        std::string subMsg = result->Result().GetSubMsg();
        SetStatus(subMsg.empty() ? CString(L"用户名或者密码错误") : CString(AnsiToWide(subMsg.c_str())));
        // Only sub-code "04" leads to the question, with the platform's own text in it; any other
        // refusal ends with the status line.
        if (result->Result().GetSubCode() == "04" &&
            AskConfirmDlg(L"提示", AnsiToWide(subMsg.c_str())) == IDYES) {
            // Cleared above and not set by SendLogin, so it has to be set again before the forced
            // attempt.
            m_busy = true;
            SetStatus(L"正在登录中心平台...");
            SendLogin(1);
        }
        return 0;
    }
    // Passed by reference: the answer is freed when this handler returns, so nothing may keep a
    // pointer into it.
    CompleteLogin(*result);
    return 0;
}

HBRUSH UsrLogin::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    int id = wnd ? ::GetDlgCtrlID(wnd->GetSafeHwnd()) : 0;
    if (id != IDC_LOGIN_VERSION) return CDialogEx::OnCtlColor(dc, wnd, ctlColor);   // the skinned controls
    ::SetTextColor(dc->GetSafeHdc(), kVersionColor);
    ::SetBkColor(dc->GetSafeHdc(), kPanelColor);
    // The system only borrows this brush, so it has to stay a member that outlives the painting.
    return m_panelBrush.Get();
}

// Paints from back to front: panel colour, background picture, logo, texts. Missing pictures are
// left out and the panel colour shows instead. TRUE tells Windows that no further erasing is
// needed.
BOOL UsrLogin::OnEraseBkgnd(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(hdc, &client, m_panelBrush.Get());
    {
        // The inner block ends the GDI+ object before DrawTexts uses the same device context
        // through GDI, so the two do not overlap.
        Gdiplus::Graphics graphics(hdc);
        if (m_background && m_background->m_pBitmap)
            graphics.DrawImage(m_background->m_pBitmap, 0, 0, (int)m_background->m_width,
                               (int)m_background->m_height);
        if (m_logo && m_logo->m_pBitmap) {
            CRect box = FitPicture(kLoginLogoBox, (int)m_logo->m_width, (int)m_logo->m_height);
            graphics.DrawImage(m_logo->m_pBitmap, box.left, box.top, box.Width(), box.Height());
        }
    }
    DrawTexts(hdc);
    return TRUE;
}

void UsrLogin::DrawTexts(HDC dc) {
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    for (const LoginText& t : kLoginTexts) {
        LOGFONTW lf = SkinTheme.lfTitle;
        // Negative asks for the height of the characters rather than of the whole line cell: 18
        // becomes -18.
        lf.lfHeight = -t.heightPx;
        CFont font;
        if (!font.CreateFontIndirect(&lf)) continue;
        // Declared after font and therefore destroyed before it, since a font must not be deleted
        // while a device context still has it selected.
        CDCSelectGuard select(dc, font.m_hObject);
        ::SetTextColor(dc, t.title ? SkinTheme.clrText : kLabelColor);
        // A copy, because DrawTextW takes a rectangle it may change and the table is constant.
        CRect box = t.box;
        ::DrawTextW(dc, t.text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    ::SetBkMode(dc, oldMode);
}

void UsrLogin::OnDestroy() {
    // A login result already queued would go with the window: free it here.
    MSG msg;
    // Filters on this one message, so other queued messages stay where they are. It has to happen
    // while the window handle is still valid, before the base class call.
    while (::PeekMessageW(&msg, m_hWnd, MSG_LOGIN_RESULT, MSG_LOGIN_RESULT, PM_REMOVE)) {
        std::unique_ptr<Receiver> late(reinterpret_cast<Receiver*>(msg.wParam));
        late->ReleaseAll();
    }
    CDialogEx::OnDestroy();
}

void UsrLogin::OnLButtonDown(UINT, CPoint) {
    // The dialog has no caption: dragging anywhere on it moves it.
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

// Sees keys before the dialog manager does, so Tab follows NextLoginFocus instead of the
// template's order.
BOOL UsrLogin::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        HWND focus = ::GetFocus();
        // Focus outside the dialog's direct children counts as 0, from which NextLoginFocus goes
        // to the user name.
        int id = focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
        // A negative key state means that Shift is held down.
        HWND next = ::GetDlgItem(m_hWnd, NextLoginFocus(id, ::GetKeyState(VK_SHIFT) < 0));
        ::SetFocus(next);
        WCHAR className[16] = {};
        ::GetClassNameW(next, className, (int)std::size(className));
        // Subclassing keeps the window class name, so both skinned edits match and have their text
        // selected, ready to be typed over.
        if (::lstrcmpiW(className, L"Edit") == 0) ::SendMessageW(next, EM_SETSEL, 0, -1);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Without this, Enter on a check box would reach OnOK and start a login; on other controls
        // it still does.
        int id = ::GetDlgCtrlID(::GetFocus());
        if (id == IDC_LOGIN_SAVE_PASSWORD || id == IDC_LOGIN_AUTO) {
            Toggle(id);
            return TRUE;
        }
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}
