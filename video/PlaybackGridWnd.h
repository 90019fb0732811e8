#pragma once
// The grid of the recording modules (playback, media and business management): a tool bar
// shown over the window last clicked with faster, slower, normal speed and snapshot buttons
// and, where the module wants one, the volume triangle; and the grid's two pop-outs. The tool
// bar's buttons go to the owner's callback as family commands with the window they were
// pressed over. UI thread only.
#include <functional>
#include <memory>

#include "video/plixGridWnd.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixMiniTool.h"

// Item ids of the tool bar: the family commands they send, and the volume label's id.
constexpr UINT kPlaybackToolFaster = 26;
constexpr UINT kPlaybackToolSlower = 27;
constexpr UINT kPlaybackToolNormal = 28;
constexpr UINT kPlaybackToolSnapshot = 36;
constexpr UINT kPlaybackToolVolume = 46;

// The volume triangle: a click below its diagonal sets the level and the speakers' volume.
class SoundLabel1 : public ToolLabel {
public:
    SoundLabel1() : ToolLabel(TRUE) {}
    int Level() const { return m_level; }
    // The level a click at pt (client coordinates) leaves; sets the volume as a click does.
    int ClickAt(CPoint pt);
    bool DrawText(CDC* dc, RECT* rect) override;

protected:
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    int m_level = 50;
};

class InMiniTool : public plixMiniTool {
public:
    plixVideoView* Pane() const { return m_pane; }
    void SetPane(plixVideoView* pane) { m_pane = pane; }

private:
    plixVideoView* m_pane = nullptr;   // the grid's
};

class PlaybackGridWnd : public plixGridWnd {
public:
    // (command, payload, window pressed over) -> the command's result. payload: a 1024-byte
    // buffer for the capture commands, valid during the call.
    using ToolCommand = std::function<int(int command, UINT_PTR payload, plixVideoView* pane)>;

    // volume: the bar ends with the triangle.
    PlaybackGridWnd(ToolCommand command, bool volume) : m_command(std::move(command)), m_volume(volume) {}
    ~PlaybackGridWnd() override;

    void SetMiniToolEnabled(bool on) override { m_miniToolEnabled = on; }
    CWnd* GetMiniTool() override { return m_miniToolEnabled && m_tool.m_hWnd ? &m_tool : nullptr; }
    void PopOutFullScreen() override;
    void PopOutWindow() override;
    bool PoppedOut() const { return m_popOut && ::IsWindow(m_popOut); }
    // The caption pop-outs get.
    void SetPopOutTitle(LPCWSTR title) { m_popOutTitle = title; }
    // The open pop-out's window, or null.
    HWND PopOutHandle() const { return PoppedOut() ? m_popOut : nullptr; }
    // Puts the tool bar over the top right of pane (shown by the grid on the click).
    void PlaceMiniTool(plixVideoView* pane);
    InMiniTool& Tool() { return m_tool; }
    SoundLabel1* Volume() { return m_volume ? &m_sound : nullptr; }
    // As a press of the tool bar's item: the family command for the bar's window.
    int OnToolCommand(int id);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()

private:
    void PopOut(const CRect& screenRect, bool fullScreen);

    ToolCommand m_command;
    bool m_volume;
    InMiniTool m_tool;
    SoundLabel1 m_sound;
    bool m_miniToolEnabled = false;
    std::unique_ptr<CGdiPlusBitmapResource> m_images[8];
    HWND m_popOut = nullptr;                  // the open pop-out (self-deleting), if still a window
    CString m_popOutTitle = L"录像回放显示弹出窗口";
};
