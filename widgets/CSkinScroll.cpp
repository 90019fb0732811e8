/*
 * Draws a scroll bar and turns the mouse into scroll messages for the parent window. WindowProc
 * takes over the SBM_ calls, painting and mouse input, so m_info is the state that counts. Paint
 * works out the arrow and thumb rectangles and stores them, and OnPress and OnRepeat test the
 * pointer against those, so hits follow what was last painted. m_current is the position drawn:
 * SetInfo brings it to the reported position, and OnDrag moves it ahead during a drag.
 */
#include "widgets/CSkinScroll.h"
#include "platform/Handles.h"

#include <windowsx.h>
#undef SubclassWindow  // windowsx.h's macro would replace CWnd::SubclassWindow
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

using widgets::kContainArrowPx;

namespace {

constexpr COLORREF kDark = RGB(20, 20, 20);

// Stops at black: 30 less 50 gives 0, where a plain cast of -20 would wrap to 236.
BYTE Darker(BYTE v, int by) { return static_cast<BYTE>(std::max(0, v - by)); }

void Gradient(HDC dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to, bool alongX) {
    if (right <= left || bottom <= top)
        return;
    // GradientFill takes 16-bit channels, so each byte moves to the high half: 20 becomes 5120.
    // The right and bottom edges are not painted, which lets neighbouring bands share a
    // coordinate.
    TRIVERTEX v[2] = {
        {left, top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
         static_cast<COLOR16>(GetBValue(from) << 8), 0},
        {right, bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
         static_cast<COLOR16>(GetBValue(to) << 8), 0},
    };
    GRADIENT_RECT r{0, 1};
    ::GradientFill(dc, v, 2, &r, 1, alongX ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

}  // namespace

widgets::ScrollState CSkinScroll::State() const {
    return widgets::ScrollState{m_info.nMin, m_info.nMax, m_info.nPage, m_info.nPos};
}

// How far the target can scroll from its minimum. A range of 0 to 99 with a page of 10 gives 99 -
// 9 - 0 = 90; a page of 100 gives 0. Without a target window or scroll info it is 0 as well, and
// Paint then shows no thumb.
int CSkinScroll::TargetLimit(bool vertical) const {
    if (!m_target || !m_target->m_hWnd)
        return 0;
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
    if (!::GetScrollInfo(m_target->m_hWnd, vertical ? SB_VERT : SB_HORZ, &si))
        return 0;
    return std::max(0, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0) - si.nMin);
}

// The bar keeps its own scroll state (the skinned bar draws it): the target's SBM_ calls land
// here. A change repaints.
LRESULT CSkinScroll::SetInfo(const SCROLLINFO* si) {
    if (!si)
        return 0;
    bool changed = false;
    // Only the fields named in the mask are taken; the others keep their values.
    if (si->fMask & SIF_PAGE) {
        changed |= m_info.nPage != si->nPage;
        m_info.nPage = si->nPage;
    }
    if (si->fMask & SIF_POS) {
        changed |= m_info.nPos != si->nPos;
        m_info.nPos = si->nPos;
    }
    if (si->fMask & SIF_RANGE) {
        changed |= m_info.nMin != si->nMin || m_info.nMax != si->nMax;
        m_info.nMin = si->nMin;
        m_info.nMax = si->nMax;
    }
    // A call that repeats known values leaves m_current alone, so a regular sync does not by
    // itself pull back a thumb being dragged.
    if (changed) {
        m_current = m_info.nPos;
        Invalidate(FALSE);
    }
    return 1;
}

LRESULT CSkinScroll::GetInfo(SCROLLINFO* si) const {
    if (!si)
        return 0;
    if (si->fMask & SIF_PAGE)
        si->nPage = m_info.nPage;
    if (si->fMask & SIF_POS)
        si->nPos = m_info.nPos;
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = m_info.nTrackPos;
    if (si->fMask & SIF_RANGE) {
        si->nMin = m_info.nMin;
        si->nMax = m_info.nMax;
    }
    return 1;
}

LRESULT CSkinScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case SBM_SETSCROLLINFO:
        return SetInfo(reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO:
        return GetInfo(reinterpret_cast<SCROLLINFO*>(lParam));
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // Paint covers the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return TRUE;
    // Painting at once also renews the stored rectangles, so the next press is tested against the
    // new size.
    case WM_SIZE: {
        LRESULT r = CScrollBar::WindowProc(message, wParam, lParam);
        platform::WindowDC dc(m_hWnd);
        Paint(dc.Get());
        return r;
    }
    // Mouse input stops here; passed on, it would start the system scroll bar's own tracking and
    // drawing.
    case WM_LBUTTONDOWN:
        OnPress(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnRelease();
        return 0;
    case WM_MOUSEMOVE:
        if (m_thumbPressed)
            OnDrag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_TIMER:
        // Other timers may belong to the base class and are passed on.
        if (wParam == kContainArrowRepeatTimer) {
            OnRepeat();
            return 0;
        }
        break;
    default:
        break;
    }
    return CScrollBar::WindowProc(message, wParam, lParam);
}

void CSkinScroll::PaintArrow(HDC dc, const RECT& box, int direction) {
    COLORREF base = RGB(m_base[0], m_base[1], m_base[2]);
    // Each row is 6 darker than the one above: a channel of 100 gives 100, 94, 88 and so on, down
    // to 0 at the least.
    for (int y = box.top, i = 0; y < box.bottom; ++y, ++i) {
        COLORREF c = RGB(Darker(GetRValue(base), 6 * i), Darker(GetGValue(base), 6 * i), Darker(GetBValue(base), 6 * i));
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, c));
        platform::SelectGuard select(dc, pen.Get());
        ::MoveToEx(dc, box.left, y, nullptr);
        ::LineTo(dc, box.right, y);
    }
    platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, kDark));
    platform::SelectGuard select(dc, pen.Get());
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    // Four lines from base to tip form the triangle. LineTo leaves out its end point, hence the +
    // 1: with half = 3 the line runs from cx - 3 to cx + 3, 7 pixels.
    for (int i = 0; i < 4; ++i) {
        int half = 3 - i;   // 7, 5, 3, 1 pixels
        switch (direction) {
        case 0:  // up: base at the bottom
            ::MoveToEx(dc, cx - half, cy + 2 - i, nullptr);
            ::LineTo(dc, cx + half + 1, cy + 2 - i);
            break;
        case 1:  // down
            ::MoveToEx(dc, cx - half, cy - 2 + i, nullptr);
            ::LineTo(dc, cx + half + 1, cy - 2 + i);
            break;
        case 2:  // left: base at the right
            ::MoveToEx(dc, cx + 2 - i, cy - half, nullptr);
            ::LineTo(dc, cx + 2 - i, cy + half + 1);
            break;
        default:  // right
            ::MoveToEx(dc, cx - 2 + i, cy - half, nullptr);
            ::LineTo(dc, cx - 2 + i, cy + half + 1);
            break;
        }
    }
}

void CSkinScroll::PaintThumb(HDC dc, const RECT& thumb, bool vertical) {
    {
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, kDark));
        platform::SelectGuard selectPen(dc, pen.Get());
        // The null brush keeps Rectangle from filling, so it draws the outline alone.
        platform::SelectGuard selectBrush(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, thumb.left, thumb.top, thumb.right, thumb.bottom);
    }
    // Shrunk along the length only: the dark line survives at the two ends, while the gradient
    // covers it on the long sides.
    RECT in = thumb;
    if (vertical)
        ::InflateRect(&in, 0, -1);
    else
        ::InflateRect(&in, -1, 0);
    COLORREF base = RGB(m_base[0], m_base[1], m_base[2]);
    COLORREF dark = RGB(Darker(m_base[0], 50), Darker(m_base[1], 50), Darker(m_base[2], 50));
    // Across the thickness: two fifths base to dark, one fifth dark, two fifths back.
    int from = vertical ? in.left : in.top;
    int to = vertical ? in.right : in.bottom;
    // For a thumb 15 pixels thick starting at 0, a is 6 and b is 9, giving bands of 6, 3 and 6.
    int a = from + (to - from) * 2 / 5;
    int b = from + (to - from) * 3 / 5;
    if (vertical) {
        Gradient(dc, in.left, in.top, a, in.bottom, base, dark, true);
        Gradient(dc, a, in.top, b, in.bottom, dark, dark, true);
        Gradient(dc, b, in.top, in.right, in.bottom, dark, base, true);
    } else {
        Gradient(dc, in.left, in.top, in.right, a, base, dark, false);
        Gradient(dc, in.left, a, in.right, b, dark, dark, false);
        Gradient(dc, in.left, b, in.right, in.bottom, dark, base, false);
    }
}

void CSkinScroll::Paint(HDC target) {
    CRect client;
    GetClientRect(&client);
    int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    // Everything is drawn into a bitmap and copied in one step, so no half-drawn bar shows. The
    // order of these locals matters: the selection guard ends before the bitmap, and the bitmap
    // before its DC.
    platform::OwnedMemoryDC mem(::CreateCompatibleDC(target));
    HDC dc = mem.Get();
    platform::OwnedGdi<HBITMAP> bmp(::CreateCompatibleBitmap(target, w, h));
    platform::SelectGuard select(dc, bmp.Get());
    ::FillRect(dc, &client, platform::OwnedGdi<HBRUSH>(::CreateSolidBrush(kDark)).Get());
    bool vertical = IsVertical();
    int length = vertical ? h : w;
    // Uses m_current, not m_info.nPos, so that the thumb follows a drag before the target reports
    // its new position.
    widgets::ThumbSpan span = widgets::ContainThumb(length, State(), m_current);
    if (vertical) {
        m_first = RECT{0, 0, w, kContainArrowPx};
        m_second = RECT{0, h - kContainArrowPx, w, h - 1};
        m_thumb = span.present ? RECT{0, span.start, w, span.start + span.length} : RECT{};
    } else {
        m_first = RECT{0, 0, kContainArrowPx, h};
        m_second = RECT{w - kContainArrowPx, 0, w, h};
        m_thumb = span.present ? RECT{span.start, 0, span.start + span.length, h} : RECT{};
    }
    // Kept for OnDrag, which needs the length to turn pixels into positions. m_thumb itself is
    // emptied below when no thumb is painted, and a press on the track then does nothing.
    m_thumbLength = span.present ? span.length : 0;
    PaintArrow(dc, m_first, vertical ? 0 : 2);
    PaintArrow(dc, m_second, vertical ? 1 : 3);
    // No thumb while the control has nothing to scroll.
    if (span.present && (m_mode == 1 || m_mode == 2) && TargetLimit(vertical) != 0)
        PaintThumb(dc, m_thumb, vertical);
    else
        m_thumb = RECT{};
    ::BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
}

// Builds the message a system scroll bar would send: code in the low word, position in the high
// word, the bar's handle in lParam. Sending returns once the parent has handled the step; posting
// queues it behind messages already waiting.
void CSkinScroll::SendToContainer(WORD code, int pos, bool post) {
    HWND parent = ::GetParent(m_hWnd);
    UINT msg = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
    WPARAM wp = MAKEWPARAM(code, static_cast<WORD>(pos));
    if (post)
        ::PostMessageW(parent, msg, wp, reinterpret_cast<LPARAM>(m_hWnd));
    else
        ::SendMessageW(parent, msg, wp, reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScroll::OnPress(POINT pt) {
    // Keeps moves and the release coming here when the pointer leaves the narrow bar.
    SetCapture();
    m_press = pt;
    // OnDrag works from this position and the distance to m_press, so rounding does not add up
    // from one move to the next.
    m_posAtPress = m_current;
    m_thumbPressed = ::PtInRect(&m_thumb, pt) != FALSE;
    if (::PtInRect(&m_first, pt)) {
        // The first step goes out at once; OnRepeat adds the others every 100 ms while the button
        // is held.
        SendToContainer(SB_LINEUP);
        m_repeating = 1;
        SetTimer(kContainArrowRepeatTimer, 100);
    } else if (::PtInRect(&m_second, pt)) {
        SendToContainer(SB_LINEDOWN);
        m_repeating = 2;
        SetTimer(kContainArrowRepeatTimer, 100);
    } else if (!m_thumbPressed && !::IsRectEmpty(&m_thumb)) {
        // A press on the track beside the thumb scrolls by a page towards the pointer.
        int along = IsVertical() ? pt.y : pt.x;
        int start = IsVertical() ? m_thumb.top : m_thumb.left;
        SendToContainer(along < start ? SB_PAGEUP : SB_PAGEDOWN);
    }
}

void CSkinScroll::OnRepeat() {
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // Repeating pauses while the pointer is off the pressed arrow and resumes when it returns, as
    // the timer runs until the release.
    if (m_repeating == 1 && m_current > m_info.nMin && ::PtInRect(&m_first, pt))
        SendToContainer(SB_LINEUP);
    else if (m_repeating == 2 && m_current < m_info.nMax && ::PtInRect(&m_second, pt))
        SendToContainer(SB_LINEDOWN);
}

void CSkinScroll::OnRelease() {
    ::ReleaseCapture();
    KillTimer(kContainArrowRepeatTimer);
    m_repeating = 0;
    if (m_thumbPressed) {
        m_thumbPressed = false;
        // Reports the final position. This code is not SB_THUMBTRACK, so the container then syncs
        // the bar with where the control really stopped.
        SendToContainer(SB_THUMBPOSITION, m_current);
    }
}

// Turns the pointer's distance from the press into a position, then moves the target in one of
// three ways: line steps when vertical, a pixel scroll for a horizontal bar in mode 1, and
// SB_THUMBTRACK for other horizontal bars.
void CSkinScroll::OnDrag(POINT pt) {
    bool vertical = IsVertical();
    CRect client;
    GetClientRect(&client);
    int length = vertical ? client.Height() : client.Width();
    int delta = vertical ? pt.y - m_press.y : pt.x - m_press.x;
    int pos = 0;
    // A thumb as long as its track has no room to move: skip rather than divide by zero.
    if (!widgets::ContainDragPosition(State(), length, m_thumbLength, delta, m_posAtPress, &pos))
        return;
    m_current = pos;
    HWND target = m_target ? m_target->m_hWnd : nullptr;
    if (target && vertical) {
        // The difference becomes single line steps: a target at 10 with 13 wanted gets three
        // SB_LINEDOWN, and the reverse three SB_LINEUP. No difference sends nothing.
        int n = pos - ::GetScrollPos(target, SB_VERT);
        if (n != 0) {
            ::PostMessageW(target, kMsgScrollBatch, 0, 0);
            for (int i = 0; i < std::abs(n); ++i) {
                // Mode 1 queues its steps between the two posted batch messages. Otherwise each
                // step is sent and the bar redrawn after it, so the thumb moves along with the
                // target.
                if (m_mode == 1) {
                    SendToContainer(n > 0 ? SB_LINEDOWN : SB_LINEUP, 0, true);
                } else {
                    SendToContainer(n > 0 ? SB_LINEDOWN : SB_LINEUP);
                    RedrawWindow();
                }
            }
            ::PostMessageW(target, kMsgScrollBatch, 1, 0);
        }
    } else if (target && m_mode == 1) {
        int dx = 0;
        // Works from the pointer's place on the bar and the target's current position, not from
        // pos; nothing is sent when it returns false.
        if (widgets::ContainHorzScrollDx(pt.x, client.Width(), TargetLimit(false), ::GetScrollPos(target, SB_HORZ), &dx)) {
            ::SendMessageW(target, LVM_SCROLL, dx, 0);
            ::InvalidateRect(target, nullptr, TRUE);
        }
    } else if (target) {
        // The container does not sync on this code, so m_current keeps the dragged position.
        SendToContainer(SB_THUMBTRACK, pos);
    }
    RedrawWindow();
}
