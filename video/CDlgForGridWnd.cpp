/*
 * Puts a grid into a top-level window and turns keys and wheel turns into camera commands for the
 * focus pane. Open creates the window; OnInitDialog, run inside that creation, adopts or creates
 * the grid. PreTranslateMessage catches input and passes it through HandleKey to SendPtz, with a
 * timer sending the stop after the wheel. OnDestroy restores the cursor and tells the owner, then
 * PostNcDestroy frees the object.
 */
#include "video/CDlgForGridWnd.h"

#include "api/Receiver.h"
#include "api/httpRequest_Ptz.h"
#include "common/RunLog.h"
#include "resources/grid_res.h"
#include "video/GridIds.h"
#include "video/PaneRecord.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/PopOuts.h"

using namespace video;

namespace {
constexpr int kPtzSpeed = 100;
constexpr int kPtzSendMode = 1;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgForGridWnd, plixDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_GRIDDLG_SELF, &CDlgForGridWnd::OnSelfMessage)
END_MESSAGE_MAP()

CDlgForGridWnd::CDlgForGridWnd(plixGridWnd* grid, CWnd* owner, const CRect& screenRect, bool ptzKeys)
    : plixDialog(IDD_GRID_POPOUT, nullptr), m_grid(grid), m_owner(owner), m_screenRect(screenRect),
      m_ptzKeys(ptzKeys) {}

// Once Create succeeds the object lives exactly as long as its window, so the returned pointer
// must not be used after the window is destroyed.
CDlgForGridWnd* CDlgForGridWnd::Open(plixGridWnd* grid, CWnd* owner, const CRect& screenRect, bool ptzKeys) {
    auto* dlg = new CDlgForGridWnd(grid, owner, screenRect, ptzKeys);
    if (!dlg->Create(IDD_GRID_POPOUT, nullptr)) {
        WriteRunLog("grid pop-out: creating the window failed (%lu)", ::GetLastError());
        delete dlg;   // no window, so PostNcDestroy never runs
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

BOOL CDlgForGridWnd::OnInitDialog() {
    plixDialog::OnInitDialog();
    ModifyStyle(WS_SYSMENU, WS_MAXIMIZEBOX | WS_THICKFRAME);
    MoveWindow(m_screenRect);
    CRect client;
    GetClientRect(&client);
    if (m_grid->m_hWnd) {
        m_grid->SetParent(this);
        m_grid->SetDlgCtrlID(kGridId);
        m_grid->MoveWindow(client);
    } else if (!m_grid->Create(client, this, kGridId, 0, TRUE)) {
        WriteRunLog("grid pop-out: the grid's window failed");
    }
    m_grid->SetNotifyOwner(nullptr);   // to us; OnNotify passes it on
    if (m_owner && m_owner->m_hWnd)
        popouts::Register(m_hWnd, m_owner->m_hWnd);
    SetTimer(TIMER_POPUP_CURSOR, 1000, nullptr);
    return TRUE;
}

void CDlgForGridWnd::OnSize(UINT type, int cx, int cy) {
    plixDialog::OnSize(type, cx, cy);
    // WM_SIZE can come before the grid is a child of this window, or after the owner has taken it
    // back; the parent test leaves such a grid alone.
    if (m_grid && m_grid->m_hWnd && m_grid->GetParent() == this)
        m_grid->MoveWindow(0, 0, cx, cy);
}

BOOL CDlgForGridWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Sent, not posted: lParam points at the sender's structure, and the owner's result has to go
    // back to the grid.
    if (m_grid && hdr->hwndFrom == m_grid->m_hWnd && m_owner && m_owner->m_hWnd) {
        *result = m_owner->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return plixDialog::OnNotify(wParam, lParam, result);
}

void CDlgForGridWnd::OnTimer(UINT_PTR id) {
    if (id == TIMER_POPUP_WHEEL) {
        KillTimer(TIMER_POPUP_WHEEL);
        SendMessage(MSG_GRIDDLG_SELF);
        return;
    }
    if (id != TIMER_POPUP_CURSOR)
        return;
    GUITHREADINFO info{sizeof(info)};
    bool menuShown = ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
    CursorHider::Action action = m_cursor.Tick(IsZoomed() && !m_keepCursor, menuShown);
    // ShowCursor counts calls instead of setting a state, so each FALSE needs one matching TRUE.
    // Calling it only on a reported action keeps the two balanced.
    if (action == CursorHider::Action::Hide)
        ::ShowCursor(FALSE);
    else if (action == CursorHider::Action::Show)
        ::ShowCursor(TRUE);
}

void CDlgForGridWnd::OnNcLButtonDblClk(UINT hit, CPoint) {
    if (hit == HTCAPTION)
        ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
}

LRESULT CDlgForGridWnd::OnSelfMessage(WPARAM, LPARAM) {
    SendPtz(kPtzCmdStop);
    return 0;
}

void CDlgForGridWnd::SendPtz(int command) {
    plixVideoView* view = m_grid ? m_grid->GetViewByIndex(m_grid->CellToIndex(m_grid->FocusRow(),
                                                                                m_grid->FocusColumn()))
                                 : nullptr;
    PaneRecord* record = view ? view->GetAVPlayer() : nullptr;
    std::string device = record ? record->DeviceId() : std::string();
    // The device is tested first, so a command with no camera to go to never reaches the gate.
    if (device.empty() || !m_gate.Pass(command))
        return;
    // The receiver deletes itself when the call ends: it has no window to go to.
    int rc = ApiDevicePTZ(kPtzSendMode, device, command, kPtzSpeed, 0, new AnsyncReceiver(nullptr, 0));
    if (rc != 0)
        WriteRunLog("grid pop-out: PTZ %d for %s not sent (%d)", command, device.c_str(), rc);
}

bool CDlgForGridWnd::HandleKey(const MSG& msg) {
    UINT key = UINT(msg.wParam);
    if (msg.message == WM_KEYDOWN && key == VK_ESCAPE) {
        // Close deletes this object before it returns, so no member may be touched afterwards,
        // here or in PreTranslateMessage.
        Close();
        return true;
    }
    if (!m_ptzKeys)
        return false;
    if (msg.message == WM_MOUSEWHEEL) {
        SendPtz(GET_WHEEL_DELTA_WPARAM(msg.wParam) > 0 ? kPtzCmdZoomIn : kPtzCmdZoomOut);
        // A wheel has no release event, so this timer stands in for it. Setting the same id again
        // restarts the wait: notches at 0 and 60 ms give one stop at about 160 ms.
        SetTimer(TIMER_POPUP_WHEEL, 100, nullptr);
        return true;
    }
    int command = PtzCommandForKey(key, msg.message == WM_KEYDOWN);
    if (command != kPtzCmdNone) {
        SendPtz(command);
        return true;
    }
    int window = msg.message == WM_KEYDOWN ? MaximiseWindowForKey(key) : -1;
    if (window >= 0 && m_grid) {
        m_grid->ToggleMaximiseWindow(window);
        return true;
    }
    return false;
}

BOOL CDlgForGridWnd::PreTranslateMessage(MSG* msg) {
    // The focus may sit in the grid or one of its panes, so messages for child windows count too;
    // other windows' keys pass by.
    bool mine = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
    if (mine && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_MOUSEWHEEL) &&
        HandleKey(*msg))
        return TRUE;
    return plixDialog::PreTranslateMessage(msg);
}

void CDlgForGridWnd::OnCancel() {
    Close();
}

void CDlgForGridWnd::Close() {
    DestroyWindow();
}

// However the window goes (Esc, the owner, the system), the cursor comes back and the owner hears.
void CDlgForGridWnd::OnDestroy() {
    popouts::Forget(m_hWnd);
    KillTimer(TIMER_POPUP_CURSOR);
    KillTimer(TIMER_POPUP_WHEEL);
    if (m_cursor.Release() == CursorHider::Action::Show)
        ::ShowCursor(TRUE);
    // The owner may take the grid back before this window (and a grid still inside it) goes.
    if (m_owner && m_owner->m_hWnd)
        m_owner->SendMessage(MSG_POPUP_CLOSED, reinterpret_cast<WPARAM>(m_grid), 0);
    plixDialog::OnDestroy();
}

void CDlgForGridWnd::PostNcDestroy() {
    // Runs after the window's last message, when no handler can need the object any more; it must
    // have come from new.
    delete this;
}
