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
#include "video/GridIds.h"
#include "video/plixVideoView.h"
#include "widgets/PictureEx.h"

BEGIN_MESSAGE_MAP(CYWGLPanel, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(ywgl::MSG_YWGL_SHOW_GIFS, &CYWGLPanel::OnShowGifs)
    ON_MESSAGE(MSG_POPUP_CLOSED, &CYWGLPanel::OnPopupClosed)
END_MESSAGE_MAP()

CYWGLPanel::CYWGLPanel() = default;

CYWGLPanel::~CYWGLPanel() = default;

BOOL CYWGLPanel::Create(LPCWSTR, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                      HBRUSH(::GetStockObject(BLACK_BRUSH)));
    return CWnd::CreateEx(0, cls, title, style | WS_CLIPCHILDREN, rect, parent, id);
}

int CYWGLPanel::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    PanelMessagePool::Init();
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) {
        WriteRunLog("business management: ViewMsgConsumer failed");
        return -1;
    }
    for (CPanelView* view : {static_cast<CPanelView*>(&m_left), static_cast<CPanelView*>(&m_main),
                             static_cast<CPanelView*>(&m_rightView)})
        view->SetDispatcher(&m_dispatcher);

    RegisterLeftPage(LeftPageId::YWGL_Equipment, &CYWGLDlgLeft_Equipment::Make);
    if (!m_left.Create(CRect(0, 0, 300, 600), this)) {
        WriteRunLog("business management: FAIL CPanelView_YWGL_LEFT");
        return -1;
    }
    // The tool bar's buttons are the MAIN view's commands for the pane they were pressed over.
    auto toolCommand = [this](int code, UINT_PTR payload, plixVideoView* pane) {
        return m_main.SendCommand(code, payload, reinterpret_cast<LPARAM>(pane), nullptr);
    };
    auto grid = std::make_unique<YWGLWndMain>(toolCommand);
    if (!grid->Create(CRect(0, 0, 600, 600), this, ywgl::kGridId, 3, TRUE)) {
        WriteRunLog("business management: FAIL CPanelView_YWGL_MAIN");
        return -1;
    }
    grid->SetNotifyOwner(this);
    m_grid = grid.get();
    m_main.AdoptGrid(std::make_unique<GridPanelAdapter>(std::move(grid)));

    auto right = std::make_unique<CYWGLDlgRight>(&m_rightView);
    // The list pane is kept whatever its creation gave, so the view always has its window.
    if (!right->Build(this)) WriteRunLog("business management: FAIL CPanelView_YWGL_RIGHT");
    m_right = right.get();
    m_rightView.Adopt(std::move(right));
    return 0;
}

void CYWGLPanel::OnDestroy() {
    if (m_grid && m_grid->IsPoppedOut()) m_grid->PopOutFullScreen();   // the grid comes home first
    m_dispatcher.Stop();
    CWnd::OnDestroy();
}

RECT CYWGLPanel::GridRect() const {
    CRect client;
    GetClientRect(&client);
    return ywgl::LayoutPanel(client.Width(), client.Height(), ::GetSystemMetrics(SM_CXSCREEN)).main;
}

void CYWGLPanel::OnSize(UINT, int cx, int cy) {
    ywgl::PanelRects r = ywgl::LayoutPanel(cx, cy, ::GetSystemMetrics(SM_CXSCREEN));
    if (CWnd* left = m_left.GetWnd(); left && left->m_hWnd) left->MoveWindow(&r.left);
    if (m_grid && m_grid->m_hWnd && !m_grid->IsPoppedOut()) m_grid->MoveWindow(&r.main);
    if (m_right && m_right->m_hWnd) m_right->MoveWindow(&r.right);
}

LRESULT CYWGLPanel::OnShowGifs(WPARAM, LPARAM lp) {
    const auto* number = reinterpret_cast<const CString*>(lp);
    if (m_right && number) m_right->List().ShowGifList(*number);
    return 0;
}

LRESULT CYWGLPanel::OnPopupClosed(WPARAM, LPARAM) {
    if (m_grid) m_grid->ReturnTo(this, GridRect());
    return 0;
}

LRESULT CYWGLPanel::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // Two families send here; the handler reads the whole message, so the range is this message.
    if (ywgl::IsPanelRecordMessage(message) &&
        HandlePanelRecord(message, wp, {message, 1}, m_hWnd, result,
                          [&](int, PanelRecord& record) { return HandleRecord(message, record.Get()) ? 1 : 0; }))
        return result;
    return CWnd::WindowProc(message, wp, lp);
}

bool CYWGLPanel::HandleRecord(UINT message, PanelMessage* record) {
    if (message != MSG_YWGL_BASE + ywgl::kCmdPlayGif || !record->payload) return false;
    const auto* gif = reinterpret_cast<const GifRow*>(record->payload);
    return ShowGif(gif->filePath);
}

plixVideoView* CYWGLPanel::FocusedView() const {
    if (!m_grid || m_grid->FocusRow() < 0) return nullptr;
    CGridCell* cell = m_grid->Cell(m_grid->FocusRow(), m_grid->FocusColumn());
    return cell ? cell->view : nullptr;
}

bool CYWGLPanel::ShowGif(const CString& path) {
    plixVideoView* view = FocusedView();
    if (!view) {
        if (m_grid) m_grid->SetFocusCell(0, 0);   // nothing focused yet: the first pane takes it
        view = FocusedView();
    }
    bool shown = view && view->ShowLoadingGif(true, path);
    WriteRunLog("business management: GIF %s in pane %d: %s", shown ? "shown" : "not shown",
                view ? m_grid->GetViewIndex(view) : -1, WideToAnsi(ywgl::GifFileName(path)));
    return shown;
}

HMENU CYWGLPanel::BuildPaneMenu(plixVideoView* view) const {
    CPictureEx* picture = view ? view->ShownPicture() : nullptr;
    if (!picture) return nullptr;
    HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_YWGL_GIF_MENU));
    if (!menu) return nullptr;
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
            m_menuView = cell->view;
            CPoint pt;
            ::GetCursorPos(&pt);
            ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
            ::DestroyMenu(menu);
        }
        *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wp, lp, result);
}

void CYWGLPanel::TogglePlay() {
    plixVideoView* view = m_menuView ? m_menuView : FocusedView();
    m_menuView = nullptr;
    CPictureEx* picture = view ? view->ShownPicture() : nullptr;
    if (!picture) return;
    bool stop = picture->IsAnimating();
    if (stop)
        picture->Stop();
    else
        picture->Draw();
    WriteRunLog("business management: GIF in pane %d %s", m_grid->GetViewIndex(view), stop ? "stopped" : "started");
}

void CYWGLPanel::ToggleFullScreen() {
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
        return CWnd::OnCommand(wp, lp);
    }
}
