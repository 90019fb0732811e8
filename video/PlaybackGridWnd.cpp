#include "video/PlaybackGridWnd.h"

#include <iterator>

#include "video/VolumeTriangle.h"
#include "widgets/SkinTheme.h"

namespace {

const GridToolButton kToolButtons[] = {
    {kPlaybackToolFaster, L"快放", L"skin\\play-quick.png", L"skin\\play-quick_on.png", false},
    {kPlaybackToolSlower, L"慢放", L"skin\\play-slow.png", L"skin\\play-slow_on.png", false},
    {kPlaybackToolNormal, L"1倍速", L"skin\\play-1quick.png", L"skin\\play-1quick_on.png", false},
    {kPlaybackToolSnapshot, L"抓图", L"skin\\grid-cut.png", L"skin\\grid-cut_on.png", true},
};

const GridToolSetup kSetup = {kToolButtons, std::size(kToolButtons), 1065, L"playback grid",
                              L"录像回放显示弹出窗口", false, true, true, WS_CAPTION | WS_THICKFRAME};

constexpr int kToolButtonPx = 22;
constexpr int kVolumeWidthPx = 40;

}  // namespace

BEGIN_MESSAGE_MAP(SoundLabel1, ToolLabel)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int SoundLabel1::ClickAt(CPoint pt) {
    CRect client;
    GetClientRect(&client);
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

PlaybackGridWnd::PlaybackGridWnd(ToolCommand command, bool volume)
    : GridToolWnd(kSetup, std::move(command)), m_volume(volume) {}

PlaybackGridWnd::~PlaybackGridWnd() {
    // The bar goes while the triangle on it still exists.
    if (Tool().m_hWnd)
        Tool().DestroyWindow();
}

int PlaybackGridWnd::ExtraToolWidthPx() const {
    return m_volume ? kVolumeWidthPx : 0;
}

void PlaybackGridWnd::AddExtraToolItems(InMiniTool& tool) {
    if (!m_volume)
        return;
    ToolItemDesc desc;
    desc.id = kPlaybackToolVolume;
    desc.tooltip = L"调节音量";
    desc.width = kVolumeWidthPx;
    desc.height = kToolButtonPx;
    if (m_sound.Create(L"", &tool, kPlaybackToolVolume, desc.tooltip, desc.width, desc.height))
        tool.AddWindow(&m_sound);
}
