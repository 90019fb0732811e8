/*
 * Maps alarm codes to display texts, with one shared fallback for codes that have no entry.
 */
#include "modules/management/AlarmTexts.h"

namespace {

constexpr const wchar_t* kOtherAlarm = L"其他报警";

}  // namespace

const std::vector<AlarmTypeEntry>& AlarmTypeTable() {
    // Built on the first call and kept, so the reference stays valid. Type numbers repeat between
    // methods (1 occurs under 2, 5 and 6), so a row is identified by both numbers. The two texts
    // differ only in the row {2, 0}.
    static const std::vector<AlarmTypeEntry> table = {
        {2, 0, L"设备报警", L"默认设备报警"},
        {2, 1, L"视频丢失报警", L"视频丢失报警"},
        {2, 2, L"设备防拆报警", L"设备防拆报警"},
        {2, 3, L"存储设备磁盘满报警", L"存储设备磁盘满报警"},
        {2, 4, L"设备高温报警", L"设备高温报警"},
        {2, 5, L"设备低温报警", L"设备低温报警"},
        {2, 100, L"设备上线", L"设备上线"},
        {2, 101, L"设备下线", L"设备下线"},
        {5, 1, L"人工视频报警", L"人工视频报警"},
        {5, 2, L"运动目标检测报警", L"运动目标检测报警"},
        {5, 3, L"遗留物检测报警", L"遗留物检测报警"},
        {5, 4, L"物体移除检测报警", L"物体移除检测报警"},
        {5, 5, L"绊线检测报警", L"绊线检测报警"},
        {5, 6, L"入侵检测报警", L"入侵检测报警"},
        {5, 7, L"逆行检测报警", L"逆行检测报警"},
        {5, 8, L"徘徊检测报警", L"徘徊检测报警"},
        {5, 9, L"流量统计报警", L"流量统计报警"},
        {5, 10, L"密度检测报警", L"密度检测报警"},
        {5, 11, L"视频异常检测报警", L"视频异常检测报警"},
        {6, 1, L"存储设备磁盘故障报警", L"存储设备磁盘故障报警"},
        {6, 2, L"存储设备风扇故障报警", L"存储设备风扇故障报警"},
    };
    return table;
}

const wchar_t* AlarmMethodText(int alarmMethod) {
    static const wchar_t* const kMethods[] = {L"电话报警", L"设备报警", L"短信报警", L"GPS报警", L"视频报警",
                                              L"设备故障报警"};
    // Methods count from 1: 2 reads index 1, while 0 and 7 get the fallback.
    if (alarmMethod >= 1 && alarmMethod <= 6)
        return kMethods[alarmMethod - 1];
    return kOtherAlarm;
}

const wchar_t* AlarmTypeText(int alarmMethod, int alarmType) {
    // Only methods 2, 5 and 6 have rows; other methods get the fallback whatever the type.
    for (const AlarmTypeEntry& e : AlarmTypeTable())
        if (e.alarmMethod == alarmMethod && e.alarmType == alarmType)
            return e.text;
    return kOtherAlarm;
}

CString AlarmLevelText(int alarmPriority) {
    CString text;
    // Any number is accepted: 3 gives "3级警报".
    text.Format(L"%d级警报", alarmPriority);
    return text;
}
