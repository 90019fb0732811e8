#pragma once
// The queries that windows hand to the application's alarm, operation-log and recording starters.
#include <string>

#include "api/Records_Device.h"

// One alarm search of the alarm list and the device alarm dialog.
struct AlarmQuery {
    enum Kind { OneDevice = 1, TreeNode = 2, AllDevices = 3, UnreadList = 4, RecorderChannels = 5 };
    int pageNum = 1;              // from 1
    int numPerPage = 50;
    int pageCount = 0;            // kept by the list page
    int kind = AllDevices;
    std::string target;           // device number, node id or channel numbers joined with ","
    std::string alarmTypes;       // the "alarmTypeString" filter
    std::string startTime;        // "YYYY-MM-DD HH:MM:SS" or empty
    std::string endTime;
    int isRead = -1;              // -1 all, 1 confirmed, 0 unconfirmed
};

// One page of the operation-log list.
struct LogQuery {
    std::string userNameLike;
    std::string operateLike;
    std::string addressLike;
    int pageSize = 50;
    int pageNum = 1;              // from 1
};

// One page of a span search of a device's cloud recordings. It travels with the result to the
// record list, which keeps the search it shows by its key.
struct RecordQuery {
    DeviceInfo device;
    std::string startTime;        // "YYYY-MM-DD HH:MM:SS"; both empty: no time limits
    std::string endTime;
    int pageNum = 1;              // from 1
    int pageSize = 50;
    std::string key;              // the search's key in the cache of recent results
    // 0 paged (one page of the platform's reply); 1 unpaged: every record of the search,
    // answered from the cache of recent results.
    int mode = 0;
};
