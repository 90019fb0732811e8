#pragma once
// The device tree every module shows: districts, recorders, channels, cameras and phone users
// on the owner-drawn tree, with a typed record on each item (EquipNodeData, pooled by the tree),
// an image and a text colour per node kind, and per-device marks shown as tooltips. The panes
// fill it; this control draws and walks it. UI thread only.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/DeviceTreeFill.h"
#include "shell/EquipNodeData.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixTreeCtrl.h"

struct DeviceInfo;

class CEquipmentTree : public plixTreeCtrl, public DeviceTreeItems {
public:
    // treeKind 9 (kTvWallTreeKind) is the TV wall's tree, which keeps several marks per device.
    explicit CEquipmentTree(int treeKind = 0);
    ~CEquipmentTree() override;

    EquipNodeData* AllocNodeData() { return m_nodes.Alloc(); }
    // Before a rebuild: every record is free again and its owned data freed (all kinds alike).
    void ReleaseNodeData() { m_nodes.ReleaseAll(); }
    const EquipNodePool& Nodes() const { return m_nodes; }
    EquipNodeData* NodeData(HTREEITEM item) const;
    HTREEITEM InsertNode(LPCWSTR text, EquipNodeData* node, HTREEITEM parent = TVI_ROOT);

    // The shared fill and change applier reach the items through these (DeviceTreeFill.h).
    TreeItem ParentOf(TreeItem item) override { return GetParentItem(Handle(item)); }
    // Null is the control itself: its first child is the first top-level item.
    TreeItem FirstChild(TreeItem item) override { return item ? GetChildItem(Handle(item)) : GetRootItem(); }
    TreeItem NextSibling(TreeItem item) override { return GetNextSiblingItem(Handle(item)); }
    EquipNodeData* Data(TreeItem item) override { return NodeData(Handle(item)); }
    EquipNodeData* NewData() override { return AllocNodeData(); }
    TreeItem InsertAfter(const CString& text, EquipNodeData* data, TreeItem parent, TreeItem after) override;
    void SetText(TreeItem item, const CString& text) override { SetItemText(Handle(item), text); }
    TreeItem MoveAfter(TreeItem item, TreeItem parent, TreeItem after) override;
    void Remove(TreeItem item) override;
    void Redraw(TreeItem item) override { RedrawItem(Handle(item)); }
    // The root's "<title>(总数:n/在线数:n/离线数:n)" from the devices below it.
    void UpdateRootCounts(const CString& title);
    // The page's state of a device or phone user, by its number ("预览中", "回放中", a TV wall
    // window...): drawn beside each of its items as their side text, so a long name is cut to
    // end in "..". Kept by number, not by item, it stays over refreshes and reloads; an empty
    // text takes it away.
    void SetStateText(const std::string& number, const CString& text);
    CString StateText(const std::string& number) const;
    bool GetItemSideText(HTREEITEM item, CString& text) override;
    // The first item in display order of the device (kinds 2, 4, 5) or phone user with this
    // number; null when none.
    HTREEITEM FindDeviceItem(const std::string& number);
    // The search boxes' find: the next item after the selection (from the top without one)
    // whose text holds text is selected and shown, and the item selected before collapsed.
    // Null when none matches (the selection stays).
    HTREEITEM FindAndSelect(const CString& text);

    // Offered a double click on an item first (a page's own reading of it, such as the failure
    // text that loads the tree again); true: taken, the parent hears nothing of it.
    std::function<bool(HTREEITEM)> onDoubleClick;

    // key: a device id (sign-extended); the decoder tree keys by the full 64 bits.
    virtual void SetDeviceMark(int64_t key, int action, const CString& text);
    void ClearDeviceMark(int64_t key);
    // Redraws the first visible item of that device and answers it; a negative key redraws every
    // visible device item. Null when none matched.
    virtual HTREEITEM RedrawDevice(int64_t key);
    const DeviceMarks& Marks() const { return m_marks; }

    virtual bool GetItemTooltip(HTREEITEM item, CString& text);
    COLORREF GetItemTextColor(HTREEITEM item) override;
    CGdiPlusBitmap* GetItemIcon(HTREEITEM item, SIZE* size, int) override;
    // The image file the item shows (for tests and the pane's drag images); null when none.
    const wchar_t* ItemImageFile(HTREEITEM item, SIZE* size);

    // Appends the devices of item's direct kind-5 children whose online flag equals filter (-1:
    // all), then those of each child of another kind, recursively; answers the list's count.
    int CollectDevices(HTREEITEM item, std::vector<DeviceInfo*>& list, int filter);
    bool Collected() const { return m_collected; }
    // Keys of the districts at and below item whose expanded state passes filter (0 all, >0
    // expanded, <0 collapsed).
    void SaveExpandedState(HTREEITEM item, std::set<std::string>& keys, int filter);
    void RestoreExpandedState(HTREEITEM item, const std::set<std::string>& keys);

protected:
    afx_msg BOOL OnGetInfoTip(NMHDR* nm, LRESULT* result);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint pt);
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    DECLARE_MESSAGE_MAP()

    void RedrawItem(HTREEITEM item);

    int m_treeKind;
    DeviceMarks m_marks;

private:
    static HTREEITEM Handle(TreeItem item) { return static_cast<HTREEITEM>(item); }
    // The items at and below item that have children, in tree order.
    void ForEachParent(HTREEITEM item, const std::function<void(HTREEITEM)>& visit);

    std::map<std::u16string, std::unique_ptr<CGdiPlusBitmapResource>> m_images;   // by file name
    std::map<std::string, CString> m_stateTexts;                                  // by number
    EquipNodePool m_nodes;
    bool m_collected = false;
};

// The TV wall's decoder tree: its items are decoder channels keyed by 64-bit ids.
class CEquipmentTree_Decoder : public CEquipmentTree {
public:
    CEquipmentTree_Decoder() : CEquipmentTree(kTvWallTreeKind) {}
    void SetDeviceMark(int64_t key, int action, const CString& text) override;
    HTREEITEM RedrawDevice(int64_t key) override;
};
