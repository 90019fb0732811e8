/*
 * Works out tab positions afresh from the stored widths on each call, so there is no layout to
 * refresh after a change. WidthPx feeds StartPx and TotalPx, and ItemRect and Select turn these
 * into client positions as 1 + start - scroll. Edits made through At or equalWidths leave the
 * scroll offset alone until ClampScroll or another scrolling call adjusts it.
 */
#include "widgets/TabStrip.h"

#include <algorithm>

int TabWidthPx(const TabMetrics& m, int textWidthPx) {
    // With the default metrics a 50 pixel text gives 16 + 50 = 66; a close image of 12 adds 14,
    // making 80.
    int w = m.sideSpacePx * 2 + m.topMarginPx;
    if (!m.compact) w += m.stripHeightPx / 2;
    if (m.closeSizePx > 0) w += m.closeSizePx + 2;
    if (m.iconWidthPx > 0) w += m.iconWidthPx + 2;
    return w + textWidthPx;
}

int TabStrip::Insert(int index, Tab tab) {
    if (index < 0 || index > Count()) return -1;
    m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    // A tab put at or before the selected one pushes it right, so the index moves along with it.
    if (m_selected >= index) ++m_selected;
    // Only a tab entering an empty strip is selected by itself; after the selected one of several
    // is deleted, an insert selects nothing.
    if (m_selected < 0 && Count() == 1) m_selected = 0;
    return index;
}

bool TabStrip::Delete(int index) {
    if (!IsIndex(index)) return false;
    m_tabs.erase(m_tabs.begin() + index);
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    // The view width is not known here, so this is only a rough bound; ClampScroll gives the exact
    // one.
    m_scrollPx = std::max(0, std::min(m_scrollPx, TotalPx()));
    return true;
}

void TabStrip::Clear() {
    m_tabs.clear();
    m_selected = -1;
    m_scrollPx = 0;
}

int TabStrip::WidestPx() const {
    int widest = 0;
    for (const Tab& t : m_tabs) {
        if (t.visible) widest = std::max(widest, t.naturalPx);
    }
    return widest;
}

int TabStrip::WidthPx(int index) const {
    if (!IsIndex(index) || !m_tabs[index].visible) return 0;
    return equalWidths ? WidestPx() : m_tabs[index].naturalPx;
}

int TabStrip::StartPx(int index) const {
    int x = 0;
    for (int i = 0; i < index && i < Count(); ++i) x += WidthPx(i);
    return x;
}

int TabStrip::TotalPx() const {
    return StartPx(Count());
}

void TabStrip::ClampScroll(int viewWidthPx) {
    // The 2 matches CanScrollRight: a total of 300 in a view of 200 scrolls to 102 at most, where
    // that test turns false.
    int most = std::max(0, TotalPx() + 2 - viewWidthPx);
    m_scrollPx = std::clamp(m_scrollPx, 0, most);
}

int TabStrip::Select(int index, int viewWidthPx) {
    if (!IsIndex(index)) return -1;
    int previous = m_selected;
    m_selected = index;
    // A tab starting at 180, 60 wide, in an unscrolled view of 200 spans 181 to 241, so the scroll
    // becomes 41 and its right edge meets the view's.
    int left = 1 + StartPx(index) - m_scrollPx;
    int right = left + WidthPx(index);
    if (left < 0) {
        m_scrollPx += left;
    } else if (right > viewWidthPx) {
        m_scrollPx += right - viewWidthPx;
    }
    m_scrollPx = std::max(m_scrollPx, 0);
    return previous;
}

void TabStrip::ScrollLeft() {
    int x = 0;
    int target = 0;
    for (int i = 0; i < Count(); ++i) {
        // With tabs of 60 and a scroll of 90, the last start below 90 is 60; a scroll already on a
        // tab's start goes back one whole tab.
        if (x >= m_scrollPx) break;
        target = x;
        x += WidthPx(i);
    }
    m_scrollPx = target;
}

void TabStrip::ScrollRight(int viewWidthPx) {
    int x = 0;
    for (int i = 0; i < Count(); ++i) {
        x += WidthPx(i);
        // With tabs of 60 and a scroll of 90, the first end beyond 90 is 120, which becomes the
        // scroll before clamping.
        if (x > m_scrollPx) break;
    }
    m_scrollPx = x;
    ClampScroll(viewWidthPx);
}

int TabStrip::HitTest(int x, const TabMetrics& m, TabHitPart* part) const {
    if (part) *part = TabHitPart::Tab;
    if (x <= 0) return -1;
    int sx = x + m_scrollPx;
    int start = 0;
    for (int i = 0; i < Count(); ++i) {
        int w = WidthPx(i);
        // Both ends count, so a pixel shared by two tabs goes to the left one; hidden tabs have no
        // width and are passed over.
        if (w > 0 && sx >= start && sx <= start + w) {
            if (part && m.closeSizePx > 0 && sx >= start + w - m.closeSizePx) {
                *part = TabHitPart::Close;
            } else if (part && m.iconWidthPx > 0 && sx < start + m.sideSpacePx + m.iconWidthPx) {
                *part = TabHitPart::Icon;
            }
            return i;
        }
        start += w;
    }
    return -1;
}

bool TabStrip::ItemRect(int index, int heightPx, int bottomMarginPx, RECT* rect) const {
    if (!IsIndex(index)) return false;
    rect->left = 1 + StartPx(index) - m_scrollPx;
    rect->right = rect->left + WidthPx(index);
    rect->top = 0;
    rect->bottom = heightPx - bottomMarginPx;
    return true;
}

int TabStrip::FindByData(LPARAM data) const {
    for (int i = 0; i < Count(); ++i) {
        if (m_tabs[i].data == data) return i;
    }
    return -1;
}

int TabStrip::FindByText(const std::u16string& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (m_tabs[i].text == text) return i;
    }
    return -1;
}
