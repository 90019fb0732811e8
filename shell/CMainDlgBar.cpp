/*
 * Runs a bar of module buttons, logo, user entry, version text and caret strip from one table that
 * ties each control to its module and position. A click, or a press posted by position, arrives in
 * OnCommand, goes to the parent frame as MSG_OPEN_MODULE, and moves the selection only when the
 * frame reports 0. OnInitDialog attaches the controls before Layout measures them, and OnSize
 * calls Layout again. Selection and layout share the selected label, so the caret follows its
 * button when the bar is resized.
 */
#include "shell/CMainDlgBar.h"

#include <iterator>
#include <vector>
#include <memory>

#include "resources/frame_res.h"
#include "shell/BarLayout.h"
#include "shell/MainFrameHost.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixMenu.h"
#include "platform/Handles.h"

namespace {

// One row per button; the row's index is also its index in m_buttons and m_granted. Position is
// normally the module id less one, as in the report row with module 12 and position 11.
struct BarButton {
    UINT controlId;
    const WCHAR* text;   // null: the template's
    int moduleId;
    int position;        // SelectPosition's; -1 for none
};

// In layout order, left to right; the TV wall's button is not laid out (Ctrl+D opens it).
const BarButton kBarButtons[] = {
    {IDC_BAR_VIDEO, L"视频浏览(S)", 1, 0},
    {IDC_BAR_PLAYBACK, L"录像回放(L)", 2, 1},
    {IDC_BAR_ALARM, L"告警管理(J)", 3, 2},
    {IDC_BAR_LOGS, L"日志管理(R)", 4, 3},
    {IDC_BAR_MAP, L"电子地图(T)", 5, 4},
    {IDC_BAR_MEDIA, L"媒体管理(K)", 6, 5},
    {IDC_BAR_BUSINESS, L"业务管理(Y)", 7, -1},
    {IDC_BAR_REPORT, L"督导报告(G)", 12, 11},
    {IDC_BAR_TVWALL, nullptr, 9, 8},
};
// m_buttons and m_granted are declared with nine entries and indexed by table row, so a new row
// needs both arrays enlarged as well.
static_assert(std::size(kBarButtons) == 9, "one label per bar button");

constexpr int kButtonTop = 10;
constexpr int kFirstButtonGap = 60;
constexpr int kPointerHeight = 4;
constexpr int kLabelPadPx = 4;       // what a label adds around its text

// Null for an id that is no bar button; OnCommand relies on that to pass on to its menu and
// user-entry cases.
const BarButton* ButtonByControl(UINT id) {
    for (const BarButton& b : kBarButtons)
        if (b.controlId == id) return &b;
    return nullptr;
}

// A button the bar shows (its own flag: the bar itself may not be visible yet).
bool Shown(CWnd& button) { return (button.GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

// ---- BarItemPointer ----

BEGIN_MESSAGE_MAP(BarItemPointer, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void BarItemPointer::InvalidateRange() {
    CRect client;
    GetClientRect(&client);
    // The 6 pixel margin covers the caret's 4 pixels either side of the middle plus the 2 pixel
    // pen, even for a very narrow button.
    if (HasRange()) {
        CRect r(m_left - 6, client.top, m_right + 6, client.bottom);
        InvalidateRect(&r, FALSE);
    } else {
        Invalidate(FALSE);
    }
}

void BarItemPointer::MoveTo(const CRect& screenRect) {
    if (!m_hWnd) return;
    // The old range is invalidated before the members change and the new one after; without the
    // first call the previous caret would stay on screen.
    InvalidateRange();
    if (screenRect.IsRectEmpty()) {
        m_left = m_right = 0;
        Invalidate(FALSE);
    } else {
        CRect r = screenRect;
        ScreenToClient(&r);
        m_left = r.left;
        m_right = r.right;
    }
    InvalidateRange();
    UpdateWindow();
}

void BarItemPointer::OnPaint() {
    // The erase handler paints nothing, so the background is filled here before the line is drawn.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, m_background);
    CPen pen(PS_SOLID, 2, SkinTheme.clrHoverText);
    CPen* old = dc.SelectObject(&pen);
    int bottom = client.bottom - 1;
    if (!HasRange()) {
        dc.MoveTo(client.left, bottom);
        dc.LineTo(client.right, bottom);
    } else {
        // For a button from 100 to 180 the middle is 140: the line runs to 136, rises to the top
        // of the strip at 140, and comes down again at 144.
        int x = (m_left + m_right) / 2;
        dc.MoveTo(client.left, bottom);
        dc.LineTo(x - 4, bottom);
        dc.LineTo(x, client.top);
        dc.LineTo(x + 4, bottom);
        dc.LineTo(client.right, bottom);
    }
    // The pen must be out of the device context before its destructor runs, since GDI does not
    // delete a selected object.
    dc.SelectObject(old);
}

// ---- BarLabel ----

BarLabel::BarLabel() {
    // Painted on the bar's own pattern: a label that copied the bar's pixels would keep
    // stale ones after the layout moved it.
    m_brush.DeleteObject();
    m_brush.CreatePatternBrush(SkinTheme.hbmToolBg);
}

void BarLabel::SetSelected(bool selected) {
    m_selected = selected;
    m_normalTextColor = selected ? SkinTheme.clrHoverText : SkinTheme.clrText;
    m_textColor = m_normalTextColor;
    m_keepColor = selected;
    if (m_hWnd) Invalidate();
}

// Measures in the label's own, possibly scaled, font. Without a window the answer is 0, so widths
// mean something only after subclassing.
int BarLabel::WidthFor(const CString& text) {
    if (!m_hWnd) return 0;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    int width = dc.GetTextExtent(text).cx + kLabelPadPx;
    dc.SelectObject(old);
    return width;
}

void BarLabel::ScaleFont(int percent) {
    LOGFONTW lf = SkinTheme.lfTitle;
    // Starts from the theme's height, not the current one, so repeated calls do not shrink the
    // text further. Multiplying before dividing keeps the integer result: a height of -20 at 85
    // percent gives -17.
    lf.lfHeight = lf.lfHeight * percent / 100;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (m_hWnd) Invalidate();
}

// ---- CMainDlgBar ----

IMPLEMENT_DYNAMIC(CMainDlgBar, CDialog)

BEGIN_MESSAGE_MAP(CMainDlgBar, CDialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMainDlgBar::CMainDlgBar() : CDialog(IDD_MAIN_BAR, nullptr) {
    // The brush is made at construction, so the theme's bitmap has to be loaded before the bar
    // object exists, not merely before Create.
    m_brush.CreatePatternBrush(SkinTheme.hbmToolBg);
}

BOOL CMainDlgBar::Create(CWnd* frame) {
    if (!CDialog::Create(IDD_MAIN_BAR, frame)) return FALSE;
    CRect r;
    GetWindowRect(&r);
    m_height = r.Height();
    return TRUE;
}

BOOL CMainDlgBar::OnInitDialog() {
    CDialog::OnInitDialog();
    const MainFrameHost& host = TheMainFrameHost();

    m_version.SubclassDlgItem(IDC_BAR_VERSION, this);
    m_version.ScaleFont(85);
    m_version.SetLabelText(host.versionCaption);

    m_logo.SubclassDlgItem(IDC_BAR_LOGO, this);
    m_logo.m_transparent = FALSE;
    COLORREF bar = PatternColour(SkinTheme.hbmToolBg);
    for (int slot : {plixButton::kNormalBk, plixButton::kHoverBk, plixButton::kPressedBk}) m_logo.SetColor(slot, bar);
    // An empty path and an image that fails to load both end at the default logo; a holder without
    // a bitmap is deleted before the pointer is reused.
    CGdiPlusBitmapResource* logo = host.leftTopLogo.IsEmpty() ? nullptr : LoadGdiPlusImage(host.leftTopLogo);
    if (!logo || !logo->m_pBitmap) {
        delete logo;
        logo = LoadGdiPlusImage(L"skin\\logo_default.png");
    }
    if (logo && logo->m_pBitmap) {
        CRect r;
        m_logo.GetWindowRect(&r);
        ScreenToClient(&r);
        int w = (int)logo->m_width, h = (int)logo->m_height;
        CRect client;
        GetClientRect(&client);
        int room = client.Height() - kPointerHeight - 2 * r.top;
        // Only a logo that is too tall is scaled, never a small one. With a client height of 60
        // and a top of 5 the room is 60 - 4 - 10 = 46, so a 200 by 92 image becomes 100 by 46. The
        // width is computed first because it needs the old height.
        if (h > room && room > 0) {
            w = w * room / h;
            h = room;
        }
        m_logo.SetWindowPos(nullptr, r.left, (client.Height() - kPointerHeight - h) / 2, w, h,
                            SWP_NOZORDER | SWP_NOACTIVATE);
        m_logo.SetImage(logo, nullptr);
    } else {
        delete logo;
    }

    m_userName = host.userName;
    m_user.SubclassDlgItem(IDC_BAR_USER, this);
    m_user.ScaleFont(85);
    m_user.SetLabelText(UserEntry(m_userName));
    m_user.SetLabelCursor(SkinTheme.hCursorHand);
    // The bar may show the name cut short: the whole of it is one hover away.
    m_user.SetTooltipText(UserEntry(m_userName));

    for (size_t i = 0; i < std::size(kBarButtons); ++i) {
        const BarButton& b = kBarButtons[i];
        BarLabel& label = m_buttons[i];
        label.SubclassDlgItem(b.controlId, this);
        label.SetLabelCursor(SkinTheme.hCursorHand);
        if (b.text) label.SetLabelText(b.text);
        m_byModule[b.moduleId] = &label;
        // Video and playback are granted to everyone and the report button by the host's flag; the
        // other rows stay hidden, and Layout skips them too.
        m_granted[i] = b.controlId == IDC_BAR_VIDEO || b.controlId == IDC_BAR_PLAYBACK ||
                       (b.controlId == IDC_BAR_REPORT && host.reportAllowed);
        label.ShowWindow(m_granted[i] ? SW_SHOW : SW_HIDE);
    }

    m_pointer.SubclassDlgItem(IDC_BAR_POINTER, this);
    CRect client;
    GetClientRect(&client);
    m_pointer.SetWindowPos(nullptr, 0, client.bottom - 6, client.Width(), 6, SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes last, because it reads the logo's final right edge, the button widths and the grant
    // flags set above.
    Layout(client.Width(), client.Height());
    return TRUE;
}

BarLabel* CMainDlgBar::ButtonOf(int moduleId) {
    return moduleId >= 0 && moduleId < kModuleCount ? m_byModule[moduleId] : nullptr;
}

int CMainDlgBar::SelectedModule() const {
    // The test for a selection matters: modules without a button have null entries, so a null
    // selection would otherwise match the first of them.
    for (int id = 0; id < kModuleCount; ++id)
        if (m_selected && m_byModule[id] == m_selected) return id;
    return -1;
}

void CMainDlgBar::SelectButton(int moduleId) {
    BarLabel* label = ButtonOf(moduleId);
    if (!label || label == m_selected) return;
    if (m_selected) m_selected->SetSelected(false);
    m_selected = label;
    label->SetSelected(true);
    // The rectangle starts empty and is filled only for a shown button, so selecting a hidden one
    // still records it but leaves a straight line.
    CRect r;
    if (Shown(*label)) label->GetWindowRect(&r);
    m_pointer.MoveTo(r);   // a hidden button has no place to point at
}

void CMainDlgBar::ClearSelection() {
    if (m_selected) m_selected->SetSelected(false);
    m_selected = nullptr;
    m_pointer.MoveTo(CRect());
}

void CMainDlgBar::SelectPosition(int position) {
    // Business has position -1, so position 6 finds no row; the check for 0 or more keeps a
    // caller's -1 from pressing that button.
    for (const BarButton& b : kBarButtons)
        if (b.position >= 0 && b.position == position) {
            PostMessage(WM_COMMAND, MAKEWPARAM(b.controlId, BN_CLICKED), 0);
            return;
        }
}

void CMainDlgBar::OpenFromButton(int controlId) {
    const BarButton* b = ButtonByControl(controlId);
    CWnd* frame = GetParent();
    if (!b || !frame) return;
    // Starts as a failure, so a frame that does not answer counts as not opened. The pointer to
    // this local is valid because SendMessage returns only after the message is handled.
    int result = -1;
    frame->SendMessage(MSG_OPEN_MODULE, (WPARAM)b->moduleId, (LPARAM)&result);
    if (result == 0) SelectButton(b->moduleId);
}

void CMainDlgBar::ShowUserMenu() {
    CMenu menu;
    if (!menu.LoadMenu(IDR_MAIN_MENU)) return;
    CMenu* options = nullptr;
    // The submenu is found by its item text, not its index, so reordering the menu resource does
    // no harm. It belongs to the loaded menu, which therefore has to outlive the tracking below.
    for (int i = 0; i < menu.GetMenuItemCount() && !options; ++i) {
        CString name;
        menu.GetMenuString(i, name, MF_BYPOSITION);
        if (name == L"user_option") options = menu.GetSubMenu(i);
    }
    if (!options) return;
    plixMenu skin;
    skin.TrackMenu(options, this);
}

BOOL CMainDlgBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (ButtonByControl(id)) {
        OpenFromButton(id);
        return TRUE;
    }
    switch (id) {
    case IDC_BAR_USER:
        ShowUserMenu();
        return TRUE;
    case ID_USER_SETTINGS:
        if (TheMainFrameHost().openSettings) TheMainFrameHost().openSettings(this);
        return TRUE;
    case ID_USER_PASSWORD:
        if (TheMainFrameHost().changePassword) TheMainFrameHost().changePassword(this);
        return TRUE;
    case ID_USER_LOGOFF:
        // The frame logs off: it is the window that goes, with this bar in it.
        if (CWnd* frame = GetParent()) frame->PostMessage(WM_COMMAND, ID_USER_LOGOFF, 0);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CMainDlgBar::PreTranslateMessage(MSG*) {
    // The bar is no dialog to the keyboard: Enter, Esc and Tab belong to the module panels.
    return FALSE;
}

void CMainDlgBar::Layout(int cx, int cy) {
    // WM_SIZE can arrive before the controls are attached, and a zero size leaves nothing to
    // arrange.
    if (!m_logo.m_hWnd || !m_user.m_hWnd || cx == 0 || cy == 0) return;
    CRect logo;
    m_logo.GetWindowRect(&logo);
    ScreenToClient(&logo);
    BarLayoutInput in;
    in.barWidthPx = cx;
    in.buttonsLeftPx = logo.right + kFirstButtonGap;
    // Holds the granted buttons in table order, index for index with the widths passed in and the
    // left edges that come back. It goes by grant, not visibility, so a button hidden on a narrow
    // bar returns when the bar widens.
    std::vector<BarLabel*> laidOut;
    for (size_t i = 0; i < std::size(kBarButtons); ++i) {
        // The TV wall's button is never laid out (Ctrl+D opens it).
        if (kBarButtons[i].controlId == IDC_BAR_TVWALL || !m_buttons[i].m_hWnd || !m_granted[i]) continue;
        CRect r;
        m_buttons[i].GetWindowRect(&r);
        laidOut.push_back(&m_buttons[i]);
        in.buttonWidthsPx.push_back(r.Width());
    }
    auto widthOf = [this](const CString& text) { return m_user.WidthFor(text); };
    // The layout gets two widths for the user entry: that of the whole text, and that of the
    // shortest form, obtained by asking for a text that fits 0 pixels.
    in.userWidthPx = widthOf(UserEntry(m_userName));
    in.userMinWidthPx = widthOf(UserEntryText(m_userName, 0, widthOf));
    CRect version;
    m_version.GetWindowRect(&version);
    in.versionWidthPx = version.Width();
    BarLayout layout = LayOutBar(in);

    for (size_t i = 0; i < laidOut.size(); ++i) {
        laidOut[i]->SetWindowPos(nullptr, layout.buttonLeftsPx[i], kButtonTop, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Buttons drop out from the right: with three laid out and two fitting, the third is
        // hidden.
        laidOut[i]->ShowWindow((int)i < layout.buttonsFitting ? SW_SHOW : SW_HIDE);
    }
    m_version.SetWindowPos(nullptr, layout.versionLeftPx, kButtonTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_version.ShowWindow(layout.versionShown ? SW_SHOW : SW_HIDE);
    // Cut from the full name each time, not from the label's present text, so a wider bar shows
    // the whole name again.
    m_user.SetLabelText(UserEntryText(m_userName, layout.userWidthPx, widthOf));
    CRect user;
    m_user.GetWindowRect(&user);
    m_user.SetWindowPos(nullptr, layout.userLeftPx, kButtonTop, layout.userWidthPx, user.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    m_user.Invalidate();
    if (m_pointer.m_hWnd) {
        m_pointer.SetWindowPos(nullptr, 0, cy - kPointerHeight, cx, kPointerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect r;
        // Read after the buttons have moved, so the caret lands under the new place; a selected
        // button that no longer fits gives an empty rectangle and a plain line.
        if (m_selected && Shown(*m_selected)) m_selected->GetWindowRect(&r);
        if (m_selected) m_pointer.MoveTo(r);
    }
}

void CMainDlgBar::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Layout(cx, cy);
}

BOOL CMainDlgBar::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_brush);
    return TRUE;
}

// Statics get transparent text over the bar's own pattern brush. The bar keeps ownership of that
// brush, so it must live as long as the controls that paint with it.
HBRUSH CMainDlgBar::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(SkinTheme.clrText);
        return m_brush;
    }
    if (ctlColor == CTLCOLOR_DLG) return m_brush;
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// A press on the bar itself is handed to the frame as a press on its caption, which lets the user
// drag the window. Capture is released first so the move loop can take the mouse, and the point is
// converted because the non-client message carries screen coordinates.
void CMainDlgBar::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    if (CWnd* frame = GetParent()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        ::ReleaseCapture();
        frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
}
