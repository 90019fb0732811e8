/*
 * Builds device records from three sources: a device object in a reply, a recorder channel, and a
 * phone account. The last two are mapped onto the same fields as a real device, so code that reads
 * DeviceInfo can handle all three alike, telling them apart by deviceType.
 */
#include "api/Records_Device.h"

#include "api/AccountInfo.h"
#include "api/JsonRead.h"
#include "common/NumberHelpers.h"

void DeviceCatalogInfo::Parse(const Json::Value& o) {
    ReadInt(o, "deviceCatalogId", deviceCatalogId);
    ReadText(o, "deviceNum", deviceNum);
    ReadText(o, "name", name);
    ReadText(o, "status", status);
}

void DeviceInfo::Parse(const Json::Value& o, const std::string& district) {
    ReadInt(o, "deviceId", deviceId);
    ReadText(o, "name", name);
    ReadText(o, "value", value);
    ReadText(o, "devicePassword", devicePassword);
    ReadInt(o, "deviceType", deviceType);
    ReadText(o, "modelSequence", modelSequence);
    ReadText(o, "protocolType", protocolType);
    ReadInt(o, "online", online);
    ReadInt(o, "isSupportCloudStorage", isSupportCloudStorage);
    ReadInt(o, "isSupportLocalStorage", isSupportLocalStorage);
    ReadInt(o, "isSupportPtz", isSupportPtz);
    ReadInt(o, "isSupportMotionDetection", isSupportMotionDetection);
    ReadInt(o, "isSupportManualAlarm", isSupportManualAlarm);
    ReadInt(o, "supportExternalAlarmSwitch", supportExternalAlarmSwitch);
    ReadInt(o, "isHaveInversion", isHaveInversion);
    ReadInt(o, "cloudStorageType", cloudStorageType);
    ReadInt(o, "cloudStorageConfId", cloudStorageConfId);
    ReadInt(o, "streamType", streamType);
    ReadText(o, "address", address);
    ReadInt(o, "isOwner", isOwner);
    ReadText(o, "nvrDeviceNum", nvrDeviceNum);
    ReadInt(o, "alarmStatus", alarmStatus);
    ReadText(o, "longitude", longitude);
    ReadText(o, "latitude", latitude);
    ReadText(o, "equipType", equipType);
    if (const Json::Value* channels = JsonArray(o, "deviceCatalogs")) {
        for (const Json::Value& element : *channels) {
            // A null element still counts as a channel with empty fields: [{"status":"ON"}, null,
            // 5] gives catalogCount 2 and onlineCatalogCount 1.
            if (!element.isObject() && !element.isNull()) continue;    // not a channel: skipped
            DeviceCatalogInfo channel;
            channel.Parse(element);
            // Both counters and the vector are added to, never cleared, so a second Parse on the
            // same record would count its channels on top.
            if (channel.status == "ON") ++onlineCatalogCount;
            deviceCatalogs.push_back(channel);
            ++catalogCount;
        }
    }
    districtValue = district;
}

// Sets only these six fields; the others, such as the district, keep what the record held.
void DeviceInfo::FromCatalog(const DeviceCatalogInfo& channel) {
    value = channel.deviceNum;
    name = channel.name;
    deviceId = channel.deviceCatalogId;
    online = channel.status == "ON" ? 1 : 0;
    deviceType = kChannelType;
    cloudStorageType = 1;
}

void DeviceInfo::FromAccount(const AccountInfo& account) {
    value = account.accountNum;
    name = account.realName;
    deviceId = account.accountId;
    deviceType = kPhoneType;
    online = account.online ? 1 : 0;
    // The account holds coordinates as numbers, the device record as text, hence the conversion.
    longitude = FloatToString(account.longitude);
    latitude = FloatToString(account.latitude);
    districtValue = account.districtValue;
}

// PageInfo::Parse picks this overload over the template, whose one-argument Parse call does not
// fit DeviceInfo.
void ParsePageRecord(DeviceInfo& record, const Json::Value& element) {
    record.Parse(element, std::string());
}
