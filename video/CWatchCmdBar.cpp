/*
 * Builds one image button per entry of its mode's table and sends mouse clicks and posted Ctrl
 * commands down one path: OnCommand finds the entry by id, Press asks the host, and the highlight
 * moves if the selection rule gives a new id. Buttons are created hidden, and OnSize shows those
 * the layout gives a place. The button map, filled in OnInitDialog, is what the resize and
 * highlight code works on.
 */
#include "video/CWatchCmdBar.h"

#include "resources/video_tools_res.h"
#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(CWatchCmdBar, CDialog)
    ON_WM_SIZE()
    ON_WM_NCHITTEST()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWatchCmdBar::CWatchCmdBar(int mode, CmdBarHostCallback host, void* userData)
    : CDialog(IDD_WATCH_CMD_BAR, nullptr), m_mode(mode), m_host(host), m_userData(userData) {
    m_background.CreatePatternBrush(SkinTheme.hbmToolBg);
}

CWatchCmdBar::~CWatchCmdBar() = default;

BOOL CWatchCmdBar::CreateBar(CWnd* ownerView) { return Create(IDD_WATCH_CMD_BAR, ownerView); }

void CWatchCmdBar::SetBackgroundBitmap(HBITMAP bitmap) {
    // The brush object owns one handle at a time, so the old brush is deleted before the new one
    // is attached.
    m_background.DeleteObject();
    m_background.CreatePatternBrush(bitmap);
    // Before CreateBar there is no window to repaint; the new brush is simply kept.
    if (m_hWnd)
        Invalidate();
}

plixButton* CWatchCmdBar::Button(UINT id) {
    // A lookup must not add an entry, as operator[] would: the loops over the map dereference
    // every pointer.
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second.get();
}

BOOL CWatchCmdBar::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const video::CmdBarButton& info : video::CmdBarButtons(m_mode)) {
        auto button = std::make_unique<plixButton>();
        button->SubclassDlgItem(info.id, this);
        CString normal, pressed;
        normal.Format(L"skin\\%s.png", info.image);
        pressed.Format(L"skin\\%s_on.png", info.image);
        button->SetImage(LoadGdiPlusImage(pressed), LoadGdiPlusImage(normal));
        button->SetTooltipText(info.tip);
        m_buttons[info.id] = std::move(button);
    }
    // Placed by the resize handler; the buttons it leaves out stay hidden.
    for (auto& entry : m_buttons)
        entry.second->ShowWindow(SW_HIDE);
    // The host is called back from here, so it must be ready for a code before CreateBar returns.
    Press(IDC_CMDBAR_GRID1, 2);
    return TRUE;
}

BOOL CWatchCmdBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
        for (const video::CmdBarButton& info : video::CmdBarButtons(m_mode))
            if (info.id == id) {
                Press(id, info.code);
                return TRUE;
            }
    // 1041 and 1043 (Ctrl+N, Ctrl+R) have no handler: nothing happens.
    return CDialog::OnCommand(wParam, lParam);
}

void CWatchCmdBar::Press(UINT id, int code) {
    // Asked before anything is drawn, because a refusal (non-zero) has a say in which button ends
    // up selected.
    int answer = m_host ? m_host(m_userData, code) : 0;
    UINT next = video::CmdBarSelectionAfter(m_selected, id, code, answer);
    if (next == m_selected)
        return;
    DrawSelected(m_selected, false);
    m_selected = next;
    DrawSelected(m_selected, true);
}

void CWatchCmdBar::DrawSelected(UINT id, bool selected) {
    plixButton* b = Button(id);
    if (!b)
        return;
    b->m_selected = selected;
    b->Invalidate();
}

void CWatchCmdBar::OnCtrlKey(UINT key) {
    UINT id = video::CmdBarCtrlKeyCommand(key);
    if (id)
        PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void CWatchCmdBar::OnSize(UINT, int cx, int cy) {
    // A size message can come while the dialog is still being created, before the buttons exist;
    // m_sized then stays false for the next one.
    if (m_buttons.empty())
        return;
    if (!m_sized) {   // the first resize fits the buttons to the screen's height
        m_buttonPx = video::CmdBarButtonSize(kBaseButtonPx, ::GetSystemMetrics(SM_CYSCREEN));
        m_sized = true;
    }
    for (auto& entry : m_buttons)
        entry.second->ShowWindow(SW_HIDE);
    for (const video::CmdBarPlace& place : video::CmdBarPlaces(m_mode, CSize(cx, cy), m_buttonPx))
        if (plixButton* b = Button(place.id)) {
            b->MoveWindow(place.rect);
            b->ShowWindow(SW_SHOW);
        }
}

LRESULT CWatchCmdBar::OnNcHitTest(CPoint) {
    // The bar's own background lets the mouse through; its buttons are windows of their own.
    return HTTRANSPARENT;
}

HBRUSH CWatchCmdBar::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (HBRUSH brush = SkinStaticColor(dc->GetSafeHdc(), ctlColor, m_background))
        return brush;
    return CWnd::OnCtlColor(dc, wnd, ctlColor);
}
