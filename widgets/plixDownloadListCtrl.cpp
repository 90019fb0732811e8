/*
 * Paints download rows in two lines with small buttons at the right end, and runs the hover, press
 * and tips of those buttons. SubclassCtrl comes first: it draws the glyphs into an atlas, creates
 * the tip window and sizes the state array. From then on the mouse handlers find a button with
 * ButtonAt, write its state into m_states and repaint the row, and DrawRowButtons copies the
 * matching atlas cells. A release over a lit button becomes a WM_NOTIFY to the parent. What a row
 * is and says is asked from the provider at each use, not stored.
 */
#include "widgets/plixDownloadListCtrl.h"

#include "widgets/GdiPlusBitmap.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"
#include "platform/Handles.h"

#include <algorithm>

using namespace widgets;

namespace {

// A COLORREF holds blue in its high byte, so this is a dark blue. No pen of the atlas may have
// this colour, or its strokes would vanish.
constexpr COLORREF kAtlasKey = 0x7F0000;      // transparent colour of the glyph atlas
constexpr int kGlyph = kDownloadButtonPx;

// LineTo leaves out the end point: a line from x + 3 to x + 8 covers pixels 3 to 7, and the next
// one starts at 8.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// One 20 x 20 glyph at (x, y) in the current pen: 0 play, 1 folder, 2 delete, 3 start.
void DrawGlyph(HDC dc, int kind, int x, int y) {
    // Without a fill, the inside of circles and boxes keeps the key colour and stays transparent.
    platform::SelectGuard select(dc, ::GetStockObject(NULL_BRUSH));
    switch (kind) {
    case 0:
        ::Ellipse(dc, x + 3, y + 3, x + 17, y + 17);
        Line(dc, x + 8, y + 6, x + 8, y + 14);
        Line(dc, x + 8, y + 6, x + 14, y + 10);
        Line(dc, x + 8, y + 14, x + 14, y + 10);
        break;
    case 1:
        Line(dc, x + 3, y + 6, x + 8, y + 6);
        Line(dc, x + 8, y + 6, x + 10, y + 8);
        Line(dc, x + 10, y + 8, x + 17, y + 8);
        ::Rectangle(dc, x + 3, y + 8, x + 18, y + 16);
        break;
    case 2:
        Line(dc, x + 4, y + 5, x + 16, y + 5);
        Line(dc, x + 8, y + 3, x + 12, y + 3);
        ::Rectangle(dc, x + 6, y + 6, x + 15, y + 17);
        Line(dc, x + 9, y + 8, x + 9, y + 15);
        Line(dc, x + 12, y + 8, x + 12, y + 15);
        break;
    default:
        Line(dc, x + 10, y + 3, x + 10, y + 14);
        Line(dc, x + 5, y + 9, x + 10, y + 14);
        Line(dc, x + 15, y + 9, x + 10, y + 14);
        Line(dc, x + 4, y + 17, x + 17, y + 17);
        break;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(plixDownloadListCtrl, plixReportCtrl)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

plixDownloadListCtrl::plixDownloadListCtrl() = default;

plixDownloadListCtrl::~plixDownloadListCtrl() {
    // The tip is a child of the main window and not of the list, so it does not go away with the
    // list's window.
    if (m_rowTip.m_hWnd)
        m_rowTip.DestroyWindow();
}

// Returns 1 on success and 0 when the window cannot be subclassed. Everything after the first test
// needs m_hWnd.
int plixDownloadListCtrl::SubclassCtrl(HWND list) {
    if (!SubclassWindow(list))
        return 0;
    BuildAtlas();
    CWnd* parent = GetParent();
    SIZE size{};
    {
        platform::WindowDC dc(m_hWnd);
        // Measured in the parent's font; a parent that reports none leaves the list's own font.
        HFONT font = parent ? reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT)) : nullptr;
        CDCSelectGuard use(dc.Get(), font ? font : ListFont());
        ::GetTextExtentPoint32W(dc.Get(), L"国国国", 3, &size);
    }
    // Button tips have this one width, that of three wide characters plus 2 pixels.
    m_tipWidth = size.cx + 2;
    // As a child of the main window the tip can reach beyond the list's edge. If its creation
    // fails, the list works without tips.
    CWnd* main = AfxGetMainWnd();
    if (!main)
        main = GetTopLevelParent();
    if (main && m_rowTip.Create(L"", WS_CHILD, CRect(0, 0, m_tipWidth, size.cy + 2), main, 0xFFFF))
        m_rowTip.SetTipFont(SkinTheme.lfNormal);
    // Clears any provider set earlier, so SetProvider has to be called after SubclassCtrl.
    m_provider = nullptr;
    ResizeStates();
    return 1;
}

void plixDownloadListCtrl::BuildAtlas() {
    {
        platform::WindowDC screen(nullptr);
        m_atlas.Reset(::CreateCompatibleDC(screen.Get()));
        // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would
        // give a monochrome atlas. Columns are glyph kinds and rows are states: the pressed delete
        // glyph is in column 2, row 2.
        m_atlasBitmap.Reset(::CreateCompatibleBitmap(screen.Get(), 4 * kGlyph, 3 * kGlyph));
    }
    HDC atlas = m_atlas.Get();
    // Kept in a member, so the bitmap stays selected for later copies.
    m_atlasSelect = platform::SelectGuard(atlas, m_atlasBitmap.Get());
    RECT all{0, 0, 4 * kGlyph, 3 * kGlyph};
    ::FillRect(atlas, &all, platform::OwnedGdi<HBRUSH>(::CreateSolidBrush(kAtlasKey)).Get());
    // The order is that of the button states: normal, hover, pressed.
    const COLORREF pens[3] = {SkinTheme.clrBorderLight, SkinTheme.clrFace, SkinTheme.clrPressedBk};
    for (int state = 0; state < 3; ++state) {
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, pens[state]));
        // Declared after the pen, so it is destroyed first and the pen is not deleted while
        // selected.
        platform::SelectGuard select(atlas, pen.Get());
        for (int kind = 0; kind < 4; ++kind)
            DrawGlyph(atlas, kind, kind * kGlyph, state * kGlyph);
    }
    m_mask.Reset(::CreateCompatibleDC(atlas));
    // One glyph high is enough, since each copy takes cells from a single state row.
    m_maskBitmap.Reset(::CreateBitmap(4 * kGlyph, kGlyph, 1, 1, nullptr));
    m_maskSelect = platform::SelectGuard(m_mask.Get(), m_maskBitmap.Get());
}

// One set of button states per row position that can be on screen, for the current size.
void plixDownloadListCtrl::ResizeStates() {
    if (!m_hWnd)
        return;
    // The two extra positions leave room for a row cut off at the lower edge. With 10 full rows
    // there are 12 positions and 36 entries.
    size_t rows = static_cast<size_t>(std::max(0, GetCountPerPage())) + 2;
    m_states.assign(rows * 3, 0);
    // The array is all zero now, so no button may still count as hovered.
    m_hoverRow = m_hoverButton = -1;
}

int plixDownloadListCtrl::ButtonState(int row, int button) const {
    // States belong to positions on screen, not to rows. With row 5 on top, button 2 of row 7 is
    // at position 2, entry 2 * 3 + 2 = 8.
    int position = row - GetTopIndex();
    size_t index = static_cast<size_t>(position) * 3 + static_cast<size_t>(button);
    // A negative position turns into a huge index in the unsigned arithmetic, so it is tested by
    // itself. Rows outside the array read as normal.
    if (position < 0 || button < 0 || button > 2 || index >= m_states.size())
        return 0;
    return m_states[index];
}

void plixDownloadListCtrl::SetButtonState(int row, int button, int state) {
    int position = row - GetTopIndex();
    size_t index = static_cast<size_t>(position) * 3 + static_cast<size_t>(button);
    if (position < 0 || button < 0 || button > 2 || index >= m_states.size())
        return;
    m_states[index] = state;
    // Repaints this one row, which is how a new state becomes visible.
    RedrawItems(row, row);
}

DownloadRowState plixDownloadListCtrl::RowState(int row) {
    // Without a provider every row counts as downloading.
    if (!m_provider)
        return DownloadRowState::Downloading;
    // Asked afresh each time, so a changed state shows at the row's next repaint. The provider is
    // borrowed and must live as long as it is set.
    return DownloadStateFromInt(m_provider->GetState(row, GetItemData(row)));
}

bool plixDownloadListCtrl::DrawRowBackground(CDC* dc, RECT* rect, int kind) {
    if (kind == 1)
        dc->FillSolidRect(rect, m_selectedRowColor);
    else if (kind == 2)
        dc->FillSolidRect(rect, m_focusedRowColor);
    else
        ::FillRect(dc->m_hDC, rect, RowBrush());
    return true;
}

void plixDownloadListCtrl::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    // A row of kind 1 keeps the normal text colour; kind 2 alone has its own.
    dc->SetTextColor(kind == 2 ? m_textColor[2] : m_textColor[0]);
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int half = bounds.Height() / 2;
    CString name = GetItemText(row, column);
    if (column != 0) {
        dc->DrawText(name, rect, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | align);
        return;
    }
    // The first column ignores the height of rect and the column's right edge. It lays itself out
    // over the whole row, with the name in the upper half.
    CRect upper(rect->left, bounds.top, bounds.right - 69, bounds.top + half);
    // DT_NOPREFIX shows an ampersand in a file name as it is.
    dc->DrawText(name, &upper, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | align);
    RECT area = DownloadButtonArea(bounds);
    // Drawn before the provider is asked for text, so a refusal below still leaves the name and
    // the buttons.
    DrawRowButtons(dc, row, area, kind);

    DWORD_PTR data = GetItemData(row);
    DownloadRowState state = RowState(row);
    CString info;
    // Without a provider the text stays empty and drawing goes on.
    if (m_provider && !m_provider->GetInfoText(row, data, info))
        return;
    CRect lower(rect->left, bounds.top + half, area.left - 5, bounds.bottom);
    dc->DrawText(info, &lower, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    CSize used = dc->GetTextExtent(info, info.GetLength());
    CRect status = lower;
    // The status gets what the information text leaves over. Of 200 pixels with 80 used, it starts
    // at 83 and has 117; with 198 used nothing remains and it is left out.
    status.left += used.cx + 3;
    if (status.Width() <= 3)
        return;
    CString text;
    // A fixed text for the state wins, and the provider is then not asked.
    if (const WCHAR* fixed = DownloadFixedStatus(state)) {
        text = fixed;
    } else if (m_provider) {
        bool ok = state == DownloadRowState::Finished ? m_provider->GetTimeText(row, data, text)
                                                      : m_provider->GetProgressText(row, data, text);
        if (!ok)
            return;
    }
    dc->DrawText(text, &status, DT_RIGHT | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void plixDownloadListCtrl::DrawRowButtons(CDC* dc, int row, const RECT& area, int) {
    // There is no atlas until SubclassCtrl has run.
    if (!m_atlas)
        return;
    // Centres the glyphs: 20 pixels in an area 40 high start 10 below its top.
    int y = area.top + (area.bottom - area.top - kGlyph) / 2;
    // Copies neighbouring atlas cells of one state row; position counts glyph widths from the left
    // of the button area.
    auto copy = [&](int atlasColumn, int width, int position, int state) {
        DrawTransparent(dc->m_hDC, area.left + position * kGlyph, y, width, kGlyph, m_atlas.Get(),
                        atlasColumn * kGlyph, state * kGlyph, width, kGlyph, m_mask.Get(), kAtlasKey);
    };
    DownloadRowState state = RowState(row);
    int s0 = ButtonState(row, 0), s1 = ButtonState(row, 1), s2 = ButtonState(row, 2);
    if (state == DownloadRowState::Waiting || state == DownloadRowState::Failed) {
        // These rows have the start glyph alone, in the rightmost place, so it uses the state of
        // button 2.
        copy(3, kGlyph, 2, s2);
    } else if (s0 == s1 && s1 == s2) {
        // With three equal states one copy covers all the glyphs. A downloading row has no play
        // button, so its copy begins at the folder.
        if (state == DownloadRowState::Downloading)
            copy(1, 2 * kGlyph, 1, s1);
        else
            copy(0, 3 * kGlyph, 0, s0);
    } else {
        // With mixed states each glyph comes from its own state row and needs its own copy.
        if (state == DownloadRowState::Finished)
            copy(0, kGlyph, 0, s0);
        copy(1, kGlyph, 1, s1);
        copy(2, kGlyph, 2, s2);
    }
}

bool plixDownloadListCtrl::ButtonAt(CPoint pt, int* row, int* button) {
    *row = HitTest(pt);
    *button = -1;
    // The row is written even when the result is false. OnMouseMove uses it to tell empty space
    // from a row without a button under the mouse.
    if (*row < 0)
        return false;
    CRect bounds;
    GetItemRect(*row, &bounds, LVIR_BOUNDS);
    RECT area = DownloadButtonArea(bounds);
    if (pt.y < area.top || pt.y >= area.bottom)
        return false;
    *button = DownloadButtonAt(pt.x - area.left);
    return *button >= 0;
}

void plixDownloadListCtrl::ClearHover() {
    // Goes through SetButtonState so that the row is repainted, and must run before the hover
    // fields take new values.
    if (m_hoverRow >= 0 && m_hoverButton >= 0)
        SetButtonState(m_hoverRow, m_hoverButton, 0);
    m_hoverRow = m_hoverButton = -1;
}

void plixDownloadListCtrl::HideTip() {
    if (m_rowTip.m_hWnd && m_tipShown)
        m_rowTip.ShowWindow(SW_HIDE);
    m_tipShown = FALSE;
    // Forgetting the row and button makes the next ShowTip or ShowNameTip set everything anew.
    m_tipRow = m_tipButton = -1;
    m_rowTip.SetTipText(CString());
}

CString plixDownloadListCtrl::TipText() const { return m_tipShown ? m_rowTip.GetTipText() : CString(); }

void plixDownloadListCtrl::ShowTip(int row, int button, CPoint pt) {
    // Further moves on the same button change nothing, so the tip stays where it first appeared.
    if (row == m_tipRow && button == m_tipButton && m_tipShown)
        return;
    const WCHAR* text = DownloadButtonTip(RowState(row), button);
    if (!text || !m_rowTip.m_hWnd) {
        HideTip();
        return;
    }
    CRect bounds, list;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetClientRect(&list);
    // Keeps the tip inside the list: in a list 300 wide, a tip of 38 starts at 262 at most, and
    // never left of 0.
    int x = std::min<int>(pt.x, list.right - m_tipWidth);
    CPoint at(std::max(0, x), bounds.bottom);
    // The tip's position counts in its parent's client area, so the point goes from the list
    // through the screen to the main window.
    ClientToScreen(&at);
    CWnd* main = m_rowTip.GetParent();
    main->ScreenToClient(&at);
    CRect tip;
    // Just the height is kept. The width is set again, because ShowNameTip may have changed it.
    m_rowTip.GetWindowRect(&tip);
    m_rowTip.SetTipText(text);
    ::SetWindowPos(m_rowTip.m_hWnd, HWND_TOP, at.x, at.y, m_tipWidth, tip.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_tipRow = row;
    m_tipButton = button;
    m_tipShown = TRUE;
    m_tipTick = ::GetTickCount();
}

void plixDownloadListCtrl::ShowNameTip(int row) {
    // Button -2 marks a name tip, apart from the real buttons 0 to 2 and from -1 for no tip.
    if (!m_rowTip.m_hWnd || (row == m_tipRow && m_tipButton == -2 && m_tipShown))
        return;
    CString name = GetItemText(row, 0);
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    SIZE size{};
    {
        platform::WindowDC dc(m_hWnd);
        CDCSelectGuard font(dc.Get(), ListFont());
        ::GetTextExtentPoint32W(dc.Get(), name, name.GetLength(), &size);
    }
    // In a row 300 wide, a name gets a tip when it measures more than 240 pixels.
    if (size.cx <= bounds.Width() - 60) {
        HideTip();
        return;
    }
    CPoint at(2, bounds.bottom);
    ClientToScreen(&at);
    m_rowTip.GetParent()->ScreenToClient(&at);
    CRect tip;
    m_rowTip.GetWindowRect(&tip);
    m_rowTip.SetTipText(name);
    ::SetWindowPos(m_rowTip.m_hWnd, HWND_TOP, at.x, at.y, size.cx + 10, tip.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_tipRow = row;
    m_tipButton = -2;
    m_tipShown = TRUE;
    m_tipTick = ::GetTickCount();
}

void plixDownloadListCtrl::OnMouseMove(UINT, CPoint pt) {
    if (!m_trackingMouse) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        // The result is stored, so a failed request is tried again with the next move.
        m_trackingMouse = ::TrackMouseEvent(&tme);
    }
    int row = -1, button = -1;
    bool onButton = ButtonAt(pt, &row, &button);
    if (row < 0) {
        ClearHover();
        HideTip();
    } else if (onButton && DownloadButtonActive(RowState(row), button)) {
        if (row != m_hoverRow || button != m_hoverButton) {
            // The old button goes back to normal while the hover fields still name it.
            ClearHover();
            m_hoverRow = row;
            m_hoverButton = button;
            SetButtonState(row, button, 1);
        }
        ShowTip(row, button, pt);
    } else {
        CRect bounds;
        GetItemRect(row, &bounds, LVIR_BOUNDS);
        RECT area = DownloadButtonArea(bounds);
        // Reached beside the buttons and also over a button that is not active in this row's
        // state. The name tip belongs to the upper half, left of the buttons.
        ClearHover();
        if (pt.y < bounds.top + bounds.Height() / 2 && pt.x < area.left)
            ShowNameTip(row);
        else
            HideTip();
    }
    Default();
}

void plixDownloadListCtrl::OnMouseLeave() {
    // Windows drops the tracking request with this message, so the next move has to ask again. A
    // lit button is reset by OnTimer.
    m_trackingMouse = FALSE;
    HideTip();
    Default();
}

void plixDownloadListCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    int row = -1, button = -1;
    // A press counts on the button already lit by a mouse move. It is not passed on, so it does
    // not act on the row as a normal click would.
    if (ButtonAt(pt, &row, &button) && row == m_hoverRow && button == m_hoverButton) {
        SetButtonState(row, button, 2);
        return;
    }
    plixReportCtrl::OnLButtonDown(flags, pt);
}

void plixDownloadListCtrl::OnLButtonUp(UINT flags, CPoint pt) {
    int row = -1, button = -1;
    if (ButtonAt(pt, &row, &button) && row == m_hoverRow && button == m_hoverButton &&
        ButtonState(row, button) != 0) {
        // Set before the parent is told, because its handler may change the list.
        SetButtonState(row, button, 1);
        int code = DownloadClickCode(RowState(row), button);
        // Some pairs of state and button have no code, and then the parent hears nothing.
        if (code != kDownloadCodeNone)
            Notify(code, row);
        return;
    }
    CListCtrl::OnLButtonUp(flags, pt);
}

void plixDownloadListCtrl::Notify(int code, int row) {
    NMDOWNLOADLIST nm{};
    // wParam carries the code in place of the usual control id, so the parent finds the id in
    // idFrom. The block is on the stack and valid during the call only.
    nm.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(code)};
    nm.row = row;
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&nm));
}

BOOL plixDownloadListCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    // The timer starts when the mouse is over the list and runs once a second until OnTimer finds
    // the cursor outside.
    if (!m_timerRunning)
        m_timerRunning = SetTimer(kTimerDownloadList, 1000) != 0;
    return static_cast<BOOL>(Default());
}

void plixDownloadListCtrl::OnTimer(UINT_PTR id) {
    if (id != kTimerDownloadList) {
        Default();
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Both are screen coordinates. Once the cursor has left, the timer stops itself and the hover
    // and tip are cleared; the next WM_SETCURSOR starts it again.
    if (!window.PtInRect(cursor)) {
        KillTimer(kTimerDownloadList);
        m_timerRunning = FALSE;
        ClearHover();
        HideTip();
    }
}

void plixDownloadListCtrl::OnSize(UINT type, int cx, int cy) {
    // The base class goes first, so the rows per page are counted after it has handled the new
    // size.
    plixReportCtrl::OnSize(type, cx, cy);
    // The states cover the rows that fit now; a taller list indexed past the old array.
    ResizeStates();
}

BOOL plixDownloadListCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_MOUSEWHEEL) {
        // The wheel can move rows under a resting mouse, which would leave the tip at the wrong
        // row. The message itself still goes on to the base class.
        HideTip();
        ShowCellTip(CString(), RECT{});
    }
    return plixReportCtrl::PreTranslateMessage(msg);
}
