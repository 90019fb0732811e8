/*
 * Shows the exit question as a dark skinned dialog and leaves the answer in m_result, which the
 * frame reads after DoModal. The caller sets m_caption before DoModal, because OnInitDialog copies
 * it into the label once. OK and Cancel run the host's keepScene hook, if the box is ticked,
 * before ending the dialog; the close button skips it. The brush and font are members because the
 * window keeps using them while it is open.
 */
#include "shell/CMainDlgOpt.h"

#include "resources/frame_res.h"
#include "shell/MainFrameHost.h"
#include "shell/PlayerSyncDraw.h"
#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(CMainDlgOpt, CDialogEx)

BEGIN_MESSAGE_MAP(CMainDlgOpt, CDialogEx)
    ON_BN_CLICKED(IDC_EXIT_CLOSE, &CMainDlgOpt::OnCloseButton)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// COLORREF is 0x00BBGGRR, so this is red 39, green 38, blue 40.
constexpr COLORREF kExitBackground = 0x282627;
}  // namespace

CMainDlgOpt::CMainDlgOpt(CWnd* parent) : CDialogEx(IDD_MAIN_EXIT, parent) {
    m_background.CreateSolidBrush(kExitBackground);
    m_font.CreateFontIndirect(&SkinTheme.lfNormal);
}

void CMainDlgOpt::StyleButton(plixButton& button) {
    button.m_transparent = FALSE;
    button.SetColor(plixButton::kNormalBk, SkinTheme.clrBorderDark);
    button.SetColor(plixButton::kHoverBk, SkinTheme.clrHoverBk);
    button.SetColor(plixButton::kPressedBk, SkinTheme.clrPressedBk);
    button.SetColor(plixButton::kNormalText, SkinTheme.clrText);
    button.SetColor(plixButton::kHoverText, SkinTheme.clrText);
    button.SetColor(plixButton::kPressedText, SkinTheme.clrText);
}

BOOL CMainDlgOpt::OnInitDialog() {
    CDialogEx::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_ok.SubclassDlgItem(IDOK, this);
    StyleButton(m_ok);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    StyleButton(m_cancel);
    m_keepScene.SubclassDlgItem(IDC_EXIT_KEEP_SCENE, this);
    m_close.SubclassDlgItem(IDC_EXIT_CLOSE, this);
    m_close.SetImage(LoadGdiPlusImage(L"skin\\close_on.png"), LoadGdiPlusImage(L"skin\\close.png"));
    m_close.SetTooltipText(L"关闭");
    m_captionText.SubclassDlgItem(IDC_EXIT_CAPTION, this);
    m_captionText.SetFont(&m_font);
    m_captionText.SetWindowText(m_caption);
    SyncPlayerDraw(0);
    return TRUE;
}

void CMainDlgOpt::KeepSceneWhenTicked() {
    const MainFrameHost& host = TheMainFrameHost();
    if (m_keepScene.m_hWnd && m_keepScene.IsChecked() && host.keepScene) host.keepScene();
}

void CMainDlgOpt::OnOK() {
    KeepSceneWhenTicked();
    m_result = 1;
    EndDialog(1);
}

// Escape arrives here too, as IDCANCEL, so it also keeps a ticked scene.
void CMainDlgOpt::OnCancel() {
    KeepSceneWhenTicked();
    m_result = 0;
    EndDialog(0);
}

void CMainDlgOpt::OnCloseButton() {
    m_result = -1;
    EndDialog(-1);
}

BOOL CMainDlgOpt::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_background);
    return TRUE;
}

HBRUSH CMainDlgOpt::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog still owns the returned brush; Windows only paints with it.
    if (ctlColor == CTLCOLOR_DLG) return m_background;
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(SkinTheme.clrText);
        return m_background;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

// A press on the bare dialog is replayed as one on a caption, so Windows drags the window. Capture
// is released first so that the move loop can take the mouse, and the non-client message needs
// screen coordinates.
void CMainDlgOpt::OnLButtonDown(UINT flags, CPoint point) {
    CDialogEx::OnLButtonDown(flags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    ::ReleaseCapture();
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}
