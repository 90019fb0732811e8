/*
 * OnCreate builds the tool bar as a hidden child of the grid, fills it from a table of buttons and
 * routes its presses to OnToolCommand. PlaceMiniTool moves the bar over a pane and records that
 * pane, which OnToolCommand later passes to the owner's callback, so the bar has to be placed
 * before a press can name its window. The volume label handles its own clicks and sends no command
 * to the owner. Both pop-outs end in one toggle that shares a single window handle.
 */
#include "video/PlaybackGridWnd.h"

#include <array>

#include "common/RunLog.h"
#include "video/CDlgForGridWnd.h"
#include "video/VolumeTriangle.h"
#include "video/plixVideoView.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

namespace {

struct ToolButton {
    UINT id;
    const wchar_t* tip;
    const wchar_t* normal;
    const wchar_t* hover;
};

// Rows appear on the bar in this order. Each uses two entries of m_images, so the four rows fill
// its eight; a further row needs a larger array and a larger width in OnCreate.
const ToolButton kToolButtons[] = {
    {kPlaybackToolFaster, L"快放", L"skin\\play-quick.png", L"skin\\play-quick_on.png"},
    {kPlaybackToolSlower, L"慢放", L"skin\\play-slow.png", L"skin\\play-slow_on.png"},
    {kPlaybackToolNormal, L"1倍速", L"skin\\play-1quick.png", L"skin\\play-1quick_on.png"},
    {kPlaybackToolSnapshot, L"抓图", L"skin\\grid-cut.png", L"skin\\grid-cut_on.png"},
};

constexpr UINT kToolId = 1065;
constexpr int kToolHeightPx = 24;
constexpr int kToolButtonPx = 22;
constexpr int kVolumeWidthPx = 40;
// The capture commands fill a path into a buffer of this size.
constexpr size_t kCaptureBufferBytes = 1024;

}  // namespace

BEGIN_MESSAGE_MAP(SoundLabel1, ToolLabel)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int SoundLabel1::ClickAt(CPoint pt) {
    CRect client;
    GetClientRect(&client);
    // The level runs opposite to the loudness: a level of 30 sets the system volume to 70.
    m_level = video::VolumeLevelAfterClick(client, pt, m_level);
    Invalidate(FALSE);
    // Where Wine has no mixer this fails; the player's own volume is left as it is.
    video::SetSystemVolume(100 - m_level);
    return m_level;
}

void SoundLabel1::OnLButtonUp(UINT flags, CPoint pt) {
    ClickAt(pt);
    if (m_hover) {
        m_hover = FALSE;
        Invalidate(FALSE);
    }
    CStatic::OnLButtonUp(flags, pt);
}

// Paints the whole lower right triangle in silver, then the part for the current level over it.
// The null pen keeps outlines away. The old brush and pen go back into the device context before
// the two local brushes are destroyed, since GDI objects must not be deleted while selected.
bool SoundLabel1::DrawText(CDC* dc, RECT* rect) {
    CRect r(*rect);
    r.DeflateRect(2, 2);
    POINT whole[3] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    POINT filled[3];
    video::VolumeFilledTriangle(r, m_level, filled);
    CBrush silver(SkinTheme.clrSilver), hover(SkinTheme.clrHoverBk);
    HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, silver.m_hObject);
    ::Polygon(dc->m_hDC, whole, 3);
    ::SelectObject(dc->m_hDC, hover.m_hObject);
    ::Polygon(dc->m_hDC, filled, 3);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::SelectObject(dc->m_hDC, oldPen);
    return true;
}

BEGIN_MESSAGE_MAP(PlaybackGridWnd, plixGridWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

PlaybackGridWnd::~PlaybackGridWnd() {
    // The pictures and the volume label are declared after m_tool and so are destroyed before it;
    // the bar's window has to go while they still exist.
    if (m_tool.m_hWnd) m_tool.DestroyWindow();
}

// Only a failure of the base class stops the creation. Without a tool bar the grid still works,
// and GetMiniTool then returns null.
int PlaybackGridWnd::OnCreate(LPCREATESTRUCT cs) {
    if (plixGridWnd::OnCreate(cs) == -1) return -1;
    SetMiniToolEnabled(true);
    // 136 pixels with the volume triangle, 96 without.
    int width = 4 * kToolButtonPx + (m_volume ? kVolumeWidthPx : 0) + 8;
    if (!m_tool.Create(WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, width, kToolHeightPx), this, kToolId)) {
        WriteRunLog("playback grid: the tool bar could not be created\n");
        return 0;
    }
    int i = 0;
    for (const ToolButton& b : kToolButtons) {
        auto& normal = m_images[i++];
        auto& hover = m_images[i++];
        normal = std::make_unique<CGdiPlusBitmapResource>();
        hover = std::make_unique<CGdiPlusBitmapResource>();
        if (!normal->Load(b.normal) || !hover->Load(b.hover))
            WriteRunLog(L"playback grid: 图片 %s 无法读取\n", b.normal);
        ToolButtonDesc desc;
        // The description carries bare pointers; m_images keeps ownership of the pictures.
        desc.normal = normal.get();
        desc.hover = hover.get();
        desc.id = b.id;
        desc.tooltip = b.tip;
        desc.width = kToolButtonPx;
        desc.height = kToolButtonPx;
        m_tool.AddImageButton(desc);
    }
    if (m_volume) {
        ToolItemDesc desc;
        desc.id = kPlaybackToolVolume;
        desc.tooltip = L"调节音量";
        desc.width = kVolumeWidthPx;
        desc.height = kToolButtonPx;
        if (m_sound.Create(L"", &m_tool, kPlaybackToolVolume, desc.tooltip, desc.width, desc.height))
            m_tool.AddWindow(&m_sound);
    }
    m_tool.SetCommandCallback([this](int id, int) { return OnToolCommand(id); });
    return 0;
}

int PlaybackGridWnd::OnToolCommand(int id) {
    if (!m_command || id == static_cast<int>(kPlaybackToolVolume)) return -1;
    plixVideoView* pane = m_tool.Pane();
    if (id == static_cast<int>(kPlaybackToolSnapshot)) {
        // Zeroed, so the text is empty if the callback writes nothing, and gone once this call
        // returns.
        std::array<char, kCaptureBufferBytes> buffer{};
        return m_command(id, reinterpret_cast<UINT_PTR>(buffer.data()), pane);
    }
    return m_command(id, 0, pane);
}

// Does nothing while either window is missing, so the previous pane stays recorded. The pane's
// screen rectangle is converted to the grid's client coordinates because the bar is the grid's
// child: with a right edge at 800 and a width of 136 it starts at 664. The top position keeps it
// above the panes, and the focus does not move.
void PlaybackGridWnd::PlaceMiniTool(plixVideoView* pane) {
    if (!m_tool.m_hWnd || !pane || !pane->m_hWnd) return;
    m_tool.SetPane(pane);
    CRect rect;
    pane->GetWindowRect(&rect);
    ScreenToClient(&rect);
    int width = m_tool.GetItemsWidth() + 8;
    m_tool.SetWindowPos(&CWnd::wndTop(), rect.right - width, rect.top, width, kToolHeightPx, SWP_NOACTIVATE);
}

void PlaybackGridWnd::PopOut(const CRect& screenRect, bool fullScreen) {
    // A second press closes the pop-out the first one opened.
    CDlgForGridWnd::Toggle(this, m_popOut, m_popOutTitle, screenRect, fullScreen, false);
}

void PlaybackGridWnd::PopOutFullScreen() {
    PopOut(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), true);
}

// The pop-out gets the grid's own client area, converted to screen coordinates.
void PlaybackGridWnd::PopOutWindow() {
    CRect rect;
    GetClientRect(&rect);
    ClientToScreen(&rect);
    PopOut(rect, false);
}
