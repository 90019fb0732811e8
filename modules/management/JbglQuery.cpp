/*
 * Turns the state of the query bar and the type list into an alarm query, and turns that query
 * back into the calls that confirm its alarms. ReadAlarmBar builds the query, and ConfirmAllCallOf
 * later derives a set-read call from it. ConfirmAllCovers then replays that call's filters on a
 * single alarm to tell whether it was marked read. The type string "method,type/method,type" links
 * the two halves, so its writer and the parser here must agree. Nothing is shared between calls;
 * all state passes through arguments.
 */
#include "modules/management/JbglQuery.h"

#include <algorithm>

#include "common/TextConvert.h"
#include "modules/management/AlarmTexts.h"

std::string AlarmTypeFilter(bool online, bool offline, bool tripwire) {
    // All boxes ticked and no box ticked both give an empty string, which means no type filter.
    // Online plus tripwire gives "2,100/5,-1".
    if (online && offline && tripwire)
        return std::string();
    std::string out;
    auto add = [&out](bool on, const char* pair) {
        if (!on) return;
        if (!out.empty()) out += "/";
        out += pair;
    };
    add(online, "2,100");
    add(offline, "2,101");
    add(tripwire, "5,-1");
    return out;
}

const wchar_t* AlarmTypesOf(const AlarmBarInput& bar, std::string& types) {
    types = AlarmTypeFilter(bar.online, bar.offline, bar.tripwire);
    // A list with zero rows also counts as full here, so the refusal below is reached only when
    // there are rows and none is ticked.
    if (!bar.typeListKnown || (int)bar.listedTypes.size() >= bar.typeListRows)
        return nullptr;
    if (bar.listedTypes.empty())
        return L"请至少选择一种警报类型";
    // The boxes' pairs; a type of -1 lets every type of its method through.
    std::vector<std::pair<int, int>> boxes;
    // An empty string means all or none of the boxes are ticked; boxes then stays empty and every
    // listed pair passes. With online and tripwire ticked, listed pairs 2,100, 2,101 and 5,3
    // become "2,100/5,3".
    if (!types.empty()) {
        if (bar.online) boxes.push_back({2, 100});
        if (bar.offline) boxes.push_back({2, 101});
        if (bar.tripwire) boxes.push_back({5, -1});
    }
    std::string out;
    for (const auto& t : bar.listedTypes) {
        bool passes = boxes.empty();
        for (const auto& b : boxes)
            if (b.first == t.first && (b.second == -1 || b.second == t.second)) passes = true;
        if (!passes) continue;
        if (!out.empty()) out += "/";
        out += std::to_string(t.first) + "," + std::to_string(t.second);
    }
    if (out.empty())
        return L"勾选的警报类型都不在查询栏所选的类型中";
    types = out;
    return nullptr;
}

int ReadFilterOf(int readChoice) {
    switch (readChoice) {
    case 1: return 1;
    case 2: return 0;
    default: return -1;
    }
}

const wchar_t* ReadAlarmBar(const AlarmBarInput& bar, AlarmQuery& query) {
    // Work on a copy, because a later check can still refuse after some fields have been set.
    AlarmQuery next = query;
    next.isRead = ReadFilterOf(bar.readChoice);
    if (bar.ignoreTime) {
        next.startTime.clear();
        next.endTime.clear();
    } else {
        // The fixed-width, zero-padded form makes text order equal time order. Equal times are
        // refused too.
        if (!(bar.startTime < bar.endTime))
            return L"开始时间必须小于结束时间";
        next.startTime = bar.startTime;
        next.endTime = bar.endTime;
    }
    if (const wchar_t* refused = AlarmTypesOf(bar, next.alarmTypes))
        return refused;
    next.pageNum = 1;
    query = next;
    return nullptr;
}

std::vector<ConfirmChunk> ConfirmChunks(const std::vector<std::pair<int, int>>& rowIds, size_t maxChars) {
    std::vector<ConfirmChunk> chunks;
    for (const auto& rowId : rowIds) {
        std::string id = std::to_string(rowId.second);
        // The 1 is the joining comma, counted even for a chunk's first id. With maxChars 8, ids
        // 101, 102 and 103 give "101,102" (3+1+3=7) and then "103", since 7+1+3=11 is too long.
        if (chunks.empty() || chunks.back().ids.size() + 1 + id.size() > maxChars)
            chunks.push_back(ConfirmChunk());
        ConfirmChunk& c = chunks.back();
        if (!c.ids.empty()) c.ids += ",";
        c.ids += id;
        c.rows.push_back(rowId.first);
    }
    return chunks;
}

RowSpan PageRows(int page, int pageSize, int rowCount, int pageCount) {
    RowSpan span;
    if (page < 0 || pageSize <= 0)
        return span;
    span.first = page * pageSize;
    // The last page runs to the final loaded row. With 35 rows, size 20 and 2 pages, page 0 is 0
    // to 19 and page 1 is 20 to 34.
    span.last = page + 1 < pageCount ? (page + 1) * pageSize - 1 : rowCount - 1;
    // Fewer rows may be loaded than pageCount implies; a page not loaded at all ends up with first
    // > last.
    if (span.last > rowCount - 1) span.last = rowCount - 1;
    return span;
}

CString AlarmCellText(const AlarmInfo& a, AlarmColumn column) {
    CString text;
    switch (column) {
    case AlarmColumn::Id: text.Format(L"%d", a.deviceAlarmId); break;
    case AlarmColumn::Device: text = AnsiToWide(a.deviceName.c_str()); break;
    case AlarmColumn::Level: text = AlarmLevelText(a.alarmPriority); break;
    case AlarmColumn::Method: text = AlarmMethodText(a.alarmMethod); break;
    case AlarmColumn::Time: text = AnsiToWide(a.alarmTime.c_str()); break;
    case AlarmColumn::Type: text = AlarmTypeText(a.alarmMethod, a.alarmType); break;
    case AlarmColumn::Description: text = AnsiToWide(a.alarmDescription.c_str()); break;
    case AlarmColumn::Count: text.Format(L"%d", a.alarmCounts); break;
    case AlarmColumn::ConfirmedBy: text = AnsiToWide(a.accountName.c_str()); break;
    }
    return text;
}

void ResolveAlarmDevices(const std::vector<AlarmInfo*>& alarms, const DeviceNameLookup& lookup, bool bracketed) {
    for (AlarmInfo* a : alarms) {
        std::string name;
        // An empty lookup or an empty device number goes straight to the unknown-device text. The
        // name is written into the alarm itself, where AlarmCellText reads it.
        if (lookup && !a->deviceNum.empty() && lookup(a->deviceNum, name)) {
            a->deviceName = name;
            continue;
        }
        CString number = AnsiToWide(a->deviceNum.c_str());
        CString unknown = bracketed ? L"未知设备（" + number + L"）" : L"未知设备" + number;
        a->deviceName = WideToAnsi(unknown);
    }
}

ConfirmAllCall ConfirmAllCallOf(const AlarmQuery& query) {
    ConfirmAllCall call;
    switch (query.kind) {
    case AlarmQuery::OneDevice:
    case AlarmQuery::RecorderChannels:
        call.deviceNums = query.target;
        break;
    case AlarmQuery::TreeNode:
        call.districtId = query.target;
        break;
    case AlarmQuery::AllDevices:
        break;
    case AlarmQuery::UnreadList:
        // Returns before times and types are copied, so ConfirmAllCovers accepts every alarm for
        // this call.
        return ConfirmAllCall{true};       // the plain call: no filter at all
    default:
        return call;
    }
    // A device or node query without its target would widen to every alarm.
    if (query.kind != AlarmQuery::AllDevices && query.target.empty())
        return call;
    call.known = true;
    call.startTime = query.startTime;
    call.endTime = query.endTime;
    call.alarmTypes = query.alarmTypes;
    return call;
}

namespace {

// Empty parts are dropped, so an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(separator, from);
        if (to == std::string::npos) to = text.size();
        if (to > from) parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

// An empty filter matches everything. With "2,100/5,-1", an alarm of method 5 and type 3 matches,
// while method 2 with type 101 does not.
bool TypeMatches(const std::string& filter, const AlarmInfo& alarm) {
    if (filter.empty())
        return true;
    for (const std::string& pair : Split(filter, '/')) {
        std::vector<std::string> mt = Split(pair, ',');
        if (mt.size() != 2 || mt[0] != std::to_string(alarm.alarmMethod)) continue;
        if (mt[1] == "-1" || mt[1] == std::to_string(alarm.alarmType)) return true;
    }
    return false;
}

}  // namespace

bool ConfirmAllCovers(const ConfirmAllCall& call, const AlarmInfo& alarm, const DistrictTest& inDistrict) {
    if (!call.known)
        return false;
    if (!call.deviceNums.empty()) {
        std::vector<std::string> nums = Split(call.deviceNums, ',');
        if (std::find(nums.begin(), nums.end(), alarm.deviceNum) == nums.end()) return false;
    }
    // Without a district test, membership cannot be shown, so the alarm counts as not covered.
    if (!call.districtId.empty() && !(inDistrict && inDistrict(call.districtId, alarm.deviceNum)))
        return false;
    // Both bounds are inclusive and compared as text, so alarmTime must use the same layout as the
    // query's times.
    if (!call.startTime.empty() && alarm.alarmTime < call.startTime)
        return false;
    if (!call.endTime.empty() && alarm.alarmTime > call.endTime)
        return false;
    return TypeMatches(call.alarmTypes, alarm);
}
