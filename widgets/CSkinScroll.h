#pragma once
// A drawn scroll bar of the scroll container: keeps its own copy of the range, draws arrows,
// track and a gradient thumb, and turns presses and drags into scroll messages for the
// container (and, while dragging, for the wrapped control). UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/ScrollMath.h"

constexpr UINT_PTR kContainArrowRepeatTimer = 1;   // 100 ms arrow repeat
// Posted to the scrolled control around a batch of line scrolls: wParam 0 before, 1 after.
constexpr UINT kMsgScrollBatch = 1035;

class CSkinScroll : public CScrollBar {
public:
    CWnd* m_target = nullptr;     // the wrapped control (borrowed)
    int m_mode = 2;               // 1: report page list, 2: trees and other lists
    BYTE m_base[3] = {120, 120, 120};

    bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
    int CurrentPosition() const { return m_current; }
    const SCROLLINFO& Info() const { return m_info; }
    RECT ThumbRect() const { return m_thumb; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    void PaintArrow(HDC dc, const RECT& box, int direction);
    void PaintThumb(HDC dc, const RECT& thumb, bool vertical);
    void SendToContainer(WORD code, int pos = 0, bool post = false);
    void OnPress(POINT pt);
    void OnRelease();
    void OnDrag(POINT pt);
    void OnRepeat();
    LRESULT SetInfo(const SCROLLINFO* si);
    LRESULT GetInfo(SCROLLINFO* si) const;
    int TargetLimit(bool vertical) const;
    widgets::ScrollState State() const;

    SCROLLINFO m_info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, -1};
    bool m_thumbPressed = false;
    int m_thumbLength = 0;
    int m_current = 0;
    POINT m_press{};
    RECT m_first{}, m_second{}, m_thumb{};
    int m_posAtPress = 0;
    int m_repeating = 0;
};
