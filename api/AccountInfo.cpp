/*
 * Turns the JSON objects of a server reply into account records and their permission flags.
 * AccountInfo::Parse reads the plain fields, hands "auth" to AuthInfo::Parse and builds one
 * DistrictInfo for each element of "districtList". The permission structs follow the nesting of
 * the JSON: the outer ones look up a sub-object and pass it down, the innermost ones list their
 * keys in a table for ReadFlags. Parsing merges into what the object already holds, so values from
 * the constructor or an earlier call survive where the reply has nothing to offer.
 */
#include "api/AccountInfo.h"

#include "api/JsonRead.h"
#include "api/Records_District.h"
#include "common/NumberHelpers.h"

#include <cstring>

namespace {

// Pairs a JSON key with the address of the flag it fills; the pointer is borrowed from the struct
// being parsed.
struct FlagKey {
    const char* key;
    unsigned char* flag;
};

// N is deduced from the table, so a new permission needs one more row and no separate count.
template <size_t N>
void ReadFlags(const Json::Value& value, const FlagKey (&keys)[N]) {
    for (const auto& k : keys)
        ReadFlag(value, k.key, *k.flag);
}

}  // namespace

void IpcAuth::Parse(const Json::Value& value) {
    // Built anew on each call because it holds addresses of this object's flags; a static table
    // would keep writing into the first object parsed.
    const FlagKey keys[] = {{"select", &select},         {"update", &update},
                            {"preview", &preview},       {"cloudVideo", &cloudVideo},
                            {"localVideo", &localVideo}, {"ptzCtrl", &ptzCtrl},
                            {"ptzPreset", &ptzPreset},   {"ptzCruise", &ptzCruise},
                            {"subscription", &subscription}};
    ReadFlags(value, keys);
}

void DecoderAuth::Parse(const Json::Value& value) {
    const FlagKey keys[] = {{"select", &select}, {"channelSelect", &channelSelect},
                            {"channelAdd", &channelAdd}, {"channelStop", &channelStop}};
    ReadFlags(value, keys);
}

void NodeAuth::Parse(const Json::Value& value) {
    // The key stays "delete" as the reply spells it; the member carries an underscore because the
    // plain word is a C++ keyword.
    const FlagKey keys[] = {{"select", &select}, {"create", &create}, {"update", &update},
                            {"delete", &delete_}, {"move", &move}};
    ReadFlags(value, keys);
}

void DistrictDeviceAuth::Parse(const Json::Value& value) {
    const FlagKey keys[] = {{"select", &select}, {"move", &move}};
    ReadFlags(value, keys);
}

void AlarmInfoAuth::Parse(const Json::Value& value) {
    const FlagKey keys[] = {{"select", &select}, {"setRead", &setRead}};
    ReadFlags(value, keys);
}

void DeviceAuth::Parse(const Json::Value& value) {
    // Without the sub-object its Parse is not called, and the nested flags keep their values.
    if (const Json::Value* v = JsonObject(value, "ipc"))
        ipc.Parse(*v);
    if (const Json::Value* v = JsonObject(value, "decoder"))
        decoder.Parse(*v);
}

void DistrictAuth::Parse(const Json::Value& value) {
    if (const Json::Value* v = JsonObject(value, "node"))
        node.Parse(*v);
    if (const Json::Value* v = JsonObject(value, "device"))
        device.Parse(*v);
}

void AlarmAuth::Parse(const Json::Value& value) {
    if (const Json::Value* v = JsonObject(value, "info"))
        info.Parse(*v);
}

AuthInfo::AuthInfo() {
    // The nested structs have no initialisers, so the flags would be indeterminate without this.
    // Clearing bytewise works because every member comes down to unsigned char; a std::string
    // added here would be corrupted.
    memset(this, 0, sizeof(*this));
}

void AuthInfo::Parse(const Json::Value& value) {
    if (const Json::Value* v = JsonObject(value, "deviceAuth"))
        deviceAuth.Parse(*v);
    if (const Json::Value* v = JsonObject(value, "districtAuth"))
        districtAuth.Parse(*v);
    if (const Json::Value* v = JsonObject(value, "alarmAuth"))
        alarmAuth.Parse(*v);
}

// Out of line: DistrictInfo is complete only here (districts hold accounts in turn).
AccountInfo::AccountInfo() = default;
// Copies districtList by value, districts included, so the cost grows with the list.
AccountInfo::AccountInfo(const AccountInfo& other) = default;
// The noexcept lets a growing std::vector of accounts move its elements instead of copying them.
AccountInfo::AccountInfo(AccountInfo&& other) noexcept = default;
AccountInfo& AccountInfo::operator=(const AccountInfo& other) = default;
AccountInfo& AccountInfo::operator=(AccountInfo&& other) noexcept = default;
AccountInfo::~AccountInfo() = default;

// The order of the reads matters where two keys feed one field: the later key wins. Parsing twice
// into one object appends the districts again, as districtList is not cleared first.
void AccountInfo::Parse(const Json::Value& value, const char* districtText) {
    ReadInt(value, "accountId", accountId);
    ReadText(value, "accountName", accountName);
    ReadText(value, "realName", realName);
    ReadText(value, "email", email);
    ReadInt(value, "sex", sex);
    ReadText(value, "qq", qq);
    ReadText(value, "mobile", mobile);
    ReadText(value, "intro", intro);
    ReadText(value, "provinceCode", provinceCode);
    ReadText(value, "provinceName", provinceName);
    ReadText(value, "cityCode", cityCode);
    ReadText(value, "cityName", cityName);
    ReadText(value, "countryCode", countryCode);
    ReadText(value, "countryName", countryName);
    ReadText(value, "lastLoginTimeString", lastLoginTimeString);
    ReadText(value, "lastLoginIp", lastLoginIp);
    ReadText(value, "orgCode", orgCode);
    ReadText(value, "orgName", orgName);
    ReadInt(value, "deviceQty", deviceQty);
    if (const Json::Value* v = JsonObject(value, "auth"))
        auth.Parse(*v);
    ReadInt(value, "portalRoleId", portalRoleId);
    ReadText(value, "portalRoleName", portalRoleName);
    ReadInt(value, "portalRoleLevel", portalRoleLevel);
    ReadText(value, "idNumber", idNumber);
    ReadText(value, "accountNum", accountNum);
    ReadText(value, "branchName", branchName);
    if (const Json::Value* list = JsonArray(value, "districtList")) {
        for (const Json::Value& element : *list) {
            // A fresh object for each element keeps values of the previous district out of fields
            // this one lacks.
            DistrictInfo district;
            district.Reload(element);
            districtList.push_back(district);
        }
    }
    // Read as an int and reduced to 0 or 1, because online is one byte: 256 stored directly would
    // become 0, while the test gives 1. Without the key, online stays as it was.
    int number = 0;
    if (ReadInt(value, "online", number))
        online = number != 0 ? 1 : 0;
    ReadFloat(value, "latitude", latitude);
    ReadFloat(value, "longitude", longitude);
    ReadInt(value, "isInitAccount", isInitAccount);
    ReadInt(value, "isBusy", isBusy);
    // A null pointer keeps the old districtValue and also avoids building a std::string from null.
    if (districtText)
        districtValue = districtText;
    // Fills the same field as "accountNum" above, so this key takes precedence when a reply has
    // both.
    ReadText(value, "accountid", accountNum);
    ReadText(value, "accountpwd", accountPwd);
    ReadText(value, "sipserverid", sipServerCode);
    ReadText(value, "sipserverip", sipServerIp);
    // The port is read as text and then converted, so "5060" becomes 5060.
    std::string port;
    if (ReadText(value, "sipserverport", port))
        sipServerPort = ParseDecimal(port.c_str());
    ReadText(value, "createDate", serverTime);
    // Read after "realName" and into the same field, so the talk name replaces the real name when
    // both are present.
    ReadText(value, "talkUserName", realName);
}
