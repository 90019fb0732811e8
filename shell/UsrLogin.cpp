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
#include "widgets/GdiPlusBitmap.h"
#include "widgets/SkinTheme.h"

const wchar_t kUserPlaceholder[] = L"请输入用户名";
const wchar_t kPasswordPlaceholder[] = L"请输入密码";

namespace {

constexpr UINT_PTR kAutoLoginTimer = 5001;
constexpr COLORREF kPanelColor = 0x282627;   // dialog and combo background
constexpr COLORREF kFieldColor = RGB(0x3A, 0x3E, 0x46);
constexpr COLORREF kStatusColor = RGB(0xF2, 0xA3, 0x2B);
constexpr COLORREF kVersionColor = RGB(0x8C, 0x93, 0x9E);
constexpr COLORREF kBandColor = RGB(24, 44, 72);      // the brand band behind the close button

// Where each control sits over the login background (pixels; the background is 460 x 400).
struct Placement {
    int id, x, y, width, height;
};
const Placement kLayout[] = {
    {IDC_LOGIN_SERVER, 150, 120, 250, 200},   {IDC_LOGIN_TENANT, 150, 162, 250, 200},
    {IDC_LOGIN_USER, 160, 214, 232, 20},      {IDC_LOGIN_PASSWORD, 160, 258, 232, 20},
    {IDC_LOGIN_SAVE_PASSWORD, 150, 296, 100, 20}, {IDC_LOGIN_AUTO, 300, 296, 100, 20},
    {IDC_LOGIN_BUTTON, 150, 326, 250, 36},    {IDC_LOGIN_CLOSE, 428, 8, 24, 24},
    {IDC_LOGIN_STATUS, 150, 368, 300, 20},    {IDC_LOGIN_VERSION, 12, 376, 130, 18},
};
constexpr int kWidthPx = 460;
constexpr int kHeightPx = 400;
constexpr int kComboItemPx = 28;

HBITMAP LoadPng(const wchar_t* path, COLORREF background) {
    std::unique_ptr<CGdiPlusBitmapResource> image(LoadGdiPlusImage(path));
    HBITMAP bitmap = nullptr;
    if (!image || !image->m_pBitmap) return nullptr;
    Gdiplus::ARGB under = 0xFF000000u | (GetRValue(background) << 16) | (GetGValue(background) << 8) |
                          GetBValue(background);
    if (image->m_pBitmap->GetHBITMAP(under, &bitmap) != Gdiplus::Ok) return nullptr;
    return bitmap;
}

void Blit(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

}  // namespace

BEGIN_MESSAGE_MAP(UsrLogin, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_LOGIN_BUTTON, &UsrLogin::OnLoginClicked)
    ON_BN_CLICKED(IDC_LOGIN_CLOSE, &UsrLogin::OnCloseClicked)
    ON_BN_CLICKED(IDC_LOGIN_SAVE_PASSWORD, &UsrLogin::OnSavePasswordClicked)
    ON_BN_CLICKED(IDC_LOGIN_AUTO, &UsrLogin::OnAutoLoginClicked)
    ON_EN_SETFOCUS(IDC_LOGIN_PASSWORD, &UsrLogin::OnPasswordFocus)
    ON_MESSAGE(MSG_LOGIN_RESULT, &UsrLogin::OnLoginResult)
END_MESSAGE_MAP()

UsrLogin::UsrLogin(CLumarisApp& app) : CDialogEx(IDD_USR_LOGIN), m_app(app) {}

UsrLogin::~UsrLogin() {
    for (HGDIOBJ object : {(HGDIOBJ)m_background, (HGDIOBJ)m_closeImage, (HGDIOBJ)m_closeHotImage,
                           (HGDIOBJ)m_panelBrush, (HGDIOBJ)m_fieldBrush, (HGDIOBJ)m_font})
        if (object) ::DeleteObject(object);
}

void UsrLogin::LayOut() {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidthPx, kHeightPx, SWP_NOMOVE | SWP_NOZORDER);
    for (const Placement& p : kLayout) {
        HWND control = ::GetDlgItem(m_hWnd, p.id);
        ::MoveWindow(control, p.x, p.y, p.width, p.height, FALSE);
        ::SendMessageW(control, WM_SETFONT, (WPARAM)m_font, FALSE);
    }
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_LOGIN_LOGO), SW_HIDE);   // the background is painted
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(m_hWnd, nullptr, work.left + (work.right - work.left - kWidthPx) / 2,
                   work.top + (work.bottom - work.top - kHeightPx) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL UsrLogin::OnInitDialog() {
    CDialogEx::OnInitDialog();
    m_panelBrush = ::CreateSolidBrush(kPanelColor);
    m_fieldBrush = ::CreateSolidBrush(kFieldColor);
    LOGFONTW title = SkinTheme.lfTitle;
    m_font = ::CreateFontIndirectW(&title);
    CString background = m_app.m_logos.loginLogo;
    if (!background.IsEmpty()) m_background = LoadPng(background, kPanelColor);
    if (!m_background) m_background = LoadPng(L"skin\\bg_user_login.bmp", kPanelColor);
    m_closeImage = LoadPng(L"skin\\close.png", kBandColor);
    m_closeHotImage = LoadPng(L"skin\\close_on.png", kBandColor);
    LayOut();

    FillTenants();
    FillServers();
    ShowRememberedLogin();
    SetDlgItemText(IDC_LOGIN_VERSION, m_app.m_versionCaption);
    if (IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED) StartLogin();
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_LOGIN_BUTTON));
    return FALSE;
}

void UsrLogin::FillTenants() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LOGIN_TENANT);
    int index = 0;
    for (const TenantInfo& tenant : m_app.m_tenants) {
        if (tenant.tenantName.empty()) continue;
        // The engine hands texts over in the ANSI code page, like every other reply text.
        CString name(AnsiToWide(tenant.tenantName.c_str()));
        ::SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name.GetString());
        WriteRunLog("i = %d %s\n", ++index, tenant.tenantName.c_str());
    }
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

void UsrLogin::FillServers() {
    if (::GetFileAttributesW(kIniPath) == INVALID_FILE_ATTRIBUTES) return;
    m_servers = ReadServerList(kIniPath);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LOGIN_SERVER);
    for (const ServerEntry& server : m_servers)
        ::SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)server.name.GetString());
}

void UsrLogin::ShowRememberedLogin() {
    LastLogin last;
    m_app.m_localDb->LoadLastLogin(last);
    LoginChoices choices = ReadLoginChoices(kIniPath);
    HWND tenants = ::GetDlgItem(m_hWnd, IDC_LOGIN_TENANT);
    if (!last.tenantName.IsEmpty()) {
        int found = (int)::SendMessageW(tenants, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)last.tenantName.GetString());
        if (found >= 0) {
            ::SendMessageW(tenants, CB_SETCURSEL, found, 0);
        } else if (::SendMessageW(tenants, CB_GETCOUNT, 0, 0) == 0) {
            ::SendMessageW(tenants, CB_INSERTSTRING, 0, (LPARAM)last.tenantName.GetString());
            ::SendMessageW(tenants, CB_SETCURSEL, 0, 0);
            m_tenantName = last.tenantName;
        }
    }
    if (!last.tenantKey.IsEmpty() && m_app.m_tenants.empty()) {
        m_tenantText = WideToAnsi(last.tenantKey);
        m_tenantKey = last.tenantKey;
    }
    if (last.userName.IsEmpty()) last.userName = kUserPlaceholder;
    if (last.password.IsEmpty()) last.password = kPasswordPlaceholder;
    SetDlgItemText(IDC_LOGIN_USER, last.userName);
    SetDlgItemText(IDC_LOGIN_PASSWORD, last.password);
    ::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_SERVER, CB_SETCURSEL, choices.serverSel, 0);
    if (choices.savePassword == 1 && last.password != kPasswordPlaceholder) {
        CheckDlgButton(IDC_LOGIN_SAVE_PASSWORD, BST_CHECKED);
        ::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_PASSWORD, EM_SETPASSWORDCHAR, L'*', 0);
    } else {
        CheckDlgButton(IDC_LOGIN_SAVE_PASSWORD, BST_UNCHECKED);
        ::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_PASSWORD, EM_SETPASSWORDCHAR, 0, 0);
    }
    int autoLogin = AutoLoginValue(choices.autoLogin,
                                   m_app.m_hasFirstArgument ? m_app.m_firstArgument.GetString() : nullptr);
    CheckDlgButton(IDC_LOGIN_AUTO, autoLogin == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void UsrLogin::SetStatus(const wchar_t* text) {
    SetDlgItemText(IDC_LOGIN_STATUS, text);
    ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_LOGIN_STATUS), nullptr, TRUE);
}

void UsrLogin::OnOK() {
    StartLogin();
}

void UsrLogin::OnCancel() {
    if (m_busy) return;   // the login's reply still has to come back to this window
    EndDialog(IDCANCEL);
}

void UsrLogin::OnLoginClicked() {
    StartLogin();
}

void UsrLogin::OnCloseClicked() {
    OnCancel();
}

// The boxes toggle here rather than by themselves, so a click, Enter and a posted command
// all do the same.
void UsrLogin::Toggle(int id) {
    CheckDlgButton(id, IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

void UsrLogin::OnSavePasswordClicked() {
    Toggle(IDC_LOGIN_SAVE_PASSWORD);
}

void UsrLogin::OnAutoLoginClicked() {
    Toggle(IDC_LOGIN_AUTO);
    if (IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED) CheckDlgButton(IDC_LOGIN_SAVE_PASSWORD, BST_CHECKED);
}

void UsrLogin::OnPasswordFocus() {
    HWND edit = ::GetDlgItem(m_hWnd, IDC_LOGIN_PASSWORD);
    if (!(::GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD)) {
        ::SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
        ::InvalidateRect(edit, nullptr, TRUE);
    }
}

void UsrLogin::OnTimer(UINT_PTR id) {
    if (id != kAutoLoginTimer) return;
    KillTimer(kAutoLoginTimer);
    StartLogin();
}

void UsrLogin::StartLogin() {
    if (m_busy) return;
    m_busy = true;
    SetStatus(L"正在登录中心平台...");
    GetDlgItemText(IDC_LOGIN_USER, m_userName);
    GetDlgItemText(IDC_LOGIN_PASSWORD, m_password);
    if (m_userName.IsEmpty() || m_password.IsEmpty() || m_userName == kUserPlaceholder ||
        m_password == kPasswordPlaceholder) {
        SetStatus(L"用户或密码不能为空");
        m_busy = false;
        return;
    }
    // The server chosen now, not the one of an earlier attempt or of the INI file.
    int server = (int)::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_SERVER, CB_GETCURSEL, 0, 0);
    if (server >= 0 && server < (int)m_servers.size()) g_apiBaseUrl = WideToAnsi(m_servers[server].address);
    int tenantSel = (int)::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_TENANT, CB_GETCURSEL, 0, 0);
    WriteRunLog("teantSel = %d\n", tenantSel);
    if (const TenantInfo* tenant = TenantAtIndex(m_app.m_tenants, tenantSel)) {
        WriteRunLog("name = %s\n", tenant->tenantKey.c_str());
        m_tenantText = tenant->tenantKey;
        m_tenantName = AnsiToWide(tenant->tenantName.c_str());
        m_tenantKey = AnsiToWide(tenant->tenantKey.c_str());
        WriteRunLog("tenant = %s,%s\n", tenant->tenantName.c_str(), tenant->tenantKey.c_str());
    }
    m_app.m_voicePassword = m_password;
    SendLogin(0);
}

void UsrLogin::SendLogin(int force) {
    std::string user = WideToAnsi(m_userName);
    std::string password = WideToAnsi(m_password);
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_LOGIN_RESULT, 0);
    if (ApiLogin(user, password, force, m_tenantText, receiver) != 1) {
        SetStatus(L"用户名或者密码错误");
        m_busy = false;
    }
}

LRESULT UsrLogin::OnLoginResult(WPARAM wParam, LPARAM) {
    std::unique_ptr<Receiver> result(reinterpret_cast<Receiver*>(wParam));
    m_busy = false;
    if (!result->IsSuccess()) {
        std::string subMsg = result->Result().GetSubMsg();
        SetStatus(subMsg.empty() ? CString(L"用户名或者密码错误") : CString(AnsiToWide(subMsg.c_str())));
        if (result->Result().GetSubCode() == "04" &&
            ::MessageBoxW(m_hWnd, AnsiToWide(subMsg.c_str()), L"提示", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            m_busy = true;
            SetStatus(L"正在登录中心平台...");
            SendLogin(1);
        }
        return 0;
    }
    CompleteLogin(*result);
    return 0;
}

HBRUSH UsrLogin::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HDC hdc = dc->GetSafeHdc();
    int id = wnd ? ::GetDlgCtrlID(wnd->GetSafeHwnd()) : 0;
    if (ctlColor == CTLCOLOR_EDIT || id == IDC_LOGIN_USER || id == IDC_LOGIN_PASSWORD) {
        ::SetTextColor(hdc, SkinTheme.clrText);
        ::SetBkColor(hdc, kFieldColor);
        return m_fieldBrush;
    }
    COLORREF text = SkinTheme.clrText;
    if (id == IDC_LOGIN_STATUS) text = kStatusColor;
    if (id == IDC_LOGIN_VERSION) text = kVersionColor;
    ::SetTextColor(hdc, text);
    ::SetBkColor(hdc, kPanelColor);
    return m_panelBrush;
}

BOOL UsrLogin::OnEraseBkgnd(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(hdc, &client, m_panelBrush);
    if (m_background) Blit(hdc, m_background, 0, 0, kWidthPx, kHeightPx);
    return TRUE;
}

void UsrLogin::OnLButtonDown(UINT, CPoint) {
    // The dialog has no caption: dragging anywhere on it moves it.
    ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void UsrLogin::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_COMBOBOX) mis->itemHeight = kComboItemPx;
    (void)id;
}

void UsrLogin::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType == ODT_COMBOBOX) DrawComboItem(dis);
    else if (id == IDC_LOGIN_BUTTON) DrawLoginButton(dis);
    else if (id == IDC_LOGIN_CLOSE) DrawCloseButton(dis);
}

void UsrLogin::DrawComboItem(LPDRAWITEMSTRUCT dis) {
    bool selected = (dis->itemState & ODS_SELECTED) != 0 && !(dis->itemState & ODS_COMBOBOXEDIT);
    HBRUSH fill = ::CreateSolidBrush(selected ? SkinTheme.clrHoverBk : kFieldColor);
    ::FillRect(dis->hDC, &dis->rcItem, fill);
    ::DeleteObject(fill);
    if (dis->itemID == (UINT)-1) return;
    WCHAR text[256] = {};
    int length = (int)::SendMessageW(dis->hwndItem, CB_GETLBTEXTLEN, dis->itemID, 0);
    if (length > 0 && length < (int)std::size(text))
        ::SendMessageW(dis->hwndItem, CB_GETLBTEXT, dis->itemID, (LPARAM)text);
    RECT r = dis->rcItem;
    r.left += 8;
    ::SetBkMode(dis->hDC, TRANSPARENT);
    ::SetTextColor(dis->hDC, SkinTheme.clrText);
    HGDIOBJ old = ::SelectObject(dis->hDC, m_font);
    ::DrawTextW(dis->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SelectObject(dis->hDC, old);
}

void UsrLogin::DrawLoginButton(LPDRAWITEMSTRUCT dis) {
    RECT r = dis->rcItem;
    bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    HBRUSH fill = ::CreateSolidBrush(pressed ? SkinTheme.clrPressedBk : SkinTheme.clrHoverBk);
    ::FillRect(dis->hDC, &r, fill);
    ::DeleteObject(fill);
    HBRUSH edge = ::CreateSolidBrush(pressed ? SkinTheme.clrBorderDark : SkinTheme.clrBorderHi);
    ::FrameRect(dis->hDC, &r, edge);
    ::DeleteObject(edge);
    WCHAR text[32] = {};
    ::GetWindowTextW(dis->hwndItem, text, (int)std::size(text));
    ::SetBkMode(dis->hDC, TRANSPARENT);
    ::SetTextColor(dis->hDC, SkinTheme.clrText);
    HGDIOBJ old = ::SelectObject(dis->hDC, m_font);
    ::DrawTextW(dis->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SelectObject(dis->hDC, old);
}

void UsrLogin::DrawCloseButton(LPDRAWITEMSTRUCT dis) {
    RECT r = dis->rcItem;
    HBRUSH band = ::CreateSolidBrush(kBandColor);
    ::FillRect(dis->hDC, &r, band);
    ::DeleteObject(band);
    HBITMAP image = (dis->itemState & ODS_SELECTED) && m_closeHotImage ? m_closeHotImage : m_closeImage;
    if (image) Blit(dis->hDC, image, 0, 0, r.right - r.left, r.bottom - r.top);
}

BOOL UsrLogin::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        int id = ::GetDlgCtrlID(::GetFocus());
        if (id == IDC_LOGIN_SAVE_PASSWORD || id == IDC_LOGIN_AUTO) {
            if (id == IDC_LOGIN_AUTO) OnAutoLoginClicked();
            else OnSavePasswordClicked();
            return TRUE;
        }
    }
    return CDialogEx::PreTranslateMessage(pMsg);
}
