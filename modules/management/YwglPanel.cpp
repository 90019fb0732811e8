/*
 * Builds the module's window from five views that share one message dispatcher, and routes what
 * they send. OnCreate starts the dispatcher, hands it to the views and makes the panes; CreateBars
 * docks them last, once they exist. A record sent by a view arrives in WindowProc and goes on to
 * HandleRecord, which changes the grid's layout or plays a GIF. Presses and right clicks on the
 * grid arrive in OnNotify instead, and the choice from the pane menu comes later through
 * OnCommand. The raw pane pointers only observe, since the views own the panes.
 */
#include "modules/management/YwglPanel.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/management/YwglLeft.h"
#include "modules/management/YwglMain.h"
#include "modules/management/YwglRight.h"
#include "modules/management/YwglRules.h"
#include "resources/ywgl_res.h"
#include "shell/GridPanelAdapter.h"
#include "shell/LeftTabPanel.h"
#include "shell/LocalDatabase.h"
#include "shell/PanelIds.h"
#include "shell/PanelRouting.h"
#include "video/CWatchCmdBar.h"
#include "video/GridIds.h"
#include "video/TimeRulerPane.h"
#include "video/WatchCmdBarState.h"
#include "video/plixVideoView.h"
#include "widgets/PictureEx.h"

namespace {

// The command bar's buttons go to the panel as the TOP view's commands; non-zero refuses.
int CommandBarHost(void* userData, int code) {
    // Any non-zero answer is flattened to 1, so the bar sees only 0 or 1.
    return SendCommandBarCommand(static_cast<CPanelView*>(userData), code) == 0 ? 0 : 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CYWGLPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(ywgl::MSG_YWGL_SHOW_GIFS, &CYWGLPanel::OnShowGifs)
    ON_MESSAGE(MSG_POPUP_CLOSED, &CYWGLPanel::OnPopupClosed)
END_MESSAGE_MAP()

CYWGLPanel::CYWGLPanel() = default;

CYWGLPanel::~CYWGLPanel() = default;

BOOL CYWGLPanel::Create(LPCWSTR, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The caller's class name is not used; null leaves the window class to the framework.
    // WS_CLIPCHILDREN keeps the panel's own painting off its docked panes.
    return CWnd::Create(nullptr, title, style | WS_CLIPCHILDREN, rect, parent, id);
}

int CYWGLPanel::OnCreate(LPCREATESTRUCT cs) {
    // A -1 from WM_CREATE makes Windows destroy the window, so each step the panel can't do
    // without returns it.
    if (plixMiniFrameWnd::OnCreate(cs) == -1) return -1;
    PanelMessagePool::Init();
    // The window handle is set before Start, so the dispatcher knows its target from its first
    // record.
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) {
        ::MessageBoxW(m_hWnd, L"FAIL", L"ViewMsgConsumer", MB_OK);
        return -1;
    }
    // The views get the dispatcher before their panes are made, so a pane that sends during its
    // creation already has a route. The casts give the list one element type.
    for (CPanelView* view : {static_cast<CPanelView*>(&m_left), static_cast<CPanelView*>(&m_main),
                             static_cast<CPanelView*>(&m_rightView), static_cast<CPanelView*>(&m_top),
                             static_cast<CPanelView*>(&m_bottom)})
        view->SetDispatcher(&m_dispatcher);

    // The device page's maker is registered first, so it is in place when the left view is
    // created.
    RegisterLeftPage(LeftPageId::YWGL_Equipment, &CYWGLDlgLeft_Equipment::Make);
    if (!m_left.Create(CRect(0, 0, 300, 600), this)) {
        ::MessageBoxW(m_hWnd, L"CPanelView_YWGL_LEFT", L"FAIL", MB_OK);
        return -1;
    }
    if (!CreateGrid()) {
        ::MessageBoxW(m_hWnd, L"CPanelView_YWGL_MAIN", L"FAIL", MB_OK);
        return -1;
    }
    auto right = std::make_unique<CYWGLDlgRight>(&m_rightView);
    // The list pane is kept whatever its creation gave, so the view always has its window.
    if (!right->Build(this)) WriteRunLog("business management: FAIL CPanelView_YWGL_RIGHT");
    // The raw pointer is taken before the move, which leaves the unique pointer empty.
    m_right = right.get();
    m_rightView.Adopt(std::move(right));
    return CreateBars() ? 0 : -1;
}

bool CYWGLPanel::CreateGrid() {
    // The tool bar's buttons are the MAIN view's commands for the pane they were pressed over.
    auto toolCommand = [this](int code, UINT_PTR payload, plixVideoView* pane) {
        // The pane travels as lParam. The lambda captures this: the grid that keeps it belongs to
        // m_main, a member, so the panel is still there when a button is pressed.
        return m_main.SendCommand(code, payload, reinterpret_cast<LPARAM>(pane), nullptr);
    };
    auto grid = std::make_unique<YWGLWndMain>(toolCommand);
    // A grid that can't be created is destroyed with the local pointer, and m_grid stays null.
    if (!grid->Create(CRect(0, 0, 600, 600), this, ywgl::kGridId, 3, TRUE)) return false;
    grid->SetNotifyOwner(this);
    m_grid = grid.get();
    m_main.AdoptGrid(std::make_unique<GridPanelAdapter>(std::move(grid)));
    return true;
}

// The command bar above, the time ruler below, and the panes docked as in recording playback.
bool CYWGLPanel::CreateBars() {
    auto bar = std::make_unique<CWatchCmdBar>(video::kCmdBarModePlayback, CommandBarHost, &m_top);
    if (!bar->CreateBar(this)) {
        ::MessageBoxW(m_hWnd, L"CPanelView_LXHF_TOP", L"FAIL", MB_OK);
        return false;
    }
    m_cmdBar = bar.get();
    m_top.Adopt(std::move(bar));
    auto ruler = std::make_unique<TimeRulerPane>();
    // The bottom view keeps its pane only when it was made; the panel goes on without it.
    if (ruler->CreatePane(this)) {
        m_ruler = ruler.get();
        m_bottom.Adopt(std::move(ruler));
    }
    // Sizes are scaled from a 1280 by 768 layout. With w = 1920 and h = 1080 the bar gets 39, the
    // left pane 495, the right pane 300 and the ruler 112. The multiplication comes first, because
    // 330 / 1280 alone would be 0 in integers.
    int w = ::GetSystemMetrics(SM_CXFULLSCREEN), h = ::GetSystemMetrics(SM_CYFULLSCREEN);
    SetPane(m_grid, 0, 0, 0, 0, FALSE, 0);
    SetPane(m_cmdBar, 2, h * 28 / 768, h * 28 / 768, 0, TRUE, 0);
    SetPane(m_left.GetWnd(), 1, w * 330 / 1280, w / 160, w * 500 / 1280, FALSE, 5);
    SetPane(m_right, 3, w * 200 / 1280, w / 160, w * 500 / 1280, FALSE, 5);
    if (m_ruler) SetPane(m_ruler, 4, h * 80 / 768, h * 80 / 768, h * 80 / 768, FALSE, 5);
    RecalcLayout();
    return true;
}

void CYWGLPanel::OnDestroy() {
    // PopOutFullScreen switches both ways, so the test keeps a docked grid from being popped out
    // during shutdown.
    if (m_grid && m_grid->IsPoppedOut()) m_grid->PopOutFullScreen();   // the grid comes home first
    // The dispatcher stops while the panel's window still exists, so it is not left sending to a
    // dead handle.
    m_dispatcher.Stop();
    plixMiniFrameWnd::OnDestroy();
}

LRESULT CYWGLPanel::OnShowGifs(WPARAM, LPARAM lp) {
    // lParam points at the sender's own string, which must stay alive until this handler returns.
    const auto* number = reinterpret_cast<const CString*>(lp);
    if (m_right && number) m_right->List().ShowGifList(*number);
    return 0;
}

// The pop-out gives the grid back: it is the centre again, under its own id and owner.
LRESULT CYWGLPanel::OnPopupClosed(WPARAM wp, LPARAM lp) {
    // The base class goes first and its result is kept. Only the closing of this panel's own grid
    // restores the id and the owner; without the owner, its press and right-click notices would
    // not reach OnNotify.
    LRESULT result = plixMiniFrameWnd::OnPopupClosed(wp, lp);
    if (m_grid && m_grid->m_hWnd && reinterpret_cast<CWnd*>(wp) == m_grid) {
        m_grid->SetDlgCtrlID(ywgl::kGridId);
        m_grid->SetNotifyOwner(this);
    }
    return result;
}

LRESULT CYWGLPanel::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // When HandlePanelRecord returns false, the message takes the normal path below; otherwise
    // result already holds the answer.
    LRESULT result = 0;
    // Two families send here; the handler reads the whole message, so the range is this message.
    if (ywgl::IsPanelRecordMessage(message) &&
        HandlePanelRecord(message, wp, {message, 1}, m_hWnd, result,
                          [&](int, PanelRecord& record) { return HandleRecord(message, record.Get()); }))
        return result;
    return plixMiniFrameWnd::WindowProc(message, wp, lp);
}

// The command bar's layouts and pop-outs (recording family codes) go to the grid through the
// MAIN view; a GIF row plays. Nothing else acts here.
int CYWGLPanel::HandleRecord(UINT message, PanelMessage* record) {
    if (message >= MSG_LXHF_BASE && message < MSG_LXHF_BASE + 100) {
        int code = int(message - MSG_LXHF_BASE);
        // The whole range of codes 0 to 99 gets this far, but one that LayoutOfCommand answers
        // with a negative number ends here.
        if (LayoutOfCommand(code) < 0 || !m_grid) return 0;
        m_main.SendCommand(code, 0, 0, nullptr);
        WriteRunLog("business management: layout command %d, %d windows", code,
                    WindowCountOfLayout(m_grid->Layout()));
        return 0;
    }
    if (message != MSG_YWGL_BASE + ywgl::kCmdPlayGif || !record->payload) return 0;
    // The payload points at a GifRow inside the list's own vector, so it holds only until that
    // list is filled again.
    const auto* gif = reinterpret_cast<const GifRow*>(record->payload);
    return ShowGif(gif->filePath) ? 1 : 0;
}

plixVideoView* CYWGLPanel::FocusedView() const {
    // A negative focus row means that no pane has the focus.
    if (!m_grid || m_grid->FocusRow() < 0) return nullptr;
    CGridCell* cell = m_grid->Cell(m_grid->FocusRow(), m_grid->FocusColumn());
    return cell ? cell->view : nullptr;
}

bool CYWGLPanel::ShowGif(const CString& path) {
    plixVideoView* view = FocusedView();
    if (!view) {
        if (m_grid) m_grid->SetFocusCell(0, 0);   // nothing focused yet: the first pane takes it
        // The second lookup can still give null, when there is no grid or the first cell has no
        // view; nothing is shown then.
        view = FocusedView();
    }
    bool shown = view && view->ShowLoadingGif(true, path);
    // A view is found only through m_grid, so the grid is read only when it exists. Pane -1 in the
    // log means no pane was found.
    WriteRunLog("business management: GIF %s in pane %d: %s", shown ? "shown" : "not shown",
                view ? m_grid->GetViewIndex(view) : -1, WideToAnsi(ywgl::GifFileName(path)));
    return shown;
}

HMENU CYWGLPanel::BuildPaneMenu(plixVideoView* view) const {
    CPictureEx* picture = view ? view->ShownPicture() : nullptr;
    if (!picture) return nullptr;
    HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_YWGL_GIF_MENU));
    if (!menu) return nullptr;
    // RemoveMenu detaches the popup without destroying it. If it stayed attached, destroying the
    // loaded menu would destroy the popup too.
    HMENU popup = ::GetSubMenu(menu, 0);
    ::RemoveMenu(menu, 0, MF_BYPOSITION);   // the popup lives on alone
    ::DestroyMenu(menu);
    ::ModifyMenuW(popup, ID_YWGL_GIF_PLAY, MF_BYCOMMAND | MF_STRING, ID_YWGL_GIF_PLAY,
                  ywgl::GifPlayMenuText(picture->IsAnimating()));
    return popup;
}

BOOL CYWGLPanel::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (m_grid && nm->hwndFrom == m_grid->m_hWnd && int(nm->code) == GRID_NM_PRESS) {
        m_grid->PlaceMiniTool(reinterpret_cast<NMGRIDCELL*>(lp)->view);
        *result = 0;
        return TRUE;
    }
    if (m_grid && nm->hwndFrom == m_grid->m_hWnd && int(nm->code) == GRID_NM_RIGHT_UP) {
        auto* cell = reinterpret_cast<NMGRIDCELL*>(lp);
        if (HMENU menu = BuildPaneMenu(cell->view)) {
            // Without TPM_RETURNCMD the choice comes as a WM_COMMAND after this handler, when the
            // notice's data can no longer be relied on, so the view is remembered for TogglePlay.
            m_menuView = cell->view;
            CPoint pt;
            ::GetCursorPos(&pt);
            ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
            ::DestroyMenu(menu);
        }
        *result = 0;
        return TRUE;
    }
    return plixMiniFrameWnd::OnNotify(wp, lp, result);
}

void CYWGLPanel::TogglePlay() {
    // The pane the menu was opened on goes before the focused one. It is used once and then
    // cleared, so a later call without a menu follows the focus.
    plixVideoView* view = m_menuView ? m_menuView : FocusedView();
    m_menuView = nullptr;
    CPictureEx* picture = view ? view->ShownPicture() : nullptr;
    if (!picture) return;
    // The state is read before it changes, because both the branch and the log line need the old
    // one.
    bool stop = picture->IsAnimating();
    if (stop)
        picture->Stop();
    else
        picture->Draw();
    WriteRunLog("business management: GIF in pane %d %s", m_grid->GetViewIndex(view), stop ? "stopped" : "started");
}

void CYWGLPanel::ToggleFullScreen() {
    // Full screen concerns the whole grid, so the menu's pane is dropped and can't steer a later
    // TogglePlay.
    m_menuView = nullptr;
    if (m_grid) m_grid->PopOutFullScreen();
    WriteRunLog("business management: full screen %s", m_grid && m_grid->IsPoppedOut() ? "on" : "off");
}

BOOL CYWGLPanel::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case ID_YWGL_GIF_PLAY:
        TogglePlay();
        return TRUE;
    case ID_YWGL_GIF_FULLSCREEN:
        ToggleFullScreen();
        return TRUE;
    default:
        return plixMiniFrameWnd::OnCommand(wp, lp);
    }
}
