#pragma once
// Fills a device tree from district records the way a device pane does, through the shared
// fill: phone users under their district, recorders as recorders; and finds and expands items.
#include "api/Records_District.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeFill.h"

namespace treetest {

inline void Fill(CEquipmentTree& tree, const std::vector<DistrictInfo>& districts) {
    DeviceTreeOptions options;
    options.accounts = AccountNodes::InDistrict;
    options.recorders = true;
    FillDeviceTree(tree, nullptr, districts, options);
}

// The first item, in tree order from first and its siblings down, whose text is text.
inline HTREEITEM FindTextFrom(CEquipmentTree& tree, const wchar_t* text, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text)
            return item;
        if (HTREEITEM found = FindTextFrom(tree, text, tree.GetChildItem(item)))
            return found;
    }
    return nullptr;
}

inline HTREEITEM FindText(CEquipmentTree& tree, const wchar_t* text) {
    return FindTextFrom(tree, text, tree.GetRootItem());
}

inline void ExpandFrom(CEquipmentTree& tree, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.ItemHasChildren(item)) {
            tree.Expand(item, TVE_EXPAND);
            ExpandFrom(tree, tree.GetChildItem(item));
        }
    }
}

inline void ExpandAll(CEquipmentTree& tree) { ExpandFrom(tree, tree.GetRootItem()); }

}  // namespace treetest
