#include "modules/preview/SPYLWndMain.h"

#include "api/Records_Device.h"
#include "common/RunLog.h"
#include "modules/preview/SpylIds.h"
#include "shell/CPanelView.h"
#include "shell/PanelIds.h"
#include "video/CDlgForGridWnd.h"
#include "widgets/WidgetIds.h"
#include "video/plixVideoView.h"


namespace {

struct ToolButton {
    int command;
    const wchar_t* tip;
    const wchar_t* hover;
    const wchar_t* normal;
};

const ToolButton kToolButtons[] = {
    {CMD_WATCH_STOP, L"关闭预览", L"skin\\grid-close_on.png", L"skin\\grid-close.png"},
    {CMD_SPYL_MOUSE_PTZ, L"开启&关闭鼠标云台", L"skin\\grid-cloud_on.png", L"skin\\grid-cloud.png"},
    {CMD_SPYL_SNAPSHOT, L"抓图", L"skin\\grid-cut_on.png", L"skin\\grid-cut.png"},
    {CMD_SPYL_RECORD, L"录制开始或停止", L"skin\\grid-camera_on.png", L"skin\\grid-camera.png"},
};

constexpr int kToolHeightPx = 24;
constexpr int kToolButtonPx = 22;

}  // namespace

BEGIN_MESSAGE_MAP(SPYLWndMain, plixGridWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

void InMiniTool_spyl::PlaceOn(plixVideoView* pane, const DeviceInfo* device) {
    m_pane = pane;
    bool phone = device && device->deviceType == DeviceInfo::kPhoneType;
    EnableItem(CMD_SPYL_MOUSE_PTZ, device && device->isSupportPtz == 1);
    EnableItem(CMD_SPYL_RECORD, device && !phone);
}

SPYLWndMain::~SPYLWndMain() {
    if (m_tool.m_hWnd)
        m_tool.DestroyWindow();
}

int SPYLWndMain::OnCreate(LPCREATESTRUCT cs) {
    if (plixGridWnd::OnCreate(cs) == -1)
        return -1;
    SetMiniToolEnabled(true);
    if (!m_tool.Create(WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 4 * kToolButtonPx + 8, kToolHeightPx), this,
                       IDC_SPYL_GRID_TOOL)) {
        WriteRunLog("SPYLWndMain: the pane tool bar could not be created\n");
        return 0;
    }
    int i = 0;
    for (const ToolButton& b : kToolButtons) {
        auto& normal = m_images[i++];
        auto& hover = m_images[i++];
        normal = std::make_unique<CGdiPlusBitmapResource>();
        hover = std::make_unique<CGdiPlusBitmapResource>();
        if (!normal->Load(b.normal) || !hover->Load(b.hover))
            WriteRunLog(L"SPYLWndMain: 图片 %s 无法读取", b.normal);
        ToolButtonDesc desc;
        desc.normal = normal.get();
        desc.hover = hover.get();
        desc.id = static_cast<UINT>(b.command);
        desc.tooltip = b.tip;
        desc.width = kToolButtonPx;
        desc.height = kToolButtonPx;
        m_tool.AddImageButton(desc);
    }
    m_tool.SetCommandCallback([this](int id, int) { return OnToolCommand(id); });
    return 0;
}

int SPYLWndMain::OnToolCommand(int id) {
    if (!m_view)
        return -1;
    plixVideoView* pane = m_tool.Pane();
    if (id == CMD_SPYL_RECORD || id == CMD_SPYL_SNAPSHOT || id == CMD_SPYL_FREEZE) {
        char buffer[kCommandBarBufferBytes] = {};
        return m_view->SendPlainCommand(id, reinterpret_cast<UINT_PTR>(buffer), reinterpret_cast<LPARAM>(pane));
    }
    return m_view->SendPlainCommand(id, 0, reinterpret_cast<LPARAM>(pane));
}

void SPYLWndMain::OnViewTextChanged(plixVideoView* view) {
    CGridCell* cell = FindCellByView(view);
    if (view->m_hWnd)
        view->SetWindowText(view->SecondName());
    if (!cell)
        return;
    cell->firstText = view->FirstName();
    cell->secondText = view->SecondName();
    if (!IsOtherCellMaximised(cell))
        RedrawCell(cell->row, cell->column);
}

void SPYLWndMain::PlaceMiniTool(plixVideoView* pane, const DeviceInfo* device) {
    if (!m_tool.m_hWnd || !pane || !pane->m_hWnd)
        return;
    m_tool.PlaceOn(pane, device);
    CRect rect;
    pane->GetWindowRect(&rect);
    ScreenToClient(&rect);
    int width = m_tool.GetItemsWidth() + 8;
    m_tool.SetWindowPos(&CWnd::wndTop(), rect.right - width, rect.top, width, kToolHeightPx, SWP_NOACTIVATE);
}

void SPYLWndMain::PopOut(const CRect& screenRect, bool fullScreen) {
    if (m_popOut && ::IsWindow(m_popOut))
        return;
    CWnd* owner = GetParent();
    CDlgForGridWnd* popOut = CDlgForGridWnd::Open(this, owner, screenRect, true);
    if (!popOut)
        return;
    m_popOut = popOut->m_hWnd;
    popOut->SetWindowText(L"视频浏览显示弹出窗口");
    if (owner)
        owner->SendMessage(MSG_GRID_POPOUT, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(popOut));
    if (fullScreen) {
        popOut->ModifyStyle(WS_CAPTION, 0);
        popOut->ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        popOut->ShowWindow(SW_SHOWNORMAL);
    }
}

void SPYLWndMain::PopOutFullScreen() {
    PopOut(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), true);
}

void SPYLWndMain::PopOutWindow() {
    CRect rect;
    GetWindowRect(&rect);
    PopOut(rect, false);
}

