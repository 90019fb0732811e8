/*
 * Supplies the records behind the nodes of a device tree and decides how they look. EquipNodePool
 * lends records out and takes them back for reuse, releasing the payload each one carries. The
 * image and colour functions keep no state and work from a node's kind and its payload, with a
 * fallback where the payload is missing. DeviceMarks separately keeps texts and flags by key,
 * changed by actions and read by the tooltip methods.
 */
#include "shell/EquipNodeData.h"

#include <algorithm>

#include "api/Records_District.h"
#include "api/Records_Ptz.h"

// Empty for a node that carries no district.
std::string EquipNodeData::DistrictKey() const {
    const auto* district = As<DistrictInfo>();
    return district ? district->value : std::string();
}

// Kinds without a number and nodes whose payload is missing both end at the empty string, so
// callers cannot tell the two apart.
std::string EquipNodeData::Number() const {
    switch (kind) {
    case EquipNodeKind::Recorder:
    case EquipNodeKind::RecorderDevice:
    case EquipNodeKind::Device:
        if (const auto* device = As<DeviceInfo>()) return device->value;
        break;
    case EquipNodeKind::PhoneUser:
        if (const auto* user = As<AccountInfo>()) return user->accountNum;
        break;
    default:
        break;
    }
    return std::string();
}

EquipNodePool::~EquipNodePool() { Destroy(); }

// The first free record is reused before a new one is made. Each record is allocated on its own,
// so pointers already lent out stay valid when the list grows.
EquipNodeData* EquipNodePool::Alloc() {
    for (auto& r : m_records)
        if (!r->inUse) {
            r->inUse = true;
            return r.get();
        }
    m_records.push_back(std::make_unique<EquipNodeData>());
    m_records.back()->inUse = true;
    return m_records.back().get();
}

// A payload owned elsewhere is only forgotten, not destroyed. The flag goes back to false, so the
// next user of the record owns its payload unless it says otherwise.
void EquipNodePool::FreeData(EquipNodeData& record) {
    if (!record.dataNotOwned)
        record.data.Destroy();
    record.data = OwnedPtr();
    record.dataNotOwned = false;
}

// Runs no release callbacks; Destroy calls them before it comes here. Pointers lent out earlier
// may be given to new nodes afterwards.
void EquipNodePool::ReleaseAll() {
    for (auto& r : m_records) {
        FreeData(*r);
        r->inUse = false;
        r->kind = EquipNodeKind::Root;
    }
}

// A null or already free record is ignored, so freeing twice in a row does nothing. The callback
// runs only when userData is set too, and both are cleared for the next user.
void EquipNodePool::Free(EquipNodeData* record) {
    if (!record || !record->inUse) return;
    if (record->releaseCallback && record->userData) record->releaseCallback(record->userData);
    record->releaseCallback = nullptr;
    record->userData = 0;
    FreeData(*record);
    record->inUse = false;
    record->kind = EquipNodeKind::Root;
}

// Ends the life of every record, so no node may keep its pointer. A second call finds an empty
// list, which lets the destructor follow an explicit call.
void EquipNodePool::Destroy() {
    for (auto& r : m_records)
        if (r->releaseCallback && r->userData)
            r->releaseCallback(r->userData);
    ReleaseAll();
    m_records.clear();
}

// Counts lent records, not the pool's size: after five Alloc and two Free calls it is 3, while
// five records remain.
size_t EquipNodePool::InUse() const {
    return static_cast<size_t>(std::count_if(m_records.begin(), m_records.end(),
                                             [](const auto& r) { return r->inUse; }));
}

namespace {

const wchar_t* DeviceImage(const DeviceInfo& d) {
    static const wchar_t* const kFiles[2][2][2] = {   // [ball][online][alarm]
        {{L"skin\\device_cuboid_offline.png", L"skin\\device_cuboid_offline_alarm.png"},
         {L"skin\\device_cuboid_online.png", L"skin\\device_cuboid_online_alarm.png"}},
        {{L"skin\\device_ball_offline.png", L"skin\\device_ball_offline_alarm.png"},
         {L"skin\\device_ball_online.png", L"skin\\device_ball_online_alarm.png"}},
    };
    // Each comparison gives index 0 or 1: type "D", online and without alarm is [1][1][0], the
    // online ball picture.
    return kFiles[d.equipType == "D"][d.online != 0][d.alarmStatus != 0];
}

}  // namespace

// For a null node size is left unwritten. A district without payload also has no image, but by
// then size holds the small icon's.
const wchar_t* NodeImageFile(const EquipNodeData* node, bool hasChildren, SIZE* size) {
    if (!node)
        return nullptr;
    const SIZE icon{16, 16}, folder{18, 18};
    *size = icon;
    switch (node->kind) {
    case EquipNodeKind::District:
        if (!node->data.ptr)
            return nullptr;
        *size = folder;
        return hasChildren ? L"skin\\tree-dist.png" : L"skin\\tree-dist_none.png";
    case EquipNodeKind::Recorder:
    case EquipNodeKind::RecorderDevice: {
        const auto* d = node->As<DeviceInfo>();
        return d && d->online ? L"skin\\tree-nvr_on.png" : L"skin\\tree-nvr.png";
    }
    case EquipNodeKind::Channel: {
        const auto* c = node->As<DeviceCatalogInfo>();
        return c && c->status == "ON" ? L"skin\\device_cuboid_online.png" : L"skin\\device_cuboid_offline.png";
    }
    case EquipNodeKind::Device: {
        const auto* d = node->As<DeviceInfo>();
        return d ? DeviceImage(*d) : L"skin\\device_cuboid_offline.png";
    }
    case EquipNodeKind::KeyedDevice: {
        const auto* c = node->As<DecoderChannelInfo>();
        return c && c->isUse ? L"skin\\device_cuboid_online.png" : L"skin\\device_cuboid_online_alarm.png";
    }
    case EquipNodeKind::PhoneUser: {
        const auto* a = node->As<AccountInfo>();
        return a && a->online ? L"skin\\tree-phone_on.png" : L"skin\\tree-phone.png";
    }
    case EquipNodeKind::PhoneGroup:
        *size = folder;
        return L"skin\\tree-phoneGroup_on.png";
    default:
        *size = folder;
        return hasChildren ? L"skin\\tree-home_on.png" : L"skin\\tree-home.png";
    }
}

// Only devices are shown as offline; recorders and channels keep the normal colour. A phone user
// stands out only when both online and busy.
NodeTextColour NodeColour(const EquipNodeData* node) {
    if (!node)
        return NodeTextColour::Normal;
    if (node->kind == EquipNodeKind::Device) {
        const auto* d = node->As<DeviceInfo>();
        return d && d->online ? NodeTextColour::Normal : NodeTextColour::Offline;
    }
    if (node->kind == EquipNodeKind::PhoneUser) {
        const auto* a = node->As<AccountInfo>();
        return a && a->online && a->isBusy ? NodeTextColour::Highlight : NodeTextColour::Normal;
    }
    return NodeTextColour::Normal;
}

// Starting from a given position lets Set walk through several marks with the same key.
std::vector<DeviceMark>::iterator DeviceMarks::Find(int64_t key, std::vector<DeviceMark>::iterator from) {
    return std::find_if(from, m_marks.end(), [key](const DeviceMark& m) { return m.key == key; });
}

void DeviceMarks::Append(int64_t key, int action, const CString& text) {
    m_marks.push_back({key, static_cast<DWORD>(action), text.Left(kMarkTextChars)});
}

// The first mark of a key takes the action whole as its flags; the cases below apply only to a key
// already marked.
void DeviceMarks::Set(int64_t key, int action, const CString& text, bool tvWall) {
    auto mark = Find(key, m_marks.begin());
    if (mark == m_marks.end()) {
        Append(key, action, text);
        return;
    }
    switch (action) {
    case kMarkActionStop5:
    case kMarkActionStop6:
        if (!tvWall) {
            m_marks.erase(mark);
            return;
        }
        // The new mark is added after the loop, because growing the vector would invalidate the
        // iterator. A key with one mark has two afterwards.
        for (; mark != m_marks.end(); mark = Find(key, mark + 1)) {
            // An addition, not a bit set: flags of 5 become 0x20004.
            mark->flags += 0x1FFFF;
            mark->text = text.Left(kMarkTextChars);
        }
        Append(key, action, text);
        return;
    case kMarkActionRaise:
        mark->flags += 0x1FFFF;
        return;
    case kMarkActionEndRecord:
        // Only the recording bit goes; the text and the other flags stay.
        mark->flags &= ~kMarkRecording;
        return;
    default:
        // Only the low 16 bits of the action are added, so flags 2 and action 3 give 5.
        mark->flags += static_cast<DWORD>(action) & 0xFFFF;
        mark->text = text.Left(kMarkTextChars);
    }
}

// An existing mark keeps its flags and changes only its text.
void DeviceMarks::SetKeyed(int64_t key, int action, const CString& text) {
    auto mark = Find(key, m_marks.begin());
    if (mark != m_marks.end())
        mark->text = text.Left(kMarkTextChars);
    else
        Append(key, action, text);
}

// The mark is emptied but stays in the list, so a later Set updates it instead of adding one.
void DeviceMarks::Clear(int64_t key) {
    auto mark = Find(key, m_marks.begin());
    if (mark != m_marks.end()) {
        mark->text.Empty();
        mark->flags = 0;
    }
}

// The first mark of the key answers. A recording mark without text still yields a tooltip, made of
// the suffix alone.
bool DeviceMarks::DeviceTooltip(int64_t key, CString& text) const {
    text.Empty();
    for (const DeviceMark& m : m_marks)
        if (m.key == key) {
            text = m.text;
            if (m.flags & kMarkRecording)
                text += L",录像中";
            break;
        }
    return !text.IsEmpty();
}

// Differs from DeviceTooltip in leaving the recording state out.
bool DeviceMarks::KeyedTooltip(int64_t key, CString& text) const {
    text.Empty();
    for (const DeviceMark& m : m_marks)
        if (m.key == key) {
            text = m.text;
            break;
        }
    return !text.IsEmpty();
}

// Only the sign of filter counts: positive passes expanded nodes, negative collapsed ones, and 0
// both.
bool ExpandedStatePasses(bool expanded, int filter) {
    if (filter > 0)
        return expanded;
    if (filter < 0)
        return !expanded;
    return true;
}
