/*
 * Ties menu handles to CMenu objects and routes owner-draw messages to the object that draws an
 * item. Two static maps hold the shared state: one leads from a handle to its attached object and
 * is kept by Attach and Detach, the other from item data to its drawer. Both store plain pointers
 * they do not own, so an object's entries must be gone before the object is.
 */
#include "platform/mfc/Menu.h"

#include "platform/mfc/TempMap.h"
#include "platform/mfc/Wnd.h"

#include <unordered_map>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

std::unordered_map<HMENU, CMenu*>& PermanentMenus() {
    static std::unordered_map<HMENU, CMenu*> map;
    return map;
}

std::unordered_map<ULONG_PTR, CMenu*>& ItemDrawers() {
    static std::unordered_map<ULONG_PTR, CMenu*> map;
    return map;
}

}  // namespace

CMenu::~CMenu() {
    for (auto it = ItemDrawers().begin(); it != ItemDrawers().end();) {
        // erase returns the next valid iterator. Entries left behind would make DispatchOwnerDraw
        // call into a dead object.
        it = it->second == this ? ItemDrawers().erase(it) : std::next(it);
    }
    DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const {
    const CMenu* self = this;
    return self ? m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    // An attached object comes before a temporary one, so callers get the real object with its
    // overrides.
    if (CMenu* permanent = FromHandlePermanent(menu)) return permanent;
    return AfxTempMap<CMenu, HMENU>::Get(menu);
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    auto it = PermanentMenus().find(menu);
    return it == PermanentMenus().end() ? nullptr : it->second;
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    PermanentMenus()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (menu) {
        auto it = PermanentMenus().find(menu);
        // Another object may have attached the same handle later and replaced the entry; that one
        // must stay.
        if (it != PermanentMenus().end() && it->second == this) PermanentMenus().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT id) {
    return Attach(::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)));
}

BOOL CMenu::DestroyMenu() {
    // Detach first, so the map entry is gone before Windows can reuse the handle value.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
    // Room for 255 characters and the terminator; longer text is cut.
    WCHAR buf[256];
    int n = ::GetMenuStringW(m_hMenu, id, buf, static_cast<int>(std::size(buf)), flags);
    text = n > 0 ? CString(buf) : CString();
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd->GetSafeHwnd(), rect);
}

void CMenu::RegisterItemData(ULONG_PTR data) {
    // The last registration of a value wins; the earlier object's UnregisterItemData then leaves
    // the entry alone.
    ItemDrawers()[data] = this;
}

void CMenu::UnregisterItemData(ULONG_PTR data) {
    auto it = ItemDrawers().find(data);
    if (it != ItemDrawers().end() && it->second == this) ItemDrawers().erase(it);
}

BOOL CMenu::DispatchOwnerDraw(UINT message, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (dis->CtlType != ODT_MENU) return FALSE;
        // MEASUREITEMSTRUCT names no menu, so both messages find the drawer by item data. Two
        // objects therefore cannot share one value.
        auto it = ItemDrawers().find(dis->itemData);
        if (it == ItemDrawers().end()) return FALSE;
        it->second->DrawItem(dis);
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        if (mis->CtlType != ODT_MENU) return FALSE;
        auto it = ItemDrawers().find(mis->itemData);
        if (it == ItemDrawers().end()) return FALSE;
        it->second->MeasureItem(mis);
        return TRUE;
    }
    return FALSE;
}
