/*
 * Turns device records into what the device dialogs show, without any window. Codes become texts
 * through small lookup tables with a fallback for unlisted values. LocateDevice copies the
 * districts and the recorder above a device out of the tree, and DevicePathTree folds that flat
 * list back into a nested one.
 */
#include "shell/DeviceDialogRules.h"

#include "common/TextConvert.h"
#include "shell/DeviceTreeCache.h"
#include "shell/DeviceTreeReaders.h"

namespace {

struct Choice {
    int value;
    const wchar_t* text;
};

const wchar_t* Choose(const Choice* choices, size_t count, int value, const wchar_t* other) {
    for (size_t i = 0; i < count; ++i)
        if (choices[i].value == value)
            return choices[i].text;
    return other;
}

// Takes the count from the array's type, so a table can grow without a change at its callers. An
// unlisted value gives "未知" unless the caller names another text.
template <size_t N>
const wchar_t* Choose(const Choice (&choices)[N], int value, const wchar_t* other = L"未知") {
    return Choose(choices, N, value, other);
}

const Choice kTypes[] = {{132, L"IPC"}, {111, L"DVR"}, {118, L"NVR"}, {114, L"解码器"}};
const Choice kCloudKinds[] = {{0, L"无云存储"}, {1, L"电信分布式存储"}, {2, L"门户云存储"}};
const Choice kStreamKinds[] = {{0, L"主动推流"}, {1, L"主动拉取流"}};

// Here and in YesNo a value other than 1 counts as no.
const wchar_t* Supports(int flag) { return flag == 1 ? L"支持" : L"不支持"; }
const wchar_t* YesNo(int flag) { return flag == 1 ? L"是" : L"否"; }

const wchar_t* Protocol(const std::string& text) {
    if (text == "1")
        return L"GB28181";
    if (text == "2")
        return L"ONVIF";
    return L"未知";
}

}  // namespace

// The message is emptied first, so an accepted name leaves it empty. A name of 64 characters
// passes; one of 65 is refused and the message tells its length.
bool CheckEquipName(const CString& name, CString& message) {
    message.Empty();
    if (name.IsEmpty()) {
        message = L"设备名不能为空";
        return false;
    }
    if (name.GetLength() > kEquipNameMaxChars) {
        message.Format(L"名称不能超过64个字符\n当前字符数：%d", name.GetLength());
        return false;
    }
    return true;
}

std::vector<std::pair<CString, CString>> DevicePropertyRows(const DeviceInfo& d) {
    CString confId;
    confId.Format(L"%d", d.cloudStorageConfId);
    return {
        {L"设备类型", Choose(kTypes, d.deviceType)},
        {L"型号", CString(AnsiToWide(d.modelSequence.c_str()))},
        {L"协议类型", Protocol(d.protocolType)},
        {L"是否在线", d.online == 1 ? L"在线" : L"不在线"},
        {L"是否支持云存储", Supports(d.isSupportCloudStorage)},
        {L"是否支持本地存储", Supports(d.isSupportLocalStorage)},
        {L"是否支持云台", Supports(d.isSupportPtz)},
        {L"是否支持移动侦测", Supports(d.isSupportMotionDetection)},
        {L"是否支持手动报警", Supports(d.isSupportManualAlarm)},
        {L"是否支持外部开关报警", Supports(d.supportExternalAlarmSwitch)},
        {L"是否有反转倒置能力", YesNo(d.isHaveInversion)},
        {L"云存储类别", Choose(kCloudKinds, d.cloudStorageType)},
        {L"云存储配置id", confId},
        {L"视频流获取方式", Choose(kStreamKinds, d.streamType)},
        {L"设备地址", CString(AnsiToWide(d.address.c_str()))},
        {L"是否拥有者", YesNo(d.isOwner)},
    };
}

DeviceLocation LocateDevice(const std::vector<DistrictInfo>& tree, const DeviceInfo& device) {
    DeviceLocation location;
    location.districts = DistrictChain(tree, device.districtValue);
    if (device.nvrDeviceNum.empty())
        return location;
    // The recorder is copied, so the location holds no pointer into the tree. A recorder number
    // the tree does not hold leaves hasRecorder false.
    if (const DeviceInfo* recorder = FindTreeDevice(tree, device.nvrDeviceNum)) {
        location.hasRecorder = true;
        location.recorder = *recorder;
    }
    return location;
}

std::vector<DistrictInfo> DevicePathTree(const DeviceLocation& where) {
    std::vector<DistrictInfo> path;
    // Builds from the innermost district outwards. For districts A, B, C and recorder R the first
    // pass makes C holding R, the second B holding C, the third A holding B. Without districts the
    // result is empty, even when there is a recorder.
    for (auto d = where.districts.rbegin(); d != where.districts.rend(); ++d) {
        // Copying just these three fields keeps the district's other devices and children out of
        // the path.
        DistrictInfo step;
        step.value = d->value;
        step.pid = d->pid;
        step.name = d->name;
        // An empty path marks the first pass, which is the device's own district.
        if (path.empty()) {
            if (where.hasRecorder) step.devices = {where.recorder};
        } else {
            step.children = std::move(path);
        }
        path = {std::move(step)};
    }
    return path;
}
