#pragma once
// An account: the logged-in operator, a phone user that can be called, or an account listed
// under a district. Texts are in the ANSI code page.
#include <json/json.h>

#include <string>
#include <vector>

struct DistrictInfo;

// Permissions: 22 one-byte flags (0 or 1), copied bytewise.
struct IpcAuth {
    unsigned char select, update, preview, cloudVideo, localVideo, ptzCtrl, ptzPreset, ptzCruise,
        subscription;
    void Parse(const Json::Value& value);
};
struct DecoderAuth {
    unsigned char select, channelSelect, channelAdd, channelStop;
    void Parse(const Json::Value& value);
};
struct NodeAuth {
    unsigned char select, create, update, delete_, move;  // "delete"
    void Parse(const Json::Value& value);
};
struct DistrictDeviceAuth {
    unsigned char select, move;
    void Parse(const Json::Value& value);
};
struct AlarmInfoAuth {
    unsigned char select, setRead;
    void Parse(const Json::Value& value);
};
struct DeviceAuth {
    IpcAuth ipc;
    DecoderAuth decoder;
    void Parse(const Json::Value& value);
};
struct DistrictAuth {
    NodeAuth node;
    DistrictDeviceAuth device;
    void Parse(const Json::Value& value);
};
struct AlarmAuth {
    AlarmInfoAuth info;
    void Parse(const Json::Value& value);
};
struct AuthInfo {
    DeviceAuth deviceAuth;
    DistrictAuth districtAuth;
    AlarmAuth alarmAuth;
    AuthInfo();
    void Parse(const Json::Value& value);
};
static_assert(sizeof(AuthInfo) == 22, "22 permission flags without gaps");

struct AccountInfo {
    int accountId = 0;
    std::string accountName;
    std::string realName;
    std::string email;
    int sex = 0;
    std::string qq;
    std::string mobile;
    std::string intro;
    std::string provinceCode;
    std::string provinceName;
    std::string cityCode;
    std::string cityName;
    std::string countryCode;
    std::string countryName;
    std::string lastLoginTimeString;
    std::string lastLoginIp;
    std::string orgCode;
    std::string orgName;
    int deviceQty = 0;
    AuthInfo auth;
    int portalRoleId = 0;
    std::string portalRoleName;
    int portalRoleLevel = 0;
    std::string idNumber;
    std::string accountNum;      // the account's SIP number
    std::string branchName;
    std::string accountPwd;      // password of the talk account
    std::vector<DistrictInfo> districtList;  // owned, in reply order
    unsigned char online = 0;
    float latitude = 0;
    float longitude = 0;
    int isInitAccount = 0;
    std::string districtValue;   // value of the district that listed the account
    int sipServerPort = 0;
    std::string sipServerIp;
    std::string serverTime;
    std::string sipServerCode;
    int isBusy = 0;

    AccountInfo();
    AccountInfo(const AccountInfo& other);
    AccountInfo(AccountInfo&& other) noexcept;
    AccountInfo& operator=(const AccountInfo& other);
    AccountInfo& operator=(AccountInfo&& other) noexcept;
    ~AccountInfo();

    // Fills the fields whose keys hold the expected kind of value; others stay as they were.
    // districtText (may be null) becomes districtValue.
    void Parse(const Json::Value& value, const char* districtText);
};
