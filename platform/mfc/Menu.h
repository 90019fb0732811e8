#pragma once
// CMenu: a C++ object over a menu handle. A menu made by Create*/LoadMenu or attached is
// destroyed with the object; Detach first to keep it. Owner-drawn items reach the CMenu whose
// records they carry through DispatchOwnerDraw, which CWnd calls for ODT_MENU items.
// UI thread only.
#include <windows.h>

#include "platform/CString.h"
#include "platform/mfc/Object.h"

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    static CMenu* FromHandle(HMENU menu);           // temporary object for foreign menus
    static CMenu* FromHandlePermanent(HMENU menu);  // only objects attached to a menu
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // Callable on a null pointer, as in MFC.
    HMENU GetSafeHmenu() const;
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr) {
        return ::AppendMenuW(m_hMenu, flags, id, item);
    }
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr) {
        return ::InsertMenuW(m_hMenu, pos, flags, id, item);
    }
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr) {
        return ::ModifyMenuW(m_hMenu, pos, flags, id, item);
    }
    BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
    BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
    UINT CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
    UINT EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
    UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
    int GetMenuString(UINT id, LPWSTR text, int maxCount, UINT flags) const {
        return ::GetMenuStringW(m_hMenu, id, text, maxCount, flags);
    }
    int GetMenuString(UINT id, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFOW info, BOOL byPos = FALSE) const {
        return ::GetMenuItemInfoW(m_hMenu, item, byPos, info);
    }
    BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFOW info, BOOL byPos = FALSE) {
        return ::SetMenuItemInfoW(m_hMenu, item, byPos, info);
    }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

    // Owner-drawn items; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

    // Item data of owner-drawn items that this object draws: registered while the items
    // carry it, so a message about an item whose drawer is gone finds nobody.
    void RegisterItemData(ULONG_PTR data);
    void UnregisterItemData(ULONG_PTR data);
    // WM_DRAWITEM / WM_MEASUREITEM of an ODT_MENU item: runs the drawer's DrawItem or
    // MeasureItem; FALSE when no live drawer owns the item.
    static BOOL DispatchOwnerDraw(UINT message, LPARAM lParam);

    // Temporary-map hooks (see TempMap.h).
    void AttachTemp(HMENU menu) { m_hMenu = menu; }
    void DetachTemp() { m_hMenu = nullptr; }
};
