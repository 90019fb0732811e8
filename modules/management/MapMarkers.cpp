/*
 * Converts the district tree into map markers and the markers into JSON, then parses and checks
 * the commands that come back. BuildMarkers walks the districts with a Builder that appends to one
 * vector; MarkersJson writes that vector out, and SetMarkerStatus patches it between builds. A
 * command first goes through ParsePageCommand, which looks only at its form, and then through
 * CheckPageCommand, which compares it with the marker list. The functions keep no state between
 * calls, so the caller holds the list.
 */
#include "modules/management/MapMarkers.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <json/json.h>

#include "modules/management/MapText.h"
#include "shell/DistrictWalk.h"

namespace mapmarkers {

namespace {

std::string AnsiToUtf8(const std::string& text) {
    return maptext::Narrow(maptext::Wide(text, CP_ACP), CP_UTF8);
}

// %f writes six decimals, so 113.5 becomes "113.500000"; devices already hold their coordinates as
// text.
std::string Degrees(float value) {
    char text[32];
    snprintf(text, sizeof text, "%f", (double)value);
    return text;
}

class Builder {
public:
    explicit Builder(std::vector<MapPoint>& out) : m_out(out) {}

    void District(const DistrictInfo& district) {
        for (const AccountInfo& user : UsersOf(district)) {
            // Either coordinate at 0 counts as no position. A user listed in several districts
            // gets one marker, from the first of them walked.
            if (user.latitude == 0 || user.longitude == 0 || HasMarker(m_out, user.accountNum)) continue;
            MapPoint point;
            point.lng = Degrees(user.longitude);
            point.lat = Degrees(user.latitude);
            point.name = user.realName.empty() ? user.accountName : user.realName;
            point.type = kPhoneUserType;
            point.alarmStatus = user.online ? 1 : 2;
            point.id = user.accountNum;
            Add(std::move(point));
        }
        ForEachOwnDevice(district, [&](const DeviceInfo& device) {
            if (IsRecorder(device)) {
                Recorder(device);
            } else if (!device.longitude.empty() && !device.latitude.empty()) {
                MapPoint point = Located(device);
                point.alarmStatus = MarkerStatus(device);
                Add(std::move(point));
            }
            return false;
        });
    }

    int refused = 0;

private:
    MapPoint Located(const DeviceInfo& device) {
        MapPoint point;
        point.lng = device.longitude;
        point.lat = device.latitude;
        point.name = device.name;
        point.type = device.deviceType;
        point.id = device.value;
        return point;
    }

    void Recorder(const DeviceInfo& recorder) {
        if (recorder.longitude.empty() || recorder.latitude.empty()) return;
        MapPoint point = Located(recorder);
        // childSize counts every channel, while child may be shorter: 60 channels give childSize
        // 60 and at most 50 entries, and a channel whose id is over 63 bytes is missing from child
        // only.
        point.childSize = (int)recorder.deviceCatalogs.size();
        for (const DeviceCatalogInfo& channel : recorder.deviceCatalogs) {
            if (point.child.size() == kMaxChildren) break;
            if (channel.deviceNum.size() > kMaxIdBytes) {
                ++refused;
                continue;
            }
            point.child.push_back({channel.name, channel.deviceNum, channel.status == "ON" ? 1 : 0});
        }
        Add(std::move(point));
    }

    void Add(MapPoint point) {
        // An id of 63 bytes passes and one of 64 is refused. An empty id counts as refused too;
        // CheckPageCommand would never accept a command for it.
        if (point.id.empty() || point.id.size() > kMaxIdBytes) {
            ++refused;
            return;
        }
        m_out.push_back(std::move(point));
    }

    std::vector<MapPoint>& m_out;
};

}  // namespace

int MarkerStatus(bool online, bool alarm, const std::string& equipType) {
    // The parts add up without overlapping, so each combination has its own number from 1 to 8:
    // online without alarm is 1, offline in alarm is 1 + 1 + 2 = 4, an offline "D" without alarm
    // is 1 + 2 + 4 = 7.
    return 1 + (alarm ? 1 : 0) + (online ? 0 : 2) + (equipType == "D" ? 4 : 0);
}

int MarkerStatus(const DeviceInfo& device) {
    return MarkerStatus(device.online != 0, device.alarmStatus != 0, device.equipType);
}

std::vector<MapPoint> BuildMarkers(const std::vector<DistrictInfo>& tree, int* refused) {
    std::vector<MapPoint> markers;
    Builder builder(markers);
    ForEachDistrict(tree, [&](const DistrictInfo& district) {
        builder.District(district);
        return false;
    });
    if (refused) *refused = builder.refused;
    return markers;
}

bool HasMarker(const std::vector<MapPoint>& markers, const std::string& id) {
    return std::any_of(markers.begin(), markers.end(), [&](const MapPoint& p) { return p.id == id; });
}

bool SetMarkerStatus(std::vector<MapPoint>& markers, const std::string& id, int status) {
    bool found = false;
    // The loop does not stop at the first match: devices are not checked for duplicates when
    // built, so one id may have several markers. An empty id matches none.
    for (MapPoint& p : markers)
        if (!id.empty() && p.id == id) {
            p.alarmStatus = status;
            found = true;
        }
    return found;
}

std::string MarkersJson(const std::vector<MapPoint>& markers) {
    // jsoncpp keeps object members sorted by name, which is the order the page expects.
    Json::Value array(Json::arrayValue);
    for (const MapPoint& point : markers) {
        Json::Value object;
        object["alarmStatus"] = point.alarmStatus;
        object["childSize"] = point.childSize;
        object["id"] = AnsiToUtf8(point.id);
        object["lat"] = AnsiToUtf8(point.lat);
        object["lng"] = AnsiToUtf8(point.lng);
        object["name"] = AnsiToUtf8(point.name);
        object["type"] = point.type;
        if (point.childSize > 0) {
            // The reference points into object, so entries appended below land there. If every
            // channel was refused, the array stays empty but is still written.
            Json::Value& children = object["child"] = Json::Value(Json::arrayValue);
            for (const MapPointChild& child : point.child) {
                Json::Value entry;
                entry["id"] = AnsiToUtf8(child.id);
                entry["name"] = AnsiToUtf8(child.name);
                entry["status"] = child.status;
                children.append(entry);
            }
        }
        array.append(object);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // Writes characters outside ASCII as they are instead of as escapes.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, array) + "\n";
}

PageCommandError ParsePageCommand(const std::string& json, PageCommand* command) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // *command is left untouched when the text is not a JSON object; past these two tests it is
    // reset, so nothing of an earlier command remains.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) return PageCommandError::NotJson;
    if (!root.isObject()) return PageCommandError::NotObject;
    *command = PageCommand();
    auto text = [&](const char* key, std::string* out) {
        if (root[key].isString()) *out = root[key].asString();
        return out->size() <= kMaxIdBytes;
    };
    if (!text("device_num", &command->deviceNum) || !text("dev_child_num", &command->childNum))
        return PageCommandError::IdTooLong;
    // isInt: a string, a fraction or a number out of range is missing, never a crash.
    if (root["device_type"].isInt()) command->deviceType = root["device_type"].asInt();
    if (root["level"].isInt()) command->level = root["level"].asInt();
    int cmd = root["cmd"].isInt() ? root["cmd"].asInt() : 0;
    // The range test comes before the cast, so action never holds an undeclared value. A cmd of 7
    // gives None without a parse error, and CheckPageCommand then answers UnknownAction.
    command->action = cmd >= 1 && cmd <= 4 ? static_cast<PageAction>(cmd) : PageAction::None;
    return PageCommandError::None;
}

CommandCheck CheckPageCommand(const std::vector<MapPoint>& markers, const PageCommand& command) {
    if (command.action == PageAction::None) return CommandCheck::UnknownAction;
    auto marker = std::find_if(markers.begin(), markers.end(),
                               [&](const MapPoint& m) { return m.id == command.deviceNum; });
    if (command.deviceNum.empty() || marker == markers.end()) return CommandCheck::UnknownDevice;
    if (command.deviceType >= 0 && command.deviceType != marker->type) return CommandCheck::WrongType;
    bool channel = command.deviceType == kChannelTypeA || command.deviceType == kChannelTypeB;
    // child holds only the channels that were kept for the page, so one left out by the limit of
    // 50 is UnknownChannel.
    if (channel && !command.childNum.empty() && std::none_of(marker->child.begin(), marker->child.end(),
                                [&](const MapPointChild& c) { return c.id == command.childNum; }))
        return CommandCheck::UnknownChannel;
    return CommandCheck::Known;
}

const std::string& CommandDeviceNumber(const PageCommand& command) {
    bool channel = command.deviceType == kChannelTypeA || command.deviceType == kChannelTypeB;
    // The result refers into command, which must outlive its use. A channel type with an empty
    // childNum gives an empty string.
    return channel ? command.childNum : command.deviceNum;
}

int DefaultPointLevel(const PageCommand& command) {
    // Negative levels fall back as well: -2 gives 6, while 9 stays 9.
    return command.level > 0 ? command.level : kDefaultPointLevel;
}

}  // namespace mapmarkers
