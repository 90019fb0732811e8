#pragma once
// Fills a device tree from district records the way a device pane does: each district (owning
// its key), then its sub-districts, its devices and its phone users.
#include "api/Records_District.h"
#include "common/TextConvert.h"
#include "shell/CEquipmentTree.h"

namespace treetest {

inline CString Wide(const std::string& text) { return CString(AnsiToWide(text.c_str())); }

inline void Fill(CEquipmentTree& tree, const std::vector<DistrictInfo>& districts, HTREEITEM parent = TVI_ROOT) {
    for (const DistrictInfo& d : districts) {
        EquipNodeData* node = tree.AllocNodeData();
        node->kind = EquipNodeKind::District;
        auto* head = new DistrictInfo;
        head->value = d.value;
        head->name = d.name;
        node->Own(head);
        HTREEITEM item = tree.InsertNode(Wide(d.name), node, parent);
        Fill(tree, d.children, item);
        for (const DeviceInfo& device : d.devices) {
            EquipNodeData* n = tree.AllocNodeData();
            n->kind = device.deviceType == 118 ? EquipNodeKind::RecorderDevice : EquipNodeKind::Device;
            n->Own(new DeviceInfo(device));
            tree.InsertNode(Wide(device.name), n, item);
        }
        for (const AccountInfo& account : d.uniqueAccounts) {
            EquipNodeData* n = tree.AllocNodeData();
            n->kind = EquipNodeKind::PhoneUser;
            n->Own(new AccountInfo(account));
            tree.InsertNode(Wide(account.realName), n, item);
        }
    }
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
