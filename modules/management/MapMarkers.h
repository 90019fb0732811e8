#pragma once
// The map's markers and the page's commands, apart from windows and the browser: the marker
// list built from the device tree, its JSON for the page, and the commands the page sends back.
// Texts are kept as the records hold them (ANSI code page) and become UTF-8 only in the JSON.
#include <string>
#include <vector>

#include "api/Records_District.h"

namespace mapmarkers {

constexpr int kPhoneUserType = 300;
constexpr int kChannelTypeA = 114;   // channels of a recorder, found by their own number
constexpr int kChannelTypeB = 118;
constexpr size_t kMaxChildren = 50;  // channel entries sent per recorder; "childSize" says all
constexpr size_t kMaxIdBytes = 63;   // longer ids are refused, never cut (a cut id names another device)
constexpr int kDefaultPointLevel = 6;

struct MapPointChild {
    std::string name, id;
    int status = 0;  // 1 when the channel is "ON"
};

struct MapPoint {
    std::string lng, lat, name, id;
    int type = 0;
    int alarmStatus = 0;  // MarkerStatus for devices, 1/2 online/offline for phone users
    int childSize = 0;
    std::vector<MapPointChild> child;  // at most kMaxChildren
};

// 1 + 1 alarm + 2 offline + 4 ball camera ("D").
int MarkerStatus(bool online, bool alarm, const std::string& equipType);
int MarkerStatus(const DeviceInfo& device);

// The markers of the tree in tree order: phone users with a position, recorders and devices with
// both coordinate texts. Ids longer than kMaxIdBytes are left out and counted in *refused.
std::vector<MapPoint> BuildMarkers(const std::vector<DistrictInfo>& tree, int* refused = nullptr);
bool HasMarker(const std::vector<MapPoint>& markers, const std::string& id);
// Sets the state of the markers whose id is id; false when there is none.
bool SetMarkerStatus(std::vector<MapPoint>& markers, const std::string& id, int status);

// One compact array, members in name order, one line feed at the end; "child" only when
// childSize is above 0.
std::string MarkersJson(const std::vector<MapPoint>& markers);

enum class PageAction { None = 0, Preview = 1, Playback = 2, Alarms = 3, DefaultPoint = 4 };

// A CmdFromJs command. Every key is type-checked: a value of the wrong type counts as missing.
struct PageCommand {
    PageAction action = PageAction::None;
    std::string deviceNum, childNum;  // UTF-8 as the page sent them
    int deviceType = -1;              // -1: missing
    int level = 0;                    // 0: missing
};
enum class PageCommandError { None, NotJson, NotObject, IdTooLong };
PageCommandError ParsePageCommand(const std::string& json, PageCommand* command);

// The page is not trusted: a command counts only when it is one of the four actions and names a
// marker the page was sent, with that marker's type (when it gives one) and, for a recorder's
// channel, one of that marker's channels (none chosen is left to the lookup of the node). The command's numbers in the markers' code page.
enum class CommandCheck { Known, UnknownAction, UnknownDevice, WrongType, UnknownChannel };
CommandCheck CheckPageCommand(const std::vector<MapPoint>& markers, const PageCommand& command);

// The number the command names for its device type: the channel's for recorder channels.
const std::string& CommandDeviceNumber(const PageCommand& command);
// The level stored for "set default point" (6 when the page sent none or 0).
int DefaultPointLevel(const PageCommand& command);

}  // namespace mapmarkers
