#pragma once
// The flat tab strip's state, free of windows: the tabs with their texts, tips and widths,
// the selection, scrolling and hit testing. plixFlatTabCtrl draws it and sends the notices.
#include <windows.h>
#include <string>
#include <vector>

// What decides a tab's width besides its text.
struct TabMetrics {
    int sideSpacePx = 8;
    int topMarginPx = 0;
    int stripHeightPx = 0;
    bool compact = true;   // off: half the strip height is added
    int closeSizePx = 0;   // 0 without close images
    int iconWidthPx = 0;
};
int TabWidthPx(const TabMetrics& m, int textWidthPx);

enum class TabHitPart { Tab, Close, Icon };

class TabStrip {
public:
    struct Tab {
        std::u16string text;
        int image = -1;
        LPARAM data = 0;
        std::u16string tip;
        int naturalPx = 0;  // width of its own text and parts
        bool visible = true;
    };

    int Count() const { return static_cast<int>(m_tabs.size()); }
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }
    const Tab& At(int index) const { return m_tabs[index]; }
    Tab& At(int index) { return m_tabs[index]; }

    // Inserts at 0..Count() (Count() appends); -1 for any other index. The first tab
    // becomes selected. There is no fixed limit on the number of tabs.
    int Insert(int index, Tab tab);
    // Removes a tab with its tip; the tabs after it keep their widths and the selection
    // stays on the same tab (none when it was the one removed).
    bool Delete(int index);
    void Clear();

    // Equal widths: every visible tab takes the widest natural width; hidden tabs take none.
    bool equalWidths = true;
    int WidthPx(int index) const;
    int StartPx(int index) const;  // from the left of the unscrolled strip
    int TotalPx() const;

    int Selected() const { return m_selected; }
    // Selects a tab and scrolls it into a view of viewWidthPx; the previous selection, or -1
    // for a bad index (nothing changes then).
    int Select(int index, int viewWidthPx);

    int ScrollPx() const { return m_scrollPx; }
    void ResetScroll() { m_scrollPx = 0; }
    bool CanScrollLeft() const { return m_scrollPx != 0; }
    bool CanScrollRight(int viewWidthPx) const { return viewWidthPx + m_scrollPx < TotalPx() + 2; }
    // One tab further: left shows the tab cut at the left edge, right hides the first shown.
    void ScrollLeft();
    void ScrollRight(int viewWidthPx);
    // No further than the last tab needs in a view of viewWidthPx (0 when all fit).
    void ClampScroll(int viewWidthPx);

    // Tab under client x (the scroll applied), -1 for none; part tells the close image and
    // icon area apart.
    int HitTest(int x, const TabMetrics& m, TabHitPart* part) const;
    // Client rectangle of a tab: false for a bad index.
    bool ItemRect(int index, int heightPx, int bottomMarginPx, RECT* rect) const;

    int FindByData(LPARAM data) const;
    int FindByText(const std::u16string& text) const;

private:
    int WidestPx() const;

    std::vector<Tab> m_tabs;
    int m_selected = -1;
    int m_scrollPx = 0;
};
