/*
 * Stacks title bars down the window and gives the open section's child window the height they
 * leave. OpenSection sets the states and calls Layout, which alone moves the children and the
 * title rectangles; painting and hit testing then read those rectangles. Hovering is the step
 * before opening: OnMouseMove marks a closed title, and OnLButtonUp opens only a marked one.
 * Sections are appended one by one and cleared together, so a section's index is also its position
 * in the vector.
 */
#include "widgets/plixFolder.h"

#include <algorithm>
#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(plixFolder, CWnd)

BEGIN_MESSAGE_MAP(plixFolder, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

plixFolder::plixFolder()
    : m_textColor(SkinTheme.clrText), m_hoverColor(SkinTheme.clrHoverText), m_openColor(SkinTheme.clrHoverText) {
    m_panelBrush.CreatePatternBrush(SkinTheme.hbmDlgBg);
    m_titleBrush.CreatePatternBrush(SkinTheme.hbmWndBg);
    m_titleFont.CreateFontIndirect(&SkinTheme.lfTitle);
}

BOOL plixFolder::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!AfxRegisterNamedClass(L"plixFolder", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, (HBRUSH)(COLOR_WINDOW + 1)))
        return FALSE;
    cs.lpszClass = L"plixFolder";
    // Clears the caption, border, system menu, sizing frame and minimise/maximise bits
    // (0x00CF0000); WS_CHILD and WS_VISIBLE lie outside the mask and survive.
    cs.style &= 0xFF30FFFF;
    return TRUE;
}

BOOL plixFolder::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Notifications of the sections' windows belong to the folder's parent.
    *pResult = ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, wParam, lParam);
    return TRUE;
}

void plixFolder::AddFolder(CWnd* child) {
    Section s;
    s.index = (int)m_sections.size();
    s.child = child;
    s.title = L"云台控制";
    if (child) {
        // SetParent does not change WS_POPUP or WS_CHILD itself, so the styles must be right
        // before the child moves in.
        child->ModifyStyle(WS_POPUP | WS_CAPTION | WS_BORDER, WS_CHILD);
        child->SetParent(this);
    }
    m_sections.push_back(s);
    OpenSection(s.index);
}

void plixFolder::UpdateFolders() {
    for (const Section& s : m_sections) {
        if (s.kind == 2) {
            OpenSection(s.index);
            return;
        }
    }
}

// An index that matches no section closes them all. Hover marks go too, since each state becomes
// either open or closed.
void plixFolder::OpenSection(int index) {
    for (Section& s : m_sections) s.state = s.index == index ? kOpen : kClosed;
    Layout();
    if (m_hWnd) Invalidate();
}

void plixFolder::Layout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // What the title bars leave for the open child: 300 pixels with three sections give 300 - 72 =
    // 228. With the second one open, the titles start at 0, 24 and 276 and its child at 48. Too
    // many titles make this negative, hence the clamps to 0 below.
    int spare = client.Height() - kTitleHeight * (int)m_sections.size();
    int y = client.top;
    for (Section& s : m_sections) {
        CRect title(client.left, y, client.right, y + kTitleHeight);
        if (title != s.titleRect) {
            InvalidateRect(&s.titleRect);
            s.titleRect = title;
            InvalidateRect(&title);
        }
        y += kTitleHeight;
        // A section without a live window keeps its title but takes no height when open.
        if (!s.child || !::IsWindow(s.child->m_hWnd)) continue;
        if (s.state == kOpen) {
            s.child->SetWindowPos(nullptr, client.left, y, client.Width(), std::max(0, spare),
                                  SWP_SHOWWINDOW | SWP_NOZORDER);
            y += std::max(0, spare);
        } else {
            s.child->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER);
        }
    }
}

void plixFolder::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0) Layout();
}

void plixFolder::DrawTitle(CDC* dc, const Section& s, bool firstOrBelowOpen) {
    CRect r = s.titleRect;
    dc->Draw3dRect(&r, SkinTheme.clrBlack, SkinTheme.clrBlack);
    CRect inner = r;
    // Under a title that is not open, the fill also covers this title's top border, so the two
    // share the black line at the bottom of the upper one.
    inner.DeflateRect(1, firstOrBelowOpen ? 1 : 0, 1, 1);
    dc->FillRect(&inner, &m_titleBrush);
    COLORREF colour = s.state == kClosed ? m_textColor : s.state == kOpen ? m_openColor : m_hoverColor;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    {
        CDCSelectGuard select(dc->m_hDC, m_titleFont.m_hObject);
        dc->DrawText(s.title, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // An 8-pixel chevron at the right end: up when open, down when closed.
    CPen pen(PS_SOLID, 2, colour);
    CDCSelectGuard selectPen(dc->m_hDC, pen.m_hObject);
    int cx = r.right - 16, cy = r.top + r.Height() / 2;
    int dy = s.state == kOpen ? -2 : 2;
    dc->MoveTo(cx - 4, cy - dy);
    dc->LineTo(cx, cy + dy);
    dc->LineTo(cx + 4, cy - dy);
}

void plixFolder::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, &m_panelBrush);
    bool belowOpen = true;
    for (const Section& s : m_sections) {
        if (s.titleRect.IsRectEmpty()) continue;
        DrawTitle(&dc, s, belowOpen);
        belowOpen = s.state == kOpen;
    }
}

int plixFolder::SectionAt(CPoint p) const {
    for (const Section& s : m_sections)
        if (s.titleRect.PtInRect(p)) return s.index;
    return -1;
}

void plixFolder::RedrawTitle(const Section& s) {
    InvalidateRect(&s.titleRect, FALSE);
}

void plixFolder::OnMouseMove(UINT flags, CPoint point) {
    int at = SectionAt(point);
    for (Section& s : m_sections) {
        // The open title is never marked, so a click on it does nothing; a point outside the
        // titles (-1) unmarks the hovered one.
        if (s.index == at && s.state == kClosed) {
            s.state = kHovered;
            RedrawTitle(s);
        } else if (s.index != at && s.state == kHovered) {
            s.state = kClosed;
            RedrawTitle(s);
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void plixFolder::OnLButtonUp(UINT flags, CPoint point) {
    int at = SectionAt(point);
    if (at >= 0 && m_sections[(size_t)at].state == kHovered) OpenSection(at);
    CWnd::OnLButtonUp(flags, point);
}

void plixFolder::OnDestroy() {
    // The child windows are borrowed, so only the records go.
    m_sections.clear();
    CWnd::OnDestroy();
}
