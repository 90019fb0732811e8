#pragma once
// Window-free rules of the alarm module: reading the query bar into a query, the confirm
// chunks, the rows of a page, and the cell texts of an alarm row.
#include <functional>
#include <string>
#include <vector>

#include "api/Records_Alarm.h"
#include "platform/CString.h"
#include "shell/AppQueries.h"

// What the query bar shows.
struct AlarmBarInput {
    int readChoice = 0;           // combo index: 0 "全部", 1 "已确认", 2 "未确认"
    bool ignoreTime = true;
    std::string startTime;        // the pickers as "YYYY-MM-DD HH:MM:SS"
    std::string endTime;
    bool online = true;           // "设备上线"
    bool offline = true;          // "设备离线"
    bool tripwire = true;         // "绊线检测"
    // The type list at the right, when the panel handed it over: its ticked (method, type)
    // pairs in list order and how many rows it has. A full list narrows nothing.
    bool typeListKnown = false;
    std::vector<std::pair<int, int>> listedTypes;
    int typeListRows = 0;
};

// "2,100", "2,101" and "5,-1" of the ticked boxes joined with "/"; empty when all or none.
std::string AlarmTypeFilter(bool online, bool offline, bool tripwire);
// The query's type string from the bar's boxes and the type list: the boxes alone while the
// list is full; else the list's ticked pairs ("method,type" joined with "/") that the boxes
// also let through. Null on success; else why no type is left to ask for.
const wchar_t* AlarmTypesOf(const AlarmBarInput& bar, std::string& types);
// -1 all, 1 confirmed, 0 unconfirmed.
int ReadFilterOf(int readChoice);
// Reads the bar into query (kind and target stay). Null on success; else the operator's
// message, and query is left untouched: a refused query is not started at all.
const wchar_t* ReadAlarmBar(const AlarmBarInput& bar, AlarmQuery& query);

// One set-read call: its id text and the rows it covers.
struct ConfirmChunk {
    std::string ids;              // "%d" joined with ","
    std::vector<int> rows;
};
constexpr size_t kConfirmChunkChars = 532;
// The (row, alarm id) pairs cut into chunks whose text never exceeds maxChars.
std::vector<ConfirmChunk> ConfirmChunks(const std::vector<std::pair<int, int>>& rowIds,
                                        size_t maxChars = kConfirmChunkChars);

// The absolute rows [first, last] of page (0-based) with rowCount rows loaded; empty when
// first > last.
struct RowSpan {
    int first = 0;
    int last = -1;
};
RowSpan PageRows(int page, int pageSize, int rowCount, int pageCount);

// The text of an alarm cell; the device name is resolved before (once per page).
enum class AlarmColumn { Id, Device, Level, Method, Time, Type, Description, Count, ConfirmedBy };
CString AlarmCellText(const AlarmInfo& alarm, AlarmColumn column);

// Fills every alarm's device name once for a page: the tree's name (ANSI) when the
// device is known, else "未知设备" followed by the number ("未知设备（%s）" when bracketed).
using DeviceNameLookup = std::function<bool(const std::string& number, std::string& ansiName)>;
void ResolveAlarmDevices(const std::vector<AlarmInfo*>& alarms, const DeviceNameLookup& lookup, bool bracketed);

// The set-read-by-query call that confirms every unread alarm of a query: device numbers for
// one device or a recorder's channels, the node for a tree node, nothing for all devices or
// the unread list; the query's times and types always.
struct ConfirmAllCall {
    bool known = false;           // false: the query names no target it can be confirmed by
    std::string deviceNums;
    std::string districtId;
    std::string startTime;
    std::string endTime;
    std::string alarmTypes;
};
ConfirmAllCall ConfirmAllCallOf(const AlarmQuery& query);
// Whether call marked alarm read. inDistrict tells whether a device lies under a tree node.
using DistrictTest = std::function<bool(const std::string& nodeId, const std::string& deviceNum)>;
bool ConfirmAllCovers(const ConfirmAllCall& call, const AlarmInfo& alarm, const DistrictTest& inDistrict);
