/*
 * Shows devices in a tree whose items each point to a pooled record, and derives image, text
 * colour, side text and tooltip from that record whenever the control asks. The records belong to
 * m_nodes and not to the items, so removing an item and freeing its record are separate steps that
 * must stay in step. Marks and state texts are kept by device key or number instead of by item
 * handle, so they outlive a rebuild. The decoder variant differs in using full 64-bit keys.
 */
#include "shell/CEquipmentTree.h"

#include "api/Records_District.h"
#include "api/Records_Ptz.h"
#include "shell/DeviceTreeRoot.h"
#include "widgets/SkinTheme.h"

namespace {

// Every image the tree may show, and the few the constructor loads for the panes' own use.
const wchar_t* const kImageFiles[] = {
    L"skin\\tree-home_on.png", L"skin\\tree-home.png", L"skin\\tree-dist.png", L"skin\\tree-dist_none.png",
    L"skin\\tree-nvr_on.png", L"skin\\tree-nvr.png", L"skin\\device_cuboid_online.png",
    L"skin\\device_cuboid_online_alarm.png", L"skin\\device_cuboid_offline.png",
    L"skin\\device_cuboid_offline_alarm.png", L"skin\\device_ball_online.png",
    L"skin\\device_ball_online_alarm.png", L"skin\\device_ball_offline.png",
    L"skin\\device_ball_offline_alarm.png", L"skin\\tree-phone_on.png", L"skin\\tree-phone.png",
    L"skin\\tree-phoneGroup_on.png", L"skin\\tree-phone_error.png", L"skin\\tree-phoneGroup.png",
    L"skin\\Tree_Online_Cloud.png", L"skin\\Tree_Offline_Cloud.png",
};

// Reads the file name's wide characters as 16-bit units, which holds where wchar_t is two bytes,
// as on Windows.
std::u16string Key(const wchar_t* file) { return std::u16string(reinterpret_cast<const char16_t*>(file)); }

// A 32-bit device id as the marks keep it.
int64_t DeviceKey(int deviceId) { return static_cast<int64_t>(deviceId); }

}  // namespace

// The _EX form lets the handler decide by its return value whether the parent also gets the
// notification.
BEGIN_MESSAGE_MAP(CEquipmentTree, plixTreeCtrl)
    ON_NOTIFY_REFLECT_EX(TVN_GETINFOTIPW, &CEquipmentTree::OnGetInfoTip)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CEquipmentTree::CEquipmentTree(int treeKind) : m_treeKind(treeKind) {
    // A file that fails to load is left out of the map, and GetItemIcon() then answers null for
    // it.
    for (const wchar_t* file : kImageFiles)
        if (CGdiPlusBitmapResource* image = LoadGdiPlusImage(file))
            m_images[Key(file)].reset(image);
}

CEquipmentTree::~CEquipmentTree() {
    // The items go first: their records must not be read once the pool is gone.
    if (m_hWnd)
        DeleteAllItems();
    m_nodes.Destroy();
}

BOOL CEquipmentTree::PreCreateWindow(CREATESTRUCTW& cs) {
    // Without this style the control sends no TVN_GETINFOTIP and the tooltips never appear.
    cs.style |= TVS_INFOTIP;
    return plixTreeCtrl::PreCreateWindow(cs);
}

EquipNodeData* CEquipmentTree::NodeData(HTREEITEM item) const {
    return item ? reinterpret_cast<EquipNodeData*>(GetItemData(item)) : nullptr;
}

// When the insert fails the record stays allocated in the pool, unlike in InsertAfter(), which
// gives it back.
HTREEITEM CEquipmentTree::InsertNode(LPCWSTR text, EquipNodeData* node, HTREEITEM parent) {
    HTREEITEM item = InsertItem(text, parent);
    if (item)
        SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
    return item;
}

// A null parent means top level and a null after means first place. The tree takes data over in
// either case: on failure it is freed, so the caller must not use it after a null answer.
TreeItem CEquipmentTree::InsertAfter(const CString& text, EquipNodeData* data, TreeItem parent, TreeItem after) {
    HTREEITEM item = InsertItem(text, parent ? Handle(parent) : TVI_ROOT, after ? Handle(after) : TVI_FIRST);
    if (item)
        SetItemData(item, reinterpret_cast<DWORD_PTR>(data));
    else
        m_nodes.Free(data);
    return item;
}

// A tree control cannot re-parent an item, so the subtree is copied and the old one deleted.
// Handles into the old subtree are dead afterwards, and callers must go on with the returned one.
// The new parent must not lie inside the moved subtree.
TreeItem CEquipmentTree::MoveAfter(TreeItem item, TreeItem parent, TreeItem after) {
    HTREEITEM old = Handle(item);
    bool selected = GetSelectedItem() == old;
    // Holds old handles, which the copy step looks up as it goes through the old items.
    std::set<HTREEITEM> expanded;
    ForEachParent(old, [&](HTREEITEM each) {
        if (GetItemState(each, TVIS_EXPANDED) & TVIS_EXPANDED) expanded.insert(each);
    });
    // The copy carries the records; the old items are deleted without freeing them.
    std::function<HTREEITEM(HTREEITEM, HTREEITEM, HTREEITEM)> copy = [&](HTREEITEM from, HTREEITEM to,
                                                                        HTREEITEM place) {
        HTREEITEM made = CopyItem(from, to, place);
        for (HTREEITEM child = GetChildItem(from); made && child; child = GetNextSiblingItem(child))
            copy(child, made, TVI_LAST);
        // Expanding has to wait until the children are in place, as an item without children does
        // not expand.
        if (made && expanded.count(from)) Expand(made, TVE_EXPAND);
        return made;
    };
    HTREEITEM moved = copy(old, Handle(parent), after ? Handle(after) : TVI_FIRST);
    // If the top item could not be copied, the old subtree stays where it was and its handle
    // remains good.
    if (!moved) return item;
    DeleteItem(old);
    if (selected) SelectItem(moved);
    return moved;
}

void CEquipmentTree::Remove(TreeItem item) {
    // Frees the records from the leaves up while the items still exist, because the item data is
    // the way to reach them. DeleteItem() then takes the whole subtree out of the control.
    std::function<void(HTREEITEM)> free = [&](HTREEITEM each) {
        for (HTREEITEM child = GetChildItem(each); child; child = GetNextSiblingItem(child)) free(child);
        m_nodes.Free(NodeData(each));
    };
    free(Handle(item));
    DeleteItem(Handle(item));
}

void CEquipmentTree::UpdateRootCounts(const CString& title) {
    HTREEITEM root = GetRootItem();
    if (!root) return;
    // The tree passes itself as DeviceTreeItems, so the count walks it through the same virtual
    // methods as the shared fill. Only the first top-level item gets the new text.
    DeviceCounts counts = CountDevices(*this, root);
    SetItemText(root, DeviceTreeRoot{title, counts.total, counts.online}.Text());
}

void CEquipmentTree::SetStateText(const std::string& number, const CString& text) {
    if (number.empty()) return;
    if (text.IsEmpty())
        m_stateTexts.erase(number);
    else
        m_stateTexts[number] = text;
    // One number may belong to several items, so the whole control is repainted. Before the window
    // exists the text is just stored.
    if (m_hWnd) Invalidate(FALSE);
}

void CEquipmentTree::OnLButtonDblClk(UINT flags, CPoint pt) {
    HTREEITEM hit = HitTest(pt);
    // With no handler set, or when it answers false, the click goes on to the base class.
    if (hit && onDoubleClick && onDoubleClick(hit)) {
        SelectItem(hit);
        return;
    }
    plixTreeCtrl::OnLButtonDblClk(flags, pt);
}

CString CEquipmentTree::StateText(const std::string& number) const {
    auto found = m_stateTexts.find(number);
    return found == m_stateTexts.end() ? CString() : found->second;
}

bool CEquipmentTree::GetItemSideText(HTREEITEM item, CString& text) {
    EquipNodeData* node = NodeData(item);
    // Text is set to empty for an item without a record or state, so nothing left from an earlier
    // call shows.
    text = node ? StateText(node->Number()) : CString();
    return !text.IsEmpty();
}

HTREEITEM CEquipmentTree::FindDeviceItem(const std::string& number) {
    // Without this check an empty number would match the first record that has none.
    if (number.empty()) return nullptr;
    // Looks at an item, then at everything below it, then at its next sibling, whether branches
    // are expanded or not. It is a std::function because the lambda has to call itself.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM item) -> HTREEITEM {
        for (; item; item = GetNextSiblingItem(item)) {
            EquipNodeData* node = NodeData(item);
            if (node && node->Number() == number) return item;
            if (HTREEITEM inside = find(GetChildItem(item))) return inside;
        }
        return nullptr;
    };
    return find(GetRootItem());
}

HTREEITEM CEquipmentTree::FindAndSelect(const CString& text) {
    if (text.IsEmpty()) return nullptr;
    HTREEITEM previous = GetSelectedItem();
    HTREEITEM found = FindNextItem(text, false, true, false, previous ? previous : GetRootItem());
    if (!found) return nullptr;
    // The collapse comes before the selection: if the match lies below the previous item,
    // collapsing later would hide it and move the selection back to the parent.
    if (previous && previous != found && ItemHasChildren(previous)) Expand(previous, TVE_COLLAPSE);
    SelectItem(found);
    EnsureVisible(found);
    return found;
}

const wchar_t* CEquipmentTree::ItemImageFile(HTREEITEM item, SIZE* size) {
    // Whether the item has children is part of the choice, so an item's image can change when its
    // first child arrives or its last one goes.
    return NodeImageFile(NodeData(item), ItemHasChildren(item) != FALSE, size);
}

CGdiPlusBitmap* CEquipmentTree::GetItemIcon(HTREEITEM item, SIZE* size, int) {
    const wchar_t* file = ItemImageFile(item, size);
    if (!file)
        return nullptr;
    // The pointer stays owned by m_images; callers must not delete it.
    auto found = m_images.find(Key(file));
    return found == m_images.end() ? nullptr : found->second.get();
}

COLORREF CEquipmentTree::GetItemTextColor(HTREEITEM item) {
    switch (NodeColour(NodeData(item))) {
    case NodeTextColour::Offline:
        return SkinTheme.clrBorderLight;
    case NodeTextColour::Highlight:
        return SkinTheme.clrHoverText;
    default:
        return plixTreeCtrl::GetItemTextColor(item);
    }
}

bool CEquipmentTree::GetItemTooltip(HTREEITEM item, CString& text) {
    text.Empty();
    EquipNodeData* node = NodeData(item);
    if (!node)
        return false;
    // The record kind decides the key: devices use the sign-extended 32-bit id, keyed devices the
    // full extraId. Other kinds have no tooltip.
    if (node->kind == EquipNodeKind::Device) {
        if (const auto* d = node->As<DeviceInfo>())
            return m_marks.DeviceTooltip(DeviceKey(d->deviceId), text);
    } else if (node->kind == EquipNodeKind::KeyedDevice) {
        if (const auto* c = node->As<DecoderChannelInfo>())
            return m_marks.KeyedTooltip(c->extraId, text);
    }
    return false;
}

BOOL CEquipmentTree::OnGetInfoTip(NMHDR* nm, LRESULT* result) {
    auto* tip = reinterpret_cast<NMTVGETINFOTIPW*>(nm);
    CString text;
    // The buffer belongs to the control: lstrcpynW cuts the text to cchTextMax including the
    // closing null, and without a tooltip the buffer is left as it came.
    if (tip->pszText && tip->cchTextMax > 0 && GetItemTooltip(tip->hItem, text))
        lstrcpynW(tip->pszText, text, tip->cchTextMax);
    *result = 0;
    // TRUE ends the handling here, so the parent does not see the notification.
    return TRUE;
}

void CEquipmentTree::SetDeviceMark(int64_t key, int action, const CString& text) {
    // Keeps the low 32 bits and sign-extends them, so the key compares equal to DeviceKey() of a
    // record. For example 4294967295 becomes -1, which RedrawDevice() takes as "all visible
    // devices".
    key = DeviceKey(static_cast<int>(key));
    m_marks.Set(key, action, text, m_treeKind == kTvWallTreeKind);
    RedrawDevice(key);
}

// Narrows the key as the base SetDeviceMark() does, so both reach the same entry.
void CEquipmentTree::ClearDeviceMark(int64_t key) { m_marks.Clear(DeviceKey(static_cast<int>(key))); }

void CEquipmentTree::RedrawItem(HTREEITEM item) {
    CRect row;
    // GetItemRect fails for an item under a collapsed parent, where there is nothing to redraw.
    // FALSE asks for the whole row and not just the text.
    if (GetItemRect(item, &row, FALSE))
        InvalidateRect(&row, FALSE);
}

HTREEITEM CEquipmentTree::RedrawDevice(int64_t key) {
    bool every = key < 0;   // a negative high half
    // Starts at the topmost item on display and passes over collapsed branches; items scrolled off
    // above are not visited.
    for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
        EquipNodeData* node = NodeData(item);
        const DeviceInfo* d = node && node->kind == EquipNodeKind::Device ? node->As<DeviceInfo>() : nullptr;
        if (!d)
            continue;
        if (every) {
            RedrawItem(item);
        } else if (DeviceKey(d->deviceId) == key) {
            RedrawItem(item);
            return item;
        }
    }
    // Also reached after a negative key, so null does not mean that nothing was redrawn.
    return nullptr;
}

// The list is not cleared first: with 3 entries already in it and 2 devices found, the answer is
// 5. The pointers lead into the pooled records and hold until those are freed.
int CEquipmentTree::CollectDevices(HTREEITEM item, std::vector<DeviceInfo*>& list, int filter) {
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        EquipNodeData* node = NodeData(child);
        if (node && node->kind == EquipNodeKind::Device)
            if (DeviceInfo* d = node->As<DeviceInfo>())
                if (filter == -1 || d->online == filter)
                    list.push_back(d);
    }
    // A second pass, so that a level's own devices come before those of its subdistricts. With
    // children [district holding d1, device d2] the list gets d2, then d1. Items below a device
    // are not searched.
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        EquipNodeData* node = NodeData(child);
        if (!node || node->kind != EquipNodeKind::Device)
            CollectDevices(child, list, filter);
    }
    m_collected = true;
    return static_cast<int>(list.size());
}

// Visits a parent before its children and reads the children afterwards, so visit may expand the
// item but must not delete it.
void CEquipmentTree::ForEachParent(HTREEITEM item, const std::function<void(HTREEITEM)>& visit) {
    if (!item || !ItemHasChildren(item))
        return;
    visit(item);
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        ForEachParent(child, visit);
}

void CEquipmentTree::SaveExpandedState(HTREEITEM item, std::set<std::string>& keys, int filter) {
    ForEachParent(item, [&](HTREEITEM parent) {
        EquipNodeData* node = NodeData(parent);
        // Only districts are remembered, and only those with children, since ForEachParent()
        // passes over leaves.
        if (!node || node->kind != EquipNodeKind::District)
            return;
        bool expanded = (GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        if (ExpandedStatePasses(expanded, filter))
            keys.insert(node->DistrictKey());
    });
}

// Only expands, never collapses, so districts missing from keys keep their state. Matching by
// district key and not by handle lets a set saved before a rebuild work on the new items. Keys
// meant for this should be saved with a filter above 0, or collapsed districts would be opened
// too.
void CEquipmentTree::RestoreExpandedState(HTREEITEM item, const std::set<std::string>& keys) {
    ForEachParent(item, [&](HTREEITEM parent) {
        EquipNodeData* node = NodeData(parent);
        if (node && node->kind == EquipNodeKind::District && keys.count(node->DistrictKey()))
            Expand(parent, TVE_EXPAND);
    });
}

// The key is stored unnarrowed: 4294967301 and 5 stay two marks here, while the base class would
// make both 5.
void CEquipmentTree_Decoder::SetDeviceMark(int64_t key, int action, const CString& text) {
    m_marks.SetKeyed(key, action, text);
    RedrawDevice(key);
}

// A negative key has no special meaning here; it is compared like any other id. The walk stops at
// the first visible match.
HTREEITEM CEquipmentTree_Decoder::RedrawDevice(int64_t key) {
    for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
        EquipNodeData* node = NodeData(item);
        const auto* c = node && node->kind == EquipNodeKind::KeyedDevice ? node->As<DecoderChannelInfo>() : nullptr;
        if (c && c->extraId == key) {
            RedrawItem(item);
            return item;
        }
    }
    return nullptr;
}
