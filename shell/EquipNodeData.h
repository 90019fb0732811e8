#pragma once
// Window-free parts of the device tree: the record hung on every item, the pool of those records
// with one ownership rule for every kind, which image and colour an item gets, and the per-device
// marks whose text is an item's tooltip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "api/Receiver.h"
#include "platform/CString.h"

enum class EquipNodeKind : int {
    Root = 0,
    District = 1,        // data: DistrictInfo (its own fields; the lists stay empty)
    Recorder = 2,        // data: DeviceInfo
    Channel = 3,         // data: DeviceCatalogInfo
    RecorderDevice = 4,  // data: DeviceInfo
    Device = 5,          // data: DeviceInfo
    KeyedDevice = 6,     // data: DecoderChannelInfo, keyed by its 64-bit id
    PhoneUser = 7,       // data: AccountInfo
    PhoneGroup = 8,
};

// Owned data is freed by the pool whatever the kind; borrowed data is never freed.
struct EquipNodeData {
    bool inUse = false;
    EquipNodeKind kind = EquipNodeKind::Root;
    OwnedPtr data;                   // typed, so every kind is freed the same way
    bool dataNotOwned = false;
    UINT_PTR userData = 0;
    void (*releaseCallback)(UINT_PTR userData) = nullptr;   // run at the tree's destruction

    template <typename T>
    void Own(T* record) {
        data = OwnedPtr::Of(record);
        dataNotOwned = false;
    }
    template <typename T>
    void Borrow(T* record) {
        data = OwnedPtr::Of(record);
        dataNotOwned = true;
    }
    template <typename T>
    T* As() const { return data.As<T>(); }
    // The district's key text; empty for another kind of data.
    std::string DistrictKey() const;
    // The number a device item (kinds 2, 4, 5) or a phone user's item (kind 7) is known by:
    // the device's number or the account's; empty for any other item.
    std::string Number() const;
};

class EquipNodePool {
public:
    EquipNodePool() = default;
    ~EquipNodePool();
    EquipNodePool(const EquipNodePool&) = delete;
    EquipNodePool& operator=(const EquipNodePool&) = delete;

    // The first free record, marked used; a new one when all are used.
    EquipNodeData* Alloc();
    // Before a rebuild: every record is free again and its owned data freed.
    void ReleaseAll();
    // One record whose item went: its release callback runs, its owned data is freed.
    void Free(EquipNodeData* record);
    // At the tree's end: the release callbacks run, then ReleaseAll.
    void Destroy();
    size_t Size() const { return m_records.size(); }
    size_t InUse() const;

private:
    static void FreeData(EquipNodeData& record);
    std::vector<std::unique_ptr<EquipNodeData>> m_records;
};

// The image file under "skin\" for an item, and its size; null for an item without an image.
const wchar_t* NodeImageFile(const EquipNodeData* node, bool hasChildren, SIZE* size);

enum class NodeTextColour { Normal, Offline, Highlight };
NodeTextColour NodeColour(const EquipNodeData* node);

constexpr int kMarkTextChars = 130;
constexpr DWORD kMarkRecording = 0x10000;   // the device is being recorded
constexpr int kMarkActionStop5 = 5, kMarkActionStop6 = 6, kMarkActionRaise = 7, kMarkActionEndRecord = 8;
constexpr int kTvWallTreeKind = 9;

struct DeviceMark {
    int64_t key = 0;
    DWORD flags = 0;
    CString text;
};

class DeviceMarks {
public:
    // The device tree's rule (a TV-wall tree keeps several marks per device for actions 5, 6).
    void Set(int64_t key, int action, const CString& text, bool tvWall);
    // The decoder tree's rule: an existing mark only gets the new text.
    void SetKeyed(int64_t key, int action, const CString& text);
    void Clear(int64_t key);
    // The first mark's text, with ",录像中" when it is being recorded; false when empty.
    bool DeviceTooltip(int64_t key, CString& text) const;
    bool KeyedTooltip(int64_t key, CString& text) const;
    const std::vector<DeviceMark>& All() const { return m_marks; }

private:
    void Append(int64_t key, int action, const CString& text);
    std::vector<DeviceMark>::iterator Find(int64_t key, std::vector<DeviceMark>::iterator from);
    std::vector<DeviceMark> m_marks;
};

// Which filter values of the expanded-state helpers an item state passes (0 all, >0 expanded,
// <0 collapsed).
bool ExpandedStatePasses(bool expanded, int filter);
