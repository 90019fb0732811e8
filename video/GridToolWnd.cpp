/*
 * Builds a tool bar from a setup's button table when the grid is created and routes its presses to
 * the owner's callback. PlaceMiniTool stores the pane in the bar as it moves it, and OnToolCommand
 * later reads that pane back, so a command goes to the window the bar was last placed over. Both
 * pop-out forms work out a screen rectangle and meet in PopOut, which leaves the handle's upkeep
 * to CDlgForGridWnd::Toggle.
 */
#include "video/GridToolWnd.h"

#include <array>

#include "common/RunLog.h"
#include "video/CDlgForGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/WidgetIds.h"

namespace {

constexpr int kToolHeightPx = 24;
constexpr int kToolButtonPx = 22;
constexpr int kToolPadPx = 8;
// The capture commands fill a path into a buffer of this size.
constexpr size_t kCaptureBufferBytes = 1024;

}  // namespace

BEGIN_MESSAGE_MAP(GridToolWnd, plixGridWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

GridToolWnd::GridToolWnd(const GridToolSetup& setup, ToolCommand command)
    : m_setup(setup), m_command(std::move(command)), m_popOutTitle(setup.popOutTitle) {}

// The bar's window goes first, because the bitmaps its buttons point to are freed as soon as this
// body ends, before m_tool itself.
GridToolWnd::~GridToolWnd() {
    if (m_tool.m_hWnd)
        m_tool.DestroyWindow();
}

int GridToolWnd::OnCreate(LPCREATESTRUCT cs) {
    if (plixGridWnd::OnCreate(cs) == -1)
        return -1;
    SetMiniToolEnabled(true);
    // Five buttons without extra items give 5 * 22 + 0 + 8 = 118 pixels.
    int width = static_cast<int>(m_setup.buttonCount) * kToolButtonPx + ExtraToolWidthPx() + kToolPadPx;
    if (!m_tool.Create(WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, width, kToolHeightPx), this, m_setup.toolId)) {
        WriteRunLog(L"%s: the tool bar could not be created\n", m_setup.logName);
        // The grid still opens without its bar: GetMiniTool then returns null and PlaceMiniTool
        // does nothing.
        return 0;
    }
    for (size_t i = 0; i < m_setup.buttonCount; ++i) {
        const GridToolButton& b = m_setup.buttons[i];
        auto normal = std::make_unique<CGdiPlusBitmapResource>();
        auto hover = std::make_unique<CGdiPlusBitmapResource>();
        if (!normal->Load(b.normal) || !hover->Load(b.hover))
            WriteRunLog(L"%s: 图片 %s 无法读取\n", m_setup.logName, b.normal);
        ToolButtonDesc desc;
        desc.normal = normal.get();
        desc.hover = hover.get();
        desc.id = b.id;
        desc.tooltip = b.tip;
        desc.width = kToolButtonPx;
        desc.height = kToolButtonPx;
        m_tool.AddImageButton(desc);
        // The button holds raw pointers, so m_images must keep the bitmaps alive. Moving the
        // unique_ptrs, or growing the vector, does not move the bitmaps.
        m_images.push_back(std::move(normal));
        m_images.push_back(std::move(hover));
    }
    AddExtraToolItems(m_tool);
    m_tool.SetCommandCallback([this](int id, int) { return OnToolCommand(id); });
    return 0;
}

const GridToolButton* GridToolWnd::ButtonOf(int id) const {
    for (size_t i = 0; i < m_setup.buttonCount; ++i)
        if (static_cast<int>(m_setup.buttons[i].id) == id)
            return &m_setup.buttons[i];
    return nullptr;
}

int GridToolWnd::OnToolCommand(int id) {
    const GridToolButton* button = ButtonOf(id);
    // Items outside the setup's table, such as extra ones with ids of their own, give -1 and never
    // reach the callback.
    if (!m_command || !button)
        return -1;
    plixVideoView* pane = m_tool.Pane();
    if (button->capture) {
        std::array<char, kCaptureBufferBytes> buffer{};
        return m_command(id, reinterpret_cast<UINT_PTR>(buffer.data()), pane);
    }
    return m_command(id, 0, pane);
}

void GridToolWnd::PlaceMiniTool(plixVideoView* pane) {
    if (!m_tool.m_hWnd || !pane || !pane->m_hWnd)
        return;
    m_tool.SetPane(pane);
    CRect rect;
    pane->GetWindowRect(&rect);
    // The bar is a child of the grid, so the pane's screen rectangle has to become grid client
    // coordinates before it is used for placing.
    ScreenToClient(&rect);
    int width = m_tool.GetItemsWidth() + kToolPadPx;
    m_tool.SetWindowPos(&CWnd::wndTop(), rect.right - width, rect.top, width, kToolHeightPx, SWP_NOACTIVATE);
}

void GridToolWnd::PopOut(const CRect& screenRect, bool fullScreen) {
    // A handle whose window has since closed fails IsWindow, so the button can open a new pop-out.
    if (m_popOut && ::IsWindow(m_popOut) && !m_setup.popOutToggles)
        return;   // this grid's button only opens: one pop-out at a time
    CDlgForGridWnd::Toggle(this, m_popOut, m_popOutTitle, screenRect, fullScreen, m_setup.popOutPtzKeys,
                           m_setup.fullScreenDropStyle);
}

void GridToolWnd::PopOutFullScreen() {
    PopOut(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), true);
}

void GridToolWnd::PopOutWindow() {
    CRect rect;
    if (m_setup.popOutOverClient) {
        // The client rectangle starts at (0,0) and needs converting to screen coordinates;
        // GetWindowRect already delivers them.
        GetClientRect(&rect);
        ClientToScreen(&rect);
    } else {
        GetWindowRect(&rect);
    }
    PopOut(rect, false);
}
