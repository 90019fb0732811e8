#pragma once
// Skinned pop-up menu: turns a menu's items owner-drawn and paints them on the skin pattern
// with a grey frame, grey separators, a text check mark and an optional side band.
// The caller's menu is borrowed: when this object goes, every item it turned owner-drawn
// gets its text back, so the menu can be tracked again by anyone. UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/MenuLayout.h"

#include <memory>
#include <vector>

// Hook handle of menuCbtHook; the shell installs the hook at start-up (tests do it themselves)
// and stores the handle here for CallNextHookEx.
extern HHOOK g_menuHook;
// WH_CALLWNDPROC hook that strips pop-up menu windows of their system border.
LRESULT CALLBACK menuCbtHook(int code, WPARAM wParam, LPARAM lParam);

class plixMenu : public CMenu {
public:
    plixMenu();
    ~plixMenu() override;

    // Makes every item of menu (and of its sub-menus) owner-drawn by this object.
    void MakeOwnerDraw(CMenu* menu, bool sideBand);
    // Makes menu owner-drawn with a side band and tracks it at the cursor for owner, which
    // gets the chosen id as WM_COMMAND. The menu stays the caller's.
    BOOL TrackMenu(CMenu* menu, CWnd* owner);
    // Vertical strip drawn at the left of the items, bottom-aligned; the menu takes the bitmap.
    void SetSideBitmap(HBITMAP bitmap);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

private:
    struct ItemRecord {
        CString text;
        MenuItemPlan plan;
        HMENU menu;     // the menu that holds the item
        UINT position;
        UINT oldType;   // item type before it became owner-drawn
    };
    void MakeOwnerDrawOf(HMENU menu, bool sideBand);
    void RestoreItems();
    void DrawCheck(CDC& dc, const CRect& item, const ItemRecord& rec, UINT state, COLORREF text);

    int m_separatorPx = kMenuSeparatorPx;
    CBitmap m_sideBitmap;
    CSize m_sideSize;
    bool m_hasSideBitmap = false;
    COLORREF m_textColour;
    int m_checkColumnPx = kMenuCheckColumnPx;
    int m_textHeightPx = kMenuTextHeightPx;
    CBrush m_bgBrush;
    COLORREF m_selectedTextColour;
    std::vector<std::unique_ptr<ItemRecord>> m_items;
};
