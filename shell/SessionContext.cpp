/*
 * Saves one fixed-size record per module in a small binary file and turns the records back into a
 * list of bar positions to select. Creating or resetting the file fills it with zeros, and a
 * record is then written into its own slot without touching the others. Restoring reads the slots
 * in kContextModules order and passes them to a planner that does no file access. Each function
 * opens and closes its own handle, so the file is the only state the calls share. The file must
 * exist before a record is written, because the writer does not create it.
 */
#include "shell/SessionContext.h"

#include <cstring>

#include "common/RunLog.h"
#include "platform/Handles.h"

namespace {

constexpr int kModuleMask = 0x7FFF;
constexpr int kLastBarPosition = 11;

// Succeeds only when all size bytes went out, since WriteFile can report success for a shorter
// write.
bool WriteAt(HANDLE file, DWORD offset, const void* data, DWORD size) {
    DWORD written = 0;
    return ::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ::WriteFile(file, data, size, &written, nullptr) && written == size;
}

// CREATE_ALWAYS cuts an existing file to nothing first, so old records are gone even if a later
// block fails. Share mode 0 keeps others from opening the file until it is filled.
bool WriteZeros(const WCHAR* path) {
    platform::OwnedHandle file(
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        WriteRunLog("context: cannot create the layout file (%u)", static_cast<unsigned>(::GetLastError()));
        return false;
    }
    static const char block[kSessionContextBlockBytes] = {};
    for (DWORD i = 0; i < kSessionContextBlocks; ++i)
        if (!WriteAt(file.Get(), i * kSessionContextBlockBytes, block, sizeof(block))) {
            WriteRunLog("context: cannot write the layout file (%u)", static_cast<unsigned>(::GetLastError()));
            return false;
        }
    return true;
}

}  // namespace

// Ids start at 1: module 1 is at offset 0 and module 9 at 8 * 1104 = 8832. The id sets the slot,
// not the place in kContextModules, so that list can be reordered without moving saved data.
DWORD SessionContextOffset(int moduleId) {
    return static_cast<DWORD>(moduleId - 1) * sizeof(SessionContextRecord);
}

// Module 9, in front, at tab 2 gives 0x9 | 0x8000 | 0x20000 = 0x28009. A position of -1 is stored
// as 0xFFFF, which the restore takes as "not among the tabs".
uint32_t MakeContextState(int moduleId, bool visible, int tabPosition) {
    return (static_cast<uint32_t>(moduleId) & kModuleMask) | (visible ? kContextVisible : 0) |
           (static_cast<uint32_t>(tabPosition & 0xFFFF) << 16);
}

bool CreateSessionContext(const WCHAR* path) {
    {
        platform::OwnedHandle existing(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (existing)
            return true;
    }
    return WriteZeros(path);
}

bool ResetSessionContext(bool keepScene, const WCHAR* path) {
    return keepScene || WriteZeros(path);
}

bool WriteSessionContextRecord(int moduleId, const SessionContextRecord& record, const WCHAR* path) {
    // OPEN_EXISTING keeps the other slots as they are; a missing file returns false without a log
    // line.
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    if (!WriteAt(file.Get(), SessionContextOffset(moduleId), &record, sizeof(record))) {
        WriteRunLog("context: cannot write module %d's record (%u)", moduleId,
                    static_cast<unsigned>(::GetLastError()));
        return false;
    }
    return true;
}

SessionContextRecord ReadSessionContextRecord(int moduleId, const WCHAR* path) {
    SessionContextRecord record;
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return record;
    // Read into a second record, so a failed or short read cannot leave partial data in the one
    // returned.
    SessionContextRecord read;
    DWORD got = 0;
    if (::SetFilePointer(file.Get(), static_cast<LONG>(SessionContextOffset(moduleId)), nullptr, FILE_BEGIN) !=
            INVALID_SET_FILE_POINTER &&
        ::ReadFile(file.Get(), &read, sizeof(read), &got, nullptr) && got == sizeof(read))
        record = read;
    return record;
}

// With module 1 at tab 1 and in front, and module 2 at tab 0, order starts {2, 1} and the result
// is {1, 0, 0}: both by tab, then the front one again so that it ends up selected.
std::vector<int> PlanContextRestore(const std::vector<SessionContextRecord>& records) {
    int order[kRestoreTabPositions] = {};
    int count = 0;
    int front = -1;
    for (size_t i = 0; i < records.size() && i < std::size(kContextModules); ++i) {
        uint32_t state = records[i].state;
        // A saved state holds a module id of at least 1, so zero means the slot was never filled.
        if (state == 0)
            continue;
        int module = kContextModules[i];
        int position = static_cast<int>(state >> 16);
        // A panel that was not among the tabs (0xFFFF) or past the table keeps no position.
        if (position < kRestoreTabPositions)
            order[position] = module;
        ++count;
        if (state & kContextVisible)
            front = module;
    }
    std::vector<int> select;
    // Unfilled entries are 0 and fail the lower bound. They occur when two records claim one tab
    // (the later one wins) or a counted panel has no tab.
    for (int i = 0; i < count && i < kRestoreTabPositions; ++i)
        if (order[i] - 1 >= 0 && order[i] - 1 <= kLastBarPosition)
            select.push_back(order[i] - 1);
    if (front >= 1 && front - 1 <= kLastBarPosition)
        select.push_back(front - 1);
    if (count == 0)
        select.push_back(0);
    return select;
}

std::vector<int> PlanContextRestoreFromFile(const WCHAR* path) {
    std::vector<SessionContextRecord> records;
    // A failed read still adds a zero record, which keeps each index matched to its entry in
    // kContextModules.
    for (int module : kContextModules)
        records.push_back(ReadSessionContextRecord(module, path));
    return PlanContextRestore(records);
}
