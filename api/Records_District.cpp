/*
 * Builds nested district and device group records out of JSON replies. DistrictInfo::Parse works
 * depth first: it reads its own fields, then sorts each entry of "children" into devices or
 * sub-districts and calls itself for the latter. GroupInfo::Parse may take a device from a list
 * read earlier, so the groups of a reply must be parsed in reply order, with previous holding
 * exactly those before the current one.
 */
#include "api/Records_District.h"

#include <cstdlib>

#include "api/JsonRead.h"

namespace {

// A district entry of "children": one whose own "children" holds at least one entry.
bool HasChildren(const Json::Value& element) {
    const Json::Value* children = JsonMember(element, "children");
    return children && (children->isArray() || children->isObject()) && children->size() > 0;
}

// The number right after text[at] ('['): an optional sign and digits; 0 without digits.
long IndexAfter(const std::string& text, size_t at) {
    // Without this test npos + 1 would wrap to 0 and the number would be read from the start of
    // the text.
    if (at == std::string::npos) return 0;
    return strtol(text.c_str() + at + 1, nullptr, 10);
}

}  // namespace

void DistrictInfo::Parse(const Json::Value& o) {
    // Read ahead of the lists, because the accounts and devices below are parsed with this key.
    ReadText(o, "value", value);
    ReadText(o, "pid", pid);
    ReadText(o, "name", name);
    ReadFlag(o, "block", block);
    ReadText(o, "blockTime", blockTime);
    ReadText(o, "projectNum", projectNum);
    ReadText(o, "projectType", projectType);
    ReadText(o, "provinceName", provinceName);
    if (const Json::Value* accounts = JsonArray(o, "accountList")) {
        for (const Json::Value& element : *accounts) {
            if (!element.isObject()) continue;
            AccountInfo account;
            account.Parse(element, value.c_str());
            accountList.push_back(account);
            bool seen = false;
            for (const AccountInfo& a : uniqueAccounts) seen = seen || a.accountId == account.accountId;
            if (!seen) uniqueAccounts.push_back(account);
        }
        if (!accountList.empty()) hasAccounts = 1;
    }
    const Json::Value* entries = JsonArray(o, "children");
    if (!entries) return;
    for (const Json::Value& element : *entries) {
        if (!element.isObject()) continue;
        // An entry with sub-entries is a district even if it has "online"; one with neither is an
        // empty district.
        if (!HasChildren(element) && JsonMember(element, "online")) {
            DeviceInfo device;
            device.Parse(element, value);
            ++deviceCount;
            if (device.online != 0) ++onlineCount;
            devices.push_back(device);
            continue;
        }
        DistrictInfo child;
        child.Parse(element);
        // The child is complete by now, so its count covers its whole subtree: 2 direct devices
        // and a child with 3 make 5.
        deviceCount += child.deviceCount;
        children.push_back(std::move(child));
    }
}

void DistrictInfo::Reload(const Json::Value& o) {
    devices.clear();
    extraDevices1.clear();
    extraDevices2.clear();
    children.clear();
    Parse(o);
}

void GroupInfo::Parse(const std::vector<GroupInfo*>* previous, const Json::Value& o) {
    ReadInt(o, "groupId", groupId);
    ReadText(o, "groupName", groupName);
    ReadInt(o, "orderNum", orderNum);
    const Json::Value* list = JsonArray(o, "deviceList");
    if (!list) return;
    for (const Json::Value& element : *list) {
        if (!element.isObject()) continue;
        std::string ref;
        if (previous && JsonMember(element, "$ref") && ReadUtf8(element, "$ref", ref)) {
            // The first bracket gives the group and the last one the device:
            // $.groupList[0].deviceList[2] yields 0 and 2.
            long group = IndexAfter(ref, ref.find('['));
            long device = IndexAfter(ref, ref.rfind('['));
            long groups = (long)previous->size();
            if (group < 0 || group > groups) return;      // points past the groups read so far
            // An index equal to the number of previous groups means this group itself: after two
            // groups, index 2 looks in the devices read here so far.
            const std::vector<DeviceInfo>& source =
                group == groups ? deviceList : (*previous)[group]->deviceList;
            // A device index outside the referenced list has no target: the entry is skipped.
            if (device >= 0 && device < (long)source.size()) {
                // source may be this group's own deviceList, whose storage the push can
                // reallocate; the copy does not depend on it.
                DeviceInfo copy = source[device];
                deviceList.push_back(copy);
            }
            continue;
        }
        DeviceInfo device;
        device.Parse(element, std::string());
        deviceList.push_back(device);
    }
}
