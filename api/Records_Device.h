#pragma once
// Device records: one device (camera, recorder, phone shown as a device) with its channels.
// Filled from any reply that lists devices; read by the device tree, the video modules and
// the TV wall. Texts are in the ANSI code page.
#include <string>
#include <vector>

namespace Json { class Value; }
struct AccountInfo;

// One channel of a multi-channel device (a recorder).
struct DeviceCatalogInfo {
    int deviceCatalogId = 0;
    std::string deviceNum;
    std::string name;
    std::string status;           // "ON" when the channel is online

    void Parse(const Json::Value& object);
};

struct DeviceInfo {
    // Device type the client gives a recorder channel and a phone account.
    static constexpr int kChannelType = 132;
    static constexpr int kPhoneType = 300;

    int deviceId = 0;
    std::string name;
    std::string value;            // the device number: how the client finds, plays and steers it
    std::string devicePassword;
    int deviceType = 0;
    std::string modelSequence;
    std::string protocolType;
    int online = 0;
    int isSupportCloudStorage = 0;
    int isSupportLocalStorage = 0;
    int isSupportPtz = 0;
    int isSupportMotionDetection = 0;
    int isSupportManualAlarm = 0;
    int supportExternalAlarmSwitch = 0;
    int isHaveInversion = 0;
    int cloudStorageType = 0;
    int cloudStorageConfId = 0;
    int streamType = 0;
    std::string address;
    int isOwner = 0;
    std::vector<DeviceCatalogInfo> deviceCatalogs;
    std::string extraText1;       // the extra fields belong to the modules; no parser fills them
    std::string extraText2;
    int windowIndex = 0;          // the video window that shows the device (preview, TV wall)
    int extraValue1 = 0;
    std::string districtValue;    // `value` of the district the reply listed the device under
    std::string nvrDeviceNum;
    int alarmStatus = 0;
    std::string longitude;
    std::string latitude;
    int extraValue2 = 0;
    std::string equipType;
    int extraValue3 = 0;
    int catalogCount = 0;         // channels in the reply
    int onlineCatalogCount = 0;   // of those, the ones whose status is exactly "ON"

    // Fills a new record from one device object; districtValue is stored as given.
    void Parse(const Json::Value& object, const std::string& districtValue);
    // Makes this record describe a recorder channel as a device of its own.
    void FromCatalog(const DeviceCatalogInfo& channel);
    // Makes this record describe a phone account shown in the device tree.
    void FromAccount(const AccountInfo& account);
};

// Device records of a page are read without a district.
void ParsePageRecord(DeviceInfo& record, const Json::Value& element);
