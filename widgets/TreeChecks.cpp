/*
 * Keeps the check and lock state of tree items in two lists of handles, searched from the front.
 * Toggle and SetChildrenCheck change checks through SetCheck, so their unticks clear the ancestors
 * too. Locks are consulted by SetChildrenCheck alone; SetCheck and Toggle ignore them.
 */
#include "widgets/TreeChecks.h"

#include <algorithm>

namespace widgets {

namespace {

bool Contains(const std::vector<HTREEITEM>& v, HTREEITEM item) {
    return std::find(v.begin(), v.end(), item) != v.end();
}

void Remove(std::vector<HTREEITEM>& v, HTREEITEM item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

}  // namespace

bool TreeChecks::IsChecked(HTREEITEM item) const { return Contains(m_checked, item); }
bool TreeChecks::IsLocked(HTREEITEM item) const { return Contains(m_locked, item); }

void TreeChecks::Lock(HTREEITEM item, bool locked) {
    if (locked && !IsLocked(item))
        m_locked.push_back(item);
    else if (!locked)
        Remove(m_locked, item);
}

bool TreeChecks::SetCheck(TreeNav& nav, HTREEITEM item, bool on) {
    if (!item)
        return false;
    bool checked = IsChecked(item);
    if (on) {
        if (!checked)
            m_checked.push_back(item);
        // False although the list may have grown: ticking leaves the ancestors as they are.
        return false;
    }
    // Unticking an item that is not checked leaves its ancestors' checks alone.
    if (!checked)
        return false;
    // The climb starts at the item itself, so one loop removes it and its ancestors.
    for (HTREEITEM at = item; at; at = nav.Parent(at))
        Remove(m_checked, at);
    return true;
}

bool TreeChecks::Toggle(TreeNav& nav, HTREEITEM item) {
    bool on = !IsChecked(item);
    SetCheck(nav, item, on);
    return on;
}

void TreeChecks::SetChildrenCheck(TreeNav& nav, HTREEITEM item, bool on,
                                  const std::function<void(HTREEITEM)>& toggled) {
    for (HTREEITEM child = item ? nav.FirstChild(item) : nullptr; child;
         child = nav.NextSibling(child)) {
        if (IsChecked(child) != on && !IsLocked(child)) {
            Toggle(nav, child);
            if (toggled)
                toggled(child);
        }
        // Outside the test above: a locked or already matching child still has its own children
        // visited.
        if (nav.FirstChild(child))
            SetChildrenCheck(nav, child, on, toggled);
    }
}

void TreeChecks::ItemDeleted(HTREEITEM item) {
    Remove(m_checked, item);
    Remove(m_locked, item);
}

void TreeChecks::Clear() {
    m_checked.clear();
    m_locked.clear();
}

}  // namespace widgets
