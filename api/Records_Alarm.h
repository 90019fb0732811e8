#pragma once
// Alarm, subscription and operation-log records. Texts are in the ANSI code page.
#include <string>

namespace Json { class Value; }

// One alarm a device raised.
struct AlarmInfo {
    int deviceAlarmId = 0;
    std::string deviceNum;
    int alarmPriority = 0;        // the level, shown as "%d级警报"
    int alarmMethod = 0;          // how the alarm came (phone, device, video, fault, ...)
    std::string alarmTime;
    std::string alarmDescription;
    int alarmType = 0;            // the kind within its method
    int eventType = 0;
    int isRead = 0;
    std::string accountName;
    int alarmCounts = 1;          // 1 when the reply gives no count
    std::string deviceName;

    void Parse(const Json::Value& object);
};

// One alarm subscription of the operator.
struct SubscriptionInfo {
    int deviceSubscriptionId = 0;
    int accountId = 0;
    std::string deviceNum;
    int messageMethod = 0;
    std::string pushType;
    int status = 0;

    void Parse(const Json::Value& object);
};

// One operation-log entry.
struct LogInfo {
    int logOperationId = 0;
    std::string logUserName;
    std::string logLevel;
    std::string logInfo;
    std::string logSessionId;
    std::string logOperate;
    std::string reqUri;
    std::string reqStr;
    std::string reqAdd;
    std::string logTime;
    std::string deviceNum;
    int logPlatformType = 0;
    std::string loginPassword;

    void Parse(const Json::Value& object);
};
