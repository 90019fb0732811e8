/*
 * Fills alarm, subscription and log records, each from one JSON object, through the type-checked
 * readers. The results of the reads are ignored, so a field whose key is absent or of another kind
 * keeps its earlier value; parsing into a used record would mix old and new data.
 */
#include "api/Records_Alarm.h"

#include "api/JsonRead.h"

void AlarmInfo::Parse(const Json::Value& o) {
    // Numbers must arrive as JSON numbers: 17 is stored, while "17" leaves the field at 0.
    ReadInt(o, "deviceAlarmId", deviceAlarmId);
    ReadText(o, "deviceNum", deviceNum);
    ReadInt(o, "alarmPriority", alarmPriority);
    ReadInt(o, "alarmMethod", alarmMethod);
    ReadText(o, "alarmTime", alarmTime);
    ReadText(o, "alarmDescription", alarmDescription);
    ReadInt(o, "alarmType", alarmType);
    ReadInt(o, "eventType", eventType);
    // Read as a number, so a JSON true or false does not change it.
    ReadInt(o, "isRead", isRead);
    ReadText(o, "accountName", accountName);
    ReadInt(o, "alarmCounts", alarmCounts);
    ReadText(o, "deviceName", deviceName);
}

void SubscriptionInfo::Parse(const Json::Value& o) {
    ReadInt(o, "deviceSubscriptionId", deviceSubscriptionId);
    ReadInt(o, "accountId", accountId);
    ReadText(o, "deviceNum", deviceNum);
    ReadInt(o, "messageMethod", messageMethod);
    ReadText(o, "pushType", pushType);
    ReadInt(o, "status", status);
}

void LogInfo::Parse(const Json::Value& o) {
    ReadInt(o, "logOperationId", logOperationId);
    ReadText(o, "logUserName", logUserName);
    ReadText(o, "logLevel", logLevel);
    ReadText(o, "logInfo", logInfo);
    ReadText(o, "logSessionId", logSessionId);
    ReadText(o, "logOperate", logOperate);
    ReadText(o, "reqUri", reqUri);
    ReadText(o, "reqStr", reqStr);
    ReadText(o, "reqAdd", reqAdd);
    ReadText(o, "logTime", logTime);
    ReadText(o, "deviceNum", deviceNum);
    ReadInt(o, "logPlatformType", logPlatformType);
    ReadText(o, "loginPassword", loginPassword);
}
