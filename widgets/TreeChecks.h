#pragma once
// Check and lock lists of the tree, kept apart from the window. Handles of deleted items
// are dropped from both lists: a later item may reuse the same handle value.
#include "widgets/TreeFind.h"

#include <functional>
#include <vector>

namespace widgets {

class TreeChecks {
public:
    bool IsChecked(HTREEITEM item) const;
    bool IsLocked(HTREEITEM item) const;
    void Lock(HTREEITEM item, bool locked);

    // Ticking adds the item. Unticking removes it and unticks every ancestor. True when an
    // untick happened (the whole tree needs repainting).
    bool SetCheck(TreeNav& nav, HTREEITEM item, bool on);
    // Flips the item as SetCheck would; returns its new state.
    bool Toggle(TreeNav& nav, HTREEITEM item);
    // Brings every unlocked descendant to `on`; toggled(item) runs once per item it flipped.
    void SetChildrenCheck(TreeNav& nav, HTREEITEM item, bool on,
                          const std::function<void(HTREEITEM)>& toggled);
    void ItemDeleted(HTREEITEM item);
    void Clear();

    const std::vector<HTREEITEM>& Checked() const { return m_checked; }

private:
    std::vector<HTREEITEM> m_checked;
    std::vector<HTREEITEM> m_locked;
};

}  // namespace widgets
