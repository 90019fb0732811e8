#pragma once
// The grid of the recording modules (playback, media and business management): its tool bar has
// faster, slower, normal speed and snapshot buttons and, where the module wants one, the volume
// triangle; the buttons send family commands. UI thread only.
#include "video/GridToolWnd.h"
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

class PlaybackGridWnd : public GridToolWnd {
public:
    // volume: the bar ends with the triangle.
    PlaybackGridWnd(ToolCommand command, bool volume);
    ~PlaybackGridWnd() override;

    SoundLabel1* Volume() { return m_volume ? &m_sound : nullptr; }

protected:
    int ExtraToolWidthPx() const override;
    void AddExtraToolItems(InMiniTool& tool) override;

private:
    bool m_volume;
    SoundLabel1 m_sound;
};
