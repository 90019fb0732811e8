#pragma once
// The saved module layout, ".\context.bin": which module panels were open, in which tab order,
// and which was in front, so the next start opens them again. The file keeps its exact bytes:
// 12,288 bytes (twelve 1024-byte blocks), read and written as 1104-byte records at fixed
// offsets, one slot per module id.
#include <cstdint>
#include <vector>

#include <windows.h>

constexpr const WCHAR* kSessionContextFile = L".\\context.bin";
constexpr DWORD kSessionContextBlockBytes = 1024;
constexpr DWORD kSessionContextBlocks = 12;
constexpr uint32_t kSessionContextMarker = 0xCCCCCCCC;
constexpr uint32_t kContextVisible = 0x8000;      // the module was in front
constexpr int kRestoreTabPositions = 8;

#pragma pack(push, 1)
struct SessionContextRecord {
    uint32_t marker = 0;
    uint32_t state = 0;       // bits 0-14 module id, bit 15 in front, bits 16-31 tab position
    uint32_t gridValue = 0;   // the panel's own value (the TV wall's grid)
    uint8_t zero[1092] = {};
};
#pragma pack(pop)
static_assert(sizeof(SessionContextRecord) == 1104, "the record's size is part of the file");

// Modules that have a slot in the file, in the order the restore reads them.
constexpr int kContextModules[] = {1, 2, 9, 3};

// Where a module's record lives: writer and reader use the same slot.
DWORD SessionContextOffset(int moduleId);
uint32_t MakeContextState(int moduleId, bool visible, int tabPosition);

// Creates the zero-filled file unless it can be opened; an existing file is left unchanged.
bool CreateSessionContext(const WCHAR* path = kSessionContextFile);
// At exit: rewrites the file as zeros unless the operator asked to keep the scene.
bool ResetSessionContext(bool keepScene, const WCHAR* path = kSessionContextFile);
// Writes a module's record into an existing file; nothing is written when the file is missing.
bool WriteSessionContextRecord(int moduleId, const SessionContextRecord& record,
                               const WCHAR* path = kSessionContextFile);
// The record of a module; all zero when the file is missing or short.
SessionContextRecord ReadSessionContextRecord(int moduleId, const WCHAR* path = kSessionContextFile);

// The bar positions (module id - 1) to select, in order, to reopen the saved layout: the modules
// by tab position, then the front module again; video browsing alone when nothing was saved.
// records: one per entry of kContextModules, in that order.
std::vector<int> PlanContextRestore(const std::vector<SessionContextRecord>& records);
// Reads the file and plans the restore.
std::vector<int> PlanContextRestoreFromFile(const WCHAR* path = kSessionContextFile);
