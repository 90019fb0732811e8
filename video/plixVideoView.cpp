/*
 * Decides for each pointer or key event whether a pane turns it into a PTZ request or passes it to
 * its grid, and paints the pane's still content. OnSize derives the zones from the client size;
 * the mouse handlers look the pointer up in them and go on to SendPtz or ToGrid. A bound record
 * together with PTZ mode is what turns the direction zones on. Caption and names are kept here and
 * copied to the pane's cell, whose text the grid draws. Most methods use m_grid unchecked, so
 * Create has to come first.
 */
#include "video/plixVideoView.h"

#include "common/RunLog.h"

#include <algorithm>
#include <cstdlib>
#include "video/GridIds.h"
#include "video/PaneRecord.h"
#include "video/PaneZones.h"
#include "video/plixGridWnd.h"
#include "widgets/MessageDlg.h"
#include "widgets/PictureEx.h"
#include "widgets/SkinTheme.h"

using namespace video;

// Double clicks and right-button messages have no entry here because WindowProc takes them before
// the map is consulted.
BEGIN_MESSAGE_MAP(plixVideoView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(MSG_PLAYER_NOTIFY, &plixVideoView::OnPlayerNotify)
END_MESSAGE_MAP()

plixVideoView::plixVideoView() = default;

plixVideoView::~plixVideoView() {
    DropLastPicture();
}

// The 1 by 1 rectangle is a placeholder: the zones and the loading box follow from the size that
// OnSize receives later. m_grid is set before the window exists, so handlers that run during
// creation find it.
BOOL plixVideoView::Create(LPCWSTR title, plixGridWnd* grid, UINT id) {
    m_grid = grid;
    m_defaultTitle = title;
    // CS_DBLCLKS is needed for the double clicks WindowProc handles; the two redraw styles repaint
    // the whole pane on a resize, since OnPaint scales and centres by client size.
    if (!AfxRegisterNamedClass(L"plixVideoView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW) ||
        !CWnd::Create(L"plixVideoView", title, 0x54000000, CRect(0, 0, 1, 1), grid, id)) {
        WriteRunLog("video pane %s: CreateWindow failed (%lu)", CStringA(title).GetString(), ::GetLastError());
        return FALSE;
    }
    m_tipText = title;
    return TRUE;
}

// Made when the pointer first comes: a tip is a window of its own, and making sixteen of them
// was a good part of opening a module on a busy machine.
void plixVideoView::MakeTip() {
    // Cheap to call on every move: it returns once the tip exists, and a failed creation is tried
    // again at the next move.
    if (m_tooltip.m_hWnd || !m_tooltip.Create(this))
        return;
    m_tooltip.AddTool(this, m_tipText);
    m_tooltip.Activate(FALSE);   // on in the centre zone only (the pointer's move turns it on)
    // Has to agree with Activate above, because OnMouseMove switches the tip only when this flag
    // differs from the zone.
    m_tipActive = false;
}

void plixVideoView::SetCaption(LPCWSTR text) {
    m_caption = text;
    if (CGridCell* cell = m_grid->FindCellByView(this)) {
        cell->title = m_caption;
        // The cell takes the new title even while another one is maximised; only the redraw is
        // left out then.
        if (!m_grid->IsOtherCellMaximised(cell))
            m_grid->RedrawCell(cell->row, cell->column);
    }
}

// Bit 1 of mask selects the first name and bit 2 the second, so 3 sets both. A selected null
// clears its name; an unselected argument is ignored.
void plixVideoView::SetVideoNames(LPCWSTR first, LPCWSTR second, int mask) {
    if (mask & 1)
        m_firstName = first ? first : L"";
    if (mask & 2)
        m_secondName = second ? second : L"";
    m_grid->OnViewTextChanged(this);
}

void plixVideoView::RefreshTitle() {
    CGridCell* cell = m_grid->FindCellByView(this);
    // Without a record the pane is named by its number, counted from 1: view index 4 gives 窗口5.
    // This overwrites m_firstName and the tip, even when the pane has no cell.
    if (!m_record) {
        m_firstName.Format(L"窗口%d", m_grid->GetViewIndex(this) + 1);
        SetTip(m_firstName);
    }
    if (!cell)
        return;
    cell->title = m_caption;
    cell->firstText = m_firstName;
    cell->secondText = m_secondName;
    if (!m_grid->IsOtherCellMaximised(cell))
        m_grid->RedrawCell(cell->row, cell->column);
}

// Unbinding a bound pane hides the tool bar and restores the default tip; null on an unbound pane
// changes nothing. The unbind callback is not called from here, only from OnDestroy.
void plixVideoView::SetAVPlayer(PaneRecord* record, LPCWSTR tooltip) {
    if (!record && m_record) {
        m_grid->HideMiniTool();
        SetTip(m_defaultTitle);
    } else if (record) {
        SetTip(tooltip ? CString(tooltip) : m_defaultTitle);
    }
    m_record = record;
}

void plixVideoView::SetTip(const CString& text) {
    // Kept even when there is no tip window yet: MakeTip reads it on the first move.
    m_tipText = text;
    if (m_tooltip.m_hWnd)
        m_tooltip.UpdateTipText(m_tipText, this);
}

// Stricter than ShownPicture: a picture that is visible but not animating counts there and not
// here.
bool plixVideoView::LoadingShown() const {
    return m_loading && m_loading->m_hWnd && m_loading->IsWindowVisible() && m_loading->IsAnimating();
}

CPictureEx* plixVideoView::ShownPicture() const {
    return m_loading && m_loading->m_hWnd && m_loading->IsWindowVisible() ? m_loading.get() : nullptr;
}

bool plixVideoView::ShowLoadingGif(bool show, LPCWSTR gifPath) {
    if (!show) {
        // Hiding keeps the picture object and its window, so the next show can reuse them.
        if (m_loading && m_loading->m_hWnd) {
            m_loading->Stop();
            m_loading->ShowWindow(SW_HIDE);
        }
        return true;
    }
    bool fresh = false;
    if (!m_loading) {
        m_loading = std::make_unique<CPictureEx>();
        // Without SS_NOTIFY the picture is transparent to the mouse: a click or a right click on
        // it belongs to the pane (its menu, its focus), as on the rest of the pane.
        if (!m_loading->Create(L"", WS_CHILD, m_loadingBox, this, 0xFFFF)) {
            WriteRunLog("video pane %s: the loading animation's window failed", CStringA(m_defaultTitle).GetString());
            // Without the reset the next call would find an object, skip Create and work on a
            // picture that has no window.
            m_loading.reset();
            return false;
        }
        fresh = true;
    }
    // A file is read only for a new picture window or an explicit path; otherwise the existing
    // picture is shown again.
    if (gifPath || fresh) {
        if (!m_loading->Load(gifPath ? gifPath : L"skin\\loading.gif")) {
            WriteRunLog("video pane %s: loading %s failed", CStringA(m_defaultTitle).GetString(),
                        CStringA(gifPath ? gifPath : L"skin\\loading.gif").GetString());
            CMessageDlg box(L"", L"加载gif失败！");
            box.DoModal();
            return false;
        }
    }
    m_loading->MoveWindow(m_loadingBox);
    // The paint rectangle is in the picture window's own coordinates, hence the origin at 0,0
    // where MoveWindow takes the box inside the pane.
    m_loading->SetPaintRect(CRect(0, 0, m_loadingBox.Width(), m_loadingBox.Height()));
    m_loading->ShowWindow(SW_SHOW);
    m_loading->Draw();
    return true;
}

void plixVideoView::SetCentredPicture(std::vector<BYTE> packedDib) {
    m_centred = std::move(packedDib);
    Invalidate();
}

void plixVideoView::OnSize(UINT, int cx, int cy) {
    m_zones = MakePaneZones(cx, cy);
    m_loadingBox = LoadingBox(cx, cy);
    // A hidden picture is moved as well.
    if (m_loading && m_loading->m_hWnd) {
        m_loading->MoveWindow(m_loadingBox);
        m_loading->SetPaintRect(CRect(0, 0, m_loadingBox.Width(), m_loadingBox.Height()));
    }
}

BOOL plixVideoView::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area in each of its branches, so erasing first would only
    // add flicker.
    return TRUE;
}

void plixVideoView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The kept picture wins over the skin's; with neither, the pane is filled black.
    HBITMAP picture = m_lastPicture ? m_lastPicture : SkinTheme.hbmViewBg;   // the skin's is borrowed
    HDC mem = ::CreateCompatibleDC(dc.m_hDC);
    if (picture && mem) {
        BITMAP bm{};
        ::GetObjectW(picture, sizeof(bm), &bm);
        // Read before the picture is selected into mem: a bitmap is in one DC at a time.
        const COLORREF edge = m_lastPicture ? RGB(0, 0, 0) : PatternColour(picture);
        // The old bitmap is put back before mem goes: a bitmap still selected into a DC cannot be
        // deleted, and DropLastPicture has to delete this one later.
        HGDIOBJ old = ::SelectObject(mem, picture);
        ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
        // The last picture fills the pane as the video did; the skin's idle picture keeps its shape
        // on its own edge colour.
        CRect box = client;
        if (!m_lastPicture) {
            box = video::IdlePictureBox(CSize(bm.bmWidth, bm.bmHeight), client.Width(), client.Height());
            ::SetBkColor(dc.m_hDC, edge);
            ::ExtTextOutW(dc.m_hDC, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        }
        ::StretchBlt(dc.m_hDC, box.left, box.top, box.Width(), box.Height(), mem, 0, 0, bm.bmWidth, bm.bmHeight,
                     SRCCOPY);
        ::SelectObject(mem, old);
    } else {
        ::FillRect(dc.m_hDC, &client, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
    if (mem)
        ::DeleteDC(mem);
    if (m_centred.size() > sizeof(BITMAPINFOHEADER)) {
        auto* info = reinterpret_cast<const BITMAPINFO*>(m_centred.data());
        // A top-down DIB has a negative height, so the size for centring needs the absolute value.
        // A 160-pixel picture in a 100-pixel client starts at -30 and is cropped equally on both
        // sides.
        int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
        // Offset of the pixels: the header plus four bytes per colour counted in biClrUsed. A
        // 40-byte header with 16 colours gives 40 + 64 = 104. If nothing lies beyond that offset,
        // the picture is not drawn.
        size_t header = info->bmiHeader.biSize + info->bmiHeader.biClrUsed * sizeof(RGBQUAD);
        if (header < m_centred.size())
            ::StretchDIBits(dc.m_hDC, (client.Width() - w) / 2, (client.Height() - h) / 2, w, h, 0, 0, w, h,
                            m_centred.data() + header, info, DIB_RGB_COLORS, SRCCOPY);
    }
}

// Copies what currently stands in the window, whoever drew it. The caller must drop the previous
// picture first, because m_lastPicture is overwritten without being freed. On failure it stays
// null and OnPaint falls back to the skin's picture.
void plixVideoView::CaptureLastPicture() {
    CRect client;
    GetClientRect(&client);
    HDC window = ::GetDC(m_hWnd);
    if (!window)
        return;
    // From the window's DC, not a fresh memory DC: that one would give a 1-bit bitmap.
    HBITMAP copy = ::CreateCompatibleBitmap(window, std::max(client.Width(), 1), std::max(client.Height(), 1));
    HDC mem = ::CreateCompatibleDC(window);
    if (copy && mem) {
        HGDIOBJ old = ::SelectObject(mem, copy);
        ::BitBlt(mem, 0, 0, client.Width(), client.Height(), window, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        m_lastPicture = copy;
        // Ownership has passed to m_lastPicture; clearing copy keeps the cleanup below from
        // deleting it.
        copy = nullptr;
    } else {
        WriteRunLog("video pane %s: keeping the last picture failed (%lu)", CStringA(m_defaultTitle).GetString(),
                    ::GetLastError());
    }
    if (copy)
        ::DeleteObject(copy);
    if (mem)
        ::DeleteDC(mem);
    ::ReleaseDC(m_hWnd, window);
}

void plixVideoView::DropLastPicture() {
    if (m_lastPicture)
        ::DeleteObject(m_lastPicture);
    m_lastPicture = nullptr;
}

LRESULT plixVideoView::OnPlayerNotify(WPARAM, LPARAM lp) {
    // The order matters: the old bitmap is freed before a capture replaces the handle, and the
    // capture reads the window before Invalidate leads to a repaint over the player's last frame.
    DropLastPicture();
    if (lp == 1)
        CaptureLastPicture();
    Invalidate();
    return 0;
}

void plixVideoView::OnDestroy() {
    // Whoever bound a record hears of it while the pane still exists.
    if (m_record && m_unbind) {
        PaneRecord* record = m_record;
        // Cleared before the callback, so GetAVPlayer already returns null inside it and a
        // SetAVPlayer(nullptr) made there has no further effect. The record travels as the
        // argument.
        m_record = nullptr;
        m_unbind(this, record);
    }
    m_record = nullptr;
    if (m_loading && m_loading->m_hWnd)
        m_loading->DestroyWindow();
    CWnd::OnDestroy();
}

HCURSOR plixVideoView::ZoneCursor(int zone) const {
    const SkinThemeData& skin = SkinTheme;
    switch (zone) {
    case kZoneUp: return skin.hCurPtzUp;
    case kZoneLeft: return skin.hCurPtzLeft;
    case kZoneRight: return skin.hCurPtzRight;
    case kZoneDown: return skin.hCurPtzDown;
    default: return skin.hCursorArrow ? skin.hCursorArrow : ::LoadCursorW(nullptr, IDC_ARROW);
    }
}

BOOL plixVideoView::OnSetCursor(CWnd*, UINT, UINT) {
    // WM_SETCURSOR arrives ahead of WM_MOUSEMOVE, so m_zone is the zone of the previous move. A
    // direction cursor the skin lacks is replaced by the system arrow.
    HCURSOR cursor = ZoneCursor(PtzActive() ? m_zone : kZoneCentre);
    ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void plixVideoView::SendPtz(unsigned value) {
    CGridCell* cell = m_grid->FindCellByView(this);
    // A pane without a cell still sends its request, with row and column -1; the owner can go by
    // the view.
    m_grid->NotifyOwner(GRID_NM_PTZ, cell ? cell->row : -1, cell ? cell->column : -1, 0, this, value);
}

void plixVideoView::ToGrid(UINT message, UINT flags, CPoint pt) {
    m_grid->PaneMouse(this, message, flags, pt);
}

void plixVideoView::OnMouseMove(UINT flags, CPoint pt) {
    MakeTip();
    // Leave tracking ends with each WM_MOUSELEAVE, so it is requested once per visit; OnMouseLeave
    // sets the flag again for the next one.
    if (m_firstMove) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_firstMove = false;
    }
    m_zone = ZoneAt(m_zones, pt);
    // The edges steer the camera: a tip there would cover what the operator steers towards.
    const bool centre = m_zone == kZoneCentre;
    if (centre != m_tipActive && m_tooltip.m_hWnd) {
        m_tooltip.Activate(centre ? TRUE : FALSE);
        m_tipActive = centre;
    }
    // With PTZ active, moves over a direction zone stay here; the others reach the grid.
    if (!PtzActive() || !IsDirectionZone(m_zone))
        ToGrid(WM_MOUSEMOVE, flags, pt);
}

void plixVideoView::OnMouseLeave() {
    m_zone = kZoneNone;
    m_firstMove = true;
    // The tool bar goes with the pointer off the pane it stands over (onto the bar itself the
    // pointer stays inside the pane).
    CPoint cursor;
    CRect mine;
    ::GetCursorPos(&cursor);
    GetWindowRect(&mine);
    if (m_grid->MiniToolPane() == this && !mine.PtInRect(cursor))
        m_grid->HideMiniTool();
}

void plixVideoView::OnLButtonDown(UINT flags, CPoint pt) {
    // Worked out from the press point, not taken from m_zone, which belongs to the last move.
    int zone = ZoneAt(m_zones, pt);
    if (PtzActive() && IsDirectionZone(zone)) {
        // Direction zones count from 1 and the array from 0: zone 1 reads m_zones[0].
        // IsDirectionZone has to pass first. The speed is kept because the release sends it again.
        m_pressSpeed = ZoneSpeed(m_zones[size_t(zone - 1)], pt);
        // With the capture held, the release comes to this pane even if the pointer has left it.
        SetCapture();
        SendPtz(PtzPressValue(m_pressSpeed, zone));
        return;
    }
    ToGrid(WM_LBUTTONDOWN, flags, pt);
}

void plixVideoView::OnLButtonUp(UINT flags, CPoint pt) {
    if (GetCapture() == this)
        ::ReleaseCapture();
    // Wider than the test for a press, as the centre counts too: a press that began on an edge and
    // slid to the centre still sends its PTZ release.
    if (PtzActive() && ZoneAt(m_zones, pt) != kZoneNone) {
        SendPtz(PtzReleaseValue(m_pressSpeed));
        return;
    }
    ToGrid(WM_LBUTTONUP, flags, pt);
}

BOOL plixVideoView::OnMouseWheel(UINT flags, short delta, CPoint) {
    // Ctrl with the wheel needs a bound record but not PTZ mode, which is passed on as an
    // argument. Only the sign of delta matters: 120 and 240 send the same value.
    if (m_record && (flags & MK_CONTROL)) {
        SendPtz(PtzWheelValue(delta > 0, m_ptzMode));
        return TRUE;
    }
    return FALSE;
}

void plixVideoView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Left, up, right and down have consecutive key codes, so the range covers exactly the four
    // arrows. This serves keys that did not pass through PreTranslateMessage; the lParam is
    // rebuilt from repeat count and flags.
    if (key == VK_SPACE || (key >= VK_LEFT && key <= VK_DOWN)) {
        m_grid->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
        return;
    }
    Default();
}

// Double clicks and right clicks always belong to the grid.
LRESULT plixVideoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
        // The casts to short keep the sign: a low word of 0xFFFF is -1, not 65535.
        CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
        bool ptzZone = PtzActive() && IsDirectionZone(ZoneAt(m_zones, pt));
        // A double click on an active direction zone is swallowed, so two quick PTZ presses do not
        // maximise the pane in the grid.
        if (!(message == WM_LBUTTONDBLCLK && ptzZone))
            ToGrid(message, UINT(wParam), pt);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL plixVideoView::PreTranslateMessage(MSG* msg) {
    // The tip sees each message before the key test below can return early.
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    // Only keys meant for this window itself are taken, not those of its children. Returning TRUE
    // stops dispatch, so OnKeyDown does not send the same key to the grid twice.
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
        (msg->wParam == VK_SPACE || (msg->wParam >= VK_LEFT && msg->wParam <= VK_DOWN))) {
        m_grid->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}
