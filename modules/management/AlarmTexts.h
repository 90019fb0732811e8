#pragma once
// The alarm vocabulary every alarm list, dialog and pane of the client shows: method texts,
// type texts, the level text and the type list of the alarm module. One table; window-free.
#include <vector>

#include "platform/CString.h"

struct AlarmTypeEntry {
    int alarmMethod;
    int alarmType;
    const wchar_t* text;          // the type text of a list cell
    const wchar_t* listName;      // the name in the module's type list
};

// The 21 known (method, type) pairs in the order of the module's type list.
const std::vector<AlarmTypeEntry>& AlarmTypeTable();

// "电话报警", "设备报警", ...; "其他报警" for any method not known.
const wchar_t* AlarmMethodText(int alarmMethod);
// The type text of a (method, type) pair; "其他报警" for a pair not in the table.
const wchar_t* AlarmTypeText(int alarmMethod, int alarmType);
// "%d级警报".
CString AlarmLevelText(int alarmPriority);
