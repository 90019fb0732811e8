/*
 * Replaces a window's standard scroll bars with skinned ones by subclassing the window and keeping
 * a state block in a window property. Each message first refreshes the copies of the scroll info,
 * then goes to the mouse, size, paint or style handler, and mostly on to the previous procedure.
 * The scroll styles stay set on the window but are hidden while the previous procedure sizes or
 * paints the frame, and the skin takes over the space. Presses and drags become ordinary
 * WM_HSCROLL and WM_VSCROLL messages, so the window itself does the scrolling. InitSkinScrollBar
 * sets this up; UninitSkinScrollBar, also run at WM_NCDESTROY, undoes it.
 */
#include "widgets/SkinScrollBar.h"

#include "widgets/ScrollMath.h"
#include "platform/Handles.h"

#include <windowsx.h>
#undef SubclassWindow  // windowsx.h's macro would replace CWnd::SubclassWindow

#include <algorithm>
#include <iterator>

namespace {

using widgets::ScrollState;
using widgets::ThumbSpan;

const WCHAR kProp[] = L"SkinScrollBar";
constexpr int kBar = widgets::kSkinBarPx;

struct SkinScrollBarState {
    HWND window;
    // Two ESB_DISABLE bits per bar: bits 0 and 1 for the horizontal bar, bits 2 and 3 for the
    // vertical one.
    UINT disabledArrows;
    SCROLLINFO horz;
    SCROLLINFO vert;
    WNDPROC previous;
    BOOL leftScrollBar;
    // Set while this code itself flips the scroll styles, so that OnStyle can swallow the
    // resulting messages.
    BOOL inStyleChange;
    BOOL leaveTracking;
    BOOL richEdit;
    UINT pressedPart;
    // The last position sent during a thumb drag. Release sends it again as the final one.
    int trackPos;
    int dragOffset;
    // Message in the low word, scroll code in the high word. 0 means no repeat, which is
    // unambiguous because the message part is nonzero even for SB_LINEUP, whose code is 0.
    UINT repeatCommand;
    // The part drawn as under the mouse, 0 for none. During a press on an arrow or the track it
    // also decides whether the repeat scrolls.
    UINT hotPart;
    BOOL pressed;
    HBITMAP skin;                  // borrowed from the skin theme
};

// The values count tiles: drawing multiplies them by the 16-pixel tile width to find the column in
// the skin.
enum TileState { kNormal = 0, kHot = 1, kPressed = 2, kDisabled = 3 };

SkinScrollBarState* StateOf(HWND hwnd) {
    return static_cast<SkinScrollBarState*>(::GetPropW(hwnd, kProp));
}

ScrollState ToState(const SCROLLINFO& si) {
    return ScrollState{si.nMin, si.nMax, si.nPage, si.nPos};
}

bool IsVertical(UINT part) { return (part & widgets::kPartVertical) != 0; }

LONG_PTR Style(HWND hwnd) { return ::GetWindowLongPtrW(hwnd, GWL_STYLE); }

// Screen rectangles of the client area and the bars.
struct Geometry {
    RECT client{};
    RECT vert{};
    RECT horz{};
    RECT corner{};
    bool hasVert = false;
    bool hasHorz = false;
};

// The bars lie directly outside the client area, in the strips OnNcCalcSize cut from it, so their
// places follow from the client rectangle and the styles alone. Hit tests and drawing both use
// this, which keeps them in agreement.
Geometry GetGeometry(const SkinScrollBarState& s) {
    Geometry g;
    ::GetClientRect(s.window, &g.client);
    ::MapWindowPoints(s.window, nullptr, reinterpret_cast<POINT*>(&g.client), 2);
    LONG_PTR style = Style(s.window);
    g.hasVert = (style & WS_VSCROLL) != 0;
    g.hasHorz = (style & WS_HSCROLL) != 0;
    if (g.hasVert) {
        int left = s.leftScrollBar ? g.client.left - kBar : g.client.right;
        g.vert = RECT{left, g.client.top, left + kBar, g.client.bottom};
    }
    if (g.hasHorz)
        g.horz = RECT{g.client.left, g.client.bottom, g.client.right, g.client.bottom + kBar};
    if (g.hasVert && g.hasHorz)
        g.corner = RECT{g.vert.left, g.client.bottom, g.vert.right, g.client.bottom + kBar};
    return g;
}

int BarLength(const RECT& bar, bool vertical) {
    return vertical ? bar.bottom - bar.top : bar.right - bar.left;
}

int Along(const RECT& bar, bool vertical, POINT pt) {
    return vertical ? pt.y - bar.top : pt.x - bar.left;
}

// Part under a screen point, 0 when none.
UINT PartAt(const SkinScrollBarState& s, POINT pt) {
    Geometry g = GetGeometry(s);
    for (bool vertical : {true, false}) {
        bool has = vertical ? g.hasVert : g.hasHorz;
        const RECT& bar = vertical ? g.vert : g.horz;
        if (!has || !::PtInRect(&bar, pt))
            continue;
        const SCROLLINFO& si = vertical ? s.vert : s.horz;
        int length = BarLength(bar, vertical);
        ThumbSpan thumb = widgets::SkinBarThumb(length, ToState(si));
        int part = widgets::SkinBarHitTest(Along(bar, vertical, pt), length, thumb);
        // The vertical flag makes one number name both bar and part: the vertical thumb is 3 |
        // 0x10 = 0x13, the horizontal one 3. Code that needs just the part masks with 0xF.
        return part ? part | (vertical ? widgets::kPartVertical : 0) : 0;
    }
    return 0;
}

// The same range test SkinBarThumb makes, without the bar's length: it can pass on a bar too short
// to show a thumb.
bool HasThumbRange(const SCROLLINFO& si) {
    return si.nPage != 0 && si.nMin < si.nMax;
}

void RefreshInfo(SkinScrollBarState& s) {
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO& si = bar == SB_HORZ ? s.horz : s.vert;
        si.cbSize = sizeof(SCROLLINFO);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        // On failure the zeroed range and page leave the bar without a thumb and make it ignore
        // presses.
        if (!::GetScrollInfo(s.window, bar, &si))
            si.nMin = si.nMax = si.nPage = si.nPos = si.nTrackPos = 0;
    }
}

// Runs the previous procedure with the scroll-bar styles hidden, so that it neither
// reserves nor draws room for the system bars.
LRESULT CallWithoutScrollStyles(SkinScrollBarState& s, UINT msg, WPARAM wp, LPARAM lp) {
    LONG_PTR style = Style(s.window);
    LONG_PTR bars = style & (WS_HSCROLL | WS_VSCROLL);
    if (bars) {
        // Must be set before the style is written, because SetWindowLongPtrW sends
        // WM_STYLECHANGING and WM_STYLECHANGED from within the call. It stays set until the bars'
        // bits are back.
        s.inStyleChange = TRUE;
        ::SetWindowLongPtrW(s.window, GWL_STYLE, style & ~bars);
    }
    LRESULT r = ::CallWindowProcW(s.previous, s.window, msg, wp, lp);
    if (bars) {
        ::SetWindowLongPtrW(s.window, GWL_STYLE, Style(s.window) | bars);
        s.inStyleChange = FALSE;
    }
    return r;
}

void BlitTile(HDC dst, const RECT& r, HDC skin, int x, int y) {
    ::StretchBlt(dst, r.left, r.top, r.right - r.left, r.bottom - r.top, skin, x, y, kBar, kBar, SRCCOPY);
}

// Draws the thumb from its tile: end caps, repeated body and, when long enough, the grip.
void DrawThumb(HDC dc, const RECT& r, HDC skin, bool vertical, int state) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    int length = vertical ? h : w;
    // The thumb is composed off screen and copied in one step, so its caps, body and grip do not
    // flicker.
    platform::OwnedMemoryDC memDC(::CreateCompatibleDC(dc));
    HDC mem = memDC.Get();
    platform::OwnedGdi<HBITMAP> bmp(::CreateCompatibleBitmap(dc, w, h));
    platform::SelectGuard select(mem, bmp.Get());
    RECT all{0, 0, w, h};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Thumb tiles start at column 8 and grips at column 11: a hot thumb comes from x = 144, its
    // grip from x = 192.
    int tileX = (state + 8) * kBar;
    int tileY = vertical ? 0 : kBar;
    auto copy = [&](int at, int size, int from) {
        if (vertical)
            ::BitBlt(mem, 0, at, w, size, skin, tileX, tileY + from, SRCCOPY);
        else
            ::BitBlt(mem, at, 0, size, h, skin, tileX + from, tileY, SRCCOPY);
    };
    // The middle 8 pixels of the tile repeat between two 4-pixel caps, the last piece cut to fit.
    // A length of 30 takes pieces of 8, 8 and 6 from 4 up to 26, where the end cap starts.
    for (int at = 4; at < length - 4; at += 8)
        copy(at, std::min(8, length - 4 - at), 4);
    copy(0, 4, 0);
    copy(length - 4, 4, 12);
    if (length > 24) {
        int at = (length - kBar) / 2;
        int gripX = (state + 11) * kBar;
        if (vertical)
            ::BitBlt(mem, 0, at, w, kBar, skin, gripX, tileY, SRCCOPY);
        else
            ::BitBlt(mem, at, 0, kBar, h, skin, gripX, tileY, SRCCOPY);
    }
    ::BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
}

int PartState(const SkinScrollBarState& s, UINT part, bool disabled) {
    if (disabled)
        return kDisabled;
    // A pressed part looks pressed just while the mouse is over it; when the mouse moves off, it
    // returns to normal though the press goes on.
    if (s.pressed && s.pressedPart == part)
        return s.hotPart == part ? kPressed : kNormal;
    return s.hotPart == part ? kHot : kNormal;
}

void DrawBar(SkinScrollBarState& s, HDC dc, HDC skin, const RECT& barScreen, const RECT& window,
             bool vertical) {
    RECT bar = barScreen;
    ::OffsetRect(&bar, -window.left, -window.top);
    const SCROLLINFO& si = vertical ? s.vert : s.horz;
    UINT flag = vertical ? widgets::kPartVertical : 0;
    UINT disabledBits = vertical ? (s.disabledArrows >> 2) & 3 : s.disabledArrows & 3;
    int length = BarLength(bar, vertical);
    int tileY = vertical ? 0 : kBar;
    RECT first = bar, second = bar, track = bar;
    if (vertical) {
        first.bottom = bar.top + kBar;
        second.top = bar.bottom - kBar;
        track.top = first.bottom;
        track.bottom = second.top;
    } else {
        first.right = bar.left + kBar;
        second.left = bar.right - kBar;
        track.left = first.right;
        track.right = second.left;
    }
    // Saved so that the clip exclusion and stretch mode set below are gone again before the arrows
    // are drawn.
    int saved = ::SaveDC(dc);
    ThumbSpan thumb = widgets::SkinBarThumb(length, ToState(si));
    if (thumb.present && HasThumbRange(si)) {
        RECT t = bar;
        if (vertical) {
            t.top = bar.top + thumb.start;
            t.bottom = t.top + thumb.length;
        } else {
            t.left = bar.left + thumb.start;
            t.right = t.left + thumb.length;
        }
        // The thumb is drawn before the track and then cut out of the clip region, so the track
        // fill cannot paint over it. A disabled bit for either arrow is enough to draw the thumb
        // disabled.
        DrawThumb(dc, t, skin, vertical, PartState(s, widgets::kPartThumb | flag, disabledBits != 0));
        ::ExcludeClipRect(dc, t.left, t.top, t.right, t.bottom);
    }
    if (track.right > track.left && track.bottom > track.top) {
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, track.left, track.top, track.right - track.left, track.bottom - track.top,
                     skin, 224, tileY, kBar, kBar, SRCCOPY);
    }
    ::RestoreDC(dc, saved);
    int firstState = PartState(s, widgets::kPartFirstArrow | flag, (disabledBits & ESB_DISABLE_LTUP) != 0);
    int secondState = PartState(s, widgets::kPartSecondArrow | flag, (disabledBits & ESB_DISABLE_RTDN) != 0);
    // First-arrow tiles take columns 0 to 3, second-arrow tiles 4 to 7: a hot second arrow comes
    // from x = (1 + 4) * 16 = 80.
    BlitTile(dc, first, skin, firstState * kBar, tileY);
    BlitTile(dc, second, skin, (secondState + 4) * kBar, tileY);
}

void DrawBars(SkinScrollBarState& s) {
    if (!::IsWindowVisible(s.window) || !s.skin)
        return;
    Geometry g = GetGeometry(s);
    if (!g.hasVert && !g.hasHorz)
        return;
    // A window DC has its origin at the window's top left corner, while the geometry is in screen
    // coordinates; this rectangle supplies the shift.
    RECT window;
    ::GetWindowRect(s.window, &window);
    platform::WindowDC windowDC(s.window, true);
    HDC dc = windowDC.Get();
    if (!dc)
        return;
    platform::OwnedMemoryDC skinDC(::CreateCompatibleDC(dc));
    HDC skin = skinDC.Get();
    platform::SelectGuard select(skin, s.skin);
    if (g.hasVert)
        DrawBar(s, dc, skin, g.vert, window, true);
    if (g.hasHorz)
        DrawBar(s, dc, skin, g.horz, window, false);
    if (g.hasVert && g.hasHorz) {
        RECT c = g.corner;
        ::OffsetRect(&c, -window.left, -window.top);
        BlitTile(dc, c, skin, s.leftScrollBar ? kBar : 0, 2 * kBar);
    }
}

// Has the form of a standard bar's message: code in the low word, position in the high word,
// lParam 0. The call is synchronous and re-enters SkinScrollProc, which refreshes the scroll info
// copies on the way in.
void SendScroll(SkinScrollBarState& s, bool vertical, WORD code, int pos = 0) {
    ::SendMessageW(s.window, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

// The vertical names serve both bars, since SB_LINELEFT, SB_PAGELEFT and their counterparts have
// the same values.
WORD CodeForPart(UINT part) {
    switch (part & 0xF) {
    case widgets::kPartFirstArrow: return SB_LINEUP;
    case widgets::kPartSecondArrow: return SB_LINEDOWN;
    case widgets::kPartTrackBefore: return SB_PAGEUP;
    case widgets::kPartTrackAfter: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

void Press(SkinScrollBarState& s, UINT part, POINT pt) {
    bool vertical = IsVertical(part);
    // The press is recorded before the first SendScroll, because that call re-enters the window
    // procedure and may draw the bars.
    s.hotPart = part;
    s.pressedPart = part;
    s.pressed = TRUE;
    if ((part & 0xF) == widgets::kPartThumb) {
        Geometry g = GetGeometry(s);
        const RECT& bar = vertical ? g.vert : g.horz;
        const SCROLLINFO& si = vertical ? s.vert : s.horz;
        ThumbSpan thumb = widgets::SkinBarThumb(BarLength(bar, vertical), ToState(si));
        s.trackPos = si.nPos;
        // Where inside the thumb it was grabbed. Keeping this distance stops the thumb from
        // jumping to the pointer: a press at 70 on a thumb starting at 58 gives 12.
        s.dragOffset = Along(bar, vertical, pt) - thumb.start;
    } else {
        WORD code = CodeForPart(part);
        s.repeatCommand = MAKELONG(vertical ? WM_VSCROLL : WM_HSCROLL, code);
        // The first step comes at once, the next after 400 ms, and then one every 50 ms.
        SendScroll(s, vertical, code);
        ::SetTimer(s.window, kSkinScrollFirstRepeatTimer, 400, nullptr);
    }
    // The capture taken next turns further mouse input into client messages, which is why
    // OnPressedMouse handles the drag and the release rather than OnNcMouse.
    DrawBars(s);
    ::SetCapture(s.window);
}

void DragThumb(SkinScrollBarState& s, POINT pt) {
    bool vertical = IsVertical(s.pressedPart);
    Geometry g = GetGeometry(s);
    const RECT& bar = vertical ? g.vert : g.horz;
    const SCROLLINFO& si = vertical ? s.vert : s.horz;
    int length = BarLength(bar, vertical);
    ThumbSpan thumb = widgets::SkinBarThumb(length, ToState(si));
    int position = 0;
    if (!widgets::SkinBarDragPosition(Along(bar, vertical, pt), s.dragOffset, length, thumb,
                                      ToState(si), &position))
        return;                                  // a thumb with no room to move
    // Several pixels can map to one position on a short range; the window hears only of real
    // changes.
    if (position == s.trackPos)
        return;
    s.trackPos = position;
    SendScroll(s, vertical, s.richEdit ? SB_THUMBPOSITION : SB_THUMBTRACK, position);
}

void Release(SkinScrollBarState& s, POINT pt) {
    bool vertical = IsVertical(s.pressedPart);
    bool thumb = (s.pressedPart & 0xF) == widgets::kPartThumb;
    s.pressed = FALSE;              // first: ReleaseCapture below re-enters the procedure
    ::ReleaseCapture();
    if (thumb) {
        SendScroll(s, vertical, SB_THUMBPOSITION, s.trackPos);
        SendScroll(s, vertical, SB_ENDSCROLL);
        // Looked up after both messages: the second one's pass through SkinScrollProc has
        // refreshed the copies with the position the window took from the first.
        s.hotPart = PartAt(s, pt);
    } else {
        ::KillTimer(s.window, kSkinScrollFirstRepeatTimer);
        ::KillTimer(s.window, kSkinScrollRepeatTimer);
        SendScroll(s, vertical, SB_ENDSCROLL);
    }
    s.pressedPart = 0;
    s.dragOffset = 0;
    s.repeatCommand = 0;
    DrawBars(s);
}

void Repeat(SkinScrollBarState& s) {
    // Moving off the part clears hotPart but leaves the timer running, so scrolling resumes when
    // the mouse returns.
    if (!s.pressed || !s.repeatCommand || s.hotPart != s.pressedPart)
        return;                                  // the mouse is away from the pressed part
    WORD code = HIWORD(s.repeatCommand);
    bool vertical = LOWORD(s.repeatCommand) == WM_VSCROLL;
    if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
        POINT pt;
        ::GetCursorPos(&pt);
        // Paging ends when the thumb reaches the pointer, since the point then no longer lies on
        // the pressed side of the track. The cursor is asked for directly because a timer message
        // carries no mouse position.
        UINT under = PartAt(s, pt) & 0xF;
        UINT wanted = code == SB_PAGEUP ? widgets::kPartTrackBefore : widgets::kPartTrackAfter;
        if (under != wanted) {
            ::KillTimer(s.window, kSkinScrollRepeatTimer);
            return;
        }
    }
    SendScroll(s, vertical, code);
    // The copies were taken before this scroll; without a refresh the bars would be drawn at the
    // old position.
    RefreshInfo(s);
    DrawBars(s);
}

void SetHot(SkinScrollBarState& s, UINT part) {
    if (s.hotPart == part)
        return;
    s.hotPart = part;
    DrawBars(s);
}

LRESULT OnNcCalcSize(SkinScrollBarState& s, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWithoutScrollStyles(s, WM_NCCALCSIZE, wp, lp);
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle becomes the
    // client area; otherwise it is the rectangle itself.
    RECT* rc = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
    LONG_PTR style = Style(s.window);
    // The previous procedure saw no scroll styles and left no room for bars, so their 16 pixels
    // are taken off here. A client area of 16 pixels or less is left as it is, which keeps it from
    // turning empty or negative.
    if ((style & WS_HSCROLL) && rc->bottom - rc->top > kBar)
        rc->bottom -= kBar;
    if ((style & WS_VSCROLL) && rc->right - rc->left > kBar) {
        if (s.leftScrollBar)
            rc->left += kBar;
        else
            rc->right -= kBar;
    }
    return r;
}

// Non-client mouse messages over the bars; true when handled, with the answer in *result.
bool OnNcMouse(SkinScrollBarState& s, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    *result = 0;
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_NCMOUSEMOVE: {
        // A leave request is good for one WM_NCMOUSELEAVE, which clears the flag, so the next move
        // asks again. During a press the capture is in charge and no request is made.
        if (!s.leaveTracking && !s.pressed) {
            TRACKMOUSEEVENT tme{sizeof(tme), TME_NONCLIENT | TME_LEAVE, s.window, 0};
            s.leaveTracking = ::TrackMouseEvent(&tme);
        }
        if (wp == HTSIZE) {
            SetHot(s, 0);
        } else if (wp == HTHSCROLL || wp == HTVSCROLL) {
            UINT part = PartAt(s, pt);
            SetHot(s, part);
            return !HasThumbRange(wp == HTVSCROLL ? s.vert : s.horz) || !part;
        }
        return false;
    }
    case WM_NCMOUSELEAVE:
        s.leaveTracking = FALSE;
        if (!s.pressed)
            SetHot(s, 0);
        return true;
    // These answers make Windows send later non-client mouse messages with HTVSCROLL or HTHSCROLL
    // in wParam, which the other cases test. A point off the bars leaves 0 and goes to the
    // previous procedure.
    case WM_NCHITTEST: {
        Geometry g = GetGeometry(s);
        if (g.hasVert && ::PtInRect(&g.vert, pt))
            *result = HTVSCROLL;
        else if (g.hasHorz && ::PtInRect(&g.horz, pt))
            *result = HTHSCROLL;
        else if (g.hasVert && g.hasHorz && ::PtInRect(&g.corner, pt))
            *result = HTSIZE;
        return *result != 0;
    }
    case WM_NCLBUTTONDOWN: {
        if (wp != HTHSCROLL && wp != HTVSCROLL)
            return false;
        UINT part = PartAt(s, pt);
        if (HasThumbRange(wp == HTVSCROLL ? s.vert : s.horz) && part)
            Press(s, part, pt);
        // Swallowed even when there is nothing to scroll; DefWindowProc would otherwise start the
        // system bar's own tracking loop.
        return true;
    }
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// A pressed bar part: the thumb's drag, the release, and the auto-repeat timers; true when
// handled.
bool OnPressedMouse(SkinScrollBarState& s, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        // The repeat timer starts before Repeat runs, so that Repeat can stop it at once if the
        // thumb has already reached the pointer.
        if (wp == kSkinScrollFirstRepeatTimer) {
            ::KillTimer(s.window, kSkinScrollFirstRepeatTimer);
            ::SetTimer(s.window, kSkinScrollRepeatTimer, 50, nullptr);
        } else if (wp != kSkinScrollRepeatTimer) {
            return false;
        }
        Repeat(s);
        return true;
    }
    if (!s.pressed)
        return false;
    // Read as signed values: with the mouse captured, the pointer can be left of or above the
    // client area and give negative coordinates.
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ::ClientToScreen(s.window, &pt);
    if (msg == WM_LBUTTONUP) {
        Release(s, pt);
        return true;
    }
    if (msg != WM_MOUSEMOVE || !(wp & MK_LBUTTON))
        return false;
    if ((s.pressedPart & 0xF) == widgets::kPartThumb) {
        DragThumb(s, pt);
    } else {
        UINT under = PartAt(s, pt);
        // Just the pressed part may become hot here, so sliding onto another part neither lights
        // it up nor scrolls by it.
        SetHot(s, under == s.pressedPart ? under : 0);
    }
    return true;
}

// Style changes: the bar side follows WS_EX_LEFTSCROLLBAR; the bars' own style flips (while
// painting without the scroll styles) are not passed on. True when swallowed.
bool OnStyle(SkinScrollBarState& s, UINT msg, WPARAM wp, LPARAM lp) {
    if (s.inStyleChange)
        return true;
    if (msg == WM_STYLECHANGED && wp == static_cast<WPARAM>(GWL_EXSTYLE)) {
        auto* ss = reinterpret_cast<STYLESTRUCT*>(lp);
        // The XOR is nonzero only when this bit changed. The frame change then forces a new
        // WM_NCCALCSIZE, which moves the reserved strip to the other side; the message still goes
        // on to the previous procedure.
        if ((ss->styleOld ^ ss->styleNew) & WS_EX_LEFTSCROLLBAR) {
            s.leftScrollBar = (ss->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
            ::SetWindowPos(s.window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE |
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return false;
}

LRESULT CALLBACK SkinScrollProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    SkinScrollBarState* sp = StateOf(hwnd);
    if (!sp)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    SkinScrollBarState& s = *sp;
    WNDPROC previous = s.previous;
    // Done for each message because the window may change its scroll info at any time without
    // telling this code. Handlers below rely on copies this fresh.
    RefreshInfo(s);
    LRESULT result = 0;
    switch (msg) {
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
    case WM_NCHITTEST:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        if (OnNcMouse(s, msg, wp, lp, &result))
            return result;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_TIMER:
        if (OnPressedMouse(s, msg, wp, lp))
            return 0;
        break;
    case WM_NCCALCSIZE:
        return OnNcCalcSize(s, wp, lp);
    case WM_NCPAINT: {
        if (!::IsWindowVisible(hwnd))
            return 0;
        // The previous procedure paints the rest of the frame first; the skinned bars then go into
        // their strips.
        LRESULT r = CallWithoutScrollStyles(s, msg, wp, lp);
        DrawBars(s);
        return r;
    }
    case WM_STYLECHANGED:
    case WM_STYLECHANGING:
        if (OnStyle(s, msg, wp, lp))
            return 0;
        break;
    case WM_NCDESTROY: {
        // The previous procedure gets its last message while the state still exists; uninstalling
        // then frees the state, so s must not be used after it.
        LRESULT r = ::CallWindowProcW(previous, hwnd, msg, wp, lp);
        UninitSkinScrollBar(hwnd);
        return r;
    }
    default:
        break;
    }
    return ::CallWindowProcW(previous, hwnd, msg, wp, lp);
}

}  // namespace

bool InitSkinScrollBar(HWND window, HBITMAP skin) {
    if (!window || !::IsWindow(window) || !skin) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A second call fails and leaves the first state, with its skin, in place.
    if (StateOf(window))
        return false;
    // LPTR zeroes the block, so flags, parts and disabled arrows all start at 0.
    auto* s = static_cast<SkinScrollBarState*>(::LocalAlloc(LPTR, sizeof(SkinScrollBarState)));
    if (!s)
        return false;
    s->window = window;
    RefreshInfo(*s);
    s->horz.fMask = s->vert.fMask = SIF_ALL;
    s->leftScrollBar = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    s->skin = skin;
    WCHAR cls[32] = {};
    ::GetClassNameW(window, cls, static_cast<int>(std::size(cls)));
    // DragThumb reads this to send these two classes SB_THUMBPOSITION instead of SB_THUMBTRACK
    // during a drag.
    s->richEdit = ::lstrcmpiW(cls, L"RichEdit20A") == 0 || ::lstrcmpiW(cls, L"RichEdit20W") == 0;
    if (!::SetPropW(window, kProp, s)) {
        ::LocalFree(s);
        return false;
    }
    // The property is set before the swap because the new procedure finds its state through it.
    // The frame change afterwards makes the window recalculate its client area with the skinned
    // bars' width.
    s->previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinScrollProc)));
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool UninitSkinScrollBar(HWND window) {
    SkinScrollBarState* s = StateOf(window);
    if (!s)
        return false;
    // The copies date from the last message; a scroll since then must not be undone.
    RefreshInfo(*s);
    // Copied out because the state is freed before the values are given back to the standard bars.
    // The old procedure returns before the property goes, so no message meets SkinScrollProc
    // without its state.
    SCROLLINFO horz = s->horz;
    SCROLLINFO vert = s->vert;
    UINT disabled = s->disabledArrows;
    if (s->pressed)
        ::ReleaseCapture();
    ::KillTimer(window, kSkinScrollFirstRepeatTimer);
    ::KillTimer(window, kSkinScrollRepeatTimer);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->previous));
    ::RemovePropW(window, kProp);
    ::LocalFree(s);
    horz.cbSize = vert.cbSize = sizeof(SCROLLINFO);
    // The track position is left out: SetScrollInfo does not take it.
    horz.fMask = vert.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ::SetScrollInfo(window, SB_VERT, &vert, TRUE);
    ::SetScrollInfo(window, SB_HORZ, &horz, TRUE);
    ::EnableScrollBar(window, SB_HORZ, disabled & 3);
    ::EnableScrollBar(window, SB_VERT, (disabled >> 2) & 3);
    return true;
}

bool GetSkinScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    SkinScrollBarState* s = window ? StateOf(window) : nullptr;
    // Refuses windows without a skinned bar, a structure of the wrong size and bar codes other
    // than the two window bars. Past this point just the fields named in fMask are written, from
    // copies as old as the window's last message.
    if (!s || !info || info->cbSize != sizeof(SCROLLINFO) || (bar != SB_HORZ && bar != SB_VERT))
        return false;
    const SCROLLINFO& si = bar == SB_HORZ ? s->horz : s->vert;
    if (info->fMask & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = si.nPage;
    if (info->fMask & SIF_POS)
        info->nPos = si.nPos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = si.nTrackPos;
    return true;
}
